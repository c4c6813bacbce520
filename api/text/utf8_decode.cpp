/*
 * Decodes UTF-8 strictly, using the inline DecodeValidChar for each character and, only when it
 * fails, CheckInvalid to measure the invalid bytes and name why. DecodeUtf8Some is the one
 * decoding loop: DecodeUtf8 runs it over the whole text and CheckUtf8 over windows of a reused
 * buffer. Both rely on it refusing texts whose offsets overflow 32 bits. AppendUtf8 goes the other
 * way, from a code point to its bytes.
 */
#include "api/text/utf8_decode.h"

#include <limits>

namespace morvexa {
namespace {

// An invalid sequence: the bytes of its maximal subpart, and why.
struct SequenceCheck {
    // At least 1, so a replaced sequence always moves the decoding position forward.
    uint32_t invalidRun = 1;  // bytes of the maximal invalid subpart
    const char* reason = "";
};

// Range of the second byte after a lead byte (Unicode table 3-7); the others
// are 0x80-0xBF.
void SecondByteRange(unsigned char lead, unsigned char& low, unsigned char& high) {
    // Example: after E0 the second byte must be A0-BF, since E0 80-9F would encode a code point
    // below U+0800.
    low = 0x80;
    high = 0xBF;
    if (lead == 0xE0) low = 0xA0;
    else if (lead == 0xED) high = 0x9F;
    else if (lead == 0xF0) low = 0x90;
    else if (lead == 0xF4) high = 0x8F;
}

// Why the second byte `b` cannot follow `lead` although it is a continuation byte.
const char* OutOfRangeReason(unsigned char lead, unsigned char b) {
    if (lead == 0xE0 || lead == 0xF0) return "overlong encoding";
    if (lead == 0xED) return "surrogate code point";
    if (lead == 0xF4 && b >= 0x90) return "code point above U+10FFFF";
    return "invalid continuation byte";
}

// Reads the sequence at `p`, which DecodeValidChar found invalid.
SequenceCheck CheckInvalid(const unsigned char* p, size_t remaining) {
    SequenceCheck check;
    const unsigned char lead = p[0];
    uint32_t length = 0;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
    // These are bytes no sequence can start: 80-BF, C0-C1, and F5-FF, which get the above-U+10FFFF
    // reason; the run stays one byte.
    if (length == 0) {
        check.reason = lead <= 0xBF                 ? "unexpected continuation byte"
                       : lead == 0xC0 || lead == 0xC1 ? "overlong encoding"
                                                    : "code point above U+10FFFF";
        return check;
    }
    unsigned char low = 0x80, high = 0xBF;
    SecondByteRange(lead, low, high);
    for (uint32_t i = 1; i < length; ++i) {
        // Example: E4 B8 at the text's end gives a run of 2 bytes, both replaced by one U+FFFD.
        if (i >= remaining) {
            check.invalidRun = i;
            check.reason = "truncated sequence";
            return check;
        }
        const unsigned char b = p[i];
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (b < lo || b > hi) {
            check.invalidRun = i;
            // Only a continuation byte outside the lead's special range gets a specific reason: E0
            // 80 is an overlong encoding with a run of 1; a non-continuation byte leaves the
            // sequence incomplete.
            check.reason = i == 1 && b >= 0x80 && b <= 0xBF ? OutOfRangeReason(lead, b)
                                                             : "incomplete sequence";
            return check;
        }
    }
    return check;
}

}  // namespace

bool FitsOffsets(std::string_view text, Utf8Error& error) {
    // Strictly below the 32-bit maximum, so every byte offset and the end offset fit uint32_t.
    if (text.size() < std::numeric_limits<uint32_t>::max()) return true;
    error.byteOffset = 0;
    error.reason = "text of 4 GiB or more";
    return false;
}

bool DecodeUtf8Some(std::string_view text, size_t& pos, size_t maxChars, InvalidUtf8 policy,
                    std::vector<Utf8Char>& chars, Utf8Error& error) {
    if (!FitsOffsets(text, error)) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t decoded = 0; decoded < maxChars && pos < text.size(); ++decoded) {
        Utf8Char ch;
        ch.byteStart = static_cast<uint32_t>(pos);
        ch.byteLength = DecodeValidChar(bytes + pos, text.size() - pos, ch.codePoint);
        // Zero length marks invalid bytes; with kError pos stays at their first byte and chars
        // keeps the characters before them.
        if (ch.byteLength == 0) {
            const SequenceCheck check = CheckInvalid(bytes + pos, text.size() - pos);
            if (policy != InvalidUtf8::kReplace) {
                error.byteOffset = pos;
                error.reason = check.reason;
                return false;
            }
            ch.codePoint = kReplacementCharacter;
            ch.byteLength = check.invalidRun;
        }
        chars.push_back(ch);
        pos += ch.byteLength;
    }
    return true;
}

bool DecodeUtf8(std::string_view text, InvalidUtf8 policy, std::vector<Utf8Char>& chars,
                Utf8Error& error) {
    chars.clear();
    // One character takes a byte at least, so text.size() bounds both the reserve and maxChars.
    if (text.size() < std::numeric_limits<uint32_t>::max()) chars.reserve(text.size());
    size_t pos = 0;
    return DecodeUtf8Some(text, pos, text.size(), policy, chars, error);
}

bool CheckUtf8(std::string_view text, Utf8Error& error) {
    // Characters decoded at a time: a long text is never decoded whole.
    constexpr size_t kWindowChars = 4096;
    std::vector<Utf8Char> chars;
    chars.reserve(kWindowChars);
    // pos carries over between windows; DecodeUtf8Some only appends, so the buffer is cleared here
    // and never grows past kWindowChars.
    for (size_t pos = 0; pos < text.size();) {
        chars.clear();
        if (!DecodeUtf8Some(text, pos, kWindowChars, InvalidUtf8::kError, chars, error)) return false;
    }
    return true;
}

void AppendUtf8(char32_t cp, std::string& out) {
    // Branches by encoded length; example: U+4E2D becomes E4 B8 AD.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace morvexa
