/*
 * Runs the SHA-256 block function over whole 64-byte blocks, updating eight 32-bit state words in
 * place. Compress first tries CompressAccelerated, which uses the x86 SHA instructions only when
 * the build targets x86-64 with GCC or Clang and CPUID reports SHA, SSSE3 and SSE4.1. Otherwise
 * CompressPortable runs CompressOne once per block. Both paths read the same round constant table.
 */
#include "lexicon/sha256_blocks.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define MORVEXA_SHA_EXTENSIONS 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace morvexa {
namespace sha256_blocks {
namespace {

alignas(16) constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Every call here passes n between 2 and 25, so neither shift reaches 32.
inline uint32_t RotateRight(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

void CompressOne(uint32_t state[8], const uint8_t* block) {
    uint32_t w[64];
    // Message words are read big-endian: byte 0 is the most significant.
    for (int i = 0; i < 16; ++i) {
        w[i] = (static_cast<uint32_t>(block[4 * i]) << 24) |
               (static_cast<uint32_t>(block[4 * i + 1]) << 16) |
               (static_cast<uint32_t>(block[4 * i + 2]) << 8) | static_cast<uint32_t>(block[4 * i + 3]);
    }
    // Extends the 16 block words to the 64 the rounds use; each new word mixes the words 2, 7, 15
    // and 16 places back.
    for (int i = 16; i < 64; ++i) {
        const uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; ++i) {
        const uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
        const uint32_t choose = (e & f) ^ (~e & g);
        const uint32_t t1 = h + s1 + choose + kRoundConstants[i] + w[i];
        const uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
        const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t t2 = s0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // The rounds' result is added to the state the block started from rather than stored over it,
    // so each block builds on the one before.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
}

#ifdef MORVEXA_SHA_EXTENSIONS

// SHA is bit 29 of EBX in leaf 7; SSSE3 and SSE4.1 are bits 9 and 19 of ECX in leaf 1, needed for
// the shuffles and blends below. A zero return from either query means the leaf is not reported,
// taken as no support.
bool ProcessorHasShaExtensions() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0) return false;
    const bool sha = (ebx >> 29) & 1;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return false;
    const bool ssse3 = (ecx >> 9) & 1;
    const bool sse41 = (ecx >> 19) & 1;
    return sha && ssse3 && sse41;
}

// Four rounds at a time with the two-round instruction. The registers hold
// the state as ABEF and CDGH; msg[] keeps the last four 4-word pieces of the
// message schedule, each piece finished (msg1, add, msg2) just before it is
// needed.
__attribute__((target("sha,sse4.1,ssse3"))) void CompressWithExtensions(uint32_t state[8],
                                                                         const uint8_t* data,
                                                                         size_t blocks) {
    // Reverses the bytes inside each 32-bit lane, so big-endian message words load as native ones.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[0]));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&state[4]));
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xB1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1B);
    // The round instruction wants the state split as ABEF and CDGH; the two shuffles and this
    // align and blend build them from the a..h order in state[], and the code after the loop
    // undoes it.
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xF0);
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        __m128i msg[4];
        // Each group is four rounds on the four schedule words in msg[group & 3]; groups 0 to 3
        // load theirs from the block, later groups find theirs already finished.
        for (int group = 0; group < 16; ++group) {
            __m128i& current = msg[group & 3];
            if (group < 4) {
                current = _mm_shuffle_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * group)), byteSwap);
            }
            __m128i words = _mm_add_epi32(
                current, _mm_load_si128(reinterpret_cast<const __m128i*>(&kRoundConstants[4 * group])));
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, words);
            // Finishes the words of the next group. At group 3, msg[0] gets W9..W12, aligned out
            // of W12..W15 and W8..W11, and msg2 with W12..W15 completes W16..W19. Stopping at 14
            // means no word past 63 is made.
            if (group >= 3 && group < 15) {
                __m128i& next = msg[(group + 1) & 3];
                next = _mm_add_epi32(next, _mm_alignr_epi8(current, msg[(group + 3) & 3], 4));
                next = _mm_sha256msg2_epu32(next, current);
            }
            // The first two rounds used the low two words; 0x0E moves the high two down for the
            // next two rounds.
            words = _mm_shuffle_epi32(words, 0x0E);
            abef = _mm_sha256rnds2_epu32(abef, cdgh, words);
            // msg1 starts the words four groups ahead from the oldest piece and the current one;
            // its range 1 to 12 runs two groups before the finishing range 3 to 14.
            if (group >= 1 && group < 13) {
                __m128i& previous = msg[(group + 3) & 3];
                previous = _mm_sha256msg1_epu32(previous, current);
            }
        }
        // The same feed-forward as in CompressOne.
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    // Turns ABEF and CDGH back into the a..h order of state[].
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1B);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xB1);
    dcba = _mm_blend_epi16(feba, dchg, 0xF0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[0]), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&state[4]), hgfe);
}

#endif

}  // namespace

void CompressPortable(uint32_t state[8], const uint8_t* data, size_t blocks) {
    for (; blocks > 0; --blocks, data += 64) CompressOne(state, data);
}

bool CompressAccelerated(uint32_t state[8], const uint8_t* data, size_t blocks) {
#ifdef MORVEXA_SHA_EXTENSIONS
    // Queried only once; a function-local static is initialized once even with concurrent callers.
    static const bool available = ProcessorHasShaExtensions();
    if (!available) return false;
    CompressWithExtensions(state, data, blocks);
    return true;
#else
    (void)state;
    (void)data;
    (void)blocks;
    return false;
#endif
}

void Compress(uint32_t state[8], const uint8_t* data, size_t blocks) {
    // With zero blocks either path leaves the state as it was.
    if (!CompressAccelerated(state, data, blocks)) CompressPortable(state, data, blocks);
}

}  // namespace sha256_blocks
}  // namespace morvexa
