// The morvexa program's analysis, run as a process: every format on
// sentences written for these tests, characters the model's alphabet lacks,
// invalid text, GBK, threads, streaming, errors and exit status, user
// dictionaries, and that it writes nothing it was not asked to.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tools/encoding.h"
#include "tools/output_readers.h"
#include "tools/program_runner.h"

namespace morvexa {
namespace {

namespace fs = std::filesystem;
using morvexa_test::Json;
using morvexa_test::JsonReader;
using morvexa_test::Outcome;
using morvexa_test::Split;

// The path of the program under test and the shipped model directory, the "data" directory of the
// source tree; both come from preprocessor definitions.
const std::string kProgram = MORVEXA_PROGRAM;
const std::string kModel = (fs::path(MORVEXA_SOURCE_DIR) / "data").string();

// The program with the shipped model (through MORVEXA_MODEL, so that a
// command may come first).
Outcome Morvexa(std::vector<std::string> args, const std::string& input = "", const std::string& dir = "",
                const std::string& outPath = "") {
    // The variable is overwritten on each call and stays set in the test process afterwards; the
    // model goes through the environment rather than an option, so the first element of args may
    // be a command such as "analyze".
    setenv("MORVEXA_MODEL", kModel.c_str(), 1);
    // The program path becomes the first argument, so callers pass only what follows it.
    args.insert(args.begin(), kProgram);
    return morvexa_test::RunProcess(args, input, dir, outPath);
}

// Every line, the last included, ends with a newline; {"a", ""} gives "a\n\n", and an empty vector
// gives "".
std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Characters GBK lacks, each one unit of text: emoji, a family joined by
// ZWJ, a flag, a supplementary ideograph, Hangul, the euro sign, NBSP.
const std::vector<std::string> kForeign = {
    "😀", "👨\u200D👩\u200D👧", "🇨🇳", "𠀀", "한", "€", "\u00A0",
};

// Sentences for these tests: quotes, a slash, a backslash, a tab, spaces,
// letters and digits, an empty line; and each foreign unit at the start, in
// the middle and at the end of a sentence.
std::vector<std::string> TestLines() {
    // Indices 0 to 3 hold the fixed sentences, index 2 being the empty line; the foreign-unit
    // lines are appended from index 4 on, which the main test relies on when it checks foreign
    // units only for i >= 4.
    std::vector<std::string> lines = {
        "我们今天很高兴地去北京大学学习。",
        "他说：\"天气\\很好\"\t然后 走了 1/2 个。",
        "",
        "小明喜欢ABC和123个苹果",
    };
    for (const std::string& f : kForeign) {
        // Each unit appears three times in its line, with the same Chinese text between, so a unit
        // is tested beside the line start, beside Han characters on both sides, and beside the
        // line end.
        lines.push_back(f + "王小明在上海参观" + f + "科技馆" + f);
    }
    return lines;
}

// Splits by UTF-8 sequence, so "好😀" gives {"好", "😀"}, while the ZWJ family gives five pieces; if
// Utf8SequenceLength gives 0, the byte is taken alone so the loop always advances.
std::vector<std::string> Chars(const std::string& s) {
    std::vector<std::string> chars;
    for (size_t i = 0; i < s.size();) {
        const size_t n = std::max<size_t>(1, Utf8SequenceLength(s, i));
        chars.push_back(s.substr(i, n));
        i += n;
    }
    return chars;
}

// Concatenates the characters in [start, end), stopping at the end of the vector; for the
// characters of "今天好", start 1 and end 3 give "天好", and end 9 gives the same.
std::string CharSpan(const std::vector<std::string>& chars, long start, long end) {
    std::string span;
    for (long c = start; c < end && c < static_cast<long>(chars.size()); ++c) {
        span += chars[static_cast<size_t>(c)];
    }
    return span;
}

// A tag must be non-empty printable ASCII with no space or slash; bytes of 0x80 and above fail the
// first test when char is signed and the second when it is unsigned.
bool IsTag(const std::string& tag) {
    if (tag.empty()) return false;
    for (char c : tag) {
        if (c <= ' ' || c >= 0x7F || c == '/') return false;
    }
    return true;
}

// One block per input line: rows of tab-separated fields up to an empty row.
std::vector<std::vector<std::vector<std::string>>> Blocks(const std::string& out) {
    // Starts with one open block; each empty row closes it and opens the next, so output ending in
    // an empty row leaves a trailing empty block, which pop_back drops: "w\tt\t0\n\nv\tt\t0\n\n"
    // gives two blocks of one row each. An empty input line yields an empty block.
    std::vector<std::vector<std::vector<std::string>>> blocks(1);
    for (const std::string& row : Split(out, '\n')) {
        if (row.empty()) blocks.emplace_back();
        else blocks.back().push_back(Split(row, '\t'));
    }
    blocks.pop_back();
    return blocks;
}

// Every format in every tag set puts each word where it stands in the
// original line: the text items concatenate to the line, tsv offsets are
// byte offsets, json offsets are characters and bytes, CoNLL ranges are
// characters; foreign characters stay whole, tagged x.
TEST(AnalyzeProgram, EveryFormatPlacesEveryWordInTheOriginalLine) {
    const std::vector<std::string> lines = TestLines();
    const std::string input = Joined(lines);
    // The whole check runs once per tag set, since each set renames tags but must not move any
    // word.
    for (const char* tagset : {"fine", "first", "pku", "pku-first"}) {
        SCOPED_TRACE(tagset);
        // The format is given three ways, as a separate argument, with "=" and attached to "-f",
        // so each option spelling is also exercised.
        const Outcome text = Morvexa({"--tagset", tagset}, input);
        const Outcome tsv = Morvexa({"--tagset", tagset, "-f", "tsv"}, input);
        const Outcome json = Morvexa({"--tagset", tagset, "--format=json"}, input);
        const Outcome conll = Morvexa({"--tagset", tagset, "-fconll"}, input);
        // Every run must succeed and leave standard error empty; a warning would show there.
        for (const Outcome* r : {&text, &tsv, &json, &conll}) {
            ASSERT_EQ(r->status, 0) << r->err;
            EXPECT_EQ(r->err, "");
        }
        const std::vector<std::string> textLines = Split(text.out, '\n');
        const auto tsvBlocks = Blocks(tsv.out);
        const std::vector<std::string> jsonLines = Split(json.out, '\n');
        ASSERT_EQ(textLines.size(), lines.size());
        ASSERT_EQ(tsvBlocks.size(), lines.size());
        ASSERT_EQ(jsonLines.size(), lines.size());
        std::vector<std::vector<std::vector<std::string>>> conllRows;
        // Rows starting with "# " are sentence comments and are dropped, keeping only token rows;
        // rfind with position 0 is a prefix test.
        for (const auto& block : Blocks(conll.out)) {
            conllRows.emplace_back();
            for (const auto& row : block) {
                if (row[0].rfind("# ", 0) != 0) conllRows.back().push_back(row);
            }
        }
        // Counts CoNLL sentences separately from the line index i, because an empty line produces
        // no sentence.
        size_t sentence = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            SCOPED_TRACE(line);
            const std::vector<std::string> chars = Chars(line);
            std::string joined;
            // The words of the text format must rebuild the line byte for byte, so spaces and the
            // tab must come out as words of their own.
            for (const auto& [word, tag] : morvexa_test::TextItems(textLines[i], true)) {
                joined += word;
                EXPECT_TRUE(IsTag(tag)) << "[" << tag << "]";
            }
            EXPECT_EQ(joined, line);

            // Running byte offset: each row's third field must equal it and the unescaped word
            // must match the line there; for "好天" split in two the offsets are 0 and 3, and the
            // total must reach the line length.
            size_t covered = 0;
            for (const auto& fields : tsvBlocks[i]) {
                // Each tsv row is word, tag and byte offset.
                ASSERT_EQ(fields.size(), 3u);
                const std::string word = morvexa_test::Unescape(fields[0]);
                EXPECT_EQ(std::stoul(fields[2]), covered);
                EXPECT_EQ(line.compare(covered, word.size(), word), 0) << word;
                covered += word.size();
            }
            EXPECT_EQ(covered, line.size());

            Json object;
            ASSERT_TRUE(JsonReader(jsonLines[i]).ReadDocument(&object)) << jsonLines[i];
            EXPECT_EQ(object["text"].text, line);
            const Json& words = object["words"];
            ASSERT_EQ(words.items.size(), tsvBlocks[i].size());
            // The character and byte offsets where the next word must begin; starting each word at
            // the previous end proves there are no gaps or overlaps.
            long nextChar = 0, nextByte = 0;
            std::set<std::string> foreignSeen;
            for (const Json& w : words.items) {
                EXPECT_EQ(w["start"].number, nextChar);
                EXPECT_EQ(w["byteStart"].number, nextByte);
                EXPECT_EQ(w["word"].text, CharSpan(chars, w["start"].number, w["end"].number));
                EXPECT_EQ(w["word"].text, line.substr(static_cast<size_t>(w["byteStart"].number),
                                                      static_cast<size_t>(w["byteEnd"].number - nextByte)));
                // A word equal to a whole foreign unit must be tagged x with kind symbol; a split
                // unit would match nothing here.
                for (const std::string& f : kForeign) {
                    if (w["word"].text == f) {
                        EXPECT_EQ(w["tag"].text, "x");
                        EXPECT_EQ(w["kind"].text, "symbol");
                        foreignSeen.insert(f);
                    }
                }
                nextChar = w["end"].number;
                nextByte = w["byteEnd"].number;
            }
            // The last end must be the character count, so nothing at the end of the line is left
            // out.
            EXPECT_EQ(nextChar, static_cast<long>(chars.size()));
            // The set collapses the three occurrences of a line's unit, so one entry means the
            // unit was found whole as a word at least once in that line.
            if (i >= 4) {
                EXPECT_EQ(foreignSeen.size(), 1u) << "the foreign unit stays one word";
            }

            // Nothing is read from conllRows here, so sentence stays in step with the non-empty
            // lines.
            if (words.items.empty()) continue;  // no CoNLL sentence for an empty line
            ASSERT_LT(sentence, conllRows.size());
            size_t nonSpace = 0;
            for (const auto& fields : conllRows[sentence]) {
                ASSERT_EQ(fields.size(), 10u);
                // The range is read from the tenth column as "TokenRange=start:end", 11 being the
                // length of "TokenRange="; "TokenRange=0:2" gives {"0", "2"}, the characters 0 and
                // 1.
                const size_t range = fields[9].find("TokenRange=");
                ASSERT_NE(range, std::string::npos) << fields[9];
                const std::vector<std::string> ends = Split(fields[9].substr(range + 11), ':');
                EXPECT_EQ(fields[1], CharSpan(chars, std::stol(ends[0]), std::stol(ends[1])));
                // The fifth column is the one holding the tag.
                EXPECT_TRUE(IsTag(fields[4])) << fields[4];
                ++nonSpace;
            }
            size_t expected = 0;
            // Whitespace words are left out of CoNLL, so its row count must equal the
            // non-whitespace JSON words; each comparison adds 0 or 1.
            for (const Json& w : words.items) expected += w["kind"].text != "whitespace";
            EXPECT_EQ(nonSpace, expected);
            ++sentence;
        }
        // Every CoNLL sentence must have been matched to a non-empty line, none left over.
        EXPECT_EQ(sentence, conllRows.size());
    }
}

TEST(AnalyzeProgram, TextFormatEscapesSpacesSlashesAndBackslashes) {
    // The text comes from the -t argument rather than standard input; in the text format a
    // backslash is written as \\, a space word as \s, a tab as \t and a slash inside a word as \/,
    // so only the slash before the tag is unescaped.
    const Outcome r = Morvexa({"-t", "a\\b 1/2\tc"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\\\\/"), std::string::npos) << r.out;   // the backslash word
    EXPECT_NE(r.out.find("\\s/"), std::string::npos) << r.out;    // a space word
    EXPECT_NE(r.out.find("\\t/"), std::string::npos) << r.out;    // the tab
    EXPECT_NE(r.out.find("1\\/2/"), std::string::npos) << r.out;  // a number with a slash
    const Outcome untagged = Morvexa({"--no-tags", "-t", "a b"});
    // Without tags the words are separated by single spaces and the space word still appears as
    // \s.
    EXPECT_EQ(untagged.out, "a \\s b\n");
}

TEST(AnalyzeProgram, InvalidTextIsAnErrorOrReplaced) {
    const std::string input = "好\n今天\xFF\xE4\xB8好\n天气\n";
    const Outcome error = Morvexa({}, input);
    EXPECT_EQ(error.status, 1);
    // The line before the invalid one is still written, and the error stops the run with status 1.
    EXPECT_EQ(error.out, "好/a\n");  // the lines before are written
    EXPECT_EQ(error.err,
              "morvexa: standard input:2: invalid UTF-8 at byte 6 of the line (byte 10 of the input)\n");

    const Outcome replaced = Morvexa({"--invalid", "replace", "-f", "json"}, input);
    ASSERT_EQ(replaced.status, 0) << replaced.err;
    const std::vector<std::string> lines = Split(replaced.out, '\n');
    // With replacement all three lines are written.
    ASSERT_EQ(lines.size(), 3u);
    Json object;
    ASSERT_TRUE(JsonReader(lines[1]).ReadDocument(&object)) << lines[1];
    // \xFF is one maximal invalid sequence and the truncated \xE4\xB8 before "好" another, so two
    // U+FFFD appear.
    EXPECT_EQ(object["text"].text, "今天\uFFFD\uFFFD好");  // two maximal invalid sequences
    const Json& words = object["words"];
    long byteEnd = 0;
    for (const Json& w : words.items) byteEnd = w["byteEnd"].number;
    // The original line is 6 + 1 + 2 + 3 = 12 bytes, although the replaced text is 15; the last
    // word "好" starts at character 4 after 今, 天 and the two replacements.
    EXPECT_EQ(byteEnd, 12);  // offsets count the original bytes
    EXPECT_EQ(words.items.back()["start"].number, 4);

    // Invalid GBK, both ways.
    const Outcome gbkError = Morvexa({"--encoding", "gbk"}, "\xBA\xC3\xFF\n");
    EXPECT_EQ(gbkError.status, 1);
    EXPECT_EQ(gbkError.err, "morvexa: standard input:1: invalid GBK at byte 2 of the line (byte 2 of the input)\n");
    const Outcome gbkReplaced = Morvexa({"--encoding", "gbk", "--invalid", "replace", "-f", "tsv"}, "\xBA\xC3\xFF\n");
    EXPECT_EQ(gbkReplaced.status, 0);
    // The tsv output is written in GBK: the replacement character becomes '?', and the offsets 0
    // and 2 still count the original GBK bytes.
    EXPECT_EQ(gbkReplaced.out, "\xBA\xC3\ta\t0\n?\tx\t2\n\n");  // U+FFFD has no GBK code
}

TEST(AnalyzeProgram, GbkInAndOut) {
    const std::vector<std::string> lines = {"王小明昨天在上海参观了新开的科技馆。", "他说：\"天气很好\""};
    std::string gbk;
    // Both sentences have only characters with GBK codes, so the conversion must succeed.
    ASSERT_TRUE(Utf8ToGbk(Joined(lines), &gbk));
    for (const char* format : {"text", "tsv", "json", "conll"}) {
        SCOPED_TRACE(format);
        const Outcome utf8 = Morvexa({"-f", format}, Joined(lines));
        const Outcome fromGbk = Morvexa({"-f", format, "--encoding", "gbk"}, gbk);
        ASSERT_EQ(fromGbk.status, 0) << fromGbk.err;
        std::string decoded;
        ASSERT_TRUE(GbkToUtf8(fromGbk.out, &decoded));
        // Only text and conll are compared to the UTF-8 run, since tsv and json carry byte offsets
        // that differ between the two encodings.
        if (std::string(format) == "text" || std::string(format) == "conll") {
            EXPECT_EQ(decoded, utf8.out);
        }
    }
    // Byte offsets are those of the GBK line.
    const Outcome tsv = Morvexa({"-f", "tsv", "-e", "gbk"}, gbk);
    std::string decoded;
    ASSERT_TRUE(GbkToUtf8(tsv.out, &decoded));
    // Each word, converted back to GBK, must be found at its offset in the first GBK line.
    const std::string firstLine = gbk.substr(0, gbk.find('\n'));
    const auto blocks = Blocks(decoded);
    ASSERT_FALSE(blocks.empty());
    for (const auto& fields : blocks[0]) {
        std::string word;
        ASSERT_TRUE(Utf8ToGbk(fields[0], &word));
        EXPECT_EQ(firstLine.compare(std::stoul(fields[2]), word.size(), word), 0) << fields[0];
    }
    // A UTF-8 byte order mark makes the input UTF-8; characters GBK lacks are
    // written as '?' with a warning.
    const Outcome marked = Morvexa({"-e", "gbk"}, "\xEF\xBB\xBF好😀\n");
    EXPECT_EQ(marked.status, 0);
    EXPECT_EQ(marked.out, "\xBA\xC3/a ?/x\n");
    EXPECT_EQ(marked.err, "morvexa: warning: 1 character(s) without a GBK code written as '?'\n");
}

TEST(AnalyzeProgram, ThreadsGiveTheOutputOfOneThread) {
    const std::vector<std::string> lines = TestLines();
    std::string input;
    // 1500 lines cycling through the test sentences with the index appended, so no two lines are
    // equal; when i is a multiple of 3 the line ends in CRLF, the others in LF.
    for (int i = 0; i < 1500; ++i) {
        input += lines[static_cast<size_t>(i) % lines.size()] + std::to_string(i) + (i % 3 ? "\n" : "\r\n");
    }
    // The options cover every format, several tag sets, search mode, no tags and per-line
    // keywords, all of which must be independent of the thread count.
    const std::vector<std::vector<std::string>> options = {
        {},
        {"-f", "tsv", "--tagset", "pku"},
        {"-f", "json", "--mode", "search"},
        {"-f", "conll", "--no-tags"},
        {"--keywords", "3"},
        {"-f", "json", "--keywords", "2", "--tagset", "first"},
    };
    for (const auto& option : options) {
        std::string shown;
        for (const std::string& o : option) shown += o + " ";
        SCOPED_TRACE(shown);
        std::vector<std::string> two = option;
        // The same options with two threads; the output must match the one-thread output byte for
        // byte.
        two.insert(two.end(), {"--threads", "2"});
        const Outcome one = Morvexa(option, input);
        const Outcome threaded = Morvexa(two, input);
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(threaded.status, 0);
        EXPECT_EQ(threaded.out, one.out);
        // Guards against both runs writing nothing, which would make the comparison pass
        // trivially.
        EXPECT_EQ(Split(one.out, '\n').size() >= lines.size(), true);
    }
    // An invalid line stops both at the same place.
    const std::string broken = input + "坏\xFF\n" + input;
    const Outcome one = Morvexa({}, broken);
    const Outcome threaded = Morvexa({"-j2"}, broken);
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(threaded.status, 1);
    EXPECT_EQ(threaded.out, one.out);
    EXPECT_EQ(threaded.err, one.err);
}

// A line of several megabytes is analysed and written a batch of sentences
// at a time, in its place among the other lines, with one thread and with
// two: its words are those of its sentences each on a line of its own.
TEST(AnalyzeProgram, LongLinesAreWrittenInOrderAsTheyAreAnalysed) {
    const std::vector<std::string> sentences = {"我们今天很高兴地去北京大学学习。", "王小明在上海参观了😀科技馆！",
                                                "他说ABC和123个苹果都很好？"};
    for (const std::vector<std::string>& option :
         {std::vector<std::string>{}, std::vector<std::string>{"--threads", "2", "--no-tags"}}) {
        SCOPED_TRACE(option.empty() ? "one thread" : "two threads");
        const Outcome alone = Morvexa(option, Joined(sentences));
        ASSERT_EQ(alone.status, 0) << alone.err;
        const std::vector<std::string> written = Split(alone.out, '\n');
        ASSERT_EQ(written.size(), sentences.size());
        std::string longLine, expected;
        // 9 << 19 is 4,718,592 bytes; whole sentences are appended in turn until that size is
        // reached, and the expected output joins each sentence's result, taken from the first run,
        // with a space.
        for (size_t i = 0; longLine.size() < (size_t{9} << 19); i = (i + 1) % sentences.size()) {
            longLine += sentences[i];
            expected += (expected.empty() ? "" : " ") + written[i];
        }
        // The long line sits between two short lines, so its output must appear after the first
        // short line's and before the second's.
        const Outcome run = Morvexa(option, sentences[1] + "\n" + longLine + "\n" + sentences[2] + "\n");
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string want = written[1] + "\n" + expected + "\n" + written[2] + "\n";
        // The sizes are compared first so a mismatch gives a short message instead of megabytes of
        // text.
        ASSERT_EQ(run.out.size(), want.size());
        EXPECT_TRUE(run.out == want);  // (megabytes: not printed)
    }
}

// The first result of a pipe that stays open appears before the input ends,
// with one thread and with two.
TEST(AnalyzeProgram, ResultsOfAnOpenPipeAppearAtOnce) {
    for (const char* threads : {"1", "2"}) {
        SCOPED_TRACE(threads);
        // The pipe stays open between writes, so each result must be written and flushed before
        // end of input; the model is given with --model.
        morvexa_test::PipedProcess process({kProgram, "--model", kModel, "-j", threads});
        ASSERT_TRUE(process.Write("今天天气很好\n"));
        EXPECT_EQ(process.ReadLine(60), "今天/t 天气/n 很/d 好/a\n");
        ASSERT_TRUE(process.Write("好\n"));
        EXPECT_EQ(process.ReadLine(60), "好/a\n");
        // Closing the input ends the run, which must exit with status 0.
        EXPECT_EQ(process.Close(), 0);
    }
}

TEST(AnalyzeProgram, ErrorsNameTheFileAndTheReason) {
    const morvexa_test::ScratchFile good(".txt");
    ASSERT_TRUE(morvexa_test::WriteFileText(good.path(), "好\n"));
    // A directory given as an input file must be reported as such.
    const std::string dir = fs::temp_directory_path().string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{dir}, 1, "", "morvexa: " + dir + ": Is a directory\n"},
        {{"/nonexistent/in.txt", good.path()}, 1, "好/a\n",
         "morvexa: /nonexistent/in.txt: No such file or directory\n"},
        {{"-o", "/nonexistent/out.txt", good.path()}, 1, "",
         "morvexa: /nonexistent/out.txt: No such file or directory\n"},
        {{"--format", "xml"}, 2, "",
         "morvexa analyze: unknown format 'xml' (use text, tsv, json or conll)\nTry 'morvexa analyze --help'.\n"},
        {{"analyze", good.path()}, 0, "好/a\n", ""},
        {{good.path(), "--", "-"}, 0, "好/a\n好/a\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const Outcome r = Morvexa(c.args, "好\n");
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // Writing to /dev/full fails with no space left, which must be reported as a write error with
    // status 1.
    const Outcome full = Morvexa({good.path()}, "", "", "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "morvexa: write error: standard output: No space left on device\n");

    // A model with a file missing: the message names it.
    const fs::path model = fs::temp_directory_path() / ("mvx_model_" + std::to_string(getpid()));
    fs::copy(kModel, model, fs::copy_options::recursive);
    fs::remove(model / "Data" / "nr.fsa");
    const Outcome broken = morvexa_test::RunProcess({kProgram, "--model", model.string(), "-t", "好"}, "");
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find((model / "Data" / "nr.fsa").string()), std::string::npos) << broken.err;
    // The error must be a single line naming the missing file.
    EXPECT_EQ(Split(broken.err, '\n').size(), 1u);
    fs::remove_all(model);
}

TEST(AnalyzeProgram, OutputFileAndNoCommand) {
    const morvexa_test::ScratchFile out(".result");
    // With -o the result goes only to the file and nothing to standard output.
    const Outcome r = Morvexa({"-o", out.path()}, "今天天气很好\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(morvexa_test::ReadFileText(out.path()), "今天/t 天气/n 很/d 好/a\n");
    // No arguments at all: with no command the program analyses standard input.
    const Outcome plain = morvexa_test::RunProcess({kProgram}, "今天天气很好\n");
    EXPECT_EQ(plain.out, "今天/t 天气/n 很/d 好/a\n") << plain.err;
}

// jieba's user dictionary form: "word [freq] [tag]"; malformed lines are
// reported with their number and skipped.
TEST(AnalyzeProgram, UserDictionaryInTheCommonForm) {
    const morvexa_test::ScratchFile dict(".dict");
    // The entries give, in order: a word with a byte order mark, a frequency, a tag and CRLF; a
    // comment; an empty line; a frequency without a tag; a tag without a frequency; then four
    // malformed lines with too many fields, a slash in the tag, a non-ASCII tag and a non-numeric
    // frequency.
    ASSERT_TRUE(morvexa_test::WriteFileText(dict.path(),
                                            "\xEF\xBB\xBF很高兴地 3 zz\r\n"
                                            "# a comment\n"
                                            "\n"
                                            "科技馆参观 7\n"
                                            "上海参观团 ns\n"
                                            "太 多 的 字段\n"
                                            "斜线 3 a/b\n"
                                            "标记 3 名词\n"
                                            "频率 x3 n\n"));
    const Outcome r = Morvexa({"-u", dict.path(), "-f", "tsv"}, "我们很高兴地去科技馆参观上海参观团。\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // The word given without a tag comes out tagged n, and each entry is kept whole as one word.
    EXPECT_NE(r.out.find("很高兴地\tzz\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("科技馆参观\tn\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("上海参观团\tns\t"), std::string::npos) << r.out;
    const std::vector<std::string> problems = Split(r.err, '\n');
    ASSERT_EQ(problems.size(), 4u) << r.err;
    const std::string path = dict.path();
    EXPECT_EQ(problems[0].rfind("morvexa: " + path + ":6: ", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1].rfind("morvexa: " + path + ":7: ", 0), 0u) << problems[1];
    EXPECT_EQ(problems[2].rfind("morvexa: " + path + ":8: ", 0), 0u) << problems[2];
    EXPECT_EQ(problems[3].rfind("morvexa: " + path + ":9: ", 0), 0u) << problems[3];
    // A missing dictionary is an error with status 1.
    const Outcome missing = Morvexa({"-u", "/nonexistent/dict", "-t", "好"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "morvexa: /nonexistent/dict: No such file or directory\n");
}

TEST(AnalyzeProgram, KeywordsPerLineOrForTheDocument) {
    // "北京大学" appears once in the first line and twice in the second.
    const std::string input = "学生喜欢学生，北京大学的老师喜欢北京\n北京大学北京大学\n";
    const Outcome perLine = Morvexa({"--keywords", "2", "-f", "json"}, input);
    ASSERT_EQ(perLine.status, 0) << perLine.err;
    const std::vector<std::string> lines = Split(perLine.out, '\n');
    ASSERT_EQ(lines.size(), 2u);
    Json first;
    ASSERT_TRUE(JsonReader(lines[0]).ReadDocument(&first)) << lines[0];
    ASSERT_EQ(first["keywords"].items.size(), 2u);
    // Keywords come with the heavier weight first.
    EXPECT_GE(first["keywords"].items[0]["weight"].number, first["keywords"].items[1]["weight"].number);
    const Outcome document = Morvexa({"--keywords", "1", "--document", "-f", "tsv"}, input);
    ASSERT_EQ(document.status, 0) << document.err;
    // 北京大学 three times over the whole input outweighs every other word.
    EXPECT_EQ(document.out.rfind("北京大学\tnt\t", 0), 0u) << document.out;
    const auto blocks = Blocks(document.out);
    // With --document the keywords of the whole input make one tsv block instead of one per line.
    ASSERT_EQ(blocks.size(), 1u);  // one block for the whole input
    EXPECT_EQ(blocks[0].size(), 1u);
}

// Progress is drawn on a terminal for a large file, and removed at the end;
// into a file or pipe standard error stays empty.
TEST(AnalyzeProgram, ProgressOnATerminalOnly) {
    const morvexa_test::ScratchFile big(".big");
    std::string text;
    while (text.size() < (4u << 20) + 1000) text += "今天天气很好。\n";
    ASSERT_TRUE(morvexa_test::WriteFileText(big.path(), text));
    // Standard output goes to /dev/null and standard error is captured, not a terminal, so no
    // progress must appear.
    const Outcome quiet = Morvexa({"--no-tags", big.path()}, "", "", "/dev/null");
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");

    int master = -1, slave = -1;
    // The child's standard error is the terminal's slave side and its output /dev/null; the child
    // does not keep the master open.
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    posix_spawn_file_actions_addclose(&actions, master);
    std::vector<std::string> args = {kProgram, "--model", kModel, "--no-tags", big.path()};
    std::vector<char*> argv = morvexa_test::Argv(args);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so kProgram must be a path; the environment is passed on.
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its slave copy so that reads on the master end once the child has exited.
    close(slave);
    std::string shown;
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<size_t>(n));
    close(master);
    EXPECT_EQ(morvexa_test::WaitStatus(pid), 0);
    EXPECT_NE(shown.find("% "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" MB/s, "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" left"), std::string::npos) << shown;
    // The last four bytes, a carriage return and erase-to-end-of-line, must clear the bar.
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\x1b[K") << "the bar is removed at the end";
}

// Nothing is written but the output asked for: run as nobody from a
// directory nobody cannot write, the program works and leaves it empty.
TEST(AnalyzeProgram, WorksFromAReadOnlyDirectoryAsAnotherUser) {
    // Switching to the nobody user needs root and setpriv; otherwise the test is skipped.
    if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
    const fs::path dir = fs::temp_directory_path() / ("mvx_readonly_" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Mode 0755 for a root-owned directory: nobody may enter and list it but not create files.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
    for (const char* threads : {"1", "2"}) {
        // setpriv drops to nobody and nogroup with no supplementary groups, and the run starts in
        // the read-only directory, once per thread count.
        const Outcome r = morvexa_test::RunProcess({"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                                "--clear-groups", kProgram, "--model", kModel, "-j", threads,
                                                "-f", "json"},
                                               "今天天气很好\n", dir.string());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.rfind("{\"text\":\"今天天气很好\"", 0), 0u) << r.out;
    }
    // The directory must still be empty after both runs.
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace morvexa
