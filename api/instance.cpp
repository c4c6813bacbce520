// CMORVEXA30: one analysis engine per instance, kept in the process-wide
// engine table. The table is searched, grown and changed only under
// EngineTableLock(); an analysis reads its slot's engine under the lock and
// then runs without it. A slot may be shared by several instances (operator=);
// its owner count keeps the engine alive until the last of them lets go.
#include <climits>
#include <mutex>
#include <new>

#include "api/main_system.h"
#include "api/state.h"
#include "lexicon/text_file.h"
#include "morvexa.h"

namespace morvexa {
namespace {

constexpr int32_t kNoSlot = -1;

// The helpers below run with EngineTableLock() held.

bool SlotOccupied(const ProcessState& s, int32_t slot) {
    return s.initialised && s.engines != nullptr && slot >= 0 && slot < s.engineCapacity &&
           s.engines[slot] != nullptr;
}

// Stores `engine` with one owner in the first empty slot, growing the table
// by kEngineTableStep slots when every slot is taken. Returns the slot, or
// kNoSlot (table unchanged) when there is no table or it cannot grow.
int32_t RegisterEngine(CMainSystem* engine) {
    ProcessState& s = State();
    if (!s.initialised || s.engines == nullptr || s.engineOwners == nullptr) return kNoSlot;
    for (int32_t i = 0; i < s.engineCapacity; ++i) {
        if (s.engines[i] == nullptr) {
            s.engines[i] = engine;
            s.engineOwners[i] = 1;
            return i;
        }
    }
    if (s.engineCapacity > INT32_MAX - kEngineTableStep) return kNoSlot;
    const int32_t capacity = s.engineCapacity + kEngineTableStep;
    CMainSystem** engines = new (std::nothrow) CMainSystem*[capacity]();
    int32_t* owners = new (std::nothrow) int32_t[capacity]();
    if (engines == nullptr || owners == nullptr) {
        delete[] engines;
        delete[] owners;
        return kNoSlot;
    }
    for (int32_t i = 0; i < s.engineCapacity; ++i) {
        engines[i] = s.engines[i];
        owners[i] = s.engineOwners[i];
    }
    delete[] s.engines;
    delete[] s.engineOwners;
    const int32_t slot = s.engineCapacity;
    s.engines = engines;
    s.engineOwners = owners;
    s.engineCapacity = capacity;
    s.engines[slot] = engine;
    s.engineOwners[slot] = 1;
    return slot;
}

// Drops one owner of `slot`. Returns the slot's engine, taken out of the
// table, when that was the last owner (the caller destroys it); else null.
CMainSystem* ReleaseOwner(int32_t slot) {
    ProcessState& s = State();
    if (!SlotOccupied(s, slot)) return nullptr;
    if (--s.engineOwners[slot] > 0) return nullptr;
    CMainSystem* engine = s.engines[slot];
    s.engines[slot] = nullptr;
    s.engineOwners[slot] = 0;
    return engine;
}

// The engine of `slot`, or null when the library is not initialised or the
// slot is empty or does not exist.
CMainSystem* SlotEngine(int32_t slot) {
    std::lock_guard<std::mutex> held(EngineTableLock());
    const ProcessState& s = State();
    return SlotOccupied(s, slot) ? s.engines[slot] : nullptr;
}

}  // namespace
}  // namespace morvexa

using namespace morvexa;

CMORVEXA30::CMORVEXA30() : slot(kNoSlot) {
    if (!State().initialised) return;
    // Built without the lock and without the user dictionary, which may be
    // replaced meanwhile; the engine gets the current one when it registers.
    CMainSystem* engine = NewEngine(nullptr);
    if (engine == nullptr) return;
    {
        std::lock_guard<std::mutex> held(EngineTableLock());
        slot = RegisterEngine(engine);
        if (slot != kNoSlot) {
            engine->SetUserDict(State().userDict);
            return;
        }
    }
    delete engine;
}

CMORVEXA30::~CMORVEXA30() {
    CMainSystem* last = nullptr;
    {
        std::lock_guard<std::mutex> held(EngineTableLock());
        last = ReleaseOwner(slot);
    }
    delete last;
}

CMORVEXA30& CMORVEXA30::operator=(const CMORVEXA30& other) {
    if (this == &other) return *this;
    CMainSystem* last = nullptr;
    {
        std::lock_guard<std::mutex> held(EngineTableLock());
        ProcessState& s = State();
        if (!s.initialised) {
            // No table: nothing is owned, only the index is taken over.
            slot = other.slot;
            return *this;
        }
        if (slot == other.slot) return *this;
        // An empty slot is not taken over: a later instance may fill it, and
        // this one must not release that instance's engine.
        int32_t shared = kNoSlot;
        if (SlotOccupied(s, other.slot)) {
            ++s.engineOwners[other.slot];
            shared = other.slot;
        }
        last = ReleaseOwner(slot);
        slot = shared;
    }
    delete last;
    return *this;
}

bool CMORVEXA30::FileProcess(const char* source, const char* result, int tagged) {
    CMainSystem* engine = SlotEngine(slot);
    if (engine == nullptr) return false;
    // Whether the files could be opened is not reported here; a result that
    // is the source itself is refused (and logged) by the engine and reported.
    const bool intoItself = IsSameFile(source, result);
    engine->FileProcess(source, result, tagged);
    return !intoItself;
}

const char* CMORVEXA30::ParagraphProcess(const char* text, int tagged) {
    CMainSystem* engine = SlotEngine(slot);
    return engine != nullptr ? engine->ParagraphProcess(text, tagged) : nullptr;
}
