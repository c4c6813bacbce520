// The result string: every output word followed by "/tag " or " ".
#include <cstring>

#include "api/main_system.h"
#include "output/output_word.h"
#include "output/tag_names.h"

namespace morvexa {

// Appends the words of items 1 to count-2 (the first and last items are skipped) to resultText,
// and returns the text's total length.
size_t CMainSystem::AppendResultText(const char* sentence, WordItem* items, int32_t count,
                                     int tagged) {
    const bool withTags = tagged != 0;
    const CPOSmap* map = CurrentMap();
    int32_t b = 1;
    // b advances by word.span, so one output word can cover several items.
    while (b < count - 1) {
        const int32_t start = items[b].start;
        const OutputWord word = TakeOutputWord(sentence, items, count, b, userDict, withTags, specialIds);
        const char* tagName = "";
        size_t tagLength = 0;
        if (withTags && !word.lineEnd) {
            tagName = word.userWord ? word.userTag : TagNameOf(map, word.tag);
            tagLength = std::strlen(tagName);
        }
        const size_t length = static_cast<size_t>(word.length);
        size_t needed = length;
        // Example: a 4-byte word tagged "n" needs 4 + 1 + 1 + 1 = 7 bytes, for "word/n ". A
        // line-end word needs only its own bytes, with no tag and no space.
        if (!word.lineEnd) needed += (withTags ? 1 + tagLength : 0) + 1;
        // The extra byte leaves room for the terminating zero. If reserving fails, the words
        // written so far are kept and still terminated.
        if (!ReserveResult(resultLength + needed + 1)) break;
        char* out = resultText.get() + resultLength;
        std::memcpy(out, sentence + start, length);
        out += length;
        if (!word.lineEnd) {
            if (withTags) {
                *out++ = '/';
                std::memcpy(out, tagName, tagLength);
                out += tagLength;
            }
            *out++ = ' ';
        }
        resultLength += needed;
        b += word.span;
    }
    resultText[resultLength] = '\0';
    return resultLength;
}

}  // namespace morvexa
