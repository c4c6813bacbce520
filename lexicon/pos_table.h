// Tag frequency table: for each word id of a dictionary, the tags the word
// can carry and how often it carried each (".pos" and "nr.role" files).
#ifndef MORVEXA_LEXICON_POS_TABLE_H
#define MORVEXA_LEXICON_POS_TABLE_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lexicon/model_contract.h"
#include "lexicon/prefetch.h"

namespace morvexa {

// One candidate tag of a word. 8 bytes; the 3 reserved bytes are never read.
struct TagEntry {
    uint8_t tag = kNoTag;
    uint8_t reserved[3] = {0, 0, 0};
    int32_t frequency = 0;
};
static_assert(sizeof(TagEntry) == 8, "TagEntry is an 8-byte record");

inline TagEntry MakeTagEntry(uint8_t tag, int32_t frequency) {
    TagEntry entry;
    entry.tag = tag;
    entry.frequency = frequency;
    return entry;
}

// Where a word's entries lie: entries[first .. first + count - 1]; first is
// -1 for a word without entries (count is then ignored).
struct TagSpan {
    int32_t first = -1;
    int32_t count = -1;
};
static_assert(sizeof(TagSpan) == 8, "TagSpan is an 8-byte record");

// File layout (little-endian): entryCount, wordCount (int32 each); entryCount
// records of tag (1 byte), 3 ignored bytes, frequency (int32); wordCount
// records of first, count (int32 each), indexed by word id.
class CPOS {
public:
    CPOS() = default;
    virtual ~CPOS() = default;

    // Loads a table file. Returns false, leaving the table unchanged, when the
    // file is missing, its size differs from what its counts require, a count
    // or a frequency is negative, or a span points outside the entries.
    bool Load(const char* path);
    // Writes the table in the format Load reads (reserved bytes zero).
    bool Save(const char* path) const;
    // Replaces the table; validated like Load, false leaves it unchanged.
    bool Assign(std::vector<TagEntry> newEntries, std::vector<TagSpan> newSpans);

    // The word's first entry and, through *count, the number of its entries
    // (entry order is significant: ties go to earlier entries). For an id
    // outside 0 .. wordCount-1 or a word whose span has first -1, stores 0 and
    // returns null. The pointer lives as long as the table's contents.
    const TagEntry* Tags(int32_t id, int32_t* count) const {
        if (!IsWordId(id) || spans[static_cast<size_t>(id)].first == -1) {
            if (count != nullptr) *count = 0;
            return nullptr;
        }
        const TagSpan& span = spans[static_cast<size_t>(id)];
        if (count != nullptr) *count = span.count;
        return &entries[static_cast<size_t>(span.first)];
    }
    // Starts reading what Tags(id) will read first, so that the reads of
    // many words overlap. Changes nothing.
    void PrefetchTags(int32_t id) const {
        if (IsWordId(id)) PrefetchForRead(&spans[static_cast<size_t>(id)]);
    }
    // Position of an entry returned by Tags among all entries
    // (0 .. EntryCount()-1), for values kept per entry elsewhere.
    size_t EntryIndex(const TagEntry* entry) const { return static_cast<size_t>(entry - entries.data()); }
    // Entry `index` (0 .. EntryCount()-1).
    const TagEntry& EntryAt(size_t index) const { return entries[index]; }
    // Changes whenever the entries are replaced.
    uint64_t Generation() const { return generation; }
    // The tag of the word's first entry; 255 for an unknown id or a word
    // without entries.
    uint8_t FirstTag(int32_t id) const;

    int32_t EntryCount() const { return entryCount; }
    int32_t WordCount() const { return wordCount; }

private:
    std::vector<TagEntry> entries;
    int32_t entryCount = 0;
    int32_t wordCount = 0;
    std::vector<TagSpan> spans;
    // 0 <= id < wordCount, in one comparison (wordCount is never negative).
    bool IsWordId(int32_t id) const { return static_cast<uint32_t>(id) < static_cast<uint32_t>(wordCount); }
    uint64_t generation = 0;
};

}  // namespace morvexa

#endif
