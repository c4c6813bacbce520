// Traditional Chinese analysed as its Simplified form: the model's folding
// table (t2s.fold, lexicon/char_fold.h) applied to the engine text that
// ToEngineText built. Every pair maps one two-byte GBK character to another,
// so the folded text keeps every byte offset and the alignment to the
// original UTF-8 stays valid: tokens cut from the original text keep their
// Traditional characters.
#ifndef MORVEXA_API_TEXT_TRADITIONAL_FOLD_H
#define MORVEXA_API_TEXT_TRADITIONAL_FOLD_H

#include <string>

#include "api/text/engine_text.h"
#include "lexicon/char_fold.h"

namespace morvexa {

// Loads the folding table of the model data folder `dataDir` into `table`.
// A model without the file folds nothing: `table` is then empty and the
// result true. False (table empty) when the file exists but is damaged.
bool LoadTraditionalFold(const std::string& dataDir, CCharFold& table);

// Folds text.gbk in place; stand-in characters are never folded. The
// alignment vectors and the stand-in offsets stay valid as they are.
void FoldTraditional(EngineText& text, const CCharFold& table);

}  // namespace morvexa

#endif
