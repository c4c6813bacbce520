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
#include "tools/command_runner.h"
#include "tools/commands.h"
#include "tools/encoding.h"

namespace morvexa {
namespace {

namespace fs = std::filesystem;

using morvexa_test::kModel;
using Outcome = morvexa_test::CommandOutcome;
using Command = int (*)(const std::vector<std::string>&, CommandContext&);

// Runs a command with in-memory streams; the shipped model is the build
// tree's model of the lookup.
Outcome Execute(Command command, const std::vector<std::string>& args, const std::string& input = "") {
    return morvexa_test::RunInProcess(command, args, input);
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

// The tag names each set uses, from the model's map files.
std::set<std::string> MapNames(const char* file) {
    std::ifstream in(fs::path(kModel) / "Data" / file);
    std::set<std::string> names;
    std::string name;
    while (in >> name) names.insert(name);
    return names;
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
        {{"--keywords", "3", "--format", "conll"}, false, 2},
        {{"--document"}, false, 2},
        {{"--encoding", "latin1"}, false, 2},
        {{"--mode", "fast"}, false, 2},
        {{"--invalid", "skip"}, false, 2},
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
    EXPECT_EQ(help.out.find("usage: morvexa [analyze]"), 0u);
}

}  // namespace
}  // namespace morvexa
