// Line pieces for file analysis.
#include "output/line_pieces.h"

namespace morvexa {

int LinePieceReader::Get() {
    // When the block is used up it is refilled; after a read error no further read is tried.
    if (blockPos == blockLength) {
        if (failed) return EOF;
        blockLength = std::fread(block, 1, sizeof block, file);
        blockPos = 0;
        // fread returning 0 means either end of file or an error; ferror separates the two so that
        // Failed can report the error.
        if (blockLength == 0) {
            if (std::ferror(file)) failed = true;
            return EOF;
        }
    }
    return block[blockPos++];
}

size_t LinePieceReader::Next(char* buffer) {
    size_t length = 0;
    // A held-back lead byte opens this piece and counts toward kMaxPieceBytes.
    if (carried != EOF) {
        buffer[length++] = static_cast<char>(carried);
        carried = EOF;
    }
    bool lineEnded = false;
    while (length < kMaxPieceBytes) {
        const int c = Get();
        if (c == EOF) {
            lineEnded = true;
            break;
        }
        buffer[length++] = static_cast<char>(c);
        if (c == '\n') {
            lineEnded = true;
            break;
        }
    }
    // Only a cut in mid-line is checked; a piece ended by a line break or the end of the file
    // keeps its last byte.
    if (!lineEnded && EndsInLeadByte(buffer, length)) {
        carried = static_cast<unsigned char>(buffer[--length]);
    }
    buffer[length] = '\0';
    return length;
}

bool EndsInLeadByte(const char* bytes, size_t length) {
    size_t i = 0;
    while (i < length) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x80) {
            if (i + 1 == length) return true;
            // For bytes B0 A1 B0 the scan pairs bytes 0-1, then finds byte 2 last and returns
            // true.
            i += bytes[i + 1] != '\0' ? 2 : 1;
        } else {
            ++i;
        }
    }
    return false;
}

}  // namespace morvexa
