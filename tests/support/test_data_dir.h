// A complete small data set in a temporary folder, written through the
// stores' own Save/Build code, for tests that initialise the whole engine.
//
//   morvexa_test::TestDataDir dir;             // defaults: tiny GBK vocabulary
//   dir.AddWord(kWordXueXi, 30, "v");          // more words (ids follow the list)
//   dir.AddBigram(kWordWoMen, kWordShi, 5);
//   dir.Config().fieldDict = "on";
//   ASSERT_TRUE(dir.Write());
//   MORVEXA_Init(dir.Base().c_str());
//
// The folder is removed by the destructor. Word ids are positions in Words():
// the fifteen special words come first (kSpecialWords order), then the
// vocabulary. Tag names resolve against TagNames() (the part-of-speech code is
// the name's position); role codes are plain numbers below RoleCount().
#ifndef MORVEXA_TESTS_SUPPORT_TEST_DATA_DIR_H
#define MORVEXA_TESTS_SUPPORT_TEST_DATA_DIR_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_file.h"

namespace morvexa_test {

// GBK spellings of the default vocabulary.
extern const char* const kWordWoMen;     // 我们 r
extern const char* const kWordShi;       // 是 v
extern const char* const kWordZhongGuo;  // 中国 ns
extern const char* const kWordRen;       // 人 n
extern const char* const kWordBeiJing;   // 北京 ns
extern const char* const kWordDaXue;     // 大学 n
extern const char* const kWordXueSheng;  // 学生 n
extern const char* const kWordXiHuan;    // 喜欢 v
extern const char* const kWordXueXi;     // 学习 v
extern const char* const kWordDe;        // 的 u
extern const char* const kWordHen;       // 很 d
extern const char* const kWordHao;       // 好 a
extern const char* const kWordJinTian;   // 今天 t
extern const char* const kWordTianQi;    // 天气 n
extern const char* const kFullStop;      // 。 w (class 2)
extern const char* const kComma;         // ， w (class 1)

struct TagFrequency {
    std::string tag;  // part-of-speech name, resolved against TagNames()
    int32_t frequency;
};

struct RoleFrequency {
    uint8_t role;
    int32_t frequency;
};

struct DataWord {
    std::string text;  // GBK
    int32_t frequency = 1;
    std::vector<TagFrequency> tags;    // "CoreDict.pos" entries, in this order
    std::vector<RoleFrequency> roles;  // "nr.role" entries, in this order
};

// Extra dictionaries: a word and the tag of its single tag entry.
struct TaggedWord {
    std::string text;
    std::string tag;
};

struct DataConfig {
    std::string dataPath = "Data";
    bool hasTagSet = true;  // false: no TagSet element at all
    std::string tagSet = "MORVEXA.map";
    std::string log = "on";
    std::string userDict = "off";
    std::string fieldDict = "off";
    std::string granularity = "off";  // written under the key GranularityContorl
    std::string extra;                // further text inside the root element
};

class TestDataDir {
public:
    static const char* const kTagMapFiles[3];  // the three fixed map names

    TestDataDir();  // creates an empty temporary folder; nothing is written yet
    ~TestDataDir();
    TestDataDir(const TestDataDir&) = delete;
    TestDataDir& operator=(const TestDataDir&) = delete;

    DataConfig& Config() { return config; }

    // The core vocabulary in id order. AddWord appends (or, for a word already
    // listed, replaces frequency and tags) and returns the entry; an empty
    // tag adds no tag entry; tagFrequency 0 means `frequency`.
    std::vector<DataWord>& Words() { return words; }
    DataWord& AddWord(const std::string& text, int32_t frequency, const std::string& tag = "n",
                      int32_t tagFrequency = 0);
    DataWord* FindWord(const std::string& text);
    int32_t WordId(const std::string& text) const;  // -1 when absent
    bool RemoveWord(const std::string& text);       // later ids move down
    void AddBigram(const std::string& prev, const std::string& next, int32_t count);

    // Character classes ("charset.type"), keyed by character code; a GBK
    // string names its first character.
    void SetCharClass(uint32_t code, uint8_t characterClass);
    void SetCharClass(const std::string& gbkChar, uint8_t characterClass);
    uint8_t CharClass(uint32_t code) const;

    // Part-of-speech tag names: code = position. Every map file lists them,
    // unless a map's names are overridden with SetMapNames (file name as in
    // the configuration, e.g. "PKU.map" or the TagSet value).
    std::vector<std::string>& TagNames() { return tagNames; }
    int TagCode(const std::string& name) const;  // -1 when absent
    void SetMapNames(const std::string& fileName, std::vector<std::string> names);
    // Extra counts for "MORVEXA30.ctx" (every pair starts at 1).
    void AddTagTransition(const std::string& prev, const std::string& cur, int32_t count);

    // Person-name roles: "nr.ctx" has RoleCount() codes (at least 23, the
    // role tagger's default being 22); every pair starts at count 1.
    int32_t RoleCount() const { return roleCount; }
    void SetRoleCount(int32_t count) { roleCount = count; }
    void AddRoleTransition(uint8_t prev, uint8_t cur, int32_t count);
    // "nr.fsa": stateCount rows of symbolCount next states. The default is
    // one non-accepting state without transitions (no name is ever joined).
    void SetNameAutomaton(int32_t symbolCount, std::vector<int32_t> acceptFlags,
                          std::vector<int32_t> outputTags, std::vector<int32_t> transitions);

    // Optional stores; each file is written only when it has entries.
    void AddUserWord(const std::string& line);  // "word tag"
    void AddFieldWord(const std::string& text, const std::string& tag);
    void AddGranularityWord(const std::string& text, const std::string& tag);

    // Writes Configure.xml and every data file; false (with a test failure
    // naming the file) when one cannot be written.
    bool Write();
    bool WriteConfig();
    // Replaces Configure.xml with exactly these bytes.
    bool WriteRawConfig(const std::string& text);

    const std::string& Base() const { return base; }
    std::string DataDir() const;
    std::string DataFile(const std::string& name) const;
    std::string BaseFile(const std::string& name) const;

    bool RemoveDataFile(const std::string& name) const;
    // Cuts a data file down to its first `keep` bytes.
    bool TruncateDataFile(const std::string& name, size_t keep) const;

private:
    bool WriteCharset() const;
    bool WriteCoreDictionary() const;
    bool WriteFrequencies() const;
    bool WriteTagTables() const;
    bool WriteContexts() const;
    bool WriteTagMaps() const;
    bool WriteNameAutomaton() const;
    bool WriteOptionalStores() const;

    std::string base;
    DataConfig config;
    std::vector<DataWord> words;
    std::vector<std::pair<std::pair<std::string, std::string>, int32_t>> bigrams;
    std::vector<uint8_t> classes;
    std::vector<std::string> tagNames;
    std::map<std::string, std::vector<std::string>> mapNames;
    std::map<std::pair<int, int>, int32_t> tagTransitions;
    int32_t roleCount = 23;
    std::map<std::pair<int, int>, int32_t> roleTransitions;
    bool hasAutomaton = false;
    int32_t automatonSymbols = 0;
    std::vector<int32_t> automatonAccept;
    std::vector<int32_t> automatonOutput;
    std::vector<int32_t> automatonTransitions;
    std::vector<std::string> userLines;
    std::vector<TaggedWord> fieldWords;
    std::vector<TaggedWord> granWords;
};

// Makes a fresh temporary folder the current working directory for the
// lifetime of the object (the debug log is written there) and restores the
// previous one afterwards, removing the folder.
class ScopedWorkingDir {
public:
    ScopedWorkingDir();
    ~ScopedWorkingDir();
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;
    const std::string& Path() const { return path; }

private:
    std::string path;
    std::string previous;
};

// A new empty folder below the system's temporary directory.
std::string MakeTempDir();

}  // namespace morvexa_test

#endif
