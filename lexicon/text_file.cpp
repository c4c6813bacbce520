#include "lexicon/text_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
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
void FileBytes::Release::operator()(uint8_t* block) const { std::free(block); }

FileBytes::Buffer FileBytes::Allocate(size_t size) {
    constexpr size_t kHugePageBytes = size_t{2} << 20;
    void* block = nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (size >= kHugePageBytes) {
        const size_t rounded = (size + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        block = std::aligned_alloc(kHugePageBytes, rounded);
        if (block != nullptr) madvise(block, rounded, MADV_HUGEPAGE);  // a hint; failure changes nothing
    }
#endif
    if (block == nullptr) block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    return Buffer(static_cast<uint8_t*>(block));
}

bool FileBytes::Read(const char* path) {
    buffer.reset();
    used = 0;
    if (path == nullptr) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), std::fclose);
    if (file == nullptr) return false;
    size_t expected = 0;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        const long end = std::ftell(file.get());
        constexpr long kLargestHint = 1L << 30;  // larger sizes are read in chunks
        if (end > 0 && end <= kLargestHint) expected = static_cast<size_t>(end);
    }
    std::rewind(file.get());
    constexpr size_t kChunkBytes = 65536;
    // One byte more than expected, so that reaching the end needs no second read.
    size_t capacity = expected + 1;
    Buffer data = Allocate(capacity);
    size_t filled = 0;
    for (;;) {
        const size_t want = capacity - filled;
        const size_t got = std::fread(data.get() + filled, 1, want, file.get());
        filled += got;
        if (got < want) {
            if (std::ferror(file.get()) != 0) return false;
            break;
        }
        const size_t largerCapacity = capacity + std::max(capacity, kChunkBytes);
        Buffer larger = Allocate(largerCapacity);
        std::memcpy(larger.get(), data.get(), filled);
        data = std::move(larger);
        capacity = largerCapacity;
    }
    buffer = std::move(data);
    used = filled;
    return true;
}

bool ReadFileBytes(const char* path, std::vector<uint8_t>* bytes) {
    if (bytes == nullptr) return false;
    FileBytes file;
    if (!file.Read(path)) return false;
    bytes->assign(file.data(), file.data() + file.size());
    return true;
}

namespace {

// Writes all of `size` bytes to `fd`, resuming after interrupted or partial
// writes; false on any error.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Creates a new file beside `path` ("path.tmp.PID.N"), so that a rename over
// `path` stays on one file system. Returns its descriptor and name, or -1.
int CreateTemporaryBeside(const std::string& path, std::string* name) {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = path + ".tmp." + std::to_string(static_cast<long>(::getpid())) + "." +
                std::to_string(counter.fetch_add(1));
        const int fd = ::open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Flushes the directory holding `path`, so that a rename into it is durable.
// File systems that cannot sync a directory are accepted as they are.
void SyncDirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string directory =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool WriteFileBytes(const char* path, const std::vector<uint8_t>& bytes) {
    if (path == nullptr || *path == '\0') return false;
    const std::string target(path);
    std::string temporary;
    const int fd = CreateTemporaryBeside(target, &temporary);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, bytes.data(), bytes.size());
    ok = ok && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncDirectoryOf(target);
    return true;
}

bool IsSameFile(const char* a, const char* b) {
    if (a == nullptr || b == nullptr) return false;
    struct stat first;
    struct stat second;
    if (::stat(a, &first) != 0 || ::stat(b, &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace morvexa
