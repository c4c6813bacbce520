// The morvexa program: its commands by name, help and version.
#include <ostream>

#include "tools/command_line.h"
#include "tools/commands.h"

namespace morvexa {
namespace {

// The overview printed for "help", "--help" or "-h" when no command name follows; each command's
// own usage comes from running that command with "--help".
const char* const kProgramUsage =
    "usage: morvexa [options] [FILE...]\n"
    "       morvexa <command> [options] [arguments]\n"
    "\n"
    "Chinese word segmentation and part-of-speech tagging. Without a command,\n"
    "morvexa analyses the FILEs or standard input, as 'morvexa analyze' does\n"
    "(its options: 'morvexa analyze --help').\n"
    "\n"
    "commands:\n"
    "  analyze   segment and tag text (text, tsv, json or conll output)\n"
    "  dict      build a dictionary file; look words up in the core dictionary\n"
    "  train     build a model directory from a tagged corpus\n"
    "  eval      score a segmentation (or words and tags) against a gold standard\n"
    "  extract   print the texts (or gold words) of a tagged corpus\n"
    "  newwords  list the unknown words the engine joined in a text, with counts\n"
    "  help      show this overview, or 'morvexa help COMMAND' for a command\n"
    "\n"
    "Every command explains itself with --help, e.g. 'morvexa analyze --help';\n"
    "-V or --version shows the version.\n"
    "Exit status: 0 success, 1 failure, 2 usage error.\n";

using Command = int (*)(const std::vector<std::string>&, CommandContext&);

// Maps each command name to its handler. "help" has no row here, because RunProgram handles it
// before any lookup.
const struct {
    const char* name;
    Command run;
} kCommands[] = {
    {"analyze", RunAnalyzeCommand}, {"dict", RunDictCommand},       {"train", RunTrainCommand},
    {"eval", RunEvalCommand},       {"extract", RunExtractCommand}, {"newwords", RunNewWordsCommand},
};

// Scans kCommands in order for an exact, case-sensitive match and returns nullptr for any other
// name, so a caller can tell a command from a file name or an option.
Command FindCommand(const std::string& name) {
    for (const auto& command : kCommands) {
        if (name == command.name) return command.run;
    }
    return nullptr;
}

}  // namespace

// The checks run in order: no arguments means analyze on standard input; "help NAME" shows that
// command's help; then the help and version flags; then a known command, which gets the arguments
// after its name. Anything else goes to analyze with every argument, the first one included, so
// "morvexa a.txt" analyses a.txt.
int RunProgram(const std::vector<std::string>& args, CommandContext& context) {
    if (args.empty()) return RunAnalyzeCommand(args, context);
    const std::string& first = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (first == "help" && !rest.empty()) {
        const Command command = FindCommand(rest[0]);
        if (command == nullptr) return UsageError(context, "", "unknown command '" + rest[0] + "'");
        // The command sees only "--help", so in "help analyze x" the "x" is ignored.
        return command({"--help"}, context);
    }
    if (first == "help" || first == "--help" || first == "-h") {
        context.out << kProgramUsage;
        return 0;
    }
    if (first == "--version" || first == "-V") {
        context.out << VersionLine() << "\n";
        return 0;
    }
    if (const Command command = FindCommand(first)) return command(rest, context);
    return RunAnalyzeCommand(args, context);
}

}  // namespace morvexa
