/*
 * Keeps a folder list newest first, without repeats and at most kLimit long, and maps it to and
 * from the numbered keys prefix1 to prefix10 of a TConfig section.
 */
#include "app/FolderHistory.h"

#include "app/Config.h"
#include "common/Text.h"

#include <algorithm>

bool TFolderHistory::Put(const std::string& folder)
{
    // Exact comparison, so folder names differing only in case are both kept.
    if (std::ranges::find(entries_, folder) != entries_.end())
        return false;
    // With 10 entries, the list is cut to 9, and the insert brings it back to 10.
    if (entries_.size() >= kLimit)
        entries_.resize(kLimit - 1);
    entries_.insert(entries_.begin(), folder);
    return true;
}

void TFolderHistory::Load(const TConfig& config, const std::string& section, const std::string& prefix)
{
    entries_.clear();
    for (std::size_t i = 1; i <= kLimit; ++i) {
        std::string folder = config.GetString(section, prefix + std::to_string(i));
        if (!IsBlank(folder) && std::ranges::find(entries_, folder) == entries_.end())
            entries_.push_back(folder);
    }
}

void TFolderHistory::Save(TConfig& config, const std::string& section, const std::string& prefix) const
{
    std::size_t key = 1;
    for (const std::string& folder : entries_)
        if (!IsBlank(folder) && key <= kLimit)
            config.SetString(section, prefix + std::to_string(key++), folder);
    // Blanking the rest removes older entries left in the file by a longer history.
    for (; key <= kLimit; ++key)
        config.SetString(section, prefix + std::to_string(key), "");
}
