// The analysis entry points on an initialised library: record hand-over,
// the last analysed text and file analysis.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "api/state.h"
#include "morvexa.h"
#include "support/test_data_dir.h"

namespace morvexa_test {
namespace {

const std::string kSentence = std::string(kWordWoMen) + kWordShi + kWordZhongGuo + kWordRen +
                              kFullStop;

// The cwd member is declared before dir, so it is constructed first and destroyed last; each test
// gets its own data directory and working directory.
class ExportsTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so MORVEXA_Init only runs once the data
    // files are written, and no test runs on a library that failed to initialise.
    void SetUp() override {
        ASSERT_TRUE(dir.Write());
        ASSERT_TRUE(MORVEXA_Init(dir.Base().c_str()));
    }
    // gtest calls TearDown even when SetUp failed, so MORVEXA_Exit follows every test.
    void TearDown() override { MORVEXA_Exit(); }

    ScopedWorkingDir cwd;
    TestDataDir dir;
};

TEST_F(ExportsTest, RecordAnalysisKeepsTheTextAndHandsOverRecords) {
    // Starting at -1 means a call that never writes the count fails the ASSERT_GT below.
    int count = -1;
    const WordResult* records = MORVEXA_ParagraphProcessA(kSentence.c_str(), &count);
    ASSERT_NE(records, nullptr);
    ASSERT_GT(count, 0);
    EXPECT_STREQ(morvexa::State().lastText.get(), kSentence.c_str());
    // Records cover the text in order.
    for (int i = 0; i < count; ++i) {
        EXPECT_GE(records[i].start, 0);
        EXPECT_LE(records[i].start + records[i].length, static_cast<int>(kSentence.size()));
    }
    // These records are copied so the copy-out below can be compared field by field with them.
    const std::vector<WordResult> first(records, records + count);

    EXPECT_EQ(MORVEXA_GetParagraphProcessAWordCount(kSentence.c_str()), count);

    // Copy-out writes only for the exact current count, and never the weight.
    WordResult sentinel;
    // Filling every byte with 0x5A shows any write in the memcmp checks, and lets weight prove it
    // was left untouched.
    std::memset(&sentinel, 0x5A, sizeof sentinel);
    std::vector<WordResult> out(static_cast<size_t>(count) + 1, sentinel);
    // Each count other than the current one must leave out[0] unwritten; with a count of 5, the
    // values 0, -1, 6 and 4 are all refused.
    for (int wrong : {0, -1, count + 1, count - 1}) {
        MORVEXA_ParagraphProcessAW(wrong, out.data());
        EXPECT_EQ(std::memcmp(&out[0], &sentinel, sizeof sentinel), 0) << wrong;
    }
    MORVEXA_ParagraphProcessAW(count, out.data());
    for (int i = 0; i < count; ++i) {
        const WordResult& r = out[static_cast<size_t>(i)];
        EXPECT_EQ(r.start, first[static_cast<size_t>(i)].start);
        EXPECT_EQ(r.length, first[static_cast<size_t>(i)].length);
        EXPECT_EQ(r.tagIndex, first[static_cast<size_t>(i)].tagIndex);
        EXPECT_EQ(r.wordId, first[static_cast<size_t>(i)].wordId);
        EXPECT_EQ(r.kind, first[static_cast<size_t>(i)].kind);
        // The tags are compared over 8 bytes, and byte 7 must be zero, so each copied tag ends
        // within its array.
        EXPECT_EQ(std::strncmp(r.tag, first[static_cast<size_t>(i)].tag, 8), 0);
        EXPECT_EQ(r.tag[7], '\0');
        EXPECT_EQ(r.weight, sentinel.weight);
    }
    // The extra slot past count must stay unwritten, so the copy writes exactly count records.
    EXPECT_EQ(std::memcmp(&out[static_cast<size_t>(count)], &sentinel, sizeof sentinel), 0);
}

TEST_F(ExportsTest, NullTextGivesNoRecordsAndAnEmptyLastText) {
    int count = -1;
    MORVEXA_ParagraphProcessA(kSentence.c_str(), &count);
    ASSERT_GT(count, 0);
    // A null text sets the count to 0 and leaves lastText as an empty string rather than null.
    MORVEXA_ParagraphProcessA(nullptr, &count);
    EXPECT_EQ(count, 0);
    EXPECT_STREQ(morvexa::State().lastText.get(), "");
    EXPECT_EQ(MORVEXA_GetParagraphProcessAWordCount(nullptr), 0);
    EXPECT_NE(MORVEXA_ParagraphProcessA(kSentence.c_str(), nullptr), nullptr);  // no count wanted
}

TEST_F(ExportsTest, LastTextGrowsOnlyWhenTheTextWithItsZeroDoesNotFit) {
    struct Case {
        size_t length;
        uint32_t capacity;
    };
    // Capacity starts at 2048. 2047 characters plus the zero fit in it. 2048 characters grow it to
    // exactly 2049. The later 100 keeps 2049, because it never shrinks, and 3000 grows it to 3001.
    const Case cases[] = {{10, 2048}, {2047, 2048}, {2048, 2049}, {100, 2049}, {3000, 3001}};
    const morvexa::ProcessState& state = morvexa::State();
    for (const Case& c : cases) {
        const std::string text(c.length, 'a');
        MORVEXA_GetParagraphProcessAWordCount(text.c_str());
        EXPECT_EQ(state.lastTextCapacity, c.capacity) << c.length;
        EXPECT_EQ(std::string(state.lastText.get()), text);
    }
    // Text analysis leaves the last analysed text alone.
    MORVEXA_ParagraphProcess(kSentence.c_str(), 1);
    EXPECT_EQ(std::string(state.lastText.get()), std::string(3000, 'a'));
}

TEST_F(ExportsTest, FileProcessResults) {
    const std::string source = cwd.Path() + "/in.txt";
    const std::string result = cwd.Path() + "/out.txt";
    ASSERT_TRUE(WriteFileText(source, kSentence + "\n" + kSentence + "\n"));

    // The test expects 1000000.0 on success and 0.0 for a missing source, a result in a folder
    // that does not exist, or either path null.
    EXPECT_EQ(MORVEXA_FileProcess(source.c_str(), result.c_str(), 1), 1000000.0);
    EXPECT_FALSE(ReadFileText(result).empty());

    const std::string missing = cwd.Path() + "/missing.txt";
    const std::string noFolder = cwd.Path() + "/no/such/folder/out.txt";
    EXPECT_EQ(MORVEXA_FileProcess(missing.c_str(), result.c_str(), 1), 0.0);
    EXPECT_EQ(MORVEXA_FileProcess(source.c_str(), noFolder.c_str(), 1), 0.0);
    EXPECT_EQ(MORVEXA_FileProcess(nullptr, result.c_str(), 1), 0.0);
    EXPECT_EQ(MORVEXA_FileProcess(source.c_str(), nullptr, 1), 0.0);

    int arguments[2] = {1, 2};
    EXPECT_EQ(MORVEXA_FileProcessEx(&arguments[0], &arguments[1]), 1.0);
}

}  // namespace
}  // namespace morvexa_test
