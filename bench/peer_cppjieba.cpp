// Whole-process driver of the peer cppjieba for bench/compare.sh (compiled by
// that script against headers it obtains at run time; not part of the build).
//   peer_cppjieba DICT_DIR [tags|words] < text.utf8 > result.utf8
// MixSegment (dictionary plus HMM) cuts each input line; with "tags" its
// PosTagger tags the words ("word/tag word/tag ..."), with "words" the words
// are written separated by spaces. One output line per input line.
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "cppjieba/MixSegment.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: peer_cppjieba DICT_DIR tags|words < text\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    const bool tags = std::string(argv[2]) == "tags";
    cppjieba::MixSegment segment(dir + "jieba.dict.utf8", dir + "hmm_model.utf8", dir + "user.dict.utf8");
    std::ios::sync_with_stdio(false);
    std::string line;
    std::string out;
    std::vector<std::string> words;
    std::vector<std::pair<std::string, std::string>> tagged;
    while (std::getline(std::cin, line)) {
        out.clear();
        if (tags) {
            tagged.clear();  // Tag appends to what the vector holds
            segment.Tag(line, tagged);
            for (size_t i = 0; i < tagged.size(); ++i) {
                if (i > 0) out += ' ';
                out += tagged[i].first;
                out += '/';
                out += tagged[i].second;
            }
        } else {
            segment.Cut(line, words, true);
            for (size_t i = 0; i < words.size(); ++i) {
                if (i > 0) out += ' ';
                out += words[i];
            }
        }
        out += '\n';
        std::cout << out;
    }
    return 0;
}
