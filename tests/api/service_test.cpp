// The service entry points: user dictionary (results, log lines, which engines
// get which dictionary, nothing lost on failure), keywords, fingerprint and
// the tag set of the output.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "api/model_stores.h"
#include "api/state.h"
#include "keywords/fingerprint.h"
#include "keywords/keywords.h"
#include "lexicon/trie.h"
#include "morvexa.h"
#include "support/test_data_dir.h"

namespace morvexa_test {
namespace {

namespace fs = std::filesystem;

// The compounds joined here are the user words the tests add, delete and import; each one appears
// inside kSentence, so a dictionary change shows up in the output as the whole compound with one
// tag, e.g. "中国人/nz ".
const std::string kZhongGuoRen = std::string(kWordZhongGuo) + kWordRen;  // 中国人
const std::string kBeiDa = std::string(kWordBeiJing) + kWordDaXue;        // 北京大学
const std::string kXiHuanXueXi = std::string(kWordXiHuan) + kWordXueXi;   // 喜欢学习
const std::string kSentence = std::string(kWordWoMen) + kWordShi + kZhongGuoRen + kFullStop +
                              kWordWoMen + kWordXiHuan + kWordXueXi + kComma + kBeiDa + kWordDe +
                              kWordXueSheng + kWordHen + kWordHao + kFullStop;

// The tests look for "word/tag " pieces, so a trailing space or slash in the piece keeps a longer
// or shorter word from matching.
bool Contains(const std::string& text, const std::string& piece) {
    return text.find(piece) != std::string::npos;
}

// Every test starts from freshly written data and no initialised engine, because TearDown calls
// MORVEXA_Exit even when a test failed halfway.
class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.Write()); }
    void TearDown() override { MORVEXA_Exit(); }
    bool Init() { return MORVEXA_Init(dir.Base().c_str()); }

    // Tests compare the whole log text, so each refused save or import must add exactly one line
    // and nothing else.
    std::string RunLogText() const { return ReadFileText(dir.BaseFile("MORVEXA30.log")); }
    std::string UserDictFile() const { return dir.DataFile("UserDict.pdat"); }
    std::string CannotSave() const { return "Cannot Save user dictionary " + UserDictFile() + ".\n"; }
    // A null result becomes the text "(null)" because building a std::string from a null pointer
    // is undefined; the comparisons then fail with a readable message.
    static std::string Main() {
        const char* result = MORVEXA_ParagraphProcess(kSentence.c_str(), 1);
        return result != nullptr ? result : "(null)";
    }
    // Uses a separate CMORVEXA30 object, so tests can tell what the main engine sees apart from
    // what an instance built at some other moment sees.
    static std::string Of(CMORVEXA30& instance) {
        const char* result = instance.ParagraphProcess(kSentence.c_str(), 1);
        return result != nullptr ? result : "(null)";
    }
    // Makes the dictionary file unwritable by putting a folder in its place.
    bool BlockUserDictFile() const {
        // Errors go to error_code, so a missing file is not an exception; only the success of
        // create_directory is reported.
        std::error_code error;
        fs::remove(UserDictFile(), error);
        return fs::create_directory(UserDictFile(), error);
    }
    std::string WriteWordList(const std::string& name, const std::string& text) const {
        // Word lists go into the scoped working directory, not the data directory, so importing
        // never touches the model files.
        const std::string path = cwd.Path() + "/" + name;
        EXPECT_TRUE(WriteFileText(path, text));
        return path;
    }

    // The failure value of each entry point: 0 for most of them, -1 for DelUsrWord. The keyword
    // count stays 3, so nothing is written through it. No dictionary file may appear.
    void ExpectEveryServiceFails() {
        const std::string list = WriteWordList("words.txt", kBeiDa + " nt\n");
        EXPECT_EQ(MORVEXA_ImportUserDict(list.c_str()), 0);
        EXPECT_EQ(MORVEXA_AddUserWord((kBeiDa + " nt").c_str()), 0);
        EXPECT_EQ(MORVEXA_DelUsrWord(kBeiDa.c_str()), -1);
        EXPECT_EQ(MORVEXA_DelUsrWord(nullptr), -1);
        EXPECT_EQ(MORVEXA_SaveTheUsrDic(), 0);
        WordResult keywords[4] = {};
        int count = 3;
        EXPECT_EQ(MORVEXA_KeyWord(keywords, &count), 0);
        EXPECT_EQ(count, 3);
        EXPECT_EQ(MORVEXA_FingerPrint(), 0);
        EXPECT_EQ(MORVEXA_SetPOSmap(0), 0);
        EXPECT_FALSE(FileExists(UserDictFile()));
    }

    // Declared before dir, so the working directory is set up first and restored only after the
    // data directory is gone.
    ScopedWorkingDir cwd;
    TestDataDir dir;
};

TEST_F(ServiceTest, EveryEntryPointFailsBeforeInitialisationAndAfterExit) {
    ExpectEveryServiceFails();
    ASSERT_TRUE(Init());
    ASSERT_TRUE(MORVEXA_Exit());
    // After Exit, every entry point must refuse again, so a successful Init leaves nothing behind
    // that keeps the services working.
    ExpectEveryServiceFails();
}

TEST_F(ServiceTest, SetPOSmapAcceptsTagSetsZeroToThree) {
    // "PKU.map" (tag set 2) spells every tag name with a leading "p".
    std::vector<std::string> names;
    // The "p" prefix makes tag set 2 visible in the output: "是/v " becomes "是/pv ".
    for (const std::string& name : dir.TagNames()) names.push_back("p" + name);
    dir.SetMapNames("PKU.map", names);
    ASSERT_TRUE(dir.Write());
    ASSERT_TRUE(Init());
    const std::string shi = std::string(kWordShi) + "/v ";
    const std::string pShi = std::string(kWordShi) + "/pv ";
    ASSERT_TRUE(Contains(Main(), shi)) << Main();

    struct Case {
        int number;
        int result;
    };
    // The last accepted number is 2; the refused 4 and -1 that follow must not change it, and
    // neither may INT_MIN earlier.
    const Case cases[] = {{3, 1}, {0, 1}, {1, 1}, {4, 0}, {-1, 0}, {INT_MIN, 0}, {2, 1},
                          {4, 0}, {-1, 0}};
    for (const Case& c : cases) EXPECT_EQ(MORVEXA_SetPOSmap(c.number), c.result) << c.number;
    // Refused numbers left tag set 2 in force for the main engine only.
    EXPECT_TRUE(Contains(Main(), pShi)) << Main();
    // Built after the switch, yet it still shows "/v ", so SetPOSmap affects the main engine only.
    CMORVEXA30 instance;
    EXPECT_TRUE(Contains(Of(instance), shi)) << Of(instance);
}

TEST_F(ServiceTest, AddUserWordCreatesTheDictionaryForTheMainEngineAndLaterInstances) {
    ASSERT_TRUE(Init());
    const morvexa::ProcessState& s = morvexa::State();
    ASSERT_EQ(s.UserDict(), nullptr);
    CMORVEXA30 before;
    const std::string plain = Of(before);
    ASSERT_FALSE(Contains(plain, kZhongGuoRen + "/")) << plain;

    // A null line is refused before any dictionary is created, so UserDict stays null.
    EXPECT_EQ(MORVEXA_AddUserWord(nullptr), 0);
    EXPECT_EQ(s.UserDict(), nullptr);
    EXPECT_EQ(MORVEXA_AddUserWord((kZhongGuoRen + " nz").c_str()), 1);
    ASSERT_NE(s.UserDict(), nullptr);
    EXPECT_TRUE(Contains(Main(), kZhongGuoRen + "/nz ")) << Main();
    EXPECT_EQ(Of(before), plain);
    CMORVEXA30 after;
    EXPECT_TRUE(Contains(Of(after), kZhongGuoRen + "/nz ")) << Of(after);

    // A refused line still reports 1 once a dictionary exists.
    EXPECT_EQ(MORVEXA_AddUserWord((kBeiDa + " abcdefgh").c_str()), 1);
    EXPECT_FALSE(Contains(Main(), kBeiDa + "/")) << Main();
    // The count stays at 1 (中国人), so the line with the unknown tag added nothing.
    EXPECT_EQ(s.UserDict()->WordCount(), 1);
}

TEST_F(ServiceTest, DelUsrWordReturnsIdsOfCurrentWordsOnly) {
    ASSERT_TRUE(Init());
    EXPECT_EQ(MORVEXA_DelUsrWord(nullptr), -1);
    EXPECT_EQ(MORVEXA_DelUsrWord(kBeiDa.c_str()), -1);  // no dictionary
    // Ids follow the order of adding: 中国人 gets 0 and 北京大学 gets 1, which DelUsrWord returns below.
    ASSERT_EQ(MORVEXA_AddUserWord((kZhongGuoRen + " nz").c_str()), 1);
    ASSERT_EQ(MORVEXA_AddUserWord((kBeiDa + " nt").c_str()), 1);
    ASSERT_TRUE(Contains(Main(), kBeiDa + "/nt ")) << Main();

    EXPECT_EQ(MORVEXA_DelUsrWord(kBeiDa.c_str()), 1);
    // A word that was already deleted gives -1, like one that was never there.
    EXPECT_EQ(MORVEXA_DelUsrWord(kBeiDa.c_str()), -1);
    EXPECT_EQ(MORVEXA_DelUsrWord(kWordBeiJing), -1);  // a prefix, never a word
    EXPECT_FALSE(Contains(Main(), kBeiDa + "/")) << Main();
    EXPECT_TRUE(Contains(Main(), kZhongGuoRen + "/nz ")) << Main();

    ASSERT_EQ(MORVEXA_AddUserWord((kBeiDa + " nt").c_str()), 1);
    EXPECT_EQ(MORVEXA_DelUsrWord(kBeiDa.c_str()), 2);  // ids are never reused
}

TEST_F(ServiceTest, SaveTheUsrDicWritesTheFileAndKeepsTheWordsWhenItCannot) {
    ASSERT_TRUE(Init());
    const morvexa::ProcessState& s = morvexa::State();
    // With no dictionary there is nothing to save: the result is 0 and no log line is written.
    EXPECT_EQ(MORVEXA_SaveTheUsrDic(), 0);  // no dictionary
    EXPECT_EQ(RunLogText(), "");

    // A dictionary that never issued an id has nothing to save and is dropped.
    ASSERT_EQ(MORVEXA_AddUserWord((kBeiDa + " abcdefgh").c_str()), 1);
    ASSERT_NE(s.UserDict(), nullptr);
    EXPECT_EQ(MORVEXA_SaveTheUsrDic(), 0);
    // Even this empty case logs the "Cannot Save" line, and the dictionary is dropped, not kept.
    EXPECT_EQ(RunLogText(), CannotSave());
    EXPECT_EQ(s.UserDict(), nullptr);
    EXPECT_FALSE(FileExists(UserDictFile()));

    ASSERT_EQ(MORVEXA_AddUserWord((kZhongGuoRen + " nz").c_str()), 1);
    ASSERT_EQ(MORVEXA_AddUserWord((kBeiDa + " nt").c_str()), 1);
    ASSERT_EQ(MORVEXA_DelUsrWord(kBeiDa.c_str()), 1);
    // Ids 0 and 1; deleting id 1 still leaves a file worth saving.
    EXPECT_EQ(MORVEXA_SaveTheUsrDic(), 1);
    morvexa::CTrie saved;
    ASSERT_TRUE(saved.Load(UserDictFile().c_str()));
    // The saved trie keeps the deleted entry: 2 words with 1 deleted, where Contains gives id 0
    // for the live word and -1 for the deleted one.
    EXPECT_EQ(saved.Contains(kZhongGuoRen.c_str()), 0);
    EXPECT_EQ(saved.Contains(kBeiDa.c_str()), -1);
    EXPECT_EQ(saved.WordCount(), 2);
    EXPECT_EQ(saved.DeletedCount(), 1);

    // An unwritable file: reported, but the dictionary and its words stay.
    ASSERT_TRUE(BlockUserDictFile());
    ASSERT_EQ(MORVEXA_AddUserWord((kXiHuanXueXi + " vn").c_str()), 1);
    const morvexa::CTrie* before = s.UserDict();
    EXPECT_EQ(MORVEXA_SaveTheUsrDic(), 0);
    // The second refusal adds a second identical line after the first.
    EXPECT_EQ(RunLogText(), CannotSave() + CannotSave());
    ASSERT_EQ(s.UserDict(), before);
    // The new word gets id 2 after ids 0 and 1, and it stays usable in the kept dictionary.
    EXPECT_EQ(s.UserDict()->Contains(kXiHuanXueXi.c_str()), 2);
    EXPECT_TRUE(Contains(Main(), kZhongGuoRen + "/nz ")) << Main();
    EXPECT_TRUE(Contains(Main(), kXiHuanXueXi + "/vn ")) << Main();
}

TEST_F(ServiceTest, ImportReplacesTheDictionaryOfEveryEngineOnlyWhenItSucceeds) {
    ASSERT_TRUE(Init());
    const morvexa::ProcessState& s = morvexa::State();
    ASSERT_EQ(MORVEXA_AddUserWord((kZhongGuoRen + " nz").c_str()), 1);
    CMORVEXA30 instance;  // built with the added dictionary
    ASSERT_TRUE(Contains(Of(instance), kZhongGuoRen + "/nz ")) << Of(instance);
    const morvexa::CTrie* current = s.UserDict();

    // Nothing to import: the current dictionary stays.
    const std::string missing = cwd.Path() + "/no-such-list.txt";
    const std::string empty = WriteWordList("empty.txt", "\n  \n");
    // Each refusal logs one line with the path as given; the null path appears as an empty name.
    EXPECT_EQ(MORVEXA_ImportUserDict(missing.c_str()), 0);
    EXPECT_EQ(MORVEXA_ImportUserDict(empty.c_str()), 0);
    EXPECT_EQ(MORVEXA_ImportUserDict(nullptr), 0);
    EXPECT_EQ(RunLogText(), "Cannot Open user dictionary txt " + missing + ".\n" +
                                "Cannot Open user dictionary txt " + empty + ".\n" +
                                "Cannot Open user dictionary txt .\n");
    EXPECT_EQ(s.UserDict(), current);
    EXPECT_TRUE(Contains(Main(), kZhongGuoRen + "/nz ")) << Main();
    // A refused import writes no file, so the dictionary added before stays unsaved.
    EXPECT_FALSE(FileExists(UserDictFile()));

    // A successful import is saved and handed to the main engine and every
    // instance; the first line of a word wins.
    const std::string list =
        WriteWordList("words.txt", kBeiDa + " nt\n" + kXiHuanXueXi + "\n" + kBeiDa + " x\n");
    // Three lines give two words, because the repeated 北京大学 line with tag x is ignored. Ids follow
    // line order: 北京大学 gets 0 and 喜欢学习 gets 1.
    EXPECT_EQ(MORVEXA_ImportUserDict(list.c_str()), 2);
    morvexa::CTrie saved;
    ASSERT_TRUE(saved.Load(UserDictFile().c_str()));
    EXPECT_EQ(saved.Contains(kBeiDa.c_str()), 0);
    EXPECT_EQ(saved.Contains(kXiHuanXueXi.c_str()), 1);
    for (const std::string& result : {Main(), Of(instance)}) {
        EXPECT_TRUE(Contains(result, kBeiDa + "/nt ")) << result;
        // A line without a tag gives the word the tag n.
        EXPECT_TRUE(Contains(result, kXiHuanXueXi + "/n ")) << result;
        // The import replaces the added dictionary entirely, so 中国人 is no longer one word, even
        // for the instance built earlier.
        EXPECT_FALSE(Contains(result, kZhongGuoRen + "/")) << result;
    }

    // An import that cannot be saved leaves the imported dictionary in place.
    ASSERT_TRUE(BlockUserDictFile());
    const std::string logBefore = RunLogText();
    const std::string other = WriteWordList("other.txt", kZhongGuoRen + " nz\n");
    // The refused save gives 0 and one log line; the engines keep the earlier imported words and
    // do not get 中国人.
    EXPECT_EQ(MORVEXA_ImportUserDict(other.c_str()), 0);
    EXPECT_EQ(RunLogText(), logBefore + CannotSave());
    for (const std::string& result : {Main(), Of(instance)}) {
        EXPECT_TRUE(Contains(result, kBeiDa + "/nt ")) << result;
        EXPECT_FALSE(Contains(result, kZhongGuoRen + "/")) << result;
    }
}

TEST_F(ServiceTest, KeyWordAndFingerPrintWorkOnTheLastRecordAnalysis) {
    ASSERT_TRUE(Init());
    std::vector<WordResult> keywords(64);
    // -7 is a marker: any write to count would show up as a changed value.
    int count = -7;
    // Before any record analysis the last analysed text is empty: no records.
    EXPECT_EQ(MORVEXA_KeyWord(keywords.data(), &count), 1);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(MORVEXA_FingerPrint(), 0);
    EXPECT_EQ(MORVEXA_KeyWord(nullptr, &count), 0);
    EXPECT_EQ(MORVEXA_KeyWord(keywords.data(), nullptr), 0);

    // The sentence is doubled so that its words repeat within the analysed text.
    const std::string text = kSentence + kSentence;
    int records = 0;
    const WordResult* analysed = MORVEXA_ParagraphProcessA(text.c_str(), &records);
    ASSERT_NE(analysed, nullptr);
    ASSERT_GT(records, 0);
    ASSERT_LE(records, static_cast<int>(keywords.size()));

    // The same extraction as the keyword code over the engine's records, the
    // kept text and the tag set in force.
    std::vector<WordResult> expected(static_cast<size_t>(records));
    int32_t expectedCount = 0;
    ASSERT_EQ(morvexa::ExtractKeywords(text.c_str(), records, analysed, expected.data(),
                                       &expectedCount, morvexa::State().model->tagMaps[0].get()),
              1);
    ASSERT_GT(expectedCount, 1);
    EXPECT_EQ(MORVEXA_KeyWord(keywords.data(), &count), 1);
    ASSERT_EQ(count, expectedCount);
    // Byte-for-byte equality, so ids, tags, offsets and weights must all match the direct
    // extraction.
    EXPECT_EQ(std::memcmp(keywords.data(), expected.data(), sizeof(WordResult) * count), 0);
    // Keywords come out in order of falling weight.
    for (int i = 1; i < count; ++i) EXPECT_GE(keywords[i - 1].weight, keywords[i].weight);

    const int32_t fingerprint = MORVEXA_FingerPrint();
    EXPECT_NE(fingerprint, 0);
    // The fingerprint is computed from the kept text and the extracted keywords, not from the
    // latest ParagraphProcess text.
    EXPECT_EQ(fingerprint, morvexa::ComputeFingerprint(text.c_str(), expected.data(), count));
    // Text analysis changes neither the records nor the kept text.
    MORVEXA_ParagraphProcess(kWordHao, 1);
    EXPECT_EQ(MORVEXA_FingerPrint(), fingerprint);

    // An analysis without records: the count is left alone, no fingerprint.
    ASSERT_EQ(MORVEXA_GetParagraphProcessAWordCount(""), 0);
    count = -7;
    EXPECT_EQ(MORVEXA_KeyWord(keywords.data(), &count), 1);
    // The record analysis of "" replaced the kept text, so the keywords of the doubled sentence
    // are gone.
    EXPECT_EQ(count, -7);
    EXPECT_EQ(MORVEXA_FingerPrint(), 0);
}

}  // namespace
}  // namespace morvexa_test
