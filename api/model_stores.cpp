// The model object and its quiet loader.
#include "api/model_stores.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "api/config.h"
#include "lexicon/bigram.h"
#include "lexicon/charset.h"
#include "lexicon/context_stat.h"
#include "lexicon/model_contract.h"
#include "lexicon/model_manifest.h"
#include "lexicon/pdat.h"
#include "lexicon/pos_map.h"
#include "lexicon/pos_table.h"
#include "lexicon/text_file.h"
#include "lexicon/trie.h"
#include "lexicon/unigram.h"
#include "segment/word_item.h"
#include "tagging/fsa.h"

namespace morvexa {

ModelStores::ModelStores() = default;

ModelStores::~ModelStores() {
    ReleaseFirstPart();
    ReleaseSecondPart();
}

void ModelStores::ReleaseFirstPart() {
    charset.reset();
    coreDict.reset();
    unigram.reset();
    bigram.reset();
    userDict.reset();
    fieldDict.reset();
    granDict.reset();
}

void ModelStores::ReleaseSecondPart() {
    coreTags.reset();
    coreContext.reset();
    for (auto& map : tagMaps) map.reset();
    tagMapTable.fill(nullptr);
    fieldTags.reset();
    granTags.reset();
    roleTable.reset();
    roleContext.reset();
    nameAutomaton.reset();
}

void ModelStores::IndexTagMaps() {
    for (int i = 0; i < kTagMapCount; ++i) tagMapTable[i] = tagMaps[i].get();
}

// Resets `config`, then reads the whole configuration file at baseDir + separator +
// kConfigFileName. It returns false only when that file yields no bytes; `configPath` is set even
// then, so the caller can report it. Keys that are absent keep their ModelConfig defaults: an
// absent data path leaves `dataPath` empty, and the data directory is then baseDir followed by a
// separator.
bool ReadModelConfig(const std::string& baseDir, ModelConfig& config) {
    config = ModelConfig();
    config.baseDir = baseDir;
    config.configPath = baseDir + kPathSeparator + kConfigFileName;
    char* raw = nullptr;
    const size_t size = ReadWholeFile(config.configPath.c_str(), &raw);
    std::unique_ptr<char[]> text(raw);
    if (size == 0 || raw == nullptr) return false;
    // Zero-filled scratch for one value, sized by the file's length plus one; every lookup below
    // writes into it.
    std::unique_ptr<char[]> value(new char[size + 1]());
    // False when the key is absent, leaving `*out` untouched. With a null `out` it only fills
    // `value`, which `on` then reads.
    auto get = [&](const char* key, std::string* out) {
        if (!GetConfigValue(raw, key, value.get())) return false;
        if (out != nullptr) *out = value.get();
        return true;
    };
    // An absent key counts as off, so each switch is true only when its key is present and its
    // value reads as on.
    auto on = [&](const char* key) { return get(key, nullptr) && SwitchIsOn(value.get()); };
    get(kKeyDataPath, &config.dataPath);
    // Whether a TagSet key was present is kept apart from its text; LoadTagMaps refuses an empty
    // TagSet either way.
    config.hasTagSet = get(kKeyTagSet, &config.tagSet);
    config.runLog = on(kKeyLog);
    config.userDict = on(kKeyUserDict);
    config.fieldDict = on(kKeyFieldDict);
    config.granularity = on(kKeyGranularity);
    return true;
}

namespace {

// Every problem other than missing and unreadable is reported as "damaged".
std::string ProblemText(LoadProblem problem) {
    switch (problem) {
        case LoadProblem::kMissing: return "missing";
        case LoadProblem::kUnreadable: return "unreadable";
        default: return "damaged";
    }
}

// The binary formats whose size follows from their header.
enum class Shape { kOther, kTagTable, kBigram, kUnigram, kContext, kAutomaton };

// Reads four bytes at `offset` as a little-endian signed 32-bit number, widened to int64 so the
// size arithmetic below cannot overflow. Bytes FF FF FF FF give -1. The caller must ensure offset
// + 4 fits in `b`.
int64_t Int32At(const std::vector<uint8_t>& b, size_t offset) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[offset + i]) << (8 * i);
    return static_cast<int32_t>(v);
}

// What is wrong with the size of a file of `shape`; empty when the size is
// what its header says (or the shape has no such rule).
std::string SizeProblem(const std::vector<uint8_t>& b, Shape shape) {
    // Computed before the kOther test but used only for the other shapes. A unigram header is 12
    // bytes, a context header 1 byte and every other shape's 8 bytes.
    const size_t headerBytes = shape == Shape::kUnigram ? 12 : shape == Shape::kContext ? 1 : 8;
    if (shape == Shape::kOther) return std::string();
    if (b.size() < headerBytes) return "size " + std::to_string(b.size()) + " is shorter than its header";
    int64_t a = 0, c = 0;
    switch (shape) {
        case Shape::kTagTable:
        case Shape::kBigram:
        case Shape::kAutomaton:
            a = Int32At(b, 0);
            c = Int32At(b, 4);
            break;
        case Shape::kUnigram:
            // The unigram's entry count is the field at offset 4 plus one. A stored 99 gives 100
            // entries, so the expected size is 12 + 4 * 100 = 412.
            a = Int32At(b, 4) + 1;
            break;
        case Shape::kContext:
            // A context file counts its entries in its first byte. For a = 3 the expected size is
            // 1 + 4 + 12 + 36 = 53.
            a = b[0];
            break;
        case Shape::kOther:
            break;
    }
    // Only the first two counts can be negative, since `a` for kContext comes from a single
    // unsigned byte.
    if (a < 0 || c < 0) return "its header holds a negative count";
    // Every counted entry takes at least one byte, so a count beyond the
    // file's size cannot match; checking it first keeps the products below
    // in range (both counts are then below 2^31 and the file's size).
    const int64_t size = static_cast<int64_t>(b.size());
    if (a > size || c > size) {
        return "size " + std::to_string(b.size()) + " is smaller than its header's counts";
    }
    // c * a stays below 2^62 (both counts are below 2^31); only the
    // automaton's 4 * c * a can leave int64, and then cannot match.
    int64_t expected = 0;
    switch (shape) {
        case Shape::kTagTable:
        case Shape::kBigram:
            // An 8-byte header plus 8 bytes per counted entry of each kind. For a = 2 and c = 3
            // the expected size is 8 + 16 + 24 = 48.
            expected = 8 + 8 * a + 8 * c;
            break;
        case Shape::kUnigram:
            expected = 12 + 4 * a;
            break;
        case Shape::kContext:
            expected = 1 + 4 + 4 * a + 4 * (a * a);
            break;
        case Shape::kAutomaton:
            // When 4 * c * a would leave int64, `expected` becomes -1, which no file size equals,
            // so the mismatch message reports -1 bytes. For c = 2 and a = 3 the expected size is 8
            // + 16 + 24 = 48.
            expected = (c * a > (INT64_MAX - 8 - 8 * c) / 4) ? -1 : 8 + 8 * c + 4 * (c * a);
            break;
        case Shape::kOther:
            break;
    }
    if (expected != static_cast<int64_t>(b.size())) {
        return "size " + std::to_string(b.size()) + " does not match its header (" +
               std::to_string(expected) + " bytes)";
    }
    return std::string();
}

// Why a loader refused `path`: missing, unreadable, or damaged (and how).
LoadIssue Diagnose(const std::string& path, const char* what, Shape shape = Shape::kOther) {
    // Called only after a load has failed, to classify the failure. A file that exists and can be
    // read, as a regular file, is always reported as damaged. The reason is then its size mismatch
    // when SizeProblem finds one, otherwise a generic note with its byte count.
    LoadIssue issue;
    issue.file = path;
    struct stat info {};
    // errno is read straight after stat. ENOENT and ENOTDIR mean missing; any other stat error
    // means unreadable.
    if (stat(path.c_str(), &info) != 0) {
        issue.problem = errno == ENOENT || errno == ENOTDIR ? LoadProblem::kMissing
                                                            : LoadProblem::kUnreadable;
        issue.reason = ProblemText(issue.problem);
        return issue;
    }
    std::vector<uint8_t> bytes;
    // The whole file is read into memory only so that its size can be checked against its header.
    if (!S_ISREG(info.st_mode) || !ReadFileBytes(path.c_str(), &bytes)) {
        issue.problem = LoadProblem::kUnreadable;
        issue.reason = S_ISREG(info.st_mode) ? "unreadable" : "unreadable: not a regular file";
        return issue;
    }
    issue.problem = LoadProblem::kDamaged;
    const std::string size = SizeProblem(bytes, shape);
    issue.reason = "damaged: " + (size.empty() ? std::to_string(bytes.size()) +
                                                     " bytes that are not a valid " + what
                                               : size);
    return issue;
}

LoadIssue Issue(std::string path, LoadProblem problem, std::string reason) {
    LoadIssue issue;
    issue.file = std::move(path);
    issue.problem = problem;
    issue.reason = std::move(reason);
    return issue;
}

// Gives every store type one load call of the same form for the Loader templates. The context
// statistics are loaded with `false` as their second argument.
bool LoadInto(CCharset& s, const char* p) { return s.Load(p); }
bool LoadInto(CPDAT& s, const char* p) { return s.Load(p); }
bool LoadInto(CUnigram& s, const char* p) { return s.Load(p); }
bool LoadInto(CBigram& s, const char* p) { return s.Load(p); }
bool LoadInto(CPOS& s, const char* p) { return s.Load(p); }
bool LoadInto(CPOSmap& s, const char* p) { return s.Load(p); }
bool LoadInto(CFSA& s, const char* p) { return s.Load(p); }
bool LoadInto(CTrie& s, const char* p) { return s.Load(p); }
bool LoadInto(CContextStat& s, const char* p) { return s.Load(p, false); }

// The generic template yields kOther. The non-template overloads are exact matches and are
// preferred for the five types they name, so only those types get a header size check.
template <class Store>
Shape ShapeOf(const Store&) { return Shape::kOther; }
Shape ShapeOf(const CPOS&) { return Shape::kTagTable; }
Shape ShapeOf(const CBigram&) { return Shape::kBigram; }
Shape ShapeOf(const CUnigram&) { return Shape::kUnigram; }
Shape ShapeOf(const CContextStat&) { return Shape::kContext; }
Shape ShapeOf(const CFSA&) { return Shape::kAutomaton; }

// The highest part-of-speech code a tag table gives any word (-1: none).
int HighestTag(const CPOS* table) {
    int highest = -1;
    if (table == nullptr) return highest;
    for (int32_t id = 0; id < table->WordCount(); ++id) {
        int32_t count = 0;
        const TagEntry* entries = table->Tags(id, &count);
        for (int32_t i = 0; i < count; ++i) {
            if (entries[i].tag != kNoTag && entries[i].tag > highest) highest = entries[i].tag;
        }
    }
    return highest;
}

// Loads stores from baseDir + separator + dataPath and writes every failure and warning into the
// caller's LoadResult.
class Loader {
public:
    Loader(const ModelConfig& config, LoadResult& result)
        : dataDir(config.baseDir + kPathSeparator + config.dataPath), out(result) {}

    std::string PathOf(const std::string& name) const { return dataDir + kPathSeparator + name; }

    // Loads a required store; false (with the failure recorded) when it fails.
    template <class Store>
    bool Required(std::unique_ptr<Store>& slot, const std::string& name, const char* what) {
        const std::string path = PathOf(name);
        auto store = std::make_unique<Store>();
        if (!LoadInto(*store, path.c_str())) return Fail(Diagnose(path, what, ShapeOf(*store)));
        slot = std::move(store);
        return true;
    }

    // Loads an optional store; a failure becomes a warning and leaves `slot` null.
    template <class Store>
    void Optional(std::unique_ptr<Store>& slot, const char* name, const char* what) {
        const std::string path = PathOf(name);
        auto store = std::make_unique<Store>();
        if (LoadInto(*store, path.c_str())) {
            slot = std::move(store);
        } else {
            out.warnings.push_back(Diagnose(path, what, ShapeOf(*store)));
            out.warnings.back().fileName = name;
        }
    }

    // Overwrites any earlier failure. It always returns false, so callers can return its result
    // directly.
    bool Fail(LoadIssue issue) {
        out.failedFile = std::move(issue.file);
        out.problem = issue.problem;
        out.reason = std::move(issue.reason);
        return false;
    }

    const std::string dataDir;

private:
    LoadResult& out;
};

constexpr int kDefaultPosTag = 21;   // the taggers' and merging's default ("n")
constexpr int kNumeralTag = 18;      // the reduplication rule's tag ("m")

// Tag maps fill slots 0, 3, 1, 2; slot 0 is the TagSet map. Every map must
// name each code the tag tables and the engine's rules use.
bool LoadTagMaps(const ModelConfig& config, Loader& load, ModelStores& m) {
    // PathOf("") yields the data directory followed by a separator.
    if (config.tagSet.empty()) {
        // Without a TagSet the path names the data directory itself.
        return load.Fail(Issue(load.PathOf(""), LoadProblem::kNoTagSet,
                               "damaged: Configure.xml names no TagSet map"));
    }
    int highest = std::max(kDefaultPosTag, kNumeralTag);
    for (const CPOS* table : {m.coreTags.get(), m.fieldTags.get(), m.granTags.get()}) {
        highest = std::max(highest, HighestTag(table));
    }
    const std::pair<int, std::string> order[] = {{0, config.tagSet},
                                                 {3, model_file::kPkuFirstMap},
                                                 {1, model_file::kFineFirstMap},
                                                 {2, model_file::kPkuMap}};
    for (const auto& slot : order) {
        if (!load.Required(m.tagMaps[slot.first], slot.second, "tag map")) return false;
        const int named = m.tagMaps[slot.first]->NameCount();
        if (named <= highest) {
            return load.Fail(Issue(load.PathOf(slot.second), LoadProblem::kTagMapIncomplete,
                                   "damaged: names " + std::to_string(named) +
                                       " tag codes but the model uses codes up to " +
                                       std::to_string(highest)));
        }
    }
    return true;
}

// The character table and core dictionary load first, because the special word ids are looked up
// in the core dictionary before anything else is read. The `&&` chain stops at the first failure,
// so the failure recorded is the first one, and the stores after it stay null.
bool LoadRequiredStores(const ModelConfig& config, Loader& load, ModelStores& m) {
    if (!load.Required(m.charset, model_file::kCharset, "character type table") ||
        !load.Required(m.coreDict, model_file::kCoreDict, "dictionary")) {
        return false;
    }
    const CPDAT* dict = m.coreDict.get();
    if (!LookupSpecialWordIds([dict](const char* w) { return dict->Lookup(w); }, m.specialIds)) {
        return load.Fail(Issue(load.PathOf(model_file::kCoreDict), LoadProblem::kNoSpecialWords,
                               "damaged: a required special word (sentence end or "
                               "placeholder) is missing"));
    }
    return load.Required(m.unigram, model_file::kUnigram, "unigram table") &&
           load.Required(m.bigram, model_file::kBigram, "bigram table") &&
           load.Required(m.coreTags, model_file::kCoreTags, "tag table") &&
           load.Required(m.coreContext, model_file::kCoreContext, "context statistics file") &&
           LoadTagMaps(config, load, m) &&
           load.Required(m.roleTable, model_file::kRoleTable, "role table") &&
           load.Required(m.roleContext, model_file::kRoleContext, "context statistics file") &&
           load.Required(m.nameAutomaton, model_file::kNameAutomaton, "name automaton");
}

// Does nothing when the path is empty or the log cannot be opened. "w" replaces any earlier log.
// Warnings come first, then one final line: the failure or the loaded directory.
void WriteLoadLog(const std::string& logPath, const LoadResult& result) {
    if (logPath.empty()) return;
    std::FILE* log = std::fopen(logPath.c_str(), "w");
    if (log == nullptr) return;
    for (const LoadIssue& w : result.warnings) {
        std::fprintf(log, "warning: optional %s: %s\n", w.file.c_str(), w.reason.c_str());
    }
    if (result.model == nullptr) {
        std::fprintf(log, "failed: %s: %s\n", result.failedFile.c_str(), result.reason.c_str());
    } else {
        std::fprintf(log, "loaded %s\n", result.model->baseDir.c_str());
    }
    std::fclose(log);
}

// The failure a manifest check that did not pass stands for.
LoadIssue ManifestIssue(const std::string& dataDir, const ManifestCheck& check) {
    LoadIssue issue;
    issue.fileName = check.fileName;
    issue.file = dataDir + kPathSeparator + check.fileName;
    const std::string mismatch = "damaged: does not match the manifest";
    switch (check.status) {
        case ManifestStatus::kUnreadable:
        case ManifestStatus::kFileUnreadable:
            issue.problem = LoadProblem::kUnreadable;
            issue.reason = "unreadable";
            break;
        case ManifestStatus::kFileMissing:
            issue.problem = LoadProblem::kMissing;
            issue.reason = "missing";
            break;
        case ManifestStatus::kMalformed:
            issue.problem = LoadProblem::kDamaged;
            issue.reason = "damaged: " + check.detail;
            break;
        case ManifestStatus::kSizeDiffers:
            issue.problem = LoadProblem::kDamaged;
            issue.reason = mismatch + " (" + check.detail + ")";
            break;
        case ManifestStatus::kHashDiffers:
            issue.problem = LoadProblem::kDamaged;
            issue.reason = mismatch + " (SHA-256)";
            break;
        case ManifestStatus::kAbsent:
        case ManifestStatus::kMatches:
            break;
    }
    return issue;
}

// LoadStores without the log.
LoadResult LoadStoresQuietly(const ModelConfig& config) {
    // Optional stores load first, and only when the configuration switches them on. If a required
    // store fails, `model` is destroyed on return, while `result` keeps the warnings and the
    // failure.
    LoadResult result;
    auto model = std::make_unique<ModelStores>();
    Loader load(config, result);
    model->baseDir = config.baseDir;
    model->dataDir = load.dataDir;
    if (config.userDict) load.Optional(model->userDict, model_file::kUserDict, "user dictionary");
    if (config.fieldDict) {
        load.Optional(model->fieldDict, model_file::kFieldDict, "dictionary");
        load.Optional(model->fieldTags, model_file::kFieldTags, "tag table");
    }
    if (config.granularity) {
        load.Optional(model->granDict, model_file::kGranDict, "dictionary");
        load.Optional(model->granTags, model_file::kGranTags, "tag table");
    }
    if (LoadRequiredStores(config, load, *model)) {
        model->IndexTagMaps();  // up to date before engines are built on several threads
        result.model = std::move(model);
    }
    return result;
}

// The manifest check of a data directory, run on a thread of its own while
// the caller loads the stores (hashing the files takes about as long as
// loading them); run at once when no thread can be started.
class ManifestCheckInBackground {
public:
    // The thread writes `check_`, and Result() joins before reading it, so the two never touch
    // `check_` at once. Copying is deleted because the thread holds `this`.
    explicit ManifestCheckInBackground(const std::string& dataDir) : dataDir_(dataDir) {
        try {
            thread_ = std::thread([this] { check_ = CheckManifest(dataDir_); });
        } catch (const std::system_error&) {
            check_ = CheckManifest(dataDir_);
        }
    }
    // Joins when Result() was never reached, for example when loading threw, so the thread never
    // outlives the object it writes.
    ~ManifestCheckInBackground() {
        if (thread_.joinable()) thread_.join();
    }
    ManifestCheckInBackground(const ManifestCheckInBackground&) = delete;
    ManifestCheckInBackground& operator=(const ManifestCheckInBackground&) = delete;

    // May be called repeatedly: after the first join the thread is no longer joinable and the
    // stored check is returned.
    const ManifestCheck& Result() {
        if (thread_.joinable()) thread_.join();
        return check_;
    }

private:
    const std::string dataDir_;
    ManifestCheck check_;
    std::thread thread_;
};

}  // namespace

// Loads with an already-read configuration and does not check the manifest, unlike LoadModel.
LoadResult LoadStores(const ModelConfig& config, const LoadOptions& options) {
    LoadResult result = LoadStoresQuietly(config);
    WriteLoadLog(options.logPath, result);
    return result;
}

// Reads the configuration, loads the stores while the manifest is checked, and logs the outcome
// once in every case.
LoadResult LoadModel(const std::string& baseDir, const LoadOptions& options) {
    ModelConfig config;
    if (!ReadModelConfig(baseDir, config)) {
        LoadResult result;
        result.failedFile = config.configPath;
        result.problem = LoadProblem::kConfigUnreadable;
        result.reason = Diagnose(config.configPath, "configuration").reason;
        // ReadModelConfig fails on a readable file only when it yields no bytes, so any "damaged"
        // diagnosis (the test is a prefix check) is reported as empty.
        if (result.reason.rfind("damaged", 0) == 0) result.reason = "damaged: empty";
        WriteLoadLog(options.logPath, result);
        return result;
    }
    // The stores load while the manifest is checked; a model that fails the
    // check is refused whatever loading made of it, as if it had never loaded.
    const std::string dataDir = config.baseDir + kPathSeparator + config.dataPath;
    ManifestCheckInBackground manifest(dataDir);
    LoadResult result = LoadStoresQuietly(config);
    const ManifestCheck& check = manifest.Result();
    if (!check.Passed()) {
        // Replacing the whole result drops the loaded model and every warning, so the log shows
        // only the manifest failure.
        result = LoadResult();
        LoadIssue issue = ManifestIssue(dataDir, check);
        result.failedFile = std::move(issue.file);
        result.problem = issue.problem;
        result.reason = std::move(issue.reason);
    }
    WriteLoadLog(options.logPath, result);
    return result;
}

}  // namespace morvexa
