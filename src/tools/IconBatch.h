#pragma once
// TIconBatch: the batch jobs of the progress window. Mode 0 walks a folder (and its
// sub-folders when asked) and reads every file an icon importer other than a picture
// importer takes; mode 1 imports a list of files; mode 2 imports a list of libraries
// and keeps the icons a filter lets through. Files are read in parallel, each reader
// with importers of its own, while their icons are handed over one file at a time in
// the walk's order, so the result is that of reading them one after the other.
#include "icon/QVIconList.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct TIconBatchCounts {
    int Directories = 0; // folders entered (one that cannot be read included)
    int Files = 0;       // files met, read or not
    int Icons = 0;       // icons handed over
    bool operator==(const TIconBatchCounts&) const = default;
};

// One file read, handed over in order.
struct TIconBatchStep {
    std::filesystem::path File;
    TIconBatchCounts Counts; // after this file, its icons included
    TQVIconList Icons;       // its icons; empty when it gave none or could not be read
    std::vector<int> Kept;   // mode 2: each kept icon's position among the file's icons
    std::string Failure;     // why the file could not be read; empty when it was
};

// Mode 2's test of each icon read; true keeps it.
using TIconFilter = std::function<bool(const TQVIcon& icon)>;

class TIconBatch {
public:
    static constexpr int kWalkFolder = 0;
    static constexpr int kImportFiles = 1;
    static constexpr int kSearchLibraries = 2;

    // Mode 0.
    TIconBatch(std::filesystem::path folder, bool includeSubfolders);
    // Mode 1 without a filter, mode 2 with one.
    explicit TIconBatch(std::vector<std::filesystem::path> files, TIconFilter filter = {});

    int Mode() const { return mode_; }
    // Mode 0 does not enter the folder (where the job's own output goes); before Run.
    void PassOver(std::filesystem::path folder) { passOver_.push_back(std::move(folder)); }

    // Runs the job and hands each file read to delivered, in order, on the thread
    // that called Run, while further files are read. Answers the counts at the end,
    // or after the last file handed over when cancelled. Throws when a reader fails
    // (out of memory, or delivered throws); the files handed over before stay so.
    TIconBatchCounts Run(const std::function<void(TIconBatchStep& step)>& delivered);
    // Ends the job after the files being read; from any thread, also before Run.
    void RequestCancel();
    bool CancelRequested() const { return cancel_; }

private:
    struct TShared;
    void Walk(TShared& shared);
    void Read(TShared& shared, std::size_t maxAhead);

    int mode_;
    std::filesystem::path folder_;
    bool includeSubfolders_ = false;
    std::vector<std::filesystem::path> files_;
    std::vector<std::filesystem::path> passOver_;
    TIconFilter filter_;
    std::atomic<bool> cancel_{false};
    // Guards what the walker, the readers and the hand-over share; here so that a
    // cancel wakes them at once.
    std::mutex lock_;
    std::condition_variable more_; // readers: a file to read, or the end
    std::condition_variable read_; // hand-over: a file read, or the end
};

// The progress window's caption: "Extract icons" (modes 0 and 1) or "Search icons".
std::string IconBatchCaption(int mode);
// The text shown when the job has ended, with the icons found.
std::string IconBatchSummary(int mode, int icons);
