// Codes 30-33 in a run: the distance between the two edges found along the
// step's segment on images with a band of known width, against a
// double-precision evaluation; the segment clamped into the program image;
// a failed search fails the step; drawing only when the result is displayed.
#include <tuple>

#include "measstep/calipers.h"
#include "measstep/frame.h"
#include "runtime/registration_settings.h"
#include "run_fixture.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr unsigned char kLight = 200, kDark = 40;

class RunCalipersTest : public MeasRunTest {
 protected:
  void SetUp() override {
    MeasRunTest::SetUp();
    App_ReplaceCurrentImage(Band(200, 100, 80, 119, true));
    M().measurementCode = 30;
    M().returnedValueSelector = 2;
    M().edgeMagnitudeThreshold0255 = 80;
    Segment(20, 50, 180, 50);
  }
  // A w x h image of one level with a vertical band of the other over x
  // first..last.
  static ImageBuffer* Band(int w, int h, int first, int last, bool darkBand) {
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
    std::vector<unsigned char> pixels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const bool inBand = x >= first && x <= last;
        pixels.insert(pixels.end(), 3, inBand == darkBand ? kDark : kLight);
      }
    NXR_SetImageData(image, pixels.data(), w, h);
    Prepare(image);
    return image;
  }
  static void Segment(int sx, int sy, int ex, int ey) {
    M().lineSegmentStartX = sx, M().lineSegmentStartY = sy, M().lineSegmentEndX = ex, M().lineSegmentEndY = ey;
  }
};

TEST_F(RunCalipersTest, ADarkBandFortyPixelsWideMeasuresFortyPixels) {
  SendToGroupOne();
  M().minimumValue = 39, M().maximumValue = 41;
  MarkOutputs();
  RunStep();
  const GroupEntry e = Newest();
  EXPECT_NEAR(e.value, 40.0, 0.05);
  EXPECT_EQ(e.verdict, 1);
  EXPECT_EQ(FiredOutputs(), "pass");
  // The group gets the whole main image {left, bottom, right, top}.
  EXPECT_THAT(e.roi, ElementsAre(0.0f, 0.0f, 199.0f, 99.0f));
  EXPECT_THAT(DataFileLines(),
              ElementsAre("Gauge - Calipers measured distance = " + Formatted(e.value, kKindLength) + " pixel  PASS"));
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

// Each code looks for one polarity, from the ends inward or from the
// middle outward: it measures the band whose edges it looks for.
TEST_F(RunCalipersTest, EachCodeFindsTheEdgesOfItsPolarityAndDirection) {
  SendToGroupOne();
  for (const auto& [code, darkBand] : std::vector<std::tuple<int, bool>>{{30, true}, {31, false}, {32, false}, {33, true}}) {
    SCOPED_TRACE(code);
    App_ReplaceCurrentImage(Band(200, 100, 80, 119, darkBand));
    M().measurementCode = code;
    RunStep();
    EXPECT_NEAR(Newest().value, 40.0, 0.05);
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

// Across a vertical band on a slanted segment, the horizontal distance is
// the band's width and the vertical one the rise of the segment over it.
TEST_F(RunCalipersTest, TheReturnedValueChoosesTheDistanceAndKScalesIt) {
  SendToGroupOne();
  Segment(20, 10, 180, 90);
  const double slope = (90.0 - 10.0) / (180.0 - 20.0);
  for (const auto& [selector, applyK, expected] :
       std::vector<std::tuple<int, int, double>>{{0, 0, 40.0},
                                                 {1, 0, 40.0 * slope},
                                                 {2, 0, 40.0 * std::hypot(1.0, slope)},
                                                 {2, 1, 2.0 * 40.0 * std::hypot(1.0, slope)}}) {
    SCOPED_TRACE(::testing::Message() << selector << " K " << applyK);
    M().returnedValueSelector = selector;
    M().applyCoefficient = applyK, M().coefficient = 2.0;
    RunStep();
    EXPECT_NEAR(Newest().value, expected, std::max(0.1, 0.002 * expected));
  }
}

// The run clamps both ends into the program image, however far out they
// lie: the vertical distance shows the slope of the clamped segment.
TEST_F(RunCalipersTest, EndsOutsideTheImageAreSearchedBetweenTheClampedEnds) {
  SendToGroupOne();
  App_ReplaceCurrentImage(Band(320, 240, 100, 139, true));
  M().returnedValueSelector = 1;
  Segment(-50, 0, 639, 100);  // clamped to (0, 0)-(319, 100)
  RunStep();
  EXPECT_NEAR(Newest().value, 40.0 * 100.0 / 319.0, 0.1);
  EXPECT_THAT(BoxTexts(), IsEmpty());

  NXR_POINT_2Df p{639, 479};
  ProgTbxMeas_ClampPointToImage(App_CurrentImage(), &p);  // a reset segment's end on 320x240
  EXPECT_FLOAT_EQ(p.x, 319);
  EXPECT_FLOAT_EQ(p.y, 239);
  p = {-1, -0.5f};
  ProgTbxMeas_ClampPointToImage(App_CurrentImage(), &p);
  EXPECT_FLOAT_EQ(p.x, 0);
  EXPECT_FLOAT_EQ(p.y, 0);
}

// The library refuses a segment under 6 pixels; the distance it leaves, 0,
// would pass limits from 0, but the failed search fails the step.
TEST_F(RunCalipersTest, AFailedSearchIsReportedAndFailsTheStep) {
  SendToGroupOne();
  M().minimumValue = 0, M().maximumValue = 100;
  MarkOutputs();
  Segment(20, 50, 25, 50);
  RunStep();
  EXPECT_THAT(BoxTexts(), ElementsAre("Error finding edges during the measurement operation."));
  EXPECT_FLOAT_EQ(Newest().value, 0.0f);
  EXPECT_EQ(Newest().verdict, 0);
  EXPECT_EQ(FiredOutputs(), "fail");
  EXPECT_THAT(DataFileLines(),
              ElementsAre("Gauge - Calipers measured distance = " + Formatted(0, kKindLength) + " pixel  FAIL"));
}

TEST_F(RunCalipersTest, OnlyADisplayedResultTouchesTheMainImage) {
  ProgTbx_Options().removeAnnotationsAtEnd = 0;  // what the step drew stays after the run
  const std::vector<unsigned char> before = MainPixels();
  M().numberDisplayResult = 0;
  RunStep();
  EXPECT_EQ(MainPixels(), before);
  M().numberDisplayResult = 1;
  RunStep();
  const std::vector<unsigned char> after = MainPixels();
  EXPECT_NE(after, before);
  // The marks lie on the segment's row, around the edges.
  const auto red = [&](int x, int y) {
    const size_t i = 3 * (static_cast<size_t>(y) * 200 + x);
    return after[i] == 255 && after[i + 1] == 0 && after[i + 2] == 0;
  };
  EXPECT_TRUE(red(100, 50));
  EXPECT_FALSE(red(100, 80));
}

// The segment follows the part: a datum found 40 pixels right of where it
// was taught moves the segment onto the band, through the units of a
// 10-micron pixel and back.
TEST_F(RunCalipersTest, TheRegistrationMovesTheSegmentOntoThePart) {
  UseUnits(kUnitMillimeter, kAngleDegrees, 0.00001f);
  SendToGroupOne();
  Segment(0, 50, 100, 50);  // reaches into the band but not across it
  Step().settings.registration.type = kRegistrationOneDatum;
  Step().settings.registration.datum = 1;
  prepare = [] {
    const MeasDatumSlot slot = ProgTbxMeas_DatumForWriting(1);
    *slot.record = DatumRecord{};
    slot.record->currentX = 40;
    *slot.defined = 1;
  };
  RunStep();
  EXPECT_NEAR(Newest().value, 0.4, 0.001);
  EXPECT_EQ(Newest().verdict, 1);
  EXPECT_THAT(BoxTexts(), IsEmpty());

  // Without the datum the segment stays where it was taught: the search
  // fails and so does the step.
  prepare = nullptr;
  RunStep();
  EXPECT_EQ(Newest().verdict, 0);
  EXPECT_FALSE(BoxTexts().empty());
}

}  // namespace
}  // namespace app
