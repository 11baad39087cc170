/*
 * Tests the screen capture dialog and its capture modes. TSteps drives them while ExecuteCapture,
 * the importer or the image converter block in their modal loops. Each steps list must be used up
 * before the capture returns. The XDG_SESSION_TYPE override chooses between the plain grab and the
 * portal path. ScreenCapture fixture tests compare captured pixels with a known screen pattern for
 * the desktop, area, icon and window styles, and check scaled screens.
 */
#include "tools/ui/frmCapture.h"
#include "convert/IconImport_ScnCap.h"
#include "convert/IconIO.h"
#include "convert/ui/frmGraph.h"
#include "icon/ui/BitmapImage.h"
#include "platform/ui/PortalBus.h"
#include "platform/ui/ScreenGrab.h"
#include "platform/ui/ScreenPattern.h"
#include "tools/ui/CaptureSteps.h"
#include "tools/ui/CaptureWindows.h"

#include "UiTestSupport.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QToolButton>
// Mouse events go through the window system, so that a move with the button held
// reaches the area window as a drag.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Lets the importer run the real capture with no parent window.
TIconImport_ScnCap::TCaptureProvider ExecuteCaptureProvider()
{
    return [](TBitmap& bitmap, int& style, std::string& error) { return ExecuteCapture(nullptr, bitmap, style, error); };
}

bool RunCapture(TBitmap& bitmap, int& style, std::vector<TStep> steps)
{
    // The driver is made before the capture starts, so its timer acts inside the capture's loops.
    TSteps driver(std::move(steps));
    std::string error;
    bool taken = ExecuteCapture(nullptr, bitmap, style, error);
    EXPECT_TRUE(driver.Done()) << "the capture ended before its steps";
    EXPECT_EQ(error, "");
    return taken;
}

// The capture importer's error when the steps leave the capture; "taken" when it took
// a picture.
std::string ImporterErrorAfter(std::vector<TStep> steps)
{
    TIconImport_ScnCap importer;
    importer.CaptureProvider = ExecuteCaptureProvider();
    // The steps must start before GetImage, which blocks until the capture ends.
    TSteps driver(std::move(steps));
    TBitmap bitmap;
    int index = -1;
    bool taken = importer.GetImage({}, index, &bitmap);
    EXPECT_TRUE(driver.Done()) << "the capture ended before its steps";
    return taken ? "taken" : importer.LastError;
}

// The image converter on an 8 x 8 picture, until its steps end it.
bool RunConverter(TIconIO& io)
{
    // The 8 pixel width marks the picture before any capture replaces it.
    TBitmap picture(8, 8, TPixelFormat::pf24bit);
    bool transparent = false;
    std::vector<std::filesystem::path> files;
    int x = 0, y = 0;
    return ExecuteConvertImage(nullptr, io, "", picture, transparent, files, x, y);
}

// In the image converter: presses "&Screen Capture".
TStep PressConverterCapture()
{
    return [] {
        auto* graph = ShownWindow<TfrmGraph>();
        if (graph) // pressed once this step is over, as the capture runs its own steps
            QTimer::singleShot(0, graph->CaptureButton, &QPushButton::click);
        return graph != nullptr;
    };
}

// The session type lasts as long as the object, and the earlier value is put back afterwards.
struct TSessionType : TEnvironment {
    explicit TSessionType(const char* type) : TEnvironment("XDG_SESSION_TYPE", type) {}
};
}

TEST(CaptureDialog, TextsAndEnabling)
{
    TSessionType session("x11");
    TfrmCapture dialog;
    EXPECT_EQ(dialog.windowTitle(), "Screen Capture");
    QStringList styles;
    for (QAbstractButton* button : dialog.Style->buttons())
        styles << button->text();
    EXPECT_EQ(styles, QStringList({"Desktop", "Area", "Window or Control", "Icon"}));
    EXPECT_EQ(dialog.StyleIndex(), csDesktop);
    EXPECT_EQ(dialog.IconSizeGroup->title(), "Icon Size ");
    QStringList sizes;
    for (int i = 0; i < dialog.IconSize->count(); ++i)
        sizes << dialog.IconSize->itemText(i);
    EXPECT_EQ(sizes, QStringList({"16 X 16", "24 X 24", "32 X 32", "48 X 48", "64 X 64", "80 X 80", "96 X 96",
                                  "128 X 128", "Custom"}));
    // Index 2 is "32 X 32", matching the spin boxes' 32.
    EXPECT_EQ(dialog.IconSize->currentIndex(), 2);
    for (QSpinBox* box : {dialog.IconWidth, dialog.IconHeight}) {
        EXPECT_EQ(box->minimum(), 8);
        EXPECT_EQ(box->maximum(), 128);
        EXPECT_EQ(box->value(), 32);
    }
    EXPECT_EQ(dialog.TimesLabel->text(), "X");
    EXPECT_EQ(dialog.CaptureButton->text(), "&Capture");
    EXPECT_TRUE(dialog.CaptureButton->isDefault());
    EXPECT_EQ(dialog.CancelButton->text(), "&Cancel");
    EXPECT_FALSE(dialog.PortalNote->isVisibleTo(&dialog));
    dialog.show();
    SaveWindowShot(dialog, "capture-dialog");

    struct TCase {
        int style, size;
        bool group, spins;
    };
    // Each row gives a style, a size index and whether the group and the spin boxes should be
    // enabled. The group is enabled only for the icon style, and the spins only when that style
    // has index 8, Custom.
    const TCase cases[] = {
        {csDesktop, 2, false, false}, {csIcon, 2, true, false},  {csIcon, 8, true, true},
        {csArea, 8, false, false},    {csWindow, 8, false, false}, {csIcon, 0, true, false},
    };
    for (const TCase& c : cases) {
        dialog.Style->button(c.style)->click();
        dialog.IconSize->setCurrentIndex(c.size);
        EXPECT_EQ(dialog.IconSizeGroup->isEnabled(), c.group) << c.style << " " << c.size;
        EXPECT_EQ(dialog.IconSize->isEnabled(), c.group) << c.style << " " << c.size;
        for (QWidget* widget : {static_cast<QWidget*>(dialog.IconWidth), static_cast<QWidget*>(dialog.IconHeight),
                                static_cast<QWidget*>(dialog.TimesLabel)})
            EXPECT_EQ(widget->isEnabled(), c.spins) << c.style << " " << c.size;
    }
}

TEST(CaptureDialog, CancelIsUserCanceled)
{
    EXPECT_EQ(ImporterErrorAfter({CancelCapture()}), "User canceled.");
}

TEST(CaptureDialog, IconStyleInAWaylandSessionSaysWhyAndStays)
{
    // In a Wayland session the portal note is shown.
    TSessionType session("wayland");
    TfrmCapture dialog;
    EXPECT_TRUE(dialog.PortalNote->isVisibleTo(&dialog));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QString message;
    // The driver starts before the click, as the message box runs its own loop inside the click.
    TSteps driver({AnswerMessage(message)});
    dialog.Style->button(csIcon)->click();
    dialog.CaptureButton->click();
    EXPECT_TRUE(message.contains("Wayland session does not let programs read the screen")) << message.toStdString();
    EXPECT_TRUE(dialog.isVisible());
    // A result of 0 means the dialog was neither accepted nor rejected.
    EXPECT_EQ(dialog.result(), 0);
}

TEST(CaptureDialog, APortalFailureIsToldOnceWithItsReason)
{
    // The refusing portal needs its own session bus.
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    ASSERT_TRUE(UseRefusingPortalAsSessionBus());
    TSessionType session("wayland");
    TIconIO io;
    io.Initialize({});
    io.ScreenCaptureImporter()->CaptureProvider = ExecuteCaptureProvider();
    QStringList told;
    TSteps driver({PressConverterCapture(),
                   ChooseCaptureStyle(csDesktop), [&told] {
                       if (auto* box = ShownWindow<QMessageBox>()) {
                           told << box->text();
                           box->button(QMessageBox::Ok)->click();
                           return false;
                       }
                       auto* graph = ShownWindow<TfrmGraph>();
                       if (told.isEmpty() || !graph || QApplication::activeModalWidget() != graph)
                           return false;
                       graph->reject();
                       return true;
                   }});
    EXPECT_FALSE(RunConverter(io));
    EXPECT_TRUE(driver.Done());
    // Exactly one message, with the portal's reason.
    EXPECT_EQ(told.join(" | ").toStdString(), "The desktop did not take the screenshot.");
}

TEST(CaptureDialog, WithoutAWindowListTheWindowStyleTellsWhy)
{
    TSessionType session("x11");
    // Under xcb the window list is available, so this case cannot arise.
    if (QGuiApplication::platformName() == "xcb")
        GTEST_SKIP() << "the X server lists the windows";
    EXPECT_EQ(ImporterErrorAfter({ChooseCaptureStyle(csWindow)}), kCaptureNoWindowList);
}

TEST_F(ScreenCapture, DesktopStyleTakesTheWholeDesktopWithoutTheProgram)
{
    // A window of the program, which must be out of the picture.
    QWidget own;
    // Bypassing the window manager keeps the window where its geometry puts it.
    own.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    own.setStyleSheet("background: red");
    own.setGeometry(40, 30, 300, 200);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    TBitmap bitmap;
    int style = -1;
    ASSERT_TRUE(RunCapture(bitmap, style, {ChooseCaptureStyle(csDesktop)}));
    EXPECT_EQ(style, csDesktop);
    QRect desktop = DesktopGeometry();
    ASSERT_EQ(bitmap.Width(), desktop.width());
    ASSERT_EQ(bitmap.Height(), desktop.height());
    EXPECT_EQ(bitmap.BitCount(), 24);
    EXPECT_EQ(PixelsOffPattern(bitmap, desktop), 0);
    // The program's own window is hidden for the grab and shown again afterwards.
    EXPECT_TRUE(own.isVisible()) << "the program's windows come back";
}

TEST_F(ScreenCapture, IconSquareHangsFromThePointer)
{
    TBitmap bitmap;
    int style = -1;
    const QPoint pointer(100, 200);
    ASSERT_TRUE(RunCapture(bitmap, style,
                           {ChooseCaptureStyle(csIcon, 3), [&pointer] {
                                auto* square = ShownWindow<TForm4>();
                                if (!square)
                                    return false;
                                QTest::qWait(50); // its first paint
                                // Moving somewhere else first makes the move to the pointer a real
                                // change of position.
                                QTest::mouseMove(square, square->mapFromGlobal(QPoint(140, 10)));
                                QTest::mouseMove(square, square->mapFromGlobal(pointer));
                                QTest::qWait(50);
                                SaveCaptureScreenshot(square, pointer, "capture-icon-square");
                                QTest::mouseClick(square, Qt::LeftButton, {}, square->mapFromGlobal(pointer));
                                return true;
                            }}));
    EXPECT_EQ(style, csIcon);
    ASSERT_EQ(bitmap.Width(), 48);
    ASSERT_EQ(bitmap.Height(), 48);
    EXPECT_EQ(PixelsOffPattern(bitmap, {100, 200, 48, 48}), 0);
}

TEST_F(ScreenCapture, AreaDraggedUpAndLeftIsRefusedAndAskedAgain)
{
    // The middle move with the button held makes the press, moves and release a drag.
    auto drag = [](QPoint from, QPoint to, const char* screenshot = nullptr) {
        return [from, to, screenshot] {
            auto* area = ShownWindow<TForm2>();
            if (!area)
                return false;
            QTest::mousePress(area, Qt::LeftButton, {}, area->mapFromGlobal(from));
            QTest::mouseMove(area, area->mapFromGlobal((from + to) / 2));
            QTest::mouseMove(area, area->mapFromGlobal(to));
            if (screenshot)
                SaveCaptureScreenshot(area, to, screenshot);
            QTest::mouseRelease(area, Qt::LeftButton, {}, area->mapFromGlobal(to));
            return true;
        };
    };
    QString message;
    TBitmap bitmap;
    int style = -1;
    ASSERT_TRUE(RunCapture(bitmap, style,
                           {ChooseCaptureStyle(csArea), drag({300, 300}, {100, 100}), AnswerMessage(message),
                            drag({10, 20}, {110, 220}, "capture-area")}));
    EXPECT_EQ(message, "Error selecting rectangle, try again!");
    EXPECT_EQ(style, csArea);
    ASSERT_EQ(bitmap.Width(), 100);
    ASSERT_EQ(bitmap.Height(), 200);
    EXPECT_EQ(PixelsOffPattern(bitmap, {10, 20, 100, 200}), 0);
}

TEST_F(ScreenCapture, WindowStyleFramesTheControlNotTheWindowAroundIt)
{
    const QPoint inButton = kPatternButton.center();
    TRect framed{};
    TBitmap bitmap;
    int style = -1;
    ASSERT_TRUE(RunCapture(bitmap, style,
                           {ChooseCaptureStyle(csWindow), [&] {
                                auto* picker = ShownWindow<TForm3>();
                                if (!picker)
                                    return false;
                                // The cursor is moved as well as sent a move event.
                                QCursor::setPos(inButton);
                                QTest::mouseMove(picker, picker->mapFromGlobal(inButton));
                                // The first frame comes with the timer.
                                if (QTest::qWaitFor([picker] { return picker->Highlighted() >= 0; }, 3000)) {
                                    framed = picker->Windows()[std::size_t(picker->Highlighted())].Rect;
                                    QTest::qWait(50);
                                    SaveCaptureScreenshot(picker, inButton, "capture-window");
                                }
                                QTest::mouseClick(picker, Qt::LeftButton, {}, picker->mapFromGlobal(inButton));
                                return true;
                            }}));
    // The frame is the button's rectangle, not its window's.
    EXPECT_EQ(QRect(framed.Left, framed.Top, framed.Width(), framed.Height()), kPatternButton);
    ASSERT_EQ(bitmap.Width(), kPatternButton.width());
    ASSERT_EQ(bitmap.Height(), kPatternButton.height());
    EXPECT_EQ(PixelsOffPattern(bitmap, kPatternButton), 0);
}

TEST_F(ScreenCapture, WindowPickerFramesWhileThePointerKeepsMoving)
{
    TForm3 picker(std::vector<TCaptureWindow>{{1, {100, 100, 300, 200}}});
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    // Moves every 200 ms, far more often than the timer's second: the first frame
    // must still come while they go on.
    for (int move = 0; move < 15; ++move) {
        // The x coordinate alternates between 150 and 160, so each move changes the position.
        QPoint point(150 + move % 2 * 10, 150);
        QCursor::setPos(point);
        QTest::mouseMove(&picker, picker.mapFromGlobal(point));
        // Each move waits up to 200 ms, so 15 moves take about 3 seconds in all.
        if (QTest::qWaitFor([&picker] { return picker.Highlighted() >= 0; }, 200))
            break;
    }
    // Index 0 is the only window in the list.
    EXPECT_EQ(picker.Highlighted(), 0);
}

namespace {
// Columns one screen pixel wide, black and white in turn, whatever the screen's scale.
class TStripes : public QWidget {
public:
    TStripes()
    {
        setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setGeometry(40, 30, 100, 50);
    }
    // Odd screen columns are white and even ones black.
    static int At(int screenX) { return screenX % 2 ? 255 : 0; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The image is sized in device pixels, so for ratio 2 a 100 x 50 widget gets 200 x 100
        // pixels, one column per screen pixel.
        QImage stripes(size() * devicePixelRatio(), QImage::Format_RGB32);
        for (int x = 0; x < stripes.width(); ++x)
            for (int y = 0; y < stripes.height(); ++y)
                stripes.setPixel(x, y, qRgb(At(x), At(x), At(x)));
        stripes.setDevicePixelRatio(devicePixelRatio());
        QPainter(this).drawImage(0, 0, stripes);
    }
};
}

TEST_F(ScreenCapture, AScaledScreenIsAveragedIntoThePictureAndFrozenAsItIs)
{
    TStripes stripes;
    stripes.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&stripes));
    QTest::qWait(50);
    // A fractional ratio is rounded down here.
    const int ratio = int(stripes.devicePixelRatio());
    // A capture has the logical size; each of its pixels is the mean of the screen's.
    QImage picture = GrabScreenRect(stripes.geometry());
    ASSERT_EQ(picture.size(), stripes.size());
    for (int x = 0; x < stripes.width(); ++x) {
        int sum = 0;
        for (int i = 0; i < ratio; ++i)
            sum += TStripes::At(x * ratio + i);
        // For ratio 2, logical column x covers screen columns 2x and 2x + 1, one black and one
        // white, so its mean is 127; for ratio 1 it is the column itself.
        EXPECT_NEAR(qRed(picture.pixel(x, 20)), sum / ratio, 1) << x;
    }
    // The frozen screen the user picks on shows the screen's own pixels.
    TForm2 area;
    const QImage& frozen = area.Frozen();
    // The frozen screen is in device pixels, the logical desktop size times the ratio.
    ASSERT_EQ(frozen.size(), DesktopGeometry().size() * ratio);
    for (int x = 0; x < stripes.width() * ratio; ++x)
        EXPECT_EQ(qRed(frozen.pixel(40 * ratio + x, 40 * ratio)), TStripes::At(x)) << x;
}

TEST_F(ScreenCapture, EscapeOnTheFrozenScreenTakesNothing)
{
    EXPECT_EQ(ImporterErrorAfter({ChooseCaptureStyle(csArea), [] {
                                      auto* area = ShownWindow<TForm2>();
                                      if (area)
                                          QTest::keyClick(area, Qt::Key_Escape);
                                      return area != nullptr;
                                  }}),
              "User canceled.");
}

TEST_F(ScreenCapture, TheConverterStaysOpenThroughItsCapture)
{
    TIconIO io;
    io.Initialize({});
    io.ScreenCaptureImporter()->CaptureProvider = ExecuteCaptureProvider();
    QSize after;
    TSteps driver({PressConverterCapture(),
                   ChooseCaptureStyle(csDesktop), [&after] {
                       auto* graph = ShownWindow<TfrmGraph>();
                       // The step waits until the capture has replaced the 8-pixel-wide starting
                       // picture.
                       if (!graph || graph->Converter.CurrentPicture().Width() == 8)
                           return false;
                       after = QSize(graph->Converter.CurrentPicture().Width(), graph->Converter.CurrentPicture().Height());
                       // The whole picture is taken before OK.
                       graph->WholeButton->click();
                       graph->OkButton->click();
                       return true;
                   }});
    EXPECT_TRUE(RunConverter(io));
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(after, DesktopGeometry().size());
}
