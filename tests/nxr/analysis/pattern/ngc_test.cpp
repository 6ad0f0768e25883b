/*
 * Checks pattern search through the NXR_PatternMatchingNGC calls on synthetic textures, where the
 * pattern is a block cut from the scene, so the right answer is known beforehand. All search state
 * hangs on the image: a structure is created on it, pattern, threshold and region are set,
 * PrepareAnalysis and then CarryOutAnalysis run, and matches are read back by index. Tests on Ngc
 * start from a structure made in SetUp, while SearchAlone goes through a structure's whole life,
 * so that one search can be compared with a later one. Raising the process-wide terminate flag
 * makes a search end early, so a test that raises it has to clear it again.
 */
#include <atomic>
#include <chrono>
#include <thread>

#include <opencv2/imgproc.hpp>

#include "pattern_fixture.h"

namespace {

using pattern_test::Cut;
using pattern_test::GreyImage;
using pattern_test::Texture;

class Ngc : public nxrtest::Library {
 protected:
  void SetUp() override {
    nxrtest::Library::SetUp();
    scene = Texture(96, 80, 7);
    image = GreyImage(scene, 96, 80);
    // The block covers x 30..45 and y 20..31, counted from the bottom row, so a correct search
    // reports (30, 20), its bottom-left corner.
    pattern = GreyImage(Cut(scene, 96, 30, 20, 16, 12), 16, 12);
    ASSERT_EQ(NXR_PatternMatchingNGCCreateStructure(image.get()), 0);
  }
  // Returns only the status of the search itself, which callers compare with an expected error. A
  // failed preparation is recorded without stopping, since ASSERT cannot be used in a function
  // that returns a value.
  int Search() {
    EXPECT_EQ(NXR_PatternMatchingNGCPrepareAnalysis(image.get()), 0);
    return NXR_PatternMatchingNGCCarryOutAnalysis(image.get());
  }
  std::vector<unsigned char> scene;
  nxrtest::Image image, pattern;
};

TEST_F(Ngc, RegionSizeDecidesPlacements) {
  ASSERT_EQ(NXR_PatternMatchingNGCLoadPattern(image.get(), pattern.get()), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCSetMatchThreshold(image.get(), 0.0f), 0);
  // Regions are given as left, top, right, bottom with y upwards and both ends included: 45 - 30 +
  // 1 = 16 columns and 31 - 20 + 1 = 12 rows, just the pattern's size, which leaves one placement.
  ROI exact{30, 31, 45, 20};
  ASSERT_EQ(NXR_PatternMatchingNGCSetROI(image.get(), &exact), 0);
  ASSERT_EQ(Search(), 0);
  int status = -1;
  EXPECT_EQ(NXR_PatternMatchingNGCGetNumMatches(image.get(), &status), 1);
  EXPECT_NEAR(NXR_PatternMatchingNGCGetMatchScore(image.get(), 0, &status), 1.0f, 1e-5);
  NXR_POINT_2Df at = NXR_PatternMatchingNGCGetMatchCoords(image.get(), 0, &status);
  EXPECT_EQ(at.x, 30.0f);
  EXPECT_EQ(at.y, 20.0f);

  // Columns 30..44 are 15, one short of the pattern's 16.
  ROI narrow{30, 31, 44, 20};
  ASSERT_EQ(NXR_PatternMatchingNGCSetROI(image.get(), &narrow), 0);
  EXPECT_EQ(Search(), NXR_PATTERN_ROI_TOO_NARROW);
  // Rows 20..30 are 11, one short of the pattern's 12.
  ROI low{30, 30, 45, 20};
  ASSERT_EQ(NXR_PatternMatchingNGCSetROI(image.get(), &low), 0);
  EXPECT_EQ(Search(), NXR_PATTERN_ROI_TOO_LOW);

  // Threshold 0: every placement is a match, x offset running slowest.
  ROI wide{10, 40, 40, 5};
  ASSERT_EQ(NXR_PatternMatchingNGCSetROI(image.get(), &wide), 0);
  ASSERT_EQ(Search(), 0);
  // The region spans 31 columns (10..40) and 36 rows (5..40), which gives 16 * 25 = 400
  // placements.
  const int nx = 31 - 16 + 1, ny = 36 - 12 + 1;
  ASSERT_EQ(NXR_PatternMatchingNGCGetNumMatches(image.get(), &status), nx * ny);
  // Match 1 is one step up in the same column, so x is still 10; match 25 is the first of the next
  // column, x = 11.
  EXPECT_EQ(NXR_PatternMatchingNGCGetMatchCoords(image.get(), 1, &status).x, 10.0f);
  EXPECT_EQ(NXR_PatternMatchingNGCGetMatchCoords(image.get(), ny, &status).x, 11.0f);
}

TEST_F(Ngc, BestMatchIsTheCutOutPlaceForBothKinds) {
  for (int kind : {1, 0}) {
    for (int decimation : {1, 3}) {
      // Parameters are set before the pattern is loaded, as in the other tests that set both, so a
      // change of parameters with an already loaded pattern is not covered here.
      ASSERT_EQ(NXR_PatternMatchingNGCSetCalculationParams(image.get(), {decimation, kind}), 0);
      ASSERT_EQ(NXR_PatternMatchingNGCLoadPattern(image.get(), pattern.get()), 0);
      ASSERT_EQ(NXR_PatternMatchingNGCSetMatchThreshold(image.get(), 0.0f), 0);
      ASSERT_EQ(Search(), 0);
      int status = -1;
      const int best = NXR_PatternMatchingNGCGetHighestScoreMatchNumber(image.get(), &status);
      ASSERT_EQ(status, 0);
      const NXR_POINT_2Df at = NXR_PatternMatchingNGCGetMatchCoords(image.get(), best, &status);
      // Half a pixel is tight enough to demand full resolution even with decimation 3: a y known
      // only to a multiple of 3 would be 21 at best and fail.
      EXPECT_NEAR(at.x, 30.0f, 0.5f) << kind << " " << decimation;
      EXPECT_NEAR(at.y, 20.0f, 0.5f) << kind << " " << decimation;
    }
  }
}

TEST_F(Ngc, AgreesWithOpenCvOnNaturalScenes) {
  for (unsigned seed : {1u, 2u, 3u}) {
    const int w = 120, h = 90;
    const std::vector<unsigned char> g = Texture(w, h, seed);
    // Hides the fixture's member of the same name; this test builds its own images and structures
    // and leaves the fixture's alone.
    nxrtest::Image scene = GreyImage(g, w, h);
    // Seeds 1, 2 and 3 cut at (28, 16), (39, 23) and (50, 30), so the 24 x 20 block stays inside
    // the 120 x 90 scene.
    const int px = 17 + 11 * static_cast<int>(seed), py = 9 + 7 * static_cast<int>(seed);
    const std::vector<unsigned char> cut = Cut(g, w, px, py, 24, 20);
    nxrtest::Image tmpl = GreyImage(cut, 24, 20);
    ASSERT_EQ(NXR_PatternMatchingNGCCreateStructure(scene.get()), 0);
    ASSERT_EQ(NXR_PatternMatchingNGCSetCalculationParams(scene.get(), {1, 0}), 0);
    ASSERT_EQ(NXR_PatternMatchingNGCLoadPattern(scene.get(), tmpl.get()), 0);
    ASSERT_EQ(NXR_PatternMatchingNGCSetMatchThreshold(scene.get(), 0.0f), 0);
    ASSERT_EQ(NXR_PatternMatchingNGCPrepareAnalysis(scene.get()), 0);
    ASSERT_EQ(NXR_PatternMatchingNGCCarryOutAnalysis(scene.get()), 0);
    int status = -1;
    const int best = NXR_PatternMatchingNGCGetHighestScoreMatchNumber(scene.get(), &status);
    const NXR_POINT_2Df at = NXR_PatternMatchingNGCGetMatchCoords(scene.get(), best, &status);

    // OpenCV rows run from the top.
    cv::Mat img(h, w, CV_8U), t(20, 24, CV_8U), result;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.at<unsigned char>(h - 1 - y, x) = g[static_cast<std::size_t>(y) * w + x];
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 24; ++x) t.at<unsigned char>(19 - y, x) = cut[static_cast<std::size_t>(y) * 24 + x];
    // This method subtracts the means and normalises, so the best placement is the maximum of the
    // result, not the minimum.
    cv::matchTemplate(img, t, result, cv::TM_CCOEFF_NORMED);
    cv::Point maxLoc;
    cv::minMaxLoc(result, nullptr, nullptr, nullptr, &maxLoc);
    EXPECT_NEAR(at.x, maxLoc.x, 1.0f) << seed;
    // maxLoc.y is the block's top row counted from the top; the library reports its bottom row
    // counted from the bottom. For seed 1 the block at y = 16 has maxLoc.y = 54, and 90 - 20 - 54
    // = 16.
    EXPECT_NEAR(at.y, h - 20 - maxLoc.y, 1.0f) << seed;
  }
}

TEST_F(Ngc, MatchCoordsFollowTheCoordinateFlag) {
  nxrtest::Image big = nxrtest::MakeImage(64, 480);
  nxrtest::Image tall = nxrtest::MakeImage(8, 32);
  ASSERT_EQ(NXR_PatternMatchingNGCCreateStructure(big.get()), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCLoadPattern(big.get(), tall.get()), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCSetMatchThreshold(big.get(), 0.0f), 0);
  ROI roi{0, 131, 7, 100};  // exactly the pattern: one match at y = 100
  ASSERT_EQ(NXR_PatternMatchingNGCSetROI(big.get(), &roi), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCPrepareAnalysis(big.get()), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCCarryOutAnalysis(big.get()), 0);
  int status = -1;
  EXPECT_EQ(NXR_PatternMatchingNGCGetMatchCoords(big.get(), 0, &status).y, 100.0f);
  // No search follows the change of flag, so the conversion has to happen when the coordinates are
  // read, not when matches are stored.
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(big.get(), 1), 0);
  // The match covers rows 100..131 from the bottom. Counted from the top, its upper row is 480 - 1
  // - 131 = 348.
  EXPECT_EQ(NXR_PatternMatchingNGCGetMatchCoords(big.get(), 0, &status).y, 348.0f);
}

TEST_F(Ngc, ErrorsAndAbort) {
  int status = -1;
  // Has to come before any pattern is loaded; the fixture creates the structure but leaves it
  // without one.
  EXPECT_EQ(NXR_PatternMatchingNGCCarryOutAnalysis(image.get()), NXR_NGC_NO_PATTERN);
  EXPECT_EQ(NXR_PatternMatchingNGCLoadPattern(image.get(), nullptr), NXR_NGC_NO_PATTERN);
  EXPECT_EQ(NXR_PatternMatchingNGCSetMatchThreshold(image.get(), 1.5f), NXR_NGC_BAD_THRESHOLD);
  EXPECT_EQ(NXR_PatternMatchingNGCSetCalculationParams(image.get(), {0, 1}), 15);
  EXPECT_EQ(NXR_PatternMatchingNGCSetCalculationParams(image.get(), {1, -1}), 15);
  NXR_PatternMatchingNGCGetHighestScoreMatchNumber(image.get(), &status);
  EXPECT_EQ(status, NXR_NGC_NO_MATCH);
  // Two cases are told apart: a structure without a pattern answers 3, an image without a
  // structure NXR_NO_NGC_PATTERN.
  EXPECT_EQ(NXR_PatternMatchingNGCGetGrayscaleVar(image.get()), 3);
  nxrtest::Image bare = nxrtest::MakeImage(8, 8);
  EXPECT_EQ(NXR_PatternMatchingNGCGetGrayscaleVar(bare.get()), NXR_NO_NGC_PATTERN);

  ASSERT_EQ(NXR_PatternMatchingNGCLoadPattern(image.get(), pattern.get()), 0);
  ASSERT_EQ(NXR_SetTerminateAllCalculationsImmediatelyFlag(1), 0);
  // Search also expects preparation to return 0, so with the flag already up only the search
  // itself may report the abort.
  EXPECT_EQ(Search(), NXR_PATTERN_ABORTED);
  // Left at 1, the flag would let the next abort check pass without being raised during the
  // search.
  ASSERT_EQ(NXR_SetTerminateAllCalculationsImmediatelyFlag(0), 0);

  // Raised while a long search runs.
  nxrtest::Image large = nxrtest::MakeImage(640, 480);
  // A 64 x 64 block has 577 * 417 = 240609 placements in a 640 x 480 image. The search must still
  // be running when the flag goes up after 30 ms, so smaller sizes could let it finish first.
  nxrtest::Image block = nxrtest::MakeImage(64, 64);
  ASSERT_EQ(NXR_PatternMatchingNGCCreateStructure(large.get()), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCSetCalculationParams(large.get(), {1, 0}), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCLoadPattern(large.get(), block.get()), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCPrepareAnalysis(large.get()), 0);
  std::thread raiser([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    NXR_SetTerminateAllCalculationsImmediatelyFlag(1);
  });
  // Must stay non-fatal: an ASSERT would return with the thread unjoined, and destroying a
  // joinable std::thread ends the program.
  EXPECT_EQ(NXR_PatternMatchingNGCCarryOutAnalysis(large.get()), NXR_PATTERN_ABORTED);
  // Joining before the flag is cleared keeps a late raiser from setting it again for the tests
  // that follow.
  raiser.join();
  NXR_SetTerminateAllCalculationsImmediatelyFlag(0);
}

TEST_F(Ngc, StoredPatternAndDuplicateGiveTheSameMatches) {
  ASSERT_EQ(NXR_PatternMatchingNGCLoadPattern(image.get(), pattern.get()), 0);
  int status = -1;
  // This pointer is used again after another pattern has taken its place, so replacing a pattern
  // must not free the old one.
  NGCPatternStructure* taught = NXR_PatternMatchingNGCGetPattern(image.get(), &status);
  NGCPatternStructure* empty = NXR_PatternMatchingNGCAllocatePatternStructureExport(&status);
  *empty = NGCPatternStructure{0, 0, nullptr, 0.0f};
  ASSERT_EQ(NXR_PatternMatchingNGCSetPattern(image.get(), empty), 0);
  EXPECT_EQ(NXR_PatternMatchingNGCSetPattern(image.get(), nullptr), NXR_NGC_NO_PATTERN);
  EXPECT_EQ(Search(), NXR_NGC_NO_PATTERN);
  ASSERT_EQ(NXR_PatternMatchingNGCSetPattern(image.get(), taught), 0);
  ASSERT_EQ(Search(), 0);
  const int count = NXR_PatternMatchingNGCGetNumMatches(image.get(), &status);
  EXPECT_GE(count, 1);

  nxrtest::Image copy = nxrtest::MakeImage(96, 80);
  // The copy is never given the scene, a structure of its own or a PrepareAnalysis call. Matches,
  // pattern and prepared data must all come across for the two counts below to agree.
  ASSERT_EQ(NXR_PatternMatchingNGCDuplicateStructure(copy.get(), image.get()), 0);
  ASSERT_EQ(NXR_PatternMatchingNGCGetNumMatches(copy.get(), &status), count);
  ASSERT_EQ(NXR_PatternMatchingNGCCarryOutAnalysis(copy.get()), 0);
  EXPECT_EQ(NXR_PatternMatchingNGCGetNumMatches(copy.get(), &status), count);

  // The structure owns the taught pattern again; the empty one is ours.
  EXPECT_EQ(NXR_PatternMatchingNGCFreePatternStructureExport(empty), 0);
  EXPECT_EQ(NXR_PatternMatchingNGCFreePatternStructureExport(nullptr), 0);
}

// A whole search as the parcentrality correction makes it: a new structure
// for it, destroyed after. The structure's work memory is handed on from
// one such search to the next, which must not show in the matches: not the
// previous image's plane where this search converted less than it searches
// (a new structure's plane is zero there), not the previous pattern's
// spectrum.
struct Found {
  // Parallel lists: entry k of each belongs to match k.
  std::vector<float> x, y, score;
  // Compares floats exactly, along with the number and order of matches, so even a tiny trace of
  // an earlier search shows.
  bool operator==(const Found&) const = default;
};

Found SearchAlone(ImageBuffer* image, ImageBuffer* pattern, ROI converted, ROI searched) {
  Found found;
  EXPECT_EQ(NXR_PatternMatchingNGCCreateStructure(image), 0);
  EXPECT_EQ(NXR_PatternMatchingNGCSetROI(image, &converted), 0);
  EXPECT_EQ(NXR_PatternMatchingNGCSetMatchThreshold(image, 0.5f), 0);
  EXPECT_EQ(NXR_PatternMatchingNGCSetCalculationParams(image, {1, 0}), 0);
  EXPECT_EQ(NXR_PatternMatchingNGCPrepareAnalysis(image), 0);
  // Widening the region after preparation makes the search read pixels that were not converted.
  // With part and whole from the test below, these are columns 151..199 and rows 0..29.
  EXPECT_EQ(NXR_PatternMatchingNGCSetROI(image, &searched), 0);
  EXPECT_EQ(NXR_PatternMatchingNGCLoadPattern(image, pattern), 0);
  EXPECT_EQ(NXR_PatternMatchingNGCCarryOutAnalysis(image), 0);
  int status = -1;
  const int count = NXR_PatternMatchingNGCGetNumMatches(image, &status);
  for (int k = 0; k < count; ++k) {
    const NXR_POINT_2Df at = NXR_PatternMatchingNGCGetMatchCoords(image, k, &status);
    found.x.push_back(at.x);
    found.y.push_back(at.y);
    found.score.push_back(NXR_PatternMatchingNGCGetMatchScore(image, k, &status));
  }
  // Matches are read out before this, since they belong to the structure; destroying it also
  // releases the work memory for the next search.
  EXPECT_EQ(NXR_PatternMatchingNGCDestroyStructure(image), 0);
  return found;
}

// Has no SetUp of its own, so no fixture structure exists beside those SearchAlone creates.
class NgcWork : public nxrtest::Library {};

TEST_F(NgcWork, ASearchAfterOthersFindsWhatAFirstSearchFinds) {
  constexpr int kW = 200, kH = 160;
  const std::vector<unsigned char> sceneX = Texture(kW, kH, 11), sceneY = Texture(kW, kH, 12),
                                   sceneZ = Texture(120, 100, 13);
  nxrtest::Image x = GreyImage(sceneX, kW, kH), y = GreyImage(sceneY, kW, kH), z = GreyImage(sceneZ, 120, 100);
  // Patterns large enough to be correlated through transforms.
  nxrtest::Image p = GreyImage(Cut(sceneX, kW, 70, 40, 64, 64), 64, 64);
  nxrtest::Image q = GreyImage(Cut(sceneY, kW, 20, 60, 64, 64), 64, 64);
  nxrtest::Image r = GreyImage(Cut(sceneZ, 120, 30, 20, 64, 64), 64, 64);
  const ROI whole{0, kH - 1, kW - 1, 0}, part{0, kH - 1, 150, 30};
  // After an image of another size, X's search starts from a new plane.
  SearchAlone(z.get(), r.get(), ROI{0, 99, 119, 0}, ROI{0, 99, 119, 0});
  const Found first = SearchAlone(x.get(), p.get(), part, whole);
  // Without this, two empty results would compare equal and the test would prove nothing.
  ASSERT_FALSE(first.score.empty());
  // Converts the whole of Y, which fills the area that X's search leaves unconverted, and uses
  // another pattern of the same size.
  SearchAlone(y.get(), q.get(), whole, whole);
  EXPECT_TRUE(SearchAlone(x.get(), p.get(), part, whole) == first) << "after another image and pattern";
  EXPECT_TRUE(SearchAlone(x.get(), p.get(), part, whole) == first) << "after the same search";
}

}  // namespace
