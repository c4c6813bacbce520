// Which items of a sentence a word found in the text covers exactly.
#ifndef MORVEXA_OUTPUT_ITEM_SPAN_H
#define MORVEXA_OUTPUT_ITEM_SPAN_H

#include <cstdint>

#include "segment/word_item.h"

namespace morvexa {

// items[0 .. count-1] is a sentence (begin item first, end item last) and
// b an item with 1 <= b < count - 1. A word that starts at items[b].start
// and ends at byte `end` covers items b .. b+span-1 exactly when `end` is the
// start of item b+span. Returns that span (>= 1), or 0 when the word ends
// inside an item, before items[b] ends, or past the sentence-end item.
inline int32_t CoveredItems(const WordItem* items, int32_t count, int32_t b, int32_t end) {
    const int32_t last = count - 1;
    int32_t span = 1;
    while (b + span < last && items[b + span].start < end) ++span;
    return items[b + span].start == end ? span : 0;
}

}  // namespace morvexa

#endif
