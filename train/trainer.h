// The trainer: turns a corpus of tagged paragraphs into a complete base
// directory (Configure.xml and the data folder with every model file). It
// runs the stages vocabulary, counting (with the role view), floors,
// model writer and document frequencies (train/*.h).
#ifndef MORVEXA_TRAIN_TRAINER_H
#define MORVEXA_TRAIN_TRAINER_H

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "train/corpus_reader.h"
#include "train/dictionary_classes.h"
#include "train/model_writer.h"
#include "train/supplement.h"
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
    int64_t derivedWords = 0;    // words of a body and a word-forming suffix seen by the role model
    int32_t supplementaryWords = 0; // words added from the supplementary lexicon and vocabulary
    int32_t foldedCharacters = 0;   // Traditional characters of the folding table
    int32_t articles = 0;           // documents of the document frequencies (CoreDict.idf)
};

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
    // Word classes of a bilingual dictionary for the list words it knows
    // (train/dictionary_classes.h); none when empty.
    DictionaryEntries dictionaryEntries;
    ClassRules classRules;
    // Traditional -> Simplified character pairs (train/traditional_table.h);
    // the ones the corpus allows are written as the folding table t2s.fold.
    std::vector<CharPair> traditionalPairs;
    // Characters the corpus never writes alone get the tags of its rare
    // single-character words instead of none (train/floors.h).
    bool tagUnseenCharacters = false;
    // Receives one line per stage as training goes on (none when null).
    std::ostream* progress = nullptr;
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

}  // namespace morvexa

#endif
