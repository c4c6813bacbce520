// Deterministic automaton over person-name role codes: joins the runs of a
// role-tagged sentence that it accepts into single person-name items.
#ifndef MORVEXA_TAGGING_FSA_H
#define MORVEXA_TAGGING_FSA_H

#include <cstdint>
#include <vector>

#include "segment/word_item.h"

namespace morvexa {

// "nr.fsa" layout (int32 little-endian, no header): symbolCount S,
// stateCount N, N accept flags, N output tags, then N rows of S next states
// (-1 = no transition). State 0 is the start state; a flag of 1 accepts.
class CFSA {
public:
    CFSA() = default;
    virtual ~CFSA() = default;

    // Reads an automaton file. Returns false and leaves the automaton as it
    // was when the file cannot be opened or is damaged: shorter or longer
    // than its counts require, negative counts, or a next state that is
    // neither -1 nor a state. N = 0 or S = 0 is a valid (empty) automaton.
    bool Load(const char* path);

    // Writes the automaton in the format Load reads. False when the file
    // cannot be written completely.
    bool Save(const char* path) const;

    // Replaces the automaton with the given tables (stateCount is the size
    // of acceptFlags; transitions holds stateCount rows of symbolCount next
    // states). Validated like Load: false, automaton unchanged, when sizes
    // disagree or a next state is out of range.
    bool Assign(int32_t symbolCount, const std::vector<int32_t>& acceptFlags,
                const std::vector<int32_t>& outputTags, const std::vector<int32_t>& transitions);

    // Joins every accepted run of `items` (role code in each tag byte) into
    // one item with wordId = personId, the end of the run's last accepted
    // item and, in the mark byte, the low byte of the accepting state's
    // output tag; start, weight and tag stay those of the run's first item.
    // Only the longest accepted prefix of a run counts, and a run must
    // cover at least two items. After a join, scanning restarts from the
    // start state at the item after the name; after a run that accepted
    // nothing it restarts after the failing item (items of the failed run
    // are not tried again as run starts). A run still open at the end of
    // the array is closed the same way. A role code >= SymbolCount() ends a
    // run like a missing transition. Items are compacted in place and
    // *count is lowered by the number removed. *count <= 0 changes nothing.
    // Always returns 0. Thread-safe (reads only the automaton).
    int32_t Recognize(WordItem* items, int32_t* count, int32_t personId) const;

    int32_t StateCount() const { return stateCount; }
    int32_t SymbolCount() const { return symbolCount; }
    // -1 when there is no transition or state/role lies outside the table.
    int32_t Next(int32_t state, int32_t role) const;
    bool IsAccepting(int32_t state) const;
    // The output tag of a state (whole int32); 0 outside the table.
    int32_t OutputTag(int32_t state) const;

private:
    int32_t stateCount = 0;
    std::vector<int32_t> acceptFlags;   // [stateCount]
    std::vector<int32_t> outputTags;    // [stateCount]
    int32_t symbolCount = 0;
    std::vector<int32_t> transitions;   // [stateCount * symbolCount], row per state
};

}  // namespace morvexa

#endif
