// The C++ interface on UTF-8 over the shipped model: tokens (default and
// search mode, whole and streamed in batches), words, tags and keywords. The
// first byte chooses the options: tags off (bit 0), invalid UTF-8 replaced
// instead of refused (bit 1), Traditional characters kept (bit 2), search
// mode (bit 3) and a text repeated past one analysis piece (bits 4-6 all
// set); the rest is the text, any bytes. Properties: the tokens tile the
// text (their bytes, concatenated, are the text, and each one's offsets name
// its bytes), the stream hands over exactly the tokens of the whole
// analysis, the program's output formats write the streamed batches as they
// write the whole line, and only TextError is thrown, only for invalid UTF-8
// when it is refused.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "morvexa.hpp"
#include "tools/analyze_settings.h"
#include "tools/token_writer.h"

using namespace morvexa_fuzz;

namespace {

morvexa::Model* model = nullptr;

bool SameTokens(const std::vector<morvexa::Token>& a, const std::vector<morvexa::Token>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].text != b[i].text || a[i].tag != b[i].tag || a[i].kind != b[i].kind ||
            a[i].charStart != b[i].charStart || a[i].charEnd != b[i].charEnd ||
            a[i].byteStart != b[i].byteStart || a[i].byteEnd != b[i].byteEnd) {
            return false;
        }
    }
    return true;
}

void CheckTiling(const std::string& text, const std::vector<morvexa::Token>& tokens, bool search) {
    std::string joined;
    size_t lastEnd = 0;
    for (const morvexa::Token& t : tokens) {
        if (t.byteEnd > text.size() || t.byteStart >= t.byteEnd ||
            text.compare(t.byteStart, t.byteEnd - t.byteStart, t.text) != 0 || t.charStart >= t.charEnd) {
            Violation("a token's offsets do not name its bytes", text);
        }
        if (search) continue;  // parts overlap their words
        if (t.byteStart != lastEnd) Violation("tokens leave a gap or overlap", text);
        lastEnd = t.byteEnd;
        joined += t.text;
    }
    if (!search && joined != text) Violation("the tokens do not give back the text", text);
}

// Each output format of the program: the line written batch by batch equals
// the line written whole.
void CheckFormats(const std::string& text, const std::vector<morvexa::Token>& tokens,
                  const std::vector<std::vector<morvexa::Token>>& batches, bool tagged) {
    morvexa::AnalysedLine line;
    line.text = text;
    line.tokens = &tokens;
    line.number = 1;
    morvexa::AnalysedLine bare = line;
    bare.tokens = nullptr;
    for (morvexa::OutputFormat format : {morvexa::OutputFormat::kText, morvexa::OutputFormat::kTsv,
                                         morvexa::OutputFormat::kJson, morvexa::OutputFormat::kConll}) {
        std::string whole;
        morvexa::WriteAnalysedLine(line, format, tagged, &whole);
        std::string streamed;
        morvexa::LineTokenWriter writer(bare, format, tagged);
        writer.Begin(&streamed);
        for (const std::vector<morvexa::Token>& batch : batches) writer.Add(batch, &streamed);
        writer.End(&streamed);
        if (streamed != whole) Violation("an output format writes the batches unlike the whole line", text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    model = new morvexa::Model(ShippedModelDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t choice = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((choice & 0x70) == 0x70 && !text.empty()) {
        const std::string piece = text;
        while (text.size() < (1u << 20) + 4096) text += piece;
    }
    morvexa::AnalyzerOptions options;
    options.tags = (choice & 1) == 0;
    options.invalidUtf8 = (choice & 2) != 0 ? morvexa::InvalidUtf8::kReplace : morvexa::InvalidUtf8::kError;
    options.foldTraditional = (choice & 4) == 0;
    const morvexa::Mode mode = (choice & 8) != 0 ? morvexa::Mode::kSearch : morvexa::Mode::kDefault;
    morvexa::Analyzer analyzer(*model, options);

    std::vector<morvexa::Token> whole;
    try {
        whole = analyzer.Tokens(text, mode);
    } catch (const morvexa::TextError&) {
        if (options.invalidUtf8 == morvexa::InvalidUtf8::kReplace) {
            Violation("TextError although invalid UTF-8 is replaced", text);
        }
        try {
            analyzer.Tokens(text, mode, [&](std::vector<morvexa::Token>&) {
                Violation("the stream handed over tokens of a refused text", text);
            });
            Violation("the stream accepted a text the whole analysis refused", text);
        } catch (const morvexa::TextError&) {
        }
        return 0;
    }
    CheckTiling(text, whole, mode == morvexa::Mode::kSearch);

    std::vector<morvexa::Token> streamed;
    std::vector<std::vector<morvexa::Token>> batches;
    analyzer.Tokens(text, mode, [&](std::vector<morvexa::Token>& batch) {
        if (batch.empty()) Violation("an empty batch", text);
        batches.push_back(batch);
        for (morvexa::Token& t : batch) streamed.push_back(std::move(t));
    });
    if (mode == morvexa::Mode::kDefault) {
        if (!SameTokens(whole, streamed)) Violation("the stream differs from the whole analysis", text);
        CheckFormats(text, whole, batches, options.tags);
    }

    analyzer.Cut(text, mode);
    analyzer.Tag(text);
    analyzer.Keywords(text, 5, morvexa::KeywordMethod::kTfIdf);
    analyzer.Keywords(text, 5, morvexa::KeywordMethod::kCounts);
    return 0;
}
