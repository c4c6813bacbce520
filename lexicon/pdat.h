// CPDAT: a static word dictionary stored as a double-array trie over GBK
// character codes (see char_code.h). Each word has a dense id 0..wordCount-1
// in the order of the word list it was built from.
//
// The ".pdat" file: codeMap (65536 int32), maxIndex (int32), wordCount
// (int32), then cells[0..maxIndex] as base, check, id (int32 each); all
// little-endian, 262152 + 12 * (maxIndex + 1) bytes in total.
//
// Lookups never change the object and may run concurrently once it is loaded
// or built; Load, Save and Build must not run concurrently with anything else.
#ifndef MORVEXA_LEXICON_PDAT_H
#define MORVEXA_LEXICON_PDAT_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lexicon/large_table_allocator.h"

namespace morvexa {

// One cell of the double array.
// base: child offset b (b >= 1) of a node with children, stored as -b when a
// word also ends here; -(own index) for a word end without children; -1 free.
// check: parent cell, -2 for the root's children, -1 free.
// id: word id when a word ends here, else -1.
struct PdatCell {
    int32_t base;
    int32_t check;
    int32_t id;
};
static_assert(sizeof(PdatCell) == 12, "PdatCell is stored as three int32");

constexpr int32_t kPdatHeaderBytes = 262152;

class CPDAT {
public:
    // Empty dictionary: every lookup answers absent.
    CPDAT();
    CPDAT(const CPDAT&) = delete;
    CPDAT& operator=(const CPDAT&) = delete;

    // Highest cell index in use; -1 while the dictionary has no cells.
    virtual int32_t MaxIndex() const;

    // Longest dictionary word that is a prefix of the NUL-terminated `text`.
    // Returns its length in bytes (0 if none); stores its id, or -1, through
    // `idOut` when not null.
    virtual int32_t LongestMatch(const char* text, int32_t* idOut) const;

    // Id of the word made of exactly the first `length` bytes, or -1 (also
    // for length 0).
    virtual int32_t LookupN(const char* bytes, uint32_t length) const;

    // Id of the NUL-terminated `word`, or -1 (also for the empty string).
    virtual int32_t Lookup(const char* word) const;

    // Reads a ".pdat" file. Returns false, leaving the object unchanged, when
    // the file cannot be opened or is damaged (wrong size, counts or links out
    // of range).
    virtual bool Load(const char* path);

    // Writes the ".pdat" file. Returns false when it cannot be created or
    // written completely. A dictionary without cells is written with
    // maxIndex -1, which Load reads back as an empty dictionary.
    virtual bool Save(const char* path) const;

    // Builds from a word-list text file: one word per line, the line's first
    // whitespace-delimited token, read with a 3072-byte line buffer (longer
    // lines are read as several lines). Lines without a token and words that
    // `exclude` (may be null, may be this object) contains consume no id; a
    // repeated word takes the later id. Returns wordCount; returns 0 and
    // leaves the object unchanged when the file cannot be opened or read.
    virtual int32_t Build(const char* path, const CPDAT* exclude);

    virtual ~CPDAT();

    // Unused extension slots: Reserved1 returns 1, Reserved2 does nothing.
    virtual int32_t Reserved1(int32_t);
    virtual void Reserved2(int32_t, int32_t);

    // Id of the one-character word whose character code is `code`, or -1.
    int32_t SingleCharId(uint32_t code) const;

    // Lists the dictionary words that are prefixes of the NUL-terminated
    // `text` and longer than `minLength` bytes, shortest first, into
    // ids[0..count) and lengths[0..count) (bytes). `ids` and `lengths` are
    // caller-owned arrays of `arrayCapacity` entries allocated with new[] (may
    // be null with capacity 0); when full they are replaced by zero-filled
    // new[] arrays 5 entries larger (the old ones are released with delete[])
    // and `arrayCapacity` is updated. Returns the length of the longest prefix
    // that is a word, counting those not longer than `minLength` too; 0 if
    // none.
    int32_t AllPrefixes(const char* text, int32_t*& ids, int32_t*& lengths,
                        int32_t& arrayCapacity, uint32_t& count, int32_t minLength) const;

    // Starts reading the cells that AllPrefixes(text, ...) reaches after the
    // first character (those of the first are read by SingleCharId of the
    // same text, usually just before), so that the walks of many positions
    // overlap their waits. Changes nothing; `text` as for AllPrefixes.
    void PrefetchPrefixes(const char* text) const;

    // Builds from an in-memory word list; each entry is read like one line of
    // the word-list file (its first whitespace-delimited token up to any NUL).
    // Same ids and exclusion as Build. Returns wordCount.
    int32_t BuildFromWords(const std::vector<std::string>& words, const CPDAT* exclude);

    // Builds from words taken byte for byte, white space included (" ", "\t"
    // and the full-width space can then be words). An empty entry or one with
    // a zero byte (which no lookup can reach) and words that `exclude`
    // contains consume no id; a repeated word takes the later id. Returns
    // wordCount.
    int32_t BuildFromExactWords(const std::vector<std::string>& words, const CPDAT* exclude);

private:
    // Position of a walk from the root: the current node's child offset and
    // cell (-2 before the first step).
    struct Walk {
        int32_t offset = 0;
        int32_t cell = -2;
    };

    // One step of a walk along character `code`; false when no child exists.
    bool Step(Walk& walk, uint32_t code) const;
    bool IsTerminal(int32_t cell) const { return cells[cell].base < 0; }
    bool IsLeaf(int32_t cell) const { return cells[cell].base == -cell; }
    // Walks the NUL-terminated `text` (may be null) from the root and calls
    // onWord(id, length in bytes) for every prefix that is a word, shortest
    // first.
    template <typename OnWord>
    void ForEachWordPrefix(const char* text, OnWord onWord) const;
    int32_t BuildFromTokens(const std::vector<std::string>& tokens);

    // Read at random places, and the largest array of a model (huge pages).
    std::vector<PdatCell, LargeTableAllocator<PdatCell>> cells;
    int32_t capacity = 0;
    int32_t maxIndex = -1;  // no cells yet
    int32_t wordCount = 0;
    int32_t codeMap[65536];
    // Build only.
    int32_t charCount[65536];
    int32_t minCode = 65536;
    int32_t maxCode = 0;
};

}  // namespace morvexa

#endif
