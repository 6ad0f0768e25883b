/*
 * Checks the quicksort family, whose variants order a key array and carry up to two companion
 * arrays through the same exchanges. Companions are mostly computed from the keys beforehand, so
 * recomputing them after the sort shows whether a pair was split. Further tests cover equal keys,
 * NaN keys, the limit on pending ranges and calls made while the library is shut down.
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

#include "nxr/sorting.h"
#include "numerics_fixture.h"

namespace {

using Sorting = InitializedLibrary;

// Keys ascending and every companion still at its key's position (the
// companions were made as functions of the original keys).
template <typename K, typename C>
void ExpectSortedWith(const std::vector<K>& keys, const std::vector<C>& companion, C (*of)(K)) {
  // Sorted keys alone would not reveal a companion left behind, hence the second check on each
  // pair.
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_EQ(companion[i], of(keys[i])) << i;
}

float Tenfold(float k) { return 10 * k; }
int Negated(int k) { return -k; }
int Truncated(float k) { return static_cast<int>(k); }

TEST_F(Sorting, CompanionsFollowTheirKeys) {
  float keys[] = {3, 1, 2};
  float companion[] = {30, 10, 20};
  ASSERT_EQ(NXR_QuickSortFF(3, keys, companion), NXR_OK);
  EXPECT_EQ(std::vector<float>(keys, keys + 3), (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(std::vector<float>(companion, companion + 3), (std::vector<float>{10, 20, 30}));
}

TEST_F(Sorting, EveryVariantSortsShortAndLongArrays) {
  std::mt19937 random(7);
  for (int n : {2, 7, 8, 1000}) {
    std::vector<int> base(n);
    // Values run from -100 to 99. With 1000 draws from 200 values, repeats are certain at the
    // largest size.
    for (int& k : base) k = static_cast<int>(random() % 200) - 100;  // with duplicates

    std::vector<float> fk(base.begin(), base.end()), f1(n), f2(n);
    std::vector<int> i1(n), i2(n);
    std::transform(fk.begin(), fk.end(), f1.begin(), Tenfold);
    std::transform(fk.begin(), fk.end(), f2.begin(), Tenfold);
    ASSERT_EQ(NXR_QuickSortFFF(n, fk.data(), f1.data(), f2.data()), NXR_OK);
    ExpectSortedWith(fk, f1, Tenfold);
    ExpectSortedWith(fk, f2, Tenfold);

    // The previous sort reordered fk, so it is refilled from base to give this variant unsorted
    // input again.
    fk.assign(base.begin(), base.end());
    std::transform(fk.begin(), fk.end(), i1.begin(), Truncated);
    std::transform(fk.begin(), fk.end(), i2.begin(), Truncated);
    ASSERT_EQ(NXR_QuickSortFII(n, fk.data(), i1.data(), i2.data()), NXR_OK);
    ExpectSortedWith(fk, i2, Truncated);

    std::vector<int> ik = base;
    std::transform(ik.begin(), ik.end(), i1.begin(), Negated);
    std::transform(ik.begin(), ik.end(), i2.begin(), Negated);
    ASSERT_EQ(NXR_QuickSortIII(n, ik.data(), i1.data(), i2.data()), NXR_OK);
    ExpectSortedWith(ik, i1, Negated);
    ExpectSortedWith(ik, i2, Negated);

    ik = base;
    ASSERT_EQ(NXR_QuickSortI(n, ik.data()), NXR_OK);
    // Without companions there is nothing to pair up, so the result is compared with std::sort,
    // which also shows that no key was lost or duplicated.
    std::vector<int> expected = base;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ik, expected);
  }
}

TEST_F(Sorting, EqualKeysLeaveAPermutation) {
  std::vector<float> keys(500, 1.0f), companion(500);
  std::iota(companion.begin(), companion.end(), 0.0f);
  ASSERT_EQ(NXR_QuickSortFF(500, keys.data(), companion.data()), NXR_OK);
  // Equal keys may leave the companions in any order, as stability is not required. Sorting them
  // must give back 0 to 499, which fails if an entry was dropped or copied twice.
  std::sort(companion.begin(), companion.end());
  for (int i = 0; i < 500; ++i) ASSERT_EQ(companion[i], static_cast<float>(i));
}

TEST_F(Sorting, AscendingInputNeedsFewPendingRanges) {
  std::vector<int> keys(100000), companion(100000);
  std::iota(keys.begin(), keys.end(), 0);
  std::iota(companion.begin(), companion.end(), 0);
  // This length is far beyond the one at which descending input fails, so the limit depends on the
  // order of the keys and not on the count alone.
  ASSERT_EQ(NXR_QuickSortII(100000, keys.data(), companion.data()), NXR_OK);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(companion, keys);
}

TEST_F(Sorting, DescendingInputOverflowsThePendingStackAtItsLimit) {
  for (int n : {14981, 14982}) {
    std::vector<float> keys(n);
    std::vector<int> companion(n);
    // Keys run from n down to 1, all small enough to be exact in float and to survive truncation
    // to int.
    for (int i = 0; i < n; ++i) keys[i] = static_cast<float>(n - i);
    std::transform(keys.begin(), keys.end(), companion.begin(), Truncated);
    const int status = NXR_QuickSortFI(n, keys.data(), companion.data());
    // One element separates success from failure: 14981 keys sort fully, 14982 exhaust the room
    // for pending ranges. The error does not roll back, so the arrays may come back partly sorted.
    EXPECT_EQ(status, n == 14981 ? NXR_OK : NXR_OUT_OF_MEMORY) << n;
    // Even when stopped, keys and companions stay aligned.
    for (int i = 0; i < n; ++i) ASSERT_EQ(companion[i], Truncated(keys[i]));
    if (status == NXR_OK) {
      EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    }
  }
}

TEST_F(Sorting, NotANumberKeysStayInsideTheArray) {
  std::mt19937 random(3);
  std::vector<float> keys(2000);
  // Comparisons with NaN are false, so a scan that relies on a key to stop it could run on. About
  // one key in ten is NaN, and no sorted order is asserted, only success and intact pairs.
  for (float& k : keys) k = (random() % 10 == 0) ? NAN : static_cast<float>(random() % 50);
  std::vector<float> companion = keys;
  EXPECT_EQ(NXR_QuickSortFF(2000, keys.data(), companion.data()), NXR_OK);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // NaN is unequal even to itself, so such pairs need the separate isnan test.
    ASSERT_TRUE(keys[i] == companion[i] || (std::isnan(keys[i]) && std::isnan(companion[i])));
  }
}

TEST(SortingUninitialized, OnlyTheSingleArraySortsRequireTheLibrary) {
  NXR_Shutdown();
  int keys[] = {3, 1, 2};
  int companion[] = {30, 10, 20};
  // A refused call must leave the keys as they were; the same array is then sorted by the
  // companion variant, which works without initialisation.
  EXPECT_EQ(NXR_QuickSortI(3, keys), NXR_NOT_INITIALIZED);
  EXPECT_EQ(keys[0], 3);
  float fkeys[] = {2, 1};
  EXPECT_EQ(NXR_QuickSortF(2, fkeys), NXR_NOT_INITIALIZED);
  EXPECT_EQ(fkeys[0], 2.0f);
  EXPECT_EQ(NXR_QuickSortII(3, keys, companion), NXR_OK);
  EXPECT_EQ(keys[0], 1);
  EXPECT_EQ(companion[0], 10);
}

}  // namespace
