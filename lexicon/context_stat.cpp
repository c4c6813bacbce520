/*
 * Reads, writes and checks tag-bigram count tables. Load parses the byte layout into new vectors
 * and passes the counts to Assign, which validates them, replaces the members and precomputes the
 * log transition matrix. Names are stored after Assign, because Assign clears them. Save writes
 * the same layout back. Each recomputation takes a new generation number, so values cached from
 * the old counts can be recognised as stale.
 */
#include "lexicon/context_stat.h"

#include <cstring>
#include <utility>

#include "lexicon/table_generation.h"
#include "lexicon/text_file.h"

namespace morvexa {

namespace {

using NameBuffer = std::array<char, kContextNameBytes + 1>;

bool AllNonNegative(const std::vector<int32_t>& values) {
    for (int32_t value : values) {
        if (value < 0) return false;
    }
    return true;
}

bool AnyPositive(const std::vector<int32_t>& values) {
    for (int32_t value : values) {
        if (value > 0) return true;
    }
    return false;
}

}  // namespace

bool CContextStat::Load(const char* path, bool withNames) {
    FileBytes bytes;
    if (!bytes.Read(path)) return false;
    if (bytes.empty()) return false;
    // n is a single byte, so at most 255, and the expected size is computed in 64 bits. For n = 2
    // without names the file needs 1 + 4 + 8 + 16 = 29 bytes.
    const uint64_t n = bytes[0];
    const uint64_t nameBytes = withNames ? kContextNameBytes * n : 0;
    if (bytes.size() != 1 + nameBytes + 4 + 4 * n + 4 * n * n) return false;

    const uint8_t* p = bytes.data() + 1;
    std::vector<NameBuffer> newNames;
    if (withNames) {
        newNames.resize(static_cast<size_t>(n));
        for (NameBuffer& name : newNames) {
            // Zero-filling the 101-byte buffer keeps a terminator even for a name that uses all
            // 100 bytes.
            name.fill('\0');
            std::memcpy(name.data(), p, kContextNameBytes);
            p += kContextNameBytes;
        }
    }
    const int32_t newGrandTotal = GetLE32(p);
    p += 4;
    std::vector<int32_t> newTotals(static_cast<size_t>(n));
    for (int32_t& total : newTotals) {
        total = GetLE32(p);
        p += 4;
    }
    std::vector<int32_t> newCounts(static_cast<size_t>(n * n));
    for (int32_t& count : newCounts) {
        count = GetLE32(p);
        p += 4;
    }
    if (!Assign(newGrandTotal, std::move(newTotals), std::move(newCounts))) return false;
    // Names are stored only after Assign has succeeded and cleared the old ones; without names the
    // list stays empty.
    tagNames = std::move(newNames);
    return true;
}

bool CContextStat::Save(const char* path, bool withNames) const {
    std::vector<uint8_t> bytes;
    bytes.push_back(tagCount);
    if (withNames) {
        for (size_t tag = 0; tag < tagCount; ++tag) {
            const size_t start = bytes.size();
            bytes.resize(start + kContextNameBytes, 0);
            // A table without names writes all-zero name fields.
            if (tag < tagNames.size()) {
                std::memcpy(bytes.data() + start, tagNames[tag].data(), kContextNameBytes);
            }
        }
    }
    AppendLE32(&bytes, grandTotal);
    for (int32_t total : tagTotals) AppendLE32(&bytes, total);
    for (int32_t count : transitionCounts) AppendLE32(&bytes, count);
    return WriteFileBytes(path, bytes);
}

bool CContextStat::Assign(int32_t newGrandTotal, std::vector<int32_t> newTagTotals,
                          std::vector<int32_t> newTransitionCounts) {
    const size_t n = newTagTotals.size();
    if (n > 255 || newTransitionCounts.size() != n * n) return false;
    if (newGrandTotal < 0 || !AllNonNegative(newTagTotals) || !AllNonNegative(newTransitionCounts)) return false;
    // A zero grandTotal with a positive tag total would divide by zero in Transition. When every
    // total is 0, Transition returns the floor before it reaches the division.
    if (newGrandTotal == 0 && AnyPositive(newTagTotals)) return false;
    tagCount = static_cast<uint8_t>(n);
    tagNames.clear();
    transitionCounts = std::move(newTransitionCounts);
    tagTotals = std::move(newTagTotals);
    grandTotal = newGrandTotal;
    ComputeLogTransitions();
    return true;
}

void CContextStat::ComputeLogTransitions() {
    // An extra row and column at index n hold the floor for out-of-range codes. For n = 3 the
    // matrix is 4 x 4, and LogTransitionRow(200) lands on row 3.
    const size_t side = static_cast<size_t>(tagCount) + 1;
    std::vector<double> logs(side * side);
    for (size_t prev = 0; prev < side; ++prev) {
        for (size_t cur = 0; cur < side; ++cur) {
            // Code tagCount (<= 255) is out of range, as every larger code.
            logs[prev * side + cur] =
                std::log(Transition(static_cast<uint8_t>(prev), static_cast<uint8_t>(cur)));
        }
    }
    logTransitions = std::move(logs);
    generation = NextTableGeneration();
}

bool CContextStat::SetTagNames(const std::vector<std::string>& newNames) {
    if (newNames.size() != tagCount) return false;
    std::vector<NameBuffer> buffers(newNames.size());
    for (size_t i = 0; i < newNames.size(); ++i) {
        // A name longer than 100 bytes is refused before any member changes, so a failure keeps
        // the old names.
        if (newNames[i].size() > static_cast<size_t>(kContextNameBytes)) return false;
        buffers[i].fill('\0');
        std::memcpy(buffers[i].data(), newNames[i].data(), newNames[i].size());
    }
    tagNames = std::move(buffers);
    return true;
}

}  // namespace morvexa
