// Predicates over a byte range of GBK text used by the atom rules: numbers
// that may take a time or year unit, and full-width forms of ASCII marks.
#ifndef MORVEXA_SEGMENT_TEXT_PREDICATES_H
#define MORVEXA_SEGMENT_TEXT_PREDICATES_H

#include <cstdint>

namespace morvexa {

// In every function `text` points into a zero-terminated GBK text and
// `length` is the number of bytes to examine; text[length] must be readable
// (IsNumberExpression and CountCharsInSet may look at it). A byte >= 0x80
// starts a two-byte character, any other byte is a one-byte character.

// True when the first occurrence of ch's bytes in the zero-terminated `set`
// starts at an even byte offset (so a match straddling two of the set's
// two-byte characters does not count). An empty `ch` is in no set.
bool CharInSet(const char* set, const char* ch);

// Number of characters of text[0, length) that belong to `set`: a two-byte
// character by CharInSet, a non-zero one-byte character when its byte occurs
// anywhere in `set`.
int32_t CountCharsInSet(const char* set, const char* text, int32_t length);

// True when no byte of text[0, length) is >= 0x80 (also for length 0).
bool IsAllAscii(const char* text, int32_t length);

// A number small enough to take a following time unit: up to three Chinese or
// full-width digits, or up to two ASCII digits.
bool IsSmallNumber(const char* text, int32_t length);

// A number that may stand for a year before the year unit.
bool IsYearNumber(const char* text, int32_t length);

// Optional sign, digits with at most one separator, optional percent sign and
// trailing magnitude characters, covering all `length` bytes.
bool IsNumberExpression(const char* text, int32_t length);

// `out` (at least 3 bytes) receives ch and a zero byte; when ch is one of the
// ASCII marks .,;:?!%(){+}[]/= it is overwritten with the two-byte full-width
// form and a zero byte and the result is true. A zero byte is no mark.
bool ToFullWidthPunct(char ch, char* out);

}  // namespace morvexa

#endif
