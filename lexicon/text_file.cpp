#include "lexicon/text_file.h"

#include <climits>
#include <cstring>
#include <new>

namespace morvexa {

size_t ReadWholeFile(const char* path, char** buffer) {
    if (buffer == nullptr) return 0;
    *buffer = nullptr;
    // Read in chunks rather than trusting a size from seeking: that size is
    // meaningless for a directory or a pipe, and the read would fail anyway.
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes) || bytes.empty()) return 0;
    char* data = new (std::nothrow) char[bytes.size() + 1];
    if (data == nullptr) return 0;
    std::memcpy(data, bytes.data(), bytes.size());
    data[bytes.size()] = '\0';
    *buffer = data;
    return bytes.size();
}

int32_t CountLines(FILE* file) {
    if (file == nullptr) return 0;
    std::rewind(file);
    char line[kLineBufferSize];
    int32_t count = 0;
    while (std::fgets(line, kLineBufferSize, file) != nullptr) {
        if (count < INT32_MAX) ++count;
    }
    std::rewind(file);
    return count;
}

TextToken NextToken(const char** cursor) {
    const char* p = *cursor;
    while (*p != '\0' && IsBlankByte(static_cast<unsigned char>(*p))) ++p;
    TextToken token;
    token.text = p;
    while (*p != '\0' && !IsBlankByte(static_cast<unsigned char>(*p))) ++p;
    token.length = static_cast<size_t>(p - token.text);
    *cursor = p;
    return token;
}

std::string FirstToken(const char* line) {
    const TextToken token = NextToken(&line);
    return std::string(token.text, token.length);
}

// The size the file reports is only a hint for one read of the whole file:
// a directory or a pipe reports nothing useful (or something huge), and a
// file may change while it is read, so reading goes on in chunks until the
// end of the stream.
bool ReadFileBytes(const char* path, std::vector<uint8_t>* bytes) {
    if (path == nullptr || bytes == nullptr) return false;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    size_t expected = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        constexpr long kLargestHint = 1L << 30;  // larger sizes are read in chunks
        if (end > 0 && end <= kLargestHint) expected = static_cast<size_t>(end);
    }
    std::rewind(file);
    constexpr size_t kChunkBytes = 65536;
    std::vector<uint8_t> data;
    size_t used = 0;
    bool ok = true;
    // One byte more than expected, so that reaching the end needs no second read.
    size_t want = expected + 1;
    for (;;) {
        data.resize(used + want);
        const size_t got = std::fread(data.data() + used, 1, want, file);
        used += got;
        if (got < want) {
            ok = std::ferror(file) == 0;
            break;
        }
        want = kChunkBytes;
    }
    std::fclose(file);
    if (!ok) return false;
    data.resize(used);
    bytes->swap(data);
    return true;
}

bool WriteFileBytes(const char* path, const std::vector<uint8_t>& bytes) {
    if (path == nullptr) return false;
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr) return false;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

}  // namespace morvexa
