/*
 * Keeps the process-wide objects as function-local statics (State, EngineTableLock, UserDictLock),
 * so each is built on first use. It also implements the writer-preferring lock, the teardown and
 * engine-building helpers, and the buffer that holds the last analysed text.
 */
#include "api/state.h"

#include <cstring>

#include "api/logs.h"
#include "api/main_system.h"
#include "api/model_stores.h"

namespace morvexa {

ProcessState::ProcessState() = default;
ProcessState::~ProcessState() = default;

CTrie* ProcessState::UserDict() const { return model != nullptr ? model->userDict.get() : nullptr; }

ProcessState& State() {
    static ProcessState state;
    return state;
}

std::mutex& EngineTableLock() {
    static std::mutex lock;
    return lock;
}

// Counting itself as waiting before it waits is what makes lock_shared turn new readers away. The
// writer then enters only once nobody writes and the reader count has fallen to zero.
void PreferWriterLock::lock() {
    std::unique_lock<std::mutex> held(guard);
    ++writersWaiting;
    writerMayEnter.wait(held, [this] { return !writing && readers == 0; });
    --writersWaiting;
    writing = true;
}

// A waiting writer is woken ahead of any reader; readers are released all at once only when no
// writer waits.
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
    // Readers wait even while nobody writes if a writer is queued, so a writer cannot be starved.
    readersMayEnter.wait(held, [this] { return !writing && writersWaiting == 0; });
    ++readers;
}

void PreferWriterLock::unlock_shared() {
    std::lock_guard<std::mutex> held(guard);
    --readers;
    // Only the last reader to leave wakes a writer, and only one of them.
    if (readers == 0 && writersWaiting > 0) writerMayEnter.notify_one();
}

PreferWriterLock& UserDictLock() {
    static PreferWriterLock lock;
    return lock;
}

void ReleaseStores() {
    ProcessState& s = State();
    if (s.model != nullptr) {
        // The lambda runs between the two release parts, so the last text goes at the point in the
        // order that Release fixes.
        s.model->Release([&s] {
            s.lastText.reset();
            s.lastTextCapacity = 0;
        });
        s.model.reset();
    }
    // Repeated for the case where no model exists, so the text and flag are still cleared.
    s.lastText.reset();
    s.lastTextCapacity = 0;
    s.initialised = false;
}

void ReleaseEngines() {
    ProcessState& s = State();
    s.mainEngine.reset();
    for (auto& engine : s.engines) engine.reset();
    s.engines.clear();
    s.engines.shrink_to_fit();
    s.engineOwners.clear();
    s.engineOwners.shrink_to_fit();
}

CMainSystem* MainEngine() {
    const ProcessState& s = State();
    return s.initialised ? s.mainEngine.get() : nullptr;
}

std::unique_ptr<CMainSystem> NewEngine() { return NewEngine(State().UserDict()); }

std::unique_ptr<CMainSystem> NewEngine(CTrie* userDict) {
    ProcessState& s = State();
    if (s.model == nullptr) return nullptr;
    auto engine = std::make_unique<CMainSystem>(*s.model, userDict);
    // An engine that is not Usable is discarded here rather than handed out half-built.
    if (!engine->Usable()) return nullptr;
    return engine;
}

void CreateEngineTable() {
    ProcessState& s = State();
    s.engines.clear();
    s.engines.resize(kEngineTableStep);
    s.engineOwners.assign(kEngineTableStep, 0);
}

void CreateLastText() {
    ProcessState& s = State();
    s.lastText.reset(new char[kLastTextInitialCapacity]());
    s.lastTextCapacity = kLastTextInitialCapacity;
}

bool StoreLastText(const char* text) {
    ProcessState& s = State();
    if (text == nullptr) text = "";
    const size_t needed = std::strlen(text) + 1;
    // Example: with capacity 2048, a 3000-byte text needs 3001 and reallocates to exactly 3001; a
    // later 10-byte text reuses that buffer.
    if (needed > s.lastTextCapacity || s.lastText == nullptr) {
        // Keeps the size within the uint32_t capacity field.
        if (needed > UINT32_MAX) return false;
        // Allocated before the old text goes, which stays if this throws.
        std::unique_ptr<char[]> grown(new char[needed]);
        s.lastText = std::move(grown);
        s.lastTextCapacity = static_cast<uint32_t>(needed);
    }
    std::memcpy(s.lastText.get(), text, needed);
    return true;
}

}  // namespace morvexa
