/*
 * Converts text between UTF-8 and GBK through iconv, and maps one GBK character code to its
 * Unicode code point. Convert is the shared loop: it drains the input through a 4096-byte buffer,
 * appending output after each iconv call and putting a substitute in place of each rejected
 * sequence. Utf8ToGbk feeds Convert one UTF-8 character at a time, GbkToUtf8 feeds it the whole
 * text, and GbkCodeToUnicode keeps one converter of its own open across calls.
 */
#include "train/gbk_text.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace morvexa {
namespace {

// Runs one iconv conversion over `in`; a byte sequence the converter rejects
// is replaced by `substitute` and skipped by `skip` bytes.
bool Convert(const char* to, const char* from, const std::string& in, std::string* out,
             const char* substitute, size_t skip) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    out->clear();
    std::vector<char> buffer(4096);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer.data();
        size_t dstLeft = buffer.size();
        // iconv advances src and dst and lowers both counts, so what it wrote is buffer.size() -
        // dstLeft, and that is appended even when the call fails.
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out->append(buffer.data(), buffer.size() - dstLeft);
        if (rc != static_cast<size_t>(-1)) continue;
        // E2BIG only means the buffer filled; the next pass starts again with an empty buffer.
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: an unconvertible or truncated sequence.
        out->append(substitute);
        // At most srcLeft bytes are skipped, so a truncated sequence at the end cannot move src
        // past the input.
        const size_t n = skip < srcLeft ? skip : srcLeft;
        src += n;
        srcLeft -= n;
    }
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    // A call with null input writes any reset sequence the target encoding needs and returns the
    // converter to its initial state.
    iconv(cd, nullptr, nullptr, &dst, &dstLeft);
    out->append(buffer.data(), buffer.size() - dstLeft);
    iconv_close(cd);
    return true;
}

// Length of the UTF-8 sequence that starts with byte `b` (1 for a stray byte).
size_t Utf8Length(unsigned char b) {
    if (b >= 0xF0 && b < 0xF8) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC0) return 2;
    return 1;
}

}  // namespace

bool Utf8ToGbk(const std::string& utf8, std::string* gbk) {
    // Convert character by character on failure so that an unmappable
    // character costs only itself.
    iconv_t probe = iconv_open("GBK", "UTF-8");
    if (probe == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(probe);
    gbk->clear();
    size_t i = 0;
    std::string piece;
    while (i < utf8.size()) {
        const size_t n = Utf8Length(static_cast<unsigned char>(utf8[i]));
        const std::string ch = utf8.substr(i, n);
        i += n;
        // ASCII bytes are copied as they are, without a converter.
        if (static_cast<unsigned char>(ch[0]) < 0x80) {
            gbk->append(ch);
            continue;
        }
        // A rejected character comes back from Convert as the substitute, so it costs one "?"; the
        // else branch covers a converter that cannot be opened or an empty result.
        if (Convert("GBK", "UTF-8", ch, &piece, "?", ch.size()) && !piece.empty()) {
            gbk->append(piece);
        } else {
            gbk->push_back('?');
        }
    }
    return true;
}

bool GbkToUtf8(const std::string& gbk, std::string* utf8) {
    return Convert("UTF-8", "GBK", gbk, utf8, "?", 1);
}

uint32_t GbkCodeToUnicode(uint32_t code) {
    std::string in;
    if (code < 0x80) return code;
    // Two-byte codes must lie in 0x8140-0xFEFE; for example 0xB0A1 becomes the bytes B0 A1.
    if (code < 0x8140 || code > 0xFEFE) return 0xFFFFFFFFu;
    in.push_back(static_cast<char>(code >> 8));
    in.push_back(static_cast<char>(code & 0xFF));
    // Opened on the first call and kept for all later ones; the reset call below clears its state
    // before each conversion.
    static iconv_t cd = iconv_open("UTF-32LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0xFFFFFFFFu;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    unsigned char outBytes[8] = {0};
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = reinterpret_cast<char*>(outBytes);
    size_t dstLeft = sizeof outBytes;
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // One UTF-32 code unit is exactly 4 bytes, so any other output length rejects the code.
    if (rc == static_cast<size_t>(-1) || srcLeft != 0 || sizeof outBytes - dstLeft != 4) {
        return 0xFFFFFFFFu;
    }
    // UTF-32LE puts the lowest byte first.
    return static_cast<uint32_t>(outBytes[0]) | (static_cast<uint32_t>(outBytes[1]) << 8) |
           (static_cast<uint32_t>(outBytes[2]) << 16) | (static_cast<uint32_t>(outBytes[3]) << 24);
}

}  // namespace morvexa
