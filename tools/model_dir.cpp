/*
 * Finds the model directory and builds the paths of its files. FindModel returns the given path or
 * the environment value unchecked. It accepts the installed and build directories only when they
 * hold the config file. ModelFile and TagMapFile read the model's config file again on each call,
 * to learn the data directory and the name of the tag map.
 */
#include "tools/model_dir.h"

#include <filesystem>
#include <vector>

#include "api/config.h"
#include "lexicon/model_contract.h"
#include "train/corpus_reader.h"

namespace morvexa {
namespace {

// The value of `key` in the model's Configure.xml, `fallback` without one.
std::string ConfigValue(const std::string& model, const char* key, const std::string& fallback) {
    std::string text;
    // An unreadable config file and a missing key both give the fallback.
    if (!ReadFileText((std::filesystem::path(model) / kConfigFileName).string(), &text)) return fallback;
    // The value buffer is as long as the whole file text plus a terminator.
    std::vector<char> value(text.size() + 1, '\0');
    return GetConfigValue(text.c_str(), key, value.data()) ? std::string(value.data()) : fallback;
}

}  // namespace

bool ParseTagSet(const std::string& name, int* number) {
    // The order fixes the numbers 0..3 and must match kFixed in TagMapFile.
    static const char* const kNames[kTagSetCount] = {"fine", "first", "pku", "pku-first"};
    for (int i = 0; i < kTagSetCount; ++i) {
        if (name == kNames[i]) {
            *number = i;
            return true;
        }
    }
    return false;
}

bool IsModelDir(const std::string& dir) {
    std::error_code ec;
    // The error_code overload makes errors such as denied access give false instead of throwing.
    return !dir.empty() && std::filesystem::is_regular_file(std::filesystem::path(dir) / kConfigFileName, ec);
}

std::string FindModel(const std::string& given, const ModelLookup& lookup) {
    // A given or environment path is returned without an IsModelDir check, so callers check it
    // themselves.
    if (!given.empty()) return given;
    if (!lookup.environment.empty()) return lookup.environment;
    if (IsModelDir(lookup.installed)) return lookup.installed;
    if (IsModelDir(lookup.build)) return lookup.build;
    return "";
}

std::string InstalledModel(const std::string& fromProgram, const std::string& absolute) {
    std::error_code ec;
    // Reading /proc/self/exe works on Linux only. If it fails, the absolute path is used.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && !fromProgram.empty()) {
        // Example: with the program at /opt/m/bin/morvexa and fromProgram "../share/model", this
        // is /opt/m/share/model.
        const std::filesystem::path beside = (program.parent_path() / fromProgram).lexically_normal();
        if (IsModelDir(beside.string())) return beside.string();
    }
    return absolute;
}

std::string ModelFile(const std::string& model, const std::string& name) {
    const std::string data = ConfigValue(model, kKeyDataPath, kDefaultDataPath);
    return (std::filesystem::path(model) / data / name).string();
}

std::string TagMapFile(const std::string& model, int number) {
    // Tag set 0 is the map Configure.xml names; the others are fixed.
    static const char* const kFixed[kTagSetCount] = {nullptr, model_file::kFineFirstMap,
                                                      model_file::kPkuMap, model_file::kPkuFirstMap};
    // number must be 0..3. kFixed[0] is null, so tag set 0 takes its map name from the config key,
    // defaulting to the fine map.
    if (number == 0) return ModelFile(model, ConfigValue(model, kKeyTagSet, model_file::kFineMap));
    return ModelFile(model, kFixed[number]);
}

}  // namespace morvexa
