// A temporary file path unique to the running test, removed at scope exit.
#ifndef MORVEXA_TESTS_SUPPORT_SCRATCH_FILE_H
#define MORVEXA_TESTS_SUPPORT_SCRATCH_FILE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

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

}  // namespace morvexa_test

#endif
