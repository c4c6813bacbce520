/*
 * Provides two OutputSinks behind factory functions. Descriptor collects output in a 64
 * KiB-reserved string and writes it with write(2): after every Write for a terminal, pipe or
 * socket, otherwise once the buffer reaches 64 KiB. It keeps the first write error in errno_,
 * after which every Write and Finish fails. Stream forwards to an ostream and relies on its state.
 * Output is complete only after Finish, which flushes and, for an owned descriptor, closes it.
 */
#include "tools/output_sink.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

namespace morvexa {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

class Descriptor final : public OutputSink {
public:
    Descriptor(int fd, std::string name, bool owned) : fd_(fd), name_(std::move(name)), owned_(owned) {
        struct stat info;
        // The line-by-line choice is made once, at construction.
        perLine_ = isatty(fd) == 1 ||
                   (fstat(fd, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)));
        buffer_.reserve(kBufferSize);
    }
    ~Descriptor() override {
        if (owned_ && fd_ >= 0) close(fd_);
    }

    bool Write(std::string_view lines) override {
        // After a failure, further output is dropped.
        if (errno_ != 0) return false;
        buffer_.append(lines.data(), lines.size());
        // The threshold is checked after appending, so one large write can push the buffer past 64
        // KiB before it is flushed.
        if (perLine_ || buffer_.size() >= kBufferSize) return Flush();
        return true;
    }

    bool Finish() override {
        if (!Flush()) return false;
        if (owned_) {
            const int rc = close(fd_);
            // fd_ becomes -1 so that the destructor does not close the descriptor a second time.
            fd_ = -1;
            if (rc != 0) errno_ = errno;
        }
        return errno_ == 0;
    }

    bool LineByLine() const override { return perLine_; }
    std::string Failure() const override { return name_ + ": " + std::strerror(errno_); }

private:
    bool Flush() {
        std::size_t done = 0;
        // Partial writes continue with the rest, and EINTR is retried. The loop ends only when
        // everything is written or an error is recorded.
        while (errno_ == 0 && done < buffer_.size()) {
            const ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
            if (n > 0) done += static_cast<std::size_t>(n);
            else if (n < 0 && errno != EINTR) errno_ = errno;
        }
        // The buffer is emptied even on failure, so nothing is written twice.
        buffer_.clear();
        return errno_ == 0;
    }

    int fd_;
    std::string name_;
    bool owned_;
    bool perLine_ = false;
    int errno_ = 0;
    std::string buffer_;
};

class Stream final : public OutputSink {
public:
    Stream(std::ostream& out, std::string name) : out_(out), name_(std::move(name)) {}
    bool Write(std::string_view lines) override {
        out_.write(lines.data(), static_cast<std::streamsize>(lines.size()));
        return static_cast<bool>(out_);
    }
    bool Finish() override { return static_cast<bool>(out_.flush()); }
    // Stream output is never flushed line by line; Finish flushes it once.
    bool LineByLine() const override { return false; }
    std::string Failure() const override { return name_ + ": write error"; }

private:
    std::ostream& out_;
    std::string name_;
};

}  // namespace

std::unique_ptr<OutputSink> DescriptorSink(int fd, std::string name, bool owned) {
    return std::make_unique<Descriptor>(fd, std::move(name), owned);
}

std::unique_ptr<OutputSink> StreamSink(std::ostream& out, std::string name) {
    return std::make_unique<Stream>(out, std::move(name));
}

}  // namespace morvexa
