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

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/text/utf8_decode.h"

namespace morvexa {

// The engine character that stands for a unit GBK lacks: the first code of
// GBK's user-defined area AAA1-AFFE, which no Unicode character decodes to.
// The model's character table should class it as a symbol that stands alone;
// the shipped table classes the whole user-defined area 0 (like a Chinese
// character), and the engine then treats it as an unknown character.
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

// Converts `utf8` into `out`. Returns false when the text is no valid UTF-8
// under `policy` (see DecodeUtf8), filling `error`; with
// InvalidUtf8::kReplace each invalid subpart becomes U+FFFD, itself a
// character GBK lacks, so it comes back as a stand-in over the invalid bytes.
bool ToEngineText(std::string_view utf8, InvalidUtf8 policy, EngineText& out, Utf8Error& error);

}  // namespace morvexa

#endif
