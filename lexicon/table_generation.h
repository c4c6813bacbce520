// Generation numbers of replaceable tables: every replacement of a table's
// contents takes a number never handed out before in this process, so that a
// value derived from a table can tell it is stale even when the table object
// was assigned from another one.
#ifndef MORVEXA_LEXICON_TABLE_GENERATION_H
#define MORVEXA_LEXICON_TABLE_GENERATION_H

#include <atomic>
#include <cstdint>

namespace morvexa {

inline uint64_t NextTableGeneration() {
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace morvexa

#endif
