// The inputs of the analysis read as batches of lines. A batch ends when it
// is full or when the input has no further line ready (a pipe that waits
// for its writer), so that the results of a short input appear before its
// end; memory stays bounded by the batch limits whatever the input's size.
#ifndef MORVEXA_TOOLS_INPUT_LINES_H
#define MORVEXA_TOOLS_INPUT_LINES_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace morvexa {

// Bytes of one input: a file descriptor or an in-memory stream.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes, waiting until some are there. 0 at the end;
    // -1 with errno set on failure.
    virtual long Read(char* buffer, std::size_t size) = 0;
};

std::unique_ptr<ByteSource> DescriptorSource(int fd, bool owned);

// Opens a file for reading; -1 with the reason (strerror) in *reason when
// it cannot be opened or is a directory. *size is its size for a regular
// file, else 0.
int OpenInputFile(const std::string& path, std::uint64_t* size, std::string* reason);
std::unique_ptr<ByteSource> StreamSource(std::istream& in);

// Lines of one input, without their line feed (a carriage return before it
// is dropped) and without a leading UTF-8 byte order mark.
struct LineBatch {
    std::vector<std::string> lines;
    std::vector<std::uint64_t> offsets;  // byte offset of each line in its input
    std::uint64_t firstLine = 0;         // number of lines[0] in its input, from 1
    std::uint64_t firstInAll = 0;        // number of lines[0] over all inputs, from 1
    std::uint64_t bytes = 0;             // input bytes the batch covers
};

class LineSplitter {
public:
    static constexpr std::size_t kMaxLines = 256;
    static constexpr std::size_t kMaxBytes = 256 * 1024;

    explicit LineSplitter(ByteSource& source) : source_(source) {}

    // The next batch; false at the end of the input (or on a read error,
    // then ReadError() is the errno).
    bool Next(LineBatch* batch);

    bool HadByteOrderMark() const { return byteOrderMark_; }
    int ReadError() const { return readError_; }

private:
    bool Fill();  // reads more; false at the end or on an error
    void SkipByteOrderMark();
    void TakeLine(std::size_t end, std::size_t next, LineBatch* batch);

    ByteSource& source_;
    std::string buffer_;
    std::size_t begin_ = 0;       // start of the unread part of buffer_
    std::uint64_t offset_ = 0;    // input offset of buffer_[begin_]
    std::uint64_t lineNumber_ = 0;
    bool atStart_ = true, ended_ = false, byteOrderMark_ = false;
    int readError_ = 0;
};

}  // namespace morvexa

#endif
