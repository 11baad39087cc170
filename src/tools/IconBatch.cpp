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

// What the walker, the readers and the hand-over share; the batch's lock guards all
// but the walker's counts, which only the walker writes before it ends.
struct TIconBatch::TShared {
    std::deque<std::unique_ptr<TSlot>> slots; // files not handed over yet, in order
    std::size_t handedOver = 0;      // files before slots.front()
    std::size_t nextToRead = 0;      // counted from the first file
    bool walkDone = false;
    bool readingDone = false;
    int directories = 0, files = 0;
};

namespace {
// Readers stay a few files each ahead of the hand-over at most, so that a tree of
// large libraries is not held in memory.
std::size_t MaxAhead(std::size_t readers)
{
    return std::max<std::size_t>(8, 4 * readers);
}
}

void TIconBatch::RequestCancel()
{
    std::lock_guard guard(lock_);
    cancel_ = true;
    more_.notify_all();
    read_.notify_all();
}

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
    TShared shared;
    if (mode_ != kWalkFolder) {
        for (const fs::path& file : files_) {
            auto& slot = shared.slots.emplace_back(std::make_unique<TSlot>());
            slot->File = file;
            slot->Counts.Files = ++shared.files;
        }
        shared.walkDone = true;
    }
    // The walk and the reading run on the pool, fed by a thread of their own, so that
    // this thread hands files over meanwhile; what it hands them to may use the pool
    // once the reading is done.
    const std::size_t readers = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t first = mode_ == kWalkFolder ? 0 : 1;
    const std::size_t jobs = readers + 1 - first;
    std::string error;
    std::size_t failed = jobs;
    std::thread pool([&] {
        failed = RunInParallel(jobs, [&](std::size_t job) {
            if (job + first == 0)
                Walk(shared);
            else
                Read(shared, MaxAhead(readers));
        }, error);
        std::lock_guard guard(lock_);
        shared.readingDone = true;
        read_.notify_all();
    });
    TIconBatchCounts last;
    try {
        std::unique_lock guard(lock_);
        for (;;) {
            read_.wait(guard, [&] {
                return cancel_ || shared.readingDone || (!shared.slots.empty() && shared.slots.front()->read);
            });
            if (cancel_ || shared.slots.empty() || !shared.slots.front()->read)
                break;
            std::unique_ptr<TSlot> ready = std::move(shared.slots.front());
            shared.slots.pop_front();
            ++shared.handedOver;
            more_.notify_all(); // readers held back may go on
            guard.unlock();
            ready->Counts.Icons = last.Icons + ready->Icons.Count();
            delivered(*ready);
            last = ready->Counts;
            guard.lock();
        }
    } catch (...) {
        RequestCancel();
        pool.join();
        throw;
    }
    {
        std::lock_guard guard(lock_);
        more_.notify_all();
    }
    pool.join();
    if (failed != jobs)
        Fail(error);
    if (cancel_)
        return last;
    return {shared.directories, shared.files, last.Icons};
}

void TIconBatch::Walk(TShared& shared)
{
    // Readers wait for the walk's end, whatever ends it.
    struct TEnd {
        TIconBatch& batch;
        TShared& shared;
        ~TEnd()
        {
            std::lock_guard guard(batch.lock_);
            shared.walkDone = true;
            batch.more_.notify_all();
        }
    } end{*this, shared};
    const TIconIO io = Importers();
    TFolderWalkHooks hooks;
    hooks.Stopped = [this] { return cancel_.load(); };
    hooks.Entering = [&](const fs::path&) { ++shared.directories; };
    hooks.File = [&](const fs::path& file) {
        ++shared.files;
        if (!TakenFromFolders(io, file))
            return;
        std::lock_guard guard(lock_);
        auto& slot = shared.slots.emplace_back(std::make_unique<TSlot>());
        slot->File = file;
        slot->Counts.Directories = shared.directories;
        slot->Counts.Files = shared.files;
        more_.notify_one();
    };
    WalkFolder(folder_, includeSubfolders_, hooks, passOver_);
}

void TIconBatch::Read(TShared& shared, std::size_t maxAhead)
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
        std::unique_lock guard(lock_);
        for (;;) {
            auto unread = [&] { return shared.handedOver + shared.slots.size() - shared.nextToRead; };
            more_.wait(guard, [&] {
                return cancel_ || (shared.walkDone && unread() == 0) ||
                       (unread() > 0 && shared.nextToRead - shared.handedOver < maxAhead);
            });
            if (cancel_ || unread() == 0)
                return;
            TSlot& slot = *shared.slots[shared.nextToRead++ - shared.handedOver];
            guard.unlock();
            readFile(slot);
            guard.lock();
            slot.read = true;
            read_.notify_all();
        }
    } catch (...) {
        // The other readers and the hand-over end too.
        RequestCancel();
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
