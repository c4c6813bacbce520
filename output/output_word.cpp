// The output walk over a merged sentence.
#include "output/output_word.h"

#include "lexicon/trie.h"
#include "output/item_span.h"
#include "output/tag_names.h"
#include "segment/reserved_words.h"

namespace morvexa {

namespace {

// "一" followed by the same known one-character word twice (as in 一步步)
// reads as one word: the three items from b. The third item must not be
// the sentence end, and ids are compared as core-dictionary ids only.
bool IsReduplication(const WordItem* items, int32_t count, int32_t b, int32_t numeralOne) {
    if (numeralOne < 0 || items[b].wordId != numeralOne) return false;
    if (b + 2 >= count - 1) return false;
    const WordItem& second = items[b + 1];
    const WordItem& third = items[b + 2];
    return second.end == second.start + 2 && second.wordId >= 0 &&
           second.wordId == third.wordId;
}

}  // namespace

OutputWord TakeOutputWord(const char* sentence, WordItem* items, int32_t count, int32_t b,
                          CTrie* userDict, bool userWords, const SpecialWordIds& ids) {
    OutputWord word;
    WordItem& first = items[b];
    word.mark = first.mark;
    word.span = 1;
    if (userDict != nullptr) {
        int32_t userId = -1;
        char tag[8] = {};
        const int32_t length = userDict->LongestPrefix(sentence + first.start, &userId, tag);
        if (length > 0) {
            const int32_t covered = CoveredItems(items, count, b, first.start + length);
            if (covered > 0) {
                word.span = covered;
                if (userWords) {
                    word.userWord = true;
                    CopyTagName(word.userTag, tag);
                    first.mark = kMarkUserWord;
                    first.wordId = userId;
                }
            }
        }
    }
    word.length = items[b + word.span].start - first.start;
    if (!word.userWord && IsReduplication(items, count, b, ids.numeralOne)) {
        word.span = 3;
        word.length = items[b + 2].end - first.start;
        first.wordId = ids.number;
        first.tag = kTagNumeral;  // a reduplicated word after "一" is a numeral
    }
    word.wordId = first.wordId;
    word.tag = first.tag;
    word.lineEnd = !word.userWord && word.mark == kMarkLineEnd;
    return word;
}

}  // namespace morvexa
