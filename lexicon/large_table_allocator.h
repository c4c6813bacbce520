// Allocator for large tables read at random positions (hash indexes): on
// Linux, a block of at least 2 MiB is a mapping of its own, aligned to 2 MiB
// and offered to the kernel for transparent huge pages, so that lookups
// spread over many megabytes do not each miss the TLB. Elsewhere, and for small blocks, it
// behaves as std::allocator. Memory contents and sizes are unaffected.
#ifndef MORVEXA_LEXICON_LARGE_TABLE_ALLOCATOR_H
#define MORVEXA_LEXICON_LARGE_TABLE_ALLOCATOR_H

#include <cstddef>
#include <cstdint>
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
        return static_cast<T*>(MapAligned(RoundedUp(bytes)));
    }

    void deallocate(T* block, std::size_t n) {
        if (UsesHugePages(n * sizeof(T))) {
#if defined(__linux__)
            munmap(block, RoundedUp(n * sizeof(T)));
#endif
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
    // A mapping of its own, not a block of the heap: aligning a block of the
    // heap would leave free pieces beside it, and where the heap lies on huge
    // pages (the morvexa program) those would be resident. `bytes` is a
    // multiple of kHugePageBytes.
    static void* MapAligned(std::size_t bytes) {
#if defined(__linux__)
        if (bytes > std::numeric_limits<std::size_t>::max() - kHugePageBytes) throw std::bad_alloc();
        void* raw = mmap(nullptr, bytes + kHugePageBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                         -1, 0);
        if (raw == MAP_FAILED) throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        // The pages before and after the aligned block go back.
        if (aligned > start) munmap(raw, aligned - start);
        const std::uintptr_t end = start + bytes + kHugePageBytes;
        if (end > aligned + bytes) munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
#if defined(MADV_HUGEPAGE)
        madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);  // a hint; failure changes nothing
#endif
        return reinterpret_cast<void*>(aligned);
#else
        (void)bytes;
        throw std::bad_alloc();  // UsesHugePages is false here
#endif
    }
    static std::size_t RoundedUp(std::size_t bytes) {
        return (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    }
};

}  // namespace morvexa

#endif
