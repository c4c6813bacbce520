// Runs a command of the morvexa program in the test process, with in-memory
// streams, for the tests of the commands and of the program's dispatch.
#ifndef MORVEXA_TESTS_TOOLS_COMMAND_RUNNER_H
#define MORVEXA_TESTS_TOOLS_COMMAND_RUNNER_H

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tools/commands.h"

namespace morvexa_test {

// The shipped model of the source tree.
inline const std::string kModel = (std::filesystem::path(MORVEXA_SOURCE_DIR) / "data").string();

struct CommandOutcome {
    int status = -1;
    std::string out, err;
};

// Runs `run` (a command, or the whole program) on `args` with `input` as
// standard input; the model lookup ends in the shipped model unless given.
template <class Run>
CommandOutcome RunInProcess(Run run, const std::vector<std::string>& args, const std::string& input = "",
                            const morvexa::ModelLookup& models = {"", "", kModel}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    morvexa::CommandContext context{in, out, err, models};
    CommandOutcome r;
    r.status = run(args, context);
    r.out = out.str();
    r.err = err.str();
    return r;
}

}  // namespace morvexa_test

#endif
