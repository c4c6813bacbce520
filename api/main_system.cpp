// The analysis engine: construction, the sentence loop and the analyses.
#include "api/main_system.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <shared_mutex>
#include <type_traits>

#include "api/logs.h"
#include "api/model_stores.h"
#include "api/state.h"
#include "lexicon/char_code.h"
#include "lexicon/charset.h"
#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"
#include "lexicon/text_file.h"
#include "lexicon/trie.h"
#include "lexicon/unigram.h"
#include "output/line_pieces.h"
#include "segment/pre_process.h"
#include "segment/segment.h"
#include "tagging/fsa.h"
#include "tagging/hmm_tagger.h"

namespace morvexa {

namespace {

constexpr size_t kInitialResultBytes = 10240;
constexpr size_t kInitialRecords = 2048;
constexpr size_t kInitialWords = 2048;
// A result buffer is sized for the whole text up front only up to this many
// bytes; beyond it the buffer grows as the result is written, so a huge text
// costs what its result needs rather than a multiple of the text.
constexpr size_t kMaxUpFrontBytes = size_t{1} << 20;

constexpr uint8_t kFieldMark = kMarkRecognisedWord;  // field words are reported as marked
constexpr uint8_t kGranularityMark = 0;

static_assert(std::is_trivially_copyable<WordItem>::value, "words grow with realloc");
static_assert(std::is_trivially_copyable<WordResult>::value, "records grow with realloc");

// Amortised growth for writes of unknown total size: by half the capacity,
// so that a result of any size reserves at most half as much again as it
// holds (large buffers come from mmap and are grown by remapping, not copying).
size_t Enlarged(size_t capacity, size_t needed) {
    const size_t larger = capacity <= SIZE_MAX / 3 * 2 ? capacity + capacity / 2 : SIZE_MAX;
    return larger > needed ? larger : needed;
}

SpecialWordIds IdsOf(const CPDAT* dict) {
    SpecialWordIds ids;
    if (dict != nullptr) LookupSpecialWordIds([dict](const char* w) { return dict->Lookup(w); }, ids);
    return ids;
}

}  // namespace

// Makes room for at least `needed` elements of T in a realloc'ed buffer. With
// NewBytes::kZeroed the new elements are zeroed, so no stage can see stale
// heap bytes; kUntouched leaves them as they come, for the result buffers,
// whose every element is written before it is read: untouched memory costs
// no resident pages, however far the capacity runs ahead of the result.
// Sizes are computed in size_t and checked against overflow; the buffer and
// capacity stay as they were when memory runs out.
template <class T>
bool CMainSystem::GrowTo(Buffer<T>& buffer, size_t& capacity, size_t needed, NewBytes fill) {
    if (needed <= capacity && buffer != nullptr) return true;
    if (needed > SIZE_MAX / sizeof(T)) return false;
    const size_t kept = buffer != nullptr ? capacity : 0;  // below `needed` here
    void* grown = std::realloc(buffer.get(), needed * sizeof(T));
    if (grown == nullptr) return false;
    (void)buffer.release();  // realloc moved or kept it; `grown` owns it now
    buffer.reset(static_cast<T*>(grown));
    if (fill == NewBytes::kZeroed) {
        std::memset(static_cast<void*>(buffer.get() + kept), 0, (needed - kept) * sizeof(T));
    }
    capacity = needed;
    return true;
}

// Gives back the memory of a buffer far larger than `needed` elements (never
// below `floor`); keeps it as it is when the smaller block cannot be had.
template <class T>
void CMainSystem::ShrinkIfOversized(Buffer<T>& buffer, size_t& capacity, size_t needed,
                                    size_t floor) {
    const size_t target = needed > floor ? needed : floor;
    if (buffer == nullptr || capacity * sizeof(T) <= kShrinkAboveBytes ||
        capacity / kShrinkRatio <= target) {
        return;
    }
    void* shrunk = std::realloc(buffer.get(), target * sizeof(T));
    if (shrunk == nullptr) return;
    (void)buffer.release();  // realloc moved or kept it; `shrunk` owns it now
    buffer.reset(static_cast<T*>(shrunk));
    capacity = target;
}

CMainSystem::CMainSystem(CCharset* charset_, CPDAT* coreDict_, CUnigram* unigram_,
                         CBigram* bigram_, CTrie* userDict_, CPDAT* fieldDict_,
                         CPDAT* granDict_, CPOS* coreTags_, CPOS* fieldTags_, CPOS* granTags_,
                         CPOSmap** tagMaps_, CContextStat* coreContext_, CPOS* roleTable_,
                         CContextStat* roleContext_, CFSA* nameAutomaton_)
    : CMainSystem(IdsOf(coreDict_), charset_, coreDict_, unigram_, bigram_, userDict_, fieldDict_,
                  granDict_, coreTags_, fieldTags_, granTags_, tagMaps_, coreContext_,
                  roleTable_, roleContext_, nameAutomaton_) {}

CMainSystem::CMainSystem(ModelStores& m, CTrie* userDict_)
    : CMainSystem(m.specialIds, m.charset.get(), m.coreDict.get(), m.unigram.get(),
                  m.bigram.get(), userDict_, m.fieldDict.get(), m.granDict.get(),
                  m.coreTags.get(), m.fieldTags.get(), m.granTags.get(), m.TagMapTable(),
                  m.coreContext.get(), m.roleTable.get(), m.roleContext.get(),
                  m.nameAutomaton.get()) {}

CMainSystem::CMainSystem(const SpecialWordIds& ids, CCharset* charset_, CPDAT* coreDict_,
                         CUnigram* unigram_, CBigram* bigram_, CTrie* userDict_,
                         CPDAT* fieldDict_, CPDAT* granDict_, CPOS* coreTags_,
                         CPOS* fieldTags_, CPOS* granTags_, CPOSmap** tagMaps_,
                         CContextStat* coreContext_, CPOS* roleTable_,
                         CContextStat* roleContext_, CFSA* nameAutomaton_)
    : specialIds(ids),
      charset(charset_),
      coreDict(coreDict_),
      unigram(unigram_),
      bigram(bigram_),
      userDict(userDict_),
      fieldDict(fieldDict_),
      granDict(granDict_),
      coreTags(coreTags_),
      fieldTags(fieldTags_),
      granTags(granTags_),
      tagMaps(tagMaps_),
      coreContext(coreContext_),
      roleTable(roleTable_),
      roleContext(roleContext_),
      nameAutomaton(nameAutomaton_) {
    if (charset != nullptr && coreDict != nullptr) {
        preProcessor = std::make_unique<CPreProcess>(*charset, *coreDict, specialIds);
    }
    if (preProcessor == nullptr) {
        RunLog("Cannot build object %s.\n", "CPreProcess");
        return;
    }
    if (unigram != nullptr && bigram != nullptr) {
        segmenter = std::make_unique<CSegment>(*unigram, *bigram);
    }
    if (segmenter == nullptr) {
        RunLog("Cannot build object %s.\n", "CSegment");
        return;
    }
    const double vocabulary = static_cast<double>(unigram->WordCount());
    // The taggers need their tables; an engine without them is not usable.
    if (coreTags != nullptr && coreContext != nullptr) {
        posTagger = std::make_unique<CHMMTagger>(coreTags, coreContext, vocabulary, kTagDefault,
                                                 specialIds.personName);
    }
    tagSetNumber = 0;
    if (roleTable != nullptr && roleContext != nullptr) {
        roleTagger = std::make_unique<CHMMTagger>(roleTable, roleContext, vocabulary, kRoleOther,
                                                  specialIds.personName);
    }
    if (GrowTo(resultText, resultCapacity, kInitialResultBytes, NewBytes::kUntouched)) resultText[0] = '\0';
    resultLength = 0;
    GrowTo(records, recordCapacity, kInitialRecords, NewBytes::kUntouched);
    recordCount = 0;
    GrowTo(words, wordCapacity, kInitialWords, NewBytes::kZeroed);
}

CMainSystem::~CMainSystem() = default;

bool CMainSystem::ReserveWords(size_t items) { return GrowTo(words, wordCapacity, items, NewBytes::kZeroed); }

bool CMainSystem::ReserveResult(size_t bytes) {
    if (bytes <= resultCapacity) return true;
    if (GrowTo(resultText, resultCapacity, Enlarged(resultCapacity, bytes), NewBytes::kUntouched) ||
        GrowTo(resultText, resultCapacity, bytes, NewBytes::kUntouched)) {
        return true;
    }
    outputTruncated = true;
    return false;
}

bool CMainSystem::ReserveRecords(size_t count) {
    if (count <= recordCapacity) return true;
    if (GrowTo(records, recordCapacity, Enlarged(recordCapacity, count), NewBytes::kUntouched) ||
        GrowTo(records, recordCapacity, count, NewBytes::kUntouched)) {
        return true;
    }
    outputTruncated = true;
    return false;
}

const CPOSmap* CMainSystem::CurrentMap() const {
    return tagMaps != nullptr ? tagMaps[tagSetNumber] : nullptr;
}

bool CMainSystem::PathHasNumberWord(const char* sentence) const {
    const WordItem* path = segmenter->path;
    for (int32_t i = 0; i < segmenter->pathLength; ++i) {
        if (path[i].wordId < 0 || path[i].end <= path[i].start) continue;
        NumberClasses classes;
        for (int32_t p = path[i].start; classes.Possible() && p < path[i].end;) {
            uint32_t width = 0;
            classes.Add(charset->ClassOf(ReadCharCode(sentence + p, static_cast<size_t>(path[i].end - p), width)));
            p += static_cast<int32_t>(width);
        }
        if (classes.Number()) return true;
    }
    return false;
}

const char* CMainSystem::AnalyseSentence(const char* sentence, PosTagging posTags, int32_t& count) {
    count = 0;
    const char* next = preProcessor->BuildLattice(sentence);
    segmenter->BestPath(preProcessor->columns, preProcessor->columnCount,
                        preProcessor->columnSizes, preProcessor->atomCount);
    // The part-of-speech tables' reads start now and overlap the name search.
    if (posTags == PosTagging::kAlways) posTagger->Prefetch(segmenter->path, segmenter->pathLength);
    roleTagger->Tag(segmenter->path, segmenter->pathLength);
    if (nameAutomaton != nullptr) {
        nameAutomaton->Recognize(segmenter->path, &segmenter->pathLength,
                                 specialIds.personName);
    }
    if (posTags == PosTagging::kAlways ||
        (posTags == PosTagging::kForNumberWords && PathHasNumberWord(sentence))) {
        posTagger->Tag(segmenter->path, segmenter->pathLength);
    } else if (posTags == PosTagging::kForNumberWords) {
        posTagger->MarkNames(segmenter->path, segmenter->pathLength);
    }
    const int32_t pathLength = segmenter->pathLength;
    if (pathLength < 2 || !ReserveWords(static_cast<size_t>(pathLength))) return nullptr;
    MergeByDictionary(sentence, segmenter->path, pathLength, words.get(), count, granDict, granTags,
                      kGranularityMark);
    // With a granularity dictionary the field pass reads what the first pass
    // wrote; merging in place is safe (see MergeByDictionary).
    const WordItem* source = granDict != nullptr ? words.get() : segmenter->path;
    const int32_t sourceCount = granDict != nullptr ? count : pathLength;
    MergeByDictionary(sentence, source, sourceCount, words.get(), count, fieldDict, fieldTags,
                      kFieldMark);
    // A lattice that consumed nothing would loop for ever.
    return next > sentence ? next : nullptr;
}

template <class Emit>
void CMainSystem::AnalyseSentences(const char* text, bool posTags, Emit emit) {
    // Sentences are at most kMaxSentenceBytes long (segment/pre_process.h),
    // so the working buffers of one sentence stay small whatever the text.
    const char* p = text;
    while (p != nullptr && *p != '\0') {
        int32_t count = 0;
        const char* next = AnalyseSentence(p, posTags ? PosTagging::kAlways : PosTagging::kNever, count);
        if (count >= 2) emit(p, count);
        // When a result buffer could not grow, what was written is kept.
        if (outputTruncated) break;
        p = next;
    }
}

const char* CMainSystem::ParagraphProcess(const char* text, int tagged) {
    std::shared_lock<PreferWriterLock> dictionaryHeld(UserDictLock());
    return AnalyseText(text, tagged);
}

const char* CMainSystem::AnalyseText(const char* text, int tagged) {
    static const char kEmpty[] = "";
    if (!Usable()) return kEmpty;
    resultLength = 0;
    resultText[0] = '\0';
    outputTruncated = false;
    if (text == nullptr) return resultText.get();
    const size_t n = std::strlen(text);
    const size_t upFront = n < kMaxUpFrontBytes / 6 ? 6 * n : kMaxUpFrontBytes;
    if (resultCapacity < upFront) GrowTo(resultText, resultCapacity, upFront, NewBytes::kUntouched);
    AnalyseSentences(text, tagged != 0, [&](const char* sentence, int32_t count) {
        AppendResultText(sentence, words.get(), count, tagged);
    });
    ShrinkIfOversized(resultText, resultCapacity, resultLength + 1, kInitialResultBytes);
    return resultText.get();
}

int32_t CMainSystem::ParagraphProcessA(const char* text) {
    std::shared_lock<PreferWriterLock> dictionaryHeld(UserDictLock());
    recordCount = 0;
    outputTruncated = false;
    if (!Usable() || text == nullptr) return 0;
    const size_t n = std::strlen(text);
    // Record starts are int32 byte offsets.
    if (n > static_cast<size_t>(INT32_MAX)) return 0;
    const size_t upFront = n / 2 + 1024;
    const size_t upFrontCap = kMaxUpFrontBytes / sizeof(WordResult);
    if (recordCapacity < upFront) GrowTo(records, recordCapacity, std::min(upFront, upFrontCap), NewBytes::kUntouched);
    AnalyseSentences(text, true, [&](const char* sentence, int32_t count) {
        AppendResultRecords(sentence, words.get(), count, static_cast<int32_t>(sentence - text));
    });
    ShrinkIfOversized(records, recordCapacity, static_cast<size_t>(recordCount), kInitialRecords);
    return recordCount;
}

const char* CMainSystem::AnalyseRecordsFrom(const char* text, const char* from, size_t minBytes,
                                            bool tags) {
    recordCount = 0;
    outputTruncated = false;
    if (!Usable() || text == nullptr || from == nullptr) return nullptr;
    const char* p = from;
    while (*p != '\0') {
        int32_t count = 0;
        const char* next =
            AnalyseSentence(p, tags ? PosTagging::kAlways : PosTagging::kForNumberWords, count);
        if (count >= 2) AppendResultRecords(p, words.get(), count, static_cast<int32_t>(p - text));
        // As in the whole-text loop, what was written stays and the analysis ends.
        if (outputTruncated || next == nullptr) return nullptr;
        p = next;
        if (static_cast<size_t>(p - from) >= minBytes) break;
    }
    ShrinkIfOversized(records, recordCapacity, static_cast<size_t>(recordCount), kInitialRecords);
    return p;
}

bool CMainSystem::WritePiece(const char* piece, int tagged, void* out) {
    const char* result = AnalyseText(piece, tagged);
    const size_t length = std::strlen(result);
    return std::fwrite(result, 1, length, static_cast<std::FILE*>(out)) == length;
}

double CMainSystem::FileProcess(const char* source, const char* result, int tagged) {
    if (source == nullptr || result == nullptr) return 0.0;
    // One dictionary state for the whole file.
    std::shared_lock<PreferWriterLock> dictionaryHeld(UserDictLock());
    // Opening the result empties it: a result that is the source (under any
    // name) would lose the text, and a source that cannot be read must not
    // cost an existing result file.
    if (IsSameFile(source, result)) {
        RunLog("Cannot analyse file %s into itself (%s).\n", source, result);
        return 0.0;
    }
    // Closed on every way out, an exception under the C interface's guard included.
    struct CloseFile {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, CloseFile> in(std::fopen(source, "rb"));
    if (in == nullptr) return 0.0;
    struct stat sourceStatus;
    if (::fstat(::fileno(in.get()), &sourceStatus) != 0 || S_ISDIR(sourceStatus.st_mode)) return 0.0;
    std::unique_ptr<std::FILE, CloseFile> out(std::fopen(result, "wb"));
    if (out == nullptr) return 0.0;
    LinePieceReader reader(in.get());
    char piece[LinePieceReader::kBufferBytes];
    bool ok = true;
    size_t length;
    while (ok && (length = reader.Next(piece)) > 0) {
        // A zero byte inside a line ends one text; the bytes after it are
        // analysed as a further piece of the same line.
        size_t begin = 0;
        while (ok && begin < length) {
            const size_t part = std::strlen(piece + begin);
            if (part > 0) ok = WritePiece(piece + begin, tagged, out.get());
            begin += part + 1;
        }
    }
    if (reader.Failed()) ok = false;
    in.reset();
    if (std::fclose(out.release()) != 0) ok = false;
    return ok ? 1000000.0 : 0.0;
}

bool CMainSystem::FileProcessEx(const void*, const void*) { return true; }

bool CMainSystem::SetUserDict(CTrie* dict) {
    userDict = dict;
    return true;
}

int32_t CMainSystem::AddUserWord(const char* line) {
    if (userDict == nullptr || line == nullptr) return 0;
    userDict->AddWord(line);
    return 1;
}

int32_t CMainSystem::DelUsrWord(const char* word) {
    if (userDict == nullptr || word == nullptr) return -1;
    return userDict->Delete(word);
}

bool CMainSystem::SetPOSmap(int32_t number) {
    if (static_cast<uint32_t>(number) >= static_cast<uint32_t>(kTagMapCount)) return false;
    tagSetNumber = number;
    return true;
}

}  // namespace morvexa
