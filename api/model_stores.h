// The model object: every store of one model directory, its four tag maps
// and the special word ids of its core dictionary, plus the quiet loader
// that builds one. Several model objects (of different directories) may exist
// in one process; engines (CMainSystem) are built over one by reference and
// only read it, apart from the user dictionary, which its owner may replace.
#ifndef MORVEXA_API_MODEL_STORES_H
#define MORVEXA_API_MODEL_STORES_H

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "lexicon/stores_fwd.h"
#include "segment/reserved_words.h"

namespace morvexa {

constexpr int kTagMapCount = 4;

class ModelStores {
public:
    ModelStores();
    // Releases the stores in the order the C interface's shutdown fixes.
    ~ModelStores();
    ModelStores(const ModelStores&) = delete;
    ModelStores& operator=(const ModelStores&) = delete;

    // The map table engines read (kTagMapCount slots, indexed by tag set
    // number). IndexTagMaps makes it follow tagMaps; the loader calls it, and
    // whoever changes tagMaps afterwards must call it before building engines
    // (engines built on several threads then only read the table).
    CPOSmap** TagMapTable() { return tagMapTable.data(); }
    void IndexTagMaps();

    // Releases the stores in shutdown order, calling `between` after the
    // granularity dictionary (where the C interface drops its last text).
    template <class Between>
    void Release(Between between);

    std::string baseDir;   // as given to the loader
    std::string dataDir;   // baseDir + "/" + DataPath

    // Optional stores may stay null.
    std::unique_ptr<CCharset> charset;
    std::unique_ptr<CPDAT> coreDict;
    std::unique_ptr<CUnigram> unigram;
    std::unique_ptr<CBigram> bigram;
    std::unique_ptr<CTrie> userDict;
    std::unique_ptr<CPDAT> fieldDict;
    std::unique_ptr<CPDAT> granDict;
    std::unique_ptr<CPOS> coreTags;
    std::unique_ptr<CContextStat> coreContext;
    std::array<std::unique_ptr<CPOSmap>, kTagMapCount> tagMaps;
    std::unique_ptr<CPOS> fieldTags;
    std::unique_ptr<CPOS> granTags;
    std::unique_ptr<CPOS> roleTable;
    std::unique_ptr<CContextStat> roleContext;
    std::unique_ptr<CFSA> nameAutomaton;

    SpecialWordIds specialIds;

private:
    void ReleaseFirstPart();
    void ReleaseSecondPart();
    std::array<CPOSmap*, kTagMapCount> tagMapTable{};
};

template <class Between>
void ModelStores::Release(Between between) {
    ReleaseFirstPart();
    between();
    ReleaseSecondPart();
}

// What Configure.xml of a base directory says.
struct ModelConfig {
    std::string baseDir;
    std::string configPath;        // baseDir + "/Configure.xml"
    std::string dataPath = "Data";  // DataPath
    bool hasTagSet = false;
    std::string tagSet;            // TagSet: file name of tag set 0
    bool runLog = false;           // Log
    bool userDict = false;         // UserDict
    bool fieldDict = false;        // FieldDict
    bool granularity = false;      // GranularityContorl
};

// Reads baseDir's Configure.xml; false when it cannot be read or is empty.
bool ReadModelConfig(const std::string& baseDir, ModelConfig& config);

enum class LoadProblem {
    kNone,
    kConfigUnreadable,   // Configure.xml cannot be read (or is empty)
    kMissing,            // a file does not exist
    kUnreadable,         // a file exists but cannot be read
    kDamaged,            // a file was read but its content was refused
    kNoSpecialWords,     // the core dictionary lacks a required special word
    kNoTagSet,           // Configure.xml names no TagSet map
    kTagMapIncomplete,   // a tag map does not name every tag code the model uses
};

struct LoadIssue {
    std::string file;      // path of the file
    std::string fileName;  // its name in the data directory
    LoadProblem problem = LoadProblem::kNone;
    std::string reason;  // "missing", "unreadable" or "damaged: ..."
};

struct LoadOptions {
    // When not empty, the outcome (failure and warnings, one line each) is
    // written to this file. Otherwise loading writes nothing anywhere.
    std::string logPath;
};

struct LoadResult {
    std::unique_ptr<ModelStores> model;  // null when loading failed
    std::string failedFile;              // path of the file that made it fail
    LoadProblem problem = LoadProblem::kNone;
    std::string reason;
    // Optional stores that were switched on but could not be loaded; the
    // model is usable without them.
    std::vector<LoadIssue> warnings;
};

// Loads the stores `config` describes in the fixed order: the optional
// stores, then charset, core dictionary (and its special words), unigram,
// bigram, core tags, core context, tag maps 0, 3, 1, 2, role table, role
// context, name automaton. Prints nothing and writes no file (options.logPath
// aside); changes no process-wide setting.
LoadResult LoadStores(const ModelConfig& config, const LoadOptions& options);

// ReadModelConfig + LoadStores: the quiet initialisation of one model directory.
// When the data folder holds a manifest (model_file::kManifest), every file it
// lists is first checked against it: a listed file that is missing fails with
// kMissing, one whose size or SHA-256 differs with kDamaged ("damaged: does not
// match the manifest (size ...)" or "(SHA-256)"), a manifest that cannot be
// parsed with kDamaged against the manifest itself. A folder without a manifest
// loads unchecked. (MORVEXA_Init loads through LoadStores and checks nothing.)
LoadResult LoadModel(const std::string& baseDir, const LoadOptions& options = LoadOptions());

}  // namespace morvexa

#endif
