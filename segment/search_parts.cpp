#include "segment/search_parts.h"

#include <algorithm>

#include "lexicon/char_code.h"
#include "lexicon/pdat.h"

namespace morvexa {

CSearchParts::CSearchParts(const CPDAT& dict) : coreDict(dict) {}

void CSearchParts::AppendParts(const char* text, ByteSpan word, std::vector<ByteSpan>& parts) const {
    if (text == nullptr || word.end <= word.start) return;
    // Character boundaries within the word, plus the word's end. A lead byte
    // at the word's last byte stands alone, as the dictionary reads it.
    charStarts.clear();
    for (int32_t at = word.start; at < word.end;) {
        charStarts.push_back(at);
        uint32_t width = 1;
        ReadCharCode(text + at, static_cast<size_t>(word.end - at), width);
        at += static_cast<int32_t>(width);
    }
    const int32_t charCount = static_cast<int32_t>(charStarts.size());
    charStarts.push_back(word.end);
    if (charCount <= kSearchShortPartChars) return;

    for (int32_t first = 0; first < charCount; ++first) {
        for (int32_t chars : {kSearchShortPartChars, kSearchLongPartChars}) {
            // Shorter than the word, so a part never equals the whole word.
            if (chars >= charCount || first + chars > charCount) continue;
            const int32_t start = charStarts[first];
            const int32_t end = charStarts[first + chars];
            if (coreDict.LookupN(text + start, static_cast<uint32_t>(end - start)) >= 0) {
                parts.push_back(ByteSpan{start, end});
            }
        }
    }
}

void CSearchParts::SearchSpans(const char* text, const std::vector<ByteSpan>& words,
                               std::vector<ByteSpan>& spans) const {
    spans.clear();
    for (const ByteSpan& word : words) {
        spans.push_back(word);
        AppendParts(text, word, spans);
    }
    std::sort(spans.begin(), spans.end(), [](const ByteSpan& a, const ByteSpan& b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    // Parts of one word are distinct, but a caller's list may repeat a word.
    spans.erase(std::unique(spans.begin(), spans.end()), spans.end());
}

}  // namespace morvexa
