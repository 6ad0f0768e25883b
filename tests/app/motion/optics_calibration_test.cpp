// The zoom-dependent calibration: the file "EncodedServo.cal" and its
// refusals, the default table, the point-count dialog and the calibration
// that visits the zoom positions while the operator calibrates.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "common/folders.h"
#include "common/session.h"
#include "motion/ids.h"
#include "motion/optics_calibration_file.h"
#include "optics_fixture.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/testdriver.h"
#include "settings/units.h"

namespace app {
namespace motiontest {
namespace {

namespace t = plat::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr const char* kHeader = "Quarnel(r) ZoZuza\r\n\r\nVersion 17.06(r) 21/May./2025\r\nmaker\r\n\r\n\r\n";

class LensCalibration : public OpticsTest {
 protected:
  void SetUp() override {
    OpticsTest::SetUp();
    // A fatal failure in the base set-up does not end this function by itself.
    if (HasFatalFailure()) return;
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    liveVideo = Session_IsLiveVideoOn();
    Session_SetLiveVideoOn(true);  // no camera here: the calibration finds live video running
    // Opening a file for writing does not create its folder, so the folder has to exist before a
    // test writes the calibration.
    std::filesystem::create_directories(App_Folders().setups);
  }
  void TearDown() override {
    Session_SetLiveVideoOn(liveVideo);
    Units_SetUnits(linearUnit, angleUnit);
    OpticsTest::TearDown();
  }
  std::string Path() const { return App_Folders().setups + "/EncodedServo.cal"; }
  // The stream is a temporary, so the file is flushed and closed by the end of the statement and
  // can be read right after.
  void WriteCal(const std::string& text) const { std::ofstream(Path(), std::ios::binary) << text; }
  // Binary mode keeps the carriage returns, which the line checks expect.
  std::string ReadCal() const {
    std::ifstream in(Path(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Compares the whole row array byte by byte, including rows past the count, so leftovers in
  // unused rows count as a difference too.
  static bool SameTable(const ZoomCalibrationTable& a, const ZoomCalibrationTable& b) {
    return a.calibrationPointCount == b.calibrationPointCount && std::memcmp(a.rows, b.rows, sizeof a.rows) == 0;
  }
  // Answers each point's box: OK, scaling the image by the point's number
  // first, until `cancelAt` (0-based), which is cancelled.
  void AnswerPoints(int cancelAt, std::vector<std::string>* captions) {
    // The observer copies the index and the pointer to the captions, so the caller's vector must
    // live until the calibration is over.
    MotorizedOptics_SetCalibrationPointObserverForTest([=, this](plat::Window* box, int point) {
      captions->push_back(t::Text(box));
      // Point 0 gets 1e-6 and 2e-6, point 1 gets 2e-6 and 4e-6, and so on. X and Y differ at each
      // point, so rows or columns that were mixed up would show.
      const float s = 1e-6f * static_cast<float>(point + 1);
      Calibration_SetCoefficients({s, 2 * s});
      // The scale is read back from the calibration instead of being computed again, so the table
      // is later compared with what was really in force.
      scales.push_back(Calibration_GetCurrentScaleXY());
      // Answered from the message loop the calibration serves while it waits.
      gButton = point == cancelAt ? plat::kIdCancel : plat::kIdOk;
      plat::SetTimer(box, 1, 20, [](plat::Window* w, unsigned, std::uintptr_t id, std::uint32_t) {
        // The timer would fire again, so it is removed before the click, which may close the box
        // it belongs to.
        plat::KillTimer(w, id);
        t::Click(t::Control(w, gButton));
      });
    });
  }
  // Static because the timer's callback captures nothing and can reach the chosen button only this
  // way.
  static inline int gButton = 0;

  int linearUnit = 0, angleUnit = 0;
  bool liveVideo = false;
  std::vector<CalibrationCoefficients> scales;  // the current scale at each answered point
};

TEST_F(LensCalibration, AWrittenTableReadsBackEqual) {
  ZoomCalibrationTable table;
  table.calibrationPointCount = 6;
  // Six rows spread from 0 to 100 percent in steps of 20, with scales of many digits to test the
  // precision of the file.
  for (int i = 0; i < 6; ++i)
    table.rows[i] = {1.2345678e-5f / static_cast<float>(i + 1), 3.3e-6f * static_cast<float>(i + 1),
                     100.0f * static_cast<float>(i) / 5.0f};
  MotorizedOptics_SetCalibrationTableForTest(table);
  ASSERT_EQ(MotorizedOptics_WriteCalibrationFile(nullptr), 1);
  const std::vector<std::string> lines = Lines(ReadCal());
  // 13 lines are 6 of header, the count and 6 rows. Lines are split at the line feed, so each
  // still ends in its carriage return.
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], "Quarnel(r) ZoZuza\r");
  EXPECT_EQ(lines[6], "6\r");
  // The scales are around 1e-6, so 25 decimals leave some 19 significant digits, more than the 9 a
  // float needs to come back unchanged.
  EXPECT_EQ(lines[12], plat::FormatC("%.25f %.25f %.25f\r", table.rows[5].scaleX, table.rows[5].scaleY, 100.0f));

  // The table in memory is dropped first, so what is compared below can only have come from the
  // file.
  MotorizedOptics_ResetCalibrationForTest();
  MotorizedOptics_ReadCalibrationFile(nullptr);
  EXPECT_EQ(MotorizedOptics_IsCalibrationTableRead(), 1);
  EXPECT_TRUE(SameTable(MotorizedOptics_GetCalibrationTable(), table));
  EXPECT_THAT(BoxTexts(), IsEmpty());
  // A table that was read is not replaced by the default one.
  MotorizedOptics_SetDefaultCalibration();
  EXPECT_TRUE(SameTable(MotorizedOptics_GetCalibrationTable(), table));
}

TEST_F(LensCalibration, ARefusedFileIsReportedAndLeavesTheDefaultTable) {
  // Four good rows at 0, 25, 50 and 75 percent; each case adds its own fifth row or leaves it out.
  const std::string rows = "1e-5 1e-5 0\n1e-5 1e-5 25\n1e-5 1e-5 50\n1e-5 1e-5 75\n";
  const std::string readError = "Error reading file " + Path();
  const std::string badCount =
      Path() + ": Encoded Servo Motorized lens calibration file: invalid number of calibration points";
  // Counts of 4 and 51 lie just outside the range of 5 to 50. With 51 the message is about the
  // count and not about the missing rows, so the count is judged before the rows are read. 1e50 is
  // a valid number but exceeds the largest float, about 3.4e38.
  const struct {
    const char* what;
    std::string text, message;
  } cases[] = {
      {"empty", "", readError},
      {"another first line", "Quarnel(r) Other\n\n\n\n\n\n5\n" + rows + "1 1 100\n",
       Path() + ": Encoded Servo Motorized lens calibration file: invalid file format"},
      {"no count line", "Quarnel(r) ZoZuza\n\n\n\n\n\n", readError},
      {"count 4", std::string(kHeader) + "4\n" + rows, badCount},
      {"count 51", std::string(kHeader) + "51\n" + rows, badCount},
      {"breaks off inside its rows", std::string(kHeader) + "5\n" + rows, readError},
      {"a row of two numbers", std::string(kHeader) + "5\n" + rows + "1 100\n", readError},
      {"a number beyond float", std::string(kHeader) + "5\n" + rows + "1 1e50 100\n", readError},
      {"not a number", std::string(kHeader) + "5\n" + rows + "nan 1 100\n", readError},
  };
  // Taken before any file is read, this is the table each refused file must fall back to.
  const ZoomCalibrationTable start = MotorizedOptics_GetCalibrationTable();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MotorizedOptics_ResetCalibrationForTest();
    // The responder is restarted for each case, so exactly one box is expected each time.
    t::DisableResponder();
    t::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    t::Answer("messagebox", 1);
    WriteCal(c.text);
    MotorizedOptics_ReadCalibrationFile(nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.message);
    EXPECT_EQ(Boxes()[0].caption, "ERROR!");
    EXPECT_EQ(MotorizedOptics_IsCalibrationTableRead(), 0);
    // Since the refused file does not count as read, the defaults are allowed to take effect, and
    // they scale by 1 in both directions.
    MotorizedOptics_SetDefaultCalibration();
    EXPECT_TRUE(SameTable(MotorizedOptics_GetCalibrationTable(), start));
    const CalibrationCoefficients s = MotorizedOptics_LookupZoomCalibration(50.0f);
    EXPECT_EQ(s.X, 1.0f);
    EXPECT_EQ(s.Y, 1.0f);
  }
  // A missing file changes nothing and says nothing; a product line with
  // blanks around it is the product line.
  t::DisableResponder();
  t::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
  std::filesystem::remove(Path());
  MotorizedOptics_ReadCalibrationFile(nullptr);
  EXPECT_EQ(MotorizedOptics_IsCalibrationTableRead(), 0);
  // The file mixes both kinds of line end and has none after its last row, and it is still
  // complete.
  WriteCal("  Quarnel(r) ZoZuza \r\n\r\n\r\n\r\n\r\n\r\n5\r\n" + rows + "1 1 100");
  MotorizedOptics_ReadCalibrationFile(nullptr);
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_EQ(MotorizedOptics_IsCalibrationTableRead(), 1);
  EXPECT_EQ(MotorizedOptics_GetCalibrationTable().calibrationPointCount, 5);
}

TEST_F(LensCalibration, ThePointCountDialogTakesFiveToFifty) {
  t::OnDialog("Lens Calibration", [](plat::Window* d) {
    EXPECT_EQ(t::Text(t::Control(d, kZfCalibrationPoints)), "10");
    // The answer is for the refusal of 4. The dialog stays open after it, so the next value can be
    // typed.
    t::Answer("messagebox", 1);
    t::Type(t::Control(d, kZfCalibrationPoints), "4");
    t::Click(t::Control(d, plat::kIdOk));
    t::Type(t::Control(d, kZfCalibrationPoints), "50");
    // At 50 the step up has no effect, and the step down gives the 49 that is chosen in the end.
    t::UpDown(t::Control(d, kZfCalibrationPointsSpin), true);
    EXPECT_EQ(t::Text(t::Control(d, kZfCalibrationPoints)), "50");
    t::UpDown(t::Control(d, kZfCalibrationPointsSpin), false);
    t::Click(t::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(MotorizedOptics_ChooseCalibrationPointCount(nullptr), 1);
  EXPECT_THAT(BoxTexts(), ElementsAre("The number of calibration points must be greater than or equal to 5 and less "
                                      "than or equal to 50."));
  EXPECT_EQ(MotorizedOptics_GetChosenCalibrationPointCount(), 49);
  // The table's count changes only when a calibration completes.
  EXPECT_EQ(MotorizedOptics_GetCalibrationTable().calibrationPointCount, 10);
}

TEST_F(LensCalibration, FivePointsVisitZeroToHundredPercentAndRecordTheScaleAtEach) {
  Start();
  t::OnDialog("Lens Calibration", [](plat::Window* d) {
    t::Type(t::Control(d, kZfCalibrationPoints), "5");
    t::Click(t::Control(d, plat::kIdOk));
  });
  ASSERT_EQ(MotorizedOptics_ChooseCalibrationPointCount(nullptr), 1);
  std::vector<std::string> captions;
  // No point has the number -1, so every box is answered with OK.
  AnswerPoints(-1, &captions);
  // The simulator also holds calls made before the calibration; only those from this index on are
  // examined.
  const size_t before = sim.Calls().size();
  MotorizedOptics_CalibrateLens(nullptr);

  EXPECT_THAT(captions, ElementsAre("Calibration Point #1 of 5", "Calibration Point #2 of 5",
                                    "Calibration Point #3 of 5", "Calibration Point #4 of 5",
                                    "Calibration Point #5 of 5"));
  std::vector<std::string> zoomTargets, focusTargets;
  const std::vector<std::string> calls = sim.Calls();
  for (size_t i = before; i < calls.size(); ++i) {
    // The prefix is 20 characters long, so the rest is the target followed by the other trajectory
    // values. Axis 1 is the zoom and axis 2 the focus.
    if (calls[i].rfind("ServoLoadTraj 1 151 ", 0) == 0) zoomTargets.push_back(calls[i].substr(20));
    if (calls[i].rfind("ServoLoadTraj 2 151 ", 0) == 0) focusTargets.push_back(calls[i].substr(20));
  }
  // Each point is approached twice, three attempts each.
  ASSERT_EQ(zoomTargets.size(), 30u);
  // Five points, twice three attempts each, make 30 moves, so every sixth begins a new point. The
  // targets go from 0 to 10000 in steps of 2500, that is 0 to 100 percent in steps of 25.
  for (int p = 0; p < 5; ++p)
    EXPECT_EQ(zoomTargets[static_cast<size_t>(6 * p)], std::to_string(2500 * p) + " 200000 20000 0");
  // The focus is sent to 0 each time, so only the zoom differs between the points.
  for (const std::string& f : focusTargets) EXPECT_EQ(f, "0 500000 20000 0");

  const ZoomCalibrationTable table = MotorizedOptics_GetCalibrationTable();
  EXPECT_EQ(table.calibrationPointCount, 5);
  for (int p = 0; p < 5; ++p) {
    EXPECT_EQ(table.rows[p].zoomPercent, 25.0f * static_cast<float>(p));
    EXPECT_EQ(table.rows[p].scaleX, scales[static_cast<size_t>(p)].X);
    EXPECT_EQ(table.rows[p].scaleY, scales[static_cast<size_t>(p)].Y);
    EXPECT_NE(table.rows[p].scaleX, table.rows[p].scaleY);
  }
  EXPECT_EQ(MotorizedOptics_IsLensCalibrationInProgress(), 0);
  // 6 header lines, the count and 5 rows: the finished calibration wrote its file by itself.
  EXPECT_EQ(Lines(ReadCal()).size(), 12u);
  MotorizedOptics_ResetCalibrationForTest();
  MotorizedOptics_ReadCalibrationFile(nullptr);
  EXPECT_TRUE(SameTable(MotorizedOptics_GetCalibrationTable(), table));
}

TEST_F(LensCalibration, CancelAtTheThirdPointKeepsTableAndFile) {
  // A table unlike the default one, also written to the file, so both copies can be checked after
  // the cancel.
  ZoomCalibrationTable previous;
  previous.calibrationPointCount = 5;
  for (int i = 0; i < 5; ++i) previous.rows[i] = {3e-6f, 3e-6f, 25.0f * static_cast<float>(i)};
  MotorizedOptics_SetCalibrationTableForTest(previous);
  ASSERT_EQ(MotorizedOptics_WriteCalibrationFile(nullptr), 1);
  const std::string file = ReadCal();
  Start();
  t::OnDialog("Lens Calibration", [](plat::Window* d) {
    t::Type(t::Control(d, kZfCalibrationPoints), "5");
    t::Click(t::Control(d, plat::kIdOk));
  });
  ASSERT_EQ(MotorizedOptics_ChooseCalibrationPointCount(nullptr), 1);
  std::vector<std::string> captions;
  // The index is zero-based: points 0 and 1 are accepted and point 2 is cancelled.
  AnswerPoints(2, &captions);
  MotorizedOptics_CalibrateLens(nullptr);
  // The cancelled box counts too, and no fourth one appears. The two accepted points are thrown
  // away with the rest, since table and file change only on completion.
  EXPECT_EQ(captions.size(), 3u);
  EXPECT_TRUE(SameTable(MotorizedOptics_GetCalibrationTable(), previous));
  EXPECT_EQ(ReadCal(), file);
  EXPECT_EQ(MotorizedOptics_IsLensCalibrationInProgress(), 0);
  // The position update after the cancel applies the unchanged table again.
  EXPECT_FLOAT_EQ(Calibration_GetCoefficients().X, 3e-6f);
}

}  // namespace
}  // namespace motiontest
}  // namespace app
