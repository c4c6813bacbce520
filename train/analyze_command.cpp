/*
 * Runs the analyze subcommand. It finds a model directory, starts the engine with its standard
 * output silenced, and passes each input line to MORVEXA_ParagraphProcess. Each line is converted
 * from UTF-8 to GBK before the call and back to UTF-8 after it. Input comes from the named files,
 * or from standard input when none are given, and exactly one output line is printed for each
 * input line. MORVEXA_Init must run before any line is processed, and MORVEXA_Exit runs once,
 * after all input.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "morvexa.h"
#include "train/commands.h"
#include "train/gbk_text.h"

namespace morvexa {
namespace {

// Any filesystem error counts as "not a model".
bool IsModelDir(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::exists(dir / "Configure.xml", ec);
}

// The model directory: the given one, else the default baked in at build
// time, else a "data" directory next to or above the executable.
std::string FindModel(const std::string& given, const std::string& baked) {
    // A directory given on the command line is returned unchecked; a wrong one only fails later at
    // InitQuietly.
    if (!given.empty()) return given;
    if (!baked.empty() && IsModelDir(baked)) return baked;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Walks from the executable's directory up to the root and checks dir/data at each level.
        // For /opt/m/bin/morvexa it tries /opt/m/bin/data, /opt/m/data, /opt/data and /data.
        for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (IsModelDir(dir / "data")) return (dir / "data").string();
            // The root's parent_path is the root itself, so without this break the loop would
            // never end.
            if (dir == dir.root_path()) break;
        }
    }
    if (IsModelDir("data")) return "data";
    // The built-in default is returned even when it is not a model directory; an empty result
    // makes the caller report "no model directory found".
    return baked;
}

// Initialises the engine with its three progress lines kept off standard
// output and its debug log written to the temporary directory.
bool InitQuietly(const std::string& model) {
    // Flushing before the redirect keeps output that is already buffered going to the real
    // standard output rather than /dev/null.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, STDOUT_FILENO);
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    std::filesystem::current_path(std::filesystem::temp_directory_path(ec), ec);
    const std::string absolute = std::filesystem::absolute(model, ec).string();
    const bool ok = MORVEXA_Init(absolute.c_str());
    // Flushing again sends whatever the engine buffered during init to /dev/null before the
    // original descriptor comes back.
    std::fflush(stdout);
    if (!cwd.empty()) std::filesystem::current_path(cwd, ec);
    if (saved >= 0) {
        dup2(saved, STDOUT_FILENO);
        close(saved);
    }
    if (null >= 0) close(null);
    return ok;
}

std::string AnalyzeLine(const std::string& utf8Line, int tagged) {
    std::string line = utf8Line;
    // Removes the carriage return of a CRLF line so the engine never sees '\r'.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string gbk, out;
    Utf8ToGbk(line, &gbk);
    // An empty line, or one that converts to nothing, returns an empty result without calling the
    // engine.
    if (gbk.empty()) return "";
    const char* result = MORVEXA_ParagraphProcess(gbk.c_str(), tagged);
    // A null result from the engine is printed as an empty line.
    GbkToUtf8(result != nullptr ? result : "", &out);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

int RunAnalyzeCommand(const std::vector<std::string>& args, const std::string& defaultModel) {
    std::string model;
    int tagged = 1;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        // A trailing "--model" with no value falls through to the last branch and is treated as a
        // file name.
        if (args[i] == "--model" && i + 1 < args.size()) {
            model = args[++i];
        } else if (args[i] == "--no-tags") {
            tagged = 0;
        } else {
            files.push_back(args[i]);
        }
    }
    model = FindModel(model, defaultModel);
    if (model.empty() || !InitQuietly(model)) {
        std::fprintf(stderr, "morvexa analyze: cannot load the model in %s\n",
                     model.empty() ? "(no model directory found)" : model.c_str());
        return 1;
    }
    auto run = [&](std::istream& in) {
        std::string line;
        while (std::getline(in, line)) std::cout << AnalyzeLine(line, tagged) << '\n';
    };
    int status = 0;
    if (files.empty()) {
        run(std::cin);
    } else {
        for (const std::string& f : files) {
            // Binary mode keeps any '\r' in the line, and AnalyzeLine then strips it.
            std::ifstream in(f, std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "morvexa analyze: cannot read %s\n", f.c_str());
                // An unreadable file sets the exit status to 1, but the remaining files are still
                // processed.
                status = 1;
                continue;
            }
            run(in);
        }
    }
    std::cout.flush();
    MORVEXA_Exit();
    return status;
}

}  // namespace morvexa
