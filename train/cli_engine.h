// Finding the model directory and running the engine quietly for the
// morvexa program.
#ifndef MORVEXA_TRAIN_CLI_ENGINE_H
#define MORVEXA_TRAIN_CLI_ENGINE_H

#include <string>

namespace morvexa {

// Where the program looks for its model when no --model is given.
struct ModelPlaces {
    std::string installed;             // the installed model's directory (absolute)
    std::string installedFromProgram;  // the same, relative to the installed program's directory
    std::string build;                 // the source tree's data/
};

// The model directory: `given` when not empty, else the MORVEXA_MODEL
// environment variable when set, else the installed model when it holds one
// (first beside the running program, so that a tree installed under another
// prefix or moved finds its own model, then at its configured place), else
// the build tree's model when it holds one. Empty when none is found.
std::string FindModel(const std::string& given, const ModelPlaces& places);

// True when `dir` holds a Configure.xml.
bool IsModelDir(const std::string& dir);

// The engine, initialised from a model directory for the lifetime of the
// object. Initialisation prints progress lines on standard output and writes
// a debug log into the working directory; both are kept out of the way (the
// lines are discarded, the log goes to the temporary directory). Only one
// session may exist at a time.
class EngineSession {
public:
    explicit EngineSession(const std::string& model);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;
    bool Ok() const { return ok; }

private:
    bool ok;
};

}  // namespace morvexa

#endif
