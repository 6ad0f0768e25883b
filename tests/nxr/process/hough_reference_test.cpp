// The line finder and the line-Hough accumulator against the plain way of
// finding the line: a gradient taken term by term, the voting threshold
// from a sort of every magnitude, and a table of every cell, each sample
// voting at every angle, scanned for its first strongest cell. Lines,
// votes and statuses must be the same bits.
#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "nxr/core/grayscale.h"
#include "nxr/core/image_buffer.h"
#include "nxr/kernels/gradient.h"
#include "nxr/kernels/kernels.h"
#include "nxr/kernels/line_hough.h"
#include "process_fixture.h"

namespace {

using proctest::ProcessTest;

// Every cell of angles x rows, filled a sample at a time.
class TableHough {
 public:
  TableHough(const ROI& region, int angles, int perPixel) : region_(region), angles_(angles) {
    const float w = static_cast<float>(region.right - region.left + 1);
    const float h = static_cast<float>(region.top - region.bottom + 1);
    const float diagonal = std::sqrt(w * w + h * h);
    rows_ = perPixel * static_cast<int>(diagonal);
    rowMin_ = -diagonal;
    rowStep_ = 2.0f * diagonal / static_cast<float>(rows_ - 1);
    votes_.assign(static_cast<size_t>(rows_) * angles_, 0);
    for (int k = 0; k < angles_; ++k) sines_.push_back(std::sin(Theta(k))), cosines_.push_back(std::cos(Theta(k)));
  }
  float Theta(int k) const {
    return static_cast<float>(k) * (3.1415927f / static_cast<float>(angles_)) - 1.5707964f;
  }
  void Vote(int x, int y) {
    const float fy = static_cast<float>(y - region_.bottom), fx = static_cast<float>(x - region_.left);
    const float *sines = sines_.data(), *cosines = cosines_.data();
    int* column = votes_.data();
    for (int k = 0; k < angles_; ++k, column += rows_) {
      const float rho = fy * sines[k] + fx * cosines[k];
      const int row = static_cast<int>((rho - rowMin_) / rowStep_) + 1;
      ++column[row < 0 ? 0 : row > rows_ - 1 ? rows_ - 1 : row];
    }
  }
  int Votes(int row, int k) const { return votes_[static_cast<size_t>(k) * rows_ + row]; }
  void Peak(int* row, int* angle) const {
    int best = 0;
    *row = *angle = 0;
    for (int k = 0; k < angles_; ++k)
      for (int i = 0; i < rows_; ++i)
        if (Votes(i, k) > best) best = Votes(i, k), *row = i, *angle = k;
  }
  int SecondPeak(int centre, int k, int halfWidth) const {
    int best = 0, row = centre;
    for (int i = 0; i < rows_; ++i)
      if ((i < centre - halfWidth || i > centre + halfWidth) && Votes(i, k) > best) best = Votes(i, k), row = i;
    return row;
  }
  NormalFormLine Line(int row, int k) const {
    const float theta = Theta(k);
    return {rowMin_ + static_cast<float>(row) * rowStep_ + static_cast<float>(region_.left) * std::cos(theta) +
                static_cast<float>(region_.bottom) * std::sin(theta),
            theta};
  }

 private:
  ROI region_;
  int angles_, rows_ = 0;
  float rowMin_ = 0, rowStep_ = 0;
  std::vector<int> votes_;
  std::vector<float> sines_, cosines_;
};

// The derivative-of-Gaussian magnitude at one sample, each table's window
// summed row by row.
float KernelMagnitude(const std::vector<float>& in, int w, int x, int y) {
  const nxr::DerivativeKernelTables* k = nxr::DerivativeKernels();
  auto correlate = [&](float** table) {
    float sum = 0.0f;
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) sum += in[static_cast<size_t>(y - 1 + r) * w + (x - 1 + c)] * table[r][c];
    return sum;
  };
  const float rY = correlate(k->y), rX = correlate(k->x);
  const float rYS = correlate(k->yStretched), rXS = correlate(k->xStretched);
  return (std::sqrt((rYS * rYS + rXS * rXS) * 0.5f) + std::sqrt((rX * rX + rY * rY) * 0.5f)) * 0.5f;
}

// The strongest straight edge as the line finder took it before it passed
// over flat blocks and counted one angle at a time. Arguments valid.
int ReferenceFindLine(ImageBuffer* image, ROI roi, int variable, int op, float fraction, NormalFormLine* line) {
  *line = {0, 0};
  const int w = image->width, h = image->height;
  const ROI r{std::max(std::min(roi.left, roi.right), 0), std::min(std::max(roi.top, roi.bottom), h - 1),
              std::min(std::max(roi.left, roi.right), w - 1), std::max(std::min(roi.top, roi.bottom), 0)};
  std::vector<float> gray(static_cast<size_t>(w) * h), magnitude(gray.size(), 0.0f);
  const ROI whole{0, h - 1, w - 1, 0};
  EXPECT_EQ(nxr::ConvertRoiToGrayscalePlane(image, variable, gray.data(), &whole), 0);
  if (op == 1) {
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x) magnitude[static_cast<size_t>(y) * w + x] = KernelMagnitude(gray, w, x, y);
  } else {
    const nxr::GradientPlanes out{magnitude.data(), nullptr, nullptr, nullptr, 0, 0};
    EXPECT_EQ(nxr::ComputeGradient(op, image, whole, out, gray.data(), 0), 0);
  }
  std::vector<float> strengths;
  float strongest = 0;
  for (int y = r.bottom; y <= r.top; ++y)
    for (int x = r.left; x <= r.right; ++x) {
      strengths.push_back(std::fabs(magnitude[static_cast<size_t>(y) * w + x]));
      strongest = std::max(strongest, strengths.back());
    }
  if (!(strongest > 0.0f)) return NXR_NO_EDGE_FOUND;
  const auto at = static_cast<size_t>(static_cast<float>(strengths.size()) * 0.6f);
  std::sort(strengths.begin(), strengths.end());
  const float threshold = std::max(fraction * strongest, strengths[at]);
  TableHough table(r, 720, 3);
  for (int y = r.bottom; y <= r.top; ++y)
    for (int x = r.left; x <= r.right; ++x)
      if (std::fabs(magnitude[static_cast<size_t>(y) * w + x]) >= threshold) table.Vote(x, y);
  int row = 0, angle = 0;
  table.Peak(&row, &angle);
  *line = table.Line(row, angle);
  return 0;
}

class HoughReferenceTest : public ProcessTest {
 protected:
  void ExpectAsReference(ImageBuffer* image, ROI roi, int variable, int op, float fraction, const std::string& what) {
    NormalFormLine found{1, 1}, expected{2, 2};
    ROI asked = roi;
    const int status = NXR_HoughTransform_FindLine(image, &asked, variable, op, fraction, &found);
    EXPECT_EQ(status, ReferenceFindLine(image, roi, variable, op, fraction, &expected)) << what;
    EXPECT_EQ(found.distance, expected.distance) << what;
    EXPECT_EQ(found.angle, expected.angle) << what;
  }
};

// The line finder's own cases: steps across and along, a thin slanted
// line, a flat image, an ROI only eleven pixels wide.
TEST_F(HoughReferenceTest, TheLineFinderCasesFindTheReferenceLines) {
  auto step = [&](bool vertical, int at) {
    ImageBuffer* image = Make(200, 200, Grey(30));
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x)
        if ((vertical ? x : y) >= at) Set(image, x, y, Grey(200));
    return image;
  };
  ImageBuffer* upright = step(true, 40);
  ImageBuffer* across = step(false, 30);
  for (int op : {0, 1, 2, 3}) {
    ExpectAsReference(upright, ROI{5, 190, 90, 8}, 3, op, 0.5f, "upright step, operator " + std::to_string(op));
    ExpectAsReference(across, ROI{3, 75, 196, 2}, 3, op, 0.5f, "step across, operator " + std::to_string(op));
  }
  ExpectAsReference(upright, ROI{35, 60, 45, 10}, 3, 1, 0.5f, "eleven columns");
  ExpectAsReference(upright, ROI{60, 10, 20, 70}, 3, 1, 0.0f, "corners swapped, no fraction");

  ImageBuffer* slanted = Make(100, 80, Grey(0));
  const float a = 30.0f * 3.14159265f / 180.0f;
  for (int t = -45; t <= 45; ++t)
    Set(slanted, static_cast<int>(std::lround(50 + t * std::cos(a))),
        static_cast<int>(std::lround(40 + t * std::sin(a))), Grey(255));
  ExpectAsReference(slanted, ROI{10, 70, 90, 10}, 3, 0, 0.5f, "slanted line");
  ExpectAsReference(slanted, ROI{10, 70, 90, 10}, 3, 1, 0.5f, "slanted line, kernel gradient");
  ExpectAsReference(Make(50, 50, Grey(77)), ROI{0, 49, 49, 0}, 3, 0, 0.0f, "flat");
}

// Twenty straight edges at random angles and places, softened over a few
// pixels and noisy, in ROIs that reach past the image at times; fractions
// from none (the percentile decides who votes) to all but the strongest.
TEST_F(HoughReferenceTest, RandomStraightEdgesFindTheReferenceLines) {
  std::mt19937 random(97);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  auto integer = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  const float fractions[] = {0.0f, 0.1f, 0.3f, 0.6f, 0.9f};
  for (int t = 0; t < 20; ++t) {
    const int w = integer(50, 150), h = integer(40, 110);
    const double theta = uniform(0, M_PI), cx = uniform(0.2 * w, 0.8 * w), cy = uniform(0.2 * h, 0.8 * h);
    const double soft = uniform(0.3, 3), noise = t % 3 == 0 ? 0 : uniform(1, 12);
    const int dark = integer(0, 120), bright = integer(dark + 40, 255);
    ImageBuffer* image = Make(w, h);
    std::normal_distribution<double> grain(0, noise > 0 ? noise : 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const double d = (x - cx) * std::cos(theta) + (y - cy) * std::sin(theta);
        double v = dark + (bright - dark) * std::clamp(0.5 + d / (2 * soft), 0.0, 1.0);
        if (noise > 0) v += grain(random);
        const auto b = static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
        Set(image, x, y, RgbColor{b, static_cast<unsigned char>(255 - b / 2), b});
      }
    const int left = integer(-10, w / 3), bottom = integer(-10, h / 3);
    const ROI roi{left, integer(bottom + 2 * h / 3, h + 10), integer(left + 2 * w / 3, w + 10), bottom};
    const int op = t % 4 == 3 ? integer(0, 3) : 1;
    const int variable = t % 5 == 4 ? integer(0, 7) : 3;
    ExpectAsReference(image, roi, variable, op, fractions[t % 5],
                      "edge " + std::to_string(t) + ", operator " + std::to_string(op));
  }
}

// The accumulator alone against the table: no samples, one, a handful,
// thousands (more than are counted at once), the same samples many times
// over, and two equal rows of samples whose cells tie at the strongest, so
// that equal cells must give way to the first; both the
// measurement family's resolution and the line finder's.
TEST(LineHoughTest, PeaksAndSecondPeaksAreTheTables) {
  std::mt19937 random(5);
  auto integer = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (const auto& [angles, perPixel] : {std::pair{360, 1}, std::pair{720, 3}})
    for (int count : {0, 1, 6, 40, 3000, 5000, 60}) {
      const std::string what = std::to_string(angles) + " angles, " + std::to_string(count) + " samples";
      const int left = integer(-20, 500), bottom = integer(-20, 500);
      const ROI region{left, bottom + integer(4, 150), left + integer(30, 150), bottom};
      nxr::LineHough lines;
      TableHough table(region, angles, perPixel);
      ASSERT_EQ(lines.Build(region, angles, perPixel, static_cast<size_t>(count)), 0);
      // Points of a few lines and scattered ones, repeats kept.
      const int x0 = integer(region.left, region.right), y0 = integer(region.bottom, region.top);
      for (int i = 0; i < count; ++i) {
        int x = integer(region.left, region.right), y = integer(region.bottom, region.top);
        if (i % 3 == 0) y = y0;
        if (i % 3 == 1) x = x0;
        if (count == 5000) x = x0 + i % 2, y = y0;  // two pixels voted for 2500 times each
        // Two rows of thirty: the first angle's two strongest cells are equal.
        if (count == 60) x = region.left + i / 2, y = region.bottom + (i % 2 == 0) * 3;
        lines.Vote(x, y);
        table.Vote(x, y);
      }
      lines.Count();
      int row = -1, angle = -1, votes = -1, tableRow = -1, tableAngle = -1;
      lines.Peak(&row, &angle, &votes);
      table.Peak(&tableRow, &tableAngle);
      EXPECT_EQ(std::make_pair(row, angle), std::make_pair(tableRow, tableAngle)) << what;
      EXPECT_EQ(votes, table.Votes(tableRow, tableAngle)) << what;
      const NormalFormLine a = lines.Line(row, angle), b = table.Line(tableRow, tableAngle);
      EXPECT_EQ(a.distance, b.distance) << what;
      EXPECT_EQ(a.angle, b.angle) << what;
      for (int halfWidth : {0, 3, 1000000000}) {
        int secondVotes = -1;
        const int second = lines.SecondPeak(row, angle, halfWidth, &secondVotes);
        EXPECT_EQ(second, table.SecondPeak(tableRow, tableAngle, halfWidth)) << what << ", " << halfWidth;
        EXPECT_EQ(secondVotes, table.Votes(second, angle)) << what << ", " << halfWidth;
      }
    }
}

// The kernel gradient's magnitude, computed a vector of samples at a time,
// has the bits of the term-by-term sums on random planes whose widths leave
// row tails, over the whole image and over ROIs.
TEST_F(HoughReferenceTest, KernelGradientMagnitudeIsTheTermByTermSum) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> value(0.0f, 255.0f);
  for (const auto& [w, h, roi] : {std::tuple{67, 41, ROI{0, 40, 66, 0}}, std::tuple{131, 29, ROI{0, 28, 130, 0}},
                                   std::tuple{150, 60, ROI{7, 50, 101, 3}}, std::tuple{40, 30, ROI{1, 28, 38, 1}}}) {
    ImageBuffer* image = Make(w, h);
    std::vector<float> input(static_cast<size_t>(w) * h), magnitude(input.size(), -1.0f);
    for (float& v : input) v = value(random) * (random() % 4 == 0 ? 0.0f : 1.0f);
    const nxr::GradientPlanes out{magnitude.data(), nullptr, nullptr, nullptr, 0, 0};
    ASSERT_EQ(nxr::ComputeGradient(1, image, roi, out, input.data(), 0), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool inside = x >= std::max(roi.left + 1, 1) && x <= std::min(roi.right - 1, w - 2) &&
                            y >= std::max(roi.bottom + 1, 1) && y <= std::min(roi.top - 1, h - 2);
        ASSERT_EQ(magnitude[static_cast<size_t>(y) * w + x], inside ? KernelMagnitude(input, w, x, y) : 0.0f)
            << w << " x " << h << " at " << x << ", " << y;
      }
  }
}

}  // namespace
