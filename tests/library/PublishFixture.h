#pragma once
// Publish library packages for tests, their payload made by the system's `compress`.
#include "TestSupport.h"
#include "library/PublishLibrary.h"

#include <filesystem>
#include <vector>

struct TPackageEntry {
    TPublishLibraryItem Item; // DataSize is taken from the content
    TBytes Content;
};

// Writes the package; false when `compress` is not installed.
bool MakePackageWithCompress(const std::filesystem::path& file, const std::string& title,
                             const std::vector<TPackageEntry>& entries);

// Three small libraries "Zebras", "Ants" and "Moths" as ICL files in the folder, with
// 2, 3 and 1 icons; their paths in that order.
std::vector<std::filesystem::path> MakeThreeLibraries(const std::filesystem::path& folder);
