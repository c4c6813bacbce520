// The trainer on a tiny invented corpus: exact counts in the files it
// writes, determinism, and an engine that initialises from the result.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lexicon/bigram.h"
#include "lexicon/context_stat.h"
#include "lexicon/model_contract.h"
#include "lexicon/model_manifest.h"
#include "lexicon/pdat.h"
#include "lexicon/pos_table.h"
#include "lexicon/unigram.h"
#include "morvexa.h"
#include "segment/pre_process.h"
#include "segment/reserved_words.h"
#include "support/scratch_file.h"
#include "tagging/fsa.h"
#include "tools/encoding.h"
#include "train/corpus_reader.h"
#include "train/tag_design.h"
#include "train/trainer.h"

namespace morvexa {
namespace {

namespace fs = std::filesystem;

// Three invented paragraphs (GBK), with CRLF, a lone CR and LF line ends:
//   我们/r 喜欢/v 读书/v 。/w
//   王/nr 小明/nr 来/v 了/u 。/w
//   [北京/ns 大学/n]nt 学生/n 读书/v ，/w 他/r 写/v 字/n 。/w
const char kCorpus[] =
    "19990101-01-001-001/m  \xCE\xD2\xC3\xC7/r  \xCF\xB2\xBB\xB6/v  \xB6\xC1\xCA\xE9/v  "
    "\xA1\xA3/w  \r\n"
    "19990102-01-001-001/m  \xCD\xF5/nr  \xD0\xA1\xC3\xF7/nr  \xC0\xB4/v  \xC1\xCB/u  "
    "\xA1\xA3/w  \r"
    "19990103-01-001-001/m  [\xB1\xB1\xBE\xA9/ns  \xB4\xF3\xD1\xA7/n]nt  \xD1\xA7\xC9\xFA/n  "
    "\xB6\xC1\xCA\xE9/v  \xA3\xAC/w  \xCB\xFB/r  \xD0\xB4/v  \xD7\xD6/n  \xA1\xA3/w\n";

const char kWe[] = "\xCE\xD2\xC3\xC7";        // 我们
const char kLike[] = "\xCF\xB2\xBB\xB6";      // 喜欢
const char kRead[] = "\xB6\xC1\xCA\xE9";      // 读书
const char kStop[] = "\xA1\xA3";              // 。
const char kWang[] = "\xCD\xF5";              // 王
const char kCome[] = "\xC0\xB4";              // 来
const char kLe[] = "\xC1\xCB";                // 了
const char kCompound[] = "\xB1\xB1\xBE\xA9\xB4\xF3\xD1\xA7";  // 北京大学

std::vector<CorpusParagraph> ParseCorpus() {
    std::vector<CorpusParagraph> paragraphs;
    for (const std::string& line : SplitLines(kCorpus)) {
        CorpusParagraph p;
        if (ParseCorpusLine(line, &p)) paragraphs.push_back(p);
    }
    return paragraphs;
}

std::string ReadBytes(const fs::path& path) { return morvexa_test::ReadFileText(path.string()); }

// The code of a tag by its fine name, from the trainer's design table.
uint8_t TagCode(const std::string& fine) {
    const std::vector<TagDef>& table = TagTable();
    for (size_t code = 0; code < table.size(); ++code) {
        if (table[code].fine == fine) return static_cast<uint8_t>(code);
    }
    ADD_FAILURE() << "no tag named " << fine;
    return 0;
}

std::string Gbk(const std::string& utf8) {
    std::string gbk;
    EXPECT_TRUE(Utf8ToGbk(utf8, &gbk));
    return gbk;
}

// The counts of a context file without names, as stored: n, then the tag
// totals and the transition counts (little-endian int32).
struct ContextCounts {
    int n = 0;
    std::vector<int32_t> totals, cells;
    int32_t Cell(int prev, int next) const { return cells[static_cast<size_t>(prev * n + next)]; }
};

ContextCounts ReadContextCounts(const std::string& path) {
    const std::string bytes = ReadBytes(path);
    ContextCounts c;
    if (bytes.empty()) return c;
    const int n = static_cast<unsigned char>(bytes[0]);
    auto int32At = [&bytes](size_t index) {
        uint32_t v = 0;
        for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<unsigned char>(bytes[1 + 4 * index + b]);
        return static_cast<int32_t>(v);
    };
    if (bytes.size() != 1 + 4 * (1 + static_cast<size_t>(n) + static_cast<size_t>(n) * n)) return c;
    c.n = n;
    for (int t = 0; t < n; ++t) c.totals.push_back(int32At(1 + static_cast<size_t>(t)));
    for (int i = 0; i < n * n; ++i) c.cells.push_back(int32At(1 + static_cast<size_t>(n + i)));
    return c;
}

// Role frequency of a word, 0 when the role is no candidate.
int32_t RoleFrequency(const CPOS& roles, int32_t id, uint8_t role) {
    int32_t count = 0;
    const TagEntry* e = roles.Tags(id, &count);
    for (int32_t k = 0; k < count; ++k) {
        if (e[k].tag == role) return e[k].frequency;
    }
    return 0;
}

struct RoleCase {
    const char* word;
    uint8_t role;
    int32_t count;
};

// The core stores of a trained model.
struct CoreStores {
    CPDAT dict;
    CUnigram uni;
    CBigram bi;
    CPOS pos;
};

class TrainerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("mvx_trainer_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Data(const char* name) const { return (dir / "Data" / name).string(); }
    // Loads the dictionary, word and pair counts and tag table of the model
    // trained into `dir`.
    void LoadCoreStores(CoreStores* core) const {
        ASSERT_TRUE(core->dict.Load(Data("CoreDict.pdat").c_str()));
        ASSERT_TRUE(core->uni.Load(Data("CoreDict.unig").c_str()));
        ASSERT_TRUE(core->bi.Load(Data("BiWord.big").c_str()));
        ASSERT_TRUE(core->pos.Load(Data("CoreDict.pos").c_str()));
    }
    fs::path dir;
};

TEST(CorpusReaderTest, ParsesIdsWordsCompoundsAndEveryLineEnd) {
    const std::vector<CorpusParagraph> ps = ParseCorpus();
    ASSERT_EQ(ps.size(), 3u);
    EXPECT_EQ(ps[0].id, "19990101-01-001-001");
    EXPECT_EQ(ps[1].day, 2);
    ASSERT_EQ(ps[0].words.size(), 4u);
    EXPECT_EQ(ps[0].words[0].text, kWe);
    EXPECT_EQ(ps[0].words[0].tag, "r");
    ASSERT_EQ(ps[2].compounds.size(), 1u);
    EXPECT_EQ(ps[2].compounds[0].first, 0);
    EXPECT_EQ(ps[2].compounds[0].last, 1);
    EXPECT_EQ(ps[2].compounds[0].tag, "nt");
    EXPECT_EQ(ps[2].words[1].tag, "n");
    // A token without tag is skipped; "[" alone is a word, not a compound.
    CorpusParagraph p;
    ASSERT_TRUE(ParseCorpusLine("[/w  abc  x/n", &p));
    ASSERT_EQ(p.words.size(), 2u);
    EXPECT_EQ(p.words[0].text, "[");
    EXPECT_TRUE(p.compounds.empty());
    EXPECT_FALSE(ParseCorpusLine("19990101-01-001-001/m  ", &p));
}

TEST_F(TrainerTest, WritesExactCounts) {
    TrainSummary summary;
    std::string error;
    ASSERT_TRUE(TrainModel(ParseCorpus(), dir.string(), 1, 31, &summary, &error)) << error;
    EXPECT_EQ(summary.paragraphs, 3);
    EXPECT_EQ(summary.engineSentences, 3);
    EXPECT_EQ(summary.givenNames, 1);
    EXPECT_EQ(summary.granularityWords, 1);

    CPDAT dict;
    ASSERT_TRUE(dict.Load(Data("CoreDict.pdat").c_str()));
    // The special words come first, in lookup order.
    for (int i = 0; i < 15; ++i) EXPECT_EQ(dict.Lookup(kSpecialWords[i]), i);
    const int32_t begin = 0, end = 1;
    const int32_t we = dict.Lookup(kWe), like = dict.Lookup(kLike), read = dict.Lookup(kRead);
    const int32_t stop = dict.Lookup(kStop), wang = dict.Lookup(kWang), come = dict.Lookup(kCome);
    ASSERT_GE(we, 0);
    ASSERT_GE(read, 0);
    ASSERT_GE(wang, 0);
    // The given name's characters are words so that roles can see them.
    EXPECT_GE(dict.Lookup("\xD0\xA1"), 0);  // 小
    EXPECT_GE(dict.Lookup("\xC3\xF7"), 0);  // 明

    CUnigram uni;
    ASSERT_TRUE(uni.Load(Data("CoreDict.unig").c_str()));
    EXPECT_EQ(uni.WordCount(), summary.dictionaryWords);
    // Frequencies are stored scaled; pair counts are not.
    EXPECT_EQ(uni.Frequency(begin), 3 * kUnigramScale);
    EXPECT_EQ(uni.Frequency(end), 3 * kUnigramScale);
    EXPECT_EQ(uni.Frequency(read), 2 * kUnigramScale);
    EXPECT_EQ(uni.Frequency(stop), 3 * kUnigramScale);
    // 18 corpus words, 3 begins and 3 ends; the 13 other special words and
    // the 3 white-space words count 1 each (未##人 its one given name, the
    // rest as a floor).
    EXPECT_EQ(uni.Total(), (18 + 6 + 13 + 3) * kUnigramScale);

    CBigram bi;
    ASSERT_TRUE(bi.Load(Data("BiWord.big").c_str()));
    EXPECT_EQ(bi.Count(begin, we), 1);
    EXPECT_EQ(bi.Count(we, like), 1);
    EXPECT_EQ(bi.Count(read, stop), 1);
    EXPECT_EQ(bi.Count(stop, end), 3);
    EXPECT_EQ(bi.Count(wang, come), 0);  // the given name stands between them

    CPOS pos;
    ASSERT_TRUE(pos.Load(Data("CoreDict.pos").c_str()));
    struct Expect {
        int32_t id;
        uint8_t tag;
        int32_t frequency;
    };
    const Expect table[] = {{begin, kTagBegin, 3}, {end, kTagEnd, 3},  {we, TagCode("rr"), 1},
                            {read, TagCode("v"), 2}, {stop, TagCode("wj"), 3},
                            {dict.Lookup(kLe), TagCode("ule"), 1},
                            {3 /* 未##人 */, kTagPerson, 1}};
    for (const Expect& e : table) {
        int32_t count = 0;
        const TagEntry* entries = pos.Tags(e.id, &count);
        ASSERT_EQ(count, 1) << e.id;
        EXPECT_EQ(entries[0].tag, e.tag) << e.id;
        EXPECT_EQ(entries[0].frequency, e.frequency) << e.id;
    }

    CPOS roles;
    ASSERT_TRUE(roles.Load(Data("nr.role").c_str()));
    EXPECT_EQ(roles.FirstTag(wang), kRoleSurname);
    EXPECT_EQ(roles.FirstTag(dict.Lookup("\xD0\xA1")), kRoleGiven1);
    auto roleCount = [&roles](int32_t id, uint8_t role) { return RoleFrequency(roles, id, role); };
    // Every single-character word may also stand in an unknown given name.
    EXPECT_EQ(roleCount(come, kRoleAfter), 1);
    EXPECT_EQ(roleCount(come, kRoleGiven1), 1);
    EXPECT_EQ(roleCount(come, kRoleGiven2), 1);
    EXPECT_EQ(roleCount(wang, kRoleSurname), 1);
    EXPECT_EQ(roleCount(wang, kRoleGiven2), 1);
    EXPECT_EQ(roleCount(begin, kRoleGiven1), 0);
    // A character the corpus never shows (铧) is a word of frequency 0 with
    // the given-name roles and no tags, so segmentation sees an unknown atom.
    const int32_t unseen = dict.Lookup("\xEE\xFC");
    ASSERT_GE(unseen, 0);
    EXPECT_EQ(uni.Frequency(unseen), 0);
    EXPECT_GT(roleCount(unseen, kRoleGiven1), 0);
    EXPECT_GT(roleCount(unseen, kRoleGiven2), 0);
    EXPECT_GT(roleCount(unseen, kRoleOther), 0);
    int32_t count = 0;
    roles.Tags(begin, &count);
    EXPECT_EQ(count, 1);

    CContextStat ctx;
    ASSERT_TRUE(ctx.Load(Data("MORVEXA30.ctx").c_str(), false));
    EXPECT_EQ(ctx.TagCount(), kTagCount);
    EXPECT_EQ(ctx.TagTotal(kTagBegin), 3);
    EXPECT_EQ(ctx.TagTotal(kTagEnd), 3);
    EXPECT_EQ(ctx.TagTotal(TagCode("wj")), 3);

    CPDAT gran;
    ASSERT_TRUE(gran.Load(Data("GranDict.pdat").c_str()));
    const int32_t compound = gran.Lookup(kCompound);
    ASSERT_EQ(compound, 0);
    CPOS granTags;
    ASSERT_TRUE(granTags.Load(Data("GranDict.pos").c_str()));
    EXPECT_EQ(granTags.FirstTag(compound), kTagOrganisation);
}

// Space, tab and the full-width space are words the corpus never shows:
// tagged wsp with the smallest count, and wsp's made-up transitions leave
// the counted tags' totals alone.
TEST_F(TrainerTest, WhiteSpaceIsAWordTaggedWsp) {
    TrainSummary summary;
    std::string error;
    ASSERT_TRUE(TrainModel(ParseCorpus(), dir.string(), 1, 31, &summary, &error)) << error;
    CoreStores core;
    ASSERT_NO_FATAL_FAILURE(LoadCoreStores(&core));
    const CPDAT& dict = core.dict;
    const CUnigram& uni = core.uni;
    const CPOS& pos = core.pos;
    CContextStat ctx;
    ASSERT_TRUE(ctx.Load(Data("MORVEXA30.ctx").c_str(), false));
    for (const char* space : {" ", "\t", "\xA1\xA1"}) {
        const int32_t id = dict.Lookup(space);
        ASSERT_GE(id, 0) << int(space[0]);
        EXPECT_EQ(uni.Frequency(id), kUnigramScale);
        int32_t count = 0;
        pos.Tags(id, &count);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(pos.FirstTag(id), kTagSpace);
    }
    int32_t width = 0;
    EXPECT_EQ(dict.SingleCharId(static_cast<uint32_t>(GetCharCode(" ", width))), dict.Lookup(" "));
    // Any tag may precede a space, and the sentence's first tags follow it.
    EXPECT_GT(ctx.Transition(TagCode("v"), kTagSpace), 0.00001);
    EXPECT_GT(ctx.Transition(TagCode("wj"), kTagSpace), 0.00001);
    EXPECT_GT(ctx.Transition(kTagSpace, TagCode("rr")), 0.00001);
    EXPECT_DOUBLE_EQ(ctx.Transition(kTagSpace, kTagEnd), 0.00001);
    EXPECT_GT(ctx.TagTotal(kTagSpace), 0);
    EXPECT_EQ(ctx.TagTotal(TagCode("v")), 5);  // as counted
}

TEST_F(TrainerTest, DaysSelectParagraphs) {
    TrainSummary summary;
    std::string error;
    ASSERT_TRUE(TrainModel(ParseCorpus(), dir.string(), 2, 2, &summary, &error)) << error;
    EXPECT_EQ(summary.paragraphs, 1);
    CUnigram uni;
    ASSERT_TRUE(uni.Load(Data("CoreDict.unig").c_str()));
    EXPECT_EQ(uni.Frequency(0), kUnigramScale);
    CPDAT dict;
    ASSERT_TRUE(dict.Load(Data("CoreDict.pdat").c_str()));
    EXPECT_EQ(dict.Lookup(kRead), -1);
}

TEST_F(TrainerTest, SupplementaryWordsJoinTheDictionaryWithoutTags) {
    TrainOptions options;
    const std::string newYear = "\xD0\xC2\xC4\xEA";  // 新年, not in the corpus
    options.supplementaryWords = {newYear, kRead, "\xB7\xE7"};  // a corpus word, one character (风)
    options.supplementaryCount = 3;
    TrainSummary summary;
    std::string error;
    ASSERT_TRUE(TrainModel(ParseCorpus(), dir.string(), 1, 31, options, &summary, &error)) << error;
    EXPECT_EQ(summary.supplementaryWords, 1);
    CoreStores core;
    ASSERT_NO_FATAL_FAILURE(LoadCoreStores(&core));
    const CPDAT& dict = core.dict;
    const CUnigram& uni = core.uni;
    const CPOS& pos = core.pos;
    const int32_t id = dict.Lookup(newYear.c_str());
    ASSERT_GE(id, 0);
    EXPECT_EQ(uni.Frequency(id), 3 * kUnigramScale);
    int32_t count = -1;
    pos.Tags(id, &count);
    EXPECT_EQ(count, 0);
    // A corpus word keeps its own count.
    EXPECT_EQ(uni.Frequency(dict.Lookup(kRead)), 2 * kUnigramScale);
}

// The invented corpus plus a few more lines, trained, with the files the
// name roles live in loaded.
class TrainerRolesTest : public TrainerTest {
protected:
    void TrainWith(const std::vector<const char*>& extraLines, TrainSummary* summary) {
        std::vector<CorpusParagraph> corpus = ParseCorpus();
        for (const char* line : extraLines) {
            CorpusParagraph p;
            ASSERT_TRUE(ParseCorpusLine(line, &p)) << line;
            corpus.push_back(p);
        }
        std::string error;
        ASSERT_TRUE(TrainModel(corpus, dir.string(), 1, 31, summary, &error)) << error;
        ASSERT_TRUE(dict.Load(Data("CoreDict.pdat").c_str()));
        ASSERT_TRUE(roles.Load(Data("nr.role").c_str()));
        ASSERT_TRUE(fsa.Load(Data("nr.fsa").c_str()));
    }
    void ExpectRoleCounts(const std::vector<RoleCase>& cases) const {
        for (const RoleCase& c : cases) {
            EXPECT_EQ(RoleFrequency(roles, dict.Lookup(c.word), c.role), c.count) << c.word;
        }
    }
    // Body words and a suffix are accepted as one word tagged `tag`; a
    // suffix alone or a body alone is not. Returns the state after one body.
    int32_t ExpectBodyAndSuffixWord(uint8_t bodyRole, uint8_t suffixRole, int32_t tag) const {
        const int32_t body = fsa.Next(0, bodyRole);
        const int32_t word = fsa.Next(fsa.Next(body, bodyRole), suffixRole);
        EXPECT_TRUE(fsa.IsAccepting(word));
        EXPECT_EQ(fsa.OutputTag(word), tag);
        EXPECT_FALSE(fsa.IsAccepting(body));
        EXPECT_EQ(fsa.Next(0, suffixRole), -1);
        return body;
    }
    CPDAT dict;
    CPOS roles;
    CFSA fsa;
};

TEST_F(TrainerRolesTest, PlaceNamesTeachBodyAndSuffixRoles) {
    TrainSummary summary;
    ASSERT_NO_FATAL_FAILURE(TrainWith(
        {// 京山县/ns 很/d 大/a 。/w
         "19990104-01-001-001/m  \xBE\xA9\xC9\xBD\xCF\xD8/ns  \xBA\xDC/d  "
         "\xB4\xF3/a  \xA1\xA3/w",
         // and a transliterated place of name characters: 克林顿/nr 到/v 顿林克/ns 。/w
         "19990105-01-001-001/m  \xBF\xCB\xC1\xD6\xB6\xD9/nr  \xB5\xBD/v  "
         "\xB6\xD9\xC1\xD6\xBF\xCB/ns  \xA1\xA3/w"},
        &summary));
    EXPECT_EQ(summary.placeNames, 1);
    // The unknown-place view: the body as the dictionary splits it, then the
    // suffix; every other ns word may be a body too. A place name made of
    // transliterated-name characters is counted by character.
    ExpectRoleCounts({{"\xBE\xA9", kRolePlaceBody, 1},   {"\xC9\xBD", kRolePlaceBody, 1},
                      {"\xCF\xD8", kRolePlaceSuffix, 1}, {"\xB1\xB1\xBE\xA9", kRolePlaceBody, 1},
                      {kWe, kRolePlaceBody, 0},          {"\xCF\xD8", kRolePlaceBody, 0},
                      {"\xB6\xD9", kRoleForeignPlace1, 1},   {"\xC1\xD6", kRoleForeignPlaceMid, 1},
                      {"\xBF\xCB", kRoleForeignPlaceEnd, 1}, {"\xBF\xCB", kRoleForeign1, 1}});
    ExpectBodyAndSuffixWord(kRolePlaceBody, kRolePlaceSuffix, kTagPlace);
    const int32_t foreignPlace = fsa.Next(fsa.Next(fsa.Next(0, kRoleForeignPlace1), kRoleForeignPlaceMid),
                                          kRoleForeignPlaceEnd);
    EXPECT_TRUE(fsa.IsAccepting(foreignPlace));
    EXPECT_EQ(fsa.OutputTag(foreignPlace), kTagPlace);
}

TEST_F(TrainerRolesTest, OrganisationNamesTeachBodyAndSuffixRoles) {
    TrainSummary summary;
    ASSERT_NO_FATAL_FAILURE(TrainWith(
        {// 农业部/nt 很/d 大/a 。/w
         "19990104-01-001-001/m  \xC5\xA9\xD2\xB5\xB2\xBF/nt  \xBA\xDC/d  "
         "\xB4\xF3/a  \xA1\xA3/w"},
        &summary));
    EXPECT_EQ(summary.organisationNames, 1);
    // 农业 as body by character (not a word of this corpus), 部 as suffix; a
    // place (北京 inside the bracketed 北京大学) may head one too.
    ExpectRoleCounts({{"\xC5\xA9", kRoleOrgBody, 1},   {"\xD2\xB5", kRoleOrgBody, 1},
                      {"\xB2\xBF", kRoleOrgSuffix, 1}, {"\xB1\xB1\xBE\xA9", kRoleOrgBody, 1},
                      {kWe, kRoleOrgBody, 0},            {"\xB2\xBF", kRoleOrgBody, 0}});
    const int32_t body = ExpectBodyAndSuffixWord(kRoleOrgBody, kRoleOrgSuffix, kTagOrganisation);
    EXPECT_EQ(fsa.Next(body, kRolePlaceSuffix), -1);  // an organisation body ends in no place
}

// Rare nouns and verbs whose characters never stand alone teach the
// unknown-word roles by character; the automaton joins them back into one
// word tagged n or v.
TEST_F(TrainerRolesTest, RareNounsAndVerbsTeachUnknownWordRoles) {
    const std::vector<std::string> lines = {
        // 钻塔/n 很/d 高/a 。/w : a rare noun
        Gbk("19990105-01-001-001/m  钻塔/n  很/d  高/a  。/w"),
        // 他们/r 监票/v 。/w : a rare verb (a pronoun is never an unknown word)
        Gbk("19990105-01-001-002/m  他们/r  监票/v  。/w"),
        // 冰棍儿/n 甜/a 。/w : three characters, the inner one in the first role
        Gbk("19990105-01-001-003/m  冰棍儿/n  甜/a  。/w"),
        // 大楼/n 大/a 。/w : 大 stands alone in a third of its occurrences
        // (大学 大楼 大), so neither 大楼 nor 大学 is an unknown word
        Gbk("19990105-01-001-004/m  大楼/n  大/a  。/w"),
        // 电脑/n three times: not rare; 忽然/d: rare, but not a noun or verb
        Gbk("19990105-01-001-005/m  电脑/n  电脑/n  忽然/d  电脑/n  。/w"),
    };
    std::vector<const char*> extra;
    for (const std::string& line : lines) extra.push_back(line.c_str());
    TrainSummary summary;
    ASSERT_NO_FATAL_FAILURE(TrainWith(extra, &summary));
    // 喜欢 读书 读书 学生 of the invented corpus, 钻塔 监票 冰棍儿.
    EXPECT_EQ(summary.unknownWords, 7);
    // Role counts by character (UTF-8 here).
    const RoleCase cases[] = {
        {"钻", kRoleUnknownNoun, 1},    {"塔", kRoleUnknownNounEnd, 1}, {"塔", kRoleUnknownNoun, 0},
        {"监", kRoleUnknownVerb, 1},    {"票", kRoleUnknownVerbEnd, 1}, {"监", kRoleUnknownNoun, 0},
        {"冰", kRoleUnknownNoun, 1},    {"棍", kRoleUnknownNoun, 1},    {"儿", kRoleUnknownNounEnd, 1},
        {"读", kRoleUnknownVerb, 2},    {"书", kRoleUnknownVerbEnd, 2}, {"大", kRoleUnknownNoun, 0},
        {"楼", kRoleUnknownNounEnd, 0}, {"学", kRoleUnknownNounEnd, 0}, {"电", kRoleUnknownNoun, 0},
        {"脑", kRoleUnknownNounEnd, 0}, {"忽", kRoleUnknownNoun, 0},    {"忽", kRoleUnknownVerb, 0},
    };
    for (const RoleCase& c : cases) {
        const int32_t id = dict.Lookup(Gbk(c.word).c_str());
        ASSERT_GE(id, 0) << c.word;
        EXPECT_EQ(RoleFrequency(roles, id, c.role), c.count) << c.word << " " << int(c.role);
    }
    // The unknown word itself is seen by its characters only.
    int32_t candidates = -1;
    roles.Tags(dict.Lookup(Gbk("钻塔").c_str()), &candidates);
    EXPECT_EQ(candidates, 0);

    // The automaton: first (inner ...) last of one class is a word; a last
    // character alone, or the classes mixed, is none.
    const int32_t noun = fsa.Next(0, kRoleUnknownNoun), verb = fsa.Next(0, kRoleUnknownVerb);
    EXPECT_FALSE(fsa.IsAccepting(noun));
    EXPECT_FALSE(fsa.IsAccepting(verb));
    const int32_t nounWord = fsa.Next(fsa.Next(noun, kRoleUnknownNoun), kRoleUnknownNounEnd);
    const int32_t verbWord = fsa.Next(verb, kRoleUnknownVerbEnd);
    EXPECT_TRUE(fsa.IsAccepting(nounWord));
    EXPECT_TRUE(fsa.IsAccepting(verbWord));
    EXPECT_EQ(TagTable()[fsa.OutputTag(nounWord)].fine, "n");
    EXPECT_EQ(TagTable()[fsa.OutputTag(verbWord)].fine, "v");
    EXPECT_EQ(fsa.Next(0, kRoleUnknownNounEnd), -1);
    EXPECT_EQ(fsa.Next(0, kRoleUnknownVerbEnd), -1);
    EXPECT_EQ(fsa.Next(noun, kRoleUnknownVerbEnd), -1);
    EXPECT_EQ(fsa.Next(verb, kRoleUnknownNounEnd), -1);

    // Joining a role-tagged sentence: 始 他 冰 棍 儿 监 票 末 (byte offsets 2 apart).
    const uint8_t tags[] = {kRoleBegin,          kRoleOther,       kRoleUnknownNoun,    kRoleUnknownNoun,
                            kRoleUnknownNounEnd, kRoleUnknownVerb, kRoleUnknownVerbEnd, kRoleEnd};
    std::vector<WordItem> items;
    for (int i = 0; i < 8; ++i) {
        WordItem item;
        item.wordId = 100 + i;
        item.start = 2 * i;
        item.end = 2 * i + 2;
        item.tag = tags[i];
        items.push_back(item);
    }
    const int32_t person = 7;
    int32_t count = 8;
    fsa.Recognize(items.data(), &count, person);
    ASSERT_EQ(count, 5);
    struct Joined {
        int32_t id, start, end;
        uint8_t mark;
    };
    const Joined expected[] = {{100, 0, 2, kMarkNone}, {101, 2, 4, kMarkNone}, {person, 4, 10, TagCode("n")},
                               {person, 10, 14, TagCode("v")}, {107, 14, 16, kMarkNone}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(items[i].wordId, expected[i].id) << i;
        EXPECT_EQ(items[i].start, expected[i].start) << i;
        EXPECT_EQ(items[i].end, expected[i].end) << i;
        EXPECT_EQ(items[i].mark, expected[i].mark) << i;
    }
}

// Training counts what the engine will see. Each case is one paragraph
// (UTF-8, corpus format) and the engine sentences it must be counted as:
// "word/tag" with the dictionary word counted (placeholders by name) and the
// fine tag name; every sentence is framed by 始##始 and 末##末. In a corpus of
// one paragraph every word is rare, so a noun or verb of two or three
// characters that never stand alone is an unknown word to the role model.
struct AnalysisCase {
    const char* what;
    const char* paragraph;
    std::vector<const char*> sentences;
    std::vector<const char*> notWords;      // texts the dictionary must not hold
    std::vector<const char*> unknownWords;  // words the role view splits into characters
};

const AnalysisCase kAnalysisCases[] = {
    {"a number atom is 未##数 when tagged m and a word with another tag",
     "３/m  个/q  人/n  十分/d  好/a  ，/w  万一/c  下雨/v  。/w",
     {"未##数/m 个/q 人/n 十分/d 好/a ，/wd 万一/c 下雨/v 。/wj"},
     {"３"},
     {"下雨"}},
    {"a time atom is 未##时 when tagged t; a word over several counts as them",
     "１９９８年/t  ３月５日/t  下雨/v  。/w",
     {"未##时/t 未##时/t 未##时/t 下雨/v 。/wj"},
     {"１９９８年", "３月５日", "３月"},
     {"下雨"}},
    {"a letter string is 未##串 with any tag when whole, nx inside a word",
     "Windows/nz  属于/v  ＸＹ公司/nt  。/w",
     {"未##串/nz 属于/v 未##串/nx 公/nt 司/nt 。/wj"},
     {"Windows", "ＸＹ公司", "ＸＹ"},
     {"属于"}},
    {"dash runs are ———, ASCII quotes the full-width quote words",
     "老师/n  说/v  ——/w  \"/w  好/a  \"/w  ，/w  '/w  对/a  '/w  。/w",
     {"老师/n 说/v ———/wp “/wyz 好/a ”/wyy ，/wd ‘/wyz 对/a ’/wyy 。/wj"},
     {"——", "\"", "'"},
     {"老师"}},
    {"a word whose first atom starts no word counts as its atoms",
     "３个/m  三个/m  （１）/m  ３号楼/n  。/w",
     {"未##数/m 个/m 三个/m （/m 未##数/m ）/m 未##时/t 楼/n 。/wj"},
     {"３个", "（１）", "３号楼", "３号"},
     {}},
    {"sentence breaks inside a paragraph frame each engine sentence",
     "好/a  。/w  走/v  ？/w  来/v",
     {"好/a 。/wj", "走/v ？/ww", "来/v"},
     {},
     {}},
};

TEST_F(TrainerTest, CountsWhatTheEngineSeesUnderTheRulesOfAnalysis) {
    const uint8_t space = TagCode("wsp");
    for (const AnalysisCase& c : kAnalysisCases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        CorpusParagraph paragraph;
        ASSERT_TRUE(ParseCorpusLine(Gbk(c.paragraph), &paragraph));
        TrainSummary summary;
        std::string error;
        ASSERT_TRUE(TrainModel({paragraph}, dir.string(), 1, 31, &summary, &error)) << error;
        CoreStores core;
        ASSERT_NO_FATAL_FAILURE(LoadCoreStores(&core));
        const CPDAT& dict = core.dict;
        const CUnigram& uni = core.uni;
        const CBigram& bi = core.bi;
        const CPOS& pos = core.pos;
        const ContextCounts tags = ReadContextCounts(Data("MORVEXA30.ctx"));
        const ContextCounts roles = ReadContextCounts(Data("nr.ctx"));
        ASSERT_EQ(tags.n, kTagCount);
        ASSERT_EQ(roles.n, kRoleCount);

        // What the expected sentences imply: per word its count and tags,
        // the word pairs, and the tag and role transitions (no word of these
        // paragraphs takes part in a name, so every word has the other-word
        // role, except that an unknown noun or verb counts as its characters:
        // first and inner ones in one role, the last in another).
        std::map<int32_t, std::string> shown;  // id -> word, for messages
        std::map<int32_t, int64_t> words;
        std::map<int32_t, std::map<uint8_t, int32_t>> wordTags;
        std::map<std::pair<int32_t, int32_t>, int32_t> pairs;
        std::vector<int32_t> tagCells(static_cast<size_t>(kTagCount * kTagCount), 0);
        std::vector<int32_t> tagTotals(kTagCount, 0), roleTotals(kRoleCount, 0);
        std::vector<int32_t> roleCells(static_cast<size_t>(kRoleCount * kRoleCount), 0);
        int64_t engineWords = 0;
        for (const char* sentence : c.sentences) {
            std::vector<std::pair<int32_t, uint8_t>> units;
            std::vector<uint8_t> roleView = {kRoleBegin};
            std::istringstream tokens(std::string("始##始/begin ") + sentence + " 末##末/end");
            for (std::string token; tokens >> token;) {
                const size_t slash = token.rfind('/');
                const std::string word = token.substr(0, slash), tag = token.substr(slash + 1);
                const int32_t id = dict.Lookup(Gbk(word).c_str());
                ASSERT_GE(id, 0) << token;
                shown[id] = word;
                units.push_back({id, TagCode(tag)});
                bool unknown = false;
                for (const char* u : c.unknownWords) unknown = unknown || word == u;
                if (!unknown) {
                    if (units.size() > 1 && word != "末##末") roleView.push_back(kRoleOther);
                    continue;
                }
                const bool verb = tag == "v" || tag == "vn";
                const size_t characters = Gbk(word).size() / 2;
                for (size_t k = 1; k < characters; ++k) {
                    roleView.push_back(verb ? kRoleUnknownVerb : kRoleUnknownNoun);
                }
                roleView.push_back(verb ? kRoleUnknownVerbEnd : kRoleUnknownNounEnd);
            }
            roleView.push_back(kRoleEnd);
            engineWords += static_cast<int64_t>(units.size()) - 2;
            for (size_t i = 0; i < units.size(); ++i) {
                ++words[units[i].first];
                ++wordTags[units[i].first][units[i].second];
                ++tagTotals[units[i].second];
                if (i + 1 == units.size()) continue;
                ++pairs[{units[i].first, units[i + 1].first}];
                ++tagCells[units[i].second * kTagCount + units[i + 1].second];
            }
            for (size_t i = 0; i < roleView.size(); ++i) {
                ++roleTotals[roleView[i]];
                if (i + 1 < roleView.size()) ++roleCells[roleView[i] * kRoleCount + roleView[i + 1]];
            }
        }

        EXPECT_EQ(summary.engineSentences, static_cast<int64_t>(c.sentences.size()));
        EXPECT_EQ(summary.engineWords, engineWords);
        for (const auto& [id, count] : words) {
            EXPECT_EQ(uni.Frequency(id), count * kUnigramScale) << shown[id];
            int32_t n = 0;
            const TagEntry* entries = pos.Tags(id, &n);
            std::map<uint8_t, int32_t> stored;
            for (int32_t k = 0; k < n; ++k) stored[entries[k].tag] = entries[k].frequency;
            EXPECT_EQ(stored, wordTags[id]) << "tags of " << shown[id];
        }
        EXPECT_EQ(bi.PairCount(), static_cast<int32_t>(pairs.size()));
        for (const auto& [pair, count] : pairs) {
            EXPECT_EQ(bi.Count(pair.first, pair.second), count)
                << shown[pair.first] << " " << shown[pair.second];
        }
        // The tag transitions as counted; white space's are made up.
        for (int p = 0; p < kTagCount; ++p) {
            if (p == space) continue;
            EXPECT_EQ(tags.totals[p], tagTotals[p]) << TagTable()[p].fine;
            for (int n = 0; n < kTagCount; ++n) {
                if (n == space) continue;
                EXPECT_EQ(tags.Cell(p, n), tagCells[p * kTagCount + n])
                    << TagTable()[p].fine << " " << TagTable()[n].fine;
            }
        }
        EXPECT_EQ(roles.totals, roleTotals);
        EXPECT_EQ(roles.cells, roleCells);
        for (const char* text : c.notWords) EXPECT_EQ(dict.Lookup(Gbk(text).c_str()), -1) << text;
    }
}

TEST_F(TrainerTest, IsDeterministic) {
    TrainSummary summary;
    std::string error;
    const fs::path second = dir / "again";
    ASSERT_TRUE(TrainModel(ParseCorpus(), dir.string(), 1, 31, &summary, &error)) << error;
    ASSERT_TRUE(TrainModel(ParseCorpus(), second.string(), 1, 31, &summary, &error)) << error;
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir / "Data")) {
        ++files;
        EXPECT_EQ(ReadBytes(entry.path()), ReadBytes(second / "Data" / entry.path().filename()))
            << entry.path();
    }
    // The manifest, written last, lists every other file of the folder, and they match it.
    std::vector<morvexa::ManifestEntry> listed;
    ASSERT_TRUE(morvexa::ParseManifest(ReadBytes(dir / "Data" / morvexa::model_file::kManifest),
                                       &listed, &error))
        << error;
    EXPECT_GE(listed.size(), 15u);
    EXPECT_EQ(static_cast<size_t>(files), listed.size() + 1);
    EXPECT_EQ(morvexa::CheckManifest((dir / "Data").string()).status, morvexa::ManifestStatus::kMatches);
    EXPECT_EQ(ReadBytes(dir / "Configure.xml"), ReadBytes(second / "Configure.xml"));
}

TEST_F(TrainerTest, EngineAnalysesWithTheTrainedModel) {
    TrainSummary summary;
    std::string error;
    ASSERT_TRUE(TrainModel(ParseCorpus(), dir.string(), 1, 31, &summary, &error)) << error;
    const fs::path cwd = fs::current_path();
    fs::current_path(dir);  // the debug log goes to the working directory
    ASSERT_TRUE(MORVEXA_Init(dir.string().c_str()));
    // 我们读书，他写字。
    const char* result = MORVEXA_ParagraphProcess(
        "\xCE\xD2\xC3\xC7\xB6\xC1\xCA\xE9\xA3\xAC\xCB\xFB\xD0\xB4\xD7\xD6\xA1\xA3", 1);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(std::string(result),
              "\xCE\xD2\xC3\xC7/rr \xB6\xC1\xCA\xE9/v \xA3\xAC/wd \xCB\xFB/rr \xD0\xB4/v "
              "\xD7\xD6/n \xA1\xA3/wj ");
    // White space stays a word of its own, tagged wsp: "我们 读书\t他　写字".
    const char* spaced = MORVEXA_ParagraphProcess(
        "\xCE\xD2\xC3\xC7 \xB6\xC1\xCA\xE9\t\xCB\xFB\xA1\xA1\xD0\xB4\xD7\xD6", 1);
    ASSERT_NE(spaced, nullptr);
    EXPECT_EQ(std::string(spaced),
              "\xCE\xD2\xC3\xC7/rr  /wsp \xB6\xC1\xCA\xE9/v \t/wsp \xCB\xFB/rr \xA1\xA1/wsp "
              "\xD0\xB4/v \xD7\xD6/n ");
    MORVEXA_Exit();
    fs::current_path(cwd);
}

}  // namespace
}  // namespace morvexa
