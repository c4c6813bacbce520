// A hint to start reading memory that a lookup shortly after will need.
#ifndef MORVEXA_LEXICON_PREFETCH_H
#define MORVEXA_LEXICON_PREFETCH_H

namespace morvexa {

// Asks the processor to start reading `address`; changes nothing else.
// GCC 12 drops a bare __builtin_prefetch that sits under a condition in an
// inlined member function (the binary had no prefetch instruction left in
// the best path's prefetch pass); the empty asm that takes the address
// keeps it.
inline void PrefetchForRead(const void* address) {
#if defined(__GNUC__)
    asm volatile("" : : "r"(address));
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

}  // namespace morvexa

#endif
