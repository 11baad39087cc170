#pragma once
// Drives the screen capture as a user does while it runs its own loops: steps taken in
// order, each as soon as the window it waits for is on the screen.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <vector>

// Sets an environment variable for its life.
struct TEnvironment {
    TEnvironment(const char* name, const QByteArray& value) : name(name), saved(qgetenv(name)) { qputenv(name, value); }
    ~TEnvironment() { qputenv(name, saved); }
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;
    const char* name;
    QByteArray saved;
};

// A step answers false while what it waits for is not there yet.
using TStep = std::function<bool()>;

class TSteps {
public:
    explicit TSteps(std::vector<TStep> steps);
    bool Done() const { return next_ == steps_.size(); }

private:
    std::vector<TStep> steps_;
    std::size_t next_ = 0;
    bool running_ = false;
    QTimer timer_;
};

// The shown window of the type, once it is on the screen.
template <typename T>
T* ShownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<T*>(widget); window && window->isVisible() && window->windowHandle() &&
                                                     window->windowHandle()->isExposed())
            return window;
    return nullptr;
}

// In the capture dialog: chooses the style (and the icon size) and presses "&Capture".
TStep ChooseCaptureStyle(int style, int iconSizeIndex = 2);
// In the capture dialog: presses "&Cancel".
TStep CancelCapture();
// Answers the message box with OK, keeping its text.
TStep AnswerMessage(QString& text);
// The screen saved as it is shown to the user, with the window's cursor at the
// desktop point, when VEXILON_SCREENSHOT_DIR is set.
void SaveCaptureScreenshot(QWidget* window, QPoint pointer, const char* name);
