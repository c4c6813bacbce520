// Several CMORVEXA30 instances analyse on their own threads while one thread
// changes the user dictionary through the C functions (adding enough words to
// make the trie's node array grow, toggling a word the texts contain,
// importing and saving) and the workers destroy, rebuild and share instances.
// Every analysis must equal a single-threaded analysis of the same text under
// one of the dictionary states the thread could have seen. Bounded both in
// rounds and in time; scripts/tsan_stress.sh runs it under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/state.h"
#include "morvexa.h"
#include "support/test_data_dir.h"

namespace morvexa_test {
namespace {

constexpr int kWorkers = 4;
constexpr int kMutatorSteps = 1600;       // about 18 new trie nodes per step
constexpr int kMaxWorkerRounds = 20000;
constexpr int kRebuildEvery = 25;         // worker rounds between instance rebuilds
constexpr int kShareEvery = 40;           // ... between takeovers of another instance's slot
constexpr int kFileEvery = 50;            // ... between file analyses

// Dictionary states the texts can see: the imported words (kBase), and those
// plus the toggled word (kToggled). The growth words never occur in a text.
enum DictState { kBase = 0, kToggled = 1, kStateCount = 2 };

const std::string kToggledWord = std::string(kWordJinTian) + kWordTianQi;  // 今天天气

std::vector<std::string> Texts() {
    const std::string beiDa = std::string(kWordBeiJing) + kWordDaXue;
    const std::string jinTianTianQi = kToggledWord;
    return {
        jinTianTianQi + kWordHen + kWordHao + kFullStop + kWordWoMen + kWordShi + beiDa +
            kWordDe + kWordXueSheng + kFullStop,
        std::string(kWordWoMen) + kWordXiHuan + kWordXueXi + kComma + jinTianTianQi +
            kWordHen + kWordHao + kFullStop,
        beiDa + kWordDe + kWordXueSheng + kWordXiHuan + jinTianTianQi + kFullStop,
        std::string(kWordZhongGuo) + kWordRen + kWordHen + kWordHao + kFullStop,
        std::string(kWordWoMen) + kWordShi + kWordZhongGuo + kWordRen + kComma + kWordWoMen +
            kWordXiHuan + kWordBeiJing + kFullStop,
        jinTianTianQi + kComma + jinTianTianQi + kComma + beiDa + kFullStop,
    };
}

// A word of 'Q' and 20 pseudo-random digits: new nodes for most characters.
std::string GrowthWord(uint32_t& seed) {
    std::string word = "Q";
    for (int i = 0; i < 20; ++i) {
        seed = seed * 1664525u + 1013904223u;
        word += static_cast<char>('0' + (seed >> 24) % 10);
    }
    return word + " nz";
}

struct Expected {
    // text[state][tagged][text index]; file[state]: result of the file analysis.
    std::vector<std::string> text[kStateCount][2];
    std::string file[kStateCount];
};

struct WorkerReport {
    int rounds = 0;
    int mismatches = 0;
    std::string firstMismatch;
};

class ConcurrencyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.Write());
        ASSERT_TRUE(MORVEXA_Init(dir.Base().c_str()));
        wordList = cwd.Path() + "/user.txt";
        ASSERT_TRUE(WriteFileText(wordList, std::string(kWordBeiJing) + kWordDaXue + " nt\n" +
                                                kWordZhongGuo + kWordRen + " nz\n"));
        fileSource = cwd.Path() + "/source.txt";
        ASSERT_TRUE(WriteFileText(fileSource, texts[0] + "\n" + texts[2] + "\n"));
    }
    void TearDown() override { MORVEXA_Exit(); }

    // Single-threaded results under both dictionary states.
    void Precompute() {
        ASSERT_EQ(MORVEXA_ImportUserDict(wordList.c_str()), 2);
        for (int state : {kBase, kToggled}) {
            if (state == kToggled) {
                ASSERT_EQ(MORVEXA_AddUserWord((kToggledWord + " n").c_str()), 1);
            }
            CMORVEXA30 instance;  // gets the current dictionary
            for (int tagged : {0, 1}) {
                for (const std::string& text : texts) {
                    const char* result = instance.ParagraphProcess(text.c_str(), tagged);
                    ASSERT_NE(result, nullptr);
                    expected.text[state][tagged].push_back(result);
                }
            }
            const std::string out = cwd.Path() + "/expected.txt";
            ASSERT_TRUE(instance.FileProcess(fileSource.c_str(), out.c_str(), 1));
            expected.file[state] = ReadFileText(out);
            ASSERT_FALSE(expected.file[state].empty());
        }
        ASSERT_GE(MORVEXA_DelUsrWord(kToggledWord.c_str()), 0);
        // The toggled word must make a difference, or the check proves little.
        ASSERT_NE(expected.text[kBase][1][0], expected.text[kToggled][1][0]);
        ASSERT_NE(expected.file[kBase], expected.file[kToggled]);
    }

    bool Matches(const char* result, int tagged, size_t index) const {
        if (result == nullptr) return false;
        return result == expected.text[kBase][tagged][index] ||
               result == expected.text[kToggled][tagged][index];
    }

    void Work(int worker, WorkerReport& report) {
        const std::string out = cwd.Path() + "/worker" + std::to_string(worker) + ".txt";
        auto instance = std::make_unique<CMORVEXA30>();
        auto note = [&report](const std::string& what) {
            if (report.mismatches++ == 0) report.firstMismatch = what;
        };
        for (int round = 0; round < kMaxWorkerRounds; ++round) {
            if (stop.load()) break;
            const size_t index = static_cast<size_t>(worker + round) % texts.size();
            const int tagged = round % 2;
            const char* result = instance->ParagraphProcess(texts[index].c_str(), tagged);
            if (!Matches(result, tagged, index)) {
                note("text " + std::to_string(index) + ": " + (result ? result : "(null)"));
            }
            if (round % kFileEvery == kFileEvery - 1) {
                if (!instance->FileProcess(fileSource.c_str(), out.c_str(), 1)) {
                    note("file analysis refused");
                } else {
                    const std::string file = ReadFileText(out);
                    if (file != expected.file[kBase] && file != expected.file[kToggled]) {
                        note("file: " + file);
                    }
                }
            }
            if (round % kRebuildEvery == kRebuildEvery - 1) {
                instance.reset();
                instance = std::make_unique<CMORVEXA30>();
            }
            if (round % kShareEvery == kShareEvery - 1) {
                // Take over a fresh instance's slot; the engine outlives it.
                CMORVEXA30 other;
                *instance = other;
            }
            report.rounds = round + 1;
        }
    }

    // The only caller of the C functions while the workers run.
    void Mutate() {
        uint32_t seed = 12345;
        bool toggled = false;
        for (int step = 0; step < kMutatorSteps; ++step) {
            if (MORVEXA_AddUserWord(GrowthWord(seed).c_str()) != 1) ++mutatorFailures;
            if (step % 3 == 0) {
                if (toggled) {
                    if (MORVEXA_DelUsrWord(kToggledWord.c_str()) < 0) ++mutatorFailures;
                } else if (MORVEXA_AddUserWord((kToggledWord + " n").c_str()) != 1) {
                    ++mutatorFailures;
                }
                toggled = !toggled;
            }
            if (step % 20 == 0) {
                // The main engine sees exactly the state this thread made.
                const size_t index = static_cast<size_t>(step / 20) % texts.size();
                const char* result = MORVEXA_ParagraphProcess(texts[index].c_str(), 1);
                if (result == nullptr ||
                    result != expected.text[toggled ? kToggled : kBase][1][index]) {
                    ++mutatorFailures;
                }
                int count = 0;
                MORVEXA_ParagraphProcessA(texts[index].c_str(), &count);
                std::vector<WordResult> keywords(static_cast<size_t>(count) + 1);
                if (count <= 0 || MORVEXA_KeyWord(keywords.data(), &count) != 1 ||
                    MORVEXA_FingerPrint() == 0) {
                    ++mutatorFailures;
                }
            }
            if (step % 100 == 99 && MORVEXA_SaveTheUsrDic() != 1) ++mutatorFailures;
            if (step == kMutatorSteps / 2) {
                if (MORVEXA_ImportUserDict(wordList.c_str()) != 2) ++mutatorFailures;
                toggled = false;
            }
            mutatorSteps = step + 1;
        }
    }

    ScopedWorkingDir cwd;
    TestDataDir dir;
    const std::vector<std::string> texts = Texts();
    std::string wordList;
    std::string fileSource;
    Expected expected;
    std::atomic<bool> stop{false};
    int mutatorSteps = 0;
    int mutatorFailures = 0;
};

TEST_F(ConcurrencyTest, InstancesAnalyseConsistentlyWhileTheUserDictionaryChanges) {
    Precompute();
    if (HasFatalFailure()) return;

    std::vector<WorkerReport> reports(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([this, w, &reports] { Work(w, reports[static_cast<size_t>(w)]); });
    }
    Mutate();
    stop.store(true);
    for (std::thread& worker : workers) worker.join();

    // The mutator always runs every step, so the mid-run import and the
    // node array's growth are always exercised.
    EXPECT_EQ(mutatorSteps, kMutatorSteps);
    EXPECT_EQ(mutatorFailures, 0);
    for (int w = 0; w < kWorkers; ++w) {
        const WorkerReport& report = reports[static_cast<size_t>(w)];
        EXPECT_GT(report.rounds, 0) << w;
        EXPECT_EQ(report.mismatches, 0) << "worker " << w << ": " << report.firstMismatch;
    }
    // Every instance is gone, so is every engine: none leaked, none lost early.
    const morvexa::ProcessState& s = morvexa::State();
    for (int32_t i = 0; i < static_cast<int32_t>(s.engines.size()); ++i) {
        EXPECT_EQ(s.engines[i].get(), nullptr) << i;
        EXPECT_EQ(s.engineOwners[i], 0) << i;
    }
    // Single-threaded again: everything is still in place.
    CMORVEXA30 instance;
    const char* result = instance.ParagraphProcess(texts[3].c_str(), 1);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(Matches(result, 1, 3)) << result;
}

}  // namespace
}  // namespace morvexa_test
