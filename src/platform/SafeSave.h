#pragma once
#include <cstdint>
#include <filesystem>
#include <span>

// Writes the bytes to a temporary file in the target's folder and renames it over
// the target, so a failed save never leaves a half-written file where a good one was.
// Throws EVexilonError with the system's reason.
void SaveFileAtomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);
