#include "tools/IconBatch.h"

#include "common/Error.h"
#include "common/Parallel.h"
#include "convert/IconIO.h"
#include "tools/FolderWalk.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

namespace fs = std::filesystem;

namespace {
struct TSlot : TIconBatchStep {
    bool read = false;
};

// Plug-ins of their own for one thread: an importer keeps its last error.
TIconIO Importers()
{
    TIconIO io;
    io.Initialize({});
    return io;
}

std::string ExtensionOf(const fs::path& file)
{
    std::string extension = file.extension().string();
    return extension.empty() ? extension : extension.substr(1);
}

// Mode 0 leaves out the files no importer takes, and pictures.
bool TakenFromFolders(const TIconIO& io, const fs::path& file)
{
    const TIconImport* importer = io.FindImporter(ExtensionOf(file));
    return importer && !(importer->Flags & TIconImport::kImageSource);
}
}

// What the walker and the readers share; the lock guards all but the counts, which
// only the walker writes before it ends and only the deliverer after that.
struct TIconBatch::TShared {
    explicit TShared(const std::function<void(TIconBatchStep&)>& delivered) : delivered(delivered) {}

    const std::function<void(TIconBatchStep&)>& delivered;
    std::mutex lock;
    std::condition_variable more;
    std::deque<TSlot> slots;     // files not handed over yet, in order
    std::size_t handedOver = 0;  // files before slots.front()
    std::size_t nextToRead = 0;  // counted from the first file
    bool walkDone = false;
    bool delivering = false;     // a reader is handing files over
    int directories = 0, files = 0;
    TIconBatchCounts last;       // after the last file handed over
};

TIconBatch::TIconBatch(fs::path folder, bool includeSubfolders)
    : mode_(kWalkFolder), folder_(std::move(folder)), includeSubfolders_(includeSubfolders)
{
}

TIconBatch::TIconBatch(std::vector<fs::path> files, TIconFilter filter)
    : mode_(filter ? kSearchLibraries : kImportFiles), files_(std::move(files)), filter_(std::move(filter))
{
}

TIconBatchCounts TIconBatch::Run(const std::function<void(TIconBatchStep& step)>& delivered)
{
    TShared shared(delivered);
    if (mode_ != kWalkFolder) {
        for (const fs::path& file : files_) {
            TSlot& slot = shared.slots.emplace_back();
            slot.File = file;
            slot.Counts.Files = ++shared.files;
        }
        shared.walkDone = true;
    }
    const std::size_t readers = std::max(1u, std::thread::hardware_concurrency());
    // Job 0 walks (mode 0); the rest read until nothing is left, so each thread of
    // the pool reads as long as there is work.
    const std::size_t first = mode_ == kWalkFolder ? 0 : 1;
    std::string error;
    std::size_t failed = RunInParallel(readers + 1 - first, [&](std::size_t job) {
        if (job + first == 0)
            Walk(shared);
        else
            Read(shared);
    }, error);
    if (failed != readers + 1 - first)
        Fail(error);
    if (cancel_)
        return shared.last;
    return {shared.directories, shared.files, shared.last.Icons};
}

void TIconBatch::Walk(TShared& shared)
{
    // Readers wait for the walk's end, whatever ends it.
    struct TEnd {
        TShared& shared;
        ~TEnd()
        {
            std::lock_guard guard(shared.lock);
            shared.walkDone = true;
            shared.more.notify_all();
        }
    } end{shared};
    const TIconIO io = Importers();
    TFolderWalkHooks hooks;
    hooks.Stopped = [this] { return cancel_.load(); };
    hooks.Entering = [&](const fs::path&) { ++shared.directories; };
    hooks.File = [&](const fs::path& file) {
        ++shared.files;
        if (!TakenFromFolders(io, file))
            return;
        std::lock_guard guard(shared.lock);
        TSlot& slot = shared.slots.emplace_back();
        slot.File = file;
        slot.Counts.Directories = shared.directories;
        slot.Counts.Files = shared.files;
        shared.more.notify_one();
    };
    WalkFolder(folder_, includeSubfolders_, hooks, passOver_);
}

void TIconBatch::Read(TShared& shared)
{
    TIconIO io = Importers();
    auto readFile = [&](TSlot& slot) {
        int count = 0;
        bool ok;
        if (mode_ == kWalkFolder) {
            TIconImport* importer = io.FindImporter(ExtensionOf(slot.File));
            ok = importer && importer->Import(slot.Icons, slot.File, count);
            if (!ok && importer)
                slot.Failure = importer->LastError;
        } else {
            ok = io.ImportFile(slot.Icons, slot.File, count);
            slot.Failure = io.LastError;
            if (!ok && mode_ == kSearchLibraries) {
                slot.Icons.Clear();
                ok = io.IlbImporter()->Import(slot.Icons, slot.File, count);
            }
        }
        // A file that fails gives nothing, not the icons read before the failure.
        if (ok)
            slot.Failure.clear();
        else
            slot.Icons.Clear();
        if (filter_) {
            std::unordered_set<const TQVIcon*> rejected;
            for (int i = 0; i < slot.Icons.Count(); ++i)
                if (!filter_(*slot.Icons.Items(i)))
                    rejected.insert(slot.Icons.Items(i));
                else
                    slot.Kept.push_back(i);
            slot.Icons.DeleteIcons(rejected);
        }
    };
    try {
        std::unique_lock guard(shared.lock);
        for (;;) {
            shared.more.wait(guard, [&] {
                return cancel_ || shared.walkDone || shared.nextToRead < shared.handedOver + shared.slots.size();
            });
            if (cancel_ || shared.nextToRead == shared.handedOver + shared.slots.size())
                return;
            TSlot& slot = shared.slots[shared.nextToRead++ - shared.handedOver];
            guard.unlock();
            readFile(slot);
            guard.lock();
            slot.read = true;
            if (shared.delivering)
                continue; // the reader handing files over takes this one too
            shared.delivering = true;
            while (!cancel_ && !shared.slots.empty() && shared.slots.front().read) {
                TSlot& ready = shared.slots.front();
                guard.unlock();
                ready.Counts.Icons = shared.last.Icons + ready.Icons.Count();
                shared.delivered(ready);
                guard.lock();
                shared.last = ready.Counts;
                shared.slots.pop_front();
                ++shared.handedOver;
            }
            shared.delivering = false;
        }
    } catch (...) {
        // The other readers end too, and none waits for a hand-over that will not come.
        cancel_ = true;
        throw;
    }
}

std::string IconBatchCaption(int mode)
{
    return mode == TIconBatch::kSearchLibraries ? "Search icons" : "Extract icons";
}

std::string IconBatchSummary(int mode, int icons)
{
    return (mode == TIconBatch::kSearchLibraries ? "Search icons finished, find " : "Extract icons finished, find ") +
           std::to_string(icons) + " icons";
}
