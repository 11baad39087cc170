#include "common/Parallel.h"

#include "common/Error.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace {
thread_local bool insideBatch = false;

// Helper threads started once and kept: a batch per file is common, and a thread
// started anew for each would also build its per-thread state anew.
class TWorkers {
public:
    TWorkers()
    {
        for (unsigned i = 1; i < std::thread::hardware_concurrency(); ++i)
            threads_.emplace_back([this] { Serve(); });
    }
    ~TWorkers()
    {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

    bool HasHelpers() const { return !threads_.empty(); }
    std::mutex& BatchLock() { return batch_; }

    // Runs work on the caller and on every helper that wakes while the caller is at
    // it; returns when all of those have done it. A helper that wakes late (a busy
    // machine may not run it at once) finds the batch closed and is not waited for.
    void Run(const std::function<void()>& work)
    {
        std::unique_lock guard(lock_);
        work_ = &work;
        open_ = true;
        ++generation_;
        guard.unlock();
        wake_.notify_all();
        work();
        guard.lock();
        open_ = false;
        done_.wait(guard, [&] { return active_ == 0; });
        work_ = nullptr;
    }

private:
    void Serve()
    {
        insideBatch = true;
        std::uint64_t seen = 0;
        std::unique_lock guard(lock_);
        for (;;) {
            wake_.wait(guard, [&] { return stopping_ || generation_ != seen; });
            if (stopping_)
                return;
            seen = generation_;
            if (!open_)
                continue;
            const std::function<void()>* work = work_;
            ++active_;
            guard.unlock();
            (*work)();
            guard.lock();
            if (--active_ == 0)
                done_.notify_all();
        }
    }

    std::mutex lock_, batch_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void()>* work_ = nullptr;
    std::uint64_t generation_ = 0;
    std::size_t active_ = 0;
    bool open_ = false, stopping_ = false;
};

TWorkers& Workers()
{
    static TWorkers workers;
    return workers;
}
}

std::size_t RunInParallel(std::size_t count, const std::function<void(std::size_t)>& job, std::string& error)
{
    std::atomic<std::size_t> next{0}, failed{count};
    std::mutex lock;
    auto work = [&] {
        for (std::size_t i; (i = next++) < failed.load();) {
            std::string text;
            try {
                job(i);
                continue;
            } catch (const std::bad_alloc&) {
                text = "Out of memory.";
            } catch (const std::exception& exception) {
                text = CutText(exception.what());
            }
            std::lock_guard guard(lock);
            if (i < failed) {
                failed = i;
                error = text;
            }
        }
    };
    TWorkers& workers = Workers();
    std::unique_lock batch(workers.BatchLock(), std::defer_lock);
    if (count < 2 || insideBatch || !workers.HasHelpers() || !batch.try_lock()) {
        work();
        return failed;
    }
    insideBatch = true;
    workers.Run(work);
    insideBatch = false;
    return failed;
}
