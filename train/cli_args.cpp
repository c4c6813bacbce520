/*
 * Parses subcommand arguments in one pass. Each argument becomes either a positional entry or a
 * value in a map keyed by the option's long name. ParseArgs finds options by name with FindLong or
 * FindShort, knows "help" without being told, and stops at the first error. ParseInt checks that a
 * whole string is a decimal number within a range.
 */
#include "train/cli_args.h"

#include <cerrno>
#include <cstdlib>

namespace morvexa {
namespace {

// Linear search; when two definitions share a name, the first one wins.
const OptionDef* FindLong(const std::vector<OptionDef>& options, const std::string& name) {
    for (const OptionDef& s : options) {
        if (name == s.longName) return &s;
    }
    return nullptr;
}

const OptionDef* FindShort(const std::vector<OptionDef>& options, char name) {
    for (const OptionDef& s : options) {
        if (s.shortName != 0 && s.shortName == name) return &s;
    }
    return nullptr;
}

}  // namespace

bool ParseArgs(const std::vector<std::string>& args, const std::vector<OptionDef>& options,
               ParsedArgs* out, std::string* error) {
    // Help is tested before the user's definitions, so a user option named "help" or 'h' is never
    // matched.
    static const OptionDef kHelp = {"help", 'h', false};
    *out = ParsedArgs();
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" and any argument not starting with '-' are positional. After "--", everything
        // is positional, even "--x".
        if (optionsEnded || a.size() < 2 || a[0] != '-') {
            out->positional.push_back(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionDef* option = nullptr;
        std::string shownName, inlineValue;
        bool hasInlineValue = false;
        if (a[1] == '-') {
            const size_t eq = a.find('=');
            // "--model=dir" gives the name "model" and the value "dir". "--model=" gives an empty
            // inline value, which still counts as a value.
            const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            if (eq != std::string::npos) {
                hasInlineValue = true;
                inlineValue = a.substr(eq + 1);
            }
            option = name == "help" ? &kHelp : FindLong(options, name);
            shownName = "--" + name;
        } else {
            // Short options cannot be bundled or joined to their value, so "-ab" and "-m5" are
            // both rejected.
            if (a.size() != 2) {
                *error = "unknown option " + a;
                return false;
            }
            option = a[1] == 'h' ? &kHelp : FindShort(options, a[1]);
            shownName = a;
        }
        if (option == nullptr) {
            *error = "unknown option " + shownName;
            return false;
        }
        if (!option->takesValue) {
            if (hasInlineValue) {
                *error = "option " + shownName + " takes no value";
                return false;
            }
            out->values[option->longName] = "";
            continue;
        }
        if (hasInlineValue) {
            out->values[option->longName] = inlineValue;
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value even if it starts with '-': "--model
            // --no-tags" stores "--no-tags" as the model.
            out->values[option->longName] = args[++i];
        } else {
            *error = "option " + shownName + " needs a value";
            return false;
        }
    }
    return true;
}

bool ParseInt(const std::string& text, long low, long high, long* value) {
    // strtol turns "" into 0 with end at the terminator, so without this check an empty string
    // would pass.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    // errno is cleared first so an out-of-range value (ERANGE) can be detected. The end check
    // rejects trailing text such as "12x". strtol still accepts leading blanks and a sign, so " 7"
    // and "+7" both pass.
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *value = v;
    return true;
}

}  // namespace morvexa
