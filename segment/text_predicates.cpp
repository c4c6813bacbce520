/*
 * Recognises number shapes and punctuation in GBK byte ranges, reading each byte >= 0x80 as the
 * lead of a two-byte character. CharInSet tests one character against a zero-terminated set table,
 * and CountCharsInSet counts how many characters of a range belong to a set. IsSmallNumber and
 * IsYearNumber compare those counts with the range length and call IsNumberExpression, which moves
 * an offset p through sign, digit, separator, percent and magnitude stages and succeeds when p
 * reaches the length. ToFullWidthPunct maps an ASCII mark to the two-byte form at the same index
 * in a parallel table. No state is kept between calls.
 */
#include "segment/text_predicates.h"

#include <cstring>

namespace morvexa {
namespace {

// Character sets, GBK bytes.
// 零一二三四五六七八九十壹贰叁肆伍陆柒捌玖０１２３４５６７８９
const char kSmallNumerals[] =
    "\xC1\xE3\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5"
    "\xCA\xAE\xD2\xBC\xB7\xA1\xC8\xFE\xCB\xC1\xCE\xE9\xC2\xBD\xC6\xE2\xB0\xC6\xBE\xC1"
    "\xA3\xB0\xA3\xB1\xA3\xB2\xA3\xB3\xA3\xB4\xA3\xB5\xA3\xB6\xA3\xB7\xA3\xB8\xA3\xB9";
const char kAsciiDigits[] = "0123456789";
// 零○〇０一二三四五六七八九壹贰叁肆伍陆柒捌玖
const char kYearNumerals[] =
    "\xC1\xE3\xA1\xF0\xA9\x96\xA3\xB0\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9"
    "\xC6\xDF\xB0\xCB\xBE\xC5\xD2\xBC\xB7\xA1\xC8\xFE\xCB\xC1\xCE\xE9\xC2\xBD\xC6\xE2"
    "\xB0\xC6\xBE\xC1";
// ５６７８９
const char kHighFullWidthDigits[] = "\xA3\xB5\xA3\xB6\xA3\xB7\xA3\xB8\xA3\xB9";
// 千仟零〇○
const char kThousandsAndZeros[] = "\xC7\xA7\xC7\xAA\xC1\xE3\xA9\x96\xA1\xF0";
// 千仟
const char kThousands[] = "\xC7\xA7\xC7\xAA";
// ±第—＋
const char kSigns[] = "\xA1\xC0\xB5\xDA\xA1\xAA\xA3\xAB";
// ∶·．／
const char kSeparators[] = "\xA1\xC3\xA1\xA4\xA3\xAE\xA3\xAF";
// ％‰
const char kPercents[] = "\xA3\xA5\xA1\xEB";
// 百千万亿佰仟兆
const char kMagnitudes[] = "\xB0\xD9\xC7\xA7\xCD\xF2\xD2\xDA\xB0\xDB\xC7\xAA\xD5\xD7";

// Each byte here pairs with the two-byte character at twice its index in kFullWidthMarks, so both
// tables must keep the same order and count.
const char kAsciiMarks[] = ".,;:?!%(){+}[]/=";
// 。，；：？！％（）｛＋｝［］／＝ in the order of kAsciiMarks.
const char kFullWidthMarks[] =
    "\xA1\xA3\xA3\xAC\xA3\xBB\xA3\xBA\xA3\xBF\xA3\xA1\xA3\xA5\xA3\xA8\xA3\xA9\xA3\xFB"
    "\xA3\xAB\xA3\xFD\xA3\xDB\xA3\xDD\xA3\xAF\xA3\xBD";

// One character as a zero-terminated string; the scan of IsNumberExpression
// takes two bytes whenever the first is >= 0x80.
struct Char {
    char bytes[3] = {0, 0, 0};
    int32_t length = 0;

    // A trail byte is taken whenever the lead byte is >= 0x80, even at the last examined offset,
    // which is why text[length] must be readable.
    void Read(const char* text, int32_t p) {
        bytes[0] = text[p];
        if (static_cast<unsigned char>(text[p]) >= 0x80) {
            bytes[1] = text[p + 1];
            length = 2;
        } else {
            bytes[1] = 0;
            length = 1;
        }
    }
    // Reads exactly one byte and is used where only ASCII digits are expected, so a lead byte is
    // never paired with its trail byte here.
    void ReadByte(const char* text, int32_t p) {
        bytes[0] = text[p];
        bytes[1] = 0;
        length = 1;
    }
    // Compares a one-byte character only, so a two-byte character never equals an ASCII char.
    bool Is(char c) const { return length == 1 && bytes[0] == c; }
};

bool IsSeparator(const Char& c) {
    return CharInSet(kSeparators, c.bytes) || c.Is('.') || c.Is('/');
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

int32_t SkipFullWidthDigits(const char* text, int32_t length, int32_t p) {
    // Advances two bytes per matching character and stops when fewer than two bytes remain, so a
    // lone final lead byte is left for the caller.
    while (p < length - 1 && static_cast<unsigned char>(text[p]) == 0xA3 &&
           static_cast<unsigned char>(text[p + 1]) >= 0xB0 &&
           static_cast<unsigned char>(text[p + 1]) <= 0xB9) {
        p += 2;
    }
    return p;
}

}  // namespace

bool CharInSet(const char* set, const char* ch) {
    // Without this guard strstr would match the empty string at offset 0 and report membership.
    if (ch[0] == 0) return false;
    const char* found = std::strstr(set, ch);
    return found != nullptr && (found - set) % 2 == 0;
}

int32_t CountCharsInSet(const char* set, const char* text, int32_t length) {
    int32_t count = 0;
    int32_t i = 0;
    while (i < length) {
        const char b = text[i];
        // A lead byte consumes its trail byte too, so i can step to length + 1 when the range ends
        // on a lead byte.
        if (static_cast<unsigned char>(b) >= 0x80) {
            const char ch[3] = {b, text[i + 1], 0};
            if (CharInSet(set, ch)) ++count;
            i += 2;
        } else {
            // The zero check is needed because strchr also finds the set's terminating zero.
            if (b != 0 && std::strchr(set, b) != nullptr) ++count;
            i += 1;
        }
    }
    return count;
}

bool IsAllAscii(const char* text, int32_t length) {
    for (int32_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    }
    return true;
}

bool IsSmallNumber(const char* text, int32_t length) {
    // Length 0 passes, because 0 == 0. Otherwise each two bytes must form one member, e.g. 6 bytes
    // holding three members give 3 == 3.
    if (length <= 6 && CountCharsInSet(kSmallNumerals, text, length) == length / 2) return true;
    return length <= 2 && CountCharsInSet(kAsciiDigits, text, length) == length;
}

bool IsYearNumber(const char* text, int32_t length) {
    if (length >= 3 && CountCharsInSet(kYearNumerals, text, length) == length / 2) return true;
    // Any four ASCII bytes pass, as do two bytes whose first byte is above '4', e.g. "98" passes
    // but "23" does not.
    if (IsAllAscii(text, length) &&
        (length == 4 || (length == 2 && static_cast<unsigned char>(text[0]) > '4'))) {
        return true;
    }
    if (IsNumberExpression(text, length)) {
        // A number expression of six or more bytes counts as a year outright; one of four bytes
        // counts only when its first two-byte character is in kHighFullWidthDigits.
        if (length >= 6) return true;
        if (length == 4) {
            const char firstTwo[3] = {text[0], text[1], 0};
            if (CharInSet(kHighFullWidthDigits, firstTwo)) return true;
        }
    }
    // Eight bytes with exactly two members of kThousandsAndZeros pass, as do two bytes forming one
    // member of kThousands.
    if (length == 8 && CountCharsInSet(kThousandsAndZeros, text, length) == 2) return true;
    return length == 2 && CountCharsInSet(kThousands, text, length) == 1;
}

bool IsNumberExpression(const char* text, int32_t length) {
    int32_t p = 0;
    Char c;
    // Leading sign.
    if (length > 0) {
        c.Read(text, 0);
        p = c.length;
        // A first character that is not a sign is scanned again as a digit, so p returns to 0.
        if (!(CharInSet(kSigns, c.bytes) || c.Is('+') || c.Is('-'))) p = 0;
    }
    p = SkipFullWidthDigits(text, length, p);
    if (p >= length) return true;

    // A separator after full-width digits, followed by more of them.
    c.Read(text, p);
    p += c.length;
    // p > c.length holds only when a sign or skipped digits come before this character, so a
    // separator at offset 0 does not start a number; otherwise p steps back over it.
    if (p > c.length && IsSeparator(c)) {
        p = SkipFullWidthDigits(text, length, p);
    } else {
        p -= c.length;
    }
    if (p >= length) return true;

    // ASCII digits, optionally a separator and more digits.
    bool reachedEnd = false;
    // p < length holds here, since the checks above return otherwise; the break at length stops
    // the loop from reading past the range.
    while (IsAsciiDigit(text[p])) {
        ++p;
        if (p == length) {
            reachedEnd = true;
            break;
        }
    }
    if (!reachedEnd) {
        c.Read(text, p);
        p += c.length;
        if (p > c.length && IsSeparator(c)) {
            // Reads byte by byte until a non-digit or the end. The byte that stops the loop is
            // already consumed, and c keeps it for the percent test below.
            do {
                c.ReadByte(text, p);
                ++p;
            } while (p < length && IsAsciiDigit(c.bytes[0]));
        } else {
            p -= c.length;
        }
    }

    // Percent sign.
    if (CharInSet(kPercents, c.bytes) || c.Is('%')) p += c.length;

    // Trailing magnitudes.
    bool seen = false;
    // Runs only while the character read last is a magnitude; each pass then reads the next
    // character.
    while (p < length && CharInSet(kMagnitudes, c.bytes)) {
        c.Read(text, p);
        p += c.length;
        seen = true;
    }
    // When the loop stopped on a character that is not a magnitude, p steps back so that character
    // is not counted as covered.
    if (seen && !CharInSet(kMagnitudes, c.bytes)) p -= c.length;
    // Example "3%": there is no sign, so p = 0; '3' is read and put back, and the digit loop stops
    // at p = 1; '%' is read (p = 2), is no separator, so p = 1; the percent test adds it again,
    // and p = 2 >= 2 gives true.
    return p >= length;
}

bool ToFullWidthPunct(char ch, char* out) {
    out[0] = ch;
    out[1] = 0;
    // strchr would find the terminator for a zero byte, so a zero byte is rejected first, and out
    // still holds it.
    if (ch == 0) return false;
    const char* key = std::strchr(kAsciiMarks, ch);
    if (key == nullptr) return false;
    // Mark i maps to bytes 2i and 2i + 1, e.g. ',' at index 1 takes bytes 2 and 3.
    const char* form = kFullWidthMarks + 2 * (key - kAsciiMarks);
    out[0] = form[0];
    out[1] = form[1];
    out[2] = 0;
    return true;
}

}  // namespace morvexa
