// HMM tagger: Viterbi decoding, tie-breaking, default and first-item
// candidates, and the person-name placeholder rule.
#include "tagging/hmm_tagger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "lexicon/context_stat.h"
#include "lexicon/pos_table.h"

namespace morvexa {
namespace {

constexpr double kVocabulary = 1000.0;
constexpr uint8_t kDefaultTag = 22;

using Candidates = std::vector<std::pair<uint8_t, int32_t>>;  // (tag, frequency)

// One span per word id, entries in the given order; an empty list gives a
// word without entries.
CPOS MakeTable(const std::vector<Candidates>& words) {
    std::vector<TagEntry> entries;
    std::vector<TagSpan> spans;
    for (const Candidates& word : words) {
        TagSpan span;
        if (!word.empty()) {
            span.first = static_cast<int32_t>(entries.size());
            span.count = static_cast<int32_t>(word.size());
        }
        for (const auto& c : word) entries.push_back(MakeTagEntry(c.first, c.second));
        spans.push_back(span);
    }
    CPOS table;
    EXPECT_TRUE(table.Assign(entries, spans));
    return table;
}

// n tags, every total `total`, grand total n * total; `seen` lists the
// (prev, cur) pairs with a transition count of `count`, all others 0 (floor).
CContextStat MakeContext(int n, int32_t total, int32_t count,
                         const std::vector<std::pair<int, int>>& seen) {
    std::vector<int32_t> counts(static_cast<size_t>(n * n), 0);
    for (const auto& p : seen) counts[static_cast<size_t>(p.first * n + p.second)] = count;
    CContextStat context;
    EXPECT_TRUE(context.Assign(n * total, std::vector<int32_t>(static_cast<size_t>(n), total),
                               counts));
    return context;
}

std::vector<WordItem> MakeSentence(const std::vector<int32_t>& ids) {
    std::vector<WordItem> items(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        items[i].wordId = ids[i];
        items[i].start = static_cast<int32_t>(2 * i);
        items[i].end = items[i].start + 2;
        items[i].mark = static_cast<uint8_t>(60 + i);
    }
    return items;
}

std::vector<uint8_t> TagsOf(const std::vector<WordItem>& items) {
    std::vector<uint8_t> tags;
    for (const WordItem& item : items) tags.push_back(item.tag);
    return tags;
}

std::vector<uint8_t> TagSentence(const CPOS& table, const CContextStat& context,
                                 const std::vector<int32_t>& ids, uint8_t defaultTag = kDefaultTag) {
    CHMMTagger tagger(&table, &context, kVocabulary, defaultTag, -1);
    std::vector<WordItem> items = MakeSentence(ids);
    EXPECT_EQ(tagger.Tag(items.data(), static_cast<int32_t>(items.size())), 0);
    return TagsOf(items);
}

// Tags: 0 sentence begin, 1 and 2 the middle word's choices, 3 sentence end.
// All totals 10, grand total 40; a seen pair has count 5, so
// P = 0.99999 * (0.1 * 10 / 40 + 0.9 * 5 / 10) + 0.00001 = 0.47500525
// (ln -0.744), an unseen pair 0.00001 (ln -11.51). The middle word has
// frequency 1 for tag 1 and 9 for tag 2: its emissions differ by
// ln(9.02 / 1.02) = 2.18 in favour of tag 2.
TEST(HmmTagger, TransitionsOutweighEmissionsWhenTheyShould) {
    const CPOS table = MakeTable({{{0, 10}}, {{1, 1}, {2, 9}}, {{3, 10}}});
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> seen;
        uint8_t expectedMiddle;
    };
    const Case cases[] = {
        // 2 -> 3 unseen costs 11.51 - 0.74 = 10.77 > 2.18: tag 1 wins.
        {"unseen transition to the end", {{0, 1}, {0, 2}, {1, 3}}, 1},
        // Equal transitions: the emission decides.
        {"equal transitions", {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, 2},
        // 0 -> 2 unseen: tag 1 again, now decided at the middle item itself.
        {"unseen transition from the begin", {{0, 1}, {1, 3}, {2, 3}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CContextStat context = MakeContext(4, 10, 5, c.seen);
        EXPECT_EQ(TagSentence(table, context, {0, 1, 2}),
                  (std::vector<uint8_t>{0, c.expectedMiddle, 3}));
    }
}

// A tagger follows its context statistics when they are replaced after it
// was built: with a very large total, tag 2's emissions and its transition
// to the end become too unlikely, and tag 1 wins.
TEST(HmmTagger, FollowsReplacedContextStatistics) {
    const CPOS table = MakeTable({{{0, 10}}, {{1, 1}, {2, 9}}, {{3, 10}}});
    CContextStat context = MakeContext(4, 10, 5, {{0, 1}, {0, 2}, {1, 3}, {2, 3}});
    CHMMTagger tagger(&table, &context, kVocabulary, kDefaultTag, -1);
    std::vector<WordItem> items = MakeSentence({0, 1, 2});
    tagger.Tag(items.data(), 3);
    EXPECT_EQ(TagsOf(items), (std::vector<uint8_t>{0, 2, 3}));

    std::vector<int32_t> counts(16, 0);
    counts[0 * 4 + 1] = counts[0 * 4 + 2] = counts[1 * 4 + 3] = counts[2 * 4 + 3] = 5;
    ASSERT_TRUE(context.Assign(100030, {10, 10, 100000, 10}, counts));
    items = MakeSentence({0, 1, 2});
    tagger.Tag(items.data(), 3);
    EXPECT_EQ(TagsOf(items), (std::vector<uint8_t>{0, 1, 3}));
}

// Tags 1 and 2 of the middle word have the same frequency, total and
// transitions, so both paths into the end item score exactly the same; the
// candidate listed first in the table must win.
TEST(HmmTagger, EqualScoresKeepTheEarlierCandidate) {
    const CContextStat context = MakeContext(4, 10, 5, {{0, 1}, {0, 2}, {1, 3}, {2, 3}});
    const std::pair<Candidates, uint8_t> cases[] = {
        {{{1, 5}, {2, 5}}, 1},
        {{{2, 5}, {1, 5}}, 2},
    };
    for (const auto& c : cases) {
        const CPOS table = MakeTable({{{0, 10}}, c.first, {{3, 10}}});
        EXPECT_EQ(TagSentence(table, context, {0, 1, 2}), (std::vector<uint8_t>{0, c.second, 3}));
    }
}

// The last word's candidate 1 (tag 4, frequency 100, reached through tag 2)
// scores far higher than candidate 0 (tag 3, frequency 1, reached through
// tag 1), but the path is read back from candidate 0.
// Totals 200, grand total 1000, seen count 50: ln P(seen) = -1.41.
// Path 0-1-3: -1.41 + ln 1.02 - 1.41 + ln 1.02 = -2.78 (plus 2 x the shared
// denominator); path 0-2-4: -1.41 + ln 9.02 - 1.41 + ln 100.02 = +3.98.
TEST(HmmTagger, PathIsReadFromTheLastItemsFirstCandidate) {
    const CPOS table = MakeTable({{{0, 10}}, {{1, 1}, {2, 9}}, {{3, 1}, {4, 100}}});
    const CContextStat context = MakeContext(5, 200, 50, {{0, 1}, {0, 2}, {1, 3}, {2, 4}});
    EXPECT_EQ(TagSentence(table, context, {0, 1, 2}), (std::vector<uint8_t>{0, 1, 3}));
}

TEST(HmmTagger, WordsWithoutEntriesTakeTheDefaultTag) {
    // Word 1 has an empty span, id 7 lies outside the table.
    const CPOS table = MakeTable({{{0, 10}}, {}, {{3, 10}}});
    const CContextStat context = MakeContext(4, 10, 5, {{0, 3}});
    EXPECT_EQ(TagSentence(table, context, {0, 1, 7, 2}, 22),
              (std::vector<uint8_t>{0, 22, 22, 3}));
    EXPECT_EQ(TagSentence(table, context, {0, 1, 2}, 21), (std::vector<uint8_t>{0, 21, 3}));
}

// The sentence-begin item is pinned to its first candidate (or the default
// when it has none); its other candidates never start a path.
TEST(HmmTagger, FirstItemTakesItsFirstCandidateOrTheDefault) {
    // Word 0: tag 0, then tag 2; only 2 -> 3 is seen, so a free start would
    // make the begin item tag 2.
    const CPOS table = MakeTable({{{0, 10}, {2, 10}}, {}, {{3, 10}}});
    const CContextStat context = MakeContext(4, 10, 5, {{2, 3}});
    EXPECT_EQ(TagSentence(table, context, {0, 2}), (std::vector<uint8_t>{0, 3}));
    EXPECT_EQ(TagSentence(table, context, {1, 2}), (std::vector<uint8_t>{kDefaultTag, 3}));
    EXPECT_EQ(TagSentence(table, context, {7}), (std::vector<uint8_t>{kDefaultTag}));
    EXPECT_EQ(TagSentence(table, context, {0}), (std::vector<uint8_t>{0}));
}

TEST(PlaceholderTest, PlaceholderTakesItsMarkAsTagAndMarkF) {
    // Word 2 stands for the placeholder; it has entries of its own, which
    // the rule overrides.
    const CPOS table = MakeTable({{{0, 10}}, {{1, 10}}, {{2, 10}}, {{3, 10}}});
    const CContextStat context = MakeContext(4, 10, 5, {{0, 1}, {1, 2}, {2, 3}});
    CHMMTagger tagger(&table, &context, kVocabulary, kDefaultTag, 2);

    std::vector<WordItem> items = MakeSentence({0, 2, 1, 2, 3});
    items[1].mark = 17;
    items[3].mark = 29;
    tagger.Tag(items.data(), 5);
    EXPECT_EQ(TagsOf(items), (std::vector<uint8_t>{0, 17, 1, 29, 3}));
    EXPECT_EQ(items[1].mark, kMarkPersonName);
    EXPECT_EQ(items[3].mark, kMarkPersonName);
    EXPECT_EQ(items[0].mark, 60);
    EXPECT_EQ(items[2].mark, 62);
    EXPECT_EQ(items[4].mark, 64);

    // Without a placeholder id, items without a word id are tagged normally.
    CHMMTagger withoutPlaceholder(&table, &context, kVocabulary, kDefaultTag, -1);
    items = MakeSentence({0, -1, 3});
    withoutPlaceholder.Tag(items.data(), 3);
    EXPECT_EQ(TagsOf(items), (std::vector<uint8_t>{0, kDefaultTag, 3}));
    EXPECT_EQ(items[1].mark, 61);
}

TEST(HmmTagger, EmptyOrNegativeCountChangesNothing) {
    const CPOS table = MakeTable({{{0, 10}}});
    const CContextStat context = MakeContext(1, 10, 5, {});
    CHMMTagger tagger(&table, &context, kVocabulary, kDefaultTag, -1);
    for (int32_t count : {0, -3}) {
        std::vector<WordItem> items = MakeSentence({0, 0});
        tagger.Tag(items.data(), count);
        EXPECT_EQ(TagsOf(items), (std::vector<uint8_t>{kNoTag, kNoTag}));
    }
}

// Reference decoder: the best of all paths that start at the begin item's
// pinned candidate and end at the last item's first candidate, summed in
// the tagger's order. Compared by score, so exact ties cannot mislead it.
double PathScore(const std::vector<std::vector<TagEntry>>& cands, const std::vector<int>& choice,
                 const CContextStat& context) {
    double s = 0.0;
    for (size_t j = 1; j < cands.size(); ++j) {
        const TagEntry& prev = cands[j - 1][static_cast<size_t>(choice[j - 1])];
        const TagEntry& cur = cands[j][static_cast<size_t>(choice[j])];
        s = s + std::log(context.Transition(prev.tag, cur.tag));
        s += std::log(static_cast<double>(cur.frequency) + 0.02) -
             std::log(static_cast<double>(context.TagTotal(cur.tag)) + kVocabulary * 0.02);
    }
    return s;
}

double BestScore(const std::vector<std::vector<TagEntry>>& cands, const CContextStat& context) {
    std::vector<int> choice(cands.size(), 0);
    double best = -INFINITY;
    // Odometer over the candidates of items 1 .. n-2.
    while (true) {
        best = std::max(best, PathScore(cands, choice, context));
        size_t j = 1;
        while (j + 1 < cands.size() && ++choice[j] == static_cast<int>(cands[j].size())) {
            choice[j] = 0;
            ++j;
        }
        if (j + 1 >= cands.size()) break;
    }
    return best;
}

TEST(HmmTagger, MatchesExhaustiveSearchOnRandomTables) {
    std::mt19937 random(20240611u);
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    const int tagCount = 6;
    for (int round = 0; round < 40; ++round) {
        // Words with 0..3 distinct tags (the placeholder id stays unset).
        std::vector<Candidates> words(8);
        for (Candidates& word : words) {
            std::vector<uint8_t> tags = {0, 1, 2, 3, 4, 5};
            std::shuffle(tags.begin(), tags.end(), random);
            const int k = uniform(0, 3);
            for (int i = 0; i < k; ++i) word.emplace_back(tags[static_cast<size_t>(i)], uniform(0, 30));
        }
        std::vector<int32_t> totals(tagCount);
        int32_t grand = 0;
        for (int32_t& t : totals) grand += t = uniform(0, 50);
        std::vector<int32_t> counts(tagCount * tagCount);
        for (int32_t& c : counts) c = uniform(0, 2) == 0 ? 0 : uniform(1, 20);
        CContextStat context;
        ASSERT_TRUE(context.Assign(grand == 0 ? 1 : grand, totals, counts));
        const CPOS table = MakeTable(words);
        CHMMTagger tagger(&table, &context, kVocabulary, 5, -1);

        // Several sentences through the same tagger, lengths going up and down.
        for (int sentence = 0; sentence < 4; ++sentence) {
            std::vector<int32_t> ids(static_cast<size_t>(uniform(1, 7)));
            for (int32_t& id : ids) id = uniform(0, 9);  // 8 and 9 are unknown
            std::vector<WordItem> items = MakeSentence(ids);
            tagger.Tag(items.data(), static_cast<int32_t>(items.size()));

            std::vector<std::vector<TagEntry>> cands;
            std::vector<int> chosen;
            for (size_t j = 0; j < ids.size(); ++j) {
                std::vector<TagEntry> c;
                const size_t id = static_cast<size_t>(ids[j]);
                if (id < words.size()) {
                    for (const auto& e : words[id]) c.push_back(MakeTagEntry(e.first, e.second));
                }
                if (c.empty()) c.push_back(MakeTagEntry(5, 0));
                if (j == 0) c.resize(1);
                int index = -1;
                for (size_t k = 0; k < c.size(); ++k) {
                    if (c[k].tag == items[j].tag) index = static_cast<int>(k);
                }
                ASSERT_GE(index, 0) << "item " << j << " got a tag that is not its candidate";
                if (j + 1 == ids.size()) {
                    EXPECT_EQ(index, 0) << "last item not at candidate 0";
                }
                chosen.push_back(index);
                cands.push_back(c);
            }
            EXPECT_EQ(PathScore(cands, chosen, context), BestScore(cands, context))
                << "round " << round << " sentence " << sentence;
        }
    }
}

}  // namespace
}  // namespace morvexa
