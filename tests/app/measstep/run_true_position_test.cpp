// Code 47 in a run: a cylindrical feature against its nominal point, a
// non-circular one against its nominal line, undefined datums, and the
// nominal point saved as a datum.
#include <cmath>
#include <numbers>

#include "measstep/true_position.h"
#include "run_fixture.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Code 47 is exercised through whole runs: settings go into the step, datum positions go into the
// shared datum table, and the results are read back from the newest value, the last data file
// line, the message boxes and the outputs. A test fills `datums`, passes its settings to Use and
// then calls RunStep. The positions travel through the prepare hook because the start of a run
// clears the table, so values planted earlier would be lost. `datums` itself survives between
// runs, which lets one test try several settings on the same points.
class RunTruePositionTest : public MeasRunTest {
 protected:
  void SetUp() override {
    MeasRunTest::SetUp();
    SendToGroupOne();
    M().measurementCode = 47;
    // The lambda reads `datums` when it is called, not here, so a test can fill or replace the
    // list after SetUp. It sets only the defined flag and the position; the angle is left alone.
    prepare = [this] {
      for (const Datum& d : datums) {
        // Datum numbers start at 1 and the table at 0, so datum 3 lands at index 2. A number below
        // 1 in `datums` would index outside the arrays.
        ProgTbx_Datums().defined[static_cast<size_t>(d.n - 1)] = 1;
        ProgTbx_Datums().records[static_cast<size_t>(d.n - 1)].currentX = d.x;
        ProgTbx_Datums().records[static_cast<size_t>(d.n - 1)].currentY = d.y;
      }
    };
  }
  // The settings as the page would write them.
  void Use(const MeasTruePosition& settings) { ProgTbxMeas_WriteTruePosition(settings, M()); }
  // The empty check matters because back() on an empty list is undefined; with no line written, a
  // comparison fails normally instead.
  std::string Line() { return DataFileLines().empty() ? "" : DataFileLines().back(); }

  struct Datum {
    int n;
    float x, y;
  };
  std::vector<Datum> datums;
};

// Millimetres at 10 microns a pixel: 4 pixels are 0.04 mm.
TEST_F(RunTruePositionTest, ACylindricalFeatureIsJudgedByTwiceItsDistance) {
  UseUnits(kUnitMillimeter, kAngleDegrees, 0.00001f);
  datums = {{1, 100, 100}, {2, 204, 100}};
  MeasTruePosition t;
  t.originDatum = 1, t.actualDatum = 2;
  t.basicX = 0.001f, t.basicY = 0;  // 1 mm: nominal at (200, 100)
  // The tolerances are in metres. The measured 0.08 mm lies under 0.0001 m, which is 0.1 mm, and
  // over 0.00007 m, which is 0.07 mm, so one geometry gives both verdicts.
  for (const auto& [tolerance, verdict] : {std::pair{0.0001f, "PASS"}, std::pair{0.00007f, "FAIL"}}) {
    t.tolerance = tolerance;
    Use(t);
    RunStep();
    EXPECT_NEAR(Newest().value, 0.08, 1e-5);
    EXPECT_NEAR(Newest().upper, tolerance * 1000, 1e-6);
    EXPECT_EQ(Newest().nominal, 0);
    EXPECT_EQ(Newest().lower, 0);
    EXPECT_EQ(Line(), "Gauge - True Position = " + Formatted(Newest().value, kKindLength) + " millimeter  " + verdict);
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(RunTruePositionTest, APolarNominalPointLiesAtItsRadiusAndAngleFromTheOffsetCentre) {
  datums = {{3, 100, 100}};
  MeasTruePosition t;
  t.coordinates = 1, t.centreDatum = 3, t.actualDatum = 4;
  t.centreOffsetX = 10, t.centreOffsetY = -5, t.radius = 50;
  t.angle = static_cast<float>(std::numbers::pi / 3);
  // The offset moves the centre from (100, 100) to (110, 95), and the radius is then laid off from
  // there: 110 + 25 = 135 and 95 + 43.3 = 138.3.
  const double nx = 110 + 50 * std::cos(std::numbers::pi / 3), ny = 95 + 50 * std::sin(std::numbers::pi / 3);
  // The actual point is 3 and 4 pixels off the nominal one, a distance of exactly 5, so the
  // expected value does not depend on the angle.
  datums.push_back({4, static_cast<float>(nx + 3), static_cast<float>(ny - 4)});
  t.tolerance = 10;
  Use(t);
  RunStep();
  EXPECT_NEAR(Newest().value, 10, 1e-3);  // 2 x 5 pixels
  EXPECT_THAT(Line(), HasSubstr(" pixel  PASS"));
}

TEST_F(RunTruePositionTest, ANonCircularPointIsJudgedAgainstHalfTheTolerance) {
  UseUnits(kUnitMillimeter, kAngleDegrees, 0.00001f);
  datums = {{1, 100, 100}, {2, 500, 100}, {3, 300, 104}};
  MeasTruePosition t;
  t.featureKind = 1, t.lineDatum1 = 1, t.lineDatum2 = 2;
  t.actualDefinition = 0, t.pointDatums[0] = 3;
  // The point lies 4 pixels off the line y = 100, which is 0.04 mm and is not doubled. Half of 0.1
  // mm is 0.05 and passes; half of 0.07 mm is 0.035 and fails.
  for (const auto& [tolerance, verdict] : {std::pair{0.0001f, "PASS"}, std::pair{0.00007f, "FAIL"}}) {
    t.tolerance = tolerance;
    Use(t);
    RunStep();
    EXPECT_NEAR(Newest().value, 0.04, 1e-5);
    EXPECT_NEAR(Newest().upper, tolerance * 500, 1e-6);
    EXPECT_THAT(Line(), HasSubstr(std::string(" millimeter  ") + verdict));
  }
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

// The offset never points towards smaller x: a line straight up or down is
// offset to the right, a horizontal one upwards.
TEST_F(RunTruePositionTest, TheLineOffsetTurnsAwayFromSmallerX) {
  struct Case {
    Datum a1, a2, onNominal;
  };
  // Each line appears twice with its end points swapped, so an offset that followed the direction
  // from the first datum to the second would miss the third point in one case of each pair, by 20
  // pixels.
  const Case cases[] = {{{1, 100, 100}, {2, 100, 300}, {3, 110, 200}},
                        {{1, 100, 300}, {2, 100, 100}, {3, 110, 200}},
                        {{1, 100, 100}, {2, 300, 100}, {3, 200, 110}},
                        {{1, 300, 100}, {2, 100, 100}, {3, 200, 110}}};
  MeasTruePosition t;
  t.featureKind = 1, t.lineDatum1 = 1, t.lineDatum2 = 2, t.pointDatums[0] = 3;
  t.lineOffset = 10, t.tolerance = 0.01f;
  // One write of the settings serves all four cases, since only the datum positions change and the
  // hook picks those up at each run.
  Use(t);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a2.x << "," << c.a2.y);
    datums = {c.a1, c.a2, c.onNominal};
    RunStep();
    EXPECT_NEAR(Newest().value, 0, 1e-3);
    EXPECT_THAT(Line(), HasSubstr("  PASS"));
  }
}

TEST_F(RunTruePositionTest, TwoPointsGiveTheFartherAndFourTheFartherMidpoint) {
  // A polar nominal line through (100, 100) + (0, 20) at 0 radians: y = 120.
  datums = {{1, 100, 100}, {2, 50, 123}, {3, 80, 114}, {4, 60, 130}, {5, 90, 110}};
  MeasTruePosition t;
  t.featureKind = 1, t.coordinates = 1, t.lineCentreDatum = 1, t.lineOffsetY = 20, t.lineAngle = 0;
  t.pointDatums = {2, 3, 4, 5, 1, 1, 1, 1, 1, 1};
  t.tolerance = 100;
  // Definition 0 uses the first point alone, 123 - 120 = 3. Definition 1 takes the larger of 3 and
  // |114 - 120| = 6. Definition 2 pairs the points before measuring.
  for (const auto& [definition, expected] : {std::pair{0, 3.0}, std::pair{1, 6.0}, std::pair{2, 1.5}}) {
    t.actualDefinition = definition;
    Use(t);
    RunStep();
    // Midpoints (65, 118.5) and (75, 120): the larger is 1.5.
    EXPECT_NEAR(Newest().value, expected, 1e-3) << definition;
  }
  // A feature kind other than 0 runs the non-circular tool.
  t.featureKind = 7, t.actualDefinition = 0;
  Use(t);
  RunStep();
  EXPECT_NEAR(Newest().value, 3, 1e-3);
}

TEST_F(RunTruePositionTest, AnUndefinedActualDatumGivesTheUndefinedValueAndFails) {
  datums = {{1, 100, 100}, {2, 300, 100}};
  MarkOutputs();
  MeasTruePosition t;
  t.originDatum = 1, t.actualDatum = 9, t.basicX = 5, t.basicY = 7;
  t.saveAsDatum = 1, t.datumToSave = 12;
  t.tolerance = 1000;
  Use(t);
  RunStep();
  // The tolerance of 1000 is far wider than any distance here, so the failure comes from the
  // undefined value and not from a tight limit.
  EXPECT_FLOAT_EQ(Newest().value, -99.99f);
  EXPECT_THAT(Line(), HasSubstr("True Position = " + Formatted(-99.99f, kKindLength) + " pixel  FAIL"));
  EXPECT_EQ(FiredOutputs(), "fail");
  EXPECT_THAT(BoxTexts(), IsEmpty());
  // The nominal point is kept all the same, with both angles 0.
  const DatumRecord& saved = ProgTbx_Datums().records[11];
  EXPECT_EQ(ProgTbx_Datums().defined[11], 1);
  EXPECT_FLOAT_EQ(saved.currentX, 105);
  EXPECT_FLOAT_EQ(saved.currentY, 107);
  EXPECT_EQ(saved.currentAngle, 0);

  // The save settings from the first half stay in `t`, so the check on datum 12 below shows that
  // this kind ignores them. Unlike the cylindrical kind, it also reports the undefined datum in a
  // message box.
  t.featureKind = 1, t.lineDatum1 = 1, t.lineDatum2 = 2, t.pointDatums[0] = 9;
  Use(t);
  RunStep();
  EXPECT_FLOAT_EQ(Newest().value, -99.99f);
  EXPECT_THAT(Line(), HasSubstr(" pixel  FAIL"));
  EXPECT_THAT(BoxTexts(), ElementsAre("Datum is not defined."));
  EXPECT_EQ(FiredOutputs(), "fail");
  EXPECT_EQ(ProgTbx_Datums().defined[11], 0);  // the run start cleared it; this kind saves none
}

TEST_F(RunTruePositionTest, DatumNumbersOutsideTheTableAreUndefined) {
  datums = {{1, 100, 100}};
  MeasTruePosition t;
  // Numbers run from 1 to 500, so 501 is the first one past the end and must be treated like a
  // datum that was not found.
  t.originDatum = 1, t.actualDatum = 501;
  t.saveAsDatum = 1, t.datumToSave = 0;  // nothing to save into
  t.tolerance = 1000;
  Use(t);
  RunStep();
  EXPECT_FLOAT_EQ(Newest().value, -99.99f);
  EXPECT_THAT(Line(), HasSubstr("FAIL"));
}

}  // namespace
}  // namespace app
