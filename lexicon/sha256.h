// SHA-256 (FIPS 180-4), for the model manifest: a streaming hasher and a
// one-call helper giving the digest as 64 lower-case hex digits.
#ifndef MORVEXA_LEXICON_SHA256_H
#define MORVEXA_LEXICON_SHA256_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace morvexa {

class Sha256 {
public:
    using Digest = std::array<uint8_t, 32>;

    Sha256();
    // Adds `size` bytes at `data` (null is allowed when size is 0).
    void Update(const void* data, size_t size);
    // The digest of everything added; the hasher starts over afterwards.
    Digest Finish();

private:
    void Reset();

    std::array<uint32_t, 8> state{};
    std::array<uint8_t, 64> pending{};
    size_t pendingSize = 0;
    uint64_t totalBytes = 0;
};

// Lower-case hex spelling of a digest.
std::string DigestHex(const Sha256::Digest& digest);

// The SHA-256 of `size` bytes at `data`, as lower-case hex.
std::string Sha256Hex(const void* data, size_t size);

}  // namespace morvexa

#endif
