// Character type table: the class byte of every GBK character code
// ("charset.type").
#ifndef MORVEXA_LEXICON_CHARSET_H
#define MORVEXA_LEXICON_CHARSET_H

#include <cstdint>
#include <vector>

#include "lexicon/char_code.h"  // kCharCodeCount

namespace morvexa {

// Size of a "charset.type" file: the int32 header, then one class byte per code.
constexpr uint32_t kCharsetFileBytes = 4 + kCharCodeCount;

class CCharset {
public:
    // Allocates the class table, all classes 0.
    CCharset();
    virtual ~CCharset() = default;

    // Loads a character type file. Returns false, leaving the table
    // unchanged, when the file is missing or is not exactly 65540 bytes.
    bool Load(const char* path);
    // Writes the header and the 65536 class bytes.
    bool Save(const char* path) const;

    // Class of character code `code` (0 .. 255); -1 above 65535, which also
    // covers a negative int32 code converted by the caller.
    int32_t ClassOf(uint32_t code) const { return code < kCharCodeCount ? classes[code] : -1; }

    // Sets the class of one code; codes above 65535 are ignored.
    void SetClass(uint32_t code, uint8_t characterClass) {
        if (code < kCharCodeCount) classes[code] = characterClass;
    }
    // The file's first value; no operation uses it.
    int32_t Header() const { return header; }
    void SetHeader(int32_t value) { header = value; }

private:
    std::vector<uint8_t> classes;  // kCharCodeCount bytes
    int32_t header = 0;
};

}  // namespace morvexa

#endif
