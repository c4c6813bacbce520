// UTF-8 <-> GBK conversion for callers of morvexa.hpp whose text is UTF-8,
// through POSIX iconv (part of glibc). Header-only.
//
//   std::string gbk = morvexa::Utf8ToGbk(u8text);
//   std::string out = morvexa::GbkToUtf8(lib.Segment(gbk));
//
// A character the target lacks (an emoji in GBK) or an invalid byte sequence
// of the source becomes one '?', so byte offsets in the converted text differ
// from the original's wherever that happens.
#ifndef MORVEXA_UTF8_HPP
#define MORVEXA_UTF8_HPP

#include <iconv.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <string_view>

#include "morvexa.hpp"

namespace morvexa {
namespace detail {

// Bytes of the unconvertible sequence at `p` (n bytes remain, n > 0) that one
// '?' replaces.
inline size_t Utf8SequenceLength(const unsigned char* p, size_t n) {
    size_t length = 1;
    if (p[0] >= 0xC2 && p[0] <= 0xDF) length = 2;
    else if (p[0] >= 0xE0 && p[0] <= 0xEF) length = 3;
    else if (p[0] >= 0xF0 && p[0] <= 0xF4) length = 4;
    if (length > n) return 1;
    for (size_t i = 1; i < length; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 1;  // a broken sequence: skip its lead byte only
    }
    return length;
}

inline size_t GbkSequenceLength(const unsigned char* p, size_t n) {
    const bool pair = n >= 2 && p[0] >= 0x81 && p[0] <= 0xFE && p[1] >= 0x40 && p[1] <= 0xFE &&
                      p[1] != 0x7F;
    return pair ? 2 : 1;
}

class IconvConverter {
public:
    IconvConverter(const char* to, const char* from) : handle(iconv_open(to, from)) {
        if (handle == reinterpret_cast<iconv_t>(-1)) {
            throw Error(std::string("morvexa: iconv cannot convert ") + from + " to " + to);
        }
    }
    ~IconvConverter() { iconv_close(handle); }
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    std::string Convert(std::string_view input, size_t (*sequenceLength)(const unsigned char*, size_t)) {
        std::string source(input);  // iconv takes a non-const input pointer
        char* in = source.data();
        size_t inLeft = source.size();
        std::string output;
        char buffer[4096];
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            const size_t result = iconv(handle, &in, &inLeft, &out, &outLeft);
            const int error = errno;
            output.append(buffer, static_cast<size_t>(out - buffer));
            if (result != static_cast<size_t>(-1) || error == E2BIG) continue;
            if (error != EILSEQ && error != EINVAL) {
                throw Error("morvexa: iconv failed");
            }
            // Unconvertible or invalid (EILSEQ) or cut off at the end (EINVAL).
            output += '?';
            const size_t skip =
                error == EINVAL ? inLeft
                                : sequenceLength(reinterpret_cast<const unsigned char*>(in), inLeft);
            in += skip;
            inLeft -= skip;
            iconv(handle, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        }
        return output;
    }

private:
    iconv_t handle;
};

}  // namespace detail

// GBK spelling of UTF-8 text; characters GBK lacks and invalid UTF-8 become
// '?'. Throws Error when iconv has no GBK converter.
inline std::string Utf8ToGbk(std::string_view utf8) {
    if (utf8.empty()) return std::string();
    return detail::IconvConverter("GBK", "UTF-8").Convert(utf8, detail::Utf8SequenceLength);
}

// UTF-8 spelling of GBK text; byte sequences that are not GBK characters
// become '?'. Throws Error when iconv has no GBK converter.
inline std::string GbkToUtf8(std::string_view gbk) {
    if (gbk.empty()) return std::string();
    return detail::IconvConverter("UTF-8", "GBK").Convert(gbk, detail::GbkSequenceLength);
}

}  // namespace morvexa

#endif  // MORVEXA_UTF8_HPP
