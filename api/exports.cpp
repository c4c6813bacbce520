// Analysis entry points over the main engine. Each one returns its failure
// value while the library is not initialised.
#include <cstring>

#include "api/guard.h"
#include "api/main_system.h"
#include "api/state.h"
#include "morvexa.h"

namespace morvexa {
namespace {

// Record analysis: keeps the text as the last analysed text, then analyses
// it. -1 when the text cannot be kept (the records and the last analysed
// text then stay as they were, so they keep matching each other).
int32_t AnalyseIntoRecords(CMainSystem& engine, const char* text) {
    if (!StoreLastText(text)) return -1;
    return engine.ParagraphProcessA(text);
}

}  // namespace
}  // namespace morvexa

using namespace morvexa;

extern "C" MORVEXA_API const char* MORVEXA_ParagraphProcess(const char* text, int tagged) {
    return Guarded("MORVEXA_ParagraphProcess", static_cast<const char*>(nullptr), [&] {
        CMainSystem* engine = MainEngine();
        return engine != nullptr ? engine->ParagraphProcess(text, tagged) : nullptr;
    });
}

extern "C" MORVEXA_API const WordResult* MORVEXA_ParagraphProcessA(const char* text, int* count) {
    const WordResult* records =
        Guarded("MORVEXA_ParagraphProcessA", static_cast<const WordResult*>(nullptr), [&] {
            CMainSystem* engine = MainEngine();
            const int32_t n = engine != nullptr ? AnalyseIntoRecords(*engine, text) : -1;
            if (n < 0) return static_cast<const WordResult*>(nullptr);
            if (count != nullptr) *count = n;
            return engine->Records();
        });
    if (records == nullptr && count != nullptr) *count = 0;
    return records;
}

extern "C" MORVEXA_API int MORVEXA_GetParagraphProcessAWordCount(const char* text) {
    return Guarded("MORVEXA_GetParagraphProcessAWordCount", 0, [&] {
        CMainSystem* engine = MainEngine();
        const int32_t n = engine != nullptr ? AnalyseIntoRecords(*engine, text) : -1;
        return n < 0 ? 0 : static_cast<int>(n);
    });
}

extern "C" MORVEXA_API void MORVEXA_ParagraphProcessAW(int count, WordResult* records) {
    GuardedVoid("MORVEXA_ParagraphProcessAW", [&] {
        CMainSystem* engine = MainEngine();
        if (engine == nullptr || records == nullptr || count <= 0 ||
            count != engine->RecordCount()) {
            return;
        }
        const WordResult* source = engine->Records();
        for (int i = 0; i < count; ++i) {
            WordResult& out = records[i];
            out.start = source[i].start;
            out.length = source[i].length;
            out.tagIndex = source[i].tagIndex;
            out.wordId = source[i].wordId;
            out.kind = source[i].kind;
            // The weight (last four bytes) is left as the caller had it.
            std::memset(out.tag, 0, sizeof out.tag);
            const void* end = std::memchr(source[i].tag, 0, sizeof out.tag - 1);
            const size_t tagLength =
                end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - source[i].tag)
                               : sizeof out.tag - 1;
            std::memcpy(out.tag, source[i].tag, tagLength);
        }
    });
}

extern "C" MORVEXA_API double MORVEXA_FileProcess(const char* source, const char* result,
                                                  int tagged) {
    return Guarded("MORVEXA_FileProcess", 0.0, [&] {
        CMainSystem* engine = MainEngine();
        if (engine == nullptr || source == nullptr || result == nullptr) return 0.0;
        return engine->FileProcess(source, result, tagged);
    });
}

extern "C" MORVEXA_API double MORVEXA_FileProcessEx(const void* a, const void* b) {
    return Guarded("MORVEXA_FileProcessEx", 0.0, [&] {
        CMainSystem* engine = MainEngine();
        if (engine == nullptr) return 0.0;
        engine->FileProcessEx(a, b);
        return 1.0;
    });
}
