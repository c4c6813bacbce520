/*
 * Reads values out of configuration text by plain substring search, holds the three process-wide
 * setting buffers, and joins them into file paths. BuildBasePath and BuildDataPath read basePath
 * and dataPath directly, so those settings must be filled before any path is built.
 */
#include "api/config.h"

#include <cstring>

namespace morvexa {
namespace {

// Created when the library is loaded, released when it is unloaded.
StrBuf basePath;
StrBuf dataPath;
StrBuf tagSet;

// Only 'A' to 'Z' are changed; every other byte, including non-ASCII ones, comes back as it is.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool GetConfigValue(const char* text, const char* key, char* value) {
    if (text == nullptr || key == nullptr || value == nullptr) return false;
    const size_t keyLength = std::strlen(key);

    // Opening pattern "key>" (no '<'), closing pattern "</key" (no '>').
    StrBuf opening;
    opening.Assign(key);
    opening.Append(">");
    const char* start = std::strstr(text, opening.c_str());
    if (start == nullptr) return false;
    // Skips past "key>" itself, so start points at the value's first byte.
    start += keyLength + 1;

    StrBuf closing;
    closing.Assign("</");
    closing.Append(key);
    const char* end = std::strstr(start, closing.c_str());
    const size_t valueLength = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);

    // No bound is checked here: value must already be large enough for valueLength plus the
    // terminating zero.
    std::memcpy(value, start, valueLength);
    value[valueLength] = '\0';
    return true;
}

bool SwitchIsOn(const char* value) {
    // The && chain stops at the first mismatch, so value[1] and value[2] are read only after the
    // bytes before them matched, and a one-byte string is never overread.
    return value != nullptr && LowerAscii(value[0]) == 'o' && LowerAscii(value[1]) == 'n' &&
           value[2] == '\0';
}

StrBuf& BasePath() { return basePath; }
StrBuf& DataPathSetting() { return dataPath; }
StrBuf& TagSetSetting() { return tagSet; }

void BuildBasePath(StrBuf& out, const char* name) {
    out.Assign(basePath);
    out.Append(kPathSeparator);
    out.Append(name);
}

void BuildDataPath(StrBuf& out, const char* name) {
    out.Assign(basePath);
    out.Append(kPathSeparator);
    out.Append(dataPath);
    out.Append(kPathSeparator);
    out.Append(name);
}

}  // namespace morvexa
