// The output formats written a batch of tokens at a time (long lines) are
// those of the whole line written at once, wherever the batches are cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "morvexa.hpp"
#include "tools/line_codec.h"
#include "tools/text_util.h"
#include "tools/token_writer.h"

namespace morvexa {
namespace {

const std::string kModelDir = MORVEXA_SOURCE_DIR "/data";

const char* FormatName(OutputFormat format) {
    switch (format) {
        case OutputFormat::kText: return "text";
        case OutputFormat::kTsv: return "tsv";
        case OutputFormat::kJson: return "json";
        case OutputFormat::kConll: return "conll";
    }
    return "?";
}

// Writes `tokens` cut into batches before each index of `cuts`, collecting
// what is spilled on the way.
std::string WrittenInBatches(const AnalysedLine& line, const std::vector<Token>& tokens,
                             const std::vector<size_t>& cuts, OutputFormat format, bool tagged) {
    std::string spilled;
    LineTokenWriter writer(line, format, tagged, [&spilled](std::string* out) {
        spilled += *out;
        out->clear();
    });
    std::string out;
    writer.Begin(&out);
    size_t from = 0;
    for (size_t i = 0; i <= cuts.size(); ++i) {
        const size_t to = i < cuts.size() ? cuts[i] : tokens.size();
        writer.Add(std::vector<Token>(tokens.begin() + static_cast<long>(from), tokens.begin() + static_cast<long>(to)),
                   &out);
        spilled += out;
        out.clear();
        from = to;
    }
    writer.End(&out);
    return spilled + out;
}

// Words are written printable (each maximal invalid subpart of UTF-8 as one
// U+FFFD) with the format's escapes; the tag after a '/' (text) or a tab
// (tsv) is written as it is.
TEST(LineTokenWriterTest, WordsAreWrittenPrintableWithTheFormatsEscapes) {
    const std::string fffd = "\xEF\xBF\xBD";
    const struct {
        std::string word, text, tsv;
    } cases[] = {
        {"科技馆", "科技馆", "科技馆"},
        {"a b/c\\d", "a\\sb\\/c\\\\d", "a b/c\\\\d"},
        {"\t\r", "\\t\\r", "\\t\\r"},
        // Lone and cut sequences, a surrogate, an overlong form, a code
        // point above U+10FFFF, between valid characters of 2, 3 and 4 bytes.
        {"é\xFF中", "é" + fffd + "中", "é" + fffd + "中"},
        {"中\xE4\xB8", "中" + fffd, "中" + fffd},
        {"\xE4\xB8 x", fffd + "\\sx", fffd + " x"},
        {"\xED\xA0\x80😀", fffd + fffd + fffd + "😀", fffd + fffd + fffd + "😀"},
        {"\xE0\x80\xAF/", fffd + fffd + fffd + "\\/", fffd + fffd + fffd + "/"},
        {"\xF4\x90\x80\x80\xE0\xA0\x80", fffd + fffd + fffd + fffd + "\xE0\xA0\x80",
         fffd + fffd + fffd + fffd + "\xE0\xA0\x80"},
    };
    for (const auto& c : cases) {
        Token token;
        token.text = c.word;
        token.tag = "n";
        token.charEnd = token.byteEnd = c.word.size();
        AnalysedLine line;
        line.text = c.word;
        const std::vector<Token> tokens = {token};
        line.tokens = &tokens;
        std::string text, tsv;
        WriteAnalysedLine(line, OutputFormat::kText, true, &text);
        WriteAnalysedLine(line, OutputFormat::kTsv, true, &tsv);
        EXPECT_EQ(text, c.text + "/n\n") << c.text;
        EXPECT_EQ(tsv, c.tsv + "\tn\t0\n\n") << c.tsv;
    }
}

TEST(LineTokenWriterTest, BatchesWriteWhatTheWholeLineWrites) {
    AnalyzerOptions options;
    options.invalidUtf8 = InvalidUtf8::kReplace;
    Analyzer analyzer(Model(kModelDir), options);
    // White space at the start, between and after the words (CoNLL's
    // SpaceAfter), a slash, a tab, a quote, a symbol, invalid UTF-8.
    const std::vector<std::string> texts = {
        " 王小明 在上海/参观\t\"科技馆\"😀\xFF  ",
        "我们明天去公园散步。",
        "   ",
    };
    for (const std::string& text : texts) {
        const std::vector<Token> tokens = analyzer.Tokens(text);
        AnalysedLine line;
        line.text = text;
        line.tokens = &tokens;
        line.number = 7;
        for (OutputFormat format : {OutputFormat::kText, OutputFormat::kTsv, OutputFormat::kJson,
                                    OutputFormat::kConll}) {
            for (bool tagged : {true, false}) {
                SCOPED_TRACE(text + " " + FormatName(format) + (tagged ? " tagged" : ""));
                std::string whole;
                WriteAnalysedLine(line, format, tagged, &whole);
                AnalysedLine streamed = line;
                streamed.tokens = nullptr;
                std::vector<size_t> every;  // a batch per token
                for (size_t cut = 0; cut <= tokens.size(); ++cut) {
                    EXPECT_EQ(WrittenInBatches(streamed, tokens, {cut}, format, tagged), whole) << "cut " << cut;
                    every.push_back(cut);
                }
                EXPECT_EQ(WrittenInBatches(streamed, tokens, every, format, tagged), whole);
            }
        }
    }
}

// A line's own text (json and conll) goes out a chunk at a time, never cut
// inside a character or an invalid sequence.
TEST(LineTokenWriterTest, TheLineTextIsWrittenInChunks) {
    std::string text;
    while (text.size() < 300000) text += "王小明\"在\xE4\xB8上海\xFF参观\n";
    AnalysedLine line;
    line.text = text;
    size_t spills = 0;
    std::string spilled;
    LineTokenWriter writer(line, OutputFormat::kJson, true, [&](std::string* out) {
        ++spills;
        spilled += *out;
        out->clear();
    });
    std::string out;
    writer.Begin(&out);
    std::string printable;
    AppendPrintableUtf8(text, &printable);
    EXPECT_GT(spills, 3u);
    EXPECT_EQ(spilled + out, "{\"text\":\"" + JsonEscape(printable) + "\",\"words\":[");
}

}  // namespace
}  // namespace morvexa
