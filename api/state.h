// The process-wide state behind the exported functions: the stores, the main
// engine, the engine table of CMORVEXA30 instances and the last analysed text.
#ifndef MORVEXA_API_STATE_H
#define MORVEXA_API_STATE_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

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
class CMainSystem;

constexpr int kTagMapCount = 4;
constexpr int32_t kEngineTableStep = 5;
constexpr uint32_t kLastTextInitialCapacity = 2048;
// A buffer that an unusually large text made both larger than
// kShrinkAboveBytes and more than kShrinkRatio times what the last analysis
// needed is given back (reallocated to that need).
constexpr size_t kShrinkAboveBytes = size_t{4} << 20;
constexpr size_t kShrinkRatio = 8;

struct ProcessState {
    bool initialised = false;

    // Stores, owned here from MORVEXA_Init to MORVEXA_Exit; engines only
    // borrow them. Optional stores may stay null.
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
    CContextStat* coreContext = nullptr;
    CPOSmap** tagMaps = nullptr;  // kTagMapCount slots, indexed by tag set number
    CPOS* roleTable = nullptr;
    CContextStat* roleContext = nullptr;
    CFSA* nameAutomaton = nullptr;

    CMainSystem* mainEngine = nullptr;

    // Engines of CMORVEXA30 instances; a null slot is empty. engineOwners
    // counts the instances referring to each slot (operator= shares a slot);
    // the engine is destroyed when the last of them goes. Both arrays have
    // engineCapacity entries and are read and changed under EngineTableLock.
    CMainSystem** engines = nullptr;
    int32_t* engineOwners = nullptr;
    int32_t engineCapacity = 0;

    // Copy of the text of the last record analysis, zero-terminated.
    char* lastText = nullptr;
    uint32_t lastTextCapacity = 0;
};

ProcessState& State();

// Guards the engine table: its growth, its slots and owner counts, and
// ProcessState::userDict whenever a change of the user dictionary is handed
// to the engines.
std::mutex& EngineTableLock();

// A reader/writer lock that prefers writers: once a writer waits, new readers
// wait behind it, so a steady stream of analyses cannot starve a change.
// Not recursive: a thread holding it shared must not take it again.
class PreferWriterLock {
public:
    void lock();
    void unlock();
    void lock_shared();
    void unlock_shared();

private:
    std::mutex guard;
    std::condition_variable readersMayEnter;
    std::condition_variable writerMayEnter;
    int32_t readers = 0;
    int32_t writersWaiting = 0;
    bool writing = false;
};

// Guards the user dictionary: the content of the trie, ProcessState::userDict
// and every engine's reference to it. An analysis holds it shared from start
// to end, so it sees one consistent dictionary; adding, deleting, importing
// and releasing hold it exclusively. A dictionary is released only under the
// exclusive lock, after no engine refers to it any more.
PreferWriterLock& UserDictLock();

// Releases every store and the last analysed text (in MORVEXA_Exit's order)
// and clears the initialised flag. Engines keep dangling references until
// ReleaseEngines, which must follow before any further analysis.
void ReleaseStores();
// Destroys the main engine and every engine of the table, then the table.
void ReleaseEngines();

// The main engine; null while the library is not initialised.
CMainSystem* MainEngine();

// Builds a new engine over the current stores; null when it cannot be built
// completely (the engine reports its own missing components).
CMainSystem* NewEngine();
// The same with the given user dictionary (null: none) instead of the
// current one, for engines built while the dictionary may change.
CMainSystem* NewEngine(CTrie* userDict);

// Creates the engine table with kEngineTableStep empty slots.
bool CreateEngineTable();

// Creates the last analysed text holding the empty string.
bool CreateLastText();

// Copies `text` (null counts as empty) with its terminating zero into the
// last analysed text, reallocating to exactly strlen + 1 bytes only when it
// does not fit. False, with the old contents kept, when memory runs out.
bool StoreLastText(const char* text);

}  // namespace morvexa

#endif
