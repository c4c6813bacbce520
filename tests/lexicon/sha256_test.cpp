// SHA-256 against the FIPS 180-4 examples and digests of the lengths where the
// padding spills into a second block (55, 56, 63, 64 ... bytes), computed with
// coreutils sha256sum.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lexicon/sha256.h"
#include "lexicon/sha256_blocks.h"

namespace {

using morvexa::DigestHex;
using morvexa::Sha256;
using morvexa::Sha256Hex;

struct Vector {
    std::string message;
    const char* hex;
};

std::vector<Vector> KnownVectors() {
    return {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
}

TEST(Sha256Test, KnownDigestsInOneCall) {
    for (const Vector& v : KnownVectors()) {
        SCOPED_TRACE(v.message.size());
        EXPECT_EQ(Sha256Hex(v.message.data(), v.message.size()), v.hex);
    }
}

// Pieces of every size, straddling block boundaries, give the same digest;
// Finish starts the hasher over.
TEST(Sha256Test, KnownDigestsFedInPieces) {
    Sha256 hasher;
    for (const Vector& v : KnownVectors()) {
        SCOPED_TRACE(v.message.size());
        size_t at = 0;
        for (size_t piece = 0; at < v.message.size(); piece = (piece + 7) % 131) {
            const size_t take = std::min(piece, v.message.size() - at);
            hasher.Update(v.message.data() + at, take);
            at += take;
        }
        hasher.Update(nullptr, 0);
        EXPECT_EQ(DigestHex(hasher.Finish()), v.hex);
    }
}

// The processor's SHA extensions, where present, compress runs of blocks
// exactly as the portable form does (the known digests above go through
// whichever form this machine uses).
TEST(Sha256Test, AcceleratedBlocksMatchThePortableForm) {
    namespace blocks = morvexa::sha256_blocks;
    std::mt19937 random(2099);
    std::vector<uint8_t> data(64 * 37);
    for (uint8_t& byte : data) byte = static_cast<uint8_t>(random());
    for (size_t count : {size_t{1}, size_t{2}, size_t{5}, size_t{37}}) {
        SCOPED_TRACE(count);
        uint32_t portable[8] = {1, 2, 3, 0x80000000u, 0xffffffffu, 6, 7, 8};
        uint32_t accelerated[8];
        std::copy(portable, portable + 8, accelerated);
        blocks::CompressPortable(portable, data.data(), count);
        if (!blocks::CompressAccelerated(accelerated, data.data(), count)) {
            GTEST_SKIP() << "this processor has no SHA extensions";
        }
        EXPECT_TRUE(std::equal(portable, portable + 8, accelerated));
    }
}

}  // namespace
