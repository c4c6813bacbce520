// Command-line options of the morvexa commands, parsed the GNU way: long
// options "--name value" or "--name=value" (a unique prefix of the name will
// do), short options "-x value" or "-xvalue", grouped short flags ("-hV"),
// options and operands in any order, "--" ending the options and a lone "-"
// as an operand (standard input).
#ifndef MORVEXA_TOOLS_OPTIONS_H
#define MORVEXA_TOOLS_OPTIONS_H

#include <map>
#include <string>
#include <vector>

namespace morvexa {

enum class OptionValue { kNone, kRequired };

// One row of a command's option table.
struct OptionRow {
    const char* longName;  // without the leading "--"
    char shortName;        // 0: none
    OptionValue value;
};

struct ParsedOptions {
    std::map<std::string, std::string> values;  // by long name; last occurrence wins; flags map to ""
    std::vector<std::string> operands;

    bool Has(const std::string& name) const { return values.count(name) != 0; }
    std::string Get(const std::string& name, const std::string& fallback = "") const {
        auto it = values.find(name);
        return it == values.end() ? fallback : it->second;
    }
};

// Parses `args` against `table`. Every command also knows the flags
// -h/--help ("help") and -V/--version ("version"). False with the reason in
// *error for an unknown or ambiguous option, a missing value or a value
// given to a flag.
bool ParseOptions(const std::vector<std::string>& args, const std::vector<OptionRow>& table,
                  ParsedOptions* out, std::string* error);

// Parses a whole decimal number (digits only) within [low, high].
bool ParseInt(const std::string& text, long low, long high, long* value);

// Parses a range of days of the month "FIRST-LAST", 1 <= FIRST <= LAST <= 31.
bool ParseDayRange(const std::string& text, int* first, int* last);

}  // namespace morvexa

#endif
