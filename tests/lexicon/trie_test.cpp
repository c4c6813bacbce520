/*
 * Exercises CTrie, a word trie whose nodes live in a growable array of 32-byte records linked by
 * first-child and next-sibling indices. AddWord parses a "word tag" line and issues increasing
 * ids; Delete, Contains, Find, LookupCount and LongestPrefix read that structure back. A lookup
 * hands its tag either to a shared tag read with CopyTag or to a caller's buffer. Import adds
 * words from a text file, and Save and Load move the node array through a file made of a 20-byte
 * header followed by the nodes. Load must refuse any damaged file and leave the trie it was called
 * on unchanged.
 */
#include "lexicon/trie.h"
#include "support/scratch_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace morvexa {
namespace {

// Builds a path under the gtest temporary directory that differs per process, per test and per
// name, so tests never read each other's files.
std::string TempPath(const std::string& name) {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test runs of several build trees apart.
    return testing::TempDir() + "trie_" + std::to_string(getpid()) + "_" + info->name() + "_" + name;
}

using morvexa_test::ReadFileText;
using morvexa_test::WriteFileText;

using morvexa_test::FileExists;

// Passes a per-call tag buffer, so the shared tag stays as the last other lookup left it. Eight
// bytes hold the longest tag AddWord accepts (seven bytes) plus its terminator. A negative count
// means no live word, and that case gives "<absent>".
std::string TagOf(const CTrie& trie, const char* word) {
    char tag[8] = "?";
    const int32_t count = trie.LookupCount(word, static_cast<uint32_t>(std::strlen(word)), nullptr, tag);
    return count < 0 ? std::string("<absent>") : std::string(tag);
}

// A new trie has no root node yet, but it already reserves room for 10000 nodes. On this empty
// trie, LongestPrefix gives -1 rather than the 0 it gives for no match once words exist.
TEST(TrieTest, NodeLayoutAndNewState) {
    // Save's file size, 20 bytes plus 32 per node, depends on this size.
    EXPECT_EQ(sizeof(TrieNode), 32u);
    CTrie trie;
    EXPECT_EQ(trie.WordCount(), 0);
    EXPECT_EQ(trie.DeletedCount(), 0);
    EXPECT_EQ(trie.Root(), -1);
    EXPECT_EQ(trie.Nodes().Count(), 0);
    EXPECT_EQ(trie.Nodes().Capacity(), 10000);
    int32_t id = 7;
    EXPECT_EQ(trie.LongestPrefix("abc", &id), -1);
    EXPECT_EQ(trie.Contains("abc"), -1);
}

TEST(TrieTest, AddWordResultsPerLine) {
    struct Case {
        std::string line;
        int32_t result;
        std::string word;  // looked up afterwards when result != 0
        std::string tag;
    };
    // AddWord skips leading spaces, tabs and line ends, then takes the first token as the word and
    // the second as the tag, and it ignores anything after that. A tag of up to seven bytes is
    // accepted, and a missing tag becomes "n". A word of 1023 bytes is the longest accepted, and a
    // longer one is refused whole. A result of 0 issues no id, so WordCount stays 0.
    const std::vector<Case> cases = {
        {"word abcdefg", 1, "word", "abcdefg"},       // 7-byte tag accepted
        {"word abcdefgh", 0, "", ""},                 // 8-byte tag refused
        {"alone", 1, "alone", "n"},                    // no tag gives "n"
        {"  \tpadded\tvt  extra tokens\n", 1, "padded", "vt"},
        {"", 0, "", ""},                               // no word: refused, no id
        {" \t\r\n", 0, "", ""},
        {std::string(1023, 'w') + " x", 1, std::string(1023, 'w'), "x"},
        {std::string(1024, 'w') + " x", 0, "", ""},  // not cut into a shorter word
        {"\xD6\xD0\xB9\xFA ns", 1, "\xD6\xD0\xB9\xFA", "ns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        CTrie trie;
        EXPECT_EQ(trie.AddWord(c.line.c_str()), c.result);
        EXPECT_EQ(trie.WordCount(), c.result == 0 ? 0 : 1);
        if (c.result != 0) {
            EXPECT_EQ(trie.Contains(c.word.c_str()), 0);
            EXPECT_EQ(TagOf(trie, c.word.c_str()), c.tag);
        }
    }
    // The refused 1024-byte word must leave no 1023-byte word behind.
    CTrie trie;
    ASSERT_EQ(trie.AddWord(std::string(1024, 'w').c_str()), 0);
    EXPECT_EQ(trie.Find(std::string(1023, 'w').c_str(), 1023), -1);
}

// A second add of "cat" returns 2 instead of 1 and issues a fresh id, 2, after cat 0 and dog 1.
// WordCount counts issued ids, so it is 3 even though only two words are live. After the two adds
// of "cat", LookupCount returns 2, while the id it writes is the newer one.
TEST(TrieTest, AddingTwiceReplacesIdAndTag) {
    CTrie trie;
    ASSERT_EQ(trie.AddWord("cat n"), 1);
    ASSERT_EQ(trie.AddWord("dog n"), 1);
    EXPECT_EQ(trie.AddWord("cat v"), 2);
    EXPECT_EQ(trie.WordCount(), 3);
    EXPECT_EQ(trie.Contains("cat"), 2);
    EXPECT_EQ(TagOf(trie, "cat"), "v");
    int32_t id = -5;
    EXPECT_EQ(trie.LookupCount("cat", &id), 2);
    EXPECT_EQ(id, 2);
    char tag[8] = {};
    // Without a buffer, the LookupCount just before this call left "v" in the shared tag, and
    // CopyTag reads it back.
    trie.CopyTag(tag, 8);
    EXPECT_STREQ(tag, "v");
}

// Delete returns the id of the word it removes (0 for "ab" here) and -1 when no live word sits at
// that node. Only successful deletes add to DeletedCount.
TEST(TrieTest, DeleteAndAddAgain) {
    CTrie trie;
    ASSERT_EQ(trie.AddWord("ab x"), 1);
    ASSERT_EQ(trie.AddWord("abc y"), 1);
    EXPECT_EQ(trie.Delete("ab"), 0);
    EXPECT_EQ(trie.Delete("ab"), -1);
    EXPECT_EQ(trie.DeletedCount(), 1);
    EXPECT_EQ(trie.Contains("ab"), -1);
    EXPECT_EQ(trie.Contains("abc"), 1);  // the longer word keeps its node
    int32_t id = 0;
    EXPECT_EQ(trie.LookupCount("ab", &id), -1);
    // "ab" no longer counts as a match and "abc" does not fit "abd", so the prefix length is 0 and
    // the id is reset to -1.
    EXPECT_EQ(trie.LongestPrefix("abd", &id), 0);
    EXPECT_EQ(id, -1);

    EXPECT_EQ(trie.Delete("a"), -1);    // a path node, never a word
    EXPECT_EQ(trie.Delete("zz"), -1);   // no node
    EXPECT_EQ(trie.Delete(""), -1);
    EXPECT_EQ(trie.DeletedCount(), 1);

    // A deleted word can be added again. It returns 2 like a replacement and gets the next new id,
    // 2, so ids are never reused.
    EXPECT_EQ(trie.AddWord("ab z"), 2);
    EXPECT_EQ(trie.Contains("ab"), 2);
    EXPECT_EQ(TagOf(trie, "ab"), "z");
    EXPECT_EQ(trie.WordCount(), 3);
}

// LongestPrefix returns the byte length of the longest prefix that ends at a live word. For
// example, with "ABCE" the walk passes A, B and C, but only B ends a word, so the result is 2 and
// the id is 0. Find matches exactly the given number of bytes, so a length of 0 finds nothing.
TEST(TrieTest, LongestPrefixCountsOnlyPositionsWhereWordsEnd) {
    CTrie trie;
    ASSERT_EQ(trie.AddWord("AB t1"), 1);
    ASSERT_EQ(trie.AddWord("ABCD t2"), 1);
    int32_t id = -5;
    EXPECT_EQ(trie.LongestPrefix("ABCE", &id), 2);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(trie.LongestPrefix("ABCDE", &id), 4);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(trie.LongestPrefix("XAB", &id), 0);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(trie.LongestPrefix("", &id), 0);
    // Without a place to write the id, LongestPrefix refuses with -1, even though "AB" is a word.
    EXPECT_EQ(trie.LongestPrefix("AB", nullptr), -1);
    EXPECT_EQ(trie.Find("ABC", 3), -1);
    EXPECT_EQ(trie.Find("ABCD", 4), 1);
    EXPECT_EQ(trie.Find("ABCD", 0), -1);
}

// A buffer given to one call takes that call's tag, and the shared tag keeps the value from the
// last lookup made without a buffer.
TEST(TrieTest, PerCallTagDoesNotTouchSharedTag) {
    CTrie trie;
    ASSERT_EQ(trie.AddWord("AB first"), 1);
    ASSERT_EQ(trie.AddWord("CD second"), 1);
    int32_t id = -1;
    ASSERT_EQ(trie.LongestPrefix("ABx", &id), 2);  // hands "first" over through lastTag

    char tag[8] = "unset";
    EXPECT_EQ(trie.LongestPrefix("CDx", &id, tag), 2);
    EXPECT_STREQ(tag, "second");
    EXPECT_EQ(id, 1);
    char shared[8] = {};
    trie.CopyTag(shared, 8);
    EXPECT_STREQ(shared, "first");

    std::memcpy(tag, "unset", 6);
    // When nothing matches, the caller's buffer keeps its old bytes.
    EXPECT_EQ(trie.LongestPrefix("zz", &id, tag), 0);
    EXPECT_STREQ(tag, "unset");  // no match: nothing written
}

// Three threads only read the trie, each with its own tag buffer. The words are added in probe
// order, so thread t must always get id t and its own tag.
TEST(TrieTest, ConcurrentLookupsEachGetTheirOwnTag) {
    CTrie trie;
    ASSERT_EQ(trie.AddWord("\xB1\xB1\xBE\xA9 ns"), 1);
    ASSERT_EQ(trie.AddWord("\xC5\xDC v"), 1);
    ASSERT_EQ(trie.AddWord("abc nz"), 1);
    struct Probe {
        const char* text;
        const char* tag;
    };
    const Probe probes[] = {{"\xB1\xB1\xBE\xA9\xCA\xD0", "ns"}, {"\xC5\xDC\xB2\xBD", "v"}, {"abcd", "nz"}};
    std::vector<int> mismatches(3, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        // Counts are kept per thread and checked after the joins, so gtest assertions are never
        // made from inside a worker thread.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 20000; ++i) {
                char tag[8] = {};
                int32_t id = -1;
                if (trie.LongestPrefix(probes[t].text, &id, tag) <= 0 ||
                    std::strcmp(tag, probes[t].tag) != 0 || id != t) {
                    ++mismatches[static_cast<size_t>(t)];
                }
            }
        });
    }
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(mismatches, std::vector<int>(3, 0));
}

// A byte of 0x80 or above that has a following byte combines with it into one 16-bit code, such as
// 0xD6D0. At the end of the text, the same byte stands alone as its own code.
TEST(TrieTest, CharacterCodesAndSiblingOrder) {
    CTrie trie;
    ASSERT_EQ(trie.AddWord("\xD6\xD0\xB9\xFA n"), 1);
    ASSERT_EQ(trie.AddWord("A\xB0 x"), 1);  // a lone trailing lead byte is one character
    ASSERT_EQ(trie.AddWord("AB"), 1);
    ASSERT_EQ(trie.AddWord("AC"), 1);
    const CNodeArray& nodes = trie.Nodes();
    const int32_t root = trie.Root();
    ASSERT_EQ(root, 0);

    int32_t last = -9;
    // FindChild scans a node's sibling list and returns the matching child's index, or -1. When
    // the list is not empty, it also sets last to the final sibling it visited.
    const int32_t zhong = trie.FindChild(root, 0xD6D0, &last);
    ASSERT_GE(zhong, 0);
    EXPECT_GE(trie.FindChild(zhong, 0xB9FA, &last), 0);
    const int32_t a = trie.FindChild(root, 'A', &last);
    ASSERT_GE(a, 0);
    // The root has two children: the first code of the two-character word, and 'A'.
    EXPECT_EQ(nodes[root].childCount, 2);

    // Children of A in creation order: 0xB0, B, C.
    EXPECT_EQ(nodes[a].childCount, 3);
    const int32_t lone = nodes[a].firstChild;
    ASSERT_GE(lone, 0);
    EXPECT_EQ(nodes[lone].code, 0xB0);
    const int32_t b = nodes[lone].nextSibling;
    ASSERT_GE(b, 0);
    EXPECT_EQ(nodes[b].code, 'B');
    const int32_t c = nodes[b].nextSibling;
    ASSERT_GE(c, 0);
    EXPECT_EQ(nodes[c].code, 'C');
    EXPECT_EQ(nodes[c].nextSibling, -1);

    // A failed search through a non-empty list leaves last at the tail, where a new sibling would
    // be linked.
    EXPECT_EQ(trie.FindChild(a, 'Z', &last), -1);
    EXPECT_EQ(last, c);  // last child of the list
    last = -9;
    EXPECT_EQ(trie.FindChild(c, 'Z', &last), -1);
    EXPECT_EQ(last, -9);  // no children: untouched
    // An index past the node count is rejected and returns -1.
    EXPECT_EQ(trie.FindChild(nodes.Count(), 'A', &last), -1);

    int32_t id = -1;
    EXPECT_EQ(trie.LongestPrefix("A\xB0", &id), 2);       // 0xB0 ends the text: one character
    // Here 0xB0 has a byte after it, so it leads the code 0xB0A1, and A has no child with that
    // code.
    EXPECT_EQ(trie.LongestPrefix("A\xB0\xA1", &id), 0);   // here it leads B0A1
    EXPECT_EQ(trie.Find("A\xB0", 2), 1);
}

// 12000 words of the form "x" plus digits need more than the 10000 nodes first reserved. The
// capacity must stay a multiple of 10000 and exceed the count by no more than 10000. Ids follow
// the order of adds, so "x" followed by i has id i.
TEST(TrieTest, NodeArrayGrowsByStepsWithZeroedSlots) {
    CTrie trie;
    const int words = 12000;
    for (int i = 0; i < words; ++i) {
        ASSERT_EQ(trie.AddWord(("x" + std::to_string(i)).c_str()), 1);
    }
    const CNodeArray& nodes = trie.Nodes();
    EXPECT_GT(nodes.Count(), 10000);
    EXPECT_EQ(nodes.Capacity() % 10000, 0);
    EXPECT_GE(nodes.Capacity(), nodes.Count());
    EXPECT_LE(nodes.Capacity() - nodes.Count(), 10000);
    for (int i = 0; i < words; i += 997) {
        EXPECT_EQ(trie.Contains(("x" + std::to_string(i)).c_str()), i);
    }
    EXPECT_EQ(trie.Contains("x"), -1);
    // Path nodes where no word ever ended keep insertCount 0.
    int32_t last = -1;
    // The 'x' node only leads to longer words: no word was added there, so it has no id and an
    // insert count of 0.
    const int32_t x = trie.FindChild(trie.Root(), 'x', &last);
    ASSERT_GE(x, 0);
    EXPECT_EQ(nodes[x].insertCount, 0);
    EXPECT_EQ(nodes[x].wordId, -1);
}

// Import returns how many words it added. It fills the list with the 1-based positions of the
// lines refused for being too long. The line with a too-long tag is refused too but is not listed.
// Blank lines and repeated words add nothing. The first "apple" keeps id 0 and tag "n", and the
// ids run apple 0, pear 1, plum 2, fig 3, melon 4.
TEST(TrieTest, ImportKeepsFirstValidLine) {
    const std::string path = TempPath("words.txt");
    std::string text =
        "apple n\n"
        "\n"
        "   \t\n"
        "pear toolongtag\n"  // refused: takes no id
        "apple v\n"          // duplicate: ignored
        "pear a\n"
        "plum\textra ignored\n"
        "fig\n";
    // Lines 9 to 12: the longest line taken, then lines over the limit,
    // refused whole (no tail of theirs becomes a word).
    const size_t limit = static_cast<size_t>(CTrie::kMaxImportLineBytes);
    std::string longest = "melon";
    // The melon line is 5 + (limit - 6) + 1 = limit bytes long without its line break, so a line
    // of exactly kMaxImportLineBytes is accepted.
    longest += std::string(limit - longest.size() - 1, ' ') + "t";
    text += longest + "\n";
    std::string overlong = "grape";
    // "grape" plus padding already fills the limit, so the " kiwi t" tail pushes this line over
    // the limit. The whole line is dropped, and "kiwi" is not taken from its tail.
    overlong += std::string(limit - overlong.size(), ' ') + "kiwi t";
    text += overlong + "\n" + "lime" + std::string(limit, ' ') + "\n";
    text += "date" + std::string(limit, 'x');  // last line, no line break
    WriteFileText(path, text);

    CTrie trie;
    std::vector<int32_t> refused;
    EXPECT_EQ(trie.Import(path.c_str(), &refused), 5);
    EXPECT_EQ(refused, (std::vector<int32_t>{10, 11, 12}));
    EXPECT_EQ(trie.WordCount(), 5);
    EXPECT_EQ(trie.Contains("apple"), 0);
    EXPECT_EQ(TagOf(trie, "apple"), "n");
    EXPECT_EQ(trie.Contains("pear"), 1);
    EXPECT_EQ(TagOf(trie, "pear"), "a");
    EXPECT_EQ(TagOf(trie, "plum"), "extra");
    EXPECT_EQ(TagOf(trie, "fig"), "n");
    EXPECT_EQ(trie.Contains("melon"), 4);
    EXPECT_EQ(TagOf(trie, "melon"), "t");
    for (const char* word : {"grape", "kiwi", "lime", "date"}) EXPECT_EQ(trie.Contains(word), -1) << word;
    int32_t id = -1;
    // The ignored duplicate does not count as a second add, so the count stays 1.
    EXPECT_EQ(trie.LookupCount("apple", &id), 1);

    CTrie untouched;
    ASSERT_EQ(untouched.AddWord("keep n"), 1);
    // A file that cannot be opened adds nothing and leaves the existing words in place.
    EXPECT_EQ(untouched.Import(TempPath("missing.txt").c_str()), 0);
    EXPECT_EQ(untouched.Contains("keep"), 0);
}

// Ids issued: 0 and 1 for the two-character words, 2 and then 3 for "abc" added twice. The word
// with id 1 is deleted, so the header must carry word count 4 and deleted count 1.
TEST(TrieTest, SaveLoadRoundTrip) {
    CTrie trie;
    ASSERT_EQ(trie.AddWord("\xD6\xD0\xB9\xFA ns"), 1);
    ASSERT_EQ(trie.AddWord("\xD6\xD0 j"), 1);
    ASSERT_EQ(trie.AddWord("abc x"), 1);
    ASSERT_EQ(trie.AddWord("abc y"), 2);
    ASSERT_EQ(trie.Delete("\xD6\xD0"), 1);
    const std::string path = TempPath("UserDict.pdat");
    ASSERT_TRUE(trie.Save(path.c_str()));
    const std::string bytes = ReadFileText(path);
    // Judging by the damage cases below, the header holds five int32 values at offsets 0, 4, 8, 12
    // and 16: word count, deleted count, root, node count and capacity.
    ASSERT_EQ(bytes.size(), 20u + 32u * static_cast<size_t>(trie.Nodes().Count()));

    CTrie loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    EXPECT_EQ(loaded.WordCount(), 4);
    EXPECT_EQ(loaded.DeletedCount(), 1);
    EXPECT_EQ(loaded.Root(), trie.Root());
    ASSERT_EQ(loaded.Nodes().Count(), trie.Nodes().Count());
    EXPECT_EQ(loaded.Nodes().Capacity(), trie.Nodes().Capacity());
    // The loaded node array matches the saved one byte for byte.
    EXPECT_EQ(std::memcmp(loaded.Nodes().Data(), trie.Nodes().Data(),
                          32u * static_cast<size_t>(trie.Nodes().Count())),
              0);
    EXPECT_EQ(loaded.Contains("\xD6\xD0\xB9\xFA"), 0);
    EXPECT_EQ(loaded.Contains("\xD6\xD0"), -1);
    EXPECT_EQ(loaded.Contains("abc"), 3);
    EXPECT_EQ(TagOf(loaded, "abc"), "y");
    // Ids continue from the loaded word count, so the next new word gets 4.
    EXPECT_EQ(loaded.AddWord("new n"), 1);
    EXPECT_EQ(loaded.Contains("new"), 4);

    const std::string again = TempPath("again.pdat");
    // Saving the same trie again writes the same bytes.
    ASSERT_TRUE(trie.Save(again.c_str()));
    EXPECT_EQ(ReadFileText(again), bytes);
}

// Save refuses while no id has been issued and creates no file. A refused AddWord does not change
// that.
TEST(TrieTest, SaveRefusesTrieWithoutIds) {
    CTrie trie;
    const std::string path = TempPath("empty.pdat");
    std::remove(path.c_str());
    EXPECT_FALSE(trie.Save(path.c_str()));
    EXPECT_FALSE(FileExists(path));
    ASSERT_EQ(trie.AddWord("word toolongtag"), 0);
    EXPECT_FALSE(trie.Save(path.c_str()));
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(trie.Load(TempPath("missing.pdat").c_str()));
}

// Overwrites the int32 at byte offset `at`.
std::function<void(std::string&)> SetInt(size_t at, int32_t value) {
    // The lambda keeps copies of offset and value, so a case can keep it in a std::function and
    // run it later.
    return [at, value](std::string& bytes) { std::memcpy(&bytes[at], &value, 4); };
}

// The byte offsets inside a node used below are 4 for the child count, 8 for the first child, 12
// for the word id and 24 for the next sibling. Node 1 (A) has two children, B and C, and the ids
// issued are 0 and 1.
TEST(TrieTest, LoadRefusesDamagedFiles) {
    CTrie source;
    ASSERT_EQ(source.AddWord("AB x"), 1);  // nodes: 0 root, 1 A, 2 B
    ASSERT_EQ(source.AddWord("AC y"), 1);  // node 3 C, sibling of B
    const std::string good = TempPath("good.pdat");
    ASSERT_TRUE(source.Save(good.c_str()));
    const std::string valid = ReadFileText(good);
    ASSERT_EQ(valid.size(), 20u + 4u * 32u);
    // Nodes start after the 20-byte header, every 32 bytes.
    const size_t node1 = 20 + 32, node2 = 20 + 64, node3 = 20 + 96;

    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    const std::vector<Case> cases = {
        {"empty file", [](std::string& b) { b.clear(); }},
        {"short header", [](std::string& b) { b.resize(12); }},
        {"header only", [](std::string& b) { b.resize(20); }},
        {"last node cut", [](std::string& b) { b.resize(b.size() - 1); }},
        {"word count 0", SetInt(0, 0)},
        {"negative word count", SetInt(0, -3)},
        {"negative deleted count", SetInt(4, -1)},
        {"root -1", SetInt(8, -1)},
        {"root past the nodes", SetInt(8, 4)},
        {"negative node count", SetInt(12, -1)},
        {"node count 0", SetInt(12, 0)},
        {"node count beyond the file", SetInt(12, 5)},
        {"huge node count", SetInt(12, 0x7FFFFFFF)},
        {"capacity below count", SetInt(16, 3)},
        {"negative capacity", SetInt(16, -10000)},
        {"first child outside", SetInt(node1 + 8, 4)},
        {"first child negative", SetInt(node1 + 8, -2)},
        {"sibling outside", SetInt(node2 + 24, 99)},
        {"sibling loop", SetInt(node3 + 24, 2)},
        {"child points at root", SetInt(node2 + 8, 0)},
        {"child count too high", SetInt(node1 + 4, 3)},
        {"negative child count", SetInt(node2 + 4, -1)},
        {"word id beyond issued ids", SetInt(node2 + 12, 2)},
    };
    // For each damaged file, Load must return false and leave the trie as it was: "keep" still
    // present, and nothing from the file added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = valid;
        c.damage(bytes);
        const std::string path = TempPath("damaged.pdat");
        WriteFileText(path, bytes);
        CTrie trie;
        ASSERT_EQ(trie.AddWord("keep n"), 1);
        EXPECT_FALSE(trie.Load(path.c_str()));
        EXPECT_EQ(trie.WordCount(), 1);
        EXPECT_EQ(trie.Contains("keep"), 0);
        EXPECT_EQ(trie.Contains("AB"), -1);
    }
}

// The stored capacity is far larger than the stored nodes need. Load still accepts the file, but
// it reserves at most 10000 slots beyond the node count, and the trie keeps growing normally after
// the load.
TEST(TrieTest, LoadDoesNotAllocateAStoredHugeCapacity) {
    CTrie source;
    ASSERT_EQ(source.AddWord("AB x"), 1);
    const std::string path = TempPath("capacity.pdat");
    ASSERT_TRUE(source.Save(path.c_str()));
    std::string bytes = ReadFileText(path);
    SetInt(16, 0x7FFFFFF0)(bytes);
    WriteFileText(path, bytes);
    CTrie trie;
    ASSERT_TRUE(trie.Load(path.c_str()));
    EXPECT_EQ(trie.Contains("AB"), 0);
    EXPECT_LE(trie.Nodes().Capacity(), trie.Nodes().Count() + 10000);
    EXPECT_EQ(trie.AddWord("AC y"), 1);
    EXPECT_EQ(trie.Contains("AC"), 1);
}

}  // namespace
}  // namespace morvexa
