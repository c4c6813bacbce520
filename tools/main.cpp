// morvexa: train a model, analyse text, evaluate results.
#include <cstdio>
#include <string>
#include <vector>

#include "train/commands.h"

#ifndef MORVEXA_DEFAULT_MODEL
#define MORVEXA_DEFAULT_MODEL ""
#endif

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    std::vector<std::string> args(argv + (argc > 1 ? 2 : 1), argv + argc);
    if (command == "train") return morvexa::RunTrainCommand(args);
    if (command == "analyze") return morvexa::RunAnalyzeCommand(args, MORVEXA_DEFAULT_MODEL);
    if (command == "eval") return morvexa::RunEvalCommand(args);
    if (command == "extract") return morvexa::RunExtractCommand(args);
    std::fprintf(stderr,
                 "usage: morvexa <command> [arguments]\n"
                 "  train CORPUS OUTDIR [--days FIRST-LAST]   build a model directory\n"
                 "  analyze [--model DIR] [--no-tags] [FILE...]  UTF-8 lines in, word/tag lines out\n"
                 "  eval --gold GOLD --test TEST [--words LIST]   segmentation scores\n"
                 "  eval --tagged-gold CORPUS [--days A-B] --test TEST  word-and-tag scores\n"
                 "  extract CORPUS [--days A-B] [--words]        paragraph texts (or gold words)\n");
    return command.empty() || command == "help" || command == "--help" ? 0 : 2;
}
