#include "segment/segment.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lexicon/bigram.h"
#include "lexicon/charset.h"
#include "lexicon/pdat.h"
#include "lexicon/unigram.h"
#include "segment/pre_process.h"
#include "segment/reserved_words.h"

namespace morvexa {
namespace {

// A lattice written by hand: items are added by start and end byte.
class HandLattice {
public:
    HandLattice(int32_t length, int32_t beginId, int32_t endId, int32_t atoms)
        : store(static_cast<size_t>(length) + 2), atomCount(atoms) {
        WordItem begin;
        begin.wordId = beginId;
        begin.start = begin.end = 0;
        begin.mark = kMarkSentenceBegin;
        store[0].push_back(begin);
        WordItem end;
        end.wordId = endId;
        end.start = end.end = length;
        end.mark = kMarkSentenceEnd;
        store[static_cast<size_t>(length) + 1].push_back(end);
    }

    void Add(int32_t id, int32_t start, int32_t end, uint8_t mark = 0) {
        WordItem item;
        item.wordId = id;
        item.start = start;
        item.end = end;
        item.mark = mark;
        store[static_cast<size_t>(start) + 1].push_back(item);
    }

    int32_t Run(CSegment& segment) {
        columns.clear();
        sizes.clear();
        for (auto& column : store) {
            columns.push_back(column.empty() ? nullptr : column.data());
            sizes.push_back(static_cast<int32_t>(column.size()));
        }
        return segment.BestPath(columns.data(), static_cast<int32_t>(columns.size()),
                                sizes.data(), atomCount);
    }

    std::vector<std::vector<WordItem>> store;
    std::vector<WordItem*> columns;
    std::vector<int32_t> sizes;
    int32_t atomCount;
};

std::vector<int32_t> PathIds(const CSegment& segment) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < segment.pathLength; ++i) ids.push_back(segment.path[i].wordId);
    return ids;
}

void CheckPathChain(const CSegment& segment) {
    ASSERT_GE(segment.pathLength, 2);
    EXPECT_EQ(segment.path[0].mark, kMarkSentenceBegin);
    EXPECT_EQ(segment.path[segment.pathLength - 1].mark, kMarkSentenceEnd);
    for (int32_t i = 0; i + 1 < segment.pathLength; ++i) {
        EXPECT_EQ(segment.path[i].end, segment.path[i + 1].start) << "item " << i;
    }
}

// Ids: 0 始##始, 1 末##末, 2 中, 3 国, 4 中国. V = 5, T = 100.
// Lattice of 中国: column 1 holds 中 and 中国, column 3 国.
// P(w -> v) = 0.05 * (f(v) + 0.5) / 102.5 + 0.95 * (b(w, v) + 0.00001) / (0.00005 + f(w))
// with f = {10, 10, 20, 20, 40}.
struct ChoiceCase {
    const char* note;
    std::vector<BigramPair> pairsFromBegin, pairsFromZhong, pairsFromGuo, pairsFromZhongguo;
    std::vector<int32_t> expectedPath;
};

std::unique_ptr<CBigram> MakeBigram(const std::vector<std::vector<BigramPair>>& byWord) {
    std::vector<BigramPair> pairs;
    std::vector<BigramRange> ranges;
    for (const auto& run : byWord) {
        BigramRange range;
        if (!run.empty()) {
            range.first = static_cast<int32_t>(pairs.size());
            range.last = range.first + static_cast<int32_t>(run.size()) - 1;
        }
        ranges.push_back(range);
        pairs.insert(pairs.end(), run.begin(), run.end());
    }
    auto bigram = std::make_unique<CBigram>();
    EXPECT_TRUE(bigram->Assign(pairs, ranges));
    return bigram;
}

TEST(BestPath, ChoosesTheHigherSumOfLogProbabilities) {
    CUnigram unigram;
    ASSERT_TRUE(unigram.Assign(5, 100, {10, 10, 20, 20, 40}));
    const ChoiceCase cases[] = {
        // b(0,2)=2 b(2,3)=1 b(3,1)=5 b(0,4)=8 b(4,1)=20:
        //   split: ln 0.200000 + ln 0.057500 + ln 0.242622 = -1.60944 - 2.85596 - 1.41625 = -5.88165
        //   word:  ln 0.779753 + ln 0.480122 = -0.24878 - 0.73372 = -0.98249   -> 中国
        {"the word wins", {{2, 2}, {4, 8}}, {{3, 1}}, {{1, 5}}, {{1, 20}}, {0, 4, 1}},
        // b(0,2)=8 b(2,3)=20 b(3,1)=20, no pairs with 中国:
        //   split: ln 0.769997 + ln 0.959998 + ln 0.955120 = -0.26137 - 0.04082 - 0.04592 = -0.34811
        //   word:  ln 0.019757 + ln 0.005122 = -3.92425 - 5.27417 = -9.19842   -> 中 国
        {"the split wins", {{2, 8}}, {{3, 20}}, {{1, 20}}, {}, {0, 2, 3, 1}},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.note);
        const auto bigram =
            MakeBigram({c.pairsFromBegin, {}, c.pairsFromZhong, c.pairsFromGuo, c.pairsFromZhongguo});
        CSegment segment(unigram, *bigram);
        HandLattice lattice(4, 0, 1, 4);
        lattice.Add(2, 0, 2);
        lattice.Add(4, 0, 4);
        lattice.Add(3, 2, 4);
        EXPECT_EQ(lattice.Run(segment), static_cast<int32_t>(c.expectedPath.size()));
        EXPECT_EQ(PathIds(segment), c.expectedPath);
        CheckPathChain(segment);
        // Every lattice item, chosen or not, carries its unigram frequency.
        EXPECT_EQ(lattice.store[0][0].weight, 10.0);
        EXPECT_EQ(lattice.store[1][0].weight, 20.0);
        EXPECT_EQ(lattice.store[1][1].weight, 40.0);
        EXPECT_EQ(lattice.store[3][0].weight, 20.0);
        EXPECT_EQ(lattice.store[5][0].weight, 10.0);
        for (int32_t i = 0; i < segment.pathLength; ++i) {
            EXPECT_EQ(segment.path[i].weight, unigram.Frequency(segment.path[i].wordId));
        }
    }
}

// Characters A, B, C outside the dictionary (id -1) and the words AB (id 2)
// and BC (id 3), both of frequency 0; no pairs. Ids 0 and 1 have frequency 10.
// Every item then has weight 0 except the end item, and with
//   Pu = P(x -> item of weight 0) = 0.05 * 0.5 / D + 0.95 * 0.00001 / (0.00001 * V)
//   Pe = P(x -> end)             = 0.05 * 10.5 / D + 0.95 * 0.00001 / (0.00001 * V)
// for any x of frequency 0: score(BC) = score(C) = ln Pe, so A continues with
// BC (ln Pu + ln Pe beats ln Pu + ln Pu + ln Pe) and score(A) = ln Pu + ln Pe
// = score(AB) exactly; the begin item reaches A and AB with the same
// probability, so the two sums tie and the atom A, the lower index, wins.
TEST(BestPath, ExactTieGoesToTheLowerIndex) {
    CUnigram unigram;
    ASSERT_TRUE(unigram.Assign(4, 20, {10, 10, 0, 0}));
    struct TieCase {
        const char* note;
        std::vector<BigramPair> fromBegin;
        std::vector<int32_t> expectedPath;
    };
    const TieCase cases[] = {
        {"tie: the atom A", {}, {0, -1, 3, 1}},
        // One pair 始##始 -> AB makes AB strictly better.
        {"AB strictly better", {{2, 1}}, {0, 2, -1, 1}},
    };
    for (const TieCase& c : cases) {
        SCOPED_TRACE(c.note);
        const auto bigram = MakeBigram({c.fromBegin, {}, {}, {}});
        CSegment segment(unigram, *bigram);
        HandLattice lattice(6, 0, 1, 5);
        lattice.Add(-1, 0, 2);  // A
        lattice.Add(2, 0, 4);   // AB
        lattice.Add(-1, 2, 4);  // B
        lattice.Add(3, 2, 6);   // BC
        lattice.Add(-1, 4, 6);  // C
        lattice.Run(segment);
        EXPECT_EQ(PathIds(segment), c.expectedPath);
        CheckPathChain(segment);
    }
}

TEST(BestPath, SingleAtomsGiveTheOnlyPath) {
    CUnigram unigram;
    ASSERT_TRUE(unigram.Assign(2, 20, {7, 13}));
    const auto bigram = MakeBigram({{}, {}});
    CSegment segment(unigram, *bigram);

    // One atom: begin, atom, end.
    HandLattice one(2, 0, 1, 3);
    one.Add(-1, 0, 2);
    EXPECT_EQ(one.Run(segment), 3);
    CheckPathChain(segment);

    // Three unknown atoms: the path is every atom; weights 0 except the ends.
    HandLattice three(5, 0, 1, 5);
    three.Add(-1, 0, 2);
    three.Add(-1, 2, 3);
    three.Add(-1, 3, 5);
    EXPECT_EQ(three.Run(segment), 5);
    CheckPathChain(segment);
    EXPECT_EQ(segment.path[0].weight, 7.0);
    EXPECT_EQ(segment.path[4].weight, 13.0);
    for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(segment.path[i].weight, 0.0);
}

TEST(BestPath, ResultsDoNotDependOnEarlierSentences) {
    CUnigram unigram;
    ASSERT_TRUE(unigram.Assign(5, 100, {10, 10, 20, 20, 40}));
    const auto bigram = MakeBigram({{{2, 8}}, {}, {{3, 20}}, {{1, 20}}, {}});
    auto makeSmall = [] {
        HandLattice small(4, 0, 1, 4);
        small.Add(2, 0, 2);
        small.Add(4, 0, 4);
        small.Add(3, 2, 4);
        return small;
    };
    CSegment fresh(unigram, *bigram);
    HandLattice small = makeSmall();
    small.Run(fresh);
    const std::vector<int32_t> expected = PathIds(fresh);

    CSegment reused(unigram, *bigram);
    HandLattice big(12, 0, 1, 8);
    for (int32_t start = 0; start < 12; start += 2) {
        big.Add(4, start, start + 2);
        if (start + 4 <= 12) big.Add(2, start, start + 4);
    }
    big.Run(reused);
    CheckPathChain(reused);
    HandLattice again = makeSmall();
    again.Run(reused);
    EXPECT_EQ(PathIds(reused), expected);
    EXPECT_EQ(reused.pathLength, fresh.pathLength);
}

// The pre-processor's lattice goes straight into the segmenter.
TEST(BestPath, SegmentsALatticeFromThePreProcessor) {
    const char* zhong = "\xD6\xD0";  // 中
    const char* guo = "\xB9\xFA";    // 国
    const char* jia = "\xBC\xD7";    // 甲, not a word
    std::vector<std::string> words(kSpecialWords, kSpecialWords + 15);
    words.emplace_back(zhong);
    words.emplace_back(guo);
    words.push_back(std::string(zhong) + guo);
    auto dict = std::make_unique<CPDAT>();
    ASSERT_EQ(dict->BuildFromWords(words, nullptr), 18);
    SpecialWordIds ids;
    ASSERT_TRUE(LookupSpecialWordIds([&](const char* w) { return dict->Lookup(w); }, ids));
    CCharset charset;
    CPreProcess pre(charset, *dict, ids);

    std::vector<int32_t> frequencies(18, 1);
    frequencies[17] = 50;  // 中国
    CUnigram unigram;
    ASSERT_TRUE(unigram.Assign(18, 100, frequencies));
    CBigram bigram;
    CSegment segment(unigram, bigram);

    const std::string text = std::string(jia) + zhong + guo;
    pre.BuildLattice(text.c_str());
    const int32_t length = segment.BestPath(pre.columns, pre.columnCount, pre.columnSizes,
                                            pre.atomCount);
    ASSERT_EQ(length, 4);
    EXPECT_LE(length, pre.atomCount);
    CheckPathChain(segment);
    EXPECT_EQ(segment.path[1].wordId, -1);
    EXPECT_EQ(segment.path[1].weight, 0.0);
    EXPECT_EQ(segment.path[2].wordId, 17);
    EXPECT_EQ(segment.path[2].weight, 50.0);
}

}  // namespace
}  // namespace morvexa
