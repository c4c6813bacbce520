// The walk shared by both output forms: which items of a merged sentence form
// the next output word (user-dictionary joining and reduplication after "一").
#ifndef MORVEXA_OUTPUT_OUTPUT_WORD_H
#define MORVEXA_OUTPUT_OUTPUT_WORD_H

#include <cstdint>

#include "segment/word_item.h"

namespace morvexa {

class CTrie;
struct SpecialWordIds;

// Tag code given to a reduplicated word after "一" (the numeral's tag).
constexpr uint8_t kReduplicationTag = 18;

struct OutputWord {
    int32_t span = 1;       // items joined into this word
    int32_t length = 0;     // bytes
    int32_t wordId = -1;    // core id (number placeholder after reduplication)
    uint8_t tag = kNoTag;   // tag code of an ordinary word
    uint8_t mark = kMarkNone;  // the first item's mark before the walk changed it
    bool userWord = false;  // joined by the user dictionary and reported as such
    bool lineEnd = false;   // written without tag and space, gives no record
    char userTag[8] = {};   // the user word's tag name, zero-terminated
};

// Takes the output word that starts at items[b] (1 <= b < count - 1).
// userWords: whether a user-dictionary match counts as a user word (tag and
// id) or only joins items. Marks items[b] as the walk prescribes (101 on a
// user word; the number placeholder id and tag 18 on a reduplication). `ids`
// are the special word ids of the core dictionary the items come from.
OutputWord TakeOutputWord(const char* sentence, WordItem* items, int32_t count, int32_t b,
                          CTrie* userDict, bool userWords, const SpecialWordIds& ids);

}  // namespace morvexa

#endif
