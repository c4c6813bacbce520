#include "train/cli_engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "morvexa.h"

namespace morvexa {

bool IsModelDir(const std::string& dir) {
    std::error_code ec;
    return !dir.empty() && std::filesystem::is_regular_file(std::filesystem::path(dir) / "Configure.xml", ec);
}

std::string FindModel(const std::string& given, const std::string& baked) {
    if (!given.empty()) return given;
    if (IsModelDir(baked)) return baked;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (IsModelDir((dir / "data").string())) return (dir / "data").string();
            if (dir == dir.root_path()) break;
        }
    }
    if (IsModelDir("data")) return "data";
    return "";
}

EngineSession::EngineSession(const std::string& model) : ok(false) {
    std::error_code ec;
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
    if (!ok) MORVEXA_Exit();
}

EngineSession::~EngineSession() {
    if (ok) MORVEXA_Exit();
}

}  // namespace morvexa
