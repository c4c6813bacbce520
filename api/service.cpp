// Service entry points: the user dictionary, keywords, fingerprint and the
// tag set of the output. Each returns its failure value while the library is
// not initialised.
//
// The user dictionary is shared with engines that may be analysing on other
// threads. Changes therefore hold UserDictLock() exclusively (analyses hold
// it shared), a dictionary is released only once no engine refers to it, and
// a replacement is built completely before it is handed over.
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "api/config.h"
#include "api/guard.h"
#include "api/logs.h"
#include "api/model_stores.h"
#include "api/main_system.h"
#include "api/state.h"
#include "keywords/fingerprint.h"
#include "keywords/keywords.h"
#include "lexicon/model_contract.h"
#include "lexicon/trie.h"
#include "morvexa.h"

namespace morvexa {
namespace {


void BuildUserDictPath(StrBuf& path) { BuildDataPath(path, model_file::kUserDict); }

// Makes `dict` (null: none) the user dictionary of the model and of the
// main engine and, when toInstances, of every engine in the table. Returns
// the previous dictionary, which no engine refers to any more. The caller
// holds UserDictLock() exclusively; the table lock taken here keeps engines
// that register meanwhile from picking up the previous dictionary.
std::unique_ptr<CTrie> HandOverUserDict(std::unique_ptr<CTrie> dict, bool toInstances) {
    ProcessState& s = State();
    std::lock_guard<std::mutex> table(EngineTableLock());
    std::unique_ptr<CTrie> previous = std::move(s.model->userDict);
    s.model->userDict = std::move(dict);
    CTrie* current = s.model->userDict.get();
    s.mainEngine->SetUserDict(current);
    if (toInstances) {
        for (auto& engine : s.engines) {
            if (engine != nullptr) engine->SetUserDict(current);
        }
    }
    return previous;
}

}  // namespace
}  // namespace morvexa

using namespace morvexa;

extern "C" MORVEXA_API int MORVEXA_ImportUserDict(const char* path) {
    return Guarded("MORVEXA_ImportUserDict", 0, [&] {
        if (MainEngine() == nullptr) return 0;
        // The new dictionary is private until it has been imported and saved;
        // the current one stays in place if either fails.
        auto imported = std::make_unique<CTrie>();
        const int32_t words = path != nullptr ? imported->Import(path) : 0;
        if (words <= 0) {
            RunLog("Cannot Open user dictionary txt %s.\n", path != nullptr ? path : "");
            return 0;
        }
        StrBuf file;
        BuildUserDictPath(file);
        if (!imported->Save(file.c_str())) {
            RunLog("Cannot Save user dictionary %s.\n", file.c_str());
            return 0;
        }
        std::unique_lock<PreferWriterLock> held(UserDictLock());
        HandOverUserDict(std::move(imported), true);  // the previous one goes under the lock
        return static_cast<int>(words);
    });
}

extern "C" MORVEXA_API int MORVEXA_AddUserWord(const char* line) {
    return Guarded("MORVEXA_AddUserWord", 0, [&] {
        CMainSystem* engine = MainEngine();
        if (engine == nullptr || line == nullptr) return 0;
        std::unique_lock<PreferWriterLock> held(UserDictLock());
        if (State().UserDict() == nullptr) {
            // A first dictionary goes to the main engine (and to instances
            // built from now on); instances built earlier stay without one.
            HandOverUserDict(std::make_unique<CTrie>(), false);
        }
        return engine->AddUserWord(line) == 1 ? 1 : 0;
    });
}

extern "C" MORVEXA_API int MORVEXA_DelUsrWord(const char* word) {
    return Guarded("MORVEXA_DelUsrWord", -1, [&] {
        CMainSystem* engine = MainEngine();
        if (engine == nullptr || word == nullptr) return -1;
        std::unique_lock<PreferWriterLock> held(UserDictLock());
        return static_cast<int>(engine->DelUsrWord(word));
    });
}

extern "C" MORVEXA_API int MORVEXA_SaveTheUsrDic(void) {
    return Guarded("MORVEXA_SaveTheUsrDic", 0, [] {
        if (MainEngine() == nullptr) return 0;
        CTrie* dict = State().UserDict();
        if (dict == nullptr) return 0;
        StrBuf file;
        BuildUserDictPath(file);
        if (dict->WordCount() == 0) {
            // A dictionary that never issued a word id holds nothing: it is dropped.
            RunLog("Cannot Save user dictionary %s.\n", file.c_str());
            std::unique_lock<PreferWriterLock> held(UserDictLock());
            HandOverUserDict(nullptr, true);
            return 0;
        }
        bool saved;
        {
            std::shared_lock<PreferWriterLock> held(UserDictLock());
            saved = dict->Save(file.c_str());
        }
        if (!saved) {
            // The words stay in memory; a later save may succeed.
            RunLog("Cannot Save user dictionary %s.\n", file.c_str());
            return 0;
        }
        return 1;
    });
}

extern "C" MORVEXA_API int MORVEXA_KeyWord(WordResult* keywords, int* count) {
    return Guarded("MORVEXA_KeyWord", 0, [&] {
        const CMainSystem* engine = MainEngine();
        const char* text = State().lastText.get();
        if (engine == nullptr || text == nullptr || keywords == nullptr || count == nullptr) {
            return 0;
        }
        // With no records ExtractKeywords writes nothing, and *count stays as it was.
        int32_t written = *count;
        if (ExtractKeywords(text, engine->RecordCount(), engine->Records(), keywords, &written,
                            engine->CurrentMap()) != 0) {
            *count = written;
        }
        return 1;
    });
}

extern "C" MORVEXA_API int MORVEXA_FingerPrint(void) {
    return Guarded("MORVEXA_FingerPrint", 0, [] {
        const CMainSystem* engine = MainEngine();
        const char* text = State().lastText.get();
        if (engine == nullptr || text == nullptr) return 0;
        const int32_t records = engine->RecordCount();
        if (records < 1) return 0;
        std::vector<WordResult> keywords(static_cast<size_t>(records));
        int32_t keywordCount = 0;
        if (ExtractKeywords(text, records, engine->Records(), keywords.data(), &keywordCount,
                            engine->CurrentMap()) == 0) {
            return 0;
        }
        return static_cast<int>(ComputeFingerprint(text, keywords.data(), keywordCount));
    });
}

extern "C" MORVEXA_API int MORVEXA_SetPOSmap(int number) {
    return Guarded("MORVEXA_SetPOSmap", 0, [&] {
        CMainSystem* engine = MainEngine();
        return engine != nullptr && engine->SetPOSmap(number) ? 1 : 0;
    });
}
