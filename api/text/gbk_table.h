// The GBK table of the library, generated at build time from the C library's
// own GBK converter (cmake/gbk_table_gen.cpp). Read through gbk_codec.h.
#ifndef MORVEXA_API_TEXT_GBK_TABLE_H
#define MORVEXA_API_TEXT_GBK_TABLE_H

#include <cstdint>

namespace morvexa {
namespace gbk_table {

// Two-byte codes: lead 0x81-0xFE, trail 0x40-0xFE (0x7F included in the
// layout, never a character).
constexpr uint32_t kFirstLead = 0x81;
constexpr uint32_t kFirstTrail = 0x40;
constexpr uint32_t kTrailCount = 0xFE - kFirstTrail + 1;
constexpr uint32_t kCellCount = (0xFE - kFirstLead + 1) * kTrailCount;

// Code point of every two-byte code, cell (lead - 0x81) * kTrailCount +
// (trail - 0x40); 0 where the code is no character.
extern const uint16_t kCodePointOfCell[kCellCount];

// GBK code of every code point from U+0080 to U+FFFF (0: none), in pages of
// 256 by the code point's high byte: kCodeOfPage[kPageOfHighByte[cp >> 8]]
// [cp & 0xFF]. Page 0 is all zeros, for the high bytes without any code.
extern const uint8_t kPageOfHighByte[256];
extern const uint16_t kCodeOfPage[][256];

}  // namespace gbk_table
}  // namespace morvexa

#endif
