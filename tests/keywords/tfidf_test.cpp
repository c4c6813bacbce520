#include "keywords/tfidf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lexicon/idf_table.h"
#include "lexicon/model_contract.h"
#include "support/scratch_file.h"

namespace morvexa {
namespace {

// GBK spellings.
const std::string kChina = "\xd6\xd0\xb9\xfa";     // 中国
const std::string kShanghai = "\xc9\xcf\xba\xa3";  // 上海
const std::string kWe = "\xce\xd2\xc3\xc7";        // 我们
const std::string kThirty = "\xc8\xfd\xca\xae";    // 三十
const std::string kOf = "\xb5\xc4";                // 的
const std::string kComma = "\xa3\xac";             // ，
const std::string kBook = "\xca\xe9";              // 书
const std::string kAnd = "\xd2\xd4\xbc\xb0";       // 以及

// 10 documents: 中国 in 5 (idf ln 2), 上海 in 1 (ln 10), 我们 in 10 (0);
// the median, for other words, is ln 2.
CIdfTable MakeTable() {
    morvexa_test::ScratchFile file(".idf");
    EXPECT_TRUE(CIdfTable::Save({{kChina, 5}, {kShanghai, 1}, {kWe, 10}}, 10, file.path()));
    CIdfTable table;
    EXPECT_TRUE(table.Load(file.path()));
    return table;
}

constexpr uint8_t kTagN = kTagDefault;
constexpr uint8_t kTagUde1 = 54;
constexpr uint8_t kTagRr = 37;
constexpr uint8_t kTagCc = 63;
constexpr uint8_t kTagWd = 82;

TEST(TfIdf, WeighsTermFrequencyTimesIdfWithoutStopWords) {
    const CIdfTable table = MakeTable();
    // Counted: 中国 twice, 上海 once (3 words); everything else is a stop word.
    const std::vector<AnalysedWord> words = {
        {kWe, kTagRr},     {kChina, kTagN},    {kOf, kTagUde1},   {kShanghai, kTagPlace},
        {kComma, kTagWd},  {kThirty, kTagNumeral}, {kAnd, kTagCc}, {kBook, kTagN},
        {kChina, kTagN},
    };
    const std::vector<TermWeight> terms = TfIdfWeights(words, table);
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0].first, 3u);  // 上海: 1/3 x ln 10 = 0.768
    EXPECT_DOUBLE_EQ(terms[0].weight, std::log(10.0) / 3);
    EXPECT_EQ(terms[1].first, 1u);  // 中国: 2/3 x ln 2 = 0.462
    EXPECT_DOUBLE_EQ(terms[1].weight, 2 * std::log(2.0) / 3);
}

TEST(TfIdf, StopWordClasses) {
    const struct {
        AnalysedWord word;
        bool stop;
    } cases[] = {
        {{kChina, kTagN}, false},         {{kChina, kNoTag}, false},  // an unknown user tag counts
        {{kBook, kTagN}, true},           {{"a", kTagString}, true},  // one character
        {{"ab", kTagString}, false},      {{kWe, kTagRr}, true},
        {{kWe, 13}, true},                {{kThirty, kTagNumeral}, true},
        {{kThirty, 41}, true},            {{kAnd, kTagCc}, true},
        {{kAnd, 34}, true},               {{kChina, kTagSpace}, true},
        {{"", kTagN}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsTfIdfStopWord(c.word), c.stop) << c.word.gbk.size() << " bytes, tag " << int(c.word.tag);
    }
}

TEST(TfIdf, EqualWeightsKeepFirstOccurrenceAndNothingCountedGivesNothing) {
    const CIdfTable table = MakeTable();
    // Two words the table lacks, once each: both ln 2 / 2.
    const std::vector<AnalysedWord> words = {{"xy", kTagString}, {"ab", kTagString}};
    const std::vector<TermWeight> terms = TfIdfWeights(words, table);
    ASSERT_EQ(terms.size(), 2u);
    EXPECT_EQ(terms[0].first, 0u);
    EXPECT_EQ(terms[1].first, 1u);
    EXPECT_DOUBLE_EQ(terms[0].weight, std::log(2.0) / 2);
    EXPECT_TRUE(TfIdfWeights({{kOf, kTagUde1}, {kComma, kTagWd}}, table).empty());
    EXPECT_TRUE(TfIdfWeights({}, table).empty());
}

}  // namespace
}  // namespace morvexa
