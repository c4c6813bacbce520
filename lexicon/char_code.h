// Character codes: one GBK character read as a 16-bit number.
//
// A byte 0x00-0x7F is a one-byte character whose code is the byte value.
// Any other byte starts a two-byte character with code first * 256 + second
// (both unsigned), unless it is the last byte of the string, in which case it
// stands alone with its unsigned value 0x80-0xFF.
//
// A NUL byte is read as the one-byte character 0 (never part of a dictionary
// word), so a string with an embedded NUL cannot alias a different word.
#ifndef MORVEXA_LEXICON_CHAR_CODE_H
#define MORVEXA_LEXICON_CHAR_CODE_H

#include <cstddef>
#include <cstdint>

namespace morvexa {

constexpr uint32_t kCharCodeCount = 65536;

// Reads the character at `text`, of which `remaining` bytes (at least 1)
// belong to the string. Stores the number of bytes used (1 or 2) in `width`.
inline uint32_t ReadCharCode(const char* text, size_t remaining, uint32_t& width) {
    const unsigned char first = static_cast<unsigned char>(text[0]);
    if (first < 0x80 || remaining < 2) {
        width = 1;
        return first;
    }
    width = 2;
    return first * 256u + static_cast<unsigned char>(text[1]);
}

// Same reading for a NUL-terminated string; `text[0]` must not be NUL. A lead
// byte followed by the terminating NUL stands alone.
inline uint32_t ReadCharCodeZ(const char* text, uint32_t& width) {
    const unsigned char first = static_cast<unsigned char>(text[0]);
    const unsigned char second = first < 0x80 ? 0 : static_cast<unsigned char>(text[1]);
    if (second == 0) {
        width = 1;
        return first;
    }
    width = 2;
    return first * 256u + second;
}

}  // namespace morvexa

#endif
