// Text handling of the morvexa program: UTF-8 lines in, GBK for the engine,
// offsets back into the UTF-8 line, and JSON string escaping.
#ifndef MORVEXA_TRAIN_CLI_TEXT_H
#define MORVEXA_TRAIN_CLI_TEXT_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvexa {

// One input line prepared for the engine.
struct EngineLine {
    std::string gbk;
    // For every GBK byte offset 0 .. gbk.size(): the byte offset and the
    // character offset of the same place in the UTF-8 line. Offsets inside a
    // two-byte character give the place of its first byte.
    std::vector<uint32_t> utf8Byte;
    std::vector<uint32_t> utf8Char;
    // True when some character was replaced by '?' (GBK lacks it, the bytes
    // are no valid UTF-8, or it is a NUL byte).
    bool replaced = false;
};

// UTF-8 <-> GBK conversion with iconv. One object per thread: it keeps its
// iconv descriptors.
class GbkCodec {
public:
    GbkCodec();
    ~GbkCodec();
    GbkCodec(const GbkCodec&) = delete;
    GbkCodec& operator=(const GbkCodec&) = delete;

    // False when the C library offers no GBK conversion.
    bool Ok() const { return ok; }

    // Encodes one UTF-8 line (without its line end) for the engine. Every
    // character that cannot go to the engine becomes one '?', so each input
    // character stays one character.
    void Encode(std::string_view utf8, EngineLine* out);

    // Encodes a word exactly; false when any character is no valid UTF-8 or
    // has no GBK code (*gbk then holds nothing meaningful).
    bool EncodeExact(std::string_view utf8, std::string* gbk);

    // Decodes GBK text; bytes that are no GBK character become '?'.
    std::string Decode(std::string_view gbk);

private:
    // GBK bytes of one UTF-8 character sequence; false when GBK lacks it.
    bool EncodeChar(std::string_view sequence, std::string* gbk);

    void* toGbk;
    void* fromGbk;
    bool ok;
};

// Length of the valid UTF-8 sequence at s[i], 0 when the bytes there are no
// valid UTF-8 character (stray, truncated, overlong or surrogate).
size_t Utf8SequenceLength(std::string_view s, size_t i);

// `s` as the contents of a JSON string (without the quotes): ", \ and
// control characters escaped; `s` must be valid UTF-8.
std::string JsonEscape(std::string_view s);

// Replaces every byte that is not part of a valid UTF-8 character by '?'
// (one byte for one, so byte offsets stay put); true when it replaced any.
bool ReplaceInvalidUtf8(std::string* s);

// Removes a trailing '\r' (CRLF input).
void StripCarriageReturn(std::string* line);

}  // namespace morvexa

#endif
