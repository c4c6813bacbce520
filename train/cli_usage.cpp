/*
 * Holds the top-level usage text that the program prints for its help command and for errors.
 */
#include "train/commands.h"

namespace morvexa {

// Returns a string literal with static storage, so callers may keep the pointer and must not free
// it.
const char* ProgramUsage() {
    return "usage: morvexa <command> [options] [arguments]\n"
           "\n"
           "Chinese word segmentation and part-of-speech tagging.\n"
           "\n"
           "commands:\n"
           "  analyze   segment and tag UTF-8 text (text, tsv or json output)\n"
           "  dict      build a dictionary file; look words up in the core dictionary\n"
           "  train     build a model directory from a tagged corpus\n"
           "  eval      score a segmentation (or words and tags) against a gold standard\n"
           "  extract   print the texts (or gold words) of a tagged corpus\n"
           "  help      show this overview, or 'morvexa help COMMAND' for a command\n"
           "\n"
           "Every command explains itself with --help, e.g. 'morvexa analyze --help'.\n"
           "Exit status: 0 success, 1 failure, 2 usage error.\n";
}

}  // namespace morvexa
