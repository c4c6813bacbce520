/*
 * Builds, loads, saves and searches a double-array trie that maps words, read character code by
 * character code, to integer ids. PdatBuilder first inserts every accepted word into a pointer
 * trie and ranks the characters by frequency into transition codes. It then places nodes into a
 * CellArray, nodes with more children first: a child sits at its parent's offset plus its
 * transition code, and its check holds the parent's cell. Lookups walk with Step: codeMap gives
 * the transition, the target cell must name the current cell as parent, and a negative base marks
 * a word end whose id is in the cell. Load checks every field of a file before replacing the
 * object's state, and Save writes the same little-endian layout.
 */
#include "lexicon/pdat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <queue>
#include <unordered_map>

#include "lexicon/char_code.h"
#include "lexicon/text_file.h"

namespace morvexa {

namespace {

// Size of the buffer Build reads the word list into, one fgets call at a time.
constexpr size_t kLineBufferBytes = 3072;
// kNoWord is the id of a cell that ends no word. kFree marks both base and check of an unused
// cell. kRootParent is the check of the root's children and can never equal a cell index.
constexpr int32_t kNoWord = -1;
constexpr int32_t kFree = -1;
constexpr int32_t kRootParent = -2;
// Transition codes are ranks among at most 65536 character codes.
constexpr int32_t kMaxTransitionCode = 65535;
// Largest child offset a loaded file may hold: offset + transition code must
// stay within int32.
constexpr int32_t kMaxOffset = std::numeric_limits<int32_t>::max() - kMaxTransitionCode;

// A token is kept when it is non-empty and, given an exclude dictionary, is not a word of it.
bool IsAccepted(const std::string& token, const CPDAT* exclude) {
    return !token.empty() && (exclude == nullptr || exclude->Lookup(token.c_str()) < 0);
}

// Cell array under construction. Cells at or beyond the allocated size count
// as free; writing one grows the array to that index + 100. A union-find over
// "next free cell at or after i" keeps the search for child offsets fast; it
// gives the same offsets as trying b = 1, 2, 3, ... in turn.
class CellArray {
public:
    // At least one cell, so that cell 0 always exists.
    explicit CellArray(int32_t initialSize) { Grow(std::max(initialSize, 1)); }

    // The index is 64-bit because FindOffset may probe offset + code past the int32 range.
    bool IsFree(int64_t index) const {
        if (index >= static_cast<int64_t>(cells_.size())) return true;
        const PdatCell& cell = cells_[static_cast<size_t>(index)];
        return cell.base == kFree && cell.check == kFree;
    }

    PdatCell& At(int32_t index) {
        // Growing 100 cells past the index spreads the cost of resizing over many writes.
        if (static_cast<size_t>(index) >= cells_.size()) Grow(index + 100);
        return cells_[static_cast<size_t>(index)];
    }

    // Takes a free cell for a node whose parent cell is `parent`.
    void Claim(int32_t index, int32_t parent) {
        At(index).check = parent;
        // The claimed cell links to its successor, so FirstFreeFrom passes over it: claiming 5
        // sets nextFree[5] = 6.
        nextFree_[static_cast<size_t>(index)] = index + 1;
    }

    // Smallest free index >= `index`.
    int32_t FirstFreeFrom(int32_t index) {
        const int32_t size = Size();
        int32_t free = index;
        while (free < size && nextFree_[static_cast<size_t>(free)] != free) {
            free = nextFree_[static_cast<size_t>(free)];
        }
        while (index < size && index != free) {
            const int32_t next = nextFree_[static_cast<size_t>(index)];
            nextFree_[static_cast<size_t>(index)] = free;
            index = next;
        }
        return free;
    }

    int32_t Size() const { return static_cast<int32_t>(cells_.size()); }
    const std::vector<PdatCell>& Cells() const { return cells_; }

private:
    void Grow(int32_t size) {
        const int32_t old = Size();
        cells_.resize(static_cast<size_t>(size), PdatCell{kFree, kFree, kNoWord});
        nextFree_.resize(static_cast<size_t>(size));
        // Each new cell is free and links to itself.
        for (int32_t i = old; i < size; ++i) nextFree_[static_cast<size_t>(i)] = i;
    }

    std::vector<PdatCell> cells_;
    std::vector<int32_t> nextFree_;
};

struct BuildNode {
    uint32_t code = 0;
    int32_t wordId = kNoWord;
    // Set when the node is placed: its index in the cell array.
    int32_t cell = 0;
    // The parent's cell, or kRootParent for the root's children.
    int32_t parentCell = -1;
    std::vector<int32_t> children;  // node indices, in order of first appearance
};

// Builds the double array from the accepted words of a word list.
class PdatBuilder {
public:
    // Node 0 is the root; charCount_ holds one counter per character code.
    PdatBuilder() : nodes_(1), charCount_(kCharCodeCount, 0) {}

    // Adds `word` (non-empty) with id `id`; a repeated word takes the later id.
    void Insert(const std::string& word, int32_t id) {
        int32_t node = 0;
        size_t pos = 0;
        while (pos < word.size()) {
            uint32_t width = 0;
            const uint32_t code = ReadCharCode(word.data() + pos, word.size() - pos, width);
            pos += width;
            const bool last = pos >= word.size();
            // Counts every occurrence, shared prefixes included, so the ranking reflects use
            // across all words.
            ++charCount_[code];
            minCode_ = std::min<int32_t>(minCode_, static_cast<int32_t>(code));
            maxCode_ = std::max<int32_t>(maxCode_, static_cast<int32_t>(code));
            // The child key packs the parent node index above a 16-bit character code.
            const uint64_t key = (static_cast<uint64_t>(node) << 16) | code;
            auto found = childIndex_.find(key);
            if (found == childIndex_.end()) {
                const int32_t child = static_cast<int32_t>(nodes_.size());
                BuildNode fresh;
                fresh.code = code;
                fresh.wordId = last ? id : kNoWord;
                nodes_.push_back(fresh);
                nodes_[static_cast<size_t>(node)].children.push_back(child);
                childIndex_.emplace(key, child);
                node = child;
            } else {
                node = found->second;
                // A prefix word or a repeated word marks an existing node; the later id replaces
                // the earlier one.
                if (last) nodes_[static_cast<size_t>(node)].wordId = id;
            }
        }
    }

    // Lays out the trie. `codeMap` receives the transition codes (65536
    // entries); returns the cells, with `maxIndex` the highest one in use.
    std::vector<PdatCell> Layout(int32_t wordCount, int32_t* codeMap, int32_t& maxIndex) {
        AssignTransitionCodes(codeMap);
        codeMap_ = codeMap;
        // The starting guess is 1.5 cells per word; the array grows as cells are written.
        CellArray cells(static_cast<int32_t>(wordCount * 1.5));
        maxIndex_ = 0;

        // Pending nodes ordered by child count (most first), then by list
        // position. Nodes without children never get placed, so they are
        // left out; the list order of the others is kept in `position`.
        std::priority_queue<Pending> pending;
        int64_t nextPosition = 0;
        for (int32_t child : nodes_[0].children) {
            BuildNode& node = nodes_[static_cast<size_t>(child)];
            // Root children sit directly at their transition codes. The codes are distinct ranks,
            // so they never collide, and the most frequent first character gets cell 0.
            node.cell = codeMap[node.code];
            node.parentCell = kRootParent;
            cells.Claim(node.cell, kRootParent);
            if (node.children.empty()) SetLeaf(cells, node);
            // Enqueue skips childless nodes, which were already finished by SetLeaf.
            Enqueue(pending, child, nextPosition++);
        }
        while (!pending.empty()) {
            const Pending top = pending.top();
            pending.pop();
            // Place fixes this node's offset and claims cells for all of its children, so they
            // have cells before they are queued.
            Place(cells, top.node);
            const std::vector<int32_t>& children = nodes_[static_cast<size_t>(top.node)].children;
            // The first child takes over its parent's position in the order, and later siblings go
            // to the back. front() is valid because only nodes with children are ever queued.
            Enqueue(pending, children.front(), top.position);
            for (size_t i = 1; i < children.size(); ++i) {
                Enqueue(pending, children[i], nextPosition++);
            }
        }
        maxIndex = maxIndex_;
        return cells.Cells();
    }

    const std::vector<int32_t>& CharCount() const { return charCount_; }
    int32_t MinCode() const { return minCode_; }
    int32_t MaxCode() const { return maxCode_; }

private:
    struct Pending {
        int32_t childCount;
        int64_t position;
        int32_t node;
        // priority_queue pops the greatest element: more children wins, and on equal counts the
        // smaller position wins. So {3 children, pos 7} comes before {2, 1}, which comes before
        // {2, 4}.
        bool operator<(const Pending& other) const {
            if (childCount != other.childCount) return childCount < other.childCount;
            return position > other.position;
        }
    };

    void Enqueue(std::priority_queue<Pending>& pending, int32_t node, int64_t position) const {
        const size_t childCount = nodes_[static_cast<size_t>(node)].children.size();
        if (childCount > 0) pending.push({static_cast<int32_t>(childCount), position, node});
    }

    // Most frequent character first; equal counts by lowest character code.
    void AssignTransitionCodes(int32_t* codeMap) const {
        std::fill(codeMap, codeMap + kCharCodeCount, -1);
        std::vector<int32_t> used;
        for (int32_t code = minCode_; code <= maxCode_; ++code) {
            if (charCount_[static_cast<size_t>(code)] > 0) used.push_back(code);
        }
        std::stable_sort(used.begin(), used.end(), [this](int32_t a, int32_t b) {
            return charCount_[static_cast<size_t>(a)] > charCount_[static_cast<size_t>(b)];
        });
        for (size_t i = 0; i < used.size(); ++i) {
            codeMap[used[i]] = static_cast<int32_t>(i);
        }
    }

    // A word end without children stores -(own index). Cell 0 cannot (-0 is
    // not negative), so there it stores offset 1 instead: still terminal, and
    // walks from it fail because no cell names cell 0 as its parent.
    void SetLeaf(CellArray& cells, const BuildNode& node) {
        PdatCell& cell = cells.At(node.cell);
        cell.base = node.cell == 0 ? -1 : -node.cell;
        cell.id = node.wordId;
        // Leaves are never passed to Place, so the highest index in use must also be recorded
        // here.
        maxIndex_ = std::max(maxIndex_, node.cell);
    }

    void Place(CellArray& cells, int32_t nodeIndex) {
        BuildNode& node = nodes_[static_cast<size_t>(nodeIndex)];
        // The node's own cell counts even when its children all lie below it.
        maxIndex_ = std::max(maxIndex_, node.cell);
        const int32_t offset = FindOffset(cells, node);
        PdatCell& own = cells.At(node.cell);
        if (node.wordId >= 0) {
            // A word end with children stores its offset negated: the sign marks the word end, and
            // Step uses the absolute value.
            own.base = -offset;
            own.id = node.wordId;
        } else {
            own.base = offset;
        }
        for (int32_t childIndex : node.children) {
            BuildNode& child = nodes_[static_cast<size_t>(childIndex)];
            child.cell = offset + codeMap_[child.code];
            child.parentCell = node.cell;
            cells.Claim(child.cell, node.cell);
            if (child.children.empty()) SetLeaf(cells, child);
        }
    }

    // First offset b >= 1 at which every child's cell is free; a word end
    // never gets its own index as offset (that would mark it childless).
    int32_t FindOffset(CellArray& cells, const BuildNode& node) const {
        int32_t lowest = std::numeric_limits<int32_t>::max();
        for (int32_t child : node.children) {
            lowest = std::min(lowest, codeMap_[nodes_[static_cast<size_t>(child)].code]);
        }
        for (int32_t free = cells.FirstFreeFrom(1 + lowest);; free = cells.FirstFreeFrom(free + 1)) {
            const int32_t offset = free - lowest;
            // A word end whose offset equalled its own cell would store -cell, which is the same
            // mark SetLeaf gives a leaf.
            if (node.wordId >= 0 && offset == node.cell) continue;
            bool fits = true;
            for (int32_t child : node.children) {
                const int64_t target =
                    static_cast<int64_t>(offset) + codeMap_[nodes_[static_cast<size_t>(child)].code];
                if (!cells.IsFree(target)) {
                    fits = false;
                    break;
                }
            }
            if (fits) return offset;
        }
    }

    std::vector<BuildNode> nodes_;  // nodes_[0] is the root
    std::unordered_map<uint64_t, int32_t> childIndex_;
    std::vector<int32_t> charCount_;
    int32_t minCode_ = static_cast<int32_t>(kCharCodeCount);
    int32_t maxCode_ = 0;
    const int32_t* codeMap_ = nullptr;
    int32_t maxIndex_ = 0;
};

// Check must be kRootParent, kFree or a cell index, and id must be kNoWord, kFree or below
// wordCount. A base of at most kMaxOffset in size keeps offset + transition within int32 in Step.
bool IsValidCell(const PdatCell& cell, int32_t maxIndex, int32_t wordCount) {
    if (cell.check < kRootParent || cell.check > maxIndex) return false;
    if (cell.id < kNoWord || cell.id >= wordCount) return false;
    return cell.base >= -kMaxOffset && cell.base <= kMaxOffset;
}

}  // namespace

CPDAT::CPDAT() {
    // With every transition at -1, a fresh dictionary fails the first Step of any lookup.
    std::fill(codeMap, codeMap + kCharCodeCount, -1);
    std::fill(charCount, charCount + kCharCodeCount, 0);
}

CPDAT::~CPDAT() = default;

int32_t CPDAT::MaxIndex() const { return maxIndex; }

// A step succeeds only when the character has a transition, the target cell exists, and that
// cell's check names the current cell as its parent. The absolute base of the target then becomes
// the next offset.
bool CPDAT::Step(Walk& walk, uint32_t code) const {
    const int32_t transition = codeMap[code];
    if (transition < 0) return false;
    const int32_t target = walk.offset + transition;
    if (target > maxIndex) return false;
    const PdatCell& cell = cells[target];
    if (cell.check != walk.cell) return false;
    walk.offset = cell.base < 0 ? -cell.base : cell.base;
    walk.cell = target;
    return true;
}

// Every character must step and the last cell must be a word end, so a proper prefix of a longer
// word gives kNoWord.
int32_t CPDAT::LookupN(const char* bytes, uint32_t length) const {
    if (bytes == nullptr || length == 0) return kNoWord;
    Walk walk;
    size_t pos = 0;
    while (pos < length) {
        uint32_t width = 0;
        const uint32_t code = ReadCharCode(bytes + pos, length - pos, width);
        if (!Step(walk, code)) return kNoWord;
        pos += width;
    }
    return IsTerminal(walk.cell) ? cells[walk.cell].id : kNoWord;
}

int32_t CPDAT::Lookup(const char* word) const {
    if (word == nullptr) return kNoWord;
    const size_t length = std::strlen(word);
    // Lengths beyond uint32 are refused rather than cut short.
    if (length > std::numeric_limits<uint32_t>::max()) return kNoWord;
    return LookupN(word, static_cast<uint32_t>(length));
}

// Calls onWord with the id and byte length of each word that is a prefix of text, shortest first.
// It stops at the end of text, at the first failed step, or after a leaf, where no longer word can
// follow.
template <typename OnWord>
void CPDAT::ForEachWordPrefix(const char* text, OnWord onWord) const {
    if (text == nullptr) return;
    Walk walk;
    int32_t pos = 0;
    while (text[pos] != '\0') {
        uint32_t width = 0;
        const uint32_t code = ReadCharCodeZ(text + pos, width);
        if (!Step(walk, code)) return;
        pos += static_cast<int32_t>(width);
        if (!IsTerminal(walk.cell)) continue;
        onWord(cells[walk.cell].id, pos);
        if (IsLeaf(walk.cell)) return;
    }
}

int32_t CPDAT::LongestMatch(const char* text, int32_t* idOut) const {
    int32_t result = 0;
    int32_t best = kNoWord;
    ForEachWordPrefix(text, [&](int32_t id, int32_t length) {
        // Later calls are longer, so the last word seen is the longest. With no match the result
        // is 0 and the id kNoWord.
        best = id;
        result = length;
    });
    if (idOut != nullptr) *idOut = best;
    return result;
}

// Returns the byte length of the longest prefix word, even one of minLength bytes or fewer, but
// lists only words longer than minLength. The arrays grow by 5 when full, are copied, and the old
// ones are freed with delete[], so they must come from new[] or be null. For example, capacity 0
// becomes 5.
int32_t CPDAT::AllPrefixes(const char* text, int32_t*& ids, int32_t*& lengths,
                           int32_t& arrayCapacity, uint32_t& count, int32_t minLength) const {
    count = 0;
    int32_t result = 0;
    ForEachWordPrefix(text, [&](int32_t id, int32_t length) {
        result = length;
        if (length <= minLength) return;
        if (static_cast<int64_t>(count) >= arrayCapacity) {
            const int32_t enlarged = static_cast<int32_t>(count) + 5;
            int32_t* moreIds = new int32_t[enlarged]();
            int32_t* moreLengths = new int32_t[enlarged]();
            if (count > 0) {
                std::memcpy(moreIds, ids, count * sizeof(int32_t));
                std::memcpy(moreLengths, lengths, count * sizeof(int32_t));
            }
            delete[] ids;
            delete[] lengths;
            ids = moreIds;
            lengths = moreLengths;
            arrayCapacity = enlarged;
        }
        ids[count] = id;
        lengths[count] = length;
        ++count;
    });
    return result;
}

// Steps the first character, then asks the processor for the cell the second character would
// reach, so a prefix walk soon after finds it cached. Nothing is changed, and text of one
// character does nothing.
void CPDAT::PrefetchPrefixes(const char* text) const {
    if (text == nullptr || text[0] == '\0') return;
    Walk walk;
    uint32_t width = 0;
    if (!Step(walk, ReadCharCodeZ(text, width)) || text[width] == '\0') return;
    uint32_t nextWidth = 0;
    const int32_t transition = codeMap[ReadCharCodeZ(text + width, nextWidth)];
    if (transition < 0) return;
    const int32_t target = walk.offset + transition;
    if (target <= maxIndex) __builtin_prefetch(&cells[target]);
}

int32_t CPDAT::SingleCharId(uint32_t code) const {
    if (code >= kCharCodeCount) return kNoWord;
    const int32_t cell = codeMap[code];
    if (cell < 0 || cell > maxIndex) return kNoWord;
    // A one-character word is a root child, with check kRootParent, whose negative base marks a
    // word end.
    if (cells[cell].check == kRootParent && cells[cell].base < 0) return cells[cell].id;
    return kNoWord;
}

// Reads kCharCodeCount transitions, then maxIndex and wordCount, then three LE32 values per cell
// (base, check, id), all little-endian. The file size must match the cell count exactly. The
// object changes only after every value passes, so a failed Load keeps the previous dictionary.
// Character counts and code bounds are not part of the file.
bool CPDAT::Load(const char* path) {
    FileBytes bytes;
    if (!bytes.Read(path) || bytes.size() < static_cast<size_t>(kPdatHeaderBytes)) return false;
    const uint8_t* p = bytes.data();
    std::vector<int32_t> map(kCharCodeCount);
    for (int32_t& transition : map) {
        transition = GetLE32(p);
        p += 4;
        if (transition < -1 || transition > kMaxTransitionCode) return false;
    }
    const int32_t newMaxIndex = GetLE32(p);
    const int32_t newWordCount = GetLE32(p + 4);
    p += 8;
    if (newMaxIndex < -1 || newWordCount < 0) return false;
    // The product is taken in 64 bits, so a maxIndex of -1 gives zero cells.
    const size_t cellCount = static_cast<size_t>(static_cast<int64_t>(newMaxIndex) + 1);
    if (bytes.size() != static_cast<size_t>(kPdatHeaderBytes) + sizeof(PdatCell) * cellCount) return false;

    decltype(cells) loaded(cellCount);
    for (size_t i = 0; i < cellCount; ++i) {
        PdatCell& cell = loaded[i];
        cell.base = GetLE32(p);
        cell.check = GetLE32(p + 4);
        cell.id = GetLE32(p + 8);
        p += sizeof(PdatCell);
        if (!IsValidCell(cell, newMaxIndex, newWordCount)) return false;
    }

    std::copy(map.begin(), map.end(), codeMap);
    cells = std::move(loaded);
    maxIndex = newMaxIndex;
    capacity = maxIndex + 1;
    wordCount = newWordCount;
    return true;
}

bool CPDAT::Save(const char* path) const {
    // An unbuilt dictionary is saved as maxIndex -1 with no cells, which Load accepts.
    const int32_t savedMaxIndex = !cells.empty() ? maxIndex : -1;
    const size_t cellCount = static_cast<size_t>(savedMaxIndex + 1);
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(kPdatHeaderBytes) + sizeof(PdatCell) * cellCount);
    for (int32_t transition : codeMap) AppendLE32(&bytes, transition);
    AppendLE32(&bytes, savedMaxIndex);
    AppendLE32(&bytes, wordCount);
    for (size_t i = 0; i < cellCount; ++i) {
        AppendLE32(&bytes, cells[i].base);
        AppendLE32(&bytes, cells[i].check);
        AppendLE32(&bytes, cells[i].id);
    }
    return WriteFileBytes(path, bytes);
}

// Ids are positions among the accepted tokens, not line numbers. The result is the word count, and
// 0 when the file cannot be opened or read.
int32_t CPDAT::Build(const char* path, const CPDAT* exclude) {
    if (path == nullptr) return 0;
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) return 0;
    std::vector<std::string> tokens;
    char line[kLineBufferBytes];
    while (std::fgets(line, sizeof line, file) != nullptr) {
        std::string token = FirstToken(line);
        if (IsAccepted(token, exclude)) tokens.push_back(std::move(token));
    }
    const bool readFailed = std::ferror(file) != 0;
    std::fclose(file);
    if (readFailed) return 0;
    return BuildFromTokens(tokens);
}

int32_t CPDAT::BuildFromWords(const std::vector<std::string>& words, const CPDAT* exclude) {
    std::vector<std::string> tokens;
    tokens.reserve(words.size());
    for (const std::string& entry : words) {
        std::string token = FirstToken(entry.c_str());
        if (IsAccepted(token, exclude)) tokens.push_back(std::move(token));
    }
    return BuildFromTokens(tokens);
}

int32_t CPDAT::BuildFromExactWords(const std::vector<std::string>& words, const CPDAT* exclude) {
    std::vector<std::string> tokens;
    tokens.reserve(words.size());
    for (const std::string& word : words) {
        // Words holding a NUL byte are skipped: Lookup measures words with strlen and could never
        // reach them.
        if (word.find('\0') == std::string::npos && IsAccepted(word, exclude)) tokens.push_back(word);
    }
    return BuildFromTokens(tokens);
}

int32_t CPDAT::BuildFromTokens(const std::vector<std::string>& tokens) {
    const int32_t count = static_cast<int32_t>(tokens.size());
    PdatBuilder builder;
    // A token that appears twice keeps only its later id in the trie, yet both copies count in
    // wordCount.
    for (int32_t id = 0; id < count; ++id) builder.Insert(tokens[static_cast<size_t>(id)], id);
    int32_t newMaxIndex = 0;
    const std::vector<PdatCell> layout = builder.Layout(count, codeMap, newMaxIndex);

    cells.assign(layout.begin(), layout.end());
    capacity = static_cast<int32_t>(layout.size());
    maxIndex = newMaxIndex;
    wordCount = count;
    std::copy(builder.CharCount().begin(), builder.CharCount().end(), charCount);
    minCode = builder.MinCode();
    maxCode = builder.MaxCode();
    return wordCount;
}

// Ignores its argument and always returns 1.
int32_t CPDAT::Reserved1(int32_t) { return 1; }

void CPDAT::Reserved2(int32_t, int32_t) {}

}  // namespace morvexa
