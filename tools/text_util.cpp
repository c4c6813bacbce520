/*
 * Byte-level text helpers for the commands: JsonEscape builds a new string escaped for JSON, and
 * the two Strip functions edit a line in place to remove a trailing carriage return or a leading
 * UTF-8 byte order mark.
 */
#include "tools/text_util.h"

#include <cstdio>

namespace morvexa {

std::string JsonEscape(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 8);
    for (char c : s) {
        const unsigned char b = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (b < 0x20) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\u%04x", b);
                    out += hex;
                } else {
                    out.push_back(c);
                }
        }
    }
    return out;
}

void StripCarriageReturn(std::string* line) {
    if (!line->empty() && line->back() == '\r') line->pop_back();
}

void StripByteOrderMark(std::string* line) {
    // compare clamps the count of 3 to the line's length, so a line shorter than three bytes
    // simply fails to match.
    if (line->compare(0, 3, "\xEF\xBB\xBF") == 0) line->erase(0, 3);
}

}  // namespace morvexa
