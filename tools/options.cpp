#include "tools/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace morvexa {
namespace {

const OptionSpec kHelp = {"help", 'h', OptionValue::kNone};
const OptionSpec kVersion = {"version", 'V', OptionValue::kNone};

// The option named `name` exactly, else the only one whose name starts with
// it. Null with *error set when there is none or more than one.
const OptionSpec* FindLong(const std::vector<OptionSpec>& table, const std::string& name,
                           std::string* error) {
    std::vector<const OptionSpec*> all = {&kHelp, &kVersion};
    for (const OptionSpec& spec : table) all.push_back(&spec);
    std::vector<const OptionSpec*> prefixed;
    for (const OptionSpec* spec : all) {
        if (name == spec->longName) return spec;
        if (!name.empty() && std::strncmp(spec->longName, name.c_str(), name.size()) == 0) {
            prefixed.push_back(spec);
        }
    }
    if (prefixed.size() == 1) return prefixed[0];
    if (prefixed.empty()) {
        *error = "unknown option '--" + name + "'";
    } else {
        *error = "option '--" + name + "' is ambiguous (";
        for (size_t i = 0; i < prefixed.size(); ++i) {
            *error += (i > 0 ? ", --" : "--") + std::string(prefixed[i]->longName);
        }
        *error += ")";
    }
    return nullptr;
}

const OptionSpec* FindShort(const std::vector<OptionSpec>& table, char name) {
    if (name == kHelp.shortName) return &kHelp;
    if (name == kVersion.shortName) return &kVersion;
    for (const OptionSpec& spec : table) {
        if (spec.shortName != 0 && spec.shortName == name) return &spec;
    }
    return nullptr;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, const std::vector<OptionSpec>& table,
                  ParsedOptions* out, std::string* error) {
    *out = ParsedOptions();
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            out->operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg[1] == '-') {
            const size_t eq = arg.find('=');
            const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            const OptionSpec* spec = FindLong(table, name, error);
            if (spec == nullptr) return false;
            const std::string shown = std::string("--") + spec->longName;
            if (spec->value == OptionValue::kNone) {
                if (eq != std::string::npos) {
                    *error = "option '" + shown + "' takes no value";
                    return false;
                }
                out->values[spec->longName] = "";
            } else if (eq != std::string::npos) {
                out->values[spec->longName] = arg.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                out->values[spec->longName] = args[++i];
            } else {
                *error = "option '" + shown + "' needs a value";
                return false;
            }
            continue;
        }
        // A group of short options; the first that takes a value takes the
        // rest of the group, or else the next argument.
        for (size_t k = 1; k < arg.size(); ++k) {
            const OptionSpec* spec = FindShort(table, arg[k]);
            if (spec == nullptr) {
                *error = "unknown option '-" + std::string(1, arg[k]) + "'";
                return false;
            }
            if (spec->value == OptionValue::kNone) {
                out->values[spec->longName] = "";
                continue;
            }
            if (k + 1 < arg.size()) {
                out->values[spec->longName] = arg.substr(k + 1);
            } else if (i + 1 < args.size()) {
                out->values[spec->longName] = args[++i];
            } else {
                *error = "option '-" + std::string(1, arg[k]) + "' needs a value";
                return false;
            }
            break;
        }
    }
    return true;
}

bool ParseInt(const std::string& text, long low, long high, long* value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *value = v;
    return true;
}

bool ParseDayRange(const std::string& text, int* first, int* last) {
    const size_t dash = text.find('-');
    long a = 0, b = 0;
    if (dash == std::string::npos || !ParseInt(text.substr(0, dash), 1, 31, &a) ||
        !ParseInt(text.substr(dash + 1), a, 31, &b)) {
        return false;
    }
    *first = static_cast<int>(a);
    *last = static_cast<int>(b);
    return true;
}

}  // namespace morvexa
