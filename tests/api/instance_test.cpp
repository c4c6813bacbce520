// CMORVEXA30 instances: the engine table behind them (slots, growth, reuse,
// shared slots after assignment) and their analyses.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "api/state.h"
#include "morvexa.h"
#include "support/test_data_dir.h"

namespace morvexa_test {
namespace {

const std::string kSentence = std::string(kWordWoMen) + kWordShi + kWordZhongGuo + kWordRen +
                              kFullStop + kWordBeiJing + kWordDaXue + kWordDe + kWordXueSheng +
                              kComma + kWordJinTian + kWordTianQi + kWordHen + kWordHao;

// SlotOf below depends on this: an instance holds nothing but its int32_t slot index, so its bytes
// can be read out as that index.
static_assert(sizeof(CMORVEXA30) == sizeof(int32_t), "the instance is its slot index");

// The instance's one field, its slot index.
int32_t SlotOf(const CMORVEXA30& instance) {
    int32_t slot;
    // memcpy copies the bytes out without reading the object through an int32_t pointer; the tests
    // read -1 here for an instance that has no engine.
    std::memcpy(&slot, reinterpret_cast<const unsigned char*>(&instance), sizeof slot);
    return slot;
}

class InstanceTest : public ::testing::Test {
protected:
    // Every test needs the data folder on disk, and an ASSERT in SetUp stops the test before its
    // body runs if writing fails.
    void SetUp() override { ASSERT_TRUE(dir.Write()); }
    // Exit after each test releases the process-wide state, so the next test starts uninitialised;
    // the tests also run it after an Init that failed or never ran.
    void TearDown() override { MORVEXA_Exit(); }
    bool Init() { return MORVEXA_Init(dir.Base().c_str()); }

    // Which slots of the table hold an engine.
    static std::vector<bool> Occupied() {
        // Reads the library's process state directly; each entry of engines is an owning pointer,
        // and a null one marks a free slot.
        const morvexa::ProcessState& s = morvexa::State();
        std::vector<bool> occupied;
        for (int32_t i = 0; i < static_cast<int32_t>(s.engines.size()); ++i) occupied.push_back(s.engines[i].get() != nullptr);
        return occupied;
    }

    // Members are built in declaration order, so cwd is constructed before dir and destroyed after
    // it.
    ScopedWorkingDir cwd;
    TestDataDir dir;
};

TEST_F(InstanceTest, SlotsFillInOrderGrowByFiveAndAreReused) {
    ASSERT_TRUE(Init());
    const morvexa::ProcessState& s = morvexa::State();
    std::vector<std::unique_ptr<CMORVEXA30>> instances;
    // Five instances fill the five slots the table starts with, so the table does not grow yet.
    for (int i = 0; i < 5; ++i) instances.push_back(std::make_unique<CMORVEXA30>());
    EXPECT_EQ(s.engines.size(), 5u);
    instances.push_back(std::make_unique<CMORVEXA30>());
    // The sixth instance finds no free slot, and the table grows by five at once, from 5 to 10
    // rather than to 6.
    EXPECT_EQ(s.engines.size(), 10u);
    // Slots are handed out lowest first, so the i-th instance holds slot i, 0 through 5.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(SlotOf(*instances[static_cast<size_t>(i)]), i);
    EXPECT_EQ(Occupied(), std::vector<bool>({true, true, true, true, true, true, false, false,
                                              false, false}));

    // Destroying the only owner of slot 2 empties that slot but does not shrink the table.
    instances[2].reset();
    EXPECT_EQ(s.engines[2].get(), nullptr);
    CMORVEXA30 again;
    // The freed slot 2 is the lowest free one, so it is reused before the never-used slots 6 to 9,
    // and the size stays 10.
    EXPECT_EQ(SlotOf(again), 2);
    EXPECT_NE(s.engines[2].get(), nullptr);
    EXPECT_EQ(s.engines.size(), 10u);
    // The engines of the other slots were not disturbed by growth or reuse.
    for (size_t i : {0u, 1u, 3u, 4u, 5u}) {
        // Each remaining instance still returns an analysis, so neither the growth to ten slots
        // nor refilling slot 2 lost the other engines.
        EXPECT_NE(instances[i]->ParagraphProcess(kSentence.c_str(), 1), nullptr) << i;
    }
}

TEST_F(InstanceTest, AnalysesMatchTheMainEngine) {
    ASSERT_TRUE(Init());
    CMORVEXA30 instance;
    // Both values of the tagging flag are checked, since an instance must give the main engine's
    // text with and without tags.
    for (int tagged : {0, 1}) {
        const std::string expected = MORVEXA_ParagraphProcess(kSentence.c_str(), tagged);
        const char* result = instance.ParagraphProcess(kSentence.c_str(), tagged);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result, expected) << tagged;
    }

    const std::string source = cwd.Path() + "/in.txt";
    const std::string mine = cwd.Path() + "/instance.txt";
    const std::string theirs = cwd.Path() + "/main.txt";
    ASSERT_TRUE(WriteFileText(source, kSentence + "\n" + kSentence + "\n"));
    EXPECT_TRUE(instance.FileProcess(source.c_str(), mine.c_str(), 1));
    // The main file entry point returns a double and gives 1000000.0 for this two-line file, while
    // the instance's FileProcess returns a bool.
    ASSERT_EQ(MORVEXA_FileProcess(source.c_str(), theirs.c_str(), 1), 1000000.0);
    EXPECT_FALSE(ReadFileText(mine).empty());
    // The two engines must write the same text for the same two-line input; the check above keeps
    // an empty-versus-empty match from passing.
    EXPECT_EQ(ReadFileText(mine), ReadFileText(theirs));

    // The instance reports having an engine, whatever happened to the files.
    const std::string missing = cwd.Path() + "/missing.txt";
    const std::string noFolder = cwd.Path() + "/no/such/folder/out.txt";
    EXPECT_TRUE(instance.FileProcess(missing.c_str(), mine.c_str(), 1));
    EXPECT_TRUE(instance.FileProcess(source.c_str(), noFolder.c_str(), 1));
    // Null file names are included as well and still give true.
    EXPECT_TRUE(instance.FileProcess(nullptr, nullptr, 1));
}

TEST_F(InstanceTest, AssignmentSharesTheSlotAndTheLastOwnerDestroysTheEngine) {
    ASSERT_TRUE(Init());
    const morvexa::ProcessState& s = morvexa::State();
    auto a = std::make_unique<CMORVEXA30>();
    auto b = std::make_unique<CMORVEXA30>();
    ASSERT_EQ(SlotOf(*a), 0);
    ASSERT_EQ(SlotOf(*b), 1);
    // Recorded before the assignment, so that after a is reset the test can check that b's engine
    // still gives the same text.
    const std::string expected = b->ParagraphProcess(kSentence.c_str(), 1);

    *a = *b;  // a's own engine is released, not leaked
    // After the assignment a holds b's slot 1, and slot 0, which only a owned, is emptied.
    EXPECT_EQ(SlotOf(*a), 1);
    EXPECT_EQ(s.engines[0].get(), nullptr);
    // engineOwners counts the instances holding each slot: a and b together make 2.
    EXPECT_EQ(s.engineOwners[1], 2);
    *a = *b;  // again: nothing changes
    *a = *a;
    // Assigning again from the same slot and assigning a to itself leave the count at 2, so
    // neither adds an owner.
    EXPECT_EQ(s.engineOwners[1], 2);

    // The freed slot goes to a new instance, which a and b leave alone.
    CMORVEXA30 later;
    // Slot 0, freed by the assignment, is the lowest free slot and goes to the new instance.
    EXPECT_EQ(SlotOf(later), 0);

    a.reset();
    ASSERT_NE(s.engines[1].get(), nullptr);
    // Destroying a lowers the count to 1 and keeps the engine, because b still holds slot 1.
    EXPECT_EQ(s.engineOwners[1], 1);
    const char* result = b->ParagraphProcess(kSentence.c_str(), 1);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result, expected);
    b.reset();
    // The last owner's destruction empties slot 1, while slot 0, which belongs to later, keeps its
    // engine.
    EXPECT_EQ(s.engines[1].get(), nullptr);
    EXPECT_NE(s.engines[0].get(), nullptr);
    EXPECT_NE(later.ParagraphProcess(kSentence.c_str(), 1), nullptr);
}

TEST_F(InstanceTest, AssigningAnInstanceWithoutEngineReleasesTheSlot) {
    CMORVEXA30 early;  // built before initialisation: no engine
    ASSERT_TRUE(Init());
    const morvexa::ProcessState& s = morvexa::State();
    CMORVEXA30 instance;
    ASSERT_EQ(SlotOf(instance), 0);
    instance = early;
    // The slot index -1 of the engineless instance is copied over, and slot 0, whose only owner
    // was instance, is released.
    EXPECT_EQ(SlotOf(instance), -1);
    EXPECT_EQ(s.engines[0].get(), nullptr);
    EXPECT_EQ(instance.ParagraphProcess(kSentence.c_str(), 1), nullptr);
    CMORVEXA30 next;
    // The released slot 0 is the lowest free one again and goes to the next instance.
    EXPECT_EQ(SlotOf(next), 0);
}

TEST_F(InstanceTest, InstanceBuiltBeforeInitialisationDoesNothing) {
    const std::string source = cwd.Path() + "/in.txt";
    const std::string result = cwd.Path() + "/out.txt";
    ASSERT_TRUE(WriteFileText(source, kSentence));
    auto early = std::make_unique<CMORVEXA30>();
    // Built before Init, the instance has no engine, so ParagraphProcess returns null and
    // FileProcess returns false.
    EXPECT_EQ(early->ParagraphProcess(kSentence.c_str(), 1), nullptr);
    EXPECT_FALSE(early->FileProcess(source.c_str(), result.c_str(), 1));

    ASSERT_TRUE(Init());
    CMORVEXA30 registered;
    // early took no slot, so the first instance made after Init gets slot 0.
    ASSERT_EQ(SlotOf(registered), 0);
    // Still without an engine after initialisation, and its destruction
    // leaves the table alone.
    EXPECT_EQ(early->ParagraphProcess(kSentence.c_str(), 1), nullptr);
    EXPECT_FALSE(early->FileProcess(source.c_str(), result.c_str(), 1));
    // The failing call created no output file.
    EXPECT_FALSE(FileExists(result));
    early.reset();
    // Only registered's slot is taken in the initial table of five; destroying early changed
    // nothing.
    EXPECT_EQ(Occupied(), std::vector<bool>({true, false, false, false, false}));
    EXPECT_NE(registered.ParagraphProcess(kSentence.c_str(), 1), nullptr);
}

TEST_F(InstanceTest, AfterExitAnInstanceAnalysesNothingAndIsDestroyedSafely) {
    ASSERT_TRUE(Init());
    auto instance = std::make_unique<CMORVEXA30>();
    ASSERT_NE(instance->ParagraphProcess(kSentence.c_str(), 1), nullptr);
    MORVEXA_Exit();
    // Exit removed the engines, so this instance's calls fail, although it had an engine before.
    EXPECT_EQ(instance->ParagraphProcess(kSentence.c_str(), 1), nullptr);
    EXPECT_FALSE(instance->FileProcess("in.txt", "out.txt", 1));
    instance.reset();  // the table is gone: nothing to release
    // Destroying the instance after Exit left the table empty; it did not bring the table back.
    EXPECT_TRUE(morvexa::State().engines.empty());
}

}  // namespace
}  // namespace morvexa_test
