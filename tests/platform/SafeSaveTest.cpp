/*
 * Checks SaveFileAtomically: replacing a file keeps its permission bits while a new file follows
 * the umask, names up to 255 bytes still save, and a failed save leaves the old content with no
 * extra file beside it. Saving through a symbolic link replaces the file it points at and keeps
 * the link. ExpectOnlyFile confirms that each save leaves nothing else in the folder, and TUmask
 * sets the process umask only for the test's scope.
 */
#include "common/Error.h"
#include "platform/SafeSave.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // The mask keeps the permission bits together with the setuid, setgid and sticky bits, and
    // drops the file-type bits.
    return status.st_mode & 07777;
}

// Only the target stands in the folder: no temporary file is left behind.
void ExpectOnlyFile(const std::filesystem::path& folder, const std::filesystem::path& file)
{
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        entries.push_back(entry.path());
    EXPECT_EQ(entries, std::vector<std::filesystem::path>{file});
}

class TUmask {
public:
    // The previous umask is saved and restored by the destructor, so other tests are unaffected.
    explicit TUmask(mode_t mask) : old_(::umask(mask)) {}
    ~TUmask() { ::umask(old_); }

private:
    mode_t old_;
};
}

TEST(SafeSave, ReplacedFileKeepsItsRightsAndNewFileFollowsTheUmask)
{
    TTempDir dir;
    TUmask mask(027);
    const std::pair<mode_t, mode_t> cases[] = {{0600, 0600}, {0751, 0751}, {0644, 0644}};
    for (const auto& [before, after] : cases) {
        auto file = dir / "library.icl";
        WriteFileBytes(file, {1, 2, 3});
        ASSERT_EQ(::chmod(file.c_str(), before), 0);
        SaveFileAtomically(file, TBytes{4, 5});
        EXPECT_EQ(ModeOf(file), after) << std::oct << before;
        EXPECT_EQ(ReadFileBytes(file), (TBytes{4, 5}));
        std::filesystem::remove(file);
    }
    auto fresh = dir / "new.png";
    SaveFileAtomically(fresh, TBytes{7});
    // A new file gets 0666 with the umask 027 cleared, which is 0640.
    EXPECT_EQ(ModeOf(fresh), 0640u);
    EXPECT_EQ(ReadFileBytes(fresh), TBytes{7});
}

TEST(SafeSave, TargetNamesUpToTheLongestSave)
{
    // 255 bytes is the usual limit for one file name, so the save must work even when the target
    // name is already at that limit.
    for (std::size_t length : {248u, 254u, 255u}) {
        TTempDir dir;
        auto file = dir / std::string(length, 'n');
        SaveFileAtomically(file, TBytes{1, 2});
        SaveFileAtomically(file, TBytes{3});
        EXPECT_EQ(ReadFileBytes(file), TBytes{3}) << length;
        ExpectOnlyFile(dir.Path(), file);
    }
}

TEST(SafeSave, FailedSaveLeavesTheOldFileAsItWas)
{
    TTempDir dir;
    auto file = dir / "settings.ini";
    WriteFileBytes(file, {'o', 'l', 'd'});
    // A file size limit makes the write of the new content fail half-way.
    bool failed = false;
    try {
        // The limit is scoped to the try block so that it no longer applies when the old file is
        // read back below.
        TFileSizeLimit limit(100);
        SaveFileAtomically(file, TBytes(1000, 'x'));
    } catch (const EVexilonError& error) {
        failed = true;
        // The error message has to name the file being saved.
        EXPECT_NE(std::string(error.what()).find("settings.ini"), std::string::npos) << error.what();
    }
    EXPECT_TRUE(failed);
    EXPECT_EQ(ReadFileBytes(file), (TBytes{'o', 'l', 'd'}));
    ExpectOnlyFile(dir.Path(), file);

    // A folder that does not exist fails without creating anything.
    EXPECT_THROW(SaveFileAtomically(dir / "missing/file.ico", TBytes{1}), EVexilonError);
    ExpectOnlyFile(dir.Path(), file);
}

TEST(SafeSave, SavingThroughALinkReplacesTheFileItPointsAt)
{
    TTempDir dir;
    std::filesystem::create_directories(dir / "synced");
    auto file = dir / "synced" / "Tools.icl";
    WriteFileBytes(file, {'o', 'l', 'd'});
    auto link = dir / "Tools.icl";
    // The relative link target is resolved from the link's own folder, so it points at
    // synced/Tools.icl.
    std::filesystem::create_symlink("synced/Tools.icl", link);
    SaveFileAtomically(link, TBytes{'n', 'e', 'w'});
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(file), (TBytes{'n', 'e', 'w'}));
    ExpectOnlyFile(dir / "synced", file);
}
