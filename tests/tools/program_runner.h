// Runs the built morvexa program as a process, for the tests of what it does
// as a whole: standard input from a string, standard output and error
// captured, exit status; or with both ends as pipes kept open.
#ifndef MORVEXA_TESTS_TOOLS_PROGRAM_RUNNER_H
#define MORVEXA_TESTS_TOOLS_PROGRAM_RUNNER_H

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/scratch_file.h"

extern char** environ;

namespace morvexa_test {

struct Outcome {
    int status = -1;  // exit status; 128 + signal when killed
    std::string out, err;
};

inline int WaitStatus(pid_t pid) {
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid) return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

inline std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return argv;
}

// Runs `command` (program first) with `input` on standard input, in `dir`
// when given; `outPath` replaces the captured standard output (e.g.
// "/dev/full").
inline Outcome RunProcess(std::vector<std::string> command, const std::string& input,
                      const std::string& dir = "", const std::string& outPath = "") {
    ScratchFile in(".in"), out(".out"), err(".err");
    WriteFileText(in.path(), input);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.path(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.empty() ? out.path() : outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.path(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<char*> argv = Argv(command);
    pid_t pid = 0;
    Outcome r;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) r.status = WaitStatus(pid);
    posix_spawn_file_actions_destroy(&actions);
    r.out = ReadFileText(out.path());
    r.err = ReadFileText(err.path());
    return r;
}

// The program with both standard input and output as pipes that stay open
// until Close.
class PipedProcess {
public:
    explicit PipedProcess(std::vector<std::string> command) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv = Argv(command);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
    }
    ~PipedProcess() { Close(); }

    bool Write(const std::string& text) {
        return write(toChild_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    // The output up to and including the first line feed, waiting at most
    // `seconds`; what came so far when it times out.
    std::string ReadLine(int seconds) {
        std::string line;
        pollfd p{fromChild_, POLLIN, 0};
        while (line.find('\n') == std::string::npos && poll(&p, 1, seconds * 1000) == 1) {
            char c[256];
            const ssize_t n = read(fromChild_, c, sizeof c);
            if (n <= 0) break;
            line.append(c, static_cast<size_t>(n));
        }
        return line;
    }

    // Closes standard input and waits; the exit status.
    int Close() {
        if (toChild_ >= 0) close(toChild_);
        toChild_ = -1;
        int status = -1;
        if (pid_ > 0) status = WaitStatus(pid_);
        pid_ = -1;
        if (fromChild_ >= 0) close(fromChild_);
        fromChild_ = -1;
        return status;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
};

}  // namespace morvexa_test

#endif
