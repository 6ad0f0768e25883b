// The 2D XY stage map: the file's lines and their messages, the correction
// it gives on and off the grid (offsets and units), the read-out that adds
// it, the browse, and a free while another thread corrects.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "config_fixture.h"
#include "readout_fixture.h"
#include "stagestate/machine_coordinates.h"
#include "motion/stage_map_2d.h"
#include "motion/stage_map_2d_file.h"
#include "nxr/arrays.h"
#include "nxr/kriging.h"
#include "nxr/lifecycle.h"
#include "settings/units.h"

namespace app {
namespace motiontest {
namespace {

// A 3 x 3 grid at 0, 10 and 20 mm whose measured positions miss the
// nominal ones by a few micrometres, differently at every node so that the
// interpolators' drift alone cannot give them.
constexpr float kNodes[3] = {0.0f, 10.0f, 20.0f};
float ErrorX(int i, int j) { return 0.002f * static_cast<float>(i + 1) - 0.003f * static_cast<float>(j * j); }
float ErrorY(int i, int j) { return 0.001f * static_cast<float>(i * j) + 0.004f - 0.002f * static_cast<float>(j); }

// The file in millimetres (scale 0.001); `header` replaces the version line
// and what follows it up to the point count.
std::string GridFile(const std::string& header = "11.49\n0.001\n0\n0\n") {
  std::string text = "1\n" + header + "9\n";
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const float x = kNodes[i], y = kNodes[j];
      char line[128];
      std::snprintf(line, sizeof line, "%g %g %.4f %.4f\n", static_cast<double>(x), static_cast<double>(y),
                    static_cast<double>(x + ErrorX(i, j)), static_cast<double>(y + ErrorY(i, j)));
      text += line;
    }
  return text;
}

class StageMap2D : public StageConfiguration {
 protected:
  void SetUp() override {
    StageConfiguration::SetUp();
    if (HasFatalFailure()) return;
    if (NXR_IsLibraryInitialized() != 1) { ASSERT_EQ(NXR_Initialize(), 0); }
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    MotionControl_Config().axisCount = 2;
    MotionControl_ResetMachineCoordinates();
    plat::test::Answer("messagebox", 1);
  }
  void TearDown() override {
    MotionControl_SetStageMap2DActive(0);
    MotionControl_FreeStageMap2D();
    MotionControl_SetStageMap2DPath("");
    MotionControl_ResetMachineCoordinates();
    Units_SetUnits(linearUnit, angleUnit);
    StageConfiguration::TearDown();
  }

  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(root / name, std::ios::binary) << text;
    return (root / name).string();
  }
  void Load(const std::string& text) { MotionControl_LoadStageMap2D(nullptr, Write("map.2dxymap", text)); }
  static std::pair<float, float> At(float x, float y) {
    float dx = 0.0f, dy = 0.0f;
    MotionControl_GetStageMap2DCorrection(x, y, &dx, &dy);
    return {dx, dy};
  }

  int linearUnit = 0, angleUnit = 0;
};

// ---- the file ------------------------------------------------------------------

TEST(StageMap2DFile, MissingAndShortLinesNameTheirLine) {
  const std::string v1149 = "1\n11.49\n0.001\n";
  const std::string v1706 = "1\n17.06\n0.001\n2\n3\n";
  const std::string point = "0 0 0 0\n";
  std::string fivePoints;
  for (int i = 0; i < 5; ++i) fivePoints += point;
  const struct {
    std::string text;
    const char* message;
    int line;
  } cases[] = {
      {"", "Error reading 2DXYStageMap file; line #", 1},
      {"1\n", "Error reading 2DXYStageMap file; line #", 2},
      {"1\n11.49\n", "Error reading 2DXYStageMap file; line #", 3},
      {v1149 + "0\n0\n", "Error reading 2DXYStageMap file; line #", 6},
      {"1\n17.06\n0.001\n", "Error reading 2DXYStageMap file; line #", 4},
      {"1\n17.06\n0.001\n2\n", "Error reading 2DXYStageMap file; line #", 5},
      {v1706 + "0\n", "Error reading 2DXYStageMap file; line #", 7},
      {v1706 + "0\n0\n", "Error reading 2DXYStageMap file; line #", 8},
      {v1149 + "0\n0\n4\n", "There are too few grid points in the 2DXYStageMap file", 0},
      {v1149 + "0\n0\nfive\n", "There are too few grid points in the 2DXYStageMap file", 0},
      {v1149 + "0\n0\n10001\n", "There are too many grid points in the 2DXYStageMap file", 0},
      // Point lines: a missing one, and ones with fewer than four numbers.
      {v1149 + "0\n0\n5\n" + point + point + point + point, "Error reading 2DXYStageMap file; line #", 11},
      {v1149 + "0\n0\n5\n" + point + "1 2 3\n" + point + point + point, "Error reading 2DXYStageMap file; line #", 8},
      {v1149 + "0\n0\n5\n" + point + point + "1 2 x 4\n" + point + point, "Error reading 2DXYStageMap file; line #",
       9},
      {v1149 + "0\n0\n5\n\n" + point + point + point + point, "Error reading 2DXYStageMap file; line #", 7},
      // Values a float cannot hold once scaled.
      {"1\n11.49\n10\n3e38\n0\n5\n" + fivePoints, "Error reading 2DXYStageMap file; line #", 4},
      {"1\n11.49\n10\n0\n0\n5\n" + point + "0 3e38 0 0\n" + point + point + point,
       "Error reading 2DXYStageMap file; line #", 8},
  };
  for (const auto& c : cases) {
    StageMap2DFile file;
    const StageMap2DReadOutcome outcome = MotionControl_ReadStageMap2DText(c.text, &file);
    EXPECT_STREQ(outcome.message, c.message) << c.text;
    EXPECT_EQ(outcome.line, c.line) << c.text;
  }
}

TEST(StageMap2DFile, HeaderNumbersAreLeadingNumbersAndTheScaleMakesMetres) {
  StageMap2DFile file;
  const std::string text =
      "  1  enabled\r\n17.06(r)\n0.001 mm\n2.5\nx\n  -12.5\n7\n 5 \n"
      "0 0 0.01 -0.02\n10 0 10.02 0\n0 10 0 9.99\n10 10 10 10\n5 5 5.001 5 trailing words\n";
  const StageMap2DReadOutcome outcome = MotionControl_ReadStageMap2DText(text, &file);
  ASSERT_EQ(outcome.message, nullptr) << outcome.message << outcome.line;
  EXPECT_EQ(file.enabled, 1);
  EXPECT_FLOAT_EQ(file.version, 17.06f);
  EXPECT_FLOAT_EQ(file.scale, 0.001f);
  EXPECT_FLOAT_EQ(file.displayMultiplier[0], 2.5f);  // not scaled
  EXPECT_FLOAT_EQ(file.displayMultiplier[1], 0.0f);  // no number reads as 0
  EXPECT_FLOAT_EQ(file.mapOffset[0], -0.0125f);
  EXPECT_FLOAT_EQ(file.mapOffset[1], 0.007f);
  ASSERT_EQ(file.nominal.size(), 5u);
  EXPECT_FLOAT_EQ(file.nominal[1].x, 0.01f);
  EXPECT_FLOAT_EQ(file.measured[1].x, 0.01002f);
  EXPECT_FLOAT_EQ(file.measured[0].y, -0.00002f);
  EXPECT_FLOAT_EQ(file.measured[4].x, 0.005001f);

  // Any first line but 1 ends the reading there, without a message.
  for (const char* off : {"0\n17.06\n", "0", "2\n", "yes\n1\n"}) {
    StageMap2DFile other;
    EXPECT_EQ(MotionControl_ReadStageMap2DText(off, &other).message, nullptr) << off;
    EXPECT_NE(other.enabled, 1) << off;
    EXPECT_TRUE(other.nominal.empty()) << off;
  }
}

// ---- loading -------------------------------------------------------------------

TEST_F(StageMap2D, LoadingShowsTheReadersMessagesAndLeavesTheMapOff) {
  const struct {
    std::string text;
    const char* message;
    const char* caption;
  } cases[] = {
      {"0\n11.49\n", nullptr, nullptr},
      {"1\n11.49\n0.001\n0\n0\n4\n", "There are too few grid points in the 2DXYStageMap file", "ERROR!"},
      {"1\n11.49\n0.001\n0\n0\n", "Error reading 2DXYStageMap file; line #6", "ERROR!"},
      {"1\n17.06\n0.001\n1\n1\n0\n0\n", "Error reading 2DXYStageMap file; line #8", "ERROR!"},
      // Two grid points at one place: no interpolator can be solved.
      {"1\n11.49\n1\n0\n0\n5\n0 0 0 0\n1 0 1 0\n0 1 0 1\n1 1 1 1\n1 1 1 1\n",
       "Error creating the 2DXYStageMap function", "Memory Allocation Error."},
  };
  for (const auto& c : cases) {
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    plat::test::Answer("messagebox", 1);
    Load(c.text);
    EXPECT_EQ(MotionControl_IsStageMap2DActive(), 0) << c.text;
    const auto boxes = Boxes();
    if (c.message == nullptr) {
      EXPECT_TRUE(boxes.empty()) << c.text;
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << c.text;
    EXPECT_EQ(boxes[0].text, c.message);
    EXPECT_EQ(boxes[0].caption, c.caption);
  }
  EXPECT_EQ(At(10.0f, 10.0f), std::make_pair(0.0f, 0.0f));
}

TEST_F(StageMap2D, NothingIsLoadedWithFewerThanTwoAxesOrWithoutTheFile) {
  MotionControl_Config().axisCount = 1;
  Load(GridFile());
  EXPECT_EQ(MotionControl_IsStageMap2DActive(), 0);
  MotionControl_Config().axisCount = 2;
  MotionControl_LoadStageMap2D(nullptr, (root / "none.2dxymap").string());
  EXPECT_EQ(MotionControl_IsStageMap2DActive(), 0);
  EXPECT_TRUE(Boxes().empty());
  // The default file lies in the root folder.
  Write("qnZoZuza.2dxymap", GridFile());
  MotionControl_LoadDefaultStageMap2D(nullptr);
  EXPECT_EQ(MotionControl_IsStageMap2DActive(), 1);
  EXPECT_TRUE(Boxes().empty());
}

// ---- the correction ------------------------------------------------------------

TEST_F(StageMap2D, AtEveryGridNodeTheCorrectionIsNominalMinusMeasured) {
  Load(GridFile());
  ASSERT_EQ(MotionControl_IsStageMap2DActive(), 1);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const auto [dx, dy] = At(kNodes[i], kNodes[j]);
      // Millimetres, from metres in float: a few nanometres.
      EXPECT_NEAR(dx, -ErrorX(i, j), 2e-6f) << i << "," << j;
      EXPECT_NEAR(dy, -ErrorY(i, j), 2e-6f) << i << "," << j;
    }
  // Between the nodes it varies without jumping beyond the nodes' range.
  const auto [mx, my] = At(5.0f, 15.0f);
  EXPECT_GT(mx, -0.01f);
  EXPECT_LT(mx, 0.02f);
  EXPECT_GT(my, -0.01f);
  EXPECT_LT(my, 0.01f);
}

TEST_F(StageMap2D, BeyondTheGridTheNearestPointOfItsRectangleHolds) {
  Load(GridFile());
  ASSERT_EQ(MotionControl_IsStageMap2DActive(), 1);
  const struct {
    float x, y, edgeX, edgeY;
  } cases[] = {{-50.0f, 7.0f, 0.0f, 7.0f}, {33.0f, 4.0f, 20.0f, 4.0f}, {6.0f, -0.5f, 6.0f, 0.0f},
               {12.0f, 400.0f, 12.0f, 20.0f}, {-5.0f, -5.0f, 0.0f, 0.0f}, {1e6f, 1e6f, 20.0f, 20.0f}};
  for (const auto& c : cases) {
    const auto beyond = At(c.x, c.y), edge = At(c.edgeX, c.edgeY);
    // The same place but for the last bit of a millimetre made metres.
    EXPECT_NEAR(beyond.first, edge.first, 1e-7f) << c.x << "," << c.y;
    EXPECT_NEAR(beyond.second, edge.second, 1e-7f) << c.x << "," << c.y;
  }
  // The report keeps the grid position before clamping, in metres.
  At(1e6f, -3.0f);
  const StageMap2DReport r = MotionControl_GetStageMap2DReport();
  EXPECT_FLOAT_EQ(r.stage[0], 1000.0f);
  EXPECT_FLOAT_EQ(r.grid[0], 1000.0f);
  EXPECT_FLOAT_EQ(r.grid[1], -0.003f);
}

TEST_F(StageMap2D, MachineCoordinateAndMapOffsetsShiftTheGridPosition) {
  Load(GridFile());
  const auto reference = At(15.0f, 5.0f);
  // Machine coordinates 5 mm further in X, and a map whose grid starts
  // 5 mm further in Y: the stage at (10, 10) is at grid (15, 5).
  MotionControl_SetMachineCoordinateOffset(0, 0.005f);
  MotionControl_SetStageMap2DActive(0);
  MotionControl_FreeStageMap2D();
  Load(GridFile("11.49\n0.001\n0\n5\n"));
  ASSERT_EQ(MotionControl_IsStageMap2DActive(), 1);
  const auto shifted = At(10.0f, 10.0f);
  EXPECT_NEAR(shifted.first, reference.first, 1e-7f);
  EXPECT_NEAR(shifted.second, reference.second, 1e-7f);
  const StageMap2DReport r = MotionControl_GetStageMap2DReport();
  EXPECT_FLOAT_EQ(r.stage[0], 0.01f);
  EXPECT_FLOAT_EQ(r.stage[1], 0.01f);
  EXPECT_FLOAT_EQ(r.grid[0], 0.015f);
  EXPECT_FLOAT_EQ(r.grid[1], 0.005f);
}

TEST_F(StageMap2D, TheCurrentLinearUnitIsTakenAndGivenAndTheReportShowsTheMultipliers) {
  Load(GridFile("17.06\n0.001\n2\n-3\n0\n0\n"));
  ASSERT_EQ(MotionControl_IsStageMap2DActive(), 1);
  const auto mm = At(10.0f, 20.0f);
  Units_SetUnits(kUnitInch, kAngleDegrees);
  const float inch = 39.37008f;
  const auto in = At(0.01f * inch, 0.02f * inch);
  EXPECT_NEAR(in.first, mm.first / 1000.0f * inch, 1e-8f);
  EXPECT_NEAR(in.second, mm.second / 1000.0f * inch, 1e-8f);
  const StageMap2DReport r = MotionControl_GetStageMap2DReport();
  EXPECT_NEAR(r.stage[0], 0.01f, 1e-8f);
  EXPECT_NEAR(r.stage[1], 0.02f, 1e-8f);
  EXPECT_FLOAT_EQ(r.correction[0], in.first * 2.0f);
  EXPECT_FLOAT_EQ(r.correction[1], in.second * -3.0f);
}

TEST_F(StageMap2D, DisabledOrFreedMapsCorrectNothingAndOnlyABuiltMapTurnsOn) {
  Load(GridFile());
  ASSERT_NE(At(20.0f, 20.0f), std::make_pair(0.0f, 0.0f));
  MotionControl_SetStageMap2DActive(0);
  EXPECT_EQ(At(20.0f, 20.0f), std::make_pair(0.0f, 0.0f));
  MotionControl_SetStageMap2DActive(1);
  EXPECT_NE(At(20.0f, 20.0f), std::make_pair(0.0f, 0.0f));
  MotionControl_SetStageMap2DActive(0);
  MotionControl_FreeStageMap2D();
  MotionControl_SetStageMap2DActive(1);
  EXPECT_EQ(MotionControl_IsStageMap2DActive(), 0);
  EXPECT_EQ(At(20.0f, 20.0f), std::make_pair(0.0f, 0.0f));
}

// A larger map (a 12 x 12 grid, 2 mm apart, a smooth error field of a few
// micrometres) against each interpolator made and evaluated on its own
// from its table, the plain way: the shared solve gives the same weights
// and the one pass over both components only sums in another order.
TEST_F(StageMap2D, CorrectionsAgreeWithEachInterpolatorSolvedAndEvaluatedAlone) {
  constexpr int kSide = 12, kPoints = kSide * kSide;
  std::string text = "1\n11.49\n0.001\n0\n0\n" + std::to_string(kPoints) + "\n";
  for (int j = 0; j < kSide; ++j)
    for (int i = 0; i < kSide; ++i) {
      const double x = 2.0 * i, y = 2.0 * j;
      const double ex = 0.003 * std::sin(x / 17.0) + 0.002 * std::cos(y / 23.0);
      const double ey = 0.002 * std::sin((x + y) / 29.0) - 0.001 * std::cos(x / 11.0);
      char line[128];
      std::snprintf(line, sizeof line, "%.4f %.4f %.6f %.6f\n", x, y, x + ex, y + ey);
      text += line;
    }
  Load(text);
  ASSERT_EQ(MotionControl_IsStageMap2DActive(), 1);
  StageMap2DFile file;
  ASSERT_EQ(MotionControl_ReadStageMap2DText(text, &file).message, nullptr);

  int status = 0;
  float** tables[2] = {NXR_CreateFloatArray(kPoints, 4, &status), NXR_CreateFloatArray(kPoints, 4, &status)};
  KrigingFunction alone[2] = {};
  for (int axis = 0; axis < 2; ++axis) {
    for (int k = 0; k < kPoints; ++k) {
      const NXR_POINT_2Df& nominal = file.nominal[static_cast<size_t>(k)];
      const NXR_POINT_2Df& measured = file.measured[static_cast<size_t>(k)];
      tables[axis][k][0] = nominal.x;
      tables[axis][k][1] = nominal.y;
      tables[axis][k][2] = axis == 0 ? nominal.x - measured.x : nominal.y - measured.y;
      tables[axis][k][3] = 0.0f;
    }
    ASSERT_EQ(NXR_CreateKrigingFunction(2, kPoints, tables[axis], 1, NXR_KRIGING_LINEAR, &alone[axis]), 0);
  }
  std::mt19937 random(136);
  std::uniform_real_distribution<float> place(-5.0f, 27.0f);  // around the grid's 0 to 22 mm
  double worst = 0.0;
  for (int trial = 0; trial < 500; ++trial) {
    const float x = trial == 0 ? 6.0f : place(random), y = trial == 0 ? 14.0f : place(random);
    const auto [dx, dy] = At(x, y);
    const float grid[2] = {std::clamp(x / 1000.0f, 0.0f, 0.022f), std::clamp(y / 1000.0f, 0.0f, 0.022f)};
    float expected[2] = {};
    for (int axis = 0; axis < 2; ++axis)
      ASSERT_EQ(NXR_InterpolateUsingKrigingFunction(2, kPoints, tables[axis], 1, NXR_KRIGING_LINEAR, alone[axis],
                                                    grid, &expected[axis]),
                0);
    // Millimetres: a micrometre's correction to a float's last bits, well
    // below a picometre.
    EXPECT_NEAR(dx, expected[0] * 1000.0f, 1e-9f) << x << "," << y;
    EXPECT_NEAR(dy, expected[1] * 1000.0f, 1e-9f) << x << "," << y;
    worst = std::max({worst, std::fabs(dx - expected[0] * 1000.0), std::fabs(dy - expected[1] * 1000.0)});
  }
  char worstText[32];
  std::snprintf(worstText, sizeof worstText, "%.3g", worst);
  RecordProperty("worst_difference_mm", worstText);
  for (int axis = 0; axis < 2; ++axis) {
    NXR_DestroyKrigingFunction(2, kPoints, 1, &alone[axis]);
    NXR_DestroyFloatArray(tables[axis], kPoints, &status);
  }
}

// The encoder read-out adds the map's correction at the read position, and
// the diagnostics show what the last correction computed.
using StageMap2DReadout = EncoderReadout;

TEST_F(StageMap2DReadout, TheReadoutAddsTheCorrectionAndTheDiagnosticsShowIt) {
  if (NXR_IsLibraryInitialized() != 1) { ASSERT_EQ(NXR_Initialize(), 0); }
  struct NoMapAfterwards {
    ~NoMapAfterwards() {
      MotionControl_SetStageMap2DActive(0);
      MotionControl_FreeStageMap2D();
    }
  } noMap;
  WriteRootFile("qnZoZuza.2dxymap", GridFile());
  MotionControl_LoadDefaultStageMap2D(nullptr);
  ASSERT_EQ(MotionControl_IsStageMap2DActive(), 1);
  Start();
  SetCount(0, 10000);  // 10 mm
  SetCount(1, 20000);
  float dx = 0.0f, dy = 0.0f;
  MotionControl_GetStageMap2DCorrection(10.0f, 20.0f, &dx, &dy);
  ASSERT_NE(dx, 0.0f);
  EXPECT_NEAR(Read(0), 10.0f + dx, 1e-5f);
  EXPECT_NEAR(Read(1), 20.0f + dy, 1e-5f);
  const std::string text = MotionControl_DiagnosticsText();
  EXPECT_EQ(text.rfind("Current stage position (x,y) = 0.010000, 0.020000 (meters)\n", 0), 0u) << text;
  MotionControl_SetStageMap2DActive(0);
  MotionControl_FreeStageMap2D();
  EXPECT_NEAR(Read(0), 10.0f, 1e-5f);
}

// ---- browsing ------------------------------------------------------------------

TEST_F(StageMap2D, BrowsingLoadsTheChosenFileAndRemembersItWhenItTurnsOn) {
  // A chosen file makes its folder current, as every open dialog does; the
  // root goes at the end of the test.
  struct KeepFolder {
    fs::path folder = fs::current_path();
    ~KeepFolder() { fs::current_path(folder); }
  } keep;
  const std::string good = Write("good.2dxymap", GridFile());
  const std::string off = Write("off.2dxymap", "0\n");
  plat::ScriptedAnswer chosen;
  chosen.result = 1;
  chosen.strings = {off};
  plat::test::Answer("open", chosen);
  MotionControl_BrowseStageMap2D(nullptr);
  EXPECT_EQ(MotionControl_IsStageMap2DActive(), 0);
  EXPECT_EQ(MotionControl_GetStageMap2DPath(), "");
  chosen.strings = {good};
  plat::test::Answer("open", chosen);
  MotionControl_BrowseStageMap2D(nullptr);
  EXPECT_EQ(MotionControl_IsStageMap2DActive(), 1);
  EXPECT_EQ(MotionControl_GetStageMap2DPath(), good);
  plat::test::Answer("open", 2);
  MotionControl_BrowseStageMap2D(nullptr);
  EXPECT_EQ(MotionControl_GetStageMap2DPath(), good);

  std::vector<plat::ScriptedRequest> opens;
  for (auto& r : plat::test::Requests())
    if (r.kind == "open") opens.push_back(r);
  ASSERT_EQ(opens.size(), 3u);
  EXPECT_EQ(opens[0].caption, "Open a 2D XY Mapping file");
  EXPECT_EQ(opens[0].fields["filter"], "2D XY Map files (*.2dxymap)|*.2dxymap|All files (*.*)|*.*|");
  EXPECT_EQ(opens[0].fields["initialDir"], root.string());
  EXPECT_EQ(opens[0].fields["defaultExt"], "2DXYMAP");
}

// ---- threads -------------------------------------------------------------------

// The move workers correct while the GUI thread disables, frees and reloads
// the map: a correction sees a whole map or none, never a freed one.
TEST_F(StageMap2D, CorrectionsOnAnotherThreadSurviveFreesAndReloads) {
  const std::string path = Write("map.2dxymap", GridFile());
  MotionControl_LoadStageMap2D(nullptr, path);
  const auto expected = At(20.0f, 0.0f);
  std::atomic<bool> stop{false};
  std::atomic<int> wrong{0}, corrected{0};
  std::thread worker([&] {
    for (int i = 0; i < 2000000 && !stop.load(); ++i) {
      const auto c = At(20.0f, 0.0f);
      if (c != expected && c != std::make_pair(0.0f, 0.0f)) wrong.fetch_add(1);
      if (c == expected) corrected.fetch_add(1);
    }
  });
  // The worker has corrected once before the frees start.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (corrected.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  for (int round = 0; round < 40; ++round) {
    MotionControl_SetStageMap2DActive(0);
    MotionControl_FreeStageMap2D();
    MotionControl_LoadStageMap2D(nullptr, path);
  }
  stop.store(true);
  worker.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(corrected.load(), 0);
}

}  // namespace
}  // namespace motiontest
}  // namespace app
