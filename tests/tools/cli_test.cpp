// The morvexa program's commands, run through their functions with in-memory
// streams over the shipped model.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "lexicon/pdat.h"
#include "lexicon/unigram.h"
#include "support/scratch_file.h"
#include "tools/commands.h"
#include "tools/encoding.h"

namespace morvexa {
namespace {

namespace fs = std::filesystem;

const std::string kModel = (fs::path(MORVEXA_SOURCE_DIR) / "data").string();

struct Outcome {
    int status = -1;
    std::string out, err;
};

using Command = int (*)(const std::vector<std::string>&, CommandContext&);

// Runs a command with in-memory streams; the shipped model is the build
// tree's model of the lookup.
Outcome Execute(Command command, const std::vector<std::string>& args, const std::string& input = "") {
    std::istringstream in(input);
    std::ostringstream out, err;
    CommandContext context{in, out, err, ModelLookup{"", "", kModel}};
    Outcome r;
    r.status = command(args, context);
    r.out = out.str();
    r.err = err.str();
    return r;
}

Outcome Analyze(const std::vector<std::string>& args, const std::string& input = "") {
    return Execute(RunAnalyzeCommand, args, input);
}

Outcome Dict(const std::vector<std::string>& args) { return Execute(RunDictCommand, args); }

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream stream(s);
    while (std::getline(stream, part, sep)) parts.push_back(part);
    return parts;
}

// A tsv word field read back.
std::string TsvWord(const std::string& field) {
    std::string word;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 1 < field.size()) {
            word.push_back(field[i + 1] == 't' ? '\t' : field[i + 1]);
            ++i;
        } else {
            word.push_back(field[i]);
        }
    }
    return word;
}

// Unicode characters of a UTF-8 string, one string each.
std::vector<std::string> Chars(const std::string& s) {
    std::vector<std::string> chars;
    for (size_t i = 0; i < s.size();) {
        const size_t n = std::max<size_t>(1, Utf8SequenceLength(s, i));
        chars.push_back(s.substr(i, n));
        i += n;
    }
    return chars;
}

// A small JSON reader, enough to check the analyser's objects: strings with
// escapes, integers, arrays and objects. Any syntax error fails the parse.
struct Json {
    enum Kind { kNull, kString, kNumber, kArray, kObject } kind = kNull;
    std::string text;
    long number = 0;
    std::vector<Json> items;
    std::map<std::string, Json> fields;
    const Json& operator[](const std::string& key) const {
        static const Json none;
        auto it = fields.find(key);
        return it == fields.end() ? none : it->second;
    }
};

class JsonReader {
public:
    explicit JsonReader(const std::string& text) : s(text) {}
    bool ReadDocument(Json* out) { return Value(out) && p == s.size(); }

private:
    bool Value(Json* out) {
        if (p >= s.size()) return false;
        if (s[p] == '"') {
            out->kind = Json::kString;
            return String(&out->text);
        }
        if (s[p] == '[') {
            out->kind = Json::kArray;
            ++p;
            if (Eat(']')) return true;
            do {
                out->items.emplace_back();
                if (!Value(&out->items.back())) return false;
            } while (Eat(','));
            return Eat(']');
        }
        if (s[p] == '{') {
            out->kind = Json::kObject;
            ++p;
            if (Eat('}')) return true;
            do {
                std::string key;
                if (p >= s.size() || s[p] != '"' || !String(&key) || !Eat(':')) return false;
                if (!Value(&out->fields[key])) return false;
            } while (Eat(','));
            return Eat('}');
        }
        size_t end = p;
        if (end < s.size() && s[end] == '-') ++end;
        while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) ++end;
        if (end == p) return false;
        out->kind = Json::kNumber;
        out->number = std::stol(s.substr(p, end - p));
        p = end;
        return true;
    }
    bool String(std::string* out) {
        ++p;
        while (p < s.size() && s[p] != '"') {
            const unsigned char c = static_cast<unsigned char>(s[p]);
            if (c < 0x20) return false;
            if (c != '\\') {
                out->push_back(s[p++]);
                continue;
            }
            if (++p >= s.size()) return false;
            const char e = s[p++];
            static const std::string kSimple = "\"\\/bfnrt";
            static const std::string kMeaning = "\"\\/\b\f\n\r\t";
            if (kSimple.find(e) != std::string::npos) {
                out->push_back(kMeaning[kSimple.find(e)]);
            } else if (e == 'u' && p + 4 <= s.size()) {
                const long code = std::strtol(s.substr(p, 4).c_str(), nullptr, 16);
                if (code >= 0x80) return false;  // the analyser escapes only control characters
                out->push_back(static_cast<char>(code));
                p += 4;
            } else {
                return false;
            }
        }
        return Eat('"');
    }
    bool Eat(char c) {
        if (p < s.size() && s[p] == c) {
            ++p;
            return true;
        }
        return false;
    }
    const std::string& s;
    size_t p = 0;
};

// Input lines written for these tests: quotes, a backslash, a tab, an emoji
// (no GBK code), letters and digits, an empty line, CRLF line ends.
const std::vector<std::string> kLines = {
    "我们今天很高兴地去北京大学学习。",
    "他说：\"天气\\很好\"\t然后走了。",
    "",
    "😀小明喜欢ABC和123个苹果",
    "中国人民银行的学生",
};

std::string Joined(const std::vector<std::string>& lines, const char* end) {
    std::string s;
    for (const std::string& l : lines) s += l + end;
    return s;
}

TEST(AnalyzeCommand, TsvAndJsonDescribeEveryLineWithOffsetsIntoTheOriginal) {
    const Outcome tsv = Analyze({"--format", "tsv"}, Joined(kLines, "\r\n"));
    const Outcome json = Analyze({"--format=json"}, Joined(kLines, "\n"));
    ASSERT_EQ(tsv.status, 0) << tsv.err;
    ASSERT_EQ(json.status, 0) << json.err;

    // tsv: one block per line ending in a blank line; each word sits at its
    // byte offset and the words cover the line.
    std::vector<std::vector<std::vector<std::string>>> blocks(1);
    for (const std::string& row : Split(tsv.out, '\n')) {
        if (row.empty()) blocks.emplace_back();
        else blocks.back().push_back(Split(row, '\t'));
    }
    blocks.pop_back();
    ASSERT_EQ(blocks.size(), kLines.size());
    const std::vector<std::string> jsonLines = Split(json.out, '\n');
    ASSERT_EQ(jsonLines.size(), kLines.size());

    for (size_t i = 0; i < kLines.size(); ++i) {
        SCOPED_TRACE(kLines[i]);
        size_t covered = 0;
        for (auto& fields : blocks[i]) {
            ASSERT_EQ(fields.size(), 3u);
            fields[0] = TsvWord(fields[0]);
            EXPECT_EQ(std::stoul(fields[2]), covered);
            EXPECT_EQ(kLines[i].compare(covered, fields[0].size(), fields[0]), 0) << fields[0];
            EXPECT_FALSE(fields[1].empty());
            covered += fields[0].size();
        }
        EXPECT_EQ(covered, kLines[i].size());

        Json object;
        ASSERT_TRUE(JsonReader(jsonLines[i]).ReadDocument(&object)) << jsonLines[i];
        EXPECT_EQ(object["text"].text, kLines[i]);
        const std::vector<std::string> chars = Chars(kLines[i]);
        const Json& words = object["words"];
        ASSERT_EQ(words.kind, Json::kArray);
        ASSERT_EQ(words.items.size(), blocks[i].size());
        long next = 0;
        for (size_t w = 0; w < words.items.size(); ++w) {
            const Json& word = words.items[w];
            EXPECT_EQ(word["start"].number, next);
            std::string span;
            for (long c = word["start"].number; c < word["end"].number && c < long(chars.size()); ++c) {
                span += chars[static_cast<size_t>(c)];
            }
            EXPECT_EQ(word["word"].text, span);
            EXPECT_EQ(word["word"].text, blocks[i][w][0]);
            EXPECT_EQ(word["tag"].text, blocks[i][w][1]);
            next = word["end"].number;
        }
        EXPECT_EQ(next, static_cast<long>(chars.size()));
    }
}

TEST(AnalyzeCommand, TextFormatKeepsLinesAndReplacesCharactersGbkLacks) {
    const Outcome text = Analyze({}, Joined(kLines, "\r\n"));
    ASSERT_EQ(text.status, 0);
    const std::vector<std::string> out = Split(text.out, '\n');
    ASSERT_EQ(out.size(), kLines.size());
    EXPECT_EQ(out[2], "");
    for (const std::string& l : out) EXPECT_EQ(l.find('\r'), std::string::npos);
    EXPECT_EQ(out[3].compare(0, 2, "?/"), 0) << out[3];
    // One warning for the whole run, though two lines hold such characters.
    const Outcome twice = Analyze({"-t", "😀好\n好😀"});
    EXPECT_EQ(twice.status, 0);
    EXPECT_EQ(Split(twice.out, '\n').size(), 2u);
    EXPECT_NE(twice.err.find("line 1"), std::string::npos) << twice.err;
    EXPECT_EQ(twice.err.find("warning"), twice.err.rfind("warning"));
    // Invalid UTF-8 bytes are replaced as well, and tsv stays valid UTF-8.
    const Outcome invalid = Analyze({"-f", "tsv"}, "好\xFF\xC3好\n");
    EXPECT_EQ(invalid.status, 0);
    EXPECT_EQ(invalid.out.find('\xFF'), std::string::npos);
    EXPECT_NE(invalid.err.find("warning"), std::string::npos);
}

// The tag names each set uses, from the model's map files.
std::set<std::string> MapNames(const char* file) {
    std::ifstream in(fs::path(kModel) / "Data" / file);
    std::set<std::string> names;
    std::string name;
    while (in >> name) names.insert(name);
    return names;
}

std::vector<std::string> TsvColumn(const std::string& out, size_t column) {
    std::vector<std::string> values;
    for (const std::string& row : Split(out, '\n')) {
        const std::vector<std::string> fields = Split(row, '\t');
        if (fields.size() > column) values.push_back(fields[column]);
    }
    return values;
}

TEST(AnalyzeCommand, TagSetsNameTheSameWordsWithTheirOwnNames) {
    const std::string input = Joined(kLines, "\n");
    const Outcome fine = Analyze({"-f", "tsv"}, input);
    const std::vector<std::string> words = TsvColumn(fine.out, 0);
    const std::vector<std::string> fineTags = TsvColumn(fine.out, 1);
    struct Case {
        const char* option;
        const char* map;
    } cases[] = {{"fine", "MORVEXA.map"}, {"first", "MORVEXA_First.map"}, {"pku", "PKU.map"},
                 {"pku-first", "PKU_First.map"}};
    std::set<std::string> distinctTagLists;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const Outcome r = Analyze({"-f", "tsv", "--tagset", c.option}, input);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(TsvColumn(r.out, 0), words);
        const std::set<std::string> names = MapNames(c.map);
        std::string all;
        for (const std::string& tag : TsvColumn(r.out, 1)) {
            EXPECT_TRUE(names.count(tag)) << "[" << tag << "]";
            all += tag + " ";
        }
        distinctTagLists.insert(all);
    }
    EXPECT_GT(distinctTagLists.size(), 1u);
}

TEST(AnalyzeCommand, UserWordsTakeEffectWithoutTouchingTheModel) {
    const fs::path dir = fs::temp_directory_path() / ("morvexa_cli_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string dictPath = (dir / "user.txt").string();
    std::ofstream(dictPath) << "很高兴地 zz\r\n\nabc xyzxyzxyz\n很高兴地 yy\n";
    const auto before = fs::directory_iterator(fs::path(kModel) / "Data");
    std::set<std::string> filesBefore;
    for (const auto& e : before) filesBefore.insert(e.path().filename().string());

    const Outcome plain = Analyze({"-t", kLines[0]});
    EXPECT_EQ(plain.out.find("很高兴地/"), std::string::npos) << plain.out;
    const Outcome user = Analyze({"--user-dict", dictPath, "-t", kLines[0]});
    EXPECT_EQ(user.status, 0);
    EXPECT_NE(user.out.find("很高兴地/zz"), std::string::npos) << user.out;
    EXPECT_NE(user.err.find("line 3"), std::string::npos) << user.err;  // the 10-byte tag
    const Outcome threaded = Analyze({"-u", dictPath, "-j", "2", "-t", kLines[0]});
    EXPECT_EQ(threaded.out, user.out);

    std::set<std::string> filesAfter;
    for (const auto& e : fs::directory_iterator(fs::path(kModel) / "Data")) {
        filesAfter.insert(e.path().filename().string());
    }
    EXPECT_EQ(filesAfter, filesBefore);
    fs::remove_all(dir);
}

TEST(AnalyzeCommand, ThreadsGiveTheOutputOfOneThread) {
    std::string input;
    for (int i = 0; i < 300; ++i) {
        input += kLines[static_cast<size_t>(i) % kLines.size()] + std::to_string(i) + "\r\n";
        if (i % 7 == 0) input += "\n";
    }
    for (const char* tagset : {"fine", "pku-first"}) {
        SCOPED_TRACE(tagset);
        const Outcome one = Analyze({"--tagset", tagset}, input);
        const Outcome three = Analyze({"--tagset", tagset, "--threads", "3"}, input);
        ASSERT_EQ(one.status, 0);
        EXPECT_EQ(three.status, 0);
        EXPECT_EQ(three.out, one.out);
        EXPECT_EQ(three.err, one.err);
    }
    const Outcome untagged = Analyze({"--no-tags", "-j", "2"}, input);
    EXPECT_EQ(untagged.out, Analyze({"--no-tags"}, input).out);
}

TEST(AnalyzeCommand, KeywordsAreWordsOfTheLineHeaviestFirst) {
    const std::string line = "学生喜欢学生，北京大学的老师喜欢北京";
    const Outcome r = Analyze({"-f", "json", "--keywords", "2", "-t", line});
    ASSERT_EQ(r.status, 0) << r.err;
    Json object;
    ASSERT_TRUE(JsonReader(Split(r.out, '\n')[0]).ReadDocument(&object));
    std::set<std::string> words;
    for (const Json& w : object["words"].items) words.insert(w["word"].text);
    const Json& keywords = object["keywords"];
    ASSERT_EQ(keywords.items.size(), 2u);
    EXPECT_TRUE(words.count(keywords.items[0]["word"].text));
    EXPECT_TRUE(words.count(keywords.items[1]["word"].text));
    EXPECT_GE(keywords.items[0]["weight"].number, keywords.items[1]["weight"].number);
    const Outcome text = Analyze({"--keywords", "2", "-t", line});
    EXPECT_EQ(text.out.find(keywords.items[0]["word"].text), 0u) << text.out;
}

// The shipped model's t2s.fold table: a Traditional line is segmented and
// tagged like its Simplified form and shown in its own characters.
TEST(AnalyzeCommand, TraditionalTextIsAnalysedAsItsSimplifiedForm) {
    const std::string traditional = "這個臺灣電腦軟體的價格很貴。";
    const std::string simplified = "这个台湾电脑软体的价格很贵。";
    const std::map<std::string, std::string> toSimplified = {
        {"這", "这"}, {"個", "个"}, {"臺", "台"}, {"灣", "湾"}, {"電", "电"}, {"腦", "脑"},
        {"軟", "软"}, {"體", "体"}, {"價", "价"}, {"貴", "贵"}};
    auto fold = [&](std::string text) {
        for (const auto& kv : toSimplified) {
            for (size_t at = text.find(kv.first); at != std::string::npos; at = text.find(kv.first, at)) {
                text.replace(at, kv.first.size(), kv.second);
            }
        }
        return text;
    };
    const Outcome expected = Analyze({"-t", simplified});
    ASSERT_EQ(expected.status, 0) << expected.err;
    const Outcome one = Analyze({"-t", traditional});
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(fold(one.out), expected.out);
    EXPECT_EQ(one.out.find("這個/"), 0u) << one.out;
    EXPECT_EQ(Analyze({"-j", "2"}, traditional + "\n" + traditional + "\n").out, one.out + one.out);
    const Outcome tsv = Analyze({"-f", "tsv", "-t", traditional});
    EXPECT_EQ(tsv.out.find("這個\t"), 0u) << tsv.out;
    // Switched off, the Traditional characters are unknown to the model.
    const Outcome kept = Analyze({"--keep-traditional", "-t", traditional});
    ASSERT_EQ(kept.status, 0);
    EXPECT_NE(fold(kept.out), expected.out);
    // Simplified text is left as it is.
    EXPECT_EQ(Analyze({"--keep-traditional", "-t", simplified}).out, expected.out);
}

// 授信 (grant credit) is no dictionary word; the engine joins it in both
// lines, and nothing else it joins occurs twice.
TEST(NewWordsCommand, CountsTheUnknownWordsTheEngineJoined) {
    const std::string text = "银行向企业授信三亿元。\n商业银行要严格授信管理。\n";
    const Outcome all = Execute(RunNewWordsCommand, {}, text);
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.out.find("授信\tv\t2\n"), 0u) << all.out;
    EXPECT_EQ(Execute(RunNewWordsCommand, {"--min-count", "2"}, text).out, "授信\tv\t2\n");
    EXPECT_EQ(Execute(RunNewWordsCommand, {"--min-count", "3"}, text).out, "");
    EXPECT_EQ(Execute(RunNewWordsCommand, {"--min-count", "0"}, text).status, 2);
    EXPECT_EQ(Execute(RunNewWordsCommand, {"/nonexistent/text.txt"}).status, 1);
}

TEST(DictCommand, LookupReportsTheCoreDictionaryEntry) {
    CPDAT dict;
    CUnigram unigram;
    ASSERT_TRUE(dict.Load((fs::path(kModel) / "Data" / "CoreDict.pdat").c_str()));
    ASSERT_TRUE(unigram.Load((fs::path(kModel) / "Data" / "CoreDict.unig").c_str()));
    const int32_t id = dict.Lookup("\xCC\xEC\xC6\xF8");  // 天气
    ASSERT_GE(id, 0);

    const Outcome known = Dict({"lookup", "天气"});
    EXPECT_EQ(known.status, 0) << known.err;
    const std::vector<std::string> row = Split(Split(known.out, '\n').at(1), '\t');
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0], "天气");
    EXPECT_EQ(row[1], std::to_string(id));
    EXPECT_EQ(row[2], std::to_string(unigram.Frequency(id)));
    EXPECT_TRUE(MapNames("MORVEXA.map").count(Split(row[3], ' ')[0])) << row[3];

    const Outcome unknown = Dict({"lookup", "天气", "𪚥𪚥", "qqqzzzqqq"});
    EXPECT_EQ(unknown.status, 1);
    const std::vector<std::string> rows = Split(unknown.out, '\n');
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_NE(rows[2].find("not in the dictionary"), std::string::npos);
    EXPECT_NE(rows[3].find("not in the dictionary"), std::string::npos);

    const Outcome prefixes = Dict({"prefixes", "北京大学的老师"});
    EXPECT_EQ(prefixes.status, 0);
    std::vector<std::string> found;
    for (const std::string& r : Split(prefixes.out, '\n')) found.push_back(Split(r, '\t')[0]);
    ASSERT_GE(found.size(), 3u);
    EXPECT_EQ(found[1], "北");
    EXPECT_EQ(found[2], "北京");
}

TEST(DictCommand, BuildWritesADictionaryFromUtf8OrGbkLists) {
    const fs::path dir = fs::temp_directory_path() / ("morvexa_dict_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "utf8.txt") << "\xEF\xBB\xBF苹果 n\r\n\n香蕉\n😀\n";
    std::ofstream(dir / "gbk.txt") << "\xC6\xBB\xB9\xFB\n\xCF\xE3\xBD\xB6\n";  // 苹果 香蕉
    struct Case {
        std::vector<std::string> args;
        bool warns;
    } cases[] = {{{"build", (dir / "utf8.txt").string(), (dir / "a.pdat").string()}, true},
                 {{"build", "--encoding", "gbk", (dir / "gbk.txt").string(), (dir / "a.pdat").string()},
                  false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        fs::remove(dir / "a.pdat");
        const Outcome r = Dict(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(!r.err.empty(), c.warns) << r.err;
        auto dict = std::make_unique<CPDAT>();
        ASSERT_TRUE(dict->Load((dir / "a.pdat").c_str()));
        EXPECT_EQ(dict->Lookup("\xC6\xBB\xB9\xFB"), 0);
        EXPECT_EQ(dict->Lookup("\xCF\xE3\xBD\xB6"), 1);
        EXPECT_EQ(dict->Lookup("\xC6\xBB"), -1);
    }
    fs::remove_all(dir);
}

// Segmentation scores of a gold and a test file, each untagged or word/tag
// text as the analyser writes it; words may hold "/" (1/2, km/h, "/").
//   gold  我们 买 了 1/2 个 西瓜        车速 / 限速 是 90 km/h   (12 words)
//   test  我们 买了 1/2 个 西瓜         车速/限速 是 90 km/h     (9 words)
// 7 agree (我们 1/2 个 西瓜, 是 90 km/h): P 7/9, R 7/12, F 14/21. With the
// list 我们 买 了 个 车速 限速 是, 5 gold words are OOV (1/2 西瓜 / 90 km/h,
// 4 found) and 7 IV (3 found: 我们 个 是).
TEST(EvalCommand, ScoresTaggedAndUntaggedFilesAlike) {
    struct File {
        const char* name;
        const char* text;
    };
    const File golds[] = {
        {"untagged gold", "我们  买  了  1/2  个  西瓜\n车速  /  限速  是  90  km/h\n"},
        {"tagged gold", "我们/r  买/v  了/u  1/2/m  个/q  西瓜/n\n车速/n  //w  限速/v  是/v  90/m  km/h/q\n"},
    };
    // The untagged test holds "km/h", which looks tagged but is one word: only
    // a file whose every word carries a tag is taken as tagged. The tagged one
    // is analyser output with a white-space word (" /wsp").
    const File tests[] = {
        {"untagged test", "我们 买了 1/2 个 西瓜\r\n车速/限速 是 90 km/h\r\n"},
        {"tagged test", "我们/rr 买了/v 1/2/m 个/q 西瓜/n\n车速/限速/n 是/vshi  /wsp 90/m km/h/q\n"},
    };
    const std::string expected =
        "words: gold 12, test 9, correct 7\n"
        "precision 0.7778  recall 0.5833  F 0.6667\n"
        "OOV rate 0.4167  OOV recall 0.8000  IV recall 0.4286\n";
    morvexa_test::ScratchFile goldFile(".gold"), testFile(".test"), wordsFile(".words");
    ASSERT_TRUE(morvexa_test::WriteFileText(wordsFile.path(), "我们 买 了 个\n车速 限速 是\n"));
    for (const File& gold : golds) {
        for (const File& test : tests) {
            SCOPED_TRACE(std::string(gold.name) + ", " + test.name);
            ASSERT_TRUE(morvexa_test::WriteFileText(goldFile.path(), gold.text));
            ASSERT_TRUE(morvexa_test::WriteFileText(testFile.path(), test.text));
            const Outcome r = Execute(RunEvalCommand, {"--gold", goldFile.path(), "--test", testFile.path(),
                                                   "--words", wordsFile.path()});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, expected);
        }
    }
}

// extract prints the text (or the gold words) of the corpus paragraphs of
// the selected days in UTF-8; a paragraph without id belongs to every day.
TEST(ExtractCommand, PrintsTheParagraphsOfTheSelectedDays) {
    std::string corpus;
    ASSERT_TRUE(Utf8ToGbk("19990101-01-001-001/m  [北京/ns  大学/n]nt  学生/n  读书/v  。/w\r\n"
                          "19990102-01-001-001/m  他/r  买/v  1/2/m  个/q  西瓜/n  。/w\r\n"
                          "19990103-01-001-001/m  再见/l  ！/w\r\n"
                          "你好/l\r\n",
                          &corpus));
    morvexa_test::ScratchFile file(".corpus");
    ASSERT_TRUE(morvexa_test::WriteFileText(file.path(), corpus));
    struct Case {
        std::vector<std::string> options;
        const char* out;
    } cases[] = {
        {{}, "北京大学学生读书。\n他买1/2个西瓜。\n再见！\n你好\n"},
        {{"--days", "2-3"}, "他买1/2个西瓜。\n再见！\n你好\n"},
        {{"--words", "--days", "1-2"}, "北京  大学  学生  读书  。\n他  买  1/2  个  西瓜  。\n你好\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {file.path()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::string shown;
        for (const std::string& a : c.options) shown += a + " ";
        SCOPED_TRACE(shown);
        const Outcome r = Execute(RunExtractCommand, args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
    }
    const Outcome missing = Execute(RunExtractCommand, {"/nonexistent/corpus.txt"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.out.empty());
}

TEST(Commands, UsageErrorsReturnTwoAndFailuresOne) {
    struct Case {
        std::vector<std::string> args;
        bool dict;
        int status;
    } cases[] = {
        {{"--format", "xml"}, false, 2},
        {{"--tagset", "coarse"}, false, 2},
        {{"--threads", "0"}, false, 2},
        {{"--threads", "2", "--format", "json"}, false, 2},
        {{"--threads", "2", "--keywords", "3"}, false, 2},
        {{"--keywords", "x"}, false, 2},
        {{"-t", "好", "file.txt"}, false, 2},
        {{"--bogus"}, false, 2},
        {{"--no-tags=1"}, false, 2},
        {{"--model"}, false, 2},
        {{"--model", "/nonexistent/model", "-t", "好"}, false, 1},
        {{"/nonexistent/input.txt"}, false, 1},
        {{}, true, 2},
        {{"frobnicate"}, true, 2},
        {{"lookup"}, true, 2},
        {{"prefixes", "a", "b"}, true, 2},
        {{"build", "only-one"}, true, 2},
        {{"build", "/nonexistent/list", "/tmp/x.pdat"}, true, 1},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE((c.dict ? "dict " : "analyze ") + shown);
        const Outcome r = c.dict ? Dict(c.args) : Analyze(c.args, "");
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.err.empty());
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    for (Command run : {RunEvalCommand, RunExtractCommand, RunTrainCommand}) {
        const Outcome r = Execute(run, {"--no-such-option", "x"});
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(r.err.empty());
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    const Outcome help = Analyze({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.find("usage: morvexa analyze"), 0u);
}

}  // namespace
}  // namespace morvexa
