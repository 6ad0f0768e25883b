// Five-axis stages: the correction file "qnZozuza.5ac" with its messages,
// the correction against a plain linear interpolation (clamped at the ends)
// as reference, the C.O.R. and chuck-offset transforms in both angle units,
// the Go All's switches through a recording controller, and the settings
// dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/session.h"
#include "config_fixture.h"
#include "motion/dispatch.h"
#include "motion/five_axis.h"
#include "motion/ids.h"
#include "motion/motion_control.h"
#include "motion/move_workers.h"
#include "motion/program_hooks.h"
#include "nxr/lifecycle.h"
#include "nxr/presence.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "recording_driver.h"
#include "settings/units.h"
#include "support/image_fixtures.h"

namespace app {
namespace motiontest {
namespace {

namespace t = plat::test;

// Checks the five-axis module from its correction text to the targets sent to a driver. Text is
// read into a table, the table is installed, settings are stored, and a transform then changes an
// array of axis targets in place, which is compared with values worked out separately. The
// transforms take their targets in metres, rotary ones included, hence the factor here; the Go All
// test passes millimetres and degrees. Table, settings and units are state shared by the tests, so
// FiveAxis resets them before and after each one. The final test copies and stores settings from
// two threads.
constexpr float kDegreesPerMetre = 39.37008f;  // one inch of a rotary axis is one degree
constexpr const char* kCaption = "5-Axis Transforms Settings";

// The reference: straight lines between the points, the end values outside.
double Interp(const std::vector<double>& xs, const std::vector<double>& ys, double x) {
  // These two returns also keep the search below inside the vectors: past them x lies strictly
  // between the first and last point. A curve of one point is caught here too.
  if (x <= xs.front()) return ys.front();
  if (x >= xs.back()) return ys.back();
  size_t i = 1;
  while (x > xs[i]) ++i;
  // With points (0, 0) and (10, 4), x = 5 gives 0 + 4 * 5 / 10 = 2. The xs must rise strictly, or
  // the divisor could be 0.
  return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
}

// One Z level of the correction in the file's own units. dx[j] and dy[j] belong to a[j], so the
// three vectors must be equally long.
struct Curve {
  double z;
  std::vector<double> a, dx, dy;
};

// The file's text: header lines, then each curve's Z and its point lines.
std::string FileText(double lengthScale, double xScale, double yScale, const std::vector<Curve>& curves) {
  std::string text = "1\n0.0\n";
  // The number of points is written once, from the first curve, so there must be at least one
  // curve and all must have the same number of points. Nine digits are enough to bring a float
  // back exactly.
  text += plat::FormatC("%.9g\n%.9g\n%.9g\n%zu\n%zu\n", lengthScale, xScale, yScale, curves.size(),
                        curves[0].a.size());
  for (const Curve& c : curves) {
    text += plat::FormatC("%.9g\n", c.z);
    for (size_t j = 0; j < c.a.size(); ++j) text += plat::FormatC("  %.9g %.9g\t%.9g\n", c.a[j], c.dx[j], c.dy[j]);
  }
  return text;
}

std::vector<float> Targets() { return std::vector<float>(20, 0.0f); }

// Sets up the stage configuration and clears the module's five-axis state around each test. The
// helpers work on that state directly, Program() and Machine() returning copies taken at the call.
class FiveAxis : public StageConfiguration {
 protected:
  void SetUp() override {
    StageConfiguration::SetUp();
    if (!NXR_IsLibraryInitialized()) {
      ASSERT_EQ(NXR_Initialize(), 0);
    }
    Units_InitAngleConstants();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    Reset();
  }
  void TearDown() override {
    Reset();
    MotionControl_SetProgramHooks(MotionControlProgramHooks{});
    Session_SetRunState(kRunStopped);
    MotionControl_SetDefaultStageModel();
    StageConfiguration::TearDown();
  }
  // Runs at both ends of a test. Default settings are not all zero: apply starts at 1, which the
  // dialog tests rely on by leaving it unset.
  static void Reset() {
    MotionControl_FreeFiveAxisCorrection();
    MotionControl_StoreFiveAxisSettings(FiveAxisSettings{}, FiveAxisMachineSettings{});
    MotionControl_ResetFiveAxisDialogForTest();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  }
  // Binary mode keeps the line ends as given. The stream is a temporary, so the file is closed and
  // complete when the statement ends.
  void WriteRoot(const std::string& text) const { std::ofstream(root / "qnZozuza.5ac", std::ios::binary) << text; }
  static FiveAxisSettings Program() { return MotionControl_CopyFiveAxisSettings(); }
  static FiveAxisMachineSettings Machine() { return MotionControl_FiveAxisMachineSettings(); }
  static void Store(const FiveAxisSettings& p, const FiveAxisMachineSettings& m) {
    MotionControl_StoreFiveAxisSettings(p, m);
  }
};

// ---- the file ---------------------------------------------------------------------

TEST_F(FiveAxis, EachFaultOfTheFileHasItsMessageAndLoadsNothing) {
  const std::string head = "1\n0.5\n1\n1\n1\n";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "Error reading 5-Axis Correction file; line #1"},
      {"0\n", ""},  // switched off: nothing loaded, nothing said
      {"2\n0\n1\n", ""},
      {"off\n", ""},
      {"1\n", "Error reading 5-Axis Correction file; line #2"},
      {"1\n0\n", "Error reading 5-Axis Correction file; line #3"},
      {"1\n0\nabc\n1\n1\n", "Error reading 5-Axis Correction file; line #3"},
      {"1\n0\n1\nnan\n1\n", "Error reading 5-Axis Correction file; line #4"},
      {"1\n0\n1\n1\ninf\n", "Error reading 5-Axis Correction file; line #5"},
      {head, "Error reading 5-Axis Correction file; line #6"},
      {head + "0\n2\n", "5-Axis Correction: Invalid number of Z curves"},
      {head + "-3\n2\n", "5-Axis Correction: Invalid number of Z curves"},
      {head + "1\n", "Error reading 5-Axis Correction file; line #7"},
      {head + "1\n1\n", "5-Axis Correction: Invalid number of angular points"},
      {head + "1001\n1000\n", "5-Axis Correction startup procedure - Memory Allocation Error."},
      {head + "2000000000\n2\n", "5-Axis Correction startup procedure - Memory Allocation Error."},
      {head + "2\n2\n", "Error reading 5-Axis Correction file; line #8"},
      {head + "2\n2\n0\n0 0 0\n", "Error reading 5-Axis Correction file; line #10"},
      {head + "2\n2\n0\n0 0 0\n1 0\n", "Error reading 5-Axis Correction file; line #10"},
      {head + "2\n2\n0\n0 0 0\n1 0 -nan\n", "Error reading 5-Axis Correction file; line #10"},
      {head + "2\n2\n0\n0 0 0\n1 0 1e39\n", "Error reading 5-Axis Correction file; line #10"},
      {head + "2\n2\n0\n0 0 0\n0 1 1\n", "The 5-Axis Correction data is not in order of increasing A values; line #10"},
      {head + "2\n2\n0\n0 0 0\n1 0 0\n0\n", "The 5-Axis Correction data is not in order of increasing Z values; line #11"},
      {head + "2\n2\n5\n0 0 0\n1 0 0\n-1\n", "The 5-Axis Correction data is not in order of increasing Z values; line #11"},
      {head + "2\n2\n0\n0 0 0\n1 0 0\n1\n0 0 0\n", "Error reading 5-Axis Correction file; line #13"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const FiveAxisCorrectionRead read = MotionControl_ReadFiveAxisCorrectionText(c.text);
    EXPECT_EQ(read.message, c.message);
    EXPECT_EQ(read.table.loaded, 0);
  }
}

TEST_F(FiveAxis, AWholeFileIsScaledAndLoaded) {
  // Mixes both kinds of line end. The third line, 0.001, scales Z and the errors as they are read:
  // 10 becomes 0.01 and 3 becomes 0.003. The X and Y factors 2 and 0.5 are only kept in the table;
  // had 2 been multiplied in, dx[1] would be 0.006.
  const std::string text = "1\r\n7.5\r\n0.001\r\n2\r\n0.5\r\n2\r\n3\r\n 10 \r\n-90 1 2\r\n0 3 4\r\n90 5 6\r\n"
                           "20\n-90 0 0\n0 0 0\n90 -1 -2\n";
  const FiveAxisCorrectionRead read = MotionControl_ReadFiveAxisCorrectionText(text);
  EXPECT_EQ(read.message, "");
  const FiveAxisCorrectionTable& t = read.table;
  EXPECT_EQ(t.loaded, 1);
  EXPECT_EQ(t.fileOn, 1);
  EXPECT_FLOAT_EQ(t.xScale, 2.0f);
  EXPECT_FLOAT_EQ(t.yScale, 0.5f);
  ASSERT_EQ(t.z.size(), 2u);
  EXPECT_FLOAT_EQ(t.z[0], 0.01f);
  EXPECT_FLOAT_EQ(t.z[1], 0.02f);
  ASSERT_EQ(t.curves.size(), 2u);
  EXPECT_EQ(t.curves[0].angles, (std::vector<float>{-90.0f, 0.0f, 90.0f}));  // angles are not lengths
  EXPECT_FLOAT_EQ(t.curves[0].dx[1], 0.003f);
  EXPECT_FLOAT_EQ(t.curves[1].dy[2], -0.002f);
}

TEST_F(FiveAxis, TheFileIsReadOnlyOnAStageOfFiveAxesAndItsErrorsAreShown) {
  // This text has one angular point, which is an error, so a stage of four axes that read the file
  // would bring up a box.
  WriteRoot("1\n0\n1\n1\n1\n1\n1\n");
  MotionControl_Config().axisCount = 4;
  MotionControl_LoadFiveAxisCorrection();  // no box: the responder would fail the test
  EXPECT_TRUE(Boxes().empty());

  MotionControl_Config().axisCount = 5;
  t::Answer("messagebox", 1);
  MotionControl_LoadFiveAxisCorrection();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "5-Axis Correction: Invalid number of angular points");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  EXPECT_EQ(MotionControl_IsFiveAxisCorrectionLoaded(), 0);

  WriteRoot("1\n0\n1\n1\n1\n1\n2\n0\n0 0 0\n1 0 0\n");
  MotionControl_LoadFiveAxisCorrection();
  EXPECT_EQ(MotionControl_IsFiveAxisCorrectionLoaded(), 1);
  EXPECT_EQ(Boxes().size(), 1u);
  MotionControl_FreeFiveAxisCorrection();
  EXPECT_EQ(MotionControl_IsFiveAxisCorrectionLoaded(), 0);
}

// ---- the correction ----------------------------------------------------------------

TEST_F(FiveAxis, TheCorrectionFollowsTheReferenceInsideAndClampsOutside) {
  std::mt19937 rng(79);
  std::uniform_real_distribution<double> error(-50.0, 50.0);
  const std::vector<double> zs = {0.0, 10.0, 25.0, 40.0};  // millimetres in the file
  const std::vector<double> angles = {-90.0, -10.0, 0.0, 45.0, 180.0};
  std::vector<Curve> curves;
  for (double z : zs) {
    Curve c{z, angles, {}, {}};
    for (size_t j = 0; j < angles.size(); ++j) {
      c.dx.push_back(error(rng));
      c.dy.push_back(error(rng));
    }
    curves.push_back(c);
  }
  const double lengthScale = 0.001, xScale = 1.5, yScale = -0.75;
  FiveAxisCorrectionRead read = MotionControl_ReadFiveAxisCorrectionText(FileText(lengthScale, xScale, yScale, curves));
  ASSERT_EQ(read.message, "");
  MotionControl_SetFiveAxisCorrectionForTest(read.table);
  FiveAxisMachineSettings m;
  m.correctionsOn = 1;
  Store(FiveAxisSettings{}, m);

  // Inside, on the points, below the first Z and angle, above the last.
  std::uniform_real_distribution<double> angle(-120.0, 210.0), height(-0.01, 0.05);
  // Angle in degrees and Z in metres. The named pairs are a point of the table, the first angle
  // below the first Z, the last point, both beyond the end, and an angle before the first with Z
  // between two curves; the random ranges also run past every end.
  std::vector<std::pair<double, double>> at = {{0.0, 0.0}, {-90.0, -0.01}, {180.0, 0.04}, {300.0, 0.1}, {-200.0, 0.02}};
  for (int k = 0; k < 200; ++k) at.push_back({angle(rng), height(rng)});
  for (const auto& [degrees, z] : at) {
    SCOPED_TRACE(plat::FormatC("angle %.3f, z %.4f", degrees, z));
    std::vector<float> targets = Targets();
    targets[0] = 0.1f;
    targets[1] = -0.2f;
    targets[3] = static_cast<float>(degrees / kDegreesPerMetre);
    // Turned back from the rounded float rather than taken from degrees, so that rounding on the
    // way to metres does not count as an error of the correction.
    const double theta = static_cast<double>(targets[3] * kDegreesPerMetre);
    std::vector<double> xAtZ, yAtZ, zm;
    for (const Curve& c : curves) {
      // First along the angle within each curve, then, below, along Z between the curves' results;
      // each step clamps on its own.
      xAtZ.push_back(Interp(c.a, c.dx, theta) * lengthScale);
      yAtZ.push_back(Interp(c.a, c.dy, theta) * lengthScale);
      zm.push_back(c.z * lengthScale);
    }
    MotionControl_ApplyFiveAxisCorrection(static_cast<float>(z), targets.data());
    // The interpolated error times its scale is taken off the target: an error of 10 mm with
    // xScale 1.5 moves X from 0.1 to 0.085 m.
    EXPECT_NEAR(targets[0], 0.1 - xScale * Interp(zm, xAtZ, z), 1e-6);
    EXPECT_NEAR(targets[1], -0.2 - yScale * Interp(zm, yAtZ, z), 1e-6);
    EXPECT_EQ(targets[2], 0.0f);
  }
}

TEST_F(FiveAxis, TheCorrectionNeedsTheFileAndItsSwitch) {
  // One curve is enough, with the same X error at both angles: 1 * 0.001 m, taken off a target of
  // 0, gives -0.001 at whatever angle.
  const std::vector<Curve> curves = {{0.0, {0.0, 10.0}, {1.0, 1.0}, {2.0, 2.0}}};
  FiveAxisCorrectionTable table = MotionControl_ReadFiveAxisCorrectionText(FileText(0.001, 1, 1, curves)).table;
  FiveAxisMachineSettings m;
  m.correctionsOn = 1;
  const struct {
    const char* name;
    int loaded, correctionsOn;
    float x;
  } cases[] = {{"loaded and on", 1, 1, -0.001f}, {"switched off", 1, 0, 0.0f}, {"not loaded", 0, 1, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    table.loaded = c.loaded;
    MotionControl_SetFiveAxisCorrectionForTest(table);
    m.correctionsOn = c.correctionsOn;
    Store(FiveAxisSettings{}, m);
    std::vector<float> targets = Targets();
    MotionControl_ApplyFiveAxisCorrection(0.0f, targets.data());
    EXPECT_FLOAT_EQ(targets[0], c.x);
  }
}

// The table's angles are in the current angle unit: the same table written
// in radians gives the same correction at the same turn.
TEST_F(FiveAxis, TheTablesAnglesAreInTheCurrentAngleUnit) {
  FiveAxisMachineSettings m;
  m.correctionsOn = 1;
  Store(FiveAxisSettings{}, m);
  const double toRadians = 3.14159265358979 / 180.0;
  float corrected[2] = {};
  for (int unit : {kAngleDegrees, kAngleRadians}) {
    const double f = unit == kAngleDegrees ? 1.0 : toRadians;
    const std::vector<Curve> curves = {{0.0, {0.0, 90.0 * f}, {0.0, 10.0}, {0.0, 0.0}}};
    // Read while degrees are still the unit in both passes, so the angles are kept as written and
    // get their meaning from the unit in force when the correction is applied.
    MotionControl_SetFiveAxisCorrectionForTest(
        MotionControl_ReadFiveAxisCorrectionText(FileText(0.001, 1, 1, curves)).table);
    Units_SetUnits(kUnitMillimeter, unit);
    std::vector<float> targets = Targets();
    // Both passes turn by the same 30 degrees. A third of the way to 90 degrees the error is 10 /
    // 3 mm. If the second pass looked up 30 instead of 0.5236, it would lie beyond the last angle,
    // 1.5708, and clamp to 10 mm.
    targets[3] = 30.0f / kDegreesPerMetre;
    MotionControl_ApplyFiveAxisCorrection(0.0f, targets.data());
    corrected[unit == kAngleDegrees ? 0 : 1] = targets[0];
  }
  EXPECT_NEAR(corrected[0], -0.01 / 3, 1e-7);
  EXPECT_NEAR(corrected[1], corrected[0], 1e-7);
}

// ---- the C.O.R. and chuck-offset transforms ------------------------------------------

TEST_F(FiveAxis, TheRotationTransformShiftsXYByTheTurnAboutTheOffsetInEitherAngleUnit) {
  // The expected shifts follow dX = X (1 - cos) - Y sin and dY = Y (1 - cos) + X sin. For half a
  // turn cos is -1 and sin 0, so (0.01, 0.005) gives (0.02, 0.01); for a quarter turn (0.01, 0)
  // gives (0.01, 0.01). A cross-polarity switch turns the sign of one shift in the last two rows.
  const struct {
    const char* name;
    int corOn, reverseXY, reverseYX;
    double corX, corY, degrees;
    double dX, dY;
  } cases[] = {
      {"10 mm at 90 degrees", 1, 0, 0, 0.01, 0.0, 90.0, 0.01, 0.01},
      {"Y offset at 90 degrees", 1, 0, 0, 0.0, 0.01, 90.0, -0.01, 0.01},
      {"half a turn", 1, 0, 0, 0.01, 0.005, 180.0, 0.02, 0.01},
      {"no offset", 1, 0, 0, 0.0, 0.0, 90.0, 0.0, 0.0},
      {"switched off", 0, 0, 0, 0.01, 0.0, 90.0, 0.0, 0.0},
      {"XY cross-polarity reverses Y", 1, 1, 0, 0.01, 0.0, 90.0, 0.01, -0.01},
      {"YX cross-polarity reverses X", 1, 0, 1, 0.01, 0.0, 90.0, -0.01, 0.01},
  };
  // The unit must make no difference: the turn is given as a length on the axis, and the sine and
  // cosine have to come out alike in all three.
  for (int unit : {kAngleDegrees, kAngleRadians, kAngleDms})
    for (const auto& c : cases) {
      SCOPED_TRACE(plat::FormatC("%s, angle unit %d", c.name, unit));
      Units_SetUnits(kUnitMillimeter, unit);
      FiveAxisSettings p;
      // Despite its name this is the switch of the C.O.R. transform; with it at 0 the offsets have
      // no effect.
      p.applyFixtureOffset = c.corOn;
      p.rotationOffsetX = c.corX;
      p.rotationOffsetY = c.corY;
      FiveAxisMachineSettings m;
      m.reverseXYCrossPolarity = c.reverseXY;
      m.reverseYXCrossPolarity = c.reverseYX;
      Store(p, m);
      std::vector<float> targets = Targets();
      targets[0] = 0.05f;
      targets[1] = 0.03f;
      // The C.O.R. turn is read from the fifth axis, while the correction table and the chuck
      // transform use the fourth, targets[3].
      targets[4] = static_cast<float>(c.degrees) / kDegreesPerMetre;
      MotionControl_ApplyRotationTransform(targets.data());
      EXPECT_NEAR(targets[0], 0.05 - c.dX, 1e-6);
      EXPECT_NEAR(targets[1], 0.03 - c.dY, 1e-6);
    }
}

TEST_F(FiveAxis, TheChuckOffsetTransformFollowsThePartsHeightAtTheFourthAxisAngle) {
  // The expected moves are dY = h sin and dZ = h (1 - cos), with h = 25 mm: at 30 degrees 12.5 mm
  // and about 3.35 mm, at 90 degrees h for both.
  const double h = 0.02 + 0.005;  // fixture height + chuck offset
  const struct {
    const char* name;
    double degrees;
    int yReverse, zReverse;
    float ySign;
    double dY, dZ;
  } cases[] = {
      {"angle 0 changes nothing", 0.0, 0, 0, 1.0f, 0.0, 0.0},
      {"a quarter turn", 90.0, 0, 0, 1.0f, h, h},
      {"a quarter turn, Y against the image", 90.0, 0, 0, -1.0f, -h, h},
      {"30 degrees", 30.0, 0, 0, 1.0f, 0.5 * h, (1.0 - std::cos(3.14159265358979 / 6)) * h},
      {"reversed polarities", 90.0, 1, 1, 1.0f, -h, -h},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MotionControlStageForTest stage;
    // Y's sign on the stage turns dY only; dZ keeps its sign, as the third row shows.
    stage.signs[1] = c.ySign;
    MotionControl_SetStageForTest(stage);
    FiveAxisSettings p;
    p.fixtureHeight = 0.02;
    p.firstAxisReverse = c.yReverse;
    p.secondAxisReverse = c.zReverse;
    FiveAxisMachineSettings m;
    m.chuckOffset = 0.005f;
    Store(p, m);
    std::vector<float> targets = Targets();
    targets[1] = 0.01f;
    targets[2] = -0.03f;
    targets[3] = static_cast<float>(c.degrees) / kDegreesPerMetre;
    MotionControl_ApplyChuckOffsetTransform(targets.data());
    EXPECT_NEAR(targets[1], 0.01 - c.dY, 1e-6);
    EXPECT_NEAR(targets[2], -0.03 - c.dZ, 1e-6);
  }
  MotionControl_ResetStageForTest();
}

// "Also Apply to Part" turns the point (Y, Z) about the chuck's axis (0, -h)
// by the rotary axis's angle, and each move is then taken off the target.
// About (0, -20 mm) the point (10 mm, 0) goes nowhere at 0, to (-20, -10) mm
// at a quarter turn, (-10, -40) mm at a half turn and (20, -30) mm at a
// quarter turn back.
TEST_F(FiveAxis, AlsoApplyToPartTurnsThePointAboutTheChucksAxis) {
  // Expected targets, in metres. At a quarter turn the point goes from (10, 0) to (-20, -10) mm, a
  // move of (-30, -10); taken off the target this gives (10 + 30, 0 + 10) = (40, 10) mm.
  struct Case {
    float degrees, y, z;
  } cases[] = {{0.0f, 0.01f, 0.0f}, {90.0f, 0.04f, 0.01f}, {180.0f, 0.03f, 0.04f}, {-90.0f, 0.0f, 0.03f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    FiveAxisSettings p;
    p.fixtureHeight = 0.02;
    p.applyToPart = 1;
    Store(p, FiveAxisMachineSettings{});
    std::vector<float> targets = Targets();
    targets[1] = 0.01f;
    targets[2] = 0.0f;
    targets[3] = c.degrees / kDegreesPerMetre;
    MotionControl_ApplyChuckOffsetTransform(targets.data());
    EXPECT_NEAR(targets[1], c.y, 1e-6);
    EXPECT_NEAR(targets[2], c.z, 1e-6);
  }
}

// ---- the Go All --------------------------------------------------------------------------

// A Go All of the window with the fifth axis at 90 degrees and a 10 mm C.O.R.
// offset: X moves by the shift only when "Apply 5-Axis Transforms" and its
// manual box are both on (and the C.O.R.'s manual box).
TEST_F(FiveAxis, GoAllAppliesTheTransformsOnlyWithTheTransformsAndTheirManualBox) {
  RecordingDriver driver;
  MotionControl_Config().hardwarePresent = 1;
  MotionControl_Config().controllerType = kControllerBuiltInStepper;
  MotionControl_Config().axisCount = 5;
  MotionControl_AxisRecord(3).rotary = 1;
  MotionControl_AxisRecord(4).rotary = 1;
  MotionControl_ClearAbortFlag();
  MotionControl_SetDriverForTest(&driver);
  // applyFixtureOffset and corManual stay on in all rows, so the two switches listed decide alone.
  // X drops by 10 mm only in the first row.
  const struct {
    int transformsOn, transformsManual;
    float x;
  } cases[] = {{1, 1, 40.0f}, {0, 1, 50.0f}, {1, 0, 50.0f}, {0, 0, 50.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(plat::FormatC("transforms %d, manual %d", c.transformsOn, c.transformsManual));
    FiveAxisSettings p;
    p.apply = c.transformsOn;
    p.applyFixtureOffset = 1;
    p.rotationOffsetX = 0.01;
    FiveAxisMachineSettings m;
    m.transformsManual = c.transformsManual;
    m.corManual = 1;
    Store(p, m);
    // A go-to of given targets leaves them as the window's (no window is
    // open), which the Go All then takes.
    std::vector<float> targets = Targets();
    targets[0] = 50.0f;  // millimetres
    targets[4] = 90.0f;  // degrees
    MotionControl_StartGoToPosition(nullptr, 0, targets.data(), 1, 0);
    MotionControl_WaitForGoToPositionEnd();
    MotionControl_StartGoToPosition(nullptr, 1, targets.data(), 1, 0);
    MotionControl_WaitForGoToPositionEnd();
    ASSERT_TRUE(t::WaitFor([] { return !MotionControl_IsMoving(); }, 60000, "the go-to ended"));
    const std::vector<GoToCall> calls = driver.GoTos();
    // The driver lives outside the loop and keeps the calls of earlier rows, so the last one is
    // taken as this row's Go All.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_NEAR(calls.back().targets[0], c.x, 1e-3);
    EXPECT_NEAR(calls.back().targets[1], c.x == 50.0f ? 0.0f : -10.0f, 1e-3);
    EXPECT_NEAR(calls.back().targets[4], 90.0f, 1e-3);
  }
  MotionControl_SetDriverForTest(nullptr);
}

// ---- the dialog ----------------------------------------------------------------------------

bool Enabled(plat::Window* d, int id) { return t::IsEnabled(t::Control(d, id)); }
bool IsChecked(plat::Window* d, int id) { return t::IsChecked(t::Control(d, id)); }
double Shown(plat::Window* d, int id) { return plat::AtofC(t::Text(t::Control(d, id)).c_str()); }

// Counts the calls of markProgramChanged. It stands outside the class because the hook's lambda
// captures nothing.
int gMarks = 0;

class FiveAxisDialog : public FiveAxis {
 protected:
  void SetUp() override {
    FiveAxis::SetUp();
    gMarks = 0;
    MotionControlProgramHooks hooks;
    hooks.markProgramChanged = [] { ++gMarks; };
    MotionControl_SetProgramHooks(hooks);
    App_ReplaceCurrentImage(qntest::Pattern(64, 48));  // the edits' decimals follow the current image
  }
  void TearDown() override {
    App_ReplaceCurrentImage(nullptr);
    FiveAxis::TearDown();
  }
  // The script is registered under the dialog's caption before the dialog opens. The checks after
  // Show() count on the dialog being closed, so each script has to end with OK or Cancel.
  void Show(std::function<void(plat::Window*)> script) {
    t::OnDialog(kCaption, std::move(script));
    MotionControl_Show5AxisTransformsSettings(nullptr, nullptr);
  }
};

TEST_F(FiveAxisDialog, OpensWithTheSettingsInTheCurrentUnitAndEnablesByTheSwitches) {
  // apply is left at its default, on, and no file is loaded: this is how the transforms' box can
  // be ticked while its controls are grey.
  FiveAxisSettings p;
  p.fixtureHeight = 0.0125;
  p.rotationOffsetX = -0.002;
  p.rotationOffsetY = 0.003;
  p.firstAxisReverse = 1;
  p.applyToPart = 1;
  FiveAxisMachineSettings m;
  m.chuckOffset = 0.0075f;
  m.correctionsOn = 0;
  m.corManual = 1;
  Store(p, m);
  const std::string unit = Units_GetUnitName(kKindLength, 0);
  const std::vector<int> transformControls = {kFaFixtureLabel, kFaFixture, kFaYPolarityLabel, kFaYForward,
                                              kFaYReverse, kFaZPolarityLabel, kFaZForward, kFaZReverse,
                                              kFaApplyToPart, kFaTransformsManual};
  const std::vector<int> corControls = {kFaCorLabel, kFaCorXLabel, kFaCorX, kFaCorYLabel,
                                        kFaCorY, kFaCorManual, kFaReverseXY, kFaReverseYX};
  Show([&](plat::Window* d) {
    EXPECT_EQ(t::Text(t::Control(d, kFaChuckLabel)), "Chuck Offset (" + unit + "):");
    EXPECT_EQ(t::Text(t::Control(d, kFaFixtureLabel)), "Fixture Height (" + unit + "):");
    EXPECT_EQ(t::Text(t::Control(d, kFaCorLabel)), "Center of rotation offset (" + unit + "):");
    EXPECT_NEAR(Shown(d, kFaChuck), 7.5, 1e-3);
    EXPECT_NEAR(Shown(d, kFaFixture), 12.5, 1e-3);
    EXPECT_NEAR(Shown(d, kFaCorX), -2.0, 1e-3);
    EXPECT_NEAR(Shown(d, kFaCorY), 3.0, 1e-3);
    EXPECT_TRUE(IsChecked(d, kFaTransformsOn));
    EXPECT_FALSE(IsChecked(d, kFaCorrectionsOn));
    EXPECT_TRUE(IsChecked(d, kFaApplyToPart));
    EXPECT_TRUE(IsChecked(d, kFaYReverse));
    EXPECT_FALSE(IsChecked(d, kFaYForward));
    EXPECT_TRUE(IsChecked(d, kFaZForward));
    EXPECT_TRUE(IsChecked(d, kFaCorManual));

    EXPECT_TRUE(Enabled(d, kFaChuck));
    EXPECT_TRUE(Enabled(d, kFaCorrectionsOn));
    EXPECT_TRUE(Enabled(d, kFaCorOn));
    EXPECT_FALSE(Enabled(d, kFaCorrectionsManual));
    for (int id : transformControls) EXPECT_FALSE(Enabled(d, id)) << id << ": no correction file";
    for (int id : corControls) EXPECT_FALSE(Enabled(d, id)) << id;

    // The controls follow a click at once, before anything is stored. The corrections box stays
    // ticked here, so the check after Cancel shows that Cancel drops it.
    t::Click(t::Control(d, kFaCorrectionsOn));
    t::Click(t::Control(d, kFaCorOn));
    EXPECT_TRUE(Enabled(d, kFaCorrectionsManual));
    for (int id : corControls) EXPECT_TRUE(Enabled(d, id)) << id;
    t::Click(t::Control(d, kFaCorOn));
    for (int id : corControls) EXPECT_FALSE(Enabled(d, id)) << id;
    t::Click(t::Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(Machine().correctionsOn, 0);
  EXPECT_EQ(Program().applyFixtureOffset, 0);
  EXPECT_EQ(gMarks, 0);

  // With the file loaded the transforms' controls follow their switch.
  FiveAxisCorrectionTable table;
  table.fileOn = table.loaded = 1;
  MotionControl_SetFiveAxisCorrectionForTest(table);
  Show([&](plat::Window* d) {
    for (int id : transformControls) EXPECT_TRUE(Enabled(d, id)) << id;
    // The switch was on, so this click turns it off. The chuck offset stays editable, as it does
    // not depend on the switch or the file.
    t::Click(t::Control(d, kFaTransformsOn));
    for (int id : transformControls) EXPECT_FALSE(Enabled(d, id)) << id;
    EXPECT_TRUE(Enabled(d, kFaChuck));
    t::Click(t::Control(d, plat::kIdCancel));
  });
}

TEST_F(FiveAxisDialog, OkStoresEveryControlInMetresAndMarksTheProgramChanged) {
  Units_SetUnits(kUnitMicron, kAngleDegrees);
  FiveAxisSettings p;
  // Not zero, so that the 0 expected below shows the empty edit being stored and not skipped.
  p.fixtureHeight = 0.5;
  p.reorientationMultipliers[2] = 3.0;
  Store(p, FiveAxisMachineSettings{});
  FiveAxisCorrectionTable table;  // the transforms' controls need the file
  table.fileOn = table.loaded = 1;
  MotionControl_SetFiveAxisCorrectionForTest(table);
  Show([](plat::Window* d) {
    t::Click(t::Control(d, kFaCorOn));  // enables the C.O.R. edits
    t::Type(t::Control(d, kFaChuck), "250");
    t::Type(t::Control(d, kFaFixture), "");
    t::Type(t::Control(d, kFaCorX), "-1500");
    t::Type(t::Control(d, kFaCorY), "12345678901234567890");  // only 19 characters are read
    t::Click(t::Control(d, kFaCorrectionsOn));
    t::Click(t::Control(d, kFaCorrectionsManual));
    t::Click(t::Control(d, kFaCorManual));
    t::Click(t::Control(d, kFaReverseYX));
    t::Click(t::Control(d, kFaZReverse));
    EXPECT_TRUE(IsChecked(d, kFaZReverse));
    EXPECT_FALSE(IsChecked(d, kFaZForward));
    t::Click(t::Control(d, plat::kIdOk));
  });
  const FiveAxisSettings q = Program();
  const FiveAxisMachineSettings m = Machine();
  EXPECT_NEAR(m.chuckOffset, 0.00025, 1e-9);
  EXPECT_EQ(q.fixtureHeight, 0.0);  // the empty edit
  EXPECT_NEAR(q.rotationOffsetX, -0.0015, 1e-9);
  // The first 19 digits in microns are about 1.23e12 m. All 20 would give ten times that, so the
  // wide tolerance of 1e6 m still tells them apart and leaves room for rounding.
  EXPECT_NEAR(q.rotationOffsetY, 1234567890123456789.0 * 1e-6, 1e6);
  EXPECT_EQ(m.correctionsOn, 1);
  EXPECT_EQ(m.correctionsManual, 1);
  EXPECT_EQ(q.applyFixtureOffset, 1);
  EXPECT_EQ(m.corManual, 1);
  EXPECT_EQ(m.reverseYXCrossPolarity, 1);
  EXPECT_EQ(m.reverseXYCrossPolarity, 0);
  EXPECT_EQ(q.secondAxisReverse, 1);
  EXPECT_EQ(q.firstAxisReverse, 0);
  EXPECT_EQ(q.apply, 1);
  EXPECT_EQ(q.reorientationMultipliers[2], 3.0);  // not the dialog's
  EXPECT_EQ(gMarks, 1);
}

TEST_F(FiveAxis, ResettingTheTransformsKeepsTheReorientationMultipliers) {
  FiveAxisSettings p;
  p.apply = 0;
  p.fixtureHeight = 1.0;
  p.applyFixtureOffset = 1;
  p.reorientationMultipliers[0] = 2.0;
  Store(p, FiveAxisMachineSettings{});
  MotionControl_ResetFiveAxisTransforms();
  EXPECT_EQ(Program().apply, 1);
  EXPECT_EQ(Program().fixtureHeight, 0.0);
  EXPECT_EQ(Program().applyFixtureOffset, 0);
  EXPECT_EQ(Program().reorientationMultipliers[0], 2.0);
}

// The run thread copies the record while the GUI thread stores programs
// and multipliers. Each store writes one value into every field it owns (a
// program all its fields, the multipliers dialog the six), so a copy that
// mixes two stores shows two values side by side.
TEST_F(FiveAxis, AReaderOnAnotherThreadNeverSeesHalfAStoredRecord) {
  // Gives the program's fields and the six multipliers the same value, so that a mix inside a copy
  // can be seen by plain comparison.
  const auto uniform = [](int v) {
    FiveAxisSettings p;
    p.fixtureHeight = p.rotationOffsetX = p.rotationOffsetY = v;
    p.apply = p.firstAxisReverse = p.secondAxisReverse = p.applyToPart = p.applyFixtureOffset = v;
    p.reorientationMultipliers.fill(v);
    return p;
  };
  Store(uniform(0), FiveAxisMachineSettings{});
  std::atomic<bool> done{false};
  std::atomic<long> copies{0};
  std::atomic<bool> bad{false};
  std::string torn;  // the reader's first bad copy, read after the join
  std::thread reader([&] {
    for (long n = 0; n < 1000000000L && !done.load(); ++n) {
      const FiveAxisSettings p = MotionControl_CopyFiveAxisSettings();
      // v stands for the program's fields and m for the multipliers. They may differ in a sound
      // copy, since a multipliers store leaves the program's fields alone; each group only has to
      // agree within itself.
      const double v = p.fixtureHeight, m = p.reorientationMultipliers[0];
      const bool whole = p.rotationOffsetX == v && p.rotationOffsetY == v && p.apply == v &&
                         p.firstAxisReverse == v && p.secondAxisReverse == v && p.applyToPart == v &&
                         p.applyFixtureOffset == v &&
                         std::all_of(p.reorientationMultipliers.begin(), p.reorientationMultipliers.end(),
                                     [m](double x) { return x == m; });
      if (!whole) {
        // Written before bad is set and read by the main thread only after the join, so the string
        // needs no lock.
        torn = plat::FormatC("copy %ld: program %g, multipliers %g %g %g %g %g %g", n, v, m,
                             p.reorientationMultipliers[1], p.reorientationMultipliers[2],
                             p.reorientationMultipliers[3], p.reorientationMultipliers[4],
                             p.reorientationMultipliers[5]);
        bad.store(true);
        return;
      }
      copies.fetch_add(1);
    }
  });
  // EXPECT and not ASSERT: leaving the test here would destroy a thread that has not been joined,
  // which ends the program.
  EXPECT_TRUE(t::WaitFor([&] { return copies.load() > 0 || bad.load(); }, 30000, "the reader's first copy"));
  // Store until the reader has made many copies beside the stores, so that
  // copies and stores overlap on a loaded machine too.
  for (int i = 1; i <= 5000000 && copies.load() < 200000 && !bad.load(); ++i) {
    if (i % 3 == 0) {
      std::array<double, 6> multipliers;
      // Negative, while programs store positive values: 3 writes -3 where the program store before
      // it wrote 2, so leftovers of either show.
      multipliers.fill(-i);
      MotionControl_StoreReorientationMultipliers(multipliers);
    } else {
      MotionControl_StoreFiveAxisSettings(uniform(i));
    }
  }
  done.store(true);
  reader.join();
  EXPECT_EQ(torn, "");
  EXPECT_GT(copies.load(), 0);
}

}  // namespace
}  // namespace motiontest
}  // namespace app
