#pragma once
// The kind of a file told by its first bytes, for files whose extension names no
// importer: executables without one (installer stubs) or with their own (.drv, .scr,
// .mui, .ax, .sys), icons and pictures saved under a wrong name.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// How many of the first bytes ExtensionBySignature looks at.
constexpr std::size_t kSignatureBytes = 64;

// The main extension of the importer for the file that begins with head ("EXE",
// "ICO", "ANI", "ILB", "PNG", ...), or empty when no known signature matches.
std::string_view ExtensionBySignature(std::span<const std::uint8_t> head);
