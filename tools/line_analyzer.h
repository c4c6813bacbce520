// One thread's analysis of input lines: decoding (UTF-8 or GBK), the
// analyser of the C++ interface, the output format and the output encoding.
#ifndef MORVEXA_TOOLS_LINE_ANALYZER_H
#define MORVEXA_TOOLS_LINE_ANALYZER_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "morvexa.hpp"
#include "tools/analyze_settings.h"
#include "tools/line_codec.h"

namespace morvexa {

class OutputSink;

// Where a line comes from, for its output and its error messages.
struct LinePlace {
    const std::string* inputName;  // the file, "standard input" or "--text"
    std::uint64_t lineInInput;     // from 1
    std::uint64_t offsetInInput;   // byte offset of the line's start
    std::uint64_t lineInAll;       // from 1, over all inputs
    bool gbk;                      // the input is GBK (no UTF-8 byte order mark)
};

class LineAnalyzer {
public:
    LineAnalyzer(const Model& model, const AnalyzeSettings& settings);

    // Appends the output of one line (without its line end) to *out, in
    // the output encoding. False with a one-line message in *error when the
    // line holds invalid text and invalid text is an error.
    bool Analyze(std::string_view line, const LinePlace& place, std::string* out, std::string* error);

    // Analyses a line as Analyze does, handing its output to `sink` as it is
    // made, a batch of sentences at a time (for lines too long to hold all
    // their tokens or output). Words only, no keywords. False with *error as
    // Analyze (nothing written then) or when a write fails ("write error:
    // REASON", part of the line's output written).
    bool Stream(std::string_view line, const LinePlace& place, OutputSink& sink, std::string* error);

    // The line as UTF-8 for keywords of the whole document; false with
    // *error as Analyze. Invalid UTF-8 with replacement stays as it is.
    bool Decode(std::string_view line, const LinePlace& place, std::string* utf8, std::string* error);

    // Characters GBK lacks that GBK output wrote as '?' so far.
    std::uint64_t Unencodable() const { return unencodable_; }

    Analyzer& analyzer() { return analyzer_; }

private:
    bool DecodeLine(std::string_view line, const LinePlace& place, std::string_view* utf8,
                    std::string* error);
    void Encode(std::string* out, std::size_t from);

    const AnalyzeSettings& settings_;
    Analyzer analyzer_;
    LineCodec codec_;
    std::string decoded_, formatted_;
    CharByteOffsets gbkOffsets_;
    std::uint64_t unencodable_ = 0;
};

// "FILE:LINE: invalid ENCODING at byte B of the line (byte F of the file)".
std::string InvalidTextMessage(const LinePlace& place, const char* encoding, std::size_t byteInLine);

}  // namespace morvexa

#endif
