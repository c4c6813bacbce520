// The core dictionary's special words (sentence ends, placeholders, quotes)
// and their ids in one dictionary. The ids belong to whoever owns the
// dictionary (the model, the trainer, a test) and are handed to the
// pre-processor, the taggers and the output walk by that owner.
#ifndef MORVEXA_SEGMENT_RESERVED_WORDS_H
#define MORVEXA_SEGMENT_RESERVED_WORDS_H

#include <cstdint>

namespace morvexa {

struct SpecialWordIds {
    int32_t sentenceBegin = -1;   // "始##始"
    int32_t sentenceEnd = -1;     // "末##末"
    int32_t stringWord = -1;      // "未##串"
    int32_t personName = -1;      // "未##人"
    int32_t placeName = -1;       // "未##地"
    int32_t organisation = -1;    // "未##团"
    int32_t timeWord = -1;        // "未##时"
    int32_t number = -1;          // "未##数"
    int32_t properNoun = -1;      // "未##专"
    int32_t openDoubleQuote = -1; // "“"
    int32_t closeDoubleQuote = -1;// "”"
    int32_t openSingleQuote = -1; // "‘"
    int32_t closeSingleQuote = -1;// "’"
    int32_t dash = -1;            // "———"
    int32_t numeralOne = -1;      // "一"
};

// The fifteen special words as GBK byte strings, in lookup order (the order
// of the fields above). The first nine must be in the core dictionary.
extern const char* const kSpecialWords[15];
constexpr int kRequiredSpecialWords = 9;

// Looks every special word up with `lookup` (exact match, -1 when absent) and
// fills `ids` in field order. Returns false when a required word is missing.
template <class Lookup>
bool LookupSpecialWordIds(Lookup&& lookup, SpecialWordIds& ids) {
    int32_t* fields[15] = {&ids.sentenceBegin, &ids.sentenceEnd, &ids.stringWord,
                           &ids.personName, &ids.placeName, &ids.organisation,
                           &ids.timeWord, &ids.number, &ids.properNoun,
                           &ids.openDoubleQuote, &ids.closeDoubleQuote,
                           &ids.openSingleQuote, &ids.closeSingleQuote, &ids.dash,
                           &ids.numeralOne};
    bool complete = true;
    for (int i = 0; i < 15; ++i) {
        *fields[i] = lookup(kSpecialWords[i]);
        if (i < kRequiredSpecialWords && *fields[i] < 0) complete = false;
    }
    return complete;
}

}  // namespace morvexa

#endif
