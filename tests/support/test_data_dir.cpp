/*
 * Builds a throwaway model folder for tests from in-memory tables: a configuration file plus a
 * data folder holding the charset, core dictionary, unigram and bigram counts, tag and role
 * tables, context tables, tag maps, a name automaton and the optional user, field and granularity
 * stores. The constructor seeds the special words, a small tagged vocabulary and a chain of
 * bigrams; tests then change words, character classes, transitions or config fields before calling
 * Write, which runs the writers in a fixed order and stops at the first one that fails.
 * Frequencies, bigram ranges and tag spans are all indexed by a word's position in words, so every
 * file is written from the same vector state. The destructor deletes the folder, and
 * ScopedWorkingDir likewise moves into a temporary folder and later returns to the previous one.
 */
#include "support/test_data_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lexicon/bigram.h"
#include "lexicon/charset.h"
#include "lexicon/context_stat.h"
#include "lexicon/pdat.h"
#include "lexicon/pos_table.h"
#include "lexicon/trie.h"
#include "lexicon/unigram.h"
#include "segment/reserved_words.h"
#include "tagging/fsa.h"

namespace morvexa_test {

// GBK byte strings for the vocabulary; the constructor tags each one and links several through the
// bigram chain.
const char* const kWordWoMen = "\xCE\xD2\xC3\xC7";
const char* const kWordShi = "\xCA\xC7";
const char* const kWordZhongGuo = "\xD6\xD0\xB9\xFA";
const char* const kWordRen = "\xC8\xCB";
const char* const kWordBeiJing = "\xB1\xB1\xBE\xA9";
const char* const kWordDaXue = "\xB4\xF3\xD1\xA7";
const char* const kWordXueSheng = "\xD1\xA7\xC9\xFA";
const char* const kWordXiHuan = "\xCF\xB2\xBB\xB6";
const char* const kWordXueXi = "\xD1\xA7\xCF\xB0";
const char* const kWordDe = "\xB5\xC4";
const char* const kWordHen = "\xBA\xDC";
const char* const kWordHao = "\xBA\xC3";
const char* const kWordJinTian = "\xBD\xF1\xCC\xEC";
const char* const kWordTianQi = "\xCC\xEC\xC6\xF8";
const char* const kFullStop = "\xA1\xA3";
const char* const kComma = "\xA3\xAC";

// The first and third map files receive only the first letter of each tag name, the second the
// full names.
const char* const TestDataDir::kTagMapFiles[3] = {"MORVEXA_First.map", "PKU.map",
                                                   "PKU_First.map"};

namespace {

namespace fs = std::filesystem;

// A one-byte character, or a lone lead byte, yields its byte value; otherwise the code is lead *
// 256 + trail, e.g. A3 AC gives 163 * 256 + 172 = 41900. Empty text gives 0. The result is always
// below 65536.
uint32_t FirstCharCode(const std::string& text) {
    if (text.empty()) return 0;
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x80 || text.size() < 2) return first;
    return first * 256u + static_cast<unsigned char>(text[1]);
}

// Part-of-speech names; the codes the engine relies on are 18 (m, numbers)
// and 21 (n, the taggers' and merging's default).
const char* const kDefaultTagNames[] = {
    "Ag", "a",  "ad", "an", "Bg", "b",  "c",  "Dg", "d",  "e",  "f",  "g",  "h",  "i",  "j",
    "k",  "l",  "Mg", "m",  "Ng", "nr", "n",  "ns", "nt", "nz", "o",  "p",  "q",  "r",  "s",
    "Tg", "t",  "u",  "Vg", "v",  "vd", "vn", "w",  "x",  "y",  "z",  "nx"};

// Special words' tags, in kSpecialWords order.
const char* const kSpecialTags[15] = {"x", "x", "nx", "nr", "ns", "nt", "t", "m",
                                       "nz", "w", "w", "w", "w", "w", "m"};

// Two-byte characters are indexed by the same lead * 256 + trail code as FirstCharCode; any code
// not listed here keeps class 0.
void SetDefaultClasses(std::vector<uint8_t>& classes) {
    for (int c = '0'; c <= '9'; ++c) classes[c] = 5;
    for (int c = 'A'; c <= 'Z'; ++c) classes[c] = 8;
    for (int c = 'a'; c <= 'z'; ++c) classes[c] = 8;
    classes['\r'] = 28;
    classes['\n'] = 28;
    for (int c : {',', ';', '"', '\'', '(', ')'}) classes[c] = 1;
    for (int c : {'!', '?'}) classes[c] = 2;
    for (int c : {'.', ':'}) classes[c] = 3;
    classes['-'] = 4;
    for (uint32_t c = 0xA3B0; c <= 0xA3B9; ++c) classes[c] = 5;  // full-width digits
    for (uint32_t c = 0xA3C1; c <= 0xA3DA; ++c) classes[c] = 8;  // full-width letters
    for (uint32_t c = 0xA3E1; c <= 0xA3FA; ++c) classes[c] = 8;
    // 。！？ end a sentence; ，、；：“”‘’ are punctuation; — and － are dashes.
    for (uint32_t c : {0xA1A3u, 0xA3A1u, 0xA3BFu}) classes[c] = 2;
    for (uint32_t c : {0xA3ACu, 0xA1A2u, 0xA3BBu, 0xA3BAu, 0xA1B0u, 0xA1B1u, 0xA1AEu, 0xA1AFu}) {
        classes[c] = 1;
    }
    for (uint32_t c : {0xA1AAu, 0xA3ADu}) classes[c] = 4;
    // 一二三四五六七八九十零百千万亿
    for (uint32_t c : {0xD2BBu, 0xB6FEu, 0xC8FDu, 0xCBC4u, 0xCEE5u, 0xC1F9u, 0xC6DFu, 0xB0CBu,
                       0xBEC5u, 0xCAAEu, 0xC1E3u, 0xB0D9u, 0xC7A7u, 0xCDF2u, 0xD2DAu}) {
        classes[c] = 9;
    }
}

// Returns ok unchanged so callers can chain writers with &&; a false result also records a
// non-fatal test failure.
bool Check(bool ok, const std::string& what) {
    if (!ok) ADD_FAILURE() << "cannot write " << what;
    return ok;
}

// First byte only; an empty name yields an empty string.
std::string FirstLetters(const std::string& name) { return name.substr(0, 1); }

}  // namespace

// mkdtemp replaces the XXXXXX in place, so it needs a writable NUL-terminated copy. On failure the
// empty string is returned, and Write and the destructors treat that as having no folder.
std::string MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "morvexa-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        ADD_FAILURE() << "cannot create a temporary folder";
        return std::string();
    }
    return std::string(buffer.data());
}

// 65536 entries, one per possible one- or two-byte code.
TestDataDir::TestDataDir() : base(MakeTempDir()), classes(65536, 0) {
    SetDefaultClasses(classes);
    tagNames.assign(std::begin(kDefaultTagNames), std::end(kDefaultTagNames));
    // Added first and in kSpecialWords order, so the special words hold positions 0 to 14 and line
    // up with kSpecialTags; the first two get frequency 100, the rest 10.
    for (int i = 0; i < 15; ++i) {
        AddWord(morvexa::kSpecialWords[i], i < 2 ? 100 : 10, kSpecialTags[i]);
    }
    const std::pair<const char*, const char*> vocabulary[] = {
        {kWordWoMen, "r"},   {kWordShi, "v"},    {kWordZhongGuo, "ns"}, {kWordRen, "n"},
        {kWordBeiJing, "ns"}, {kWordDaXue, "n"},  {kWordXueSheng, "n"},  {kWordXiHuan, "v"},
        {kWordXueXi, "v"},   {kWordDe, "u"},     {kWordHen, "d"},       {kWordHao, "a"},
        {kWordJinTian, "t"}, {kWordTianQi, "n"}, {kFullStop, "w"},      {kComma, "w"}};
    // The sixteen words get 60, 57, 54 and so on down to 18; from then on the floor of 15 applies,
    // so the last word gets 15.
    int32_t frequency = 60;
    for (const auto& word : vocabulary) {
        AddWord(word.first, frequency, word.second);
        frequency = frequency > 15 ? frequency - 3 : 15;
    }
    // A chain from special word 0 through four vocabulary words and the full stop to special word
    // 1.
    AddBigram(morvexa::kSpecialWords[0], kWordWoMen, 10);
    AddBigram(kWordWoMen, kWordShi, 8);
    AddBigram(kWordShi, kWordZhongGuo, 4);
    AddBigram(kWordZhongGuo, kWordRen, 6);
    AddBigram(kWordRen, kFullStop, 5);
    AddBigram(kFullStop, morvexa::kSpecialWords[1], 20);
}

// The error_code overload keeps a failed removal from throwing inside a destructor.
TestDataDir::~TestDataDir() {
    if (base.empty()) return;
    std::error_code error;
    fs::remove_all(base, error);
}

// Re-adding existing text keeps the word's position, resets its frequency and replaces its tags,
// but leaves its roles untouched. A tagFrequency of 0 means the word frequency is used; an empty
// tag leaves no tags. The returned reference lasts only until the next word is pushed.
DataWord& TestDataDir::AddWord(const std::string& text, int32_t frequency,
                               const std::string& tag, int32_t tagFrequency) {
    DataWord* word = FindWord(text);
    if (word == nullptr) {
        words.push_back(DataWord{});
        word = &words.back();
        word->text = text;
    }
    word->frequency = frequency;
    word->tags.clear();
    if (!tag.empty()) word->tags.push_back({tag, tagFrequency != 0 ? tagFrequency : frequency});
    return *word;
}

// Linear search that returns the first match.
DataWord* TestDataDir::FindWord(const std::string& text) {
    for (DataWord& word : words) {
        if (word.text == text) return &word;
    }
    return nullptr;
}

// The position in words, or -1; the writers use this position as the row for frequencies, bigram
// ranges and tag spans.
int32_t TestDataDir::WordId(const std::string& text) const {
    for (size_t i = 0; i < words.size(); ++i) {
        if (words[i].text == text) return static_cast<int32_t>(i);
    }
    return -1;
}

// Erasing shifts every later word down by one position; bigrams that name the removed text no
// longer resolve and are skipped when written.
bool TestDataDir::RemoveWord(const std::string& text) {
    const int32_t id = WordId(text);
    if (id < 0) return false;
    words.erase(words.begin() + id);
    return true;
}

// Kept as text and resolved to positions only by WriteFrequencies, where repeated pairs are
// summed.
void TestDataDir::AddBigram(const std::string& prev, const std::string& next, int32_t count) {
    bigrams.push_back({{prev, next}, count});
}

// Codes outside the 65536-entry table are ignored.
void TestDataDir::SetCharClass(uint32_t code, uint8_t characterClass) {
    if (code < classes.size()) classes[code] = characterClass;
}

void TestDataDir::SetCharClass(const std::string& gbkChar, uint8_t characterClass) {
    SetCharClass(FirstCharCode(gbkChar), characterClass);
}

// Out-of-range codes read as class 0.
uint8_t TestDataDir::CharClass(uint32_t code) const {
    return code < classes.size() ? classes[code] : 0;
}

// Position in tagNames, or -1 when the name is unknown.
int TestDataDir::TagCode(const std::string& name) const {
    for (size_t i = 0; i < tagNames.size(); ++i) {
        if (tagNames[i] == name) return static_cast<int>(i);
    }
    return -1;
}

void TestDataDir::SetMapNames(const std::string& fileName, std::vector<std::string> names) {
    mapNames[fileName] = std::move(names);
}

void TestDataDir::AddTagTransition(const std::string& prev, const std::string& cur,
                                   int32_t count) {
    // An unknown name becomes code -1, and WriteContext drops that cell; repeated pairs
    // accumulate.
    tagTransitions[{TagCode(prev), TagCode(cur)}] += count;
}

void TestDataDir::AddRoleTransition(uint8_t prev, uint8_t cur, int32_t count) {
    roleTransitions[{prev, cur}] += count;
}

void TestDataDir::SetNameAutomaton(int32_t symbolCount, std::vector<int32_t> acceptFlags,
                                   std::vector<int32_t> outputTags,
                                   std::vector<int32_t> transitions) {
    // From now on WriteNameAutomaton writes these vectors instead of its default.
    hasAutomaton = true;
    automatonSymbols = symbolCount;
    automatonAccept = std::move(acceptFlags);
    automatonOutput = std::move(outputTags);
    automatonTransitions = std::move(transitions);
}

void TestDataDir::AddUserWord(const std::string& line) { userLines.push_back(line); }

void TestDataDir::AddFieldWord(const std::string& text, const std::string& tag) {
    fieldWords.push_back({text, tag});
}

void TestDataDir::AddGranularityWord(const std::string& text, const std::string& tag) {
    granWords.push_back({text, tag});
}

// The data folder sits inside base at config.dataPath, so changing that field before Write moves
// every data file.
std::string TestDataDir::DataDir() const { return base + "/" + config.dataPath; }

std::string TestDataDir::DataFile(const std::string& name) const {
    return DataDir() + "/" + name;
}

std::string TestDataDir::BaseFile(const std::string& name) const { return base + "/" + name; }

// True only when the file existed and was removed.
bool TestDataDir::RemoveDataFile(const std::string& name) const {
    return std::remove(DataFile(name).c_str()) == 0;
}

// Cuts the file to its first keep bytes; false if the file is missing or the resize fails.
bool TestDataDir::TruncateDataFile(const std::string& name, size_t keep) const {
    std::error_code error;
    fs::resize_file(DataFile(name), keep, error);
    return !error;
}

// Writes exactly this text and replaces anything WriteConfig produced.
bool TestDataDir::WriteRawConfig(const std::string& text) {
    return Check(WriteFileText(BaseFile("Configure.xml"), text), "Configure.xml");
}

// TagSet is written only when hasTagSet is set; config.extra is inserted verbatim just before the
// closing element.
bool TestDataDir::WriteConfig() {
    std::string text = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<MORVEXA>\n";
    text += "<DataPath>" + config.dataPath + "</DataPath>\n";
    if (config.hasTagSet) text += "<TagSet>" + config.tagSet + "</TagSet>\n";
    text += "<Log>" + config.log + "</Log>\n";
    text += "<UserDict>" + config.userDict + "</UserDict>\n";
    text += "<FieldDict>" + config.fieldDict + "</FieldDict>\n";
    text += "<GranularityContorl>" + config.granularity + "</GranularityContorl>\n";
    text += config.extra;
    text += "</MORVEXA>\n";
    return WriteRawConfig(text);
}

// Without a base folder nothing is written. The configuration goes into base, and all other files
// go into the data folder created here. && stops at the first failed writer, so later files are
// then left unwritten.
bool TestDataDir::Write() {
    if (base.empty()) return false;
    std::error_code error;
    fs::create_directories(DataDir(), error);
    if (!Check(!error, DataDir())) return false;
    return WriteConfig() && WriteCharset() && WriteCoreDictionary() && WriteFrequencies() &&
           WriteTagTables() && WriteContexts() && WriteTagMaps() && WriteNameAutomaton() &&
           WriteOptionalStores();
}

// Copies every one of the 65536 class entries, including the zeros.
bool TestDataDir::WriteCharset() const {
    morvexa::CCharset charset;
    for (uint32_t code = 0; code < classes.size(); ++code) charset.SetClass(code, classes[code]);
    return Check(charset.Save(DataFile("charset.type").c_str()), "charset.type");
}

bool TestDataDir::WriteCoreDictionary() const {
    std::vector<std::string> texts;
    for (const DataWord& word : words) texts.push_back(word.text);
    morvexa::CPDAT dictionary;
    // Every text must be accepted: a duplicate or rejected word makes the built count differ from
    // words.size(), and the write fails.
    if (!Check(dictionary.BuildFromWords(texts, nullptr) == static_cast<int32_t>(texts.size()),
               "CoreDict.pdat (build)")) {
        return false;
    }
    return Check(dictionary.Save(DataFile("CoreDict.pdat").c_str()), "CoreDict.pdat");
}

bool TestDataDir::WriteFrequencies() const {
    std::vector<int32_t> frequencies;
    int32_t total = 0;
    for (const DataWord& word : words) {
        frequencies.push_back(word.frequency);
        total += word.frequency;
    }
    morvexa::CUnigram unigram;
    if (!Check(unigram.Assign(static_cast<int32_t>(words.size()), total, frequencies),
               "CoreDict.unig (assign)") ||
        !Check(unigram.Save(DataFile("CoreDict.unig").c_str()), "CoreDict.unig")) {
        return false;
    }

    // Nested std::maps keep rows and their next positions in ascending order, so each row becomes
    // one contiguous run in pairs. With the constructor's data, rows 0, 15, 16, 17, 18 and 29 each
    // get one pair at indexes 0 to 5, and ranges[0] becomes {0, 0}.
    std::map<int32_t, std::map<int32_t, int32_t>> counts;
    for (const auto& bigram : bigrams) {
        const int32_t prev = WordId(bigram.first.first);
        const int32_t next = WordId(bigram.first.second);
        // Bigrams whose text is no longer a word are dropped.
        if (prev >= 0 && next >= 0) counts[prev][next] += bigram.second;
    }
    std::vector<morvexa::BigramPair> pairs;
    // Words without bigrams keep a default-constructed range.
    std::vector<morvexa::BigramRange> ranges(words.size());
    for (const auto& row : counts) {
        ranges[static_cast<size_t>(row.first)].first = static_cast<int32_t>(pairs.size());
        for (const auto& cell : row.second) {
            morvexa::BigramPair pair;
            pair.nextId = cell.first;
            pair.count = cell.second;
            pairs.push_back(pair);
        }
        ranges[static_cast<size_t>(row.first)].last = static_cast<int32_t>(pairs.size()) - 1;
    }
    morvexa::CBigram bigram;
    return Check(bigram.Assign(pairs, ranges), "BiWord.big (assign)") &&
           Check(bigram.Save(DataFile("BiWord.big").c_str()), "BiWord.big");
}

namespace {

// A tag table with one span per word, built from each word's entries.
template <class Entries>
bool WriteTagTable(const std::string& path, const std::vector<Entries>& perWord) {
    // One span per word in input order; a word without entries gets first -1 and count 0.
    std::vector<morvexa::TagEntry> entries;
    std::vector<morvexa::TagSpan> spans;
    for (const Entries& list : perWord) {
        morvexa::TagSpan span;
        span.first = list.empty() ? -1 : static_cast<int32_t>(entries.size());
        span.count = static_cast<int32_t>(list.size());
        for (const auto& entry : list) entries.push_back(entry);
        spans.push_back(span);
    }
    morvexa::CPOS table;
    return Check(table.Assign(entries, spans), path + " (assign)") &&
           Check(table.Save(path.c_str()), path);
}

}  // namespace

bool TestDataDir::WriteTagTables() const {
    std::vector<std::vector<morvexa::TagEntry>> tags;
    std::vector<std::vector<morvexa::TagEntry>> roles;
    for (const DataWord& word : words) {
        tags.emplace_back();
        for (const TagFrequency& tag : word.tags) {
            const int code = TagCode(tag.tag);
            if (code < 0) ADD_FAILURE() << "unknown tag name " << tag.tag;
            tags.back().push_back(morvexa::MakeTagEntry(static_cast<uint8_t>(code), tag.frequency));
        }
        // Roles are collected in the same word order, so nr.role has one span per word, just like
        // CoreDict.pos.
        roles.emplace_back();
        for (const RoleFrequency& role : word.roles) {
            roles.back().push_back(morvexa::MakeTagEntry(role.role, role.frequency));
        }
    }
    return WriteTagTable(DataFile("CoreDict.pos"), tags) &&
           WriteTagTable(DataFile("nr.role"), roles);
}

namespace {

// A context table over totals.size() codes: the pair counts start at 1 and
// take in the transitions between valid codes.
bool WriteContext(const std::string& path, const std::string& name,
                  const std::vector<int32_t>& totals,
                  const std::map<std::pair<int, int>, int32_t>& transitions) {
    const int count = static_cast<int>(totals.size());
    // A count-by-count matrix with rows for the previous code and columns for the current one,
    // every cell starting at 1. With the 42 default tags, a transition from 18 to 21 lands at
    // index 18 * 42 + 21 = 777.
    std::vector<int32_t> pairs(static_cast<size_t>(count * count), 1);
    for (const auto& cell : transitions) {
        const int prev = cell.first.first;
        const int cur = cell.first.second;
        // Transitions that involve a code outside the table, including -1 from unknown tag names,
        // are skipped.
        if (prev >= 0 && prev < count && cur >= 0 && cur < count) {
            pairs[static_cast<size_t>(prev * count + cur)] += cell.second;
        }
    }
    int32_t grandTotal = 0;
    // The grand total is the sum of the per-code totals, including their starting 1s.
    for (int32_t total : totals) grandTotal += total;
    morvexa::CContextStat context;
    return Check(context.Assign(grandTotal, totals, pairs), name + " (assign)") &&
           Check(context.Save(path.c_str(), false), name);
}

}  // namespace

bool TestDataDir::WriteContexts() const {
    // Every count starts at 1 so that each table is non-degenerate.
    std::vector<int32_t> tagTotals(tagNames.size(), 1);
    std::vector<int32_t> roleTotals(static_cast<size_t>(roleCount), 1);
    for (const DataWord& word : words) {
        for (const TagFrequency& tag : word.tags) {
            const int code = TagCode(tag.tag);
            if (code >= 0) tagTotals[static_cast<size_t>(code)] += tag.frequency;
        }
        for (const RoleFrequency& role : word.roles) {
            // Roles at or beyond roleCount are left out of the totals.
            if (role.role < roleCount) roleTotals[role.role] += role.frequency;
        }
    }
    return WriteContext(DataFile("MORVEXA30.ctx"), "MORVEXA30.ctx", tagTotals, tagTransitions) &&
           WriteContext(DataFile("nr.ctx"), "nr.ctx", roleTotals, roleTransitions);
}

bool TestDataDir::WriteTagMaps() const {
    // The TagSet map and PKU.map list the names; the two "First" maps list
    // only each name's first letter.
    std::vector<std::pair<std::string, bool>> files = {
        {kTagMapFiles[0], true}, {kTagMapFiles[1], false}, {kTagMapFiles[2], true}};
    // The configured tag set gets full names; if it names one of the three fixed files, it is
    // written twice and this later write wins.
    if (config.hasTagSet && !config.tagSet.empty()) files.push_back({config.tagSet, false});
    for (const auto& file : files) {
        std::string text;
        const auto custom = mapNames.find(file.first);
        // Names set through SetMapNames replace the generated list for that file verbatim.
        if (custom != mapNames.end()) {
            for (const std::string& name : custom->second) text += name + "\n";
        } else {
            for (const std::string& name : tagNames) {
                text += (file.second ? FirstLetters(name) : name) + "\n";
            }
        }
        if (!Check(WriteFileText(DataFile(file.first), text), file.first)) return false;
    }
    return true;
}

bool TestDataDir::WriteNameAutomaton() const {
    morvexa::CFSA automaton;
    bool assigned;
    if (hasAutomaton) {
        assigned = automaton.Assign(automatonSymbols, automatonAccept, automatonOutput,
                                    automatonTransitions);
    } else {
        // Without SetNameAutomaton, a default automaton over roleCount symbols is written, with
        // accept and output lists of {0} and every transition -1.
        assigned = automaton.Assign(roleCount, {0}, {0},
                                    std::vector<int32_t>(static_cast<size_t>(roleCount), -1));
    }
    return Check(assigned, "nr.fsa (assign)") &&
           Check(automaton.Save(DataFile("nr.fsa").c_str()), "nr.fsa");
}

bool TestDataDir::WriteOptionalStores() const {
    // UserDict.pdat is written only when user lines exist; each raw line is added to the trie as
    // one word.
    if (!userLines.empty()) {
        morvexa::CTrie trie;
        for (const std::string& line : userLines) trie.AddWord(line.c_str());
        if (!Check(trie.Save(DataFile("UserDict.pdat").c_str()), "UserDict.pdat")) return false;
    }
    const std::pair<const std::vector<TaggedWord>*, std::string> extras[] = {
        {&fieldWords, "FieldDict"}, {&granWords, "GranDict"}};
    for (const auto& extra : extras) {
        // A store with no words produces no files.
        if (extra.first->empty()) continue;
        std::vector<std::string> texts;
        std::vector<std::vector<morvexa::TagEntry>> tags;
        for (const TaggedWord& word : *extra.first) {
            texts.push_back(word.text);
            const int code = TagCode(word.tag);
            if (code < 0) ADD_FAILURE() << "unknown tag name " << word.tag;
            // Each field or granularity word gets a single tag entry of frequency 1.
            tags.push_back({morvexa::MakeTagEntry(static_cast<uint8_t>(code), 1)});
        }
        morvexa::CPDAT dictionary;
        dictionary.BuildFromWords(texts, nullptr);
        if (!Check(dictionary.Save(DataFile(extra.second + ".pdat").c_str()),
                   extra.second + ".pdat") ||
            !WriteTagTable(DataFile(extra.second + ".pos"), tags)) {
            return false;
        }
    }
    return true;
}

// Records the current directory first, then moves into a fresh temporary folder; a failure to
// change directory is recorded as a test failure.
ScopedWorkingDir::ScopedWorkingDir() : path(MakeTempDir()) {
    std::error_code error;
    previous = fs::current_path(error).string();
    if (!path.empty()) fs::current_path(path, error);
    if (error) ADD_FAILURE() << "cannot change into " << path;
}

ScopedWorkingDir::~ScopedWorkingDir() {
    std::error_code error;
    // Returns to the previous directory before deleting the temporary folder, so the process is
    // not left inside a removed directory.
    if (!previous.empty()) fs::current_path(previous, error);
    if (!path.empty()) fs::remove_all(path, error);
}

}  // namespace morvexa_test
