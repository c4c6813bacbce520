// Analyses one UTF-8 sentence with the C++ interface:
//   morvexa_cxx_example MODEL_DIR [SENTENCE]
#include <cstdio>
#include <exception>
#include <string>

#include "morvexa.hpp"

int main(int argc, char** argv) {
    // A missing MODEL_DIR exits with 2, which keeps usage errors apart from analysis failures,
    // which exit with 1.
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MODEL_DIR [SENTENCE]\n", argv[0]);
        return 2;
    }
    const std::string sentence = argc > 2 ? argv[2] : "我们明天一起去公园散步。";
    try {
        const morvexa::Model model(argv[1]);
        // Warnings go to stderr, and the analysis goes on regardless.
        for (const std::string& warning : model.warnings()) {
            std::fprintf(stderr, "warning: %s\n", warning.c_str());
        }
        morvexa::Analyzer analyzer(model);
        // Each word and its tag are printed as word/tag, all on one line.
        for (const auto& [word, tag] : analyzer.Tag(sentence)) {
            std::printf("%s/%s ", word.c_str(), tag.c_str());
        }
        std::printf("\n");
        // Search-mode tokens are printed one per line as their character range, text and tag,
        // separated by tabs.
        for (const morvexa::Token& token : analyzer.Tokens(sentence, morvexa::Mode::kSearch)) {
            std::printf("%zu-%zu\t%s\t%s\n", token.charStart, token.charEnd, token.text.c_str(),
                        token.tag.c_str());
        }
        // Asks for at most three keywords, weighted by the counts method.
        for (const morvexa::Keyword& keyword :
             analyzer.Keywords(sentence, 3, morvexa::KeywordMethod::kCounts)) {
            std::printf("keyword %s/%s %g\n", keyword.word.c_str(), keyword.tag.c_str(),
                        keyword.weight);
        }
    } catch (const morvexa::ModelError& error) {
        // ModelError is caught ahead of any other std::exception. Both handlers print the message
        // and exit with 1.
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
