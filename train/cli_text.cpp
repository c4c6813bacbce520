/*
 * Converts UTF-8 input lines to GBK for the engine and GBK output back to UTF-8, using iconv.
 * Encode builds offset tables that map each GBK byte back to a UTF-8 byte and character position.
 * EncodeExact rejects a word outright instead of substituting. Both rely on Utf8SequenceLength to
 * split the input into characters. The two iconv descriptors are opened once per GbkCodec, and
 * their shift state is reset after each failed conversion so the next call starts clean.
 */
#include "train/cli_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>

namespace morvexa {
namespace {

// iconv_open reports failure with (iconv_t)-1, so this is the value compared against in the
// constructor and destructor.
const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

iconv_t Handle(void* p) { return static_cast<iconv_t>(p); }

}  // namespace

GbkCodec::GbkCodec()
    : toGbk(iconv_open("GBK", "UTF-8")), fromGbk(iconv_open("UTF-8", "GBK")), ok(false) {
    // ok is true only when both directions opened. A half-open codec still closes the one
    // descriptor that did open.
    ok = Handle(toGbk) != kNoIconv && Handle(fromGbk) != kNoIconv;
}

GbkCodec::~GbkCodec() {
    if (Handle(toGbk) != kNoIconv) iconv_close(Handle(toGbk));
    if (Handle(fromGbk) != kNoIconv) iconv_close(Handle(fromGbk));
}

// Precondition: i < s.size(). Worked example: E4 B8 AD gives cp = 0x4, then 0x138, then 0x4E2D,
// and returns 3. Lead bytes C0, C1 and F5 to FF fall through to 0, so two-byte overlongs never get
// as far as the check below.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) return 1;
    size_t n = 0;
    uint32_t cp = 0;
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07u;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the string counts as invalid, not as a short read.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // 0xF4 leads can still encode values above 0x10FFFF, so the range check is needed as well as
    // the lead-byte test.
    if (overlong || surrogate || cp > 0x10FFFF) return 0;
    return n;
}

bool GbkCodec::EncodeChar(std::string_view sequence, std::string* gbk) {
    if (!ok) return false;
    char out[8];
    char* src = const_cast<char*>(sequence.data());
    size_t srcLeft = sequence.size();
    char* dst = out;
    size_t dstLeft = sizeof out;
    const size_t rc = iconv(Handle(toGbk), &src, &srcLeft, &dst, &dstLeft);
    // Failure also covers partial consumption (srcLeft != 0) and a conversion that produced no
    // bytes. The reset call clears the descriptor's shift state so a later character is not
    // converted in a leftover state.
    if (rc == static_cast<size_t>(-1) || srcLeft != 0 || dst == out) {
        iconv(Handle(toGbk), nullptr, nullptr, nullptr, nullptr);
        return false;
    }
    gbk->assign(out, static_cast<size_t>(dst - out));
    return true;
}

// Worked example: "a中", where 中 becomes two GBK bytes, gives utf8Byte [0,1,1,4] and utf8Char
// [0,1,1,2]. Every GBK byte of one character maps to that character's first UTF-8 byte, and a
// final entry maps gbk.size() to the end of the line.
void GbkCodec::Encode(std::string_view utf8, EngineLine* out) {
    out->gbk.clear();
    out->utf8Byte.clear();
    out->utf8Char.clear();
    out->replaced = false;
    out->gbk.reserve(utf8.size());
    std::string piece;
    uint32_t chars = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        const size_t n = Utf8SequenceLength(utf8, i);
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        // ASCII other than NUL is copied without calling iconv, so this path works even when ok is
        // false.
        if (n == 1 && b != 0) {
            piece.assign(1, static_cast<char>(b));
        } else if (n == 0 || b == 0 || !EncodeChar(utf8.substr(i, n), &piece)) {
            piece.assign(1, '?');
            out->replaced = true;
        }
        for (size_t k = 0; k < piece.size(); ++k) {
            out->utf8Byte.push_back(static_cast<uint32_t>(i));
            out->utf8Char.push_back(chars);
        }
        out->gbk += piece;
        // An invalid byte advances by exactly one, so each stray byte becomes its own '?' and
        // counts as its own character.
        i += n == 0 ? 1 : n;
        ++chars;
    }
    out->utf8Byte.push_back(static_cast<uint32_t>(utf8.size()));
    out->utf8Char.push_back(chars);
}

// Unlike Encode, this substitutes nothing and fails instead. All-ASCII words succeed even when ok
// is false, because only non-ASCII characters reach EncodeChar.
bool GbkCodec::EncodeExact(std::string_view utf8, std::string* gbk) {
    gbk->clear();
    std::string piece;
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8SequenceLength(utf8, i);
        if (n == 0 || utf8[i] == '\0') return false;
        if (n == 1) {
            gbk->push_back(utf8[i]);
        } else if (EncodeChar(utf8.substr(i, n), &piece)) {
            *gbk += piece;
        } else {
            return false;
        }
        i += n;
    }
    return true;
}

std::string GbkCodec::Decode(std::string_view gbk) {
    std::string out;
    if (!ok) return out;
    // Each two-byte GBK character becomes at most three UTF-8 bytes, hence the 3/2 estimate.
    out.reserve(gbk.size() * 3 / 2 + 4);
    char buffer[4096];
    char* src = const_cast<char*>(gbk.data());
    size_t srcLeft = gbk.size();
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(Handle(fromGbk), &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, sizeof buffer - dstLeft);
        // E2BIG only means the 4096-byte buffer filled up. The converted part is already appended,
        // so the loop simply goes round again.
        if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // An invalid or truncated GBK sequence: one '?' for its first byte.
        out.push_back('?');
        // Skipping one byte guarantees progress, so a bad sequence cannot stall the loop.
        ++src;
        --srcLeft;
        iconv(Handle(fromGbk), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

// Bytes of 0x80 and above pass through unchanged, which is why the input must already be valid
// UTF-8.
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

// Continuation bytes of a broken sequence are examined one by one. Each returns 0 as a lead byte,
// so each becomes its own '?'.
bool ReplaceInvalidUtf8(std::string* s) {
    bool replaced = false;
    for (size_t i = 0; i < s->size();) {
        const size_t n = Utf8SequenceLength(*s, i);
        if (n == 0) {
            (*s)[i] = '?';
            replaced = true;
            ++i;
        } else {
            i += n;
        }
    }
    return replaced;
}

void StripCarriageReturn(std::string* line) {
    // Only one trailing '\r' is removed.
    if (!line->empty() && line->back() == '\r') line->pop_back();
}

}  // namespace morvexa
