#include "lexicon/text_file.h"

#include <climits>
#include <new>

namespace morvexa {

namespace {

// Size of an open file in bytes, or -1 when the file system cannot tell.
long OpenFileSize(FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    const long size = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0) return -1;
    return size;
}

}  // namespace

size_t ReadWholeFile(const char* path, char** buffer) {
    if (buffer == nullptr) return 0;
    *buffer = nullptr;
    if (path == nullptr) return 0;
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) return 0;
    const long size = OpenFileSize(file);
    if (size <= 0) {
        std::fclose(file);
        return 0;
    }
    const size_t byteCount = static_cast<size_t>(size);
    char* data = new (std::nothrow) char[byteCount + 1];
    if (data == nullptr) {
        std::fclose(file);
        return 0;
    }
    const size_t got = std::fread(data, 1, byteCount, file);
    std::fclose(file);
    if (got != byteCount) {
        delete[] data;
        return 0;
    }
    data[byteCount] = '\0';
    *buffer = data;
    return byteCount;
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
