// Reads a text file as the pieces that file analysis handles one by one.
#ifndef MORVEXA_OUTPUT_LINE_PIECES_H
#define MORVEXA_OUTPUT_LINE_PIECES_H

#include <cstddef>
#include <cstdio>

#include "segment/pre_process.h"

namespace morvexa {

// A piece is one line with its line break, or, for a longer line, up to
// kMaxPieceBytes bytes of it (the longest sentence, segment/pre_process.h). A cut never splits a GBK character: when the
// last byte of a full piece is the lead byte of a two-byte character, that
// byte starts the next piece instead. Zero bytes are returned as read.
class LinePieceReader {
public:
    static constexpr size_t kMaxPieceBytes = static_cast<size_t>(kMaxSentenceBytes);
    static constexpr size_t kBufferBytes = kMaxPieceBytes + 1;

    // Reads from an open file; the file stays the caller's.
    explicit LinePieceReader(std::FILE* source) : file(source) {}

    // Fills buffer (kBufferBytes bytes) with the next piece followed by a zero
    // byte and returns its length in bytes; 0 at the end of the file or after
    // a read error.
    size_t Next(char* buffer);
    bool Failed() const { return failed; }

private:
    int Get();  // next byte, or EOF

    std::FILE* file;
    unsigned char block[65536];
    size_t blockLength = 0;
    size_t blockPos = 0;
    int carried = EOF;  // lead byte held back from the previous piece
    bool failed = false;
};

// True when the last of the length bytes is a lead byte (0x80-0xFF at a
// character start) whose trail byte is not among them. A zero byte always
// stands alone.
bool EndsInLeadByte(const char* bytes, size_t length);

}  // namespace morvexa

#endif
