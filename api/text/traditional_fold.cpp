#include "api/text/traditional_fold.h"

#include <cstdio>

#include "lexicon/model_contract.h"

namespace morvexa {

bool LoadTraditionalFold(const std::string& dataDir, CCharFold& table) {
    table.Assign({});
    const std::string path = dataDir + "/" + model_file::kTraditionalFold;
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (probe == nullptr) return true;
    std::fclose(probe);
    return table.Load(path.c_str());
}

void FoldTraditional(EngineText& text, const CCharFold& table) {
    if (!table.FoldText(&text.gbk)) return;
    // A stand-in is no character of the text: whatever the table says, it
    // stays the stand-in the results map back.
    for (const uint32_t at : text.standIns) {
        text.gbk[at] = static_cast<char>(kStandInCode >> 8);
        text.gbk[at + 1] = static_cast<char>(kStandInCode & 0xFFu);
    }
}

}  // namespace morvexa
