// morvexa: analyse text, look into dictionaries, train and evaluate models.
#include <iostream>
#include <string>
#include <vector>

#include "train/commands.h"

namespace {

// Set by the build: where `cmake --install` puts the model, and the source tree's model.
const morvexa::ModelPlaces kModels{MORVEXA_INSTALLED_MODEL_DIR, MORVEXA_INSTALLED_MODEL_FROM_PROGRAM,
                                   MORVEXA_BUILD_MODEL_DIR};

int RunCommand(const std::string& command, const std::vector<std::string>& args) {
    morvexa::CommandIo io{std::cin, std::cout, std::cerr};
    if (command == "analyze") return morvexa::RunAnalyzeCommand(args, kModels, io);
    if (command == "dict") return morvexa::RunDictCommand(args, kModels, io);
    if (command == "train") return morvexa::RunTrainCommand(args);
    if (command == "eval") return morvexa::RunEvalCommand(args, io);
    if (command == "extract") return morvexa::RunExtractCommand(args, io);
    std::cerr << "morvexa: unknown command '" << command << "'\n"
              << "Try 'morvexa help'.\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    if (argc < 2) {
        std::cerr << morvexa::ProgramUsage();
        return 2;
    }
    const std::string command = argv[1];
    std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "help" || command == "--help" || command == "-h") {
        if (command == "help" && !args.empty()) return RunCommand(args[0], {"--help"});
        std::cout << morvexa::ProgramUsage();
        return 0;
    }
    if (command == "--version") {
        std::cout << "morvexa 0.1.0\n";
        return 0;
    }
    return RunCommand(command, args);
}
