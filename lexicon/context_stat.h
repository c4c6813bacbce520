// Tag context statistics: tag-bigram counts of one tag set, turned into the
// smoothed transition probabilities and tag totals the HMM tagger uses
// (".ctx" files).
#ifndef MORVEXA_LEXICON_CONTEXT_STAT_H
#define MORVEXA_LEXICON_CONTEXT_STAT_H

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace morvexa {

// Bytes of one tag name in a ".ctx" file written with names.
constexpr int kContextNameBytes = 100;

// File layout (little-endian, packed, no alignment): n (1 byte); with names,
// n names of 100 bytes each; grandTotal (int32); tagTotals[n] (int32);
// transitionCounts[n][n] (int32, row p = preceding tag first).
class CContextStat {
public:
    CContextStat() = default;
    virtual ~CContextStat() = default;

    // Loads a ".ctx" file, with or without the names block. Returns false,
    // leaving the table unchanged, when the file is missing, its size is not
    // exactly what n requires, a count is negative, or grandTotal is 0 while
    // some tag total is not (the transition formula divides by it). A file
    // with n = 0 is valid.
    bool Load(const char* path, bool withNames);
    // Writes the table as Load reads it; with names, each name is written
    // zero-padded to 100 bytes (all zero when the table holds no names).
    bool Save(const char* path, bool withNames = false) const;
    // Replaces the counts: n = newTagTotals.size() (at most 255) and
    // newTransitionCounts holds n * n values row by row. Names are dropped.
    // Validated like Load; false leaves the table unchanged.
    bool Assign(int32_t newGrandTotal, std::vector<int32_t> newTagTotals,
                std::vector<int32_t> newTransitionCounts);
    // Sets the names of all n tags (each at most 100 bytes). False, leaving
    // the table unchanged, when the count or a length does not fit.
    bool SetTagNames(const std::vector<std::string>& newNames);

    // tagTotals[tag], or 0 for tag >= n.
    int32_t TagTotal(uint8_t tag) const { return tag < tagCount ? tagTotals[tag] : 0; }

    // Smoothed probability that tag `cur` follows tag `prev`, at least
    // 0.00001: 0.99999 * (0.1 * t / grandTotal + 0.9 * k / t) + 0.00001 with
    // t = tagTotals[prev] and k = transitionCounts[prev][cur]; exactly
    // 0.00001 when either code is >= n or t or k is 0.
    double Transition(uint8_t prev, uint8_t cur) const {
        if (prev >= tagCount || cur >= tagCount) return kFloor;
        const int32_t t = tagTotals[prev];
        if (t == 0) return kFloor;
        const int32_t k = transitionCounts[static_cast<size_t>(prev) * tagCount + cur];
        if (k == 0) return kFloor;
        return 0.99999 * (0.1 * t / grandTotal + 0.9 * k / t) + 0.00001;
    }

    // std::log(Transition(prev, cur)), computed once when the counts are set.
    double LogTransition(uint8_t prev, uint8_t cur) const {
        return LogTransitionRow(prev)[LogTransitionColumn(cur)];
    }
    // The same values by row, for a loop that reads one preceding tag's
    // transitions many times: LogTransition(prev, cur) is
    // LogTransitionRow(prev)[LogTransitionColumn(cur)]. The row is valid until
    // the counts are replaced.
    const double* LogTransitionRow(uint8_t prev) const {
        const size_t row = prev < tagCount ? prev : tagCount;
        return logTransitions.data() + row * (static_cast<size_t>(tagCount) + 1);
    }
    size_t LogTransitionColumn(uint8_t cur) const { return cur < tagCount ? cur : tagCount; }
    // Changes whenever the counts are replaced, so that values derived from
    // them elsewhere can tell when to recompute.
    uint64_t Generation() const { return generation; }

    uint8_t TagCount() const { return tagCount; }
    int32_t GrandTotal() const { return grandTotal; }
    // Name of a tag as loaded with names (at most 100 bytes); null for a code
    // >= n or when the table was loaded without names.
    const char* TagName(uint8_t tag) const {
        return tag < tagNames.size() ? tagNames[tag].data() : nullptr;
    }

private:
    static constexpr double kFloor = 0.00001;

    uint8_t tagCount = 0;
    std::vector<std::array<char, kContextNameBytes + 1>> tagNames;
    std::vector<int32_t> transitionCounts;  // n * n, row-major
    std::vector<int32_t> tagTotals;
    int32_t grandTotal = 0;
    // (n + 1) * (n + 1) logs of transitions, row-major; row and column n
    // stand for every code >= n (the floor).
    std::vector<double> logTransitions = std::vector<double>(1, std::log(kFloor));
    uint64_t generation = 0;

    void ComputeLogTransitions();
};

}  // namespace morvexa

#endif
