#pragma once
// Helpers of the widget tests: answering modal windows and saving screenshots.
#include <QApplication>
#include <QIcon>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <string>

// Runs handle on the next modal window of type T once it is the active one.
template <class T>
void WhenModal(std::function<void(T&)> handle)
{
    auto* watch = new QTimer;
    watch->setInterval(10);
    QObject::connect(watch, &QTimer::timeout, [watch, handle] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            watch->stop();
            watch->deleteLater();
            handle(*window);
        }
    });
    watch->start();
}

// Runs action while a watch answers the message boxes it shows; their texts.
QStringList MessagesOf(const std::function<void()>& action);

// With VEXILON_SCREENSHOT_DIR set, the window as it shows is saved there as NAME.png.
void SaveWindowShot(QWidget& window, const char* name);


// While it lives the desktop has no icon theme, so that pictures come from our drawings.
class TNoIconTheme {
public:
    TNoIconTheme();
    ~TNoIconTheme();

private:
    QStringList paths_ = QIcon::themeSearchPaths();
    QString name_ = QIcon::themeName();
};

// The pixels of the picture drawn at 16 x 16 that are mostly opaque.
int OpaquePixels(const QIcon& icon);

// The window's visible actions (those named at...) without a picture, and those whose
// tool button shows text only; empty when every one shows its picture.
std::string WithoutPictures(const QWidget& window);
