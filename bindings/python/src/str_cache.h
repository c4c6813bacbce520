// Python str objects of words and tags, kept by their UTF-8 so that a
// word met again costs a new reference instead of a new object. Dictionary
// words and tags are few and Zipf-distributed: a few thousand entries serve
// nearly every token of real text.
//
// An open-addressing table of slots holding the key's bytes themselves (up
// to 16, five Chinese characters): a lookup reads one or two slots and
// compares two words, no string is hashed byte by byte or followed through
// a pointer.
#ifndef MORVEXA_BINDINGS_STR_CACHE_H
#define MORVEXA_BINDINGS_STR_CACHE_H

#include <Python.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace morvexa_python {

class StrCache {
public:
    // Keys of more bytes are not kept.
    static constexpr std::size_t kLongestKey = 16;

    // Holds at most `capacity` strs; later ones are not kept.
    explicit StrCache(std::size_t capacity);
    // Under the GIL (drops the references held).
    ~StrCache();
    StrCache(const StrCache&) = delete;
    StrCache& operator=(const StrCache&) = delete;

    // The str of `utf8`, borrowed; null when it is not kept. Needs no GIL,
    // but no Add may run at the same time.
    PyObject* Find(std::string_view utf8) const {
        if (utf8.empty() || utf8.size() > kLongestKey) return nullptr;
        const Key key = KeyOf(utf8);
        for (std::size_t i = SlotOf(key);; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (slot.str == nullptr) return nullptr;
            if (slot.key.low == key.low && slot.key.high == key.high && slot.key.size == key.size) return slot.str;
        }
    }

    // Under the GIL: keeps `str` (a new reference) as the str of `utf8`,
    // unless the key is too long, the cache full or holding it already.
    void Add(std::string_view utf8, PyObject* str);

    std::size_t size() const { return count_; }

private:
    struct Key {
        std::uint64_t low = 0, high = 0;  // the bytes, zero-padded
        std::size_t size = 0;
    };
    struct Slot {
        Key key;
        PyObject* str = nullptr;  // null: an empty slot
    };

    static Key KeyOf(std::string_view utf8) {
        unsigned char bytes[kLongestKey] = {};
        std::memcpy(bytes, utf8.data(), utf8.size());
        Key key;
        std::memcpy(&key.low, bytes, 8);
        std::memcpy(&key.high, bytes + 8, 8);
        key.size = utf8.size();
        return key;
    }

    std::size_t SlotOf(const Key& key) const {
        const std::uint64_t mixed = (key.low ^ (key.high * 0x9E3779B97F4A7C15ULL)) * 0xC2B2AE3D27D4EB4FULL;
        return static_cast<std::size_t>(mixed >> 32) & mask_;
    }

    void Grow();

    std::size_t capacity_;
    std::size_t count_ = 0;
    std::vector<Slot> slots_;  // a power of two, at most half full
    std::size_t mask_;
};

}  // namespace morvexa_python

#endif
