/*
 * Drives the main window TfrmMain end to end through its actions, keys, mouse clicks and modal
 * dialogs, each test on a fresh TWindowFixture whose home folder is temporary. The helpers in the
 * anonymous namespaces build the usual starting state (OpenWithIcons: three library icons, two
 * favourites) and map grid items to click points. Other helpers read a popup menu or message box
 * from a timer that fires inside the nested event loop the gesture starts. Tests change
 * TLibraryCommands' lists (Library and Items, Favorites and FavoriteItems) directly or through the
 * window, then call RefreshView and UpdateIdle so that grids, status panels and action states
 * catch up before they are checked. Several tests also save screenshots when
 * VEXILON_SCREENSHOT_DIR is set.
 */
#include "app/ui/frmMain.h"
#include "convert/ImageCoders.h"
#include "convert/ui/frmGraph.h"
#include "icon/PageImage.h"
#include "app/IconSaveCommands.h"
#include "editor/IconShellEdit.h"
#include "editor/ui/frmIconProp.h"
#include "editor/ui/frmShellEdit.h"
#include "editor/ui/frmShellEditWait.h"
#include "common/ProjectAddresses.h"
#include "library/QVIcl.h"
#include "organise/ui/frmLibProp.h"
#include "organise/ui/frmLibs.h"
#include "app/ui/frmSaveLibrary.h"
#include "platform/SharedData.h"
#include "tools/ui/frmFile.h"
#include "tools/ui/frmFolder.h"
#include "tools/ui/frmIconSearchOpt.h"
#include "tools/ui/frmSearch.h"
#include "tools/ui/frmSearchFolder.h"
#include "tools/ui/frmSearchLibraries.h"
#include "tools/ui/CaptureSteps.h"
#include "tools/ui/CaptureWindows.h"
#include "tools/ui/frmCapture.h"
#include "platform/ui/ScreenGrab.h"
#include "platform/ui/PortalBus.h"
#include "platform/ui/ScreenPattern.h"
#include "html/ui/frmHTML.h"
#include "net/ui/frmImpWebPage.h"
#include "views/ui/ImageFileLoader.h"

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "app/ui/MainWindowFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QTreeWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>
// Mouse clicks go through the window, as the user's do, so that a right press asks for
// a context menu.
#define QTEST_QPA_MOUSE_HANDLING
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <fstream>

namespace {

// A window over a library of three icons and favourites of two, the Favorites tab shown.
std::unique_ptr<TfrmMain> OpenWithIcons(TWindowFixture& fixture)
{
    // The caller owns the returned window; the fixture only supplies its home folder and
    // configuration.
    auto window = fixture.Open();
    TLibraryCommands& commands = window->Commands();
    // Each tuple pairs an icon list with the item list the grid shows of it and the number of
    // icons to add: three to the library, two to the favourites, both named Icon 0, Icon 1 and so
    // on.
    for (auto [list, items, count] : {std::tuple{&commands.Library, &commands.Items, 3},
                                      std::tuple{&commands.Favorites, &commands.FavoriteItems, 2}}) {
        for (int i = 0; i < count; ++i) {
            auto icon = std::make_unique<TQVIcon>();
            // The last argument varies with i, so each icon's page bytes differ and can later be
            // matched to the seed that made them.
            icon->AddImage(MakeBmpPage(32, 32, 8, i));
            icon->SetName("Icon " + std::to_string(i));
            list->Add(std::move(icon));
        }
        // The item list is what the grids, selection and captions work on; it is filled only after
        // the icons exist, with indexes 0 to count - 1.
        items->AddItems(0, count - 1);
    }
    // Tab 3 holds the favourites; it is made visible before it is made current.
    window->NavigationTabs()->setTabVisible(3, true);
    window->NavigationTabs()->setCurrentIndex(3);
    // The main grid is refreshed, then the favourites grid, passed explicitly; UpdateIdle
    // afterwards brings the panels and action states in line with the new contents.
    window->RefreshView(true, true);
    window->RefreshView(false, true, window->FavoritesGrid());
    window->UpdateIdle();
    // An active window lets later focus changes and key clicks reach its grids.
    QApplication::setActiveWindow(window.get());
    return window;
}

// The object names of the entries of the menu that the gesture opens; empty when
// none opens. With enabled, also those of its enabled entries; with a screenshot name
// and VEXILON_SCREENSHOT_DIR set, the screen with the menu open is saved there.
QStringList MenuOpenedBy(const std::function<void()>& gesture, QStringList* enabled = nullptr,
                         const char* screenshot = nullptr)
{
    // Stays empty when the gesture opens no menu.
    QStringList entries;
    QTimer watch;
    watch.setInterval(0);
    // The gesture opens the menu with an event loop of its own and returns only after the menu
    // closes, so the menu is read from a zero-interval timer that fires inside that loop.
    QObject::connect(&watch, &QTimer::timeout, [&entries, &watch, enabled, screenshot] {
        // While no popup is up yet the callback returns, and the timer fires again on the next
        // round of events.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Hidden entries and separators are left out, so the list holds what the user sees.
        for (QAction* action : menu->actions())
            if (action->isVisible() && !action->isSeparator()) {
                entries << action->objectName();
                if (enabled && action->isEnabled())
                    *enabled << action->objectName();
            }
        QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR");
        // The grab waits for the menu to be exposed so that the saved picture shows it drawn.
        if (screenshot && !folder.isEmpty() && QTest::qWaitForWindowExposed(menu))
            menu->screen()->grabWindow(0).save(QString("%1/%2.png").arg(QString::fromLocal8Bit(folder), screenshot));
        // The timer stops before the menu is closed so the same menu is not read twice; closing it
        // ends the menu's loop and lets the gesture return.
        watch.stop();
        menu->close();
    });
    watch.start();
    gesture();
    // One more round of events gives the timer a chance to fire for a menu that opens only once
    // queued events are handled.
    QApplication::processEvents();
    // Stopped here so that it cannot catch popups opened later by the test.
    watch.stop();
    return entries;
}

// Indexes of the selected items in ascending order, compared by tests with vectors such as {0, 1,
// 2}.
std::vector<int> SelectedItems(const TQVImageList2& items)
{
    std::vector<int> selected;
    for (int i = 0; i < items.Count(); ++i)
        if (items.GetSelected(i))
            selected.push_back(i);
    return selected;
}

// Answers the next message box with the given button.
void AnswerNextMessageBox(QMessageBox::StandardButton button, QString* text = nullptr)
{
    // The single-shot timer fires once the message box's own event loop runs, so this must be
    // called before the action that opens the box. If no modal message box is active then, nothing
    // is answered and text stays as it was.
    QTimer::singleShot(0, [button, text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (text)
                *text = box->text();
            box->button(button)->click();
        }
    });
}
}

TEST(MainWindow, FilesHandedOverWaitUntilAModalWindowCloses)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    WriteFileBytes(fixture.home / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    // Stays -1 if the timer callback never ran.
    int iconsWhileAsked = -1;
    // The handover runs while the information box below is modal, inside its event loop.
    QTimer::singleShot(0, [&] {
        window->OpenHandedOver({QString::fromStdString((fixture.home / "Globe.ico").string())});
        // Read right after the call, with the modal box still open; 3 means the handed-over file
        // has not replaced the library yet.
        iconsWhileAsked = window->Commands().Library.Count();
        // Ok closes the box and ends the QMessageBox::information call below.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    QMessageBox::information(window.get(), "Wait", "A modal window");
    EXPECT_EQ(iconsWhileAsked, 3) << "the library stays while the modal window is open";
    // Then the library opens, once the untitled one is let go without saving.
    QTimer answer;
    // Once the modal box has closed, the waiting open first asks whether to save the modified
    // untitled library; this repeating timer answers No whenever that question is up.
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::No)->click();
    });
    answer.start(20);
    // Globe.ico holds one icon, so a count of 1 shows the handed-over file has replaced the
    // three-icon library.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->Commands().Library.Count() == 1; }));
}

TEST(MainWindow, HasEveryActionWithItsShortcut)
{
    TWindowFixture fixture;
    auto window = fixture.Open();
    // The window's own; the editor pane has actions of its own.
    EXPECT_EQ(window->findChildren<QAction*>(QRegularExpression("^at"), Qt::FindDirectChildrenOnly).size(), 73);
    EXPECT_EQ(window->Action("atFile_New")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(window->Action("atTool_Clean")->text(), "&Eliminate Duplicate Icons");
    EXPECT_EQ(window->Action("atIcon_Undelete")->statusTip(), "Reinsert the icons you delete");
    EXPECT_TRUE(window->Action("atTool_Download")->isEnabled()); // the icon download needs no library
}

TEST(MainWindow, CaptionAndStatusFollowTheLibrary)
{
    TWindowFixture fixture;
    auto window = fixture.Open();
    // A fresh window has no file name: the caption ends in Untitled, both panels are empty, and
    // Save and Close are off.
    EXPECT_EQ(window->windowTitle(), "Vexilon Pro 4.11 -- Untitled");
    EXPECT_EQ(window->Panel(1)->text(), "");
    EXPECT_EQ(window->Panel(2)->text(), "");
    EXPECT_FALSE(window->Action("atFile_Save")->isEnabled());
    EXPECT_FALSE(window->Action("atFile_Close")->isEnabled());

    WriteFileBytes(fixture.home / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 8)}));
    // A single .ico file is imported into an untitled, modified library rather than opened under
    // its name: the caption stays Untitled and panel 2 reads Modified.
    window->Commands().OpenLibrary(fixture.home / "Globe.ico");
    window->RefreshView(true, true);
    window->UpdateIdle();
    EXPECT_EQ(window->windowTitle(), "Vexilon Pro 4.11 -- Untitled");
    EXPECT_EQ(window->Panel(1)->text(), "1 icons");
    EXPECT_EQ(window->Panel(2)->text(), "Modified");
    EXPECT_TRUE(window->Action("atFile_Save")->isEnabled());
    // The format list holds one entry per distinct page format, here a 16x16 4-bit page and a
    // 32x32 8-bit page, the smaller first.
    EXPECT_EQ(window->Formats()->count(), 2);
    EXPECT_EQ(window->Formats()->itemText(0), "16x16, 16 Color");

}

TEST(MainWindow, TheFoldersTabExtractsTheTickedFilesIntoTheLibrary)
{
    TWindowFixture fixture;
    auto window = fixture.Open();
    TTempDir folder;
    // globe.ico holds one icon of two pages and tools.icl two icons, so the two files together
    // give the three icons checked below.
    WriteFileBytes(folder / "globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 8, 1)}));
    TQVIconList two;
    for (int i = 0; i < 2; ++i) {
        two.Add(std::make_unique<TQVIcon>());
        two.Items(i)->AddImage(MakeBmpPage(32, 32, 4, 5 + i));
        two.Items(i)->SetName("Tool " + std::to_string(i));
    }
    WriteFileBytes(folder / "tools.icl", BuildIclFile(two, 739000));
    // A file of unknown type is left out of the list, which is why only two rows appear.
    WriteFileBytes(folder / "readme.unknown", {'x'});
    window->resize(900, 600);
    // Tab 1 is the Folders tab; UpdateIdle shows its panes.
    window->NavigationTabs()->setCurrentIndex(1);
    window->UpdateIdle();
    TfrmFile* files = window->FilePane();
    ASSERT_TRUE(files && window->FolderPane());
    EXPECT_TRUE(files->isVisible());
    // Choosing the folder in the tree lists its files in the pane above the grid.
    window->FolderPane()->ChooseFolder(QString::fromStdString(folder.Path().string()));
    EXPECT_EQ(files->Folder().toStdString(), folder.Path().string());
    // The folder is scanned in the background, so the rows are read only after the scan ends,
    // waiting up to 30 s.
    ASSERT_TRUE(QTest::qWaitFor([files] { return !files->IsScanning(); }, 30000));
    ASSERT_EQ(files->lvFiles->topLevelItemCount(), 2);
    // The tree shows the chosen folder as its current one, though it went on loading.
    EXPECT_EQ(window->FolderPane()->Model()->filePath(window->FolderPane()->tvFolders->currentIndex()).toStdString(),
              folder.Path().string());
    // Column 2 holds a file's icon count; the second row is tools.icl with its two icons.
    EXPECT_EQ(files->lvFiles->topLevelItem(1)->text(2), "2");

    QString shown;
    // Extract with no file picked only shows this message and adds nothing.
    AnswerNextMessageBox(QMessageBox::Ok, &shown);
    files->atExtract->trigger();
    EXPECT_EQ(shown, "Please select files at first");
    EXPECT_EQ(window->Commands().Library.Count(), 0);
    // A click at each row's centre picks both files for the second Extract.
    for (int row = 0; row < 2; ++row)
        QTest::mouseClick(files->lvFiles->viewport(), Qt::LeftButton, {},
                          files->lvFiles->visualItemRect(files->lvFiles->topLevelItem(row)).center());
    files->atExtract->trigger();
    // The library gains what importing the two files one after the other gives.
    TIconIO io;
    // The expected result comes from importing the same two files in order through a separate
    // TIconIO with its own options file. The window's extraction is then compared with it icon by
    // icon and page by page.
    io.Initialize(folder / "options.ini");
    TQVIconList direct;
    int count = 0;
    // count accumulates across both imports.
    ASSERT_TRUE(io.ImportFile(direct, folder / "globe.ico", count));
    ASSERT_TRUE(io.ImportFile(direct, folder / "tools.icl", count));
    const TQVIconList& library = window->Commands().Library;
    ASSERT_EQ(library.Count(), 3);
    ASSERT_EQ(window->Commands().Items.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(library.Items(i)->Name(), direct.Items(i)->Name());
        ASSERT_EQ(library.Items(i)->ImageCount(), direct.Items(i)->ImageCount());
        for (int page = 0; page < direct.Items(i)->ImageCount(); ++page)
            EXPECT_EQ(TBytes(library.Items(i)->ImageBits(page), library.Items(i)->ImageBits(page) + library.Items(i)->ImageSize(page)),
                      TBytes(direct.Items(i)->ImageBits(page), direct.Items(i)->ImageBits(page) + direct.Items(i)->ImageSize(page)));
    }
    // Only with the screenshot folder set; the extra UpdateIdle and processEvents let the window
    // finish drawing before the grab.
    if (QByteArray shots = qgetenv("VEXILON_SCREENSHOT_DIR"); !shots.isEmpty()) {
        window->UpdateIdle();
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(shots) + "/main-window-folders-tab.png"));
    }
    // The file pane belongs to the Folders tab alone.
    window->NavigationTabs()->setCurrentIndex(0);
    // After moving to tab 0, UpdateIdle hides the file pane.
    window->UpdateIdle();
    EXPECT_FALSE(files->isVisible());
}

TEST(MainWindow, TheFolderPanesComeWithTheFirstShowOfTheirTab)
{
    TWindowFixture fixture;
    // FolderPane=0 starts the window with the folder pane hidden, so neither pane is created when
    // the window opens.
    std::ofstream(fixture.home / "VexilonPro.ini") << "[Pictavo_MainForm]\nFolderPane=0\n";
    auto window = fixture.Open();
    EXPECT_FALSE(window->FilePane());
    EXPECT_FALSE(window->FolderPane());
    // The first trigger shows the pane and creates both; hiding and showing it again must reuse
    // the same TfrmFile rather than build a new one.
    window->Action("atView_FolderPane")->trigger();
    TfrmFile* files = window->FilePane();
    ASSERT_TRUE(files && window->FolderPane());
    window->Action("atView_FolderPane")->trigger();
    window->Action("atView_FolderPane")->trigger();
    EXPECT_EQ(window->FilePane(), files);
    // Del reaches the folder box while it has the focus.
    QApplication::setActiveWindow(window.get());
    window->NavigationTabs()->setCurrentIndex(1);
    window->UpdateIdle();
    // Focusing the folder box puts the pane into editing; UpdateIdle then takes Del away from
    // atIcon_Delete, so the key edits the text instead of deleting icons.
    files->combFolder->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([files] { return files->IsEditingFolder(); }));
    window->UpdateIdle();
    EXPECT_TRUE(window->Action("atIcon_Delete")->shortcut().isEmpty());
    // Focus back on the grid ends the editing, and the next UpdateIdle gives Del back to
    // atIcon_Delete.
    window->MainGrid()->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([files] { return !files->IsEditingFolder(); }));
    window->UpdateIdle();
    EXPECT_EQ(window->Action("atIcon_Delete")->shortcut(), QKeySequence(Qt::Key_Delete));

    // A click on a folder of the tree lists that folder.
    TTempDir folder;
    std::filesystem::create_directories(folder / "inner");
    WriteFileBytes(folder / "inner" / "a.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    TfrmFolder* tree = window->FolderPane();
    tree->ChooseFolder(QString::fromStdString(folder.Path().string()));
    // The model loads on its own thread, and other programs change the temporary folder meanwhile.
    QString innerPath = QString::fromStdString((folder / "inner").string());
    // Expanding the folder makes the model fetch its children; the wait polls until the inner
    // folder is known.
    tree->tvFolders->expand(tree->Model()->index(QString::fromStdString(folder.Path().string())));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tree->Model()->index(innerPath).isValid(); }));
    // A persistent index keeps pointing at the inner folder while the model goes on inserting rows
    // around it.
    QPersistentModelIndex inner = tree->Model()->index(innerPath);
    tree->tvFolders->scrollTo(inner);
    QTest::mouseClick(tree->tvFolders->viewport(), Qt::LeftButton, {}, tree->tvFolders->visualRect(inner).center());
    EXPECT_EQ(files->Folder().toStdString(), (folder / "inner").string());
    ASSERT_TRUE(QTest::qWaitFor([files] { return !files->IsScanning(); }, 30000));
    EXPECT_EQ(files->lvFiles->topLevelItemCount(), 1);
    // The pane's folder history goes with the window's settings.
    window->SaveWindowSettings();
    EXPECT_EQ(fixture.config->GetString("FileForm", "HistFolder1"), (folder / "inner").string());
    EXPECT_EQ(fixture.config->GetString("FileForm", "HistFolder2"), folder.Path().string());
}

TEST(MainWindow, ALibraryOpensUnderItsName)
{
    TWindowFixture fixture;
    TQVIconList list;
    for (int i = 0; i < 3; ++i) {
        auto icon = std::make_unique<TQVIcon>();
        icon->AddImage(MakeBmpPage(32, 32, 8, i));
        list.Add(std::move(icon));
    }
    TQVIcl writer;
    // An .icl written by TQVIcl opens as the library itself, unlike a single .ico: the caption
    // shows the file name, nothing is Modified, and the file becomes recent entry 1.
    ASSERT_TRUE(writer.SaveToFile(fixture.home / "Tools.icl", list));
    auto window = fixture.Open();
    window->Commands().OpenLibrary(fixture.home / "Tools.icl");
    window->RefreshView(true, true);
    window->UpdateIdle();
    EXPECT_EQ(window->windowTitle(), "Vexilon Pro 4.11 -- Tools.icl");
    EXPECT_EQ(window->Panel(1)->text(), "3 icons");
    EXPECT_EQ(window->Panel(2)->text(), "");
    EXPECT_TRUE(window->Action("atFile_Recent1")->isVisible());
    EXPECT_EQ(window->Action("atFile_Recent1")->text(), "&1 Tools.icl");
    EXPECT_FALSE(window->Action("atFile_Recent2")->isVisible());
    // Eliminating duplicates needs a library with icons.
    EXPECT_TRUE(window->Action("atTool_Clean")->isEnabled());
}

TEST(MainWindow, WindowSettingsRoundTrip)
{
    TWindowFixture fixture;
    {
        // Written before Open: ViewMode 3, a black BackColor, and the folder, search and
        // favourites panes off.
        std::ofstream(fixture.home / "VexilonPro.ini") << "[IconView]\nViewMode=3\nBackColor=0x000000\n"
                                                          "[Pictavo_MainForm]\nFolderPane=0\nSearchPane=0\nFavoritePane=0\n";
    }
    auto window = fixture.Open();
    EXPECT_EQ(window->Commands().Items.GetViewMode(), vmWindows); // Specific mode is never restored
    // Against the black background the captions are white.
    EXPECT_EQ(window->Commands().Items.CaptionColor(), 0xFFFFFFu);
    EXPECT_FALSE(window->NavigationTabs()->tabBar()->isVisible()); // only the Libraries tab
    window->Action("atView_Desktop")->trigger();
    window->Action("atView_NavPane")->trigger(); // hides the navigation pane
    window->UpdateIdle();
    // With the navigation pane hidden, the preview pane cannot be toggled.
    EXPECT_FALSE(window->Action("atView_PreviewPane")->isEnabled());
    window->SaveWindowSettings();
    // The settings go to the file and are read back through a separate TConfig, so the checks see
    // what was written: ViewMode 0 from atView_Desktop, NavigatePane false, and the background
    // still 0.
    ASSERT_TRUE(fixture.config->Save());
    TConfig reread(fixture.home / "VexilonPro.ini");
    EXPECT_EQ(reread.GetInteger("IconView", "ViewMode"), 0);
    EXPECT_FALSE(reread.GetBool("Pictavo_MainForm", "NavigatePane"));
    EXPECT_EQ(reread.GetInteger("IconView", "BackColor"), 0);
}

TEST(MainWindow, ClosingAModifiedLibraryAsksAndCancelKeepsItOpen)
{
    TWindowFixture fixture;
    auto window = fixture.Open();
    WriteFileBytes(fixture.home / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    window->Commands().OpenLibrary(fixture.home / "Globe.ico");
    QString question;
    // Cancel makes close() return false; the window stays visible with its one icon.
    AnswerNextMessageBox(QMessageBox::Cancel, &question);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(question, "Icon library [Untitled] has changed. Do you want to save the changes?");
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->Commands().Items.Count(), 1);
    // No drops the changes without saving, and close() then succeeds.
    AnswerNextMessageBox(QMessageBox::No);
    EXPECT_TRUE(window->close());
}

TEST(MainWindow, GridMenusOpenByRightClickMenuKeyAndShiftF10)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    // Windows mode: the image of the first cell lies around (46, 18).
    const QPoint image(46, 18);
    struct TCase {
        TQVImageListView2* Grid;
        const char* Gesture;
        const char* Entry; // one entry the menu shows
    };
    // Every grid is tried with all three gestures; the favourites grid offers atFav_ entries where
    // the main grid offers atIcon_ ones.
    const TCase cases[] = {
        {window->MainGrid(), "right click", "atIcon_Delete"},
        {window->MainGrid(), "menu key", "atIcon_Delete"},
        {window->MainGrid(), "shift+f10", "atIcon_Delete"},
        {window->FavoritesGrid(), "right click", "atFav_Delete"},
        {window->FavoritesGrid(), "menu key", "atFav_Delete"},
        {window->FavoritesGrid(), "shift+f10", "atFav_Delete"},
    };
    for (const TCase& test : cases) {
        TQVImageListView2* grid = test.Grid;
        // The key gestures go to the focused grid.
        grid->setFocus();
        std::string gesture = test.Gesture;
        // The keyboard opens the menu of the selection: the first icon, clicked before.
        if (gesture != "right click")
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, image);
        QStringList entries = MenuOpenedBy([&] {
            if (gesture == "right click")
                QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, image);
            else if (gesture == "menu key")
                QTest::keyClick(grid, Qt::Key_Menu);
            else
                QTest::keyClick(grid, Qt::Key_F10, Qt::ShiftModifier);
        });
        EXPECT_TRUE(entries.contains(test.Entry)) << gesture << " in the " << (grid == window->MainGrid() ? "main" : "favourites")
                                                  << " grid: " << entries.join(' ').toStdString();
        // Each gesture leaves exactly the first item selected: the right click selects it itself,
        // and the keys keep the earlier click's selection.
        EXPECT_EQ(SelectedItems(*grid->Source()), (std::vector<int>{0})) << gesture;
    }
    // A right click beside the cells opens the background entries.
    window->MainGrid()->setFocus();
    // A point beside the cells opens the background menu, whose two entries are checked in menu
    // order.
    QStringList entries = MenuOpenedBy([&] { QTest::mouseClick(window->MainGrid()->viewport(), Qt::RightButton, {}, {30, 100}); });
    EXPECT_EQ(entries, (QStringList{"atView_BackColor", "atFile_Properties"}));
}

TEST(MainWindow, SelectAllActsInTheGridThatHasTheFocus)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    // A lambda without captures can serve as a message handler, so it can reach only a static
    // list; that list outlives each run and is cleared first.
    static QStringList warnings;
    warnings.clear();
    // If Ctrl+A were bound to two enabled actions, Qt would log an ambiguous shortcut instead of
    // triggering either; the handler collects those messages.
    QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        warnings << text;
    });
    TSPIconList2& main = window->Commands().Items;
    TSPIconList2& favorites = window->Commands().FavoriteItems;
    const std::tuple<TQVImageListView2*, std::vector<int>, std::vector<int>> cases[] = {
        {window->MainGrid(), {0, 1, 2}, {}},
        {window->FavoritesGrid(), {}, {0, 1}},
    };
    // Ctrl+A in each grid must select all of that grid's items and none of the other's.
    for (const auto& [grid, mainSelected, favoritesSelected] : cases) {
        main.UnselectAll();
        favorites.UnselectAll();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(SelectedItems(main), mainSelected);
        EXPECT_EQ(SelectedItems(favorites), favoritesSelected);
    }
    // The previous handler comes back before the check, so later output goes where it did before.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.filter("Ambiguous").isEmpty()) << warnings.join('\n').toStdString();
}

TEST(MainWindow, FavouritesComeBackAtTheNextStart)
{
    TWindowFixture fixture;
    // Seed 3 gives a page unlike the library's; its bytes are compared after the restart.
    TBytes page = MakeBmpPage(16, 16, 4, 3);
    {
        auto window = fixture.Open();
        auto star = std::make_unique<TQVIcon>();
        star->AddImage(page);
        star->SetName("Star");
        window->Commands().Favorites.Add(std::move(star));
        window->Commands().FavoriteItems.AddItems(0, 0);
        // No message box is answered here, so close() succeeds only if adding a favourite leaves
        // the library unmodified.
        ASSERT_TRUE(window->close());
    }
    // A second window on the same fixture reads back what the first saved at close.
    auto window = fixture.Open();
    const TQVIconList& favourites = window->Commands().Favorites;
    ASSERT_EQ(IconNames(favourites), std::vector<std::string>{"Star"});
    EXPECT_EQ(window->Commands().FavoriteItems.Count(), 1);
    const TQVIcon& star = *favourites.Items(0);
    EXPECT_EQ(TBytes(star.ImageBits(0), star.ImageBits(0) + star.ImageSize(0)), page);
}

namespace {
// Adds icons named "Icon n" after the library's, with items.
void AddLibraryIcons(TfrmMain& window, int count)
{
    // Names and page seeds continue from the current count, so new icons differ from the ones
    // already there.
    TLibraryCommands& commands = window.Commands();
    int before = commands.Library.Count();
    for (int i = before; i < before + count; ++i) {
        auto icon = std::make_unique<TQVIcon>();
        icon->AddImage(MakeBmpPage(32, 32, 8, i));
        icon->SetName("Icon " + std::to_string(i));
        commands.Library.Add(std::move(icon));
    }
    // Items are added only for the new indexes; RefreshView(true, false) then relays the main
    // grid.
    commands.Items.AddItems(before, commands.Library.Count() - 1);
    window.RefreshView(true, false);
    window.UpdateIdle();
}

// Captions joined by commas in item order, such as "Icon 0,Icon 1,Icon 2" for the library of
// OpenWithIcons.
std::string Captions(const TQVImageList2& items)
{
    std::string captions;
    for (int i = 0; i < items.Count(); ++i)
        captions += (i ? "," : "") + items.GetCaption(i);
    return captions;
}

// Windows mode: the image of the first cell lies around (46, 18).
const QPoint kFirstImage(46, 18);

// A key pressed in the grid of the active window (a message box before takes both away).
void PressIn(TfrmMain& window, TQVImageListView2* grid, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    // UpdateIdle before the key sets the shortcuts and enabled states the key depends on; the one
    // after it brings the panels and actions up to date with the result.
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    window.UpdateIdle();
    QTest::keyClick(grid, key, modifiers);
    window.UpdateIdle();
}
}

TEST(MainWindow, IconCommandsAreEnabledByTheSelectionAndTheClipboard)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    // These need a selected icon in the main grid.
    const char* const bySelection[] = {"atIcon_Transparent", "atIcon_Cut", "atIcon_Copy", "atIcon_Delete",
                                       "atIcon_AddFav", "atIcon_Rename"};
    for (const char* name : bySelection)
        EXPECT_FALSE(window->Action(name)->isEnabled()) << name;
    // At the start, Paste has no clipboard content, Undelete has nothing deleted, and the
    // favourites actions and CopyFavto have no selected favourite.
    for (const char* name : {"atIcon_Paste", "atIcon_Undelete", "atFav_Delete", "atFav_Rename", "atIcon_CopyFavto"})
        EXPECT_FALSE(window->Action(name)->isEnabled()) << name;
    // Clearing works on all favourites, so it needs no selection.
    EXPECT_TRUE(window->Action("atFav_Clear")->isEnabled());
    EXPECT_EQ(window->Action("atIcon_CopyFavto")->text(), "Copy icons to Untitled");
    EXPECT_EQ(window->Action("atIcon_CopyFavto")->statusTip(), "Copy the currently selected icons to Untitled");

    // One click in each grid selects the first icon of each.
    QTest::mouseClick(window->MainGrid()->viewport(), Qt::LeftButton, {}, kFirstImage);
    QTest::mouseClick(window->FavoritesGrid()->viewport(), Qt::LeftButton, {}, kFirstImage);
    window->UpdateIdle();
    for (const char* name : bySelection)
        EXPECT_TRUE(window->Action(name)->isEnabled()) << name;
    for (const char* name : {"atFav_Delete", "atFav_Rename", "atIcon_CopyFavto"})
        EXPECT_TRUE(window->Action(name)->isEnabled()) << name;
    // Ctrl+C in the main grid fills the clipboard, which is what enables Paste.
    PressIn(*window, window->MainGrid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(window->Action("atIcon_Paste")->isEnabled());

    // The menu of a right click on the selected icon offers its commands.
    QStringList enabled;
    // With a screenshot name, the menu is saved as icon-menu.png when the screenshot folder is
    // set.
    MenuOpenedBy([&] { QTest::mouseClick(window->MainGrid()->viewport(), Qt::RightButton, {}, kFirstImage); },
                 &enabled, "icon-menu");
    // Only the enabled entries, in menu order, so a new, removed or reordered entry changes the
    // list.
    EXPECT_EQ(enabled, (QStringList{"atIcon_Properties", "atIcon_Transparent", "atIcon_Delete", "atIcon_Rename",
                                    "atTool_SaveICO", "atTool_SaveBMP", "atTool_SaveJPG", "atTool_SavePNG",
                                    "atTool_Export", "atIcon_AddFav"}));
}

TEST(MainWindow, DeleteAsksWithTheCountAndUndeleteBringsTheIconsBackAtTheEnd)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    TQVImageListView2* grid = window->MainGrid();
    const TSPIconList2& items = window->Commands().Items;
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, kFirstImage);
    // A Ctrl+click 93 pixels right of the first image adds the second icon, leaving two selected.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ControlModifier, kFirstImage + QPoint(93, 0));
    window->UpdateIdle();
    // Neither No nor Cancel deletes anything; both ask with the count of 2.
    for (auto button : {QMessageBox::No, QMessageBox::Cancel}) {
        QString question;
        AnswerNextMessageBox(button, &question);
        PressIn(*window, grid, Qt::Key_Delete);
        EXPECT_EQ(question, "Are you sure you want to delete these 2 items?");
        EXPECT_EQ(Captions(items), "Icon 0,Icon 1,Icon 2");
    }
    AnswerNextMessageBox(QMessageBox::Yes);
    PressIn(*window, grid, Qt::Key_Delete);
    // Icon 0 and Icon 1 are gone, and the status counts the one left.
    EXPECT_EQ(Captions(items), "Icon 2");
    EXPECT_EQ(window->Panel(1)->text(), "1 icons");
    EXPECT_FALSE(window->Action("atIcon_Delete")->isEnabled());
    ASSERT_TRUE(window->Action("atIcon_Undelete")->isEnabled());
    // Ctrl+Z puts the deleted icons back at the end in their old order, and Undelete turns off
    // with nothing left to restore.
    PressIn(*window, grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Captions(items), "Icon 2,Icon 0,Icon 1");
    EXPECT_FALSE(window->Action("atIcon_Undelete")->isEnabled());

    // Del in the favourites deletes there.
    QTest::mouseClick(window->FavoritesGrid()->viewport(), Qt::LeftButton, {}, kFirstImage);
    // Only the favourites' first icon is selected, so the question counts 1. Icon 0 leaves the
    // favourites, and the library keeps all three.
    QString question;
    AnswerNextMessageBox(QMessageBox::Yes, &question);
    PressIn(*window, window->FavoritesGrid(), Qt::Key_Delete);
    EXPECT_EQ(question, "Are you sure you want to delete these 1 items?");
    EXPECT_EQ(Captions(window->Commands().FavoriteItems), "Icon 1");
    EXPECT_EQ(Captions(items), "Icon 2,Icon 0,Icon 1");
}

TEST(MainWindow, MakeIconTransparentLetsTheBackgroundThrough)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    TQVImageListView2* grid = window->MainGrid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, kFirstImage);
    window->UpdateIdle();
    // Grabs of the viewport before and after the action are compared pixel by pixel.
    QImage before = grid->viewport()->grab().toImage();
    window->Action("atIcon_Transparent")->trigger();
    QImage after = grid->viewport()->grab().toImage();
    // The pixels of the top-left colour now show the white background; no other changes.
    int cleared = 0, otherwise = 0;
    // A changed pixel counts as cleared when it now shows white, and otherwise as a change that
    // should not have happened.
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                ++(after.pixelColor(x, y) == QColor(Qt::white) ? cleared : otherwise);
    EXPECT_GT(cleared, 0);
    EXPECT_EQ(otherwise, 0);
    // The transparent colour is written into the icon, so the library becomes modified.
    EXPECT_TRUE(window->Commands().IsLibraryModified());
}

TEST(MainWindow, CutUndeleteAndPasteByKeyboard)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    TQVImageListView2* grid = window->MainGrid();
    const TSPIconList2& items = window->Commands().Items;
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, kFirstImage);
    // Cutting removes Icon 0 and clears the selection, so panel 0 goes back to its help text.
    PressIn(*window, grid, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Captions(items), "Icon 1,Icon 2");
    EXPECT_EQ(window->Panel(0)->text(), "For Help, press F1"); // nothing selected any more
    // Ctrl+Z puts Icon 0 back at the end, and Ctrl+V pastes the copy the cut put on the clipboard,
    // so Icon 0 shows twice: four icons.
    PressIn(*window, grid, Qt::Key_Z, Qt::ControlModifier);
    PressIn(*window, grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Captions(items), "Icon 1,Icon 2,Icon 0,Icon 0");
    EXPECT_EQ(window->Panel(1)->text(), "4 icons");
}

TEST(MainWindow, RenameStartsOnlyOnTheSelectedIconInView)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    // 200 more icons make the grid long enough to scroll the selected first icon out of view.
    AddLibraryIcons(*window, 200);
    TQVImageListView2* grid = window->MainGrid();
    grid->setFocus();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, kFirstImage);
    // With the view moved away from the selected icon, Rename is disabled and F2 opens no editor.
    grid->ScrollTo(1);
    window->UpdateIdle();
    EXPECT_FALSE(window->Action("atIcon_Rename")->isEnabled());
    PressIn(*window, grid, Qt::Key_F2);
    EXPECT_FALSE(grid->IsEditing());
    grid->ScrollTo(0);
    window->UpdateIdle();
    EXPECT_TRUE(window->Action("atIcon_Rename")->isEnabled());
    PressIn(*window, grid, Qt::Key_F2);
    EXPECT_TRUE(grid->IsEditing());
}

TEST(MainWindow, FavouritesAndTheLibraryExchangeCopies)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    const TSPIconList2& items = window->Commands().Items;
    const TSPIconList2& favorites = window->Commands().FavoriteItems;
    // 93 pixels right of the first image is the second icon, Icon 1.
    QTest::mouseClick(window->MainGrid()->viewport(), Qt::LeftButton, {}, kFirstImage + QPoint(93, 0));
    window->UpdateIdle();
    // AddFav appends Icon 1 after the two favourites that OpenWithIcons added.
    window->Action("atIcon_AddFav")->trigger();
    EXPECT_EQ(Captions(favorites), "Icon 0,Icon 1,Icon 1");
    // 100 more icons make the library long enough that an appended copy lands beyond the first
    // screen.
    AddLibraryIcons(*window, 100);
    // A right click on a favourite selects it and offers to copy it to the library.
    QStringList enabled;
    MenuOpenedBy([&] { QTest::mouseClick(window->FavoritesGrid()->viewport(), Qt::RightButton, {}, kFirstImage); },
                 &enabled, "favorites-menu");
    EXPECT_EQ(enabled, (QStringList{"atFav_Clear", "atFav_Clean", "atFav_Delete", "atFav_Rename", "atFav_SaveBMP",
                                    "atFav_SaveICO", "atFav_SavePNG", "atFav_SaveJPG", "atFav_Export",
                                    "atIcon_CopyFavto", "atFav_SelectAll", "atFav_InvertSelect"}));
    EXPECT_EQ(window->Action("atIcon_CopyFavto")->text(), "Copy icons to Untitled");
    // The right click selected the first favourite, Icon 0, so CopyFavto appends it: 3 + 100 + 1 =
    // 104 items, the last captioned Icon 0.
    window->Action("atIcon_CopyFavto")->trigger();
    EXPECT_EQ(items.Count(), 104);
    EXPECT_EQ(items.GetCaption(103), "Icon 0");
    EXPECT_GT(window->MainGrid()->Layout().TopIndex(), 0); // the main grid shows its end

    QString question;
    AnswerNextMessageBox(QMessageBox::No, &question);
    // No keeps all three favourites; the Yes after it clears them.
    window->Action("atFav_Clear")->trigger();
    EXPECT_EQ(question, "Are you sure you want remove all favorite icons?");
    EXPECT_EQ(favorites.Count(), 3);
    AnswerNextMessageBox(QMessageBox::Yes);
    window->Action("atFav_Clear")->trigger();
    EXPECT_EQ(favorites.Count(), 0);
    // The next start has no favourites.
    AnswerNextMessageBox(QMessageBox::No); // the untitled library is not saved
    ASSERT_TRUE(window->close());
    // A new window on the same fixture reads the favourites saved at close: none.
    window = fixture.Open();
    EXPECT_EQ(window->Commands().Favorites.Count(), 0);
}

TEST(MainWindow, DroppedFilesAreAddedAtTheEndAndAnUnreadableFileIsReported)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    // 100 more icons push the dropped one out of the first screen, so the grid must scroll to show
    // it.
    AddLibraryIcons(*window, 100);
    WriteFileBytes(fixture.home / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    WriteFileBytes(fixture.home / "Broken.ico", {0, 0, 1, 0, 5, 0});
    TQVImageListView2* grid = window->MainGrid();
    // The signal is emitted as a drop on the grid would; Globe.ico's icon comes in as item 103,
    // captioned with the file name without its extension.
    emit grid->DropFiles({QString::fromStdString((fixture.home / "Globe.ico").string())});
    const TSPIconList2& items = window->Commands().Items;
    ASSERT_EQ(items.Count(), 104);
    EXPECT_EQ(items.GetCaption(103), "Globe");
    EXPECT_GT(grid->Layout().TopIndex(), 0);
    QString message;
    // The unreadable file is reported in a message box and adds nothing, so the count stays 104.
    AnswerNextMessageBox(QMessageBox::Ok, &message);
    emit grid->DropFiles({QString::fromStdString((fixture.home / "Broken.ico").string())});
    EXPECT_FALSE(message.isEmpty());
    EXPECT_EQ(items.Count(), 104);
}

TEST(MainWindow, IconsExtractedFromFilesOrAFolderAreAppendedSelected)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    // The files under pick are chosen in the open dialog, and tree, with its sub-folder, is
    // walked. z.png does not appear among the results.
    for (const char* name : {"pick/a.ico", "pick/b.ico", "tree/x.ico", "tree/sub/y.ico"}) {
        std::filesystem::create_directories((fixture.home / name).parent_path());
        WriteFileBytes(fixture.home / name, MakeIconFile({MakeBmpPage(16, 16, 4)}));
    }
    WriteFileBytes(fixture.home / "tree/z.png", MakePngPage(16, 16));
    const TSPIconList2& items = window->Commands().Items;
    // Captions with a star on selected items, so order and selection are checked together.
    auto captions = [&] {
        QStringList shown;
        for (int i = 0; i < items.Count(); ++i)
            shown << QString::fromStdString(items.GetCaption(i)) + (items.GetSelected(i) ? "*" : "");
        return shown;
    };
    // Each modal window in turn: the open dialog, the folder dialog, the progress window.
    QStringList seen;
    QTimer watch;
    watch.setInterval(10);
    // Each tick handles whichever modal window is up; the 10 ms interval keeps polling through the
    // nested loops of the dialogs that open one after another.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* open = qobject_cast<QFileDialog*>(modal)) {
            seen << open->windowTitle();
            open->setDirectory(QString::fromStdString((fixture.home / "pick").string()));
            // Two quoted names in one file-name string select both files.
            open->selectFile("\"a.ico\" \"b.ico\"");
            static_cast<QDialog*>(open)->accept();
        } else if (auto* folder = qobject_cast<TfrmSearchFolder*>(modal)) {
            seen << folder->windowTitle();
            folder->combFolder->setEditText(QString::fromStdString((fixture.home / "tree").string()));
            folder->chkIncludeSub->setChecked(true);
            folder->btnSearch->click();
        } else if (auto* progress = qobject_cast<TfrmSearch*>(modal); progress && !progress->Busy() &&
                                                                      !seen.contains("walked")) {
            // The progress window is handled once, after it stops being busy; the "walked" marker
            // keeps it from being handled again on later ticks.
            seen << "walked";
            if (progress->lbPath->text().startsWith("Extract icons finished"))
                progress->btnCancel->click(); // a walk waits for the user; a file list closes itself
        }
    });
    watch.start();
    EXPECT_TRUE(window->Action("atTool_Files")->isEnabled());
    window->Action("atTool_Files")->trigger();
    // The extracted icons are appended after the library's and come selected.
    EXPECT_EQ(captions(), (QStringList{"Icon 0", "Icon 1", "Icon 2", "a*", "b*"}));
    // The marker is removed so the progress window of the folder run is handled again.
    seen.removeAll("walked");
    window->Action("atTool_Folders")->trigger();
    watch.stop();
    // The titles show the open dialog came first, then the folder dialog, then the walk.
    EXPECT_EQ(seen, (QStringList{"Extract icons from files", "Extract icons from folder", "walked"}));
    // The sub-folder is walked where its name comes: "sub" before "x.ico".
    EXPECT_EQ(captions(), (QStringList{"Icon 0", "Icon 1", "Icon 2", "a", "b", "y*", "x*"}));
    // The new folder icons are selected, and the earlier extracted ones have lost their selection.
    EXPECT_EQ(window->Action("atTool_Folders")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(window->Action("atTool_Files")->shortcut(), QKeySequence(Qt::Key_F3));
}

TEST(MainWindow, TheEditorPaneShowsTheOneSelectedIconUntilTheLibraryCloses)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    TLibraryCommands& commands = window->Commands();
    TQVIcon* second = commands.Library.Items(1);
    // Two more pages give the second icon three, so the editor's list has three formats, the last
    // a 48x48 24-bit page.
    ASSERT_TRUE(second->AddImage(MakeBmpPage(16, 16, 4)));
    ASSERT_TRUE(second->AddImage(MakeBmpPage(48, 48, 24)));
    window->RefreshView(true, false);
    TfrmIconProp* editor = window->Editor();
    EXPECT_EQ(editor->Icon(), nullptr);
    // click looks up the item's position, checks that the point really hits that item, then
    // clicks; an ASSERT in the lambda ends only the lambda, not the test.
    auto click = [&](int index, Qt::KeyboardModifiers modifiers = {}) {
        int x = 0, y = 0;
        ASSERT_TRUE(window->MainGrid()->ItemPosition(index, x, y));
        QPoint image(x + 46, y + 18); // as the first cell's, in Windows mode
        TGridLayout::TPart part;
        ASSERT_EQ(window->MainGrid()->ItemAt(image.x(), image.y(), part), index);
        QTest::mouseClick(window->MainGrid()->viewport(), Qt::LeftButton, modifiers, image);
    };
    click(1);
    EXPECT_EQ(editor->Icon(), second);
    EXPECT_EQ(editor->Formats()->count(), 3);
    EXPECT_EQ(editor->Formats()->itemText(2), "48x48, True Color");

    // Screenshots are taken only with the folder set, with the editor pane shown and its largest
    // format active.
    QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        window->resize(766, 520);
        editor->parentWidget()->show(); // the editor pane
        editor->Formats()->setCurrentIndex(2);
        // setCurrentIndex alone does not emit activated, which a combo box sends only on user
        // interaction, so the signal is invoked by hand to make the editor show that page.
        QMetaObject::invokeMethod(editor->Formats(), "activated", Q_ARG(int, 2));
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(QString::fromLocal8Bit(folder) + "/main-window-editor.png"));
        EXPECT_TRUE(editor->parentWidget()->grab().save(QString::fromLocal8Bit(folder) + "/editor-pane.png"));
    }

    // A page deleted in the editor reaches the window's format list.
    EXPECT_NE(window->Formats()->findText("48x48, True Color"), -1);
    // The page to delete is chosen in the editor's list; Yes answers the confirmation.
    editor->Formats()->setCurrentIndex(2);
    AnswerNextMessageBox(QMessageBox::Yes);
    editor->DeleteFormat();
    EXPECT_EQ(second->ImageCount(), 2);
    // No icon has the 48x48 format any more, so the window's format list drops it.
    EXPECT_EQ(window->Formats()->findText("48x48, True Color"), -1);

    // With two icons selected, the editor shows none and lists no formats.
    click(2, Qt::ControlModifier); // two selected
    EXPECT_EQ(editor->Icon(), nullptr);
    EXPECT_EQ(editor->Formats()->count(), 0);
    click(0);
    EXPECT_EQ(editor->Icon(), commands.Library.Items(0));
    // Sorting clears the selection, and the editor lets go with it.
    window->Action("atView_SortName")->trigger();
    // Sorting clears the selection, so the editor lets go of the icon.
    EXPECT_EQ(editor->Icon(), nullptr);
    click(0);
    EXPECT_NE(editor->Icon(), nullptr);

    // Closing the library takes the icon away before the icons go.
    AnswerNextMessageBox(QMessageBox::No);
    // Close asks about the modified library; the No answered above discards it, and the editor
    // lets go before the icons go.
    window->Action("atFile_Close")->trigger();
    EXPECT_EQ(commands.Library.Count(), 0);
    EXPECT_EQ(editor->Icon(), nullptr);
    EXPECT_EQ(editor->Formats()->count(), 0);
    // Opening another library does the same.
    WriteFileBytes(fixture.home / "Globe.ico", MakeIconFile({MakeBmpPage(16, 16, 4)}));
    commands.OpenLibrary(fixture.home / "Globe.ico");
    window->RefreshView(true, true);
    click(0);
    EXPECT_EQ(editor->Icon(), commands.Library.Items(0));
    WriteFileBytes(fixture.home / "Disk.ico", MakeIconFile({MakeBmpPage(32, 32, 8)}));
    // Opening another library asks again about the modified one; the editor lets go of its icon
    // either way.
    AnswerNextMessageBox(QMessageBox::No);
    commands.OpenLibrary(fixture.home / "Disk.ico");
    EXPECT_EQ(editor->Icon(), nullptr);
}

TEST(MainWindow, HelpAndWebCommandsOpenTheProjectsAddresses)
{
    TWindowFixture fixture;
    auto window = fixture.Open();
    QList<QUrl> opened;
    // The opener replaces the real one, so the addresses are collected rather than opened;
    // returning true reports success.
    window->SetUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    QUrl mail("mailto:" + QString::fromUtf8(kSupportMail));
    // The subject is set already percent-encoded; the check below reads it back decoded.
    mail.setQuery("subject=About%20Vexilon%20Pro%204.11");
    const std::pair<const char*, QUrl> cases[] = {
        {"atHelp_Home", QUrl(QString::fromUtf8(kHomePage))},
        {"atHelp_CheckNew", QUrl(QString::fromUtf8(kNewVersionPage))},
        {"atHelp_SendEmail", mail},
        {"atHelp_Help", QUrl::fromLocalFile(QString::fromStdString(HelpIndexFile().string()))},
    };
    for (const auto& [name, url] : cases) {
        opened.clear();
        ASSERT_TRUE(window->Action(name)->isEnabled()) << name;
        window->Action(name)->trigger();
        EXPECT_EQ(opened, QList<QUrl>{url}) << name;
    }
    // Decoded, the subject has plain spaces in place of the %20 escapes.
    EXPECT_EQ(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded), "About Vexilon Pro 4.11");
    EXPECT_TRUE(std::filesystem::is_regular_file(HelpIndexFile()));
    EXPECT_EQ(window->Action("atHelp_Home")->statusTip(), "Go to " + QString::fromUtf8(kHomePage));
    EXPECT_EQ(window->Action("atHelp_Help")->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST(MainWindow, SaveAsWritesTheChosenFileOfTheSelectedIcon)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    TSPIconList2& items = window->Commands().Items;
    QAction* savePng = window->Action("atTool_SavePNG");
    EXPECT_FALSE(savePng->isEnabled());
    // The selection is set on the item list, not by a click; UpdateIdle then enables the save
    // actions.
    items.SetSelected(1, true);
    window->UpdateIdle();
    ASSERT_TRUE(savePng->isEnabled());
    // The action's data is the format number that SaveIcon gets below for the direct saves.
    EXPECT_EQ(savePng->data().toInt(), 4);
    std::filesystem::path chosen = fixture.home / "chosen name.png";
    QString suggested;
    // The dialog's suggested name is read before another file is chosen; it follows the selected
    // icon's name.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            suggested = dialog->selectedFiles().value(0);
            dialog->selectFile(QString::fromStdString(chosen.string()));
            static_cast<QDialog*>(dialog)->accept(); // QFileDialog's own is protected
        }
    });
    savePng->trigger();
    EXPECT_TRUE(suggested.endsWith("/Icon 1.png")) << suggested.toStdString();
    // Saving under another file name leaves the icon's name as it was.
    EXPECT_EQ(window->Commands().Library.Items(1)->Name(), "Icon 1");
    // The picture is the selected icon's, not another's.
    QImage written(QString::fromStdString(chosen.string()));
    ASSERT_FALSE(written.isNull());
    TIconIO io;
    io.Initialize(fixture.home / "other.ini");
    TIconSaveCommands save(io);
    // Each icon is saved directly in the same format; only icon 1's picture may match the written
    // file, which shows the selection chose the icon.
    for (int index : {0, 1}) {
        std::filesystem::path direct = fixture.home / ("direct" + std::to_string(index) + ".png");
        ASSERT_TRUE(save.SaveIcon(window->Commands().Library, index, direct, 4, "x")) << save.LastError;
        QImage expected(QString::fromStdString(direct.string()));
        EXPECT_EQ(written.convertToFormat(QImage::Format_ARGB32) == expected.convertToFormat(QImage::Format_ARGB32),
                  index == 1) << index;
    }
}

TEST(MainWindow, PropertiesShowTheOpenLibrary)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    ASSERT_TRUE(window->Action("atFile_Properties")->isEnabled());
    QStringList shown;
    // The dialog is modal, so its labels are read from a timer that fires inside its loop before
    // it is accepted.
    QTimer::singleShot(0, [&shown] {
        if (auto* dialog = qobject_cast<TfrmLibProp*>(QApplication::activeModalWidget())) {
            shown << dialog->lbFileName->text() << dialog->lbIconCount->text() << dialog->groupbFormats->title();
            dialog->accept();
        }
    });
    window->Action("atFile_Properties")->trigger();
    // Three icons of the one 32x32 8-bit format make a single image format.
    EXPECT_EQ(shown, (QStringList{"Untitled", "Icons total: 3", "Image formats (1)"}));
}

TEST(MainWindow, IconsDraggedFromTheLibraryToTheFavouritesAreAddedThereAndLastARestart)
{
    TWindowFixture fixture;
    // temporary.Entries() lists the temporary folder, which must stay empty for a drag between the
    // grids.
    TScopedTmpDir temporary;
    {
        auto window = OpenWithIcons(fixture);
        TLibraryCommands& commands = window->Commands();
        commands.Items.SetSelected(0, true);
        commands.Items.SetSelected(2, true);
        // The drag data is what the main grid builds for a drag of icons 0 and 2.
        std::unique_ptr<QMimeData> data(window->MainGrid()->MakeDragData());
        ASSERT_TRUE(data);
        TQVImageListView2& favourites = *window->FavoritesGrid();
        QPoint point(20, 20);
        // Enter and drop events go straight to the favourites viewport with no real drag; both
        // must be accepted.
        QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(favourites.viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(point), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(favourites.viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        data.reset(); // the drag is over
        EXPECT_TRUE(temporary.Entries().empty());

        // Icons 0 and 2 are appended after the two favourites, giving Icon 0, Icon 1, Icon 0, Icon
        // 2, while the library keeps its three.
        EXPECT_EQ(IconNames(commands.Favorites), (std::vector<std::string>{"Icon 0", "Icon 1", "Icon 0", "Icon 2"}));
        ASSERT_EQ(commands.FavoriteItems.Count(), 4);
        std::vector<int> shown;
        // The last favourite, index 3, is among the visible cells, so the grid shows what was
        // added.
        for (const TGridLayout::TCell& cell : favourites.Layout().VisibleCells())
            shown.push_back(cell.Index);
        EXPECT_NE(std::find(shown.begin(), shown.end(), 3), shown.end());
        EXPECT_EQ(commands.Library.Count(), 3);
        AnswerNextMessageBox(QMessageBox::No); // the untitled library is not saved
        ASSERT_TRUE(window->close());
    }
    auto window = fixture.Open();
    const TQVIconList& favourites = window->Commands().Favorites;
    ASSERT_EQ(IconNames(favourites), (std::vector<std::string>{"Icon 0", "Icon 1", "Icon 0", "Icon 2"}));
    // Favourites 2 and 3 hold pages made with seeds 0 and 2, the library icons dragged, so the
    // page bytes and not only the names survive the restart.
    for (auto [index, seed] : {std::pair{2, 0}, std::pair{3, 2}}) {
        const TQVIcon& icon = *favourites.Items(index);
        EXPECT_EQ(TBytes(icon.ImageBits(0), icon.ImageBits(0) + icon.ImageSize(0)), MakeBmpPage(32, 32, 8, seed));
    }
}

TEST(MainWindow, FavouritesDraggedToTheLibraryComeAsFilesThatGoWithTheDrag)
{
    TWindowFixture fixture;
    TScopedTmpDir temporary;
    auto window = OpenWithIcons(fixture);
    TLibraryCommands& commands = window->Commands();
    // Only the second favourite, Icon 1, is selected for the drag.
    commands.FavoriteItems.SetSelected(1, true);
    std::unique_ptr<QMimeData> data(window->FavoritesGrid()->MakeDragData());
    QPoint point(20, 20);
    QDragEnterEvent enter(point, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(window->MainGrid()->viewport(), &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(window->MainGrid()->viewport(), &drop);
    // A drop on the main grid goes through one file written to the temporary folder; releasing the
    // drag data removes it.
    EXPECT_EQ(temporary.Entries().size(), 1u) << "written for the drop";
    data.reset();
    EXPECT_TRUE(temporary.Entries().empty());
    ASSERT_EQ(IconNames(commands.Library), (std::vector<std::string>{"Icon 0", "Icon 1", "Icon 2", "Icon 1"}));
    // The appended fourth library icon has the same images as the favourite dragged.
    EXPECT_TRUE(commands.Library.Items(3)->SameImages(*commands.Favorites.Items(1)));
    AnswerNextMessageBox(QMessageBox::No);
    EXPECT_TRUE(window->close());
}

TEST(MainWindow, TheEditorCommandsBringTheEditorPaneIntoView)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    // Icon 0 gets a second page, while icon 1 keeps one: Properties works on a one-page icon in
    // view, and DeleteFormat needs more than one page.
    ASSERT_TRUE(window->Commands().Library.Items(0)->AddImage(MakeBmpPage(16, 16, 4)));
    AddLibraryIcons(*window, 200);
    QWidget* editorPane = window->Editor()->parentWidget();
    TQVImageListView2* grid = window->MainGrid();
    // Each action starts from the same state: nothing selected, the grid at its top, the
    // navigation and editor panes hidden.
    for (const char* name : {"atIcon_Properties", "atIcon_DeleteFormat"}) {
        window->Commands().Items.UnselectAll();
        grid->ScrollTo(0);
        window->NavigationTabs()->parentWidget()->hide(); // the navigation pane
        editorPane->hide();
        window->UpdateIdle();
        EXPECT_FALSE(window->Action(name)->isEnabled()) << name;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, kFirstImage + QPoint(93, 0)); // one page
        window->UpdateIdle();
        EXPECT_EQ(window->Action(name)->isEnabled(), name == std::string("atIcon_Properties")) << name;
        // A plain click replaces the selection with icon 0, which has two pages; after the scroll
        // it is out of view, so only DeleteFormat stays enabled.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, kFirstImage); // two pages
        grid->ScrollTo(1);
        window->UpdateIdle();
        EXPECT_EQ(window->Action(name)->isEnabled(), name == std::string("atIcon_DeleteFormat")) << name;
        // Triggered while the icon is out of view, the action does not bring up the editor pane.
        window->Action(name)->trigger();
        EXPECT_FALSE(editorPane->isVisible()) << name << ": the icon is out of view";
        grid->ScrollTo(0);
        window->UpdateIdle();
        ASSERT_TRUE(window->Action(name)->isEnabled()) << name;
        // With the icon back in view, the action shows both the navigation pane and the editor
        // pane.
        window->Action(name)->trigger();
        EXPECT_TRUE(window->NavigationTabs()->isVisible()) << name;
        EXPECT_TRUE(editorPane->isVisible()) << name;
    }
}

TEST(MainWindow, APictureBecomesAnIconOfTheLibrary)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    // A 40x20 24-bit picture with an empty name is appended as "Screen Capture", and its size
    // shows up in the format list.
    TBitmap picture(40, 20, TPixelFormat::pf24bit);
    window->AddFromBitmap("", picture, false);
    window->UpdateIdle();
    EXPECT_EQ(Captions(window->Commands().Items), "Icon 0,Icon 1,Icon 2,Screen Capture");
    EXPECT_EQ(window->Panel(1)->text(), "4 icons");
    EXPECT_NE(window->Formats()->findText("40x20, True Color"), -1);
}

TEST(MainWindow, CreateIconFromImagesMakesAnIconOfThePictureWithThePickedColourClear)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    // A blue ground with a red square in the middle.
    TBitmap logo(64, 64, TPixelFormat::pf32bit);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            logo.SetPixel(x, y, x >= 16 && x < 48 && y >= 16 && y < 48 ? TRgba{255, 0, 0, 255} : TRgba{0, 0, 255, 255});
    std::filesystem::path file = fixture.home / "logo.png";
    // The picture is written to a file so that it can be chosen in the open dialog that F4 brings
    // up.
    ASSERT_EQ(WritePng(file, logo, 0), rcOk);
    bool converted = false;
    // The converter's handler is registered inside the file dialog's, before accept, so it is
    // waiting when the converter opens.
    WhenModal<QFileDialog>([&](QFileDialog& dialog) {
        WhenModal<TfrmGraph>([&](TfrmGraph& graph) {
            converted = true;
            graph.WholeButton->click();
            // A click at (1, 1) of the preview picks the blue ground as the colour to make clear.
            QTest::mouseClick(graph.PreviewImage, Qt::LeftButton, {}, QPoint(1, 1));
            SaveWindowShot(graph, "converter-f4");
            graph.OkButton->click();
        });
        dialog.setDirectory(QString::fromStdString(fixture.home.Path().string()));
        dialog.findChild<QLineEdit*>("fileNameEdit")->setText("logo.png");
        static_cast<QDialog&>(dialog).accept(); // QFileDialog's own asks the file system model
    });
    // F4 runs the whole chain: file dialog, then converter, then the new icon.
    QTest::keyClick(window.get(), Qt::Key_F4);
    ASSERT_TRUE(converted);
    ASSERT_EQ(Captions(window->Commands().Items), "Icon 0,Icon 1,Icon 2,Screen Capture");
    EXPECT_EQ(SelectedItems(window->Commands().Items), std::vector<int>{3});
    const TQVIcon& icon = *window->Commands().Library.Items(3);
    ASSERT_EQ(icon.ImageCount(), 1);
    TBitmap page = DecodePage({icon.ImageBits(0), icon.ImageSize(0)});
    // The 64x64 picture becomes a 32x32 page, so its 32x32 red square becomes 16x16: 256 opaque
    // red pixels and 1024 - 256 = 768 clear ones.
    ASSERT_EQ(std::pair(page.Width(), page.Height()), std::pair(32, 32));
    EXPECT_EQ(icon.Resource().Pages[0].BitCount, 24);
    int clear = 0, red = 0;
    for (const TRgba& pixel : page.ToRgba()) {
        clear += pixel.A == 0;
        red += pixel == TRgba{255, 0, 0, 255};
    }
    EXPECT_EQ(clear, 32 * 32 - 16 * 16);
    EXPECT_EQ(red, 16 * 16);
}

TEST(MainWindow, TheLibraryTreeLoadsAtFirstShowOpensLibrariesAndIsSavedAtClose)
{
    TWindowFixture fixture;
    TProgramHome home(fixture.home.Path());
    std::filesystem::path tools = home.LibraryFolder() / "Tools.icl";
    std::filesystem::create_directories(home.LibraryFolder());
    TQVIconList list;
    for (int i = 0; i < 3; ++i) {
        auto icon = std::make_unique<TQVIcon>();
        icon->AddImage(MakeBmpPage(16, 16, 4, i));
        list.Add(std::move(icon));
    }
    ASSERT_TRUE(TQVIcl().SaveToFile(tools, list));
    {
        // The tree is built and saved before the window opens, so the pane has to read it when
        // first shown.
        TLibraryTree tree(home);
        tree.Load();
        tree.AddLibraryToFolder(tools, "\\Icons");
        ASSERT_TRUE(tree.Save());
    }
    auto window = fixture.Open();
    TfrmLibs* pane = window->LibraryPane();
    ASSERT_TRUE(pane);
    QApplication::processEvents(); // once the window is up
    ASSERT_TRUE(pane->IsLoaded());
    // The root's first child is the Icons folder, and its first child is Tools.icl.
    TLibNode* icons = pane->Tree().Root()->Children.front().get();
    pane->ItemOf(icons)->setExpanded(true);
    QTreeWidgetItem* item = pane->ItemOf(icons->Children.front().get());
    // A click on the library's row opens it: the caption names Tools.icl and column 1 shows its
    // three icons.
    QTest::mouseClick(pane->treevLib->viewport(), Qt::LeftButton, {}, pane->treevLib->visualItemRect(item).center());
    window->UpdateIdle();
    EXPECT_EQ(window->windowTitle(), "Vexilon Pro 4.11 -- Tools.icl");
    EXPECT_EQ(item->text(1), "3");

    // Del reaches the tree's name editor while it is open.
    EXPECT_EQ(pane->Action("atLib_Delete")->shortcut(), QKeySequence(Qt::Key_Delete));
    // Rename opens the tree's name editor; while it is open neither delete action holds Del, and
    // Escape gives the key back.
    pane->Action("atLib_Rename")->trigger();
    window->UpdateIdle();
    EXPECT_TRUE(pane->IsEditing());
    EXPECT_TRUE(pane->Action("atLib_Delete")->shortcut().isEmpty());
    EXPECT_TRUE(window->Action("atIcon_Delete")->shortcut().isEmpty());
    QTest::keyClick(pane->NameEditor(), Qt::Key_Escape);
    window->UpdateIdle();
    EXPECT_EQ(pane->Action("atLib_Delete")->shortcut(), QKeySequence(Qt::Key_Delete));

    // The save dialog lists the tree's folders with their folder paths.
    QStringList entries;
    // The save dialog is modal, so its entries are read from a timer inside its loop before it is
    // rejected.
    QTimer::singleShot(0, [&entries] {
        if (auto* dialog = qobject_cast<TfrmSaveLibrary*>(QApplication::activeModalWidget())) {
            for (int i = 0; i < dialog->Folders->count(); ++i)
                entries << dialog->Folders->itemText(i) + "=" + dialog->Folders->itemData(i).toString();
            entries << (dialog->AddBox->isChecked() ? "checked" : "unchecked");
            dialog->reject();
        }
    });
    // Rejecting the dialog makes ChooseSaveName return false.
    EXPECT_FALSE(window->ChooseSaveName());
    // Folders are indented by depth, and their data is the tree path: empty for the root, "\Icons"
    // for its folder. "Add" starts checked.
    EXPECT_EQ(entries, (QStringList{"Libraries=", "   Icons=\\Icons", "checked"}));

    // Send To hands the selected library to its target.
    std::filesystem::path desktop = std::filesystem::path(qgetenv("HOME").toStdString()) / "Desktop";
    // The Desktop folder under the temporary HOME is made first; Send To writes a .desktop
    // shortcut named after the library there.
    std::filesystem::create_directories(desktop);
    window->UpdateIdle();
    ASSERT_TRUE(pane->Action("atSendTo_Desktop")->isEnabled());
    pane->Action("atSendTo_Desktop")->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(desktop / "Shortcut to Tools.desktop"); }));

    // The disk search adds what it finds to the chosen folder of the tree.
    std::filesystem::path found = fixture.home / "disk" / "Found.ICL";
    // Found.ICL is a copy of Tools.icl whose extension is in upper case, which the search still
    // finds.
    std::filesystem::create_directories(found.parent_path());
    WriteFileBytes(found, ReadFileBytes(tools));
    ASSERT_TRUE(window->Action("atTool_SearchICL")->isEnabled());
    // The search dialog is modal, so it is driven from a timer. The waits keep it open until the
    // found library is in the pane and Search is enabled again, then it is rejected.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmSearchLibraries*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->editSearchIn->setText(QString::fromStdString(found.parent_path().string()));
        // Entries in cbAddTo are indented with spaces; this one is the Icons folder.
        dialog->cbAddTo->setCurrentIndex(dialog->cbAddTo->findText("    Icons"));
        dialog->btnSearch->click();
        EXPECT_TRUE(QTest::qWaitFor([&] { return pane->FindLibrary(found) != nullptr; }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->btnSearch->isEnabled(); }));
        dialog->reject();
    });
    window->Action("atTool_SearchICL")->trigger();
    EXPECT_EQ(pane->Tree().Root()->Children.front()->Children.size(), 2u) << "Tools.icl and Found.ICL in Icons";

    // The added file need not exist; the save at close keeps it with the others.
    window->AddLibraryToFolder("/elsewhere/new.icl", "-New");
    ASSERT_TRUE(window->close());
    TLibraryTree reread(home);
    reread.Load();
    std::vector<std::filesystem::path> files;
    reread.ListLibraries(files);
    // Libraries listed in tree order; Tools.icl counts three icons and one open, the click above.
    EXPECT_EQ(files, (std::vector<std::filesystem::path>{tools, found, "/elsewhere/new.icl"}));
    ASSERT_TRUE(reread.FindLibrary(tools));
    EXPECT_EQ(reread.FindLibrary(tools)->IconCount, 3);
    EXPECT_EQ(reread.FindLibrary(tools)->OpenCount, 1);
}

namespace {
// An outside editor: a script that, once flag exists (at once without a flag), puts the
// icon file edited over the file it is given and notes that file's path in "where".
struct TOutsideEditor {
    // Writes the edited icon file and a shell script. With a flag, the script polls every 0.05 s
    // for the flag file before copying, so a test decides when the editor finishes.
    explicit TOutsideEditor(const TBytes& editedPage, const std::string& flag = "")
    {
        WriteFileBytes(dir / "edited.ico", MakeIconFile({editedPage}));
        std::ofstream(Program) << "#!/bin/sh\n"
                               << (flag.empty() ? "" : "while [ ! -e '" + (dir / flag).string() + "' ]; do sleep 0.05; done\n")
                               << "cp '" << (dir / "edited.ico").string() << "' \"$1\"\n"
                               << "printf '%s' \"$1\" > '" << (dir / "where").string() << "'\n";
        // owner_all makes the script executable, which running it as a program needs.
        std::filesystem::permissions(Program, std::filesystem::perms::owner_all);
    }
    // Quoted program path followed by the quoted %1 placeholder; the script receives the file it
    // is handed as $1.
    std::string Command() const { return "\"" + Program.string() + "\" \"%1\""; }
    // The file the editor was given; empty until it is done.
    std::filesystem::path EditedFile() const
    {
        // The script writes "where" after the copy, so the file's presence means the edit is done.
        if (!std::filesystem::exists(dir / "where"))
            return {};
        TBytes where = ReadFileBytes(dir / "where");
        return std::string(where.begin(), where.end());
    }
    // dir is declared before Program, and members initialise in declaration order, so Program's
    // initialiser can use dir.
    TTempDir dir;
    std::filesystem::path Program = dir / "Icon Editor";
};

// Notes the text of the next message box, whatever window comes before it, and closes it.
void ReadNextMessageBox(QString& text)
{
    // The timer is heap-allocated so it outlives this call; it stops and deletes itself once it
    // has closed a box. Unlike AnswerNextMessageBox, it keeps polling past other modal windows
    // until a message box comes.
    auto* watch = new QTimer;
    watch->setInterval(10);
    QObject::connect(watch, &QTimer::timeout, [watch, &text] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            watch->stop();
            watch->deleteLater();
            text = box->text();
            // accept closes the box whatever buttons it has.
            box->accept();
        }
    });
    watch->start();
}

// The image of an item in view, found as for the first.
QPoint ImageOf(const TQVImageListView2& grid, int index)
{
    // The item's offset from the first cell, added to kFirstImage; for example, an item 186 pixels
    // right of the first gives (232, 18).
    int x = 0, y = 0, firstX = 0, firstY = 0;
    EXPECT_TRUE(grid.Layout().ItemPosition(index, x, y) && grid.Layout().ItemPosition(0, firstX, firstY));
    return kFirstImage + QPoint(x - firstX, y - firstY);
}

TBytes PageBytes(const TQVIcon& icon, int page)
{
    return TBytes(icon.ImageBits(page), icon.ImageBits(page) + icon.ImageSize(page));
}
}

TEST(MainWindow, AnOutsideEditorChangesTheIconInTheLibrary)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    TBytes edited = MakeBmpPage(16, 16, 24, 9);
    TOutsideEditor editor(edited);
    // The command and caption set what the action runs and how it is named; the action stays
    // disabled until an icon is selected.
    window->ShellEdit().Command = editor.Command();
    window->ShellEdit().Caption = "Icon Editor";
    TQVImageListView2* grid = window->MainGrid();
    const TQVIconList& library = window->Commands().Library;
    QAction* shell = window->Action("atIcon_UserShell");
    window->UpdateIdle();
    EXPECT_FALSE(shell->isEnabled());
    EXPECT_EQ(shell->text(), "Shell Edit with Icon Editor");
    EXPECT_EQ(shell->statusTip(), "Edit the currently selected icon with Icon Editor");

    // Shift+E on the second icon.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, kFirstImage + QPoint(93, 0));
    window->UpdateIdle();
    ASSERT_TRUE(shell->isEnabled());
    // Shift+E runs the editor on the selected icon and waits for it to finish. The edited file
    // replaces the icon's pages, and its name stays.
    QTest::keyClick(grid, Qt::Key_E, Qt::ShiftModifier);
    ASSERT_EQ(library.Items(1)->ImageCount(), 1);
    EXPECT_EQ(PageBytes(*library.Items(1), 0), edited);
    EXPECT_EQ(library.Items(1)->Name(), "Icon 1");
    // The file handed over is named after the icon without the space and lies in a temporary
    // folder that is removed afterwards.
    EXPECT_EQ(editor.EditedFile().filename(), "Icon1.ico");
    EXPECT_FALSE(std::filesystem::exists(editor.EditedFile().parent_path())) << "the temporary folder goes";
    EXPECT_TRUE(window->Commands().IsLibraryModified());
    EXPECT_EQ(window->Panel(0)->text(), "Icon 1   - images(1) size(" + QString::number(6 + edited.size()) + ")");

    // A double click on the first icon.
    std::filesystem::remove(editor.dir / "where");
    // Removing "where" beforehand made EditedFile empty, so this second run is detected anew; the
    // click selects the first icon and the double click runs the editor on it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, kFirstImage);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, kFirstImage);
    EXPECT_EQ(editor.EditedFile().filename(), "Icon0.ico");
    EXPECT_EQ(PageBytes(*library.Items(0), 0), edited);
    // Without an editor the double click does nothing.
    window->ShellEdit().Command.clear();
    // With no command, the action is off, its text ends in "...", and a double click neither runs
    // the script nor touches icon 2.
    window->UpdateIdle();
    EXPECT_FALSE(shell->isEnabled());
    EXPECT_EQ(shell->text(), "Shell Edit with ...");
    std::filesystem::remove(editor.dir / "where");
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, ImageOf(*grid, 2));
    EXPECT_TRUE(editor.EditedFile().empty());
    EXPECT_NE(PageBytes(*library.Items(2), 0), edited);
    // A command that names no program, or one that is not there, is reported.
    for (auto [command, message] : {std::pair{"%f", "Create process [%f] failed"},
                                    std::pair{"/nonexistent/Ed %f", "Create process [/nonexistent/Ed] failed"}}) {
        // A bare placeholder names no program, and a missing program cannot start; both report the
        // failed start with the program part, and icon 2 stays unchanged.
        window->ShellEdit().Command = command;
        window->UpdateIdle();
        QString shown;
        ReadNextMessageBox(shown);
        shell->trigger();
        EXPECT_EQ(shown, message);
        EXPECT_NE(PageBytes(*library.Items(2), 0), edited);
    }
}

TEST(MainWindow, EditWithRunsTheChosenProgramAndKeepsItWhenAskedTo)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    TBytes edited = MakeBmpPage(16, 16, 8, 5);
    TOutsideEditor editor(edited);
    QTest::mouseClick(window->MainGrid()->viewport(), Qt::LeftButton, {}, ImageOf(*window->MainGrid(), 2));
    window->UpdateIdle();
    ASSERT_TRUE(window->Action("atIcon_EditWith")->isEnabled());
    // The Edit With dialog is driven from a timer. ChooseProgram is replaced so that Other picks
    // the script without a file dialog, and AlwaysUse keeps the choice.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfrmShellEdit*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        dialog->ChooseProgram = [&] { return QString::fromStdString(editor.Program.string()); };
        dialog->OtherButton->click();
        dialog->AlwaysUse->setChecked(true);
        dialog->OkButton->click();
    });
    // Shift+Alt+E opens the Edit With dialog for the selected third icon.
    QTest::keyClick(window->MainGrid(), Qt::Key_E, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_EQ(PageBytes(*window->Commands().Library.Items(2), 0), edited);
    // Chosen through "Other...", the program is kept for the next start.
    std::string kept = "\"" + editor.Program.string() + "\"";
    // The kept command is the quoted program path alone, with no file placeholder.
    EXPECT_EQ(window->ShellEdit().Command, kept);
    AnswerNextMessageBox(QMessageBox::No);
    ASSERT_TRUE(window->close());
    // The configuration is saved before the next window reads it, so the command and the action's
    // text come back.
    ASSERT_TRUE(fixture.config->Save());
    window = fixture.Open();
    EXPECT_EQ(window->ShellEdit().Command, kept);
    EXPECT_EQ(window->Action("atIcon_UserShell")->text(), "Shell Edit with Icon Editor");
}

TEST(MainWindow, AbortingTheWaitLeavesTheIconAsItWasWhateverTheEditorSavesLater)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    // With a flag, the editor waits to copy until the test creates the flag file.
    TOutsideEditor editor(MakeBmpPage(16, 16, 24, 3), "flag");
    window->ShellEdit().Command = editor.Command();
    QTest::mouseClick(window->MainGrid()->viewport(), Qt::LeftButton, {}, kFirstImage);
    window->UpdateIdle();
    TQVIcon& icon = *window->Commands().Library.Items(0);
    // Modified is cleared so that a late change by the editor would show.
    icon.Modified = false;
    TBytes before = PageBytes(icon, 0);
    bool waited = false;
    // The wait window is modal during the trigger; the red notice means the editor runs, and Abort
    // ends the wait before the editor has written anything.
    QTimer::singleShot(0, [&] {
        auto* wait = qobject_cast<TfrmShellEditWait*>(QApplication::activeModalWidget());
        ASSERT_TRUE(wait);
        // Once the editor runs: the notice has blinked.
        waited = QTest::qWaitFor([&] { return wait->Notice->palette().color(QPalette::WindowText) == Qt::red; });
        // waited records whether the notice turned red before the abort.
        wait->AbortButton->click();
    });
    window->Action("atIcon_UserShell")->trigger();
    EXPECT_TRUE(waited);
    // The flag lets the script copy its file; waiting for "where" ensures it has finished.
    std::ofstream(editor.dir / "flag") << "";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.EditedFile().empty(); }));
    // One more round of events, so any late reaction of the window has happened before the icon is
    // checked.
    QApplication::processEvents();
    ASSERT_EQ(icon.ImageCount(), 1);
    EXPECT_EQ(PageBytes(icon, 0), before);
    EXPECT_FALSE(icon.Modified);
    // The editor could still save into its file.
    EXPECT_EQ(ReadFileBytes(editor.EditedFile()), ReadFileBytes(editor.dir / "edited.ico"));
    // After an abort the editor's folder is still there, so the test removes it.
    std::filesystem::remove_all(editor.EditedFile().parent_path());
}

TEST(MainWindow, TheHtmlGeneratorWorksOnTheGridsIcons)
{
    TWindowFixture empty;
    // A window with no icons keeps the generator disabled; that window is gone by the next line.
    EXPECT_FALSE(empty.Open()->Action("atTool_HTMLGen")->isEnabled());
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    window->Commands().Items.SetSelected(2, true);
    window->UpdateIdle();
    QAction* generator = window->Action("atTool_HTMLGen");
    ASSERT_TRUE(generator->isEnabled());
    EXPECT_EQ(generator->shortcut(), QKeySequence("Ctrl+Shift+H"));
    QStringList shown;
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<TfrmHTML*>(QApplication::activeModalWidget())) {
            shown << dialog->rbtnAll->text() << dialog->rbtnSelect->text() << dialog->editTitle->text();
            dialog->reject();
        }
    });
    generator->trigger();
    // The radio buttons count all items and selected ones, and the title is the library's name.
    EXPECT_EQ(shown, (QStringList{"All (3)", "Selected (1)", "Untitled"}));
}

namespace {
class MainWindowScreenCapture : public ScreenCapture {};
}

TEST_F(MainWindowScreenCapture, IconStyleAddsTheSquareAsItIs)
{
    TWindowFixture fixture;
    auto window = fixture.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QAction* capture = window->Action("atTool_ScnCap");
    EXPECT_TRUE(capture->isEnabled());
    EXPECT_EQ(capture->shortcut(), QKeySequence("F6"));
    const QPoint pointer(500, 300);
    // TSteps runs its steps while the capture's windows come and go. The first picks the icon
    // style; the second returns false until the capture square is shown, then moves to (500, 300)
    // and clicks there.
    TSteps driver({ChooseCaptureStyle(csIcon), [&pointer] {
                       auto* square = ShownWindow<TForm4>();
                       if (!square)
                           return false;
                       QTest::qWait(50);
                       QTest::mouseMove(square, square->mapFromGlobal(pointer));
                       QTest::mouseClick(square, Qt::LeftButton, {}, square->mapFromGlobal(pointer));
                       return true;
                   }});
    capture->trigger();
    EXPECT_TRUE(driver.Done());
    TQVIconList& library = window->Commands().Library;
    ASSERT_EQ(library.Count(), 1);
    const TQVIcon& icon = *library.Items(0);
    EXPECT_EQ(icon.Name(), "Screen Capture");
    ASSERT_EQ(icon.ImageCount(), 1);
    EXPECT_EQ(icon.Resource().Pages[0].Width, 32);
    EXPECT_EQ(icon.Resource().Pages[0].Height, 32);
    EXPECT_EQ(icon.Resource().Pages[0].BitCount, 24);
    // The 32x32 24-bit page must match the screen pattern at the square around the pointer, with
    // no pixel off.
    EXPECT_EQ(PixelsOffPattern(DecodePage({icon.ImageBits(0), icon.ImageSize(0)}), {pointer, QSize(32, 32)}), 0);
    EXPECT_EQ(window->Commands().Items.Count(), 1);
    EXPECT_TRUE(window->isVisible()) << "the window comes back after the capture";
}

TEST(MainWindowCapture, APortalFailureAddsNothingAndShowsNothing)
{
    // The test starts its own session bus, which needs dbus-daemon.
    if (QStandardPaths::findExecutable("dbus-daemon").isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    // The session bus is replaced by one whose portal refuses, and the session type is set to
    // wayland for the capture.
    ASSERT_TRUE(UseRefusingPortalAsSessionBus());
    TEnvironment session("XDG_SESSION_TYPE", "wayland");
    TWindowFixture fixture;
    auto window = fixture.Open();
    QStringList shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&shown] {
        if (auto* box = ShownWindow<QMessageBox>()) {
            shown << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    });
    watch.start(20);
    TSteps driver({ChooseCaptureStyle(csDesktop)});
    window->Action("atTool_ScnCap")->trigger();
    EXPECT_TRUE(driver.Done());
    // A refused portal shows no message box, so the joined texts stay empty, and nothing is added.
    EXPECT_EQ(shown.join(" | ").toStdString(), "");
    EXPECT_EQ(window->Commands().Library.Count(), 0);
}

TEST_F(MainWindowScreenCapture, DesktopStyleGoesThroughTheConverter)
{
    TWindowFixture fixture;
    auto window = fixture.Open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Cancelled: nothing comes in.
    TSteps cancel({CancelCapture()});
    // CancelCapture answers the first capture window, and the library stays empty.
    window->Action("atTool_ScnCap")->trigger();
    EXPECT_TRUE(cancel.Done());
    EXPECT_EQ(window->Commands().Library.Count(), 0);

    QSize converted;
    // The size of the converter's picture is read before Whole and Ok; it must be the size of the
    // whole desktop.
    TSteps driver({ChooseCaptureStyle(csDesktop), [&converted] {
                       auto* graph = ShownWindow<TfrmGraph>();
                       if (!graph)
                           return false;
                       const TBitmap& picture = graph->Converter.CurrentPicture();
                       converted = QSize(picture.Width(), picture.Height());
                       graph->WholeButton->click();
                       SaveWindowShot(*graph, "capture-f6-converter");
                       graph->OkButton->click();
                       return true;
                   }});
    window->Action("atTool_ScnCap")->trigger();
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(converted, DesktopGeometry().size()) << "the whole desktop goes to the converter";
    TQVIconList& library = window->Commands().Library;
    ASSERT_EQ(library.Count(), 1);
    EXPECT_EQ(library.Items(0)->Name(), "Screen Capture");
    EXPECT_EQ(library.Items(0)->Resource().Pages[0].Width, 32);
    QTest::qWait(100);
    SaveWindowShot(*window, "capture-f6-desktop");
}

TEST(MainWindow, CtrlFSearchesTheTreesLibrariesIntoANewUntitledLibrary)
{
    TWindowFixture fixture;
    TProgramHome home(fixture.home.Path());
    std::filesystem::create_directories(home.LibraryFolder());
    // Writes icons of the given names and bit counts as an .icl in the library folder; each icon's
    // index is its seed.
    auto writeLibrary = [&](const char* file, std::initializer_list<std::pair<const char*, int>> icons) {
        TQVIconList list;
        for (auto [name, bitCount] : icons) {
            auto icon = std::make_unique<TQVIcon>();
            icon->AddImage(MakeBmpPage(32, 32, bitCount, int(list.Count())));
            icon->SetName(name);
            list.Add(std::move(icon));
        }
        EXPECT_TRUE(TQVIcl().SaveToFile(home.LibraryFolder() / file, list));
        return home.LibraryFolder() / file;
    };
    std::filesystem::path tools = writeLibrary("tools.icl", {{"Pfeil", 4}, {"Arrow1", 4}, {"Arrow2", 8}});
    std::filesystem::path more = writeLibrary("more.icl", {{"LEFTARROW", 32}, {"Right arrow", 4}});
    {
        TLibraryTree tree(home);
        tree.Load();
        // In tree order a folder comes before the libraries beside it.
        tree.AddLibraryToFolder(more, "");
        // more.icl sits at the root; in Icons, gone.icl names a missing file and tools.icl follows
        // it.
        tree.AddLibraryToFolder(home.LibraryFolder() / "gone.icl", "\\Icons");
        tree.AddLibraryToFolder(tools, "\\Icons");
        ASSERT_TRUE(tree.Save());
    }
    // The search pane and the navigation pane start off; Ctrl+F has to create the one and show the
    // other on tab 2.
    std::ofstream(fixture.home / "VexilonPro.ini") << "[Pictavo_MainForm]\nSearchPane=0\nNavigatePane=0\n";
    auto window = OpenWithIcons(fixture); // a modified library of three icons
    QApplication::processEvents();
    EXPECT_FALSE(window->SearchPane());
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    TfrmIconSearchOpt* pane = window->SearchPane();
    ASSERT_TRUE(pane);
    EXPECT_TRUE(window->NavigationTabs()->isVisible());
    EXPECT_EQ(window->NavigationTabs()->currentIndex(), 2);
    pane->edtKeyword->setText("arrow");
    // With the keyword "arrow", the result keeps Arrow1 and Right arrow (4 bits) and LEFTARROW (32
    // bits), while Arrow2 (8 bits) and Pfeil, whose name lacks the keyword, drop out.
    pane->chkColors[0]->click();
    pane->chkColors[2]->click(); // 16 colours
    pane->chkColors[7]->click(); // Windows XP

    // Answers the save question, and closes the progress window once it is done.
    QStringList seen;
    // Runs one search with the given answer to the save question, recording what each modal window
    // shows and closing the progress window once it is idle.
    auto search = [&](QMessageBox::StandardButton answer) {
        seen.clear();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                seen << box->text();
                box->button(answer)->click();
            } else if (auto* progress = qobject_cast<TfrmSearch*>(modal); progress && !progress->Busy()) {
                seen << progress->windowTitle() << progress->lbPath->text() << progress->lbFiles->text();
                if (QByteArray shots = qgetenv("VEXILON_SCREENSHOT_DIR"); !shots.isEmpty())
                    progress->grab().save(QString::fromLocal8Bit(shots) + "/search-progress.png");
                progress->btnCancel->click();
            }
        });
        watch.start(10);
        pane->btnSearch->click();
        // The search comes through the window's queue.
        QTest::qWait(200);
        // Then up to 10 s for every modal window to close.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == nullptr; }, 10000));
    };
    // Cancel at the save question stops the search: the three icons stay, still modified.
    search(QMessageBox::Cancel);
    const QString question = "Icon library [Untitled] has changed. Do you want to save the changes?";
    EXPECT_EQ(seen, QStringList{question});
    EXPECT_EQ(window->Commands().Library.Count(), 3) << "nothing searched";
    EXPECT_TRUE(window->Commands().IsLibraryModified());

    // No drops the modified library, and the found icons fill a new untitled one, all selected and
    // modified. Tools.icl, in Icons, comes before more.icl beside that folder, so Arrow1 is first;
    // gone.icl yields nothing.
    search(QMessageBox::No);
    EXPECT_EQ(seen, (QStringList{question, "Search icons", "Search icons finished, find 3 icons", "3"}));
    EXPECT_EQ(IconNames(window->Commands().Library), (std::vector<std::string>{"Arrow1", "LEFTARROW", "Right arrow"}));
    EXPECT_EQ(SelectedItems(window->Commands().Items), (std::vector<int>{0, 1, 2}));
    window->UpdateIdle();
    EXPECT_EQ(window->windowTitle(), "Vexilon Pro 4.11 -- Untitled");
    EXPECT_TRUE(window->Commands().IsLibraryModified());
    if (QByteArray shots = qgetenv("VEXILON_SCREENSHOT_DIR"); !shots.isEmpty()) {
        QTest::qWait(100);
        window->grab().save(QString::fromLocal8Bit(shots) + "/search-results.png");
    }
}

TEST(MainWindow, AWebPagesPicturesBecomeSelectedIconsAtTheEndOfTheLibrary)
{
    TWindowFixture fixture;
    auto window = OpenWithIcons(fixture);
    std::vector<std::filesystem::path> pictures{fixture.home / "a.png", fixture.home / "b.png"};
    for (const auto& picture : pictures)
        WriteFileBytes(picture, MakePngPage(24, 24));
    // Once the import dialog's loader is idle, Extract is clicked.
    WhenModal<TfrmImpWebPage>([](TfrmImpWebPage& dialog) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.Loader()->Busy(); }, 10000));
        QTest::mouseClick(dialog.btnExtract, Qt::LeftButton);
    });
    // The browser, which the program puts in, runs the import over the page's pictures.
    QAction* webPages = window->Action("atTool_WebPage");
    // The action stays disabled until a browser is set.
    EXPECT_FALSE(webPages->isEnabled());
    bool imported = false;
    // The browser hook imports the two local pictures straight into the library it is given.
    window->SetWebPageBrowser([&](QWidget* parent, TQVIconList& library) {
        bool closeAfter = false;
        imported = CreateIconsFromWebImages(parent, *fixture.config, pictures, library, closeAfter);
    });
    window->UpdateIdle();
    ASSERT_TRUE(webPages->isEnabled());
    EXPECT_EQ(webPages->shortcut(), QKeySequence(Qt::Key_F7));
    webPages->trigger();
    ASSERT_TRUE(imported);
    const TSPIconList2& items = window->Commands().Items;
    ASSERT_EQ(items.Count(), 5);
    // Each picture is appended after the three icons, captioned with its file name, and both come
    // selected.
    EXPECT_EQ(items.GetCaption(3), "a.png");
    EXPECT_EQ(items.GetCaption(4), "b.png");
    EXPECT_EQ(items.SelectedCount(), 2);
    EXPECT_TRUE(items.GetSelected(3) && items.GetSelected(4));
}
