#pragma once
#include <filesystem>

// The path made absolute against the current folder, with "." and ".." taken out by
// name; the letter case and everything else stay as given. A blank path stays as it is.
std::filesystem::path FullPath(const std::filesystem::path& path);
