/*
 * Finds a model directory and ties the engine's lifetime to an EngineSession object. The
 * constructor calls MORVEXA_Init with standard output silenced and the working directory moved to
 * the temporary directory. Whether init succeeded is kept in ok, and the destructor calls
 * MORVEXA_Exit only when ok is set.
 */
#include "train/cli_engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "morvexa.h"

namespace morvexa {

bool IsModelDir(const std::string& dir) {
    std::error_code ec;
    // A directory counts only when Configure.xml inside it is a regular file; an empty path is
    // rejected.
    return !dir.empty() && std::filesystem::is_regular_file(std::filesystem::path(dir) / "Configure.xml", ec);
}

// Checks, in order: the given directory, MORVEXA_MODEL, a path relative to the executable, the
// installed place and the build place. The given directory and the environment value are returned
// unchecked, and "" is returned when nothing matches.
std::string FindModel(const std::string& given, const ModelPlaces& places) {
    if (!given.empty()) return given;
    if (const char* fromEnvironment = std::getenv("MORVEXA_MODEL"); fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !places.installedFromProgram.empty()) {
        // lexically_normal removes ".." parts, so /usr/bin/morvexa with "../share/m" becomes
        // /usr/share/m.
        const std::filesystem::path beside = (program.parent_path() / places.installedFromProgram).lexically_normal();
        if (IsModelDir(beside.string())) return beside.string();
    }
    if (IsModelDir(places.installed)) return places.installed;
    if (IsModelDir(places.build)) return places.build;
    return "";
}

EngineSession::EngineSession(const std::string& model) : ok(false) {
    std::error_code ec;
    // The path is made absolute before the working directory changes, so a relative model resolves
    // against the caller's directory.
    const std::string absolute = std::filesystem::absolute(model, ec).string();
    if (ec || !IsModelDir(absolute)) return;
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
    // When init fails, Exit runs here, and the destructor runs it only when ok is set, so each
    // session calls it at most once.
    if (!ok) MORVEXA_Exit();
}

EngineSession::~EngineSession() {
    if (ok) MORVEXA_Exit();
}

}  // namespace morvexa
