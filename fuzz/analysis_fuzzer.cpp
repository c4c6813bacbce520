// Every analysis entry point on the shipped model: the result string with and
// without tags under each tag set, records (and their copy-out), keywords,
// the fingerprint and an instance engine. The first byte chooses the tag set
// (bits 0-1), tags in the instance comparison (bit 3) and whether the text is
// repeated past the longest sentence, 10239 bytes (bits 4-6 all set); the rest
// is the text (zero bytes read as 'z').
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "morvexa.h"

using namespace morvexa_fuzz;

namespace {

CMORVEXA30* instance = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ScratchDir();
    InitOrExit(ShippedModelDir());
    instance = new CMORVEXA30();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    std::string text = TextOf(data + 1, size - 1);
    // One input in eight is repeated past the sentence limit (long texts are
    // slow under the sanitizers, so they are kept to a little over it).
    if ((mode & 0x70) == 0x70 && !text.empty()) {
        const std::string piece = text;
        while (text.size() < 12500) text += piece;
    }

    CheckUntagged(text, MORVEXA_ParagraphProcess(text.c_str(), 0));
    MORVEXA_SetPOSmap(mode & 3);
    if (MORVEXA_ParagraphProcess(text.c_str(), 1) == nullptr) Violation("no tagged result", text);
    MORVEXA_SetPOSmap(0);
    const std::string mine = MORVEXA_ParagraphProcess(text.c_str(), (mode >> 3) & 1);
    const char* theirs = instance->ParagraphProcess(text.c_str(), (mode >> 3) & 1);
    if (theirs == nullptr || mine != theirs) Violation("instance differs from the main engine", text);

    int count = -1;
    const WordResult* records = MORVEXA_ParagraphProcessA(text.c_str(), &count);
    CheckRecords(text, records, count);
    if (MORVEXA_GetParagraphProcessAWordCount(text.c_str()) != count) {
        Violation("record count differs between the record entry points", text);
    }
    std::vector<WordResult> copies(static_cast<size_t>(count) + 1);
    MORVEXA_ParagraphProcessAW(count, copies.data());
    CheckRecords(text, copies.data(), count);

    std::vector<WordResult> keywords(static_cast<size_t>(count) + 1);
    int keywordCount = 0;
    if (MORVEXA_KeyWord(keywords.data(), &keywordCount) != 1) Violation("keywords refused", text);
    if (keywordCount < 0 || keywordCount > count) Violation("keyword count out of range", text);
    for (int i = 0; i < keywordCount; ++i) {
        const WordResult& k = keywords[static_cast<size_t>(i)];
        if (k.start < 0 || k.length <= 0 ||
            static_cast<size_t>(k.start) + static_cast<size_t>(k.length) > text.size()) {
            Violation("keyword outside the text", text);
        }
    }
    const int fingerprint = MORVEXA_FingerPrint();
    if (MORVEXA_FingerPrint() != fingerprint) Violation("fingerprint not repeatable", text);
    return 0;
}
