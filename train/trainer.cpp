/*
 * Drives training: it selects paragraphs by day, builds the character classes and charset,
 * collects the vocabulary with a boot dictionary, and builds the full dictionary from that
 * vocabulary. It then counts the corpus, raises counts through the floors and writes each model
 * file into the data directory. Writes chain through `ok`, so after the first failure the later
 * writes are skipped. The summary is still filled, and the error text is set only at the end.
 */
#include "train/trainer.h"

#include <filesystem>
#include <memory>
#include <ostream>

#include "api/config.h"
#include "lexicon/charset.h"
#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"
#include "segment/reserved_words.h"
#include "train/charset_design.h"
#include "train/document_frequency.h"
#include "train/counting.h"
#include "train/floors.h"
#include "train/model_writer.h"
#include "train/sentence_units.h"
#include "train/vocabulary.h"

namespace morvexa {
namespace {

// A dictionary of exactly `words` (ids in their order), described with its
// special word ids in *view.
std::unique_ptr<CPDAT> NewDictionary(const std::vector<std::string>& words, UnitDictionary* view) {
    // The unique_ptr owns the dictionary, while the view keeps raw pointers to it and to `words`.
    // Both must outlive every use of the view.
    std::unique_ptr<CPDAT> dict(new CPDAT());
    dict->BuildFromExactWords(words, nullptr);
    view->dict = dict.get();
    view->wordText = &words;
    // Special word ids are found by looking their text up in the dictionary just built, so they
    // follow the order of `words`.
    LookupSpecialWordIds([&dict](const char* w) { return dict->Lookup(w); }, view->ids);
    return dict;
}

// The paragraphs whose day lies in [firstDay, lastDay], and those without a day.
std::vector<const CorpusParagraph*> SelectDays(const std::vector<CorpusParagraph>& all,
                                               int firstDay, int lastDay) {
    std::vector<const CorpusParagraph*> selected;
    for (const CorpusParagraph& p : all) {
        // Day 0 marks a paragraph without a day, which is always kept. If firstDay > lastDay, only
        // those paragraphs remain.
        if (p.day == 0 || (p.day >= firstDay && p.day <= lastDay)) selected.push_back(&p);
    }
    return selected;
}

CCharset MakeCharset(const std::vector<uint8_t>& classes) {
    CCharset charset;
    // The index in `classes` is the character code.
    for (uint32_t code = 0; code < classes.size(); ++code) charset.SetClass(code, classes[code]);
    charset.SetHeader(0);
    return charset;
}

void Report(std::ostream* progress, const std::string& line) {
    // Flushing makes each stage line appear as the stage ends.
    if (progress != nullptr) *progress << line << '\n' << std::flush;
}

}  // namespace

bool TrainModel(const std::vector<CorpusParagraph>& all, const std::string& baseDir, int firstDay,
                int lastDay, TrainSummary* summary, std::string* error) {
    // Runs with default options: no supplements, no dictionary classes and no fold table.
    return TrainModel(all, baseDir, firstDay, lastDay, TrainOptions(), summary, error);
}

bool TrainModel(const std::vector<CorpusParagraph>& all, const std::string& baseDir, int firstDay,
                int lastDay, const TrainOptions& options, TrainSummary* summary, std::string* error) {
    *summary = TrainSummary();
    const std::vector<const CorpusParagraph*> paragraphs = SelectDays(all, firstDay, lastDay);
    const std::string dataDir = baseDir + kPathSeparator + kDefaultDataPath;
    std::error_code ec;
    // The error_code overload reports failure instead of throwing. An existing directory is not an
    // error.
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        *error = "cannot create " + dataDir;
        return false;
    }
    const std::vector<uint8_t> classes = BuildCharacterClasses();
    const CCharset charset = MakeCharset(classes);
    // A charset write failure does not stop the work; it only makes every later write be skipped.
    bool ok = WriteCharset(charset, dataDir);

    // The boot dictionary only lets CollectVocabulary split the text. It stays alive to the end of
    // the function, past its last use.
    const std::vector<std::string> bootWords = BootWords(paragraphs, classes);
    UnitDictionary boot;
    const std::unique_ptr<CPDAT> bootDict = NewDictionary(bootWords, &boot);
    Vocabulary vocabulary = CollectVocabulary(paragraphs, charset, boot, classes, options.supplementaryWords,
                                              options.supplementList, options.supplementRules);
    // Dictionary classes may add to vocabulary.listWords, which later feeds the floors and the
    // supplementary count.
    if (!options.dictionaryEntries.empty()) {
        const auto learnt =
            ApplyDictionaryClasses(paragraphs, options.dictionaryEntries, options.classRules, &vocabulary.listWords);
        for (const auto& c : learnt.classes) {
            const auto words = learnt.words.find(c.first);
            Report(options.progress, std::string("dictionary group ") + GroupName(c.first) + ": " + c.second.tag +
                                         " (share " + std::to_string(c.second.share) + "), list words " +
                                         std::to_string(words == learnt.words.end() ? 0 : words->second));
        }
    }
    Report(options.progress, "vocabulary: " + std::to_string(vocabulary.words.size()) + " words");

    UnitDictionary full;
    // Word ids in the full dictionary follow the order of vocabulary.words, and the counts below
    // are indexed by them.
    const std::unique_ptr<CPDAT> dict = NewDictionary(vocabulary.words, &full);
    ok = ok && dict->Save((dataDir + kPathSeparator + model_file::kCoreDict).c_str());
    CorpusTally tally;
    ModelCounts counts = CountCorpus(paragraphs, charset, full, vocabulary.words.size(),
                                     vocabulary.foreignCharacters, vocabulary.statistics, &tally);
    Report(options.progress, "counted: " + std::to_string(tally.paragraphs) + " paragraphs, " +
                                 std::to_string(tally.engineSentences) + " sentences");

    // The floors hold pointers into locals of this function, which stay valid through ApplyFloors.
    FloorInputs floors;
    floors.dict = dict.get();
    floors.wordText = &vocabulary.words;
    floors.ids = full.ids;
    floors.classes = &classes;
    floors.nameCharacters = &vocabulary.nameCharacters;
    floors.supplementary = &vocabulary.supplementary;
    floors.supplementaryCount = options.supplementaryCount;
    floors.listWords = &vocabulary.listWords;
    floors.givenNames = tally.names.givenNames;
    floors.tagUnseenCharacters = options.tagUnseenCharacters;
    ApplyFloors(floors, &counts);

    // Frequencies are written only after ApplyFloors has changed the counts.
    ok = ok && WriteFrequencies(counts, dataDir, &summary->bigramPairs) &&
         WriteTagTables(counts, dataDir) && WriteTagMaps(dataDir) &&
         WriteNameAutomaton(dataDir) &&
         WriteGranularityDictionary(vocabulary.compounds, dataDir);
    // The fold table is written only when pairs were given, and it is filtered against the
    // selected paragraphs only. foldedCharacters otherwise stays 0 from the reset above.
    if (!options.traditionalPairs.empty()) {
        ok = ok && WriteFoldTable(FoldedPairs(options.traditionalPairs, paragraphs), dataDir,
                                  &summary->foldedCharacters);
    }
    // Document frequencies are counted even after a failed write, but written only while `ok`
    // holds.
    const DocumentFrequencies documents = CountDocumentFrequencies(paragraphs);
    ok = ok && WriteDocumentFrequencies(documents, dataDir);
    Report(options.progress, "document frequencies: " + std::to_string(documents.frequency.size()) +
                                 " words in " + std::to_string(documents.documents) + " articles");
    // Configure.xml goes into baseDir itself, not into the data directory.
    ok = ok && WriteConfigureXml(baseDir) &&
         WriteManifest(dataDir);  // last: it describes every file written before it
    Report(options.progress, ok ? "files written to " + baseDir : "model not written");

    summary->paragraphs = tally.paragraphs;
    summary->corpusWords = tally.corpusWords;
    summary->engineSentences = tally.engineSentences;
    summary->engineWords = tally.engineWords;
    summary->dictionaryWords = static_cast<int32_t>(vocabulary.words.size());
    summary->granularityWords = static_cast<int32_t>(vocabulary.compounds.size());
    summary->givenNames = tally.names.givenNames;
    summary->foreignNames = tally.names.foreignNames;
    summary->placeNames = tally.names.placeNames;
    summary->organisationNames = tally.names.organisationNames;
    summary->unknownWords = tally.names.unknownWords;
    summary->derivedWords = tally.names.derivedWords;
    summary->articles = documents.documents;
    // This count adds the supplementary-lexicon words to the list words.
    summary->supplementaryWords =
        static_cast<int32_t>(vocabulary.supplementary.size() + vocabulary.listWords.size());
    // The message does not say which file failed.
    if (!ok) *error = "cannot write the model files under " + baseDir;
    return ok;
}

}  // namespace morvexa
