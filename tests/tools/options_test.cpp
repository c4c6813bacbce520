// The option parser shared by the morvexa commands: GNU conventions over one
// declarative table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/options.h"

namespace morvexa {
namespace {

// Each row gives the long name, the short letter (0 for none) and whether a value is required. The
// cases below also expect -h/--help and -V/--version to parse, although neither is in this table.
const std::vector<OptionRow> kTable = {
    {"text", 't', OptionValue::kRequired},   {"model", 'm', OptionValue::kRequired},
    {"no-tags", 0, OptionValue::kNone},      {"tagset", 0, OptionValue::kRequired},
    {"threads", 'j', OptionValue::kRequired}, {"format", 'f', OptionValue::kRequired},
    {"quiet", 'q', OptionValue::kNone},
};

// The parse as one string: "name=value" of every option in name order, then
// "| operand" for each operand.
std::string Shown(const ParsedOptions& parsed) {
    // The `values` entries come out sorted by name, so "-j2 -fjson" shows format before threads. A
    // flag option shows as "name=" with an empty value.
    std::string shown;
    for (const auto& [name, value] : parsed.values) shown += name + "=" + value + " ";
    for (const std::string& operand : parsed.operands) shown += "| " + operand + " ";
    return shown;
}

// Cases show what each form allows. Operands may come between options. "--" turns everything after
// it into operands, and a lone "-" is an operand. A required value takes the next argument even
// when it looks like an option ("-t -j" gives text=-j). A later occurrence replaces an earlier one
// (threads=4). A unique prefix names its option ("--tags" is tagset, "--no" is no-tags). In a
// short cluster, an option that takes a value consumes the rest of the cluster ("-qhtx" gives
// text=x).
TEST(ParseOptions, AcceptsTheGnuForms) {
    struct Case {
        std::vector<std::string> args;
        const char* parsed;
    } cases[] = {
        {{"-j2", "-fjson"}, "format=json threads=2 "},
        {{"-j", "2", "--format", "json"}, "format=json threads=2 "},
        {{"--format=tsv", "a.txt"}, "format=tsv | a.txt "},
        {{"a", "-t", "x", "b", "--no-tags"}, "no-tags= text=x | a | b "},
        {{"--", "-t", "--format"}, "| -t | --format "},
        {{"-", "--model=m"}, "model=m | - "},
        {{"-t", "-j"}, "text=-j "},
        {{"--text="}, "text= "},
        {{"--model=a=b"}, "model=a=b "},
        {{"-j1", "--threads=4"}, "threads=4 "},
        {{"--th=3", "--no", "--tags", "fine"}, "no-tags= tagset=fine threads=3 "},
        {{"-qhtx"}, "help= quiet= text=x "},
        {{"-qV", "--help"}, "help= quiet= version= "},
        {{"--vers"}, "version= "},
        {{}, ""},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const std::string& a : c.args) args += a + " ";
        SCOPED_TRACE(args);
        ParsedOptions parsed;
        std::string error;
        EXPECT_TRUE(ParseOptions(c.args, kTable, &parsed, &error)) << error;
        EXPECT_EQ(Shown(parsed), c.parsed);
    }
}

// An ambiguous prefix lists its matches in table order. A prefix is resolved before its value is
// checked, so "--no=1" reports the full name "--no-tags". In "-qf" no value follows the f, either
// in the cluster or in a later argument.
TEST(ParseOptions, RejectsWhatTheTableDoesNotAllow) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"a", "-x"}, "unknown option '-x'"},
        {{"-qz"}, "unknown option '-z'"},
        {{"--=x"}, "unknown option '--'"},
        {{"--t", "x"}, "option '--t' is ambiguous (--text, --tagset, --threads)"},
        {{"--no-tags=1"}, "option '--no-tags' takes no value"},
        {{"--no=1"}, "option '--no-tags' takes no value"},
        {{"--model"}, "option '--model' needs a value"},
        {{"-t", "x", "-j"}, "option '-j' needs a value"},
        {{"-qf"}, "option '-f' needs a value"},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const std::string& a : c.args) args += a + " ";
        SCOPED_TRACE(args);
        ParsedOptions parsed;
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, kTable, &parsed, &error));
        EXPECT_EQ(error, c.error);
    }
}

// ParseInt accepts only plain decimal digits within [min, max], here 1 to 256. It rejects a sign,
// a space, trailing text and overflow, and on failure it leaves the output at its old value, shown
// by the -7 sentinel.
TEST(ParseOptions, NumbersAndDayRangesAreWholeAndInRange) {
    struct IntCase {
        const char* text;
        bool ok;
        long value;
    } ints[] = {{"1", true, 1}, {"256", true, 256}, {"0", false, 0}, {"257", false, 0},
                {"2x", false, 0}, {"+2", false, 0}, {" 2", false, 0}, {"-1", false, 0},
                {"", false, 0}, {"99999999999999999999", false, 0}};
    for (const IntCase& c : ints) {
        long value = -7;
        EXPECT_EQ(ParseInt(c.text, 1, 256, &value), c.ok) << c.text;
        EXPECT_EQ(value, c.ok ? c.value : -7) << c.text;
    }
    // A day range must be exactly "first-last" with 1 <= first <= last <= 31. A single day, a
    // missing first day or a doubled dash is rejected.
    struct DayCase {
        const char* text;
        bool ok;
        int first, last;
    } days[] = {{"1-25", true, 1, 25}, {"26-31", true, 26, 31}, {"7-7", true, 7, 7},
                {"1-25x", false, 0, 0}, {"0-3", false, 0, 0},  {"3-1", false, 0, 0},
                {"1-32", false, 0, 0},  {"5", false, 0, 0},    {"-5", false, 0, 0},
                {"1--5", false, 0, 0}};
    for (const DayCase& c : days) {
        int first = -1, last = -1;
        EXPECT_EQ(ParseDayRange(c.text, &first, &last), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(first, c.first) << c.text;
            EXPECT_EQ(last, c.last) << c.text;
        }
    }
}

}  // namespace
}  // namespace morvexa
