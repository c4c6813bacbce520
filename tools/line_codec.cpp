/*
 * Converts analysed lines between GBK and UTF-8 through two iconv descriptors opened once per
 * codec, and makes invalid UTF-8 printable by putting one U+FFFD in place of each maximal invalid
 * subpart. Decoding runs iconv into a 4096-byte buffer, round after round, and records the width
 * of every GBK character it took, so each output character maps back to its input bytes. On an
 * illegal byte it either stops or replaces the byte. Encoding loops the same way but writes '?'
 * for each refused character and counts them. SequenceShape is the lead-byte table that both the
 * validity check and the step-over use.
 */
#include "tools/line_codec.h"

#include <iconv.h>

#include <cerrno>

namespace morvexa {
namespace {

// iconv_open reports failure as (iconv_t)-1, and the header keeps the descriptors as void*, so
// Handle casts them back before every call.
const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);
iconv_t Handle(void* p) { return static_cast<iconv_t>(p); }

constexpr const char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

unsigned char Byte(std::string_view s, size_t i) { return static_cast<unsigned char>(s[i]); }

// Bytes of a UTF-8 sequence led by `b` (0: no lead byte) and the allowed
// range of its second byte (Unicode's table of well-formed sequences).
size_t SequenceShape(unsigned char b, unsigned char* low, unsigned char* high) {
    *low = 0x80;
    *high = 0xBF;
    if (b < 0x80) return 1;
    // C0 and C1 could only lead overlong two-byte forms, so they fall through to 0, as do the
    // continuation bytes 0x80..0xBF and 0xF5..0xFF.
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) {
        // Narrowing the second byte rules out overlong forms (E0, F0), surrogates (ED) and code
        // points above U+10FFFF (F4).
        if (b == 0xE0) *low = 0xA0;
        if (b == 0xED) *high = 0x9F;
        return 3;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        if (b == 0xF0) *low = 0x90;
        if (b == 0xF4) *high = 0x8F;
        return 4;
    }
    return 0;
}

// Bytes of the UTF-8 character at s[i] (1 for an invalid byte), for
// stepping over a character iconv refused.
size_t CharOrByte(std::string_view s, size_t i) {
    unsigned char low = 0, high = 0;
    const size_t n = SequenceShape(Byte(s, i), &low, &high);
    // A lead byte whose sequence would run past the end also counts as one byte, so the caller
    // always advances and stays inside s.
    return n == 0 || i + n > s.size() ? 1 : n;
}

}  // namespace

// Only the second byte has the narrowed range; after it the range widens back to 80..BF. Examples:
// "E0 80" breaks at k=1 and returns 1. A lone "E2 82" at the end stops at k=2 with n=3 and returns
// 2, one subpart. "E2 82 AC" reaches k=3==n and returns 0.
size_t InvalidUtf8Subpart(std::string_view s, size_t i) {
    unsigned char low = 0, high = 0;
    const size_t n = SequenceShape(Byte(s, i), &low, &high);
    if (n == 0) return 1;
    size_t k = 1;
    for (; k < n && i + k < s.size(); ++k) {
        const unsigned char b = Byte(s, i + k);
        if (b < low || b > high) break;
        low = 0x80;
        high = 0xBF;
    }
    return k == n ? 0 : k;
}

void AppendPrintableUtf8(std::string_view s, std::string* out) {
    size_t i = 0;
    while (i < s.size()) {
        size_t run = i;
        // Copy the valid stretch at once.
        while (run < s.size()) {
            if (Byte(s, run) < 0x80) {
                ++run;
                continue;
            }
            // A valid multibyte character is stepped over whole. A nonzero subpart ends the run so
            // that it gets replaced.
            if (InvalidUtf8Subpart(s, run) != 0) break;
            unsigned char low = 0, high = 0;
            run += SequenceShape(Byte(s, run), &low, &high);
        }
        out->append(s.data() + i, run - i);
        // The run stopped short of the end only at an invalid subpart. It becomes one U+FFFD and
        // is skipped whole, so "E2 82 41" gives U+FFFD followed by 'A'.
        if (run < s.size()) {
            out->append(kReplacement);
            run += InvalidUtf8Subpart(s, run);
        }
        i = run;
    }
}

LineCodec::LineCodec()
    : fromGbk_(iconv_open("UTF-8", "GBK")), toGbk_(iconv_open("GBK", "UTF-8")), ok_(false) {
    // Ok() is false when either direction failed to open. The destructor closes only the
    // descriptors that did open.
    ok_ = Handle(fromGbk_) != kNoIconv && Handle(toGbk_) != kNoIconv;
}

LineCodec::~LineCodec() {
    if (Handle(fromGbk_) != kNoIconv) iconv_close(Handle(fromGbk_));
    if (Handle(toGbk_) != kNoIconv) iconv_close(Handle(toGbk_));
}

bool LineCodec::DecodeGbk(std::string_view gbk, bool replace, std::string* utf8,
                          CharByteOffsets* charOffsets, size_t* badByte) {
    utf8->clear();
    charOffsets->Clear();
    char buffer[4096];
    size_t at = 0;  // bytes of gbk consumed
    while (at < gbk.size()) {
        char* src = const_cast<char*>(gbk.data() + at);
        size_t srcLeft = gbk.size() - at;
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(Handle(fromGbk_), &src, &srcLeft, &dst, &dstLeft);
        // iconv advanced src and shrank srcLeft, so the bytes it consumed this round are the drop
        // in srcLeft.
        const size_t taken = gbk.size() - at - srcLeft;
        // Every GBK character iconv took is one byte up to 0x80, else two.
        for (size_t k = at; k < at + taken;) {
            const unsigned width = Byte(gbk, k) <= 0x80 ? 1 : 2;
            charOffsets->Add(width);
            k += width;
        }
        // Output converted before an error is kept, so the text in front of an illegal byte
        // survives.
        utf8->append(buffer, sizeof buffer - dstLeft);
        at += taken;
        // Success, or E2BIG (the buffer filled), goes round again from `at`. Any other error, such
        // as an illegal or truncated trailing character, falls through.
        if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
        // Resets the conversion state before the next call.
        iconv(Handle(fromGbk_), nullptr, nullptr, nullptr, nullptr);
        if (!replace) {
            *badByte = at;
            return false;
        }
        // The replaced byte is recorded as one character one byte wide, matching its U+FFFD. For
        // "41 FF 42" the three characters sit at bytes 0, 1 and 2.
        charOffsets->Add(1);
        utf8->append(kReplacement);
        ++at;
    }
    return true;
}

size_t LineCodec::EncodeGbk(std::string_view utf8, std::string* gbk) {
    char buffer[4096];
    size_t at = 0, missing = 0;
    while (at < utf8.size()) {
        char* src = const_cast<char*>(utf8.data() + at);
        size_t srcLeft = utf8.size() - at;
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(Handle(toGbk_), &src, &srcLeft, &dst, &dstLeft);
        gbk->append(buffer, sizeof buffer - dstLeft);
        // `at` is recomputed from what iconv left unconsumed.
        at = utf8.size() - srcLeft;
        if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
        iconv(Handle(toGbk_), nullptr, nullptr, nullptr, nullptr);
        gbk->push_back('?');
        // The refused character is skipped whole, so a three-byte character GBK lacks yields a
        // single '?' and adds 1 to missing.
        at += CharOrByte(utf8, at);
        ++missing;
    }
    return missing;
}

}  // namespace morvexa
