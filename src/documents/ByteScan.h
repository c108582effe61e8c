#pragma once

// Eight bytes looked at in one step. The text of a large document is mostly
// bytes that need nothing done to them; finding the few that do a word at a
// time, rather than a byte at a time, is most of what makes a reader fast.
// Each test marks the bytes it finds by their high bit, exactly (a byte is
// marked only when it is what was asked for), so that the lowest mark is
// the first such byte. Words are read in little-endian order; elsewhere the
// callers go byte by byte.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lintavo::documents {

inline constexpr bool kWordScan = std::endian::native == std::endian::little;
inline constexpr std::size_t kWordBytes = 8;

inline std::uint64_t LoadWord(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, kWordBytes);
    return word;
}

namespace bytescan {
inline constexpr std::uint64_t kEveryByte = 0x0101010101010101;
inline constexpr std::uint64_t kLowBits = 0x7F7F7F7F7F7F7F7F;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080;
}  // namespace bytescan

// The bytes of `word` that are `byte`. No byte's sum carries into the next.
inline std::uint64_t BytesEqual(std::uint64_t word, unsigned char byte) {
    using namespace bytescan;
    const std::uint64_t x = word ^ (kEveryByte * byte);
    return ~(((x & kLowBits) + kLowBits) | x) & kHighBits;
}

// The bytes of `word` below `limit`, which is at most 0x80.
inline std::uint64_t BytesBelow(std::uint64_t word, unsigned char limit) {
    using namespace bytescan;
    return ~((word & kLowBits) + kEveryByte * (0x80u - limit)) & ~word & kHighBits;
}

// Where in its word the first marked byte is.
inline std::size_t FirstMarked(std::uint64_t marks) {
    return static_cast<std::size_t>(std::countr_zero(marks)) / 8;
}

// Whether the word's last byte is marked.
inline bool LastMarked(std::uint64_t marks) {
    return (marks >> 63) != 0;
}

}  // namespace lintavo::documents
