// The corpus paragraphs of a range of days, as eval and extract read them.
#ifndef MORVEXA_TOOLS_CORPUS_SELECTION_H
#define MORVEXA_TOOLS_CORPUS_SELECTION_H

#include <string>
#include <vector>

#include "train/corpus_reader.h"

namespace morvexa {

// The paragraphs of the corpus file whose day lies in [first, last]
// (paragraphs without a day always count), with word texts in UTF-8. False
// when the file cannot be read.
bool SelectParagraphs(const std::string& corpus, int first, int last,
                      std::vector<CorpusParagraph>* out);

}  // namespace morvexa

#endif
