// The 1D barcode structure: parameter checks, the scan-line geometry, the
// edge detection steps, the vote across lines and the drawing checks.
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "nxr/analysis/barcode1d/barcode1d_internal.h"
#include "nxr/core/dispatch.h"
#include "nxr/kernels/gradient.h"
#include "nxr/nxr_test_support.h"

namespace {

using nxr::barcode1d::BarCode1DStructure;
using nxr::barcode1d::ScanLine;

// Gives each test a 120 by 101 image that owns a fresh barcode structure. Tests either go through
// the public calls and check status codes, or reach into the structure with Tool() and run single
// steps of the reading on planes and profiles they have filled themselves.
class LinearTool : public nxrtest::Library {
 protected:
  void SetUp() override {
    // The override replaces the library fixture's own SetUp, so that has to be called first.
    nxrtest::Library::SetUp();
    // The width of 120 is also the row stride that the tests use when they index the grey plane,
    // as y * 120 + x.
    image_ = nxrtest::MakeImage(120, 101);
    ASSERT_EQ(NXR_1DBarCodeCreateStructure(image_.get()), 0);
  }
  // The slot holds an untyped pointer, and the cast is valid because SetUp has created a structure
  // of this type there. Writing through the reference bypasses the parameter checks of the public
  // calls.
  BarCode1DStructure& Tool() {
    return *static_cast<BarCode1DStructure*>(image_->slots[nxr::kBarcode1D].structure);
  }
  nxrtest::Image image_;
};

TEST_F(LinearTool, CalculationParametersAreCheckedAsAWhole) {
  BarCode1DCalculationParams defaults{};
  ASSERT_EQ(NXR_1DBarCodeGetCalculationParams(image_.get(), &defaults), 0);
  EXPECT_EQ(defaults.orientationBins, 180);
  EXPECT_EQ(defaults.scanLines, 3);

  BarCode1DCalculationParams p = defaults;
  // With both fields spoilt the call answers 2301, not the 14 that the cases below expect.
  p.scanLines = 0;
  p.gradientOperator = 9;
  EXPECT_EQ(NXR_1DBarCodeSetCalculationParams(image_.get(), &p), 2301);

  using Spoil = void (*)(BarCode1DCalculationParams&);
  // Each entry spoils one field of an otherwise default set. Lambdas without captures convert to
  // plain function pointers, which lets them share one array.
  const Spoil spoils[] = {
      [](BarCode1DCalculationParams& q) { q.orientationBins = 9; },
      [](BarCode1DCalculationParams& q) { q.quietZoneFactor = 1.0f; },
      [](BarCode1DCalculationParams& q) { q.minimumEdgeRuns = 1; },
      [](BarCode1DCalculationParams& q) { q.thresholdZones = 0; },
      [](BarCode1DCalculationParams& q) { q.thresholdZones = 6; },
      [](BarCode1DCalculationParams& q) { q.smoothingKernel = -1; },
  };
  for (Spoil spoil : spoils) {
    p = defaults;
    // A marker: had the refused call stored this field before it failed, the getter would return 7
    // instead of the default 3.
    p.scanLines = 7;
    spoil(p);
    EXPECT_EQ(NXR_1DBarCodeSetCalculationParams(image_.get(), &p), 14);
    BarCode1DCalculationParams now{};
    NXR_1DBarCodeGetCalculationParams(image_.get(), &now);
    EXPECT_EQ(now.scanLines, 3);
  }

  EXPECT_EQ(NXR_1DBarCodeSetDrawingParams(image_.get(), 2), 15);
  EXPECT_EQ(NXR_1DBarCodeSetDrawingParams(image_.get(), 1), 0);
  EXPECT_EQ(NXR_1DBarCodeSetDrawingParams(image_.get(), 0), 0);
  // No read has laid any lines yet, so there is nothing to draw; after a read the same call
  // returns 0.
  EXPECT_EQ(NXR_1DBarCodeDrawLinesAcrossBarcode(image_.get()), 2302);

  int status = -1;
  // An image without a structure: the getter still returns a value, 3, and reports the failure
  // through status alone.
  nxrtest::Image bare = nxrtest::MakeImage(8, 8);
  EXPECT_EQ(NXR_1DBarCodeGetGrayscaleVar(bare.get(), &status), 3);
  EXPECT_EQ(status, 2300);
}

TEST_F(LinearTool, FlatRoiHasNoEdge) {
  // Before any preparation the planes are all zero: no edge either.
  EXPECT_EQ(NXR_1DBarCodeLocateBarcode(image_.get()), 2303);
  ASSERT_EQ(NXR_1DBarCodePrepareCalculations(image_.get()), 0);
  EXPECT_EQ(NXR_1DBarCodeLocateBarcode(image_.get()), 2303);
  int status = -1;
  // The getter succeeds because the structure exists, whether or not location found something. A
  // centre of (0, 0) with status 0 is therefore no proof of a located barcode.
  const NXR_POINT_2Df centre = NXR_1DBarCodeGetBarcodeLocation(image_.get(), &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(centre.x, 0.0f);
  EXPECT_EQ(centre.y, 0.0f);
}

// Location works out the Sobel directions of strong edges on demand; each
// must be the very value the operator writes into a full direction plane.
TEST_F(LinearTool, SobelDirectionMatchesTheDirectionPlane) {
  // A fixed seed repeats the same grey levels on each run, and the unsigned arithmetic wraps
  // modulo 2^32 by definition.
  std::uint32_t seed = 12345;
  for (float& g : Tool().grey) {
    seed = seed * 1664525u + 1013904223u;
    // The shift leaves 24 bits, which a float holds exactly, and the division brings them into the
    // range from 0 up to, but not including, 256.
    g = static_cast<float>(seed >> 8) / 65536.0f;
  }
  for (int y = 40; y < 60; ++y)  // flat stretches give zero components
    for (int x = 30; x < 50; ++x) Tool().grey[static_cast<std::size_t>(y) * 120 + x] = 9.0f;
  // Stripes square to the grid, rising and falling: one component is zero.
  for (int y = 5; y < 30; ++y)
    for (int x = 60; x < 110; ++x) Tool().grey[static_cast<std::size_t>(y) * 120 + x] = static_cast<float>(x % 7) * 3.0f;
  for (int y = 65; y < 95; ++y)
    for (int x = 60; x < 110; ++x) Tool().grey[static_cast<std::size_t>(y) * 120 + x] = static_cast<float>(y % 5) * 2.0f;
  std::vector<float> magnitude(120 * 101), direction(120 * 101);
  const nxr::GradientPlanes planes{magnitude.data(), direction.data(), nullptr, nullptr, 1, 0};
  for (int op : {0, 2, 3}) {
    // The ROI's bounds are inclusive: columns 0 to 119 and rows 0 to 100 cover the whole image.
    ASSERT_EQ(nxr::ComputeGradient(op, image_.get(), ROI{0, 100, 119, 0}, planes,
                                   Tool().grey.data(), 1),
              0);
    // SobelDirection takes the operator from the structure, where a preparation would normally
    // have recorded it.
    Tool().preparedOperator = op;
    // The outermost rows and columns are left out because their 3 x 3 window would reach outside
    // the plane. Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 count as
    // different.
    for (int y = 1; y < 100; ++y)
      for (int x = 1; x < 119; ++x)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(nxr::barcode1d::SobelDirection(Tool(), 120, x, y)),
                  std::bit_cast<std::uint32_t>(direction[static_cast<std::size_t>(y) * 120 + x]))
            << "operator " << op << " at " << x << ", " << y;
  }
}

// Location bins most strong edges' directions from a polynomial and leaves
// the arctangent to those near a bin's edge; every bin it guesses must be
// the one the arctangent's direction gives. Each pixel sits in its own 3 x 3
// window: directions on and a hair either side of the bins' edges (both
// signs of the gradient), and random grey levels.
TEST_F(LinearTool, GuessedDirectionBinsAreTheArctangentsBins) {
  constexpr int kWindows = 6000, width = 3 * kWindows;
  // A bare structure without an image is enough, since the grey plane and the prepared operator
  // are set by hand.
  BarCode1DStructure tool;
  tool.grey.assign(static_cast<std::size_t>(3) * width, 0.0f);
  // The row with the highest index is the upper one, so rows 0, 1 and 2 are passed as down, mid
  // and up.
  float* up = tool.grey.data() + 2 * width;
  std::vector<int> guesses(width);
  std::uint32_t seed = 977;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;  // [0, 1)
  };
  for (const int bins : {10, 180, 1000, 100000}) {
    const float binWidth = static_cast<float>(std::numbers::pi) / static_cast<float>(bins);
    // Distances from a bin's edge in radians. At 180 bins a bin is about 0.01745 wide, so even the
    // largest offset, 3e-4, stays close to the edge.
    const double offsets[] = {0.0, 1e-7, -1e-7, 2e-6, -2e-6, 5e-5, -5e-5, 3e-4, -3e-4};
    for (const bool edges : {true, false}) {
      SCOPED_TRACE(std::to_string(bins) + (edges ? " bins, edges" : " bins, random"));
      // The only non-zero row of a window is the upper one, (0, q, r):
      // gx = r and gy = 2q + r.
      for (int i = 0; i < kWindows; ++i) {
        float* w = up + 3 * i;
        if (edges) {
          // Runs through the edges 0 to bins, then starts again with the next offset. With 10
          // bins, windows 0 to 10 sit exactly on the eleven edges and windows 11 to 21 lie 1e-7
          // beyond them.
          const int k = i % (bins + 1);
          const double theta = k * static_cast<double>(binWidth) + offsets[(i / (bins + 1)) % 9];
          // The sign flips after every nine windows; a negated gradient points the opposite way
          // along the same line.
          const double sign = (i / 9) % 2 == 0 ? 1.0 : -1.0, radius = 50.0 + 400.0 * next();
          w[0] = 0.0f;
          // Solves the window for a gradient at angle theta: r = R sin(theta) gives gx, and q = (R
          // cos(theta) - r) / 2 makes gy = 2q + r equal R cos(theta). For theta = 0 and R = 50, r
          // is 0, q is 25 and gy is 50.
          w[2] = static_cast<float>(sign * radius * std::sin(theta));
          w[1] = static_cast<float>((sign * radius * std::cos(theta) - w[2]) / 2.0);
        } else {
          for (int c = 0; c < 3; ++c) {
            w[c] = 255.0f * next();
            tool.grey[static_cast<std::size_t>(3 * i + c)] = 255.0f * next();
            tool.grey[static_cast<std::size_t>(width + 3 * i + c)] = 255.0f * next();
          }
        }
      }
      for (int op : {0, 2, 3}) {
        tool.preparedOperator = op;
        // The call covers columns 1 to width - 2, and its first result belongs to column 1, hence
        // the x - 1 when the guesses are read.
        nxr::barcode1d::GuessSobelDirectionBins(tool.grey.data(), tool.grey.data() + width, up, 1,
                                                width - 2, op, binWidth, guesses.data());
        int guessed = 0;
        for (int i = 0; i < kWindows; ++i) {
          // Takes the middle column of each window. The columns between also get guesses, but they
          // mix two neighbouring windows and are not checked.
          const int x = 3 * i + 1;
          const int guess = guesses[x - 1];
          // A negative guess means undecided: the direction is left to the arctangent, which
          // cannot be wrong here.
          if (guess < 0) continue;
          ++guessed;
          ASSERT_EQ(guess, static_cast<int>(nxr::barcode1d::SobelDirection(tool, width, x, 1) / binWidth))
              << "operator " << op << ", window " << i;
        }
        // The polynomial decides nearly every direction off the grid's axes
        // that is not within a hair of an edge.
        if (op == 0 && !edges && bins <= 180) {
          // Guards against a guesser that is correct merely because it seldom answers: more than
          // 5400 of the 6000 windows must be decided.
          EXPECT_GT(guessed, kWindows * 9 / 10);
        }
        if (op != 0) {
          // For operators 2 and 3 the guesser must leave every direction to the arctangent.
          EXPECT_EQ(guessed, 0);
        }
      }
      // Clears the lower two rows, which the random pass filled. The edges pass for the next bin
      // count writes the upper row alone and needs zeros below it for its formulas for gx and gy
      // to hold.
      for (std::size_t j = 0; j < static_cast<std::size_t>(2 * width); ++j) tool.grey[j] = 0.0f;
    }
  }
}

// The AVX2 guesses against the plain loop's, lane for lane: random rows,
// rows of few grey levels (components of zero, equal components, exact
// axes) and directions placed on and beside the bins' edges, over every
// length of the last partial eight.
TEST(LinearGuesses, Avx2KernelGuessesAsThePlainLoop) {
  // Running the AVX2 kernel on a processor without these instructions would end the whole test
  // program, so the test is skipped.
  if (!nxr::CpuHasAvx2Fma()) GTEST_SKIP() << "no AVX2 and FMA on this processor";
  constexpr int kWidth = 700;
  std::vector<float> rows(3 * kWidth);
  std::uint32_t seed = 4099;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;  // [0, 1)
  };
  std::vector<int> plain(kWidth), avx2(kWidth);
  for (const int bins : {10, 180, 1000}) {
    const float binWidth = static_cast<float>(std::numbers::pi) / static_cast<float>(bins);
    // Look 0 is random grey, look 1 has the three levels 0, 40 and 80, and look 2 starts from
    // zeros and places directions near the bins' edges.
    for (const int look : {0, 1, 2}) {
      for (int i = 0; i < 3 * kWidth; ++i) {
        if (look == 0) rows[i] = 255.0f * next();
        else if (look == 1) rows[i] = static_cast<float>(static_cast<int>(3.0f * next()) * 40);
        else rows[i] = 0.0f;
      }
      if (look == 2)  // upper row (0, q, r) repeated: gx = r, gy = 2q + r at every third column
        for (int i = 0; i + 2 < kWidth; i += 3) {
          // Steps through the edges window by window, with an offset that cycles from -2e-4 to
          // 2e-4 radians, so some directions fall exactly on an edge.
          const double theta = (i / 3 % (bins + 1)) * static_cast<double>(binWidth) +
                               (i / 3 % 5 - 2) * 1e-4, radius = 60.0 + 300.0 * next();
          rows[2 * kWidth + i + 2] = static_cast<float>(radius * std::sin(theta));
          rows[2 * kWidth + i + 1] = static_cast<float>((radius * std::cos(theta) - rows[2 * kWidth + i + 2]) / 2.0);
        }
      // The three rows lie one after another in a single vector, each kWidth long.
      const float* down = rows.data();
      const float* mid = down + kWidth;
      const float* up = mid + kWidth;
      // From each first column the last one moves in single steps through lengths 1 to 41, which
      // meets every remainder of eight several times, and then in steps of 97 to reach long rows
      // cheaply.
      for (const int op : {0, 2, 3})
        for (const int first : {1, 2, 5})
          for (int last = first; last <= kWidth - 2; last += last < first + 40 ? 1 : 97) {
            // Results start at index 0 whatever the first column is, so the entries beyond the
            // range keep the -7. As whole vectors are compared, a kernel that writes past its last
            // column where the other does not is caught too.
            std::fill(plain.begin(), plain.end(), -7);
            std::fill(avx2.begin(), avx2.end(), -7);
            nxr::barcode1d::GuessSobelDirectionBinsPlain(down, mid, up, first, last, op, binWidth, plain.data());
            nxr::barcode1d::GuessSobelDirectionBinsAvx2(down, mid, up, first, last, op, binWidth, avx2.data());
            ASSERT_EQ(plain, avx2) << bins << " bins, look " << look << ", operator " << op << ", columns "
                                   << first << " .. " << last;
          }
    }
  }
}

TEST_F(LinearTool, ScanLineGeometry) {
  // Columns 10 to 109 and rows 0 to 100. Three lines divide the height of 100 into four equal
  // parts, which puts them at 25, 50 and 75.
  const ROI roi{10, 100, 109, 0};
  ASSERT_EQ(NXR_1DBarCodeSetROI(image_.get(), &roi), 0);
  const auto lines = nxr::barcode1d::LayScanLines(
      Tool(), nxr::EffectiveRoi(Tool().roi, 120, 101), 3);
  ASSERT_EQ(lines.size(), 3u);
  const float ys[] = {25.0f, 50.0f, 75.0f};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(lines[i].y1, ys[i]);
    EXPECT_FLOAT_EQ(lines[i].x1, 10.0f);
    EXPECT_FLOAT_EQ(lines[i].x2, 109.0f);
  }
  // The line spans a distance of 99, from 10 to 109, and its profile has 101 samples, two more
  // than the distance.
  EXPECT_EQ(nxr::barcode1d::ProfileLength(lines[0]), 101);

  // Past the right edge: nearest sampling repeats the last column, bilinear
  // gives 0 there.
  std::fill(Tool().grey.begin(), Tool().grey.end(), 7.0f);
  // Starts inside the image, whose last column is 119, and ends 11 columns beyond it.
  const ScanLine past{100.0f, 50.0f, 130.0f, 50.0f};
  nxr::barcode1d::ScanProfile profile;
  // SampleProfile fills a buffer that the caller has already sized with ProfileLength.
  profile.raw.assign(nxr::barcode1d::ProfileLength(past), -1.0f);
  Tool().calculation.sampling = 0;
  nxr::barcode1d::SampleProfile(Tool(), 120, 101, past, profile);
  EXPECT_EQ(profile.raw.back(), 7.0f);
  Tool().calculation.sampling = 1;
  std::fill(profile.raw.begin(), profile.raw.end(), 0.0f);  // as a read allocates it
  nxr::barcode1d::SampleProfile(Tool(), 120, 101, past, profile);
  EXPECT_EQ(profile.raw.back(), 0.0f);
  EXPECT_EQ(profile.raw.front(), 7.0f);
}

TEST_F(LinearTool, EdgesOfAStepAndShortProfiles) {
  nxr::barcode1d::ScanProfile step;
  step.raw.assign(40, 0.0f);
  // A dark level of 10 up to sample 17, a ramp of 38 per sample (48, 86, 124, 162, 200) and then a
  // bright level of 200. Half height, 105, is crossed at 19.5, well inside the bounds checked
  // below.
  for (int k = 0; k < 40; ++k) step.raw[k] = k < 18 ? 10.0f : (k > 22 ? 200.0f : 10.0f + 38.0f * (k - 17));
  step.smoothed.assign(40, 0.0f);
  step.secondDerivative.assign(40, 0.0f);
  const BarCode1DCalculationParams& params = nxr::barcode1d::kDefaultCalculationParams;
  // The steps depend on this order, as each works on what the one before has left in the profile.
  nxr::barcode1d::SmoothProfile(params.smoothingKernel, step);
  nxr::barcode1d::DifferentiateProfile(params.derivativeKernel, step);
  nxr::barcode1d::DetectProfileEdges(params, step);
  // The ramp must count as one edge, not as one at each of its ends.
  ASSERT_EQ(step.edges.size(), 1u);
  EXPECT_GT(step.edges[0], 17.0f);
  EXPECT_LT(step.edges[0], 23.0f);

  nxr::barcode1d::ScanProfile tiny;
  // Strong steps in only four samples: too short for a smoothing kernel of 4, which leaves the
  // output at zero. The later steps must accept such a profile and find no edge, although the raw
  // values alternate between 0 and 255.
  tiny.raw = {0.0f, 255.0f, 0.0f, 255.0f};
  tiny.smoothed.assign(4, 0.0f);
  tiny.secondDerivative.assign(4, 0.0f);
  nxr::barcode1d::SmoothProfile(4, tiny);
  EXPECT_EQ(tiny.smoothed, std::vector<float>(4, 0.0f));
  nxr::barcode1d::DifferentiateProfile(params.derivativeKernel, tiny);
  nxr::barcode1d::DetectProfileEdges(params, tiny);
  EXPECT_TRUE(tiny.edges.empty());
}

// Each fake profile's "edges" name the text it decodes to: none fails.
bool FakeDecoder(const std::vector<float>& edges, const BarCode1DCalculationParams&,
                 const BarCode1DSymbologyParams&, nxr::barcode1d::DecodedProfile* out) {
  // An empty edge list plays the part of a line that cannot be decoded.
  if (edges.empty()) return false;
  out->text = edges[0] == 1.0f ? "AAA" : "BB";
  // Both positions lie within the ten raw samples that the test gives each profile.
  out->start = 1.0f;
  out->end = 9.0f;
  return true;
}

TEST_F(LinearTool, LinesVoteForTheText) {
  struct Case {
    const char* name;
    std::vector<std::vector<float>> profiles;  // forward profiles, then reversed
    std::string text;
    float score;
    // Success marks the lines that read the winning text, so a line that decoded to another text
    // gets 0. Direction is 1 for a line read forwards and 0 for one read from its reversed
    // profile.
    std::vector<int> success, direction;
  };
  const Case cases[] = {
      {"three against two", {{1}, {2}, {1}, {2}, {1}}, "AAA", 0.6f, {1, 0, 1, 0, 1}, {1, 1, 1, 1, 1}},
      {"tie goes to the earlier line", {{2}, {1}, {1}, {2}}, "BB", 0.5f, {1, 0, 0, 1}, {1, 1, 1, 1}},
      {"reverse read only when forward failed",
       {{1}, {}, {2}, {1}},  // lines 0, 1 forward; lines 0, 1 reversed
       "AAA", 1.0f, {1, 1}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The line count comes from the expected results, since a case may hold two profiles per line.
    // Reversed profiles follow the n forward ones, and the first two cases can omit them because
    // their forward reads succeed.
    const int n = static_cast<int>(c.success.size());
    nxr::barcode1d::ScanProfileSet set;
    set.lines = n;
    for (const auto& edges : c.profiles) {
      nxr::barcode1d::ScanProfile p;
      p.raw.assign(10, 0.0f);
      p.edges = edges;
      set.profiles.push_back(p);
    }
    BarCode1DStructure& tool = Tool();
    // The per-line vectors must have n entries before the vote, which records its results in them.
    tool.lines.assign(n, ScanLine{});
    tool.segments = tool.lines;
    tool.success.assign(n, 0);
    tool.lineDirection.assign(n, 1);
    char text[8] = "old";
    float score = -1.0f;
    ASSERT_EQ(nxr::barcode1d::DecodeAndVote(tool, set, FakeDecoder, text, sizeof text, &score), 0);
    EXPECT_EQ(std::string(text), c.text);
    EXPECT_FLOAT_EQ(score, c.score);
    EXPECT_EQ(tool.success, c.success);
    EXPECT_EQ(tool.lineDirection, c.direction);
  }
}

TEST_F(LinearTool, SymbologyWithoutDecoderLeavesTheCallersText) {
  // The setter accepts symbology 7, and the read then returns 0 without writing text or score. A
  // caller that needs to tell this from a real reading has to initialise both.
  BarCode1DSymbologyParams s{7, 0, 5, 1, 0, 5};
  ASSERT_EQ(NXR_1DBarCodeSetSymbologyParams(image_.get(), &s), 0);
  ASSERT_EQ(NXR_1DBarCodePrepareCalculations(image_.get()), 0);
  char text[8] = "keep";
  float score = 0.25f;
  EXPECT_EQ(NXR_1DBarCodeReadBarcode(image_.get(), text, sizeof text, &score), 0);
  EXPECT_STREQ(text, "keep");
  EXPECT_EQ(score, 0.25f);
  // Even a read without a decoder leaves lines that can be drawn.
  EXPECT_EQ(NXR_1DBarCodeDrawLinesAcrossBarcode(image_.get()), 0);

  nxrtest::Image other = nxrtest::MakeImage(120, 101);
  // The destination comes first and the source second. The other image has had no create, prepare
  // or read call, so the lines it can draw came with the copy.
  ASSERT_EQ(NXR_1DBarCodeDuplicateStructure(other.get(), image_.get()), 0);
  EXPECT_EQ(NXR_1DBarCodeDrawLinesAcrossBarcode(other.get()), 0);
}

TEST_F(LinearTool, FullAsciiTranslation) {
  struct Case {
    std::string in;
    bool ok;
    std::string out;
  };
  // The refused inputs are a shift character with no letter after it, a text with nothing between
  // the asterisks, and one without the leading asterisk. In the long case "%U" becomes a zero byte
  // and "/O" a slash, while "-" and "." pass unchanged; the zero byte is appended as a character
  // because a literal would be cut off there.
  const Case cases[] = {
      {"*+A+B*", true, "*ab*"}, {"*$*", false, ""}, {"**", false, ""},
      {"*%U/O-.*", true, std::string("*") + '\0' + "/-.*"}, {"ABC*", false, ""},
  };
  for (const Case& c : cases) {
    // The translation works in place, so it gets a copy and c.in stays intact for the failure
    // message.
    std::string text = c.in;
    EXPECT_EQ(nxr::barcode1d::TranslateCode39FullAscii(text), c.ok) << c.in;
    // After a refusal the content of text is not checked, so callers should not rely on it.
    if (c.ok) {
      EXPECT_EQ(text, c.out);
    }
  }
}

}  // namespace
