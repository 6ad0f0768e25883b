// The Line, LASER profiling and Miscellaneous kinds through the engine: the
// line finder and edge break on drawn edges, LASER lines, roll pins against
// their geometry, the area fill against a plain breadth-first count, and
// the pathline.
#include <queue>

#include "datagroups/program_hooks.h"
#include "fixture.h"
#include "measure/area_tool.h"
#include "measure/ids.h"
#include "measure/laser_locators.h"
#include "measure/line_tool.h"
#include "measure/pathline.h"
#include "measure/roll_pin.h"
#include "nxr/drawing.h"
#include "nxr/pixels.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/testdriver.h"

namespace app::test {
namespace {

// Adds one helper to the shared measuring fixture. The tests set the mode's settings, feed clicks,
// and then read the outcome from the result accessors, the status lines and the recorded message
// boxes. Anything a run will pop up has to be answered or hooked before the clicks that trigger
// it.
class ToolModes : public MeasureTest {
 protected:
  // The texts of every message box so far.
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    // The request list also holds other kinds of request, so it is filtered by kind; the order in
    // which the boxes appeared is kept.
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") texts.push_back(r.text);
    return texts;
  }
};

// An edge along x = 160 (dark left, bright right) up to `bendY`, then
// leaning right by `lean` pixels per row.
ImageBuffer* EdgeImage(int bendY = 1000, double lean = 0) {
  // The default bend at row 1000 lies past the 240 rows, so the edge stays straight: column 159 is
  // dark, 160 is bright and the edge is expected at 159.5. With a bend at 120 and a lean of 0.5,
  // row 130 has its edge at 160 + 10 * 0.5 = 165.
  return GreyImage(320, 240, [=](int x, int y) {
    const double edge = 160 + (y > bendY ? (y - bendY) * lean : 0);
    return x < edge ? 20 : 230;
  });
}

// ---- line finder and edge break -------------------------------------------------

TEST_F(ToolModes, LineFinderSavesTheLineInMetresOfTheAxes) {
  SetImage(EdgeImage());
  Settings().mode = kModeLineFinder;
  Settings().saveResultAsLine = 1;
  Settings().resultLineNumber = 3;
  Settings().lineMinimumEdgeMagnitude = 0.3f;
  Measure({{100, 40}, {220, 200}});
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_EQ(Current(), "Line Finder located a line.");
  const LineRecord* line = Measure_DefinedLine(3);
  ASSERT_NE(line, nullptr);
  // The normal of a line may point either way, so distance 159.5 at angle 0 and -159.5 at angle pi
  // are the same vertical line. Taking absolute values of the distance and the sine accepts both.
  EXPECT_NEAR(std::fabs(line->distance), 159.5, 1.0);
  EXPECT_NEAR(std::fabs(std::sin(line->angle)), 0.0, 0.02);
  EXPECT_EQ(Measure_IsLineExtremaFound(), 1);
  EXPECT_NEAR(Measure_GetLineFinderPoint1().x, 159.5, 1.0);
  // The end points are where the line leaves the box, so they lie 200 - 40 = 160 rows apart. The
  // absolute value leaves open which end comes first.
  EXPECT_NEAR(std::fabs(Measure_GetLineFinderPoint2().y - Measure_GetLineFinderPoint1().y), 160, 2);
  // Nothing goes to the data file or a group: no value.
  EXPECT_EQ(Measure_ModeHasSingleResult(), 0);
}

TEST_F(ToolModes, ConfirmationOfALineToolShowsWhatWasFoundWithoutAValue) {
  // The confirmation dialog opens while the measurement runs, so its handler is installed first
  // and copies what it sees into locals. Both locals start at values the checks reject, so the
  // test also fails if the dialog never appears.
  Settings().mode = kModeEdgeBreak;
  Settings().allowUserToConfirm = 1;
  Settings().lineMinimumEdgeMagnitude = 0.3f;
  Settings().edgeBreakThreshold = 2.0f;
  SetImage(EdgeImage(120, 0.5));
  std::string label;
  bool valueShown = true;
  plat::test::OnDialog(kConfirmDialog, [&](plat::Window* d) {
    label = plat::test::Text(plat::test::Control(d, kConfirmLabel));
    valueShown = plat::IsWindowVisible(plat::test::Control(d, kConfirmValue));
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  Measure({{100, 10}, {240, 150}});
  EXPECT_EQ(label, "An Edge Break was located.");
  EXPECT_FALSE(valueShown);
  EXPECT_EQ(Measure_IsMeasuring(), 0);
}

// Line number 3 is stored at index 2. The entry is filled with old values first, because only then
// does a zeroed record show that a failed search clears it instead of leaving a stale line behind.
TEST_F(ToolModes, LineFinderWithoutALineLeavesTheEntryUndefined) {
  Measure_Lines().defined[2] = 1;
  Measure_Lines().records[2].distance = 7;
  Settings().mode = kModeLineFinder;
  Settings().saveResultAsLine = 1;
  Settings().resultLineNumber = 3;
  Measure({{100, 40}, {105, 45}});  // too small a box to search
  EXPECT_EQ(Previous(), "Error carrying out the Line tool operation.");
  EXPECT_EQ(Current(), "Measurement aborted.");
  EXPECT_EQ(Measure_Lines().defined[2], 0);
  EXPECT_EQ(Measure_Lines().records[2].distance, 0);
  EXPECT_EQ(Measure_Lines().records[2].angle, 0);
}

TEST_F(ToolModes, LineNumbersOutsideTheTableAreNotWritten) {
  SetImage(EdgeImage());
  Settings().mode = kModeLineFinder;
  Settings().saveResultAsLine = 1;
  // A number maps to index number - 1, so 0 and -5 would land before the array and 101 at index
  // 100. The search itself must still succeed; only the saving is skipped, which the scan over the
  // defined flags confirms.
  for (int number : {0, 101, -5}) {
    Settings().resultLineNumber = number;
    Measure({{100, 40}, {220, 200}});
    EXPECT_EQ(Current(), "Line Finder located a line.") << number;
  }
  for (int i = 0; i < kLineCount; ++i) EXPECT_EQ(Measure_Lines().defined[i], 0);
}

TEST_F(ToolModes, EdgeBreakOnAStraightEdgeFindsNoQualifyingBreak) {
  SetImage(EdgeImage());
  Settings().mode = kModeEdgeBreak;
  Settings().lineMinimumEdgeMagnitude = 0.3f;
  Settings().edgeBreakThreshold = 2.0f;  // metres at one metre per pixel: 2 pixels
  plat::test::Answer("messagebox", plat::kIdOk);
  Measure({{100, 40}, {220, 200}});
  // All requests are examined here, not just the message boxes, so an unexpected dialog of another
  // kind would fail the size check too.
  const auto requests = plat::test::Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, "Edge Break Measurement: Unable to locate qualifying edge break");
  EXPECT_EQ(requests[0].caption, "ERROR!");
  EXPECT_EQ(Previous(), "Error carrying out the Line tool operation.");
  EXPECT_EQ(Current(), "Measurement aborted.");
}

TEST_F(ToolModes, EdgeBreakIsTheFirstProbeBackOnTheLineComingFromB) {
  // Straight up to y = 120, then leaning away by half a pixel a row.
  SetImage(EdgeImage(120, 0.5));
  // The leaning part runs at 160 + (y - 120) * 0.5, so it is 2 pixels off the straight part at y =
  // 124. There the edge is drawn at x = 162, which is 161.5 at the pixel boundary.
  Settings().mode = kModeEdgeBreak;
  Settings().lineMinimumEdgeMagnitude = 0.3f;
  Settings().edgeBreakThreshold = 2.0f;
  Settings().saveResultAsDatum = 1;
  Settings().resultDatumNumber = 9;
  Measure({{100, 10}, {240, 150}});
  // The streamed text is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  ASSERT_EQ(Measure_IsEdgeBreakFound(), 1);
  EXPECT_EQ(Current(), "An Edge Break was located.");
  // Coming from B the edge is back within 2 pixels of the line at about
  // y = 120 + 2 / 0.5.
  const NXR_POINT_2Df b = Measure_GetEdgeBreakPoint();
  EXPECT_NEAR(b.y, 124, 3);
  EXPECT_NEAR(b.x, 161.5, 2);
  // The datum must hold the same image coordinates as the break point, hence the much tighter
  // tolerance than for the point itself.
  const DatumRecord* datum = ProgTbx_DefinedDatum(9);
  ASSERT_NE(datum, nullptr);
  EXPECT_NEAR(datum->referenceX, b.x, 1e-3);
  EXPECT_NEAR(datum->referenceY, b.y, 1e-3);
}

TEST_F(ToolModes, LineShorterThanFivePixelsSetsTheErrorWithoutAReport) {
  // A diagonal edge x + y = 110 that crosses only the box's lower left
  // corner.
  SetImage(GreyImage(320, 240, [](int x, int y) { return x + y < 110 ? 20 : 230; }));
  Settings().mode = kModeEdgeBreak;
  Settings().lineMinimumEdgeMagnitude = 0.3f;
  // The box starts at x = 97 and y = 10, so the edge enters at (100, 10) and leaves at (97, 13).
  // That is a length of about 3 * 1.41 = 4.2 pixels, just under the limit of five.
  Measure({{97, 10}, {150, 60}});
  EXPECT_TRUE(Boxes().empty()) << Boxes().front();
  EXPECT_EQ(Previous(), "Error carrying out the Line tool operation.");
  EXPECT_EQ(Current(), "Measurement aborted.");
}

TEST_F(ToolModes, SearchReportsGoToTheStepWhileAProgramIsPaused) {
  std::vector<std::string> stepErrors;
  // The hook lambda captures nothing and reaches this test's vector through a static pointer,
  // which is set again on each run because the vector is a local.
  static std::vector<std::string>* sink = nullptr;
  sink = &stepErrors;
  DataPackProgramHooks hooks;
  hooks.reportStepError = [](const char* text) { sink->push_back(text); };
  DataPack_SetProgramHooks(hooks);
  Session_SetRunState(kRunPaused);
  SetImage(EdgeImage());
  ImageBuffer* image = App_CurrentImage();
  // The search is called directly here, not through the clicks, so the test creates the
  // measurement structure on the image itself and destroys it afterwards.
  ASSERT_EQ(NXR_MeasurementCreateStructure(image), 0);
  int st = 0, lineFound = 0, breakFound = 0;
  NormalFormLine line{0, 0};
  NXR_POINT_2Df point{0, 0};
  Measure_FindLineAndEdgeBreak(image, ROI{100, 200, 220, 40}, &lineFound, &breakFound, &line, &point, 0.3f, 2.0f,
                               NXR_GetLinearUnitsCoefficient(image, &st));
  NXR_MeasurementDestroyStructure(image);
  // Default hooks go back in before the test returns, since the installed one writes to a vector
  // that dies with this function.
  DataPack_SetProgramHooks({});
  EXPECT_EQ(stepErrors, std::vector<std::string>{"Edge Break Measurement: Unable to locate qualifying edge break"});
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ToolModes, AnEndDeviationEqualToTheThresholdCountsAsOffTheLine) {
  // Straight up to y = 120, then leaning away: one end of the line deviates.
  SetImage(EdgeImage(120, 0.5));
  ImageBuffer* image = App_CurrentImage();
  ASSERT_EQ(NXR_MeasurementCreateStructure(image), 0);
  // The order is left, larger y, right, smaller y: the same box that the other edge break tests
  // span by clicking (100, 10) and (240, 150).
  const ROI roi{100, 150, 240, 10};
  int st = 0;
  const float units = NXR_GetLinearUnitsCoefficient(image, &st);
  // Runs one search at the given threshold and returns whether a break was found; a line has to be
  // found each time. On request it also repeats the end probes, so the threshold can be set to the
  // exact float that the search compares instead of a rounded guess.
  auto search = [&](float threshold, NXR_POINT_2Df* endDeviations = nullptr) {
    int lineFound = 0, breakFound = 0;
    NormalFormLine line{0, 0};
    NXR_POINT_2Df point{0, 0};
    Measure_FindLineAndEdgeBreak(image, roi, &lineFound, &breakFound, &line, &point, 0.3f, threshold, units);
    EXPECT_EQ(lineFound, 1);
    if (endDeviations) {
      // The ends' deviations as the search probes them (one metre a pixel).
      NXR_POINT_2Df a{0, 0}, b{0, 0}, edge{0, 0};
      int extrema = 0, hitA = 0, hitB = 0;
      float offsetA = 0, offsetB = 0;
      EXPECT_EQ(NXR_GetExtremePointsOfLineBoundedByROI(image, line, &roi, &a, &b, &extrema), 0);
      EXPECT_EQ(Measure_ProbeEdgeAcrossLine(image, a, &edge, &offsetA, &hitA), 0);
      EXPECT_EQ(Measure_ProbeEdgeAcrossLine(image, b, &edge, &offsetB, &hitB), 0);
      // Both probes must hit the edge; a miss would leave that offset without a measured
      // deviation.
      EXPECT_EQ(hitA + hitB, 2);
      *endDeviations = {std::fabs(offsetA), std::fabs(offsetB)};
    }
    return breakFound;
  };
  const std::string noBreak = "Edge Break Measurement: Unable to locate qualifying edge break";
  // Two answers are queued for the two searches that end without a break, the one at 1000 and the
  // one just above the deviation. The third search finds a break and shows no box, so the count
  // stays at two.
  plat::test::Answer("messagebox", plat::kIdOk);
  plat::test::Answer("messagebox", plat::kIdOk);
  NXR_POINT_2Df ends{0, 0};
  // No deviation can reach 1000 in an image whose diagonal is 400 pixels, so this search finds no
  // break and serves only to measure the ends.
  search(1000.0f, &ends);
  // The larger deviation decides: a threshold one float step above it covers both ends, while a
  // threshold equal to it excludes that end. This pins the comparison down, since an end is on the
  // line only when its deviation is strictly below the threshold.
  const float larger = std::max(ends.x, ends.y);
  ASSERT_GT(larger, 2.0f);
  // Just above the larger deviation both ends count as on the line...
  EXPECT_EQ(search(std::nextafter(larger, 1e9f)), 0);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{noBreak, noBreak}));
  // ...at exactly it that end is off the line and the walk starts there.
  EXPECT_EQ(search(larger), 1);
  EXPECT_EQ(Boxes().size(), 2u);
  NXR_MeasurementDestroyStructure(image);
}

// ---- LASER profiling --------------------------------------------------------------

// Bright vertical lines at x = 80 and x = 200 on a dark ground.
ImageBuffer* LaserImage() {
  // Each line is three equally bright columns, 79 to 81 and 199 to 201, so its centre falls
  // exactly on 80 or 200. Grey 250 lies inside the tests' window of 200 to 255 and the ground of
  // 10 lies outside.
  return GreyImage(320, 240, [](int x, int) { return (x >= 79 && x <= 81) || (x >= 199 && x <= 201) ? 250 : 10; });
}

TEST_F(ToolModes, LaserDistanceIsTheCalibratedGapWhateverTheClickOrder) {
  SetImage(LaserImage());
  Settings().mode = kModeLaser;
  Settings().laserProfilingTool = 0;
  Settings().laserMinimumGrayscale = 200;
  Settings().laserMaximumGrayscale = 255;
  // Clicks one and two span the box around x = 80, three and four the box around x = 200. The
  // second list swaps the corners within each box but keeps the boxes in order, so the gap is 200
  // - 80 = 120 both times.
  const std::vector<std::vector<NXR_POINT_2Df>> orders = {
      {{60, 50}, {100, 150}, {180, 50}, {220, 150}},
      {{100, 150}, {60, 50}, {220, 50}, {180, 150}},
  };
  for (const auto& clicks : orders) {
    Measure_Start();
    for (NXR_POINT_2Df p : clicks) Click(p.x, p.y);
    EXPECT_EQ(Measure_IsMeasuring(), 0);
    EXPECT_NEAR(Measure_GetLaserVerticalLineX(0), 80, 0.01);
    EXPECT_NEAR(Measure_GetLaserVerticalLineX(1), 200, 0.01);
    EXPECT_NEAR(Measure_GetResultValue(), 120, 0.01);
    EXPECT_EQ(Current(), "Length = " + Formatted(Measure_GetResultValue()) + " (pixel)");
  }
}

TEST_F(ToolModes, LaserBoxWithoutALineAbortsWithoutAnErrorLine) {
  SetImage(LaserImage());
  Settings().mode = kModeLaser;
  Settings().laserProfilingTool = 0;
  Settings().laserMinimumGrayscale = 200;
  Settings().laserMaximumGrayscale = 255;
  plat::test::Answer("messagebox", plat::kIdOk);
  // The box covers x = 120 to 160, between the two lines, so no pixel reaches the minimum of 200.
  // Two clicks are enough to fail: a box is searched as soon as its second corner is set.
  Measure({{120, 50}, {160, 150}});
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"LASER Profiling error: error finding horizontal position of vertical line."});
  EXPECT_EQ(Current(), "Measurement aborted.");
  EXPECT_NE(Previous(), "Error carrying out the LASER Profiling measurement.");
}

TEST_F(ToolModes, LaserToolOutsideTheTwoComputesNothing) {
  SetImage(LaserImage());
  Settings().mode = kModeLaser;
  Settings().laserProfilingTool = 2;
  Measure({{60, 50}, {100, 150}, {180, 50}, {220, 150}});
  EXPECT_EQ(Measure_IsMeasuring(), 1);
  // The value starts at -1, which no length could be, so finding it unchanged shows that the
  // output was never written.
  float value = -1;
  Measure_LaserProfiling(&value);
  EXPECT_EQ(value, -1);
  Measure_SetLaserVerticalLineX(5, 2);
  EXPECT_EQ(Measure_GetLaserVerticalLineX(2), 0);
}

// ---- roll pins ------------------------------------------------------------------------

// A right-angled notch at `v` opening towards +x +y: flank points on y = v.y
// and on x = v.x.
std::vector<NXR_POINT_2Df> Notch(NXR_POINT_2Df v) {
  // The first two points lie on one flank and the last two on the other, which is the order the
  // four clicks of a pin need. All of them are at least 30 pixels from the vertex, beyond where a
  // pin of radius 10 touches the flanks.
  return {{v.x + 30, v.y}, {v.x + 60, v.y}, {v.x, v.y + 30}, {v.x, v.y + 60}};
}

TEST_F(ToolModes, RollPinCentreLiesOnTheBisector) {
  Settings().mode = kModeRollPin;
  Settings().rollPinRadius = 10;  // metres at one metre per pixel
  Measure_Start();
  for (NXR_POINT_2Df p : Notch({50, 50})) Click(p.x, p.y);
  ASSERT_EQ(Measure_IsRollPin1Located(), 1);
  // A circle touching both flanks of a right angle has its centre one radius from each, so vertex
  // (50, 50) and radius 10 give (60, 60). The crossing lines would also admit circles in the other
  // three quadrants; the clicked points select this one.
  const CircleRecord pin = Measure_GetRollPin1Circle();
  EXPECT_NEAR(pin.centerX, 60, 1e-3);
  EXPECT_NEAR(pin.centerY, 60, 1e-3);
  EXPECT_NEAR(pin.radius, 10, 1e-4);
}

TEST_F(ToolModes, RollPinDistanceByReturnedValueAndPrimaryMeasurement) {
  struct Case {
    int result, primary;
    NXR_POINT_2Df second;  // vertex of the second notch
    double expected;
    const char* prefix;
  };
  // First notch at (0, 0): centre (10, 10).
  const Case cases[] = {
      {0, 2, {100, 0}, 100, "Roll Pin Distance = "},
      {1, 2, {100, 0}, 120, "Roll Pin Distance = "},
      {2, 2, {100, 0}, 80, "Roll Pin Distance = "},
      {0, 0, {0, 100}, 0, "Roll Pin Distance (Horizontal distance) = "},
      {0, 1, {0, 100}, 100, "Roll Pin Distance (Vertical distance) = "},
  };
  // Settings persist between passes, so each case sets all of them again. Returned value 0 is the
  // centre distance, 1 adds both radii (100 + 20) and 2 subtracts them (100 - 20). With the second
  // notch at (0, 100) the centres are (10, 10) and (10, 110), so the horizontal distance is 0 and
  // the vertical one 100.
  for (const Case& c : cases) {
    Settings().mode = kModeRollPin;
    Settings().rollPinRadius = 10;
    Settings().rollPinReturnResult = c.result;
    Settings().primaryMeasurement = c.primary;
    Measure_Start();
    for (NXR_POINT_2Df p : Notch({0, 0})) Click(p.x, p.y);
    for (NXR_POINT_2Df p : Notch(c.second)) Click(p.x, p.y);
    EXPECT_EQ(Measure_IsMeasuring(), 0) << c.result << c.primary;
    EXPECT_NEAR(Measure_GetResultValue(), c.expected, 1e-3) << c.result << c.primary;
    EXPECT_EQ(Current(), c.prefix + Formatted(Measure_GetResultValue()) + " (pixel)");
  }
}

TEST_F(ToolModes, ParallelFlanksReportTheRollPinError) {
  Settings().mode = kModeRollPin;
  Settings().rollPinRadius = 10;
  Measure_Start();
  // The flanks y = 0 and y = 20 never meet, so there is no vertex to place the pin from. They are
  // exactly one pin diameter apart, yet a circle that would fit between them is still an error.
  for (NXR_POINT_2Df p : std::vector<NXR_POINT_2Df>{{0, 0}, {50, 0}, {0, 20}, {50, 20}}) Click(p.x, p.y);
  for (NXR_POINT_2Df p : Notch({100, 0})) Click(p.x, p.y);
  EXPECT_EQ(Previous(), "Error carrying out the Roll Pin Distance measurement.");
  EXPECT_EQ(Current(), "Measurement aborted.");
}

TEST_F(ToolModes, RollPinsFromSavedLinesAndOneClickEach) {
  // Writes the table directly, with number n at index n - 1. Records are in normal form, x *
  // cos(angle) + y * sin(angle) = distance, so angle pi / 2 with distance 0 is the row y = 0, and
  // angle 0 with distance 100 is the column x = 100.
  auto save = [](int number, float distance, float angle) {
    Measure_Lines().defined[number - 1] = 1;
    Measure_Lines().records[number - 1].distance = distance;
    Measure_Lines().records[number - 1].angle = angle;
  };
  // Notch 1: y = 0 and x = 0; notch 2: y = 0 and x = 100.
  save(1, 0, static_cast<float>(M_PI / 2));
  save(2, 0, 0);
  save(3, 0, static_cast<float>(M_PI / 2));
  save(4, 100, 0);
  Settings().mode = kModeRollPin;
  Settings().rollPinRadius = 10;
  Settings().miscDefineUsingLines = 1;
  Settings().rollPinSavePointsAsDatums = 1;
  Settings().rollPinResultDatum1 = 5;
  Settings().rollPinResultDatum2 = 6;
  // With saved lines a single click per pin picks the quadrant of the crossing. (20, 20) selects
  // the centre (10, 10) at crossing (0, 0), and (120, 20) selects (110, 10) at crossing (100, 0),
  // which are 100 apart.
  Measure({{20, 20}, {120, 20}});
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_NEAR(Measure_GetResultValue(), 100, 1e-3);
  const DatumRecord* one = ProgTbx_DefinedDatum(5);
  const DatumRecord* two = ProgTbx_DefinedDatum(6);
  ASSERT_TRUE(one && two);
  EXPECT_NEAR(one->referenceX, 10, 1e-3);
  EXPECT_NEAR(one->referenceY, 10, 1e-3);
  EXPECT_NEAR(two->referenceX, 110, 1e-3);
}

TEST_F(ToolModes, RollPinOverlayDrawsTheFirstFlanksAsSegmentsAfterTheFourthClick) {
  SetImage(GreyImage(200, 200, [](int, int) { return 0; }));
  Settings().mode = kModeRollPin;
  Settings().rollPinRadius = 10;
  Measure_Start();
  for (NXR_POINT_2Df p : Notch({50, 50})) Click(p.x, p.y);
  int st = 0;
  // The overlay is drawn on a copy, so the current image stays black, and any lit pixel in the
  // copy comes from the overlay.
  ImageBuffer* target = NXR_DuplicateImageBuffer(App_CurrentImage(), &st);
  Measure_DrawOverlay(target);
  auto lit = [&](int x, int y) {
    int st = 0;
    const RgbColor c = NXR_GetPixelColor(target, {x, y}, &st);
    return c.R + c.G + c.B > 0;
  };
  // The first flank was clicked at (80, 50) and (110, 50), so x = 95 is inside the segment and x =
  // 150 is past its end.
  EXPECT_TRUE(lit(95, 50));    // on segment P1-P2
  EXPECT_FALSE(lit(150, 50));  // beyond it: no line across the image
  EXPECT_FALSE(lit(50, 150));
  EXPECT_FALSE(lit(90, 50 + 8));  // the plus of P2 is gone
  NXR_DestroyImageBuffer(target);
}

// ---- area and pathline --------------------------------------------------------------

// The expected count: 4-connected fill from the seed over non-outline
// pixels plus outline pixels touching them.
long long OracleArea(const std::uint8_t* outline, int w, int h, int sx, int sy) {
  // A seed on the outline fills nothing. Otherwise interior pixels are counted when they leave the
  // queue and marked when they enter it, so none is queued twice. Outline pixels are counted on
  // first contact and never queued, so the fill cannot pass through them; the touched marks stop
  // one from counting again when several filled pixels border it.
  if (outline[sy * w + sx]) return 0;
  std::vector<char> seen(static_cast<size_t>(w) * h, 0), touched(seen.size(), 0);
  std::queue<int> q;
  q.push(sy * w + sx);
  seen[sy * w + sx] = 1;
  long long count = 0;
  while (!q.empty()) {
    const int i = q.front();
    q.pop();
    ++count;
    const int x = i % w, y = i / w;
    const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
    for (int k = 0; k < 4; ++k) {
      // The image border ends the fill just as an outline would, so a region that is open there
      // stays finite.
      if (nx[k] < 0 || ny[k] < 0 || nx[k] >= w || ny[k] >= h) continue;
      const int j = ny[k] * w + nx[k];
      if (outline[j]) {
        if (!touched[j]) ++count;
        touched[j] = 1;
      } else if (!seen[j]) {
        seen[j] = 1;
        q.push(j);
      }
    }
  }
  return count;
}

// Adds the drawing of a polygon and its closing through the tool's own dialog. After an accepted
// closing the next click is the seed of the fill; after a refused one it is another vertex.
class Area : public ToolModes {
 protected:
  void Outline(std::initializer_list<NXR_POINT_2Df> vertices, bool accept = true) {
    Settings().mode = kModeArea;
    Measure_Start();
    for (NXR_POINT_2Df p : vertices) {
      Move(p.x, p.y);
      Click(p.x, p.y);
    }
    // Pressing the close button brings up the confirmation, so its answer is installed beforehand.
    plat::test::OnDialog(kAreaCloseDialog, [accept](plat::Window* d) {
      plat::test::Click(plat::test::Control(d, accept ? plat::kIdYes : plat::kIdNo));
    });
    CloseButton();
  }
  void CloseButton() {
    plat::Window* dialog = plat::FindWindow(nullptr, "Area Measurement");
    // A fatal assertion returns from this helper only, which is enough to keep the message from
    // going to a null window; the calling test carries on.
    ASSERT_NE(dialog, nullptr);
    plat::SendMessage(dialog, plat::kWmCommand, kAreaCloseButton, 0);
  }
};

TEST_F(Area, ClosedSquareCountsInteriorAndTouchingOutline) {
  Outline({{10, 10}, {19, 10}, {19, 19}, {10, 19}});
  EXPECT_EQ(AreaTool_IsClosed(), 1);
  // The mask is copied before the seed click because that click ends the measurement, and the
  // comparison count must run on the outline as it was drawn.
  std::vector<std::uint8_t> outline(AreaTool_OutlineMask(), AreaTool_OutlineMask() + 320 * 240);
  Click(15, 15);
  // The interior is 8 x 8 = 64 pixels and each side adds the 8 outline pixels beside it, 32 in
  // all. The four corners touch the interior only diagonally and are left out, so the result is 96
  // and not 100.
  EXPECT_EQ(AreaTool_GetPixelCount(), 96);
  EXPECT_EQ(AreaTool_GetPixelCount(), OracleArea(outline.data(), 320, 240, 15, 15));
  EXPECT_NEAR(Measure_GetResultValue(), 96, 1e-3);
  EXPECT_EQ(Current(), "Area Measurement = " + Formatted(96, kKindArea) + " (pixel^2)");
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_EQ(AreaTool_IsDialogOpen(), 0);
}

TEST_F(Area, OutlineOpenAgainstTheBorderStopsAtTheImageEdges) {
  // A line across the lower left corner, closed back along itself.
  Outline({{0, 50}, {50, 0}});
  std::vector<std::uint8_t> outline(AreaTool_OutlineMask(), AreaTool_OutlineMask() + 320 * 240);
  Click(5, 5);
  EXPECT_EQ(AreaTool_GetPixelCount(), OracleArea(outline.data(), 320, 240, 5, 5));
  // With one outline pixel per column there are 1275 pixels below the diagonal and 51 on it, 1326
  // together. The bounds leave room for a slightly different line drawing but would expose a fill
  // leaking into the rest of the image.
  EXPECT_GT(AreaTool_GetPixelCount(), 1200);
  EXPECT_LT(AreaTool_GetPixelCount(), 1400);
}

TEST_F(Area, NoAtTheConfirmationKeepsEveryVertex) {
  Outline({{10, 10}, {40, 10}, {40, 40}}, false);
  EXPECT_EQ(AreaTool_IsClosed(), 0);
  EXPECT_EQ(Measure_IsMeasuring(), 1);
  // Drawing goes on from the last vertex; closing again is accepted.
  Move(10, 40);
  Click(10, 40);
  plat::test::OnDialog(kAreaCloseDialog,
                       [](plat::Window* d) { plat::test::Click(plat::test::Control(d, plat::kIdYes)); });
  CloseButton();
  // Besides the four vertices, the midpoint of the first side, (25, 10), and that of the closing
  // side, (10, 25), are checked, so both a side drawn before the refusal and the final closing
  // line must be in the mask.
  const std::uint8_t* mask = AreaTool_OutlineMask();
  for (NXR_POINT_2Df p : {NXR_POINT_2Df{10, 10}, {40, 10}, {40, 40}, {10, 40}, {25, 10}, {10, 25}})
    EXPECT_EQ(mask[static_cast<int>(p.y) * 320 + static_cast<int>(p.x)], 1) << p.x << "," << p.y;
  Click(25, 25);
  // 29 x 29 inside and the 4 x 29 outline pixels beside them.
  EXPECT_EQ(AreaTool_GetPixelCount(), 29 * 29 + 4 * 29);
}

TEST_F(Area, CancelAbortsTheMeasurement) {
  Settings().mode = kModeArea;
  Measure_Start();
  Click(10, 10);
  plat::Window* dialog = plat::FindWindow(nullptr, "Area Measurement");
  ASSERT_NE(dialog, nullptr);
  plat::SendMessage(dialog, plat::kWmCommand, plat::kIdCancel, 0);
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_EQ(Current(), "Measurement aborted.");
  EXPECT_EQ(AreaTool_IsDialogOpen(), 0);
}

TEST_F(ToolModes, PathlineLengthAndImage) {
  SetImage(GreyImage(100, 100, [](int, int) { return 0; }));
  Settings().mode = kModePathline;
  auto pixel = [](int x, int y) {
    int st = 0;
    return NXR_GetPixelColor(App_CurrentImage(), {x, y}, &st).R;
  };
  // Two clicks without movement.
  Measure({{10, 10}, {10, 10}});
  EXPECT_EQ(Measure_GetResultValue(), 0);
  EXPECT_EQ(Current(), "Pathline Measurement = " + Formatted(0) + " (pixel)");

  for (int leave : {0, 1}) {
    // Each pass gets a fresh black image, so a path left behind by one pass cannot light the pixel
    // tested in the next.
    SetImage(GreyImage(100, 100, [](int, int) { return 0; }));
    Settings().leaveOnImage = leave;
    // Left on the image, the label it offers is declined.
    if (leave)
      plat::test::OnDialog("AnnotationGetLabelDialogBox",
                           [](plat::Window* d) { plat::test::Click(plat::test::Control(d, plat::kIdCancel)); });
    Measure_Start();
    Click(10, 10);
    for (int x = 11; x <= 40; ++x) {
      Move(static_cast<float>(x), 10);
      // The overlay goes onto the current image itself, so when nothing is to be left, the final
      // pixel check also requires these drawings to be gone again.
      Measure_DrawOverlay(App_CurrentImage());  // as each refresh does
    }
    Move(40, 50);
    Measure_DrawOverlay(App_CurrentImage());
    Click(40, 50);
    // The path runs 30 pixels right and then 40 down, 70 in total. The straight distance between
    // the two clicks is 50, so the result proves that the movement is followed and not just the
    // end points.
    EXPECT_NEAR(Measure_GetResultValue(), 70, 1e-3);
    EXPECT_EQ(pixel(25, 10) > 0, leave == 1) << leave;
  }
}

}  // namespace
}  // namespace app::test
