// File analysis on the shipped model: the input is the source file (the first
// byte chooses tags). The result file must be what the string analysis gives
// for each piece of each line (pieces and zero bytes as the file reader cuts
// them), and a result that is the source itself must be refused untouched.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "morvexa.h"
#include "output/line_pieces.h"

using namespace morvexa_fuzz;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ScratchDir();
    InitOrExit(ShippedModelDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const int tagged = data[0] & 1;
    const std::string source = ScratchDir() + "/source.txt";
    const std::string result = ScratchDir() + "/result.txt";
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    WriteBytes(source, bytes);

    if (MORVEXA_FileProcess(source.c_str(), result.c_str(), tagged) != 1000000.0) {
        Violation("file analysis failed", bytes);
    }
    std::string expected;
    std::FILE* in = std::fopen(source.c_str(), "rb");
    if (in == nullptr) Violation("source vanished", bytes);
    morvexa::LinePieceReader reader(in);
    char piece[morvexa::LinePieceReader::kBufferBytes];
    size_t length;
    while ((length = reader.Next(piece)) > 0) {
        for (size_t begin = 0; begin < length;) {
            const size_t part = std::strlen(piece + begin);
            if (part > 0) expected += MORVEXA_ParagraphProcess(piece + begin, tagged);
            begin += part + 1;
        }
    }
    std::fclose(in);
    if (ReadBytes(result) != expected) Violation("result file differs from the string analysis", bytes);

    if (MORVEXA_FileProcess(source.c_str(), source.c_str(), tagged) != 0.0 ||
        ReadBytes(source) != bytes) {
        Violation("a file was analysed into itself", bytes);
    }
    return 0;
}
