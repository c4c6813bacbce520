#include "tools/huge_page_heap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(MORVEXA_HUGE_PAGE_HEAP)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace morvexa {

#if defined(MORVEXA_HUGE_PAGE_HEAP)

namespace {

constexpr std::size_t kFirstBlockBytes = std::size_t{2} << 20;
// Room for the model's stores (about 30 MB) and the first working buffers.
constexpr std::size_t kHeapReserve = std::size_t{64} << 20;

}  // namespace

void UseHugePagesForHeap() {
    // The model's arrays (up to 8 MB each) then share the heap instead of
    // each being a mapping of its own, faulted in 4 KB at a time.
    if (mallopt(M_MMAP_THRESHOLD, static_cast<int>(kHeapReserve)) == 0) return;
    if (mallopt(M_TOP_PAD, static_cast<int>(kHeapReserve)) == 0) return;
    // The free space at the top of the heap, where the next blocks begin,
    // starts keepcost bytes below the end.
    const std::uintptr_t before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t topFree = mallinfo2().keepcost;
    // Grows the heap now, by the reserve; freeing keeps the reserve (the
    // trim leaves M_TOP_PAD bytes).
    // (volatile: a compiler may drop an allocation that is only freed.)
    void* volatile block = std::malloc(kFirstBlockBytes);
    std::free(block);
    const std::uintptr_t after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (before == static_cast<std::uintptr_t>(-1) || pageSize <= 0 || after <= before || topFree > before) {
        return;
    }
    // The kernel backs each aligned 2 MB inside the advised range with a
    // huge page.
    const auto page = static_cast<std::uintptr_t>(pageSize);
    const std::uintptr_t start = (before - topFree) / page * page;
    // A hint: refused, the heap stays in small pages.
    madvise(reinterpret_cast<void*>(start), after - start, MADV_HUGEPAGE);
}

#else

void UseHugePagesForHeap() {}

#endif

}  // namespace morvexa
