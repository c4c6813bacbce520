// Dumps what the C interface returns for each line of a GBK text, so that
// bench/record_baseline.sh and bench/identical.sh can compare the strings and
// the 32-byte records byte for byte:
//   capi_dump BASE_DIR tagged|untagged|records < text.gbk > dump
// tagged and untagged write MORVEXA_ParagraphProcess's string for each line;
// records writes, for each line, every MORVEXA_ParagraphProcessA record as
// the hex of its 32 bytes, separated by spaces. One output line per input
// line. Exit status 1 when the model does not load, 2 on bad arguments.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "morvexa.h"

namespace {

void WriteRecords(const char* line) {
    int count = 0;
    const WordResult* records = MORVEXA_ParagraphProcessA(line, &count);
    for (int i = 0; i < count; ++i) {
        unsigned char bytes[sizeof(WordResult)];
        std::memcpy(bytes, &records[i], sizeof bytes);
        if (i > 0) std::fputc(' ', stdout);
        for (unsigned char byte : bytes) std::fprintf(stdout, "%02x", byte);
    }
    std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[2], "tagged") != 0 && std::strcmp(argv[2], "untagged") != 0 &&
                      std::strcmp(argv[2], "records") != 0)) {
        std::fprintf(stderr, "usage: capi_dump BASE_DIR tagged|untagged|records < text.gbk\n");
        return 2;
    }
    if (!MORVEXA_Init(argv[1])) {
        std::fprintf(stderr, "capi_dump: cannot load the model from %s\n", argv[1]);
        return 1;
    }
    const bool records = std::strcmp(argv[2], "records") == 0;
    const int tagged = std::strcmp(argv[2], "tagged") == 0 ? 1 : 0;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, stdin)) >= 0) {
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
        if (records) {
            WriteRecords(line);
        } else {
            std::fputs(MORVEXA_ParagraphProcess(line, tagged), stdout);
            std::fputc('\n', stdout);
        }
    }
    std::free(line);
    MORVEXA_Exit();
    return 0;
}
