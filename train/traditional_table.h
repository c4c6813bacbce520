// The Traditional -> Simplified character table of a model, from OpenCC's
// character table (TSCharacters.txt: "traditional<TAB>simplified [more]").
#ifndef MORVEXA_TRAIN_TRADITIONAL_TABLE_H
#define MORVEXA_TRAIN_TRADITIONAL_TABLE_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "train/corpus_reader.h"

namespace morvexa {

using CharPair = std::pair<uint16_t, uint16_t>;

// Reads the table (UTF-8) and keeps the one-to-one mappings: lines with one
// character and exactly one different replacement, both two-byte GBK
// characters (as codes, lead * 256 + trail). False when the file cannot be
// read.
bool ReadTraditionalTable(const std::string& path, std::vector<CharPair>* pairs);

// The pairs a model folds: those whose Traditional character never occurs in
// the corpus paragraphs. A character the Simplified corpus writes (于 after
// 於, 著 in 著名) is a Simplified character in its own right, and folding it
// would change the analysis of Simplified text.
std::vector<CharPair> FoldedPairs(const std::vector<CharPair>& table,
                                  const std::vector<const CorpusParagraph*>& paragraphs);

}  // namespace morvexa

#endif
