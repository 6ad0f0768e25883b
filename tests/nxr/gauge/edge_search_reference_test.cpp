// The edge search's profile sampling and peak fit against the plain forms
// they replace, bit for bit: the sampling one sample at a time on random
// colour images and ranges (sub-pixel ends, ranges leaving the image on
// every side, the smallest image, ranges longer than the sampler's
// block) through every kernel the processor runs, the written-out
// parabola against the numerics family's quadratic fit, and the whole
// search against the same steps on plain, cleared arrays; the many-segment
// search and the many-pair distance against the one-segment and one-pair
// exports.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <random>

#include "gauge_fixture.h"
#include "nxr/core/dispatch.h"
#include "nxr/gauge/edge_search.h"
#include "nxr/numerics.h"

namespace {

// Checks the library's edge search against plain reference functions. ReferenceProfile samples a
// segment, ReferenceStrongest and ReferenceRefine locate a peak in the sample differences, and
// ReferenceSearch chains them into a full search, whose status and fraction are compared with the
// library's calls. The fixture's seeded generator supplies images, segments and thresholds. Since
// results are compared as bits, the order of float operations in the reference functions matters:
// regrouping a sum can change the last bit and fail a test.
float ReferenceFloor(float v) { return std::floor(v); }

// Pixels are stored blue, green, red, so index 2 is the red byte.
float ReferenceLuminance(const std::uint8_t* bgr) {
  return 0.299f * bgr[2] + 0.587f * bgr[1] + 0.114f * bgr[0];
}

// Does no range check; callers clamp column and row first.
const std::uint8_t* ReferencePixel(const ImageBuffer* image, int x, int row) {
  return nxr::MemoryRow(image, row) + 3 * x;
}

// The sampling as it was written before it took its samples in blocks.
void ReferenceProfile(const ImageBuffer* image, NXR_POINT_2Df first, float dx, float dy, int n, int mode,
                      float* profile) {
  const int w = image->width, h = image->height;
  // The divisor is n - 1 so that the first and last samples fall exactly on the segment's ends: n
  // = 5 gives t = 0, 0.25, 0.5, 0.75, 1. n must be at least 2, or this divides by zero.
  const float last = static_cast<float>(n - 1);
  for (int k = 0; k < n; ++k) {
    const float t = static_cast<float>(k) / last;
    const float x = first.x + t * dx;
    const float y = first.y + t * dy;
    if (mode == 0) {
      // Adding a half and taking the floor picks the nearest pixel, 2.5 going to 3. The conversion
      // to int happens before the clamp, so coordinates must fit an int in this mode.
      const int column = std::clamp(static_cast<int>(ReferenceFloor(x + 0.5f)), 0, w - 1);
      const int row = std::clamp(static_cast<int>(ReferenceFloor(y + 0.5f)), 0, h - 1);
      profile[k] = ReferenceLuminance(ReferencePixel(image, column, row));
      continue;
    }
    const float fxFloor = ReferenceFloor(x), fyFloor = ReferenceFloor(y);
    // Limited while still a float, so even a coordinate of -3e9 converts without overflow. The
    // results -1 and w simply mean outside on that side.
    const int column = fxFloor < -1.0f ? -1 : fxFloor > static_cast<float>(w) ? w : static_cast<int>(fxFloor);
    const int row = fyFloor < -1.0f ? -1 : fyFloor > static_cast<float>(h) ? h : static_cast<int>(fyFloor);
    // Blending needs a right and an upper neighbour, which the last column and row lack. There,
    // and outside the image, the nearest border pixel is taken unblended: with w = 5, x = 4.3
    // gives column 4 as it is.
    if (column < 0 || column >= w - 1 || row < 0 || row >= h - 1) {
      profile[k] =
          ReferenceLuminance(ReferencePixel(image, std::clamp(column, 0, w - 1), std::clamp(row, 0, h - 1)));
      continue;
    }
    const float fx = x - static_cast<float>(column), fy = y - static_cast<float>(row);
    const std::uint8_t* p0 = ReferencePixel(image, column, row);
    // The next row in memory; the branch above guarantees that it exists.
    const std::uint8_t* p1 = p0 + nxr::RowStride(w);
    const float l00 = ReferenceLuminance(p0), l10 = ReferenceLuminance(p0 + 3);
    const float l01 = ReferenceLuminance(p1), l11 = ReferenceLuminance(p1 + 3);
    // Bilinear blend, multiplied out. With l00 = 10, l10 = 30, l01 = 50, l11 = 90, fx = 0.5 and fy
    // = 0.25 it is 10 + 10 + 10 + 0.125 * 20 = 32.5.
    profile[k] = l00 + fx * (l10 - l00) + fy * (l01 - l00) + fx * fy * (l11 - l10 - l01 + l00);
  }
}

struct Kernel {
  const char* name;
  nxr::gauge::SampleKernel kernel;
};

// The sampling kernels this processor can run, the widest first.
std::vector<Kernel> Kernels() {
  // The vector forms are listed only after a processor check, because running an unsupported
  // instruction would end the whole test program. The last two entries need no check, so the list
  // is never empty.
  std::vector<Kernel> kernels;
  if (nxr::CpuHasAvx512F()) kernels.push_back({"AVX-512", nxr::gauge::SampleKernel::kAvx512});
  if (nxr::CpuHasAvx2()) kernels.push_back({"AVX2", nxr::gauge::SampleKernel::kAvx2});
  if (nxr::CpuHasAvx2()) kernels.push_back({"AVX2 gathered", nxr::gauge::SampleKernel::kAvx2Gathered});
  kernels.push_back({"baseline", nxr::gauge::SampleKernel::kBaseline});
  kernels.push_back({"widest", nxr::gauge::SampleKernel::kWidest});
  return kernels;
}

class EdgeSearchReferenceTest : public GaugeTest {
 protected:
  // The compiler may choose which of the three draws goes to which channel. That is harmless, as
  // both sides of a comparison read the same image.
  ImageBuffer* RandomImage(int w, int h) {
    ImageBuffer* image = MakeImage(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        SetRgb(image, x, y, static_cast<int>(random_() & 255), static_cast<int>(random_() & 255),
               static_cast<int>(random_() & 255));
    return image;
  }
  // The seed is fixed and gtest builds a new fixture for each test, so a test's random sequence
  // doesn't depend on which tests ran before it.
  std::mt19937 random_{20261217};
};

TEST_F(EdgeSearchReferenceTest, ProfileSamplesMatchOneSampleAtATime) {
  // Printed instead of calling GTEST_SKIP, which would also drop the kernels that can run.
  if (!nxr::CpuHasAvx512F()) std::cout << "[ SKIPPED  ] the AVX-512 kernel: this processor cannot run it\n";
  if (!nxr::CpuHasAvx2()) std::cout << "[ SKIPPED  ] the AVX2 kernel: this processor cannot run it\n";
  struct Size {
    int w, h;
  };
  // Widths with and without row padding; the smallest image, where most
  // samples leave it.
  const Size sizes[] = {{64, 48}, {37, 23}, {5, 4}, {4, 4}};
  for (const Size size : sizes) {
    SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
    ImageBuffer* image = RandomImage(size.w, size.h);
    // One range serves both axes, so on 64 x 48 a y can reach 70, well past the top row.
    std::uniform_real_distribution<float> place(-6.0f, static_cast<float>(std::max(size.w, size.h)) + 6.0f);
    std::uniform_int_distribution<int> integer(-3, std::max(size.w, size.h) + 3);
    // The sample count is drawn independently of the distance between the ends, so the spacing
    // varies from far below a pixel to many pixels.
    std::uniform_int_distribution<int> length(3, 120);
    std::vector<float> ours, reference;
    for (int trial = 0; trial < 400; ++trial) {
      NXR_POINT_2Df a{place(random_), place(random_)}, b{place(random_), place(random_)};
      if (trial % 4 == 1) {  // whole-pixel ends, where the fractions are 0
        a = {static_cast<float>(integer(random_)), static_cast<float>(integer(random_))};
        b = {static_cast<float>(integer(random_)), static_cast<float>(integer(random_))};
      }
      // Far outside, past the int range, which only the bilinear form
      // clamps before it converts.
      const bool far = trial % 9 == 2;
      if (far) b = {a.x + 1e9f, a.y - 3e9f};
      const int n = length(random_);
      for (int mode : {0, 1}) {
        // Here y goes down to about -3e9, below the smallest int of about -2.1e9, and mode 0 would
        // convert it unclamped, which is undefined.
        if (far && mode == 0) continue;
        reference.assign(static_cast<std::size_t>(n), -2.0f);
        ReferenceProfile(image, a, b.x - a.x, b.y - a.y, n, mode, reference.data());
        for (const Kernel& kernel : Kernels()) {
          // Filled with a different value than the reference, so a sample left unwritten shows up
          // as a mismatch.
          ours.assign(static_cast<std::size_t>(n), -1.0f);
          nxr::gauge::SampleProfile(image, a, b.x - a.x, b.y - a.y, n, mode, ours.data(), kernel.kernel);
          // Compares the bits, so even 0.0 against -0.0 would fail.
          ASSERT_EQ(std::memcmp(ours.data(), reference.data(), ours.size() * sizeof(float)), 0)
              << kernel.name << ", mode " << mode << ", " << n << " samples from (" << a.x << ", " << a.y
              << ") to (" << b.x << ", " << b.y << ")";
        }
      }
    }
  }
}

TEST_F(EdgeSearchReferenceTest, PeakOffsetIsTheQuadraticFitBitForBit) {
  std::vector<std::array<float, 3>> triples = {
      {1, 1, 1}, {1, 2, 2}, {2, 2, 1}, {0, 1, 0}, {3, 2, 1}, {1, 2, 3}, {0, 0, 0}, {-5, -1, -3}, {1, 1 + 1e-11f, 1},
  };
  std::uniform_real_distribution<float> value(-300.0f, 300.0f);
  std::uniform_int_distribution<int> level(0, 255);
  for (int i = 0; i < 200000; ++i) {
    // The odd rounds divide 0 to 255 by 4 in whole numbers, leaving 64 possible values, so ties
    // between neighbours come up often.
    if (i % 2 == 0)
      triples.push_back({value(random_), value(random_), value(random_)});
    else  // differences of whole luminance levels, often equal
      triples.push_back({static_cast<float>(level(random_) / 4), static_cast<float>(level(random_) / 4),
                         static_cast<float>(level(random_) / 4)});
  }
  for (const auto& [a, b, c] : triples) {
    int fitStatus = -1;
    // With the three points at x = -1, 0 and 1, the peak's x is directly the offset from the
    // middle sample: {1, 2, 2} peaks at 0.5.
    const NXR_POINT_2Df peak = NXR_FindMaxOf2DFunctUsingQuadInterpol({-1.0f, a}, {0.0f, b}, {1.0f, c}, &fitStatus);
    // A failed fit, or a peak beyond the neighbouring samples, counts as no offset.
    const float expected = fitStatus == NXR_OK && peak.x >= -1.0f && peak.x <= 1.0f ? peak.x : 0.0f;
    int status = -1;
    const float offset = nxr::gauge::PeakOffset(a, b, c, &status);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(offset), std::bit_cast<std::uint32_t>(expected))
        << a << ", " << b << ", " << c << ": " << offset << " against " << expected;
    ASSERT_EQ(status, fitStatus) << a << ", " << b << ", " << c;
  }
}

// The search as it was written with cleared work arrays and the numerics
// family's fit: status, and the edge's fraction along the segment.
struct ReferenceEdge {
  int status;
  float fraction;
};

// Turns sample index p into a sub-sample position. The first and last samples lack a neighbour and
// are returned unrefined. Values 1, 2, 2 around p = 7 give 7.5.
float ReferenceRefine(const std::vector<float>& v, int p, int n) {
  if (p <= 0 || p >= n - 1) return static_cast<float>(p);
  int status = 0;
  const NXR_POINT_2Df peak =
      NXR_FindMaxOf2DFunctUsingQuadInterpol({-1.0f, v[p - 1]}, {0.0f, v[p]}, {1.0f, v[p + 1]}, &status);
  const float offset = status == NXR_OK && peak.x >= -1.0f && peak.x <= 1.0f ? peak.x : 0.0f;
  return static_cast<float>(p) + offset;
}

// Accepts the two ends in either order, as a falling run has its low after its high. The strict
// comparison keeps the lowest index among equal values.
int ReferenceStrongest(const std::vector<float>& v, int a, int b) {
  int best = std::min(a, b);
  for (int i = std::min(a, b) + 1; i <= std::max(a, b); ++i)
    if (v[i] > v[best]) best = i;
  return best;
}

// Samples the segment about once per pixel, then searches in one of two ways: mode 1 takes the
// first edge from the segment's beginning, mode 0 the rising edge closest to the start fraction.
// Every failure returns fraction 0.
ReferenceEdge ReferenceSearch(const ImageBuffer* image, NXR_POINT_2Df first, NXR_POINT_2Df second, int polarity,
                              float threshold, int searchMode, float start) {
  const float dx = second.x - first.x, dy = second.y - first.y;
  const float length = std::ceil(std::sqrt(dx * dx + dy * dy));
  // Written as a negation so that a NaN length is refused too. A distance of 2.5 rounds up to 3
  // and passes; the upper limit keeps the conversion to int in range.
  if (!(length >= 3.0f && length < 1.0e8f)) return {NXR_INVALID_PARAMETER, 0};
  const int n = static_cast<int>(length);
  // Comes after the length check, so a segment that is too short reports an invalid parameter even
  // with this polarity.
  if (searchMode == 0 && polarity == 1) return {NXR_NO_EDGE_FOUND, 0};
  std::vector<float> p(static_cast<std::size_t>(n)), diff(p.size(), 0.0f), absDiff(p.size(), 0.0f);
  ReferenceProfile(image, first, dx, dy, n, 1, p.data());
  // Difference across two samples, with both ends left at 0. For samples 0, 0, 100, 100 it is 0,
  // 100, 100, 0: the first 100 wins at index 1 and refinement moves it to 1.5, the middle of the
  // step.
  for (int i = 1; i < n - 1; ++i) diff[i] = p[i + 1] - p[i - 1], absDiff[i] = std::fabs(diff[i]);
  // The running minimum and maximum from `from` in steps of `step`
  // (rising: a new low restarts; falling: a new high restarts), stopped at
  // the threshold, then carried on while the extreme keeps growing.
  struct Run {
    bool found;
    int low, high;
  };
  // For samples 10, 5, 5, 40, 70, 60 and threshold 30, the low restarts at index 1 and again at 2,
  // since an equal value also restarts it. Sample 40 passes the threshold, the extension carries
  // the high on to 70 and stops at 60, giving low 2 and high 4.
  auto rising = [&](int from) {
    float lo = p[from], hi = p[from];
    int low = from, high = from, i = from + 1;
    for (; i < n; ++i) {
      if (p[i] > hi) hi = p[i], high = i;
      else if (p[i] <= lo) lo = hi = p[i], low = high = i;
      if (hi - lo >= threshold) break;
    }
    // The samples ran out before the threshold was reached. Starting on the last sample ends here
    // as well.
    if (i >= n) return Run{false, 0, 0};
    for (; i < n - 1 && p[i + 1] > hi; ++i) hi = p[i + 1], high = i + 1;
    return Run{true, low, high};
  };
  if (searchMode == 1) {
    Run run{false, 0, 0};
    if (polarity == 0) {
      run = rising(0);
    } else {
      // The falling mirror of the run above: a new or equal high restarts, and the low carries on.
      // Samples 50, 80, 80, 20 give high 2 and low 3.
      float lo = p[0], hi = p[0];
      int low = 0, high = 0, i = 1;
      for (; i < n; ++i) {
        if (p[i] < lo) lo = p[i], low = i;
        else if (p[i] >= hi) lo = hi = p[i], low = high = i;
        if (hi - lo >= threshold) break;
      }
      if (i < n) {
        for (; i < n - 1 && p[i + 1] < lo; ++i) lo = p[i + 1], low = i + 1;
        run = Run{true, low, high};
      }
    }
    if (!run.found) return {NXR_NO_EDGE_FOUND, 0};
    // Uses the absolute differences, so that the steepest point of a fall is a maximum as well.
    const float edge = ReferenceRefine(absDiff, ReferenceStrongest(absDiff, run.low, run.high), n);
    // Undoes the t = k / (n - 1) of the sampling, turning a sample position into a fraction of the
    // segment.
    return {NXR_OK, edge / static_cast<float>(n - 1)};
  }
  // The start as a sample position, deliberately unclamped because the distances below are
  // measured from it. With n = 40 and start 0.5625, s0 is 21.5, the nearest sample 22 and the
  // search begins at s = 21.
  const float s0 = static_cast<float>(n) * start - 1.0f;
  const int nearest = static_cast<int>(std::clamp(std::floor(s0 + 0.5f), 0.0f, static_cast<float>(n - 1)));
  const int s = std::clamp(nearest - 1, 0, n - 1);
  const Run forward = rising(s);
  Run backward{false, 0, 0};
  {
    // Walks towards sample 0, where a rising edge looks like a fall, so the low ends up at the
    // smaller index.
    float lo = p[s], hi = p[s];
    int low = s, high = s, i = s - 1;
    for (; i >= 0; --i) {
      if (p[i] < lo) lo = p[i], low = i;
      else if (p[i] >= hi) lo = hi = p[i], low = high = i;
      if (hi - lo >= threshold) break;
    }
    if (i >= 0) {
      // Unlike the forward extension, this one also passes equal samples, so the low moves to the
      // far end of a flat stretch: 5, 5, 40, 70 searched from index 3 with threshold 30 gives low
      // 0.
      for (; i > 0 && p[i - 1] <= lo; --i) lo = p[i - 1], low = i - 1;
      backward = Run{true, low, high};
    }
  }
  // Follows the strict climb through s in both directions. A start half way up a step of 0, 127.5,
  // 255 sees just 127.5 on either side, below a threshold of 200, while the whole climb of 255
  // passes.
  int foot = s, top = s;
  while (foot > 0 && p[foot - 1] < p[foot]) --foot;
  while (top < n - 1 && p[top + 1] > p[top]) ++top;
  const bool through = p[top] - p[foot] >= threshold;
  if (!forward.found && !backward.found && !through) return {NXR_NO_EDGE_FOUND, 0};
  // Signed differences, so a steep fall within the run can't win. The 0 for a missing run is a
  // placeholder that doesn't reach the result.
  const float pf = forward.found ? ReferenceRefine(diff, ReferenceStrongest(diff, forward.low, forward.high), n) : 0;
  const float pb = backward.found ? ReferenceRefine(diff, ReferenceStrongest(diff, backward.low, backward.high), n) : 0;
  // When both directions find an edge, the one nearer to s0 wins, and a tie goes to the forward
  // one.
  float edge = forward.found && backward.found ? (std::fabs(pb - s0) < std::fabs(pf - s0) ? pb : pf)
                                               : (forward.found ? pf : pb);
  if (through) {
    const float pt = ReferenceRefine(diff, ReferenceStrongest(diff, foot, top), n);
    // The climb through the start replaces another edge only when it is strictly nearer.
    if ((!forward.found && !backward.found) || std::fabs(pt - s0) < std::fabs(edge - s0)) edge = pt;
  }
  return {NXR_OK, edge / static_cast<float>(n - 1)};
}

// Every search mode and polarity on random ramps and on noise, from
// random starts, ranges short and long, crossing the border: the status
// and the fraction bit for bit, through the one-segment export and the
// many-segment one (which places ranges ahead and samples them apart).
TEST_F(EdgeSearchReferenceTest, SearchesMatchThePlainSearch) {
  ImageBuffer* noise = RandomImage(61, 47);
  ImageBuffer* ramps = MakeImage(61, 47);
  // Smooth values between 28 and 228, giving gradual edges where the noise has abrupt ones.
  Paint(ramps, [](int x, int y) { return 128 + 100 * std::sin(x * 0.31 + y * 0.17) * std::cos(y * 0.23 - x * 0.05); });
  std::uniform_real_distribution<float> place(-4.0f, 65.0f), unit(0.0f, 1.0f), level(0.0f, 120.0f);
  int found = 0, total = 0;
  for (ImageBuffer* image : {noise, ramps}) {
    std::vector<NXR_POINT_2Df> firsts, seconds;
    std::vector<float> starts;
    // The long trials span (-290, 40), a distance of about 292.7, hence 293 samples.
    for (int trial = 0; trial < 600; ++trial) {
      firsts.push_back({place(random_), place(random_)});
      seconds.push_back({place(random_), place(random_)});
      // Now and then a range longer than the many-segment search places
      // ahead, mostly outside the image.
      if (trial % 50 == 7) seconds.back() = {firsts.back().x - 290.0f, firsts.back().y + 40.0f};
      starts.push_back(unit(random_));
    }
    for (const int searchMode : {0, 1})
      for (const int polarity : {0, 1}) {
        // One threshold for the whole batch, as the many-segment call takes a single value.
        const float threshold = level(random_);
        SCOPED_TRACE(testing::Message() << "mode " << searchMode << ", polarity " << polarity << ", threshold "
                                        << threshold);
        const int count = static_cast<int>(firsts.size());
        std::vector<NXR_POINT_2Df> points(firsts.size());
        std::vector<float> positions(firsts.size());
        std::vector<int> statuses(firsts.size());
        ASSERT_EQ(NXR_MeasurementGetEdgePointsAlongLineSegments(image, count, firsts.data(), seconds.data(),
                                                                starts.data(), polarity, threshold, 1, searchMode,
                                                                points.data(), positions.data(), statuses.data()),
                  0);
        for (int i = 0; i < count; ++i) {
          const ReferenceEdge expected =
              ReferenceSearch(image, firsts[i], seconds[i], polarity, threshold, searchMode, starts[i]);
          float fraction = 0.0f;
          const int status = nxr::gauge::FindEdgeAlongSegment(image, firsts[i], seconds[i], polarity, threshold, 1,
                                                              searchMode, starts[i], &fraction);
          ASSERT_EQ(status, expected.status) << i;
          ASSERT_EQ(statuses[i], expected.status) << i;
          // The fractions are compared only for edges that were found.
          if (status != NXR_OK) continue;
          ASSERT_EQ(std::bit_cast<std::uint32_t>(fraction), std::bit_cast<std::uint32_t>(expected.fraction)) << i;
          ASSERT_EQ(std::bit_cast<std::uint32_t>(positions[i]), std::bit_cast<std::uint32_t>(expected.fraction)) << i;
          ++found;
        }
        total += count;
      }
  }
  // Guards against a run that agrees merely because nothing is found. Of 4800 searches, the 1200
  // in mode 0 with polarity 1 always miss, so at most 3600 can succeed.
  EXPECT_GT(found, total / 4);
  EXPECT_LT(found, total);
}

// Each search of the many-segment export is the one-segment export's
// search, point, position and status, for edges found, edges missed and
// segments refused; the image is checked once, before any search.
TEST_F(EdgeSearchReferenceTest, ManySegmentsSearchAsOneSegmentEach) {
  ImageBuffer* image = MakeImage(96, 64);
  // A dark disc of radius 20 on a bright ground, so a segment leading outwards crosses a rising
  // edge at the rim.
  Paint(image, [](int x, int y) { return std::hypot(x - 48.0, y - 32.0) < 20.0 ? 30.0 : 220.0; });
  std::uniform_real_distribution<float> angle(0.0f, 6.2831853f), radius(12.0f, 28.0f), spread(4.0f, 40.0f);
  std::vector<NXR_POINT_2Df> firsts, seconds;
  std::vector<float> starts;
  for (int i = 0; i < 300; ++i) {
    // The segment lies along a radius, centred r from the disc's centre. r = 15 with half = 10
    // covers 5 to 25 and crosses the rim at 20; r = 12 with half = 2 covers 10 to 14 and misses
    // it.
    const float a = angle(random_), r = radius(random_), half = spread(random_) / 2;
    const float cx = 48.0f + r * std::cos(a), cy = 32.0f + r * std::sin(a);
    firsts.push_back({cx - half * std::cos(a), cy - half * std::sin(a)});
    seconds.push_back({cx + half * std::cos(a), cy + half * std::sin(a)});
    // A start of 1.5 is outside 0 to 1: mode 1 refuses it, mode 0 accepts it.
    starts.push_back(i % 7 == 3 ? 1.5f : std::uniform_real_distribution<float>(0.0f, 1.0f)(random_));
  }
  firsts.push_back({10, 10}), seconds.push_back({11, 10}), starts.push_back(0.5f);  // too short
  const int count = static_cast<int>(firsts.size());
  for (const int searchMode : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "search mode " << searchMode);
    // The outputs begin at -1, so an entry the call leaves unwritten is noticed.
    std::vector<NXR_POINT_2Df> points(firsts.size(), NXR_POINT_2Df{-1, -1});
    std::vector<float> positions(firsts.size(), -1.0f);
    std::vector<int> statuses(firsts.size(), -1);
    ASSERT_EQ(NXR_MeasurementGetEdgePointsAlongLineSegments(image, count, firsts.data(), seconds.data(),
                                                            starts.data(), 0, 40.0f, 1, searchMode, points.data(),
                                                            positions.data(), statuses.data()),
              0);
    int found = 0;
    for (int i = 0; i < count; ++i) {
      float position = -1.0f;
      int status = -1;
      const NXR_POINT_2Df p = NXR_MeasurementGetEdgePointAlongLineSegment(
          image, firsts[i], seconds[i], 0, 40.0f, 1, &position, searchMode, starts[i], &status);
      ASSERT_EQ(statuses[i], status) << i;
      ASSERT_EQ(std::bit_cast<std::uint32_t>(positions[i]), std::bit_cast<std::uint32_t>(position)) << i;
      // Compares both coordinates at once as one 64-bit value, which compiles only while the point
      // is exactly two floats in size.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(points[i]), std::bit_cast<std::uint64_t>(p)) << i;
      found += status == 0;
    }
    EXPECT_GT(found, count / 2);
  }
  float position = 0;
  NXR_POINT_2Df point{};
  int status = 0;
  // Each refused call has one bad argument and is otherwise valid, so the status can be traced to
  // that argument.
  EXPECT_EQ(NXR_MeasurementGetEdgePointsAlongLineSegments(nullptr, 1, firsts.data(), seconds.data(), starts.data(),
                                                          0, 40.0f, 1, 0, &point, &position, &status),
            NXR_NULL_IMAGE);
  EXPECT_EQ(NXR_MeasurementGetEdgePointsAlongLineSegments(image, -1, firsts.data(), seconds.data(), starts.data(),
                                                          0, 40.0f, 1, 0, &point, &position, &status),
            NXR_INVALID_PARAMETER);
  EXPECT_EQ(NXR_MeasurementGetEdgePointsAlongLineSegments(image, 1, firsts.data(), seconds.data(), nullptr, 0,
                                                          40.0f, 1, 0, &point, &position, &status),
            NXR_NULL_DATA);
  // With a count of 0 the arrays may be null.
  EXPECT_EQ(NXR_MeasurementGetEdgePointsAlongLineSegments(image, 0, nullptr, nullptr, nullptr, 0, 40.0f, 1, 0,
                                                          nullptr, nullptr, nullptr),
            0);
}

TEST_F(EdgeSearchReferenceTest, ManyDistancesAsOnePairEach) {
  ImageBuffer* image = MakeImage(32, 32);
  // The two coefficients differ, so a mix-up of the axes in just one of the two calls would show.
  ASSERT_EQ(NXR_SetCalibrationCoefficients(image, CalibrationCoefficients{2.5e-6f, 3.1e-6f}), 0);
  std::uniform_real_distribution<float> place(-50.0f, 80.0f);
  std::vector<NXR_POINT_2Df> firsts, seconds;
  for (int i = 0; i < 500; ++i) {
    firsts.push_back({place(random_), place(random_)});
    seconds.push_back({place(random_), place(random_)});
  }
  std::vector<float> distances(firsts.size(), -1.0f);
  ASSERT_EQ(NXR_MeasurementPointToPointDistances(image, static_cast<int>(firsts.size()), firsts.data(),
                                                 seconds.data(), distances.data()),
            0);
  for (std::size_t i = 0; i < firsts.size(); ++i) {
    int status = -1;
    const float d = NXR_MeasurementPointToPointDistance(image, firsts[i], seconds[i], &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(std::bit_cast<std::uint32_t>(distances[i]), std::bit_cast<std::uint32_t>(d)) << i;
  }
  float d = 0;
  // The same three refusals as for the segments: null image, negative count, null array.
  EXPECT_EQ(NXR_MeasurementPointToPointDistances(nullptr, 1, firsts.data(), seconds.data(), &d), NXR_NULL_IMAGE);
  EXPECT_EQ(NXR_MeasurementPointToPointDistances(image, -1, firsts.data(), seconds.data(), &d),
            NXR_INVALID_PARAMETER);
  EXPECT_EQ(NXR_MeasurementPointToPointDistances(image, 1, firsts.data(), nullptr, &d), NXR_NULL_DATA);
}

}  // namespace
