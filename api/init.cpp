// MORVEXA_Init and MORVEXA_Exit: loading and releasing the process-wide state.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>

#include "api/config.h"
#include "api/logs.h"
#include "api/main_system.h"
#include "api/state.h"
#include "lexicon/bigram.h"
#include "lexicon/charset.h"
#include "lexicon/context_stat.h"
#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"
#include "lexicon/pos_map.h"
#include "lexicon/pos_table.h"
#include "lexicon/text_file.h"
#include "lexicon/trie.h"
#include "lexicon/unigram.h"
#include "morvexa.h"
#include "segment/fixed_word_ids.h"
#include "tagging/fsa.h"

namespace morvexa {
namespace {

// Prints a line on standard output and writes it to the debug log.
void Announce(const char* format, const char* arg = nullptr) {
    if (arg != nullptr) {
        std::printf(format, arg);
        DebugLog(format, arg);
    } else {
        std::fputs(format, stdout);
        DebugLog("%s", format);
    }
    std::fflush(stdout);
}

// Creates a required store into `slot` and loads it from the data directory.
// `className` names the object in the message when it cannot be created
// (null: not reported); a failed load reports the file's path.
template <class Store, class LoadFn>
bool LoadRequired(Store*& slot, const char* className, const char* fileName, LoadFn load) {
    slot = new (std::nothrow) Store();
    if (slot == nullptr) {
        if (className != nullptr) RunLog("Cannot build object %s.\n", className);
        return false;
    }
    StrBuf path;
    BuildDataPath(path, fileName);
    if (!load(*slot, path.c_str())) {
        RunLog("Cannot open file %s.\n", path.c_str());
        return false;
    }
    return true;
}

// Creates an optional store and loads it; on failure reports `message` with
// the path, releases the object and leaves `slot` null.
template <class Store>
void LoadOptional(Store*& slot, const char* fileName, const char* message) {
    slot = new (std::nothrow) Store();
    if (slot == nullptr) return;
    StrBuf path;
    BuildDataPath(path, fileName);
    if (!slot->Load(path.c_str())) {
        RunLog(message, path.c_str());
        delete slot;
        slot = nullptr;
    }
}

bool LoadPlain(CCharset& s, const char* p) { return s.Load(p); }
bool LoadPlain(CPDAT& s, const char* p) { return s.Load(p); }
bool LoadPlain(CUnigram& s, const char* p) { return s.Load(p); }
bool LoadPlain(CBigram& s, const char* p) { return s.Load(p); }
bool LoadPlain(CPOS& s, const char* p) { return s.Load(p); }
bool LoadPlain(CPOSmap& s, const char* p) { return s.Load(p); }
bool LoadPlain(CFSA& s, const char* p) { return s.Load(p); }
bool LoadWithoutNames(CContextStat& s, const char* p) { return s.Load(p, false); }

template <class Store>
bool LoadRequired(Store*& slot, const char* className, const char* fileName) {
    return LoadRequired(slot, className, fileName,
                        [](Store& s, const char* p) { return LoadPlain(s, p); });
}

// The switch `key` is on when the key is present and its value is "on".
bool SwitchOn(const char* config, const char* key, char* value) {
    return GetConfigValue(config, key, value) && SwitchIsOn(value);
}

// Reads Configure.xml, opens the run log and loads the optional stores.
// False (reported in the debug log) when the configuration cannot be read
// or the run log cannot be created.
bool ReadConfiguration() {
    ProcessState& s = State();
    StrBuf path;
    BuildBasePath(path, kConfigFileName);
    char* config = nullptr;
    const auto size = ReadWholeFile(path.c_str(), &config);
    std::unique_ptr<char[]> configText(config);
    if (size == 0 || config == nullptr) {
        DebugLog("Cannot Open Configure file %s\n", path.c_str());
        return false;
    }
    std::unique_ptr<char[]> value(new (std::nothrow) char[static_cast<size_t>(size) + 1]);
    if (value == nullptr) return false;
    value[0] = '\0';

    if (GetConfigValue(config, kKeyDataPath, value.get())) DataPathSetting().Assign(value.get());
    if (GetConfigValue(config, kKeyTagSet, value.get())) TagSetSetting().Assign(value.get());

    if (SwitchOn(config, kKeyLog, value.get())) {
        BuildBasePath(path, kRunLogName);
        if (!OpenRunLog(path.c_str())) {
            DebugLog("Cannot Open Log file %s\n", path.c_str());
            return false;
        }
    }
    if (SwitchOn(config, kKeyUserDict, value.get())) {
        LoadOptional(s.userDict, model_file::kUserDict, "Cannot open user dictionary %s.\n");
    }
    if (SwitchOn(config, kKeyFieldDict, value.get())) {
        LoadOptional(s.fieldDict, model_file::kFieldDict, "Cannot open field dictionary %s.\n");
        LoadOptional(s.fieldTags, model_file::kFieldTags, "Cannot open filed dictionary POS data %s.\n");
    }
    if (SwitchOn(config, kKeyGranularity, value.get())) {
        LoadOptional(s.granDict, model_file::kGranDict, "Cannot open Granularity dictionary %s.\n");
        LoadOptional(s.granTags, model_file::kGranTags,
                     "Cannot open granularity dictionary POS data %s.\n");
    }
    return true;
}

bool LookupCoreFixedIds() {
    CPDAT* dict = State().coreDict;
    if (LookupFixedWordIds([dict](const char* word) { return dict->Lookup(word); }, FixedIds())) {
        return true;
    }
    RunLog("%s", "The Core Dictionary has been destroyed!");
    return false;
}

// Tag map slots are filled in the order 0, 3, 1, 2; slot 0 is the TagSet file.
bool LoadTagMaps() {
    ProcessState& s = State();
    s.tagMaps = new (std::nothrow) CPOSmap*[kTagMapCount]();
    if (s.tagMaps == nullptr) return false;
    if (TagSetSetting().Length() == 0) {
        // Without a TagSet the path names the data directory itself.
        StrBuf path;
        BuildDataPath(path, "");
        RunLog("Cannot open file %s.\n", path.c_str());
        return false;
    }
    return LoadRequired(s.tagMaps[0], nullptr, TagSetSetting().c_str()) &&
           LoadRequired(s.tagMaps[3], nullptr, model_file::kPkuFirstMap) &&
           LoadRequired(s.tagMaps[1], nullptr, model_file::kFineFirstMap) &&
           LoadRequired(s.tagMaps[2], nullptr, model_file::kPkuMap);
}

bool LoadRequiredStores() {
    ProcessState& s = State();
    return LoadRequired(s.charset, "CCharset", model_file::kCharset) &&
           LoadRequired(s.coreDict, "CPDAT", model_file::kCoreDict) && LookupCoreFixedIds() &&
           LoadRequired(s.unigram, "CUnigram", model_file::kUnigram) &&
           LoadRequired(s.bigram, "CBigram", model_file::kBigram) &&
           LoadRequired(s.coreTags, nullptr, model_file::kCoreTags) &&
           LoadRequired(s.coreContext, nullptr, model_file::kCoreContext, LoadWithoutNames) &&
           LoadTagMaps() && LoadRequired(s.roleTable, nullptr, model_file::kRoleTable) &&
           LoadRequired(s.roleContext, nullptr, model_file::kRoleContext, LoadWithoutNames) &&
           LoadRequired(s.nameAutomaton, nullptr, model_file::kNameAutomaton);
}

void SetBasePath(const char* path) {
    if (path != nullptr) {
        BasePath().Assign(path);
        return;
    }
    char cwd[1000] = {};
    if (getcwd(cwd, sizeof cwd) == nullptr) cwd[0] = '\0';
    BasePath().Assign(cwd);
}

// Everything after the initialised-flag test. The flag is set only once the
// main engine, the engine table and the last analysed text all exist.
bool Initialise(const char* path) {
    // A failed earlier attempt may have left stores and a run log behind.
    ReleaseStores();
    ReleaseEngines();
    CloseRunLog();

    Announce("MORVEXA_Init Second Line\n");
    SetBasePath(path);
    Announce("Default Path is %s\n", BasePath().c_str());
    DataPathSetting().Assign(kDefaultDataPath);

    if (!ReadConfiguration() || !LoadRequiredStores()) return false;

    ProcessState& s = State();
    s.mainEngine = NewEngine();
    if (s.mainEngine == nullptr || !CreateEngineTable() || !CreateLastText()) return false;
    s.initialised = true;
    return true;
}

}  // namespace
}  // namespace morvexa

using namespace morvexa;

extern "C" MORVEXA_API bool MORVEXA_Init(const char* path) {
    std::fputs("MORVEXA_Init Begin\n", stdout);
    std::fflush(stdout);
    if (!OpenDebugLog()) return false;
    DebugLog("%s", "MORVEXA_Init Begin\n");
    const bool ok = State().initialised || Initialise(path);
    CloseDebugLog();
    return ok;
}

extern "C" MORVEXA_API bool MORVEXA_Exit(void) {
    ReleaseStores();
    RunLog("%s", "End Destroy\n");
    CloseRunLog();
    ReleaseEngines();
    return true;
}
