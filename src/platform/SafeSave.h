#pragma once
#include <cstdint>
#include <filesystem>
#include <span>

// Writes the bytes to a temporary file in the target's folder and renames it over
// the target, so a failed save never leaves a half-written file where a good one was.
// A replaced file keeps its rights (and owner where allowed) and is synced to the disk
// before the rename; a new file gets the rights the umask gives and is not synced.
// A symbolic link stays, and the file it points at is replaced.
// Throws EVexilonError with the system's reason.
void SaveFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);
