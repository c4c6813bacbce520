// One analysis engine: owns its working components and result buffers and
// drives every sentence of a text through the pipeline over shared stores.
#ifndef MORVEXA_API_MAIN_SYSTEM_H
#define MORVEXA_API_MAIN_SYSTEM_H

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "morvexa.h"
#include "lexicon/stores_fwd.h"
#include "segment/reserved_words.h"
#include "segment/word_item.h"

namespace morvexa {

class CPreProcess;
class CSegment;
class CHMMTagger;
class ModelStores;

class CMainSystem {
public:
    // Fifteen non-owning references; the optional stores may be null.
    // tagMaps points at a table of 4 map references. The special word ids
    // are looked up in coreDict.
    CMainSystem(CCharset* charset, CPDAT* coreDict, CUnigram* unigram, CBigram* bigram,
                CTrie* userDict, CPDAT* fieldDict, CPDAT* granDict, CPOS* coreTags,
                CPOS* fieldTags, CPOS* granTags, CPOSmap** tagMaps, CContextStat* coreContext,
                CPOS* roleTable, CContextStat* roleContext, CFSA* nameAutomaton);
    // The same with the special word ids given by the dictionary's owner.
    CMainSystem(const SpecialWordIds& ids, CCharset* charset, CPDAT* coreDict, CUnigram* unigram,
                CBigram* bigram, CTrie* userDict, CPDAT* fieldDict, CPDAT* granDict,
                CPOS* coreTags, CPOS* fieldTags, CPOS* granTags, CPOSmap** tagMaps,
                CContextStat* coreContext, CPOS* roleTable, CContextStat* roleContext,
                CFSA* nameAutomaton);
    // Over the stores of `model` (which must outlive the engine) and its
    // special word ids, with `userDict` (null: none) as user dictionary.
    CMainSystem(ModelStores& model, CTrie* userDict);
    virtual ~CMainSystem();
    CMainSystem(const CMainSystem&) = delete;
    CMainSystem& operator=(const CMainSystem&) = delete;

    // The three analyses hold UserDictLock() shared from start to end, so each
    // sees one state of the user dictionary; they must not be called by a
    // thread that holds that lock.

    // Segments (and with tagged != 0 tags) a GBK text. The result string is
    // owned by the engine and valid until its next ParagraphProcess. A null
    // or empty text gives "". Every word is followed by "/tag " (tagged) or
    // " "; sentence-ending punctuation stands alone.
    const char* ParagraphProcess(const char* text, int tagged);
    // Analyses into records (tags always computed); returns the record count.
    // The records stay in the engine until its next ParagraphProcessA.
    int32_t ParagraphProcessA(const char* text);
    // Analyses whole sentences of the zero-terminated `text` from `from` (the
    // start of the text or a position this function returned) until at least
    // `minBytes` bytes are analysed or the text ends, into the records, which
    // are replaced (their starts count from `text`). Returns the position
    // after the last analysed sentence: the text is cut into the sentences a
    // whole-text analysis makes, so the records of successive calls are
    // those of ParagraphProcessA, a piece at a time. Null when the analysis
    // ended early (no memory for the records; those written stay), as the
    // whole-text loop ends. Does not take the user-dictionary lock: the
    // caller holds it shared over all the calls.
    // Without `tags` the records' tags are meaningless, except for the words
    // whose kind a tag decides (PosTagging::kForNumberWords).
    const char* AnalyseRecordsFrom(const char* text, const char* from, size_t minBytes, bool tags = true);
    // Analyses a text file line by line (pieces of at most 10239 bytes, never
    // splitting a GBK character) into a result file. 1000000.0 on success,
    // 0.0 when either file cannot be opened or a write fails, when the source
    // is a directory, and when the result is the source itself (also through
    // a link; logged): the result file is then neither created nor emptied.
    double FileProcess(const char* source, const char* result, int tagged);
    // Reads neither argument; returns true.
    bool FileProcessEx(const void* a, const void* b);

    // Replaces the user dictionary (null: none); true. The dictionary is not
    // owned. While other threads may analyse with this engine, the user
    // dictionary calls below need UserDictLock() held exclusively.
    bool SetUserDict(CTrie* userDict);
    // 0 without a user dictionary, otherwise adds the line ("word [tag]") and returns 1.
    int32_t AddUserWord(const char* line);
    // -1 without a user dictionary, otherwise the deleted word's id or -1.
    int32_t DelUsrWord(const char* word);
    // Chooses tag set 0..3 for the output; false (unchanged) for any other number.
    bool SetPOSmap(int32_t number);
    int32_t GetPOSmap() const { return tagSetNumber; }
    // The map of the chosen tag set; null when the engine has no map table.
    const CPOSmap* CurrentMap() const;

    // The result string of the last ParagraphProcess (with what the output
    // stage appended since).
    const char* ResultText() const { return resultText != nullptr ? resultText.get() : ""; }
    int32_t RecordCount() const { return recordCount; }
    const WordResult* Records() const { return records.get(); }
    const SpecialWordIds& SpecialIds() const { return specialIds; }
    // Bytes of the result string's buffer and records of the record buffer,
    // as reserved now (an engine gives back most of a buffer that one
    // unusually large text made far larger than its later needs).
    size_t ResultCapacity() const { return resultCapacity; }
    size_t RecordCapacity() const { return recordCapacity; }
    CTrie* UserDict() const { return userDict; }
    // False when a component or a buffer could not be created at construction.
    bool Usable() const {
        return preProcessor != nullptr && segmenter != nullptr && posTagger != nullptr &&
               roleTagger != nullptr && resultText != nullptr && words != nullptr &&
               records != nullptr;
    }

    // Stages of the sentence loop (output/).

    // Copies source[1 .. sourceCount-1] into dest (which may be the same
    // array) joining the items that one word of dict covers exactly (from an
    // item start to an item start). A matched word gets `mark`, the first tag
    // of its dictionary entry in `tags` (21 when there is none or no table),
    // the start of its first item, the end of its last; it keeps its first
    // item's core id when it covers one item and gets -1 otherwise. dest[0]
    // is not written. Without dict the items are copied unchanged. Returns
    // destCount. sourceCount must be at least 2 (begin and end items).
    int32_t MergeByDictionary(const char* sentence, const WordItem* source, int32_t sourceCount,
                              WordItem* dest, int32_t& destCount, const CPDAT* dict,
                              const CPOS* tags, uint8_t mark);
    // Appends the words of one merged sentence (offsets relative to
    // `sentence`) to the result string, zero-terminated; returns its new
    // length in bytes. Stops early, at a word boundary, only when memory for
    // the result runs out.
    size_t AppendResultText(const char* sentence, WordItem* items, int32_t count, int tagged);
    // Appends one record per output word (none for mark-28 items); starts are
    // sentenceOffset + the word's offset. Returns the new record count (the
    // records written before memory ran out, if it does).
    int32_t AppendResultRecords(const char* sentence, WordItem* items, int32_t count,
                                int32_t sentenceOffset);

private:
    struct FreeBuffer {
        void operator()(void* buffer) const { std::free(buffer); }
    };
    // Result buffers grow with realloc (see GrowTo in main_system.cpp).
    template <class T>
    using Buffer = std::unique_ptr<T[], FreeBuffer>;
    enum class NewBytes { kZeroed, kUntouched };
    template <class T>
    static bool GrowTo(Buffer<T>& buffer, size_t& capacity, size_t needed, NewBytes fill);
    template <class T>
    static void ShrinkIfOversized(Buffer<T>& buffer, size_t& capacity, size_t needed, size_t floor);

    // ParagraphProcess without taking the user-dictionary lock.
    const char* AnalyseText(const char* text, int tagged);
    // Which sentences the part-of-speech tagger runs over. kForNumberWords:
    // only those with a dictionary word of number characters with a digit,
    // the one kind of word whose token kind its tag decides (a number only
    // when tagged "m"); elsewhere the tags are left as the segmenter made
    // them (person names marked as the tagger marks them), for analyses
    // whose tags are dropped.
    enum class PosTagging { kNever, kAlways, kForNumberWords };
    // Runs lattice, best path, roles, names and tags (see PosTagging) over
    // the sentence at `sentence`; leaves the merged sentence in words/count.
    // Returns the position after the sentence, or null when a buffer could
    // not grow.
    const char* AnalyseSentence(const char* sentence, PosTagging posTags, int32_t& count);
    // True when the best path holds a dictionary word of number characters
    // with a digit (see PosTagging::kForNumberWords).
    bool PathHasNumberWord(const char* sentence) const;
    // The sentence loop of both analyses over `text`: calls
    // emit(sentence, count) with each merged sentence (words/count, at least
    // 2 items) and stops after a sentence whose output could not grow.
    template <class Emit>
    void AnalyseSentences(const char* text, bool posTags, Emit emit);
    // Grow buffers before a write that would not fit; false when memory runs out.
    bool ReserveWords(size_t items);
    bool ReserveResult(size_t bytes);
    bool ReserveRecords(size_t records);
    // Writes one analysed piece to `out`; false when the write fails.
    bool WritePiece(const char* piece, int tagged, void* out);

    SpecialWordIds specialIds;
    std::unique_ptr<CPreProcess> preProcessor;
    std::unique_ptr<CSegment> segmenter;
    CCharset* charset = nullptr;
    CPDAT* coreDict = nullptr;
    CUnigram* unigram = nullptr;
    CBigram* bigram = nullptr;
    CTrie* userDict = nullptr;
    CPDAT* fieldDict = nullptr;
    CPDAT* granDict = nullptr;
    CPOS* coreTags = nullptr;
    CPOS* fieldTags = nullptr;
    CPOS* granTags = nullptr;
    std::unique_ptr<CHMMTagger> posTagger;
    CPOSmap** tagMaps = nullptr;
    CContextStat* coreContext = nullptr;
    CPOS* roleTable = nullptr;
    CContextStat* roleContext = nullptr;
    std::unique_ptr<CHMMTagger> roleTagger;
    CFSA* nameAutomaton = nullptr;
    Buffer<char> resultText;
    size_t resultCapacity = 0;  // bytes
    size_t resultLength = 0;    // bytes in use, before the terminating zero
    size_t recordCapacity = 0;  // records
    size_t wordCapacity = 0;    // items
    Buffer<WordItem> words;
    int32_t tagSetNumber = 0;
    int32_t recordCount = 0;
    Buffer<WordResult> records;
    bool outputTruncated = false;  // a result buffer could not grow during this analysis
};

}  // namespace morvexa

#endif
