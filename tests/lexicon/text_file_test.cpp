/*
 * Tests the file helpers the lexicon stores share: whole-file reading, line counting, the
 * little-endian codec, byte-vector read and write, same-file detection and FileBytes. The save
 * test also drives the core dictionary (CPDAT) and user dictionary (CTrie) savers. Each save runs
 * in a forked child with a file-size limit, so its write fails part way. SavesUnderFileSizeLimit
 * and FilesBeside then check that a failed save leaves the old file byte for byte, with no
 * leftover file beside it. The reading tests cover files whose reported size is zero or wrong,
 * such as /proc files and directories.
 */
#include "lexicon/text_file.h"
#include "lexicon/pdat.h"
#include "lexicon/trie.h"
#include "support/scratch_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace morvexa {
namespace {

using morvexa_test::ScratchFile;

bool WriteText(const char* path, const std::string& text) {
    return WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

TEST(ReadWholeFileTest, ReadsEveryByteAndTerminates) {
    ScratchFile file(".txt");
    // The explicit length keeps the embedded NUL and the bytes after it in the string; a C-string
    // constructor would stop at the NUL.
    const std::string content("<Log>on</Log>\0\xB0\xA1 tail", 20);
    ASSERT_TRUE(WriteText(file.path(), content));
    char* buffer = nullptr;
    const size_t size = ReadWholeFile(file.path(), &buffer);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(size, content.size());
    EXPECT_EQ(std::string(buffer, size), content);
    // ReadWholeFile writes a NUL one past the data, so the buffer also works as a C string; the
    // caller frees it with delete[].
    EXPECT_EQ(buffer[size], '\0');
    delete[] buffer;
}

TEST(ReadWholeFileTest, EmptyOrMissingFileGivesZeroAndNoBuffer) {
    ScratchFile empty(".txt");
    ASSERT_TRUE(WriteText(empty.path(), ""));
    char sentinel = 'x';
    // The sentinel shows that ReadWholeFile sets the buffer to null on failure rather than leaving
    // it untouched.
    char* buffer = &sentinel;
    EXPECT_EQ(ReadWholeFile(empty.path(), &buffer), 0u);
    EXPECT_EQ(buffer, nullptr);

    buffer = &sentinel;
    EXPECT_EQ(ReadWholeFile("/nonexistent/dir/Configure.xml", &buffer), 0u);
    EXPECT_EQ(buffer, nullptr);

    buffer = &sentinel;
    EXPECT_EQ(ReadWholeFile(std::filesystem::temp_directory_path().c_str(), &buffer), 0u) << "a directory";
    EXPECT_EQ(buffer, nullptr);
}

TEST(CountLinesTest, CountsLinesAndPiecesAndRewinds) {
    const struct {
        const char* what;
        std::string text;
        int32_t lines;
    } cases[] = {
        {"empty file", "", 0},
        {"two terminated lines", "n\nv\n", 2},
        {"last line without line break", "n\nv", 2},
        {"blank lines count", "\n\n\n", 3},
        {"2500-byte line in three pieces", std::string(2500, 'x') + "\n", 3},
        {"999 bytes fit one piece", std::string(999, 'x'), 1},
        {"1000 bytes need two pieces", std::string(1000, 'x'), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFile path(".txt");
        ASSERT_TRUE(WriteText(path.path(), c.text));
        FILE* file = std::fopen(path.path(), "r");
        ASSERT_NE(file, nullptr);
        std::fgetc(file);  // counting starts from the beginning wherever the file stands
        // Lines are counted in pieces of at most 999 bytes, so 2500 letters and a break make three
        // (999, 999, then 502 letters with the break), and 1000 bytes make two.
        EXPECT_EQ(CountLines(file), c.lines);
        EXPECT_EQ(std::ftell(file), 0L) << "left at the beginning";
        std::fclose(file);
    }
    // A null file counts as zero lines.
    EXPECT_EQ(CountLines(nullptr), 0);
}

TEST(FileBytesTest, WriteThenReadAndLittleEndianCodec) {
    std::vector<uint8_t> bytes;
    AppendLE32(&bytes, 0x01020304);
    // -2 is written as its two's-complement bytes FE FF FF FF, low byte first.
    AppendLE32(&bytes, -2);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(GetLE32(bytes.data()), 0x01020304);
    EXPECT_EQ(GetLE32(bytes.data() + 4), -2);
    const uint8_t unaligned[] = {0xAA, 0x78, 0x56, 0x34, 0x12};
    // GetLE32 reads from any address, here one byte past the start of an array.
    EXPECT_EQ(GetLE32(unaligned + 1), 0x12345678);

    ScratchFile file(".bin");
    ASSERT_TRUE(WriteFileBytes(file.path(), bytes));
    std::vector<uint8_t> read = {9, 9};
    ASSERT_TRUE(ReadFileBytes(file.path(), &read));
    EXPECT_EQ(read, bytes);

    read = {9, 9};
    EXPECT_FALSE(ReadFileBytes("/nonexistent/dir/x.bin", &read));
    // A failed read leaves the vector as it was.
    EXPECT_EQ(read, (std::vector<uint8_t>{9, 9}));
    EXPECT_FALSE(WriteFileBytes("/nonexistent/dir/x.bin", bytes));
}

// Runs `save` in a child process whose files may not grow past `limit`
// bytes, so that a larger write fails part way (EFBIG); true when the child
// reports that it saved.
bool SavesUnderFileSizeLimit(rlim_t limit, const std::function<bool()>& save) {
    // Forking keeps the size limit and the failed write inside the child; the parent only reads
    // the exit status.
    const pid_t child = ::fork();
    if (child == 0) {
        // Writing past RLIMIT_FSIZE raises SIGXFSZ, which would end the child; ignoring it makes
        // the write fail with an error the save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit cap = {limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &cap);
        ::_exit(save() ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "cannot run the save in a child process";
        return false;
    }
    // A child killed by a signal or exiting nonzero counts as not saved.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Files in the directory of `path` whose names start with its file name and
// something more (a temporary file left behind would be one).
std::vector<std::string> FilesBeside(const std::string& path) {
    const std::filesystem::path target(path);
    const std::string stem = target.filename().string();
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(target.parent_path())) {
        const std::string name = entry.path().filename().string();
        // The name must be strictly longer than the target's, so the target file itself is not
        // counted.
        if (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0) {
            found.push_back(name);
        }
    }
    return found;
}

TEST(FileBytesTest, FailedSaveLeavesThePreviousFileByteForByte) {
    // Every save of a store ends in WriteFileBytes; each writes far more than
    // the 4096 bytes the child may write.
    std::vector<std::string> manyWords;
    for (int i = 0; i < 3000; ++i) manyWords.push_back("word" + std::to_string(i));
    // 64 KiB of one byte value, far past the 4096-byte limit.
    const std::vector<uint8_t> large(1 << 16, 0x5A);
    struct Case {
        const char* name;
        std::function<bool(const char*)> save;
    };
    const Case cases[] = {
        {"bytes", [&](const char* path) { return WriteFileBytes(path, large); }},
        {"core dictionary",
         [&](const char* path) {
             CPDAT dict;
             // The save is tried only when BuildFromWords returns a positive result.
             return dict.BuildFromWords(manyWords, nullptr) > 0 && dict.Save(path);
         }},
        {"user dictionary",
         [&](const char* path) {
             CTrie trie;
             for (const std::string& word : manyWords) trie.AddWord(word.c_str());
             return trie.Save(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFile file(".dat");
        const std::string previous = "the previous dictionary\n";
        ASSERT_TRUE(WriteText(file.path(), previous));

        EXPECT_FALSE(SavesUnderFileSizeLimit(4096, [&] { return c.save(file.path()); }));
        // The old contents must still be there in full, and no partly written file may remain next
        // to the target.
        EXPECT_EQ(morvexa_test::ReadFileText(file.path()), previous);
        EXPECT_TRUE(FilesBeside(file.path()).empty());

        // Without the limit the same save replaces the file and leaves nothing beside it.
        EXPECT_TRUE(SavesUnderFileSizeLimit(RLIM_INFINITY, [&] { return c.save(file.path()); }));
        // More than 4096 bytes shows that the unlimited save really replaced the short previous
        // file.
        EXPECT_GT(morvexa_test::ReadFileText(file.path()).size(), 4096u);
        EXPECT_TRUE(FilesBeside(file.path()).empty());
    }
}

TEST(FileBytesTest, SameFileThroughLinksAndOtherSpellings) {
    ScratchFile file(".txt");
    ScratchFile other(".other.txt");
    ScratchFile hardLink(".lnk");
    ASSERT_TRUE(WriteText(file.path(), "x"));
    ASSERT_TRUE(WriteText(other.path(), "x"));
    ASSERT_EQ(::link(file.path(), hardLink.path()), 0);
    // Inserting a "." component spells the same file by another path.
    const std::string dotted =
        (std::filesystem::path(file.path()).parent_path() / "." /
         std::filesystem::path(file.path()).filename()).string();

    EXPECT_TRUE(IsSameFile(file.path(), file.path()));
    // A hard link is the same file under a second name, so it counts as the same.
    EXPECT_TRUE(IsSameFile(file.path(), hardLink.path()));
    EXPECT_TRUE(IsSameFile(dotted.c_str(), file.path()));
    EXPECT_FALSE(IsSameFile(file.path(), other.path()));
    EXPECT_FALSE(IsSameFile(file.path(), "/nonexistent/dir/x.txt"));
    // A null path is never the same as a real file.
    EXPECT_FALSE(IsSameFile(nullptr, file.path()));
}

// Whole files whatever size they report: empty, several read chunks, a
// block large enough for huge pages, a file whose reported size is 0
// although it has contents, a directory.
TEST(FileBytesTest, ReadsWholeFilesWhateverSizeTheyReport) {
    std::mt19937 random(7);
    std::vector<uint8_t> read;
    // Sizes are 0 bytes, 3*65536+17 bytes and 2 MiB plus 17 bytes.
    for (size_t size : {size_t{0}, size_t{3 * 65536 + 17}, size_t{(2 << 20) + 17}}) {
        SCOPED_TRACE(size);
        std::vector<uint8_t> contents(size);
        for (uint8_t& byte : contents) byte = static_cast<uint8_t>(random());
        ScratchFile file(".bin");
        ASSERT_TRUE(WriteFileBytes(file.path(), contents));
        ASSERT_TRUE(ReadFileBytes(file.path(), &read));
        EXPECT_EQ(read, contents);
        FileBytes bytes;
        ASSERT_TRUE(bytes.Read(file.path()));
        ASSERT_EQ(bytes.size(), size);
        EXPECT_TRUE(std::equal(contents.begin(), contents.end(), bytes.data()));
        EXPECT_FALSE(bytes.Read("/nonexistent/dir/x.bin"));
        // A failed Read leaves FileBytes empty, unlike ReadFileBytes, which keeps the old vector.
        EXPECT_TRUE(bytes.empty());
    }

    // /proc files report size 0 but hold text.
    ASSERT_TRUE(ReadFileBytes("/proc/self/status", &read));
    const std::string status(read.begin(), read.end());
    EXPECT_NE(status.find("Name:"), std::string::npos);
    // Ending in a newline shows that reading went on to the end of the file although its reported
    // size is 0.
    EXPECT_EQ(status.back(), '\n');

    read = {9};
    // A directory is refused, and the vector keeps its old contents.
    EXPECT_FALSE(ReadFileBytes(std::filesystem::temp_directory_path().c_str(), &read));
    EXPECT_EQ(read, (std::vector<uint8_t>{9}));
}

}  // namespace
}  // namespace morvexa
