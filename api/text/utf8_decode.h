// Strict UTF-8 decoding with the byte offset of every character, and the
// place and reason of the first invalid sequence.
#ifndef MORVEXA_API_TEXT_UTF8_DECODE_H
#define MORVEXA_API_TEXT_UTF8_DECODE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "morvexa.hpp"  // InvalidUtf8

namespace morvexa {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// InvalidUtf8 (morvexa.hpp) says what to do with bytes that are no valid
// UTF-8: kError stops decoding with an error naming the byte offset,
// kReplace turns each maximal invalid subpart into one U+FFFD.

// One decoded character: its code point and where its bytes lie in the text.
struct Utf8Char {
    char32_t codePoint = 0;
    uint32_t byteStart = 0;
    uint32_t byteLength = 0;
};

struct Utf8Error {
    size_t byteOffset = 0;  // first byte of the invalid sequence
    std::string reason;     // "truncated sequence", "overlong encoding", ...
};

// The valid UTF-8 character at `p` (`remaining` >= 1 bytes): its length in
// bytes, its code point in `codePoint`; 0 when the bytes there are no valid
// character (codePoint unspecified). Valid UTF-8 is the shortest form of a
// code point up to U+10FFFF that is no surrogate. Inline: the converters'
// loops call it for every character.
inline uint32_t DecodeValidChar(const unsigned char* p, size_t remaining, char32_t& codePoint) {
    const uint32_t lead = p[0];
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead < 0xC2) return 0;  // a continuation byte, or an overlong 2-byte lead
    // b1, b2, b3: the payload bits of the bytes after the lead; above 0x3F
    // when a byte is no continuation byte.
    if (lead < 0xE0) {
        if (remaining < 2) return 0;
        const uint32_t b1 = p[1] ^ 0x80u;
        if (b1 > 0x3F) return 0;
        codePoint = (lead & 0x1Fu) << 6 | b1;
        return 2;
    }
    if (lead < 0xF0) {
        if (remaining < 3) return 0;
        const uint32_t b1 = p[1] ^ 0x80u, b2 = p[2] ^ 0x80u;
        if ((b1 | b2) > 0x3F) return 0;
        codePoint = (lead & 0x0Fu) << 12 | b1 << 6 | b2;
        // Not overlong, no surrogate (D800-DFFF).
        return codePoint >= 0x800 && codePoint - 0xD800 >= 0x800 ? 3 : 0;
    }
    if (lead < 0xF5) {
        if (remaining < 4) return 0;
        const uint32_t b1 = p[1] ^ 0x80u, b2 = p[2] ^ 0x80u, b3 = p[3] ^ 0x80u;
        if ((b1 | b2 | b3) > 0x3F) return 0;
        codePoint = (lead & 0x07u) << 18 | b1 << 12 | b2 << 6 | b3;
        return codePoint >= 0x10000 && codePoint <= 0x10FFFF ? 4 : 0;
    }
    return 0;
}

// False, filling `error`, when `text` is 4 GiB or more: offsets into a text
// are 32-bit.
bool FitsOffsets(std::string_view text, Utf8Error& error);

// Decodes `text` into `chars` (cleared first). Valid UTF-8 is the shortest
// form of a code point up to U+10FFFF that is no surrogate. With
// InvalidUtf8::kError returns false at the first invalid sequence and fills
// `error` (chars then holds the characters before it); with kReplace always
// returns true, following the W3C/Unicode "maximal subpart" practice: an
// invalid sequence is replaced up to the first byte that cannot continue it.
// Texts of 4 GiB or more are refused (offsets are 32-bit).
bool DecodeUtf8(std::string_view text, InvalidUtf8 policy, std::vector<Utf8Char>& chars,
                Utf8Error& error);

// Decodes as DecodeUtf8 does, but at most `maxChars` characters from byte
// `pos` on, appending them to `chars` and moving `pos` past them: a long
// text can be decoded a window at a time. Characters never depend on the
// bytes after them, so the windows give what one call would.
bool DecodeUtf8Some(std::string_view text, size_t& pos, size_t maxChars, InvalidUtf8 policy,
                    std::vector<Utf8Char>& chars, Utf8Error& error);

// Checks the whole of `text` as DecodeUtf8 with InvalidUtf8::kError would,
// without keeping its characters: false with `error` at the first invalid
// sequence.
bool CheckUtf8(std::string_view text, Utf8Error& error);

// Appends the UTF-8 form of `codePoint` (a valid scalar value) to `out`.
void AppendUtf8(char32_t codePoint, std::string& out);

}  // namespace morvexa

#endif
