// The last stage of training: the model files of a data folder and the
// Configure.xml of a base directory, written from the counts.
#ifndef MORVEXA_TRAIN_MODEL_WRITER_H
#define MORVEXA_TRAIN_MODEL_WRITER_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "train/counting.h"

namespace morvexa {

// Word frequencies (and their total) are stored multiplied by this factor,
// pair counts as counted. The segmenter mixes the bigram estimate
// count(w v) / freq(w) with a fixed weight; the factor moves weight from it
// to the unigram estimate and makes unseen pairs after a known word rarer
// than a step out of an unknown character. 8 was best both on days 26-31
// held out and on the SIGHAN 2005 PKU test (data/EXPERIMENTS.md).
constexpr int32_t kUnigramScale = 8;

// Each function writes into the folder `dataDir` (or `baseDir`) and returns
// false when a file cannot be written.

class CCharset;

// charset.type.
bool WriteCharset(const CCharset& charset, const std::string& dataDir);

// CoreDict.unig (scaled frequencies) and BiWord.big; *pairs receives the
// number of word pairs.
bool WriteFrequencies(const ModelCounts& counts, const std::string& dataDir, int32_t* pairs);

// CoreDict.pos and MORVEXA30.ctx (with the made-up transitions of white
// space), nr.role and nr.ctx.
bool WriteTagTables(const ModelCounts& counts, const std::string& dataDir);

// The four tag set maps.
bool WriteTagMaps(const std::string& dataDir);

// nr.fsa, the name automaton.
bool WriteNameAutomaton(const std::string& dataDir);

// GranDict.pdat and GranDict.pos from the bracketed compounds and the counts
// of their codes.
bool WriteGranularityDictionary(const std::map<std::string, std::map<uint8_t, int64_t>>& compounds,
                                const std::string& dataDir);

// t2s.fold, the Traditional -> Simplified folding table of `pairs` (two-byte
// GBK codes, from -> to); *folded receives the number of pairs.
bool WriteFoldTable(const std::vector<std::pair<uint16_t, uint16_t>>& pairs, const std::string& dataDir,
                    int32_t* folded);

// Configure.xml naming the data folder and the fine tag set, every option off.
bool WriteConfigureXml(const std::string& baseDir);

// The manifest of the data folder (model_file::kManifest): sizes and SHA-256
// of every model file in it. Written after all other files of the folder.
bool WriteManifest(const std::string& dataDir);

// A tag table: per word id its codes, most frequent first (ties by code).
bool SaveTagTable(const std::vector<std::map<uint8_t, int64_t>>& counts, const std::string& path);

// The made-up transitions of white space (kTagSpace) given the counted ones
// (kTagCount x kTagCount): every tag is followed by it with a fixed share of
// its row total, and it is followed by the tags that begin a sentence.
std::vector<int64_t> SpaceTransitions(const std::vector<int64_t>& counted);

}  // namespace morvexa

#endif
