// Search mode: the dictionary parts of long words, so that a full-text index
// also finds 清华 and 大学 inside 清华大学.
//
// For a chosen word of three or more characters, every core-dictionary word
// of exactly two characters inside it is a part; for a word of four or more
// characters, so is every dictionary word of exactly three characters. A
// character is one GBK character as the dictionary reads it (char_code.h):
// an ASCII byte counts as one character, a lead byte and its trail byte as
// one. A part never equals the whole word, and each part is reported once
// with its own byte span.
#ifndef MORVEXA_SEGMENT_SEARCH_PARTS_H
#define MORVEXA_SEGMENT_SEARCH_PARTS_H

#include <cstdint>
#include <vector>

namespace morvexa {

class CPDAT;

// Bytes [start, end) of the engine's GBK text.
struct ByteSpan {
    int32_t start = 0;
    int32_t end = 0;
    bool operator==(const ByteSpan& other) const {
        return start == other.start && end == other.end;
    }
};

// Part lengths in characters and the shortest word each one applies to.
constexpr int32_t kSearchShortPartChars = 2;   // parts of words of 3+ characters
constexpr int32_t kSearchLongPartChars = 3;    // parts of words of 4+ characters

class CSearchParts {
public:
    // Non-owning; the dictionary must outlive this object.
    explicit CSearchParts(const CPDAT& coreDict);

    // Appends to `parts` the parts of the word text[word.start, word.end),
    // ordered by start, then length. A word of fewer than three characters,
    // or an empty or reversed span, has none.
    void AppendParts(const char* text, ByteSpan word, std::vector<ByteSpan>& parts) const;

    // Search-mode spans of a sentence: the chosen `words` (normally in text
    // order, not overlapping) and all their parts, ordered by start, then length,
    // without duplicates. Replaces the contents of `spans`.
    void SearchSpans(const char* text, const std::vector<ByteSpan>& words,
                     std::vector<ByteSpan>& spans) const;

private:
    const CPDAT& coreDict;
    // Character starts of the word being split, reused between words.
    mutable std::vector<int32_t> charStarts;
};

}  // namespace morvexa

#endif
