// The character classes of the shipped model, derived from what each GBK
// character means (its Unicode code point), not listed byte by byte.
#ifndef MORVEXA_TRAIN_CHARSET_DESIGN_H
#define MORVEXA_TRAIN_CHARSET_DESIGN_H

#include <cstdint>
#include <vector>

namespace morvexa {

// Class of one Unicode character (lexicon/model_contract.h and data/README.md
// give the meaning of each class); kClassPlain for a character without a
// rule of its own.
uint8_t ClassOfUnicode(uint32_t u);

// The class of every character code 0..65535 (codes that are no GBK
// character get 0).
std::vector<uint8_t> BuildCharacterClasses();

}  // namespace morvexa

#endif
