// Where the analysis writes: a file descriptor (standard output or -o FILE)
// or an in-memory stream. Output into a pipe, socket or terminal is written
// out line by line, so that a reader sees each result at once; into a
// regular file or a device it is buffered, for speed.
#ifndef MORVEXA_TOOLS_OUTPUT_SINK_H
#define MORVEXA_TOOLS_OUTPUT_SINK_H

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace morvexa {

class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Takes the output of whole lines (or of a long line, part by part).
    // False once writing failed.
    virtual bool Write(std::string_view lines) = 0;
    // Writes out what is buffered (and closes a file of its own); false
    // once writing failed.
    virtual bool Finish() = 0;
    // True when each line is written out as soon as it is given.
    virtual bool LineByLine() const = 0;
    // The reason of the failure ("NAME: strerror").
    virtual std::string Failure() const = 0;
};

// `name` names the output in messages. `owned`: close the descriptor at
// Finish (a file opened for -o), so that a failed close is reported.
std::unique_ptr<OutputSink> DescriptorSink(int fd, std::string name, bool owned);
std::unique_ptr<OutputSink> StreamSink(std::ostream& out, std::string name);

}  // namespace morvexa

#endif
