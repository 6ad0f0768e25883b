// The Miscellaneous tools in a run: taper points saved as datums, parallelism
// and perpendicularity of four datums, and roll pins seated in V-grooves.
#include <cmath>
#include <functional>
#include <tuple>

#include "measstep/misc_fields.h"
#include "measstep/points.h"
#include "measstep/sheet.h"
#include "run_fixture.h"
#include "runtime/options.h"

namespace app {
namespace {

using ::testing::IsEmpty;

// Shared fixture for tools that measure from saved points. A test fills `datums` and `lines` and
// edits the settings, then calls RunStep; step 1 runs `prepare`, which copies both lists into the
// program's tables before the measuring step reads them. Results are then read from the message
// boxes, the data file, the fired outputs and the newest group entry.
class RunMiscTest : public MeasRunTest {
 protected:
  void SetUp() override {
    MeasRunTest::SetUp();
    SendToGroupOne();
    MarkOutputs();
    // The lambda captures `this` and reads the lists when it runs, so a test can assign new
    // `datums` between two runs without installing `prepare` again.
    prepare = [this] {
      for (const auto& [n, x, y] : datums) SaveDatum(n, x, y);
      for (int n : lines) {
        // Line and datum numbers count from 1 and the tables from 0, hence n - 1; a number of 0
        // would wrap to a huge index.
        Measure_Lines().defined[static_cast<size_t>(n - 1)] = 1;
        Measure_Lines().records[static_cast<size_t>(n - 1)].distance = 40.0f * n;
        Measure_Lines().records[static_cast<size_t>(n - 1)].angle = 0.3f * n;
      }
    };
  }
  void TearDown() override {
    // The undefined value is a program option outside the fixture, so a test that changes it has
    // to put it back; the roll pin tests expect -99.99.
    SetUndefinedValue("-99.99");
    MeasRunTest::TearDown();
  }
  static void SaveDatum(int n, float x, float y) {
    ProgTbx_Datums().defined[static_cast<size_t>(n - 1)] = 1;
    ProgTbx_Datums().records[static_cast<size_t>(n - 1)].currentX = x;
    ProgTbx_Datums().records[static_cast<size_t>(n - 1)].currentY = y;
  }
  static void SetUndefinedValue(const std::string& text) {
    auto& field = ProgTbx_Options().undefinedValueText;
    // Clearing first matters when the new text is shorter: "0" copied over "-99.99" would
    // otherwise read "099.99". The copy does not check the length, so the text must fit the field.
    field.fill('\0');
    std::copy(text.begin(), text.end(), field.begin());
  }
  // Returns a separate struct built from the step's fields. Changing it has no effect on the step
  // until SetMisc writes it back, so every edit is a read, change, write sequence.
  MeasMiscSettings Misc() { return ProgTbxMeas_MiscSettings(M()); }
  void SetMisc(const MeasMiscSettings& misc) { ProgTbxMeas_WriteMiscSettings(misc, M()); }

  // A grey image of `w` x `h` with a dark region where `inside` holds.
  template <class Inside>
  static ImageBuffer* Silhouette(int w, int h, Inside inside) {
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(w, h, &st);
    std::vector<unsigned char> pixels;
    // Pixels are stored row by row from y = 0, three equal bytes each, which makes them grey.
    // `inside` gets the column and row as integers; a shape that needs pixel centres must add 0.5
    // itself.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.insert(pixels.end(), 3, inside(x, y) ? 20 : 230);
    NXR_SetImageData(image, pixels.data(), w, h);
    Prepare(image);
    return image;
  }

  std::vector<std::tuple<int, float, float>> datums;  // saved by step 1
  std::vector<int> lines;                             // defined by step 1
};

// ---- taper gauges ---------------------------------------------------------------

class RunTaperTest : public RunMiscTest {
 protected:
  void SetUp() override {
    RunMiscTest::SetUp();
    // 200 px wide at x = 100 narrowing linearly to 100 px at x = 500, centred on y = 240.
    App_ReplaceCurrentImage(Silhouette(640, 480, [](int x, int y) {
      // Half the width at column x. The width falls by 100 px over 400 columns, so at x = 300 it
      // is 200 - 200 * 0.25 = 150 and half is 75.
      const double half = (200.0 - (x - 100) * 100.0 / 400.0) / 2;
      // Testing the pixel centre, y + 0.5, keeps the part symmetric about 240: at x = 300 rows 165
      // to 314 are dark, exactly 150 of them.
      return std::fabs(y + 0.5 - 240) < half;
    }));
    M().measurementCode = 38;
    M().numberRegionsInterest = 1;
    // The widest part covers rows 140 to 339, so the region from 60 to 420 keeps background above
    // and below both edges along the whole taper.
    M().regionLeft[0] = 100, M().regionRight[0] = 500, M().regionBottom[0] = 60, M().regionTop[0] = 420;
    MeasMiscSettings misc = Misc();
    // A width of 150 is reached at x = 300, halfway along, which is where the tests expect the
    // mid-point.
    misc.midPointDatum = 7, misc.taperWidth = 150;  // pixels while the unit is pixel
    SetMisc(misc);
  }
};

TEST_F(RunTaperTest, TheGageLineMidPointBecomesTheDatumAndTheStepOnlyFiresItsFailOutputs) {
  RunStep();
  EXPECT_THAT(BoxTexts(), IsEmpty());
  const DatumRecord* d = ProgTbx_DefinedDatum(7);
  ASSERT_NE(d, nullptr);
  EXPECT_NEAR(d->currentX, 300, 1.0);
  EXPECT_NEAR(d->currentY, 240, 1.0);
  EXPECT_EQ(d->currentAngle, 0);
  // The fail outputs fire even though the search succeeded and the datum was saved, so for this
  // tool they do not tell a good search from a bad one.
  EXPECT_EQ(FiredOutputs(), "fail");
  EXPECT_THAT(DataFileLines(), IsEmpty());
  EXPECT_EQ(Newest().value, -1);  // nothing went to the group
}

TEST_F(RunTaperTest, ASearchThatFailsReportsAndLeavesTheDatumUndefined) {
  // The first region contains x = 300, where the width is 150, so only its narrowness can make the
  // search fail. The second lies wholly inside a band 99 px high, which never reaches 150.
  for (const auto& [name, left, right] : std::vector<std::tuple<std::string, int, int>>{
           {"ROI narrower than 5 px", 300, 303}, {"part that does not taper", 560, 639}}) {
    SCOPED_TRACE(name);
    if (name == "part that does not taper")  // a band of one width from x = 540 on
      App_ReplaceCurrentImage(Silhouette(640, 480, [](int x, int y) { return x >= 540 && std::abs(y - 240) < 50; }));
    M().regionLeft[0] = left, M().regionRight[0] = right;
    datums = {{7, 1, 1}};  // a point from before, which the failed search must not leave
    // Box texts pile up over the runs of one test, so each case counts from here and expects
    // exactly one more.
    const size_t before = BoxTexts().size();
    RunStep();
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back(), "Error locating gage line on horizontal taper.");
    EXPECT_EQ(ProgTbx_DefinedDatum(7), nullptr);
    EXPECT_EQ(FiredOutputs(), "fail");
  }
}

// ---- parallelism and perpendicularity ---------------------------------------------

class RunFormTest : public RunMiscTest {
 protected:
  void SetUp() override {
    RunMiscTest::SetUp();
    UseUnits(kUnitMillimeter, kAngleDegrees, 0.00001f);
    App_ReplaceCurrentImage(Silhouette(1200, 800, [](int, int) { return false; }));
    // Limits are in metres while results are shown in millimetres. At 0.01 mm per pixel the upper
    // limit of 0.2 mm equals 20 px.
    M().minimumValue = 0, M().maximumValue = 0.0002f;  // 0 - 0.2 mm
    MeasMiscSettings misc = Misc();
    misc.definedUsing = kMeasByDatums;
    misc.datumCount = 4;
    misc.datums = {11, 12, 13, 14, 5, 6, 7, 8};
    SetMisc(misc);
  }
  // Points 1 and 2 stay on the level line y = 100 from x = 100 to 500, so only points 3 and 4
  // decide the result. The value is the newest group entry, in millimetres.
  float Measure(int code, NXR_POINT_2Df p3, NXR_POINT_2Df p4) {
    M().measurementCode = code;
    datums = {{11, 100, 100}, {12, 500, 100}, {13, p3.x, p3.y}, {14, p4.x, p4.y}};
    RunStep();
    return Newest().value;
  }
  std::string Line(const char* tool, float value, const char* verdict) {
    return std::string("Gauge - ") + tool + " = " + Formatted(value, kKindLength) + " millimeter  " + verdict;
  }
};

TEST_F(RunFormTest, DeviationOfPointFourAgainstADoublePrecisionOracle) {
  // Code 20 measures parallelism and 19 perpendicularity. In both non-zero cases point 4 is 10 px
  // off the ideal line through point 3, and 10 * 0.01 mm = 0.1 mm, inside the limits.
  for (const auto& [code, p3, p4, expected] : std::vector<std::tuple<int, NXR_POINT_2Df, NXR_POINT_2Df, double>>{
           {20, {100, 200}, {500, 200}, 0.0},
           {20, {100, 200}, {500, 210}, 0.1},
           {19, {100, 200}, {100, 700}, 0.0},
           {19, {100, 200}, {110, 700}, 0.1}}) {
    SCOPED_TRACE(::testing::Message() << code << " " << p4.x << "," << p4.y);
    EXPECT_NEAR(Measure(code, p3, p4), expected, 1e-4);
    EXPECT_EQ(FiredOutputs(), "pass");
  }
  // The last case in the table used code 19, so the newest line names that tool; the extra run
  // below brings back code 20 to check the other name.
  EXPECT_EQ(DataFileLines().back(), Line("Perpendicularity", Newest().value, "PASS"));
  Measure(20, {100, 200}, {500, 210});
  EXPECT_EQ(DataFileLines().back(), Line("Parallelism", Newest().value, "PASS"));
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunFormTest, TheProjectedPointLiesTheDistanceFromPointThreeTowardsPointFour) {
  MeasMiscSettings misc = Misc();
  misc.projectPoint = 1, misc.projectDistance = 0.005f;  // 5 mm = 500 px
  SetMisc(misc);
  M().maximumValue = 1;
  // Against the perpendicular through point 3 (x = 100): the projected
  // point (600, 200) is 5 mm off, not the 9 mm of point 4 itself.
  EXPECT_NEAR(Measure(19, {100, 200}, {1000, 200}), 5.0, 1e-3);
  // Points 3 and 4 together: point 4 stays on the perpendicular through
  // point 3 (moved along angle 0 it would stand 5 mm off).
  EXPECT_NEAR(Measure(19, {300, 200}, {300, 200}), 0.0, 1e-3);
}

TEST_F(RunFormTest, AnUndefinedDatumGivesTheUndefinedValueAndFails) {
  M().measurementCode = 20;
  // With the option "0" the reported value lies inside the limits of 0 to 0.2 mm, yet the verdict
  // must still be a fail. It therefore has to follow from the missing datum, not from comparing
  // the number.
  for (const auto& [option, shown] : std::vector<std::pair<std::string, float>>{{"-99.99", -99.99f}, {"0", 0.0f}}) {
    SetUndefinedValue(option);
    datums = {{11, 100, 100}, {12, 500, 100}, {13, 100, 200}};  // 14 missing
    RunStep();
    EXPECT_FLOAT_EQ(Newest().value, shown);
    EXPECT_EQ(Newest().verdict, 0);
    EXPECT_EQ(FiredOutputs(), "fail");
    EXPECT_EQ(DataFileLines().back(), Line("Parallelism", shown, "FAIL"));
  }
}

// ---- roll pins ------------------------------------------------------------------

class RunRollPinTest : public RunMiscTest {
 protected:
  void SetUp() override {
    RunMiscTest::SetUp();
    UseUnits(kUnitMillimeter, kAngleDegrees, 0.0001f);  // 0.1 mm per pixel
    // The image is plain background because this tool works from datums or lines; nothing needs to
    // be found in it.
    App_ReplaceCurrentImage(Silhouette(800, 480, [](int, int) { return false; }));
    M().measurementCode = 46;
    M().minimumValue = 0, M().maximumValue = 1;
    MeasMiscSettings misc = Misc();
    misc.definedUsing = kMeasByDatums;
    misc.datumCount = 8;
    misc.datums = {1, 2, 3, 4, 5, 6, 7, 8};
    // The radius is in metres: 0.002 m is 2 mm, or 20 px at this scale.
    misc.rollPinRadius = 0.002f;
    SetMisc(misc);
    // Two symmetric 90-degree V-grooves opening upwards, vertices (100, 100)
    // and (600, 100); the flank points lie at unequal heights, so the chord
    // from point 1 to point 3 is not level.
    datums = {{1, 80, 120}, {2, 60, 140}, {3, 130, 130}, {4, 150, 150},
              {5, 580, 120}, {6, 560, 140}, {7, 630, 130}, {8, 650, 150}};
  }
};

TEST_F(RunRollPinTest, CentreMaximumAndMinimumDistancesOfTwoPinsInVGrooves) {
  // The vertices are 500 px apart, so the centres are 50 mm apart. Distance 1 adds a 2 mm radius
  // at each end, giving 54, and distance 2 takes both away, giving 46. Both pins sit at the same
  // height, so the vertical distance is 0.
  for (const auto& [distance, returned, expected, name] : std::vector<std::tuple<int, int, double, std::string>>{
           {0, 0, 50.0, "Roll Pin Distance (Horizontal distance)"},
           {1, 0, 54.0, "Roll Pin Distance (Horizontal distance)"},
           {2, 0, 46.0, "Roll Pin Distance (Horizontal distance)"},
           {0, 1, 0.0, "Roll Pin Distance (Vertical distance)"},
           {0, 2, 50.0, "Roll Pin Distance"}}) {
    SCOPED_TRACE(::testing::Message() << distance << " " << returned);
    MeasMiscSettings misc = Misc();
    misc.rollPinDistance = distance;
    SetMisc(misc);
    M().returnedValueSelector = returned;
    RunStep();
    EXPECT_NEAR(Newest().value, expected, 1e-3);
    EXPECT_EQ(DataFileLines().back(),
              "Gauge - " + name + " = " + Formatted(Newest().value, kKindLength) + " millimeter  PASS");
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunRollPinTest, CentresAreSavedAsDatumsWhereThePinsSit) {
  MeasMiscSettings misc = Misc();
  misc.saveCentres = 1, misc.centreDatum1 = 15, misc.centreDatum2 = 16;
  SetMisc(misc);
  RunStep();
  // A pin of radius 20 px in a 90-degree groove sits 20 * sqrt(2) px above the vertex.
  const double lift = 20 * std::sqrt(2.0);
  const DatumRecord* c1 = ProgTbx_DefinedDatum(15);
  const DatumRecord* c2 = ProgTbx_DefinedDatum(16);
  ASSERT_TRUE(c1 && c2);
  EXPECT_NEAR(c1->currentX, 100, 1e-3);
  EXPECT_NEAR(c1->currentY, 100 + lift, 1e-3);
  EXPECT_NEAR(c2->currentX, 600, 1e-3);
  EXPECT_NEAR(c2->currentY, 100 + lift, 1e-3);
}

TEST_F(RunRollPinTest, MissingInputsFailWithTheUndefinedValue) {
  struct Case {
    std::string name;
    std::function<void(MeasMiscSettings&)> change;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"radius 0", [](MeasMiscSettings& m) { m.rollPinRadius = 0; }, "Invalid radius defined for Roll Pin Distance."},
      {"seven datums", [](MeasMiscSettings& m) { m.datumCount = 7; },
       "Error carrying out the Roll Pin Distance measurement."},
      {"returned distance 3", [](MeasMiscSettings& m) { m.rollPinDistance = 3; },
       "Error carrying out the Roll Pin Distance measurement."},
      {"undefined Line #7", [](MeasMiscSettings& m) {
         m.definedUsing = kMeasByLines, m.lineCount = 4, m.lines = {1, 2, 7, 4}, m.centreCount = 2,
         m.centres = {1, 5, 0, 0};
       }, "Line #7 not defined."}};
  lines = {1, 2, 4};
  const MeasMiscSettings base = Misc();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from `base` each time keeps one case's change from reaching the next; a radius of 0
    // left over would hide the later messages.
    MeasMiscSettings misc = base;
    c.change(misc);
    SetMisc(misc);
    const size_t before = BoxTexts().size();
    RunStep();
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_GT(boxes.size(), before);
    // Looks at the first new box, since a failing run may add more than one.
    EXPECT_EQ(boxes[before], c.message);
    EXPECT_FLOAT_EQ(Newest().value, -99.99f);
    EXPECT_EQ(FiredOutputs(), "fail");
  }
}

TEST_F(RunRollPinTest, ADatumSavedAtAnotherStagePositionMovesByTheTravel) {
  // Datum 1 saved with the stage at X 0.001 m, the program at X 0: with
  // sign +1 the point lies 10 px towards smaller x.
  const MeasStageTravel travel = ProgTbxMeas_StageTravel();
  // No step runs here, so `prepare` never fills the table and the datum is written by hand. At
  // 0.0001 m per pixel a travel of 0.001 m is 10 px, which takes x from 80 to 70; y has no travel
  // and stays at 120.
  ProgTbx_Datums().defined[0] = 1;
  ProgTbx_Datums().records[0].currentX = 80, ProgTbx_Datums().records[0].currentY = 120;
  ProgTbx_Datums().records[0].currentStage[0] = 0.001f;
  int defined = 0;
  const NXR_POINT_2Df p = ProgTbxMeas_DatumPoint(travel, 1, &defined);
  EXPECT_EQ(defined, 1);
  EXPECT_NEAR(p.x, 70, 1e-3);
  EXPECT_NEAR(p.y, 120, 1e-3);
}

}  // namespace
}  // namespace app
