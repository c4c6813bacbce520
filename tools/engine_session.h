// The one place where the morvexa program initialises the engine.
#ifndef MORVEXA_TOOLS_ENGINE_SESSION_H
#define MORVEXA_TOOLS_ENGINE_SESSION_H

#include <string>

namespace morvexa {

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
