/*
 * Hashes a byte stream with SHA-256. Update keeps a partial block in `pending`, hands every
 * complete 64-byte block to sha256_blocks::Compress and counts all bytes in totalBytes. Finish
 * feeds the padding through Update itself, reads the eight state words out big-endian and then
 * calls Reset, so one object can hash one message after another.
 */
#include "lexicon/sha256.h"

#include <algorithm>
#include <cstring>

#include "lexicon/sha256_blocks.h"

namespace morvexa {
namespace {

constexpr std::array<uint32_t, 8> kInitialState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372,
                                                   0xa54ff53a, 0x510e527f, 0x9b05688c,
                                                   0x1f83d9ab, 0x5be0cd19};

}  // namespace

Sha256::Sha256() { Reset(); }

void Sha256::Reset() {
    state = kInitialState;
    pendingSize = 0;
    totalBytes = 0;
}

void Sha256::Update(const void* data, size_t size) {
    if (size == 0) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    totalBytes += size;
    if (pendingSize > 0) {
        // A partly filled block is topped up first, so blocks reach the state in input order; if
        // the new bytes cannot complete it, they wait there.
        const size_t take = std::min(size, pending.size() - pendingSize);
        std::memcpy(pending.data() + pendingSize, bytes, take);
        pendingSize += take;
        bytes += take;
        size -= take;
        if (pendingSize < pending.size()) return;
        sha256_blocks::Compress(state.data(), pending.data(), 1);
        pendingSize = 0;
    }
    // Whole blocks are compressed straight from the caller's memory; only a tail of under 64 bytes
    // is copied.
    const size_t blocks = size / pending.size();
    sha256_blocks::Compress(state.data(), bytes, blocks);
    bytes += blocks * pending.size();
    size -= blocks * pending.size();
    if (size > 0) std::memcpy(pending.data(), bytes, size);
    pendingSize = size;
}

Sha256::Digest Sha256::Finish() {
    // Read before the padding goes through Update, which adds the padding to totalBytes as well.
    const uint64_t bitLength = totalBytes * 8;
    // A one bit, zeros up to 56 bytes into the last block, the length in bits.
    uint8_t padding[72] = {0x80};
    // Padding and length must end on a block boundary: 3 pending bytes need 53 bytes, starting
    // with 0x80, plus 8, making 64; 60 pending need 60 plus 8, reaching 128. With 56 pending the
    // 72-byte buffer is exactly filled.
    const size_t zeros = (pendingSize < 56 ? 56 : 120) - pendingSize;
    for (int i = 0; i < 8; ++i) padding[zeros + i] = static_cast<uint8_t>(bitLength >> (56 - 8 * i));
    Update(padding, zeros + 8);
    Digest digest;
    for (int i = 0; i < 8; ++i) {
        for (int k = 0; k < 4; ++k) digest[4 * i + k] = static_cast<uint8_t>(state[i] >> (24 - 8 * k));
    }
    Reset();
    return digest;
}

std::string DigestHex(const Sha256::Digest& digest) {
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * digest.size());
    for (uint8_t byte : digest) {
        hex.push_back(kHex[byte >> 4]);
        hex.push_back(kHex[byte & 15]);
    }
    return hex;
}

std::string Sha256Hex(const void* data, size_t size) {
    Sha256 hasher;
    hasher.Update(data, size);
    return DigestHex(hasher.Finish());
}

}  // namespace morvexa
