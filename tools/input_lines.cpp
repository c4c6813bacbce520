/*
 * Reads one input through a ByteSource, either a file descriptor or an istream, and LineSplitter
 * cuts it into batches of lines. Next looks for line feeds in buffer_, calls Fill for more input
 * only while the batch is still empty, and hands each line to TakeLine, which records its offset
 * and number. The byte order mark is checked once, before the first batch. begin_ marks the
 * consumed front of buffer_, which Fill drops before each read, and offset_ and lineNumber_ carry
 * across batches.
 */
#include "tools/input_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>
#include <string>
#include <utility>

namespace morvexa {
namespace {

class Descriptor final : public ByteSource {
public:
    Descriptor(int fd, bool owned) : fd_(fd), owned_(owned) {}
    ~Descriptor() override {
        if (owned_) close(fd_);
    }
    long Read(char* buffer, std::size_t size) override {
        for (;;) {
            const ssize_t n = read(fd_, buffer, size);
            // A read interrupted by a signal is retried. Any other failure returns -1 with errno
            // left set.
            if (n >= 0 || errno != EINTR) return static_cast<long>(n);
        }
    }

private:
    int fd_;
    bool owned_;
};

class Stream final : public ByteSource {
public:
    explicit Stream(std::istream& in) : in_(in) {}
    long Read(char* buffer, std::size_t size) override {
        in_.read(buffer, static_cast<std::streamsize>(size));
        // Only bad() counts as failure. A short read at the end of data sets eof and fail, and
        // gcount then gives the bytes read, or 0 at the end.
        if (in_.bad()) {
            errno = EIO;
            return -1;
        }
        return static_cast<long>(in_.gcount());
    }

private:
    std::istream& in_;
};

constexpr std::size_t kReadSize = 64 * 1024;

}  // namespace

std::unique_ptr<ByteSource> DescriptorSource(int fd, bool owned) {
    return std::make_unique<Descriptor>(fd, owned);
}

int OpenInputFile(const std::string& path, std::uint64_t* size, std::string* reason) {
    *size = 0;
    // O_CLOEXEC keeps the descriptor from passing to programs this process starts.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return -1;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        *reason = std::strerror(S_ISDIR(info.st_mode) ? EISDIR : errno);
        close(fd);
        return -1;
    }
    // Pipes and other non-regular files report size 0.
    if (S_ISREG(info.st_mode)) *size = static_cast<std::uint64_t>(info.st_size);
    return fd;
}

std::unique_ptr<ByteSource> StreamSource(std::istream& in) { return std::make_unique<Stream>(in); }

bool LineSplitter::Fill() {
    if (ended_) return false;
    if (begin_ > 0) {
        // Dropping the consumed front first keeps the buffer to the unfinished line plus one read.
        buffer_.erase(0, begin_);
        begin_ = 0;
    }
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kReadSize);
    const long n = source_.Read(&buffer_[kept], kReadSize);
    // The buffer shrinks back to what was actually read; a failed read adds nothing.
    buffer_.resize(kept + static_cast<std::size_t>(n > 0 ? n : 0));
    // Once ended_ is set, every later Fill returns false at once.
    if (n < 0) readError_ = errno;
    if (n <= 0) ended_ = true;
    return n > 0;
}

void LineSplitter::TakeLine(std::size_t end, std::size_t next, LineBatch* batch) {
    std::size_t lineEnd = end;
    // The carriage return is dropped only when it lies inside the line, so "\r\n" gives an empty
    // line.
    if (lineEnd > begin_ && buffer_[lineEnd - 1] == '\r') --lineEnd;
    if (batch->lines.empty()) batch->firstLine = lineNumber_ + 1;
    batch->offsets.push_back(offset_);
    batch->bytes += next - begin_;
    offset_ += next - begin_;
    // Here buffer_ becomes the line itself: the tail after the feed is saved first, then the
    // buffer is cut at the line end and stripped of its consumed front.
    if (lineEnd - begin_ >= kMaxBytes) {
        // A line that fills a batch takes the buffer itself: a long line is
        // never held twice.
        std::string rest(buffer_, next);
        buffer_.resize(lineEnd);
        buffer_.erase(0, begin_);
        batch->lines.push_back(std::move(buffer_));
        buffer_ = std::move(rest);
        begin_ = 0;
    } else {
        batch->lines.emplace_back(buffer_, begin_, lineEnd - begin_);
        begin_ = next;
    }
    ++lineNumber_;
}

void LineSplitter::SkipByteOrderMark() {
    static const std::string kMark = "\xEF\xBB\xBF";
    atStart_ = false;
    // Wait for three bytes while what came so far may start a mark.
    while (buffer_.size() - begin_ < kMark.size() &&
           kMark.compare(0, buffer_.size() - begin_, buffer_, begin_, std::string::npos) == 0 && Fill()) {
    }
    // If the input ends before three bytes arrive, a partial mark is left in place as text.
    if (buffer_.compare(begin_, kMark.size(), kMark) == 0) {
        byteOrderMark_ = true;
        begin_ += kMark.size();
        offset_ += kMark.size();
    }
}

bool LineSplitter::Next(LineBatch* batch) {
    batch->lines.clear();
    batch->offsets.clear();
    batch->bytes = 0;
    std::size_t batchBytes = 0;
    if (atStart_) SkipByteOrderMark();
    // The limit is tested before each line, so a batch can exceed kMaxBytes by its last line.
    // batchBytes leaves out line feeds.
    while (batch->lines.size() < kMaxLines && batchBytes < kMaxBytes) {
        const std::size_t feed = buffer_.find('\n', begin_);
        if (feed != std::string::npos) {
            batchBytes += feed - begin_;
            TakeLine(feed, feed + 1, batch);
            continue;
        }
        // No whole line is ready: hand over what the batch holds before
        // waiting for more input.
        if (!batch->lines.empty()) break;
        if (Fill()) continue;
        // This point is reached only with an empty batch at the end of the input, so a final line
        // without a line feed forms a batch of its own.
        if (begin_ < buffer_.size()) TakeLine(buffer_.size(), buffer_.size(), batch);
        break;
    }
    return !batch->lines.empty();
}

}  // namespace morvexa
