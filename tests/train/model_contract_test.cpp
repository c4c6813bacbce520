// data/README.md documents the model's codes for people; these tests check
// that its tables list the same codes as lexicon/model_contract.h.
#include "lexicon/model_contract.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_file.h"
#include "train/tag_design.h"

namespace morvexa {
namespace {

using Row = std::vector<std::string>;

// Removes only leading and trailing spaces, not tabs; an empty or all-space string gives "", e.g.
// "  nr " becomes "nr".
std::string Trim(const std::string& s) {
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The body rows of the Markdown table whose header line is `header`.
std::vector<Row> TableRows(const std::string& text, const std::string& header) {
    std::vector<Row> rows;
    std::istringstream lines(text);
    std::string line;
    // Turns true only on a line exactly equal to `header`; that header line itself is skipped, and
    // if no line matches, the result stays empty.
    bool inTable = false;
    while (std::getline(lines, line)) {
        if (!inTable) {
            inTable = line == header;
            continue;
        }
        // The first blank line or line not starting with '|' ends the table, so any later table
        // with the same header is never read.
        if (line.empty() || line[0] != '|') break;
        // Skips separator rows such as "|---|---|".
        if (line.rfind("|---", 0) == 0) continue;
        Row cells;
        // Dropping the leading '|' means "| a | b |" splits into " a " and " b ", with no empty
        // cell after the final '|'.
        std::istringstream parts(line.substr(1));
        std::string cell;
        while (std::getline(parts, cell, '|')) cells.push_back(Trim(cell));
        rows.push_back(cells);
    }
    return rows;
}

// "24, 29, 31" or "54-67" or "7": the codes a table cell lists.
std::vector<int> Codes(const std::string& cell) {
    std::vector<int> codes;
    std::istringstream parts(cell);
    std::string part;
    while (std::getline(parts, part, ',')) {
        part = Trim(part);
        const size_t dash = part.find('-');
        // atoi stops at the dash, so "54-67" gives 54 here and 67 from the text after the dash,
        // pushing the 14 codes 54 to 67; text that is not a number reads as 0.
        const int first = std::atoi(part.c_str());
        const int last = dash == std::string::npos ? first : std::atoi(part.c_str() + dash + 1);
        // A single number pushes one code; a range written high to low pushes none.
        for (int c = first; c <= last; ++c) codes.push_back(c);
    }
    return codes;
}

std::vector<std::string> Words(const std::string& cell) {
    std::vector<std::string> words;
    std::istringstream parts(cell);
    std::string w;
    while (parts >> w) words.push_back(w);
    return words;
}

class ModelReadmeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A missing or empty README stops each test at the ASSERT in SetUp.
        readme = morvexa_test::ReadFileText(std::string(MORVEXA_SOURCE_DIR) + "/data/README.md");
        ASSERT_FALSE(readme.empty());
    }
    std::string readme;
};

TEST_F(ModelReadmeTest, NamedTagCodesMatchTheHeader) {
    // Each row must list exactly one code, and its fine name must match TagTable; the set
    // comparison below fails on any code missing from or extra to kNamedTags.
    const std::vector<Row> rows = TableRows(readme, "| code | fine name | use |");
    ASSERT_FALSE(rows.empty());
    std::set<int> documented;
    for (const Row& row : rows) {
        ASSERT_GE(row.size(), 2u);
        const std::vector<int> codes = Codes(row[0]);
        ASSERT_EQ(codes.size(), 1u) << row[0];
        ASSERT_LT(codes[0], kTagCount);
        documented.insert(codes[0]);
        EXPECT_EQ(row[1], TagTable()[codes[0]].fine) << "code " << codes[0];
    }
    const std::set<int> named(std::begin(kNamedTags), std::end(kNamedTags));
    EXPECT_EQ(documented, named);
}

TEST_F(ModelReadmeTest, KeywordFamiliesMatchTheHeader) {
    const std::vector<Row> rows = TableRows(readme, "| codes | names | keyword count |");
    ASSERT_FALSE(rows.empty());
    std::set<int> doubled, ninth, tenth;
    for (const Row& row : rows) {
        ASSERT_EQ(row.size(), 3u);
        const std::vector<int> codes = Codes(row[0]);
        const std::vector<std::string> names = Words(row[1]);
        // Names pair with codes by position after ranges are expanded, so "54-67" needs 14 names
        // in that cell.
        ASSERT_EQ(codes.size(), names.size()) << row[0];
        for (size_t i = 0; i < codes.size(); ++i) {
            ASSERT_LT(codes[i], kTagCount);
            EXPECT_EQ(names[i], TagTable()[codes[i]].fine) << "code " << codes[i];
        }
        // The family comes from a phrase in the keyword count cell; a row matching none of the
        // three fails below.
        std::set<int>* family = row[2].find("doubled") != std::string::npos ? &doubled
                                : row[2].find("by 9") != std::string::npos  ? &ninth
                                : row[2].find("by 10") != std::string::npos ? &tenth
                                                                            : nullptr;
        ASSERT_NE(family, nullptr) << row[2];
        family->insert(codes.begin(), codes.end());
    }
    // Checks every code both ways: it is in a family exactly when the header's predicate holds, so
    // codes the README omits also fail.
    for (int code = 0; code < kTagCount; ++code) {
        EXPECT_EQ(doubled.count(code) != 0, IsProperNounTag(code)) << code;
        EXPECT_EQ(ninth.count(code) != 0, IsFunctionWordTag(code)) << code;
        EXPECT_EQ(tenth.count(code) != 0, IsPunctuationTag(code)) << code;
    }
}

TEST_F(ModelReadmeTest, CharacterClassesMatchTheHeader) {
    const std::vector<Row> rows = TableRows(readme, "| class | characters |");
    ASSERT_FALSE(rows.empty());
    std::set<int> documented;
    for (const Row& row : rows) {
        // insert returns false for a code already seen, so a class listed in two rows fails.
        for (int c : Codes(row[0])) EXPECT_TRUE(documented.insert(c).second) << "class " << c;
    }
    std::set<int> header(std::begin(kRuledClasses), std::end(kRuledClasses));
    header.insert(kClassPlain);
    EXPECT_EQ(documented, header);
}

TEST_F(ModelReadmeTest, RolesMatchTheHeader) {
    const std::vector<Row> rows = TableRows(readme, "| code | role |");
    ASSERT_FALSE(rows.empty());
    std::set<int> documented;
    for (const Row& row : rows) {
        for (int c : Codes(row[0])) EXPECT_TRUE(documented.insert(c).second) << "role " << c;
    }
    std::set<int> header;
    for (int r = 0; r < kRoleCount; ++r) header.insert(r);
    EXPECT_EQ(documented, header);
    // The README prose must also state the role count, as "<kRoleCount> codes".
    EXPECT_NE(readme.find(std::to_string(kRoleCount) + " codes"), std::string::npos);
}

}  // namespace
}  // namespace morvexa
