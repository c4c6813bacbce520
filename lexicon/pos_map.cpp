/*
 * Loads, stores and searches the list of tag names, where a tag's code is the position of its name
 * in the list. Load reads the file one line at a time and keeps the first token of each line,
 * stopping at the first name that is too long or too many. It then hands the whole list to Assign,
 * which checks every name again (no blanks, no zero bytes) and replaces `names` and `nameCount`
 * only when the check passes. IndexOf scans the names in order and returns the first one that
 * matches.
 */
#include "lexicon/pos_map.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "lexicon/text_file.h"

namespace morvexa {

namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Every byte of `stored` must match; afterwards `name` must end exactly there. So "NR" matches
// "nr", but "nrf" and "n" do not.
bool EqualIgnoringAsciiCase(const std::string& stored, const char* name) {
    size_t i = 0;
    for (; i < stored.size(); ++i) {
        if (name[i] == '\0' || AsciiLower(stored[i]) != AsciiLower(name[i])) return false;
    }
    return name[i] == '\0';
}

bool NameIsValid(const std::string& name) {
    if (name.empty() || name.size() > static_cast<size_t>(kMaxTagNameBytes)) return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '\0' || IsBlankByte(static_cast<unsigned char>(c));
    });
}

}  // namespace

bool CPOSmap::Load(const char* path) {
    if (path == nullptr) return false;
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) return false;
    const int32_t lineCount = CountLines(file);
    std::vector<std::string> newNames;
    // The line count only sizes the reservation, and it is capped because more than 254 names are
    // rejected anyway.
    newNames.reserve(static_cast<size_t>(std::min(lineCount, kMaxTagNames + 1)));
    char line[kLineBufferSize];
    bool ok = true;
    // Clearing `ok` stops reading at the first rejected name; the file is still closed below.
    while (ok && std::fgets(line, kLineBufferSize, file) != nullptr) {
        std::string token = FirstToken(line);
        if (token.empty()) continue;
        if (token.size() > static_cast<size_t>(kMaxTagNameBytes) ||
            newNames.size() >= static_cast<size_t>(kMaxTagNames)) {
            ok = false;
        } else {
            newNames.push_back(std::move(token));
        }
    }
    // A read error that ends the loop early also fails, so a partly read file never replaces the
    // map.
    if (std::ferror(file) != 0) ok = false;
    std::fclose(file);
    if (!ok) return false;
    return Assign(newNames);
}

bool CPOSmap::Save(const char* path) const {
    if (path == nullptr) return false;
    FILE* file = std::fopen(path, "w");
    if (file == nullptr) return false;
    bool ok = true;
    for (const std::string& name : names) {
        if (std::fprintf(file, "%s\n", name.c_str()) < 0) ok = false;
    }
    // Buffered output may fail to flush at close, so a failed fclose counts as a failed save.
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

bool CPOSmap::Assign(const std::vector<std::string>& newNames) {
    if (newNames.size() > static_cast<size_t>(kMaxTagNames)) return false;
    if (!std::all_of(newNames.begin(), newNames.end(), NameIsValid)) return false;
    names = newNames;
    // This fits in uint8_t because at most 254 names get past the size check above.
    nameCount = static_cast<uint8_t>(names.size());
    return true;
}

uint8_t CPOSmap::IndexOf(const char* name) const {
    if (name == nullptr || name[0] == '\0') return 255;
    for (size_t code = 0; code < nameCount; ++code) {
        if (EqualIgnoringAsciiCase(names[code], name)) return static_cast<uint8_t>(code);
    }
    return 255;
}

}  // namespace morvexa
