/*
 * Groups consecutive corpus paragraphs into articles by id, counts for each word the articles that
 * hold it, and saves those counts with the document total through CIdfTable.
 */
#include "train/document_frequency.h"

#include <set>

#include "lexicon/idf_table.h"
#include "lexicon/model_contract.h"

namespace morvexa {

std::string ArticleOf(const CorpusParagraph& paragraph) {
    // date-page-article-sentence: keep what precedes the third dash.
    size_t dash = std::string::npos;
    // Finds the third dash. For "20990101-01-001-002" the dashes are at 8, 11 and 15, giving
    // "20990101-01-001"; an id with fewer dashes gives "".
    for (int i = 0; i < 3; ++i) {
        dash = paragraph.id.find('-', dash == std::string::npos ? 0 : dash + 1);
        if (dash == std::string::npos) return std::string();
    }
    return paragraph.id.substr(0, dash);
}

DocumentFrequencies CountDocumentFrequencies(const std::vector<const CorpusParagraph*>& paragraphs) {
    DocumentFrequencies counts;
    std::set<std::string> seen;  // words of the current document
    std::string current;
    bool open = false;
    // `seen` is a set, so each word adds at most one per document; the function does nothing when
    // no document is open.
    auto close = [&]() {
        if (!open) return;
        ++counts.documents;
        for (const std::string& word : seen) ++counts.frequency[word];
        seen.clear();
        open = false;
    };
    for (const CorpusParagraph* paragraph : paragraphs) {
        const std::string article = ArticleOf(*paragraph);
        // An empty article always closes the previous one, so each id-less paragraph stands alone.
        // Non-consecutive runs of one id count as separate documents.
        if (article.empty() || article != current) close();
        current = article;
        open = true;
        for (const CorpusWord& word : paragraph->words) {
            if (!word.text.empty()) seen.insert(word.text);
        }
    }
    // Needed to count the last document.
    close();
    return counts;
}

bool WriteDocumentFrequencies(const DocumentFrequencies& counts, const std::string& dataDir) {
    const std::string path = dataDir + "/" + model_file::kIdf;
    return CIdfTable::Save(counts.frequency, counts.documents, path.c_str());
}

}  // namespace morvexa
