/*
 * Tests the progress window that runs a TIconBatch into a TQVIconList, and the folder dialog with
 * its history of ten folders. A batch built from a folder walk stays open after finishing for the
 * user to close. One built from a list of files closes itself after kCloseDelayMs. One built with
 * a filter is titled Search icons and can be cancelled. WaitUntilDone polls Busy() for up to 20
 * seconds before results are read.
 */
#include "tools/ui/frmSearch.h"
#include "tools/ui/frmSearchFolder.h"

#include "TestSupport.h"
#include "app/Config.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <future>

namespace fs = std::filesystem;

namespace {
void WriteIcon(const fs::path& file, int seed = 0)
{
    fs::create_directories(file.parent_path());
    // Each icon file gets a 32 x 32 8-bit page and a 16 x 16 4-bit page; the seed varies their
    // pixels.
    WriteFileBytes(file, MakeIconFile({MakeBmpPage(32, 32, 8, seed), MakeBmpPage(16, 16, 4, seed)}));
}

bool WaitUntilDone(const TfrmSearch& window)
{
    return QTest::qWaitFor([&] { return !window.Busy(); }, 20000);
}

void SaveShot(QWidget& window, const char* name)
{
    if (QByteArray folder = qgetenv("VEXILON_SCREENSHOT_DIR"); !folder.isEmpty())
        window.grab().save(QString::fromLocal8Bit(folder) + "/" + name);
}
}

TEST(ProgressWindow, AWalkCountsAppendsInOrderAndStaysOpen)
{
    TTempDir dir;
    std::vector<std::string> expected;
    // Writes 300 icons spread over d0, d1 and d2 (i / 100), named icon1000 to icon1299. The
    // four-digit numbers make name order match the order written.
    for (int i = 0; i < 300; ++i) {
        std::string name = "icon" + std::to_string(1000 + i);
        WriteIcon(dir / ("d" + std::to_string(i / 100)) / (name + ".ico"), i);
        expected.push_back(name);
    }
    // A PNG beside the icons counts as a file but is not expected among the icons. That gives 4
    // directories (the root plus d0 to d2), 301 files and 300 icons.
    WriteFileBytes(dir / "d0/picture.png", MakePngPage(32, 32));
    TQVIconList target;
    TfrmSearch window(std::make_unique<TIconBatch>(dir.Path(), true), target);
    EXPECT_EQ(window.windowTitle(), "Extract icons");
    EXPECT_EQ(window.lbPath->text(), "Ready");
    EXPECT_EQ(window.lbIcons->text(), "");
    window.show();
    // A picture of the window while it walks, for the eye.
    if (QTest::qWaitFor([&] { return target.Count() > 0; }, 20000) && window.Busy())
        SaveShot(window, "progress-mid-walk.png");
    ASSERT_TRUE(WaitUntilDone(window));
    EXPECT_EQ(IconNames(target), expected);
    EXPECT_EQ(window.lbPath->text(), "Extract icons finished, find 300 icons");
    EXPECT_TRUE(window.lbPath->font().bold());
    EXPECT_EQ(window.lbDirectories->text(), "4");
    EXPECT_EQ(window.lbFiles->text(), "301");
    EXPECT_EQ(window.lbIcons->text(), "300");
    EXPECT_EQ(window.btnCancel->text(), "&Close");
    // The last icon found, drawn from its 32 x 32 page.
    QImage shown = window.imgIcon->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(32, 32));
    EXPECT_NE(shown.pixel(5, 5), shown.pixel(6, 5));
    SaveShot(window, "progress-finished.png");
    // Well past half a second, a folder walk is still open, unlike a list of files.
    QTest::qWait(700);
    EXPECT_TRUE(window.isVisible()); // a walk waits for the user
    window.btnCancel->click();
    EXPECT_FALSE(window.isVisible());
}

TEST(ProgressWindow, AListOfFilesClosesItselfHalfASecondAfterTheLast)
{
    TTempDir dir;
    WriteIcon(dir / "a.ico");
    WriteFileBytes(dir / "b.png", MakePngPage(24, 24));
    TQVIconList target;
    // In a list of files the PNG is added too, under the name b.
    TfrmSearch window(std::make_unique<TIconBatch>(std::vector<fs::path>{dir / "a.ico", dir / "b.png"}), target);
    window.show();
    ASSERT_TRUE(WaitUntilDone(window));
    // The close waits on a single-shot timer armed when the job ended.
    EXPECT_TRUE(window.closeTimer->isActive());
    EXPECT_TRUE(window.closeTimer->isSingleShot());
    EXPECT_EQ(window.closeTimer->interval(), TfrmSearch::kCloseDelayMs);
    EXPECT_EQ(window.lbPath->text(), "Extract icons finished, find 2 icons");
    EXPECT_EQ(IconNames(target), (std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000));
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST(ProgressWindow, CancelKeepsWhatWasAppendedAndReportsIt)
{
    TTempDir dir;
    std::vector<fs::path> libraries;
    for (int i = 0; i < 10; ++i) {
        libraries.push_back(dir / ("f" + std::to_string(i) + ".ico"));
        WriteIcon(libraries.back(), i);
    }
    // Every file after the first is held in the filter until the test lets it go.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    TQVIconList target;
    TfrmSearch window(std::make_unique<TIconBatch>(libraries,
                                                   [released](const TQVIcon& icon) {
                                                       if (icon.Name() != "f0")
                                                           released.wait();
                                                       return true;
                                                   }),
                      target);
    EXPECT_EQ(window.windowTitle(), "Search icons");
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return target.Count() == 1; }, 20000));
    EXPECT_EQ(window.btnCancel->text(), "&Cancel");
    window.btnCancel->click();
    // Releasing after Cancel lets the blocked filter return. The walk then ends without appending
    // it, leaving f0 and one counted file.
    release.set_value();
    ASSERT_TRUE(WaitUntilDone(window));
    EXPECT_EQ(IconNames(target), std::vector<std::string>{"f0"});
    EXPECT_EQ(window.lbPath->text(), "Search icons finished, find 1 icons");
    EXPECT_EQ(window.lbIcons->text(), "1");
    EXPECT_EQ(window.lbFiles->text(), "1");
    EXPECT_TRUE(window.isVisible());
}

TEST(FolderDialog, KeepsTenFoldersAndTheCheckBox)
{
    TTempDir dir;
    TConfig config(dir / "VexilonPro.ini");
    // Fills the history to ten entries, HistFolder1 to HistFolder10.
    for (int i = 1; i <= 10; ++i)
        config.SetString("SearchFolder", "HistFolder" + std::to_string(i), "/folder" + std::to_string(i));
    config.SetBool("SearchFolder", "IncludeSub", false);
    {
        TfrmSearchFolder dialog(config);
        EXPECT_EQ(dialog.windowTitle(), "Extract icons from folder");
        EXPECT_FALSE(dialog.chkIncludeSub->isChecked());
        ASSERT_EQ(dialog.combFolder->count(), 10);
        // A chosen folder goes to the top and pushes /folder10 out, keeping the count at ten.
        dialog.FolderChosen("/chosen");
        EXPECT_EQ(dialog.combFolder->count(), 10);
        EXPECT_EQ(dialog.combFolder->itemText(0), "/chosen");
        EXPECT_EQ(dialog.combFolder->itemText(9), "/folder9");
        EXPECT_EQ(dialog.combFolder->currentText(), "/chosen");
        dialog.show();
        SaveShot(dialog, "folder-dialog.png");
        // A folder typed in is searched but not kept.
        dialog.combFolder->setEditText("  ");
        EXPECT_FALSE(dialog.btnSearch->isEnabled());
        dialog.combFolder->setEditText("/typed");
        EXPECT_TRUE(dialog.btnSearch->isEnabled());
        dialog.chkIncludeSub->setChecked(true);
    }
    EXPECT_TRUE(config.GetBool("SearchFolder", "IncludeSub"));
    // Saved on destruction: HistFolder1 is the newest entry, and HistFolder10 is the former ninth.
    EXPECT_EQ(config.GetString("SearchFolder", "HistFolder1"), "/chosen");
    EXPECT_EQ(config.GetString("SearchFolder", "HistFolder10"), "/folder9");
    TfrmSearchFolder again(config);
    // The typed folder was not added to the history.
    EXPECT_EQ(again.combFolder->findText("/typed"), -1);
    EXPECT_EQ(again.combFolder->currentText(), "/chosen");
}
