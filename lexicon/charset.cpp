/*
 * Holds one class byte per character code, stored in a file made of a 4-byte header and then 65536
 * class bytes. Load checks the exact file size before it touches the table.
 */
#include "lexicon/charset.h"

#include <cstring>
#include <vector>

#include "lexicon/text_file.h"

namespace morvexa {

CCharset::CCharset() : classes(kCharCodeCount, 0) {}

bool CCharset::Load(const char* path) {
    FileBytes bytes;
    if (!bytes.Read(path)) return false;
    if (bytes.size() != kCharsetFileBytes) return false;
    header = GetLE32(bytes.data());
    std::memcpy(classes.data(), bytes.data() + 4, kCharCodeCount);
    return true;
}

bool CCharset::Save(const char* path) const {
    std::vector<uint8_t> bytes;
    bytes.reserve(kCharsetFileBytes);
    AppendLE32(&bytes, header);
    bytes.insert(bytes.end(), classes.begin(), classes.end());
    return WriteFileBytes(path, bytes);
}

}  // namespace morvexa
