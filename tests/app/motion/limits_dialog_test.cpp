// "Enable / Disable Limits": a box per configured axis, the dialog shrunk
// to the axes it shows (never below three), and OK switching only the axes
// whose box changed, through a recording controller.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "frame/resources.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/movement_conditions.h"
#include "motion/stage_driver.h"
#include "stagestate/stage_model.h"
#include "platform/dialogs.h"
#include "platform/testdriver.h"
#include "platform/window.h"

namespace app {
namespace {

namespace t = plat::test;
// Show registers its script under this caption, so it must match the dialog's title.
constexpr const char* kCaption = "Enable / Disable Limits";

// Records the axis and on/off value of each switch and the last owner window. It does not touch
// the limits flags, so a flag that changes in a test was changed by the code that calls the
// driver.
class LimitsDriver : public StageDriver {
 public:
  void SetLimitsEnabled(plat::Window* owner, int axis, int enable) override {
    std::lock_guard<std::mutex> hold(lock_);
    calls_.push_back({axis, enable});
    owner_ = owner;
  }
  std::vector<std::pair<int, int>> Calls() {
    std::lock_guard<std::mutex> hold(lock_);
    return calls_;
  }
  plat::Window* Owner() {
    std::lock_guard<std::mutex> hold(lock_);
    return owner_;
  }

 private:
  std::mutex lock_;
  std::vector<std::pair<int, int>> calls_;
  plat::Window* owner_ = nullptr;
};

// The driver and the flags are global, so SetUp and TearDown both switch the limits flag on for
// all kMaxAxes axes, including those a test does not configure.
class LimitsDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    // Registered once for the suite, before the first dialog is opened.
    App_RegisterResources();
  }
  void SetUp() override {
    t::EnableResponder(60000, [](const std::string& m) { ADD_FAILURE() << m; });
    MotionControl_SetDefaultStageModel();
    MotionControl_Config().hardwarePresent = 1;
    MotionControl_Config().controllerType = kControllerAmpDrives;
    MotionControl_SetDriverForTest(&driver);
    for (int axis = 0; axis < kMaxAxes; ++axis) MotionControl_SetAxisLimitsFlag(axis, 1);
  }
  void TearDown() override {
    MotionControl_SetDriverForTest(nullptr);
    for (int axis = 0; axis < kMaxAxes; ++axis) MotionControl_SetAxisLimitsFlag(axis, 1);
    MotionControl_SetDefaultStageModel();
    t::DisableResponder();
  }

  // Opens the dialog with `script` driving it.
  void Show(std::function<void(plat::Window*)> script, plat::Window* owner = nullptr) {
    // The script has to be in place before the dialog opens, because the call below returns only
    // after the dialog is closed. Each script therefore ends with a click on OK or Cancel.
    t::OnDialog(kCaption, std::move(script));
    MotionControl_ShowLimitsDialog(nullptr, owner);
  }

  LimitsDriver driver;
};

// The boxes have consecutive control ids by axis. Null means that the dialog has no box for the
// axis.
plat::Window* Box(plat::Window* dialog, int axis) { return t::Control(dialog, kLimitsAxisBoxBase + axis); }

int WindowHeight(plat::Window* window) {
  plat::Rect r;
  plat::GetWindowRect(window, &r);
  return r.bottom - r.top;
}

// Lies wholly inside the dialog's client area (screen coordinates compared).
bool Inside(plat::Window* dialog, plat::Window* control) {
  // The client rectangle is relative to the dialog while the control's is in screen coordinates,
  // so both client corners are converted first. Right and bottom lie just past the last pixel, so
  // touching the edge still counts as inside.
  plat::Rect client, c;
  plat::GetClientRect(dialog, &client);
  plat::Point topLeft{client.left, client.top}, bottomRight{client.right, client.bottom};
  plat::ClientToScreen(dialog, &topLeft);
  plat::ClientToScreen(dialog, &bottomRight);
  plat::GetWindowRect(control, &c);
  return c.left >= topLeft.x && c.top >= topLeft.y && c.right <= bottomRight.x && c.bottom <= bottomRight.y;
}

TEST_F(LimitsDialog, ShowsABoxPerAxisAndShrinksToAtLeastThreeRows) {
  // Another name and a cleared flag on axis 1 show that label and check mark come from the axis
  // record and its flag, not from fixed defaults.
  MotionControl_AxisRecord(1).name = 'W';
  MotionControl_SetAxisLimitsFlag(1, 0);
  std::map<int, int> heights;
  for (int axes : {1, 2, 3, 4, 20}) {
    SCOPED_TRACE(axes);
    MotionControl_Config().axisCount = axes;
    Show([&](plat::Window* d) {
      heights[axes] = WindowHeight(d);
      // Runs over all possible axes, so a box left over beyond the configured count fails as well
      // as a missing one.
      for (int axis = 0; axis < kMaxAxes; ++axis) EXPECT_EQ(Box(d, axis) != nullptr, axis < axes) << axis;
      for (int axis = 0; axis < axes; ++axis) EXPECT_TRUE(Inside(d, Box(d, axis))) << "box " << axis << " cut off";
      for (int id : {plat::kIdOk, plat::kIdCancel, kLimitsHelp})
        EXPECT_TRUE(Inside(d, t::Control(d, id))) << "button " << id << " cut off";
      // With one axis there is no box 1 to look at.
      if (axes >= 2) {
        EXPECT_EQ(t::Text(Box(d, 0)), "  X");
        EXPECT_EQ(t::Text(Box(d, 1)), "  W");
        EXPECT_TRUE(t::IsChecked(Box(d, 0)));
        EXPECT_FALSE(t::IsChecked(Box(d, 1)));
      }
      t::Click(t::Control(d, plat::kIdCancel));
    });
  }
  // Three rows are the minimum, so one and two axes give the height of three. Each further row
  // adds 23 pixels: four axes add 23, twenty add 17 * 23 = 391.
  EXPECT_EQ(heights[1], heights[3]);
  EXPECT_EQ(heights[2], heights[3]);
  EXPECT_EQ(heights[4], heights[3] + 23);
  EXPECT_EQ(heights[20], heights[3] + 17 * 23);
}

// The flags start as 1, 0, 1, 0. Axes 0 and 1 are toggled, axis 2 is toggled twice and axis 3 is
// left alone, so OK must reach the driver for 0 and 1, in that order.
TEST_F(LimitsDialog, OkSwitchesOnlyTheAxesWhoseBoxChanged) {
  MotionControl_Config().axisCount = 4;
  MotionControl_SetAxisLimitsFlag(1, 0);
  MotionControl_SetAxisLimitsFlag(3, 0);
  plat::Window* owner = reinterpret_cast<plat::Window*>(0x5eed);  // handed on, never used as a window
  Show(
      [](plat::Window* d) {
        t::Click(Box(d, 0));  // on -> off
        t::Click(Box(d, 1));  // off -> on
        t::Click(Box(d, 2));  // on -> off -> on: unchanged
        t::Click(Box(d, 2));
        t::Click(t::Control(d, plat::kIdOk));
      },
      owner);
  EXPECT_EQ(driver.Calls(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}}));
  EXPECT_EQ(driver.Owner(), owner);
  // The recording driver leaves the flags alone, so these values show that OK stores the new state
  // itself.
  const int expected[] = {0, 1, 1, 0};
  for (int axis = 0; axis < 4; ++axis) EXPECT_EQ(MotionControl_GetAxisLimitsFlag(axis), expected[axis]) << axis;

  // The flags now match the boxes: OK again switches nothing.
  Show([](plat::Window* d) { t::Click(t::Control(d, plat::kIdOk)); });
  // The list runs on from the first dialog, so still two entries means that the second OK added
  // none.
  EXPECT_EQ(driver.Calls().size(), 2u);
}

TEST_F(LimitsDialog, CancelSwitchesNothing) {
  MotionControl_Config().axisCount = 3;
  Show([](plat::Window* d) {
    // Both boxes really change before Cancel, so neither a driver call nor a changed flag can be
    // excused by untouched boxes.
    t::Click(Box(d, 0));
    t::Click(Box(d, 2));
    t::Click(t::Control(d, plat::kIdCancel));
  });
  EXPECT_TRUE(driver.Calls().empty());
  for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(MotionControl_GetAxisLimitsFlag(axis), 1) << axis;
}

}  // namespace
}  // namespace app
