/*
 * Turns an analysed text's weight-sorted keyword list into one 32-bit fingerprint: keyword texts
 * taken from both ends of the list are copied into a fixed buffer, and the joined bytes are hashed
 * with HashBytes.
 */
#include "keywords/fingerprint.h"

#include <cstring>

#include "keywords/keywords.h"

namespace morvexa {

namespace {

constexpr int32_t kTextsPerEnd = 6;

// Appends the keyword's text to buffer at *used, cut at kFingerprintTextBytes.
void AppendKeyword(const char* text, size_t textLength, const WordResult& keyword, char* buffer,
                   size_t* used) {
    if (!RecordInText(keyword, textLength)) return;
    const size_t start = static_cast<size_t>(keyword.start);
    const size_t length = static_cast<size_t>(keyword.length);
    // Bytes still free before the cut; this is zero once the buffer is full, so every later
    // keyword copies nothing.
    const size_t room = static_cast<size_t>(kFingerprintTextBytes) - *used;
    const size_t take = length < room ? length : room;
    std::memcpy(buffer + *used, text + start, take);
    *used += take;
}

}  // namespace

int32_t HashBytes(const char* bytes) {
    if (bytes == nullptr) return 0;
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes); *p != 0; ++p) {
        // For "ab": h = 97, then 97 * 31 + 98 = 3105.
        h = h * 31u + *p;
    }
    return static_cast<int32_t>(h);
}

int32_t ComputeFingerprint(const char* text, const WordResult* keywords, int32_t keywordCount) {
    if (text == nullptr || keywords == nullptr || keywordCount < 1) return 0;
    const size_t textLength = std::strlen(text);
    char buffer[kFingerprintTextBytes + 1] = {};
    size_t used = 0;
    for (int32_t i = 0; i < keywordCount && i < kTextsPerEnd; ++i) {
        AppendKeyword(text, textLength, keywords[i], buffer, &used);
    }
    // With fewer than twelve keywords the two loops overlap, so some texts are appended twice: for
    // three keywords the order is 0, 1, 2, 2, 1, 0.
    for (int32_t i = keywordCount - 1; i >= 0 && i >= keywordCount - kTextsPerEnd; --i) {
        AppendKeyword(text, textLength, keywords[i], buffer, &used);
    }
    buffer[used] = '\0';
    return HashBytes(buffer);
}

}  // namespace morvexa
