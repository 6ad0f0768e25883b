// The longest chord of every object agrees, ends, length and ties, with the
// plain search over all pairs of candidate pixels.
#include <algorithm>
#include <cmath>
#include <random>

#include "blob_fixture.h"

namespace {

// Compares the library's chord for each object with a brute-force reference. A test draws a scene
// and passes it to ExpectSameChords, which labels it, copies the labels into a plain vector and
// sets the result of AllPairs beside that of NXR_BlobAnalysisComputeObjectExtents. Both sides fill
// a Chord, compared with exact equality, so among equally long chords the same pair must win with
// its ends in the same order. The labels belong to the last analysis, so a scene that is drawn on
// again has to pass through ExpectSameChords again.
struct Chord {
  NXR_POINT_2Df end1{}, end2{};
  float length = 0.0f;
};

class LongestChordTest : public BlobTest {
 protected:
  // Every pair of the object's pixels having at most two of their four
  // neighbours in the object, in scan order; the first longest pair wins.
  static Chord AllPairs(const std::vector<int>& labels, int width, int height, int object) {
    // The bounds are tested before the index is formed, so a neighbour beyond the image counts as
    // outside the object and pixels on the image edge can still be candidates.
    auto in = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < width && y < height &&
             labels[static_cast<std::size_t>(y) * width + x] == object;
    };
    std::vector<NXR_POINT_2Di> candidates;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (in(x, y) && in(x, y - 1) + in(x - 1, y) + in(x + 1, y) + in(x, y + 1) <= 2)
          candidates.push_back(NXR_POINT_2Di{x, y});
    float best = 0.0f;
    // A one-pixel object has no pair to try, so both ends stay on that pixel and the length stays
    // 0.
    NXR_POINT_2Di a = candidates.empty() ? NXR_POINT_2Di{0, 0} : candidates.front();
    NXR_POINT_2Di b = a;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      for (std::size_t j = i + 1; j < candidates.size(); ++j) {
        const float dx = static_cast<float>(candidates[j].x - candidates[i].x);
        const float dy = static_cast<float>(candidates[j].y - candidates[i].y);
        // The length is rounded to float before it is compared. Comparing exact integer squares
        // would break ties that the rounding creates and pick other ends.
        const float d = std::sqrt(dx * dx + dy * dy);
        // Strictly greater keeps the earliest pair. In a 2 x 2 block (0,0)-(1,1) is met before
        // (1,0)-(0,1), and the equal second diagonal does not replace it.
        if (d > best) {
          best = d;
          a = candidates[i];
          b = candidates[j];
        }
      }
    }
    return Chord{{static_cast<float>(a.x), static_cast<float>(a.y)},
                 {static_cast<float>(b.x), static_cast<float>(b.y)},
                 best};
  }

  // Labels the image and checks every object against the plain search.
  static void ExpectSameChords(ImageBuffer* image, const std::string& what) {
    ASSERT_EQ(NXR_BlobAnalysisFindObjects(image), 0) << what;
    const int count = Count(image);
    const int width = image->width, height = image->height;
    std::vector<int> labels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        labels[static_cast<std::size_t>(y) * width + x] = Label(image, x, y);
    for (int object = 0; object < count; ++object) {
      const Chord expected = AllPairs(labels, width, height, object);
      Chord got;
      // Starts at a value other than success, so a call that never writes the status fails the
      // check below.
      int status = -1;
      got.length =
          NXR_BlobAnalysisComputeObjectExtents(image, object, &got.end1, &got.end2, &status);
      ASSERT_EQ(status, 0) << what << " object " << object;
      EXPECT_EQ(got.length, expected.length) << what << " object " << object;
      EXPECT_EQ(got.end1.x, expected.end1.x) << what << " object " << object;
      EXPECT_EQ(got.end1.y, expected.end1.y) << what << " object " << object;
      EXPECT_EQ(got.end2.x, expected.end2.x) << what << " object " << object;
      EXPECT_EQ(got.end2.y, expected.end2.y) << what << " object " << object;
    }
  }

  // Fills an ellipse 2 * rx + 1 wide and 2 * ry + 1 high. Both radii must be at least 1: a zero
  // radius gives 0 / 0, and the comparison with NaN draws nothing.
  static void Disc(ImageBuffer* image, int cx, int cy, int rx, int ry) {
    for (int y = cy - ry; y <= cy + ry; ++y)
      for (int x = cx - rx; x <= cx + rx; ++x) {
        const double u = double(x - cx) / rx, v = double(y - cy) / ry;
        if (u * u + v * v <= 1.0) SetGrey(image, x, y);
      }
  }
};

TEST_F(LongestChordTest, SmallRegularShapesWithManyEqualChords) {
  // Symmetry makes the order of the search decide. In the plus, the vertical and the horizontal
  // chord both have length 2, and the vertical one wins because its end (1,0) comes first in scan
  // order.
  const std::vector<std::vector<std::string>> shapes = {
      {"#"},
      {"##"},
      {"##", "##"},
      {"###", "###", "###"},
      {"#####"},
      {"#", "#", "#", "#"},
      {"####", "####"},
      {" # ", "###", " # "},
      {"  #  ", " ### ", "#####", " ### ", "  #  "},
      {"#   #", " # # ", "  #  ", " # # ", "#   #"},
      {"#####", "#   #", "#   #", "#   #", "#####"},
      {"## ##", "#####", " ### ", "#####", "## ##"},
      {"#  ", " # ", "  #"},
      {"  #", " # ", "#  "},
  };
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    ImageBuffer* image = MakeImage(16, 16);
    Art(image, 4, 4, shapes[s]);
    ExpectSameChords(image, "shape " + std::to_string(s));
  }
  // The three objects stay apart at the largest side, 12: the square ends at column 13, the
  // rectangle covers columns 20 to 32 and rows 3 to 9, and the disc of radius 7 starts at row 13.
  for (int side = 1; side <= 12; ++side) {
    ImageBuffer* image = MakeImage(40, 30);
    Box(image, 2, 2, 1 + side, 1 + side);
    Box(image, 20, 3, 20 + side, 3 + side / 2);
    Disc(image, 28, 20, side / 2 + 1, side / 2 + 1);
    ExpectSameChords(image, "side " + std::to_string(side));
  }
}

TEST_F(LongestChordTest, RandomObjects) {
  std::mt19937 random(20261212);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int trial = 0; trial < 120; ++trial) {
    ImageBuffer* image = MakeImage(72, 56);
    const int shapes = uniform(1, 6);
    for (int k = 0; k < shapes; ++k) {
      // These starting points keep each shape inside 72 x 56. The lines reach furthest, to column
      // 50 + 13 = 63 and row 36 + 13 = 49.
      const int x = uniform(0, 50), y = uniform(0, 36);
      switch (uniform(0, 5)) {
        case 0:  // rectangle or square
          Box(image, x, y, x + uniform(0, 12), y + uniform(0, 10));
          break;
        case 1:  // horizontal, vertical or diagonal line
          // Kind 3 runs the other way, from row y + 13; with n at most 14, i stops at 13 and the
          // row never drops below y.
          for (int i = 0, n = uniform(1, 14), kind = uniform(0, 3); i < n; ++i)
            SetGrey(image, kind == 0 ? x + i : kind == 1 ? x : x + i,
                    kind == 0 ? y : kind == 1 ? y + i : kind == 2 ? y + i : y + 13 - i);
          break;
        case 2:  // disc or ellipse
          Disc(image, x + 6, y + 5, uniform(1, 6), uniform(1, 5));
          break;
        case 3:  // diamond, symmetric about both axes
          // Row dy holds 2 * (r - |dy|) + 1 pixels, so r = 2 gives rows of 1, 3, 5, 3 and 1, and
          // the tips form two equal chords of length 2 * r.
          for (int r = uniform(1, 5), dy = -r; dy <= r; ++dy)
            for (int dx = -(r - std::abs(dy)); dx <= r - std::abs(dy); ++dx)
              SetGrey(image, x + 6 + dx, y + 6 + dy);
          break;
        case 4:  // speckle
          for (int i = 0; i < 40; ++i) SetGrey(image, x + uniform(0, 12), y + uniform(0, 10));
          break;
        default:  // ring
          Box(image, x, y, x + 10, y + 10);
          // Clearing the inner 7 x 7 leaves a wall two pixels thick, and also cuts away what
          // earlier shapes had drawn there.
          Box(image, x + 2, y + 2, x + 8, y + 8, 0);
          break;
      }
    }
    ExpectSameChords(image, "trial " + std::to_string(trial));
  }
}

// A region cutting objects on all four sides: the rows below and above it
// and the columns beside it hold nothing of any object.
TEST_F(LongestChordTest, ObjectsCutByTheRoi) {
  std::mt19937 random(20261213);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int trial = 0; trial < 40; ++trial) {
    ImageBuffer* image = MakeImage(48, 40);
    for (int k = 0; k < 5; ++k) {
      const int x = uniform(0, 40), y = uniform(0, 32);
      Box(image, x, y, std::min(47, x + uniform(0, 9)), std::min(39, y + uniform(0, 9)));
    }
    for (int i = 0; i < 60; ++i) SetGrey(image, uniform(0, 47), uniform(0, 39));
    // The order is left, top, right, bottom. The limits leave at least one row or column of the 48
    // x 40 image outside the region on each side.
    const ROI roi{uniform(1, 10), uniform(28, 38), uniform(36, 46), uniform(1, 10)};
    ASSERT_EQ(NXR_BlobAnalysisSetROI(image, &roi), 0);
    ExpectSameChords(image, "trial " + std::to_string(trial));
  }
}

// Thousands of candidates, most of them off the hull.
TEST_F(LongestChordTest, LargeEllipseAndItsSegments) {
  ImageBuffer* image = MakeImage(1300, 1000);
  Disc(image, 650, 500, 640, 490);
  ExpectSameChords(image, "ellipse");
  // The box corners lie outside the ellipse, as (550/640)^2 + (400/490)^2 is about 1.40, so what
  // remains is four separate caps rather than a ring.
  Box(image, 100, 100, 1200, 900, 0);
  ExpectSameChords(image, "segments");
}

// A squared length of 4100^2 + 1 rounds to the float 4100^2, so the pixel
// next to the true far end ties with it and, found first, wins.
TEST_F(LongestChordTest, RoundedTieIsWonByThePairFoundFirst) {
  ImageBuffer* image = MakeImage(8, 4104);
  Box(image, 2, 0, 2, 4100);
  // This pixel makes the longer diagonal from (2,0). The column's end (2,4100) still has only two
  // neighbours, so it stays a candidate and precedes (3,4100) in scan order.
  SetGrey(image, 3, 4100);
  ExpectSameChords(image, "tee");
  NXR_POINT_2Df a{}, b{};
  int status = -1;
  EXPECT_EQ(NXR_BlobAnalysisComputeObjectExtents(image, 0, &a, &b, &status), 4100.0f);
  EXPECT_EQ(b.x, 2.0f);
  EXPECT_EQ(b.y, 4100.0f);
}

}  // namespace
