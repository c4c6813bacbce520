/*
 * Keeps a table that replaces some two-byte GBK characters by others of the same width. Assign
 * checks and sorts the pairs and builds a 65536-entry lookup. Load reads a count and then the
 * pairs and hands them to Assign, and Save writes the pairs back in the same layout. FoldText
 * walks a GBK string and rewrites each two-byte character through the lookup. An empty pair list
 * leaves the lookup empty, which Fold and FoldText treat as no change.
 */
#include "lexicon/char_fold.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace morvexa {
namespace {

// For example 0xB0A1 passes, while 0x8130 fails because its trail byte is below 0x40.
bool IsTwoByteGbk(uint16_t code) {
    const unsigned lead = code >> 8, trail = code & 0xFFu;
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

}  // namespace

bool CCharFold::Assign(std::vector<std::pair<uint16_t, uint16_t>> newPairs) {
    // Sorting first lets a repeated `from` be caught by comparing neighbours. Pairs sort by from
    // and then by to, so the stored order is the one Load requires.
    std::sort(newPairs.begin(), newPairs.end());
    for (size_t i = 0; i < newPairs.size(); ++i) {
        const auto& p = newPairs[i];
        if (!IsTwoByteGbk(p.first) || !IsTwoByteGbk(p.second) || p.first == p.second) return false;
        if (i > 0 && newPairs[i - 1].first == p.first) return false;
    }
    std::vector<uint16_t> newTable;
    if (!newPairs.empty()) {
        // The lookup starts as identity, so a code without a pair folds to itself; it is built
        // only when there is at least one pair.
        newTable.resize(65536);
        for (uint32_t c = 0; c < 65536; ++c) newTable[c] = static_cast<uint16_t>(c);
        for (const auto& p : newPairs) newTable[p.first] = p.second;
    }
    // Members change only after every pair has passed, so a false return leaves the table as it
    // was.
    pairs = std::move(newPairs);
    table = std::move(newTable);
    return true;
}

bool CCharFold::Load(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return false;
    int32_t count = -1;
    std::vector<std::pair<uint16_t, uint16_t>> read;
    // The count must lie in 0..65536 before any pair is read; if the read fails, ok is already
    // false.
    bool ok = std::fread(&count, sizeof count, 1, f) == 1 && count >= 0 && count <= 65536;
    for (int32_t i = 0; ok && i < count; ++i) {
        uint16_t two[2];
        ok = std::fread(two, sizeof two, 1, f) == 1;
        if (ok) read.emplace_back(two[0], two[1]);
    }
    // Any byte after the last pair makes the file invalid.
    ok = ok && std::fgetc(f) == EOF;
    std::fclose(f);
    // Load demands sorted order itself, because Assign would otherwise sort an unsorted file
    // without complaint.
    if (!ok || !std::is_sorted(read.begin(), read.end())) return false;
    return Assign(std::move(read));
}

bool CCharFold::Save(const char* path) const {
    std::FILE* f = std::fopen(path, "wb");
    if (f == nullptr) return false;
    const int32_t count = static_cast<int32_t>(pairs.size());
    bool ok = std::fwrite(&count, sizeof count, 1, f) == 1;
    for (const auto& p : pairs) {
        const uint16_t two[2] = {p.first, p.second};
        ok = ok && std::fwrite(two, sizeof two, 1, f) == 1;
    }
    // The result of fclose counts, since buffered writes may only fail when they are flushed.
    return std::fclose(f) == 0 && ok;
}

bool CCharFold::FoldText(std::string* gbk) const {
    if (table.empty()) return false;
    bool changed = false;
    for (size_t i = 0; i < gbk->size();) {
        const auto lead = static_cast<unsigned char>((*gbk)[i]);
        // A byte below 0x81, the byte 0xFF, or a lead byte in the last position is passed over
        // alone; in "a\xB0\xA1", i goes 0 -> 1 -> 3. Any trail byte is accepted, since codes
        // without a pair map to themselves.
        if (lead < 0x81 || lead == 0xFF || i + 1 >= gbk->size()) {
            ++i;
            continue;
        }
        const auto code = static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>((*gbk)[i + 1]));
        const uint16_t folded = table[code];
        if (folded != code) {
            (*gbk)[i] = static_cast<char>(folded >> 8);
            (*gbk)[i + 1] = static_cast<char>(folded & 0xFFu);
            changed = true;
        }
        i += 2;
    }
    return changed;
}

}  // namespace morvexa
