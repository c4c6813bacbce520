// The analysis's messages on the error stream, and its progress bar: drawn
// when the error stream is a terminal and the input files are large, so that
// nothing else ever appears there on success.
#ifndef MORVEXA_TOOLS_CONSOLE_H
#define MORVEXA_TOOLS_CONSOLE_H

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>

namespace morvexa {

class Console {
public:
    // Inputs of at least this many bytes show progress.
    static constexpr std::uint64_t kProgressFrom = 4u << 20;

    // `prefix` starts every message ("morvexa: ").
    Console(std::ostream& err, std::string prefix) : err_(err), prefix_(std::move(prefix)) {}

    // Shows progress over `totalBytes` of input when `terminal`.
    void StartProgress(std::uint64_t totalBytes, bool terminal);
    // `doneBytes` of the input are analysed and written.
    void Progress(std::uint64_t doneBytes);
    // Removes the bar.
    void EndProgress();

    // One line: the prefix and `message`.
    void Report(const std::string& message);

private:
    void ClearBar();

    std::ostream& err_;
    std::string prefix_;
    std::mutex lock_;
    bool showing_ = false, drawn_ = false;
    std::uint64_t total_ = 0;
    std::chrono::steady_clock::time_point start_, lastDraw_;
};

}  // namespace morvexa

#endif
