/*
 * Checks how a paragraph's article is taken from its id, and in how many articles each word
 * occurs. The article is the id's first three dash-separated parts, found only when a fourth part
 * follows. A word counts once per article however often it appears there, and the id-less
 * paragraph counts as a document of its own.
 */
#include "train/document_frequency.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvexa {
namespace {

// Every word gets the tag n.
CorpusParagraph Paragraph(const std::string& id, const std::vector<std::string>& words) {
    CorpusParagraph p;
    p.id = id;
    for (const std::string& w : words) p.words.push_back(CorpusWord{w, "n"});
    return p;
}

TEST(DocumentFrequency, ArticleIsTheIdUpToTheArticleNumber) {
    const struct {
        const char* id;
        const char* article;
    } cases[] = {
        {"20990101-01-001-002", "20990101-01-001"},
        {"20990131-12-034-010", "20990131-12-034"},
        {"20990101-01-001", ""},  // no sentence number: not an article id
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ArticleOf(Paragraph(c.id, {})), c.article) << c.id;
}

// b occurs in article 001, in article 002 and in the id-less paragraph, giving 3. a appears three
// times but only in 001, giving 1.
TEST(DocumentFrequency, CountsArticlesHoldingEachWordOnce) {
    // Articles: 001 (two paragraphs), 002, then a paragraph without an id.
    const std::vector<CorpusParagraph> corpus = {
        Paragraph("20990101-01-001-001", {"a", "b", "a"}),
        Paragraph("20990101-01-001-002", {"a", "c"}),
        Paragraph("20990101-01-002-001", {"b"}),
        Paragraph("", {"b", "d"}),
    };
    std::vector<const CorpusParagraph*> paragraphs;
    for (const CorpusParagraph& p : corpus) paragraphs.push_back(&p);
    const DocumentFrequencies counts = CountDocumentFrequencies(paragraphs);
    EXPECT_EQ(counts.documents, 3);
    const std::map<std::string, int32_t> expected = {{"a", 1}, {"b", 3}, {"c", 1}, {"d", 1}};
    EXPECT_EQ(counts.frequency, expected);
}

}  // namespace
}  // namespace morvexa
