// The result string and the result records of hand-made merged sentences:
// format, sentence-end characters, user words, reduplication after "一".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "api/logs.h"
#include "bare_engine.h"
#include "support/test_data_dir.h"
#include "output/tag_names.h"

namespace {

using morvexa::WordItem;
using namespace morvexa_test;

// GBK characters.
const char* const kYi = "\xD2\xBB";    // 一
// Tests how CMainSystem turns merged sentences into output. AppendResultText writes each word
// followed by a slash, its tag name and a space, or the word and a space when untagged.
// AppendResultRecords gives one WordResult per word, with start, length, tag name, tag index, word
// id and kind. Both paths join items covered exactly by a user-dictionary word, and join a
// numeral-one item with the two equal one-character items after it. The fixture clears earlier
// output before each append; later tests cover the tag-name field, engine settings and
// construction with missing components.
const char* const kBu = "\xB2\xBD";    // 步
const char* const kZou = "\xD7\xDF";   // 走
const char* const kEr = "\xB6\xFE";    // 二
const char* const kStop = "\xA1\xA3";  // 。

// Word ids of the hand-made items. Through TestIds the engine treats kYiId as numeral one,
// kNumberId as a number, kTimeId as a time word and kEndId as the sentence end.
constexpr int32_t kYiId = 5;
constexpr int32_t kNumberId = 3;
constexpr int32_t kTimeId = 4;
constexpr int32_t kEndId = 1;
constexpr int32_t kBuId = 7;
constexpr int32_t kZouId = 8;

// The special word ids of the hand-made sentences below.
morvexa::SpecialWordIds TestIds(int32_t numeralOne = kYiId) {
    // numeralOne is a parameter so the reduplication cases can pass -1 or 0. Id 41 is also used by
    // the person-name item in RecordFieldsAndKinds.
    morvexa::SpecialWordIds ids;
    ids.sentenceEnd = kEndId;
    ids.number = kNumberId;
    ids.timeWord = kTimeId;
    ids.numeralOne = numeralOne;
    ids.stringWord = 40;
    ids.personName = 41;
    ids.placeName = 42;
    ids.organisation = 43;
    ids.properNoun = 44;
    return ids;
}

class OutputTest : public ::testing::Test {
protected:
    BareStores stores;
    morvexa::CTrie userDict;
    // Built with TestIds, so the ids above have their special meaning for this engine.
    std::unique_ptr<morvexa::CMainSystem> engine = stores.Engine(TestIds());

    // Output of one sentence as text (result string reset first).
    std::string Text(const std::string& text, std::vector<WordItem> items, int tagged) {
        engine->ParagraphProcess(nullptr, 0);
        // tagged 1 writes word/tag and 0 writes the word alone, each followed by a space.
        engine->AppendResultText(text.c_str(), items.data(), static_cast<int32_t>(items.size()),
                                 tagged);
        return engine->ResultText();
    }

    std::vector<WordResult> Records(const std::string& text, std::vector<WordItem> items,
                                    int32_t offset = 0) {
        // A null paragraph clears the records, so only this sentence's records are returned.
        // offset is added to each record's start.
        engine->ParagraphProcessA(nullptr);
        const int32_t count = engine->AppendResultRecords(
            text.c_str(), items.data(), static_cast<int32_t>(items.size()), offset);
        EXPECT_EQ(count, engine->RecordCount());
        return std::vector<WordResult>(engine->Records(), engine->Records() + count);
    }

    void UseUserWords(std::initializer_list<const char*> lines) {
        // Each line is a word and a tag name separated by a space, and AddWord must report at
        // least one word added. The trie becomes the engine's user dictionary only after all words
        // are in.
        for (const char* line : lines) ASSERT_GE(userDict.AddWord(line), 1) << line;
        engine->SetUserDict(&userDict);
    }
};

TEST_F(OutputTest, WordsAreFollowedByTagAndSpace) {
    const auto items = MakeSentence({{2, 20, kTagN}, {3, 21, kTagV}, {1, 22, kTagNoName}});
    // kTagNoName has an empty name, so F keeps its slash but shows no tag.
    EXPECT_EQ(Text("ABCDEF", items, 1), "AB/n CDE/v F/ ");
    EXPECT_EQ(Text("ABCDEF", items, 0), "AB CDE F ");
    // Tag map 3 prints other names: tag 0 becomes N and tag 1 becomes V.
    ASSERT_TRUE(engine->SetPOSmap(3));
    EXPECT_EQ(Text("ABCDEF", MakeSentence({{2, 20, 0}, {3, 21, 1}}), 1), "AB/N CDE/V ");
}

TEST_F(OutputTest, SentencesAccumulateInTheResultString) {
    engine->ParagraphProcess(nullptr, 0);
    auto first = MakeSentence({{2, 20, kTagN}});
    auto second = MakeSentence({{1, 21, kTagV}});
    // The count 3 is the one item plus the begin and end items that MakeSentence adds.
    engine->AppendResultText("AB", first.data(), 3, 1);
    // The return value is the length of the whole accumulated string, 9 bytes here, not just the
    // part this call added.
    const size_t length = engine->AppendResultText("C", second.data(), 3, 1);
    EXPECT_STREQ(engine->ResultText(), "AB/n C/v ");
    EXPECT_EQ(length, std::strlen("AB/n C/v "));
}

TEST_F(OutputTest, LineEndItemsHaveNoTagNoSpaceAndNoRecord) {
    const std::string text = std::string("AB") + "\r\n";
    // The line-end item's \r\n is copied as is, with no tag or trailing space, and gives no
    // record, so only AB makes one.
    const auto items = MakeSentence({{2, 20, kTagN}, {2, kEndId, kTagW, morvexa::kMarkLineEnd}});
    EXPECT_EQ(Text(text, items, 1), "AB/n \r\n");
    EXPECT_EQ(Text(text, items, 0), "AB \r\n");
    const auto records = Records(text, items);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].length, 2);
}

TEST_F(OutputTest, RecordFieldsAndKinds) {
    // With offset 100, starts run 100, 102, 106 and 108. The time word and the item marked as a
    // person name report word id -1, and the marked item is the only one with kind 2. The
    // kTagNoName item keeps its id and gets an empty tag name.
    const auto items = MakeSentence({{2, 20, kTagN},
                                     {4, kTimeId, kTagV},
                                     {2, 41, kTagN, morvexa::kMarkPersonName},
                                     {1, 22, kTagNoName}});
    const auto records = Records("ABCDEFGHI", items, 100);
    ASSERT_EQ(records.size(), 4u);
    const struct {
        int32_t start, length;
        const char* tag;
        int32_t tagIndex, wordId, kind;
    } expected[] = {{100, 2, "n", kTagN, 20, 0},
                    {102, 4, "v", kTagV, -1, 0},
                    {106, 2, "n", kTagN, -1, 2},
                    {108, 1, "", kTagNoName, 22, 0}};
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].start, expected[i].start);
        EXPECT_EQ(records[i].length, expected[i].length);
        EXPECT_STREQ(records[i].tag, expected[i].tag);
        // Every record's tag field has a zero in its last byte.
        EXPECT_EQ(records[i].tag[7], '\0');
        EXPECT_EQ(records[i].tagIndex, expected[i].tagIndex);
        EXPECT_EQ(records[i].wordId, expected[i].wordId);
        EXPECT_EQ(records[i].kind, expected[i].kind);
    }
}

TEST_F(OutputTest, UserWordsJoinExactlyCoveredItems) {
    UseUserWords({"ABC nz", "D v", "XY a", "GHIJ a"});
    struct Case {
        const char* name;
        std::string text;
        std::vector<WordItem> items;
        const char* tagged;
        const char* untagged;
    };
    // A user word joins items only when it starts and ends on item boundaries within the sentence.
    // ABC covers A and BC, and D is one item. XY ends inside YZ. GHIJ runs past the items G and
    // HI, which cover only three bytes.
    const std::vector<Case> cases = {
        {"several items", "ABCD", MakeSentence({{1, 20, kTagN}, {2, 21, kTagN}, {1, 22, kTagN}}),
         "ABC/nz D/v ", "ABC D "},
        {"ending inside an item", "XYZ", MakeSentence({{1, 20, kTagN}, {2, 21, kTagN}}),
         "X/n YZ/n ", "X YZ "},
        {"running past the sentence", "GHIJ", MakeSentence({{1, 20, kTagN}, {2, 21, kTagN}}),
         "G/n HI/n ", "G HI "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(c.text, c.items, 1), c.tagged);
        EXPECT_EQ(Text(c.text, c.items, 0), c.untagged);
    }

    // ABC joins A with the person-marked BC, and D covers one marked item. Both become user-word
    // records of kind 1, and the user tag replaces the item tags.
    const auto records =
        Records("ABCD", MakeSentence({{1, 20, kTagN}, {2, 21, kTagN, morvexa::kMarkPersonName},
                                      {1, 22, kTagN, morvexa::kMarkPersonName}}));
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].length, 3);
    EXPECT_STREQ(records[0].tag, "nz");
    EXPECT_EQ(records[0].tagIndex, 255) << "nz is not in the map";
    EXPECT_EQ(records[0].wordId, -1);
    EXPECT_EQ(records[0].kind, 1);
    EXPECT_EQ(records[1].start, 3);
    EXPECT_STREQ(records[1].tag, "v");
    EXPECT_EQ(records[1].tagIndex, kTagV);
    EXPECT_EQ(records[1].kind, 1) << "a user word over one marked item";
}

// Joins GBK character constants and ASCII pieces into one string.
std::string Cat(std::initializer_list<const char*> parts) {
    std::string text;
    for (const char* part : parts) text += part;
    return text;
}

TEST_F(OutputTest, ReduplicationAfterYiJoinsThreeItems) {
    const std::string text = Cat({kYi, kBu, kBu, kZou});
    // 一, 步, 步 and 走 are two bytes each. 一 carries the numeral-one id and the two 步 items share an
    // id, so the first three join into one 6-byte item tagged m, and 走 starts at byte 6.
    const auto items = MakeSentence(
        {{2, kYiId, kTagM}, {2, kBuId, kTagQ}, {2, kBuId, kTagQ}, {2, kZouId, kTagV}});
    EXPECT_EQ(Text(text, items, 1), Cat({kYi, kBu, kBu, "/m ", kZou, "/v "}));
    EXPECT_EQ(Text(text, items, 0), Cat({kYi, kBu, kBu, " ", kZou, " "}));
    const auto records = Records(text, items);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].length, 6);
    EXPECT_EQ(records[0].wordId, -1) << "number placeholder";
    EXPECT_EQ(records[0].tagIndex, kTagM);
    EXPECT_STREQ(records[0].tag, "m");
    EXPECT_EQ(records[1].start, 6);
}

TEST_F(OutputTest, ReduplicationIsRefusedUnlessAllConditionsHold) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<WordItem> items;
        int32_t numeralOne;
        const char* userWord;
        std::string expected;
    };
    // Items 一 and 。 with kEndId, then the end item. The end item is also given kEndId, so the
    // second and third ids are equal and only the sentence-end condition can refuse the join.
    auto stopEnd = MakeSentence({{2, kYiId, kTagM}, {2, kEndId, kTagW}});
    stopEnd.back().wordId = kEndId;
    // Each case breaks one condition. In the unknown-words case both ids are -1 and still equal.
    // With numeralOne -1, a first id of -1 is not taken as numeral one. A four-byte second item is
    // refused. In the last case 二 gets user id 0, equal to numeralOne 0, yet its item id is 9, so
    // nothing joins and the user word only retags 二 as a.
    const std::vector<Case> cases = {
        {"different words", Cat({kYi, kBu, kZou}),
         MakeSentence({{2, kYiId, kTagM}, {2, kBuId, kTagQ}, {2, kZouId, kTagV}}), kYiId,
         nullptr, Cat({kYi, "/m ", kBu, "/q ", kZou, "/v "})},
        {"unknown words", Cat({kYi, kBu, kBu}),
         MakeSentence({{2, kYiId, kTagM}, {2, -1, kTagQ}, {2, -1, kTagQ}}), kYiId, nullptr,
         Cat({kYi, "/m ", kBu, "/q ", kBu, "/q "})},
        {"no numeral-one id", Cat({kYi, kBu, kBu}),
         MakeSentence({{2, -1, kTagM}, {2, kBuId, kTagQ}, {2, kBuId, kTagQ}}), -1, nullptr,
         Cat({kYi, "/m ", kBu, "/q ", kBu, "/q "})},
        {"second item longer than one character", Cat({kYi, kBu, kBu, kBu, kBu}),
         MakeSentence({{2, kYiId, kTagM}, {4, kBuId, kTagQ}, {4, kBuId, kTagQ}}), kYiId, nullptr,
         Cat({kYi, "/m ", kBu, kBu, "/q ", kBu, kBu, "/q "})},
        {"third item is the sentence end", Cat({kYi, kStop}), stopEnd, kYiId, nullptr,
         Cat({kYi, "/m ", kStop, "/w "})},
        {"a user id equal to the numeral-one id", Cat({kEr, kBu, kBu}),
         MakeSentence({{2, 9, kTagM}, {2, kBuId, kTagQ}, {2, kBuId, kTagQ}}), 0,
         "\xB6\xFE a", Cat({kEr, "/a ", kBu, "/q ", kBu, "/q "})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new engine so it can set its own numeral-one id.
        engine = stores.Engine(TestIds(c.numeralOne));
        morvexa::CTrie trie;
        if (c.userWord != nullptr) {
            ASSERT_EQ(trie.AddWord(c.userWord), 1);
            // The trie gives its first word id 0, which must equal numeralOne 0 in the collision
            // case.
            ASSERT_EQ(trie.Contains(kEr), c.numeralOne) << "the user id must collide";
            engine->SetUserDict(&trie);
        }
        EXPECT_EQ(Text(c.text, c.items, 1), c.expected);
        // Detaches the trie before it goes out of scope at the end of the iteration.
        engine->SetUserDict(nullptr);
    }
}

TEST(TagNameFieldTest, CopiesAtMostSevenBytesAndZeroFills) {
    char field[8];
    std::memset(field, 'x', sizeof field);
    // toolongname is cut to its first seven bytes, and the eighth byte is zero. For v, every byte
    // after it is zeroed, overwriting the x filler.
    morvexa::CopyTagName(field, "toolongname");
    EXPECT_EQ(std::string(field, 8), std::string("toolong\0", 8));
    morvexa::CopyTagName(field, "v");
    EXPECT_EQ(std::string(field, 8), std::string("v\0\0\0\0\0\0\0", 8));
}

TEST(EngineSettingsTest, TagSetUserWordsAndFileProcessEx) {
    BareStores stores;
    auto engine = stores.Engine();
    // Maps 0 to 3 are accepted. 4 and -1 are refused and leave the default 0.
    EXPECT_FALSE(engine->SetPOSmap(4));
    EXPECT_FALSE(engine->SetPOSmap(-1));
    EXPECT_EQ(engine->GetPOSmap(), 0);
    EXPECT_TRUE(engine->SetPOSmap(3));
    EXPECT_EQ(engine->GetPOSmap(), 3);

    // Without a user dictionary, AddUserWord returns 0 and DelUsrWord returns -1. Once the trie is
    // set, the word lands in it with id 0, the first delete returns 0 and a second delete returns
    // -1.
    EXPECT_EQ(engine->AddUserWord("AB n"), 0);
    EXPECT_EQ(engine->DelUsrWord("AB"), -1);
    morvexa::CTrie trie;
    EXPECT_TRUE(engine->SetUserDict(&trie));
    EXPECT_EQ(engine->AddUserWord("AB n"), 1);
    EXPECT_EQ(trie.Contains("AB"), 0);
    EXPECT_EQ(engine->DelUsrWord("AB"), 0);
    EXPECT_EQ(engine->DelUsrWord("AB"), -1);
    EXPECT_TRUE(engine->FileProcessEx(nullptr, nullptr));
}

TEST(EngineConstructionTest, MissingComponentsAreLoggedAndLeaveAnUnusableEngine) {
    const std::string folder = MakeTempDir();
    const std::string logPath = folder + "/run.log";
    ASSERT_TRUE(morvexa::OpenRunLog(logPath.c_str()));
    BareStores stores;
    // Differs from a working engine only in the null first argument, where stores.charset goes;
    // the log shows that CPreProcess is then not built.
    morvexa::CMainSystem noPreProcessor(nullptr, stores.core.get(), &stores.unigram,
                                        &stores.bigram, nullptr, nullptr, nullptr,
                                        &stores.coreTags, nullptr, nullptr, stores.mapTable,
                                        &stores.coreContext, &stores.roleTable,
                                        &stores.roleContext, &stores.automaton);
    // Here the third argument, where stores.unigram goes, is null, and CSegment is not built.
    morvexa::CMainSystem noSegmenter(&stores.charset, stores.core.get(), nullptr, &stores.bigram,
                                     nullptr, nullptr, nullptr, &stores.coreTags, nullptr,
                                     nullptr, stores.mapTable, &stores.coreContext,
                                     &stores.roleTable, &stores.roleContext, &stores.automaton);
    // The log is closed before its text is read back.
    morvexa::CloseRunLog();
    EXPECT_EQ(ReadFileText(logPath),
              "Cannot build object CPreProcess.\nCannot build object CSegment.\n");
    for (morvexa::CMainSystem* engine : {&noPreProcessor, &noSegmenter}) {
        EXPECT_FALSE(engine->Usable());
        // An unusable engine returns an empty string and zero records instead of processing the
        // text.
        EXPECT_STREQ(engine->ParagraphProcess("AB", 1), "");
        EXPECT_EQ(engine->ParagraphProcessA("AB"), 0);
    }
    // A fully built engine over the same stores is usable, so the failures above come from the
    // null arguments.
    EXPECT_TRUE(stores.Engine()->Usable());
    std::remove(logPath.c_str());
    std::remove(folder.c_str());
}

}  // namespace
