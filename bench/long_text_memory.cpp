// Analyses one huge text without a sentence end through one entry point, for
// measuring peak memory from outside (bench/long_text_memory.sh runs it under
// /usr/bin/time -v):
//   long_text_memory MODEL ENTRY KIND MEGABYTES
//   ENTRY: string, tagged, records or instance (GBK through the C interface
//   and CMORVEXA30), tokens (UTF-8 through morvexa::Analyzer::Tokens) or
//   stream (the same tokens handed to a sink in batches);
//   KIND: letters (one run of 'a'), digits, chinese (a sentence repeated,
//   commas but no end).
// Prints the text size, the size of the result and a hash of its bytes (FNV-1a,
// 64 bits), for comparing the results of two builds.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "morvexa.h"
#include "morvexa.hpp"

namespace {

std::string MakeText(const std::string& kind, size_t bytes, bool utf8) {
    std::string piece = "a";
    if (kind == "digits") piece = "7";
    if (kind == "chinese" && utf8) piece = "我们明天一起去公园散步，王小明昨天在上海参观了新开的科技馆，";
    // 我们明天一起去公园散步，王小明昨天在上海参观了新开的科技馆，
    if (kind == "chinese" && !utf8) {
        piece =
            "\xCE\xD2\xC3\xC7\xC3\xF7\xCC\xEC\xD2\xBB\xC6\xF0\xC8\xA5\xB9\xAB\xD4\xB0\xC9\xA2"
            "\xB2\xBD\xA3\xAC\xCD\xF5\xD0\xA1\xC3\xF7\xD7\xF2\xCC\xEC\xD4\xDA\xC9\xCF\xBA\xA3"
            "\xB2\xCE\xB9\xDB\xC1\xCB\xD0\xC2\xBF\xAA\xB5\xC4\xBF\xC6\xBC\xBC\xB9\xDD\xA3\xAC";
    }
    std::string text;
    text.reserve(bytes + piece.size());
    while (text.size() + piece.size() <= bytes) text += piece;
    return text;
}

uint64_t Fnv1a(const void* bytes, size_t size, uint64_t hash = 14695981039346656037ull) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= static_cast<const unsigned char*>(bytes)[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: long_text_memory MODEL string|tagged|records|instance|tokens|stream "
                             "letters|digits|chinese MEGABYTES\n");
        return 2;
    }
    const std::string entry = argv[2];
    const std::string text =
        MakeText(argv[3], std::strtoul(argv[4], nullptr, 10) << 20, entry == "tokens" || entry == "stream");
    if (entry == "stream") {
        morvexa::Analyzer analyzer{morvexa::Model(argv[1])};
        uint64_t hash = 14695981039346656037ull;
        size_t count = 0;
        analyzer.Tokens(text, morvexa::Mode::kDefault, [&](std::vector<morvexa::Token>& batch) {
            count += batch.size();
            for (const morvexa::Token& t : batch) {
                hash = Fnv1a(t.text.data(), t.text.size(), hash);
                hash = Fnv1a(t.tag.data(), t.tag.size() + 1, hash);
            }
        });
        std::printf("stream %s: %zu text bytes, result %zu tokens, hash %016llx\n", argv[3], text.size(),
                    count, static_cast<unsigned long long>(hash));
        return 0;
    }
    if (entry == "tokens") {
        morvexa::Analyzer analyzer{morvexa::Model(argv[1])};
        const std::vector<morvexa::Token> tokens = analyzer.Tokens(text);
        uint64_t hash = 14695981039346656037ull;
        for (const morvexa::Token& t : tokens) {
            hash = Fnv1a(t.text.data(), t.text.size(), hash);
            hash = Fnv1a(t.tag.data(), t.tag.size() + 1, hash);
        }
        std::printf("tokens %s: %zu text bytes, result %zu tokens, hash %016llx\n", argv[3],
                    text.size(), tokens.size(), static_cast<unsigned long long>(hash));
        return 0;
    }
    if (!MORVEXA_Init(argv[1])) {
        std::fprintf(stderr, "cannot initialise from %s\n", argv[1]);
        return 1;
    }
    size_t result = 0;
    uint64_t hash = 0;
    if (entry == "string" || entry == "tagged") {
        const char* out = MORVEXA_ParagraphProcess(text.c_str(), entry == "tagged");
        result = out != nullptr ? std::strlen(out) : 0;
        hash = Fnv1a(out, result);
    } else if (entry == "records") {
        int count = 0;
        const WordResult* records = MORVEXA_ParagraphProcessA(text.c_str(), &count);
        result = static_cast<size_t>(count);
        hash = Fnv1a(records, result * sizeof(WordResult));
    } else {
        CMORVEXA30 instance;
        const char* out = instance.ParagraphProcess(text.c_str(), 1);
        result = out != nullptr ? std::strlen(out) : 0;
        hash = Fnv1a(out, result);
    }
    std::printf("%s %s: %zu text bytes, result %zu %s, hash %016llx\n", argv[2], argv[3],
                text.size(), result, entry == "records" ? "records" : "bytes",
                static_cast<unsigned long long>(hash));
    MORVEXA_Exit();
    return 0;
}
