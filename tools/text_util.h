// Small text helpers of the program's commands.
#ifndef MORVEXA_TOOLS_TEXT_UTIL_H
#define MORVEXA_TOOLS_TEXT_UTIL_H

#include <string>
#include <string_view>

namespace morvexa {

// `s` as the contents of a JSON string (without the quotes): ", \ and
// control characters escaped; `s` must be valid UTF-8.
std::string JsonEscape(std::string_view s);

// Removes a trailing '\r' (CRLF input).
void StripCarriageReturn(std::string* line);

// Removes a leading UTF-8 byte order mark.
void StripByteOrderMark(std::string* line);

}  // namespace morvexa

#endif
