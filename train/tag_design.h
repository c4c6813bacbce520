// The part-of-speech tag layout of the shipped model: one table that the
// trainer writes into the four tag set maps and that the evaluator reads
// back; the codes the engine relies on are in lexicon/model_contract.h.
// data/README.md documents the layout.
#ifndef MORVEXA_TRAIN_TAG_DESIGN_H
#define MORVEXA_TRAIN_TAG_DESIGN_H

#include <cstdint>
#include <string>
#include <vector>

#include "lexicon/model_contract.h"

namespace morvexa {

// One tag code and its name in each of the four maps.
struct TagDef {
    std::string fine;      // slot 0, "MORVEXA.map"
    std::string fineFirst; // "MORVEXA_First.map"
    std::string pku;       // "PKU.map": the corpus tag (fine name if none)
    std::string pkuFirst;  // "PKU_First.map"
    std::string corpus;    // the corpus tag the code stands for ("" if none)
};

// kTagCount entries, indexed by code.
const std::vector<TagDef>& TagTable();

// The names of one map, in code order: 0 fine, 1 fine first level, 2 PKU,
// 3 PKU first level (the tag set numbers of the engine).
std::vector<std::string> MapNames(int tagSet);

// The code of a corpus word (GBK text) with its corpus tag, refining the
// punctuation, auxiliary, pronoun and a few very frequent words by kind.
// An unknown corpus tag falls back to the code of its first letter, then 21.
uint8_t CodeForCorpusWord(const std::string& word, const std::string& corpusTag);

// The corpus tag of a fine tag name ("" when the name is not a tag).
std::string CorpusTagOfName(const std::string& fineName);

}  // namespace morvexa

#endif
