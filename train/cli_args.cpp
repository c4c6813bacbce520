#include "train/cli_args.h"

#include <cerrno>
#include <cstdlib>

namespace morvexa {
namespace {

const OptionSpec* FindLong(const std::vector<OptionSpec>& specs, const std::string& name) {
    for (const OptionSpec& s : specs) {
        if (name == s.longName) return &s;
    }
    return nullptr;
}

const OptionSpec* FindShort(const std::vector<OptionSpec>& specs, char name) {
    for (const OptionSpec& s : specs) {
        if (s.shortName != 0 && s.shortName == name) return &s;
    }
    return nullptr;
}

}  // namespace

bool ParseArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs,
               ParsedArgs* out, std::string* error) {
    static const OptionSpec kHelp = {"help", 'h', false};
    *out = ParsedArgs();
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            out->positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionSpec* spec = nullptr;
        std::string shownName, inlineValue;
        bool hasInlineValue = false;
        if (a[1] == '-') {
            const size_t eq = a.find('=');
            const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            if (eq != std::string::npos) {
                hasInlineValue = true;
                inlineValue = a.substr(eq + 1);
            }
            spec = name == "help" ? &kHelp : FindLong(specs, name);
            shownName = "--" + name;
        } else {
            if (a.size() != 2) {
                *error = "unknown option " + a;
                return false;
            }
            spec = a[1] == 'h' ? &kHelp : FindShort(specs, a[1]);
            shownName = a;
        }
        if (spec == nullptr) {
            *error = "unknown option " + shownName;
            return false;
        }
        if (!spec->takesValue) {
            if (hasInlineValue) {
                *error = "option " + shownName + " takes no value";
                return false;
            }
            out->values[spec->longName] = "";
            continue;
        }
        if (hasInlineValue) {
            out->values[spec->longName] = inlineValue;
        } else if (i + 1 < args.size()) {
            out->values[spec->longName] = args[++i];
        } else {
            *error = "option " + shownName + " needs a value";
            return false;
        }
    }
    return true;
}

bool ParseInt(const std::string& text, long low, long high, long* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *value = v;
    return true;
}

}  // namespace morvexa
