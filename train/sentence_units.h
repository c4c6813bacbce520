// A corpus paragraph as the engine will see it: cut into the engine's
// sentences and atoms by its own pre-processor, then into units (atoms and
// dictionary words) that agree with the gold words wherever the atom rules
// allow. Both counting passes of the trainer read paragraphs this way.
#ifndef MORVEXA_TRAIN_SENTENCE_UNITS_H
#define MORVEXA_TRAIN_SENTENCE_UNITS_H

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "lexicon/model_contract.h"
#include "segment/reserved_words.h"
#include "train/corpus_reader.h"
#include "train/name_parts.h"

namespace morvexa {

class CPDAT;
class CPreProcess;

// One atom of the engine, with byte offsets in the paragraph text.
struct AtomSpan {
    int start;
    int end;
    int32_t id;
    uint8_t mark;
};

// The paragraph text split into the engine's sentences and their atoms.
std::vector<std::vector<AtomSpan>> AtomizeParagraph(CPreProcess& pre, const std::string& text);

// One word as the engine will see it: an atom or a dictionary word.
struct Unit {
    int32_t id = -1;
    uint8_t tag = kTagDefault;
    int gold = -1;  // the gold word it equals, -1 when it is a piece
    int start = 0;  // byte offsets in the paragraph text
    int end = 0;
};

// The dictionary the units are looked up in, its special-word ids and the
// text of every id.
struct UnitDictionary {
    const CPDAT* dict = nullptr;
    SpecialWordIds ids;
    const std::vector<std::string>* wordText = nullptr;  // id -> text
};

// The units of one engine sentence. With `vocabulary` set (the first pass)
// it also collects the dictionary words the sentence asks for, and its
// units of several atoms carry id -1.
std::vector<Unit> SentenceUnits(const CorpusParagraph& p, const std::string& text,
                                const GoldView& g, const std::vector<AtomSpan>& atoms,
                                const UnitDictionary& dict, std::set<std::string>* vocabulary);

}  // namespace morvexa

#endif
