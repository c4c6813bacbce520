// Text encodings of the analysed lines: GBK input turned into UTF-8 with the
// place of every character in the original bytes, UTF-8 output turned into
// GBK, and invalid UTF-8 made printable. Built on iconv of the C library.
#ifndef MORVEXA_TOOLS_LINE_CODEC_H
#define MORVEXA_TOOLS_LINE_CODEC_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/char_byte_offsets.h"

namespace morvexa {

// Length of the maximal invalid subpart of UTF-8 at s[i] (the longest start
// of a well-formed sequence, at least one byte); 0 when a valid character
// starts there. Each such subpart stands for one U+FFFD.
size_t InvalidUtf8Subpart(std::string_view s, size_t i);

// Appends `s` with every maximal invalid subpart replaced by U+FFFD.
void AppendPrintableUtf8(std::string_view s, std::string* out);

// One codec per thread (it keeps iconv descriptors).
class LineCodec {
public:
    LineCodec();
    ~LineCodec();
    LineCodec(const LineCodec&) = delete;
    LineCodec& operator=(const LineCodec&) = delete;

    // False when the C library offers no GBK conversion.
    bool Ok() const { return ok_; }

    // Decodes a GBK line into *utf8. charOffsets receives, for every
    // character of the result, its byte offset in `gbk`. A byte that starts no GBK character becomes U+FFFD when
    // `replace`; otherwise decoding stops and *badByte is its offset.
    bool DecodeGbk(std::string_view gbk, bool replace, std::string* utf8,
                   CharByteOffsets* charOffsets, size_t* badByte);

    // Encodes valid UTF-8 into GBK, appending to *gbk; each character GBK
    // lacks becomes '?'. Returns the number of such characters.
    size_t EncodeGbk(std::string_view utf8, std::string* gbk);

private:
    void* fromGbk_;
    void* toGbk_;
    bool ok_;
};

}  // namespace morvexa

#endif
