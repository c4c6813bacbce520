// Open-addressing hash table from a word-pair key to its count, for lookups
// where most keys asked for are absent.
#ifndef MORVEXA_LEXICON_PAIR_INDEX_H
#define MORVEXA_LEXICON_PAIR_INDEX_H

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "lexicon/large_table_allocator.h"

namespace morvexa {

// Linear probing, at most half full. A slot holds its key and count side by
// side, so that a present key costs one cache line, like an absent one. The
// key with every bit set marks a free slot and cannot be stored. Key is
// uint32_t or uint64_t.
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
        shift = kKeyBits;
        if (keyCount == 0) return true;
        unsigned bits = 1;
        while ((uint64_t{1} << bits) < 2 * keyCount) {
            if (++bits > kMaxBits) return false;
        }
        slots.assign(size_t{1} << bits, Slot{});
        shift = kKeyBits - bits;
        return true;
    }

    // Adds a key that is not in the table yet (and not kFreeKey), after Reset
    // made room for it.
    void Insert(Key key, int32_t count) {
        const size_t mask = slots.size() - 1;
        size_t slot = SlotOf(key);
        while (slots[slot].key != kFreeKey) slot = (slot + 1) & mask;
        slots[slot] = Slot{key, count};
    }

    // The key's count; 0 when it is absent or the table is empty.
    int32_t Find(Key key) const {
        if (slots.empty()) return 0;
        const size_t mask = slots.size() - 1;
        for (size_t slot = SlotOf(key);; slot = (slot + 1) & mask) {
            const Slot& found = slots[slot];
            if (found.key == key) return found.count;
            if (found.key == kFreeKey) return 0;
        }
    }

    // Asks the processor to start reading the key's first slot, so that a
    // Find shortly after need not wait for memory. Changes nothing.
    void Prefetch(Key key) const {
        if (!slots.empty()) __builtin_prefetch(&slots[SlotOf(key)]);
    }

    bool Empty() const { return slots.empty(); }
    size_t SlotCount() const { return slots.size(); }

private:
    static constexpr unsigned kKeyBits = sizeof(Key) * 8;
    static constexpr unsigned kMaxBits = 31;  // at most 2^31 slots
    // Fibonacci hashing: the top bits of the key times 2^bits / golden ratio.
    static constexpr Key kMultiplier =
        sizeof(Key) == 4 ? Key{0x9E3779B1u} : static_cast<Key>(0x9E3779B97F4A7C15ull);

    size_t SlotOf(Key key) const { return static_cast<size_t>(static_cast<Key>(key * kMultiplier) >> shift); }

    struct Slot {
        Key key = kFreeKey;
        int32_t count = 0;
    };
    std::vector<Slot, LargeTableAllocator<Slot>> slots;
    unsigned shift = kKeyBits;  // kKeyBits - log2(slot count)
};

}  // namespace morvexa

#endif
