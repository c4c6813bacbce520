// The subcommands of the morvexa program. Each takes the arguments after its
// name and returns the process exit status: 0 success, 1 failure (a file
// that cannot be read, a model that cannot be loaded), 2 usage error.
#ifndef MORVEXA_TRAIN_COMMANDS_H
#define MORVEXA_TRAIN_COMMANDS_H

#include <iosfwd>
#include <string>
#include <vector>

#include "train/cli_engine.h"

namespace morvexa {

// Where a command reads its standard input and writes its results and
// messages; the program passes std::cin, std::cout and std::cerr.
struct CommandIo {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
};

// analyze [options] [FILE...]: UTF-8 lines in, one result per line out.
// `models` are the places searched without --model (see FindModel).
int RunAnalyzeCommand(const std::vector<std::string>& args, const ModelPlaces& models,
                      CommandIo io);
// dict build|lookup|prefixes ...: dictionary files and the core dictionary.
int RunDictCommand(const std::vector<std::string>& args, const ModelPlaces& models,
                   CommandIo io);
// train CORPUS OUTDIR [--days FIRST-LAST] [--words LIST [--words-count N]]
int RunTrainCommand(const std::vector<std::string>& args);
// eval --gold GOLD --test TEST [--words WORDLIST] | eval --tagged-gold CORPUS --test TEST
// (scores on io.out; io.in is not read)
int RunEvalCommand(const std::vector<std::string>& args, CommandIo io);
// extract CORPUS [--days A-B] [--words]: the paragraphs' text (or gold words
// separated by two spaces), one per line, in UTF-8, on io.out.
int RunExtractCommand(const std::vector<std::string>& args, CommandIo io);

// The program's overview of its commands.
const char* ProgramUsage();

}  // namespace morvexa

#endif
