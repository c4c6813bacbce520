// The process-wide state behind the exported functions: the stores, the main
// engine, the engine table of CMORVEXA30 instances and the last analysed text.
#ifndef MORVEXA_API_STATE_H
#define MORVEXA_API_STATE_H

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

    // Engines of CMORVEXA30 instances; a null slot is empty.
    CMainSystem** engines = nullptr;
    int32_t engineCapacity = 0;

    // Copy of the text of the last record analysis, zero-terminated.
    char* lastText = nullptr;
    uint32_t lastTextCapacity = 0;
};

ProcessState& State();

// Guards the engine table during instance construction and destruction.
std::mutex& EngineTableLock();

// Releases every store and the last analysed text (in MORVEXA_Exit's order)
// and clears the initialised flag. Engines keep dangling references until
// ReleaseEngines, which must follow before any further analysis.
void ReleaseStores();
// Destroys the main engine and every engine of the table, then the table.
void ReleaseEngines();

// Builds a new engine over the current stores; null when it cannot be built
// completely (the engine reports its own missing components).
CMainSystem* NewEngine();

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
