// The unfolded deviation map: untouched without analysed results, the
// bands' means, the interpolation between image columns, the profile's
// direction, and images at or past 359.5 degrees kept off the map.
#include <functional>
#include <vector>

#include "views_fixture.h"

namespace app::presettertest {
namespace {

// A hundred cross sections give one to a band unless a case says otherwise.
class UnfoldedMap : public ViewsTest {
 protected:
  static const UnfoldedDeviationMap& Map() { return QNPS_UnfoldedMap(); }
  static float Cell(int band, int column) {
    return Map().cells[static_cast<std::size_t>(band)][static_cast<std::size_t>(column)];
  }
  // Image i at `degrees`: cross section k (lowest first) with the deviation
  // `deviation(k)`, its edge found when `found(k)`; listed from the top
  // down for a descending profile.
  static void Image(int i, float degrees, const std::function<float(int)>& deviation,
                    const std::function<bool(int)>& found = [](int) { return true; }, bool descending = false) {
    ImageResults& image = Results().imageResults[static_cast<std::size_t>(i)];
    const int n = image.numberOfCrossSections;
    image.collected = 1;
    for (int k = 0; k < n; ++k) {
      ToolCrossSectionResult& s = image.crossSections[static_cast<std::size_t>(descending ? n - 1 - k : k)];
      s.edgeFound = found(k) ? 1 : 0;
      s.axialPosition = 0.001f * static_cast<float>(k);
      s.deviation = deviation(k);
    }
    Capture().angles[static_cast<std::size_t>(i)] = degrees;
    Results().analysed = 1;
  }
  static std::function<float(int)> Constant(float value) {
    return [value](int) { return value; };
  }
};

TEST_F(UnfoldedMap, WithoutAnalysedResultsItStaysAsItWas) {
  QNPS_UnfoldedMap().cells[5][7] = 0.25f;
  QNPS_UnfoldedMap().ready = 1;
  QNPS_ComputeUnfoldedMap();  // no Check Toolset window, no records
  EXPECT_EQ(Map().ready, 0);
  EXPECT_EQ(Cell(5, 7), 0.25f);

  OpenToolset();
  QNPS_UnfoldedMap().ready = 1;
  QNPS_ComputeUnfoldedMap();  // records, but the tool was never analysed
  EXPECT_EQ(QNPS_IsUnfoldedDataAvailable(), 0);
  EXPECT_EQ(Map().ready, 0);
  EXPECT_EQ(Cell(5, 7), 0.25f);
}

TEST_F(UnfoldedMap, ColumnsBetweenImagesAreInterpolated) {
  OpenToolset();
  Image(0, 0, Constant(0));
  Image(1, 9, Constant(0.0009f));
  QNPS_ComputeUnfoldedMap();
  ASSERT_EQ(Map().ready, 1);
  for (int j : {0, 42, 99}) {
    for (int k = 0; k <= 9; ++k) EXPECT_NEAR(Cell(j, k), 0.0001 * k, 1e-9) << j << "," << k;
    EXPECT_EQ(Cell(j, 10), 0.0f) << "no image beyond 9 degrees";
  }
}

TEST_F(UnfoldedMap, ImagesOneDegreeApartLeaveNothingToInterpolate) {
  OpenToolset();
  Image(0, 10.2f, Constant(0.0003f));
  Image(1, 11.4f, Constant(0.0005f));
  QNPS_ComputeUnfoldedMap();
  for (int k = 0; k < kUnfoldedColumns; ++k) {
    const float expected = k == 10 ? 0.0003f : k == 11 ? 0.0005f : 0.0f;
    EXPECT_EQ(Cell(50, k), expected) << k;
  }
}

TEST_F(UnfoldedMap, EachBandIsTheMeanOfItsFoundEdges) {
  struct Case {
    const char* name;
    int sections;
    std::function<bool(int)> found;
    std::vector<std::pair<int, float>> bands;  // band, mean deviation in micrometres
  };
  // Cross section k deviates by k micrometres.
  const std::vector<Case> cases = {
      {"two sections a band", 200, [](int) { return true; }, {{0, 0.5f}, {1, 2.5f}, {99, 198.5f}}},
      {"a missing edge leaves its partner", 200, [](int k) { return k != 6; }, {{3, 7}, {4, 8.5f}}},
      {"a band without edges keeps its value", 200, [](int k) { return k != 8 && k != 9; }, {{4, 0}, {5, 10.5f}}},
      // 50 sections over 100 bands: band 1 starts and ends at section 1.
      {"an empty band keeps its value", 50, [](int) { return true; }, {{0, 0}, {1, 0}, {2, 1}, {98, 49}, {99, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenToolset(c.sections);
    Image(0, 20, [](int k) { return 1e-6f * static_cast<float>(k); }, c.found);
    QNPS_ComputeUnfoldedMap();
    for (const auto& [band, micrometres] : c.bands) EXPECT_NEAR(Cell(band, 20) * 1e6, micrometres, 1e-3) << band;
    QNPS_CloseCheckToolsetWindow();
  }
}

TEST_F(UnfoldedMap, ADescendingProfileGivesTheMapOfTheSameProfileAscending) {
  const auto deviation = [](int k) { return 1e-6f * static_cast<float>(k * k % 37); };
  const auto found = [](int k) { return k > 2 && k != 11 && k < 27; };
  std::vector<std::array<std::array<float, kUnfoldedColumns>, kUnfoldedBands>> maps;
  for (bool descending : {false, true}) {
    OpenToolset(30);
    Image(0, 0, deviation, found, descending);
    Image(1, 30, [](int k) { return -1e-6f * static_cast<float>(k); }, found, descending);
    QNPS_ComputeUnfoldedMap();
    ASSERT_EQ(Map().ready, 1);
    maps.push_back(Map().cells);
    QNPS_CloseCheckToolsetWindow();
  }
  EXPECT_EQ(maps[0], maps[1]);
  int placed = 0;
  for (const auto& band : maps[0]) placed += band[0] != 0.0f;
  EXPECT_GT(placed, 10) << "the first image's bands hold its deviations";
}

TEST_F(UnfoldedMap, ImagesAtOrPast359AndAHalfDegreesStayOffTheMap) {
  OpenToolset();
  Image(0, 0, Constant(0.0001f));
  Image(1, 350, Constant(0.0002f));
  Image(2, 359.6f, Constant(0.0009f));
  Image(3, 365, Constant(0.0009f));
  QNPS_ComputeUnfoldedMap();
  ASSERT_EQ(Map().ready, 1);
  for (int j = 0; j < kUnfoldedBands; ++j) {
    EXPECT_EQ(Cell(j, 0), 0.0001f) << "band " << j << " starts where the first image put it";
    EXPECT_EQ(Cell(j, 350), 0.0002f);
    for (int k = 351; k < kUnfoldedColumns; ++k) EXPECT_EQ(Cell(j, k), 0.0f) << j << "," << k;
  }
  // The next image placed interpolates from the last column placed.
  Image(4, 358, Constant(0.001f));
  QNPS_ComputeUnfoldedMap();
  EXPECT_NEAR(Cell(7, 354), 0.0002 + (0.001 - 0.0002) * 4 / 8, 1e-9);
}

}  // namespace
}  // namespace app::presettertest
