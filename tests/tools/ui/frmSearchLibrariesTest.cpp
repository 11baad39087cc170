/*
 * Tests the dialog that walks a folder for icon libraries and adds them to a chosen folder of the
 * library tree, with TFakeTree's two hooks standing in for the tree. The walk runs off the
 * window's thread, but the hooks are expected to run on the application thread, which
 * touchedElsewhere records. onFirstQuestion lets a test act at the moment the walk first waits on
 * an answer: checking the running state, pressing Stop, closing or destroying the dialog.
 * WaitUntilIdle polls Searching() so that assertions run after the walk has ended.
 */
#include "tools/ui/frmSearchLibraries.h"

#include "TestSupport.h"
#include "app/Config.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <set>

namespace fs = std::filesystem;

namespace {
// Stands in for the library tree, which only the window's thread may touch.
struct TFakeTree {
    // listed holds the files the tree reports as already present. added records each addition with
    // its target folder path, in order. asked counts the "is it listed" questions.
    std::set<fs::path> listed;
    std::vector<std::pair<fs::path, std::string>> added;
    int asked = 0;
    bool touchedElsewhere = false;
    std::function<void()> onFirstQuestion;

    TLibraryTreeHooks Hooks()
    {
        // The first hook answers whether a file is already in the tree. The first question also
        // runs onFirstQuestion, which is where tests stop or destroy the dialog mid-walk.
        return {[this](const fs::path& file) {
                    touchedElsewhere |= QThread::currentThread() != qApp->thread();
                    if (asked++ == 0 && onFirstQuestion)
                        onFirstQuestion();
                    return listed.count(file) > 0;
                },
                [this](const fs::path& file, const std::string& folderPath) {
                    touchedElsewhere |= QThread::currentThread() != qApp->thread();
                    listed.insert(file);
                    added.emplace_back(file, folderPath);
                }};
    }
};

// Creates an empty file along with any missing parent folders.
void Touch(const fs::path& file)
{
    fs::create_directories(file.parent_path());
    WriteFileBytes(file, {});
}

bool WaitUntilIdle(const TfrmSearchLibraries& dialog)
{
    return QTest::qWaitFor([&] { return !dialog.Searching(); }, 20000);
}

void SaveShot(const QPixmap& shot, const char* name)
{
    if (QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR"); !folder.isEmpty())
        shot.save(QString::fromLocal8Bit(folder) + "/" + name);
}

// Each entry is an index, a caption and a tree path; the first test expects four spaces of indent
// per level below Libraries.
const std::vector<TLibFolderPath> kFolders{{0, "Libraries", ""}, {1, "Icons", "\\Icons"}, {2, "Toolbars", "\\Icons\\Toolbars"}};
}

TEST(SearchLibrariesDialog, OpensWithTheTreesFoldersAndTheStoredChoice)
{
    TTempDir dir;
    TConfig config(dir / "VexilonPro.ini");
    config.SetBool("SearchICL", "IncludeSub", false);
    TFakeTree tree;
    {
        // The dialog lives in an inner scope because it stores the IncludeSub choice on
        // destruction, which is read back below.
        TfrmSearchLibraries dialog(config, kFolders, tree.Hooks());
        EXPECT_EQ(dialog.windowTitle(), "Search Icon Libraries from Local Computer");
        QStringList entries;
        for (int i = 0; i < dialog.cbAddTo->count(); ++i)
            entries << dialog.cbAddTo->itemText(i);
        EXPECT_EQ(entries, (QStringList{"Libraries", "    Icons", "        Toolbars"}));
        EXPECT_EQ(dialog.cbAddTo->currentIndex(), 0);
        EXPECT_FALSE(dialog.chkIncludeSub->isChecked());
        EXPECT_TRUE(dialog.progressArea->isHidden());
        EXPECT_EQ(dialog.btnSearch->text(), "&Search");
        EXPECT_EQ(dialog.btnClose->text(), "&Close");
        // Search needs a non-blank folder to search in; spaces alone keep it disabled.
        EXPECT_FALSE(dialog.btnSearch->isEnabled());
        dialog.editSearchIn->setText("   ");
        EXPECT_FALSE(dialog.btnSearch->isEnabled());
        dialog.editSearchIn->setText(QString::fromStdString(dir.Path().string()));
        EXPECT_TRUE(dialog.btnSearch->isEnabled());
        dialog.chkIncludeSub->setChecked(true);
    }
    EXPECT_TRUE(config.GetBool("SearchICL", "IncludeSub"));

    // With an empty folder list there is nowhere to add, so Search stays disabled even with a
    // valid path. The stored IncludeSub true is picked up.
    TfrmSearchLibraries noFolders(config, {}, tree.Hooks());
    noFolders.editSearchIn->setText(QString::fromStdString(dir.Path().string()));
    EXPECT_FALSE(noFolders.btnSearch->isEnabled());
    EXPECT_TRUE(noFolders.chkIncludeSub->isChecked());
}

// The walk runs beside the window: Search returns at once, the window answers for the
// tree and takes the Stop (or the closing) while the walk waits on its first library.
TEST(SearchLibrariesDialog, StaysResponsiveAndStopsAfterTheCurrentEntry)
{
    TTempDir dir;
    for (const char* name : {"a.ICL", "b.icl", "sub/c.icl"})
        Touch(dir / name);
    // Runs the same walk twice: once ended with the Stop button and once by rejecting the dialog.
    for (bool closing : {false, true}) {
        SCOPED_TRACE(closing);
        TTempDir home;
        TConfig config(home / "VexilonPro.ini");
        TFakeTree tree;
        TfrmSearchLibraries dialog(config, kFolders, tree.Hooks());
        dialog.show();
        // The dialog grows to show its progress area while searching, and after Stop it is
        // expected back at this height.
        const int idleHeight = dialog.height();
        dialog.editSearchIn->setText(QString::fromStdString(dir.Path().string()));
        dialog.cbAddTo->setCurrentIndex(1);
        bool searchReturned = false, searchingShown = false;
        // Runs at the walk's first question, while the walk waits. By then the Close button should
        // read &Stop, the inputs should be disabled and the progress area shown.
        tree.onFirstQuestion = [&] {
            searchingShown = dialog.btnClose->text() == "&Stop" && !dialog.btnSearch->isEnabled() &&
                             !dialog.editSearchIn->isEnabled() && !dialog.cbAddTo->isEnabled() &&
                             dialog.progressArea->isVisible() && dialog.height() > idleHeight;
            SaveShot(dialog.grab(), "search-libraries-running.png");
            if (closing)
                dialog.reject();
            else
                dialog.btnClose->click();
        };
        dialog.btnSearch->click();
        // asked is still zero right after the click, which shows that Search returned before the
        // walk's first question was answered.
        searchReturned = !tree.asked;
        ASSERT_TRUE(WaitUntilIdle(dialog));
        EXPECT_TRUE(searchReturned);
        EXPECT_TRUE(searchingShown);
        EXPECT_FALSE(tree.touchedElsewhere);
        // Stopping ends the walk after the current entry. a.ICL, already asked about, is still
        // added to Icons, the folder at combo index 1, and the other two files are not reached.
        // The upper-case extension counts as a library.
        EXPECT_EQ(tree.added, (std::vector<std::pair<fs::path, std::string>>{{dir / "a.ICL", "\\Icons"}}));
        EXPECT_EQ(dialog.lbFound->text(), "1");
        EXPECT_EQ(dialog.lbListed->text(), "0");
        EXPECT_EQ(dialog.lbAdded->text(), "1");
        EXPECT_EQ(dialog.summaryBox->text(), "Find 1 icon libraries, 0 libraries already in folder, add 1 libraries");
        // Closing while searching closes without the summary; Stop keeps the window.
        EXPECT_EQ(dialog.isVisible(), !closing);
        EXPECT_EQ(dialog.summaryBox->isVisible(), !closing);
        EXPECT_EQ(dialog.btnClose->text(), "&Close");
        EXPECT_TRUE(dialog.progressArea->isHidden());
        EXPECT_TRUE(dialog.editSearchIn->isEnabled());
        EXPECT_TRUE(dialog.btnSearch->isEnabled());
        if (!closing) {
            EXPECT_EQ(dialog.height(), idleHeight);
        }
    }
}

TEST(SearchLibrariesDialog, ASecondSearchFindsEveryLibraryInTheTree)
{
    TTempDir dir, home;
    for (const char* name : {"a.ICL", "b.icl", "sub/c.icl", "notes.txt"})
        Touch(dir / name);
    TConfig config(home / "VexilonPro.ini");
    // With subfolders included, sub/c.icl is found, while notes.txt is not taken.
    config.SetBool("SearchICL", "IncludeSub", true);
    TFakeTree tree;
    TfrmSearchLibraries dialog(config, kFolders, tree.Hooks());
    dialog.show();
    dialog.editSearchIn->setText(QString::fromStdString(dir.Path().string()));
    dialog.cbAddTo->setCurrentIndex(2);
    dialog.btnSearch->click();
    ASSERT_TRUE(WaitUntilIdle(dialog));
    EXPECT_EQ(tree.added, (std::vector<std::pair<fs::path, std::string>>{{dir / "a.ICL", "\\Icons\\Toolbars"},
                                                                         {dir / "b.icl", "\\Icons\\Toolbars"},
                                                                         {dir / "sub/c.icl", "\\Icons\\Toolbars"}}));
    EXPECT_EQ(dialog.summaryBox->text(), "Find 3 icon libraries, 0 libraries already in folder, add 3 libraries");
    // The path label's tooltip holds the last folder visited, with a trailing separator.
    EXPECT_EQ(dialog.lbPath->toolTip().toStdString(), (dir / "sub/").string());

    // The summary is closed first so that the check below proves the second search shows it again.
    dialog.summaryBox->close();
    dialog.btnSearch->click();
    ASSERT_TRUE(WaitUntilIdle(dialog));
    // The fake tree now lists all three, so nothing more is added: found 3, listed 3, added 0.
    EXPECT_EQ(tree.added.size(), 3u);
    EXPECT_EQ(dialog.lbFound->text(), "3");
    EXPECT_EQ(dialog.lbListed->text(), "3");
    EXPECT_EQ(dialog.lbAdded->text(), "0");
    EXPECT_EQ(dialog.summaryBox->text(), "Find 3 icon libraries, 3 libraries already in folder, add 0 libraries");
    EXPECT_TRUE(dialog.summaryBox->isVisible());
    if (!qgetenv("VEXILON_SCREENSHOT_DIR").isEmpty()) {
        SaveShot(dialog.grab(), "search-libraries-after.png");
        QTest::qWait(300); // let the window system place the box
        SaveShot(dialog.screen()->grabWindow(0), "search-libraries-done.png");
    }
}

// The window can go while the walk waits for it to answer for the tree: it stops the
// walk after that entry and answers until the walk has ended.
TEST(SearchLibrariesDialog, GoingWhileTheWalkWaitsEndsTheWalk)
{
    TTempDir dir, home;
    for (const char* name : {"a.icl", "b.icl"})
        Touch(dir / name);
    TConfig config(home / "VexilonPro.ini");
    TFakeTree tree;
    auto dialog = std::make_unique<TfrmSearchLibraries>(config, kFolders, tree.Hooks());
    dialog->editSearchIn->setText(QString::fromStdString(dir.Path().string()));
    // Once this answer is given, the walk goes on to add the library, waiting for the
    // window again, while the window is being destroyed.
    tree.onFirstQuestion = [&] { QMetaObject::invokeMethod(qApp, [&] { dialog.reset(); }, Qt::QueuedConnection); };
    dialog->btnSearch->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog; }, 20000));
    // a.icl is added with the empty path of combo index 0, and b.icl is not reached.
    // touchedElsewhere staying false shows that the hooks stayed on the application thread during
    // destruction.
    EXPECT_EQ(tree.added, (std::vector<std::pair<fs::path, std::string>>{{dir / "a.icl", ""}}));
    EXPECT_FALSE(tree.touchedElsewhere);
}
