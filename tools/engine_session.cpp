/*
 * Brings up the engine for this object's lifetime. During MORVEXA_Init, standard output goes to
 * /dev/null and the working directory is the temporary directory; both are restored afterwards. A
 * failed start still calls MORVEXA_Exit, and the destructor calls it only after a successful one.
 */
#include "tools/engine_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "morvexa.h"
#include "tools/model_dir.h"

namespace morvexa {

EngineSession::EngineSession(const std::string& model) : ok(false) {
    std::error_code ec;
    const std::string absolute = std::filesystem::absolute(model, ec).string();
    if (ec || !IsModelDir(absolute)) return;
    // Flushing first keeps output that was already buffered from being lost into /dev/null.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    std::filesystem::current_path(std::filesystem::temp_directory_path(ec), ec);
    ok = MORVEXA_Init(absolute.c_str());
    std::fflush(stdout);
    if (!cwd.empty()) std::filesystem::current_path(cwd, ec);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    if (!ok) MORVEXA_Exit();
}

EngineSession::~EngineSession() {
    if (ok) MORVEXA_Exit();
}

}  // namespace morvexa
