// The header-only C++ interface (morvexa.hpp, morvexa_utf8.hpp) over a small
// data set written by the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "morvexa.hpp"
#include "morvexa_utf8.hpp"
#include "support/test_data_dir.h"

namespace morvexa_test {
namespace {

const std::string kZhongGuoRen = std::string(kWordZhongGuo) + kWordRen;  // 中国人
const std::string kBeiDa = std::string(kWordBeiJing) + kWordDaXue;        // 北京大学
// 我们是中国人。北京大学的学生喜欢学习，学生今天很好。
const std::string kSentence = std::string(kWordWoMen) + kWordShi + kZhongGuoRen + kFullStop +
                              kBeiDa + kWordDe + kWordXueSheng + kWordXiHuan + kWordXueXi +
                              kComma + kWordXueSheng + kWordJinTian + kWordHen + kWordHao +
                              kFullStop;

// The tagged text the words of an analysis spell: "word/tag " each.
std::string Spell(const std::vector<morvexa::Word>& words) {
    std::string text;
    for (const morvexa::Word& word : words) text += word.text + "/" + word.tag + " ";
    return text;
}

const morvexa::Word* FindWord(const std::vector<morvexa::Word>& words, const std::string& text) {
    for (const morvexa::Word& word : words) {
        if (word.text == text) return &word;
    }
    return nullptr;
}

class CxxApiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.Write()); }

    ScopedWorkingDir cwd;
    TestDataDir dir;
};

TEST_F(CxxApiTest, LibraryThrowsOnABadBaseDirectoryAndCanBeBuiltAfterwards) {
    const std::string missing = cwd.Path() + "/no-such-model";
    EXPECT_THROW(morvexa::Library{missing}, morvexa::Error);
    ASSERT_TRUE(dir.RemoveDataFile("CoreDict.pdat"));
    EXPECT_THROW(morvexa::Library{dir.Base()}, morvexa::Error);
    EXPECT_THROW(morvexa::Library(std::string("a\0b", 3)), std::invalid_argument);

    ASSERT_TRUE(dir.Write());
    morvexa::Library library(dir.Base());
    EXPECT_FALSE(library.Segment(kSentence).empty());
}

TEST_F(CxxApiTest, OnlyOneLibraryExistsAtATime) {
    {
        morvexa::Library first(dir.Base());
        EXPECT_THROW(morvexa::Library{dir.Base()}, morvexa::Error);
        EXPECT_FALSE(first.Segment(kSentence).empty());  // the refused one released nothing
    }
    // Initialised through the C interface: a Library would end that state.
    ASSERT_TRUE(MORVEXA_Init(dir.Base().c_str()));
    EXPECT_THROW(morvexa::Library{dir.Base()}, morvexa::Error);
    EXPECT_NE(MORVEXA_ParagraphProcess(kSentence.c_str(), 1), nullptr);
    MORVEXA_Exit();

    morvexa::Library again(dir.Base());
    EXPECT_FALSE(again.Segment(kSentence).empty());
}

TEST_F(CxxApiTest, SegmentAndAnalyzeAgree) {
    morvexa::Library library(dir.Base());
    const std::string tagged = library.Segment(kSentence);
    const std::vector<morvexa::Word> words = library.Analyze(kSentence);
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(Spell(words), tagged);

    // The words tile the text: each one's bytes sit at its offset.
    int next = 0;
    std::string untagged;
    for (const morvexa::Word& word : words) {
        EXPECT_EQ(word.start, next) << word.text;
        EXPECT_EQ(static_cast<size_t>(word.length), word.text.size());
        EXPECT_EQ(kSentence.compare(static_cast<size_t>(word.start), word.text.size(), word.text), 0);
        EXPECT_EQ(word.kind, morvexa::WordKind::Ordinary) << word.text;
        next = word.start + word.length;
        untagged += word.text + " ";
    }
    EXPECT_EQ(static_cast<size_t>(next), kSentence.size());
    EXPECT_EQ(library.Segment(kSentence, false), untagged);

    const morvexa::Word* shi = FindWord(words, kWordShi);
    ASSERT_NE(shi, nullptr);
    EXPECT_EQ(shi->tag, "v");
    EXPECT_EQ(shi->tagIndex, dir.TagCode("v"));
    EXPECT_EQ(shi->wordId, dir.WordId(kWordShi));

    EXPECT_EQ(library.Segment(""), "");
    EXPECT_TRUE(library.Analyze("").empty());
    // The engine reads zero-terminated text: an inner zero byte is refused.
    const std::string withZero = std::string(kWordWoMen) + '\0' + kWordShi;
    EXPECT_THROW(library.Segment(withZero), std::invalid_argument);
    EXPECT_THROW(library.Analyze(withZero), std::invalid_argument);
}

TEST_F(CxxApiTest, TagSetsChangeTheTagNames) {
    // Each map spells every tag name with a prefix of its own.
    struct Case {
        morvexa::TagSet tagSet;
        std::string mapFile;
        std::string prefix;
    };
    const std::vector<Case> cases = {{morvexa::TagSet::First, TestDataDir::kTagMapFiles[0], "f"},
                                     {morvexa::TagSet::Pku, TestDataDir::kTagMapFiles[1], "p"},
                                     {morvexa::TagSet::PkuFirst, TestDataDir::kTagMapFiles[2], "q"},
                                     {morvexa::TagSet::Fine, "", ""}};
    for (const Case& c : cases) {
        if (c.mapFile.empty()) continue;
        std::vector<std::string> names;
        for (const std::string& name : dir.TagNames()) names.push_back(c.prefix + name);
        dir.SetMapNames(c.mapFile, names);
    }
    ASSERT_TRUE(dir.Write());
    morvexa::Library library(dir.Base());
    const std::vector<morvexa::Word> fine = library.Analyze(kSentence);

    for (const Case& c : cases) {
        library.SetTagSet(c.tagSet);
        const std::vector<morvexa::Word> words = library.Analyze(kSentence);
        ASSERT_EQ(words.size(), fine.size()) << c.prefix;
        for (size_t i = 0; i < words.size(); ++i) {
            EXPECT_EQ(words[i].text, fine[i].text);
            EXPECT_EQ(words[i].tag, c.prefix + fine[i].tag) << i;
        }
        EXPECT_EQ(library.Segment(kSentence), Spell(words)) << c.prefix;
    }
}

TEST_F(CxxApiTest, UserWordsJoinAnalysesUntilDeleted) {
    morvexa::Library library(dir.Base());
    ASSERT_EQ(FindWord(library.Analyze(kSentence), kZhongGuoRen), nullptr);

    library.AddUserWord(kZhongGuoRen, "nz");
    std::vector<morvexa::Word> words = library.Analyze(kSentence);
    const morvexa::Word* user = FindWord(words, kZhongGuoRen);
    ASSERT_NE(user, nullptr) << library.Segment(kSentence);
    EXPECT_EQ(user->tag, "nz");
    EXPECT_EQ(user->kind, morvexa::WordKind::User);
    EXPECT_EQ(user->wordId, -1);
    EXPECT_NE(library.Segment(kSentence).find(kZhongGuoRen + "/nz "), std::string::npos);

    EXPECT_TRUE(library.DeleteUserWord(kZhongGuoRen));
    EXPECT_FALSE(library.DeleteUserWord(kZhongGuoRen));
    EXPECT_FALSE(library.DeleteUserWord(kBeiDa));
    EXPECT_EQ(FindWord(library.Analyze(kSentence), kZhongGuoRen), nullptr);

    // Lines the dictionary would misread or refuse are rejected before it sees them.
    const std::pair<std::string, std::string> refused[] = {
        {"", "n"},
        {kWordWoMen + std::string(" ") + kWordShi, "n"},
        {kZhongGuoRen, "abcdefgh"},
        {kZhongGuoRen, ""},
        {kZhongGuoRen, "n\tz"},
        {std::string(kWordWoMen) + '\0', "n"},
        {std::string(1024, 'a'), "n"},
    };
    for (const auto& [word, tag] : refused) {
        EXPECT_THROW(library.AddUserWord(word, tag), std::invalid_argument) << word << "|" << tag;
    }
    library.AddUserWord(std::string(1023, 'a'));  // the longest word is taken
}

TEST_F(CxxApiTest, ImportedUserDictionaryIsUsedAndSaved) {
    morvexa::Library library(dir.Base());
    const std::string list = cwd.Path() + "/words.txt";
    ASSERT_TRUE(WriteFileText(list, kZhongGuoRen + " nz\n" + kBeiDa + " nt\n"));
    EXPECT_EQ(library.ImportUserDict(list), 2);
    EXPECT_EQ(library.ImportUserDict(cwd.Path() + "/missing.txt"), 0);
    const std::vector<morvexa::Word> words = library.Analyze(kSentence);
    ASSERT_NE(FindWord(words, kBeiDa), nullptr);
    EXPECT_EQ(FindWord(words, kBeiDa)->tag, "nt");

    const std::string saved = dir.DataFile("UserDict.pdat");
    ASSERT_TRUE(std::remove(saved.c_str()) == 0);
    EXPECT_TRUE(library.SaveUserDict());
    EXPECT_TRUE(FileExists(saved));
}

TEST_F(CxxApiTest, KeywordsAndFingerprintDescribeTheLastAnalysis) {
    morvexa::Library library(dir.Base());
    EXPECT_TRUE(library.Keywords(5).empty());
    EXPECT_EQ(library.Fingerprint(), 0);

    const std::vector<morvexa::Word> words = library.Analyze(kSentence);
    std::set<std::string> distinct;
    for (const morvexa::Word& word : words) distinct.insert(word.text);

    const std::vector<morvexa::Keyword> all = library.Keywords(words.size() + 10);
    ASSERT_FALSE(all.empty());
    EXPECT_LE(all.size(), distinct.size());
    std::set<std::string> seen;
    for (size_t i = 0; i < all.size(); ++i) {
        const morvexa::Keyword& keyword = all[i];
        EXPECT_TRUE(seen.insert(keyword.text).second) << "repeated keyword " << i;
        EXPECT_EQ(kSentence.compare(static_cast<size_t>(keyword.start), keyword.text.size(),
                                    keyword.text), 0);
        if (i > 0) {
            EXPECT_GE(all[i - 1].weight, keyword.weight) << i;
        }
    }

    const std::vector<morvexa::Keyword> top = library.Keywords(2);
    ASSERT_EQ(top.size(), std::min<size_t>(2, all.size()));
    for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(top[i].text, all[i].text);
    EXPECT_TRUE(library.Keywords(0).empty());

    // Segment keeps the last analysis; the fingerprint follows Analyze's text.
    const std::int32_t print = library.Fingerprint();
    EXPECT_NE(print, 0);
    library.Segment(kBeiDa);
    EXPECT_EQ(library.Fingerprint(), print);
    EXPECT_EQ(library.Keywords(2).front().text, all.front().text);
    library.Analyze(kBeiDa + kWordDe + kWordXueSheng);
    EXPECT_NE(library.Fingerprint(), print);
    library.Analyze(kSentence);
    EXPECT_EQ(library.Fingerprint(), print);

    // Among words of one tag and length the most frequent weighs most.
    const std::string repeated = std::string(kWordXueSheng) + kComma + kWordDaXue + kComma +
                                 kWordXueSheng + kComma + kWordXueSheng + kFullStop;
    library.Analyze(repeated);
    const std::vector<morvexa::Keyword> first = library.Keywords(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].text, kWordXueSheng);
    EXPECT_EQ(first[0].start, 0);

    library.Analyze("");
    EXPECT_TRUE(library.Keywords(5).empty());
    EXPECT_EQ(library.Fingerprint(), 0);
}

TEST_F(CxxApiTest, EnginesOnTwoThreadsMatchTheLibrary) {
    morvexa::Library library(dir.Base());
    library.AddUserWord(kZhongGuoRen, "nz");
    const std::string expected = library.Segment(kSentence);
    const std::string expectedPlain = library.Segment(kSentence, false);
    ASSERT_NE(expected.find(kZhongGuoRen + "/nz "), std::string::npos);

    constexpr int kRounds = 50;
    std::vector<std::string> results[2];
    std::vector<std::thread> threads;
    for (auto& out : results) {
        threads.emplace_back([&library, &out] {
            morvexa::Engine engine(library);
            for (int i = 0; i < kRounds; ++i) {
                out.push_back(engine.Segment(kSentence, i % 2 == 0));
            }
        });
    }
    // The library's own engine keeps working meanwhile.
    for (int i = 0; i < kRounds; ++i) EXPECT_EQ(library.Segment(kSentence), expected);
    for (std::thread& thread : threads) thread.join();
    for (const auto& out : results) {
        ASSERT_EQ(out.size(), static_cast<size_t>(kRounds));
        for (int i = 0; i < kRounds; ++i) {
            EXPECT_EQ(out[static_cast<size_t>(i)], i % 2 == 0 ? expected : expectedPlain) << i;
        }
    }
}

TEST_F(CxxApiTest, EnginesMoveAndKeepTheFineTagSet) {
    std::vector<std::string> pku;
    for (const std::string& name : dir.TagNames()) pku.push_back("p" + name);
    dir.SetMapNames(TestDataDir::kTagMapFiles[1], pku);
    ASSERT_TRUE(dir.Write());
    morvexa::Library library(dir.Base());
    const std::string fine = library.Segment(kSentence);

    morvexa::Engine first(library);
    morvexa::Engine second(std::move(first));
    EXPECT_THROW(first.Segment(kSentence), std::logic_error);  // NOLINT: use after move on purpose
    library.SetTagSet(morvexa::TagSet::Pku);
    EXPECT_NE(library.Segment(kSentence), fine);
    EXPECT_EQ(second.Segment(kSentence), fine);

    first = std::move(second);
    EXPECT_EQ(first.Segment(kSentence), fine);
    std::vector<morvexa::Engine> engines;
    for (int i = 0; i < 7; ++i) engines.emplace_back(library);  // the vector moves them as it grows
    for (morvexa::Engine& engine : engines) EXPECT_EQ(engine.Segment(kSentence), fine);
}

TEST(CxxUtf8Test, ConversionsRoundTrip) {
    // UTF-8 spellings of the GBK test words: 我们是中国人。
    const std::string utf8 = "\xE6\x88\x91\xE4\xBB\xAC\xE6\x98\xAF\xE4\xB8\xAD\xE5\x9B\xBD"
                             "\xE4\xBA\xBA\xE3\x80\x82";
    const std::string gbk = std::string(kWordWoMen) + kWordShi + kWordZhongGuo + kWordRen +
                            kFullStop;
    EXPECT_EQ(morvexa::Utf8ToGbk(utf8), gbk);
    EXPECT_EQ(morvexa::GbkToUtf8(gbk), utf8);
    EXPECT_EQ(morvexa::Utf8ToGbk("plain ASCII 123"), "plain ASCII 123");
    EXPECT_EQ(morvexa::GbkToUtf8(""), "");
    EXPECT_EQ(morvexa::Utf8ToGbk(""), "");

    // Longer than one conversion buffer.
    std::string longUtf8;
    std::string longGbk;
    for (int i = 0; i < 2000; ++i) {
        longUtf8 += utf8;
        longGbk += gbk;
    }
    EXPECT_EQ(morvexa::Utf8ToGbk(longUtf8), longGbk);
    EXPECT_EQ(morvexa::GbkToUtf8(longGbk), longUtf8);
}

TEST(CxxUtf8Test, UnconvertibleCharactersBecomeOneQuestionMark) {
    const std::string ren = kWordRen;  // GBK 人
    const std::string renUtf8 = "\xE4\xBA\xBA";
    struct Case {
        std::string utf8;
        std::string gbk;
    };
    const Case toGbk[] = {
        {"a\xF0\x9F\x98\x80" "b", "a?b"},         // an emoji GBK lacks
        {"\xFF" "x", "?x"},                        // not UTF-8
        {renUtf8 + "\xE4\xBA", ren + "?"},         // cut off at the end
        {"\xE4\xBA" "x" + renUtf8, "??x" + ren},   // broken sequence: each byte
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : toGbk) EXPECT_EQ(morvexa::Utf8ToGbk(c.utf8), c.gbk) << c.gbk;

    const Case toUtf8[] = {
        {"x?" + renUtf8, "x\xFF" + ren},           // a byte no GBK character starts with
        {renUtf8 + "?", ren + "\xB0"},             // a lead byte without its trail byte
        {"?0" + renUtf8, "\x81" "0" + ren},        // a lead byte before a non-trail byte
    };
    for (const Case& c : toUtf8) EXPECT_EQ(morvexa::GbkToUtf8(c.gbk), c.utf8) << c.utf8;
}

}  // namespace
}  // namespace morvexa_test
