// Dead-pixel correction: finding the map and repairing frames.
#include <random>
#include <utility>
#include <vector>

#include "../process/process_fixture.h"

namespace {

// Each test puts the correction Structure on an image, fills in a map of dead entries (computed
// from the pixels or handed over as bytes), applies the repair and reads pixels back. The calls
// report through status codes, with 0 for success.
class DeadPixelTest : public proctest::ProcessTest {
 protected:
  // Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
  // helper that returns a pointer. A failed creation is recorded and the test runs on.
  ImageBuffer* WithTool(int w, int h, RgbColor fill = {0, 0, 0}) {
    ImageBuffer* image = Make(w, h, fill);
    EXPECT_EQ(NXR_DeadPixelCorrectionCreateStructure(image), 0);
    return image;
  }
  // Copies the map out at once, so two maps can be compared after further library calls. The
  // pointer received is not freed here. If it stays null the result is an empty vector, which then
  // fails the size and equality checks instead of crashing.
  static std::vector<unsigned char> Map(ImageBuffer* image) {
    unsigned char* map = nullptr;
    int length = 0;
    EXPECT_EQ(NXR_DeadPixelCorrectionGetDeadPixelsComponentVector(image, &map, &length), 0);
    return map ? std::vector<unsigned char>(map, map + length) : std::vector<unsigned char>{};
  }
};

TEST_F(DeadPixelTest, ThresholdIsStrict) {
  ImageBuffer* image = WithTool(6, 5);
  // Under the default threshold of 30 a pixel is dead when a single channel exceeds it. Red 31
  // alone is enough, while 30 in all three channels is not, although they add up to 90. The blue
  // 200 shows that red is not the only channel looked at.
  Set(image, 1, 1, {31, 0, 0});
  Set(image, 2, 1, {30, 30, 30});
  Set(image, 3, 2, {0, 0, 200});
  int count = -1;
  ASSERT_EQ(NXR_DeadPixelCorrectionComputeCorrectionComponents(image, &count), 0);
  EXPECT_EQ(count, 2);
  const std::vector<unsigned char> map = Map(image);
  ASSERT_EQ(map.size(), 30u);
  // The map holds one byte per pixel at y * width + x, without row padding: (1, 1) is entry 7, (2,
  // 1) entry 8 and (3, 2) entry 15 of 30.
  EXPECT_EQ(map[1 * 6 + 1], 1);
  EXPECT_EQ(map[1 * 6 + 2], 0);
  EXPECT_EQ(map[2 * 6 + 3], 1);

  int threshold = -1;
  // 256 is more than a byte channel can hold and is refused with 15; the read-back shows that a
  // refused value leaves the old threshold of 30 in force.
  EXPECT_EQ(NXR_DeadPixelCorrectionSetCalculationParams(image, 256), 15);
  ASSERT_EQ(NXR_DeadPixelCorrectionGetCalculationParams(image, &threshold), 0);
  EXPECT_EQ(threshold, 30);
  // At 31 the red pixel no longer exceeds the limit and only the blue 200 remains. The count drops
  // from 2 to 1, so a new computation replaces the earlier result and does not add to it.
  ASSERT_EQ(NXR_DeadPixelCorrectionSetCalculationParams(image, 31), 0);
  ASSERT_EQ(NXR_DeadPixelCorrectionComputeCorrectionComponents(image, &count), 0);
  EXPECT_EQ(count, 1);
}

TEST_F(DeadPixelTest, RepairFromGoodNeighbours) {
  ImageBuffer* image = WithTool(8, 6);
  Set(image, 2, 2, {255, 255, 255});
  Set(image, 2, 1, Grey(10));
  Set(image, 2, 3, Grey(20));
  Set(image, 1, 2, Grey(30));
  Set(image, 3, 2, {41, 0, 0});
  int count = 0;
  // At the default of 30 the neighbour with red 41 would itself be dead and drop out of the mean.
  // A limit of 200 leaves the white pixel as the only dead one.
  ASSERT_EQ(NXR_DeadPixelCorrectionSetCalculationParams(image, 200), 0);
  ASSERT_EQ(NXR_DeadPixelCorrectionComputeCorrectionComponents(image, &count), 0);
  ASSERT_EQ(count, 1);
  ASSERT_EQ(NXR_DeadPixelCorrectionApplyCorrection(image), 0);
  EXPECT_EQ(Get(image, 2, 2), (RgbColor{25, 15, 15}));  // 101 / 4 and 60 / 4

  // Two side by side take the mean of their three good neighbours each.
  ImageBuffer* pair = WithTool(8, 6, Grey(90));
  Set(pair, 3, 3, Grey(255));
  Set(pair, 4, 3, Grey(255));
  Set(pair, 2, 3, Grey(0));
  // The background of 90 would be dead under the default, so the limit goes up to 254, which only
  // the two 255 pixels exceed.
  ASSERT_EQ(NXR_DeadPixelCorrectionSetCalculationParams(pair, 254), 0);
  ASSERT_EQ(NXR_DeadPixelCorrectionComputeCorrectionComponents(pair, &count), 0);
  ASSERT_EQ(NXR_DeadPixelCorrectionApplyCorrection(pair), 0);
  // Good neighbours 0, 90 and 90 give 180 / 3 = 60. The right pixel has 90 three times and stays
  // at 90; had it also used the freshly repaired 60, it would come out as 330 / 4 = 82. Repaired
  // values must not feed later repairs.
  EXPECT_EQ(Get(pair, 3, 3), Grey(60));
  EXPECT_EQ(Get(pair, 4, 3), Grey(90));

  // Surrounded by dead pixels: unchanged.
  ImageBuffer* island = WithTool(7, 7, Grey(0));
  // A plus of five dead pixels: the centre has no good neighbour at all, while each arm still has
  // three. The image has a new Structure, so the default threshold applies.
  for (auto [x, y] : {std::pair{3, 3}, {2, 3}, {4, 3}, {3, 2}, {3, 4}}) Set(island, x, y, Grey(99));
  ASSERT_EQ(NXR_DeadPixelCorrectionComputeCorrectionComponents(island, &count), 0);
  ASSERT_EQ(NXR_DeadPixelCorrectionApplyCorrection(island), 0);
  EXPECT_EQ(Get(island, 3, 3), Grey(99));
  EXPECT_EQ(Get(island, 2, 3), Grey(0));  // three good neighbours of 0
}

// A random map (with some entries neither good nor dead, which are neither
// repaired nor used) against a plain version of the repair, on a width
// that leaves a ragged end after every block of entries scanned at once.
TEST_F(DeadPixelTest, RepairMatchesAPlainVersionOnARandomMap) {
  const int w = 61, h = 23;
  ImageBuffer* image = WithTool(w, h);
  // The fixed seed gives the same image and map on every run, so a failing pixel can be
  // reproduced.
  std::mt19937 random(17);
  std::vector<RgbColor> before(static_cast<std::size_t>(w) * h);
  std::vector<unsigned char> map(before.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      // Braces evaluate their items from left to right, so the three draws go to red, green and
      // blue in a fixed order. Function-call parentheses would leave that order to the compiler.
      before[i] = RgbColor{static_cast<unsigned char>(random()), static_cast<unsigned char>(random()),
                           static_cast<unsigned char>(random())};
      Set(image, x, y, before[i]);
      const unsigned roll = random() % 100;
      // About 25 percent of the entries are dead (1), 5 percent are the in-between value 2 and 70
      // percent are good (0).
      map[i] = roll < 25 ? 1 : roll < 30 ? 2 : 0;
    }
  // The map is handed over instead of computed, so it has no relation to the colours, and the
  // value 2 can get in.
  ASSERT_EQ(NXR_DeadPixelCorrectionSetDeadPixelsComponentVector(image, map.data(), w * h), 0);
  ASSERT_EQ(NXR_DeadPixelCorrectionApplyCorrection(image), 0);
  int repaired = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * w + x;
      // The expected colour is built from the saved original, not from the image, which has
      // already been repaired. Border pixels and entries other than 1 keep their colour.
      RgbColor want = before[i];
      if (map[i] == 1 && x > 0 && x < w - 1 && y > 0 && y < h - 1) {
        int sum[3] = {0, 0, 0}, good = 0;
        for (auto [nx, ny] : {std::pair{x, y - 1}, {x, y + 1}, {x - 1, y}, {x + 1, y}}) {
          const std::size_t n = static_cast<std::size_t>(ny) * w + nx;
          // Tests for non-zero, not for 1, so that neighbours marked 2 are left out of the mean
          // too.
          if (map[n] != 0) continue;
          sum[0] += before[n].R, sum[1] += before[n].G, sum[2] += before[n].B;
          ++good;
        }
        if (good) {
          want = RgbColor{static_cast<unsigned char>(sum[0] / good),
                          static_cast<unsigned char>(sum[1] / good),
                          static_cast<unsigned char>(sum[2] / good)};
          ++repaired;
        }
      }
      ASSERT_EQ(Get(image, x, y), want) << "pixel " << x << ", " << y;
    }
  // Guards against a comparison that passes because nothing was repaired. The interior has 59 * 21
  // = 1239 pixels, about 310 of them dead, so 200 leaves room for chance.
  EXPECT_GT(repaired, 200);
}

TEST_F(DeadPixelTest, BordersAreNeverRepaired) {
  ImageBuffer* image = WithTool(8, 8, Grey(10));
  for (auto [x, y] : {std::pair{0, 3}, {7, 3}, {3, 0}, {3, 7}, {2, 2}, {5, 5}, {3, 3}})
    Set(image, x, y, Grey(250));
  int count = 0;
  ASSERT_EQ(NXR_DeadPixelCorrectionComputeCorrectionComponents(image, &count), 0);
  // All seven count as dead, the four on the border included: the border limits the repair, not
  // the detection.
  EXPECT_EQ(count, 7);
  ASSERT_EQ(NXR_DeadPixelCorrectionApplyCorrection(image), 0);
  for (auto [x, y] : {std::pair{0, 3}, {7, 3}, {3, 0}, {3, 7}})
    EXPECT_EQ(Get(image, x, y), Grey(250));
  // The dead pixel (2, 2) touches (3, 3) only diagonally. The four direct neighbours are all 10,
  // and so is their mean.
  EXPECT_EQ(Get(image, 3, 3), Grey(10));

  // Inside an ROI its own border stays as well.
  for (auto [x, y] : {std::pair{2, 2}, {5, 5}, {3, 3}}) Set(image, x, y, Grey(250));
  // Columns 2 to 5 and rows 2 to 5, with top above bottom because rows count upwards here. (2, 2)
  // and (5, 5) are corners of this region and stay. The map from the first pass still marks all
  // three pixels, so putting 250 back needs no new computation.
  const ROI roi{2, 5, 5, 2};
  ASSERT_EQ(NXR_DeadPixelCorrectionSetROI(image, &roi), 0);
  ASSERT_EQ(NXR_DeadPixelCorrectionApplyCorrection(image), 0);
  EXPECT_EQ(Get(image, 2, 2), Grey(250));
  EXPECT_EQ(Get(image, 5, 5), Grey(250));
  EXPECT_EQ(Get(image, 3, 3), Grey(10));
}

TEST_F(DeadPixelTest, MapsAndRoi) {
  ImageBuffer* image = WithTool(5, 4);
  std::vector<unsigned char> map(20, 0);
  map[6] = 1;
  // A 5 by 4 image needs exactly 20 entries. One too few and a null pointer are both refused with
  // 15.
  EXPECT_EQ(NXR_DeadPixelCorrectionSetDeadPixelsComponentVector(image, map.data(), 19), 15);
  EXPECT_EQ(NXR_DeadPixelCorrectionSetDeadPixelsComponentVector(image, nullptr, 20), 15);
  ASSERT_EQ(NXR_DeadPixelCorrectionSetDeadPixelsComponentVector(image, map.data(), 20), 0);
  EXPECT_EQ(Map(image), map);

  // Left equals right, and column 10 also lies beyond the 5 columns. The flag read afterwards is
  // still 0, so a refused region does not become active.
  const ROI same{10, 3, 10, 0};
  EXPECT_EQ(NXR_DeadPixelCorrectionSetROI(image, &same), 15);
  int status = -1;
  EXPECT_EQ(NXR_DeadPixelCorrectionGetROIFlag(image, &status), 0);
  // Rows counted from the top are stored as internal rows.
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(image, 1), 0);
  // With 4 rows, top 0 becomes internal row 3 - 0 = 3 and bottom 2 becomes 3 - 2 = 1. The getter
  // converts back under the flag in force at the time of reading, hence 0 and 2 first, then 3 and
  // 1.
  const ROI fromTop{1, 0, 3, 2};
  ASSERT_EQ(NXR_DeadPixelCorrectionSetROI(image, &fromTop), 0);
  ROI back = NXR_DeadPixelCorrectionGetROI(image, &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(back.top, 0);
  EXPECT_EQ(back.bottom, 2);
  ASSERT_EQ(NXR_SetImageCoordinateSystemFlag(image, 0), 0);
  back = NXR_DeadPixelCorrectionGetROI(image, &status);
  EXPECT_EQ(back.top, 3);
  EXPECT_EQ(back.bottom, 1);
  // Without a region the getter answers with the whole image: right 4 is width - 1 and top 3 is
  // height - 1.
  ASSERT_EQ(NXR_DeadPixelCorrectionClearROI(image), 0);
  back = NXR_DeadPixelCorrectionGetROI(image, &status);
  EXPECT_EQ(back.right, 4);
  EXPECT_EQ(back.top, 3);
}

TEST_F(DeadPixelTest, StructureLifecycle) {
  ImageBuffer* image = Make(6, 6);
  int count = 0;
  // Without a Structure, both applying and destroying answer 2250.
  EXPECT_EQ(NXR_DeadPixelCorrectionApplyCorrection(image), 2250);
  EXPECT_EQ(NXR_DeadPixelCorrectionDestroyStructure(image), 2250);
  ASSERT_EQ(NXR_DeadPixelCorrectionCreateStructure(image), 0);
  Set(image, 2, 2, Grey(100));
  ASSERT_EQ(NXR_DeadPixelCorrectionComputeCorrectionComponents(image, &count), 0);
  // A second creation keeps the map.
  ASSERT_EQ(NXR_DeadPixelCorrectionCreateStructure(image), 0);
  EXPECT_EQ(Map(image)[2 * 6 + 2], 1);

  ImageBuffer* copy = Make(6, 6);
  ASSERT_EQ(NXR_DeadPixelCorrectionDuplicateStructure(copy, image), 0);
  int status = -1;
  EXPECT_EQ(NXR_DeadPixelCorrectionIsStructurePresent(copy, &status), 1);
  EXPECT_EQ(Map(copy), Map(image));
  // The map belongs to one image size, so a target one column wider is refused with 90.
  EXPECT_EQ(NXR_DeadPixelCorrectionDuplicateStructure(Make(7, 6), image), 90);
  // The image's own duplicate carries the Structure.
  nxrtest::Image twin(NXR_DuplicateImageBuffer(image, &status));
  ASSERT_EQ(status, 0);
  EXPECT_EQ(Map(twin.get()), Map(image));

  // Destroying it leaves another tool's Structure in place.
  ASSERT_EQ(NXR_SnakesCreateStructure(image), 0);
  // Structures of different tools sit on the same image, so removal must take out just its own.
  ASSERT_EQ(NXR_DeadPixelCorrectionDestroyStructure(image), 0);
  EXPECT_EQ(NXR_DeadPixelCorrectionIsStructurePresent(image, &status), 0);
  EXPECT_EQ(NXR_SnakesIsStructurePresent(image, &status), 1);
}

}  // namespace
