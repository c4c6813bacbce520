// The subcommands of the morvexa program. Each takes the arguments after its
// name and returns the process exit status (0 success, 1 failure, 2 usage).
#ifndef MORVEXA_TRAIN_COMMANDS_H
#define MORVEXA_TRAIN_COMMANDS_H

#include <string>
#include <vector>

namespace morvexa {

// train CORPUS OUTDIR [--days FIRST-LAST]
int RunTrainCommand(const std::vector<std::string>& args);
// analyze [--model DIR] [--no-tags] [FILE...]   (UTF-8 in, UTF-8 out)
int RunAnalyzeCommand(const std::vector<std::string>& args, const std::string& defaultModel);
// eval --gold GOLD --test TEST [--words WORDLIST] [--gbk] | eval --tagged-gold CORPUS --test TEST
int RunEvalCommand(const std::vector<std::string>& args);
// extract CORPUS [--days A-B] [--words]: the paragraphs' text (or gold words
// separated by two spaces), one per line, in UTF-8.
int RunExtractCommand(const std::vector<std::string>& args);

}  // namespace morvexa

#endif
