// User dictionary: a character trie over GBK byte strings whose nodes live in
// one growable array of 32-byte records, saved and loaded as one block.
#ifndef MORVEXA_LEXICON_TRIE_H
#define MORVEXA_LEXICON_TRIE_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvexa {

// One trie node; the same 32 bytes in memory and in "UserDict.pdat".
struct TrieNode {
    int32_t code;         // character code of the edge from the parent; 0 for the root
    int32_t childCount;   // number of children
    int32_t firstChild;   // index of the first child; -1 if none
    int32_t wordId;       // id of the word ending here; -1 if none (never added, or deleted)
    char tag[8];          // tag of that word, zero-terminated
    int32_t nextSibling;  // next child of the same parent; -1 if none
    int32_t insertCount;  // times a word ending here was inserted; kept across deletion
};

static_assert(sizeof(TrieNode) == 32, "TrieNode must be 32 bytes");
static_assert(offsetof(TrieNode, code) == 0, "TrieNode layout");
static_assert(offsetof(TrieNode, childCount) == 4, "TrieNode layout");
static_assert(offsetof(TrieNode, firstChild) == 8, "TrieNode layout");
static_assert(offsetof(TrieNode, wordId) == 12, "TrieNode layout");
static_assert(offsetof(TrieNode, tag) == 16, "TrieNode layout");
static_assert(offsetof(TrieNode, nextSibling) == 24, "TrieNode layout");
static_assert(offsetof(TrieNode, insertCount) == 28, "TrieNode layout");

// Growable node storage. Every slot, also one added by growing, starts
// zero-filled; the array grows by kGrowStep nodes when full.
class CNodeArray {
public:
    static constexpr int32_t kGrowStep = 10000;

    CNodeArray();  // count 0, capacity kGrowStep (0 if that allocation fails)
    virtual ~CNodeArray();
    CNodeArray(const CNodeArray&) = delete;
    CNodeArray& operator=(const CNodeArray&) = delete;

    // Appends a zero-filled node; its index, or -1 when the array cannot grow.
    int32_t Append();
    // True when 0 <= index < count.
    bool Valid(int32_t index) const { return index >= 0 && index < count; }
    TrieNode& operator[](int32_t index) { return items[index]; }
    const TrieNode& operator[](int32_t index) const { return items[index]; }
    int32_t Count() const { return count; }
    int32_t Capacity() const { return capacity; }
    const TrieNode* Data() const { return items; }
    // Takes ownership of storage (newCapacity nodes allocated with new[], the
    // first newCount in use, the rest zero-filled), releasing the old storage.
    void Adopt(TrieNode* storage, int32_t newCount, int32_t newCapacity);
    // Drops every node; keeps the storage, zero-filled again.
    void Clear();

private:
    TrieNode* items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

// The user dictionary. Word ids count from 0 in order of adding and are never
// reused; deleting a word only unmarks its node.
//
// Lookups only read the trie, except that the forms without a tag output
// write the shared lastTag (read back with CopyTag). Analyses running on
// several threads must use the forms with a tagOut parameter, which write
// nothing shared. Adding, deleting, importing and loading must not overlap
// with any other call.
class CTrie {
public:
    static constexpr int32_t kMaxTagBytes = 7;      // longest tag name
    static constexpr int32_t kMaxTokenBytes = 1023;  // longest word token in a line
    static constexpr int32_t kMaxImportLineBytes = 3071;  // longest import line, line break excluded

    CTrie();
    virtual ~CTrie();
    CTrie(const CTrie&) = delete;
    CTrie& operator=(const CTrie&) = delete;

    // Reads a dictionary written by Save. False, trie unchanged, when the file
    // cannot be opened, holds wordCount 0, or is damaged (short, negative or
    // inconsistent counts, root or links outside the node array).
    bool Load(const char* path);
    // Writes the dictionary. False when no word id was ever issued (nothing is
    // written) or the file cannot be created or written completely.
    bool Save(const char* path) const;
    // Replaces the content with the words of a text file: one "word [tag]"
    // per line; the first valid line of a word wins. A line of more than
    // kMaxImportLineBytes bytes (its line break not counted) is refused whole
    // and its number (the first line is 1) appended to *overlongLines when
    // that is given. Returns the number of words taken in (wordCount
    // afterwards); 0, trie unchanged, when the file cannot be opened.
    int32_t Import(const char* path, std::vector<int32_t>* overlongLines = nullptr);
    // Adds one line "word [tag]" (blanks or tabs between; more tokens ignored;
    // no tag gives "n"). 0 = refused (no word, word over kMaxTokenBytes, tag
    // over kMaxTagBytes, or no memory; no id issued); 1 = new word; 2 = the word
    // had been inserted before (its id and tag are replaced by the new ones).
    int32_t AddWord(const char* line);
    // Adds a word given as bytes (white space is part of it) with a tag name
    // (null or empty gives "n"); results as AddWord. Used for counting words.
    int32_t AddEntry(const char* word, uint32_t length, const char* tag);
    // Unmarks a current word; its id, or -1 if it is not a current word.
    int32_t Delete(const char* word);
    // Id of the current word spelled by the NUL-terminated text, or -1.
    int32_t Contains(const char* word) const;
    // Id of the current word formed by exactly these bytes, or -1 (also for length 0).
    int32_t Find(const char* bytes, uint32_t length) const;

    // Byte length of the longest current word that is a prefix of text; 0 if
    // none (and for an empty text); -1 when there is no root or idOut is null.
    // *idOut gets the word's id or -1. tagOut (8 bytes, may be null) gets the
    // word's tag, zero-terminated, or is left unchanged when nothing matched.
    int32_t LongestPrefix(const char* text, int32_t* idOut, char tagOut[8]) const;
    // As above, handing the tag over through lastTag (single-threaded use).
    int32_t LongestPrefix(const char* text, int32_t* idOut);

    // insertCount of a current word, or -1 (no root, empty or absent word).
    // On success *idOut (may be null) gets the id and tagOut (may be null) the tag.
    int32_t LookupCount(const char* bytes, uint32_t length, int32_t* idOut,
                        char tagOut[8]) const;
    // As above for a NUL-terminated word, handing the tag over through lastTag.
    int32_t LookupCount(const char* word, int32_t* idOut);
    // Copies the first n (at most 8) bytes of the tag of the last match found
    // through lastTag.
    void CopyTag(char* dest, int32_t n) const;

    int32_t WordCount() const { return wordCount; }
    int32_t DeletedCount() const { return deletedCount; }
    int32_t Root() const { return root; }
    const CNodeArray& Nodes() const { return nodes; }

    // Inserts the word of line (first token; second token the tag) below node
    // start under the given id. 0 = refused, 1 = new word, 2 = inserted before.
    int32_t Insert(const char* line, int32_t id, int32_t start);
    // The child of node with this code, or -1. *last (may be null) gets each
    // visited child, so after a miss it holds the last child of the list; it
    // is left unchanged when node has no child.
    int32_t FindChild(int32_t node, int32_t code, int32_t* last) const;

private:
    bool EnsureRoot();
    int32_t InsertWord(const char* word, uint32_t length, const char* tag, int32_t id,
                       int32_t start);
    // Node reached by the last character of the bytes, or -1.
    int32_t Walk(const char* bytes, uint32_t length) const;

    int32_t wordCount = 0;
    int32_t deletedCount = 0;
    char lastTag[8] = {};
    CNodeArray nodes;
    int32_t root = -1;
};

}  // namespace morvexa

#endif  // MORVEXA_LEXICON_TRIE_H
