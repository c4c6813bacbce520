/*
 * Turns one input line into analysis output. GBK input is first decoded to UTF-8, and when GBK
 * output is set the formatted text is encoded back. DecodeLine is the first step of Decode,
 * Analyze and Stream. For GBK it fills decoded_ and gbkOffsets_, which the writers receive as byte
 * offsets; UTF-8 lines pass through unchanged. Analyze builds a line's whole output in a string,
 * while Stream writes each token batch to a sink as the analyzer yields it. Failures come back as
 * messages naming the input, the line and the byte.
 */
#include "tools/line_analyzer.h"

#include <utility>

#include "tools/encoding.h"
#include "tools/output_sink.h"
#include "tools/token_writer.h"

namespace morvexa {

std::string InvalidTextMessage(const LinePlace& place, const char* encoding, std::size_t byteInLine) {
    return *place.inputName + ":" + std::to_string(place.lineInInput) + ": invalid " + encoding +
           " at byte " + std::to_string(byteInLine) + " of the line (byte " +
           std::to_string(place.offsetInInput + byteInLine) + " of the input)";
}

LineAnalyzer::LineAnalyzer(const Model& model, const AnalyzeSettings& settings)
    : settings_(settings), analyzer_(model, settings.analyzer) {}

bool LineAnalyzer::DecodeLine(std::string_view line, const LinePlace& place, std::string_view* utf8,
                              std::string* error) {
    // The offsets are cleared for UTF-8 lines too, so offsets from an earlier GBK line are not
    // passed on.
    gbkOffsets_.Clear();
    if (!place.gbk) {
        *utf8 = line;
        return true;
    }
    std::size_t bad = 0;
    if (!codec_.DecodeGbk(line, settings_.Replacing(), &decoded_, &gbkOffsets_, &bad)) {
        *error = InvalidTextMessage(place, "GBK", bad);
        return false;
    }
    *utf8 = decoded_;
    return true;
}

bool LineAnalyzer::Decode(std::string_view line, const LinePlace& place, std::string* utf8,
                          std::string* error) {
    std::string_view text;
    if (!DecodeLine(line, place, &text, error)) return false;
    // GBK lines were already checked by DecodeGbk. UTF-8 lines are checked here only when invalid
    // text is not being replaced.
    if (!place.gbk && !settings_.Replacing()) {
        const std::size_t bad = FindInvalidUtf8(text);
        if (bad != kValidUtf8) {
            *error = InvalidTextMessage(place, "UTF-8", bad);
            return false;
        }
    }
    utf8->assign(text.data(), text.size());
    return true;
}

bool LineAnalyzer::Analyze(std::string_view line, const LinePlace& place, std::string* out,
                           std::string* error) {
    std::string_view text;
    if (!DecodeLine(line, place, &text, error)) return false;
    // Encode later converts only the part of out appended after this position.
    const std::size_t start = out->size();
    AnalysedLine analysed;
    analysed.text = text;
    analysed.number = place.lineInAll;
    analysed.byteOffsets = &gbkOffsets_;
    std::vector<Token> tokens;
    std::vector<Keyword> keywords;
    try {
        // A positive keyword count selects keyword output instead of tokens.
        if (settings_.keywords > 0) {
            keywords = analyzer_.Keywords(text, settings_.keywords);
            analysed.keywords = &keywords;
        } else {
            tokens = analyzer_.Tokens(text, settings_.mode);
            analysed.tokens = &tokens;
        }
    } catch (const TextError& e) {
        *error = InvalidTextMessage(place, "UTF-8", e.byteOffset());
        return false;
    }
    WriteAnalysedLine(analysed, settings_.format, settings_.Tagged(), out);
    Encode(out, start);
    return true;
}

bool LineAnalyzer::Stream(std::string_view line, const LinePlace& place, OutputSink& sink,
                          std::string* error) {
    std::string_view text;
    if (!DecodeLine(line, place, &text, error)) return false;
    AnalysedLine analysed;
    analysed.text = text;
    analysed.number = place.lineInAll;
    analysed.byteOffsets = &gbkOffsets_;
    struct WriteFailed {};
    // Each flush encodes, writes and clears out, so out holds at most one batch's output. A failed
    // write throws, which stops the tokenizing.
    auto flush = [&](std::string* out) {
        Encode(out, 0);
        if (!sink.Write(*out)) throw WriteFailed{};
        out->clear();
    };
    LineTokenWriter writer(analysed, settings_.format, settings_.Tagged(), flush);
    std::string out;
    // Begun with the first batch: invalid text is found before it.
    bool begun = false;
    try {
        analyzer_.Tokens(text, settings_.mode, [&](std::vector<Token>& batch) {
            if (!begun) writer.Begin(&out);
            begun = true;
            writer.Add(batch, &out);
            flush(&out);
        });
        // Begin is still called when no batch arrives, as for an empty line, so End always follows
        // a Begin.
        if (!begun) writer.Begin(&out);
        writer.End(&out);
        flush(&out);
    } catch (const TextError& e) {
        *error = InvalidTextMessage(place, "UTF-8", e.byteOffset());
        return false;
    } catch (const WriteFailed&) {
        *error = "write error: " + sink.Failure();
        return false;
    }
    return true;
}

void LineAnalyzer::Encode(std::string* out, std::size_t from) {
    if (settings_.encoding != TextEncoding::kGbk) return;
    // The tail from `from` onward is moved to formatted_, and out is cut back to `from` so that
    // EncodeGbk can append the encoded tail in its place.
    formatted_.assign(*out, from, std::string::npos);
    out->resize(from);
    unencodable_ += codec_.EncodeGbk(formatted_, out);
}

}  // namespace morvexa
