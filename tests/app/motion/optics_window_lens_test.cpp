// The Zoom & Focus window driving the lens on the LDCN library simulator:
// the buttons held to zoom and focus, the presets, a typed "Go to:", one
// module only, and the refusal of a held button while a program runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/placement.h"
#include "common/session.h"
#include "motion/ids.h"
#include "motion/optics_window.h"
#include "optics_fixture.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/testdriver.h"

namespace app {
namespace motiontest {
namespace {

namespace t = plat::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Each test runs with the session stopped and live video marked on, over the simulator `sim` of
// the base fixture. A test calls Start() itself, so it can first change the module count or the
// configuration.
class ZoomFocusLens : public OpticsTest {
 protected:
  static void SetUpTestSuite() {
    OpticsTest::SetUpTestSuite();
    LoadDesktopGeometry();
  }
  void SetUp() override {
    OpticsTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function only, so without this check the
    // set-up would go on over a half-prepared fixture.
    if (HasFatalFailure()) return;
    // Live video "runs", so nothing here starts the camera.
    Session_SetLiveVideoOn(true);
    Session_SetRunState(kRunStopped);
    MotorizedOptics_RegisterWindowClass(nullptr);
  }
  void TearDown() override {
    // The window class goes first, while what the base fixture set up is still there. The session
    // values are process-wide and would otherwise reach the next test.
    MotorizedOptics_UnregisterWindowClass();
    Session_SetRunState(kRunStopped);
    Session_SetLiveVideoOn(false);
    OpticsTest::TearDown();
  }

  // Gives null when the toggle opened nothing, so callers assert on the result before they use its
  // controls. It expects the window to be closed.
  plat::Window* Open() {
    MotorizedOptics_ToggleWindow(nullptr, nullptr);
    return MotorizedOptics_GetWindow();
  }
  // The press and the release of a held button, as the mouse gives them.
  static void Press(plat::Window* w, int id) { t::Mouse(t::Control(w, id), plat::kWmLButtonDown, 5, 5); }
  // Kept apart from Press so that a test can let simulator time pass, or note the log's length,
  // between the two.
  static void Release(plat::Window* w, int id) { t::Mouse(t::Control(w, id), plat::kWmLButtonUp, 5, 5); }
  // The commanding calls logged since `from`.
  std::vector<std::string> CallsSince(size_t from) const {
    const std::vector<std::string> all = sim.Calls();
    // A start at or past the end of the log gives an empty list. The guard keeps begin() + from
    // inside the vector.
    return from < all.size() ? std::vector<std::string>(all.begin() + static_cast<long>(from), all.end())
                             : std::vector<std::string>{};
  }
};

TEST_F(ZoomFocusLens, HoldingZoomInRunsTheZoomUntilTheReleaseWhichHoldsThePositionJustRead) {
  Start();
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(t::Text(t::Control(w, kZfZoomReadout)), "100.00");
  EXPECT_EQ(t::Text(t::Control(w, kZfFocusReadout)), "100.00");
  // Both lenses leave the 100% end they start at. With a full travel of 10000 this is position
  // 5000, which leaves the zoom room to run.
  MotorizedOptics_GoToZoomFocus(50.0f, 50.0f, 1);

  // Noted after the go-to, so that the go-to's own calls stay out of the comparison.
  size_t from = sim.Calls().size();
  Press(w, kZfZoomIn);
  // Module 1 is the zoom and module 2 the focus. The 200000 is the zoom velocity at coefficient 1;
  // the focus has 500000 in the same place.
  EXPECT_THAT(CallsSince(from), ElementsAre("ServoLoadTraj 1 246 0 200000 20000 0"));
  sim.advance(4);  // the zoom runs on while the button is held
  from = sim.Calls().size();
  Release(w, kZfZoomIn);
  // The expected target is read from the simulator after the release, so it must equal the
  // position at which the stop left the zoom. The same hold call is expected three times.
  const std::string hold = "ServoLoadTraj 1 151 " + std::to_string(sim.position(1)) + " 200000 20000 0";
  EXPECT_THAT(CallsSince(from), ElementsAre("ServoStopMotor 1 9", hold, hold, hold));
  EXPECT_EQ(t::Text(t::Control(w, kZfZoomReadout)), MotorizedOptics_FormatZoomPercent());
  // Proves that the zoom really left 50%; the read-out check above would also pass with a lens
  // that stood still.
  EXPECT_NE(MotorizedOptics_FormatZoomPercent(), "50.00");

  // The focus buttons run the focus module the same way; its release only stops it.
  from = sim.Calls().size();
  Press(w, kZfFocusDown);
  Release(w, kZfFocusDown);
  EXPECT_THAT(CallsSince(from), ElementsAre("ServoLoadTraj 2 246 0 500000 20000 0", "ServoStopMotor 2 9"));
  EXPECT_THAT(BoxTexts(), IsEmpty());
}

TEST_F(ZoomFocusLens, APresetMovesTheZoomAndSendsTheFocusWhereItStands) {
  Start();
  MotorizedOptics_GoToZoomFocus(10.0f, 35.5f, 1);
  // The focus target is taken from the log, not worked out here: the preset must repeat exactly
  // what 35.5% produced.
  const std::vector<std::string> focusTo = sim.Calls("ServoLoadTraj 2 151");
  ASSERT_FALSE(focusTo.empty());
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  const size_t from = sim.Calls().size();
  // The preset ids follow each other in steps of 20%, so +2 is 20 + 2 * 20 = 60%, which is
  // position 6000 of 10000.
  t::Click(t::Control(w, kZfPreset20 + 2));  // "60% Zoom"
  std::vector<std::string> moves;
  // Only the trajectory loads are compared; whatever else the preset calls may change without
  // failing this test.
  for (const std::string& c : CallsSince(from))
    if (c.rfind("ServoLoadTraj", 0) == 0) moves.push_back(c);
  // The order counts too: the three zoom loads come before the three focus loads.
  EXPECT_THAT(moves, ElementsAre("ServoLoadTraj 1 151 6000 200000 20000 0", "ServoLoadTraj 1 151 6000 200000 20000 0",
                                 "ServoLoadTraj 1 151 6000 200000 20000 0", focusTo.back(), focusTo.back(),
                                 focusTo.back()));
  EXPECT_EQ(t::Text(t::Control(w, kZfZoomReadout)), "60.00");
  EXPECT_EQ(t::Text(t::Control(w, kZfFocusReadout)), "35.50");
}

TEST_F(ZoomFocusLens, ATypedGoToMovesBothLenses) {
  Start();
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  // The handler has to be in place before the click on "Go to:", because the checks right after
  // that click need the dialog already answered.
  t::OnDialog(kZoomFocusGotoDialog, [&](plat::Window* d) {
    t::Type(t::Control(d, kZfGoToZoom), "40");
    t::Type(t::Control(d, kZfGoToFocus), "25");
    t::Click(t::Control(d, plat::kIdOk));
  });
  t::Click(t::Control(w, kZfGoTo));
  // 40% of 10000 is 4000 and 25% is 2500. The space at the end closes the number, so a longer one
  // such as 40001 does not match.
  EXPECT_EQ(sim.Calls("ServoLoadTraj 1 151 4000 ").size(), 3u);
  EXPECT_EQ(sim.Calls("ServoLoadTraj 2 151 2500 ").size(), 3u);
  EXPECT_EQ(t::Text(t::Control(w, kZfZoomReadout)), "40.00");
  EXPECT_EQ(t::Text(t::Control(w, kZfFocusReadout)), "25.00");
}

TEST_F(ZoomFocusLens, WithOneModuleTheFocusIsGreyAndItsButtonsSendNothing) {
  // Has to come before Start(), which brings the modules up with the count it finds.
  sim.setModuleCount(1);
  Start();
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(t::IsEnabled(t::Control(w, kZfZoomReadout)));
  EXPECT_FALSE(t::IsEnabled(t::Control(w, kZfFocusReadout)));
  EXPECT_EQ(t::Text(t::Control(w, kZfFocusReadout)), "0.00");
  const size_t from = sim.Calls().size();
  Press(w, kZfFocusUp);
  Release(w, kZfFocusUp);
  EXPECT_THAT(CallsSince(from), IsEmpty());
  const MotorizedOpticsLimits limits = MotorizedOptics_GetLimits();
  EXPECT_EQ(limits.zoomPresent, 1);
  EXPECT_EQ(limits.focusPresent, 0);
}

TEST_F(ZoomFocusLens, AHeldButtonIsRefusedWhileAProgramRunsAndNothingMoves) {
  Start();
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  Session_SetRunState(kRunRunning);
  // One answer for one box: the press is refused with a message, and the release that follows adds
  // neither a second box nor a servo call.
  t::Answer("messagebox", 1);
  const size_t from = sim.Calls().size();
  Press(w, kZfZoomOut);
  Release(w, kZfZoomOut);
  EXPECT_THAT(CallsSince(from), IsEmpty());
  EXPECT_THAT(BoxTexts(), ElementsAre("You must first stop the program to be\nable to carry out this operation."));
}

TEST_F(ZoomFocusLens, StartUpStartsOnlyTheEncodedServoControllerAndGoesToTheInitialPositionWhenAsked) {
  // The stepper comes first, while the log is still empty, so the whole log can be checked instead
  // of a part of it.
  MotorizedOptics_SetConfig({1, 2, kOpticsBriskStepper, 1, 0});
  MotorizedOptics_Start(nullptr, nullptr);
  EXPECT_THAT(sim.Calls(), IsEmpty()) << "other controllers start nothing";
  MotorizedOptics_GoToInitialPosition();
  MotorizedOptics_Shutdown(nullptr, nullptr);
  EXPECT_THAT(sim.Calls(), IsEmpty());

  MotorizedOptics_SetConfig({1, 2, kOpticsEncodedServo, 1, 0});
  MotorizedOptics_Start(nullptr, nullptr);
  EXPECT_EQ(MotorizedOptics_GetModuleCount(), 2);
  EXPECT_EQ(MotorizedOptics_GetZoomDrive().fullTravel, 10000);
  EXPECT_EQ(MotorizedOptics_GetFocusDrive().fullTravel, 10000);
  size_t from = sim.Calls().size();
  // The two lenses move only once setInitialPosition is 1; here the call must leave the log as it
  // was.
  MotorizedOptics_GoToInitialPosition();
  EXPECT_THAT(CallsSince(from), IsEmpty()) << "no initial position is set";
  MotorizedOpticsOptions o = MotorizedOptics_GetOptions();
  o.setInitialPosition = 1;
  // 30% and 20% of the 10000 travel give the targets 3000 and 2000 checked below.
  o.initialZoomPercent = 30;
  o.initialFocusPercent = 20;
  MotorizedOptics_SetOptions(o);
  MotorizedOptics_GoToInitialPosition();
  EXPECT_EQ(sim.Calls("ServoLoadTraj 1 151 3000 ").size(), 3u);
  EXPECT_EQ(sim.Calls("ServoLoadTraj 2 151 2000 ").size(), 3u);

  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  from = sim.Calls().size();
  // Shut down with the window still open: the window must go as well, and LdcnShutdown must be the
  // one servo call, with no stop or move before it.
  MotorizedOptics_Shutdown(nullptr, nullptr);
  EXPECT_EQ(MotorizedOptics_GetWindow(), nullptr);
  EXPECT_THAT(CallsSince(from), ElementsAre("LdcnShutdown"));
  EXPECT_THAT(BoxTexts(), IsEmpty());
  MotorizedOptics_RegisterWindowClass(nullptr);  // as the fixture left it
}

}  // namespace
}  // namespace motiontest
}  // namespace app
