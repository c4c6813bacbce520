// Character folding table ("t2s.fold"): pairs of two-byte GBK character codes
// (from -> to), used to analyse Traditional Chinese as its Simplified form.
// Every pair maps one two-byte character to one two-byte character, so a
// folded text keeps every byte offset of the original.
#ifndef MORVEXA_LEXICON_CHAR_FOLD_H
#define MORVEXA_LEXICON_CHAR_FOLD_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace morvexa {

class CCharFold {
public:
    // Replaces the table. False, leaving it unchanged, when a code is not a
    // two-byte GBK code (lead 0x81-0xFE, trail 0x40-0xFE except 0x7F), a
    // pair maps a code to itself or the same code is folded twice.
    bool Assign(std::vector<std::pair<uint16_t, uint16_t>> pairs);

    // File: int32 pair count, then the pairs as two uint16 each (from, to),
    // sorted by `from`. Load refuses a file that does not hold exactly that
    // or breaks a rule of Assign, and leaves the table unchanged.
    bool Load(const char* path);
    bool Save(const char* path) const;

    // The folded code of `code`, or `code` itself.
    uint16_t Fold(uint16_t code) const { return table.empty() ? code : table[code]; }

    // Folds GBK text in place, character by character; true when any
    // character changed.
    bool FoldText(std::string* gbk) const;

    size_t Size() const { return pairs.size(); }
    const std::vector<std::pair<uint16_t, uint16_t>>& Pairs() const { return pairs; }

private:
    std::vector<std::pair<uint16_t, uint16_t>> pairs;  // sorted by from
    std::vector<uint16_t> table;                       // 65536 codes, or empty
};

}  // namespace morvexa

#endif
