// The SHA-256 block function in two forms: portable C++, and the x86 SHA
// extensions where the processor has them (about six times faster; the model
// check at start-up hashes every model file).
#ifndef MORVEXA_LEXICON_SHA256_BLOCKS_H
#define MORVEXA_LEXICON_SHA256_BLOCKS_H

#include <cstddef>
#include <cstdint>

namespace morvexa {
namespace sha256_blocks {

// Compresses `blocks` 64-byte blocks at `data` into `state`.
void CompressPortable(uint32_t state[8], const uint8_t* data, size_t blocks);

// As CompressPortable with the SHA extensions; false (state untouched) when
// this processor or build has none.
bool CompressAccelerated(uint32_t state[8], const uint8_t* data, size_t blocks);

// The fastest form this processor has.
void Compress(uint32_t state[8], const uint8_t* data, size_t blocks);

}  // namespace sha256_blocks
}  // namespace morvexa

#endif
