#pragma once
// A history of folders for a folder box: newest first, at most ten, kept in the
// settings under numbered keys ("HistFolder1" to "HistFolder10").
#include <string>
#include <vector>

class TConfig;

class TFolderHistory {
public:
    static constexpr std::size_t kLimit = 10;

    const std::vector<std::string>& Entries() const { return entries_; }
    // Puts the folder at the top unless it is listed already; a full history loses its
    // last entry first. True when the folder was put in.
    bool Put(const std::string& folder);
    // Keys prefix1 to prefix10 of the section; blank entries and repeats are skipped.
    void Load(const TConfig& config, const std::string& section, const std::string& prefix);
    // The non-blank entries in order from prefix1; the keys beyond them are emptied.
    void Save(TConfig& config, const std::string& section, const std::string& prefix) const;

private:
    std::vector<std::string> entries_;
};
