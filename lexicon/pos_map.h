// Tag set map: the names of the part-of-speech tag codes, one per line of a
// ".map" text file; a code is the position of its name.
#ifndef MORVEXA_LEXICON_POS_MAP_H
#define MORVEXA_LEXICON_POS_MAP_H

#include <cstdint>
#include <string>
#include <vector>

namespace morvexa {

// At most 254 names (codes 0 .. 253); 255 means "no tag".
constexpr int kMaxTagNames = 254;
// Longest tag name, so that a name always fits an 8-byte zero-terminated field.
constexpr int kMaxTagNameBytes = 7;

class CPOSmap {
public:
    CPOSmap() = default;
    virtual ~CPOSmap() = default;

    // Loads a map: the first whitespace-delimited token of each line (read
    // in pieces of at most 999 bytes) is the next name; lines without a token
    // take no code. An empty file gives an empty map. Returns false, leaving
    // the map unchanged, when the file is missing or unreadable, holds more
    // than 254 names, or a name is longer than 7 bytes.
    bool Load(const char* path);
    // Writes one name per line.
    bool Save(const char* path) const;
    // Replaces the names; each must be 1 .. 7 bytes without white space or
    // zero bytes, at most 254 of them. False leaves the map unchanged.
    bool Assign(const std::vector<std::string>& newNames);

    // Name of tag `code`, owned by the map; null for code >= nameCount.
    const char* NameOf(uint8_t code) const { return code < nameCount ? names[code].c_str() : nullptr; }
    // Position of the first name equal to `name` ignoring ASCII letter case
    // (other bytes must match exactly); 255 for null, empty or no match.
    uint8_t IndexOf(const char* name) const;

    uint8_t NameCount() const { return nameCount; }

private:
    std::vector<std::string> names;
    uint8_t nameCount = 0;
};

}  // namespace morvexa

#endif
