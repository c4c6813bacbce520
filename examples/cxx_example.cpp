// Analyses one UTF-8 sentence with the C++ interface:
//   morvexa_cxx_example MODEL_DIR [SENTENCE]
#include <cstdio>
#include <exception>
#include <string>

#include "morvexa.hpp"
#include "morvexa_utf8.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MODEL_DIR [SENTENCE]\n", argv[0]);
        return 2;
    }
    const std::string sentence = argc > 2 ? argv[2] : "我们明天一起去公园散步。";
    try {
        morvexa::Library library(argv[1]);
        const std::string gbk = morvexa::Utf8ToGbk(sentence);
        std::printf("%s\n", morvexa::GbkToUtf8(library.Segment(gbk)).c_str());
        for (const morvexa::Word& word : library.Analyze(gbk)) {
            std::printf("%d\t%s\t%s\n", word.start, morvexa::GbkToUtf8(word.text).c_str(),
                        word.tag.c_str());
        }
        for (const morvexa::Keyword& keyword : library.Keywords(3)) {
            std::printf("keyword %s/%s %d\n", morvexa::GbkToUtf8(keyword.text).c_str(),
                        keyword.tag.c_str(), keyword.weight);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
