/*
 * Tests CPDAT, a dictionary that maps words to ids through a double-array trie over one- and
 * two-byte character codes, and the ReadCharCode helpers it walks text with. The groups cover
 * character reading, exact lookup, longest match, prefix listing, one-character lookups, building
 * from a file or from strings with an exclusion dictionary, the saved byte layout and loading. The
 * layout is checked byte by byte against a slow reference builder on random word lists. Saved
 * files are read back as raw bytes through IntAt and the fixed header offsets, and every test
 * removes the temporary files it writes.
 */
#include "lexicon/pdat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "lexicon/char_code.h"
#include "support/scratch_file.h"

namespace morvexa {
namespace {

// GBK characters used below.
#define CH_ZHONG "\xD6\xD0"  // 中
#define CH_GUO "\xB9\xFA"    // 国
#define CH_REN "\xC8\xCB"    // 人
#define CH_MIN "\xC3\xF1"    // 民

// Builds a fresh dictionary from in-memory entries and drops the returned count. Words that are in
// `exclude` get no id.
std::unique_ptr<CPDAT> MakeDict(const std::vector<std::string>& words,
                                const CPDAT* exclude = nullptr) {
    auto dict = std::make_unique<CPDAT>();
    dict->BuildFromWords(words, exclude);
    return dict;
}

// Names the file after the running suite and test. Any '/' is replaced so the result stays a
// single file name inside the temporary directory.
std::string TempPath(const std::string& suffix) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id keeps test runs of several build trees apart.
    return ::testing::TempDir() + "pdat_" + std::to_string(getpid()) + "_" + name + suffix;
}

using morvexa_test::ReadFileText;
using morvexa_test::WriteFileText;

// Reads a four-byte int in host byte order at a byte offset. memcpy avoids an unaligned read, and
// there is no bounds check, so offset + 4 must not pass the string's end.
int32_t IntAt(const std::string& bytes, size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Overwrites four bytes in place. The damaged-file test uses it to corrupt a copy of a good file.
void SetIntAt(std::string& bytes, size_t offset, int32_t value) {
    std::memcpy(&bytes[offset], &value, sizeof value);
}

// The first 262144 bytes hold one four-byte transition code for each of the 65536 character codes,
// read at 4 * code. The largest cell index and the word count follow.
constexpr size_t kMaxIndexOffset = 262144;
constexpr size_t kWordCountOffset = 262148;
// Cells start after the header, 12 bytes each, with field 0 base, 1 check and 2 id. Example: cell
// 2, field 1 is at 262152 + 24 + 4 = 262180.
size_t CellOffset(int32_t cell, int field) { return 262152 + 12 * static_cast<size_t>(cell) + 4 * field; }

// `longest` holds AllPrefixes' return value, which is kept apart from the listed ids and lengths.
struct Prefixes {
    std::vector<int32_t> ids;
    std::vector<int32_t> lengths;
    int32_t longest;
};

// Runs AllPrefixes with caller arrays that start with `initialCapacity`
// entries, as the segmenter allocates them.
Prefixes AllPrefixesOf(const CPDAT& dict, const char* text, int32_t minLength,
                       int32_t initialCapacity = 10) {
    // Passed by reference because AllPrefixes may enlarge the arrays and report the new size here.
    int32_t capacity = initialCapacity;
    // A capacity of 0 passes null arrays, so growth from nothing is exercised too.
    int32_t* ids = capacity > 0 ? new int32_t[capacity]() : nullptr;
    int32_t* lengths = capacity > 0 ? new int32_t[capacity]() : nullptr;
    // Sentinel value, so a count that AllPrefixes failed to set shows up as extra entries.
    uint32_t count = 99;
    Prefixes result;
    result.longest = dict.AllPrefixes(text, ids, lengths, capacity, count, minLength);
    // After the call the reported count must fit in whatever capacity the arrays now have.
    EXPECT_GE(capacity, static_cast<int32_t>(count));
    result.ids.assign(ids, ids + count);
    result.lengths.assign(lengths, lengths + count);
    // Freed through the pointers as they stand after the call, which may be arrays AllPrefixes
    // enlarged.
    delete[] ids;
    delete[] lengths;
    return result;
}

// ---------------------------------------------------------------------------
// Character codes

TEST(CharCode, ReadsOneAndTwoByteCharacters) {
    // `length` bounds how many bytes ReadCharCode may read. A two-byte character reads as lead *
    // 256 + trail, and `width` is the number of bytes it used.
    struct Case {
        const char* text;
        size_t length;
        uint32_t code;
        uint32_t width;
    } cases[] = {
        {"a", 1, 0x61, 1},
        {"\x7F" "x", 2, 0x7F, 1},
        {CH_ZHONG, 2, 0xD6D0, 2},
        {"\x80\x40", 2, 0x8040, 2},
        {"\xB0", 1, 0xB0, 1},          // lead byte at the end stands alone
        {CH_ZHONG, 1, 0xD6, 1},           // the given length ends after the lead byte
        {"\xFF\x00", 2, 0xFF00, 2},   // a NUL second byte inside the length
        {"\0a", 2, 0x00, 1},           // NUL is a one-byte character
    };
    // Each case checks both the code and the width, because callers advance by the width.
    for (const Case& c : cases) {
        uint32_t width = 0;
        EXPECT_EQ(ReadCharCode(c.text, c.length, width), c.code) << c.text;
        EXPECT_EQ(width, c.width) << c.text;
    }
    // The NUL-terminated variant stops at the terminator, so a lead byte just before it is read as
    // a one-byte character.
    uint32_t width = 0;
    EXPECT_EQ(ReadCharCodeZ("\xB0", width), 0xB0u);
    EXPECT_EQ(width, 1u);
    EXPECT_EQ(ReadCharCodeZ(CH_GUO "a", width), 0xB9FAu);
    EXPECT_EQ(width, 2u);
}

// ---------------------------------------------------------------------------
// Lookups

class PdatLookup : public ::testing::Test {
protected:
    // ids:            0     1      2       3         4              5
    std::vector<std::string> words = {"ab", "abc", CH_ZHONG, CH_ZHONG CH_GUO, CH_ZHONG CH_GUO CH_REN, "x" "\xB0"};
    // Rebuilt for every test, so no test sees changes another made.
    std::unique_ptr<CPDAT> dict = MakeDict(words);
};

// Lookup and LookupN given the full strlen must agree on every word and non-word.
TEST_F(PdatLookup, ExactLookup) {
    struct Case {
        const char* word;
        int32_t id;
    } cases[] = {
        {"ab", 0}, {"abc", 1}, {CH_ZHONG, 2}, {CH_ZHONG CH_GUO, 3}, {CH_ZHONG CH_GUO CH_REN, 4},
        {"x\xB0", 5},          // trailing lone lead byte
        {"a", -1},             // prefix that is no word
        {"abcd", -1}, {"b", -1}, {"", -1}, {CH_GUO, -1}, {CH_ZHONG CH_GUO CH_REN CH_MIN, -1},
        {"x\xB0\xA1", -1},     // the lead byte now starts a two-byte character
        {"\xD6", -1},          // half of a listed character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dict->Lookup(c.word), c.id) << c.word;
        EXPECT_EQ(dict->LookupN(c.word, static_cast<uint32_t>(std::strlen(c.word))), c.id) << c.word;
    }
    // A null word is treated as absent and does not crash.
    EXPECT_EQ(dict->Lookup(nullptr), -1);
}

TEST_F(PdatLookup, LookupNReadsOnlyTheGivenBytes) {
    // Only the first n bytes count: 2 bytes of "abcd" are "ab" (id 0), and 0 bytes match nothing.
    EXPECT_EQ(dict->LookupN("abcd", 2), 0);
    EXPECT_EQ(dict->LookupN("abcd", 3), 1);
    EXPECT_EQ(dict->LookupN("abcd", 0), -1);
    EXPECT_EQ(dict->LookupN(CH_ZHONG CH_GUO CH_REN, 4), 3);
    // Cutting inside a character leaves a lone lead byte.
    EXPECT_EQ(dict->LookupN(CH_ZHONG CH_GUO CH_REN, 3), -1);
    // Two bytes end right after \xB0, so it stands alone as in word 5 and is not joined with \xA1.
    EXPECT_EQ(dict->LookupN("x\xB0\xA1", 2), 5);
    // An embedded NUL does not stand for the byte after it.
    EXPECT_EQ(dict->LookupN(std::string("\0ab", 3).c_str(), 3), -1);
}

// LongestMatch returns the byte length of the longest word that starts the text and writes that
// word's id, or -1 when nothing matches. A null id pointer must give the same length.
TEST_F(PdatLookup, LongestMatch) {
    struct Case {
        const char* text;
        int32_t length;
        int32_t id;
    } cases[] = {
        {"abcd", 3, 1}, {"abx", 2, 0}, {"ab", 2, 0}, {"a", 0, -1}, {"", 0, -1}, {"q", 0, -1},
        {CH_ZHONG CH_GUO CH_REN CH_MIN, 6, 4}, {CH_ZHONG CH_GUO CH_MIN, 4, 3}, {CH_ZHONG "a", 2, 2},
        {"x\xB0", 2, 5}, {"x\xB0\xA1", 0, -1},
    };
    for (const Case& c : cases) {
        // Sentinel, showing that the id is also written when nothing matches.
        int32_t id = 12345;
        EXPECT_EQ(dict->LongestMatch(c.text, &id), c.length) << c.text;
        EXPECT_EQ(id, c.id) << c.text;
        EXPECT_EQ(dict->LongestMatch(c.text, nullptr), c.length) << c.text;
    }
}

// Only prefixes strictly longer than minLength are listed, shortest first. The return value is the
// longest match whatever minLength is. Example: with minLength 2 the 2-byte CH_ZHONG is dropped
// and the 4- and 6-byte words stay.
TEST_F(PdatLookup, AllPrefixesListsWordsLongerThanMinLength) {
    const char* text = CH_ZHONG CH_GUO CH_REN CH_MIN;
    struct Case {
        int32_t minLength;
        std::vector<int32_t> ids;
        std::vector<int32_t> lengths;
    } cases[] = {
        {0, {2, 3, 4}, {2, 4, 6}},
        {2, {3, 4}, {4, 6}},
        {5, {4}, {6}},
        {6, {}, {}},  // none listed, but the longest is still reported
    };
    for (const Case& c : cases) {
        const Prefixes found = AllPrefixesOf(*dict, text, c.minLength);
        EXPECT_EQ(found.ids, c.ids) << c.minLength;
        EXPECT_EQ(found.lengths, c.lengths) << c.minLength;
        EXPECT_EQ(found.longest, 6) << c.minLength;
    }
    // No prefix matches: nothing listed and longest 0, and the empty text gives the same.
    const Prefixes none = AllPrefixesOf(*dict, "zz", 0);
    EXPECT_TRUE(none.ids.empty());
    EXPECT_EQ(none.longest, 0);
    EXPECT_EQ(AllPrefixesOf(*dict, "", 0).longest, 0);
}

// Arrays too small for the matches grow five entries at a time until they fit.
TEST(PdatAllPrefixes, EnlargesCallerArraysFiveAtATime) {
    const auto dict = MakeDict({"a", "aa", "aaa", "aaaa", "aaaaa", "aaaaaa", "aaaaaaa"});
    for (int32_t initial : {0, 1, 5}) {
        int32_t capacity = initial;
        int32_t* ids = initial > 0 ? new int32_t[initial]() : nullptr;
        int32_t* lengths = initial > 0 ? new int32_t[initial]() : nullptr;
        uint32_t count = 0;
        // The text has words of lengths 1 to 7 as prefixes, ids 0 to 6 in list order. The final
        // "b" ends every walk.
        EXPECT_EQ(dict->AllPrefixes("aaaaaaaab", ids, lengths, capacity, count, 0), 7);
        ASSERT_EQ(count, 7u);
        // Example: initial 1 needs 7 slots, so (7 - 1 + 4) / 5 = 2 steps of five give 11. Initial
        // 0 and initial 5 both end at 10.
        EXPECT_EQ(capacity, initial + 5 * ((7 - initial + 4) / 5)) << initial;
        for (uint32_t i = 0; i < count; ++i) {
            EXPECT_EQ(ids[i], static_cast<int32_t>(i));
            EXPECT_EQ(lengths[i], static_cast<int32_t>(i + 1));
        }
        // A second call reuses the arrays without growing them.
        const int32_t grown = capacity;
        // With minLength 1 only "aa" is listed, the count starts again from zero and the longest
        // match is still 2.
        EXPECT_EQ(dict->AllPrefixes("aab", ids, lengths, capacity, count, 1), 2);
        EXPECT_EQ(count, 1u);
        EXPECT_EQ(capacity, grown);
        EXPECT_EQ(lengths[0], 2);
        delete[] ids;
        delete[] lengths;
    }
}

// SingleCharId takes a character code, not text, and returns the id of the one-character word for
// it.
TEST(PdatSingleChar, FindsOneCharacterWordsOnly) {
    // "a" is the most frequent character, so it gets transition code 0 and
    // its word sits in cell 0.
    const auto dict = MakeDict({"a", "a", "b", "c", CH_ZHONG CH_GUO});
    // "a" is listed twice and keeps the id of its later listing, 1.
    EXPECT_EQ(dict->SingleCharId('a'), 1);
    EXPECT_EQ(dict->SingleCharId('b'), 2);
    EXPECT_EQ(dict->SingleCharId('c'), 3);
    EXPECT_EQ(dict->SingleCharId(0xD6D0), -1);  // starts a word, is none
    EXPECT_EQ(dict->SingleCharId(0xB9FA), -1);  // only inside a word
    EXPECT_EQ(dict->SingleCharId('z'), -1);
    // Codes outside the 65536-entry code map are not words. Neither is the largest unsigned value.
    EXPECT_EQ(dict->SingleCharId(65536), -1);
    EXPECT_EQ(dict->SingleCharId(0xFFFFFFFFu), -1);

    // Counts b 3, a 2, c 1 give codes b 0, a 1, c 2. The three root cells are the only cells, so
    // the largest index is 2. Ids come from the last listing of each word.
    const auto onlySingles = MakeDict({"b", "a", "b", "c", "b", "a"});
    // Transition codes b 0, a 1, c 2: the word "c" sits in the last cell.
    ASSERT_EQ(onlySingles->MaxIndex(), 2);
    EXPECT_EQ(onlySingles->SingleCharId('c'), 3);
    EXPECT_EQ(onlySingles->SingleCharId('b'), 4);
    EXPECT_EQ(onlySingles->SingleCharId('a'), 5);
}

// A one-character word in cell 0 without longer words after it: the layout
// must still mark it as a word, and walks must not continue below it.
TEST(PdatCellZero, LeafInCellZeroIsFound) {
    // Counts give "a" 5, against 3 each for "b" and "c", so "a" has code 0. Its last listing is id
    // 4, and the node for "a" has no children.
    std::vector<std::string> words = {"a", "ba", "ca", "bc", "a", "cab"};
    const auto dict = MakeDict(words);
    ASSERT_EQ(dict->Lookup("a"), 4);
    EXPECT_EQ(dict->SingleCharId('a'), 4);
    // Whatever follows, the match must stop after "a", since a childless word in cell 0 has
    // nothing below it.
    for (const char* next : {"", "a", "b", "c", "ab", "ba", "bc", "ca"}) {
        const std::string text = std::string("a") + next;
        int32_t id = -5;
        EXPECT_EQ(dict->LongestMatch(text.c_str(), &id), 1) << text;
        EXPECT_EQ(id, 4) << text;
        const Prefixes found = AllPrefixesOf(*dict, text.c_str(), 0);
        EXPECT_EQ(found.ids, std::vector<int32_t>{4}) << text;
        EXPECT_EQ(found.longest, 1) << text;
        // Any extra bytes turn the text into a non-word.
        if (!std::string(next).empty()) {
            EXPECT_EQ(dict->Lookup(text.c_str()), -1) << text;
        }
    }

    // The cell 0 leaf must read the same way after a save and load.
    const std::string path = TempPath(".pdat");
    ASSERT_TRUE(dict->Save(path.c_str()));
    CPDAT loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    EXPECT_EQ(loaded.Lookup("a"), 4);
    EXPECT_EQ(loaded.LongestMatch("ab", nullptr), 1);
    std::remove(path.c_str());
}

// ---------------------------------------------------------------------------
// Building

// "a" gets transition code 1, so its cell is 1; offset 1 would fit its child
// but would make the cell read as a childless word end.
TEST(PdatBuild, WordEndWithChildrenNeverUsesItsOwnIndexAsOffset) {
    // "cc" twice gives c count 4, so the codes are c 0, a 1, b 2 and "a" sits in cell 1 with child
    // "b".
    const auto dict = MakeDict({"cc", "cc", "a", "ab"});
    int32_t id = -5;
    // "ab" is found as id 3, and "z" ends the walk after it.
    EXPECT_EQ(dict->LongestMatch("abz", &id), 2);
    EXPECT_EQ(id, 3);
    const Prefixes found = AllPrefixesOf(*dict, "ab", 0);
    EXPECT_EQ(found.ids, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(found.longest, 2);
}


// Build takes the first whitespace-separated token of each line. Blank and whitespace-only lines
// get no id, and the return value counts every id handed out, repeats included.
TEST(PdatBuild, IdsFollowTheWordListLines) {
    const std::string path = TempPath(".txt");
    // A line of 3071 'x' followed by "tail more" yields two entries: the run of x's, and "tail"
    // read as a further line.
    const std::string longLine(3071, 'x');
    WriteFileText(path, "foo  extra words\n"
                    "\n"
                    "   \t \n"
                    "bar\n"
                    "foo\n"
                    "\tbaz rest\r\n" +
                        longLine + "tail more\n" + "end");
    CPDAT dict;
    // Seven ids: foo, bar, foo, baz, the x run, tail and end.
    ASSERT_EQ(dict.Build(path.c_str(), nullptr), 7);
    EXPECT_EQ(dict.Lookup("foo"), 2);  // the repeated word takes the later id
    EXPECT_EQ(dict.Lookup("bar"), 1);
    EXPECT_EQ(dict.Lookup("baz"), 3);
    EXPECT_EQ(dict.Lookup(longLine.c_str()), 4);
    EXPECT_EQ(dict.Lookup("tail"), 5);  // the rest of a line past the buffer
    EXPECT_EQ(dict.Lookup("end"), 6);  // last line without a newline
    EXPECT_EQ(dict.Lookup("extra"), -1);
    EXPECT_EQ(dict.Lookup("more"), -1);

    // The in-memory builder reads entries like lines and gives the same file.
    CPDAT fromWords;
    // Each entry is treated like one line: first token only, and blank entries skipped.
    EXPECT_EQ(fromWords.BuildFromWords({"foo  extra words", "", "   \t ", "bar", "foo",
                                        "\tbaz rest\r\n", longLine, "tail more", "end"},
                                       nullptr),
              7);
    const std::string a = TempPath("_a.pdat"), b = TempPath("_b.pdat");
    ASSERT_TRUE(dict.Save(a.c_str()));
    ASSERT_TRUE(fromWords.Save(b.c_str()));
    // The file-based and in-memory builds must save byte-identical files.
    EXPECT_TRUE(ReadFileText(a) == ReadFileText(b));
    for (const std::string& p : {path, a, b}) std::remove(p.c_str());
}

TEST(PdatBuild, ExactWordsKeepWhiteSpace) {
    // `wide` is a two-byte character read as code 0xA1A1, which is checked below.
    const std::string space = " ", tab = "\t", wide = "\xA1\xA1";  // U+3000
    const auto stop = MakeDict({"bar"});
    CPDAT dict;
    // Empty entries, entries with a zero byte and excluded words take no id.
    EXPECT_EQ(dict.BuildFromExactWords({space, tab, "", wide, std::string("x\0y", 3), "a b", "bar", "foo",
                                        space + CH_ZHONG, space},
                                       stop.get()),
              7);
    struct Case {
        std::string text;
        int32_t id;
    } cases[] = {{space, 6}, {tab, 1}, {wide, 2}, {"a b", 3}, {"foo", 4}, {space + CH_ZHONG, 5},
                 {"a", -1}, {"x", -1}, {"bar", -1}, {"", -1}, {"  ", -1}};
    for (const Case& c : cases) EXPECT_EQ(dict.Lookup(c.text.c_str()), c.id) << "[" << c.text << "]";
    EXPECT_EQ(dict.SingleCharId(' '), 6);
    EXPECT_EQ(dict.SingleCharId('\t'), 1);
    EXPECT_EQ(dict.SingleCharId(0xA1A1), 2);
    int32_t id = -1;
    // A space is kept as part of a word: the longest match is space + CH_ZHONG, 3 bytes, id 5.
    EXPECT_EQ(dict.LongestMatch(" " CH_ZHONG CH_GUO, &id), 3);
    EXPECT_EQ(id, 5);
    // The tab word matches one byte, and the second tab does not extend it.
    EXPECT_EQ(dict.LongestMatch("\t\t", &id), 1);
    EXPECT_EQ(id, 1);

    // Without white space in the words both builders lay out the same file.
    const std::vector<std::string> words = {CH_ZHONG CH_GUO, "foo", CH_REN, CH_ZHONG, "foo", CH_REN CH_MIN};
    CPDAT exact, tokens;
    // Both builders must return the same count and lay out the same bytes.
    EXPECT_EQ(exact.BuildFromExactWords(words, nullptr), tokens.BuildFromWords(words, nullptr));
    const std::string a = TempPath("_a.pdat"), b = TempPath("_b.pdat");
    ASSERT_TRUE(exact.Save(a.c_str()));
    ASSERT_TRUE(tokens.Save(b.c_str()));
    EXPECT_TRUE(ReadFileText(a) == ReadFileText(b));
    for (const std::string& p : {a, b}) std::remove(p.c_str());
}

TEST(PdatBuild, ExcludedWordsConsumeNoId) {
    // The exclusion test is by exact word: CH_ZHONG is excluded while CH_ZHONG CH_GUO is kept.
    const auto stop = MakeDict({"bar", CH_ZHONG});
    const auto dict = MakeDict({"foo", "bar", CH_ZHONG, "baz", CH_ZHONG CH_GUO}, stop.get());
    // Excluded entries take no id, so the ids that remain run 0, 1, 2 without gaps.
    EXPECT_EQ(dict->Lookup("foo"), 0);
    EXPECT_EQ(dict->Lookup("baz"), 1);
    EXPECT_EQ(dict->Lookup(CH_ZHONG CH_GUO), 2);
    EXPECT_EQ(dict->Lookup("bar"), -1);
    EXPECT_EQ(dict->Lookup(CH_ZHONG), -1);

    // Rebuilding with the dictionary itself as exclusion keeps only new words.
    EXPECT_EQ(dict->BuildFromWords({"foo", "qux", "baz", "quux"}, dict.get()), 2);
    EXPECT_EQ(dict->Lookup("qux"), 0);
    EXPECT_EQ(dict->Lookup("quux"), 1);
    EXPECT_EQ(dict->Lookup("foo"), -1);
}

TEST(PdatBuild, MissingWordListLeavesDictionaryUnchanged) {
    const auto dict = MakeDict({"ab", "cd"});
    // A missing file or a null path returns 0 and keeps the old words.
    EXPECT_EQ(dict->Build(TempPath(".missing").c_str(), nullptr), 0);
    EXPECT_EQ(dict->Build(nullptr, nullptr), 0);
    EXPECT_EQ(dict->Lookup("cd"), 1);
}

TEST(PdatBuild, EmptyWordListAnswersEverythingAbsent) {
    CPDAT fresh;
    // Four routes to an empty dictionary: never built, built from nothing, only blank entries, and
    // every word excluded.
    const auto built = MakeDict({});
    const auto blanks = MakeDict({"", "  ", "\t\n"});
    // The temporary exclusion dictionary lives until the full expression ends, which covers the
    // whole build.
    const auto allExcluded = MakeDict({"ab", "ab"}, MakeDict({"ab"}).get());
    const std::string path = TempPath(".pdat");
    for (const CPDAT* dict : {&fresh, built.get(), blanks.get(), allExcluded.get()}) {
        ASSERT_TRUE(dict->Save(path.c_str()));
        // A saved file is the 262152-byte header plus 12 bytes for each cell up to MaxIndex.
        EXPECT_EQ(ReadFileText(path).size(), 262152u + 12u * static_cast<size_t>(dict->MaxIndex() + 1));
        CPDAT loaded;
        ASSERT_TRUE(loaded.Load(path.c_str()));
        for (const CPDAT* d : {dict, static_cast<const CPDAT*>(&loaded)}) {
            EXPECT_EQ(d->Lookup("ab"), -1);
            EXPECT_EQ(d->Lookup("a"), -1);
            EXPECT_EQ(d->SingleCharId('a'), -1);
            int32_t id = 7;
            EXPECT_EQ(d->LongestMatch("ab", &id), 0);
            // The id is set to -1 when nothing matches, not left at its old value.
            EXPECT_EQ(id, -1);
            EXPECT_EQ(AllPrefixesOf(*d, "ab", 0).longest, 0);
        }
    }
    // Rebuilding from an empty list returns 0 ids.
    EXPECT_EQ(built->BuildFromWords({}, nullptr), 0);
    std::remove(path.c_str());
}

// Transition codes go to the most frequent character first, equal counts to
// the lowest character code; the node with most children is placed first,
// equal counts in list order.
TEST(PdatBuild, LayoutOfASmallList) {
    // a and b both occur twice, so the lower code 'a' gets transition 0 and b gets 1. The root
    // cells are a in 0 and b in 1.
    const auto dict = MakeDict({"ba", "ab"});
    const std::string path = TempPath(".pdat");
    ASSERT_TRUE(dict->Save(path.c_str()));
    const std::string bytes = ReadFileText(path);
    // The layout has exactly four cells, 0 to 3.
    ASSERT_EQ(bytes.size(), 262152u + 12u * 4u);
    EXPECT_EQ(IntAt(bytes, 4 * 'a'), 0);
    EXPECT_EQ(IntAt(bytes, 4 * 'b'), 1);
    // A character in no word has code -1.
    EXPECT_EQ(IntAt(bytes, 4 * 'c'), -1);
    EXPECT_EQ(IntAt(bytes, kMaxIndexOffset), 3);
    EXPECT_EQ(IntAt(bytes, kWordCountOffset), 2);
    // b (cell 1) is placed first: offset 1 hits occupied cell 1, so offset 2 puts "ba" in cell 2.
    // Then a (cell 0) needs 2 + 1 = 3 for "ab". Root cells have check -2, and leaves store base
    // -cell with parent and id.
    const int32_t expected[4][3] = {{2, -2, -1}, {2, -2, -1}, {-2, 1, 0}, {-3, 0, 1}};
    for (int32_t cell = 0; cell < 4; ++cell) {
        for (int field = 0; field < 3; ++field) {
            EXPECT_EQ(IntAt(bytes, CellOffset(cell, field)), expected[cell][field])
                << "cell " << cell << " field " << field;
        }
    }
    std::remove(path.c_str());
}

// A literal, slow construction of the layout, to check the fast builder
// against on random word lists.
struct ReferenceLayout {
    // Transition code for each character code, with -1 for characters that occur in no word.
    std::vector<int32_t> codeMap = std::vector<int32_t>(65536, -1);
    std::vector<PdatCell> cells;
    int32_t maxIndex = 0;
};

// Builds a trie with node 0 as its root, then places nodes one by one following the rules
// described above LayoutOfASmallList.
ReferenceLayout BuildReference(const std::vector<std::string>& words) {
    struct Node {
        uint32_t code;
        int32_t wordId;
        int32_t cell;
        std::vector<size_t> kids;
    };
    std::vector<Node> nodes(1, Node{0, -1, 0, {}});
    // Counts every occurrence of each character over all entries, repeats included, which decides
    // the transition codes.
    std::vector<int64_t> counts(65536, 0);
    for (size_t id = 0; id < words.size(); ++id) {
        size_t node = 0;
        for (size_t pos = 0; pos < words[id].size();) {
            uint32_t width = 0;
            const uint32_t code = ReadCharCode(words[id].data() + pos, words[id].size() - pos, width);
            pos += width;
            ++counts[code];
            size_t next = 0;
            // Linear search for a child with this code. A result of 0 means none, because the root
            // is never a child.
            for (size_t kid : nodes[node].kids) {
                if (nodes[kid].code == code) next = kid;
            }
            if (next == 0) {
                nodes.push_back(Node{code, -1, 0, {}});
                next = nodes.size() - 1;
                nodes[node].kids.push_back(next);
            }
            // The last character marks a word end. A later repeat overwrites the id, so the last
            // listing wins.
            if (pos >= words[id].size()) nodes[next].wordId = static_cast<int32_t>(id);
            node = next;
        }
    }
    ReferenceLayout out;
    // Codes go out in falling count order. The strict > in an ascending scan gives ties to the
    // lowest character code.
    for (int32_t transition = 0;; ++transition) {
        int64_t best = 0;
        int32_t bestCode = -1;
        for (int32_t code = 0; code < 65536; ++code) {
            if (out.codeMap[code] < 0 && counts[code] > best) best = counts[code], bestCode = code;
        }
        if (bestCode < 0) break;
        out.codeMap[bestCode] = transition;
    }
    auto at = [&](int32_t index) -> PdatCell& {
        // Grows with free cells and a margin of 100, so nearby indexes do not force another
        // resize.
        if (index >= static_cast<int32_t>(out.cells.size())) out.cells.resize(index + 100, {-1, -1, -1});
        return out.cells[index];
    };
    // A cell is free when both base and check are -1. Anything past the end is free.
    auto isFree = [&](int32_t index) {
        return index >= static_cast<int32_t>(out.cells.size()) ||
               (out.cells[index].base == -1 && out.cells[index].check == -1);
    };
    // A childless word end stores base -cell. Negating cell 0 would give 0, so cell 0 stores -1
    // instead.
    auto setLeaf = [&](const Node& n) {
        at(n.cell).base = n.cell == 0 ? -1 : -n.cell;
        at(n.cell).id = n.wordId;
        out.maxIndex = std::max(out.maxIndex, n.cell);
    };
    out.cells.assign(static_cast<size_t>(words.size() * 3 / 2), {-1, -1, -1});
    // Root children go straight into the cell of their transition code, and check -2 marks them as
    // root children.
    for (size_t kid : nodes[0].kids) {
        nodes[kid].cell = out.codeMap[nodes[kid].code];
        at(nodes[kid].cell).check = -2;
        if (nodes[kid].kids.empty()) setLeaf(nodes[kid]);
    }
    // Nodes whose children still need cells. Leaves are removed at the start of each round.
    std::vector<size_t> pending = nodes[0].kids;
    for (;;) {
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [&](size_t n) { return nodes[n].kids.empty(); }),
                      pending.end());
        if (pending.empty()) break;
        size_t q = 0;
        // Picks the node with most children. The strict > keeps the earliest one on ties.
        for (size_t i = 1; i < pending.size(); ++i) {
            if (nodes[pending[i]].kids.size() > nodes[pending[q]].kids.size()) q = i;
        }
        Node& n = nodes[pending[q]];
        out.maxIndex = std::max(out.maxIndex, n.cell);
        // Searches for the smallest offset, starting at 1, at which every child's cell is free.
        int32_t b = 1;
        for (;; ++b) {
            // A word end stores its base negated, so the offset equal to its own cell would read
            // as the leaf mark -cell.
            if (n.wordId >= 0 && b == n.cell) continue;
            bool fits = true;
            for (size_t kid : n.kids) fits = fits && isFree(b + out.codeMap[nodes[kid].code]);
            if (fits) break;
        }
        at(n.cell).base = n.wordId >= 0 ? -b : b;
        if (n.wordId >= 0) at(n.cell).id = n.wordId;
        for (size_t kid : n.kids) {
            nodes[kid].cell = b + out.codeMap[nodes[kid].code];
            // A child's check holds its parent's cell.
            at(nodes[kid].cell).check = n.cell;
            if (nodes[kid].kids.empty()) setLeaf(nodes[kid]);
        }
        // The placed node is replaced in place by its first child and its other children are
        // appended. This order settles ties between nodes.
        pending[q] = n.kids[0];
        pending.insert(pending.end(), n.kids.begin() + 1, n.kids.end());
    }
    return out;
}

TEST(PdatBuild, LayoutMatchesLiteralConstruction) {
    const std::vector<std::string> alphabet = {"a", "b", "c", "d", "e", CH_ZHONG, CH_GUO, CH_REN, CH_MIN};
    // A fixed seed makes the random lists the same on every run.
    std::mt19937 random(20240601);
    const std::string path = TempPath(".pdat");
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> words;
        const int wordCount = 1 + static_cast<int>(random() % 150);
        // Picks from the first 2 to 9 letters of the alphabet, so some rounds have many repeated
        // prefixes.
        const size_t letters = 2 + random() % (alphabet.size() - 1);
        for (int i = 0; i < wordCount; ++i) {
            std::string word;
            const int length = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < length; ++k) word += alphabet[random() % letters];
            words.push_back(word);
        }
        const auto dict = MakeDict(words);
        const ReferenceLayout expected = BuildReference(words);
        ASSERT_TRUE(dict->Save(path.c_str()));
        const std::string bytes = ReadFileText(path);
        ASSERT_EQ(dict->MaxIndex(), expected.maxIndex) << "round " << round;
        ASSERT_EQ(bytes.size(), 262152u + 12u * static_cast<size_t>(expected.maxIndex + 1));
        for (int32_t code = 0; code < 65536; ++code) {
            ASSERT_EQ(IntAt(bytes, 4 * static_cast<size_t>(code)), expected.codeMap[code]) << code;
        }
        for (int32_t cell = 0; cell <= expected.maxIndex; ++cell) {
            const PdatCell& want = expected.cells[static_cast<size_t>(cell)];
            ASSERT_EQ(IntAt(bytes, CellOffset(cell, 0)), want.base) << "round " << round << " cell " << cell;
            ASSERT_EQ(IntAt(bytes, CellOffset(cell, 1)), want.check) << "round " << round << " cell " << cell;
            ASSERT_EQ(IntAt(bytes, CellOffset(cell, 2)), want.id) << "round " << round << " cell " << cell;
        }
        // Every word is found with the id of its last listing.
        for (size_t id = 0; id < words.size(); ++id) {
            // The index of the word's last occurrence, found with a reverse search.
            const int32_t last = static_cast<int32_t>(
                words.rend() - std::find(words.rbegin(), words.rend(), words[id]) - 1);
            ASSERT_EQ(dict->Lookup(words[id].c_str()), last) << words[id];
        }
    }
    std::remove(path.c_str());
}

// ---------------------------------------------------------------------------
// Files

std::vector<std::string> SampleWords() {
    // Seven fixed words, then 300 random words of 1 to 3 two-byte characters with lead 0xB0 to
    // 0xB7 and trail 0xA1 to 0xB4. Repeats are likely.
    std::vector<std::string> words = {"ab", "abc", CH_ZHONG, CH_ZHONG CH_GUO, CH_ZHONG CH_GUO CH_REN, "x\xB0", CH_MIN};
    std::mt19937 random(7);
    for (int i = 0; i < 300; ++i) {
        std::string word;
        for (int k = 0, n = 1 + static_cast<int>(random() % 3); k < n; ++k) {
            word += static_cast<char>(0xB0 + random() % 8);
            word += static_cast<char>(0xA1 + random() % 20);
        }
        words.push_back(word);
    }
    return words;
}

// Compares the answers of two dictionaries. Each text is the word twice plus "z", so matches can
// run past the first copy.
void ExpectSameAnswers(const CPDAT& a, const CPDAT& b, const std::vector<std::string>& words) {
    EXPECT_EQ(a.MaxIndex(), b.MaxIndex());
    for (const std::string& word : words) {
        const std::string text = word + word + "z";
        EXPECT_EQ(a.Lookup(word.c_str()), b.Lookup(word.c_str()));
        int32_t idA = 0, idB = 0;
        EXPECT_EQ(a.LongestMatch(text.c_str(), &idA), b.LongestMatch(text.c_str(), &idB));
        EXPECT_EQ(idA, idB);
        const Prefixes pa = AllPrefixesOf(a, text.c_str(), 0), pb = AllPrefixesOf(b, text.c_str(), 0);
        EXPECT_EQ(pa.ids, pb.ids);
        EXPECT_EQ(pa.lengths, pb.lengths);
        uint32_t width = 0;
        // Uses the first character of each word as the code for SingleCharId.
        const uint32_t code = ReadCharCodeZ(word.c_str(), width);
        EXPECT_EQ(a.SingleCharId(code), b.SingleCharId(code));
    }
}

TEST(PdatFile, SaveThenLoadReproducesEveryLookup) {
    const std::vector<std::string> words = SampleWords();
    const auto dict = MakeDict(words);
    const std::string path = TempPath(".pdat");
    ASSERT_TRUE(dict->Save(path.c_str()));
    EXPECT_EQ(ReadFileText(path).size(), 262152u + 12u * static_cast<size_t>(dict->MaxIndex() + 1));

    CPDAT loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    ExpectSameAnswers(*dict, loaded, words);
    // The fixed words give CH_ZHONG CH_GUO id 3.
    EXPECT_EQ(loaded.Lookup(CH_ZHONG CH_GUO), 3);

    // Loading replaces earlier contents.
    const auto other = MakeDict({"zz"});
    // Loading into a dictionary that already has words replaces them all.
    ASSERT_TRUE(other->Load(path.c_str()));
    EXPECT_EQ(other->Lookup("zz"), -1);
    EXPECT_EQ(other->Lookup("abc"), 1);

    EXPECT_FALSE(loaded.Load(TempPath(".missing").c_str()));
    // Saving to a path in a directory that does not exist fails.
    EXPECT_FALSE(dict->Save((TempPath(".nodir") + "/x/y.pdat").c_str()));
    std::remove(path.c_str());
}

TEST(PdatFile, LoadRefusesDamagedFiles) {
    const auto source = MakeDict({"ab", "abc", CH_ZHONG CH_GUO, "b"});
    const std::string goodPath = TempPath("_good.pdat");
    ASSERT_TRUE(source->Save(goodPath.c_str()));
    const std::string good = ReadFileText(goodPath);
    const int32_t maxIndex = IntAt(good, kMaxIndexOffset);
    const int32_t wordCount = IntAt(good, kWordCountOffset);
    // maxIndex must be greater than 2 so the patches to cell 1 and to the last cell change real
    // data.
    ASSERT_GT(maxIndex, 2);

    struct Case {
        const char* what;
        std::string bytes;
    };
    auto patched = [&](size_t offset, int32_t value) {
        std::string bytes = good;
        SetIntAt(bytes, offset, value);
        return bytes;
    };
    // Each case breaks one rule of the format: the file size, header values out of range, codes or
    // check, id and base values outside their ranges, or an offset large enough to overflow during
    // a walk.
    const Case cases[] = {
        {"empty file", ""},
        {"shorter than the header", good.substr(0, 1000)},
        {"header without cells", good.substr(0, 262152)},
        {"last cell cut short", good.substr(0, good.size() - 1)},
        {"trailing byte", good + "x"},
        {"maxIndex below -1", patched(kMaxIndexOffset, -2)},
        {"maxIndex beyond the file", patched(kMaxIndexOffset, maxIndex + 1)},
        {"maxIndex huge", patched(kMaxIndexOffset, 0x7FFFFFFF)},
        {"negative wordCount", patched(kWordCountOffset, -1)},
        {"wordCount below the ids", patched(kWordCountOffset, wordCount - 1)},
        {"transition code below -1", patched(4 * 'a', -2)},
        {"transition code above 65535", patched(4 * 'a', 65536)},
        {"check below -2", patched(CellOffset(1, 1), -3)},
        {"check beyond maxIndex", patched(CellOffset(1, 1), maxIndex + 1)},
        {"id below -1", patched(CellOffset(maxIndex, 2), -2)},
        {"id beyond wordCount", patched(CellOffset(maxIndex, 2), wordCount)},
        {"base with no absolute value", patched(CellOffset(0, 0), INT32_MIN)},
        {"offset that overflows a walk", patched(CellOffset(0, 0), 0x7FFFFFF0)},
    };
    const std::string path = TempPath(".pdat");
    for (const Case& c : cases) {
        WriteFileText(path, c.bytes);
        // Starts from known contents, so a refused load must leave them in place.
        const auto dict = MakeDict({"keep", "me"});
        EXPECT_FALSE(dict->Load(path.c_str())) << c.what;
        EXPECT_EQ(dict->Lookup("me"), 1) << c.what;
        EXPECT_EQ(dict->Lookup("ab"), -1) << c.what;
        // A refused load must not change MaxIndex either.
        EXPECT_EQ(dict->MaxIndex(), MakeDict({"keep", "me"})->MaxIndex()) << c.what;
    }

    // The format's valid extremes load: no cells at all, and a cell array
    // holding only free cells.
    const auto fresh = std::make_unique<CPDAT>();
    // A dictionary that was never built saves only the header, and loading that gives MaxIndex -1.
    ASSERT_TRUE(fresh->Save(path.c_str()));
    EXPECT_EQ(ReadFileText(path).size(), 262152u);
    const auto dict = MakeDict({"keep"});
    ASSERT_TRUE(dict->Load(path.c_str()));
    EXPECT_EQ(dict->MaxIndex(), -1);
    EXPECT_EQ(dict->Lookup("keep"), -1);
    std::remove(path.c_str());
    std::remove(goodPath.c_str());
}

}  // namespace
}  // namespace morvexa
