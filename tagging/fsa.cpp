// Person-name automaton: file reading and writing, and run joining.
#include "tagging/fsa.h"

#include <cstdio>
#include <memory>

namespace morvexa {

namespace {

// This deleter for unique_ptr makes every early return in Load and Save close the file.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The bytes are little-endian, with b[0] as the low byte. They are assembled in uint32_t so that
// the shift into the top byte does not overflow a signed int, then converted, e.g. FF FF FF FF
// gives -1.
int32_t DecodeInt32(const unsigned char* b) {
    uint32_t v = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return static_cast<int32_t>(v);
}

// Writes the low byte first, the inverse of DecodeInt32. Going through uint32_t keeps the bit
// pattern of negative values such as -1.
void EncodeInt32(int32_t value, unsigned char* b) {
    uint32_t v = static_cast<uint32_t>(value);
    b[0] = static_cast<unsigned char>(v);
    b[1] = static_cast<unsigned char>(v >> 8);
    b[2] = static_cast<unsigned char>(v >> 16);
    b[3] = static_cast<unsigned char>(v >> 24);
}

// Size of the open file in bytes, or -1.
long FileSize(std::FILE* f) {
    // A failed seek or ftell yields -1, which Load rejects with its size < 8 test.
    if (std::fseek(f, 0, SEEK_END) != 0) return -1;
    long size = std::ftell(f);
    if (std::fseek(f, 0, SEEK_SET) != 0) return -1;
    return size;
}

bool StatesInRange(const std::vector<int32_t>& transitions, int32_t stateCount) {
    for (int32_t next : transitions) {
        // -1 is allowed as the marker for no transition; every other value must name a state.
        if (next < -1 || next >= stateCount) return false;
    }
    return true;
}

}  // namespace

bool CFSA::Load(const char* path) {
    if (path == nullptr) return false;
    FilePtr file(std::fopen(path, "rb"));
    if (!file) return false;
    long size = FileSize(file.get());
    unsigned char header[8];
    if (size < 8 || std::fread(header, 1, 8, file.get()) != 8) return false;
    int32_t symbols = DecodeInt32(header);
    int32_t states = DecodeInt32(header + 4);
    if (symbols < 0 || states < 0) return false;

    // The body must be exactly 8N + 4NS bytes; compared by division so that
    // no product of two unchecked counts is formed.
    uint64_t body = static_cast<uint64_t>(size) - 8;
    // Each state takes a flag, a tag and a row of S next states, 4 bytes each, e.g. S = 3 and N =
    // 2 need a body of 2 * (8 + 12) = 40 bytes.
    uint64_t perState = 8 + 4 * static_cast<uint64_t>(symbols);
    if (states == 0 ? body != 0
                    : body % perState != 0 || body / perState != static_cast<uint64_t>(states)) {
        return false;
    }

    // The body is read in one call and decoded afterwards; the size test above makes body a
    // multiple of 4.
    std::vector<unsigned char> bytes(body);
    if (body > 0 && std::fread(bytes.data(), 1, body, file.get()) != body) return false;
    std::vector<int32_t> values(body / 4);
    for (size_t i = 0; i < values.size(); ++i) values[i] = DecodeInt32(&bytes[4 * i]);

    // The values split as N flags, N tags, then the N * S table. Assign checks the next states
    // again and replaces the automaton only if they pass.
    std::vector<int32_t> flags(values.begin(), values.begin() + states);
    std::vector<int32_t> tags(values.begin() + states, values.begin() + 2 * states);
    std::vector<int32_t> table(values.begin() + 2 * states, values.end());
    return Assign(symbols, flags, tags, table);
}

bool CFSA::Save(const char* path) const {
    if (path == nullptr) return false;
    FilePtr file(std::fopen(path, "wb"));
    if (!file) return false;
    // The buffer holds two header ints plus every table value, 4 bytes each, in the order Load
    // expects.
    std::vector<unsigned char> bytes(4 * (2 + acceptFlags.size() + outputTags.size() +
                                          transitions.size()));
    unsigned char* out = bytes.data();
    EncodeInt32(symbolCount, out);
    EncodeInt32(stateCount, out + 4);
    out += 8;
    for (const std::vector<int32_t>* part : {&acceptFlags, &outputTags, &transitions}) {
        for (int32_t v : *part) {
            EncodeInt32(v, out);
            out += 4;
        }
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    // release hands the FILE back so the deleter does not close it a second time. fclose's result
    // is checked because buffered data is only flushed there.
    return std::fclose(file.release()) == 0 && written;
}

bool CFSA::Assign(int32_t symbols, const std::vector<int32_t>& flags,
                  const std::vector<int32_t>& tags, const std::vector<int32_t>& table) {
    // Bounding the state count keeps the later cast to int32_t exact.
    if (symbols < 0 || flags.size() > static_cast<size_t>(INT32_MAX)) return false;
    const size_t states = flags.size();
    if (tags.size() != states) return false;
    // The division is checked before the product on the next line, so states * symbols cannot
    // wrap: a matching quotient bounds the product by table.size().
    if (states != 0 && table.size() / states != static_cast<size_t>(symbols)) return false;
    if (table.size() != states * static_cast<size_t>(symbols)) return false;
    if (!StatesInRange(table, static_cast<int32_t>(states))) return false;

    // Fields are replaced only after every check, so a rejected call leaves the automaton as it
    // was.
    stateCount = static_cast<int32_t>(states);
    symbolCount = symbols;
    acceptFlags = flags;
    outputTags = tags;
    transitions = table;
    return true;
}

int32_t CFSA::Next(int32_t state, int32_t role) const {
    if (state < 0 || state >= stateCount || role < 0 || role >= symbolCount) return -1;
    // The table is row-major, e.g. state 2 with S = 3 reads transitions[2 * 3 + role].
    return transitions[static_cast<size_t>(state) * static_cast<size_t>(symbolCount) +
                       static_cast<size_t>(role)];
}

bool CFSA::IsAccepting(int32_t state) const {
    // Only a flag equal to 1 accepts; other non-zero flags do not.
    return state >= 0 && state < stateCount && acceptFlags[static_cast<size_t>(state)] == 1;
}

int32_t CFSA::OutputTag(int32_t state) const {
    if (state < 0 || state >= stateCount) return 0;
    return outputTags[static_cast<size_t>(state)];
}

int32_t CFSA::Recognize(WordItem* items, int32_t* count, int32_t personId) const {
    if (items == nullptr || count == nullptr || *count <= 0) return 0;
    const int32_t n = *count;
    int32_t state = 0;
    int32_t runStart = 0;   // first item not yet in its final place
    int32_t removed = 0;    // items dropped by joins so far
    // Joins need lastAccept > runStart, so an accept on a run's first item never joins. A value
    // left from an earlier run is always below the new runStart, so it needs no reset.
    int32_t lastAccept = 0; // last item at which an accepting state was entered
    int32_t acceptTag = 0;
    int32_t i = 0;

    // Each pass either advances i or closes the run and moves runStart on,
    // so the loop ends; i == n closes a run left open by the array's end.
    while (runStart < n) {
        // When i == n the result is -1, which forces the open run to close.
        int32_t next = i < n ? Next(state, items[i].tag) : -1;
        if (next != -1) {
            state = next;
            // next came from the validated table, so it indexes acceptFlags directly.
            if (acceptFlags[static_cast<size_t>(next)] == 1) {
                lastAccept = i;
                acceptTag = outputTags[static_cast<size_t>(next)];
            }
            ++i;
            continue;
        }
        // Example with tags A B C, where A B is accepted and C has no transition: lastAccept = 1 >
        // 0, item 0 takes item 1's end, removed = 1, and scanning restarts at C.
        if (lastAccept > runStart) {
            WordItem& name = items[runStart - removed];
            // After earlier joins, the run's first item is copied down to its compacted slot
            // before it is rewritten.
            if (removed > 0) name = items[runStart];
            name.end = items[lastAccept].end;
            name.wordId = personId;
            name.mark = static_cast<uint8_t>(acceptTag & 0xFF);
            removed += lastAccept - runStart;
            runStart = i = lastAccept + 1;
        } else {
            // The failing item i moves with the run, since scanning resumes after it; at the
            // array's end the last item is n - 1.
            const int32_t last = i < n ? i : n - 1;
            if (removed > 0) {
                for (int32_t k = runStart; k <= last; ++k) items[k - removed] = items[k];
            }
            runStart = i = last + 1;
        }
        state = 0;
    }
    *count = n - removed;
    return 0;
}

}  // namespace morvexa
