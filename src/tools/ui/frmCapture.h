#pragma once
// TfrmCapture ("Screen Capture"): chooses the capture style and, for the Icon style,
// the square's size; then takes the picture with the program's windows out of the way:
// the whole desktop, an area, a window or control, or an icon square picked on a
// frozen screen. In a Wayland session the desktop's screenshot portal takes it.
#include "icon/Bitmap.h"
#include "tools/CaptureGeometry.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

enum TCaptureStyle { csDesktop, csArea, csWindow, csIcon };

class TfrmCapture : public QDialog {
    Q_OBJECT
public:
    explicit TfrmCapture(QWidget* parent = nullptr);

    int StyleIndex() const;
    // Runs the chosen style: hides the program's windows, waits for the screen to
    // settle, lets the user pick, copies the live screen, shows the windows again.
    // False when the user left a selection window with Escape, or the portal was
    // cancelled or failed; Error() then tells why, empty for a cancel. Nothing is shown
    // for it: the caller decides.
    bool Capture();
    TBitmap& Result() { return result_; }
    const QString& Error() const { return error_; }

    QButtonGroup* Style;
    QGroupBox* IconSizeGroup;
    QComboBox* IconSize;
    QSpinBox* IconWidth;
    QSpinBox* IconHeight;
    QLabel* TimesLabel;
    QLabel* PortalNote;
    QPushButton* CaptureButton;
    QPushButton* CancelButton;

public slots:
    // The Icon style cannot be offered through the portal: said, and the dialog stays.
    void accept() override;

private:
    void UpdateEnabled();
    // Asks the selection window for a rectangle until it gives one that can be taken,
    // then takes it from the live screen; false when the window was left.
    bool CaptureSelection(const std::function<std::optional<TRect>()>& pick);
    bool CaptureArea();
    bool CaptureWindow();
    bool CaptureIcon();
    bool CaptureThroughPortal();
    void TakeScreen(const TRect& rect);

    TBitmap result_;
    QString error_;
};

// Shows the dialog; on "&Capture" the bitmap receives the picture and the style its
// index. False when no picture was taken, with the reason in error (empty when the user
// cancelled).
bool ExecuteCapture(QWidget* parent, TBitmap& bitmap, int& style, std::string& error);
