/*
 * Tests for the configuration helpers. GetConfigValue searches the text for the plain substring
 * "key>", then for "</key" after it, and copies whatever lies between into the caller's buffer;
 * with no closing match it copies the rest of the text. SwitchIsOn compares a whole value with
 * "on" ignoring case. The path builders join BasePath, DataPathSetting and a file name with '/'.
 */
#include "api/config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvexa {
namespace {

// One GetConfigValue case: name labels failures, found is the expected return value, and value is
// the expected buffer content when found.
struct ValueCase {
    const char* name;
    std::string text;
    const char* key;
    bool found;
    std::string value;
};

// Each case pins how matching works: "<CatalogLog>" already holds "Log>", so the value starts
// there; "</Log>" holds "Log>" as well, so it is taken as the opening match.
TEST(GetConfigValueTest, SubstringSearchQuirks) {
    const ValueCase cases[] = {
        {"plain element", "<DataPath>Corpus</DataPath>", "DataPath", true, "Corpus"},
        {"value kept in capitals", "<Log>ON</Log>", "Log", true, "ON"},
        {"white space kept", "<Log> on </Log>", "Log", true, " on "},
        {"line breaks kept", "<DataPath>\nData\n</DataPath>", "DataPath", true, "\nData\n"},
        {"no closing tag takes the rest", "<TagSet>PKU.map\n<Log>on", "TagSet", true,
         "PKU.map\n<Log>on"},
        {"opening pattern has no '<'", "<CatalogLog>x1</CatalogLog><Log>on</Log>", "Log", true,
         "x1</CatalogLog><Log>on"},
        {"closing pattern has no '>'", "<Log>on</LogX>", "Log", true, "on"},
        {"first occurrence wins", "<Log>off</Log><Log>on</Log>", "Log", true, "off"},
        {"closing tag found as opening", "</Log><Log>on</Log>", "Log", true, "<Log>on"},
        {"empty value", "<UserDict></UserDict>", "UserDict", true, ""},
        {"absent key", "<DataPath>Data</DataPath>", "TagSet", false, ""},
        {"key spelled as configured", "<GranularityControl>on</GranularityControl>",
         "GranularityContorl", false, ""},
    };
    for (const ValueCase& c : cases) {
        // The buffer holds one byte per text byte plus the terminator, and no value can be longer
        // than the text. The '#' filler shows whether a failed search wrote anything.
        std::vector<char> value(c.text.size(), '#');
        value.push_back('\0');
        const std::string before(value.data());
        EXPECT_EQ(GetConfigValue(c.text.c_str(), c.key, value.data()), c.found) << c.name;
        // An absent key leaves the buffer untouched.
        EXPECT_EQ(std::string(value.data()), c.found ? c.value : before) << c.name;
    }
}

// A null text or null key makes the function return false before it touches the buffer.
TEST(GetConfigValueTest, NullArgumentsFindNothing) {
    char value[8] = "keep";
    EXPECT_FALSE(GetConfigValue(nullptr, "Log", value));
    EXPECT_FALSE(GetConfigValue("<Log>on</Log>", nullptr, value));
    EXPECT_STREQ(value, "keep");
}

// Only the exact two letters count, in any case: surrounding blanks, prefixes, longer words and
// other truthy spellings all give false, and so does null.
TEST(SwitchIsOnTest, WholeValueComparedIgnoringCase) {
    const std::pair<const char*, bool> cases[] = {
        {"on", true},   {"ON", true},   {"On", true},   {"oN", true},  {"", false},
        {" on", false}, {"on ", false}, {"off", false}, {"o", false},  {"onn", false},
        {"1", false},   {"yes", false}, {nullptr, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(SwitchIsOn(c.first), c.second) << (c.first ? c.first : "(null)");
    }
}

// Sets both settings the builders read, so the expected paths follow from them: "/srv/engine" +
// "/" + "Data" + "/" + name.
TEST(ConfigPathsTest, BuiltFromBasePathAndDataPath) {
    BasePath().Assign("/srv/engine");
    DataPathSetting().Assign("Data");
    StrBuf path;
    BuildDataPath(path, "CoreDict.pdat");
    EXPECT_STREQ(path.c_str(), "/srv/engine/Data/CoreDict.pdat");
    BuildBasePath(path, "Configure.xml");
    EXPECT_STREQ(path.c_str(), "/srv/engine/Configure.xml");
    // An empty name still gets its separator: the data directory itself.
    BuildDataPath(path, "");
    EXPECT_STREQ(path.c_str(), "/srv/engine/Data/");
}

}  // namespace
}  // namespace morvexa
