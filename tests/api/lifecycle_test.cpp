// MORVEXA_Init / MORVEXA_Exit over a data folder written by the test, with
// every failure path and its log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "api/config.h"
#include "api/model_stores.h"
#include "api/state.h"
#include "morvexa.h"
#include "segment/reserved_words.h"
#include "support/test_data_dir.h"

namespace morvexa_test {
namespace {

namespace fs = std::filesystem;

// A short one-clause sentence ending in a full stop is enough to check that analysis runs.
const std::string kSentence = std::string(kWordWoMen) + kWordShi + kWordZhongGuo + kWordRen +
                              kFullStop;

class LifecycleTest : public ::testing::Test {
protected:
    // Exit after every test clears what Init built, so no state carries over to the next test;
    // tests whose Init failed call it too.
    void TearDown() override { MORVEXA_Exit(); }

    // The debug log is written in the working directory, while the run log is written in the base
    // folder.
    std::string DebugLogText() const { return ReadFileText(cwd.Path() + "/MORVEXA_Debug.log"); }
    std::string RunLogText() const { return ReadFileText(dir.BaseFile("MORVEXA30.log")); }
    bool Init() { return MORVEXA_Init(dir.Base().c_str()); }
    // The run-log line for a store file that cannot be loaded, giving its full path in the data
    // directory.
    std::string CannotOpen(const std::string& file) const {
        return "Cannot open file " + dir.DataFile(file) + ".\n";
    }
    // The three debug-log lines every full initialisation starts with; the third names the base
    // path.
    std::string DebugLogStart() const {
        return "MORVEXA_Init Begin\nMORVEXA_Init Second Line\nDefault Path is " + dir.Base() +
               "\n";
    }

    // Every analysis entry point answers with its failure value.
    void ExpectNotInitialised() {
        const std::string source = cwd.Path() + "/source.txt";
        const std::string result = cwd.Path() + "/result.txt";
        ASSERT_TRUE(WriteFileText(source, kSentence));
        EXPECT_EQ(MORVEXA_ParagraphProcess(kSentence.c_str(), 1), nullptr);
        // count starts at 7, so the check below shows that the call set it to 0.
        int count = 7;
        EXPECT_EQ(MORVEXA_ParagraphProcessA(kSentence.c_str(), &count), nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(MORVEXA_GetParagraphProcessAWordCount(kSentence.c_str()), 0);
        WordResult record{};
        // -5 marks the record, and it must still be there after the call, which means nothing was
        // written into it.
        record.start = -5;
        MORVEXA_ParagraphProcessAW(1, &record);
        EXPECT_EQ(record.start, -5);
        // A failing FileProcess gives 0.0 and creates no result file.
        EXPECT_EQ(MORVEXA_FileProcess(source.c_str(), result.c_str(), 1), 0.0);
        EXPECT_FALSE(FileExists(result));
        // Null paths are accepted too and also give 0.0.
        EXPECT_EQ(MORVEXA_FileProcessEx(nullptr, nullptr), 0.0);
    }

    ScopedWorkingDir cwd;
    TestDataDir dir;
};

TEST_F(LifecycleTest, SuccessfulInitWritesLogsAndBuildsTheState) {
    ASSERT_TRUE(dir.Write());
    ASSERT_TRUE(Init());
    // A clean Init writes exactly the three start lines to the debug log and creates a run log
    // that stays empty.
    EXPECT_EQ(DebugLogText(), DebugLogStart());
    EXPECT_EQ(RunLogText(), "");

    const morvexa::ProcessState& state = morvexa::State();
    EXPECT_TRUE(state.initialised);
    ASSERT_NE(state.mainEngine.get(), nullptr);
    // The engine table starts with five empty slots, and the last-text buffer starts at 2048 bytes
    // holding an empty string.
    ASSERT_EQ(state.engines.size(), 5u);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(state.engines[i].get(), nullptr);
    EXPECT_EQ(state.lastTextCapacity, 2048u);
    EXPECT_STREQ(state.lastText.get(), "");
    // The special ids are taken from the dictionary: entries 8 and 14 of kSpecialWords must have
    // the ids the test data gave those words.
    EXPECT_EQ(state.model->specialIds.properNoun, dir.WordId(morvexa::kSpecialWords[8]));
    EXPECT_EQ(state.model->specialIds.numeralOne, dir.WordId(morvexa::kSpecialWords[14]));

    const char* result = MORVEXA_ParagraphProcess(kSentence.c_str(), 1);
    ASSERT_NE(result, nullptr);
    // With tagging on, the result must contain at least one '/'.
    EXPECT_NE(std::string(result).find('/'), std::string::npos) << result;

    EXPECT_TRUE(MORVEXA_Exit());
    // Exit writes its closing line to the run log and clears every part of the state.
    EXPECT_EQ(RunLogText(), "End Destroy\n");
    EXPECT_EQ(state.mainEngine.get(), nullptr);
    EXPECT_TRUE(state.engines.empty());
    EXPECT_TRUE(state.engineOwners.empty());
    EXPECT_EQ(state.model.get(), nullptr);
    ExpectNotInitialised();
    // A second Exit, with nothing left to release, still returns true.
    EXPECT_TRUE(MORVEXA_Exit());  // again: nothing left to release
}

TEST_F(LifecycleTest, EntryPointsFailBeforeInit) {
    // Exit first, so the library is not initialised whatever ran earlier in this process.
    MORVEXA_Exit();
    ExpectNotInitialised();
}

TEST_F(LifecycleTest, SecondInitReturnsAtOnceWithOnlyTheFirstDebugLine) {
    ASSERT_TRUE(dir.Write());
    ASSERT_TRUE(Init());
    // Removing the configuration shows that the second call reads nothing: it still returns true
    // and analysis still works.
    ASSERT_TRUE(fs::remove(dir.BaseFile("Configure.xml")));  // not read again
    EXPECT_TRUE(Init());
    // The second call leaves the debug log holding only its first line.
    EXPECT_EQ(DebugLogText(), "MORVEXA_Init Begin\n");
    EXPECT_NE(MORVEXA_ParagraphProcess(kSentence.c_str(), 0), nullptr);
}

TEST_F(LifecycleTest, NullPathUsesTheWorkingDirectory) {
    ASSERT_TRUE(dir.Write());
    // With a null path the working directory becomes the base path, so the test moves into the
    // data folder, and the debug log is written there.
    fs::current_path(dir.Base());
    const bool ok = MORVEXA_Init(nullptr);
    const std::string debugLog = ReadFileText(dir.BaseFile("MORVEXA_Debug.log"));
    // The working directory is restored before any check, so a failing check cannot leave it
    // changed for later tests.
    fs::current_path(cwd.Path());
    EXPECT_TRUE(ok);
    EXPECT_EQ(debugLog, DebugLogStart());
    EXPECT_STREQ(morvexa::BasePath().c_str(), dir.Base().c_str());
}

TEST_F(LifecycleTest, MissingOrEmptyConfigurationFails) {
    ASSERT_TRUE(dir.Write());
    // Both the empty and the missing configuration produce this same line.
    const std::string expected =
        DebugLogStart() + "Cannot Open Configure file " + dir.BaseFile("Configure.xml") + "\n";
    ASSERT_TRUE(dir.WriteRawConfig(""));
    EXPECT_FALSE(Init());
    EXPECT_EQ(DebugLogText(), expected);
    ASSERT_TRUE(fs::remove(dir.BaseFile("Configure.xml")));
    // The second failed Init rewrites the debug log, so it again holds this one text instead of
    // two copies.
    EXPECT_FALSE(Init());
    EXPECT_EQ(DebugLogText(), expected);
    ExpectNotInitialised();
}

TEST_F(LifecycleTest, RunLogThatCannotBeCreatedFails) {
    ASSERT_TRUE(dir.Write());
    // A directory with the run log's name means the run log cannot be created as a file.
    fs::create_directory(dir.BaseFile("MORVEXA30.log"));
    EXPECT_FALSE(Init());
    EXPECT_EQ(DebugLogText(),
              DebugLogStart() + "Cannot Open Log file " + dir.BaseFile("MORVEXA30.log") + "\n");
    ExpectNotInitialised();
}

// Without a place for the debug log in the working directory, initialisation
// goes on without it, before and after the library is initialised.
TEST_F(LifecycleTest, DebugLogThatCannotBeCreatedIsSkipped) {
    ASSERT_TRUE(dir.Write());
    const std::string blocked = MakeTempDir();
    // A directory takes the debug log's name, so the log cannot be created as a file there.
    fs::create_directory(blocked + "/MORVEXA_Debug.log");  // a directory in its place
    // /proc is a second working directory in which the file cannot be created.
    for (const std::string& workingDir : {blocked, std::string("/proc")}) {
        SCOPED_TRACE(workingDir);
        fs::current_path(workingDir);
        const bool first = Init();
        // A second Init without the debug log must also succeed.
        const bool again = Init();
        const char* result = MORVEXA_ParagraphProcess(kSentence.c_str(), 1);
        const std::string text = result != nullptr ? result : "(null)";
        fs::current_path(cwd.Path());
        EXPECT_TRUE(first);
        EXPECT_TRUE(again);
        EXPECT_NE(text.find('/'), std::string::npos) << text;
        // No regular file with the debug log's name appeared in either directory.
        EXPECT_FALSE(fs::is_regular_file(workingDir + "/MORVEXA_Debug.log"));
        MORVEXA_Exit();
    }
    fs::remove_all(blocked);
}

// The working directory is the base path whatever its length.
TEST_F(LifecycleTest, NullPathUsesAWorkingDirectoryOfAnyLength) {
    ASSERT_TRUE(dir.Write());
    std::string deep = cwd.Path();
    while (deep.size() < 1500) deep += "/" + std::string(60, 'd');
    ASSERT_TRUE(fs::create_directories(deep));
    // Symbolic links give the deep directory the configuration and the Data folder without copying
    // either.
    fs::create_symlink(dir.BaseFile("Configure.xml"), deep + "/Configure.xml");
    fs::create_directory_symlink(dir.DataDir(), deep + "/Data");
    fs::current_path(deep);
    const bool ok = MORVEXA_Init(nullptr);
    const std::string base = morvexa::BasePath().c_str();
    fs::current_path(cwd.Path());
    EXPECT_TRUE(ok);
    // BasePath holds the whole deep path, so a working directory longer than 1500 characters is
    // not cut short.
    EXPECT_EQ(base, deep);
}

TEST_F(LifecycleTest, SwitchesOtherThanOnLeaveTheRunLogClosed) {
    // Each of these four values, including the spaced and lowercase forms, must leave the run log
    // uncreated.
    for (const char* value : {" on ", "off", "", "1"}) {
        dir.Config().log = value;
        ASSERT_TRUE(dir.Write());
        // The old run log is removed first, so a file left by an earlier pass cannot satisfy the
        // check.
        fs::remove(dir.BaseFile("MORVEXA30.log"));
        EXPECT_TRUE(Init()) << value;
        EXPECT_TRUE(MORVEXA_Exit());
        EXPECT_FALSE(FileExists(dir.BaseFile("MORVEXA30.log"))) << '"' << value << '"';
    }
    // The exact value "On" creates the run log, while "on" in the loop above did not.
    dir.Config().log = "On";
    ASSERT_TRUE(dir.Write());
    ASSERT_TRUE(Init());
    EXPECT_TRUE(FileExists(dir.BaseFile("MORVEXA30.log")));
}

TEST_F(LifecycleTest, DataPathComesFromTheConfiguration) {
    dir.Config().dataPath = "Corpus";
    ASSERT_TRUE(dir.Write());
    EXPECT_TRUE(Init());
    // The setting keeps the configured value as written, not joined to the base path.
    EXPECT_STREQ(morvexa::DataPathSetting().c_str(), "Corpus");
}

TEST_F(LifecycleTest, MissingTagSetLoadsTheDataDirectoryAndFails) {
    // Clears the stored tag-set name, because an earlier test in the same process may have left a
    // value in it.
    morvexa::TagSetSetting().Assign("");  // as in a freshly loaded library
    dir.Config().hasTagSet = false;
    ASSERT_TRUE(dir.Write());
    EXPECT_FALSE(Init());
    // With no tag-set name the path is the data directory followed by "/", which cannot be opened
    // as a file.
    EXPECT_EQ(RunLogText(), "Cannot open file " + dir.DataDir() + "/.\n");
    ExpectNotInitialised();
}

TEST_F(LifecycleTest, TagSetKeepsItsPreviousValueWhenAbsent) {
    dir.Config().tagSet = "Own.map";
    ASSERT_TRUE(dir.Write());
    ASSERT_TRUE(Init());
    ASSERT_TRUE(MORVEXA_Exit());
    // Only the configuration is rewritten, now without a tag-set entry, and the name read by the
    // first Init stays in force.
    dir.Config().hasTagSet = false;
    ASSERT_TRUE(dir.WriteConfig());
    EXPECT_TRUE(Init());
    EXPECT_STREQ(morvexa::TagSetSetting().c_str(), "Own.map");
}

TEST_F(LifecycleTest, EachMissingRequiredStoreFailsWithItsPath) {
    // The thirteen required store files; each one is removed on its own pass.
    const char* const files[] = {"charset.type",  "CoreDict.pdat",     "CoreDict.unig",
                                 "BiWord.big",    "CoreDict.pos",      "MORVEXA30.ctx",
                                 "MORVEXA.map",   "PKU_First.map",     "MORVEXA_First.map",
                                 "PKU.map",       "nr.role",           "nr.ctx",
                                 "nr.fsa"};
    for (const char* file : files) {
        // Writing the folder again restores the file removed on the previous pass.
        ASSERT_TRUE(dir.Write());
        ASSERT_TRUE(dir.RemoveDataFile(file));
        EXPECT_FALSE(Init()) << file;
        EXPECT_EQ(RunLogText(), CannotOpen(file));
        // After a failed Init the state is not marked as initialised.
        EXPECT_FALSE(morvexa::State().initialised);
        EXPECT_EQ(MORVEXA_ParagraphProcess(kSentence.c_str(), 1), nullptr);
        MORVEXA_Exit();
    }
}

TEST_F(LifecycleTest, TagMapsLoadInSlotOrderZeroThreeOneTwo) {
    const std::pair<const char*, const char*> cases[] = {
        // two missing maps: the one loaded first is reported
        {"MORVEXA_First.map", "PKU_First.map"},
        {"PKU.map", "MORVEXA_First.map"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(dir.Write());
        ASSERT_TRUE(dir.RemoveDataFile(c.first));
        ASSERT_TRUE(dir.RemoveDataFile(c.second));
        EXPECT_FALSE(Init());
        // The second file of each pair is the one reported, which shows that PKU_First.map loads
        // before MORVEXA_First.map and MORVEXA_First.map before PKU.map.
        EXPECT_EQ(RunLogText(), CannotOpen(c.second));
        MORVEXA_Exit();
    }
}

// Every map must name each tag code the model uses; an empty or truncated
// map is refused like a damaged file.
TEST_F(LifecycleTest, TagMapThatMissesUsedCodesFails) {
    const std::vector<std::string> names = dir.TagNames();
    // Tag codes are positions in the name list, so keeping only the first used names leaves out
    // the code of "nx" itself; for example, if "nx" has code 41, the truncated map keeps 41 names,
    // codes 0 to 40.
    const int used = dir.TagCode("nx");  // the highest code the default words use
    ASSERT_GT(used, 21);
    const std::vector<std::string> truncated(names.begin(), names.begin() + used);
    for (const std::string& file :
         {std::string("MORVEXA.map"), std::string("PKU_First.map"), std::string("PKU.map")}) {
        for (const auto& mapNames : {std::vector<std::string>(), truncated}) {
            SCOPED_TRACE(file + " with " + std::to_string(mapNames.size()) + " names");
            // Each case gets a fresh folder, so a spoiled map does not carry over to the next
            // case.
            TestDataDir data;
            data.SetMapNames(file, mapNames);
            ASSERT_TRUE(data.Write());
            EXPECT_FALSE(MORVEXA_Init(data.Base().c_str()));
            // A map that lacks codes the model uses gets the same run-log line as a file that
            // cannot be opened.
            EXPECT_EQ(ReadFileText(data.BaseFile("MORVEXA30.log")),
                      "Cannot open file " + data.DataFile(file) + ".\n");
            MORVEXA_Exit();
        }
    }
}

TEST_F(LifecycleTest, DamagedModelFileFailsWithItsPath) {
    // Only the binary stores are listed here; the tag maps are covered by the test above.
    const char* const files[] = {"charset.type", "CoreDict.pdat", "CoreDict.unig",
                                 "BiWord.big",   "CoreDict.pos",  "MORVEXA30.ctx",
                                 "nr.role",      "nr.ctx",        "nr.fsa"};
    for (const char* file : files) {
        ASSERT_TRUE(dir.Write());
        const auto size = fs::file_size(dir.DataFile(file));
        // Cutting just the last byte must already be detected.
        ASSERT_TRUE(dir.TruncateDataFile(file, static_cast<size_t>(size) - 1));
        EXPECT_FALSE(Init()) << file;
        EXPECT_EQ(RunLogText(), CannotOpen(file));
        MORVEXA_Exit();
    }
}

TEST_F(LifecycleTest, OnlyTheFirstNineSpecialWordsAreRequired) {
    // All 15 special words are tried one at a time; only an index below kRequiredSpecialWords
    // makes Init fail.
    for (int i = 0; i < 15; ++i) {
        TestDataDir data;
        ASSERT_TRUE(data.RemoveWord(morvexa::kSpecialWords[i]));
        ASSERT_TRUE(data.Write());
        const bool required = i < morvexa::kRequiredSpecialWords;
        EXPECT_EQ(MORVEXA_Init(data.Base().c_str()), !required) << i;
        // A missing required word writes this line to the run log with no newline, while a missing
        // optional word leaves the log empty.
        EXPECT_EQ(ReadFileText(data.BaseFile("MORVEXA30.log")),
                  required ? "The Core Dictionary has been destroyed!" : "")
            << i;
        MORVEXA_Exit();
    }
}

TEST_F(LifecycleTest, OptionalStoresThatFailAreReportedAndSkipped) {
    const morvexa::ProcessState& state = morvexa::State();

    dir.Config().userDict = "on";
    dir.Config().fieldDict = "on";
    // "on" and "ON" both switch a store on; none of the optional files exist yet, so each of these
    // stores fails to load.
    dir.Config().granularity = "ON";
    ASSERT_TRUE(dir.Write());
    EXPECT_TRUE(Init());
    // Each missing optional file gets its own run-log line, in this order, and Init still
    // succeeds.
    EXPECT_EQ(RunLogText(),
              "Cannot open user dictionary " + dir.DataFile("UserDict.pdat") + ".\n" +
                  "Cannot open field dictionary " + dir.DataFile("FieldDict.pdat") + ".\n" +
                  "Cannot open filed dictionary POS data " + dir.DataFile("FieldDict.pos") +
                  ".\n" + "Cannot open Granularity dictionary " + dir.DataFile("GranDict.pdat") +
                  ".\n" + "Cannot open granularity dictionary POS data " +
                  dir.DataFile("GranDict.pos") + ".\n");
    EXPECT_EQ(state.UserDict(), nullptr);
    EXPECT_EQ(state.model->fieldDict.get(), nullptr);
    EXPECT_EQ(state.model->fieldTags.get(), nullptr);
    EXPECT_EQ(state.model->granDict.get(), nullptr);
    EXPECT_EQ(state.model->granTags.get(), nullptr);
    // Analysis works even though every optional store is missing.
    EXPECT_NE(MORVEXA_ParagraphProcess(kSentence.c_str(), 1), nullptr);
    MORVEXA_Exit();

    // With their files every optional store loads; the field tag table loads
    // even when the field dictionary itself does not.
    dir.AddUserWord(std::string(kWordXueXi) + " v");
    dir.AddFieldWord(std::string(kWordZhongGuo) + kWordRen, "n");
    dir.AddGranularityWord(std::string(kWordBeiJing) + kWordDaXue, "nt");
    ASSERT_TRUE(dir.Write());
    // Only the field dictionary is taken away, so its line is the only one in the run log.
    ASSERT_TRUE(dir.RemoveDataFile("FieldDict.pdat"));
    EXPECT_TRUE(Init());
    EXPECT_EQ(RunLogText(),
              "Cannot open field dictionary " + dir.DataFile("FieldDict.pdat") + ".\n");
    EXPECT_NE(state.UserDict(), nullptr);
    EXPECT_EQ(state.model->fieldDict.get(), nullptr);
    // The field tag table is loaded even though the field dictionary was not.
    EXPECT_NE(state.model->fieldTags.get(), nullptr);
    EXPECT_NE(state.model->granDict.get(), nullptr);
    EXPECT_NE(state.model->granTags.get(), nullptr);
}

TEST_F(LifecycleTest, RetryAfterFailureReleasesTheLeftoversAndSucceeds) {
    ASSERT_TRUE(dir.Write());
    ASSERT_TRUE(dir.RemoveDataFile("nr.fsa"));
    EXPECT_FALSE(Init());
    const morvexa::ProcessState& state = morvexa::State();
    EXPECT_EQ(state.model.get(), nullptr);  // a partly loaded model is not kept
    EXPECT_EQ(state.mainEngine.get(), nullptr);
    ExpectNotInitialised();

    ASSERT_TRUE(dir.Write());
    EXPECT_TRUE(Init());
    // When the first attempt fails, its run log is closed and a new one is created later.
    EXPECT_EQ(RunLogText(), "");  // the failed attempt's run log was closed and recreated
    EXPECT_NE(MORVEXA_ParagraphProcess(kSentence.c_str(), 1), nullptr);
}

TEST_F(LifecycleTest, ThousandInitExitCycles) {
    ASSERT_TRUE(dir.Write());
    // Each of a thousand full cycles must succeed, so nothing left by one cycle may block the
    // next.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(Init()) << i;
        ASSERT_TRUE(MORVEXA_Exit());
    }
    // Failing attempts, retried without MORVEXA_Exit in between.
    ASSERT_TRUE(dir.RemoveDataFile("nr.fsa"));
    // Each failed attempt must leave the state so that the next attempt starts again from the
    // beginning and fails in the same way.
    for (int i = 0; i < 1000; ++i) ASSERT_FALSE(Init()) << i;
    ASSERT_TRUE(dir.Write());
    // After the file is restored, one Init succeeds even though Exit never ran between the
    // failures.
    EXPECT_TRUE(Init());
}

}  // namespace
}  // namespace morvexa_test
