// The median filters against plain versions of their formulas on random
// images: widths with and without row padding, windows that touch the
// border, rows longer than the filters' working chunks, and images of few
// colours, where luminances tie. The fast median bit for bit; the general
// median against a double-precision oracle (each channel within 1 of the
// chosen sample's remap, any sample of the median luminance where several
// share it), through every kernel the processor runs.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

#include "nxr/core/dispatch.h"
#include "nxr/process/median_copy.h"
#include "nxr/process/median_select.h"
#include "process_fixture.h"

namespace {

using proctest::ProcessTest;

// Packed R, G, B, rows in memory order, as NXR_SetImageData takes them.
struct Picture {
  int w, h;
  std::vector<unsigned char> rgb;
  unsigned char* At(int x, int y) { return &rgb[3 * (static_cast<std::size_t>(y) * w + x)]; }
};

// Every byte random, or each pixel one of a few colours, or (grey) each
// pixel a random grey.
Picture RandomPicture(int w, int h, unsigned seed, bool fewColours, bool grey = false) {
  std::mt19937 random(seed);
  Picture p{w, h, std::vector<unsigned char>(3 * static_cast<std::size_t>(w) * h)};
  const unsigned char palette[4][3] = {{10, 20, 30}, {30, 20, 10}, {200, 0, 90}, {20, 20, 20}};
  for (std::size_t i = 0; i < p.rgb.size(); i += 3) {
    if (fewColours) {
      const unsigned char* c = palette[random() % 4];
      std::copy(c, c + 3, &p.rgb[i]);
    } else if (grey) {
      std::fill_n(&p.rgb[i], 3, static_cast<unsigned char>(random()));
    } else {
      for (int c = 0; c < 3; ++c) p.rgb[i + c] = static_cast<unsigned char>(random());
    }
  }
  return p;
}

float Luminance(const unsigned char* rgb) {
  return 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
}

// The window place (row by row from the lower row) of the sixth-smallest
// luminance of the 3 x 3 window around (x, y), equal luminances ordered by
// place.
int SixthOfNine(const std::vector<float>& luminance, int w, int x, int y) {
  std::array<std::pair<float, int>, 9> window;
  for (int p = 0; p < 9; ++p)
    window[p] = {luminance[static_cast<std::size_t>(y - 1 + p / 3) * w + x - 1 + p % 3], p};
  std::sort(window.begin(), window.end());
  return window[5].second;
}

std::vector<float> LuminancePlane(Picture& p) {
  std::vector<float> plane(static_cast<std::size_t>(p.w) * p.h);
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) plane[static_cast<std::size_t>(y) * p.w + x] = Luminance(p.At(x, y));
  return plane;
}

// The fast filter works in place, so pixels already done give their new
// colour.
void FastMedianReference(Picture& p) {
  const std::vector<float> luminance = LuminancePlane(p);
  for (int y = 1; y < p.h - 1; ++y)
    for (int x = 1; x < p.w - 1; ++x) {
      const int place = SixthOfNine(luminance, p.w, x, y);
      const unsigned char* from = p.At(x - 1 + place % 3, y - 1 + place / 3);
      std::copy(from, from + 3, p.At(x, y));
    }
}

// The general filter's oracle, in double precision. A sample's luminance in
// thousandths, 299 R + 587 G + 114 B, is exact: it orders samples as the
// double-precision luminance does and says which share the median's.
int Thousandths(const unsigned char* rgb) { return 299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]; }

// R, G, B of a sample remapped to its own luminance, clamped upper bound
// first, then lower bound, each channel truncated and limited to a byte.
std::array<int, 3> RemapToOwnLuminance(const unsigned char* rgb) {
  const double r = rgb[0], g = rgb[1], b = rgb[2];
  double y = 0.299 * r + 0.587 * g + 0.114 * b;
  const double i = 0.596 * r - 0.275 * g - 0.321 * b;
  const double q = 0.212 * r - 0.523 * g + 0.311 * b;
  const double cR = 0.956 * i + 0.62 * q, cG = -0.272 * i - 0.647 * q, cB = -1.108 * i + 1.705 * q;
  const double upper = std::min({255.0 - cR, 255.0 - cG, 255.0 - cB});
  const double lower = std::max({-cR, -cG, -cB});
  if (y > upper) y = upper;
  if (y < lower) y = lower;
  const auto byte = [](double v) { return v <= 0.0 ? 0 : v >= 255.0 ? 255 : static_cast<int>(v); };
  return {byte((0.956 * i + y) + 0.62 * q), byte((y - 0.272 * i) - 0.647 * q), byte((y - 1.108 * i) + 1.705 * q)};
}

bool WithinOne(const std::array<int, 3>& expected, const unsigned char* rgb) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(expected[c] - rgb[c]) > 1) return false;
  return true;
}

// Every pixel of `after` (R, G, B, rows in memory order) against the oracle
// of the (2k + 1)^2 median of `before`: border pixels unchanged, every inner
// pixel within 1 of the remap of a sample of the window's median luminance
// (the one just above the middle).
testing::AssertionResult MatchesTheOracle(const Picture& before, const std::vector<unsigned char>& after, int k) {
  Picture source = before;
  const int side = 2 * k + 1;
  std::vector<int> keys;
  for (int y = 0; y < source.h; ++y)
    for (int x = 0; x < source.w; ++x) {
      const unsigned char* got = &after[3 * (static_cast<std::size_t>(y) * source.w + x)];
      const unsigned char* was = source.At(x, y);
      const bool inner = y >= k && y < source.h - k && x >= k && x < source.w - k;
      if (!inner) {
        if (!std::equal(was, was + 3, got))
          return testing::AssertionFailure() << "border pixel (" << x << ", " << y << ") changed";
        continue;
      }
      keys.clear();
      for (int p = 0; p < side * side; ++p) keys.push_back(Thousandths(source.At(x - k + p % side, y - k + p / side)));
      const auto middle = keys.begin() + static_cast<std::ptrdiff_t>(keys.size() + 1) / 2;
      std::nth_element(keys.begin(), middle, keys.end());
      const int median = *middle;
      bool found = false;
      for (int p = 0; p < side * side && !found; ++p) {
        const unsigned char* sample = source.At(x - k + p % side, y - k + p / side);
        found = Thousandths(sample) == median && WithinOne(RemapToOwnLuminance(sample), got);
      }
      if (!found)
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") = (" << int(got[0]) << ", "
                                           << int(got[1]) << ", " << int(got[2])
                                           << ") is no sample of the median luminance " << median / 1000.0;
    }
  return testing::AssertionSuccess();
}

struct Size {
  int w, h;
};
// Odd and even widths (row padding of 0, 1, 2 and 3 bytes), the smallest
// image, and rows crossing the filters' chunks of pixels.
constexpr Size kSizes[] = {{4, 4}, {4, 5}, {5, 4}, {6, 7}, {7, 4}, {33, 17}, {517, 6}, {1031, 4}};

class FilterReferenceTest : public ProcessTest {
 protected:
  ImageBuffer* Load(const Picture& p) {
    ImageBuffer* image = Make(p.w, p.h);
    EXPECT_EQ(NXR_SetImageData(image, p.rgb.data(), p.w, p.h), 0);
    return image;
  }
};

// The fast filter through each instruction set's kernels: a selection and
// a copy per row chunk (portable), or the rows made in one pass and the
// selection and copy in one (AVX2, AVX-512 with VBMI).
struct FastMedianKernels {
  const char* name;
  int (*filter)(ImageBuffer* image, float* plane);
  bool runs;
};
const FastMedianKernels kFastMedianKernels[] = {
    {"portable",
     [](ImageBuffer* image, float* plane) {
       return nxr::process::FastMedianByChunks(image, plane, nxr::process::SelectSixthOfKeysPortable,
                                               nxr::process::CopyChosenBaseline);
     },
     true},
    {"AVX2", nxr::process::FastMedianAvx2, nxr::CpuHasAvx2()},
    {"AVX-512 with VBMI", nxr::process::FastMedianAvx512Vbmi, nxr::CpuHasAvx512Vbmi() && nxr::CpuHasAvx512Cd()}};

// Rows of grey whose windows, every third row, take their left neighbour
// in chains: a row of dark pixels, one of runs of falling luminance (each
// pixel's left neighbour the brightest of its three, so the median of the
// window, until the run starts again), one of bright pixels.
Picture ChainPicture(int w, int h, unsigned seed) {
  std::mt19937 random(seed);
  Picture p{w, h, std::vector<unsigned char>(3 * static_cast<std::size_t>(w) * h)};
  for (int y = 0; y < h; ++y) {
    int run = 0, value = 0;
    for (int x = 0; x < w; ++x) {
      if (y % 3 == 1 && run-- <= 0) run = static_cast<int>(random() % 40), value = 100 + static_cast<int>(random() % 100);
      const int grey = y % 3 == 0 ? static_cast<int>(random() % 20) : y % 3 == 1 ? value-- : 230 + static_cast<int>(random() % 26);
      std::fill_n(p.At(x, y), 3, static_cast<unsigned char>(grey));
    }
  }
  return p;
}

// Besides the sizes above: rows whose filtered pixels fill whole vectors of
// eight or sixteen or leave one over, fill one or two working chunks
// exactly, or cross them; and rows of chains of pixels taking their left
// neighbours.
TEST_F(FilterReferenceTest, FastMedianMatchesThePlainFormulaThroughEveryKernel) {
  unsigned seed = 1;
  std::vector<Size> sizes(std::begin(kSizes), std::end(kSizes));
  sizes.insert(sizes.end(), {{10, 5}, {11, 5}, {18, 4}, {19, 4}, {34, 5}, {35, 4}, {1010, 4}, {2018, 4},
                             {1100, 9}, {600, 12}});
  for (const FastMedianKernels& kernels : kFastMedianKernels) {
    if (!kernels.runs) {
      std::cout << "[ SKIPPED  ] the " << kernels.name << " kernels: this processor cannot run them\n";
      continue;
    }
    for (const Size size : sizes)
      for (const int kind : {0, 1, 2}) {  // colour, few colours, grey
        Picture picture = RandomPicture(size.w, size.h, seed++, kind == 1, kind == 2);
        ImageBuffer* image = Load(picture);
        std::vector<float> plane(static_cast<std::size_t>(size.w) * size.h, -1.0f);
        const std::vector<float> luminance = LuminancePlane(picture);
        ASSERT_EQ(kernels.filter(image, plane.data()), 0);
        FastMedianReference(picture);
        EXPECT_EQ(nxrtest::Pixels(image), picture.rgb) << kernels.name << ", " << size.w << " x " << size.h
                                                       << " kind " << kind;
        EXPECT_EQ(plane, luminance) << kernels.name << ", " << size.w << " x " << size.h << " kind " << kind;
      }
    for (const Size size : {Size{4, 4}, Size{18, 4}, Size{19, 6}, Size{200, 4}, Size{1031, 7}}) {
      Picture picture = ChainPicture(size.w, size.h, seed++);
      ImageBuffer* image = Load(picture);
      std::vector<float> plane(static_cast<std::size_t>(size.w) * size.h, -1.0f);
      const std::vector<float> luminance = LuminancePlane(picture);
      ASSERT_EQ(kernels.filter(image, plane.data()), 0);
      FastMedianReference(picture);
      EXPECT_EQ(nxrtest::Pixels(image), picture.rgb) << kernels.name << ", chains, " << size.w << " x " << size.h;
      EXPECT_EQ(plane, luminance) << kernels.name << ", chains, " << size.w << " x " << size.h;
    }
  }
}

// A plane from outside need not be aligned as floats are: its floats are
// the same one byte past an alignment.
TEST_F(FilterReferenceTest, FastMedianWritesAPlaneOfAnyAlignmentThroughEveryKernel) {
  unsigned seed = 500;
  for (const FastMedianKernels& kernels : kFastMedianKernels) {
    if (!kernels.runs) continue;
    for (const Size size : {Size{19, 4}, Size{1031, 7}}) {
      Picture picture = RandomPicture(size.w, size.h, seed++, false);
      ImageBuffer* image = Load(picture);
      const std::size_t n = static_cast<std::size_t>(size.w) * size.h;
      std::vector<unsigned char> bytes(sizeof(float) * (n + 1));
      ASSERT_EQ(kernels.filter(image, reinterpret_cast<float*>(bytes.data() + 1)), 0);
      std::vector<float> plane(n);
      std::memcpy(plane.data(), bytes.data() + 1, sizeof(float) * n);
      EXPECT_EQ(plane, LuminancePlane(picture)) << kernels.name << ", " << size.w << " x " << size.h;
      FastMedianReference(picture);
      EXPECT_EQ(nxrtest::Pixels(image), picture.rgb) << kernels.name << ", " << size.w << " x " << size.h;
    }
  }
}

// The export takes the widest kernels the processor runs.
TEST_F(FilterReferenceTest, FastMedianMatchesThePlainFormula) {
  unsigned seed = 1;
  for (const Size size : kSizes)
    for (const bool few : {false, true}) {
      Picture picture = RandomPicture(size.w, size.h, seed++, few);
      ImageBuffer* image = Load(picture);
      std::vector<float> plane(static_cast<std::size_t>(size.w) * size.h, -1.0f);
      const std::vector<float> luminance = LuminancePlane(picture);
      ASSERT_EQ(NXR_FastMedianFilter(image, 0, plane.data()), 0);
      FastMedianReference(picture);
      EXPECT_EQ(nxrtest::Pixels(image), picture.rgb) << size.w << " x " << size.h << " " << few;
      EXPECT_EQ(plane, luminance) << size.w << " x " << size.h;
    }
}

// The 3 x 3 and 5 x 5 windows through each instruction set's kernels (the
// selection, the packing of rows and the copy of the chosen words, or the
// selection and copy in one), at one and four threads.
TEST_F(FilterReferenceTest, MedianMatchesTheOracleThroughEveryKernel) {
  struct Restore {
    ~Restore() { NXR_SetupMultiProcessorSupport(1, 640, 480, nullptr, 0); }
  } restore;
  using namespace nxr::process;
  const struct {
    const char* name;
    SmallWindowKernels kernels;
    bool runs;
  } sets[] = {{"portable", {PackRowPortable, nullptr}, true},
              {"AVX2", {PackRowAvx2, ChooseNinthWordsAvx2}, nxr::CpuHasAvx2()},
              {"AVX-512", {PackRowAvx512, ChooseNinthWordsAvx512}, nxr::CpuHasAvx512F() && nxr::CpuHasAvx512Bw()},
              {"AVX-512 with VBMI", {PackRowAvx512Vbmi, ChooseNinthWordsAvx512},
               nxr::CpuHasAvx512F() && nxr::CpuHasAvx512Vbmi()}};
  unsigned seed = 100;
  for (const auto& set : sets) {
    if (!set.runs) {
      std::cout << "[ SKIPPED  ] the " << set.name << " kernels: this processor cannot run them\n";
      continue;
    }
    for (const int threads : {1, 4}) {
      ASSERT_EQ(NXR_SetupMultiProcessorSupport(threads, 640, 480, nullptr, 0), 0);
      for (const int k : {1, 2})
        for (const Size size : kSizes)
          for (const int kind : {0, 1, 2}) {  // colour, few colours, grey
            if (size.w < 2 * k + 1 || size.h < 2 * k + 1) continue;
            const Picture picture = RandomPicture(size.w, size.h, seed++, kind == 1, kind == 2);
            ImageBuffer* image = Load(picture);
            ASSERT_EQ(FilterSmallWindow(image, k, set.kernels), 0);
            EXPECT_TRUE(MatchesTheOracle(picture, nxrtest::Pixels(image), k))
                << set.name << ", " << threads << " threads, k " << k << ", " << size.w << " x " << size.h
                << " kind " << kind;
          }
    }
  }
}

// The filter writes the chosen sample's own bytes for its remap: within 1
// of it in every channel, for every colour.
TEST(MedianOracle, EveryColourIsWithinOneOfItsRemapToItsOwnLuminance) {
  long long outside = 0;
  unsigned char first[3] = {};
  for (int r = 0; r < 256; ++r)
    for (int g = 0; g < 256; ++g)
      for (int b = 0; b < 256; ++b) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                                      static_cast<unsigned char>(b)};
        if (!WithinOne(RemapToOwnLuminance(rgb), rgb) && outside++ == 0) std::copy(rgb, rgb + 3, first);
      }
  EXPECT_EQ(outside, 0) << "first (" << int(first[0]) << ", " << int(first[1]) << ", " << int(first[2]) << ")";
}

// From 8 up a window has more than 256 places: the chosen one must not be
// cut to a byte.
TEST_F(FilterReferenceTest, MedianMatchesTheOracleOnLargerWindows) {
  unsigned seed = 300;
  for (const int k : {2, 3, 8})
    for (const Size size : {Size{2 * k + 1, 2 * k + 1}, Size{40, 11}, Size{530, 8}})
      for (const bool few : {false, true}) {
        const Picture picture = RandomPicture(size.w, size.h, seed++, few);
        ImageBuffer* image = Load(picture);
        ASSERT_EQ(NXR_MedianFilter(image, k), 0);
        EXPECT_TRUE(MatchesTheOracle(picture, nxrtest::Pixels(image), k))
            << "k " << k << ", " << size.w << " x " << size.h << " " << few;
      }
}

}  // namespace

// The 3 x 3 and 5 x 5 windows take selection networks, larger ones a
// partial sort: each against the oracle at one and four threads, on
// the narrowest and lowest images (too small for the larger windows), on
// images one pixel short of a window and of the smallest size with one, and with rows ending inside a vector of sixteen windows or crossing
// a working chunk.
TEST_F(FilterReferenceTest, MedianMatchesTheOracleAtOneAndFourThreads) {
  struct Restore {
    ~Restore() { NXR_SetupMultiProcessorSupport(1, 640, 480, nullptr, 0); }
  } restore;
  unsigned seed = 400;
  for (const int threads : {1, 4}) {
    ASSERT_EQ(NXR_SetupMultiProcessorSupport(threads, 640, 480, nullptr, 0), 0);
    for (const int k : {1, 2, 3})
      for (const Size size : {Size{4, 9}, Size{9, 4}, Size{std::max(4, 2 * k), 12},
                              Size{std::max(4, 2 * k + 1), std::max(4, 2 * k + 1)},
                              Size{21, 6}, Size{22, 9}, Size{37, 5}, Size{1031, 7}})
        for (const int kind : {0, 1, 2}) {  // colour, few colours, grey
          const Picture picture = RandomPicture(size.w, size.h, seed++, kind == 1, kind == 2);
          ImageBuffer* image = Load(picture);
          ASSERT_EQ(NXR_MedianFilter(image, k), 0);
          EXPECT_TRUE(MatchesTheOracle(picture, nxrtest::Pixels(image), k))
              << threads << " threads, k " << k << ", " << size.w << " x " << size.h << " kind " << kind;
        }
  }
}

// Two colours of the same luminance can round to floats one unit in the
// last place apart: (60, 0, 39) to 22.3860016 and (0, 36, 11) to
// 22.3859997. With the brighter one first in the window and the darker one
// last, after as many dark pixels as sit below the middle, one of the two
// is the window's median sample at every window size: the general median
// may take either, the fast one takes the darker, as the floats order them.
TEST_F(FilterReferenceTest, MediansOfTwoColoursOfOneLuminance) {
  const unsigned char brighter[3] = {60, 0, 39}, darker[3] = {0, 36, 11};
  ASSERT_EQ(Thousandths(brighter), Thousandths(darker));
  for (const int k : {1, 2, 3}) {
    const int side = 2 * k + 1, n = side * side;
    Picture picture{std::max(side, 4), std::max(side, 4), {}};
    picture.rgb.assign(3 * static_cast<std::size_t>(picture.w) * picture.h, 250);
    for (int p = 0; p < n; ++p) {
      unsigned char* at = picture.At(p % side, p / side);
      if (p == 0) std::copy(brighter, brighter + 3, at);
      else if (p == n - 1) std::copy(darker, darker + 3, at);
      else if (p <= (n + 1) / 2) std::fill_n(at, 3, static_cast<unsigned char>(p % 20 + 1));
    }
    ImageBuffer* image = Load(picture);
    ASSERT_EQ(NXR_MedianFilter(image, k), 0);
    const std::vector<unsigned char> after = nxrtest::Pixels(image);
    EXPECT_TRUE(MatchesTheOracle(picture, after, k)) << "k " << k;
    const unsigned char* middle = &after[3 * (static_cast<std::size_t>(k) * picture.w + k)];
    EXPECT_TRUE(WithinOne(RemapToOwnLuminance(darker), middle) || WithinOne(RemapToOwnLuminance(brighter), middle))
        << "k " << k;
    if (k == 1) {
      ImageBuffer* fast = Load(picture);
      std::vector<float> plane(static_cast<std::size_t>(picture.w) * picture.h);
      ASSERT_EQ(NXR_FastMedianFilter(fast, 0, plane.data()), 0);
      EXPECT_TRUE(std::equal(darker, darker + 3, nxrtest::Pixels(fast).begin() + 3 * (picture.w + 1)));
    }
  }
}
