#include "api/state.h"

#include <cstring>
#include <new>

#include "api/logs.h"
#include "api/main_system.h"
#include "lexicon/bigram.h"
#include "lexicon/charset.h"
#include "lexicon/context_stat.h"
#include "lexicon/pdat.h"
#include "lexicon/pos_map.h"
#include "lexicon/pos_table.h"
#include "lexicon/trie.h"
#include "lexicon/unigram.h"
#include "tagging/fsa.h"

namespace morvexa {
namespace {

template <class T>
void Destroy(T*& object) {
    delete object;
    object = nullptr;
}

}  // namespace

ProcessState& State() {
    static ProcessState state;
    return state;
}

std::mutex& EngineTableLock() {
    static std::mutex lock;
    return lock;
}

void PreferWriterLock::lock() {
    std::unique_lock<std::mutex> held(guard);
    ++writersWaiting;
    writerMayEnter.wait(held, [this] { return !writing && readers == 0; });
    --writersWaiting;
    writing = true;
}

void PreferWriterLock::unlock() {
    std::lock_guard<std::mutex> held(guard);
    writing = false;
    if (writersWaiting > 0) {
        writerMayEnter.notify_one();
    } else {
        readersMayEnter.notify_all();
    }
}

void PreferWriterLock::lock_shared() {
    std::unique_lock<std::mutex> held(guard);
    readersMayEnter.wait(held, [this] { return !writing && writersWaiting == 0; });
    ++readers;
}

void PreferWriterLock::unlock_shared() {
    std::lock_guard<std::mutex> held(guard);
    --readers;
    if (readers == 0 && writersWaiting > 0) writerMayEnter.notify_one();
}

PreferWriterLock& UserDictLock() {
    static PreferWriterLock lock;
    return lock;
}

void ReleaseStores() {
    ProcessState& s = State();
    Destroy(s.charset);
    Destroy(s.coreDict);
    Destroy(s.unigram);
    Destroy(s.bigram);
    Destroy(s.userDict);
    Destroy(s.fieldDict);
    Destroy(s.granDict);
    delete[] s.lastText;
    s.lastText = nullptr;
    s.lastTextCapacity = 0;
    Destroy(s.coreTags);
    Destroy(s.coreContext);
    if (s.tagMaps != nullptr) {
        for (int i = 0; i < kTagMapCount; ++i) Destroy(s.tagMaps[i]);
        delete[] s.tagMaps;
        s.tagMaps = nullptr;
    }
    Destroy(s.fieldTags);
    Destroy(s.granTags);
    Destroy(s.roleTable);
    Destroy(s.roleContext);
    Destroy(s.nameAutomaton);
    s.initialised = false;
}

void ReleaseEngines() {
    ProcessState& s = State();
    Destroy(s.mainEngine);
    if (s.engines != nullptr) {
        for (int32_t i = 0; i < s.engineCapacity; ++i) Destroy(s.engines[i]);
        delete[] s.engines;
        s.engines = nullptr;
    }
    delete[] s.engineOwners;
    s.engineOwners = nullptr;
    s.engineCapacity = 0;
}

CMainSystem* MainEngine() {
    const ProcessState& s = State();
    return s.initialised ? s.mainEngine : nullptr;
}

CMainSystem* NewEngine() { return NewEngine(State().userDict); }

CMainSystem* NewEngine(CTrie* userDict) {
    const ProcessState& s = State();
    CMainSystem* engine = new (std::nothrow)
        CMainSystem(s.charset, s.coreDict, s.unigram, s.bigram, userDict, s.fieldDict,
                    s.granDict, s.coreTags, s.fieldTags, s.granTags, s.tagMaps, s.coreContext,
                    s.roleTable, s.roleContext, s.nameAutomaton);
    if (engine == nullptr) {
        RunLog("Cannot build object %s.\n", "CMainSystem");
        return nullptr;
    }
    if (!engine->Usable()) {
        delete engine;
        return nullptr;
    }
    return engine;
}

bool CreateEngineTable() {
    ProcessState& s = State();
    s.engines = new (std::nothrow) CMainSystem*[kEngineTableStep]();
    s.engineOwners = new (std::nothrow) int32_t[kEngineTableStep]();
    if (s.engines == nullptr || s.engineOwners == nullptr) return false;
    s.engineCapacity = kEngineTableStep;
    return true;
}

bool CreateLastText() {
    ProcessState& s = State();
    s.lastText = new (std::nothrow) char[kLastTextInitialCapacity]();
    if (s.lastText == nullptr) return false;
    s.lastTextCapacity = kLastTextInitialCapacity;
    return true;
}

bool StoreLastText(const char* text) {
    ProcessState& s = State();
    if (text == nullptr) text = "";
    const size_t needed = std::strlen(text) + 1;
    const bool oversized =
        s.lastTextCapacity > kShrinkAboveBytes && s.lastTextCapacity / kShrinkRatio > needed;
    if (needed > s.lastTextCapacity || s.lastText == nullptr || oversized) {
        if (needed > UINT32_MAX) return false;
        char* grown = new (std::nothrow) char[needed];
        if (grown == nullptr) return false;
        delete[] s.lastText;
        s.lastText = grown;
        s.lastTextCapacity = static_cast<uint32_t>(needed);
    }
    std::memcpy(s.lastText, text, needed);
    return true;
}

}  // namespace morvexa
