// Person-name automaton: run joining and compaction, file reading/writing.
#include "tagging/fsa.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

namespace morvexa {
namespace {

// Role codes of the test automaton.
enum : uint8_t { kOther = 0, kSurname = 1, kGiven = 2, kGiven2 = 3, kEnd = 4, kLone = 5 };
// Role codes run from 0 to kSymbols - 1, one transition column each; any code of 6 or more has no
// column at all.
constexpr int32_t kSymbols = 6;
// Every joined item gets this word id in place of its first item's id, and ExpectItems checks for
// it.
constexpr int32_t kPersonId = 77;

// Output tags of the accepting states; only the low byte reaches the mark.
constexpr int32_t kTagA = 7;      // surname + given
// 0x1F3 does not fit in a byte, so the expected marks show 0xF3 where this tag is output.
constexpr int32_t kTagB = 0x1F3;  // surname + given + given2
constexpr int32_t kTagC = 9;      // surname + four givens
constexpr int32_t kTagD = 11;     // a lone role, accepting at once

// States: 0 start; 0-S->1; 1-G->2 (accepts A); 2-G2->3 (accepts B);
// 2-G->4; 4-G->5 (accepts C); 5-G->6; 0-L->7 (accepts D). Nothing else.
CFSA MakeNameAutomaton() {
    // States 2, 3, 5 and 7 accept; every other state has tag 0.
    const int32_t states = 8;
    std::vector<int32_t> accept = {0, 0, 1, 1, 0, 1, 0, 1};
    std::vector<int32_t> tags = {0, 0, kTagA, kTagB, 0, kTagC, 0, kTagD};
    // Row-major table with one row per state, where entry from * kSymbols + role holds the next
    // state; -1 means no transition and is the default for every cell the lambda does not set.
    std::vector<int32_t> table(static_cast<size_t>(states * kSymbols), -1);
    auto set = [&](int32_t from, int32_t role, int32_t to) { table[from * kSymbols + role] = to; };
    set(0, kSurname, 1);
    set(1, kGiven, 2);
    set(2, kGiven2, 3);
    set(2, kGiven, 4);
    set(4, kGiven, 5);
    set(5, kGiven, 6);
    set(0, kLone, 7);
    CFSA fsa;
    // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions returning
    // void; if Assign refused, the returned automaton would be an empty one.
    EXPECT_TRUE(fsa.Assign(kSymbols, accept, tags, table));
    return fsa;
}

// Item i covers bytes [2i, 2i+2) with distinct id, weight and mark.
std::vector<WordItem> MakeItems(const std::vector<uint8_t>& roles) {
    // Each field differs per item, so any output field shows which original item it came from; the
    // tag carries the role code the automaton reads.
    std::vector<WordItem> items;
    for (size_t i = 0; i < roles.size(); ++i) {
        WordItem item;
        item.wordId = 100 + static_cast<int32_t>(i);
        item.start = 2 * static_cast<int32_t>(i);
        item.end = item.start + 2;
        item.weight = static_cast<double>(i) + 0.5;
        item.mark = static_cast<uint8_t>(50 + i);
        item.tag = roles[i];
        items.push_back(item);
    }
    return items;
}

// One expected output item: original items first..last; joined when mark >= 0.
struct Span {
    int first;
    int last;
    // -1 means the item is copied unchanged; a value of 0 or more is the low byte of the accepting
    // state's output tag.
    int mark = -1;
};

void ExpectItems(const std::vector<WordItem>& original, const std::vector<WordItem>& actual,
                 int32_t count, const std::vector<Span>& expected) {
    // The fatal assertion returns from this helper early, so actual is never read past the item
    // count Recognize reported.
    ASSERT_EQ(count, static_cast<int32_t>(expected.size()));
    for (size_t k = 0; k < expected.size(); ++k) {
        const Span& span = expected[k];
        // A joined item keeps the start, weight and tag of its first item and takes only the end
        // of its last item; for example, span {1, 2} gives start 2, end 6, weight 1.5 and tag
        // kSurname.
        WordItem want = original[static_cast<size_t>(span.first)];
        want.end = original[static_cast<size_t>(span.last)].end;
        if (span.mark >= 0) {
            want.wordId = kPersonId;
            want.mark = static_cast<uint8_t>(span.mark);
        }
        SCOPED_TRACE("output item " + std::to_string(k));
        EXPECT_EQ(actual[k].wordId, want.wordId);
        EXPECT_EQ(actual[k].start, want.start);
        EXPECT_EQ(actual[k].end, want.end);
        EXPECT_EQ(actual[k].weight, want.weight);
        EXPECT_EQ(actual[k].mark, want.mark);
        EXPECT_EQ(actual[k].tag, want.tag);
    }
}

struct RecognizeCase {
    const char* name;
    std::vector<uint8_t> roles;
    std::vector<Span> expected;
};

TEST(FsaRecognize, JoinsAcceptedRunsAndCompacts) {
    const uint8_t outOfRange = 200;
    // Equal to kSymbols, this is the lowest code that lies just past the table's last column.
    const uint8_t firstBadCode = static_cast<uint8_t>(kSymbols);
    // The cases show the rule. A run follows transitions from state 0 until a role has none. The
    // longest prefix ending in an accepting state becomes one item if it covers at least two
    // items. Scanning then resumes after that prefix, or after the failing item when nothing was
    // accepted.
    const RecognizeCase cases[] = {
        // Accepted at the third item (state 3), fails at the fourth, which is
        // scanned again from the start and begins the next name.
        {"accepted at third item",
         {kSurname, kGiven, kGiven2, kSurname, kGiven, kEnd},
         {{0, 2, 0xF3}, {3, 4, kTagA}, {5, 5}}},
        // Accepting at items 1 and 3, fails at item 5: 0..3 joined, then 4
        // and 5 are scanned again and join nothing.
        {"longest accepted prefix",
         {kSurname, kGiven, kGiven, kGiven, kGiven, kGiven},
         {{0, 3, kTagC}, {4, 4}, {5, 5}}},
        {"two names in a sentence",
         {kOther, kSurname, kGiven, kOther, kSurname, kGiven, kGiven2, kEnd},
         {{0, 0}, {1, 2, kTagA}, {3, 3}, {4, 6, 0xF3}, {7, 7}}},
        {"accepting at the run's first item only joins nothing",
         {kLone, kOther, kEnd},
         {{0, 0}, {1, 1}, {2, 2}}},
        {"items after a join move down",
         {kSurname, kGiven, kOther, kLone, kOther},
         {{0, 1, kTagA}, {2, 2}, {3, 3}, {4, 4}}},
        {"run that never accepts", {kSurname, kOther, kEnd}, {{0, 0}, {1, 1}, {2, 2}}},
        // The second surname fails the run; it is not retried as a run start.
        {"failing item is not retried",
         {kSurname, kSurname, kGiven, kEnd},
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"run open at the end is joined", {kOther, kSurname, kGiven}, {{0, 0}, {1, 2, kTagA}}},
        {"open run without acceptance still moves down",
         {kSurname, kGiven, kOther, kSurname},
         {{0, 1, kTagA}, {2, 2}, {3, 3}}},
        {"open run past its accepting item",
         {kSurname, kGiven, kGiven},
         {{0, 1, kTagA}, {2, 2}}},
        {"role code far outside the table ends the run",
         {kSurname, kGiven, outOfRange, kSurname, kGiven},
         {{0, 1, kTagA}, {2, 2}, {3, 4, kTagA}}},
        {"first role code outside the table ends the run",
         {kSurname, firstBadCode, kGiven, kEnd},
         {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
    };
    // The same automaton serves every case because Recognize is called on a const object.
    const CFSA fsa = MakeNameAutomaton();
    for (const RecognizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<WordItem> original = MakeItems(c.roles);
        // The copy is what Recognize rewrites; original stays intact to build the expected items.
        std::vector<WordItem> items = original;
        int32_t count = static_cast<int32_t>(items.size());
        // count is read as the number of items and overwritten with the number left after joining;
        // items beyond it are not checked.
        EXPECT_EQ(fsa.Recognize(items.data(), &count, kPersonId), 0);
        ExpectItems(original, items, count, c.expected);
    }
}

TEST(FsaRecognize, EmptyOrNegativeCountChangesNothing) {
    const CFSA fsa = MakeNameAutomaton();
    const std::vector<WordItem> original = MakeItems({kSurname, kGiven});
    // Both zero and a negative count must be left as given and must leave every item unchanged.
    for (int32_t given : {0, -1}) {
        std::vector<WordItem> items = original;
        int32_t count = given;
        EXPECT_EQ(fsa.Recognize(items.data(), &count, kPersonId), 0);
        EXPECT_EQ(count, given);
        // The item count is passed explicitly, since count is 0 or -1 here and cannot describe the
        // vector.
        ExpectItems(original, items, 2, {{0, 0}, {1, 1}});
    }
}

TEST(FsaRecognize, EmptyAutomatonJoinsNothing) {
    const std::vector<WordItem> original = MakeItems({kSurname, kGiven, kEnd});
    // withoutStates has no table at all; withoutSymbols has two accepting states with tag 3 but no
    // columns, so no role moves out of state 0.
    CFSA withoutStates;
    CFSA withoutSymbols;
    ASSERT_TRUE(withoutSymbols.Assign(0, {1, 1}, {3, 3}, {}));
    for (const CFSA* fsa : {&withoutStates, &withoutSymbols}) {
        std::vector<WordItem> items = original;
        int32_t count = 3;
        fsa->Recognize(items.data(), &count, kPersonId);
        ExpectItems(original, items, count, {{0, 0}, {1, 1}, {2, 2}});
    }
}

// --- File format -----------------------------------------------------------

void AppendInt32(std::vector<unsigned char>& bytes, int32_t value) {
    // The shifts work on the unsigned value, so the bytes come out little-endian whatever the host
    // order is, and -1 becomes four 0xFF bytes.
    uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<unsigned char>(v >> shift));
}

std::vector<unsigned char> Encode(const std::vector<int32_t>& values) {
    std::vector<unsigned char> bytes;
    for (int32_t v : values) AppendInt32(bytes, v);
    return bytes;
}

std::string TempPath(const std::string& name) {
    // The process id in the name keeps test processes running at the same time from sharing files.
    return ::testing::TempDir() + "fsa_test_" + std::to_string(getpid()) + "_" + name;
}

void WriteFile(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    // An empty vector writes nothing and leaves an empty file, which the damaged-file cases need.
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    ASSERT_EQ(std::fclose(f), 0);
}

std::vector<unsigned char> ReadFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened reads as empty, so a failed Save shows up as a content
    // mismatch.
    if (f == nullptr) return bytes;
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(f);
    return bytes;
}

void ExpectSameAutomaton(const CFSA& a, const CFSA& b) {
    // The counts are checked first with fatal assertions so the loops below never query a state or
    // role beyond either automaton.
    ASSERT_EQ(a.StateCount(), b.StateCount());
    ASSERT_EQ(a.SymbolCount(), b.SymbolCount());
    for (int32_t s = 0; s < a.StateCount(); ++s) {
        EXPECT_EQ(a.IsAccepting(s), b.IsAccepting(s)) << "state " << s;
        EXPECT_EQ(a.OutputTag(s), b.OutputTag(s)) << "state " << s;
        for (int32_t r = 0; r < a.SymbolCount(); ++r) {
            EXPECT_EQ(a.Next(s, r), b.Next(s, r)) << "state " << s << " role " << r;
        }
    }
}

TEST(FsaFile, SaveWritesTheDocumentedLayout) {
    // S = 2, N = 2; state 1 accepts with tag 5; 0 -1-> 1, 1 -0-> 0.
    CFSA fsa;
    // Two symbols and two states: state 0's row is {-1, 1} and state 1's row is {0, -1}.
    ASSERT_TRUE(fsa.Assign(2, {0, 1}, {0, 5}, {-1, 1, 0, -1}));
    const std::string path = TempPath("layout.fsa");
    ASSERT_TRUE(fsa.Save(path.c_str()));
    // The expected layout is the symbol count, the state count, the N accept flags, the N tags,
    // then N * S transitions row by row, each a four-byte little-endian int32.
    EXPECT_EQ(ReadFile(path), Encode({2, 2, 0, 1, 0, 5, -1, 1, 0, -1}));
}

TEST(FsaFile, RoundTripKeepsEveryTableAndBehaviour) {
    const CFSA original = MakeNameAutomaton();
    const std::string path = TempPath("roundtrip.fsa");
    ASSERT_TRUE(original.Save(path.c_str()));
    CFSA loaded;
    ASSERT_TRUE(loaded.Load(path.c_str()));
    ExpectSameAutomaton(original, loaded);

    const std::vector<WordItem> items = MakeItems({kOther, kSurname, kGiven, kGiven2, kEnd});
    std::vector<WordItem> a = items;
    std::vector<WordItem> b = items;
    int32_t countA = 5;
    int32_t countB = 5;
    original.Recognize(a.data(), &countA, kPersonId);
    loaded.Recognize(b.data(), &countB, kPersonId);
    // Only the length of the original's result is checked; the loaded copy's items are compared in
    // full against the expected spans.
    ASSERT_EQ(countA, 3);
    ExpectItems(items, b, countB, {{0, 0}, {1, 3, 0xF3}, {4, 4}});
}

TEST(FsaFile, EmptyTablesAreValid) {
    const std::vector<unsigned char> files[] = {
        Encode({0, 0}),                  // no symbols, no states
        Encode({3, 0}),                  // symbols but no states
        Encode({0, 2, 1, 0, 4, 4}),      // states without columns
    };
    for (const auto& bytes : files) {
        const std::string path = TempPath("empty.fsa");
        WriteFile(path, bytes);
        CFSA fsa;
        EXPECT_TRUE(fsa.Load(path.c_str()));
        // bytes[0] and bytes[4] are the low bytes of the two header values, which equal the counts
        // because the counts are below 256.
        EXPECT_EQ(fsa.SymbolCount(), static_cast<int32_t>(bytes[0]));
        EXPECT_EQ(fsa.StateCount(), static_cast<int32_t>(bytes[4]));
    }
}

TEST(FsaFile, DamagedFilesAreRefusedAndLeaveTheAutomaton) {
    // A valid file: S = 2, N = 2, then 2 flags, 2 tags, 4 transitions.
    const std::vector<int32_t> valid = {2, 2, 0, 1, 0, 5, -1, 1, 0, -1};
    // The indices map as follows: 0 is the symbol count, 1 the state count, 2-3 the flags, 4-5 the
    // tags and 6-9 the transitions; so 7 is state 0 on role 1 and 8 is state 1 on role 0.
    auto changed = [&](size_t index, int32_t value) {
        std::vector<int32_t> v = valid;
        v[index] = value;
        return Encode(v);
    };
    // Losing one byte or gaining one byte must both be refused, so the file size has to match the
    // header exactly.
    std::vector<unsigned char> shortByOne = Encode(valid);
    shortByOne.pop_back();
    std::vector<unsigned char> trailing = Encode(valid);
    trailing.push_back(0);
    struct Damaged {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const Damaged cases[] = {
        {"empty file", {}},
        {"header cut", Encode({2})},
        {"last transition cut", shortByOne},
        {"missing row", Encode({2, 2, 0, 1, 0, 5, -1, 1})},
        {"trailing byte", trailing},
        {"negative symbol count", changed(0, -1)},
        {"negative state count", changed(1, -2)},
        {"huge state count", changed(1, INT32_MAX)},
        {"huge symbol count", changed(0, INT32_MAX)},
        {"transition to a missing state", changed(7, 2)},
        {"transition below -1", changed(8, -2)},
    };
    // The automaton starts out holding the eight-state table, so any partial load would show up as
    // a difference from reference.
    CFSA fsa = MakeNameAutomaton();
    const CFSA reference = MakeNameAutomaton();
    for (const Damaged& d : cases) {
        SCOPED_TRACE(d.name);
        // Every case overwrites the same file.
        const std::string path = TempPath("damaged.fsa");
        WriteFile(path, d.bytes);
        EXPECT_FALSE(fsa.Load(path.c_str()));
        ExpectSameAutomaton(fsa, reference);
    }
    // A path in a folder that does not exist and a null path both fail the same way, again without
    // changing the automaton.
    EXPECT_FALSE(fsa.Load(TempPath("no_such_dir/none.fsa").c_str()));
    EXPECT_FALSE(fsa.Load(nullptr));
    ExpectSameAutomaton(fsa, reference);
    // The unchanged file itself loads.
    const std::string path = TempPath("valid.fsa");
    WriteFile(path, Encode(valid));
    // The same automaton object still loads a good file after all these refusals.
    EXPECT_TRUE(fsa.Load(path.c_str()));
    EXPECT_EQ(fsa.Next(0, 1), 1);
}

TEST(FsaAssign, RefusesInconsistentTables) {
    CFSA fsa = MakeNameAutomaton();
    const CFSA reference = MakeNameAutomaton();
    // A negative symbol count is refused even with every table empty.
    EXPECT_FALSE(fsa.Assign(-1, {}, {}, {}));
    EXPECT_FALSE(fsa.Assign(2, {1}, {}, {-1, -1}));          // tags shorter than flags
    EXPECT_FALSE(fsa.Assign(2, {1}, {0}, {-1}));             // row too short
    EXPECT_FALSE(fsa.Assign(2, {1}, {0}, {-1, 1}));          // next state out of range
    EXPECT_FALSE(fsa.Assign(0, {}, {}, {0}));                // transitions without states
    // None of the refused calls replaced anything.
    ExpectSameAutomaton(fsa, reference);
    // A state or role just past the last valid index yields -1 instead of a table read.
    EXPECT_EQ(fsa.Next(fsa.StateCount(), 0), -1);
    EXPECT_EQ(fsa.Next(0, fsa.SymbolCount()), -1);
}

}  // namespace
}  // namespace morvexa
