// Document fingerprint: a hash of the texts of the six heaviest and the six
// lightest keywords of a text.
#ifndef MORVEXA_KEYWORDS_FINGERPRINT_H
#define MORVEXA_KEYWORDS_FINGERPRINT_H

#include <cstdint>

#include "morvexa.h"

namespace morvexa {

// Bytes of joined keyword text that are hashed at most (a 200-byte buffer
// with its terminating NUL); longer joined texts are cut there.
constexpr int32_t kFingerprintTextBytes = 199;

// Joins, without separators, the texts (byte ranges of `text`) of keywords
// 0, 1, ... (at most six) and then of keywords n-1, n-2, ... (at most six),
// and returns HashBytes of the result. `keywords` is sorted highest weight
// first (ExtractKeywords). Keywords whose range lies outside the text add
// nothing. 0 when text or keywords is null or keywordCount < 1.
int32_t ComputeFingerprint(const char* text, const WordResult* keywords, int32_t keywordCount);

// h = h * 31 + byte over the unsigned bytes up to the NUL, modulo 2^32, read
// as signed. 0 for null or the empty string.
int32_t HashBytes(const char* bytes);

}  // namespace morvexa

#endif  // MORVEXA_KEYWORDS_FINGERPRINT_H
