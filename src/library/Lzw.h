#pragma once
// The LZW decoder for payloads written by the Unix `compress -c`: magic 1F 9D, a flags
// byte (maximum code width 9 to 16, block-mode bit), then codes of 9 bits upward.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Decodes one complete stream; throws EVexilonError for a damaged stream and for one
// that would decode to more than maxOutput bytes.
std::vector<std::uint8_t> LzwDecode(std::span<const std::uint8_t> stream, std::size_t maxOutput);
