// One analysis engine: owns its working components and result buffers and
// drives every sentence of a text through the pipeline over shared stores.
#ifndef MORVEXA_API_MAIN_SYSTEM_H
#define MORVEXA_API_MAIN_SYSTEM_H

#include <cstdint>

#include "morvexa.h"
#include "segment/word_item.h"

namespace morvexa {

class CCharset;
class CPDAT;
class CUnigram;
class CBigram;
class CTrie;
class CPOS;
class CPOSmap;
class CContextStat;
class CFSA;
class CPreProcess;
class CSegment;
class CHMMTagger;

class CMainSystem {
public:
    // Fifteen non-owning references; the optional stores may be null.
    // tagMaps points at the process-wide table of 4 map references.
    CMainSystem(CCharset* charset, CPDAT* coreDict, CUnigram* unigram, CBigram* bigram,
                CTrie* userDict, CPDAT* fieldDict, CPDAT* granDict, CPOS* coreTags,
                CPOS* fieldTags, CPOS* granTags, CPOSmap** tagMaps, CContextStat* coreContext,
                CPOS* roleTable, CContextStat* roleContext, CFSA* nameAutomaton);
    virtual ~CMainSystem();
    CMainSystem(const CMainSystem&) = delete;
    CMainSystem& operator=(const CMainSystem&) = delete;

    // Segments (and with tagged != 0 tags) a GBK text. The result string is
    // owned by the engine and valid until its next ParagraphProcess.
    const char* ParagraphProcess(const char* text, int tagged);
    // Analyses into records (tags always computed); returns the record count.
    // The records stay in the engine until its next ParagraphProcessA.
    int32_t ParagraphProcessA(const char* text);
    // Analyses a text file line by line into a result file.
    // 1000000.0 on success, 0.0 when either file cannot be opened.
    double FileProcess(const char* source, const char* result, int tagged);
    // Reads neither argument; returns true.
    bool FileProcessEx(const void* a, const void* b);

    bool SetUserDict(CTrie* userDict);
    int32_t AddUserWord(const char* line);
    int32_t DelUsrWord(const char* word);
    bool SetPOSmap(int32_t number);
    int32_t GetPOSmap() const { return tagSetNumber; }

    int32_t RecordCount() const { return recordCount; }
    const WordResult* Records() const { return records; }
    CTrie* UserDict() const { return userDict; }
    // False when a component could not be created at construction.
    bool Usable() const { return preProcessor != nullptr && segmenter != nullptr; }

    // Stages of the sentence loop (output/).
    // Copies source into dest (which may be the same array) joining items
    // that a word of dict covers exactly; returns the new dest count.
    int32_t MergeByDictionary(const char* sentence, const WordItem* source, int32_t sourceCount,
                              WordItem* dest, int32_t& destCount, const CPDAT* dict,
                              const CPOS* tags, uint8_t mark);
    int32_t AppendResultText(const char* sentence, WordItem* items, int32_t count, int tagged);
    int32_t AppendResultRecords(const char* sentence, WordItem* items, int32_t count,
                                int32_t sentenceOffset);

private:
    CPreProcess* preProcessor = nullptr;
    CSegment* segmenter = nullptr;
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
    CHMMTagger* posTagger = nullptr;
    CPOSmap** tagMaps = nullptr;
    CContextStat* coreContext = nullptr;
    CPOS* roleTable = nullptr;
    CContextStat* roleContext = nullptr;
    CHMMTagger* roleTagger = nullptr;
    CFSA* nameAutomaton = nullptr;
    char* resultText = nullptr;
    int32_t resultCapacity = 0;
    int32_t resultLength = 0;
    int32_t recordCapacity = 0;
    int32_t wordCapacity = 0;
    WordItem* words = nullptr;
    int32_t tagSetNumber = 0;
    int32_t recordCount = 0;
    WordResult* records = nullptr;
};

}  // namespace morvexa

#endif
