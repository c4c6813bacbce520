// Open-addressing hash table from a word-pair key to its count, for lookups
// where most keys asked for are absent.
#ifndef MORVEXA_LEXICON_PAIR_INDEX_H
#define MORVEXA_LEXICON_PAIR_INDEX_H

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "lexicon/large_table_allocator.h"
#include "lexicon/prefetch.h"

namespace morvexa {

// Linear probing, at most half full. A slot holds its key and count side by
// side, so that a present key costs one cache line. The key with every bit
// set marks a free slot and cannot be stored. Key is uint32_t or uint64_t.
//
// Most keys asked for are absent, and the table is too large for the
// processor's caches. A Bloom filter in front of it, 8 to 16 bits per key
// (two bits set per key in one 64-bit word, so one read), small enough to
// stay cached, answers most absent keys without touching the table; about one
// absent key in twenty still reaches it.
template <class Key>
class PairIndex {
    static_assert(std::is_same<Key, uint32_t>::value || std::is_same<Key, uint64_t>::value,
                  "keys are 32 or 64 bits");

public:
    static constexpr Key kFreeKey = ~Key{0};

    // Empties the table and sizes it for up to keyCount keys (0 frees it).
    // False, leaving it empty and freed, when that many keys cannot be held.
    bool Reset(uint64_t keyCount) {
        slots = {};
        filter = {};
        shift = kKeyBits;
        if (keyCount == 0) return true;
        unsigned bits = 1;
        while ((uint64_t{1} << bits) < 2 * keyCount) {
            if (++bits > kMaxBits) return false;
        }
        slots.assign(size_t{1} << bits, Slot{});
        shift = kKeyBits - bits;
        // 2^bits slots hold more than 2^(bits-2) keys and at most 2^(bits-1):
        // 2^(bits+2) filter bits give each key 8 to 16 (a sixteenth of the
        // slots' bytes), up to 2^24 words, as many as the hash can choose.
        filter.assign(bits > 4 ? size_t{1} << (bits > 28 ? 24 : bits - 4) : 1, 0);
        return true;
    }

    // Adds a key that is not in the table yet (and not kFreeKey), after Reset
    // made room for it.
    void Insert(Key key, int32_t count) {
        const size_t mask = slots.size() - 1;
        size_t slot = SlotOf(key);
        while (slots[slot].key != kFreeKey) slot = (slot + 1) & mask;
        slots[slot] = Slot{key, count};
        const uint64_t hash = FilterHash(key);
        filter[FilterWord(hash)] |= FilterBits(hash);
    }

    // Inserts keys a few at a time behind the caller: each key given is
    // inserted (as Insert does, in the order given) only after the next
    // kAhead keys were given, its slot and filter word having been requested
    // from memory meanwhile, so that filling a table far larger than the
    // caches overlaps its waits. The table ends exactly as the same Inserts
    // leave it. Finish inserts the keys still held; Add may not follow it.
    class Filler {
    public:
        explicit Filler(PairIndex& index) : index_(index) {}
        Filler(const Filler&) = delete;
        Filler& operator=(const Filler&) = delete;

        void Add(Key key, int32_t count) {
            __builtin_prefetch(&index_.slots[index_.SlotOf(key)], 1);
            __builtin_prefetch(&index_.filter[index_.FilterWord(FilterHash(key))], 1);
            Pending& oldest = pending_[next_];
            if (held_ == kAhead) {
                index_.Insert(oldest.key, oldest.count);
            } else {
                ++held_;
            }
            oldest = Pending{key, count};
            next_ = (next_ + 1) % kAhead;
        }

        void Finish() {
            const size_t first = (next_ + kAhead - held_) % kAhead;
            for (size_t i = 0; i < held_; ++i) {
                const Pending& p = pending_[(first + i) % kAhead];
                index_.Insert(p.key, p.count);
            }
            held_ = 0;
        }

    private:
        static constexpr size_t kAhead = 16;
        struct Pending {
            Key key;
            int32_t count;
        };
        PairIndex& index_;
        Pending pending_[kAhead] = {};
        size_t next_ = 0;  // where the next key goes (the oldest once kAhead are held)
        size_t held_ = 0;
    };

    // The key's count; 0 when it is absent or the table is empty.
    int32_t Find(Key key) const {
        if (!MayContain(key)) return 0;
        const size_t mask = slots.size() - 1;
        for (size_t slot = SlotOf(key);; slot = (slot + 1) & mask) {
            const Slot& found = slots[slot];
            if (found.key == key) return found.count;
            if (found.key == kFreeKey) return 0;
        }
    }

    // Asks the processor to start reading the key's first slot, unless the
    // filter rules the key out, so that a Find shortly after need not wait
    // for memory. Changes nothing.
    void Prefetch(Key key) const {
        if (MayContain(key)) PrefetchForRead(&slots[SlotOf(key)]);
    }

    bool Empty() const { return slots.empty(); }
    size_t SlotCount() const { return slots.size(); }

private:
    static constexpr unsigned kKeyBits = sizeof(Key) * 8;
    static constexpr unsigned kMaxBits = 31;  // at most 2^31 slots
    // Fibonacci hashing: the top bits of the key times 2^bits / golden ratio.
    static constexpr Key kMultiplier =
        sizeof(Key) == 4 ? Key{0x9E3779B1u} : static_cast<Key>(0x9E3779B97F4A7C15ull);

    // False only when the key is absent (always false for an empty table).
    bool MayContain(Key key) const {
        if (filter.empty()) return false;
        const uint64_t hash = FilterHash(key);
        const uint64_t wanted = FilterBits(hash);
        return (filter[FilterWord(hash)] & wanted) == wanted;
    }
    // The key folded to 32 bits times 2^64 / golden ratio: bits 28 and up
    // depend on every bit of the folded key, and the fold lets either half of
    // a 64-bit key move them. Bits 40 and up choose the word, 28-33 and 34-39
    // the two bits in it.
    static uint64_t FilterHash(Key key) {
        uint64_t folded = key;
        folded ^= folded >> 32;
        return static_cast<uint64_t>(static_cast<uint32_t>(folded)) * 0x9E3779B97F4A7C15ull;
    }
    size_t FilterWord(uint64_t hash) const { return static_cast<size_t>(hash >> 40) & (filter.size() - 1); }
    static uint64_t FilterBits(uint64_t hash) {
        return uint64_t{1} << (hash >> 28 & 63) | uint64_t{1} << (hash >> 34 & 63);
    }

    size_t SlotOf(Key key) const { return static_cast<size_t>(static_cast<Key>(key * kMultiplier) >> shift); }

    struct Slot {
        Key key = kFreeKey;
        int32_t count = 0;
    };
    std::vector<Slot, LargeTableAllocator<Slot>> slots;
    std::vector<uint64_t> filter;  // a power of two of words; empty with the table
    unsigned shift = kKeyBits;  // kKeyBits - log2(slot count)
};

}  // namespace morvexa

#endif
