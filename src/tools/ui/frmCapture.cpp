/*
 * Implements the capture dialog and the capture that follows it. The constructor builds the style
 * buttons, the icon size group and a note shown only under the screenshot portal, and accept
 * refuses the Icon style there. Once the dialog is accepted, Capture clears the last result and
 * error, then sends the work either to the portal or to one handler per style. The handlers that
 * read the screen hide the program's windows with a scoped TProgramWindowsAway and wait with
 * Settle first. TakeScreen stores the grab as a 24-bit TBitmap, which ExecuteCapture moves out to
 * the caller together with the style index.
 */
#include "tools/ui/frmCapture.h"
#include "icon/ui/BitmapImage.h"
#include "platform/ui/ScreenGrab.h"
#include "platform/ui/ScreenshotPortal.h"
#include "platform/ui/X11WindowTree.h"
#include "tools/ui/CaptureWindows.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCursor>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {
const char* const kCaption = "Screen Capture";

// The program's windows leave the screen for the capture and come back after it.
class TProgramWindowsAway {
public:
    // Only visible top-level widgets that have a native window are hidden, through that QWindow,
    // and each one is remembered for the destructor.
    TProgramWindowsAway()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->windowHandle()) {
                hidden_.emplace_back(window->windowHandle());
                window->windowHandle()->hide();
            }
    }
    // QPointer becomes null for a window destroyed in the meantime, so only windows still alive
    // are shown again. Because this runs at scope exit, the windows come back on every return path
    // of the capture methods, early returns included.
    ~TProgramWindowsAway()
    {
        for (const QPointer<QWindow>& window : hidden_)
            if (window)
                window->show();
    }
    // Not copyable, so one list of hidden windows is never shown again twice.
    TProgramWindowsAway(const TProgramWindowsAway&) = delete;
    TProgramWindowsAway& operator=(const TProgramWindowsAway&) = delete;

private:
    std::vector<QPointer<QWindow>> hidden_;
};

// Lets the screen redraw what the program's windows covered.
void Settle()
{
    // Runs a local event loop for kCaptureSettleMilliseconds with user input excluded, so the
    // hidden windows are gone and the screen has repainted before it is read. The timer's context
    // is the loop, so the quit cannot reach a loop that no longer exists.
    QEventLoop loop;
    QTimer::singleShot(kCaptureSettleMilliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// No parent: it is shown while the program's windows are hidden.
void ShowSelectionError()
{
    QMessageBox::warning(nullptr, kCaption, kCaptureSelectionError);
}
}

TfrmCapture::TfrmCapture(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kCaption);
    auto* styleGroup = new QGroupBox("Capture Style", this);
    auto* styleLayout = new QVBoxLayout(styleGroup);
    Style = new QButtonGroup(this);
    int index = 0;
    // The order of these texts gives the button ids 0 to 3, and StyleIndex returns the checked id,
    // so this order must match csDesktop, csArea, csWindow, csIcon.
    for (const char* text : {"Desktop", "Area", "Window or Control", "Icon"}) {
        auto* button = new QRadioButton(text, styleGroup);
        Style->addButton(button, index++);
        styleLayout->addWidget(button);
    }
    Style->button(csDesktop)->setChecked(true);

    IconSizeGroup = new QGroupBox("Icon Size ", this);
    IconSize = new QComboBox(IconSizeGroup);
    IconSize->addItems({"16 X 16", "24 X 24", "32 X 32", "48 X 48", "64 X 64", "80 X 80", "96 X 96", "128 X 128",
                        "Custom"});
    // Index 2 is "32 X 32", the same value the width and height boxes start with.
    IconSize->setCurrentIndex(2);
    IconWidth = new QSpinBox(IconSizeGroup);
    IconHeight = new QSpinBox(IconSizeGroup);
    for (QSpinBox* box : {IconWidth, IconHeight}) {
        box->setRange(8, 128);
        box->setValue(32);
    }
    TimesLabel = new QLabel("X", IconSizeGroup);
    auto* sizeLayout = new QGridLayout(IconSizeGroup);
    sizeLayout->addWidget(IconSize, 0, 0, 1, 3);
    sizeLayout->addWidget(IconWidth, 1, 0);
    sizeLayout->addWidget(TimesLabel, 1, 1, Qt::AlignCenter);
    sizeLayout->addWidget(IconHeight, 1, 2);

    PortalNote = new QLabel("This Wayland session lets only the desktop read the screen: its screenshot dialog "
                            "picks the screen, a window or an area. The Icon style is not available.",
                            this);
    PortalNote->setWordWrap(true);
    // The note shows only when the screen has to be read through the portal.
    PortalNote->setVisible(ScreenNeedsPortal());

    auto* buttons = new QDialogButtonBox(Qt::Vertical, this);
    CaptureButton = buttons->addButton("&Capture", QDialogButtonBox::AcceptRole);
    CaptureButton->setDefault(true);
    CancelButton = buttons->addButton("&Cancel", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmCapture::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(styleGroup, 0, 0);
    layout->addWidget(IconSizeGroup, 1, 0);
    layout->addWidget(buttons, 0, 1, 2, 1, Qt::AlignTop);
    layout->addWidget(PortalNote, 2, 0, 1, 2);
    // Both signals and the call below keep the size controls in step with the style and the size
    // entry.
    connect(Style, &QButtonGroup::idClicked, this, &TfrmCapture::UpdateEnabled);
    connect(IconSize, &QComboBox::currentIndexChanged, this, &TfrmCapture::UpdateEnabled);
    UpdateEnabled();
    adjustSize();
    // Centred on the parent's screen, or on the primary screen when there is no parent; placement
    // is skipped when neither screen exists.
    if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

int TfrmCapture::StyleIndex() const
{
    return Style->checkedId();
}

void TfrmCapture::UpdateEnabled()
{
    bool icon = StyleIndex() == csIcon;
    // The width and height boxes apply only to the Icon style with the "Custom" entry chosen.
    bool custom = icon && IconSize->currentIndex() == kCaptureCustomSizeIndex;
    IconSizeGroup->setEnabled(icon);
    IconSize->setEnabled(icon);
    for (QWidget* widget : {static_cast<QWidget*>(IconWidth), static_cast<QWidget*>(IconHeight),
                            static_cast<QWidget*>(TimesLabel)})
        widget->setEnabled(custom);
}

void TfrmCapture::accept()
{
    // Refused here rather than in Capture, so the dialog stays open for another choice.
    if (ScreenNeedsPortal() && StyleIndex() == csIcon) {
        QMessageBox::information(this, kCaption,
                                 "The Icon style frames a square under the pointer on a picture of the screen, "
                                 "and this Wayland session does not let programs read the screen. Choose "
                                 "Desktop, Area or Window or Control: the desktop's screenshot dialog then "
                                 "takes the picture.");
        return;
    }
    QDialog::accept();
}

bool TfrmCapture::Capture()
{
    // Reset first, so a failed or cancelled capture leaves an empty bitmap and no error from an
    // earlier run.
    result_ = TBitmap();
    error_.clear();
    // Under the portal the chosen style is ignored: the desktop's own dialog picks what to take.
    if (ScreenNeedsPortal())
        return CaptureThroughPortal();
    switch (StyleIndex()) {
    case csArea:
        return CaptureArea();
    case csWindow:
        return CaptureWindow();
    case csIcon:
        return CaptureIcon();
    default: {
        TProgramWindowsAway away;
        Settle();
        QRect desktop = DesktopGeometry();
        // QRect's right() and bottom() are the last pixel, so adding 1 gives the edge past it; a
        // 1920x1080 desktop at 0,0 becomes {0, 0, 1920, 1080}.
        TakeScreen({desktop.left(), desktop.top(), desktop.right() + 1, desktop.bottom() + 1});
        return true;
    }
    }
}

void TfrmCapture::TakeScreen(const TRect& rect)
{
    // The TRect goes back to a QRect as a position and a size.
    QImage picture = GrabScreenRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()));
    result_ = FromQImage(picture);
    // The screen has no transparency to keep.
    result_.SetPixelFormat(TPixelFormat::pf24bit);
}

bool TfrmCapture::CaptureSelection(const std::function<std::optional<TRect>()>& pick)
{
    // Each round hides the windows again. An invalid rectangle shows the error while they are
    // still hidden, then asks for a new selection.
    for (;;) {
        TProgramWindowsAway away;
        Settle();
        std::optional<TRect> rect = pick();
        if (!rect)
            return false;
        if (!IsCaptureRectValid(*rect)) {
            ShowSelectionError();
            continue;
        }
        // Waits again so the closed selection window is gone from the screen before the grab.
        Settle();
        TakeScreen(*rect);
        return true;
    }
}

bool TfrmCapture::CaptureArea()
{
    // A cancelled area window gives nullopt, so the capture ends false with error_ left empty,
    // which marks a cancel.
    return CaptureSelection([]() -> std::optional<TRect> {
        TForm2 area;
        if (area.exec() != QDialog::Accepted)
            return std::nullopt;
        return area.Rect();
    });
}

bool TfrmCapture::CaptureWindow()
{
    // The windows stay hidden through the picker and the grab, until this method returns.
    TProgramWindowsAway away;
    Settle();
    std::optional<TX11WindowTree> tree = TX11WindowTree::Read();
    if (!tree) {
        error_ = kCaptureNoWindowList;
        return false;
    }
    QRect desktop = DesktopGeometry();
    TForm3 picker(BuildWindowList({desktop.left(), desktop.top(), desktop.right() + 1, desktop.bottom() + 1},
                                  [&tree](int x, int y) { return tree->WindowAt(x, y); }));
    if (picker.exec() != QDialog::Accepted)
        return false;
    Settle();
    // The tree is read again after the picker closes, and the window under the pointer at that
    // moment gives the rectangle, so a window that moved meanwhile is taken where it is now.
    QPoint pointer = QCursor::pos();
    std::optional<TX11WindowTree> now = TX11WindowTree::Read();
    std::optional<TCaptureWindow> window = now ? now->WindowAt(pointer.x(), pointer.y()) : std::nullopt;
    if (!window) {
        error_ = kCaptureNoWindowUnderPointer;
        return false;
    }
    TakeScreen(window->Rect);
    return true;
}

bool TfrmCapture::CaptureIcon()
{
    // With no size, result_ keeps the empty bitmap set in Capture, and ExecuteCapture still
    // returns true.
    std::optional<TCaptureSize> size = CaptureIconSize(IconSize->currentIndex(), IconWidth->value(), IconHeight->value());
    if (!size)
        return true; // nothing captured
    // size is captured by reference; the lambda runs only inside CaptureSelection.
    return CaptureSelection([&size]() -> std::optional<TRect> {
        TForm4 square(size->Width, size->Height);
        if (square.exec() != QDialog::Accepted)
            return std::nullopt;
        return square.Rect();
    });
}

bool TfrmCapture::CaptureThroughPortal()
{
    // The inner block shows the windows again before the result is checked. A null picture means
    // failure or cancel, and shot.Error is passed on as it is.
    TPortalScreenshot shot;
    {
        TProgramWindowsAway away;
        Settle();
        shot = TakePortalScreenshot(true);
    }
    if (shot.Picture.isNull()) {
        error_ = shot.Error;
        return false;
    }
    // Same 24-bit format as TakeScreen.
    result_ = FromQImage(shot.Picture);
    result_.SetPixelFormat(TPixelFormat::pf24bit);
    return true;
}

bool ExecuteCapture(QWidget* parent, TBitmap& bitmap, int& style, std::string& error)
{
    TfrmCapture dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (!dialog.Capture()) {
        error = dialog.Error().toStdString();
        return false;
    }
    // Moved out before the dialog, and its result, are destroyed at return.
    bitmap = std::move(dialog.Result());
    style = dialog.StyleIndex();
    return true;
}
