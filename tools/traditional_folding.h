// Traditional Chinese in the program's UTF-8 layer: a line is analysed in
// its Simplified form (the model's t2s.fold table, one character for one, so
// offsets stay put) and shown with its original characters.
#ifndef MORVEXA_TOOLS_TRADITIONAL_FOLDING_H
#define MORVEXA_TOOLS_TRADITIONAL_FOLDING_H

#include <string>

#include "lexicon/char_fold.h"

namespace morvexa {

class TraditionalFolding {
public:
    // Loads the model's folding table; a model without one folds nothing.
    // False when the file exists but cannot be loaded.
    bool Load(const std::string& model);

    // Folds `gbk` in place for analysis and keeps the original in *original;
    // true when a character changed.
    bool Fold(std::string* gbk, std::string* original) const;

    // An analysis result of the folded text with the original's characters:
    // the k-th two-byte character of the result is the k-th of the text,
    // since results hold the text's characters in order and add only ASCII
    // (tags, separators). Where a result character differs from the folded
    // text's, the rest of the result is left as it is.
    static std::string Unfold(const std::string& result, const std::string& folded, const std::string& original);

private:
    CCharFold fold;
};

}  // namespace morvexa

#endif
