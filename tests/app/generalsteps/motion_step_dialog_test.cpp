// The Motion Control step's settings: the dialog's rows per axis and what
// each operation enables, what OK keeps and refuses, a units switch while it
// is open, the series of points it edits, coordinate data files and the
// auto-focus settings of an axis with their region drawn on the image.
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/image_view.h"
#include "general_steps_fixture.h"
#include "generalsteps/ids_motion.h"
#include "generalsteps/motion_step_dialog.h"
#include "generalsteps/step_hooks.h"
#include "stagestate/stage_model.h"
#include "nxr/image.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "settings/units.h"
#include "runtime/step_module.h"
#include "runtime/step_reset.h"

namespace app {
namespace {

namespace t = plat::test;
using plat::Window;

// The boxes are compared with this text and the next two as whole strings, so rewording a message
// in the dialog must be matched here.
constexpr const char* kOverlapError = "Invalid Scan Overlap value (must be in the range of 0 to 100%).";
// The 0 is part of the expected text because the test that uses it loads a file whose count line
// reads 0.
constexpr const char* kInvalidCount = "The number of points in the series is not valid.\nNumber of points = 0";
// Expected for a file whose count line asks for 2000000 points; the step answers a count that is
// too large with this message.
constexpr const char* kAllocationError =
    "Memory allocation error: error allocating structure for motion control series of points";

std::string Text(Window* d, int id) { return t::Text(t::Control(d, id)); }
bool Enabled(Window* d, int id) { return t::IsEnabled(t::Control(d, id)); }
void Press(Window* d, int id) { t::Click(t::Control(d, id)); }
void Type(Window* d, int id, const std::string& text) { t::Type(t::Control(d, id), text); }
void Arrow(Window* d, int spin, bool up) { t::UpDown(t::Control(d, spin), up); }
// std::stod reads the leading number and throws when there is none, so a field that is empty or
// holds words ends the test with an exception rather than a failed comparison.
double Number(Window* d, int id) { return std::stod(Text(d, id)); }

// Every test here gets a program with one Motion Control step on three axes, shown in millimetres
// while the record holds metres. A test fills the record through Step(), Motion() or Series(),
// drives the dialog in a script given to Open(), and reads the same record afterwards to see what
// was stored.
class MotionStepDialog : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    // The units are shared by the whole program and a test may leave them switched, as the unit
    // switch test does, so they are saved here and put back in TearDown.
    linearUnit = Units_GetLinearUnit();
    angleUnit = Units_GetAngleUnit();
    Units_InitAngleConstants();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    // UseAxes writes just the count and the names, so the focus and home flags set below survive a
    // later call with another count.
    UseAxes(3);
    // Z focuses; Y has no home switch.
    MotionControl_AxisRecord(2).canAutoFocus = 1;
    MotionControl_AxisRecord(1).homePolarity = 2;
    MakeProgram(1, kStepMotionControl);
    ProgTbx_ResetStepRecord(&Step(), 0);
    // Set again after the reset, so the step is a Motion Control step whatever the reset leaves in
    // the record.
    Step().kind = kStepMotionControl;
    // These options live outside the step record, so resetting the step does not clear them; a
    // choice made in one test would otherwise carry over to the next.
    ProgTbxStep_CoordinateDataOptions() = {};
  }
  void TearDown() override {
    Units_SetUnits(linearUnit, angleUnit);
    // MotionStepAutoFocus has no TearDown of its own, so the display it lays out is taken down
    // here. Tests that never laid one out pass through the same two calls.
    Display_DestroyScrollBars();
    Display_DestroyDisplayBuffer();
    GeneralStepTest::TearDown();
  }
  // All kMaxAxes records get their letter, not just the first `count`, so a larger count set later
  // finds named axes. The literal holds 20 letters, which is the most kMaxAxes may be.
  static void UseAxes(int count) {
    MotionControl_Config().axisCount = count;
    for (int a = 0; a < kMaxAxes; ++a) MotionControl_AxisRecord(a).name = "XYZABCDEFGHIJKLMNOPQ"[a];
  }
  // Returns a reference into the program itself, not a copy. Motion() and Series() are parts of
  // this same record, so a reference taken before a dialog shows what OK stored after it.
  static ProgTbxStepRecord& Step() { return ProgTbx_Program().steps[0]; }
  static StepMotionSettings& Motion() { return Step().settings.motion; }
  static PointSeries& Series() { return Step().points; }
  // A series of `count` points, point k at X = k + 1 mm (and Y = -(k + 1) mm).
  static void NumberedSeries(int count) {
    // The row pointer and the count are passed by address because both can change here. Take rows
    // from Series() again after a resize instead of keeping an older pointer.
    ProgTbxStep_ResizePointSeries(&Series().rows, &Series().rowCount, count);
    for (int k = 0; k < count; ++k) Series().rows[k][0] = 0.001f * (k + 1), Series().rows[k][1] = -0.001f * (k + 1);
  }
  // Shows the settings dialog and returns 1 when it ended with OK and 0 when it ended with Cancel.
  // The script has to be registered first, since the show call returns only after the dialog has
  // closed. Each script must therefore end by pressing a button that closes it.
  int Open(std::function<void(Window*)> script) {
    t::OnDialog(kMotionStepDialog, std::move(script));
    return ProgTbxStep_ShowMotionControlSettings(App_Instance(), main);
  }
  // Height of the whole window, frame included. The test uses the difference of two heights, in
  // which the frame cancels out.
  static int DialogHeight(Window* d) {
    plat::Rect r{};
    plat::GetWindowRect(d, &r);
    return r.bottom - r.top;
  }
  // The list of box texts grows through a test, so a caller notes its size first and gets back
  // just what was added since. The min keeps the start inside the list, which gives an empty
  // result when nothing is there.
  std::vector<std::string> BoxesFrom(size_t first) {
    std::vector<std::string> texts = BoxTexts();
    return {texts.begin() + static_cast<std::ptrdiff_t>(std::min(first, texts.size())), texts.end()};
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = In(name);
    EXPECT_TRUE(plat::WriteFile(path, text));
    return path;
  }

  int linearUnit = 0, angleUnit = 0;
};

// The dialog is opened twice, with 3 and then 20 axes, because the rows are made for the axis
// count in force when it opens. The controls of a row have the id of their column plus the axis
// index, and a control that was not made is looked up with GetDlgItem, which gives nullptr for it.
TEST_F(MotionStepDialog, RowsFollowTheAxesInUse) {
  int height3 = 0, height20 = 0;
  EXPECT_EQ(Open([&](Window* d) {
              height3 = DialogHeight(d);
              EXPECT_EQ(Text(d, kMcAxisCheck + 0), "  X:");
              EXPECT_EQ(Text(d, kMcAxisCheck + 2), "  Z:");
              EXPECT_EQ(plat::GetDlgItem(d, kMcAxisCheck + 3), nullptr);
              EXPECT_EQ(plat::GetDlgItem(d, kMcTarget + 3), nullptr);
              // Only Z can focus.
              for (int axis : {0, 1}) {
                EXPECT_EQ(plat::GetDlgItem(d, kMcAutoFocus + axis), nullptr) << axis;
                EXPECT_EQ(plat::GetDlgItem(d, kMcAutoFocusSettings + axis), nullptr) << axis;
              }
              EXPECT_NE(plat::GetDlgItem(d, kMcAutoFocus + 2), nullptr);
              EXPECT_FALSE(Enabled(d, kMcAutoFocusSettings + 2)) << "Settings waits for its box";
              Press(d, kMcAutoFocus + 2);
              EXPECT_TRUE(Enabled(d, kMcAutoFocusSettings + 2));
              EXPECT_NE(plat::GetDlgItem(d, kMcCorner2 + 1), nullptr);
              EXPECT_EQ(plat::GetDlgItem(d, kMcCorner2 + 2), nullptr) << "only X and Y have a second corner";
              Press(d, plat::kIdCancel);
            }),
            0);
  EXPECT_EQ(Motion().pointMoveFlag[2], 0) << "Cancel keeps the auto-focus flag";
  UseAxes(20);
  EXPECT_EQ(Open([&](Window* d) {
              height20 = DialogHeight(d);
              EXPECT_NE(plat::GetDlgItem(d, kMcTarget + 19), nullptr);
              Press(d, plat::kIdCancel);
            }),
            0);
  // Going from 3 to 20 axes adds 17 rows of 22 pixels, so the window must grow by 374.
  EXPECT_EQ(height20 - height3, 17 * 22);
}

// The operations are chosen one after another in a single dialog, so each step also checks that
// what the previous operation enabled is switched off again. The order of the presses matters: for
// example, the offsets are checked as disabled under operation 0 before operation 3 enables them.
TEST_F(MotionStepDialog, EachOperationEnablesWhatItNeeds) {
  Open([](Window* d) {
    EXPECT_TRUE(t::IsChecked(t::Control(d, kMcOperation + 0))) << "a new step moves";
    EXPECT_TRUE(Enabled(d, kMcTarget + 0));
    EXPECT_FALSE(Enabled(d, kMcOffset + 0));
    EXPECT_FALSE(Enabled(d, kMcOverlap));
    // Home: only axes that have a home side can be ticked.
    Press(d, kMcOperation + 7);
    // The operations exclude one another: choosing number 7 clears number 0.
    EXPECT_FALSE(t::IsChecked(t::Control(d, kMcOperation + 0)));
    EXPECT_TRUE(Enabled(d, kMcAxisCheck + 0));
    EXPECT_FALSE(Enabled(d, kMcAxisCheck + 1));
    EXPECT_TRUE(Enabled(d, kMcAxisCheck + 2));
    EXPECT_FALSE(Enabled(d, kMcTarget + 0));
    EXPECT_TRUE(Enabled(d, kMcPauseUntil));
    EXPECT_TRUE(Enabled(d, kMcSetResultVariable));
    // LASER Auto-Focus: no axis, its own settings.
    Press(d, kMcOperation + 8);
    for (int axis = 0; axis < 3; ++axis) EXPECT_FALSE(Enabled(d, kMcAxisCheck + axis)) << axis;
    EXPECT_TRUE(Enabled(d, kMcLaserSettings));
    EXPECT_FALSE(Enabled(d, kMcSetResultVariable));
    Press(d, kMcOperation + 3);
    EXPECT_TRUE(Enabled(d, kMcOffset + 1));
    EXPECT_TRUE(Enabled(d, kMcAxisCheck + 1));
    EXPECT_FALSE(Enabled(d, kMcLaserSettings));
    Press(d, kMcOperation + 2);
    EXPECT_TRUE(Enabled(d, kMcCorner2 + 1));
    EXPECT_TRUE(Enabled(d, kMcOverlap));
    EXPECT_TRUE(Enabled(d, kMcDisplayLive));
    // Capturing live images and displaying them live exclude each other, so ticking the first
    // disables the second, which was enabled a line earlier.
    Press(d, kMcCaptureLive);
    EXPECT_FALSE(Enabled(d, kMcDisplayLive));
    Press(d, kMcOperation + 6);
    EXPECT_TRUE(Enabled(d, kMcDatum));
    EXPECT_FALSE(Enabled(d, kMcPauseUntil));
    Press(d, kMcOperation + 10);
    EXPECT_TRUE(Enabled(d, kMcOperation + 10));
    EXPECT_FALSE(Enabled(d, kMcDatum));
    Press(d, plat::kIdCancel);
  });
}

// The field shows a percentage and the record keeps a fraction: 0.05 is shown as 5.00, and 100 is
// stored as 1.0. Both ends of the range are accepted, while 100.01 and -0.5 are refused just
// outside it.
TEST_F(MotionStepDialog, OverlapIsRefusedOutsideZeroToAHundred) {
  const struct {
    const char* typed;
    bool accepted;
    float stored;
  } cases[] = {{"0", true, 0.0f}, {"100", true, 1.0f}, {"100.01", false, 0}, {"-0.5", false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Set anew for each case, since an accepted case overwrites it; a refused one must leave
    // exactly this value.
    Motion().convergenceCriterion = 0.05f;
    const size_t before = BoxTexts().size();
    // Only a refused value brings up a message box, so an answer is prepared for those cases
    // alone.
    if (!c.accepted) t::Answer("messagebox", 1);
    const int result = Open([&](Window* d) {
      EXPECT_EQ(Text(d, kMcOverlap), "5.00");
      Press(d, kMcOperation + 2);  // the scan's field
      Type(d, kMcOverlap, c.typed);
      Press(d, plat::kIdOk);
      // OK has closed the dialog here, so the script must not touch d any more. After a refusal it
      // is still open and has to be ended with Cancel.
      if (c.accepted) return;
      EXPECT_NE(t::FindWindow(nullptr, "Select Axes and Target Coordinates"), nullptr) << "the dialog stays";
      Press(d, plat::kIdCancel);
    });
    EXPECT_EQ(result, c.accepted ? 1 : 0);
    EXPECT_FLOAT_EQ(Motion().convergenceCriterion, c.accepted ? c.stored : 0.05f);
    EXPECT_EQ(BoxesFrom(before), c.accepted ? std::vector<std::string>{} : std::vector<std::string>{kOverlapError});
    if (!c.accepted && !Boxes().empty()) { EXPECT_EQ(Boxes().back().caption, "ERROR!"); }
  }
}

// One pass through the dialog that edits fields belonging to several operations and then closes
// with the OK-all button. Lengths typed in millimetres must arrive in metres, numbers outside
// their range must arrive clamped, and fields left alone must keep their value.
TEST_F(MotionStepDialog, OkStoresMetresAndTheWorkingCopies) {
  Motion().pointTargetPosition[1] = 0.002f;
  EXPECT_EQ(Open([](Window* d) {
              EXPECT_EQ(Number(d, kMcTarget + 1), 2.0);
              Type(d, kMcTarget + 0, "25.4");
              // The box starts ticked, so this press clears it; the flag of axis 1 is expected to
              // be 0 below, while its target of 0.002 still stands.
              Press(d, kMcAxisCheck + 1);
              Press(d, kMcPauseUntil);
              EXPECT_FALSE(Enabled(d, kMcInsertPause));
              EXPECT_FALSE(Enabled(d, kMcVariable));
              // The variable number was disabled just above, so this box has to be pressed before
              // a number is typed.
              Press(d, kMcSetResultVariable);
              Type(d, kMcVariable, "700");
              EXPECT_EQ(Text(d, kMcVariable), "500") << "the number is held within the table as it is typed";
              Press(d, kMcFalse);
              // Operation 3 is chosen just to make the offsets editable. Operation 9 is the one in
              // force at OK, and the offset is stored all the same.
              Press(d, kMcOperation + 3);
              Type(d, kMcOffset + 2, "-1.5");
              Press(d, kMcOperation + 9);
              Press(d, kMcUpdateDatums);
              Type(d, kMcDatum, "0");
              Press(d, kStepOkAll);
            }),
            1);
  const StepMotionSettings& m = Motion();
  // The tolerance of 1e-7 m is a ten-thousandth of a millimetre, room for rounding on the way
  // through the text field.
  EXPECT_NEAR(m.pointTargetPosition[0], 0.0254f, 1e-7);
  EXPECT_NEAR(m.pointTargetPosition[1], 0.002f, 1e-7);
  EXPECT_NEAR(m.pointOffset3[2], -0.0015f, 1e-7);
  EXPECT_EQ(m.pointAxisSelectionFlag[0], 1);
  EXPECT_EQ(m.pointAxisSelectionFlag[1], 0);
  EXPECT_EQ(m.motionSetting3, 9);
  EXPECT_EQ(m.setResultVariableCompletion, 1);
  EXPECT_EQ(m.motionSetting1, 0);
  EXPECT_EQ(m.moveResultSetResultVariable, 1);
  EXPECT_EQ(m.moveResultSetVariableNumber, 500);
  EXPECT_EQ(m.moveResultSetVariableValue, 0);
  EXPECT_EQ(m.datumNumber, 1) << "a datum number is held within 1-500";
}

// The dialog must follow a change of units made while it is open. The lengths are chosen to come
// out round: 0.0254 m is 25.4 mm or 1 inch, and 0.0508 m is 2 inches.
TEST_F(MotionStepDialog, AUnitSwitchRescalesTheShownValues) {
  Motion().pointTargetPosition[0] = 0.0254f;
  Motion().pointOffset1[1] = 0.0508f;
  Open([](Window* d) {
    EXPECT_NEAR(Number(d, kMcTarget + 0), 25.4, 1e-4);
    Units_Switch(nullptr, kUnitInch, kAngleDegrees, 0);
    EXPECT_NEAR(Number(d, kMcTarget + 0), 1.0, 1e-5);
    EXPECT_NEAR(Number(d, kMcCorner1 + 1), 2.0, 1e-5);
    Press(d, plat::kIdCancel);
  });
  // Cancel discards the dialog's edits but does not undo the unit switch, which was made outside
  // the dialog.
  EXPECT_EQ(Units_GetLinearUnit(), kUnitInch);
  EXPECT_FLOAT_EQ(Motion().pointTargetPosition[0], 0.0254f) << "the record is unchanged";
}

// The dialog edits the series of the step directly, so points added or removed stay even after
// Cancel, unlike the other settings. The number shown counts from 1, the rows from 0.
TEST_F(MotionStepDialog, SeriesPointsAreAddedRemovedAndKeptOnCancel) {
  Motion().motionSetting3 = 4;
  NumberedSeries(5);
  EXPECT_EQ(Open([](Window* d) {
              EXPECT_EQ(Text(d, kMcPointCount), "5");
              EXPECT_EQ(Text(d, kMcPointNumber), "1");
              EXPECT_NEAR(Number(d, kMcTarget + 0), 1.0, 1e-4);
              Arrow(d, kMcPointSpin, true);
              Arrow(d, kMcPointSpin, true);
              EXPECT_EQ(Text(d, kMcPointNumber), "3");
              EXPECT_NEAR(Number(d, kMcTarget + 0), 3.0, 1e-4);
              // The new point takes the place of the one shown: with number 3 showing, a zero row
              // goes in at index 2 and the old third point becomes the fourth. The number stays at
              // 3, so the target now reads 0.
              Press(d, kMcAddPoint);
              EXPECT_EQ(Text(d, kMcPointCount), "6");
              EXPECT_EQ(Text(d, kMcPointNumber), "3");
              EXPECT_EQ(Number(d, kMcTarget + 0), 0.0);
              // A typed coordinate goes into the shown point when it changes.
              Type(d, kMcTarget + 1, "7.5");
              // Moving on and finding 3.0 in the next point shows that the old third row was
              // shifted, not overwritten. The 7.5 mm typed before is expected in row 2 as 0.0075
              // m.
              Arrow(d, kMcPointSpin, true);
              EXPECT_NEAR(Number(d, kMcTarget + 0), 3.0, 1e-4);
              Press(d, plat::kIdCancel);
            }),
            0);
  ASSERT_EQ(Series().rowCount, 6);
  const float x[] = {0.001f, 0.002f, 0.0f, 0.003f, 0.004f, 0.005f};
  for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(Series().rows[k][0], x[k]) << k;
  EXPECT_NEAR(Series().rows[2][1], 0.0075f, 1e-7);

  Open([](Window* d) {
    for (int k = 0; k < 5; ++k) Arrow(d, kMcPointSpin, true);
    EXPECT_EQ(Text(d, kMcPointNumber), "6") << "the number stops at the count";
    // Removing point 6 of 6 leaves no sixth point to show, so the number falls back to 5 along
    // with the count.
    Press(d, kMcRemovePoint);
    EXPECT_EQ(Text(d, kMcPointCount), "5");
    EXPECT_EQ(Text(d, kMcPointNumber), "5");
    Press(d, plat::kIdOk);
  });
  EXPECT_EQ(Series().rowCount, 5);

  // The last point stays.
  ProgTbxStep_ResizePointSeries(&Series().rows, &Series().rowCount, 1);
  // Called directly, without a dialog, on a series of one row: the row must be kept, so the series
  // is never left empty.
  ProgTbxStep_RemoveSeriesPoint(0, 0);
  EXPECT_EQ(Series().rowCount, 1);
  EXPECT_NE(Series().rows, nullptr);
}

// Operation 4 steps through the series and operation 0 does not. The series is cut down by the
// operation that is stored, not by the one selected on screen, so the same press is tried first
// with Cancel and then with OK.
TEST_F(MotionStepDialog, AStepThatDoesNotStepThroughItsSeriesKeepsOnePoint) {
  NumberedSeries(3);
  Motion().motionSetting3 = 4;
  Open([](Window* d) {
    Press(d, kMcOperation + 0);
    Press(d, plat::kIdCancel);
  });
  EXPECT_EQ(Series().rowCount, 3) << "the stored operation still steps through the series";
  Open([](Window* d) {
    Press(d, kMcOperation + 0);
    Press(d, plat::kIdOk);
  });
  ASSERT_EQ(Series().rowCount, 1);
  // The row that remains is not the old first point, which had 0.001 here.
  EXPECT_EQ(Series().rows[0][0], 0.0f);
}

TEST_F(MotionStepDialog, CoordinateTextsGiveTheirPoints) {
  using P = CoordinateDataProblem;
  // Here `count` is the number of points the text announces or, without a count line, the number
  // found, and `read` is how many were really parsed. They part when a file fails: a header of 3
  // with two good lines gives 3 and 2. Without a count line, reading stops at the first line that
  // does not give three numbers, so in the first case the good line after "8 9" is never reached.
  // A count too big for an int is held at 2147483647.
  const struct {
    const char* name;
    const char* text;
    // 1 when the first line holds the number of points, 0 when the points start at once.
    int header;
    P problem;
    int count;
    size_t read;
  } cases[] = {
      {"third line short", "1 2 3\n4   5 6 7\n8 9\n10 11 12\n", 0, P::kNone, 2, 2},
      {"blank line ends", "1 2 3\n\n4 5 6\n", 0, P::kNone, 1, 1},
      {"crlf", "1 2 3\r\n4 5 6\r\n", 0, P::kNone, 2, 2},
      {"tab does not separate", "1\t2 3\n", 0, P::kInvalidCount, 0, 0},
      {"non-finite is missing", "1 inf 3\n", 0, P::kInvalidCount, 0, 0},
      {"header", "2\n1 2 3\n4 5 6\n7 8 9\n", 1, P::kNone, 2, 2},
      {"header 0", "0\n1 2 3\n", 1, P::kInvalidCount, 0, 0},
      {"header negative", "-4\n", 1, P::kInvalidCount, -4, 0},
      {"no header line", "", 1, P::kNoCountLine, 0, 0},
      {"short file", "3\n1 2 3\n4 5 6\n", 1, P::kShortFile, 3, 2},
      {"nan line", "2\n1 2 3\n4 nan 6\n", 1, P::kShortFile, 2, 1},
      {"too many", "1000001\n1 2 3\n", 1, P::kTooManyPoints, 1000001, 0},
      {"count overflows", "99999999999999999999\n", 1, P::kTooManyPoints, 2147483647, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The 3 is the number of axes, so a line needs three finite numbers. With no factors the
    // numbers are taken as they stand.
    const CoordinateData data = ProgTbxStep_ParseCoordinateData(c.text, 3, c.header, nullptr);
    EXPECT_EQ(data.problem, c.problem);
    EXPECT_EQ(data.count, c.count);
    EXPECT_EQ(data.points.size(), c.read);
  }
  const CoordinateData first = ProgTbxStep_ParseCoordinateData("1 2e-3 3.5 99\n", 3, 0, nullptr);
  ASSERT_EQ(first.points.size(), 1u);
  EXPECT_FLOAT_EQ(first.points[0][1], 0.002f);
  EXPECT_FLOAT_EQ(first.points[0][2], 3.5f);
  EXPECT_EQ(first.points[0][3], 0.0f) << "numbers beyond the axes are ignored";
  // The numbers are divided by the factor of their axis: 10 with a factor of 1000 gives 0.01,
  // millimetres turned into metres.
  const float factors[20] = {1000.0f, 1000.0f, 1000.0f};
  const CoordinateData scaled = ProgTbxStep_ParseCoordinateData("10 20 30\n", 3, 0, factors);
  EXPECT_FLOAT_EQ(scaled.points[0][0], 0.01f);
}

// A refused file must leave the series untouched, while a file that merely ends too early is
// reported and still loaded. Both show a box, so the return value is what tells them apart: 0 for
// refused, 1 for loaded.
TEST_F(MotionStepDialog, LoadingReportsAndKeepsTheOldSeriesOnRefusal) {
  NumberedSeries(2);
  const struct {
    const char* text;
    const char* box;
  } refused[] = {{"0\n1 2 3\n", kInvalidCount}, {"2000000\n1 2 3\n", kAllocationError}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.text);
    const size_t before = BoxTexts().size();
    t::Answer("messagebox", 1);
    // The last two arguments say that the numbers are in the current units, not metres, and that
    // the first line holds the count.
    EXPECT_EQ(ProgTbxStep_LoadCoordinateDataFile(main, Write("refused.txt", c.text), 0, 1), 0);
    EXPECT_EQ(BoxesFrom(before), std::vector<std::string>{c.box});
    EXPECT_EQ(Series().rowCount, 2);
    // The second row still has the value NumberedSeries gave it, so the old rows were not cleared
    // before the file was refused.
    EXPECT_FLOAT_EQ(Series().rows[1][0], 0.002f);
  }
  // A file shorter than its header: the points read and zeros.
  const std::string path = Write("short.txt", "3\n1 2 3\n");
  const size_t before = BoxTexts().size();
  t::Answer("messagebox", 1);
  EXPECT_EQ(ProgTbxStep_LoadCoordinateDataFile(main, path, 0, 1), 1);
  EXPECT_EQ(BoxesFrom(before), std::vector<std::string>{"Error reading file " + path});
  // The count comes from the first line, though just one line of points followed it; the two rows
  // without data are zeros.
  ASSERT_EQ(Series().rowCount, 3);
  EXPECT_FLOAT_EQ(Series().rows[0][2], 0.003f) << "current units (millimetres) become metres";
  EXPECT_EQ(Series().rows[1][0], 0.0f);
  t::Answer("messagebox", 1);
  EXPECT_EQ(ProgTbxStep_LoadCoordinateDataFile(main, In("missing.txt"), 0, 0), 0);
  EXPECT_EQ(BoxTexts().back(), "Cannot open file " + In("missing.txt"));
}

// Reading a file from inside the dialog goes through two more dialogs, one to choose the file and
// one for its units. The answers to both are prepared before Open, because they are used while the
// script is still within a button press.
TEST_F(MotionStepDialog, ReadInCoordinateDataShowsTheCountAndPointOne) {
  Motion().motionSetting3 = 4;
  const std::string path = Write("points.txt", "0.01 0.02 0\n0.03 0.04 0\n0.05 0.06 0\n");
  for (int metres : {1, 0}) {
    SCOPED_TRACE(metres);
    plat::ScriptedAnswer chosen;
    chosen.result = 1;
    chosen.strings = {path};
    t::Answer("open", chosen);
    t::OnDialog(kCoordinateFileDialog, [metres](Window* f) {
      Press(f, metres ? kCfMetres : kCfCurrentUnits);
      Press(f, plat::kIdOk);
    });
    Open([metres](Window* d) {
      // In the second pass the series still has the three points read in the first, so this arrow
      // leaves point 1 and the reading has to return to it.
      Arrow(d, kMcPointSpin, true);
      Press(d, kMcReadCoordinates);
      EXPECT_EQ(Text(d, kMcPointCount), "3");
      EXPECT_EQ(Text(d, kMcPointNumber), "1");
      // The same 0.01 in the file is 10 mm when taken as metres and stays 0.01 when taken as
      // millimetres.
      EXPECT_NEAR(Number(d, kMcTarget + 0), metres ? 10.0 : 0.01, 1e-4);
      Press(d, plat::kIdCancel);
    });
    // The choice of units is remembered although the motion dialog itself was cancelled.
    EXPECT_EQ(ProgTbxStep_CoordinateDataOptions().inMetres, metres);
    EXPECT_EQ(Series().rowCount, 3) << "Cancel keeps what was read";
  }
  const auto requests = t::Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().caption, "Open a file with the coordinate data");
}

// Adds an image view of a fixed size, so that mouse positions in the window map to the same image
// points in each run. The tests play the mouse by calling the hook directly while the auto-focus
// dialog is open.
class MotionStepAutoFocus : public MotionStepDialog {
 protected:
  void SetUp() override {
    MotionStepDialog::SetUp();
    // Dropped first, so that no layout left from an earlier test shifts the mapping from window to
    // image.
    Display_ForgetLayout();
    Display_LayoutImageViewIn(1300, 1000, 1, 1);
  }
  // Returns 1 when the dialog took the message for drawing its region and 0 when it left it alone.
  int Hook(unsigned message, int x, int y) {
    return ProgTbxStep_AutoFocusMouseHook(main, message, 0, plat::PackPoint(x, y));
  }
  // Pixels where the composed display differs from the current image.
  static int OverlayPixels() {
    // The display is composed anew first, or the comparison would be made with a buffer from
    // before the last change.
    Display_RefreshImage();
    ImageBuffer* shown = Display_GetDisplayBuffer();
    ImageBuffer* current = App_CurrentImage();
    int s = 0;
    const int w = NXR_GetImageWidth(current, &s), h = NXR_GetImageHeight(current, &s);
    // Three bytes a pixel. Both images are read at the size of the current one, so the same index
    // means the same pixel in both.
    std::vector<std::uint8_t> a(static_cast<size_t>(w) * h * 3), b(a.size());
    NXR_GetImageData(shown, a.data(), w, h);
    NXR_GetImageData(current, b.data(), w, h);
    int differ = 0;
    // The whole condition adds 0 or 1, so a pixel counts once even when several of its channels
    // differ.
    for (size_t i = 0; i < a.size(); i += 3) differ += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return differ;
  }
  int OpenAutoFocus(int axis, std::function<void(Window*)> script) {
    t::OnDialog(kAutoFocusStepDialog, std::move(script));
    return ProgTbxStep_ShowAutoFocusSettings(main, axis);
  }
};

// The region is drawn from lower right to upper left. Image y grows upwards while window y grows
// downwards, so both pairs of sides arrive in an order that needs sorting. The expected sides come
// from the display's own mapping and are cut to whole pixels.
TEST_F(MotionStepAutoFocus, ARegionDrawnBackwardsIsStoredInOrder) {
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  Display_MouseToImagePoint(App_CurrentImage(), plat::PackPoint(300, 400), &x1, &y1);
  Display_MouseToImagePoint(App_CurrentImage(), plat::PackPoint(100, 100), &x2, &y2);
  ASSERT_GT(x1, x2);
  ASSERT_GT(y2, y1) << "the second click is above the first";
  EXPECT_EQ(OpenAutoFocus(2,
                          [&](Window* d) {
                            EXPECT_EQ(ProgTbxStep_IsAutoFocusDialogOpen(), 1);
                            EXPECT_GT(OverlayPixels(), 0) << "the region is drawn on the image";
                            EXPECT_EQ(Hook(plat::kWmLButtonDown, 300, 400), 0) << "a click before Set";
                            Press(d, kAfSet);
                            // While the region is being drawn, from Set to the second click, the
                            // side fields are locked; they open again once the drawing ends.
                            EXPECT_FALSE(Enabled(d, kAfSide + 0));
                            EXPECT_EQ(Hook(plat::kWmLButtonDown, 300, 400), 1);
                            EXPECT_EQ(Hook(plat::kWmMouseMove, 200, 200), 1);
                            EXPECT_EQ(Hook(plat::kWmLButtonDown, 100, 100), 1);
                            EXPECT_TRUE(Enabled(d, kAfSide + 0));
                            EXPECT_EQ(Hook(plat::kWmLButtonDown, 50, 50), 0) << "the drawing ended";
                            EXPECT_EQ(Text(d, kAfSide + 0), std::to_string(static_cast<int>(x2)));
                            Press(d, plat::kIdOk);
                          }),
            1);
  EXPECT_EQ(ProgTbxStep_IsAutoFocusDialogOpen(), 0);
  // With the dialog closed the region must be gone from the display, leaving it equal to the image
  // pixel for pixel.
  EXPECT_EQ(OverlayPixels(), 0);
  const StepMotionSettings& m = Motion();
  // The four sides of the region are kept in these per-axis arrays, whatever their names suggest.
  EXPECT_EQ(m.pointSpeedPercent[2], static_cast<int>(x2));   // left
  EXPECT_EQ(m.pointParameter1[2], static_cast<int>(x1));     // right
  EXPECT_EQ(m.pointParameter2[2], static_cast<int>(y1));     // bottom
  EXPECT_EQ(m.pointParameter3[2], static_cast<int>(y2));     // top
}

TEST_F(MotionStepAutoFocus, RangeIsStoredInMetresAndArrowsStayOnTheImage) {
  // Two below the last column, 639: the four arrows up below go to 638, then 639, and the other
  // two must change nothing.
  Motion().pointSpeedPercent[2] = 637;
  EXPECT_EQ(OpenAutoFocus(2,
                          [](Window* d) {
                            EXPECT_EQ(Text(d, kAfRangeUnit), "(millimeter)");
                            EXPECT_NEAR(Number(d, kAfRange), 10.0, 1e-6);
                            Type(d, kAfRange, "0.5");
                            for (int k = 0; k < 4; ++k) Arrow(d, kAfSideSpin + 0, true);
                            EXPECT_EQ(Text(d, kAfSide + 0), "639") << "the image is 640 wide";
                            Type(d, kAfSide + 3, "0");
                            // A step down from 0 must stay at 0, the lower edge of the image.
                            Arrow(d, kAfSideSpin + 3, false);
                            EXPECT_EQ(Text(d, kAfSide + 3), "0");
                            Press(d, kAfRefreshDisplay);
                            Press(d, plat::kIdOk);
                          }),
            1);
  // A reference to the live record, so the check after the second dialog reads the current value
  // and not one saved here.
  const StepMotionSettings& m = Motion();
  EXPECT_FLOAT_EQ(m.pointPointTolerance[2], 0.0005f);
  EXPECT_EQ(m.pointPointOption[2], 1);
  // Left went past right: OK puts the sides in order.
  EXPECT_EQ(m.pointSpeedPercent[2], 540);
  // Left was driven to 639 past a right side of 540, so the two change places.
  EXPECT_EQ(m.pointParameter1[2], 639);
  EXPECT_EQ(m.pointParameter3[2], 100) << "top and bottom swapped";
  EXPECT_EQ(m.pointParameter2[2], 0);
  // Cancel stores nothing.
  EXPECT_EQ(OpenAutoFocus(2,
                          [](Window* d) {
                            Type(d, kAfRange, "3");
                            Press(d, plat::kIdCancel);
                          }),
            0);
  EXPECT_FLOAT_EQ(m.pointPointTolerance[2], 0.0005f);
}

}  // namespace
}  // namespace app
