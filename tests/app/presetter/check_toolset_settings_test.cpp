// "Check Toolset - Settings": OK's two refusals and its clamps, the
// spinners' limits, the material controls greyed with "Display Material",
// Reset Defaults (and Cancel after it storing nothing), and the Tool Code
// row redrawn with a new increment.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "drawing/settings.h"
#include "cad/auto_align.h"
#include "platform/commondlg.h"
#include "platform/gdi.h"
#include "presetter/tool_shape.h"
#include "toolset_fixture.h"

namespace app::presettertest {
namespace {

// Drives the settings dialog the way a user reaches it, through the Settings command of an open
// Check Toolset window. Each test registers a script that types, clicks and reads controls, then
// sends the command, which runs the script before it returns; only then are the stored values
// compared. OK spreads its values over several process-wide stores: the Auto Pass/Fail settings,
// the auto-align settings, the toolset and the outside values. The fixture saves the first two and
// restores them afterwards.
class CheckToolsetSettings : public ToolsetTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, and TearDown undoes the steps in the opposite order.
    ToolsetTest::SetUp();
    savedApf = APF_GetSettings();
    savedAlign = DXFOverlay_GetAutoAlignSettings();
    // Five tools, of which the second is the last metal one, and no Tool #0; the code row checked
    // below therefore has five fields.
    DefaultToolset(5, 2, 0);
    QNPS_OpenCheckToolsetWindow();
    // The dialog is opened by a command to this window, so without it no test body could run.
    ASSERT_NE(QNPS_CheckToolsetWindow(), nullptr);
  }
  void TearDown() override {
    APF_SetSettings(savedApf);
    DXFOverlay_SetAutoAlignSettings(savedAlign);
    ToolsetTest::TearDown();
  }
  static void Set(plat::Window* d, int id, const char* text) { plat::SetDlgItemText(d, id, text); }
  static void Press(plat::Window* d, int id) { t::Click(t::Control(d, id)); }
  // Tells whether the control is enabled, not whether it is checked.
  static bool On(plat::Window* d, int id) { return t::IsEnabled(t::Control(d, id)); }

  APFSettings savedApf;
  AutoAlignSettings savedAlign;
};

// Each refused row is wrong in one of the two checked fields only, so the message names the field
// at fault. The threshold's limits are probed from both sides: -1 and 256 are refused, 255 passes.
TEST_F(CheckToolsetSettings, OkRefusesTheSearchRangeAndThresholdAndClampsTheRest) {
  struct Case {
    const char* search;
    const char* threshold;
    const char* refusal;  // empty: accepted
  };
  const std::vector<Case> cases = {
      {"0.99", "100", "Invalid search range factor (must be greater than 1.0)."},
      {"1.0", "256", "Invalid Auto Pass/Fail Edge Threshold value"},
      {"1.0", "-1", "Invalid Auto Pass/Fail Edge Threshold value"},
      {"1.0", "255", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.search) + " / " + c.threshold);
    // Restarted per row, so that a refused row can expect exactly one box.
    plat::test::DisableResponder();
    plat::test::EnableResponder(60000, [](const std::string& m) { ADD_FAILURE() << m; });
    // An accepted row queues no answer, as it must not bring up a box at all.
    if (*c.refusal) t::Answer("messagebox", plat::kIdOk);
    t::OnDialog(kCheckToolsetSettingsDialog, [&](plat::Window* d) {
      Set(d, kCsSearch, c.search);
      Set(d, kCsThreshold, c.threshold);
      // The next three entries are out of range too, but they are clamped without a message: 150
      // to 100, -0.5 to 0 and 0 to 1.
      Set(d, kCsIterations, "150");
      Set(d, kCsCriterion, "-0.5");
      Set(d, kCsIncrement, "0");
      Press(d, plat::kIdOk);
      // After an accepted OK the dialog is done, so its controls must not be touched any more.
      if (!*c.refusal) return;
      // Still open after the refusal: a good entry goes through.
      Set(d, kCsSearch, "2");
      Set(d, kCsThreshold, "50");
      Press(d, plat::kIdOk);
    });
    // Returns once the dialog has closed, so the checks below see the final values.
    plat::SendMessage(QNPS_CheckToolsetWindow(), plat::kWmCommand, kCtSettings, 0);
    const auto boxes = Boxes();
    if (*c.refusal) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, "ERROR!");
      EXPECT_EQ(boxes[0].text, c.refusal);
      // 2 was typed only after the refusal, so finding it stored shows that the second OK went
      // through.
      EXPECT_EQ(APF_GetSettings().searchRangeFactor, 2.0f) << "the dialog stayed open for the next OK";
    } else {
      EXPECT_TRUE(boxes.empty());
      // The rows before typed 2 and 50 for their last OK, so 1 and 255 can only come from this
      // row.
      EXPECT_EQ(APF_GetSettings().searchRangeFactor, 1.0f) << "1.0 itself is accepted";
      EXPECT_EQ(APF_GetSettings().edgeThreshold, 255.0f);
      EXPECT_EQ(DXFOverlay_GetAutoAlignSettings().maximumIterations, 100) << "150 iterations are stored as 100";
      EXPECT_EQ(DXFOverlay_GetAutoAlignSettings().translationCriterion, 0.0f);
      EXPECT_EQ(QNPS_Toolset().toolCodeIncrement, 1) << "an increment of 0 is stored as 1";
      std::vector<std::string> codes;
      // Read from the window and not from the toolset: 100 + 4 x 1 makes the last field 104.
      for (unsigned i = 0; i < 5; ++i) codes.push_back(Field(QNPS_CheckToolsetWindow(), kCtToolCodeFirst + i));
      EXPECT_EQ(codes, (std::vector<std::string>{"100", "101", "102", "103", "104"}))
          << "the Tool Code row shows code + index x increment at once";
    }
  }
}

// Each field starts one step from its limit and gets three steps: the threshold goes from 254 to
// 255 and must stay there for the other two. The texts are collected while the dialog is open,
// because its controls are gone afterwards.
TEST_F(CheckToolsetSettings, SpinnersStopAtTheirLimits) {
  std::vector<std::string> shown;
  t::OnDialog(kCheckToolsetSettingsDialog, [&](plat::Window* d) {
    Set(d, kCsThreshold, "254");
    for (int i = 0; i < 3; ++i) t::UpDown(t::Control(d, kCsThresholdSpin), true);
    shown.push_back(t::Text(t::Control(d, kCsThreshold)));
    Set(d, kCsIterations, "2");
    for (int i = 0; i < 3; ++i) t::UpDown(t::Control(d, kCsIterationsSpin), false);
    shown.push_back(t::Text(t::Control(d, kCsIterations)));
    Set(d, kCsIncrement, "2");
    for (int i = 0; i < 3; ++i) t::UpDown(t::Control(d, kCsIncrementSpin), false);
    shown.push_back(t::Text(t::Control(d, kCsIncrement)));
    Press(d, plat::kIdCancel);
  });
  plat::SendMessage(QNPS_CheckToolsetWindow(), plat::kWmCommand, kCtSettings, 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"255", "1", "1"}));
}

TEST_F(CheckToolsetSettings, DisplayMaterialGreysItsControlsAndResetThenCancelStoresNothing) {
  QNPS_OutsideValues().showMaterial = 0;
  QNPS_OutsideValues().materialDrawingMode = 0;
  // Differs from the 10 that Reset shows, so a value stored by mistake would be noticed.
  QNPS_Toolset().toolCodeIncrement = 7;
  std::vector<std::string> seen;
  t::OnDialog(kCheckToolsetSettingsDialog, [&](plat::Window* d) {
    // Greyed controls still show the stored choice: drawing mode 0 appears as "as lines".
    for (int id : {kCsAsLines, kCsAsSolid, kCsMaterialColor}) EXPECT_FALSE(On(d, id)) << id;
    EXPECT_TRUE(t::IsChecked(t::Control(d, kCsAsLines)));
    Press(d, kCsResetDefaults);
    // Reset also switches "Display Material" on, which brings its three controls back to life.
    for (int id : {kCsAsLines, kCsAsSolid, kCsMaterialColor}) EXPECT_TRUE(On(d, id)) << id;
    EXPECT_TRUE(t::IsChecked(t::Control(d, kCsShowMaterial)));
    EXPECT_TRUE(t::IsChecked(t::Control(d, kCsAsSolid))) << "Reset chooses the solid";
    for (int id : {kCsIncrement, kCsSearch, kCsThreshold, kCsIterations, kCsCriterion, kCsAcceleration})
      seen.push_back(t::Text(t::Control(d, id)));
    Press(d, plat::kIdCancel);
  });
  plat::SendMessage(QNPS_CheckToolsetWindow(), plat::kWmCommand, kCtSettings, 0);
  // In the order of the list above: increment, search range, threshold, iterations, criterion and
  // acceleration, as formatted in the fields.
  EXPECT_EQ(seen, (std::vector<std::string>{"10", "5.00", "100", "30", "0.01", "1.00"}));
  EXPECT_EQ(QNPS_OutsideValues().showMaterial, 0) << "Cancel stores nothing";
  EXPECT_EQ(QNPS_OutsideValues().materialDrawingMode, 0);
  EXPECT_EQ(QNPS_Toolset().toolCodeIncrement, 7);

  // Toggled on, "As a solid" and a colour chosen: OK stores them.
  plat::ScriptedAnswer colour;
  // The chooser's scripted reply: accepted, with the colour passed as the decimal text of its
  // packed value. It is queued here because the chooser opens in the middle of the dialog's
  // script.
  colour.result = 1;
  colour.fields["color"] = std::to_string(plat::Rgb(10, 20, 30));
  t::Answer("color", colour);
  t::OnDialog(kCheckToolsetSettingsDialog, [&](plat::Window* d) {
    // The cancelled round left the setting at 0, so a single click turns it on.
    Press(d, kCsShowMaterial);
    for (int id : {kCsAsLines, kCsAsSolid, kCsMaterialColor}) EXPECT_TRUE(On(d, id)) << id;
    Press(d, kCsAsSolid);
    Press(d, kCsMaterialColor);
    Press(d, plat::kIdOk);
  });
  plat::SendMessage(QNPS_CheckToolsetWindow(), plat::kWmCommand, kCtSettings, 0);
  EXPECT_EQ(QNPS_OutsideValues().showMaterial, 1);
  EXPECT_EQ(QNPS_OutsideValues().materialDrawingMode, 1);
  // The packed colour is split into red, green and blue bytes, in that order.
  EXPECT_EQ(QNPS_OutsideValues().materialColor, (std::array<std::uint8_t, 3>{10, 20, 30}));
  std::vector<plat::ScriptedRequest> chooser;
  for (const plat::ScriptedRequest& r : plat::test::Requests())
    if (r.kind == "color") chooser.push_back(r);
  ASSERT_EQ(chooser.size(), 1u);
  // The request records what the dialog passed in, not the scripted reply, so this is the colour
  // held before the choice.
  EXPECT_EQ(chooser[0].fields.at("color"), std::to_string(plat::Rgb(211, 117, 6))) << "the working colour preselected";
  EXPECT_TRUE(chooser[0].flags & plat::kCcFullOpen);
}

}  // namespace
}  // namespace app::presettertest
