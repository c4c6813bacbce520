/*
 * Parses command arguments against an option table, with help and version built in ahead of every
 * table. ParseOptions walks the arguments once. Non-options become operands, "--" ends the
 * options, long options go through FindLong's exact-or-unique-prefix match, and short groups go
 * through FindShort. Values are stored by long name, so a later occurrence overwrites an earlier
 * one and "-m X" and "--model X" land in the same entry. ParseInt and ParseDayRange check numbers
 * against their bounds.
 */
#include "tools/options.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace morvexa {
namespace {

const OptionRow kHelp = {"help", 'h', OptionValue::kNone};
const OptionRow kVersion = {"version", 'V', OptionValue::kNone};

// The option named `name` exactly, else the only one whose name starts with
// it. Null with *error set when there is none or more than one.
const OptionRow* FindLong(const std::vector<OptionRow>& table, const std::string& name,
                           std::string* error) {
    // Help and version come first, so an exact match on them wins. FindShort likewise finds 'h'
    // and 'V' before any table row using those letters.
    std::vector<const OptionRow*> all = {&kHelp, &kVersion};
    for (const OptionRow& option : table) all.push_back(&option);
    std::vector<const OptionRow*> prefixed;
    for (const OptionRow* option : all) {
        if (name == option->longName) return option;
        // An exact name returns at once even when longer names share it as a prefix. With "model"
        // and "min-count", "--m" is ambiguous and "--mo" selects model. An empty name, as in
        // "--=x", matches nothing.
        if (!name.empty() && std::strncmp(option->longName, name.c_str(), name.size()) == 0) {
            prefixed.push_back(option);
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

const OptionRow* FindShort(const std::vector<OptionRow>& table, char name) {
    if (name == kHelp.shortName) return &kHelp;
    if (name == kVersion.shortName) return &kVersion;
    for (const OptionRow& option : table) {
        if (option.shortName != 0 && option.shortName == name) return &option;
    }
    return nullptr;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, const std::vector<OptionRow>& table,
                  ParsedOptions* out, std::string* error) {
    *out = ParsedOptions();
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "-" and "" are operands, but "-5" is read as the short option '5'.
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
            // The name excludes the leading "--". "--min-count=3" gives the name "min-count" and
            // the value "3".
            const std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            const OptionRow* option = FindLong(table, name, error);
            if (option == nullptr) return false;
            const std::string shown = std::string("--") + option->longName;
            if (option->value == OptionValue::kNone) {
                if (eq != std::string::npos) {
                    *error = "option '" + shown + "' takes no value";
                    return false;
                }
                // A flag is stored with an empty value. Has tests presence, not the value.
                out->values[option->longName] = "";
            } else if (eq != std::string::npos) {
                out->values[option->longName] = arg.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                // The next argument is taken as the value even when it starts with '-', so
                // "--model -x" sets model to "-x".
                out->values[option->longName] = args[++i];
            } else {
                *error = "option '" + shown + "' needs a value";
                return false;
            }
            continue;
        }
        // A group of short options; the first that takes a value takes the
        // rest of the group, or else the next argument.
        for (size_t k = 1; k < arg.size(); ++k) {
            const OptionRow* option = FindShort(table, arg[k]);
            if (option == nullptr) {
                *error = "unknown option '-" + std::string(1, arg[k]) + "'";
                return false;
            }
            if (option->value == OptionValue::kNone) {
                out->values[option->longName] = "";
                continue;
            }
            // "-mDIR" gives m the value "DIR". In "-hm DIR", h is a flag and m takes the next
            // argument.
            if (k + 1 < arg.size()) {
                out->values[option->longName] = arg.substr(k + 1);
            } else if (i + 1 < args.size()) {
                out->values[option->longName] = args[++i];
            } else {
                *error = "option '-" + std::string(1, arg[k]) + "' needs a value";
                return false;
            }
            // The rest of the group was consumed as the value.
            break;
        }
    }
    return true;
}

bool ParseInt(const std::string& text, long low, long high, long* value) {
    // The digits-only check rejects signs and spaces, which strtol would otherwise accept.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // An overflow (ERANGE) or a value outside [low, high] fails. For example, "0" fails when low
    // is 1.
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *value = v;
    return true;
}

bool ParseDayRange(const std::string& text, int* first, int* last) {
    const size_t dash = text.find('-');
    long a = 0, b = 0;
    // The second bound starts at the first, so "5-3" fails and "7-7" passes. A missing dash or an
    // empty side fails.
    if (dash == std::string::npos || !ParseInt(text.substr(0, dash), 1, 31, &a) ||
        !ParseInt(text.substr(dash + 1), a, 31, &b)) {
        return false;
    }
    *first = static_cast<int>(a);
    *last = static_cast<int>(b);
    return true;
}

}  // namespace morvexa
