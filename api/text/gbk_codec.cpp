/*
 * Maps a GBK character code back to its Unicode code point through the generated cell table, the
 * reverse of GbkCodeOf.
 */
#include "api/text/gbk_codec.h"

namespace morvexa {

char32_t CodePointOfGbk(uint32_t code) {
    if (code < 0x80) return code;
    const uint32_t lead = code >> 8;
    const uint32_t trail = code & 0xFF;
    if (lead < gbk_table::kFirstLead || lead > 0xFE || trail < gbk_table::kFirstTrail ||
        trail > 0xFE) {
        return kNoCodePoint;
    }
    // Example: code 0x8140 has lead 0x81 and trail 0x40, so it reads cell 0.
    const uint16_t cp = gbk_table::kCodePointOfCell[(lead - gbk_table::kFirstLead) *
                                                        gbk_table::kTrailCount +
                                                    (trail - gbk_table::kFirstTrail)];
    return cp != 0 ? cp : kNoCodePoint;
}

}  // namespace morvexa
