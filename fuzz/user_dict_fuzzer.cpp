// The user dictionary: the input is a word list. It is imported (through
// MORVEXA_ImportUserDict on a private copy of the shipped model, which saves
// it), each line is added and its word deleted again, the dictionary is
// saved and loaded back, and texts holding the words are analysed. Checked:
// an added word is found until it is deleted, and a saved dictionary loads
// back with the same words.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "lexicon/text_file.h"
#include "lexicon/trie.h"
#include "morvexa.h"

using namespace morvexa_fuzz;

namespace {

std::string base;

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t begin = 0;
    while (begin < text.size() && lines.size() < 32) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    base = ScratchDir() + "/model";
    CopyModel(ShippedModelDir(), base);
    InitOrExit(base);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = TextOf(data, size);
    const std::string list = ScratchDir() + "/words.txt";
    WriteBytes(list, text);
    const std::string saved = base + "/Data/UserDict.pdat";

    const int imported = MORVEXA_ImportUserDict(list.c_str());
    morvexa::CTrie direct;
    if (direct.Import(list.c_str()) != imported) Violation("import counts differ", text);
    if (imported > 0) {
        morvexa::CTrie loaded;
        if (!loaded.Load(saved.c_str()) || loaded.WordCount() != imported) {
            Violation("imported dictionary does not load back", text);
        }
    }

    morvexa::CTrie trie;
    for (const std::string& line : LinesOf(text)) {
        const std::string word = morvexa::FirstToken(line.c_str());
        MORVEXA_AddUserWord(line.c_str());
        const std::string analysed = word + line;
        CheckUntagged(analysed, MORVEXA_ParagraphProcess(analysed.c_str(), 0));
        int count = -1;
        CheckRecords(analysed, MORVEXA_ParagraphProcessA(analysed.c_str(), &count), count);
        if (word.empty()) continue;
        const int32_t added = trie.AddWord(line.c_str());
        if (added != 0 && trie.Contains(word.c_str()) < 0) Violation("added word not found", text);
        if (line.size() % 3 == 0) {
            MORVEXA_DelUsrWord(word.c_str());
            if (added != 0) {
                if (trie.Delete(word.c_str()) < 0) Violation("added word not deleted", text);
                if (trie.Contains(word.c_str()) >= 0) Violation("deleted word still found", text);
            }
        }
    }
    MORVEXA_SaveTheUsrDic();

    const std::string copy = ScratchDir() + "/copy.pdat";
    if (trie.Save(copy.c_str())) {
        morvexa::CTrie loaded;
        if (!loaded.Load(copy.c_str()) || loaded.WordCount() != trie.WordCount() ||
            loaded.DeletedCount() != trie.DeletedCount()) {
            Violation("saved dictionary does not load back", text);
        }
        for (const std::string& line : LinesOf(text)) {
            const std::string word = morvexa::FirstToken(line.c_str());
            if (loaded.Contains(word.c_str()) != trie.Contains(word.c_str())) {
                Violation("loaded dictionary differs", text);
            }
        }
    }
    return 0;
}
