// Text encodings of the morvexa program and the trainer: UTF-8 validation and
// the UTF-8 <-> GBK codec (the engine and the corpus work in GBK), on iconv.
//
// Invalid input: encoding to GBK turns each byte that is not part of a valid
// UTF-8 character, and each character GBK lacks, into one '?'; decoding from
// GBK turns each byte that does not start a valid GBK character into one '?'
// and goes on with the next byte. The *Exact forms fail instead.
#ifndef MORVEXA_TOOLS_ENCODING_H
#define MORVEXA_TOOLS_ENCODING_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvexa {

constexpr size_t kValidUtf8 = std::string_view::npos;

// Length of the valid UTF-8 character at s[i], 0 when the bytes there are no
// valid UTF-8 character (stray, truncated, overlong or surrogate, or beyond
// U+10FFFF).
size_t Utf8SequenceLength(std::string_view s, size_t i);

// Byte offset of the first byte of `s` that is not part of a valid UTF-8
// character; kValidUtf8 when all of `s` is valid.
size_t FindInvalidUtf8(std::string_view s);
inline bool IsValidUtf8(std::string_view s) { return FindInvalidUtf8(s) == kValidUtf8; }

// Replaces every byte that is not part of a valid UTF-8 character by '?'
// (one byte for one, so byte offsets stay put); true when it replaced any.
bool ReplaceInvalidUtf8(std::string* s);

// One line prepared for the engine.
struct EngineLine {
    std::string gbk;
    // For every GBK byte offset 0 .. gbk.size(): the byte offset and the
    // character offset of the same place in the UTF-8 line. Offsets inside a
    // two-byte character give the place of its first byte.
    std::vector<uint32_t> utf8Byte;
    std::vector<uint32_t> utf8Char;
    // True when some character became '?'.
    bool replaced = false;
};

// UTF-8 <-> GBK conversion. One object per thread: it keeps its iconv
// descriptors.
class GbkCodec {
public:
    GbkCodec();
    ~GbkCodec();
    GbkCodec(const GbkCodec&) = delete;
    GbkCodec& operator=(const GbkCodec&) = delete;

    // False when the C library offers no GBK conversion.
    bool Ok() const { return ok; }

    // Encodes UTF-8 text; see the policy above.
    std::string Encode(std::string_view utf8);

    // Encodes one UTF-8 line (without its line end) for the engine, which
    // reads C strings: a NUL byte becomes '?' as well. Each input character
    // stays one character.
    void EncodeLine(std::string_view utf8, EngineLine* out);

    // Encodes exactly; false when any character is no valid UTF-8 or has no
    // GBK code (*gbk then holds nothing meaningful).
    bool EncodeExact(std::string_view utf8, std::string* gbk);

    // Decodes GBK text; see the policy above.
    std::string Decode(std::string_view gbk);

    // Decodes exactly; false when any byte is not part of a GBK character.
    bool DecodeExact(std::string_view gbk, std::string* utf8);

private:
    // GBK bytes of one valid UTF-8 character; false when GBK lacks it.
    bool EncodeChar(std::string_view sequence, std::string* gbk);
    // Appends the decoding of `gbk`; false at the first invalid byte when
    // `exact`, else that byte becomes '?'.
    bool DecodeInto(std::string_view gbk, bool exact, std::string* utf8);

    void* toGbk;
    void* fromGbk;
    bool ok;
};

// Whole-text conversions with the policy above; false only when the C
// library offers no GBK conversion.
bool Utf8ToGbk(const std::string& utf8, std::string* gbk);
bool GbkToUtf8(const std::string& gbk, std::string* utf8);

// The Unicode code point of one GBK character given by its character code
// (a byte 0x00-0x7F, or lead * 256 + trail); 0xFFFFFFFF when the code is no
// GBK character. Not thread-safe (one shared codec).
uint32_t GbkCodeToUnicode(uint32_t code);

}  // namespace morvexa

#endif
