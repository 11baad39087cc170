/*
 * Tests a batch reader of icon files in three modes: walking a folder with or without its
 * sub-folders, importing a given list of files, and searching libraries through an icon filter.
 * Each test writes icon files into a temporary folder with WriteIcon and runs the batch through
 * TRun, which records every handed-over step's file, running counts and icons, then compares icon
 * names and the final TIconBatchCounts, given as directories, files and icons. Further tests check
 * that parallel readers keep the walk's order and stay a bounded distance ahead, that a cancel or
 * a failure in the callback ends the run, that links leading back into or out of the tree are not
 * followed, and the caption and summary texts.
 */
#include "tools/IconBatch.h"

#include "common/Error.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>
#include <unistd.h>


namespace fs = std::filesystem;

namespace {
// An icon file whose one icon has pages icon files are named after (by the importer).
void WriteIcon(const fs::path& file, int pages = 1)
{
    // Nested names such as "sub/deeper/d.ico" need their folders made before the file can be
    // written.
    fs::create_directories(file.parent_path());
    std::vector<TBytes> images;
    // Page i is square with side 16 + 8 * i, so three pages give sides 16, 24 and 32, and more
    // pages make a bigger file.
    for (int i = 0; i < pages; ++i)
        images.push_back(MakeBmpPage(16 + 8 * i, 16 + 8 * i, 8, i));
    WriteFileBytes(file, MakeIconFile(images));
}

// What a run handed over, in order, and its answer.
struct TRun {
    // Every step's icons are moved in here, so the whole run's icons end up in handing-over order.
    TQVIconList icons;
    std::vector<fs::path> files;
    // The counts carried by each step, which run up as the batch goes: the last one equals the
    // final answer.
    std::vector<TIconBatchCounts> steps;
    // What Run returns once it ends, whether it finished or was cancelled.
    TIconBatchCounts counts;

    explicit TRun(TIconBatch& batch, const std::function<void(TIconBatch&, const TRun&)>& afterStep = {})
    {
        // Run calls the lambda once per file it hands over, in the walk's or the list's order, and
        // returns the final counts.
        counts = batch.Run([&](TIconBatchStep& step) {
            files.push_back(step.File);
            steps.push_back(step.Counts);
            icons.MoveAppend(step.Icons);
            // Called after the step is recorded, so the hook sees the icons so far and may cancel
            // the batch through it.
            if (afterStep)
                afterStep(batch, *this);
        });
    }
};
}

// Lets gtest print counts readably when an EXPECT_EQ on TIconBatchCounts fails.
std::ostream& operator<<(std::ostream& out, const TIconBatchCounts& counts)
{
    return out << counts.Directories << " directories, " << counts.Files << " files, " << counts.Icons << " icons";
}

TEST(IconBatch, AWalkReadsTheFolderAndItsSubFoldersWhenAsked)
{
    TTempDir dir;
    WriteIcon(dir / "b.ico");
    WriteIcon(dir / "a.cur");
    WriteIcon(dir / "sub/c.ico");
    WriteIcon(dir / "sub/deeper/d.ico");
    WriteFileText(dir / "notes.txt", "not an icon");
    struct TCase {
        bool includeSubfolders;
        std::vector<std::string> icons;
        TIconBatchCounts counts;
    };
    // Without sub-folders: the one top folder, three files (notes.txt counts as a file though it
    // yields no icon) and two icons. With them: the top, sub and sub/deeper folders, five files
    // and four icons. Names come as "a", "b" though b.ico was written first.
    const TCase cases[] = {
        {false, {"a", "b"}, {1, 3, 2}},
        {true, {"a", "b", "c", "d"}, {3, 5, 4}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.includeSubfolders);
        TIconBatch batch(dir.Path(), test.includeSubfolders);
        EXPECT_EQ(batch.Mode(), TIconBatch::kWalkFolder);
        TRun run(batch);
        EXPECT_EQ(IconNames(run.icons), test.icons);
        EXPECT_EQ(run.counts, test.counts);
        // The last step carries the running total, equal to the final icon count.
        EXPECT_EQ(run.steps.back().Icons, test.counts.Icons);
    }
}

TEST(IconBatch, AWalkTakesNoPicturesWhileAListOfFilesConvertsThem)
{
    TTempDir dir;
    WriteIcon(dir / "icon.ico", 2);
    WriteFileBytes(dir / "picture.png", MakePngPage(24, 24));
    TIconBatch walk(dir.Path(), false);
    TRun walked(walk);
    EXPECT_EQ(IconNames(walked.icons), std::vector<std::string>{"icon"});
    EXPECT_EQ(walked.files, std::vector<fs::path>{dir / "icon.ico"});
    // The picture is counted as a file of the walk but gives no icon, so one icon comes from two
    // files.
    EXPECT_EQ(walked.counts, (TIconBatchCounts{1, 2, 1}));

    // A list has no folders, so its directory count stays 0, while the missing file still counts
    // as one of three files.
    TIconBatch list(std::vector<fs::path>{dir / "picture.png", dir / "missing.ico", dir / "icon.ico"});
    EXPECT_EQ(list.Mode(), TIconBatch::kImportFiles);
    TRun imported(list);
    EXPECT_EQ(IconNames(imported.icons), (std::vector<std::string>{"picture", "icon"}));
    ASSERT_EQ(imported.icons.Count(), 2);
    // The picture becomes an icon of one page; icon.ico keeps both its pages.
    EXPECT_EQ(imported.icons.Items(0)->ImageCount(), 1);
    EXPECT_EQ(imported.icons.Items(1)->ImageCount(), 2);
    EXPECT_EQ(imported.counts, (TIconBatchCounts{0, 3, 2}));
    // Every file of the list is handed over, the one that cannot be read with no icons.
    EXPECT_EQ(imported.files, (std::vector<fs::path>{dir / "picture.png", dir / "missing.ico", dir / "icon.ico"}));
}

TEST(IconBatch, ManyReadersHandFilesOverInTheWalksOrder)
{
    TTempDir dir;
    std::vector<std::string> expected;
    // Files of very different sizes, so that readers finish them out of order.
    for (int folder = 0; folder < 6; ++folder) {
        for (int file = 0; file < 25; ++file) {
            // Adding 10 keeps every number two digits long, so name order matches file order.
            std::string name = "f" + std::to_string(folder) + "_" + std::to_string(10 + file);
            WriteIcon(dir / ("d" + std::to_string(folder)) / (name + ".ico"), 1 + (file * 7 + folder) % 12);
            expected.push_back(name);
        }
        // "d0.ico" sorts after the folder "d0", so the folder's 25 files come before it in the
        // expected order.
        WriteIcon(dir / ("d" + std::to_string(folder) + ".ico"));
        expected.push_back("d" + std::to_string(folder));
    }
    TIconBatch batch(dir.Path(), true);
    TRun run(batch);
    EXPECT_EQ(IconNames(run.icons), expected);
    // Seven directories (the top and six folders); 6 * 25 + 6 = 156 files, each one icon.
    EXPECT_EQ(run.counts, (TIconBatchCounts{7, 156, 156}));
    for (std::size_t i = 0; i < run.steps.size(); ++i)
        ASSERT_EQ(run.steps[i].Icons, int(i + 1));
}

TEST(IconBatch, ACancelKeepsWhatWasHandedOverAndItsCounts)
{
    TTempDir dir;
    for (int i = 0; i < 40; ++i)
        WriteIcon(dir / ("sub" + std::to_string(i / 10)) / ("i" + std::to_string(10 + i) + ".ico"), 3);
    TIconBatch batch(dir.Path(), true);
    TRun run(batch, [](TIconBatch& running, const TRun& so) {
        // Cancelling once three icons are in means the run should stop before a fourth file is
        // handed over.
        if (so.icons.Count() == 3)
            running.RequestCancel();
    });
    EXPECT_TRUE(batch.CancelRequested());
    EXPECT_EQ(IconNames(run.icons), (std::vector<std::string>{"i10", "i11", "i12"}));
    // The top folder and sub0 were entered; three files gave three icons.
    EXPECT_EQ(run.counts, (TIconBatchCounts{2, 3, 3}));

    TIconBatch before(std::vector<fs::path>{dir / "sub0/i10.ico"});
    // A cancel before Run starts hands over no file and leaves every count at zero.
    before.RequestCancel();
    TRun none(before);
    EXPECT_TRUE(none.files.empty());
    EXPECT_EQ(none.counts, (TIconBatchCounts{}));
}

TEST(IconBatch, ASearchKeepsTheIconsItsFilterLetsThrough)
{
    TTempDir dir;
    WriteIcon(dir / "Arrow1.ico");
    WriteIcon(dir / "Pfeil.ico");
    WriteIcon(dir / "LEFTARROW.ico", 2);
    std::vector<fs::path> libraries{dir / "Arrow1.ico", dir / "Pfeil.ico", dir / "broken.icl", dir / "LEFTARROW.ico"};
    WriteFileText(dir / "broken.icl", "neither a library nor a packed one");
    TIconBatch batch(libraries, [](const TQVIcon& icon) { return icon.Name().find("rrow") != std::string::npos
                                                                 || icon.Name().find("RROW") != std::string::npos; });
    EXPECT_EQ(batch.Mode(), TIconBatch::kSearchLibraries);
    TRun run(batch);
    EXPECT_EQ(IconNames(run.icons), (std::vector<std::string>{"Arrow1", "LEFTARROW"}));
    // All four libraries count as files, broken.icl too, but only two icons pass the filter.
    EXPECT_EQ(run.counts, (TIconBatchCounts{0, 4, 2}));
    EXPECT_EQ(run.steps[1].Icons, 1); // Pfeil read, none of its icons kept
}

TEST(IconBatch, WalksFollowNoLinkBackAndPassOverWhatTheyCannotRead)
{
    TTempDir dir;
    WriteIcon(dir / "x/a.ico");
    WriteIcon(dir / "z.ico");
    // A link to the parent, one to itself, one to a folder walked anyway, and one to a file that
    // does not exist.
    fs::create_directory_symlink("..", dir / "x/up");
    fs::create_directory_symlink(".", dir / "x/self");
    fs::create_directory_symlink(dir / "x", dir / "y");
    fs::create_symlink(dir / "gone.ico", dir / "dead.ico");
    TIconBatch batch(dir.Path(), true);
    TRun run(batch);
    EXPECT_EQ(IconNames(run.icons), (std::vector<std::string>{"a", "z"}));
    // Only the top and x are counted as directories, and the dead link is not counted as a file,
    // so a is read once.
    EXPECT_EQ(run.counts, (TIconBatchCounts{2, 2, 2}));

    TIconBatch missing(dir / "missing", true);
    // A missing top folder gives zero counts rather than a failure.
    EXPECT_EQ(TRun(missing).counts, (TIconBatchCounts{}));
}

// While the first file is handed over, the readers may go only a few files each
// ahead: the files removed then are found missing, not held in memory already.
TEST(IconBatch, ReadersStayAFewFilesAhead)
{
    TTempDir dir;
    // Four per hardware thread, at least 8; hardware_concurrency may answer 0, which max(1u, ...)
    // turns into 1. With 8 threads the bound is 32.
    const std::size_t ahead = std::max<std::size_t>(8, 4 * std::max(1u, std::thread::hardware_concurrency()));
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < ahead + 64; ++i) {
        files.push_back(dir / ("i" + std::to_string(1000 + i) + ".ico"));
        WriteIcon(files.back());
    }
    TIconBatch batch(files);
    std::size_t readAhead = 0;
    batch.Run([&](TIconBatchStep& step) {
        // The list is handed over in order, so the first file is handed over before any other.
        if (step.File == files.front()) {
            // Time for the readers to go as far as they may; the bound holds however long.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            for (std::size_t i = 1; i < files.size(); ++i)
                fs::remove(files[i]);
        } else if (step.Icons.Count() > 0) {
            ++readAhead;
        }
    });
    // At least one file must have been read ahead, otherwise the bound proves nothing.
    EXPECT_GT(readAhead, 0u);
    EXPECT_LE(readAhead, ahead);
}

TEST(IconBatch, WalksFollowNoLinkOutOfTheTree)
{
    TTempDir dir;
    WriteIcon(dir / "outside/far.ico");
    WriteIcon(dir / "tree/x/a.ico");
    // "away" leads outside the tree, "top" climbs two levels out of it, and "y" leads to x, which
    // is read anyway.
    fs::create_directory_symlink(dir / "outside", dir / "tree/away");
    fs::create_directory_symlink("../..", dir / "tree/x/top");
    fs::create_directory_symlink("x", dir / "tree/y");
    TIconBatch batch(dir / "tree", true);
    TRun run(batch);
    EXPECT_EQ(IconNames(run.icons), (std::vector<std::string>{"a"}));
    // The tree and x are the two directories; far.ico outside is never read.
    EXPECT_EQ(run.counts, (TIconBatchCounts{2, 1, 1}));
}

TEST(IconBatch, AFolderThatCannotBeReadCountsAndAddsNothing)
{
    // Mode 000 does not keep root out, so the test could not see a locked folder.
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, which reads a folder of mode 000 all the same";
    TTempDir dir;
    WriteIcon(dir / "a.ico");
    WriteIcon(dir / "locked/hidden.ico");
    WriteIcon(dir / "z.ico");
    ASSERT_EQ(chmod((dir / "locked").c_str(), 0), 0);
    TIconBatch batch(dir.Path(), true);
    TRun run(batch);
    TIconBatch root(dir / "locked", true);
    TRun fromLocked(root);
    // Restores access so that the temporary folder can be removed.
    chmod((dir / "locked").c_str(), 0700); // so that the folder can go
    EXPECT_EQ(IconNames(run.icons), (std::vector<std::string>{"a", "z"}));
    EXPECT_EQ(run.counts, (TIconBatchCounts{2, 2, 2}));
    // Started from the locked folder, the walk counts it as a directory but finds no file in it.
    EXPECT_EQ(fromLocked.counts, (TIconBatchCounts{1, 0, 0}));
}

TEST(IconBatch, AFailureWhileHandingOverEndsTheRunWithItsText)
{
    TTempDir dir;
    for (const char* name : {"a.ico", "b.ico", "c.ico", "d.ico"})
        WriteIcon(dir / name);
    TIconBatch batch(dir.Path(), false);
    std::vector<fs::path> handed;
    try {
        // Fail throws the EVexilonError caught below; Run passes it on, ending the walk after the
        // second file.
        batch.Run([&](TIconBatchStep& step) {
            handed.push_back(step.File);
            if (handed.size() == 2)
                Fail("Disk full.");
        });
        ADD_FAILURE() << "no failure reported";
    } catch (const EVexilonError& error) {
        EXPECT_STREQ(error.what(), "Disk full.");
    }
    // c.ico and d.ico are never handed over once the callback has failed.
    EXPECT_EQ(handed, (std::vector<fs::path>{dir / "a.ico", dir / "b.ico"}));
}

TEST(IconBatch, CaptionsAndFinalTexts)
{
    // Walking a folder and importing files share one caption; only a search has its own.
    EXPECT_EQ(IconBatchCaption(TIconBatch::kWalkFolder), "Extract icons");
    EXPECT_EQ(IconBatchCaption(TIconBatch::kImportFiles), "Extract icons");
    EXPECT_EQ(IconBatchCaption(TIconBatch::kSearchLibraries), "Search icons");
    EXPECT_EQ(IconBatchSummary(TIconBatch::kWalkFolder, 12), "Extract icons finished, find 12 icons");
    EXPECT_EQ(IconBatchSummary(TIconBatch::kImportFiles, 0), "Extract icons finished, find 0 icons");
    EXPECT_EQ(IconBatchSummary(TIconBatch::kSearchLibraries, 3), "Search icons finished, find 3 icons");
}
