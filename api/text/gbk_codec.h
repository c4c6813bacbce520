// GBK character codes of Unicode code points and back, from the library's
// own table (no iconv at run time).
//
// A GBK code here is a character code as lexicon/char_code.h reads it: an
// ASCII byte 0x00-0x7F, or lead * 256 + trail for a two-byte character.
// Characters the C library's converter writes as one byte at or above 0x80
// (the euro sign) have no GBK code here: the engine would read that byte as
// the lead byte of a pair.
#ifndef MORVEXA_API_TEXT_GBK_CODEC_H
#define MORVEXA_API_TEXT_GBK_CODEC_H

#include <cstdint>

#include "api/text/gbk_table.h"

namespace morvexa {

constexpr uint32_t kNoGbkCode = 0xFFFFFFFFu;
constexpr char32_t kNoCodePoint = 0xFFFFFFFFu;

// The GBK code of `codePoint`, or kNoGbkCode when GBK lacks it. (Inline:
// the text converter calls it for every character.)
inline uint32_t GbkCodeOf(char32_t codePoint) {
    if (codePoint < 0x80) return codePoint;
    if (codePoint > 0xFFFF) return kNoGbkCode;
    const uint16_t code =
        gbk_table::kCodeOfPage[gbk_table::kPageOfHighByte[codePoint >> 8]][codePoint & 0xFF];
    return code != 0 ? code : kNoGbkCode;
}

// The code point of GBK code `code`, or kNoCodePoint when the code is no
// character (a lone byte 0x80-0xFF, a user-defined or unassigned code).
char32_t CodePointOfGbk(uint32_t code);

}  // namespace morvexa

#endif
