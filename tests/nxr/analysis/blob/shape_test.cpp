// Shape measures and separated perimeters.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <utility>

#include "blob_fixture.h"
#include "nxr/analysis/blob/blob_structure.h"

namespace {
// Angles are expected in radians, as multiples of this value.
constexpr float kPi = 3.1415927f;
}

TEST_F(BlobTest, PrincipalAxesOfBars) {
  // The name is printed with a failed comparison, since the cases share the same two checks.
  struct Case { const char* name; std::vector<std::string> art; float major, minor; };
  // In each case the two axes are a right angle apart. Both straight bars expect the same pair of
  // angles, so the pair does not tell a horizontal bar from a vertical one. For the rising
  // diagonal, 5 * pi / 4 lies along the same line as pi / 4, the slope of the drawing. Its four
  // pixels meet only at corners, yet they are measured as one object.
  const Case cases[] = {
      {"horizontal", {"######"}, kPi / 2, 0.0f},
      {"vertical", {"#", "#", "#", "#"}, kPi / 2, 0.0f},
      {"rising", {"   #", "  # ", " #  ", "#   "}, 5 * kPi / 4, 3 * kPi / 4},
  };
  for (const Case& c : cases) {
    // A fresh image for each case keeps the previous drawing out, so the bar is object 0 every
    // time.
    ImageBuffer* image = MakeImage(32, 24);
    Art(image, 5, 5, c.art);
    ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
    float major = -1, minor = -1;
    ASSERT_EQ(NXR_BlobAnalysisPostComputePrincipalAxisAngles(image, 0, &major, &minor), 0);
    EXPECT_NEAR(major, c.major, 1e-5f) << c.name;
    EXPECT_NEAR(minor, c.minor, 1e-5f) << c.name;
  }
}

TEST_F(BlobTest, CirclesAboutTheCentroid) {
  ImageBuffer* image = MakeImage(40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if ((x - 20) * (x - 20) + (y - 20) * (y - 20) <= 100) SetGrey(image, x, y);
  // The scan meets this lone pixel before the disc, which makes it object 0 and the disc object 1.
  SetGrey(image, 2, 2);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
  ASSERT_EQ(Count(image), 2);
  int status = -1;
  ASSERT_EQ(NXR_BlobAnalysisComputeObject_MIC_MCC(image, 1), 0);
  // The inscribed circle is held to a tolerance of 2 pixels, the circumscribed one to 0.01. The
  // latter runs through pixel centres: (10, 20) and (30, 20) are exactly 20 apart.
  EXPECT_NEAR(NXR_BlobAnalysisGetObjectMaximumInscribedCircleDiameter(image, 1, &status), 20.0f, 2.0f);
  EXPECT_NEAR(NXR_BlobAnalysisGetObjectMinimalCircumscribedCircleDiameter(image, 1, &status), 20.0f, 0.01f);
  EXPECT_NEAR(NXR_BlobAnalysisGetObjectMinimalCircumscribedCircleRadius(image, 1, &status), 10.0f, 0.01f);
  ASSERT_EQ(NXR_BlobAnalysisComputeObject_MIC_MCC(image, 0), 0);
  // A single pixel has no extent between centres, so its inscribed diameter is 0 rather than 1.
  EXPECT_EQ(NXR_BlobAnalysisGetObjectMaximumInscribedCircleDiameter(image, 0, &status), 0.0f);
  // A ROI holding none of the disc's boundary pixels: 58, diameters kept.
  const ROI inner{16, 24, 24, 16};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image, &inner), 0);
  // The region reaches 4 pixels from the centre each way; its corners are about 5.7 away, well
  // inside the radius of 10. The computation fails there without clearing the earlier results.
  EXPECT_EQ(NXR_BlobAnalysisComputeObject_MIC_MCC(image, 1), NXR_BLOB_NO_BOUNDARY_PIXEL);
  EXPECT_NEAR(NXR_BlobAnalysisGetObjectMinimalCircumscribedCircleDiameter(image, 1, &status), 20.0f, 0.01f);
}

TEST_F(BlobTest, LongestChordRunsBetweenEndPixelCentres) {
  Box(image_, 5, 3, 5, 12);  // 1 x 10
  Box(image_, 10, 3, 13, 5);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  NXR_POINT_2Df a{}, b{};
  int status = -1;
  // Ten pixels in a column have centres in rows 3 to 12, so the chord is 9, one less than the
  // pixel count.
  EXPECT_FLOAT_EQ(NXR_BlobAnalysisComputeObjectExtents(image_, 0, &a, &b, &status), 9.0f);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(a.y, 3.0f);
  EXPECT_EQ(b.y, 12.0f);
  float length = 0.0f;
  // The other box is 4 x 3, and its longest chord is sqrt(9 + 4), about 3.6, so the bar wins.
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfLargestExtentsObject(image_, &a, &b, &length, &status),
            0);
  EXPECT_FLOAT_EQ(length, 9.0f);
}

TEST_F(BlobTest, FarthestPixelFromALineIsTheFirstInScanOrder) {
  Box(image_, 4, 4, 8, 8);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image_), 0);
  int status = -1;
  // The line is the column x = 6. Columns 4 and 8 are both 2 away from it, and (4, 4) is the first
  // such pixel in scan order.
  const NXR_POINT_2Df p = NXR_BlobAnalysisGetObjectPointFurthestAwayFromLineBetweenTwoPoints(
      image_, 0, {6.0f, 0.0f}, {6.0f, 20.0f}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(p.x, 4.0f);
  EXPECT_EQ(p.y, 4.0f);
  ImageBuffer* image = MakeImage(32, 24);
  // This bar lies wholly on the line, so each distance is 0 and there is no farthest point to
  // report.
  Box(image, 6, 2, 6, 9);
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
  NXR_BlobAnalysisGetObjectPointFurthestAwayFromLineBetweenTwoPoints(image, 0, {6.0f, 0.0f},
                                                                     {6.0f, 20.0f}, &status);
  EXPECT_EQ(status, NXR_BLOB_NO_POINT_OFF_LINE);
}

TEST_F(BlobTest, HistogramCountsTheRoi) {
  Box(image_, 0, 0, 31, 23, 100);
  // Columns 0 to 9 and rows 0 to 9 hold 100 pixels, so the count in bin 100 happens to equal the
  // grey value.
  const ROI roi{0, 9, 9, 0};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image_, &roi), 0);
  // Starting from -1 shows that empty bins are written as 0 too: left untouched, the three bins
  // summed below would give -3.
  std::vector<int> counts(256, -1);
  // No object search has been run; the histogram needs just the image, its ROI and the structure.
  ASSERT_EQ(NXR_BlobAnalysisGetHistogram(image_, counts.data()), 0);
  EXPECT_EQ(counts[100], 100);
  EXPECT_EQ(counts[99] + counts[101] + counts[0], 0);
}

TEST_F(BlobTest, RingSeparatesIntoOuterAndInnerPerimeters) {
  ImageBuffer* ring = MakeImage(32, 24);
  Art(ring, 5, 5, {"#########",
                   "#########",
                   "#########",
                   "###   ###",
                   "###   ###",
                   "###   ###",
                   "#########",
                   "#########",
                   "#########"});
  ASSERT_EQ(NXR_BlobAnalysisFindObjects(ring), 0);
  ASSERT_EQ(Count(ring), 1);
  int status = -1;
  // Perimeters have to be separated before they can be counted. Until then the count is 0 and the
  // status says why.
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfIndividualPerimeters(ring, 0, &status), 0);
  EXPECT_EQ(status, NXR_BLOB_NO_SEPARATED_PERIMETERS);
  ASSERT_EQ(NXR_BlobAnalysisSeparateObjectPerimeters(ring, 0), 0);
  EXPECT_EQ(NXR_BlobAnalysisGetObjectNumberOfIndividualPerimeters(ring, 0, &status), 2);
  EXPECT_EQ(NXR_BlobAnalysisGetPerimeterNumberofLongestPerimeter(ring, 0, &status), 0);
  // The outer edge of a 9 x 9 square has 4 * 9 - 4 = 32 pixels.
  EXPECT_EQ(NXR_BlobAnalysisGetNumberOfPixelsOnObjectIndividualPerimeter(ring, 0, 0, &status), 32);
  // The 3 x 3 hole has three pixels along each of its four sides, 12 in all. The four pixels that
  // touch the hole only at a corner are not boundary pixels.
  EXPECT_EQ(NXR_BlobAnalysisGetNumberOfPixelsOnObjectIndividualPerimeter(ring, 0, 1, &status), 12);
  std::vector<NXR_POINT_2Df> outer(32);
  ASSERT_EQ(NXR_BlobAnalysisGetObjectIndividualPerimeterPixels(ring, 0, 0, outer.data()), 0);
  EXPECT_EQ(outer[0].x, 5.0f);
  EXPECT_EQ(outer[0].y, 5.0f);
  NXR_POINT_2Di e1{}, e2{};
  // Opposite corners are 8 columns and 8 rows apart, sqrt(64 + 64). Both diagonals have this
  // length, and the one starting at (5, 5), first in the scan, is reported.
  EXPECT_NEAR(NXR_BlobAnalysisGetObjectIndividualPerimeterMaxSpread(ring, 0, 0, &e1, &e2, &status),
              std::sqrt(128.0f), 1e-4f);
  EXPECT_EQ(e1.x, 5);
  EXPECT_EQ(e1.y, 5);
  // Perimeters 0 and 1 exist, so 2 is out of range: count 0 with an error status.
  EXPECT_EQ(NXR_BlobAnalysisGetNumberOfPixelsOnObjectIndividualPerimeter(ring, 0, 2, &status), 0);
  EXPECT_EQ(status, NXR_INVALID_PARAMETER);
}

// The grouping and the widest spread as they were first written, over every
// pair of boundary pixels, as the reference for the searches that replace
// them: groups in the order the scan meets them, pixels in scan order, and
// the first pair in list order at the largest distance.
namespace spread_reference {

// Splits boundary pixels into groups that touch by a side or a corner, using a flood fill with an
// explicit stack. A pixel is stored as y * width + x. The input has to be in ascending order for
// the groups to come out in scan order. Each popped pixel is tested against the whole list, so the
// cost grows with the square of its length.
std::vector<std::vector<int>> Group(const std::vector<int>& pixels, int width) {
  const std::size_t n = pixels.size();
  // A value of -1 marks a pixel not yet reached. A pixel gets its group when it is pushed, not
  // when it is popped, so none enters the stack twice.
  std::vector<int> group(n, -1);
  std::vector<std::size_t> stack;
  int groups = 0;
  for (std::size_t seed = 0; seed < n; ++seed) {
    if (group[seed] >= 0) continue;
    const int j = groups++;
    group[seed] = j;
    stack.push_back(seed);
    while (!stack.empty()) {
      const std::size_t top = stack.back();
      stack.pop_back();
      // Column and row are compared separately because neighbouring packed values need not touch:
      // with width 83, 82 is (82, 0) and 83 is (0, 1).
      const int x = pixels[top] % width, y = pixels[top] / width;
      for (std::size_t k = 0; k < n; ++k)
        if (group[k] < 0 && std::abs(pixels[k] % width - x) <= 1 && std::abs(pixels[k] / width - y) <= 1)
          group[k] = j, stack.push_back(k);
    }
  }
  std::vector<std::vector<int>> out(static_cast<std::size_t>(groups));
  // The fill reaches pixels in stack order. Collecting them by rising k brings back the input
  // order within each group.
  for (std::size_t k = 0; k < n; ++k) out[static_cast<std::size_t>(group[k])].push_back(pixels[k]);
  return out;
}

// The largest distance found, with its two end pixels in packed form.
struct Spread {
  float d = 0;
  int a = 0, b = 0;
};
// Tries each pair once, with i before j, and returns the widest. The first end is thus the one
// that comes earlier in the list.
Spread Widest(const std::vector<int>& pixels, int width) {
  Spread s;
  for (std::size_t i = 0; i < pixels.size(); ++i)
    for (std::size_t j = i + 1; j < pixels.size(); ++j) {
      const float dx = static_cast<float>(pixels[j] % width - pixels[i] % width);
      const float dy = static_cast<float>(pixels[j] / width - pixels[i] / width);
      const float d = std::sqrt(dy * dy + dx * dx);
      // The strict comparison keeps the first of several equally wide pairs, which settles the
      // ends when distances tie.
      if (d > s.d) s = {d, pixels[i], pixels[j]};
    }
  // A single pixel forms no pair, so both ends are set to it with distance 0. An empty list leaves
  // all fields at 0.
  if (s.d == 0 && !pixels.empty()) s.a = s.b = pixels[0];
  return s;
}

}  // namespace spread_reference

// Random speckle (objects with many holes, touching diagonally, one pixel
// wide) and a large ring whose widest spreads tie between many pairs.
TEST_F(BlobTest, SeparatedPerimetersAndSpreadsMatchTheSearchOfEveryPair) {
  ImageBuffer* speckle = MakeImage(83, 57);
  unsigned state = 4242;
  for (int y = 0; y < 57; ++y)
    for (int x = 0; x < 83; ++x) {
      // The fixed start value and wrapping unsigned arithmetic give the same speckle on each run.
      state = state * 1103515245u + 12345u;
      // The draw uses the upper bits of the state and sets about 58 percent of the pixels.
      if ((state >> 16) % 100 < 58) SetGrey(speckle, x, y);
    }
  ImageBuffer* ring = MakeImage(120, 110);
  for (int y = 0; y < 110; ++y)
    for (int x = 0; x < 120; ++x) {
      const double r = std::hypot(x - 60.0, y - 55.0);
      // The ring is about 22 pixels thick, so its outer and inner boundaries do not touch. Its
      // symmetry produces the tied spreads.
      if (r >= 30 && r <= 52) SetGrey(ring, x, y);
    }
  for (ImageBuffer* image : {speckle, ring}) {
    ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0);
    const int width = image->width;
    for (int object = 0; object < Count(image); ++object) {
      ASSERT_EQ(NXR_BlobAnalysisSeparateObjectPerimeters(image, object), 0);
      int status = -1;
      const int count = NXR_BlobAnalysisGetObjectNumberOfIndividualPerimeters(image, object, &status);
      std::vector<std::vector<int>> lists;
      std::vector<int> all;
      for (int p = 0; p < count; ++p) {
        // The getter receives a bare pointer, so the list has to be sized from the reported count
        // beforehand.
        std::vector<NXR_POINT_2Df> points(static_cast<std::size_t>(
            NXR_BlobAnalysisGetNumberOfPixelsOnObjectIndividualPerimeter(image, object, p, &status)));
        ASSERT_EQ(NXR_BlobAnalysisGetObjectIndividualPerimeterPixels(image, object, p, points.data()), 0);
        lists.emplace_back();
        for (const NXR_POINT_2Df& q : points) lists.back().push_back(static_cast<int>(q.y) * width + static_cast<int>(q.x));
        all.insert(all.end(), lists.back().begin(), lists.back().end());
      }
      // Sorting the packed values restores the scan order of the whole boundary, which the
      // reference needs in order to number its groups the same way.
      std::sort(all.begin(), all.end());
      // This compares the order of the perimeters and of the pixels within them, not just which
      // pixels belong together. The check is fatal because the spreads below rely on these lists.
      ASSERT_EQ(lists, spread_reference::Group(all, width)) << "object " << object;
      for (int p = 0; p < count; ++p) {
        NXR_POINT_2Di e1{}, e2{};
        const float d = NXR_BlobAnalysisGetObjectIndividualPerimeterMaxSpread(image, object, p, &e1, &e2, &status);
        const spread_reference::Spread r = spread_reference::Widest(lists[static_cast<std::size_t>(p)], width);
        // Distances are compared exactly, without a tolerance, and the end pixels must match as
        // well, ties included.
        EXPECT_EQ(d, r.d) << "object " << object << ", perimeter " << p;
        EXPECT_EQ(std::make_pair(e1.x, e1.y), std::make_pair(r.a % width, r.a / width)) << object << " " << p;
        EXPECT_EQ(std::make_pair(e2.x, e2.y), std::make_pair(r.b % width, r.b / width)) << object << " " << p;
      }
    }
  }
}

// Searches over one object's pixels take them from the labelling's runs, or
// stay inside the object's measured bounds, while the labels are the
// measured ones; either must find what a scan of the whole region finds, on
// ragged objects whose bounds touch the region's edges.
TEST_F(BlobTest, BoundedObjectSearchesMatchAWholeRegionScan) {
  ImageBuffer* image = MakeImage(83, 57);
  unsigned state = 777;
  for (int y = 0; y < 57; ++y)
    for (int x = 0; x < 83; ++x) {
      state = state * 1103515245u + 12345u;
      if ((state >> 16) % 7 < 4) SetGrey(image, x, y);
    }
  // The region is smaller than the image, so it cuts through the speckle and gives objects that
  // end at its edges.
  const ROI region{3, 50, 75, 2};
  ASSERT_EQ(NXR_BlobAnalysisSetROI(image, &region), 0);
  ASSERT_EQ(NXR_BlobAnalysisThresholdObjects(image), 0);
  // The test reaches into the structure itself, because the choice between the searches depends on
  // two internal flags that it switches below.
  auto& blob = *static_cast<nxr::blob::BlobAnalysisStructure*>(
      image->slots[nxr::kBlobAnalysis].structure);
  // Guards against an empty run: without objects the loop below would compare nothing and still
  // pass.
  ASSERT_GT(blob.objectCount, 3);
  // Lines across, along and beside the rows (whose distances tie along a
  // run), and nearly along them (whose rounded distances stand still for a
  // few pixels at a time).
  const std::pair<NXR_POINT_2Df, NXR_POINT_2Df> lines[] = {
      {{0.0f, 0.0f}, {60.0f, 45.0f}},    {{0.0f, 30.0f}, {80.0f, 30.0f}},
      {{40.0f, 0.0f}, {40.0f, 56.0f}},   {{0.0f, 20.5f}, {80.0f, 20.5001f}},
      {{83.0f, 0.0f}, {0.0f, 57.0f}},    {{10.0f, 60.0f}, {70.0f, 59.999f}},
  };
  constexpr int kLines = static_cast<int>(std::size(lines));
  // The answers of one search for one object: the longest chord with its ends, and the farthest
  // pixel from each line.
  struct Found {
    float chord;
    NXR_POINT_2Df end1, end2, far[kLines];
  };
  // Runs the same queries whichever way the flags currently select, so any difference between two
  // results comes from the search alone.
  auto search = [&](int object) {
    Found f{};
    int status = -1;
    f.chord = NXR_BlobAnalysisComputeObjectExtents(image, object, &f.end1, &f.end2, &status);
    EXPECT_EQ(status, 0);
    // The status is left out of the comparison here: an object lying wholly on a line has no
    // farthest point, and then just the returned points are compared.
    for (int i = 0; i < kLines; ++i)
      f.far[i] = NXR_BlobAnalysisGetObjectPointFurthestAwayFromLineBetweenTwoPoints(
          image, object, lines[i].first, lines[i].second, &status);
    return f;
  };
  // Without labelled runs at the start, the first search below would not take the path it is meant
  // to test.
  ASSERT_TRUE(blob.work.runsLabelled);
  for (int object = 0; object < blob.objectCount; ++object) {
    const Found fromRuns = search(object);
    blob.work.runsLabelled = false;  // as after a relabel by scanning: the bounds only
    const Found bounded = search(object);
    blob.measuredLabels = false;  // as after an edit: the whole region is scanned
    const Found whole = search(object);
    // Both flags are put back before the next object. Otherwise later objects would be searched by
    // the whole-region scan three times and the comparison would prove nothing.
    blob.measuredLabels = true;
    blob.work.runsLabelled = true;
    // The whole-region scan is the reference for the other two. Values must be equal to the bit,
    // and the end pixels too, so ties have to be settled alike.
    for (const Found& f : {fromRuns, bounded}) {
      EXPECT_EQ(f.chord, whole.chord) << object;
      EXPECT_EQ(f.end1.x, whole.end1.x) << object;
      EXPECT_EQ(f.end1.y, whole.end1.y) << object;
      EXPECT_EQ(f.end2.x, whole.end2.x) << object;
      EXPECT_EQ(f.end2.y, whole.end2.y) << object;
      for (int i = 0; i < kLines; ++i) {
        EXPECT_EQ(f.far[i].x, whole.far[i].x) << object << " line " << i;
        EXPECT_EQ(f.far[i].y, whole.far[i].y) << object << " line " << i;
      }
    }
  }
}
