// Conversions between UTF-8 and GBK with the C library's iconv, for the tools
// that read and write UTF-8 while the engine works in GBK.
#ifndef MORVEXA_TRAIN_GBK_TEXT_H
#define MORVEXA_TRAIN_GBK_TEXT_H

#include <cstdint>
#include <string>

namespace morvexa {

// Converts `utf8` to GBK into *gbk. Characters GBK lacks become "?"; invalid
// UTF-8 bytes are dropped. Returns false only when iconv is unavailable.
bool Utf8ToGbk(const std::string& utf8, std::string* gbk);

// Converts GBK to UTF-8; invalid GBK bytes become "?". False only when iconv
// is unavailable.
bool GbkToUtf8(const std::string& gbk, std::string* utf8);

// The Unicode code point of one GBK character given by its character code
// (a byte 0x00-0x7F, or lead * 256 + trail); 0xFFFFFFFF when the code is no
// GBK character. Used to derive character classes from meaning.
uint32_t GbkCodeToUnicode(uint32_t code);

}  // namespace morvexa

#endif
