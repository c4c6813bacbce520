// Analysis speed over the PKU test text (GBK), in bytes per second:
//  - ParagraphProcess: the whole engine without tags, MORVEXA_ParagraphProcess(text, 0);
//  - ParagraphProcessTagged: the whole engine with tags, MORVEXA_ParagraphProcess(text, 1);
//  - ParagraphProcessA: the whole engine into records, MORVEXA_ParagraphProcessA(text);
//  - SegmentOnly: sentence splitting, lattice and best path alone.
//
// The model is the base directory $MORVEXA_BASE_DIR (default: data/ of the
// source tree), which must hold Configure.xml and Data/. The text is
// $MORVEXA_SHARED_DIR/data/pku-test/pku_test.txt (default: the shared
// directory next to the source tree). Without either the benchmarks are
// skipped with a message.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "lexicon/bigram.h"
#include "lexicon/charset.h"
#include "lexicon/pdat.h"
#include "lexicon/unigram.h"
#include "morvexa.h"
#include "segment/pre_process.h"
#include "segment/segment.h"

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != 0 ? std::string(value) : fallback;
}

bool ReadFile(const std::string& path, std::string& contents) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    contents = buffer.str();
    return true;
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

std::string g_text;

void BM_ParagraphProcess(benchmark::State& state) {
    for (auto _ : state) {
        const char* result = MORVEXA_ParagraphProcess(g_text.c_str(), 0);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(g_text.size()));
}

void BM_ParagraphProcessTagged(benchmark::State& state) {
    for (auto _ : state) {
        const char* result = MORVEXA_ParagraphProcess(g_text.c_str(), 1);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(g_text.size()));
}

void BM_ParagraphProcessA(benchmark::State& state) {
    int count = 0;
    for (auto _ : state) {
        const WordResult* records = MORVEXA_ParagraphProcessA(g_text.c_str(), &count);
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = static_cast<double>(count);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(g_text.size()));
}

// The stores of the segmentation stages, loaded from the data directory.
struct SegmentStores {
    morvexa::CCharset charset;
    morvexa::CPDAT dict;
    morvexa::CUnigram unigram;
    morvexa::CBigram bigram;
    morvexa::SpecialWordIds ids;

    bool Load(const std::string& dataDir) {
        return charset.Load((dataDir + "charset.type").c_str()) &&
               dict.Load((dataDir + "CoreDict.pdat").c_str()) &&
               morvexa::LookupSpecialWordIds([this](const char* w) { return dict.Lookup(w); },
                                             ids) &&
               unigram.Load((dataDir + "CoreDict.unig").c_str()) &&
               bigram.Load((dataDir + "BiWord.big").c_str());
    }
};

std::unique_ptr<SegmentStores> g_stores;

void BM_SegmentOnly(benchmark::State& state) {
    morvexa::CPreProcess pre(g_stores->charset, g_stores->dict, g_stores->ids);
    morvexa::CSegment segment(g_stores->unigram, g_stores->bigram);
    int64_t words = 0;
    for (auto _ : state) {
        const char* p = g_text.c_str();
        while (*p != 0) {
            p = pre.BuildLattice(p);
            words += segment.BestPath(pre.columns, pre.columnCount, pre.columnSizes,
                                      pre.atomCount);
        }
    }
    benchmark::DoNotOptimize(words);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(g_text.size()));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string base = EnvOr("MORVEXA_BASE_DIR", std::string(MORVEXA_SOURCE_DIR) + "/data");
    const std::string textPath =
        EnvOr("MORVEXA_SHARED_DIR", MORVEXA_SHARED_DIR) + "/data/pku-test/pku_test.txt";
    if (!Exists(base + "/Configure.xml")) {
        std::printf("segment_bench: skipped, no model (%s/Configure.xml not found)\n",
                    base.c_str());
        return 0;
    }
    if (!ReadFile(textPath, g_text) || g_text.empty()) {
        std::printf("segment_bench: skipped, test text %s not found\n", textPath.c_str());
        return 0;
    }
    if (!MORVEXA_Init(base.c_str())) {
        std::printf("segment_bench: skipped, MORVEXA_Init(%s) failed\n", base.c_str());
        return 0;
    }
    benchmark::RegisterBenchmark("ParagraphProcess", BM_ParagraphProcess)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ParagraphProcessTagged", BM_ParagraphProcessTagged)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ParagraphProcessA", BM_ParagraphProcessA)
        ->Unit(benchmark::kMillisecond);
    // The engine's initialisation has set the special word ids the
    // pre-processor reads.
    g_stores = std::make_unique<SegmentStores>();
    if (g_stores->Load(base + "/Data/")) {
        benchmark::RegisterBenchmark("SegmentOnly", BM_SegmentOnly)->Unit(benchmark::kMillisecond);
    } else {
        std::printf("segment_bench: SegmentOnly skipped, stores not found in %s/Data/\n",
                    base.c_str());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MORVEXA_Exit();
    return 0;
}
