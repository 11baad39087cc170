// How the main window looks on this desktop: sizes for its font, pictures, sharp
// icons on dense screens, message box kinds and readable captions. Also run with
// QT_SCALE_FACTOR=2 (see CMakeLists.txt).
#include "app/ui/frmMain.h"
#include "app/ui/MainActions.h"
#include "editor/ui/frmIconProp.h"
#include "icon/QVIcon.h"
#include "library/QVIcl.h"
#include "net/ui/frmImpWebPage.h"
#include "net/ui/frmWebIcons.h"
#include "views/QVImageList.h"
#include "views/ui/QVImageListView.h"

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "app/ui/MainWindowFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {
std::unique_ptr<TfrmMain> OpenExposed(TWindowFixture& fixture)
{
    auto window = fixture.Open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    return window;
}


// Adds an icon of the pages to the library and shows it in the grid.
void AddIcon(TfrmMain& window, const std::vector<TBytes>& pages, const std::string& name = "Icon")
{
    TLibraryCommands& commands = window.Commands();
    auto icon = std::make_unique<TQVIcon>();
    for (const TBytes& page : pages)
        icon->AddImage(page);
    icon->SetName(name);
    commands.Library.Add(std::move(icon));
    commands.Items.AddItems(commands.Library.Count() - 1, commands.Library.Count() - 1);
    window.RefreshView(true, true);
    window.UpdateIdle();
}

double Luminance(QRgb colour)
{
    auto channel = [](int value) {
        double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
}

// The contrast ratio between the background and the pixel inside the box that differs
// most from it (the text).
double TextContrast(const QImage& image, QRect box, QColor backgroundColour)
{
    double background = Luminance(backgroundColour.rgb());
    double best = 1;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            double text = Luminance(image.pixel(x, y));
            best = std::max(best, (std::max(text, background) + 0.05) / (std::min(text, background) + 0.05));
        }
    return best;
}
}

TEST(MainWindowLook, EveryToolbarButtonAndTabShowsAtTheDefaultSize)
{
    TWindowFixture fixture;
    auto window = OpenExposed(fixture);
    for (int i = 0; i < 6; ++i)
        AddIcon(*window, {MakePngPage(32, 32, i % 2 == 0), MakeBmpPage(16, 16, 8, i), MakePngPage(48, 48)},
                "Icon " + std::to_string(i));
    auto* toolbar = window->findChild<QToolBar*>("Toolbar");
    ASSERT_NE(toolbar, nullptr);
    int buttons = 0;
    for (QAction* action : toolbar->actions()) {
        if (action->isSeparator())
            continue;
        QWidget* button = toolbar->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << action->objectName().toStdString();
        EXPECT_TRUE(toolbar->rect().contains(button->geometry())) << action->objectName().toStdString();
        ++buttons;
    }
    EXPECT_EQ(buttons, 15); // thirteen actions, the format box and the drop-down button
    // The format box holds its longest entry uncut.
    QComboBox* formats = window->Formats();
    EXPECT_GE(formats->width(), formats->fontMetrics().horizontalAdvance("256x256, 15-Bit Color") +
                                    formats->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // All four tabs in the navigation pane, none behind scroll arrows.
    QTabBar* bar = window->NavigationTabs()->tabBar();
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
    for (auto* arrow : bar->findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisible());
    // Centred on the screen (within the frame's width where the window fills it).
    QPoint offset = window->geometry().center() - window->screen()->availableGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
    window->Commands().Items.SetSelected(2, true); // and the editor pane shows it
    window->MainGrid()->SelectedChange();
    SaveWindowShot(*window, "look-main");
    window->NavigationTabs()->setCurrentIndex(3);
    window->UpdateIdle();
    SaveWindowShot(*window, "look-favorites");
    // Two dialogs: their buttons' captions uncut.
    for (const char* action : {"atFile_Properties", "atTool_Export"}) {
        WhenModal<QDialog>([action](QDialog& dialog) {
            for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
                if (button->isVisible() && !button->text().isEmpty()) {
                    EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->text().toStdString();
                }
            SaveWindowShot(dialog, (std::string("look-") + action).c_str());
            dialog.reject();
        });
        window->Action(action)->trigger();
    }
}

TEST(MainWindowLook, SavedPaneWidthIsKept)
{
    TWindowFixture fixture;
    {
        TConfig config(TProgramHome(fixture.home.Path()).SettingsFile());
        config.SetInteger("Pictavo_MainForm", "LibListWidth", 150);
        ASSERT_TRUE(config.Save());
    }
    auto window = OpenExposed(fixture);
    auto* splitter = qobject_cast<QSplitter*>(window->centralWidget());
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->sizes().value(0), 150);
}

// With no icon theme to find, our own drawings; every toolbar button's caption is its
// tooltip and its hint shows in the status bar's first panel.
TEST(MainWindowLook, EveryActionAndButtonHasAPictureAndAHint)
{
    TNoIconTheme noTheme;
    TWindowFixture fixture;
    auto window = OpenExposed(fixture);
    std::vector<std::pair<std::string, QIcon>> pictures;
    for (const TActionInfo& entry : MainActionTable())
        pictures.emplace_back(entry.Name, window->Action(entry.Name)->icon());
    for (const char* name : {"tbtnCreate", "btnNavigate", "btnClosePreview", "btnCloseLibrary"}) {
        auto* button = window->findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr) << name;
        pictures.emplace_back(name, button->icon());
    }
    for (const auto& [name, picture] : pictures)
        EXPECT_GT(OpaquePixels(picture), 16) << name;
    // And the windows the main window opens for the web: the icon download window and
    // the web image import dialog (the browser's are checked by its own tests).
    bool downloadShown = false;
    WhenModal<TfrmWebIcons>([&](TfrmWebIcons& dialog) {
        downloadShown = true;
        EXPECT_EQ(WithoutPictures(dialog), "");
        dialog.reject();
    });
    window->Action("atTool_Download")->trigger();
    EXPECT_TRUE(downloadShown);
    TQVImageFileList noImages;
    TQVIconList target;
    TfrmImpWebPage webImages(*fixture.config, noImages, target);
    webImages.show();
    EXPECT_EQ(WithoutPictures(webImages), "");
    EXPECT_GT(OpaquePixels(webImages.btnExtract->icon()), 16);

    auto* toolbar = window->findChild<QToolBar*>("Toolbar");
    std::vector<QWidget*> buttons{window->findChild<QToolButton*>("btnCloseLibrary")};
    for (QAction* action : toolbar->actions())
        if (!action->isSeparator() && !qobject_cast<QComboBox*>(toolbar->widgetForAction(action)))
            buttons.push_back(toolbar->widgetForAction(action));
    for (QWidget* widget : buttons) {
        auto* button = qobject_cast<QToolButton*>(widget);
        ASSERT_NE(button, nullptr);
        QAction* action = button->defaultAction();
        QString hint = action ? action->statusTip() : button->statusTip();
        QString name = action ? action->objectName() : button->objectName();
        EXPECT_FALSE(button->toolTip().isEmpty()) << name.toStdString();
        EXPECT_FALSE(hint.isEmpty()) << name.toStdString();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name.toStdString();
        // A hovered action shows its hint, a plain button its own, through the window.
        if (action)
            action->showStatusText(button);
        else {
            QStatusTipEvent tip(hint);
            QApplication::sendEvent(button, &tip);
        }
        EXPECT_EQ(window->Panel(0)->text().toStdString(), hint.toStdString()) << name.toStdString();
    }
}

// On a dense screen the grid draws the page that fits the screen's pixels, and a page
// enlarged for it keeps its hard edges.
TEST(MainWindowLook, GridIconsAreSharpAtTheScreensPixelRatio)
{
    TWindowFixture fixture;
    auto window = OpenExposed(fixture);
    window->Commands().Items.SetViewMode(vmDesktop, 0, 0, 0);
    AddIcon(*window, {MakePngPage(32, 32, true)});                          // black and white squares
    AddIcon(*window, {MakePngPage(32, 32, true), MakePngPage(64, 64)});     // and a gradient at 64
    TQVImageListView2* grid = window->MainGrid();
    qreal ratio = grid->devicePixelRatioF();
    if (qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2) {
        ASSERT_EQ(ratio, 2);
    }
    QImage shown = grid->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto iconArea = [&](int index) {
        int x = 0, y = 0;
        EXPECT_TRUE(grid->ItemPosition(index, x, y));
        TItemMetrics metrics = window->Commands().Items.GetItemMetrics(index);
        return QRect(int(std::lround((x + (metrics.CellWidth - 32) / 2) * ratio)), int(std::lround((y + 2) * ratio)),
                     int(std::lround(32 * ratio)), int(std::lround(32 * ratio)));
    };
    // Only black and white: no blurred edge.
    QRect squares = iconArea(0);
    for (int y = squares.top(); y <= squares.bottom(); ++y)
        for (int x = squares.left(); x <= squares.right(); ++x) {
            QRgb pixel = shown.pixel(x, y);
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) << x << "," << y;
        }
    // The page whose pixels the screen has, drawn pixel for pixel over the white grid.
    QRect area = iconArea(1);
    TQVIcon& icon = *window->Commands().Library.Items(1);
    int side = area.width(), width = side, height = side, bits = 32;
    TBitmap expected(side, side, TPixelFormat::pf24bit);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            expected.SetPixel(x, y, {255, 255, 255, 255});
    icon.Draw(expected, {0, 0, side, side}, width, height, bits);
    ASSERT_EQ(width, side); // the icon has a page of the screen's size
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            TRgba want = expected.Pixel(x, y);
            QRgb got = shown.pixel(area.left() + x, area.top() + y);
            ASSERT_LE(std::abs(qRed(got) - want.R) + std::abs(qGreen(got) - want.G) + std::abs(qBlue(got) - want.B), 3)
                << x << "," << y;
        }
}

TEST(MainWindowLook, EditorShowsThePageAtTheScreensPixelRatio)
{
    TWindowFixture fixture;
    auto window = OpenExposed(fixture);
    AddIcon(*window, {MakePngPage(32, 32, true)});
    window->Commands().Items.SetSelected(0, true);
    window->MainGrid()->SelectedChange();
    auto* page = window->Editor()->findChild<QLabel*>("imgFormat");
    ASSERT_NE(page, nullptr);
    qreal ratio = page->devicePixelRatioF();
    QPixmap shown = page->pixmap();
    EXPECT_EQ(page->size(), QSize(32, 32));
    EXPECT_EQ(shown.size(), QSize(32, 32) * ratio);
    QImage image = shown.toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb pixel = image.pixel(x, y);
            // Black, white, or the view's colour in the transparent column.
            ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255) || pixel == qRgb(0, 128, 128))
                << x << "," << y;
        }
}

// Errors come with the warning icon, questions with the question icon, and the busy
// cursor waits until the question is answered.
TEST(MainWindowLook, MessageBoxKindsAndBusyCursor)
{
    TWindowFixture fixture;
    auto window = OpenExposed(fixture);
    TTempDir files;
    const std::filesystem::path broken = files / "broken.icl", good = files / "good.icl";
    WriteFileBytes(broken, TBytes{1, 2, 3});
    {
        TQVIconList list;
        auto icon = std::make_unique<TQVIcon>();
        icon->AddImage(MakeBmpPage(32, 32, 8));
        icon->SetName("one");
        list.Add(std::move(icon));
        ASSERT_TRUE(TQVIcl().SaveToFile(good, list));
    }
    struct TCase {
        const char* Name;
        std::function<void()> Gesture;
        QMessageBox::Icon Expected;
    };
    const TCase cases[] = {
        {"broken file", [&] { window->HandleCommandLine({QString::fromStdString(broken.string())}); },
         QMessageBox::Warning},
        {"leaving a changed library", [&] {
             AddIcon(*window, {MakeBmpPage(16, 16, 4)});
             window->Commands().Library.SetModified(true);
             window->HandleCommandLine({QString::fromStdString(good.string())});
         }, QMessageBox::Question},
    };
    for (const TCase& entry : cases) {
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        bool busyWhileAsked = true;
        WhenModal<QMessageBox>([&](QMessageBox& box) {
            shown = box.icon();
            busyWhileAsked = QApplication::overrideCursor() != nullptr;
            box.button(QMessageBox::No) ? box.button(QMessageBox::No)->click() : box.accept();
        });
        entry.Gesture();
        EXPECT_EQ(shown, entry.Expected) << entry.Name;
        EXPECT_FALSE(busyWhileAsked) << entry.Name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << entry.Name;
    }
    EXPECT_EQ(window->Commands().FileName(), std::filesystem::absolute(good));
}

// The library's title bar and a selected icon's caption can be read in a light and a
// dark palette (a contrast of at least 3, as for large text).
TEST(MainWindowLook, CaptionsAreReadableInLightAndDarkPalettes)
{
    const QPalette original = QApplication::palette();
    QPalette dark(QColor(0x31, 0x36, 0x3b), QColor(0x23, 0x26, 0x29));
    dark.setColor(QPalette::WindowText, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Text, QColor(0xef, 0xf0, 0xf1));
    dark.setColor(QPalette::Mid, QColor(0x8a, 0x8e, 0x92));
    dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
    dark.setColor(QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc));
    for (const auto& [name, palette] : {std::pair{"light", original}, std::pair{"dark", dark}}) {
        QApplication::setPalette(palette);
        TWindowFixture fixture;
        auto window = OpenExposed(fixture);
        AddIcon(*window, {MakeBmpPage(32, 32, 8)}, "Wide name");
        window->Commands().Items.SetSelected(0, true);
        window->MainGrid()->viewport()->repaint();
        QLabel* title = nullptr;
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->text() == "Untitled")
                title = label;
        ASSERT_NE(title, nullptr);
        QImage bar = title->parentWidget()->grab().toImage();
        qreal ratio = bar.devicePixelRatio();
        QRect text = title->geometry();
        QRect box(int(text.left() * ratio), int(text.top() * ratio), int(text.width() * ratio), int(text.height() * ratio));
        EXPECT_GE(TextContrast(bar, box, title->parentWidget()->palette().color(QPalette::Mid)), 3.0)
            << name << " title bar";
        QImage grid = window->MainGrid()->viewport()->grab().toImage();
        int x = 0, y = 0;
        window->MainGrid()->ItemPosition(0, x, y);
        TRect caption = window->Commands().Items.CaptionArea(0, x, y);
        int textWidth = window->MainGrid()->fontMetrics().horizontalAdvance("Wide name");
        QRect captionBox(int((caption.Left + (caption.Width() - textWidth) / 2) * ratio), int(caption.Top * ratio),
                         int(textWidth * ratio), int(window->MainGrid()->fontMetrics().height() * ratio));
        EXPECT_GE(TextContrast(grid, captionBox, window->MainGrid()->palette().color(QPalette::Highlight)), 3.0)
            << name << " selected caption";
    }
    QApplication::setPalette(original);
}

// The tool bar and the menus this window arranges have their separators where the
// window's design puts them ("|"; ">" marks a submenu).
TEST(MainWindowLook, SeparatorsOfTheToolbarAndMenus)
{
    TWindowFixture fixture;
    auto window = OpenExposed(fixture);
    auto sequence = [](const QList<QAction*>& actions) {
        QStringList names;
        for (QAction* action : actions)
            if (auto* widget = qobject_cast<QWidgetAction*>(action))
                names << widget->defaultWidget()->objectName();
            else
                names << (action->isSeparator() ? "|" : action->menu() ? ">" : action->objectName());
        return names.join(' ');
    };
    auto menu = [&](const char* title) {
        for (QAction* action : window->menuBar()->actions())
            if (action->text() == title)
                return sequence(action->menu()->actions());
        return QString();
    };
    auto* toolbar = window->findChild<QToolBar*>("Toolbar");
    const std::pair<QString, const char*> expected[] = {
        {sequence(toolbar->actions()),
         "atFile_New atFile_Open atFile_Save atView_NavPane | combFormats | atView_Species atView_All atView_Desktop "
         "atView_Windows | tbtnCreate atTool_Export | atIcon_UserShell atTool_Search atTool_Clean | atFile_Exit"},
        {menu("&Icon"), "atIcon_Properties atIcon_Transparent | > | atIcon_Cut atIcon_Copy atIcon_Paste atIcon_Delete "
                        "atIcon_Undelete | atIcon_DeleteFormat | atIcon_SelectAll atIcon_InvertSelect | atIcon_Rename"},
        {menu("&View"), "atView_Species atView_All atView_Desktop atView_Windows | > | atView_NavPane | > | "
                        "atView_PreviewPane | atView_BackColor"},
    };
    for (const auto& [shown, wanted] : expected)
        EXPECT_EQ(shown.toStdString(), wanted);
    for (QAction* action : window->menuBar()->actions())
        if (action->text() == "&Icon") {
            action->menu()->popup(window->mapToGlobal(QPoint(40, 40)));
            SaveWindowShot(*action->menu(), "look-menu-icon");
            action->menu()->close();
        }
}

// The thumbnail grid writes its captions with the screen's pixels: on a scale of 2 the
// letters have detail finer than a doubled pixel.
TEST(MainWindowLook, ThumbnailCaptionsUseTheScreensPixels)
{
    class TCaptioned : public TQVImageList {
    public:
        int Count() const override { return 1; }
        int CellWidth() const override { return 138; }
        int CellHeight() const override { return 141; }
        TImageCellTexts CellTexts(int) const override { return {"", "Wide caption", "", false}; }
        TCellKey CellKey(int) const override { return {this, 1}; }
    } list;
    TQVImageListView view;
    view.resize(200, 160);
    view.SetSource(&list);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.devicePixelRatio() < 2)
        GTEST_SKIP() << "needs a screen scaled by 2 (the MainWindowLookScaled test)";
    int finer = 0, letters = 0; // blocks of 2 x 2 pixels with text, and those not of one colour
    for (int y = int(141 - 19) * 2; y + 1 < 141 * 2; y += 2)
        for (int x = 0; x + 1 < 138 * 2; x += 2) {
            QRgb a = shown.pixel(x, y), b = shown.pixel(x + 1, y), c = shown.pixel(x, y + 1), d = shown.pixel(x + 1, y + 1);
            bool text = a != view.BackColor().rgb() || b != a || c != a || d != a;
            letters += text;
            finer += text && (b != a || c != a || d != a);
        }
    ASSERT_GT(letters, 0);
    EXPECT_GT(finer, letters / 4) << finer << " of " << letters;
}
