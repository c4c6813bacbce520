// UTF-8 text turned into the engine's GBK text with nothing lost, and the
// alignment that maps every engine byte back to the original.
//
// Every character with a GBK code goes to the engine as that code. Every
// unit GBK lacks goes as one stand-in character, kStandInCode, and is mapped
// back after analysis. A unit is one character, or a sequence that reads as
// one symbol:
//   - a character followed by variation selectors, emoji skin-tone
//     modifiers, tag characters or the combining keycap (1️⃣, ❤️, 🏴 + tags);
//   - such a unit, GBK lacking it, joined by ZERO WIDTH JOINER to a next
//     character GBK lacks (👨‍👩‍👧 is one unit);
//   - a pair of regional indicators (a flag such as 🇨🇳).
// Characters GBK lacks include the NUL character (the engine reads
// zero-terminated text), the euro sign, ¥ ©, NBSP, zero-width characters,
// Hangul, rare CJK ideographs and every code point above U+FFFF.
#ifndef MORVEXA_API_TEXT_ENGINE_TEXT_H
#define MORVEXA_API_TEXT_ENGINE_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/text/utf8_decode.h"

namespace morvexa {

// The engine character that stands for a unit GBK lacks: the first code of
// GBK's user-defined area AAA1-AFFE, which no Unicode character decodes to.
// The trainer classes that area as symbols that stand alone (class 1), so
// the stand-in never joins a word (train/charset_design.cpp).
constexpr uint32_t kStandInCode = 0xAAA1;

struct EngineText {
    std::string gbk;  // the engine's text; no zero byte
    // For every engine byte offset 0 .. gbk.size(): the byte offset and the
    // code-point offset of the same place in the original UTF-8 text. The
    // second byte of a two-byte character maps to the place of its first.
    std::vector<uint32_t> utf8Byte;
    std::vector<uint32_t> utf8Char;
    // Engine byte offsets of the stand-in characters, ascending.
    std::vector<uint32_t> standIns;

    // True when the engine character at `offset` is a stand-in.
    bool IsStandIn(uint32_t offset) const;
};

// Characters the general path of ToEngineText decodes at a time: a long
// run of units GBK lacks is never decoded whole.
constexpr size_t kDecodeWindowChars = 64;

// How ToEngineText reads the text. kFast writes the common units (a
// character with a GBK code that no extender follows) straight from the
// UTF-8 bytes and decodes the rest with the general path; kGeneral decodes
// every character first: it is the reference that kFast is tested against.
enum class EnginePath { kFast, kGeneral };

// Converts `utf8` into `out` (its buffers are reused). Returns false when the
// text is no valid UTF-8 under `policy` (see DecodeUtf8), filling `error`
// (`out` is then unspecified); with InvalidUtf8::kReplace each invalid
// subpart becomes U+FFFD, itself a character GBK lacks, so it comes back as a
// stand-in over the invalid bytes. Both paths give the same result.
bool ToEngineText(std::string_view utf8, InvalidUtf8 policy, EngineText& out, Utf8Error& error);
bool ToEngineText(std::string_view utf8, InvalidUtf8 policy, EnginePath path, EngineText& out,
                  Utf8Error& error);

}  // namespace morvexa

#endif
