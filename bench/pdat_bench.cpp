// Lookup speed of the double-array dictionary over a dictionary built from
// the distinct words of the tagged training corpus, querying at every
// character start of a sample of its sentences.
//
// The corpus is read from $MORVEXA_SHARED_DIR/data/people-daily-199801.txt
// (default: the shared directory next to the source tree).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "lexicon/char_code.h"
#include "lexicon/pdat.h"

namespace {

using morvexa::CPDAT;

constexpr size_t kSampleEvery = 10;  // every tenth sentence is queried

// The word of a tagged token: "word/tag", "[word/tag" opening a compound,
// "word/tag]xx" closing one.
std::string WordOfToken(std::string token) {
    // Strips a trailing "]xx" first, then the "/tag", then a leading "[". For example, "ab/n]nt"
    // becomes "ab/n" and then "ab", and "[ab/n" becomes "ab". A token with no slash gives an empty
    // word, which the caller skips. The size check keeps a lone "[" (from "[/w") as a word.
    size_t slash = token.rfind('/');
    const size_t bracket = token.rfind(']');
    if (bracket != std::string::npos && slash != std::string::npos && bracket > slash) {
        token.resize(bracket);
        slash = token.rfind('/');
    }
    if (slash == std::string::npos) return std::string();
    token.resize(slash);
    if (token.size() > 1 && token[0] == '[') token.erase(0, 1);
    return token;
}

// Filled once by LoadCorpus and then only read by every benchmark. starts[s] belongs to
// sentences[s], and positions is the sum of all starts sizes, used as the item count of one pass.
struct Corpus {
    bool loaded = false;
    std::vector<std::string> words;      // distinct, in order of first appearance
    std::vector<std::string> sentences;  // untagged text of the sampled lines
    std::vector<std::vector<uint32_t>> starts;  // character starts per sentence
    size_t positions = 0;
    std::unique_ptr<CPDAT> dict;
};

std::string CorpusPath() {
    // The environment variable, when set, replaces the compiled-in MORVEXA_SHARED_DIR.
    const char* shared = std::getenv("MORVEXA_SHARED_DIR");
    return std::string(shared != nullptr ? shared : MORVEXA_SHARED_DIR) +
           "/data/people-daily-199801.txt";
}

const Corpus& LoadCorpus() {
    // The function-local static runs this lambda on the first call only, so the corpus is read and
    // the dictionary built once per process, whichever benchmark comes first. A missing file
    // returns an empty Corpus with loaded false.
    static Corpus corpus = [] {
        Corpus c;
        std::ifstream in(CorpusPath(), std::ios::binary);
        if (!in) return c;
        std::unordered_set<std::string> seen;
        std::string line;
        for (size_t lineNo = 0; std::getline(in, line); ++lineNo) {
            std::istringstream tokens(line);
            std::string token;
            std::string text;
            bool first = true;
            while (tokens >> token) {
                // The first token of each line is skipped whether or not it has a slash.
                if (first) {  // the line's id token
                    first = false;
                    continue;
                }
                std::string word = WordOfToken(token);
                if (word.empty()) continue;
                // The words are joined with no spaces, so a sentence is the plain text its tokens
                // spell.
                text += word;
                // insert().second is true only for a word not seen before, so words keeps
                // first-appearance order, the order the id check below relies on.
                if (seen.insert(word).second) c.words.push_back(word);
            }
            if (lineNo % kSampleEvery == 0 && !text.empty()) c.sentences.push_back(text);
        }
        for (const std::string& sentence : c.sentences) {
            std::vector<uint32_t> at;
            // Offsets are in bytes; each step moves by the width ReadCharCodeZ reports for the
            // character at pos.
            for (uint32_t pos = 0; pos < sentence.size();) {
                at.push_back(pos);
                uint32_t width = 0;
                morvexa::ReadCharCodeZ(sentence.c_str() + pos, width);
                pos += width;
            }
            c.positions += at.size();
            c.starts.push_back(std::move(at));
        }
        c.dict = std::make_unique<CPDAT>();
        c.dict->BuildFromWords(c.words, nullptr);
        // Distinct words get ids in list order; a miss means a broken build.
        c.loaded = !c.words.empty();
        // loaded is part of the loop condition, so the check stops at the first word whose Lookup
        // id differs from its list index.
        for (size_t id = 0; c.loaded && id < c.words.size(); ++id) {
            c.loaded = c.dict->Lookup(c.words[id].c_str()) == static_cast<int32_t>(id);
        }
        return c;
    }();
    return corpus;
}

bool Ready(benchmark::State& state, const Corpus& corpus) {
    if (corpus.loaded) return true;
    // Skipping reports the error for this benchmark instead of timing an empty or wrong
    // dictionary.
    state.SkipWithError(("corpus missing or dictionary incomplete: " + CorpusPath()).c_str());
    return false;
}

void BM_LongestMatch(benchmark::State& state) {
    const Corpus& corpus = LoadCorpus();
    if (!Ready(state, corpus)) return;
    for (auto _ : state) {
        int64_t total = 0;
        for (size_t s = 0; s < corpus.sentences.size(); ++s) {
            const char* text = corpus.sentences[s].c_str();
            for (uint32_t pos : corpus.starts[s]) {
                int32_t id = 0;
                // Match length and id are both summed into total and passed to DoNotOptimize, so
                // the lookups cannot be optimised away.
                total += corpus.dict->LongestMatch(text + pos, &id);
                total += id;
            }
        }
        benchmark::DoNotOptimize(total);
    }
    // One item is one query position, so items per second is queries per second over all sampled
    // character starts.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(corpus.positions));
}
BENCHMARK(BM_LongestMatch)->Unit(benchmark::kMillisecond);

// minLength 2 as when the atom at the position is one Chinese character.
void BM_AllPrefixes(benchmark::State& state) {
    const Corpus& corpus = LoadCorpus();
    if (!Ready(state, corpus)) return;
    // Registered with Arg(0) and Arg(2), giving one run without a minimum length and one with
    // minimum length 2.
    const int32_t minLength = static_cast<int32_t>(state.range(0));
    // The result buffers are allocated once, outside the timed loop, and reused by every query.
    int32_t capacity = 10;
    int32_t* ids = new int32_t[capacity]();
    int32_t* lengths = new int32_t[capacity]();
    for (auto _ : state) {
        int64_t total = 0;
        for (size_t s = 0; s < corpus.sentences.size(); ++s) {
            const char* text = corpus.sentences[s].c_str();
            for (uint32_t pos : corpus.starts[s]) {
                uint32_t count = 0;
                total += corpus.dict->AllPrefixes(text + pos, ids, lengths, capacity, count, minLength);
                total += count;
            }
        }
        benchmark::DoNotOptimize(total);
    }
    delete[] ids;
    delete[] lengths;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(corpus.positions));
}
BENCHMARK(BM_AllPrefixes)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_Lookup(benchmark::State& state) {
    const Corpus& corpus = LoadCorpus();
    if (!Ready(state, corpus)) return;
    for (auto _ : state) {
        int64_t total = 0;
        // Every lookup is of a word known to be present; the ids are summed only to keep the
        // calls.
        for (const std::string& word : corpus.words) total += corpus.dict->Lookup(word.c_str());
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(corpus.words.size()));
}
BENCHMARK(BM_Lookup)->Unit(benchmark::kMillisecond);

// Building the dictionary from the corpus word list.
void BM_Build(benchmark::State& state) {
    const Corpus& corpus = LoadCorpus();
    if (!Ready(state, corpus)) return;
    for (auto _ : state) {
        // A new CPDAT in each iteration, so every build starts from an empty dictionary.
        auto dict = std::make_unique<CPDAT>();
        benchmark::DoNotOptimize(dict->BuildFromWords(corpus.words, nullptr));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(corpus.words.size()));
    state.counters["words"] = static_cast<double>(corpus.words.size());
    // Taken from the shared dictionary built in LoadCorpus, not from the ones built in the loop.
    state.counters["cells"] = static_cast<double>(corpus.dict->MaxIndex() + 1);
}
// Iterations(3) fixes the run at three builds instead of letting the library choose the count.
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
