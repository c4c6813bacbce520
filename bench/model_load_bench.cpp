// What checking the manifest adds to loading the shipped model: the quiet
// loader with the check (LoadModel), the same stores without it (LoadStores),
// and the check alone. The files stay in the page cache between runs, so
// these are warm loads.
//   build/bench/model_load_bench [--benchmark_repetitions=5]
#include <benchmark/benchmark.h>

#include <string>

#include "api/model_stores.h"
#include "lexicon/model_manifest.h"

namespace {

const std::string kModel = std::string(MORVEXA_SOURCE_DIR) + "/data";

void BM_LoadModelChecked(benchmark::State& state) {
    for (auto _ : state) {
        morvexa::LoadResult result = morvexa::LoadModel(kModel);
        if (result.model == nullptr) state.SkipWithError(result.reason.c_str());
        benchmark::DoNotOptimize(result.model.get());
    }
}
BENCHMARK(BM_LoadModelChecked)->Unit(benchmark::kMillisecond);

void BM_LoadStoresUnchecked(benchmark::State& state) {
    morvexa::ModelConfig config;
    if (!morvexa::ReadModelConfig(kModel, config)) state.SkipWithError("no Configure.xml");
    for (auto _ : state) {
        morvexa::LoadResult result = morvexa::LoadStores(config, morvexa::LoadOptions());
        if (result.model == nullptr) state.SkipWithError(result.reason.c_str());
        benchmark::DoNotOptimize(result.model.get());
    }
}
BENCHMARK(BM_LoadStoresUnchecked)->Unit(benchmark::kMillisecond);

void BM_CheckManifest(benchmark::State& state) {
    for (auto _ : state) {
        const morvexa::ManifestCheck check = morvexa::CheckManifest(kModel + "/Data");
        if (check.status != morvexa::ManifestStatus::kMatches) state.SkipWithError("no match");
        benchmark::DoNotOptimize(check.status);
    }
}
BENCHMARK(BM_CheckManifest)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
