/*
 * Drives the web page icon browser against a local HTTP server that serves one page of pictures
 * and one plain page. The tests cover address history and its persistence, the tool bar, the
 * favorites pane, picture extraction into the program's cache, and the whole path into an icon
 * library. Each test builds its own TTempDir, TConfig and TProgramHome, so settings and cached
 * files start empty. Load and the QSignalSpy waits block on the web view's loadFinished signal, so
 * the step after a navigation sees a finished page. Extraction is watched through OnImagesFetched
 * and the ImagesFetched signal, and the full import through nested WhenModal hooks.
 */
#include "tools/ui/frmIconBrow.h"

#include "app/Config.h"
#include "icon/QVIconList.h"
#include "net/ui/frmImpWebPage.h"
#include "views/ui/ImageFileLoader.h"
#include "LocalWebServer.h"
#include "TestSupport.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QScreen>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {
// Builds a picture whose red rises by 7 per column and green by 5 per row, wrapping at 256, with
// blue fixed, so neighbouring pixels differ and a shifted or scaled copy fails a pixel comparison.
// For the sun seed (250, 200, 0), the pixel at x = 1, y = 0 has red (250 + 7) & 255 = 1.
QImage Picture(int width, int height, QRgb seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((qRed(seed) + x * 7) & 255, (qGreen(seed) + y * 5) & 255, qBlue(seed)));
    return image;
}

// Encodes the image in FORMAT ("PNG", "BMP") into memory through a QBuffer, giving the bytes the
// server hands out.
QByteArray Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A page of pictures and one without, served on 127.0.0.1.
struct TPages {
    // In order, the pictures page refers to: a picture, a path with an encoded space, a redirect,
    // a name the server is not given, an HTML page, the first picture again, and a name with
    // encoded slashes and dots. The extraction test expects only four of these to reach the cache.
    TPages()
    {
        server.Serve("/plain.html", "<html><body><h1>No pictures</h1><p>Only text.</p></body></html>");
        server.Serve("/pictures.html",
                     "<html><head><title>Pictures</title></head><body style='font-family:sans-serif'>"
                     "<h1>Pictures of the page</h1>"
                     "<img src='sun.png' width=96 height=96> <img src='/pics/sea%20side.bmp' width=96 height=64>"
                     " <img src='moved.png' width=64 height=64> <img src='missing.png'> <img src='plain.html'>"
                     " <img src='sun.png'> <img src='/..%2F..%2Fevil.png' width=48 height=48>"
                     "<p>Text between the pictures.</p></body></html>");
        server.Serve("/sun.png", Encoded(sun, "PNG"), "image/png");
        server.Serve("/pics/sea%20side.bmp", Encoded(sea, "BMP"), "image/bmp");
        // The request is for moved.png but the content is leaf's; the extraction test expects the
        // file kept under the requested name.
        server.Redirect("/moved.png", "/leaf.png");
        server.Serve("/leaf.png", Encoded(leaf, "PNG"), "image/png");
        server.Serve("/..%2F..%2Fevil.png", Encoded(leaf, "PNG"), "image/png");
    }
    // All members are initialised before the constructor body runs, so sun, sea and leaf exist
    // when the body encodes them.
    TLocalWebServer server;
    QImage sun = Picture(48, 48, qRgb(250, 200, 0)), sea = Picture(40, 30, qRgb(0, 90, 220)),
           leaf = Picture(32, 32, qRgb(30, 160, 40));
};

// Navigates, then waits up to 30 seconds for loadFinished; true only when the signal came and its
// argument reports success, so a timeout or a failed load gives false.
bool Load(TfrmIconBrow& window, const QUrl& url)
{
    QSignalSpy loaded(window.WebBrowser, &QWebEngineView::loadFinished);
    window.Navigate(url.toString());
    return loaded.wait(30000) && loaded.first().first().toBool();
}

// Turns URLs into the strings that History().Entries() is compared against, keeping their order.
std::vector<std::string> Entries(const std::vector<QUrl>& urls)
{
    std::vector<std::string> entries;
    for (const QUrl& url : urls)
        entries.push_back(url.toString().toStdString());
    return entries;
}

// Shown and active, so that its shortcuts work also without a window manager.
void ShowActive(QWidget& window)
{
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
}

// The window as the screen shows it, web content included, saved as NAME.png when asked.
void SaveScreenShot(QWidget& window, const char* name)
{
    // Without VEXILON_SCREENSHOT_DIR set nothing is saved, so ordinary runs write no files.
    QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR");
    if (folder.isEmpty() || !QTest::qWaitForWindowExposed(&window))
        return;
    QTest::qWait(500); // the web view paints in frames of its own
    QPixmap shot = window.screen()->grabWindow(window.winId());
    // When the screen grab fails, or under the offscreen platform, the widget renders itself
    // instead.
    if (shot.isNull() || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        shot = window.grab();
    shot.save(QString("%1/%2.png").arg(QString::fromLocal8Bit(folder), name));
}
}

TEST(frmIconBrow, BrowsesWithHistoryActionsAndProgress)
{
    TPages pages;
    TTempDir dir;
    TConfig config(dir / "VexilonPro.ini");
    QUrl plain = pages.server.Url("/plain.html"), pictures = pages.server.Url("/pictures.html");
    {
        // The window lives in an inner scope so that its destructor runs before the saved history
        // is read from config below.
        TfrmIconBrow window(config, TProgramHome(dir.Path()));
        ShowActive(window);
        EXPECT_EQ(window.windowTitle(), "Extract icons from Web Pages");
        // Before any page loads, navigation, stop, extract and refresh have nothing to act on and
        // start disabled.
        for (QAction* action : {window.atBack, window.atForward, window.atStop, window.atExtract_Icon, window.atRefresh})
            EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
        EXPECT_EQ(window.atExtract_Icon->shortcut(), QKeySequence(Qt::Key_F2));
        EXPECT_EQ(window.atStop->shortcut(), QKeySequence(Qt::Key_Escape));
        EXPECT_EQ(window.atFavorites->shortcut(), QKeySequence("Ctrl+I"));

        // An address typed into the box and Enter.
        QSignalSpy loaded(window.WebBrowser, &QWebEngineView::loadFinished);
        // Typing into the editable combo box and pressing Return on its line edit navigates, as a
        // user would.
        window.combHist->setEditText(plain.toString());
        QTest::keyClick(window.combHist->lineEdit(), Qt::Key_Return);
        ASSERT_TRUE(loaded.wait(30000));
        EXPECT_EQ(window.History().Entries(), Entries({plain}));
        EXPECT_EQ(window.combHist->currentText(), plain.toString());
        EXPECT_TRUE(window.atExtract_Icon->isEnabled());
        EXPECT_TRUE(window.atRefresh->isEnabled());
        EXPECT_FALSE(window.atStop->isEnabled());
        EXPECT_FALSE(window.pbDownload->isVisible());

        ASSERT_TRUE(Load(window, pictures));
        EXPECT_TRUE(window.atBack->isEnabled());
        // The history lists the newest address first.
        EXPECT_EQ(window.History().Entries(), Entries({pictures, plain}));
        // Going back revisits an address of the history: it moves to the top.
        QSignalSpy back(window.WebBrowser, &QWebEngineView::loadFinished);
        window.atBack->trigger();
        ASSERT_TRUE(back.wait(30000));
        EXPECT_EQ(window.History().Entries(), Entries({plain, pictures}));
        // Revisiting moves the address rather than adding it again, so the count stays at two.
        EXPECT_EQ(window.combHist->count(), 2);
        EXPECT_TRUE(window.atForward->isEnabled());
        // Esc stops, and never closes the window.
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(window.isVisible());
    }
    // The window wrote its history on closing: a count, plus one key per entry with the newest at
    // index 0.
    EXPECT_EQ(config.GetInteger("ImportWeb", "HistURLCount"), 2);
    EXPECT_EQ(config.GetString("ImportWeb", "HistURL0"), plain.toString().toStdString());
    // A new window on the same config reads both entries back.
    TfrmIconBrow again(config, TProgramHome(dir.Path()));
    EXPECT_EQ(again.combHist->count(), 2);
}

// With no icon theme, our drawings; each of the eight buttons shows its picture and its
// caption, within the tool bar at the window's first size.
TEST(frmIconBrow, TheToolBarShowsPicturesAndCaptions)
{
    TNoIconTheme noTheme;
    TTempDir dir;
    TConfig config(dir / "VexilonPro.ini");
    TfrmIconBrow window(config, TProgramHome(dir.Path()));
    ShowActive(window);
    EXPECT_EQ(WithoutPictures(window), "");
    ASSERT_EQ(window.ToolBar->actions().size(), 8);
    for (QAction* action : window.ToolBar->actions()) {
        auto* button = qobject_cast<QToolButton*>(window.ToolBar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << action->text().toStdString();
        // Each button must lie inside the tool bar's rectangle, so none is cut off at the window's
        // first size.
        EXPECT_TRUE(window.ToolBar->rect().contains(button->geometry())) << action->text().toStdString();
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_FALSE(button->toolTip().isEmpty()) << action->text().toStdString();
    }
    SaveScreenShot(window, "IconBrowToolBar");
}

TEST(frmIconBrow, ExtractIconsFetchesThePagePicturesIntoTheCache)
{
    TPages pages;
    TTempDir dir;
    TConfig config(dir / "VexilonPro.ini");
    TProgramHome home(dir.Path());
    TfrmIconBrow window(config, home);
    ShowActive(window);
    std::vector<std::vector<TWebImageFile>> handed;
    bool closeAfter = false;
    // The callback receives each fetched list, and its return value decides what the window does.
    // False, as here, keeps the browser open, as after a cancelled import.
    window.OnImagesFetched = [&](const std::vector<TWebImageFile>& images) {
        handed.push_back(images);
        return closeAfter;
    };
    ASSERT_TRUE(Load(window, pages.server.Url("/pictures.html")));
    QSignalSpy fetched(&window, &TfrmIconBrow::ImagesFetched);
    // F2 triggers atExtract_Icon, the shortcut checked in the first test.
    QTest::keyClick(&window, Qt::Key_F2);
    ASSERT_TRUE(fetched.wait(30000));

    ASSERT_EQ(handed.size(), 1u);
    std::filesystem::path cache = home.CacheFolder() / "WebPage";
    // Four of the seven img tags are expected. missing.png is not served, plain.html is not a
    // picture, and the repeated sun.png is dropped. The space in 'sea side.bmp' becomes an
    // underscore, and the redirected picture keeps its requested name moved.png. The name with
    // encoded slashes lands as evil.png directly in the cache folder.
    const std::pair<const char*, QImage*> expected[] = {
        {"sun.png", &pages.sun}, {"sea_side.bmp", &pages.sea}, {"moved.png", &pages.leaf}, {"evil.png", &pages.leaf}};
    ASSERT_EQ(handed[0].size(), std::size(expected));
    for (std::size_t i = 0; i < handed[0].size(); ++i) {
        const auto& [name, picture] = expected[i];
        EXPECT_EQ(handed[0][i].FileName, cache / name);
        // Name is the file name without its extension, e.g. sun for sun.png.
        EXPECT_EQ(handed[0][i].Name, std::filesystem::path(name).stem().string());
        QImage kept(QString::fromStdString(handed[0][i].FileName.string()));
        // Converted to RGB32, the format Picture produces, so the comparison is by pixel values
        // and not by storage format.
        EXPECT_EQ(kept.convertToFormat(QImage::Format_RGB32), *picture) << name;
    }
    int files = 0;
    // Counts regular files anywhere under the temp dir except the ini, so a picture written
    // outside the cache folder would push the count above four.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path()))
        files += entry.is_regular_file() && entry.path().extension() != ".ini";
    EXPECT_EQ(files, 4);
    EXPECT_TRUE(window.isVisible()); // the import was cancelled: the browser stays

    // A page without pictures hands on an empty list, and the earlier pictures go.
    ASSERT_TRUE(Load(window, pages.server.Url("/plain.html")));
    // True now makes the window accept and hide once the list is handed on.
    closeAfter = true;
    window.atExtract_Icon->trigger();
    ASSERT_TRUE(fetched.wait(30000));
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_TRUE(handed[1].empty());
    // The second extraction has removed the four files of the first one.
    EXPECT_TRUE(std::filesystem::is_empty(cache));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
}

TEST(frmIconBrow, FavoritesPaneOpensItsLinks)
{
    TPages pages;
    TTempDir dir;
    TConfig config(dir / "VexilonPro.ini");
    TProgramHome home(dir.Path());
    QUrl pictures = pages.server.Url("/pictures.html");
    // A .url shortcut with CRLF line ends sits at the top level, and a .desktop link sits in an
    // Icons subfolder. The tree is expected to show both.
    WriteFileText(home.FavoritesFolder() / "Local pictures.url", "[InternetShortcut]\r\nURL=" + pictures.toString().toStdString() + "\r\n");
    WriteFileText(home.FavoritesFolder() / "Icons" / "Plain page.desktop",
                  "[Desktop Entry]\nType=Link\nName=Plain\nURL=" + pages.server.Url("/plain.html").toString().toStdString() + "\n");
    TfrmIconBrow window(config, home);
    ShowActive(window);
    // The pane starts hidden, and so does the splitter handle before it.
    EXPECT_FALSE(window.tvFavorites->isVisible());
    EXPECT_FALSE(window.Splitter->handle(1)->isVisible());
    QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
    EXPECT_TRUE(window.atFavorites->isChecked());
    QApplication::processEvents(); // the splitter follows its pane by a posted event
    EXPECT_TRUE(window.tvFavorites->isVisible());
    EXPECT_TRUE(window.Splitter->handle(1)->isVisible());

    QTreeWidget& tree = *window.tvFavorites;
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "Icons"); // folders first
    // The text shown is the file's stem, "Plain page", not the Name=Plain key inside the file.
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0), "Plain page");
    QTreeWidgetItem* link = tree.topLevelItem(1);
    EXPECT_EQ(link->text(0), "Local pictures");
    QSignalSpy loaded(window.WebBrowser, &QWebEngineView::loadFinished);
    // A single click on the link item navigates the web view to its URL.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(link).center());
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_EQ(window.WebBrowser->url(), pictures);
    tree.expandAll();
    SaveScreenShot(window, "IconBrowFavorites");

    QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_FALSE(window.tvFavorites->isVisible());
    EXPECT_FALSE(window.Splitter->handle(1)->isVisible());
    SaveScreenShot(window, "IconBrowPage");
}

TEST(frmIconBrow, ThePagePicturesBecomeIconsOfTheLibraryThroughTheImport)
{
    TPages pages;
    TTempDir dir;
    TConfig config(dir / "VexilonPro.ini");
    TQVIconList library;
    QString importCaption;
    // WhenModal runs its callback once a TfrmIconBrow is shown modally. Inside it, a second
    // WhenModal answers the import dialog that extraction opens, ticking ckClose and pressing
    // Extract so that ExecuteWebPageBrowser can return.
    WhenModal<TfrmIconBrow>([&](TfrmIconBrow& browser) {
        ASSERT_TRUE(Load(browser, pages.server.Url("/pictures.html")));
        WhenModal<TfrmImpWebPage>([&](TfrmImpWebPage& import) {
            importCaption = import.windowTitle();
            // Extract is pressed only after the import's loader has stopped being busy, waiting up
            // to 10 seconds.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !import.Loader()->Busy(); }, 10000));
            import.ckClose->setChecked(true);
            QTest::mouseClick(import.btnExtract, Qt::LeftButton);
        });
        // Triggering extraction opens the import dialog, which the nested hook above answers.
        browser.atExtract_Icon->trigger();
    });
    ExecuteWebPageBrowser(nullptr, config, TProgramHome(dir.Path()), library);
    EXPECT_EQ(importCaption, "Extract icons ");
    // The library receives the four cached pictures as icons, named by stem, in page order.
    EXPECT_EQ(IconNames(library), (std::vector<std::string>{"sun", "sea_side", "moved", "evil"}));
    ASSERT_EQ(library.Count(), 4);
    // The icon shows the picture of the page, pixel for pixel.
    const TQVIcon& sun = *library.Items(0);
    ASSERT_EQ(sun.ImageCount(), 1);
    // Draws the first icon into a 48 x 48 32-bit bitmap at its stored bit count. Four sampled
    // pixels, corners included, are then compared with the sun picture, with full opacity
    // expected.
    TBitmap drawn(48, 48, TPixelFormat::pf32bit);
    int width = 48, height = 48, bits = sun.Resource().Pages.at(0).BitCount;
    sun.Draw(drawn, {0, 0, 48, 48}, width, height, bits);
    for (auto [x, y] : {std::pair{0, 0}, std::pair{47, 0}, std::pair{20, 31}, std::pair{47, 47}}) {
        QRgb expected = pages.sun.pixel(x, y);
        EXPECT_EQ(drawn.Pixel(x, y), (TRgba{std::uint8_t(qRed(expected)), std::uint8_t(qGreen(expected)),
                                            std::uint8_t(qBlue(expected)), 255}))
            << x << "," << y;
    }
}
