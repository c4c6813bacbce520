// The whole engine through the exported functions, over a small data set:
// result forms across sentences, dictionaries, long and unusual texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/main_system.h"
#include "api/state.h"
#include "morvexa.h"
#include "support/test_data_dir.h"

namespace {

using namespace morvexa_test;

// Drops every "/tag" and space the result string puts after a word; what is
// left must be the analysed text itself (the texts below hold no spaces).
std::string StripResult(const std::string& result) {
    // The flag turns on at a '/' outside a tag and turns off at the next space. Everything from a
    // '/' through its space is dropped, while line breaks are kept. For example, "AB/r CD/n \n"
    // becomes "ABCD\n".
    std::string text;
    bool inTag = false;
    for (char c : result) {
        if (c == ' ') {
            inTag = false;
        } else if (c == '/' && !inTag) {
            inTag = true;
        } else if (!inTag) {
            text += c;
        }
    }
    return text;
}

// Where two long results first differ, with some bytes of each from there;
// empty when they are equal.
std::string FirstDifference(const std::string& a, const std::string& b) {
    // i is the first differing byte. The excerpt starts up to 20 bytes before it and shows 60
    // bytes of each string. Because from is never past the shorter string's size, both substr
    // calls stay in range.
    if (a == b) return "";
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const size_t from = i > 20 ? i - 20 : 0;
    return "byte " + std::to_string(i) + " of " + std::to_string(a.size()) + " and " +
           std::to_string(b.size()) + ": [" + a.substr(from, 60) + "] vs [" + b.substr(from, 60) + "]";
}

// Reserving the final size first means a text of several megabytes is built without growing the
// string again.
std::string Repeat(const std::string& piece, size_t times) {
    std::string text;
    text.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// Every test gets its own working directory and data set. TearDown calls MORVEXA_Exit even when a
// test never called Init. The sentence is four words that together take 12 bytes.
class EngineTest : public ::testing::Test {
protected:
    ScopedWorkingDir workingDir;
    TestDataDir data;
    std::string sentence = std::string(kWordWoMen) + kWordShi + kWordZhongGuo + kWordRen;

    void Init() {
        ASSERT_TRUE(data.Write());
        ASSERT_TRUE(MORVEXA_Init(data.Base().c_str()));
    }
    void TearDown() override { MORVEXA_Exit(); }

    // The count starts at -1, so a call that never sets it fails the check. The records are copied
    // into a vector the test owns.
    std::vector<WordResult> Records(const std::string& text) {
        int count = -1;
        const WordResult* records = MORVEXA_ParagraphProcessA(text.c_str(), &count);
        EXPECT_GE(count, 0);
        if (records == nullptr || count <= 0) return {};
        return std::vector<WordResult>(records, records + count);
    }

    // Records must tile the text, except for the line-end bytes, which give none.
    void ExpectRecordsCover(const std::string& text, const std::vector<WordResult>& records) {
        // Line break bytes produce no record, so they are skipped before each record and at the
        // end. Every record must start exactly where the covered text ends and must have a
        // positive length.
        int32_t position = 0;
        for (const WordResult& r : records) {
            while (position < r.start && (text[position] == '\r' || text[position] == '\n')) {
                ++position;
            }
            ASSERT_EQ(r.start, position);
            ASSERT_GT(r.length, 0);
            position += r.length;
        }
        while (position < static_cast<int32_t>(text.size()) &&
               (text[position] == '\r' || text[position] == '\n')) {
            ++position;
        }
        EXPECT_EQ(position, static_cast<int32_t>(text.size()));
    }
};

// A null text is treated like an empty one: the result string is empty and there are no records.
TEST_F(EngineTest, EmptyAndNullTexts) {
    Init();
    EXPECT_STREQ(MORVEXA_ParagraphProcess("", 1), "");
    EXPECT_STREQ(MORVEXA_ParagraphProcess(nullptr, 1), "");
    int count = -1;
    MORVEXA_ParagraphProcessA("", &count);
    EXPECT_EQ(count, 0);
}

// In the tagged result, the trailing line break comes straight after the last word's "/n " with no
// tag of its own. Stripping tags must give back the input in both modes.
TEST_F(EngineTest, ResultStringWithAndWithoutTags) {
    Init();
    const std::string text = sentence + kFullStop + sentence + "\n";
    const std::string tagged = MORVEXA_ParagraphProcess(text.c_str(), 1);
    EXPECT_EQ(StripResult(tagged), text);
    EXPECT_NE(tagged.find(std::string(kWordWoMen) + "/r "), std::string::npos) << tagged;
    const std::string ending = std::string(kWordRen) + "/n \n";
    ASSERT_GE(tagged.size(), ending.size());
    EXPECT_EQ(tagged.substr(tagged.size() - ending.size()), ending)
        << "the line break ends the output without tag or space";

    const std::string untagged = MORVEXA_ParagraphProcess(text.c_str(), 0);
    EXPECT_EQ(untagged.find('/'), std::string::npos) << untagged;
    EXPECT_EQ(StripResult(untagged), text);
    EXPECT_EQ(untagged.back(), '\n');
}

// The second sentence starts after the first one and its two line-end bytes, and its record
// offsets count from the start of the whole text, not the sentence.
TEST_F(EngineTest, RecordsOfLaterSentencesCountFromTheWholeText) {
    Init();
    const std::string first = sentence + kFullStop;
    const std::string text = first + "\r\n" + sentence + kFullStop;
    const auto records = Records(text);
    ExpectRecordsCover(text, records);
    bool secondSentenceFound = false;
    for (const WordResult& r : records) {
        if (r.start == static_cast<int32_t>(first.size() + 2)) {
            secondSentenceFound = true;
            EXPECT_EQ(std::string(text, r.start, r.length), kWordWoMen);
            EXPECT_STREQ(r.tag, "r");
            EXPECT_EQ(r.kind, 0);
        }
    }
    EXPECT_TRUE(secondSentenceFound);
}

// With the field dictionary on, the last two words join into one record: the third one, 6 bytes
// long, of kind 2 and tagged with the field tag.
TEST_F(EngineTest, FieldWordsAreMarkedAndTakeTheirTag) {
    data.Config().fieldDict = "on";
    data.AddFieldWord(std::string(kWordZhongGuo) + kWordRen, "nz");
    Init();
    const std::string text = sentence + kFullStop;
    const std::string result = MORVEXA_ParagraphProcess(text.c_str(), 1);
    EXPECT_NE(result.find(std::string(kWordZhongGuo) + kWordRen + "/nz "), std::string::npos)
        << result;
    const auto records = Records(text);
    ExpectRecordsCover(text, records);
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[2].length, 6);
    EXPECT_EQ(records[2].kind, 2);
    EXPECT_STREQ(records[2].tag, "nz");
}

// Granularity merging joins the first two words and field merging joins the last two, so only
// three records remain, counting the full stop. The granularity word has kind 0 and no core word
// id.
TEST_F(EngineTest, FieldMergingRunsOverTheGranularityResult) {
    data.Config().granularity = "on";
    data.Config().fieldDict = "on";
    data.AddGranularityWord(std::string(kWordWoMen) + kWordShi, "l");
    data.AddFieldWord(std::string(kWordZhongGuo) + kWordRen, "nz");
    Init();
    const std::string text = sentence + kFullStop;
    const auto records = Records(text);
    ExpectRecordsCover(text, records);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].length, 6);
    EXPECT_STREQ(records[0].tag, "l");
    EXPECT_EQ(records[0].kind, 0) << "granularity words are ordinary words";
    EXPECT_EQ(records[0].wordId, -1) << "a joined word is no core word";
    EXPECT_EQ(records[1].length, 6);
    EXPECT_STREQ(records[1].tag, "nz");
    EXPECT_EQ(records[1].kind, 2);
}

// Data are written and initialised by hand here, so the tag file can be removed in between. The
// field word is still joined but takes the default tag "n".
TEST_F(EngineTest, FieldWordsWithoutTagTableGetTheDefaultTag) {
    data.Config().fieldDict = "on";
    data.AddFieldWord(std::string(kWordZhongGuo) + kWordRen, "nz");
    ASSERT_TRUE(data.Write());
    ASSERT_TRUE(data.RemoveDataFile("FieldDict.pos"));
    ASSERT_TRUE(MORVEXA_Init(data.Base().c_str()));
    const std::string text = sentence + kFullStop;
    const std::string result = MORVEXA_ParagraphProcess(text.c_str(), 1);
    EXPECT_NE(result.find(std::string(kWordZhongGuo) + kWordRen + "/n "), std::string::npos)
        << result;
}

// The first text uses 14-byte pieces: 5242880 / 14 + 1 = 374492 pieces, or 5242888 bytes, which is
// just over 5 MiB with no sentence end. Every case must come back whole and fully covered by
// records.
TEST_F(EngineTest, UnusualTextsAreAnalysedWhole) {
    Init();
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"5 MB without a sentence end", Repeat(sentence + kWordDe, 5 * 1024 * 1024 / 14 + 1)},
        {"only line breaks", Repeat("\r\n", 30000) + Repeat("\n", 30000)},
        {"a lead byte at the very end", sentence + "\xB0"},
        {"a lone lead byte", "\xB0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string result = MORVEXA_ParagraphProcess(c.text.c_str(), 1);
        EXPECT_EQ(StripResult(result), c.text);
        const auto records = Records(c.text);
        ExpectRecordsCover(c.text, records);
    }
}

// A sentence is cut so that the first piece holds at most 10239 bytes and ends between characters.
// In the two-byte text, byte 10239 is the second half of the character that starts at 10238, so
// the cut falls at 10238. With "x" in front, a character starts at 10239, and the cut falls there.
// Whole-text results must equal the two pieces analysed separately, both for the global functions
// and for an instance.
TEST_F(EngineTest, SentencesLongerThanTheLimitAreAnalysedInPieces) {
    Init();
    const std::string chinese = Repeat(sentence, 1000);  // 12000 bytes, two per character
    const struct {
        const char* name;
        std::string text;
        size_t firstPiece;
    } cases[] = {
        {"a character across byte 10239", chinese, 10238},
        {"a character boundary at byte 10239", "x" + chinese, 10239},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string first = c.text.substr(0, c.firstPiece);
        const std::string rest = c.text.substr(c.firstPiece);
        for (int tagged : {0, 1}) {
            std::string expected = MORVEXA_ParagraphProcess(first.c_str(), tagged);
            expected += MORVEXA_ParagraphProcess(rest.c_str(), tagged);
            EXPECT_EQ(FirstDifference(MORVEXA_ParagraphProcess(c.text.c_str(), tagged), expected), "");
            CMORVEXA30 instance;
            const char* ofInstance = instance.ParagraphProcess(c.text.c_str(), tagged);
            ASSERT_NE(ofInstance, nullptr);
            EXPECT_EQ(FirstDifference(ofInstance, expected), "");
        }
        std::vector<WordResult> expected = Records(first);
        // The second piece's offsets count from its own start, so they are shifted by the cut to
        // match the whole text.
        for (WordResult r : Records(rest)) {
            r.start += static_cast<int32_t>(c.firstPiece);
            expected.push_back(r);
        }
        const std::vector<WordResult> records = Records(c.text);
        ASSERT_EQ(records.size(), expected.size());
        for (size_t i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].start, expected[i].start) << i;
            EXPECT_EQ(records[i].length, expected[i].length) << i;
            EXPECT_STREQ(records[i].tag, expected[i].tag) << i;
        }
    }
}

// After one very large text, the result buffer, the record buffer and the saved copy of the text
// have each grown past 5 MiB. The next small call must bring each of them back under 1 MiB.
TEST_F(EngineTest, BuffersOfAnUnusuallyLargeTextAreGivenBack) {
    Init();
    const morvexa::CMainSystem& engine = *morvexa::State().mainEngine;
    const std::string large = Repeat(sentence + kWordDe, 5 * 1024 * 1024 / 14 + 1);
    MORVEXA_ParagraphProcess(large.c_str(), 1);
    EXPECT_GT(engine.ResultCapacity(), size_t{5} << 20);
    EXPECT_EQ(StripResult(MORVEXA_ParagraphProcess(sentence.c_str(), 1)), sentence);
    EXPECT_LT(engine.ResultCapacity(), size_t{1} << 20);

    // The record analysis also keeps a copy of its text.
    ASSERT_FALSE(Records(large).empty());
    EXPECT_GT(engine.RecordCapacity() * sizeof(WordResult), size_t{5} << 20);
    EXPECT_GT(morvexa::State().lastTextCapacity, uint32_t{5} << 20);
    ExpectRecordsCover(sentence, Records(sentence));
    EXPECT_LT(engine.RecordCapacity() * sizeof(WordResult), size_t{1} << 20);
    EXPECT_LT(morvexa::State().lastTextCapacity, uint32_t{1} << 20);
    // The saved copy holds the text of the latest record analysis.
    EXPECT_EQ(std::string(morvexa::State().lastText.get()), sentence);
}

// The records of a text analysed a piece at a time (whole sentences per
// piece) are those of one analysis of the whole text, wherever the pieces
// end: after a sentence end, inside a sentence cut at the length limit,
// before line breaks and numbers.
TEST_F(EngineTest, RecordsAnalysedInPiecesAreThoseOfTheWholeText) {
    Init();
    const std::string period = "\xA1\xA3";  // 。
    const std::string text = sentence + period + Repeat(sentence + kWordDe, 2000) + "\r\n12345" +
                             sentence + period + period + "abc " + sentence;
    const std::vector<WordResult> whole = Records(text);
    ASSERT_GT(whole.size(), 1000u);
    morvexa::CMainSystem& engine = *morvexa::State().mainEngine;
    // Each call analyses at least minBytes from `from`, in whole sentences, and returns where the
    // next call starts. A minimum of 1 gives one sentence or piece per call, and the full size
    // gives a single call.
    for (size_t minBytes : {size_t{1}, size_t{700}, size_t{10239}, size_t{25000}, text.size()}) {
        SCOPED_TRACE(minBytes);
        std::vector<WordResult> pieces;
        size_t calls = 0;
        for (const char* from = text.c_str(); from != nullptr && *from != '\0'; ++calls) {
            from = engine.AnalyseRecordsFrom(text.c_str(), from, minBytes);
            pieces.insert(pieces.end(), engine.Records(), engine.Records() + engine.RecordCount());
        }
        EXPECT_EQ(calls > 1, minBytes < text.size());
        ASSERT_EQ(pieces.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            // Comparing raw bytes also checks the start offsets and tags, so records from later
            // calls must count offsets from the whole text.
            ASSERT_EQ(std::memcmp(&pieces[i], &whole[i], sizeof(WordResult)), 0)
                << i << ": " << pieces[i].start << " " << whole[i].start;
        }
    }
}

// A result buffer grows by half its capacity, so it never reserves more than
// half as much again as its result needs. The sizes are chosen where growth
// by doubling would reserve more: the tagged result of the first text is
// 4827578 bytes (grown from 1 MiB, steps of 1.5 end at 5308416 bytes,
// doubling at 8388608), the second text gives 658337 records (grown from
// 32768, steps of 1.5 end at 839808, doubling at 1048576).
TEST_F(EngineTest, ResultBuffersReserveAtMostHalfAgainWhatTheyHold) {
    Init();
    const morvexa::CMainSystem& engine = *morvexa::State().mainEngine;
    const std::string piece = sentence + kWordDe;
    const std::string forString = Repeat(piece, 2200 * 1024 / piece.size());
    // The size counts the terminating byte, like the buffer that holds the result.
    const size_t resultBytes = std::strlen(MORVEXA_ParagraphProcess(forString.c_str(), 1)) + 1;
    EXPECT_GT(resultBytes, size_t{4} << 20);
    EXPECT_LE(engine.ResultCapacity(), resultBytes + resultBytes / 2) << resultBytes;

    const size_t recordCount = Records(Repeat(piece, 1800 * 1024 / piece.size())).size();
    EXPECT_GT(recordCount, size_t{1} << 19);
    EXPECT_LE(engine.RecordCapacity(), recordCount + recordCount / 2) << recordCount;
}

// Roles 1 and 2 on the first two words make the automaton join them into a
// name carrying the "nr" code; names are recognised whether or not tags are
// wanted, and the part-of-speech pass moves that code into the tag.
TEST_F(EngineTest, PersonNamesAreJoinedWithAndWithoutTags) {
    // The transition table has three rows of `roles` entries, indexed state * roles + role, and -1
    // means no transition.
    const int32_t roles = data.RoleCount();
    ASSERT_NE(data.FindWord(kWordWoMen), nullptr);
    ASSERT_NE(data.FindWord(kWordShi), nullptr);
    data.FindWord(kWordWoMen)->roles = {{1, 5}};
    data.FindWord(kWordShi)->roles = {{2, 5}};
    std::vector<int32_t> table(static_cast<size_t>(3 * roles), -1);
    table[1] = 1;          // state 0, role 1
    table[roles + 2] = 2;  // state 1, role 2: accepting
    const int32_t nr = data.TagCode("nr");
    ASSERT_GE(nr, 0);
    data.SetNameAutomaton(roles, {0, 0, 1}, {0, 0, nr}, table);
    Init();
    const std::string name = std::string(kWordWoMen) + kWordShi;
    const std::string text = sentence + kFullStop;

    const std::string tagged = MORVEXA_ParagraphProcess(text.c_str(), 1);
    // rfind with position 0 tests only whether the result starts with the joined name.
    EXPECT_EQ(tagged.rfind(name + "/nr ", 0), 0u) << tagged;
    const std::string untagged = MORVEXA_ParagraphProcess(text.c_str(), 0);
    EXPECT_EQ(untagged.rfind(name + " ", 0), 0u) << untagged;

    const auto records = Records(text);
    ExpectRecordsCover(text, records);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].length, static_cast<int32_t>(name.size()));
    EXPECT_STREQ(records[0].tag, "nr");
    EXPECT_EQ(records[0].tagIndex, nr);
    // The joined name gets kind 2 and word id -1, and its tagIndex equals the "nr" code.
    EXPECT_EQ(records[0].wordId, -1) << "the person-name placeholder";
    EXPECT_EQ(records[0].kind, 2);
}

// SetUp runs Init, so every file test has an initialised engine, and both file paths sit in the
// data directory.
class FileProcessTest : public EngineTest {
protected:
    std::string source;
    std::string result;

    void SetUp() override {
        Init();
        source = data.BaseFile("source.txt");
        result = data.BaseFile("result.txt");
    }
    void WriteSource(const std::string& text) {
        // Binary mode writes the bytes exactly, including carriage returns and zero bytes.
        FILE* file = std::fopen(source.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
        ASSERT_EQ(std::fclose(file), 0);
    }
    // Gives the string result of one piece, from which a test builds the expected file contents.
    std::string Analysed(const std::string& piece, int tagged) {
        return MORVEXA_ParagraphProcess(piece.c_str(), tagged);
    }
};

// FileProcess cuts a long line at the same place the string analysis does. The output is the
// analyses of the two line pieces followed by that of the last line, which has no line break. A
// return of 1000000.0 marks success here.
TEST_F(FileProcessTest, LongLinesAreCutBetweenCharacters) {
    const std::string chinese = Repeat(sentence, 1000);  // 12000 bytes, two per character
    const struct {
        const char* name;
        std::string line;
        size_t firstPiece;
    } cases[] = {
        {"a character across byte 10239", chinese + "\n", 10238},
        {"a character boundary at byte 10239", "x" + chinese + "\n", 10239},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSource(c.line + sentence);
        ASSERT_EQ(MORVEXA_FileProcess(source.c_str(), result.c_str(), 1), 1000000.0);
        const std::string expected = Analysed(c.line.substr(0, c.firstPiece), 1) +
                                     Analysed(c.line.substr(c.firstPiece), 1) +
                                     Analysed(sentence, 1);
        const std::string written = ReadFileText(result);
        EXPECT_EQ(written, expected);
        EXPECT_EQ(StripResult(written), c.line + sentence);
    }
}

// The zero byte ends one piece and is not written. The bytes after it are analysed as further text
// rather than dropped.
TEST_F(FileProcessTest, BytesAfterAZeroByteAreAnalysedToo) {
    const std::string before = kWordWoMen;
    const std::string after = std::string(kWordShi) + kWordZhongGuo + "\n";
    WriteSource(before + std::string(1, '\0') + after + sentence);
    ASSERT_EQ(MORVEXA_FileProcess(source.c_str(), result.c_str(), 0), 1000000.0);
    EXPECT_EQ(ReadFileText(result), Analysed(before, 0) + Analysed(after, 0) +
                                        Analysed(sentence, 0));
}

// A missing source, an output path in a directory that does not exist, and a write that fails on a
// full device all give 0.0.
TEST_F(FileProcessTest, FailuresGiveZero) {
    WriteSource(sentence + "\n");
    EXPECT_EQ(MORVEXA_FileProcess(data.BaseFile("missing.txt").c_str(), result.c_str(), 1), 0.0);
    EXPECT_EQ(MORVEXA_FileProcess(source.c_str(), data.BaseFile("no/such/dir.txt").c_str(), 1),
              0.0);
    if (FileExists("/dev/full")) {
        EXPECT_EQ(MORVEXA_FileProcess(source.c_str(), "/dev/full", 1), 0.0)
            << "a write that fails is a failure";
    }
}

}  // namespace
