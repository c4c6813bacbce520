// Whole-file and line-level reading, plus the byte helpers the model stores
// use to read and write their little-endian binary files.
#ifndef MORVEXA_LEXICON_TEXT_FILE_H
#define MORVEXA_LEXICON_TEXT_FILE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace morvexa {

// Size of the line buffer CountLines and the tag map loader read with: a
// line longer than kLineBufferSize - 1 bytes is read, and counted, in pieces.
constexpr int kLineBufferSize = 1000;

// Reads the whole file at `path` into a new buffer of size + 1 bytes whose
// last byte is zero, stores it in *buffer (release with delete[]) and returns
// the size in bytes. Returns 0 and stores null when the file cannot be opened,
// allocated for or fully read, and also for an empty file (0 means
// failure to callers, so no buffer is handed out then). A directory or other
// unreadable path also gives 0.
size_t ReadWholeFile(const char* path, char** buffer);

// Counts the lines of an open text file: each successful read of at most
// kLineBufferSize - 1 bytes counts once, so a last line without a line break
// counts and a very long line counts once per piece. Rewinds the file before
// and after counting. Returns 0 for an empty file or a null file; saturates
// at INT32_MAX.
int32_t CountLines(FILE* file);

// The whole contents of a file, read in one go, for the loaders of the model
// stores. The buffer is not cleared before it is read into, and a large one
// lies on huge pages where the system offers them: most of the time of
// loading a model went into first touches of fresh memory.
class FileBytes {
public:
    // Reads the whole file at `path`, replacing what was read before. Returns
    // false, leaving no bytes, when it cannot be opened or read (a directory
    // cannot be read); an empty file gives no bytes and true.
    bool Read(const char* path);

    const uint8_t* data() const { return buffer.get(); }
    size_t size() const { return used; }
    bool empty() const { return used == 0; }
    uint8_t operator[](size_t i) const { return buffer[i]; }

private:
    struct Release {
        void operator()(uint8_t* block) const;
    };
    using Buffer = std::unique_ptr<uint8_t[], Release>;
    // A block of at least `size` bytes, on huge pages when it is large.
    static Buffer Allocate(size_t size);

    Buffer buffer;
    size_t used = 0;
};

// Reads the whole file at `path` into *bytes (an empty file gives no bytes).
// Returns false, leaving *bytes unchanged, when it cannot be opened or read.
bool ReadFileBytes(const char* path, std::vector<uint8_t>* bytes);

// Replaces the file at `path` with `bytes` atomically: the bytes go to a new
// temporary file in the same directory, which is flushed to the disk and then
// renamed over `path` (a symbolic link at `path` is replaced, not followed).
// Returns false when any step fails; the temporary file is then removed and
// the previous file at `path`, if any, is left exactly as it was.
bool WriteFileBytes(const char* path, const std::vector<uint8_t>& bytes);

// True when both paths name one existing file (same device and inode), also
// through a hard link, a symbolic link or another spelling of the path.
bool IsSameFile(const char* a, const char* b);

// White space in word lists and tag files: space, \t, \n, \v, \f and \r.
inline bool IsBlankByte(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A token of a line: `length` bytes at `text`.
struct TextToken {
    const char* text = nullptr;
    size_t length = 0;
};

// Next white-space-delimited token of the NUL-terminated line at *cursor;
// moves *cursor just past it. The length is 0 when no token is left.
TextToken NextToken(const char** cursor);

// First white-space-delimited token of a NUL-terminated line; empty if none.
std::string FirstToken(const char* line);

// Little-endian int32 at `p` (no alignment needed).
inline int32_t GetLE32(const uint8_t* p) {
    const uint32_t v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                       (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    return static_cast<int32_t>(v);
}

// Appends `value` to `out` as 4 little-endian bytes.
inline void AppendLE32(std::vector<uint8_t>* out, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
    out->push_back(static_cast<uint8_t>(v >> 16));
    out->push_back(static_cast<uint8_t>(v >> 24));
}

}  // namespace morvexa

#endif
