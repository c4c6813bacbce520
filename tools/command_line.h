// What every command does with its command line before its own work:
// parsing its option table, --help, --version and usage errors.
#ifndef MORVEXA_TOOLS_COMMAND_LINE_H
#define MORVEXA_TOOLS_COMMAND_LINE_H

#include <string>
#include <vector>

#include "tools/commands.h"
#include "tools/options.h"

namespace morvexa {

// The program's version line, "morvexa X.Y.Z".
std::string VersionLine();

// Reports a usage error of `command` ("morvexa CMD: reason" and a pointer to
// its help on the error stream) and returns the exit status 2.
int UsageError(CommandContext& context, const std::string& command, const std::string& reason);

// Parses the arguments of `command`. True when the command goes on with
// *parsed; false when it ends now with *status: 0 after printing `help` or
// the version, 2 after a usage error.
bool ParseCommandLine(const std::string& command, const std::vector<std::string>& args,
                      const std::vector<OptionRow>& table, const char* help,
                      CommandContext& context, ParsedOptions* parsed, int* status);

}  // namespace morvexa

#endif
