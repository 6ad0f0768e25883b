// "Setup the Parcentrality Correction": the warning without the start-up
// map and homing, rectangles drawn with the mouse (normalised), the
// parameters held in range when recorded, "Record" then "Cancel", the
// enable box and "Use existing pattern image" governing the controls, and
// a search area smaller than the pattern blocking "OK" and the change of
// magnification but not "Record".
#include <string>
#include <vector>

#include "motion/ids.h"
#include "motion/multi_mag.h"
#include "motion/parcentrality.h"
#include "motion/stage_homing_state.h"
#include "motion/stage_map_2d.h"
#include "settings_fixture.h"

namespace app {
namespace {

using motiontest::Checked;
using motiontest::Click;
using motiontest::Enabled;
using motiontest::Text;
using motiontest::Type;
using plat::Window;
namespace t = plat::test;
namespace fs = std::filesystem;

constexpr const char* kTitle = "Setup the Parcentrality Correction";
constexpr const char* kWarning =
    "Before setting up Parcentrality Correction, make sure 2D XY Mapping and Z axis homing are enabled on startup. "
    "Then restart the software.";
constexpr const char* kSmaller = "The Search Area ROI is smaller than the Pattern ROI";

// The records and the correction switch are global to the program, so this fixture resets them
// before each test and shuts them down after it. Otherwise a pattern recorded by one test would be
// there when the next opens the window.
class ParcentralitySetup : public motiontest::MotionWindowTest {
 protected:
  void SetUp() override {
    MotionWindowTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the lines below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    MultiMag_SetDefaults();
    for (int m = 0; m < kMagnificationCount; ++m)
      MultiMagParcentrality_ResetMagnification(&MultiMagParcentrality_Record(m));
    MultiMagParcentrality_SetCorrectionEnabled(1);
    // "OK" puts the pattern bitmaps in this folder, beside the settings file in the root.
    fs::create_directories(App_Folders().setups);
    // No start-up map or Z homing, whatever the tests before left.
    MotionControl_SetStageMap2DActive(0);
    StageHoming().homedAxes[2] = 0;
    App_SetSilentMode(0);
  }
  void TearDown() override {
    // A test may end with the window still open, as the one with the refused "OK" does. Cancelling
    // here comes before the records are shut down, so the window never outlives them.
    if (Window* d = t::FindWindow(nullptr, kTitle)) Click(d, plat::kIdCancel);
    EXPECT_EQ(MultiMagParcentrality_IsSetupOpen(), 0);
    MultiMagParcentrality_Shutdown();
    MultiMagParcentrality_SetCorrectionEnabled(0);
    MotionWindowTest::TearDown();
  }
  // The window, its warning answered (no start-up map or homing here).
  // The window keeps its magnification for the whole run: each test starts
  // on magnification 0.
  Window* Open() {
    // The answer is set first because the warning comes up inside the open call, which would
    // otherwise have nobody to answer it.
    t::Answer("messagebox", 1);
    MultiMagParcentrality_OpenSetup();
    Window* d = t::FindWindow(nullptr, kTitle);
    EXPECT_NE(d, nullptr);
    if (d && MultiMagParcentrality_SelectedMagnification() != 0) Select(d, 0);
    return d;
  }
  // The main window's mouse at client (x, y) through the window's hook.
  int Mouse(unsigned message, int x, int y) {
    // The result is 1 when the window used the message for drawing and 0 when the main window may
    // handle it itself.
    return MultiMagParcentrality_SetupMouseHandler(main, message, 0, plat::PackPoint(x, y));
  }
  // Gives each message box as "caption: text" in the order of appearance, so one comparison checks
  // the wording, the number and the order.
  static std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& r : Boxes()) out.push_back(r.caption + ": " + r.text);
    return out;
  }
  static void Select(Window* d, int magnification) {
    t::Select(motiontest::Item(d, kPcMagnificationList), magnification);
  }
};

TEST_F(ParcentralitySetup, ListsTheMagnificationsAndShowsTheWorkingRecord) {
  // One position gets a name and the other two keep theirs, so the list must show given and
  // default names side by side.
  MultiMag_Settings().positionNames[2] = "High";
  Window* d = Open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(t::Items(motiontest::Item(d, kPcMagnificationList)), (std::vector<std::string>{"Pos 0", "Pos 1", "High"}));
  EXPECT_EQ(MultiMagParcentrality_IsSetupOpen(), 1);
  EXPECT_TRUE(Checked(d, kPcEnable));
  EXPECT_EQ(Text(d, kPcThreshold), "0.900");
  EXPECT_EQ(Text(d, kPcDecimation), "1");
  // The four edits of a rectangle follow the base id in the order left, right, bottom, top, so
  // base + 1 is the right edge. 639 is the last column of an image 640 wide.
  EXPECT_EQ(Text(d, kPcSearchEditBase + 1), "639");
}

TEST_F(ParcentralitySetup, TheSecondCornerLeftOfAndBelowTheFirstGivesANormalisedRectangle) {
  Window* d = Open();
  ASSERT_NE(d, nullptr);
  // Starts the drawing of a rectangle. "OK" stays disabled until the second corner is set, so a
  // half-drawn rectangle cannot be accepted.
  Click(d, kPcPatternSet);
  EXPECT_FALSE(Enabled(d, plat::kIdOk));
  // Window rows count down and image rows count up. Here the two add up to 239: window row 100 is
  // image row 139, and window row 160 is image row 79.
  EXPECT_EQ(Mouse(plat::kWmLButtonDown, 120, 100), 1);  // image (120, 139)
  // While drawing, the right field shows the moving corner even though 90 lies left of the first
  // corner at 120. The edges are put in order by the second click.
  EXPECT_EQ(Mouse(plat::kWmMouseMove, 90, 150), 1);
  EXPECT_EQ(Text(d, kPcPatternEditBase + 1), "90");  // the rectangle follows the mouse
  // The corners (120, 139) and (60, 79) become left 60, right 120, bottom 79 and top 139,
  // whichever was clicked first.
  EXPECT_EQ(Mouse(plat::kWmLButtonDown, 60, 160), 1);  // image (60, 79)
  EXPECT_EQ(Text(d, kPcPatternEditBase + 0), "60");
  EXPECT_EQ(Text(d, kPcPatternEditBase + 1), "120");
  EXPECT_EQ(Text(d, kPcPatternEditBase + 2), "79");
  EXPECT_EQ(Text(d, kPcPatternEditBase + 3), "139");
  EXPECT_TRUE(Enabled(d, plat::kIdOk));
  // No rectangle is being drawn any more: the main window has its mouse back.
  EXPECT_EQ(Mouse(plat::kWmLButtonDown, 10, 10), 0);
}

TEST_F(ParcentralitySetup, RecordHoldsTheParametersInRangeAndCancelRestoresTheEarlierRecord) {
  // These values are set before the window opens, so they belong to the earlier state that
  // "Cancel" has to bring back.
  MagnificationPattern& before = MultiMagParcentrality_Record(1);
  before.defined = 0;
  before.matchThreshold = 0.6f;
  Window* d = Open();
  ASSERT_NE(d, nullptr);
  Select(d, 1);
  // Both values lie outside their range: recording turns the threshold 1.7 into 1.0 and the
  // decimation 0 into 1, and the edit then shows the corrected "1.000".
  Type(d, kPcThreshold, "1.7");
  Type(d, kPcDecimation, "0");
  Click(d, kPcRecord);
  const MagnificationPattern& recorded = MultiMagParcentrality_Record(1);
  EXPECT_EQ(recorded.defined, 1);
  EXPECT_EQ(recorded.matchThreshold, 1.0f);
  EXPECT_EQ(recorded.decimation, 1);
  ASSERT_NE(recorded.patternImage, nullptr);
  int status = 0;
  EXPECT_EQ(NXR_GetImageWidth(recorded.patternImage, &status), 101);  // 100 to 200 inclusive
  EXPECT_EQ(MultiMagParcentrality_WasRecordedInSetup(1), 1);
  EXPECT_EQ(Text(d, kPcThreshold), "1.000");
  // The existing pattern may now be used again.
  EXPECT_TRUE(Enabled(d, kPcUseExisting));

  Click(d, plat::kIdCancel);
  EXPECT_EQ(MultiMagParcentrality_IsSetupOpen(), 0);
  const MagnificationPattern& after = MultiMagParcentrality_Record(1);
  // The record goes back as a whole: its flag, its threshold and the absence of a pattern image,
  // not just the fields typed into.
  EXPECT_EQ(after.defined, 0);
  EXPECT_FLOAT_EQ(after.matchThreshold, 0.6f);
  EXPECT_EQ(after.patternImage, nullptr);
  EXPECT_FALSE(fs::exists(root / "qnZoZuza.mpc"));
}

TEST_F(ParcentralitySetup, TheCloseBoxKeepsTheRecordsAndWritesNothing) {
  Window* d = Open();
  ASSERT_NE(d, nullptr);
  Click(d, kPcRecord);
  // The message is handled before the call returns, so the window must already be gone on the next
  // line. Unlike "Cancel", closing this way keeps the recorded pattern in memory, and unlike "OK"
  // it leaves no file.
  plat::SendMessage(d, plat::kWmClose, 0, 0);
  EXPECT_EQ(MultiMagParcentrality_IsSetupOpen(), 0);
  EXPECT_EQ(t::FindWindow(nullptr, kTitle), nullptr);
  EXPECT_EQ(MultiMagParcentrality_Record(0).defined, 1);
  EXPECT_NE(MultiMagParcentrality_Record(0).patternImage, nullptr);
  EXPECT_FALSE(fs::exists(root / "qnZoZuza.mpc"));
}

TEST_F(ParcentralitySetup, TheEnableBoxAndTheExistingPatternGovernTheControls) {
  Window* d = Open();
  ASSERT_NE(d, nullptr);
  Click(d, kPcRecord);  // magnification 0 now has a pattern
  // The box needs a recorded pattern, hence the "Record" before it. While it is ticked "Record" is
  // disabled, so the pattern in use cannot be replaced.
  Click(d, kPcUseExisting);
  EXPECT_TRUE(Checked(d, kPcUseExisting));
  EXPECT_FALSE(Enabled(d, kPcRecord));

  Click(d, kPcEnable);
  EXPECT_EQ(MultiMagParcentrality_IsCorrectionEnabled(), 0);
  for (int id : {kPcEnable, kPcUseExisting, static_cast<int>(plat::kIdOk), static_cast<int>(plat::kIdCancel), kPcHelp})
    if (id != kPcUseExisting) { EXPECT_TRUE(Enabled(d, id)) << id; }
  // A sample from each group of controls, including the first pattern spin and the last search
  // spin, so that a loop stopping short of either end would show.
  for (int id : {kPcMagnificationList, kPcPatternSet, kPcSearchSet, kPcThreshold, kPcDirect, kPcAverageNormalized,
                 kPcDecimation, kPcDecimationSpin, kPcPatternSpinBase, kPcSearchSpinBase + 3, kPcRecord, kPcDefaults})
    EXPECT_FALSE(Enabled(d, id)) << id;
  Click(d, kPcEnable);
  EXPECT_EQ(MultiMagParcentrality_IsCorrectionEnabled(), 1);
  EXPECT_TRUE(Enabled(d, kPcDefaults));
}

TEST_F(ParcentralitySetup, ASmallSearchAreaBlocksOkAndTheChangeOfMagnificationButNotRecord) {
  Window* d = Open();
  ASSERT_NE(d, nullptr);
  // A search area of 1 x 1 pixel, below the 100 x 100 pattern.
  Click(d, kPcSearchSet);
  // The corners become image points (10, 39) and (11, 40), so the edges differ by 1 in each
  // direction, against 100 for the pattern.
  Mouse(plat::kWmLButtonDown, 10, 200);
  Mouse(plat::kWmLButtonDown, 11, 199);
  t::Answer("messagebox", 1);
  // The change is refused with a box, and both the module's selection and the list must return to
  // 0, or the list would name a magnification whose values are not shown.
  Select(d, 2);
  EXPECT_EQ(MultiMagParcentrality_SelectedMagnification(), 0);
  EXPECT_EQ(t::Selection(motiontest::Item(d, kPcMagnificationList)), 0);
  Click(d, kPcRecord);
  EXPECT_EQ(MultiMagParcentrality_Record(0).defined, 1);
  t::Answer("messagebox", 1);
  Click(d, plat::kIdOk);
  EXPECT_EQ(MultiMagParcentrality_IsSetupOpen(), 1);
  // Three boxes in order: the warning on opening, then one refusal for the selection and one for
  // "OK". "Record" came between those two and must add none.
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{std::string("Parcentrality Correction: ") + kWarning,
                                                  std::string("ERROR!: ") + kSmaller, std::string("ERROR!: ") + kSmaller}));
  EXPECT_FALSE(fs::exists(root / "qnZoZuza.mpc"));
}

TEST_F(ParcentralitySetup, OkWritesTheFileAndDefaultsResetWhatTheWindowShows) {
  Window* d = Open();
  ASSERT_NE(d, nullptr);
  Select(d, 1);
  Type(d, kPcThreshold, "0.75");
  Click(d, kPcRecord);
  // The offset is made non-zero so that the zeros read at the end show that the later steps
  // cleared it.
  MultiMagParcentrality_SetOverlayOffset(1, 1.0f, 2.0f);
  Click(d, kPcDefaults);
  // "Defaults" drops the recorded pattern too, which is why "Use existing pattern image" is
  // disabled again.
  EXPECT_EQ(MultiMagParcentrality_Record(1).defined, 0);
  EXPECT_EQ(Text(d, kPcThreshold), "0.900");
  EXPECT_FALSE(Enabled(d, kPcUseExisting));
  // After "Defaults" the pattern has to be recorded anew, or "OK" would find no pattern for
  // magnification 1 and no bitmap would be expected.
  Type(d, kPcThreshold, "0.8");
  Click(d, kPcRecord);
  Click(d, plat::kIdOk);
  EXPECT_EQ(MultiMagParcentrality_IsSetupOpen(), 0);
  EXPECT_TRUE(fs::exists(root / "qnZoZuza.mpc"));
  EXPECT_TRUE(fs::exists(fs::path(App_Folders().setups) / "qnZoZuza_mpc-1.BMP"));
  EXPECT_FLOAT_EQ(MultiMagParcentrality_Record(1).matchThreshold, 0.8f);
  // Starting from 9 tells a zero that was written from a variable the call left alone.
  float x = 9, y = 9;
  MultiMagParcentrality_GetOverlayOffset(1, &x, &y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
}

}  // namespace
}  // namespace app
