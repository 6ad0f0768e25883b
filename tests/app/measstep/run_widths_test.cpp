// Codes 17 and 18 in a run: the width of a bright band across the ROI, and
// the failure text when there is no line to measure.
#include <functional>
#include <tuple>

#include "run_fixture.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class RunWidthsTest : public MeasRunTest {
 protected:
  void SetUp() override {
    MeasRunTest::SetUp();
    SendToGroupOne();
    M().numberRegionsInterest = 1;
    M().regionLeft[0] = 60, M().regionRight[0] = 180, M().regionTop[0] = 180, M().regionBottom[0] = 60;
  }
  // A 320x240 main image, 220 where `bright` holds and 20 elsewhere.
  static void Paint(const std::function<bool(int x, int y)>& bright) {
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(320, 240, &st);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < 240; ++y)
      for (int x = 0; x < 320; ++x) pixels.insert(pixels.end(), 3, bright(x, y) ? 220 : 20);
    NXR_SetImageData(image, pixels.data(), 320, 240);
    Prepare(image);
    App_ReplaceCurrentImage(image);
  }
};

TEST_F(RunWidthsTest, ABandAcrossTheRoiGivesItsWidth) {
  // The arbitrary orientation comes from the Hough accumulator's bins: a coarser agreement.
  for (const auto& [code, vertical, name, tolerance] : std::vector<std::tuple<int, bool, std::string, float>>{
           {18, false, "Width of a horizontal line", 0.05f},
           {17, true, "Width of a vertical line", 0.05f},
           {3, false, "Line width (arbitrary orientation)", 0.25f}}) {
    SCOPED_TRACE(code);
    Paint([vertical = vertical](int x, int y) { return (vertical ? x : y) >= 100 && (vertical ? x : y) < 120; });
    M().measurementCode = code;
    RunStep();
    EXPECT_NEAR(Newest().value, 20.0f, tolerance);
    EXPECT_EQ(DataFileLines().back(),
              "Gauge - " + name + " = " + Formatted(Newest().value, kKindLength) + " pixel  PASS");
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunWidthsTest, NoLineToMeasureIsReportedAndFails) {
  Paint([](int, int) { return false; });
  MarkOutputs();
  for (const auto& [code, text] :
       std::vector<std::tuple<int, std::string>>{{18, "Error measuring the width of the horizontal line."},
                                                 {17, "Error measuring the width of the vertical line."}}) {
    M().measurementCode = code;
    RunStep();
    EXPECT_EQ(FiredOutputs(), "fail");
    EXPECT_THAT(DataFileLines().back(), HasSubstr(" pixel  FAIL"));
    EXPECT_EQ(BoxTexts().back(), text);
  }
  EXPECT_THAT(BoxTexts(), ElementsAre("Error measuring the width of the horizontal line.",
                                      "Error measuring the width of the vertical line."));
}

}  // namespace
}  // namespace app
