/*
 * Formats and throttles the progress bar and writes messages on the error stream. All public calls
 * take lock_, so the pipeline's threads can report at once.
 */
#include "tools/console.h"

#include <cstdio>
#include <ostream>

namespace morvexa {
namespace {

std::string Megabytes(std::uint64_t bytes) {
    char text[32];
    // Decimal megabytes: 2500000 bytes print as "2.5 MB".
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    return text;
}

std::string Duration(double seconds) {
    // Rounds to the nearest second as minutes:seconds, so 125.6 s prints as "2:06".
    const long s = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

}  // namespace

void Console::StartProgress(std::uint64_t totalBytes, bool terminal) {
    std::lock_guard<std::mutex> held(lock_);
    // 4u << 20 is 4194304 bytes. Below that, or off a terminal, Progress draws nothing, so total_
    // is nonzero whenever it divides.
    showing_ = terminal && totalBytes >= kProgressFrom;
    total_ = totalBytes;
    start_ = lastDraw_ = std::chrono::steady_clock::now();
}

void Console::Progress(std::uint64_t doneBytes) {
    std::lock_guard<std::mutex> held(lock_);
    if (!showing_) return;
    const auto now = std::chrono::steady_clock::now();
    // Redraws at most every 200 ms; the first draw is immediate.
    if (drawn_ && now - lastDraw_ < std::chrono::milliseconds(200)) return;
    lastDraw_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double speed = seconds > 0 ? static_cast<double>(doneBytes) / seconds : 0;
    const std::uint64_t done = doneBytes < total_ ? doneBytes : total_;
    const int percent = static_cast<int>(100.0 * static_cast<double>(done) / static_cast<double>(total_));
    std::string bar(30, ' ');
    // 50% fills 15 of the 30 cells.
    for (int i = 0; i < percent * 30 / 100; ++i) bar[static_cast<std::size_t>(i)] = '#';
    std::string left = "--:--";
    if (speed > 0) left = Duration(static_cast<double>(total_ - done) / speed);
    // \r returns to the line start and \x1b[K erases the rest of the line, so a shorter redraw
    // leaves no old characters.
    err_ << "\r[" << bar << "] " << percent << "% " << Megabytes(done) << " of " << Megabytes(total_)
         << ", " << Megabytes(static_cast<std::uint64_t>(speed)) << "/s, " << left << " left\x1b[K"
         << std::flush;
    drawn_ = true;
}

void Console::EndProgress() {
    std::lock_guard<std::mutex> held(lock_);
    ClearBar();
    showing_ = false;
}

void Console::Report(const std::string& message) {
    std::lock_guard<std::mutex> held(lock_);
    // The bar is cleared so the message starts on a clean line; the next Progress redraws the bar.
    ClearBar();
    err_ << prefix_ << message << '\n' << std::flush;
}

void Console::ClearBar() {
    if (!drawn_) return;
    err_ << "\r\x1b[K" << std::flush;
    drawn_ = false;
}

}  // namespace morvexa
