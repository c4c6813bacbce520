// The trainer's stages one at a time, on paragraphs and dictionaries of a
// few words.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "api/config.h"
#include "lexicon/charset.h"
#include "lexicon/model_contract.h"
#include "lexicon/pdat.h"
#include "segment/reserved_words.h"
#include "support/scratch_file.h"
#include "support/test_data_dir.h"
#include "tagging/fsa.h"
#include "train/charset_design.h"
#include "train/counting.h"
#include "train/floors.h"
#include "tools/encoding.h"
#include "train/model_writer.h"
#include "train/name_automaton.h"
#include "train/role_view.h"
#include "train/tag_design.h"
#include "train/trainer.h"
#include "train/vocabulary.h"

namespace morvexa {
namespace {

std::string Gbk(const std::string& utf8) {
    std::string gbk;
    EXPECT_TRUE(Utf8ToGbk(utf8, &gbk));
    return gbk;
}

// A new empty folder, removed with everything in it at scope exit.
struct TempDir {
    TempDir() : path(morvexa_test::MakeTempDir()) {}
    ~TempDir() { std::filesystem::remove_all(path); }
    const std::string path;
};

CorpusParagraph Paragraph(const std::string& utf8Line) {
    CorpusParagraph p;
    EXPECT_TRUE(ParseCorpusLine(Gbk(utf8Line), &p));
    return p;
}

class StageTest : public ::testing::Test {
protected:
    // A dictionary of `words` with its special word ids, as the stages build one.
    void Install(const std::vector<std::string>& words) {
        wordText = words;
        dict = std::make_unique<CPDAT>();
        dict->BuildFromExactWords(wordText, nullptr);
        view.dict = dict.get();
        view.wordText = &wordText;
        LookupSpecialWordIds([this](const char* w) { return dict->Lookup(w); }, view.ids);
    }

    int32_t Id(const std::string& utf8) const { return dict->Lookup(Gbk(utf8).c_str()); }

    std::vector<std::string> wordText;
    std::unique_ptr<CPDAT> dict;
    UnitDictionary view;
    const std::vector<uint8_t> classes = BuildCharacterClasses();
    CCharset charset = [this] {
        CCharset c;
        for (uint32_t code = 0; code < classes.size(); ++code) c.SetClass(code, classes[code]);
        return c;
    }();
};

TEST(AutomatonBuilderTest, NumbersStatesInOrderAndRefusesUnknownOnes) {
    AutomatonBuilder b(3);
    b.AddState("start");
    b.AddState("middle");
    b.AddAcceptingState("done", 42);
    b.AddState("middle");  // already named: keeps its number
    b.AddTransition("start", 1, "middle");
    b.AddTransition("middle", 2, "done");
    CFSA fsa;
    std::string error;
    ASSERT_TRUE(b.Build(&fsa, &error)) << error;
    EXPECT_EQ(fsa.StateCount(), 3);
    EXPECT_EQ(fsa.Next(0, 1), 1);
    EXPECT_EQ(fsa.Next(1, 2), 2);
    EXPECT_EQ(fsa.Next(0, 2), -1);
    EXPECT_TRUE(fsa.IsAccepting(2));
    EXPECT_FALSE(fsa.IsAccepting(1));
    EXPECT_EQ(fsa.OutputTag(2), 42);

    AutomatonBuilder unknown(3);
    unknown.AddState("start");
    unknown.AddTransition("start", 0, "nowhere");
    EXPECT_FALSE(unknown.Build(&fsa, &error));
    EXPECT_NE(error.find("nowhere"), std::string::npos);

    AutomatonBuilder outside(3);
    outside.AddState("start");
    outside.AddTransition("start", 3, "start");
    EXPECT_FALSE(outside.Build(&fsa, &error));
}

// The role runs the shipped automaton joins, and the tag each one gets.
TEST(NameAutomatonTest, JoinsEveryKindOfNameWithItsTag) {
    CFSA fsa;
    std::string error;
    ASSERT_TRUE(BuildNameAutomaton(&fsa, &error)) << error;
    struct Case {
        std::vector<uint8_t> roles;
        int32_t tag;  // -1: not accepted
    };
    const Case cases[] = {
        {{kRoleGiven1, kRoleGiven2}, kTagPerson},
        {{kRoleForeign1, kRoleForeignMid, kRoleForeignMid, kRoleForeignEnd}, kTagPerson},
        {{kRolePlaceBody, kRolePlaceBody, kRolePlaceSuffix}, kTagPlace},
        {{kRoleForeignPlace1, kRoleForeignPlaceEnd}, kTagPlace},
        {{kRoleOrgBody, kRoleOrgSuffix}, kTagOrganisation},
        {{kRoleUnknownNoun, kRoleUnknownNounEnd}, kTagDefault},
        {{kRoleUnknownVerb, kRoleUnknownVerb, kRoleUnknownVerbEnd}, kTagVerb},
        {{kRoleDerivedBody, kRoleDerivedNounSuffix}, kTagDefault},
        {{kRoleDerivedBody, kRoleDerivedBody, kRoleDerivedVerbSuffix}, kTagVerb},
        {{kRoleDerivedNounSuffix}, -1},
        {{kRoleGiven1, kRoleForeignEnd}, -1},
        {{kRoleSurname, kRoleGiven1}, -1},
    };
    for (const Case& c : cases) {
        int32_t state = 0;
        for (uint8_t role : c.roles) state = state < 0 ? -1 : fsa.Next(state, role);
        if (c.tag < 0) {
            EXPECT_TRUE(state < 0 || !fsa.IsAccepting(state)) << int(c.roles[0]);
        } else {
            ASSERT_GE(state, 0) << int(c.roles[0]);
            EXPECT_TRUE(fsa.IsAccepting(state));
            EXPECT_EQ(fsa.OutputTag(state), c.tag) << int(c.roles[0]);
        }
    }
}

// The first pass must know the unit words a digit run stops before (220 千伏),
// and only those: a magnitude before an ordinary character.
TEST_F(StageTest, BootWordsAddUnitWordsThatBeginWithAMagnitude) {
    const std::vector<CorpusParagraph> corpus = {
        Paragraph("20990101-01-001-001/m 220/m 千伏/q 电压/n 三千/m 人/n 。/w")};
    const std::vector<const CorpusParagraph*> paragraphs = {&corpus[0]};
    const std::vector<std::string> fixed = FixedModelWords();
    const std::vector<std::string> boot = BootWords(paragraphs, classes);
    ASSERT_EQ(boot.size(), fixed.size() + 1);
    EXPECT_TRUE(std::equal(fixed.begin(), fixed.end(), boot.begin()));
    EXPECT_EQ(boot.back(), Gbk("千伏"));
}

TEST_F(StageTest, VocabularyHoldsCorpusWordsNameCharactersAndSupplementaryWords) {
    const std::vector<CorpusParagraph> corpus = {
        Paragraph("20990101-01-001-001/m 王/nr 小明/nr 读书/v 。/w"),
        Paragraph("20990101-01-001-002/m [北京/ns 大学/n]nt 好/a 。/w")};
    const std::vector<const CorpusParagraph*> paragraphs = {&corpus[0], &corpus[1]};
    const std::vector<std::string> fixed = FixedModelWords();
    Install(fixed);
    const Vocabulary v = CollectVocabulary(paragraphs, charset, view, classes,
                                           {Gbk("读书"), Gbk("图书馆"), Gbk("书")});
    ASSERT_GE(v.words.size(), fixed.size());
    EXPECT_TRUE(std::equal(fixed.begin(), fixed.end(), v.words.begin()));
    const std::set<std::string> words(v.words.begin(), v.words.end());
    for (const char* w : {"读书", "小明", "北京", "大学", "好", "小", "明", "图书馆"}) {
        EXPECT_EQ(words.count(Gbk(w)), 1u) << w;
    }
    // 读书 is a corpus word, 书 has one character: only 图书馆 is supplementary.
    EXPECT_EQ(v.supplementary, std::set<std::string>({Gbk("图书馆")}));
    // Every other Chinese character is a name character, 小 and 明 are not.
    EXPECT_EQ(v.nameCharacters.count(Gbk("书")), 1u);
    EXPECT_EQ(v.nameCharacters.count(Gbk("小")), 0u);
    ASSERT_EQ(v.compounds.count(Gbk("北京大学")), 1u);
    EXPECT_EQ(v.compounds.at(Gbk("北京大学")).at(kTagOrganisation), 1);
    EXPECT_EQ(v.statistics.words.at(Gbk("读书")), 1);
}

TEST_F(StageTest, RoleViewSplitsGivenNamesAndMarksTheirNeighbours) {
    Install({Gbk("始##始"), Gbk("末##末"), Gbk("钱"), Gbk("立"), Gbk("华"), Gbk("说"),
             Gbk("水"), Gbk("心"), Gbk("村")});
    const CorpusParagraph p = Paragraph("20990101-01-001-001/m 钱/nr 立华/nr 说/v 水心村/ns");
    const std::string text = ParagraphText(p);
    const GoldView g = MakeGoldView(p, text.size());
    std::vector<Unit> units(6);
    units[0].id = Id("始##始");
    for (int w = 0; w < 4; ++w) units[w + 1].gold = w;
    units[1].id = Id("钱");
    units[3].id = Id("说");
    units[5].id = Id("末##末");
    NameTally tally;
    const RoleSequence roles = SentenceRoles(units, p, g, *dict, &tally);
    const RoleSequence expected = {
        {Id("始##始"), kRoleBegin}, {Id("钱"), kRoleSurname},  {Id("立"), kRoleGiven1},
        {Id("华"), kRoleGiven2},    {Id("说"), kRoleAfter},    {Id("水"), kRolePlaceBody},
        {Id("心"), kRolePlaceBody}, {Id("村"), kRolePlaceSuffix}, {Id("末##末"), kRoleEnd}};
    EXPECT_EQ(roles, expected);
    EXPECT_EQ(tally.givenNames, 1);
    EXPECT_EQ(tally.placeNames, 1);

    std::vector<std::map<uint8_t, int64_t>> counts(text.size());
    std::vector<int64_t> transitions(kRoleCount * kRoleCount, 0);
    CountRoles(roles, &counts, &transitions);
    EXPECT_EQ(counts[Id("立")].at(kRoleGiven1), 1);
    EXPECT_EQ(transitions[kRoleGiven1 * kRoleCount + kRoleGiven2], 1);
    EXPECT_EQ(transitions[kRolePlaceBody * kRoleCount + kRolePlaceBody], 1);
}

// Word-forming suffixes are learned from the number of distinct words a
// character forms after a corpus word; a rare word of such a suffix and its
// part is counted as body and suffix.
TEST(DerivedWordTest, SuffixesNeedManyWordsOfOnePartAndABoundCharacter) {
    WordStatistics stats;
    const auto count = [&stats](const std::string& text, const char* tag) {
        CorpusWord w;
        w.text = text;
        w.tag = tag;
        CountWord(w, &stats);
    };
    // Two-character bodies of distinct GBK characters, each a corpus word.
    const auto body = [](int i) {
        return std::string{static_cast<char>(0xB0), static_cast<char>(0xA1 + i),
                           static_cast<char>(0xB1), static_cast<char>(0xA1 + i)};
    };
    const std::string rate = Gbk("率"), nature = Gbk("性"), person = Gbk("人"),
                      ize = Gbk("化");
    for (int i = 0; i < 50; ++i) {
        count(body(i), "v");
        count(body(i) + rate, "n");      // 50 nouns: a noun suffix
        count(body(i) + person, "n");    // 50 nouns, but 人 stands alone below
        count(body(i) + ize, i < 40 ? "vn" : "n");  // 40 of 50 verbs: a verb suffix
        if (i < 49) count(body(i) + nature, "n");   // 49 words: too few
    }
    for (int i = 0; i < 30; ++i) count(person, "n");
    FindDerivedSuffixes(&stats);
    EXPECT_EQ(stats.derivedSuffixes,
              (std::unordered_map<std::string, NamePart>{{rate, NamePart::kDerivedNoun},
                                                         {ize, NamePart::kDerivedVerb}}));

    // 甲乙率 occurs once as a noun, 丙丁率 three times; 甲乙化 is a noun once
    // and a verb once. 甲 and 丙 stand alone: these are no unknown words of
    // bound characters.
    const CorpusParagraph p =
        Paragraph("20990101-01-001-001/m 甲乙率/n 丙丁率/n 甲乙化/n 甲乙化/v 。/w");
    for (const CorpusWord& w : p.words) CountWord(w, &stats);
    count(Gbk("丙丁率"), "n");
    count(Gbk("丙丁率"), "n");
    for (int i = 0; i < 10; ++i) {
        count(Gbk("甲"), "m");
        count(Gbk("丙"), "m");
    }
    const GoldView g = MakeGoldView(p, ParagraphText(p).size(), nullptr, &stats);
    EXPECT_EQ(g.names, (std::vector<NamePart>{NamePart::kDerivedNoun, NamePart::kNone,
                                              NamePart::kNone, NamePart::kDerivedVerb,
                                              NamePart::kNone}));
}

TEST_F(StageTest, CountingSeesTheEngineSentencesAndPersonNames) {
    const std::vector<CorpusParagraph> corpus = {
        Paragraph("20990101-01-001-001/m 王/nr 小明/nr 读书/v 。/w 他/r 读书/v 。/w")};
    const std::vector<const CorpusParagraph*> paragraphs = {&corpus[0]};
    std::vector<std::string> words = FixedModelWords();
    for (const char* w : {"王", "小", "明", "小明", "读书", "他"}) words.push_back(Gbk(w));
    Install(words);
    CorpusTally tally;
    const ModelCounts counts =
        CountCorpus(paragraphs, charset, view, words.size(), {}, WordStatistics(), &tally);
    EXPECT_EQ(tally.paragraphs, 1);
    EXPECT_EQ(tally.engineSentences, 2);
    EXPECT_EQ(tally.engineWords, 7);
    EXPECT_EQ(tally.names.givenNames, 1);
    EXPECT_EQ(counts.unigram[Id("读书")], 2);
    EXPECT_EQ(counts.unigram[Id("始##始")], 2);
    EXPECT_EQ(counts.tagCounts[Id("读书")].at(kTagVerb), 2);
    EXPECT_EQ(counts.tagCounts[view.ids.personName].at(kTagPerson), 1);
    EXPECT_EQ(counts.roleCounts[Id("小")].at(kRoleGiven1), 1);
    EXPECT_EQ(counts.bigram.at((static_cast<uint64_t>(Id("他")) << 32) | Id("读书")), 1);
}

TEST_F(StageTest, FloorsGiveUnseenWordsCandidatesAndRoles) {
    std::vector<std::string> words = FixedModelWords();
    for (const char* w : {"书", "京", "图书馆", "北京", "的", "（", "微信"}) words.push_back(Gbk(w));
    Install(words);
    ModelCounts counts;
    counts.unigram.assign(words.size(), 0);
    counts.tagCounts.resize(words.size());
    counts.roleCounts.resize(words.size());
    counts.unigram[Id("北京")] = 3;
    counts.tagCounts[Id("北京")][kTagPlace] = 3;
    counts.roleCounts[Id("北京")][kRoleOther] = 3;
    // 的 is mostly a function word; the corpus once tags （ ns inside a place.
    counts.unigram[Id("的")] = 10;
    counts.tagCounts[Id("的")] = {{CodeForCorpusWord(Gbk("的"), "u"), 9}, {kTagDefault, 1}};
    counts.roleCounts[Id("的")][kRoleOther] = 10;
    counts.unigram[Id("（")] = 5;
    counts.tagCounts[Id("（")] = {{kTagPlace, 1}, {CodeForCorpusWord(Gbk("（"), "w"), 4}};
    counts.roleCounts[Id("（")][kRoleOther] = 5;
    const std::set<std::string> nameCharacters = {Gbk("书")};
    const std::set<std::string> supplementary = {Gbk("图书馆")};
    std::vector<SupplementWord> listWords(1);
    listWords[0].text = Gbk("微信");
    listWords[0].count = 6;
    listWords[0].tags = {{kTagDefault, 6}};
    FloorInputs in;
    in.dict = dict.get();
    in.wordText = &words;
    in.ids = view.ids;
    in.classes = &classes;
    in.nameCharacters = &nameCharacters;
    in.supplementary = &supplementary;
    in.supplementaryCount = 4;
    in.givenNames = 7;
    in.listWords = &listWords;
    ApplyFloors(in, &counts);

    EXPECT_EQ(counts.tagCounts[view.ids.sentenceBegin], (std::map<uint8_t, int64_t>{{kTagBegin, 1}}));
    EXPECT_EQ(counts.tagCounts[view.ids.number].at(kTagNumeral), 1);
    EXPECT_EQ(counts.unigram[view.ids.personName], 7);
    EXPECT_EQ(counts.tagCounts[dict->Lookup(" ")].at(kTagSpace), 1);
    EXPECT_EQ(counts.roleCounts[Id("书")],
              (std::map<uint8_t, int64_t>{{kRoleGiven1, 1}, {kRoleGiven2, 1}, {kRoleOther, 1}}));
    EXPECT_EQ(counts.roleCounts[Id("北京")].at(kRolePlaceBody), 1);
    EXPECT_EQ(counts.roleCounts[Id("北京")].at(kRoleOrgBody), 1);
    EXPECT_EQ(counts.unigram[Id("图书馆")], 4);
    EXPECT_TRUE(counts.tagCounts[Id("图书馆")].empty());
    // A list word takes the count and tags chosen for it.
    EXPECT_EQ(counts.unigram[Id("微信")], 6);
    EXPECT_EQ(counts.tagCounts[Id("微信")], (std::map<uint8_t, int64_t>{{kTagDefault, 6}}));
    // A function word never stands in a given name, a bracket never in a place.
    EXPECT_EQ(counts.roleCounts[Id("的")], (std::map<uint8_t, int64_t>{{kRoleOther, 10}}));
    EXPECT_EQ(counts.roleCounts[Id("（")], (std::map<uint8_t, int64_t>{{kRoleOther, 5}}));
}

// Characters without a corpus occurrence take the tags of the rare ones (at
// most two occurrences), each rare character counted once per tag: ten rare
// characters are names, one of them also an interjection (1 of 11, under
// the 10% cut); 子 is frequent and its verb does not count. A character
// the corpus writes keeps its own tags, and without the option nothing
// changes.
TEST_F(StageTest, UnseenCharactersTakeTheTagsOfRareCharactersWhenAsked) {
    std::vector<std::string> words = FixedModelWords();
    const std::vector<std::string> rare = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
    for (const std::string& w : rare) words.push_back(Gbk(w));
    for (const char* w : {"子", "书", "京"}) words.push_back(Gbk(w));
    Install(words);
    const uint8_t interjection = CodeForCorpusWord(Gbk("癸"), "e");
    for (bool asked : {false, true}) {
        SCOPED_TRACE(asked);
        ModelCounts counts;
        counts.unigram.assign(words.size(), 0);
        counts.tagCounts.resize(words.size());
        counts.roleCounts.resize(words.size());
        for (const std::string& w : rare) {
            counts.unigram[Id(w)] = 1;
            counts.tagCounts[Id(w)][kTagPerson] = 1;
        }
        counts.unigram[Id("癸")] = 2;
        counts.tagCounts[Id("癸")][interjection] = 1;
        counts.unigram[Id("子")] = 50;
        counts.tagCounts[Id("子")][kTagVerb] = 50;
        counts.tagCounts[Id("京")][kTagPlace] = 1;  // tags, but no frequency
        const std::set<std::string> none;
        FloorInputs in;
        in.dict = dict.get();
        in.wordText = &words;
        in.ids = view.ids;
        in.classes = &classes;
        in.nameCharacters = &none;
        in.supplementary = &none;
        in.tagUnseenCharacters = asked;
        ApplyFloors(in, &counts);

        const std::map<uint8_t, int64_t> expected =
            asked ? std::map<uint8_t, int64_t>{{kTagPerson, 10}} : std::map<uint8_t, int64_t>{};
        EXPECT_EQ(counts.tagCounts[Id("书")], expected);
        EXPECT_EQ(counts.unigram[Id("书")], 0);
        EXPECT_EQ(counts.tagCounts[Id("京")], (std::map<uint8_t, int64_t>{{kTagPlace, 1}}));
        EXPECT_EQ(counts.tagCounts[Id("子")], (std::map<uint8_t, int64_t>{{kTagVerb, 50}}));
    }
}

// Two tags and white space: the begin row 2:1 spreads over 1000 as 666 and
// 333 (rounded down); each other row gives white space 5% of its total, at
// least 1; the end row gives nothing.
TEST(ModelWriterTest, WhiteSpaceTransitionsFollowTheBeginRow) {
    std::vector<int64_t> counted(kTagCount * kTagCount, 0);
    counted[kTagBegin * kTagCount + kTagDefault] = 2;
    counted[kTagBegin * kTagCount + kTagVerb] = 1;
    counted[kTagDefault * kTagCount + kTagVerb] = 100;
    counted[kTagVerb * kTagCount + kTagEnd] = 3;
    const std::vector<int64_t> made = SpaceTransitions(counted);
    EXPECT_EQ(made[kTagSpace * kTagCount + kTagDefault], 666);
    EXPECT_EQ(made[kTagSpace * kTagCount + kTagVerb], 333);
    EXPECT_EQ(made[kTagDefault * kTagCount + kTagSpace], 5);
    EXPECT_EQ(made[kTagVerb * kTagCount + kTagSpace], 1);
    EXPECT_EQ(made[kTagSpace * kTagCount + kTagSpace], 50);
    EXPECT_EQ(made[kTagEnd * kTagCount + kTagSpace], 0);
}

TEST(ModelWriterTest, ConfigureXmlNamesTheDataFolderAndTheFineTagSet) {
    const TempDir dir;
    ASSERT_TRUE(WriteConfigureXml(dir.path));
    const std::string xml = morvexa_test::ReadFileText(dir.path + "/" + kConfigFileName);
    std::vector<char> value(xml.size() + 1);
    ASSERT_TRUE(GetConfigValue(xml.c_str(), kKeyDataPath, value.data()));
    EXPECT_STREQ(value.data(), kDefaultDataPath);
    ASSERT_TRUE(GetConfigValue(xml.c_str(), kKeyTagSet, value.data()));
    EXPECT_STREQ(value.data(), model_file::kFineMap);
    for (const char* key : {kKeyLog, kKeyUserDict, kKeyFieldDict, kKeyGranularity}) {
        ASSERT_TRUE(GetConfigValue(xml.c_str(), key, value.data())) << key;
        EXPECT_FALSE(SwitchIsOn(value.data())) << key;
    }
}

TEST(TrainModelTest, ReportsEachStageToTheGivenStream) {
    const std::vector<CorpusParagraph> corpus = {
        Paragraph("20990101-01-001-001/m 他/r 读书/v 。/w")};
    const TempDir dir;
    std::ostringstream progress;
    TrainOptions options;
    options.progress = &progress;
    TrainSummary summary;
    std::string error;
    ASSERT_TRUE(TrainModel(corpus, dir.path, 1, 31, options, &summary, &error)) << error;
    EXPECT_EQ(progress.str(), "vocabulary: " + std::to_string(summary.dictionaryWords) +
                                  " words\ncounted: 1 paragraphs, 1 sentences\n"
                                  "document frequencies: 3 words in 1 articles\nfiles written to " +
                                  dir.path + "\n");
}

}  // namespace
}  // namespace morvexa
