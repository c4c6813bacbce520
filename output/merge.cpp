// Granularity and field dictionary merging of a segmented sentence.
#include "api/main_system.h"
#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"
#include "lexicon/pos_table.h"
#include "output/item_span.h"

namespace morvexa {

int32_t CMainSystem::MergeByDictionary(const char* sentence, const WordItem* source,
                                       int32_t sourceCount, WordItem* dest, int32_t& destCount,
                                       const CPDAT* dict, const CPOS* tags, uint8_t mark) {
    destCount = 0;
    if (sourceCount < 2) return destCount;
    // In place (dest == source) works because dest[k] is written only after
    // everything read from source[b .. b+span] with k <= b.
    int32_t k = 1;
    int32_t b = 1;
    while (b < sourceCount - 1) {
        const WordItem& first = source[b];
        int32_t span = 1;
        bool matched = false;
        int32_t dictId = -1;
        if (dict != nullptr) {
            const int32_t length = dict->LongestMatch(sentence + first.start, &dictId);
            if (length > 0) {
                const int32_t covered =
                    CoveredItems(source, sourceCount, b, first.start + length);
                if (covered > 0) {
                    span = covered;
                    matched = true;
                }
            }
        }
        WordItem word;
        word.start = first.start;
        word.end = source[b + span].start;
        word.weight = first.weight;
        if (matched) {
            // A merged run of items is no core-dictionary word; a single
            // re-tagged item still is.
            word.wordId = span == 1 ? first.wordId : -1;
            word.mark = mark;
            const uint8_t tag = tags != nullptr ? tags->FirstTag(dictId) : kNoTag;
            // A merged word without a tag entry gets the tagger's default.
            word.tag = tag == kNoTag ? kTagDefault : tag;
        } else {
            word.wordId = first.wordId;
            word.mark = first.mark;
            word.tag = first.tag;
        }
        dest[k++] = word;
        b += span;
    }
    dest[k++] = source[sourceCount - 1];
    destCount = k;
    return destCount;
}

}  // namespace morvexa
