// Backs the program's heap with transparent huge pages before the model
// loads. Loading touches about 30 MB of fresh memory; in pages of 4 KB each
// first touch costs a page fault, and those faults were most of the
// program's start-up. In pages of 2 MB they are a few dozen.
#ifndef MORVEXA_TOOLS_HUGE_PAGE_HEAP_H
#define MORVEXA_TOOLS_HUGE_PAGE_HEAP_H

#include <cstddef>  // (on the GNU C library, its version macros)

// A sanitizer's own allocator replaces the C library's heap.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MORVEXA_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define MORVEXA_SANITIZER_HEAP 1
#endif
#endif

// Where UseHugePagesForHeap acts: the GNU C library 2.33 or later on Linux,
// with the C library's own heap.
#if defined(__linux__) && defined(__GLIBC__) && !defined(MORVEXA_SANITIZER_HEAP)
#if __GLIBC_PREREQ(2, 33)
#define MORVEXA_HUGE_PAGE_HEAP 1
#endif
#endif

namespace morvexa {

// Where MORVEXA_HUGE_PAGE_HEAP is defined: blocks below 64 MB come from the
// heap instead of mappings of their own, the heap grows ahead by 64 MB at a
// time, and that reserve is offered to the kernel for huge pages. Elsewhere,
// and where any step is refused, it does nothing; memory contents are
// unaffected either way. Call it once, first thing in main, before other
// threads start.
void UseHugePagesForHeap();

}  // namespace morvexa

#endif
