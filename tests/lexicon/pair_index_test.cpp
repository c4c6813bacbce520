#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "lexicon/pair_index.h"

namespace morvexa {
namespace {

template <class Key>
class PairIndexTest : public ::testing::Test {};
using KeyTypes = ::testing::Types<uint32_t, uint64_t>;
TYPED_TEST_SUITE(PairIndexTest, KeyTypes);

// Keys shaped like the bigram index's: (prev, next) packed into the high and
// low half, with the lowest and highest storable values among them.
template <class Key>
std::vector<Key> SampleKeys(int count) {
    constexpr unsigned half = sizeof(Key) * 4;
    std::vector<Key> keys = {0, PairIndex<Key>::kFreeKey - 1};
    for (int i = 1; static_cast<int>(keys.size()) < count; ++i) {
        keys.push_back(static_cast<Key>(static_cast<Key>(i % 97) << half | static_cast<Key>(i)));
    }
    return keys;
}

// 1000 keys in 2048 slots: many share a first slot, and the probe runs wrap
// around the end of the table.
TYPED_TEST(PairIndexTest, FindsEveryInsertedKeyAndZeroForOthers) {
    using Key = TypeParam;
    const std::vector<Key> keys = SampleKeys<Key>(1000);
    PairIndex<Key> index;
    ASSERT_TRUE(index.Reset(keys.size()));
    EXPECT_EQ(index.SlotCount(), 2048u) << "at most half full, a power of two";
    for (size_t i = 0; i < keys.size(); ++i) index.Insert(keys[i], static_cast<int32_t>(i) + 1);
    for (size_t i = 0; i < keys.size(); ++i) {
        index.Prefetch(keys[i]);
        EXPECT_EQ(index.Find(keys[i]), static_cast<int32_t>(i) + 1) << "key " << keys[i];
    }
    constexpr unsigned half = sizeof(Key) * 4;
    for (int i = 1; i < 1000; ++i) {
        // Same low half as a stored key, another high half.
        const Key absent = static_cast<Key>(static_cast<Key>(i % 97 + 100) << half | static_cast<Key>(i));
        EXPECT_EQ(index.Find(absent), 0) << "key " << absent;
    }
    EXPECT_EQ(index.Find(PairIndex<Key>::kFreeKey), 0) << "the free-slot marker is never found";
}

// The filler holds up to 16 keys back; counts around that size, and a table
// with long probe runs, must end with every key given found with its count.
TYPED_TEST(PairIndexTest, FillerInsertsEveryKeyGivenOnceFinished) {
    using Key = TypeParam;
    const std::vector<Key> all = SampleKeys<Key>(1000);
    for (const size_t count : {size_t{1}, size_t{2}, size_t{15}, size_t{16}, size_t{17}, size_t{33}, all.size()}) {
        const std::vector<Key> keys(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
        PairIndex<Key> filled;
        ASSERT_TRUE(filled.Reset(keys.size()));
        {
            typename PairIndex<Key>::Filler filler(filled);
            for (size_t i = 0; i < keys.size(); ++i) filler.Add(keys[i], static_cast<int32_t>(i) + 1);
            filler.Finish();
        }
        for (size_t i = 0; i < all.size(); ++i) {
            const int32_t expected = i < count ? static_cast<int32_t>(i) + 1 : 0;
            ASSERT_EQ(filled.Find(all[i]), expected) << count << " keys given, key " << all[i];
        }
    }
}

TYPED_TEST(PairIndexTest, EmptyAndOversizedTablesFindNothing) {
    using Key = TypeParam;
    PairIndex<Key> index;
    EXPECT_TRUE(index.Empty());
    EXPECT_EQ(index.Find(0), 0);
    index.Prefetch(0);

    ASSERT_TRUE(index.Reset(1));
    EXPECT_EQ(index.SlotCount(), 2u);
    index.Insert(5, 9);
    EXPECT_EQ(index.Find(5), 9);
    EXPECT_EQ(index.Find(6), 0);

    EXPECT_FALSE(index.Reset(uint64_t{1} << 40)) << "more slots than a table may have";
    EXPECT_TRUE(index.Empty());
    EXPECT_EQ(index.Find(5), 0) << "a refused size leaves the table empty";
    ASSERT_TRUE(index.Reset(0));
    EXPECT_TRUE(index.Empty());
}

}  // namespace
}  // namespace morvexa
