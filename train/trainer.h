// The trainer: turns a corpus of tagged paragraphs into a complete base
// directory (Configure.xml and the data folder with every model file).
#ifndef MORVEXA_TRAIN_TRAINER_H
#define MORVEXA_TRAIN_TRAINER_H

#include <cstdint>
#include <string>
#include <vector>

#include "train/supplement.h"
#include "train/tagged_text.h"
#include "train/traditional_table.h"

namespace morvexa {

struct TrainSummary {
    int64_t paragraphs = 0;
    int64_t corpusWords = 0;     // gold words read
    int64_t engineSentences = 0; // sentences as the engine splits them
    int64_t engineWords = 0;     // words counted, begin and end items excluded
    int32_t dictionaryWords = 0;
    int32_t bigramPairs = 0;
    int32_t granularityWords = 0;
    int64_t givenNames = 0;      // two-character given names seen by the role model
    int64_t foreignNames = 0;    // transliterated names seen by the role model
    int64_t placeNames = 0;      // place names with a suffix seen by the role model
    int64_t organisationNames = 0;  // organisation names with a suffix seen by the role model
    int64_t unknownWords = 0;    // rare nouns and verbs seen by the role model as unknown words
    int32_t supplementaryWords = 0; // words added from the supplementary lexicon
    int32_t foldedCharacters = 0;   // Traditional characters of the folding table
};

// Word frequencies (and their total) are stored multiplied by this factor,
// pair counts as counted. The segmenter mixes the bigram estimate
// count(w v) / freq(w) with a fixed weight; the factor moves weight from it
// to the unigram estimate and makes unseen pairs after a known word rarer
// than a step out of an unknown character. 8 was best both on days 26-31
// held out and on the SIGHAN 2005 PKU test (1, 2, 4, 8, 16, 32, 64 tried).
constexpr int32_t kUnigramScale = 8;

// Choices beyond the corpus itself.
struct TrainOptions {
    // Supplementary lexicon (GBK words, e.g. a closed-track training word
    // list): each word of two or more characters that the corpus does not
    // make a dictionary word is added with frequency `supplementaryCount`
    // and no tag candidates (the engine tags such words n).
    std::vector<std::string> supplementaryWords;
    int32_t supplementaryCount = 1;
    // Supplementary vocabulary from an outside word list with frequencies:
    // the words `supplementRules` let in, with counts and tags from the
    // corpus (train/supplement.h).
    std::vector<ListWord> supplementList;
    SupplementRules supplementRules;
    // Traditional -> Simplified character pairs (train/traditional_table.h);
    // the ones the corpus allows are written as the folding table.
    std::vector<CharPair> traditionalPairs;
};

// Writes baseDir/Configure.xml and baseDir/Data/ from the paragraphs whose
// day lies in [firstDay, lastDay] (paragraphs without a day always count).
// Deterministic: the same paragraphs give byte-identical files. Returns false
// with a message in *error when a directory or file cannot be written.
bool TrainModel(const std::vector<CorpusParagraph>& paragraphs, const std::string& baseDir,
                int firstDay, int lastDay, TrainSummary* summary, std::string* error);
bool TrainModel(const std::vector<CorpusParagraph>& paragraphs, const std::string& baseDir,
                int firstDay, int lastDay, const TrainOptions& options, TrainSummary* summary,
                std::string* error);

// The data folder name inside the base directory and the tag set file of
// slot 0, as written into Configure.xml.
extern const char* const kDataFolder;
extern const char* const kFineMapFile;

}  // namespace morvexa

#endif
