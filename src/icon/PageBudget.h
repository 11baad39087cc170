#pragma once
#include <cstddef>
#include <cstdint>

// How many page bytes the reading of one file may add: sixteen times the file's size
// and 64 MB more. Directory entries that point at the same bytes again and again
// must not blow a small file up into gigabytes of pages.
class TPageBudget {
public:
    explicit TPageBudget(std::size_t fileSize) : left_(16 * std::uint64_t(fileSize) + (std::uint64_t(64) << 20)) {}

    // True, and the bytes are taken, while the budget lasts.
    bool Take(std::size_t bytes)
    {
        if (bytes > left_)
            return false;
        left_ -= bytes;
        return true;
    }

private:
    std::uint64_t left_;
};
