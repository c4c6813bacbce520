// MORVEXA_Init and MORVEXA_Exit: loading and releasing the process-wide state.
// Loading itself is LoadStores (api/model_stores.h); this file adds what the
// C interface promises around it: the lines on standard output, the debug
// log in the working directory, the process-wide settings and the run log.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/config.h"
#include "api/guard.h"
#include "api/logs.h"
#include "api/main_system.h"
#include "api/model_stores.h"
#include "api/state.h"
#include "lexicon/model_contract.h"
#include "morvexa.h"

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

// The run-log message of an optional store that failed to load.
const char* OptionalStoreMessage(const std::string& fileName) {
    struct Message {
        const char* file;
        const char* format;
    };
    static const Message kMessages[] = {
        {model_file::kUserDict, "Cannot open user dictionary %s.\n"},
        {model_file::kFieldDict, "Cannot open field dictionary %s.\n"},
        {model_file::kFieldTags, "Cannot open filed dictionary POS data %s.\n"},
        {model_file::kGranDict, "Cannot open Granularity dictionary %s.\n"},
        {model_file::kGranTags, "Cannot open granularity dictionary POS data %s.\n"},
    };
    for (const Message& m : kMessages) {
        if (fileName == m.file) return m.format;
    }
    return "Cannot open file %s.\n";
}

void ReportLoadFailure(const LoadResult& result) {
    if (result.problem == LoadProblem::kNoSpecialWords) {
        RunLog("%s", "The Core Dictionary has been destroyed!");
    } else {
        RunLog("Cannot open file %s.\n", result.failedFile.c_str());
    }
}

// The working directory, whatever its length ("" when it cannot be read).
std::string WorkingDirectory() {
    std::vector<char> buffer(1024);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE) return std::string();
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

void SetBasePath(const char* path) {
    BasePath().Assign(path != nullptr ? std::string(path).c_str() : WorkingDirectory().c_str());
}

// Reads Configure.xml into `config` and the process-wide settings and opens
// the run log. False (reported in the debug log) when the configuration
// cannot be read or the run log cannot be created.
bool ReadConfiguration(ModelConfig& config) {
    if (!ReadModelConfig(BasePath().c_str(), config)) {
        DebugLog("Cannot Open Configure file %s\n", config.configPath.c_str());
        return false;
    }
    DataPathSetting().Assign(config.dataPath.c_str());
    // A TagSet named by an earlier configuration stays when this one has none.
    if (config.hasTagSet) TagSetSetting().Assign(config.tagSet.c_str());
    config.tagSet = TagSetSetting().c_str();
    if (config.runLog) {
        StrBuf path;
        BuildBasePath(path, kRunLogName);
        if (!OpenRunLog(path.c_str())) {
            DebugLog("Cannot Open Log file %s\n", path.c_str());
            return false;
        }
    }
    return true;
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

    ModelConfig config;
    if (!ReadConfiguration(config)) return false;
    LoadResult loaded = LoadStores(config, LoadOptions());
    // Damaged optional stores are dropped with a run-log line each.
    for (const LoadIssue& w : loaded.warnings) {
        RunLog(OptionalStoreMessage(w.fileName), w.file.c_str());
    }
    ProcessState& s = State();
    if (loaded.model == nullptr) {
        ReportLoadFailure(loaded);
        return false;
    }
    s.model = std::move(loaded.model);
    s.mainEngine = NewEngine();
    if (s.mainEngine == nullptr) return false;
    CreateEngineTable();
    CreateLastText();
    s.initialised = true;
    return true;
}

// Closes the debug log when MORVEXA_Init ends, however it ends.
struct DebugLogCloser {
    DebugLogCloser() = default;
    DebugLogCloser(const DebugLogCloser&) = delete;
    DebugLogCloser& operator=(const DebugLogCloser&) = delete;
    ~DebugLogCloser() { CloseDebugLog(); }
};

}  // namespace
}  // namespace morvexa

using namespace morvexa;

extern "C" MORVEXA_API bool MORVEXA_Init(const char* path) {
    return Guarded("MORVEXA_Init", false, [&] {
        std::fputs("MORVEXA_Init Begin\n", stdout);
        std::fflush(stdout);
        // Without a writable working directory initialisation goes on
        // without its debug log.
        const DebugLogCloser closeDebugLog;
        OpenDebugLog();
        DebugLog("%s", "MORVEXA_Init Begin\n");
        return State().initialised || Initialise(path);
    });
}

extern "C" MORVEXA_API bool MORVEXA_Exit(void) {
    return Guarded("MORVEXA_Exit", false, [] {
        ReleaseStores();
        RunLog("%s", "End Destroy\n");
        CloseRunLog();
        ReleaseEngines();
        return true;
    });
}
