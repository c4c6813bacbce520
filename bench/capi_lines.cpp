// Whole-process throughput of the C interface on GBK text, for
// bench/compare.sh: analyses standard input line by line with
// MORVEXA_ParagraphProcess and writes one result line per input line.
//   capi_lines BASE_DIR [0|1] < text.gbk > result.gbk
// BASE_DIR holds Configure.xml; the second argument switches tags off (0) or
// on (1, the default). Exit status 1 when the model does not load.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "morvexa.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: capi_lines BASE_DIR [0|1] < text.gbk\n");
        return 2;
    }
    const int tagged = argc == 3 ? std::atoi(argv[2]) : 1;
    if (!MORVEXA_Init(argv[1])) {
        std::fprintf(stderr, "capi_lines: cannot load the model from %s\n", argv[1]);
        return 1;
    }
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, stdin)) >= 0) {
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
        const char* result = MORVEXA_ParagraphProcess(line, tagged);
        std::fputs(result, stdout);
        std::fputc('\n', stdout);
    }
    std::free(line);
    MORVEXA_Exit();
    return 0;
}
