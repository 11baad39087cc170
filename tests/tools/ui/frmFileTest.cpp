/*
 * Tests the file pane, which lists the files of a folder that hold icons. A fixture builds the
 * pane on a temporary config, an icon IO object and scripted prompts. It records the files handed
 * to OnExtractFile instead of extracting them. Helpers choose a folder and wait for the scan to
 * finish, read the rows, and click rows and header sections. The tests cover the filters and icon
 * counts, folders with no files, changing folders during a scan, ticking and extracting, sorting
 * and column widths, and the filter and folder history kept across runs.
 */
#include "tools/ui/frmFile.h"

#include "app/Config.h"
#include "app/ScriptedPrompts.h"
#include "convert/IconIO.h"
#include "library/QVIcl.h"

#include "TestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <thread>

namespace fs = std::filesystem;

namespace {
// Members are built in order, so config is made inside dir. io is initialised in SetUp before
// Open, because the pane is built on it. The pane is held in a unique_ptr so a test can destroy it
// before saving the settings.
struct FilePane : testing::Test {
    TTempDir dir;
    TConfig config{dir / "VexilonPro.ini"};
    TIconIO io;
    TScriptedPrompts prompts;
    std::unique_ptr<TfrmFile> pane;
    std::vector<fs::path> extracted;

    void SetUp() override
    {
        io.Initialize(dir / "VexilonPro.ini");
        Open();
    }
    void Open()
    {
        pane = std::make_unique<TfrmFile>(config, io, prompts);
        // Only collects the paths, so tests can check which files Extract hands over, and in what
        // order.
        pane->OnExtractFile = [this](const fs::path& file) { extracted.push_back(file); };
        pane->resize(500, 300);
        pane->show();
    }
    // Chooses the folder and waits until its rows are all in.
    void Scan(const fs::path& folder)
    {
        pane->SetFolder(QString::fromStdString(folder.string()));
        // The scan runs in the background and its rows arrive through the event loop. qWaitFor
        // keeps processing events until the scan ends, and fails the test after 30 seconds.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !pane->IsScanning(); }, 30000));
    }
    // Each row as "name | icons", top to bottom.
    QStringList Rows() const
    {
        QStringList rows;
        for (int i = 0; i < pane->lvFiles->topLevelItemCount(); ++i)
            rows << pane->lvFiles->topLevelItem(i)->text(0) + " | " + pane->lvFiles->topLevelItem(i)->text(2);
        return rows;
    }
    void ClickRow(int row)
    {
        QTreeWidgetItem* item = pane->lvFiles->topLevelItem(row);
        // Clicks the centre of the row's rectangle in viewport coordinates; one click ticks the
        // row.
        QTest::mouseClick(pane->lvFiles->viewport(), Qt::LeftButton, {}, pane->lvFiles->visualItemRect(item).center());
    }
    void ClickHeader(int column)
    {
        QHeaderView* header = pane->lvFiles->header();
        // Clicking 10 pixels past the section's start, at half the header's height, lands inside
        // that column's section.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
    }
};

// A library of count icons, each of one page of its own.
TBytes MakeLibrary(int count)
{
    TQVIconList list;
    for (int i = 0; i < count; ++i) {
        list.Add(std::make_unique<TQVIcon>());
        list.Items(i)->AddImage(MakeBmpPage(16, 16, 4, i));
    }
    // Each icon gets a page made with its index, so the pages differ.
    return BuildIclFile(list, 739000);
}

// A folder with a file of every kind and a sub-folder named like an icon file.
void FillFolder(const fs::path& folder)
{
    // A folder named "sub.ico" must not be listed, and neither is the "inner.ico" inside it. No
    // filter lists "a.icon" or "notes.unknown".
    fs::create_directories(folder / "sub.ico");
    TBytes icon = MakeIconFile({MakeBmpPage(16, 16, 4), MakeBmpPage(32, 32, 8)});
    for (const char* name : {"a.ico", "a.icon", "B.ICO", "c.cur", "sub.ico/inner.ico"})
        WriteFileBytes(folder / name, icon);
    WriteFileBytes(folder / "three.icl", MakeLibrary(3));
    WriteFileBytes(folder / "two.dll", MakeLibrary(2));
    WriteFileBytes(folder / "picture.png", MakePngPage(16, 16));
    WriteFileBytes(folder / "notes.unknown", {'x'});
}
}

// Filter 1 lists .ico and .cur files, 2 lists ICL files, 3 lists DLLs, 4 lists PNGs, and 0 lists
// them all, ordered by name without regard to case. Each .ico counts as 1 although it holds two
// pages, so the count is of icons, not pages.
TEST_F(FilePane, EachFilterListsItsFilesWithTheirIconCounts)
{
    FillFolder(dir / "files");
    const std::pair<int, QStringList> cases[] = {
        {1, {"a.ico | 1", "B.ICO | 1", "c.cur | 1"}},
        {2, {"three.icl | 3"}},
        {3, {"two.dll | 2"}},
        {4, {"picture.png | 1"}},
        {0, {"a.ico | 1", "B.ICO | 1", "c.cur | 1", "picture.png | 1", "three.icl | 3", "two.dll | 2"}},
    };
    Scan(dir / "files");
    for (const auto& [filter, rows] : cases) {
        pane->combFilter->setCurrentIndex(filter);
        // setCurrentIndex does not emit activated; emitting it makes the pane list the folder
        // again under the new filter.
        emit pane->combFilter->activated(filter);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !pane->IsScanning(); }, 30000));
        EXPECT_EQ(Rows(), rows) << filter;
        QTreeWidgetItem* first = pane->lvFiles->topLevelItem(0);
        EXPECT_FALSE(first->text(1).isEmpty()) << "the type name";
        EXPECT_FALSE(first->icon(0).isNull());
        EXPECT_EQ(first->checkState(0), Qt::Unchecked);
        EXPECT_TRUE(pane->atExtract->isEnabled());
    }
    // The counts are those the import finds.
    for (const char* name : {"three.icl", "two.dll"}) {
        TQVIconList list;
        int count = 0;
        ASSERT_TRUE(io.ImportFile(list, dir / "files" / name, count));
        EXPECT_TRUE(Rows().contains(QString("%1 | %2").arg(name).arg(count))) << name;
    }
}

TEST_F(FilePane, AFolderOfSubFoldersOnlyGivesNoRowsAndNoExtract)
{
    FillFolder(dir / "files");
    fs::create_directories(dir / "folders" / "x.ico");
    fs::create_directories(dir / "folders" / "y");
    Scan(dir / "files");
    ASSERT_TRUE(pane->atExtract->isEnabled());
    // The second folder holds only folders, one of them named like an icon file. The rows are
    // cleared and the three actions disabled.
    Scan(dir / "folders");
    EXPECT_EQ(pane->lvFiles->topLevelItemCount(), 0);
    for (QAction* action : {pane->atExtract, pane->atSelectAll, pane->atInvertSelect})
        EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
}

TEST_F(FilePane, AnotherFolderDuringAScanShowsNoRowOfTheFirst)
{
    fs::create_directories(dir / "big");
    // Each one-byte file is still listed with a count of 1, as new.ico shows below. The 2000 of
    // them make the first scan long enough to still be running when the second begins.
    for (int i = 0; i < 2000; ++i)
        WriteFileBytes(dir / "big" / ("old" + std::to_string(i) + ".ico"), {0});
    fs::create_directories(dir / "small");
    WriteFileBytes(dir / "small" / "new.ico", {0});
    pane->SetFolder(QString::fromStdString((dir / "big").string()));
    // Rows of the first scan queue up while the window does not take them.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Scan(dir / "small"); // the rows queued before the new scan's end are all in
    EXPECT_EQ(Rows(), QStringList{"new.ico | 1"});
}

TEST_F(FilePane, ExtractHandsOverTheTickedFilesInListOrder)
{
    FillFolder(dir / "files");
    Scan(dir / "files");
    pane->atExtract->trigger();
    EXPECT_EQ(prompts.shown, std::vector<std::string>{"Please select files at first"});
    EXPECT_TRUE(extracted.empty());
    // A click ticks its row, a second click unticks it.
    for (int row : {4, 1, 2, 2})
        ClickRow(row);
    pane->atExtract->trigger();
    EXPECT_EQ(extracted, (std::vector<fs::path>{dir / "files" / "B.ICO", dir / "files" / "three.icl"}));
    extracted.clear();
    // Invert ticks rows 0, 2, 3 and 5, and Select All ticks all six. The "select files" prompt
    // appears only once over the whole test.
    pane->atInvertSelect->trigger();
    pane->atExtract->trigger();
    EXPECT_EQ(extracted, (std::vector<fs::path>{dir / "files" / "a.ico", dir / "files" / "c.cur",
                                                dir / "files" / "picture.png", dir / "files" / "two.dll"}));
    extracted.clear();
    pane->atSelectAll->trigger();
    pane->atExtract->trigger();
    EXPECT_EQ(extracted.size(), 6u);
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(FilePane, AHeaderClickSortsAndASecondReverses)
{
    FillFolder(dir / "files");
    Scan(dir / "files");
    // The first click sorts by count ascending, and rows with equal counts stay in name order. The
    // second click reverses the counts, but ties keep their name order.
    ClickHeader(2);
    EXPECT_EQ(Rows(), (QStringList{"a.ico | 1", "B.ICO | 1", "c.cur | 1", "picture.png | 1", "two.dll | 2",
                                   "three.icl | 3"}));
    ClickHeader(2);
    EXPECT_EQ(Rows(), (QStringList{"three.icl | 3", "two.dll | 2", "a.ico | 1", "B.ICO | 1", "c.cur | 1",
                                   "picture.png | 1"}));
    // Another column keeps the direction.
    ClickHeader(0);
    EXPECT_EQ(Rows(), (QStringList{"two.dll | 2", "three.icl | 3", "picture.png | 1", "c.cur | 1", "B.ICO | 1",
                                   "a.ico | 1"}));
    // Each resize of the list sets the widths back.
    pane->lvFiles->setColumnWidth(0, 20);
    pane->resize(600, 300);
    // qWait(0) lets the resize event be handled before the widths are read.
    QTest::qWait(0);
    EXPECT_EQ(pane->lvFiles->columnWidth(0), 150);
    EXPECT_EQ(pane->lvFiles->columnWidth(1), 150);
    EXPECT_EQ(pane->lvFiles->columnWidth(2), 50);
}

// Twelve folders are made. Folders 1 to 11 are scanned, folder 5 again, then folder 12 is typed
// in, so the ten kept are 12 down to 3, newest first. Down then Return in the pop-up picks the
// second entry, folder11, which is scanned without moving. The history is saved under HistFolder1
// to HistFolder10, counting from 1.
TEST_F(FilePane, FilterAndTenNewestFoldersComeBackInTheNextRun)
{
    for (int i = 1; i <= 12; ++i)
        fs::create_directories(dir / ("folder" + std::to_string(i)));
    pane->SetFilter(3);
    for (int i = 1; i <= 11; ++i)
        Scan(dir / ("folder" + std::to_string(i)));
    Scan(dir / "folder5"); // listed already: stays where it is
    // Typed into the folder box and confirmed with Enter.
    pane->combFolder->lineEdit()->clear();
    QTest::keyClicks(pane->combFolder->lineEdit(), QString::fromStdString((dir / "folder12").string()));
    QTest::keyClick(pane->combFolder->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !pane->IsScanning(); }, 30000));
    EXPECT_EQ(pane->Folder().toStdString(), (dir / "folder12").string());
    QStringList expected;
    for (int i = 12; i >= 3; --i)
        expected << QString::fromStdString((dir / ("folder" + std::to_string(i))).string());
    // An entry chosen from the drop-down list is scanned and keeps its place.
    pane->combFolder->showPopup();
    QTest::keyClick(pane->combFolder->view(), Qt::Key_Down);
    QTest::keyClick(pane->combFolder->view(), Qt::Key_Return);
    EXPECT_EQ(pane->Folder(), expected[1]);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !pane->IsScanning(); }, 30000));
    pane->SaveSettings();
    // The pane is released before the settings are written, and a new TConfig reads them back from
    // disk.
    pane.reset();
    ASSERT_TRUE(config.Save());

    TConfig next(dir / "VexilonPro.ini");
    EXPECT_EQ(next.GetInteger("FileForm", "Filter"), 3);
    EXPECT_EQ(next.GetString("FileForm", "HistFolder1"), expected[0].toStdString());
    EXPECT_EQ(next.GetString("FileForm", "HistFolder10"), expected[9].toStdString());
    // The new pane restores filter 3, "Applications", and the folder list, but starts no scan
    // until a folder is chosen.
    TfrmFile again(next, io, prompts);
    EXPECT_EQ(again.Filter(), 3);
    EXPECT_EQ(again.combFilter->currentText(), "Applications");
    QStringList shown;
    for (int i = 0; i < again.combFolder->count(); ++i)
        shown << again.combFolder->itemText(i);
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(again.IsScanning()) << "no folder is chosen yet";
}
