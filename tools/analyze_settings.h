// What the analysis of the morvexa program was asked for on its command line.
#ifndef MORVEXA_TOOLS_ANALYZE_SETTINGS_H
#define MORVEXA_TOOLS_ANALYZE_SETTINGS_H

#include <cstddef>
#include <string>
#include <vector>

#include "morvexa.hpp"

namespace morvexa {

enum class OutputFormat { kText, kTsv, kJson, kConll };
enum class TextEncoding { kUtf8, kGbk };

struct AnalyzeSettings {
    std::string model;                   // as given (--model), may be empty
    AnalyzerOptions analyzer;            // tag set, tags on or off, invalid UTF-8
    Mode mode = Mode::kDefault;
    OutputFormat format = OutputFormat::kText;
    TextEncoding encoding = TextEncoding::kUtf8;  // of the input and the output
    std::size_t keywords = 0;            // 0: words, else the N heaviest keywords
    bool document = false;               // keywords of the whole input at once
    std::size_t threads = 1;
    std::string output;                  // -o FILE; empty: standard output
    std::vector<std::string> userDicts;
    bool hasText = false;                // --text TEXT instead of inputs
    std::string text;
    std::vector<std::string> inputs;     // files; "-" or none: standard input

    bool Tagged() const { return analyzer.tags; }
    bool Replacing() const { return analyzer.invalidUtf8 == InvalidUtf8::kReplace; }
};

}  // namespace morvexa

#endif
