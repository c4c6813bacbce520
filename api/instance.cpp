// CMORVEXA30: one analysis engine per instance, kept in the process-wide
// engine table. The table is searched, grown and changed only under
// EngineTableLock(); an analysis reads its slot's engine under the lock and
// then runs without it. A slot may be shared by several instances (operator=);
// its owner count keeps the engine alive until the last of them lets go.
#include <climits>
#include <mutex>
#include <memory>

#include "api/guard.h"
#include "api/main_system.h"
#include "api/state.h"
#include "morvexa.h"

namespace morvexa {
namespace {

constexpr int32_t kNoSlot = -1;

// The helpers below run with EngineTableLock() held.

bool SlotOccupied(const ProcessState& s, int32_t slot) {
    return s.initialised && slot >= 0 && static_cast<size_t>(slot) < s.engines.size() &&
           s.engines[static_cast<size_t>(slot)] != nullptr;
}

// Stores `engine` with one owner in the first empty slot, growing the table
// by kEngineTableStep slots when every slot is taken. Returns the slot, or
// kNoSlot (table unchanged, engine not taken) when there is no table or it
// cannot grow.
int32_t RegisterEngine(std::unique_ptr<CMainSystem>& engine) {
    ProcessState& s = State();
    if (!s.initialised || s.engines.empty()) return kNoSlot;
    for (size_t i = 0; i < s.engines.size(); ++i) {
        if (s.engines[i] == nullptr) {
            s.engines[i] = std::move(engine);
            s.engineOwners[i] = 1;
            return static_cast<int32_t>(i);
        }
    }
    if (s.engines.size() > static_cast<size_t>(INT32_MAX - kEngineTableStep)) return kNoSlot;
    const size_t slot = s.engines.size();
    const size_t capacity = slot + kEngineTableStep;
    // Both grow before either changes, so a failure leaves the table as it was.
    s.engineOwners.reserve(capacity);
    s.engines.reserve(capacity);
    s.engines.resize(capacity);
    s.engineOwners.resize(capacity, 0);
    s.engines[slot] = std::move(engine);
    s.engineOwners[slot] = 1;
    return static_cast<int32_t>(slot);
}

// Drops one owner of `slot`. Returns the slot's engine, taken out of the
// table, when that was the last owner (the caller destroys it); else null.
std::unique_ptr<CMainSystem> ReleaseOwner(int32_t slot) {
    ProcessState& s = State();
    if (!SlotOccupied(s, slot)) return nullptr;
    const size_t i = static_cast<size_t>(slot);
    if (--s.engineOwners[i] > 0) return nullptr;
    s.engineOwners[i] = 0;
    return std::move(s.engines[i]);
}

// The engine of `slot`, or null when the library is not initialised or the
// slot is empty or does not exist.
CMainSystem* SlotEngine(int32_t slot) {
    std::lock_guard<std::mutex> held(EngineTableLock());
    const ProcessState& s = State();
    return SlotOccupied(s, slot) ? s.engines[static_cast<size_t>(slot)].get() : nullptr;
}

}  // namespace
}  // namespace morvexa

using namespace morvexa;

CMORVEXA30::CMORVEXA30() : slot(kNoSlot) {
    GuardedVoid("CMORVEXA30::CMORVEXA30", [this] {
        if (!State().initialised) return;
        // Built without the lock and without the user dictionary, which may be
        // replaced meanwhile; the engine gets the current one when it registers.
        std::unique_ptr<CMainSystem> engine = NewEngine(nullptr);
        if (engine == nullptr) return;
        CMainSystem* registered = engine.get();
        std::lock_guard<std::mutex> held(EngineTableLock());
        slot = RegisterEngine(engine);
        if (slot != kNoSlot) registered->SetUserDict(State().UserDict());
        // An engine that could not be registered is destroyed on return.
    });
}

CMORVEXA30::~CMORVEXA30() {
    GuardedVoid("CMORVEXA30::~CMORVEXA30", [this] {
        std::unique_ptr<CMainSystem> last;
        {
            std::lock_guard<std::mutex> held(EngineTableLock());
            last = ReleaseOwner(slot);
        }
    });
}

CMORVEXA30& CMORVEXA30::operator=(const CMORVEXA30& other) {
    GuardedVoid("CMORVEXA30::operator=", [&] {
        if (this == &other) return;
        std::unique_ptr<CMainSystem> last;
        std::lock_guard<std::mutex> held(EngineTableLock());
        ProcessState& s = State();
        if (!s.initialised) {
            // No table: nothing is owned, only the index is taken over.
            slot = other.slot;
            return;
        }
        if (slot == other.slot) return;
        // An empty slot is not taken over: a later instance may fill it, and
        // this one must not release that instance's engine.
        int32_t shared = kNoSlot;
        if (SlotOccupied(s, other.slot)) {
            ++s.engineOwners[static_cast<size_t>(other.slot)];
            shared = other.slot;
        }
        last = ReleaseOwner(slot);
        slot = shared;
        // `last` is destroyed after the lock is released (declared before it).
    });
    return *this;
}

bool CMORVEXA30::FileProcess(const char* source, const char* result, int tagged) {
    return Guarded("CMORVEXA30::FileProcess", false, [&] {
        CMainSystem* engine = SlotEngine(slot);
        if (engine == nullptr) return false;
        // Whether the files could be opened is not reported here.
        engine->FileProcess(source, result, tagged);
        return true;
    });
}

const char* CMORVEXA30::ParagraphProcess(const char* text, int tagged) {
    return Guarded("CMORVEXA30::ParagraphProcess", static_cast<const char*>(nullptr), [&] {
        CMainSystem* engine = SlotEngine(slot);
        return engine != nullptr ? engine->ParagraphProcess(text, tagged) : nullptr;
    });
}
