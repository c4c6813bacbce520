/*
 * Shared command-line handling: the program's version line, usage errors with exit status 2, and
 * the early exits for --help and --version.
 */
#include "tools/command_line.h"

#include <ostream>

#ifndef MORVEXA_VERSION
// Builds that do not define MORVEXA_VERSION report "morvexa unknown".
#define MORVEXA_VERSION "unknown"
#endif

namespace morvexa {

std::string VersionLine() { return std::string("morvexa ") + MORVEXA_VERSION; }

int UsageError(CommandContext& context, const std::string& command, const std::string& reason) {
    // With command "dict" this prints "morvexa dict: reason" and "Try 'morvexa dict --help'."; an
    // empty command points to "morvexa help".
    const std::string name = command.empty() ? "morvexa" : "morvexa " + command;
    context.err << name << ": " << reason << "\n"
                << "Try '" << (command.empty() ? "morvexa help" : name + " --help") << "'.\n";
    return 2;
}

bool ParseCommandLine(const std::string& command, const std::vector<std::string>& args,
                      const std::vector<OptionRow>& table, const char* help,
                      CommandContext& context, ParsedOptions* parsed, int* status) {
    std::string error;
    if (!ParseOptions(args, table, parsed, &error)) {
        *status = UsageError(context, command, error);
        return false;
    }
    // --help is checked before --version, so it wins when both are given.
    if (parsed->Has("help")) {
        context.out << help;
        *status = 0;
        return false;
    }
    if (parsed->Has("version")) {
        context.out << VersionLine() << "\n";
        *status = 0;
        return false;
    }
    return true;
}

}  // namespace morvexa
