// Whole-process throughput of the C++ API on UTF-8 text, for
// bench/compare.sh: analyses standard input line by line with
// morvexa::Analyzer and writes one result line per input line, the words
// separated by a space, each followed by /tag when tags are on.
//   cxx_lines BASE_DIR [0|1] < text.utf8 > result.utf8
// Exit status 1 when the model does not load or a line is not UTF-8.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "morvexa.hpp"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: cxx_lines BASE_DIR [0|1] < text.utf8\n");
        return 2;
    }
    const bool tagged = argc == 3 ? std::atoi(argv[2]) != 0 : true;
    try {
        const morvexa::Model model(argv[1]);
        morvexa::Analyzer analyzer(model);
        std::ios::sync_with_stdio(false);
        std::string line, out;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.clear();
            if (tagged) {
                for (const auto& [word, tag] : analyzer.Tag(line)) {
                    if (!out.empty()) out += ' ';
                    out += word;
                    out += '/';
                    out += tag;
                }
            } else {
                for (const std::string& word : analyzer.Cut(line)) {
                    if (!out.empty()) out += ' ';
                    out += word;
                }
            }
            out += '\n';
            std::cout << out;
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cxx_lines: %s\n", error.what());
        return 1;
    }
    return 0;
}
