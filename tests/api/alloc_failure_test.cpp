// Memory running out inside the library: every C function answers with its
// failure value, logs the cause, and the process goes on. This executable
// replaces the global operator new with one that can be armed to throw
// std::bad_alloc after a number of further allocations.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "morvexa.h"
#include "support/test_data_dir.h"

namespace {

// -1: disarmed; n >= 0: n more allocations succeed, then every one throws.
std::atomic<long> allocationsLeft{-1};

void* Allocate(std::size_t size) {
    long left = allocationsLeft.load();
    while (left >= 0) {
        if (left == 0) throw std::bad_alloc();
        if (allocationsLeft.compare_exchange_weak(left, left - 1)) break;
    }
    if (void* p = std::malloc(size != 0 ? size : 1)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace morvexa_test {
namespace {

// Fails every allocation from construction to destruction.
class OutOfMemory {
public:
    explicit OutOfMemory(long after = 0) { allocationsLeft = after; }
    ~OutOfMemory() { allocationsLeft = -1; }
    OutOfMemory(const OutOfMemory&) = delete;
    OutOfMemory& operator=(const OutOfMemory&) = delete;
};

class AllocFailureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.Write());  // the run log is on
        ASSERT_TRUE(MORVEXA_Init(dir.Base().c_str()));
    }
    void TearDown() override { MORVEXA_Exit(); }
    std::string RunLogText() const { return ReadFileText(dir.BaseFile("MORVEXA30.log")); }

    ScopedWorkingDir cwd;
    TestDataDir dir;
};

std::string LongText() {
    std::string text;
    const std::string sentence = std::string(kWordWoMen) + kWordShi + kWordZhongGuo + kWordRen +
                                 kFullStop;
    while (text.size() < 20000) text += sentence;
    return text;
}

TEST_F(AllocFailureTest, AnalysesReturnTheirFailureValueAndTheLibraryGoesOn) {
    const std::string text = LongText();
    const std::string expected = MORVEXA_ParagraphProcess(text.c_str(), 1);
    ASSERT_FALSE(expected.empty());
    {
        // The last analysed text must grow for this text.
        const OutOfMemory failing;
        int count = 5;
        EXPECT_EQ(MORVEXA_ParagraphProcessA(text.c_str(), &count), nullptr);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(MORVEXA_GetParagraphProcessAWordCount(text.c_str()), 0);
    }
    EXPECT_NE(RunLogText().find("MORVEXA_ParagraphProcessA: std::bad_alloc\n"), std::string::npos)
        << RunLogText();

    // Failing after each number of allocations in turn reaches every
    // allocation of an analysis; each call either succeeds or fails cleanly.
    int failed = 0;
    for (long after = 0; after < 60; ++after) {
        const char* result;
        {
            const OutOfMemory failing(after);
            CMORVEXA30 instance;
            result = instance.ParagraphProcess(text.c_str(), 1);
        }
        if (result == nullptr) {
            ++failed;
        }
    }
    EXPECT_GT(failed, 0);
    EXPECT_NE(RunLogText().find("CMORVEXA30::CMORVEXA30: std::bad_alloc\n"), std::string::npos);

    // Nothing was left half-changed.
    EXPECT_EQ(MORVEXA_ParagraphProcess(text.c_str(), 1), expected);
    int count = 0;
    EXPECT_NE(MORVEXA_ParagraphProcessA(text.c_str(), &count), nullptr);
    EXPECT_GT(count, 0);
    CMORVEXA30 instance;
    EXPECT_EQ(std::string(instance.ParagraphProcess(text.c_str(), 1)), expected);
}

TEST_F(AllocFailureTest, InitAndServicesFailCleanly) {
    ASSERT_TRUE(MORVEXA_Exit());
    {
        const OutOfMemory failing(3);
        EXPECT_FALSE(MORVEXA_Init(dir.Base().c_str()));
    }
    ASSERT_TRUE(MORVEXA_Init(dir.Base().c_str()));
    {
        const OutOfMemory failing;
        EXPECT_EQ(MORVEXA_AddUserWord((std::string(kWordXueXi) + " v").c_str()), 0);
    }
    EXPECT_EQ(MORVEXA_AddUserWord((std::string(kWordXueXi) + " v").c_str()), 1);
}

}  // namespace
}  // namespace morvexa_test
