/*
 * Implements the cache's setup, teardown, insertion and growth. The table starts at 1024 empty
 * slots, Add takes one new reference per kept str and places it by linear probing, Grow doubles
 * the table before it passes half full, and the destructor drops every reference still held.
 */
#include "str_cache.h"

namespace morvexa_python {
namespace {

constexpr std::size_t kFirstSlots = 1024;

}  // namespace

StrCache::StrCache(std::size_t capacity)
    : capacity_(capacity), slots_(kFirstSlots), mask_(kFirstSlots - 1) {}

StrCache::~StrCache() {
    for (const Slot& slot : slots_) Py_XDECREF(slot.str);
}

void StrCache::Add(std::string_view utf8, PyObject* str) {
    if (utf8.empty() || utf8.size() > kLongestKey || count_ >= capacity_) return;
    // Growing first keeps the table at most half full, so Find's probe always meets an empty slot.
    // For example, with 1024 slots, adding the 513th str gives 2 * 513 = 1026 > 1024, which
    // doubles the table.
    if (2 * (count_ + 1) > slots_.size()) Grow();
    const Key key = KeyOf(utf8);
    std::size_t i = SlotOf(key);
    for (; slots_[i].str != nullptr; i = (i + 1) & mask_) {
        const Key& held = slots_[i].key;
        // A key already held returns before Py_INCREF, so adding the same key again takes no
        // reference.
        if (held.low == key.low && held.high == key.high && held.size == key.size) return;
    }
    Py_INCREF(str);
    slots_[i] = Slot{key, str};
    ++count_;
}

// Doubles the table, placing every str anew.
void StrCache::Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.str == nullptr) continue;
        std::size_t i = SlotOf(slot.key);
        while (slots_[i].str != nullptr) i = (i + 1) & mask_;
        slots_[i] = slot;
    }
}

}  // namespace morvexa_python
