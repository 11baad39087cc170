#pragma once
// How many icons a program, library or ICL file holds, read from its resource
// directory alone, so that a folder of large programs is counted quickly.
#include <cstdint>
#include <filesystem>
#include <span>

// The icon groups of a PE image or, failing that, of an NE file; -1 for any other file.
int CountIconGroups(std::span<const std::uint8_t> file);
// The same for a file on disk; 0 when it is no such file or cannot be read. Never throws.
int CountFileIconGroups(const std::filesystem::path& path);
