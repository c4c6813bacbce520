// Word classes of list words from a bilingual dictionary, on invented
// entries and a tiny invented corpus (written in UTF-8 here, converted to GBK).
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "support/invented_corpus.h"
#include "support/scratch_file.h"
#include "tools/encoding.h"
#include "train/corpus_reader.h"
#include "train/dictionary_classes.h"
#include "train/tag_design.h"

namespace morvexa {
namespace {

using morvexa_test::Gbk;
using morvexa_test::Parse;
using morvexa_test::Pointers;

// One dictionary entry as the test writes it, in UTF-8: the word, its pinyin reading and its
// glosses.
struct Entry {
    const char* word;
    const char* pinyin;
    std::vector<std::string> glosses;
};

// Keys each word by its GBK form. A word listed twice gathers its entries under one key in list
// order, as 午未 and 申酉 do below, so grouping can weigh several readings of one word.
DictionaryEntries Dictionary(const std::vector<Entry>& list) {
    DictionaryEntries entries;
    for (const Entry& e : list) entries[Gbk(e.word)].push_back({e.pinyin, e.glosses});
    return entries;
}

// Capitalised readings give names: 甲乙, 丙丁 and 戊己 are persons, 壬癸 with "Company" is an organisation
// and 子丑 is another name. 庚辛 takes the place group of 庚辛县 through its "see" gloss, and 戌亥 is an
// abbreviation by its "abbr." gloss.
TEST(DictionaryClassesTest, GroupsWordsByReadingAndGlosses) {
    const DictionaryEntries entries = Dictionary({
        {"甲乙", "Jia3 yi3", {"Jia Yi (1801-1870), painter of the Qing"}},
        {"丙丁", "Bing3 ding1", {"Bing Ding (name)"}},
        {"戊己", "Wu4 ji3", {"surname Wuji"}},
        {"庚辛县", "Geng1 xin1 Xian4", {"Gengxin, a county in Hebei"}},
        {"庚辛", "Geng1 xin1", {"see 庚辛縣|庚辛县[Geng1 xin1 Xian4]"}},
        {"壬癸", "Ren2 gui3", {"Rengui Steel Company"}},
        {"子丑", "Zi3 chou3", {"Ruritania"}},
        {"寅卯", "Yin2 mao3", {"Electricity Board of Yinmao"}},  // "city" only inside a word
        {"辰巳", "chen2 si4", {"to sing aloud", "to chant"}},
        {"卯辰", "mao3 chen2", {"(literary) (old) to ponder"}},  // labels before "to"
        {"午未", "wu3 wei4", {"to linger about"}},
        {"午未", "wu3 wei5", {"a delay"}},  // one common entry is no verb
        {"申酉", "Shen1 you3", {"Shenyou Mountain"}},
        {"申酉", "shen1 you3", {"to wander"}},  // a common entry decides
        {"戌亥", "xu1 hai4", {"abbr. for 戌時亥時"}},
        {"风雨", "feng1 yu3", {"wind and rain"}},
        {"雷电", "lei2 dian4", {"see 不在[bu4 zai4]"}},  // a reference to a word it lacks
    });
    // 不在 is not in the dictionary at all, so asking for its group gives kNone.
    const struct {
        const char* word;
        DictionaryGroup group;
    } cases[] = {
        {"甲乙", DictionaryGroup::kPerson},       {"丙丁", DictionaryGroup::kPerson},
        {"戊己", DictionaryGroup::kPerson},       {"庚辛县", DictionaryGroup::kPlace},
        {"庚辛", DictionaryGroup::kPlace},        {"壬癸", DictionaryGroup::kOrganisation},
        {"子丑", DictionaryGroup::kOtherName},    {"寅卯", DictionaryGroup::kOtherName},
        {"辰巳", DictionaryGroup::kVerb},         {"卯辰", DictionaryGroup::kVerb},
        {"午未", DictionaryGroup::kNone},
        {"申酉", DictionaryGroup::kVerb},         {"戌亥", DictionaryGroup::kAbbreviation},
        {"风雨", DictionaryGroup::kNone},         {"雷电", DictionaryGroup::kNone},
        {"不在", DictionaryGroup::kNone},
    };
    // Group names are compared as strings, so a failure prints readable names rather than enum
    // values.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(GroupName(GroupOfWord(entries, Gbk(c.word))), std::string(GroupName(c.group)));
    }
}

// The dictionary's words as a further word list, all of them or those of
// some groups named on the command line.
TEST(DictionaryClassesTest, ListsTheWordsOfTheGroupsAsked) {
    const DictionaryEntries entries = Dictionary({
        {"戊己", "Wu4 ji3", {"surname Wuji"}},
        {"庚辛县", "Geng1 xin1 Xian4", {"Gengxin, a county in Hebei"}},
        {"庚辛", "Geng1 xin1", {"see 庚辛縣|庚辛县[Geng1 xin1 Xian4]"}},
        {"辰巳", "chen2 si4", {"to sing aloud"}},
        {"风雨", "feng1 yu3", {"wind and rain"}},
    });
    const struct {
        const char* groups;  // nullptr: every word
        std::vector<std::string> words;
    } cases[] = {
        {nullptr, {"戊己", "庚辛县", "庚辛", "辰巳", "风雨"}},
        {"place", {"庚辛", "庚辛县"}},
        {"none,verb", {"风雨", "辰巳"}},
        {"person,other-name", {"戊己"}},
    };
    // Each row's names are parsed into a set, left empty for the all-words row. The words listed
    // must be exactly those of the named groups; "person,other-name" yields only 戊己 because no
    // word here is another name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.groups == nullptr ? "all" : c.groups);
        std::set<DictionaryGroup> groups;
        if (c.groups != nullptr) {
            ASSERT_TRUE(ParseGroupNames(c.groups, &groups));
        }
        std::vector<std::string> words;
        for (const ListWord& w : DictionaryWords(entries, groups)) {
            // Words taken from the dictionary come with both flags cleared.
            EXPECT_FALSE(w.secondListOnly || w.confirmed);
            words.push_back(w.text);
        }
        std::vector<std::string> expected;
        for (const std::string& w : c.words) expected.push_back(Gbk(w));
        std::sort(expected.begin(), expected.end());  // the order of the dictionary's GBK keys
        EXPECT_EQ(words, expected);
    }
    // Empty text, an unknown name and a comma with nothing on one side are each rejected.
    for (const char* bad : {"", "persons", "person,", ",place"}) {
        std::set<DictionaryGroup> groups;
        EXPECT_FALSE(ParseGroupNames(bad, &groups)) << bad;
    }
}

// Each line holds word, pinyin and glosses separated by tabs, with glosses split at '/'. The emoji
// word has no GBK spelling and is skipped, and the line without tabs gives no entry. One word
// remains, with its two entries in file order.
TEST(DictionaryClassesTest, ReadsEntriesAndSkipsWordsGbkCannotSpell) {
    morvexa_test::ScratchFile file(".txt");
    ASSERT_TRUE(morvexa_test::WriteFileText(file.path(),
                                            "辰巳\tchen2 si4\tto sing aloud/to chant\n"
                                            "辰巳\tChen2 si4\tChensi\n"
                                            "\xF0\x9F\x98\x80\tx\tnot a word\n"
                                            "no tabs here\n"));
    DictionaryEntries entries;
    ASSERT_TRUE(ReadDictionaryEntries(file.path(), &entries));
    ASSERT_EQ(entries.size(), 1u);
    const std::vector<DictionaryEntry>& e = entries[Gbk("辰巳")];
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].pinyin, "chen2 si4");
    EXPECT_EQ(e[0].glosses, (std::vector<std::string>{"to sing aloud", "to chant"}));
    EXPECT_EQ(e[1].glosses, (std::vector<std::string>{"Chensi"}));
    // A file that cannot be opened makes the read return false.
    EXPECT_FALSE(ReadDictionaryEntries(file.path() + std::string(".missing"), &entries));
}

// 东城 and 西城 are places of the dictionary; the corpus tags 东城 ns twice
// and 西城 n once. 歌唱 is a verb the corpus tags v.
const std::vector<std::string> kCorpus = {
    "东城/ns  和/c  西城/n  。/w",
    "东城/ns  歌唱/v  。/w",
};

// 南城 and 吟唱 are in the dictionary but not in kCorpus, so any class they get comes from what their
// group learnt from 东城, 西城 and 歌唱.
DictionaryEntries PlacesAndVerbs() {
    return Dictionary({
        {"东城", "Dong1 cheng2", {"Dongcheng district"}},
        {"西城", "Xi1 cheng2", {"Xicheng district"}},
        {"南城", "Nan2 cheng2", {"Nancheng district"}},
        {"歌唱", "ge1 chang4", {"to sing"}},
        {"吟唱", "yin2 chang4", {"to chant"}},
    });
}

// Only groups whose words occur in the corpus are learnt, which here means place and verb, so the
// map holds two entries.
TEST(DictionaryClassesTest, LearnsEachGroupsClassFromTheCorpus) {
    const std::vector<CorpusParagraph> corpus = Parse(kCorpus);
    ClassRules rules;
    std::map<DictionaryGroup, GroupClass> learnt = LearnGroupClasses(Pointers(corpus), PlacesAndVerbs(), rules);
    ASSERT_EQ(learnt.size(), 2u);
    EXPECT_EQ(learnt[DictionaryGroup::kPlace].tag, "ns");
    EXPECT_DOUBLE_EQ(learnt[DictionaryGroup::kPlace].share, 2.0 / 3.0);  // occurrences
    EXPECT_EQ(learnt[DictionaryGroup::kVerb].tag, "v");
    EXPECT_DOUBLE_EQ(learnt[DictionaryGroup::kVerb].share, 1.0);
    rules.byWordTypes = true;
    learnt = LearnGroupClasses(Pointers(corpus), PlacesAndVerbs(), rules);
    EXPECT_DOUBLE_EQ(learnt[DictionaryGroup::kPlace].share, 0.5);  // 东城/ns, 西城/n once each
}

// Three guessed supplement words are all tagged n. kReplace moves a dictionary word's whole count
// to its group's learnt tag, while kWeighted splits the count by the learnt share. 北城 is not in
// the dictionary, and applied.words counts one changed word per group.
TEST(DictionaryClassesTest, ReplacesOrWeighsTheGuessedTags) {
    const std::vector<CorpusParagraph> corpus = Parse(kCorpus);
    // Tag codes are computed per word and tag rather than written as numbers, so the expected maps
    // hold the codes that CodeForCorpusWord gives.
    const uint8_t n = CodeForCorpusWord(Gbk("南城"), "n");
    const uint8_t ns = CodeForCorpusWord(Gbk("南城"), "ns");
    const uint8_t v = CodeForCorpusWord(Gbk("吟唱"), "v");
    const std::vector<SupplementWord> guessed = {
        {Gbk("南城"), 9, {{n, 9}}},
        {Gbk("吟唱"), 4, {{n, 4}}},
        {Gbk("北城"), 5, {{n, 5}}},  // not in the dictionary: keeps its tags
    };
    const struct {
        ClassUse use;
        std::map<uint8_t, int64_t> place, verb;
    } cases[] = {
        {ClassUse::kReplace, {{ns, 9}}, {{v, 4}}},
        // the place share is 2/3: 9 -> n 3, ns 6; verbs keep no n at share 1
        {ClassUse::kWeighted, {{n, 3}, {ns, 6}}, {{v, 4}}},
    };
    for (const auto& c : cases) {
        // Each row starts from a fresh copy, because ApplyDictionaryClasses changes the words in
        // place.
        std::vector<SupplementWord> words = guessed;
        ClassRules rules;
        rules.use = c.use;
        const AppliedClasses applied = ApplyDictionaryClasses(Pointers(corpus), PlacesAndVerbs(), rules, &words);
        EXPECT_EQ(applied.words, (std::map<DictionaryGroup, int64_t>{{DictionaryGroup::kPlace, 1},
                                                                     {DictionaryGroup::kVerb, 1}}));
        EXPECT_EQ(words[0].tags, c.place);
        EXPECT_EQ(words[1].tags, c.verb);
        EXPECT_EQ(words[2].tags, guessed[2].tags);
        // Only the tag maps may change; every word's total count stays as guessed.
        for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(words[i].count, guessed[i].count);
    }
}

}  // namespace
}  // namespace morvexa
