// The quiet loader (LoadModel) and model objects: what a load reports, that
// it leaves no trace, and that models of different directories live side by
// side with engines of their own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "api/main_system.h"
#include "api/model_stores.h"
#include "lexicon/model_contract.h"
#include "lexicon/model_manifest.h"
#include "morvexa.h"
#include "lexicon/pos_map.h"
#include "lexicon/trie.h"
#include "segment/reserved_words.h"
#include "support/test_data_dir.h"

namespace morvexa_test {
namespace {

namespace fs = std::filesystem;
using morvexa::LoadModel;
using morvexa::LoadOptions;
using morvexa::LoadProblem;
using morvexa::LoadResult;

// A short sentence that every model in these tests can analyse.
const std::string kSentence = std::string(kWordWoMen) + kWordShi + kWordZhongGuo + kWordRen +
                              kFullStop;

// Names of the entries directly inside path, in the order the iterator gives them; the tests
// compare them to check that a load creates no files.
std::vector<std::string> DirectoryEntries(const std::string& path) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

class ModelStoresTest : public ::testing::Test {
protected:
    ScopedWorkingDir cwd;
    TestDataDir dir;
};

TEST_F(ModelStoresTest, LoadsQuietlyWithTheDictionarysSpecialIds) {
    dir.Config().log = "on";  // the quiet form ignores the run-log switch
    ASSERT_TRUE(dir.Write());
    const std::vector<std::string> baseBefore = DirectoryEntries(dir.Base());
    // Both standard streams are captured, to show that the load prints nothing.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // Called with default options, so no log path is given.
    const LoadResult result = LoadModel(dir.Base());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // If the load fails, the message shows the file and the reason.
    ASSERT_NE(result.model.get(), nullptr) << result.failedFile << ": " << result.reason;
    EXPECT_EQ(result.problem, LoadProblem::kNone);
    EXPECT_TRUE(result.warnings.empty());
    // The load does not change the working directory.
    EXPECT_EQ(fs::current_path().string(), cwd.Path());
    // The working directory stays empty, so no debug log was written there.
    EXPECT_TRUE(DirectoryEntries(cwd.Path()).empty());  // no debug log
    EXPECT_EQ(DirectoryEntries(dir.Base()), baseBefore);  // no run log

    const morvexa::SpecialWordIds& ids = result.model->specialIds;
    // The ids must equal those the test data gave the special words, checked at the first, a
    // middle and the last entry.
    EXPECT_EQ(ids.sentenceBegin, dir.WordId(morvexa::kSpecialWords[0]));
    EXPECT_EQ(ids.properNoun, dir.WordId(morvexa::kSpecialWords[8]));
    EXPECT_EQ(ids.numeralOne, dir.WordId(morvexa::kSpecialWords[14]));
    // Every tag-map slot of the model is filled.
    for (const auto& map : result.model->tagMaps) EXPECT_NE(map.get(), nullptr);
    // dataDir holds the full data-directory path.
    EXPECT_EQ(result.model->dataDir, dir.DataDir());
}

// Each failure names the file and says whether it is missing, unreadable or
// damaged, and what was wrong.
TEST_F(ModelStoresTest, FailureNamesTheFileAndTheReason) {
    // Each case names a file, a function that damages it, the expected kind of problem and how the
    // reason text must begin.
    struct Case {
        const char* name;
        std::string file;  // data file (or "Configure.xml" in the base folder)
        void (*spoil)(const TestDataDir&, const std::string&);
        LoadProblem problem;
        std::string reasonStart;
    };
    const std::vector<Case> cases = {
        {"missing file", "nr.fsa",
         [](const TestDataDir& d, const std::string& f) { ASSERT_TRUE(d.RemoveDataFile(f)); },
         LoadProblem::kMissing, "missing"},
        {"directory in place of a file", "BiWord.big",
         [](const TestDataDir& d, const std::string& f) {
             ASSERT_TRUE(d.RemoveDataFile(f));
             fs::create_directory(d.DataFile(f));
         },
         LoadProblem::kUnreadable, "unreadable"},
        {"truncated file", "CoreDict.pos",
         [](const TestDataDir& d, const std::string& f) {
             ASSERT_TRUE(d.TruncateDataFile(f, 5));
         },
         LoadProblem::kDamaged, "damaged: size 5 is shorter than its header"},
        {"file shorter than its header says", "nr.ctx",
         [](const TestDataDir& d, const std::string& f) {
             // 2 * 23 + 1 = 47 bytes, far fewer than the 2213 bytes the header calls for, so the
             // reason gives both sizes.
             ASSERT_TRUE(d.TruncateDataFile(f, 2 * 23 + 1));
         },
         LoadProblem::kDamaged, "damaged: size 47 does not match its header (2213 bytes)"},
        // Counts whose product leaves 64 bits (found by fuzzing): refused
        // by size, before any product is formed.
        {"automaton with huge counts", "nr.fsa",
         [](const TestDataDir& d, const std::string& f) {
             // Only a twelve-byte header is written, with no data after it.
             const unsigned char header[12] = {0xFD, 0x8A, 0x72, 0x61, 0xFD, 0x8A, 0x72, 0x61, 0, 0, 0, 0};
             std::ofstream(d.DataFile(f), std::ios::binary | std::ios::trunc)
                 .write(reinterpret_cast<const char*>(header), sizeof header);
         },
         LoadProblem::kDamaged, "damaged: size 12 is smaller than its header's counts"},
        {"charset of the wrong size", "charset.type",
         [](const TestDataDir& d, const std::string& f) { ASSERT_TRUE(d.TruncateDataFile(f, 9)); },
         LoadProblem::kDamaged, "damaged: 9 bytes that are not a valid character type table"},
        {"empty tag map", "PKU.map",
         [](const TestDataDir& d, const std::string& f) { ASSERT_TRUE(d.TruncateDataFile(f, 0)); },
         LoadProblem::kTagMapIncomplete, "damaged: names 0 tag codes but the model uses codes up to 41"},
        {"missing configuration", "Configure.xml",
         [](const TestDataDir& d, const std::string& f) {
             // The configuration lives in the base folder, so it is removed by BaseFile instead of
             // DataFile.
             ASSERT_TRUE(fs::remove(d.BaseFile(f)));
         },
         LoadProblem::kConfigUnreadable, "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case spoils a fresh folder of its own.
        TestDataDir data;
        ASSERT_TRUE(data.Write());
        c.spoil(data, c.file);
        const std::string log = cwd.Path() + "/load.log";
        LoadOptions options;
        // With logPath set, the loader writes one line for the failure to that file.
        options.logPath = log;
        const LoadResult result = LoadModel(data.Base(), options);
        EXPECT_EQ(result.model.get(), nullptr);
        const std::string path =
            c.file == "Configure.xml" ? data.BaseFile(c.file) : data.DataFile(c.file);
        EXPECT_EQ(result.failedFile, path);
        EXPECT_EQ(result.problem, c.problem);
        // rfind(prefix, 0) returns 0 only when reason begins with prefix; the rest of the text is
        // not checked.
        EXPECT_EQ(result.reason.rfind(c.reasonStart, 0), 0u) << result.reason;
        // The asked-for log holds the same.
        EXPECT_EQ(ReadFileText(log), "failed: " + path + ": " + result.reason + "\n");
    }
}

TEST_F(ModelStoresTest, MissingSpecialWordIsReportedAgainstTheCoreDictionary) {
    // With the special word at index 1 removed, the failure is reported against CoreDict.pdat as
    // kNoSpecialWords.
    ASSERT_TRUE(dir.RemoveWord(morvexa::kSpecialWords[1]));
    ASSERT_TRUE(dir.Write());
    const LoadResult result = LoadModel(dir.Base());
    EXPECT_EQ(result.model.get(), nullptr);
    EXPECT_EQ(result.failedFile, dir.DataFile("CoreDict.pdat"));
    EXPECT_EQ(result.problem, LoadProblem::kNoSpecialWords);
}

// Optional stores that are switched on but damaged are left out and listed
// as warnings; the model loads.
TEST_F(ModelStoresTest, DamagedOptionalStoresBecomeWarnings) {
    dir.Config().userDict = "on";
    dir.Config().granularity = "on";
    dir.AddUserWord(std::string(kWordXueXi) + " v");
    dir.AddGranularityWord(std::string(kWordBeiJing) + kWordDaXue, "nt");
    ASSERT_TRUE(dir.Write());
    // A three-byte user dictionary is damaged, and the granularity tag file is missing.
    ASSERT_TRUE(dir.TruncateDataFile("UserDict.pdat", 3));
    ASSERT_TRUE(dir.RemoveDataFile("GranDict.pos"));
    const LoadResult result = LoadModel(dir.Base());
    ASSERT_NE(result.model.get(), nullptr) << result.reason;
    // The two warnings come in this order: the user dictionary first, then the granularity tags.
    ASSERT_EQ(result.warnings.size(), 2u);
    EXPECT_EQ(result.warnings[0].file, dir.DataFile("UserDict.pdat"));
    EXPECT_EQ(result.warnings[0].problem, LoadProblem::kDamaged);
    EXPECT_EQ(result.warnings[1].file, dir.DataFile("GranDict.pos"));
    EXPECT_EQ(result.warnings[1].reason, "missing");
    EXPECT_EQ(result.model->userDict.get(), nullptr);
    // The granularity dictionary loads even though its tag table does not, so each optional store
    // is kept or dropped on its own.
    EXPECT_NE(result.model->granDict.get(), nullptr);
    EXPECT_EQ(result.model->granTags.get(), nullptr);
}

// With a manifest, every listed file must have its listed size and SHA-256
// before any store is read; the failure names the file.
TEST_F(ModelStoresTest, ManifestRefusesFilesThatDiffer) {
    struct Case {
        const char* name;
        std::string file;
        void (*spoil)(const TestDataDir&, const std::string&);
        LoadProblem problem;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"listed file missing", "nr.fsa",
         [](const TestDataDir& d, const std::string& f) { ASSERT_TRUE(d.RemoveDataFile(f)); },
         LoadProblem::kMissing, "missing"},
        // The tag table would load: only the manifest sees the change.
        {"one byte changed", "MORVEXA.map",
         [](const TestDataDir& d, const std::string& f) {
             std::string text = ReadFileText(d.DataFile(f));
             ASSERT_FALSE(text.empty());
             // Changes the first byte to a different letter, which keeps the file's size the same.
             text[0] = text[0] == 'x' ? 'y' : 'x';
             ASSERT_TRUE(WriteFileText(d.DataFile(f), text));
         },
         LoadProblem::kDamaged, "damaged: does not match the manifest (SHA-256)"},
        {"cut short", "CoreDict.unig",
         [](const TestDataDir& d, const std::string& f) { ASSERT_TRUE(d.TruncateDataFile(f, 5)); },
         LoadProblem::kDamaged, "damaged: does not match the manifest (size 5, listed "},
        {"garbled manifest", morvexa::model_file::kManifest,
         [](const TestDataDir& d, const std::string& f) {
             ASSERT_TRUE(WriteFileText(d.DataFile(f), "not a manifest\n"));
         },
         LoadProblem::kDamaged, "damaged: line 1 is not"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataDir data;
        ASSERT_TRUE(data.Write());
        std::string error;
        // The manifest is written from the intact files.
        ASSERT_TRUE(morvexa::WriteModelManifest(data.DataDir(), &error)) << error;
        // The new manifest matches the intact files, so the folder still loads before it is
        // spoiled.
        ASSERT_NE(LoadModel(data.Base()).model.get(), nullptr);
        c.spoil(data, c.file);
        const std::string log = cwd.Path() + "/load.log";
        LoadOptions options;
        options.logPath = log;
        const LoadResult result = LoadModel(data.Base(), options);
        EXPECT_EQ(result.model.get(), nullptr);
        EXPECT_EQ(result.failedFile, data.DataFile(c.file));
        EXPECT_EQ(result.problem, c.problem);
        EXPECT_EQ(result.reason.rfind(c.reason, 0), 0u) << result.reason;
        EXPECT_EQ(ReadFileText(log), "failed: " + data.DataFile(c.file) + ": " + result.reason + "\n");
    }
}

// A copy of the shipped model: a random 4 KB block written over part of
// charset.type (a table any bytes would fill) is refused by the quiet loader,
// the untouched copy loads, and without the manifest the same bytes load,
// as they do through MORVEXA_Init, which checks nothing.
TEST_F(ModelStoresTest, ShippedModelCopyIsCheckedAgainstItsManifest) {
    // The shipped model is the data folder under the source directory.
    const fs::path shipped = fs::path(MORVEXA_SOURCE_DIR) / "data";
    ASSERT_TRUE(fs::exists(shipped / "Data" / morvexa::model_file::kManifest));
    const fs::path copy = fs::path(MakeTempDir()) / "model";
    // The test works on a copy, so the shipped files are never changed.
    fs::copy(shipped, copy, fs::copy_options::recursive);
    const fs::path charset = copy / "Data" / morvexa::model_file::kCharset;

    const LoadResult untouched = LoadModel(copy.string());
    EXPECT_NE(untouched.model.get(), nullptr) << untouched.failedFile << ": " << untouched.reason;

    // A fixed seed makes the block and its offset the same on every run.
    std::mt19937 random(20261213);
    std::string block(4096, '\0');
    for (char& byte : block) byte = static_cast<char>(random() & 0xFF);
    const auto size = fs::file_size(charset);
    ASSERT_GT(size, block.size());
    {
        std::fstream file(charset, std::ios::in | std::ios::out | std::ios::binary);
        // The offset is at most size minus 4096, so the whole block lies inside the file.
        file.seekp(static_cast<std::streamoff>(random() % (size - block.size())));
        file.write(block.data(), static_cast<std::streamsize>(block.size()));
        ASSERT_TRUE(file.good());
    }
    // The block overwrote bytes without adding any, so the size is unchanged and only the SHA-256
    // check can see the damage.
    EXPECT_EQ(fs::file_size(charset), size);
    const LoadResult damaged = LoadModel(copy.string());
    EXPECT_EQ(damaged.model.get(), nullptr);
    EXPECT_EQ(damaged.failedFile, charset.string());
    EXPECT_EQ(damaged.problem, LoadProblem::kDamaged);
    EXPECT_EQ(damaged.reason, "damaged: does not match the manifest (SHA-256)");

    testing::internal::CaptureStdout();
    const bool initialised = MORVEXA_Init(copy.string().c_str());
    MORVEXA_Exit();
    // The captured output is thrown away; only Init's result is checked.
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(initialised);

    ASSERT_TRUE(fs::remove(copy / "Data" / morvexa::model_file::kManifest));
    const LoadResult unchecked = LoadModel(copy.string());
    EXPECT_NE(unchecked.model.get(), nullptr) << unchecked.failedFile << ": " << unchecked.reason;
    // Removes the whole temporary folder that holds the copy.
    fs::remove_all(copy.parent_path());
}

// Two models of different directories at once, each with its own engines;
// one analyses exactly as before while the other is loaded and dropped.
TEST_F(ModelStoresTest, ModelsOfDifferentDirectoriesLiveSideBySide) {
    ASSERT_TRUE(dir.Write());
    TestDataDir other;
    std::vector<std::string> pku;
    // Putting "p" before every tag name makes the other model's tags easy to tell apart in its
    // output.
    for (const std::string& name : other.TagNames()) pku.push_back("p" + name);
    other.SetMapNames("MORVEXA.map", pku);
    // Removing a word gives the other model different word ids and a different vocabulary.
    ASSERT_TRUE(other.RemoveWord(kWordZhongGuo));  // other ids, other words
    ASSERT_TRUE(other.Write());

    LoadResult first = LoadModel(dir.Base());
    ASSERT_NE(first.model.get(), nullptr);
    // The engine is built directly on a loaded model, outside the process-wide state.
    morvexa::CMainSystem engine(*first.model, nullptr);
    ASSERT_TRUE(engine.Usable());
    const std::string before = engine.ParagraphProcess(kSentence.c_str(), 1);
    {
        LoadResult second = LoadModel(other.Base());
        ASSERT_NE(second.model.get(), nullptr);
        morvexa::CMainSystem otherEngine(*second.model, nullptr);
        const std::string otherText = otherEngine.ParagraphProcess(kSentence.c_str(), 1);
        EXPECT_NE(otherText, before);
        // "/p" in the text shows that the other model's renamed tags were used.
        EXPECT_NE(otherText.find("/p"), std::string::npos) << otherText;
        // While the second model and its engine exist, the first engine's output does not change.
        EXPECT_EQ(engine.ParagraphProcess(kSentence.c_str(), 1), before);
    }
    // The first engine's output is still the same after the second model and its engine are
    // destroyed.
    EXPECT_EQ(engine.ParagraphProcess(kSentence.c_str(), 1), before);
    morvexa::CMainSystem secondEngine(*first.model, nullptr);
    // A new engine on the same model gives the same text as the first engine.
    EXPECT_EQ(secondEngine.ParagraphProcess(kSentence.c_str(), 1), before);
}

}  // namespace
}  // namespace morvexa_test
