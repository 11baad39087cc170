/*
 * Keeps the address list in memory and moves it to and from the settings' numbered keys; Key(3) is
 * "HistURL3".
 */
#include "tools/AddressHistory.h"

#include "app/Config.h"
#include "common/Text.h"

#include <algorithm>

namespace {
const char* const kSection = "ImportWeb";
// The settings have keys "HistURL0" to "HistURL80".
constexpr int kStoredAddresses = 81;

std::string Key(int index) { return "HistURL" + std::to_string(index); }
}

void TAddressHistory::Put(const std::string& address)
{
    // Every copy is removed before the insert, so the address appears once, at the top.
    std::erase(entries_, address);
    entries_.insert(entries_.begin(), address);
}

void TAddressHistory::Load(const TConfig& config)
{
    entries_.clear();
    // A stored count of 100 reads 81 addresses; a negative count reads none.
    int count = std::clamp(config.GetInteger(kSection, "HistURLCount"), 0, kStoredAddresses);
    for (int i = 0; i < count; ++i) {
        std::string address = config.GetString(kSection, Key(i));
        if (!IsBlank(address) && std::find(entries_.begin(), entries_.end(), address) == entries_.end())
            entries_.push_back(address);
    }
    // The sort is stable, so addresses that differ only in case keep their stored order.
    std::stable_sort(entries_.begin(), entries_.end(), [](const std::string& a, const std::string& b) { return LessIgnoringCase(a, b); });
}

void TAddressHistory::Save(TConfig& config) const
{
    int count = std::min(static_cast<int>(entries_.size()), kStoredAddresses);
    config.SetInteger(kSection, "HistURLCount", count);
    // All 81 keys are written, those past the count left empty, so a shorter list clears what a
    // longer one left.
    for (int i = 0; i < kStoredAddresses; ++i)
        config.SetString(kSection, Key(i), i < count ? entries_[i] : std::string());
}
