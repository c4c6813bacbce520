// Command-line options of the morvexa subcommands: "--name value",
// "--name=value", "-x value", flags, and "--" ending the options.
#ifndef MORVEXA_TRAIN_CLI_ARGS_H
#define MORVEXA_TRAIN_CLI_ARGS_H

#include <map>
#include <string>
#include <vector>

namespace morvexa {

struct OptionDef {
    const char* longName;  // without the leading "--"
    char shortName;        // 0: none
    bool takesValue;
};

struct ParsedArgs {
    std::map<std::string, std::string> values;  // last occurrence wins; flags map to ""
    std::vector<std::string> positional;

    bool Has(const std::string& name) const { return values.count(name) != 0; }
    std::string Get(const std::string& name, const std::string& fallback = "") const {
        auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
};

// Parses `args` against `options`. "-h" and "--help" are always known flags
// (as "help"). A single "-" is a positional argument (standard input).
// False with a message in *error for an unknown option, a missing value or a
// value given to a flag.
bool ParseArgs(const std::vector<std::string>& args, const std::vector<OptionDef>& options,
               ParsedArgs* out, std::string* error);

// Parses a whole decimal number within [low, high]; false otherwise.
bool ParseInt(const std::string& text, long low, long high, long* value);

}  // namespace morvexa

#endif
