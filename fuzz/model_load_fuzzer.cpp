// Model loading: one file of a small model (Configure.xml or any store,
// chosen by the first byte) is replaced by the rest of the input, then the
// library is initialised from it and, when that succeeds, analyses texts
// through every entry point, so that whatever a loader accepts is also safe
// to use. The model is $MORVEXA_FUZZ_SMALL_MODEL (scripts/fuzz.sh trains one
// on a few invented sentences), or the shipped model. Every switch is turned
// on, with a user dictionary and a field dictionary added, so that every
// loader is reached.
//
// With $MORVEXA_FUZZ_WRITE_SEEDS set to a folder, writes one seed per model
// file there (its number and its bytes) and exits.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "lexicon/trie.h"
#include "morvexa.h"

using namespace morvexa_fuzz;
namespace fs = std::filesystem;

namespace {

std::string base;                  // the model folder the library is initialised from
std::vector<std::string> files;    // its files, relative to base, in a fixed order
std::vector<std::string> pristine;  // their bytes

const char kConfiguration[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MORVEXA>\n<DataPath>Data</DataPath>\n"
    "<TagSet>MORVEXA.map</TagSet>\n<Log>on</Log>\n<UserDict>on</UserDict>\n"
    "<FieldDict>on</FieldDict>\n<GranularityContorl>on</GranularityContorl>\n</MORVEXA>\n";

// Texts analysed with every model that loads (GBK: 我们喜欢学习。 1998年 abc).
const char* const kTexts[] = {
    "\xCE\xD2\xC3\xC7\xCF\xB2\xBB\xB6\xD1\xA7\xCF\xB0\xA1\xA3",
    "1998\xC4\xEA abc\r\n\xCD\xF5\xD0\xA1\xC3\xF7",
};

void PrepareModel() {
    base = ScratchDir() + "/model";
    const char* small = std::getenv("MORVEXA_FUZZ_SMALL_MODEL");
    CopyModel(small != nullptr && *small != '\0' ? small : ShippedModelDir(), base);
    WriteBytes(base + "/Configure.xml", kConfiguration);
    const fs::path data = fs::path(base) / "Data";
    std::error_code error;
    if (!fs::exists(data / "FieldDict.pdat")) {
        fs::copy_file(data / "GranDict.pdat", data / "FieldDict.pdat", error);
        fs::copy_file(data / "GranDict.pos", data / "FieldDict.pos", error);
    }
    if (!fs::exists(data / "UserDict.pdat")) {
        morvexa::CTrie trie;
        trie.AddWord("\xCF\xB2\xBB\xB6\xD1\xA7\xCF\xB0 v");  // 喜欢学习
        trie.AddWord("abc nx");
        trie.AddWord("abc nz");
        trie.Delete("abc");
        trie.Save((data / "UserDict.pdat").string().c_str());
    }
    files.push_back("Configure.xml");
    std::vector<std::string> stores;
    for (const auto& entry : fs::directory_iterator(data)) {
        stores.push_back("Data/" + entry.path().filename().string());
    }
    std::sort(stores.begin(), stores.end());
    files.insert(files.end(), stores.begin(), stores.end());
    for (const std::string& file : files) pristine.push_back(ReadBytes(base + "/" + file));
}

void WriteSeeds(const std::string& folder) {
    fs::create_directories(folder);
    for (size_t i = 0; i < files.size(); ++i) {
        WriteBytes(folder + "/seed-" + std::to_string(i), std::string(1, static_cast<char>(i)) + pristine[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareModel();
    const char* seeds = std::getenv("MORVEXA_FUZZ_WRITE_SEEDS");
    if (seeds != nullptr && *seeds != '\0') {
        WriteSeeds(seeds);
        std::exit(0);
    }
    InitOrExit(base);  // the prepared model itself must load
    MORVEXA_Exit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t chosen = data[0] % files.size();
    const std::string path = base + "/" + files[chosen];
    WriteBytes(path, std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    if (MORVEXA_Init(base.c_str())) {
        for (const char* text : kTexts) {
            CheckUntagged(text, MORVEXA_ParagraphProcess(text, 0));
            for (int map = 0; map < 4; ++map) {
                MORVEXA_SetPOSmap(map);
                if (MORVEXA_ParagraphProcess(text, 1) == nullptr) Violation("no tagged result", text);
            }
            int count = -1;
            const WordResult* records = MORVEXA_ParagraphProcessA(text, &count);
            CheckRecords(text, records, count);
            std::vector<WordResult> keywords(static_cast<size_t>(count) + 1);
            int keywordCount = 0;
            MORVEXA_KeyWord(keywords.data(), &keywordCount);
            MORVEXA_FingerPrint();
            CMORVEXA30 instance;
            if (instance.ParagraphProcess(text, 1) == nullptr) Violation("no instance result", text);
        }
        MORVEXA_Exit();
    }
    WriteBytes(path, pristine[chosen]);
    return 0;
}
