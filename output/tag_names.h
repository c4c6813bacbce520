// Tag names of the output: looked up in a tag set map, copied into the
// 8-byte name field of a record.
#ifndef MORVEXA_OUTPUT_TAG_NAMES_H
#define MORVEXA_OUTPUT_TAG_NAMES_H

#include <cstdint>
#include <cstring>

#include "lexicon/pos_map.h"

namespace morvexa {

// The map's name of a tag code; "" when there is no map or no name.
inline const char* TagNameOf(const CPOSmap* map, uint8_t code) {
    const char* name = map != nullptr ? map->NameOf(code) : nullptr;
    return name != nullptr ? name : "";
}

// Copies at most 7 bytes of name into an 8-byte field, zero-filling the rest,
// so the field always ends in a zero byte.
inline void CopyTagName(char (&field)[8], const char* name) {
    std::memset(field, 0, sizeof field);
    for (int i = 0; i < 7 && name[i] != '\0'; ++i) field[i] = name[i];
}

}  // namespace morvexa

#endif
