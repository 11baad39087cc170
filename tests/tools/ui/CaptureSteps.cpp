/*
 * Runs test steps from a timer so they act on dialogs while the code under test is blocked in its
 * own modal loops. TSteps calls the next step every 20 ms and moves on only when the step returns
 * true. The step factories find their window with ShownWindow, then click its controls.
 * SaveCaptureScreenshot keeps a picture of a window with its cursor drawn in.
 */
#include "tools/ui/CaptureSteps.h"
#include "tools/ui/frmCapture.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QWindow>

TSteps::TSteps(std::vector<TStep> steps) : steps_(std::move(steps))
{
    // The timer also fires inside nested event loops, so steps go on running while a dialog's
    // exec() blocks.
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // A step that waits lets the timer fire again meanwhile.
        if (running_ || Done())
            return;
        running_ = true;
        // A step that returns false is tried again on the next tick.
        if (steps_[next_]())
            ++next_;
        running_ = false;
    });
    timer_.start(20);
}

TStep ChooseCaptureStyle(int style, int iconSizeIndex)
{
    return [style, iconSizeIndex] {
        auto* dialog = ShownWindow<TfrmCapture>();
        if (!dialog)
            return false;
        // The style is the id of a button in the Style group.
        dialog->Style->button(style)->click();
        dialog->IconSize->setCurrentIndex(iconSizeIndex);
        dialog->CaptureButton->click();
        return true;
    };
}

TStep CancelCapture()
{
    return [] {
        auto* dialog = ShownWindow<TfrmCapture>();
        if (dialog)
            dialog->CancelButton->click();
        return dialog != nullptr;
    };
}

TStep AnswerMessage(QString& text)
{
    // The string is held by reference and must outlive the step.
    return [&text] {
        auto* box = ShownWindow<QMessageBox>();
        if (!box)
            return false;
        text = box->text();
        box->button(QMessageBox::Ok)->click();
        return true;
    };
}

void SaveCaptureScreenshot(QWidget* window, QPoint pointer, const char* name)
{
    QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // A grab of the window would not show the cursor; it is drawn in where it stands.
    QImage shot = window->grab().toImage();
    QPainter painter(&shot);
    QCursor cursor = window->cursor();
    // The hot spot is subtracted so the cursor's tip lands on the given desktop point.
    painter.drawPixmap(window->mapFromGlobal(pointer) - cursor.hotSpot(), cursor.pixmap());
    painter.end();
    shot.save(QString("%1/%2.png").arg(QString::fromLocal8Bit(folder), name));
}
