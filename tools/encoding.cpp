/*
 * Validates UTF-8 one character at a time and converts between UTF-8 and GBK through the two iconv
 * descriptors a GbkCodec holds, one for each direction. Every UTF-8 walker steps with
 * Utf8SequenceLength, which wraps DecodeUtf8Char. Encoding cuts the text into characters and hands
 * each multi-byte one to EncodeChar on its own, so a character GBK lacks becomes one '?' without
 * disturbing its neighbours. Decoding passes whole runs to iconv in DecodeInto, which skips one
 * byte after each invalid sequence. The wrapper functions open a fresh codec on every call, while
 * GbkCodeToUnicode shares one static codec.
 */
#include "tools/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace morvexa {
namespace {

// iconv_open reports failure as (iconv_t)-1, so an unopened descriptor is recognised by comparing
// against this value.
const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// The class stores its descriptors as void*, since the header names no iconv type; this turns one
// back into an iconv_t.
iconv_t Handle(void* p) { return static_cast<iconv_t>(p); }

// Length and code point of the valid UTF-8 character at s[i]; 0 when there
// is none.
size_t DecodeUtf8Char(std::string_view s, size_t i, uint32_t* codePoint) {
    // Bytes are read as unsigned, so the range tests below hold whether char is signed or not.
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    if (b < 0x80) {
        *codePoint = b;
        return 1;
    }
    // The lead byte fixes the length and keeps its payload bits: 0xC2-0xDF starts two bytes,
    // 0xE0-0xEF three, 0xF0-0xF4 four. Continuation bytes 0x80-0xBF, 0xC0, 0xC1 and 0xF5-0xFF
    // start nothing. For example, 0xE4 gives n = 3 and cp = 0x4.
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
    // A sequence cut off by the end of s is invalid, and nothing past the end is read.
    if (i + n > s.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte must be 10xxxxxx and adds six bits. For E4 B8 AD: 0x4, then
        // 0x138, then 0x4E2D.
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    // Two-byte overlong forms are already excluded by the 0xC2 lower bound. This rejects the other
    // overlong forms, UTF-16 surrogates, and values above U+10FFFF, which 0xF4 leads can produce.
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    if (overlong || surrogate || cp > 0x10FFFF) return 0;
    *codePoint = cp;
    return n;
}

}  // namespace

size_t Utf8SequenceLength(std::string_view s, size_t i) {
    uint32_t codePoint = 0;
    return DecodeUtf8Char(s, i, &codePoint);
}

// The scan advances only past valid characters, so the offset returned is where decoding first
// fails.
size_t FindInvalidUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t n = Utf8SequenceLength(s, i);
        if (n == 0) return i;
        i += n;
    }
    return kValidUtf8;
}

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

GbkCodec::GbkCodec()
    : toGbk(iconv_open("GBK", "UTF-8")), fromGbk(iconv_open("UTF-8", "GBK")), ok(false) {
    // If either direction failed to open, ok stays false. The destructor still closes whichever
    // descriptor did open.
    ok = Handle(toGbk) != kNoIconv && Handle(fromGbk) != kNoIconv;
}

GbkCodec::~GbkCodec() {
    if (Handle(toGbk) != kNoIconv) iconv_close(Handle(toGbk));
    if (Handle(fromGbk) != kNoIconv) iconv_close(Handle(fromGbk));
}

bool GbkCodec::EncodeChar(std::string_view sequence, std::string* gbk) {
    if (!ok) return false;
    char out[8];
    // iconv's signature takes a non-const char** for its input, and the input is only read through
    // it.
    char* src = const_cast<char*>(sequence.data());
    size_t srcLeft = sequence.size();
    char* dst = out;
    size_t dstLeft = sizeof out;
    const size_t rc = iconv(Handle(toGbk), &src, &srcLeft, &dst, &dstLeft);
    // The conversion fails on an iconv error, on input left unconverted, or on no output at all.
    // The all-null call then resets the descriptor's shift state, so the next character starts
    // clean.
    if (rc == static_cast<size_t>(-1) || srcLeft != 0 || dst == out) {
        iconv(Handle(toGbk), nullptr, nullptr, nullptr, nullptr);
        return false;
    }
    gbk->assign(out, static_cast<size_t>(dst - out));
    return true;
}

std::string GbkCodec::Encode(std::string_view utf8) {
    std::string gbk, piece;
    gbk.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const size_t n = Utf8SequenceLength(utf8, i);
        // Single-byte characters are copied without iconv. An invalid byte (n == 0), or a
        // character GBK lacks, becomes one '?'.
        if (n == 1) gbk.push_back(utf8[i]);
        else if (n > 1 && EncodeChar(utf8.substr(i, n), &piece)) gbk += piece;
        else gbk.push_back('?');
        // An invalid byte must still advance by one, or the loop would never end.
        i += n == 0 ? 1 : n;
    }
    return gbk;
}

// Builds one offset entry per GBK byte plus one for the end. For "a中b", the GBK text is "a", two
// bytes, then "b"; utf8Byte is [0,1,1,4,5] and utf8Char is [0,1,1,2,3].
void GbkCodec::EncodeLine(std::string_view utf8, EngineLine* out) {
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
        // A NUL byte fails this test and is turned into '?' by the next branch.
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
        i += n == 0 ? 1 : n;
        ++chars;
    }
    out->utf8Byte.push_back(static_cast<uint32_t>(utf8.size()));
    out->utf8Char.push_back(chars);
}

// The loop stops at the first bad character or NUL, leaving whatever was already appended in *gbk.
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

bool GbkCodec::DecodeInto(std::string_view gbk, bool exact, std::string* utf8) {
    if (!ok) return false;
    // A two-byte GBK character that becomes three UTF-8 bytes grows by 3/2, and the reserve allows
    // for that ratio plus a little.
    utf8->reserve(utf8->size() + gbk.size() * 3 / 2 + 4);
    char buffer[4096];
    char* src = const_cast<char*>(gbk.data());
    size_t srcLeft = gbk.size();
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(Handle(fromGbk), &src, &srcLeft, &dst, &dstLeft);
        // Output is appended even when iconv fails, because src and dst have already advanced past
        // the converted part.
        utf8->append(buffer, sizeof buffer - dstLeft);
        // E2BIG only means the buffer is full, so the loop goes on with an emptied buffer. On
        // success the loop ends because srcLeft is 0.
        if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // An invalid or truncated GBK sequence.
        iconv(Handle(fromGbk), nullptr, nullptr, nullptr, nullptr);
        if (exact) return false;
        utf8->push_back('?');
        // Exactly one byte is skipped, so the following byte is tried as the start of a new
        // character.
        ++src;
        --srcLeft;
    }
    return true;
}

std::string GbkCodec::Decode(std::string_view gbk) {
    std::string utf8;
    // The status is ignored: with no codec the result is simply empty.
    DecodeInto(gbk, false, &utf8);
    return utf8;
}

bool GbkCodec::DecodeExact(std::string_view gbk, std::string* utf8) {
    utf8->clear();
    return DecodeInto(gbk, true, utf8);
}

bool Utf8ToGbk(const std::string& utf8, std::string* gbk) {
    // Each call opens and closes both iconv descriptors.
    GbkCodec codec;
    if (!codec.Ok()) return false;
    *gbk = codec.Encode(utf8);
    return true;
}

bool GbkToUtf8(const std::string& gbk, std::string* utf8) {
    GbkCodec codec;
    if (!codec.Ok()) return false;
    *utf8 = codec.Decode(gbk);
    return true;
}

uint32_t GbkCodeToUnicode(uint32_t code) {
    constexpr uint32_t kNone = 0xFFFFFFFFu;
    if (code < 0x80) return code;
    // Codes from 0x80 to 0x813F and above 0xFEFE are rejected here. Within the range, iconv
    // decides whether the trail byte is valid.
    if (code < 0x8140 || code > 0xFEFE) return kNone;
    // Opened on the first call and shared by every later caller.
    static GbkCodec codec;
    // The lead byte comes first: code 0xB0A1 gives the bytes {0xB0, 0xA1}.
    const char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    std::string utf8;
    uint32_t codePoint = 0;
    if (!codec.DecodeExact(std::string_view(bytes, 2), &utf8) || utf8.empty() ||
        DecodeUtf8Char(utf8, 0, &codePoint) != utf8.size()) {
        return kNone;
    }
    return codePoint;
}

}  // namespace morvexa
