// The original byte offset of every character of a decoded GBK line, in
// about 1.1 bits a character: each character takes one or two GBK bytes, so
// a bit per character (two bytes or one) and the offset of every 64th
// character give any offset at once. A vector of offsets took 8 bytes a
// character, 280 MB for a 70 MB line.
#ifndef MORVEXA_TOOLS_CHAR_BYTE_OFFSETS_H
#define MORVEXA_TOOLS_CHAR_BYTE_OFFSETS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace morvexa {

class CharByteOffsets {
public:
    void Clear() {
        wide_.clear();
        blockStarts_.clear();
        characters_ = 0;
        end_ = 0;
    }

    // The next character, of one byte or two, begins where the last ended.
    void Add(unsigned width) {
        const std::size_t bit = characters_ % 64;
        if (bit == 0) {
            blockStarts_.push_back(end_);
            wide_.push_back(0);
        }
        if (width == 2) wide_.back() |= std::uint64_t{1} << bit;
        ++characters_;
        end_ += width;
    }

    bool Empty() const { return characters_ == 0; }
    std::size_t Characters() const { return characters_; }

    // The byte offset of character `index`; Characters() gives the end.
    std::size_t At(std::size_t index) const {
        if (index >= characters_) return end_;
        const std::size_t block = index / 64, bit = index % 64;
        const std::uint64_t before = bit == 0 ? 0 : wide_[block] & (~std::uint64_t{0} >> (64 - bit));
        return blockStarts_[block] + bit + static_cast<std::size_t>(__builtin_popcountll(before));
    }

private:
    std::vector<std::uint64_t> wide_;         // bit i of word j: character 64j+i has two bytes
    std::vector<std::size_t> blockStarts_;    // offset of character 64j
    std::size_t characters_ = 0;
    std::size_t end_ = 0;
};

}  // namespace morvexa

#endif
