// Finding the model directory and running the engine quietly for the
// morvexa program.
#ifndef MORVEXA_TRAIN_CLI_ENGINE_H
#define MORVEXA_TRAIN_CLI_ENGINE_H

#include <string>

namespace morvexa {

// The model directory: `given` when not empty, else `baked` (the shipped
// model of the source tree) when it holds a model, else a "data" directory
// next to or above the executable, else "data" in the working directory.
// Empty when none is found.
std::string FindModel(const std::string& given, const std::string& baked);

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
