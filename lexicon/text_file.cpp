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

bool ReadFileBytes(const char* path, std::vector<uint8_t>* bytes) {
    if (path == nullptr || bytes == nullptr) return false;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return false;
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        data.insert(data.end(), chunk, chunk + got);
        if (got < sizeof chunk) {
            ok = std::ferror(file) == 0;
            break;
        }
    }
    std::fclose(file);
    if (!ok) return false;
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
