// Trainer stage: document frequencies of the corpus words, for TF-IDF
// keywords (Data/CoreDict.idf, lexicon/idf_table.h).
#ifndef MORVEXA_TRAIN_DOCUMENT_FREQUENCY_H
#define MORVEXA_TRAIN_DOCUMENT_FREQUENCY_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "train/corpus_reader.h"

namespace morvexa {

struct DocumentFrequencies {
    int32_t documents = 0;
    std::map<std::string, int32_t> frequency;  // GBK word -> documents holding it
};

// The article a paragraph belongs to: its id up to the article number
// (20990101-01-001-002 -> 20990101-01-001: date, page, article, sentence).
// A paragraph without such an id is an article of its own (empty result).
std::string ArticleOf(const CorpusParagraph& paragraph);

// Counts, for every corpus word (its text as the corpus writes it), the
// articles holding it. Consecutive paragraphs of one article id form one
// document; every paragraph without an article id is one document.
DocumentFrequencies CountDocumentFrequencies(const std::vector<const CorpusParagraph*>& paragraphs);

// Writes dataDir/CoreDict.idf. False when it cannot be written or there
// are no documents.
bool WriteDocumentFrequencies(const DocumentFrequencies& counts, const std::string& dataDir);

}  // namespace morvexa

#endif
