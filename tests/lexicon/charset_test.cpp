/*
 * Tests the character class table, whose file is a little-endian int32 header followed by one
 * class byte for each of kCharCodeCount codes. CharsetFile builds such bytes from the SampleClass
 * pattern, and ExpectSampleClasses reads a spread of codes back against that pattern. A file must
 * load, save to identical bytes and keep its classes whatever the header holds, while a file of
 * any other length is refused. Codes at or past 65536, sign-extended lead bytes included, read as
 * -1.
 */
#include "lexicon/charset.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "lexicon/text_file.h"
#include "support/scratch_file.h"
#include "support/store_file_cases.h"

namespace morvexa {
namespace {

using morvexa_test::DamagedFileCase;
using morvexa_test::ExpectDamagedFilesRefused;
using morvexa_test::ScratchFile;

// A class pattern that differs between neighbouring codes and between the
// two bytes of a code, so shifted or byte-swapped reads show.
uint8_t SampleClass(uint32_t code) { return static_cast<uint8_t>((code * 7 + (code >> 8)) % 31); }

std::vector<uint8_t> CharsetFile(int32_t header, size_t classBytes) {
    std::vector<uint8_t> bytes;
    AppendLE32(&bytes, header);
    for (uint32_t code = 0; code < classBytes; ++code) bytes.push_back(SampleClass(code));
    // SampleClass(65535) is 14, so planting 29 in the final byte shows that the last byte of the
    // file lands on code 65535 and not on a neighbour.
    if (classBytes == kCharCodeCount) bytes.back() = 29;
    return bytes;
}

void ExpectSampleClasses(const CCharset& table) {
    for (uint32_t code : {0u, 1u, 0x41u, 0xFFu, 0x100u, 0xB0A1u, 0xFEFEu, 0xFFFEu}) {
        EXPECT_EQ(table.ClassOf(code), SampleClass(code)) << "code " << code;
    }
    EXPECT_EQ(table.ClassOf(65535), 29) << "last byte of the file";
}

TEST(CCharsetTest, LoadsFileAndSavesTheSameBytes) {
    ScratchFile source(".type");
    ScratchFile copy("_copy.type");
    const std::vector<uint8_t> bytes = CharsetFile(12345, kCharCodeCount);
    // Four header bytes plus 65536 class bytes.
    ASSERT_EQ(bytes.size(), 65540u);
    ASSERT_TRUE(WriteFileBytes(source.path(), bytes));
    CCharset table;
    ASSERT_TRUE(table.Load(source.path()));
    ExpectSampleClasses(table);
    EXPECT_EQ(table.Header(), 12345);

    ASSERT_TRUE(table.Save(copy.path()));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(ReadFileBytes(copy.path(), &saved));
    EXPECT_EQ(saved, bytes);
}

TEST(CCharsetTest, HeaderValueDoesNotChangeClasses) {
    ScratchFile file(".type");
    ASSERT_TRUE(WriteFileBytes(file.path(), CharsetFile(-7, kCharCodeCount)));
    CCharset table;
    ASSERT_TRUE(table.Load(file.path()));
    ExpectSampleClasses(table);
}

TEST(CCharsetTest, CodesOutsideTheTableHaveClassMinusOne) {
    CCharset table;
    table.SetClass(65535, 28);
    EXPECT_EQ(table.ClassOf(65535), 28);
    EXPECT_EQ(table.ClassOf(65536), -1);
    EXPECT_EQ(table.ClassOf(0xFFFFFFFFu), -1);
    // A lone lead byte at the end of a text arrives as a negative int32 code.
    const int32_t loneLead = static_cast<int32_t>(static_cast<int8_t>(0xB0));
    EXPECT_EQ(table.ClassOf(static_cast<uint32_t>(loneLead)), -1);
    EXPECT_EQ(table.ClassOf(0xB0A1), 0) << "a fresh table is zeroed";
}

TEST(CCharsetTest, FilesOfTheWrongSizeAreRefusedAndLeaveTheTableUnchanged) {
    const std::vector<DamagedFileCase> cases = {
        {"empty file", {}},
        {"header only", CharsetFile(1, 0)},
        {"one class byte short", CharsetFile(1, kCharCodeCount - 1)},
        {"one byte too many", CharsetFile(1, kCharCodeCount + 1)},
    };
    // The first file is the well-formed one; the final lambda expects its classes and header 5 to
    // remain after each refused case.
    ExpectDamagedFilesRefused<CCharset>(
        CharsetFile(5, kCharCodeCount), cases, ".type",
        [](CCharset& table, const char* path) { return table.Load(path); },
        [](const CCharset& table) {
            ExpectSampleClasses(table);
            EXPECT_EQ(table.Header(), 5);
        });
}

}  // namespace
}  // namespace morvexa
