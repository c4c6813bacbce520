// The commands of the morvexa program. Each takes the arguments after its
// name and returns the process exit status: 0 success, 1 failure (a file
// that cannot be read, a model that cannot be loaded), 2 usage error.
#ifndef MORVEXA_TOOLS_COMMANDS_H
#define MORVEXA_TOOLS_COMMANDS_H

#include <iosfwd>
#include <string>
#include <vector>

namespace morvexa {

// Where the model is looked for when no --model is given, in this order:
// `environment` (MORVEXA_MODEL; used whenever set), then `installed` and
// `build` when they hold a model.
struct ModelLookup {
    std::string environment;
    std::string installed;
    std::string build;
};

// What a command reads and writes, and its defaults; the program passes
// std::cin, std::cout, std::cerr and its compiled-in model directories, and
// the descriptors of standard input and output, which the analysis reads and
// writes directly (-1: it uses `in` and `out`).
struct CommandContext {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    ModelLookup models;
    int inFd = -1;
    int outFd = -1;
};

// analyze [options] [FILE...]: lines of text in, one result per line out
// (also what the program does without a command).
int RunAnalyzeCommand(const std::vector<std::string>& args, CommandContext& context);
// dict build|lookup|prefixes ...: dictionary files and the core dictionary.
int RunDictCommand(const std::vector<std::string>& args, CommandContext& context);
// train CORPUS OUTDIR [--days FIRST-LAST] [--words LIST [--words-count N]]
int RunTrainCommand(const std::vector<std::string>& args, CommandContext& context);
// eval --gold GOLD --test TEST [--words WORDLIST] | eval --tagged-gold CORPUS --test TEST
int RunEvalCommand(const std::vector<std::string>& args, CommandContext& context);
// extract CORPUS [--days A-B] [--words]: the paragraphs' text (or gold words
// separated by two spaces), one per line, in UTF-8.
int RunExtractCommand(const std::vector<std::string>& args, CommandContext& context);

// newwords [--model DIR] [--min-count N] [FILE...]: the unknown words the
// engine joined in a text, with counts.
int RunNewWordsCommand(const std::vector<std::string>& args, CommandContext& context);

// The whole program: `args` are the arguments after the program name. A
// first argument that names no command starts the analysis with them all.
int RunProgram(const std::vector<std::string>& args, CommandContext& context);

}  // namespace morvexa

#endif
