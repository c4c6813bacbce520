// Keyword extraction: the distinct words of an analysed text, weighted by
// their number of occurrences, their tag and their length, highest first.
#ifndef MORVEXA_KEYWORDS_KEYWORDS_H
#define MORVEXA_KEYWORDS_KEYWORDS_H

#include <cstddef>
#include <cstdint>

#include "morvexa.h"

namespace morvexa {

class CPOSmap;

// Weights the distinct words of `text` described by `records` (the records of
// one analysis: byte ranges of text with tag names) and writes one record per
// distinct word text into `keywords` (room for recordCount records): a copy of
// the word's first record with the weight field set, sorted by weight from
// highest to lowest (SortByWeight). A word's weight is its occurrence count,
// changed by the tag of its last occurrence (code in tagMap; a null map knows
// no tag) and divided by 10 when shorter than 4 bytes.
//
// Records that cannot be counted are skipped: an empty or out-of-text range,
// or a tag name longer than 7 bytes. Words are compared by all their bytes.
// Returns 0, writing nothing, when recordCount < 1 or text, records, keywords
// or keywordCount is null; otherwise 1 with *keywordCount records written.
int32_t ExtractKeywords(const char* text, int32_t recordCount, const WordResult* records,
                        WordResult* keywords, int32_t* keywordCount, const CPOSmap* tagMap);

// True when the record names a non-empty byte range inside a text of
// `textLength` bytes.
inline bool RecordInText(const WordResult& record, size_t textLength) {
    return record.start >= 0 && record.length > 0 &&
           static_cast<size_t>(record.start) <= textLength &&
           static_cast<size_t>(record.length) <= textLength - static_cast<size_t>(record.start);
}

// The weight of a word counted `count` times with tag code `tagIndex` and
// `length` bytes long; integer divisions.
int32_t KeywordWeight(int32_t count, uint8_t tagIndex, int32_t length);

// Sorts records[lo..hi] by weight, highest first, in place. Quicksort with
// the first record of a range as pivot; records of equal weight end in the
// order this exact procedure gives, which is not their input order in general.
void SortByWeight(WordResult* records, int32_t lo, int32_t hi);

// One partition step of SortByWeight around records[lo]: heavier or equal
// records to its left, lighter or equal to its right, moving records through
// the hole left by the pivot. Returns the pivot's final position.
int32_t PartitionByWeight(WordResult* records, int32_t lo, int32_t hi);

}  // namespace morvexa

#endif  // MORVEXA_KEYWORDS_KEYWORDS_H
