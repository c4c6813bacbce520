/*
 * Keeps a dictionary of words as a character trie whose nodes live in a CNodeArray and link by
 * index: firstChild starts a node's child list, nextSibling chains it, and FindChild searches it
 * linearly. AddWord, AddEntry and Import give each new word the id wordCount and mark its last
 * node with that id, a tag and an insert count; Delete only unmarks. The non-const LongestPrefix
 * and LookupCount leave the tag they found in lastTag for CopyTag to read afterwards. Save writes
 * a header and node records through WriteFileBytes; Load checks both before it replaces anything.
 */
#include "lexicon/trie.h"

#include "lexicon/char_code.h"
#include "lexicon/text_file.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <new>
#include <vector>

namespace morvexa {

namespace {

// Tag given to words stored with an absent or empty tag.
constexpr const char kDefaultTag[] = "n";
// Five int32 header fields: word count, deleted count, root, node count, capacity.
constexpr size_t kFileHeaderBytes = 20;

// Length of s, counting at most limit bytes.
size_t BoundedLength(const char* s, size_t limit) {
    size_t n = 0;
    while (n < limit && s[n] != '\0') ++n;
    return n;
}

// Bounded copy of a tag into an 8-byte field, zero-padded; length <= 7.
void StoreTag(char field[8], const char* tag, size_t length) {
    // Zeroing first means every byte after the tag is zero, so a tag of up to 7 bytes stays
    // NUL-terminated, and a zero length leaves the field empty.
    std::memset(field, 0, 8);
    if (length > 0) std::memcpy(field, tag, length);
}

}  // namespace

// ---------------------------------------------------------------- CNodeArray

CNodeArray::CNodeArray() {
    // The () value-initializes every slot to zero; InsertWord relies on insertCount being zero in
    // nodes it creates along a path.
    items = new (std::nothrow) TrieNode[kGrowStep]();
    // After a failed allocation, capacity 0 makes the first Append allocate.
    capacity = items != nullptr ? kGrowStep : 0;
}

CNodeArray::~CNodeArray() { delete[] items; }

int32_t CNodeArray::Append() {
    if (count == capacity) {
        // Growth past INT32_MAX and a failed allocation both return -1 and leave the old array
        // intact.
        if (capacity > INT32_MAX - kGrowStep) return -1;
        const int32_t grown = capacity + kGrowStep;
        TrieNode* larger = new (std::nothrow) TrieNode[static_cast<size_t>(grown)]();
        if (larger == nullptr) return -1;
        // Only used slots are copied; the rest of the new array stays zero from the ().
        if (count > 0) std::memcpy(larger, items, sizeof(TrieNode) * static_cast<size_t>(count));
        delete[] items;
        items = larger;
        capacity = grown;
    }
    // Slots are never handed back, so an index stays valid until Clear or Adopt.
    return count++;
}

// Takes ownership of storage, which must come from new[] since it is later freed with delete[].
void CNodeArray::Adopt(TrieNode* storage, int32_t newCount, int32_t newCapacity) {
    delete[] items;
    items = storage;
    count = newCount;
    capacity = newCapacity;
}

void CNodeArray::Clear() {
    // Zeroing the used slots restores the rule that every slot at or after count is zero, as in a
    // fresh array.
    if (count > 0) std::memset(items, 0, sizeof(TrieNode) * static_cast<size_t>(count));
    count = 0;
}

// --------------------------------------------------------------------- CTrie

CTrie::CTrie() = default;

CTrie::~CTrie() = default;

bool CTrie::EnsureRoot() {
    if (nodes.Valid(root)) return true;
    const int32_t index = nodes.Append();
    if (index < 0) return false;
    TrieNode& node = nodes[index];
    // The root has code 0 and never carries a word.
    node.code = 0;
    node.childCount = 0;
    node.firstChild = -1;
    node.nextSibling = -1;
    node.wordId = -1;
    root = index;
    return true;
}

// `last` ends at the final child visited; when the code is absent that is the tail of the list,
// where InsertWord appends the new child.
int32_t CTrie::FindChild(int32_t node, int32_t code, int32_t* last) const {
    if (!nodes.Valid(node)) return -1;
    for (int32_t child = nodes[node].firstChild; nodes.Valid(child);
         child = nodes[child].nextSibling) {
        if (last != nullptr) *last = child;
        if (nodes[child].code == code) return child;
    }
    return -1;
}

int32_t CTrie::InsertWord(const char* word, uint32_t length, const char* tag, int32_t id,
                          int32_t start) {
    // `start` may be any valid node, which makes the word a continuation of the path to it.
    if (!nodes.Valid(start) || length == 0) return 0;
    size_t tagLength = tag != nullptr ? BoundedLength(tag, 8) : 0;
    if (tagLength > static_cast<size_t>(kMaxTagBytes)) return 0;
    if (tagLength == 0) {
        tag = kDefaultTag;
        tagLength = 1;
    }

    // r is the outcome at the last character: 1 for a new node, the node's insertCount otherwise;
    // the result is 0 on failure, 1 for a first insertion and 2 for a repeated one.
    int32_t r = 0;
    int32_t node = start;
    uint32_t pos = 0;
    while (pos < length) {
        uint32_t width = 1;
        // ReadCharCode sets width to the byte length of the character, so pos advances by whole
        // characters and lastChar is set once the bytes run out.
        const int32_t code = static_cast<int32_t>(ReadCharCode(word + pos, length - pos, width));
        pos += width;
        const bool lastChar = pos >= length;
        int32_t last = -1;
        int32_t child = FindChild(node, code, &last);
        if (child < 0) {
            child = nodes.Append();
            if (child < 0) return 0;  // out of memory: the word is not added
            // A node with no children gets the new node as firstChild; otherwise it is linked
            // after the tail `last`.
            if (nodes[node].childCount == 0 || last < 0) {
                nodes[node].firstChild = child;
            } else {
                nodes[last].nextSibling = child;
            }
            TrieNode& fresh = nodes[child];
            fresh.code = code;
            fresh.childCount = 0;
            fresh.firstChild = -1;
            fresh.nextSibling = -1;
            // Only the node of the last character gets the id, the tag and a count of 1; nodes
            // passed on the way get wordId -1.
            if (lastChar) {
                fresh.wordId = id;
                StoreTag(fresh.tag, tag, tagLength);
                fresh.insertCount = 1;
                r = 1;
            } else {
                fresh.wordId = -1;
            }
            nodes[node].childCount += 1;
        } else if (lastChar) {
            TrieNode& existing = nodes[child];
            existing.wordId = id;
            StoreTag(existing.tag, tag, tagLength);
            existing.insertCount += 1;
            r = existing.insertCount;
        }
        node = child;
    }
    return r > 1 ? 2 : 1;
}

// The first token is the word and the second the tag; the rest of the line is ignored. Example:
// "cat adj extra" stores "cat" with tag "adj".
int32_t CTrie::Insert(const char* line, int32_t id, int32_t start) {
    if (!nodes.Valid(start) || line == nullptr) return 0;
    const char* cursor = line;
    const TextToken word = NextToken(&cursor);
    const TextToken tag = NextToken(&cursor);
    if (word.length == 0 || word.length > static_cast<size_t>(kMaxTokenBytes)) return 0;
    if (tag.length > static_cast<size_t>(kMaxTagBytes)) return 0;
    // The zeroed field gives InsertWord a NUL-terminated tag; a line with no second token gives an
    // empty field and so the default tag.
    char tagField[8] = {};
    StoreTag(tagField, tag.text, tag.length);
    return InsertWord(word.text, static_cast<uint32_t>(word.length), tagField, id, start);
}

int32_t CTrie::AddWord(const char* line) {
    if (!EnsureRoot()) return 0;
    // The id is the number of successful adds before this one, so a duplicate line also takes a
    // new id, which replaces the old id on its node.
    const int32_t result = Insert(line, wordCount, root);
    if (result != 0) ++wordCount;
    return result;
}

int32_t CTrie::AddEntry(const char* word, uint32_t length, const char* tag) {
    // As AddWord, but with the word bytes and tag given directly; `length` counts bytes, not
    // characters.
    if (word == nullptr || !EnsureRoot()) return 0;
    const int32_t result = InsertWord(word, length, tag, wordCount, root);
    if (result != 0) ++wordCount;
    return result;
}

namespace {

// Reads the next line of `file` into *line without its line break. A line of
// more than `limit` bytes is read to its end but not kept: *line is then
// empty and *overlong true. False at the end of the file.
bool ReadBoundedLine(std::FILE* file, size_t limit, std::string* line, bool* overlong) {
    line->clear();
    *overlong = false;
    int c = std::getc(file);
    // End of file only ends reading at the start of a line, so a last line without a line break is
    // still returned.
    if (c == EOF) return false;
    for (; c != EOF && c != '\n'; c = std::getc(file)) {
        if (*overlong) continue;
        // Example with limit 3: "abcd\n" is read through its line break, then returned as an empty
        // line with *overlong set; the next call starts on the following line.
        if (line->size() == limit) {
            *overlong = true;
            line->clear();
            continue;
        }
        line->push_back(static_cast<char>(c));
    }
    return true;
}

}  // namespace

int32_t CTrie::Import(const char* path, std::vector<int32_t>* overlongLines) {
    if (path == nullptr) return 0;
    std::FILE* file = std::fopen(path, "r");
    // Failing to open returns before clearing, so the trie keeps what it held.
    if (file == nullptr) return 0;

    // Import builds a fresh dictionary, whatever this trie held before.
    nodes.Clear();
    root = -1;
    wordCount = 0;
    deletedCount = 0;
    if (!EnsureRoot()) {
        std::fclose(file);
        return 0;
    }

    std::string line;
    bool overlong = false;
    int32_t lineNumber = 0;
    while (ReadBoundedLine(file, static_cast<size_t>(kMaxImportLineBytes), &line, &overlong)) {
        // Every line counts, blank and overlong ones included, so the reported numbers are line
        // numbers of the file, starting at 1.
        if (lineNumber < INT32_MAX) ++lineNumber;
        if (overlong) {
            if (overlongLines != nullptr) overlongLines->push_back(lineNumber);
            continue;
        }
        const char* cursor = line.c_str();
        const TextToken word = NextToken(&cursor);
        if (word.length == 0) continue;
        // The first occurrence wins: a word already present keeps its id and tag, unlike with
        // AddWord. A deleted word has wordId -1, so it counts as absent and is added again.
        if (Find(word.text, static_cast<uint32_t>(word.length)) >= 0) continue;
        if (Insert(line.c_str(), wordCount, root) != 0) ++wordCount;
    }
    std::fclose(file);
    // The number of ids handed out, not of lines read.
    return wordCount;
}

// Returns the node at the end of the path whether or not a word ends there; -1 when a character
// has no child, or when the trie has no root or no bytes are given.
int32_t CTrie::Walk(const char* bytes, uint32_t length) const {
    if (!nodes.Valid(root) || bytes == nullptr || length == 0) return -1;
    int32_t node = root;
    uint32_t pos = 0;
    while (pos < length) {
        uint32_t width = 1;
        const int32_t code = static_cast<int32_t>(ReadCharCode(bytes + pos, length - pos, width));
        pos += width;
        int32_t last = -1;
        node = FindChild(node, code, &last);
        if (node < 0) return -1;
    }
    return node;
}

int32_t CTrie::Delete(const char* word) {
    if (word == nullptr) return -1;
    const int32_t node = Walk(word, static_cast<uint32_t>(std::strlen(word)));
    if (node < 0 || nodes[node].wordId == -1) return -1;
    const int32_t id = nodes[node].wordId;
    // Only the mark is cleared: the nodes, tag and insertCount stay, and wordCount is not lowered,
    // so no other id changes; deletedCount records how many were cleared.
    nodes[node].wordId = -1;
    ++deletedCount;
    return id;
}

int32_t CTrie::Find(const char* bytes, uint32_t length) const {
    const int32_t node = Walk(bytes, length);
    return node < 0 ? -1 : nodes[node].wordId;
}

int32_t CTrie::Contains(const char* word) const {
    if (word == nullptr) return -1;
    return Find(word, static_cast<uint32_t>(std::strlen(word)));
}

// Example: with "ab" and "abcd" stored, "abcx" returns 2 and the id of "ab", since no word ends at
// 'c' and 'x' has no child. Returns 0 with *idOut -1 when no prefix is a word, and -1 when there
// is no root or idOut is null.
int32_t CTrie::LongestPrefix(const char* text, int32_t* idOut, char tagOut[8]) const {
    if (!nodes.Valid(root) || idOut == nullptr) return -1;
    *idOut = -1;
    if (text == nullptr) return 0;
    // The text is walked up to its NUL without measuring it first: callers
    // look up at every word of a long text.
    int32_t result = 0;
    int32_t node = root;
    uint32_t pos = 0;
    while (text[pos] != '\0') {
        uint32_t width = 1;
        const int32_t code = static_cast<int32_t>(ReadCharCodeZ(text + pos, width));
        int32_t last = -1;
        node = FindChild(node, code, &last);
        if (node < 0) break;
        // pos moves only after a match, so the returned length never includes the character that
        // failed.
        pos += width;
        if (nodes[node].wordId != -1) {
            *idOut = nodes[node].wordId;
            result = static_cast<int32_t>(pos);
            if (tagOut != nullptr) {
                std::memcpy(tagOut, nodes[node].tag, 8);
                // The forced NUL keeps the copy a string even when the stored field uses all 8
                // bytes.
                tagOut[7] = '\0';
            }
        }
    }
    return result;
}

int32_t CTrie::LongestPrefix(const char* text, int32_t* idOut) {
    char tag[8];
    const int32_t length = LongestPrefix(text, idOut, tag);
    // lastTag changes only on a match, so after a miss CopyTag still gives the tag of an earlier
    // lookup.
    if (length > 0) std::memcpy(lastTag, tag, 8);
    return length;
}

int32_t CTrie::LookupCount(const char* bytes, uint32_t length, int32_t* idOut,
                           char tagOut[8]) const {
    const int32_t node = Walk(bytes, length);
    // Only an exact, undeleted word counts; a path ending inside a longer word gives -1.
    if (node < 0 || nodes[node].wordId == -1) return -1;
    if (idOut != nullptr) *idOut = nodes[node].wordId;
    if (tagOut != nullptr) {
        std::memcpy(tagOut, nodes[node].tag, 8);
        tagOut[7] = '\0';
    }
    // insertCount includes adds made before a Delete of the word.
    return nodes[node].insertCount;
}

int32_t CTrie::LookupCount(const char* word, int32_t* idOut) {
    if (word == nullptr) return -1;
    char tag[8];
    const int32_t count =
        LookupCount(word, static_cast<uint32_t>(std::strlen(word)), idOut, tag);
    if (count >= 0) std::memcpy(lastTag, tag, 8);
    return count;
}

void CTrie::CopyTag(char* dest, int32_t n) const {
    if (dest == nullptr || n <= 0) return;
    // Copies min(n, 8) bytes; with n at least 8 the copy includes byte 7, which the lookups set to
    // NUL.
    std::memcpy(dest, lastTag, static_cast<size_t>(n < 8 ? n : 8));
}

bool CTrie::Save(const char* path) const {
    // An empty trie is not saved, matching Load, which rejects a word count of 0.
    if (wordCount == 0 || path == nullptr) return false;
    const size_t count = static_cast<size_t>(nodes.Count());
    std::vector<uint8_t> bytes;
    bytes.reserve(kFileHeaderBytes + sizeof(TrieNode) * count);
    // Header order read back by Load at offsets 0, 4, 8, 12 and 16.
    for (int32_t value : {wordCount, deletedCount, root, nodes.Count(), nodes.Capacity()}) {
        AppendLE32(&bytes, value);
    }
    // Each node becomes code, childCount, firstChild, wordId, the 8 tag bytes, nextSibling and
    // insertCount, in the order and offsets Load reads.
    for (size_t i = 0; i < count; ++i) {
        const TrieNode& node = nodes.Data()[i];
        AppendLE32(&bytes, node.code);
        AppendLE32(&bytes, node.childCount);
        AppendLE32(&bytes, node.firstChild);
        AppendLE32(&bytes, node.wordId);
        bytes.insert(bytes.end(), node.tag, node.tag + sizeof node.tag);
        AppendLE32(&bytes, node.nextSibling);
        AppendLE32(&bytes, node.insertCount);
    }
    // The file is replaced whole or not at all.
    return WriteFileBytes(path, bytes);
}

namespace {

// -1 is the value for no link.
bool LinkInRange(int32_t link, int32_t count) { return link == -1 || (link >= 0 && link < count); }

// Checks that the nodes below root form a tree: links inside the array, every
// reachable node reached once, child counts matching the child lists.
bool NodesFormTree(const TrieNode* items, int32_t count, int32_t root, int32_t wordCount) {
    // This first pass bounds every link and wordId, so the walk below indexes without further
    // checks.
    for (int32_t i = 0; i < count; ++i) {
        const TrieNode& node = items[i];
        if (!LinkInRange(node.firstChild, count) || !LinkInRange(node.nextSibling, count)) return false;
        if (node.childCount < 0 || node.insertCount < 0) return false;
        if (node.wordId < -1 || node.wordId >= wordCount) return false;
    }
    // Depth-first from root; a node reached twice fails, which catches shared children and cycles,
    // including a link back to root. Nodes not reachable from root are not checked.
    std::vector<bool> seen(static_cast<size_t>(count), false);
    std::vector<int32_t> pending{root};
    seen[static_cast<size_t>(root)] = true;
    while (!pending.empty()) {
        const int32_t index = pending.back();
        pending.pop_back();
        int32_t children = 0;
        for (int32_t child = items[index].firstChild; child != -1;
             child = items[child].nextSibling) {
            if (seen[static_cast<size_t>(child)]) return false;
            seen[static_cast<size_t>(child)] = true;
            pending.push_back(child);
            ++children;
        }
        // childCount must match the list, since InsertWord decides where to link a new child by
        // it.
        if (children != items[index].childCount) return false;
    }
    return true;
}

}  // namespace

bool CTrie::Load(const char* path) {
    FileBytes bytes;
    if (!bytes.Read(path) || bytes.size() < kFileHeaderBytes) return false;
    const uint8_t* p = bytes.data();
    const int32_t newWordCount = GetLE32(p);
    const int32_t newDeleted = GetLE32(p + 4);
    const int32_t newRoot = GetLE32(p + 8);
    const int32_t newCount = GetLE32(p + 12);
    const int32_t newCapacity = GetLE32(p + 16);
    p += kFileHeaderBytes;
    // Dividing the remaining size, rather than multiplying the count, keeps the check from
    // overflowing: the file must hold newCount records after the header.
    const bool headerValid =
        newWordCount > 0 && newDeleted >= 0 && newCount > 0 && newCapacity >= newCount && newRoot >= 0 &&
        newRoot < newCount &&
        static_cast<size_t>(newCount) <= (bytes.size() - kFileHeaderBytes) / sizeof(TrieNode);
    if (!headerValid) return false;

    // Spare room beyond one growth step is never needed, so a huge stored
    // capacity is not allocated.
    int32_t allocated = newCapacity;
    if (allocated - newCount > CNodeArray::kGrowStep) allocated = newCount + CNodeArray::kGrowStep;
    // Value-initialized, so spare slots are zero, as Append and InsertWord expect.
    TrieNode* storage = new (std::nothrow) TrieNode[static_cast<size_t>(allocated)]();
    if (storage == nullptr) return false;
    for (int32_t i = 0; i < newCount; ++i) {
        TrieNode& node = storage[i];
        node.code = GetLE32(p);
        node.childCount = GetLE32(p + 4);
        node.firstChild = GetLE32(p + 8);
        node.wordId = GetLE32(p + 12);
        std::memcpy(node.tag, p + 16, sizeof node.tag);
        // Forces the tag to end in NUL, as the lookups expect of stored tags.
        node.tag[7] = '\0';
        node.nextSibling = GetLE32(p + 24);
        node.insertCount = GetLE32(p + 28);
        p += sizeof(TrieNode);
    }
    // Nothing in this object has changed yet, so a failed Load keeps the previous trie.
    if (!NodesFormTree(storage, newCount, newRoot, newWordCount)) {
        delete[] storage;
        return false;
    }

    nodes.Adopt(storage, newCount, allocated);
    wordCount = newWordCount;
    deletedCount = newDeleted;
    root = newRoot;
    return true;
}

}  // namespace morvexa
