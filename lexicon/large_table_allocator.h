// Allocator for large tables read at random positions (hash indexes): on
// Linux, a block of at least 2 MiB is aligned to 2 MiB and offered to the
// kernel for transparent huge pages, so that lookups spread over many
// megabytes do not each miss the TLB. Elsewhere, and for small blocks, it
// behaves as std::allocator. Memory contents and sizes are unaffected.
#ifndef MORVEXA_LEXICON_LARGE_TABLE_ALLOCATOR_H
#define MORVEXA_LEXICON_LARGE_TABLE_ALLOCATOR_H

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace morvexa {

template <class T>
class LargeTableAllocator {
public:
    using value_type = T;

    LargeTableAllocator() = default;
    template <class U>
    LargeTableAllocator(const LargeTableAllocator<U>&) {}

    T* allocate(std::size_t n) {
        if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_alloc();
        const std::size_t bytes = n * sizeof(T);
        if (!UsesHugePages(bytes)) return static_cast<T*>(::operator new(bytes));
        void* block = std::aligned_alloc(kHugePageBytes, RoundedUp(bytes));
        if (block == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(block, RoundedUp(bytes), MADV_HUGEPAGE);  // a hint; failure changes nothing
#endif
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t n) {
        if (UsesHugePages(n * sizeof(T))) {
            std::free(block);
        } else {
            ::operator delete(block);
        }
    }

    template <class U>
    bool operator==(const LargeTableAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const LargeTableAllocator<U>&) const { return false; }

private:
    static constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
    static bool UsesHugePages(std::size_t bytes) {
#if defined(__linux__)
        return bytes >= kHugePageBytes;
#else
        (void)bytes;
        return false;
#endif
    }
    static std::size_t RoundedUp(std::size_t bytes) {
        return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    }
};

}  // namespace morvexa

#endif
