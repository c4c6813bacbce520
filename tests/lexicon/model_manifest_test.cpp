// The model manifest: what the trainer's writer lists, the exact line format,
// which texts are refused, and what a check against a folder reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "lexicon/model_contract.h"
#include "lexicon/model_manifest.h"
#include "support/scratch_file.h"

namespace morvexa_test {
namespace {

namespace fs = std::filesystem;
using morvexa::CheckManifest;
using morvexa::ManifestEntry;
using morvexa::ManifestStatus;

// Hex digests the writer is expected to list for the three-byte file holding "abc" and for the
// empty file in the writer test.
const char* const kAbcHex = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
const char* const kEmptyHex = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

class ModelManifestTest : public ::testing::Test {
public:
    ModelManifestTest() {
        // A random suffix keeps separate fixture instances from sharing a folder.
        dir = fs::temp_directory_path() /
              ("mvx_manifest_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    ~ModelManifestTest() override {
        // The error_code overload of remove_all reports failure instead of throwing from the
        // destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string File(const std::string& name) const { return (dir / name).string(); }

protected:
    std::string Manifest() const { return ReadFileText(File(morvexa::model_file::kManifest)); }
    void WriteManifest() {
        std::string error;
        // An ASSERT inside a void helper ends only the helper; the writer's error text is printed
        // when it fails.
        ASSERT_TRUE(morvexa::WriteModelManifest(dir.string(), &error)) << error;
    }

    fs::path dir;
};

// Sorted by name, one "<hex>  <size>  <name>" line each; the user dictionary,
// unfinished saves, folders and an earlier manifest are left out.
TEST_F(ModelManifestTest, WriterListsTheModelFilesSortedByName) {
    ASSERT_TRUE(WriteFileText(File("b.bin"), "abc"));
    ASSERT_TRUE(WriteFileText(File("A.map"), ""));
    ASSERT_TRUE(WriteFileText(File("UserDict.pdat"), "user words"));
    ASSERT_TRUE(WriteFileText(File("b.bin.tmp.42.0"), "half"));
    ASSERT_TRUE(WriteFileText(File(morvexa::model_file::kManifest), "old"));
    fs::create_directory(dir / "sub");
    WriteManifest();
    // Upper-case "A.map" comes before lower-case "b.bin", so names are ordered by their bytes and
    // not without regard to case.
    EXPECT_EQ(Manifest(), std::string(kEmptyHex) + "  0  A.map\n" + kAbcHex + "  3  b.bin\n");
    // A manifest fresh from the writer checks as matching its own folder.
    EXPECT_EQ(CheckManifest(dir.string()).status, ManifestStatus::kMatches);
}

TEST_F(ModelManifestTest, ParserRefusesWhatIsNotAnEntry) {
    const std::string hex = kAbcHex;
    struct Case {
        const char* name;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"upper-case hex", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD  3  b"},
        {"short hash", hex.substr(2) + "  3  b"},
        {"one space", hex + " 3  b"},
        {"size not a number", hex + "  3x  b"},
        {"no size", hex + "    b"},
        {"size past 64 bits", hex + "  18446744073709551616  b"},
        {"no name", hex + "  3  "},
        {"name with a folder", hex + "  3  ../b"},
        {"name of the folder", hex + "  3  .."},
        {"empty line", "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ManifestEntry> entries;
        std::string error;
        EXPECT_FALSE(morvexa::ParseManifest(hex + "  3  a\n" + c.text + "\n", &entries, &error));
        EXPECT_EQ(error, "line 2 is not \"<sha256 hex>  <size>  <name>\"");
        // A failed parse leaves no entries, not even the valid first line.
        EXPECT_TRUE(entries.empty());
    }
    std::vector<ManifestEntry> entries;
    std::string error;
    // The largest uint64 size is accepted, and the name runs to the end of the line with spaces
    // included and no trailing newline needed.
    ASSERT_TRUE(morvexa::ParseManifest(hex + "  18446744073709551615  name with spaces", &entries, &error));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].size, 18446744073709551615u);
    EXPECT_EQ(entries[0].name, "name with spaces");
}

// Each way a folder can differ from its manifest, and the file it names.
TEST_F(ModelManifestTest, CheckNamesTheFirstFileThatDiffers) {
    struct Case {
        const char* name;
        void (*spoil)(const ModelManifestTest&);
        ManifestStatus status;
        std::string fileName;
        std::string detail;
    };
    // Each spoil changes one thing after the manifest for a.bin and b.bin has been written, and
    // a.bin stays intact in every case. Files the manifest does not list are not checked, so
    // adding c.bin still matches.
    const std::vector<Case> cases = {
        {"untouched", [](const ModelManifestTest&) {}, ManifestStatus::kMatches, "", ""},
        {"listed file removed",
         [](const ModelManifestTest& t) { ASSERT_TRUE(fs::remove(t.File("b.bin"))); },
         ManifestStatus::kFileMissing, "b.bin", ""},
        {"listed file is a folder",
         [](const ModelManifestTest& t) {
             ASSERT_TRUE(fs::remove(t.File("b.bin")));
             // A folder under a listed name is reported as unreadable, not as missing.
             fs::create_directory(t.File("b.bin"));
         },
         ManifestStatus::kFileUnreadable, "b.bin", ""},
        {"longer file",
         [](const ModelManifestTest& t) { ASSERT_TRUE(WriteFileText(t.File("b.bin"), "abcd")); },
         ManifestStatus::kSizeDiffers, "b.bin", "size 4, listed 3"},
        {"same size, other bytes",
         [](const ModelManifestTest& t) { ASSERT_TRUE(WriteFileText(t.File("b.bin"), "abd")); },
         ManifestStatus::kHashDiffers, "b.bin", ""},
        {"unlisted file added",
         [](const ModelManifestTest& t) { ASSERT_TRUE(WriteFileText(t.File("c.bin"), "new")); },
         ManifestStatus::kMatches, "", ""},
        {"manifest removed",
         [](const ModelManifestTest& t) {
             ASSERT_TRUE(fs::remove(t.File(morvexa::model_file::kManifest)));
         },
         ManifestStatus::kAbsent, morvexa::model_file::kManifest, ""},
        {"manifest garbled",
         [](const ModelManifestTest& t) {
             // A three-character hash is not an entry, so the check reports the whole manifest as
             // malformed under the manifest's own name.
             ASSERT_TRUE(WriteFileText(t.File(morvexa::model_file::kManifest), "abc  3  b.bin\n"));
         },
         ManifestStatus::kMalformed, morvexa::model_file::kManifest,
         "line 1 is not \"<sha256 hex>  <size>  <name>\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is rebuilt for every case so that one spoil cannot carry into the next.
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(WriteFileText(File("a.bin"), "first"));
        ASSERT_TRUE(WriteFileText(File("b.bin"), "abc"));
        WriteManifest();
        c.spoil(*this);
        // The check reports a status, the file it concerns and, only for a size mismatch here, a
        // detail giving both sizes.
        const morvexa::ManifestCheck check = CheckManifest(dir.string());
        EXPECT_EQ(check.status, c.status);
        EXPECT_EQ(check.fileName, c.fileName);
        EXPECT_EQ(check.detail, c.detail);
    }
}

}  // namespace
}  // namespace morvexa_test
