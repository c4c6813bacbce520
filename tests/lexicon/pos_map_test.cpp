/*
 * Checks the part-of-speech name map, in which each name's code is its position in the list.
 * LoadText writes a scratch file and calls Load, so every load test goes through a real file.
 * Assign fills a map directly; the tests use it to set up a prior state that a load must replace
 * or keep, or to test lookups without a file. NamesOf reads a whole map back by walking codes from
 * 0 up to NameCount(). A missing name gives 255 from IndexOf, and a code at or past the count
 * gives null from NameOf.
 */
#include "lexicon/pos_map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "lexicon/text_file.h"
#include "support/scratch_file.h"

namespace morvexa {
namespace {

using morvexa_test::ScratchFile;

bool WriteText(const char* path, const std::string& text) {
    // Copies the characters byte for byte, so embedded NULs and high bytes reach the file
    // unchanged.
    return WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// Loads `text` as a map file into `map`.
bool LoadText(CPOSmap* map, const std::string& text) {
    // The scratch file lives only until this function returns, so Load has to finish reading it
    // before then; the && skips Load when the write fails.
    ScratchFile file(".map");
    return WriteText(file.path(), text) && map->Load(file.path());
}

std::vector<std::string> NamesOf(const CPOSmap& map) {
    std::vector<std::string> names;
    // The cast to uint8_t is exact here because a map holds at most 254 names, as the limit tests
    // below show.
    for (int code = 0; code < map.NameCount(); ++code) names.push_back(map.NameOf(static_cast<uint8_t>(code)));
    return names;
}

TEST(CPOSmapTest, NamesByPosition) {
    CPOSmap map;
    ASSERT_TRUE(LoadText(&map, "n\nv\na\n"));
    EXPECT_EQ(map.NameCount(), 3);
    EXPECT_STREQ(map.NameOf(1), "v");
    // IndexOf folds ASCII case, so "V" finds the "v" at position 1.
    EXPECT_EQ(map.IndexOf("V"), 1);
    EXPECT_EQ(map.IndexOf("a"), 2);
    // Code 3 equals the name count, the first code past the end.
    EXPECT_EQ(map.NameOf(3), nullptr);
    EXPECT_EQ(map.NameOf(255), nullptr);
    // 255 is what IndexOf returns for a name not in the map.
    EXPECT_EQ(map.IndexOf("x"), 255);
}

TEST(CPOSmapTest, LineShapes) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> names;
    } cases[] = {
        {"blank lines take no code", "n\n\n   \n\t\nv\n", {"n", "v"}},
        {"only the first token counts", "n noun\nv\tverb words\n", {"n", "v"}},
        {"leading blanks are skipped", "  n\n\tv\n", {"n", "v"}},
        {"last line without line break", "n\nv", {"n", "v"}},
        {"carriage returns are white space", "n\r\nv\r\n", {"n", "v"}},
        {"empty file", "", {}},
        // 1200 spaces then a name: read in two pieces, the second holds the name.
        {"long line in pieces", std::string(1200, ' ') + "nr\nv\n", {"nr", "v"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPOSmap map;
        // Starting with a name already present shows that Load replaces the map rather than
        // appending: the empty-file case must end with no names, not with "old".
        ASSERT_TRUE(map.Assign({"old"}));
        ASSERT_TRUE(LoadText(&map, c.text));
        EXPECT_EQ(NamesOf(map), c.names);
    }
}

TEST(CPOSmapTest, IndexOfMatchesIgnoringAsciiCaseOnly) {
    CPOSmap map;
    // "\xC4\xB3" is a GBK character; "\xE4\xB3" differs from it by 0x20 in the
    // first byte, which must not be folded like a letter.
    ASSERT_TRUE(map.Assign({"nr", "Vg", "nr", "\xC4\xB3", "w1"}));
    EXPECT_EQ(map.IndexOf("NR"), 0) << "a name listed twice gives the first position";
    EXPECT_EQ(map.IndexOf("vG"), 1);
    EXPECT_EQ(map.IndexOf("\xC4\xB3"), 3);
    EXPECT_EQ(map.IndexOf("\xE4\xB3"), 255);
    EXPECT_EQ(map.IndexOf("W1"), 4);
    EXPECT_EQ(map.IndexOf("n"), 255) << "a prefix is no match";
    EXPECT_EQ(map.IndexOf("nrx"), 255) << "a longer name is no match";
    // Empty and null names both find nothing, even in a map that has entries.
    EXPECT_EQ(map.IndexOf(""), 255);
    EXPECT_EQ(map.IndexOf(nullptr), 255);

    CPOSmap empty;
    EXPECT_EQ(empty.IndexOf("n"), 255);
    EXPECT_EQ(empty.NameOf(0), nullptr);
}

TEST(CPOSmapTest, SaveThenLoadKeepsTheNames) {
    CPOSmap map;
    const std::vector<std::string> names = {"n", "nr", "vshi", "\xC4\xB3", "Ng"};
    ASSERT_TRUE(map.Assign(names));
    ScratchFile file(".map");
    // Save followed by Load must give the same names in the same order, so every code keeps its
    // name; the GBK name checks that high bytes survive both steps.
    ASSERT_TRUE(map.Save(file.path()));
    CPOSmap loaded;
    ASSERT_TRUE(loaded.Load(file.path()));
    EXPECT_EQ(NamesOf(loaded), names);
}

// Makes count distinct names t0, t1, ..., one per line, for probing the count limit.
std::string ManyNames(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "t" + std::to_string(i) + "\n";
    return text;
}

TEST(CPOSmapTest, NameCountAndLengthLimits) {
    CPOSmap map;
    // 254 names load, the most the map accepts, and 255 are refused below, which keeps every valid
    // code distinct from the not-found value 255.
    ASSERT_TRUE(LoadText(&map, ManyNames(254)));
    EXPECT_EQ(map.NameCount(), 254);
    EXPECT_STREQ(map.NameOf(253), "t253");
    // Seven bytes is the longest name accepted, and eight are refused below; this load also
    // replaces the 254 names loaded just before.
    ASSERT_TRUE(LoadText(&map, "1234567\n"));
    EXPECT_STREQ(map.NameOf(0), "1234567");
}

TEST(CPOSmapTest, RefusedFilesLeaveTheMapUnchanged) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"255 names", ManyNames(255)},
        {"name of 8 bytes", "n\n12345678\n"},
        {"line piece of 999 letters", std::string(1500, 'x') + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CPOSmap map;
        // Each refused load must leave these two names in place, so a failed Load changes nothing.
        ASSERT_TRUE(map.Assign({"n", "v"}));
        // The 1500 x's are read in pieces of at most 999 bytes, so the first piece alone is
        // already a name far past the length limit.
        EXPECT_FALSE(LoadText(&map, c.text));
        EXPECT_EQ(NamesOf(map), (std::vector<std::string>{"n", "v"}));
    }
    CPOSmap map;
    ASSERT_TRUE(map.Assign({"n", "v"}));
    EXPECT_FALSE(map.Load("/nonexistent/dir/PKU.map"));
    EXPECT_EQ(map.NameCount(), 2);
}

TEST(CPOSmapTest, AssignRefusesNamesThatCannotRoundTrip) {
    CPOSmap map;
    // An empty name, a name holding white space and an eight-byte name could not be read back from
    // a file as the same single token, so Assign refuses each of them; 256 names exceed the count
    // limit.
    EXPECT_FALSE(map.Assign({"n", ""}));
    EXPECT_FALSE(map.Assign({"n v"}));
    EXPECT_FALSE(map.Assign({"12345678"}));
    EXPECT_FALSE(map.Assign(std::vector<std::string>(256, "n")));
    // None of the four refused calls filled the map, so it is still empty.
    EXPECT_EQ(map.NameCount(), 0);
}

}  // namespace
}  // namespace morvexa
