/*
 * Turns the training counts into the model files of a data folder and the Configure.xml of a base
 * directory. Each Write function builds one library object, hands it the arrays through Assign and
 * saves it, returning false as soon as either step fails. SaveTagTable and SaveContext serve both
 * the tag and the role tables, and SpaceTransitions supplies the made-up white-space cells that
 * WriteTagTables adds to the tag context before it is saved.
 */
#include "train/model_writer.h"

#include <algorithm>
#include <fstream>

#include "api/config.h"
#include "lexicon/bigram.h"
#include "lexicon/char_fold.h"
#include "lexicon/charset.h"
#include "lexicon/context_stat.h"
#include "lexicon/model_contract.h"
#include "lexicon/model_manifest.h"
#include "lexicon/pdat.h"
#include "lexicon/pos_map.h"
#include "lexicon/pos_table.h"
#include "lexicon/unigram.h"
#include "tagging/fsa.h"
#include "train/name_automaton.h"
#include "train/tag_design.h"

namespace morvexa {
namespace {

// White space is a tag (wsp) whose transitions are made up so that a space
// says little about its neighbours: every tag is followed by it with the
// same share of its occurrences (kSpaceShare), and it is followed by the
// tags that begin a sentence, spread over kSpaceRowTotal.
constexpr double kSpaceShare = 0.05;
// Row sum given to the space tag: the cells after it, spread over the sentence-begin tags, add up
// to about this, and it stands for space's own row when its space-after-space cell is sized.
constexpr int64_t kSpaceRowTotal = 1000;

std::string PathIn(const std::string& dir, const char* name) { return dir + "/" + name; }

// Counts are cast to int32 for each entry.
template <class Count>
std::vector<TagEntry> SortedEntries(const std::map<uint8_t, Count>& counts) {
    std::vector<TagEntry> entries;
    for (const auto& kv : counts) {
        entries.push_back(MakeTagEntry(kv.first, static_cast<int32_t>(kv.second)));
    }
    // The map yields codes in ascending order and stable_sort keeps that order among equal
    // frequencies, so ties go to the lowest code.
    std::stable_sort(entries.begin(), entries.end(), [](const TagEntry& a, const TagEntry& b) {
        return a.frequency > b.frequency;
    });
    return entries;
}

// Writes a context table of the counted transitions. `madeUp` (may be null)
// adds cells that change no tag's total, except the total of `madeUpTag`,
// which is its made-up row sum.
bool SaveContext(const std::vector<int64_t>& transitions, int n, const std::string& path,
                 const std::vector<int64_t>* madeUp = nullptr, int madeUpTag = -1) {
    // cells and transitions are row-major n x n: cell p*n+c counts tag p followed by tag c.
    std::vector<int32_t> totals(n, 0), cells(transitions.size());
    int64_t grand = 0;
    for (int p = 0; p < n; ++p) {
        for (int c = 0; c < n; ++c) {
            cells[p * n + c] = static_cast<int32_t>(transitions[p * n + c]);
            totals[p] += cells[p * n + c];
        }
    }
    // A tag's total is how often it occurred: its row sum, or for the
    // sentence end (which precedes nothing) its column sum.
    for (int t = 0; t < n; ++t) {
        int32_t column = 0;
        for (int p = 0; p < n; ++p) column += cells[p * n + t];
        // Example: the sentence end's row is all zero, so its total becomes its column sum, the
        // number of times any tag preceded it.
        totals[t] = std::max(totals[t], column);
    }
    if (madeUp != nullptr) {
        // Made-up cells are added after the totals are taken, so no other tag's total moves.
        for (size_t i = 0; i < cells.size(); ++i) cells[i] += static_cast<int32_t>((*madeUp)[i]);
        if (madeUpTag >= 0 && madeUpTag < n) {
            totals[madeUpTag] = 0;
            for (int c = 0; c < n; ++c) totals[madeUpTag] += cells[madeUpTag * n + c];
        }
    }
    // grand is the sum of all totals, narrowed to int32 for Assign.
    for (int t = 0; t < n; ++t) grand += totals[t];
    CContextStat stat;
    return stat.Assign(static_cast<int32_t>(grand), totals, cells) && stat.Save(path.c_str(), false);
}

bool WriteText(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return static_cast<bool>(out);
}

std::string ConfigEntry(const char* key, const std::string& value) {
    return std::string("<") + key + ">" + value + "</" + key + ">\n";
}

}  // namespace

std::vector<int64_t> SpaceTransitions(const std::vector<int64_t>& counted) {
    const int n = kTagCount;
    std::vector<int64_t> cells(counted.size(), 0);
    int64_t beginTotal = 0;
    // The sentence-begin row tells which tags open a sentence; space is given the same shares of
    // followers.
    for (int c = 0; c < n; ++c) beginTotal += counted[kTagBegin * n + c];
    for (int c = 0; c < n && beginTotal > 0; ++c) {
        const int64_t k = counted[kTagBegin * n + c];
        // Example: with beginTotal 200, a tag following begin 50 times gets 50 * 1000 / 200 = 250;
        // a tiny share still gets at least 1.
        if (k > 0) cells[kTagSpace * n + c] = std::max<int64_t>(1, k * kSpaceRowTotal / beginTotal);
    }
    for (int p = 0; p < n; ++p) {
        int64_t row = 0;
        for (int c = 0; c < n; ++c) row += counted[p * n + c];
        // Space's counted row is replaced by kSpaceRowTotal, giving its space-after-space cell
        // 1000 * 0.05 = 50.
        if (p == kTagSpace) row = kSpaceRowTotal;
        // The sentence end precedes nothing, and a tag never followed by anything gets no space
        // cell.
        if (p == kTagEnd || row == 0) continue;
        // Example: a row total of 400 gives 400 * 0.05 = 20; any non-empty row gets at least 1.
        cells[p * n + kTagSpace] =
            std::max<int64_t>(1, static_cast<int64_t>(static_cast<double>(row) * kSpaceShare));
    }
    return cells;
}

bool SaveTagTable(const std::vector<std::map<uint8_t, int64_t>>& counts, const std::string& path) {
    std::vector<TagEntry> entries;
    std::vector<TagSpan> spans(counts.size());
    for (size_t id = 0; id < counts.size(); ++id) {
        // A word id without counts keeps a default span and adds no entries.
        if (counts[id].empty()) continue;
        std::vector<TagEntry> e = SortedEntries(counts[id]);
        // The entries of all ids lie in one array; a span gives the first index and the count of
        // one id's run.
        spans[id].first = static_cast<int32_t>(entries.size());
        spans[id].count = static_cast<int32_t>(e.size());
        entries.insert(entries.end(), e.begin(), e.end());
    }
    CPOS table;
    return table.Assign(std::move(entries), std::move(spans)) && table.Save(path.c_str());
}

bool WriteCharset(const CCharset& charset, const std::string& dataDir) {
    return charset.Save(PathIn(dataDir, model_file::kCharset).c_str());
}

bool WriteFrequencies(const ModelCounts& counts, const std::string& dataDir, int32_t* pairCount) {
    const size_t V = counts.unigram.size();
    std::vector<int32_t> freq(V);
    int64_t total = 0;
    for (size_t i = 0; i < V; ++i) {
        // The total is scaled the same way, so each word's share of the total stays as counted.
        freq[i] = static_cast<int32_t>(counts.unigram[i] * kUnigramScale);
        total += counts.unigram[i] * kUnigramScale;
    }
    CUnigram uni;
    if (!uni.Assign(static_cast<int32_t>(V), static_cast<int32_t>(total), freq) ||
        !uni.Save(PathIn(dataDir, model_file::kUnigram).c_str())) {
        return false;
    }
    std::vector<std::pair<uint64_t, int64_t>> sorted(counts.bigram.begin(), counts.bigram.end());
    // Keys hold the previous id in the high 32 bits and the next id in the low 32, so sorting
    // groups the pairs of each previous word together, next ids ascending.
    std::sort(sorted.begin(), sorted.end());
    std::vector<BigramPair> pairs;
    std::vector<BigramRange> ranges(V);
    for (const auto& kv : sorted) {
        const int32_t prev = static_cast<int32_t>(kv.first >> 32);
        BigramPair pair;
        pair.nextId = static_cast<int32_t>(kv.first & 0xFFFFFFFFu);
        pair.count = static_cast<int32_t>(kv.second);
        // The first pair of a previous word sets first; every pair moves last, so last is the
        // inclusive index of its final pair.
        if (ranges[prev].first < 0) ranges[prev].first = static_cast<int32_t>(pairs.size());
        ranges[prev].last = static_cast<int32_t>(pairs.size());
        pairs.push_back(pair);
    }
    *pairCount = static_cast<int32_t>(pairs.size());
    CBigram bi;
    return bi.Assign(std::move(pairs), std::move(ranges)) &&
           bi.Save(PathIn(dataDir, model_file::kBigram).c_str());
}

bool WriteTagTables(const ModelCounts& counts, const std::string& dataDir) {
    const std::vector<int64_t> spaceTransitions = SpaceTransitions(counts.tagTransitions);
    return SaveTagTable(counts.tagCounts, PathIn(dataDir, model_file::kCoreTags)) &&
           SaveContext(counts.tagTransitions, kTagCount, PathIn(dataDir, model_file::kCoreContext),
                       &spaceTransitions, kTagSpace) &&
           SaveTagTable(counts.roleCounts, PathIn(dataDir, model_file::kRoleTable)) &&
           SaveContext(counts.roleTransitions, kRoleCount, PathIn(dataDir, model_file::kRoleContext));
}

bool WriteTagMaps(const std::string& dataDir) {
    const char* const files[4] = {model_file::kFineMap, model_file::kFineFirstMap,
                                  model_file::kPkuMap, model_file::kPkuFirstMap};
    for (int set = 0; set < 4; ++set) {
        // Set number i of MapNames goes to files[i]; both lists must keep the same order.
        CPOSmap map;
        if (!map.Assign(MapNames(set)) || !map.Save(PathIn(dataDir, files[set]).c_str())) return false;
    }
    return true;
}

bool WriteNameAutomaton(const std::string& dataDir) {
    CFSA fsa;
    std::string error;
    // The error text is dropped; only success or failure is reported.
    return BuildNameAutomaton(&fsa, &error) &&
           fsa.Save(PathIn(dataDir, model_file::kNameAutomaton).c_str());
}

bool WriteGranularityDictionary(const std::map<std::string, std::map<uint8_t, int64_t>>& compounds,
                                const std::string& dataDir) {
    std::vector<std::string> words;
    // The map is ordered, so the dictionary receives the words sorted.
    for (const auto& kv : compounds) words.push_back(kv.first);
    CPDAT gran;
    gran.BuildFromWords(words, nullptr);
    std::vector<std::map<uint8_t, int64_t>> counts(words.size());
    for (const auto& kv : compounds) {
        // Ids come from the built dictionary, so each compound's counts land under its own id.
        const int32_t id = gran.Lookup(kv.first.c_str());
        if (id >= 0) counts[id] = kv.second;
    }
    return gran.Save(PathIn(dataDir, model_file::kGranDict).c_str()) &&
           SaveTagTable(counts, PathIn(dataDir, model_file::kGranTags));
}

bool WriteFoldTable(const std::vector<std::pair<uint16_t, uint16_t>>& pairs, const std::string& dataDir,
                    int32_t* folded) {
    CCharFold fold;
    if (!fold.Assign(pairs)) return false;
    *folded = static_cast<int32_t>(fold.Size());
    return fold.Save(PathIn(dataDir, model_file::kTraditionalFold).c_str());
}

bool WriteConfigureXml(const std::string& baseDir) {
    // Each option is one <key>value</key> line made by ConfigEntry.
    const std::string xml = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<MORVEXA>\n") +
                            ConfigEntry(kKeyDataPath, kDefaultDataPath) +
                            ConfigEntry(kKeyTagSet, model_file::kFineMap) +
                            ConfigEntry(kKeyLog, "off") + ConfigEntry(kKeyUserDict, "off") +
                            ConfigEntry(kKeyFieldDict, "off") +
                            ConfigEntry(kKeyGranularity, "off") + "</MORVEXA>\n";
    return WriteText(PathIn(baseDir, kConfigFileName), xml);
}

bool WriteManifest(const std::string& dataDir) {
    std::string error;
    return WriteModelManifest(dataDir, &error);
}

}  // namespace morvexa
