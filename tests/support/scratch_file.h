// Scratch files for tests: a temporary path unique to the running test,
// removed at scope exit, and whole-file reading and writing.
#ifndef MORVEXA_TESTS_SUPPORT_SCRATCH_FILE_H
#define MORVEXA_TESTS_SUPPORT_SCRATCH_FILE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <system_error>

namespace morvexa_test {

class ScratchFile {
public:
    explicit ScratchFile(const char* suffix) {
        static const unsigned salt = std::random_device{}();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string("mvx_") + info->test_suite_name() + "_" +
                                 info->name() + "_" + std::to_string(salt) + suffix;
        path_ = (std::filesystem::temp_directory_path() / name).string();
    }
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const char* path() const { return path_.c_str(); }

private:
    std::string path_;
};

// Whole contents of a file; empty when it cannot be read.
inline std::string ReadFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the file's contents with `text`; false when it cannot be written.
inline bool WriteFileText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

inline bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace morvexa_test

#endif
