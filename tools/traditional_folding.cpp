/*
 * Folds Traditional characters to Simplified ones around analysis. Load reads the model's optional
 * table, and Fold keeps a copy of the GBK text before folding it in place. Unfold then walks the
 * analysis result and the folded text together, one two-byte character at a time, and copies the
 * original's bytes back into the result.
 */
#include "tools/traditional_folding.h"

#include <filesystem>

#include "lexicon/model_contract.h"
#include "tools/model_dir.h"

namespace morvexa {
namespace {

// A byte from 0x81 to 0xFE starts a two-byte GBK character; an ASCII byte stands alone.
bool IsLead(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b != 0xFF;
}

}  // namespace

bool TraditionalFolding::Load(const std::string& model) {
    const std::string path = ModelFile(model, model_file::kTraditionalFold);
    std::error_code ec;
    // With no table file, loading still succeeds but the table stays empty, and Fold then returns
    // false.
    if (!std::filesystem::exists(path, ec)) return true;
    return fold.Load(path.c_str());
}

bool TraditionalFolding::Fold(std::string* gbk, std::string* original) const {
    if (fold.Size() == 0) return false;
    *original = *gbk;
    return fold.FoldText(gbk);
}

std::string TraditionalFolding::Unfold(const std::string& result, const std::string& folded,
                                       const std::string& original) {
    std::string out = result;
    size_t t = 0;  // next character of the text
    // The condition r + 1 < size guarantees that both bytes of a character are present in the
    // result.
    for (size_t r = 0; r + 1 < out.size();) {
        if (!IsLead(out[r])) {
            ++r;
            continue;
        }
        while (t + 1 < folded.size() && !IsLead(folded[t])) ++t;
        // Unfolding stops at the first character that does not match, so the rest of the result
        // keeps its folded form.
        if (t + 1 >= folded.size() || out.compare(r, 2, folded, t, 2) != 0) break;
        out[r] = original[t];
        out[r + 1] = original[t + 1];
        r += 2;
        t += 2;
    }
    return out;
}

}  // namespace morvexa
