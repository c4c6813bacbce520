// The process-wide state behind the exported functions: the stores, the main
// engine, the engine table of CMORVEXA30 instances and the last analysed text.
#ifndef MORVEXA_API_STATE_H
#define MORVEXA_API_STATE_H

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace morvexa {

class CTrie;
class CMainSystem;
class ModelStores;

constexpr int32_t kEngineTableStep = 5;
constexpr uint32_t kLastTextInitialCapacity = 2048;

struct ProcessState {
    ProcessState();
    ~ProcessState();

    bool initialised = false;

    // The stores, owned from MORVEXA_Init to MORVEXA_Exit; engines only
    // borrow them. Null while not initialised.
    std::unique_ptr<ModelStores> model;

    std::unique_ptr<CMainSystem> mainEngine;

    // Engines of CMORVEXA30 instances; an empty slot holds null. engineOwners
    // counts the instances referring to each slot (operator= shares a slot);
    // the engine is destroyed when the last of them goes. Both have the same
    // size (the table's capacity) and are read and changed under
    // EngineTableLock.
    std::vector<std::unique_ptr<CMainSystem>> engines;
    std::vector<int32_t> engineOwners;

    // Copy of the text of the last record analysis, zero-terminated.
    std::unique_ptr<char[]> lastText;
    uint32_t lastTextCapacity = 0;

    // The current user dictionary (owned by the model); null without one.
    CTrie* UserDict() const;
};

ProcessState& State();

// Guards the engine table: its growth, its slots and owner counts, and
// the model's user dictionary whenever a change of the user dictionary is handed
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

// Guards the user dictionary: the content of the trie, the model's userDict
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
std::unique_ptr<CMainSystem> NewEngine();
// The same with the given user dictionary (null: none) instead of the
// current one, for engines built while the dictionary may change.
std::unique_ptr<CMainSystem> NewEngine(CTrie* userDict);

// Creates the engine table with kEngineTableStep empty slots.
void CreateEngineTable();

// Creates the last analysed text holding the empty string.
void CreateLastText();

// Copies `text` (null counts as empty) with its terminating zero into the
// last analysed text, reallocating to exactly strlen + 1 bytes only when it
// does not fit. False when the text is too long for the record offsets;
// std::bad_alloc, with the old contents kept, when memory runs out.
bool StoreLastText(const char* text);

}  // namespace morvexa

#endif
