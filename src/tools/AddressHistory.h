#pragma once
// The address history of the web page browser: without size limit in the window, kept
// in the settings (section "ImportWeb", "HistURLCount" and "HistURL0", "HistURL1", ...)
// as far as they have keys.
#include <string>
#include <vector>

class TConfig;

class TAddressHistory {
public:
    const std::vector<std::string>& Entries() const { return entries_; }
    // Puts the address at the top, moving it there when it is listed already.
    void Put(const std::string& address);
    // The stored addresses, sorted as the address box sorts when it is filled (without
    // regard to letter case); blanks and repeats skipped.
    void Load(const TConfig& config);
    // In list order from "HistURL0"; the count says how many were stored.
    void Save(TConfig& config) const;

private:
    std::vector<std::string> entries_;
};
