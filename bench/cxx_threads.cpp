// How the C++ API scales from one worker to two on this machine: the lines
// of a UTF-8 file analysed with morvexa::Analyzer::Tokens (what the Python
// package calls per line), by 1 and by 2 threads of one process (one
// Analyzer each over one Model), or by 1 and by 2 forked processes.
//   cxx_threads BASE_DIR TEXT.utf8 [--seconds S] [--repeat N] [--processes]
// The lines (split at CR, LF or CRLF) are repeated so that one pass of one
// worker takes at least S seconds (1); each figure is the best of N passes
// (3); the workers cut equal contiguous shares. Prints characters per second
// for 1 and 2 workers (with the CPU time they took: more CPU per character
// with two workers than with one is what the two cores cost each other),
// and the ratio of 2 to 1, best against best and per pair (the one-worker
// and two-worker passes are taken in turn).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "morvexa.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> ReadLines(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const std::string text = content.str();
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::size_t CodePoints(const std::string& utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Analyses lines [begin, end) of `lines` repeated `copies` times; returns the
// number of tokens so that the work cannot be left out.
std::size_t Work(morvexa::Analyzer& analyzer, const std::vector<std::string>& lines, std::size_t copies,
                 std::size_t begin, std::size_t end) {
    std::size_t tokens = 0;
    for (std::size_t c = 0; c < copies; ++c) {
        for (std::size_t i = begin; i < end; ++i) tokens += analyzer.Tokens(lines[i]).size();
    }
    return tokens;
}

// CPU seconds (user and system) of this process's threads, or of its
// children that have ended.
double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct PassTime {
    double wall = 0;
    double cpu = 0;
};

// Wall and CPU seconds for `workers` workers to cut their shares of the
// repeated lines: the copies are split among the workers (each takes
// copies/workers of them), so the total work is the same for 1 and 2.
PassTime Pass(const morvexa::Model& model, const std::vector<std::string>& lines, std::size_t copies,
            int workers, bool processes) {
    std::vector<morvexa::Analyzer> analyzers;
    for (int w = 0; w < workers; ++w) analyzers.emplace_back(model);
    for (auto& a : analyzers) Work(a, lines, 1, 0, std::min<std::size_t>(lines.size(), 200));  // warm up
    const int who = processes ? RUSAGE_CHILDREN : RUSAGE_SELF;
    const double cpuStart = CpuSeconds(who);
    const auto start = Clock::now();
    if (processes) {
        std::vector<pid_t> children;
        for (int w = 0; w < workers; ++w) {
            const pid_t child = fork();
            if (child == 0) {
                const std::size_t share = copies / static_cast<std::size_t>(workers);
                _exit(Work(analyzers[static_cast<std::size_t>(w)], lines, share, 0, lines.size()) == 0 ? 1 : 0);
            }
            children.push_back(child);
        }
        for (pid_t child : children) waitpid(child, nullptr, 0);
    } else {
        std::vector<std::thread> threads;
        std::vector<std::size_t> counts(static_cast<std::size_t>(workers));
        for (int w = 0; w < workers; ++w) {
            threads.emplace_back([&, w] {
                const std::size_t share = copies / static_cast<std::size_t>(workers);
                counts[static_cast<std::size_t>(w)] =
                    Work(analyzers[static_cast<std::size_t>(w)], lines, share, 0, lines.size());
            });
        }
        for (auto& t : threads) t.join();
        if (counts[0] == 0) std::fprintf(stderr, "no tokens\n");
    }
    return PassTime{std::chrono::duration<double>(Clock::now() - start).count(), CpuSeconds(who) - cpuStart};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: cxx_threads BASE_DIR TEXT.utf8 [--seconds S] [--repeat N] [--processes]\n");
        return 2;
    }
    double seconds = 1.0;
    int repeat = 3;
    bool processes = false;
    for (int i = 3; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--processes") == 0) {
            processes = true;
        } else {
            std::fprintf(stderr, "cxx_threads: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    try {
        const morvexa::Model model(argv[1]);
        const std::vector<std::string> lines = ReadLines(argv[2]);
        std::size_t chars = 0;
        for (const std::string& line : lines) chars += CodePoints(line);
        // Copies for one pass of one worker of at least `seconds`; even, so two workers share them equally.
        const double once = Pass(model, lines, 1, 1, false).wall;
        std::size_t copies = static_cast<std::size_t>(std::ceil(seconds / std::max(once, 1e-6)));
        copies += copies % 2;
        std::printf("%s: %zu lines, %zu characters, %zu copies; %s\n", argv[2], lines.size(), chars, copies,
                    processes ? "processes" : "threads");
        PassTime best[3];
        std::vector<double> ratios;
        for (int r = 0; r < repeat; ++r) {
            PassTime pair[3];
            for (int workers = 1; workers <= 2; ++workers) {
                pair[workers] = Pass(model, lines, copies, workers, processes);
                if (best[workers].wall == 0 || pair[workers].wall < best[workers].wall) best[workers] = pair[workers];
            }
            ratios.push_back(pair[1].wall / pair[2].wall);
        }
        const double work = static_cast<double>(chars * copies);
        for (int workers = 1; workers <= 2; ++workers) {
            std::printf("%d worker%s  %10.0f chars/s  (%10.0f chars per CPU-s)\n", workers, workers == 1 ? " " : "s",
                        work / best[workers].wall, work / best[workers].cpu);
        }
        std::sort(ratios.begin(), ratios.end());
        const std::size_t mid = ratios.size() / 2;
        const double median = ratios.size() % 2 == 1 ? ratios[mid] : (ratios[mid - 1] + ratios[mid]) / 2;
        std::printf("2 / 1: %.2fx best against best; pairs: median %.2fx (%.2f-%.2f)\n", best[1].wall / best[2].wall,
                    median, ratios.front(), ratios.back());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cxx_threads: %s\n", error.what());
        return 1;
    }
    return 0;
}
