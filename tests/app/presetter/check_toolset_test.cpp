// The Check Toolset window as the New Toolset dialog leaves it: its columns
// per toolset, the numbers, codes and fields it shows, its commands and
// placeholders, the spinners' limits, Cancel answered either way, and a
// fill after a change of units.
#include <functional>
#include <string>
#include <vector>

#include "cad/live_image_overlay.h"
#include "toolset_fixture.h"

namespace app::presettertest {
namespace {

class CheckToolset : public ToolsetTest {
 protected:
  plat::Window* Open(int tools, int lastMetal, int toolZero) {
    DefaultToolset(tools, lastMetal, toolZero);
    QNPS_OpenCheckToolsetWindow();
    return QNPS_CheckToolsetWindow();
  }
  static void Press(plat::Window* w, unsigned id) { t::Click(t::Control(w, static_cast<int>(id))); }
  static void Command(plat::Window* w, unsigned id) { plat::SendMessage(w, plat::kWmCommand, id, 0); }
  static std::vector<std::string> Row(plat::Window* w, unsigned first, int tools) {
    std::vector<std::string> row;
    for (int i = 0; i < tools; ++i) row.push_back(Field(w, first + static_cast<unsigned>(i)));
    return row;
  }
  static int Enabled(plat::Window* w, unsigned first) {
    for (int i = 0; i < kMaxTools; ++i)
      if (plat::Window* c = t::Control(w, static_cast<int>(first) + i); c && t::IsEnabled(c)) return i;
    return -1;
  }
  static int Count(plat::Window* w, unsigned first) {
    int n = 0;
    for (int i = 0; i <= kMaxTools; ++i) n += t::Control(w, static_cast<int>(first) + i) ? 1 : 0;
    return n;
  }
};

TEST_F(CheckToolset, ColumnsNumbersAndCurrentToolFollowTheToolset) {
  struct Case {
    const char* name;
    int tools, lastMetal, toolZero;
    std::vector<std::string> numbers;
    int currentIndex, metalColumns;
  };
  const std::vector<Case> cases = {
      {"4 tools", 4, 2, 0, {"1", "2", "3", "4"}, 1, 2},
      {"9 tools", 9, 4, 0, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}, 3, 4},
      {"Tool #0", 5, 2, 1, {"0", "1", "2", "3", "4"}, 2, 3},
      {"Tool #0, last metal the last column", 9, 8, 1, {"0", "1", "2", "3", "4", "5", "6", "7", "8"}, 8, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::Window* w = Open(c.tools, c.lastMetal, c.toolZero);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(t::Text(w), "Check Toolset");
    EXPECT_EQ(QNPS_PrecomputingNoticeWindow(), nullptr) << "the notice is closed once the records exist";
    EXPECT_EQ(Count(w, kCtCheckFirst), c.tools);
    EXPECT_EQ(Row(w, kCtToolNumberFirst, c.tools), c.numbers);
    EXPECT_EQ(Field(w, kCtCurrentTool), std::to_string(c.lastMetal));
    EXPECT_EQ(Enabled(w, kCtCheckFirst), c.currentIndex) << "only the current tool's Check is enabled";
    EXPECT_EQ(QNPS_CurrentToolIndex(), c.currentIndex);
    EXPECT_EQ(Count(w, kCtEdmFirst), c.metalColumns);
    // Get Tool Shape stands above the last metal tool's column.
    plat::Rect shape, check;
    plat::GetWindowRect(t::Control(w, static_cast<int>(kCtGetToolShape)), &shape);
    plat::GetWindowRect(t::Control(w, static_cast<int>(kCtCheckFirst) + c.metalColumns - 1), &check);
    EXPECT_EQ(shape.left, check.left);
    QNPS_CloseCheckToolsetWindow();
  }
}

TEST_F(CheckToolset, ShowsTheToolsetsFieldsAndFillsAgainWithoutDoubling) {
  QNPS_MachineInfo().machineCount = 2;
  plat::Window* w = Open(7, 4, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Row(w, kCtToolCodeFirst, 7), (std::vector<std::string>{"100", "110", "120", "130", "140", "150", "160"}));
  EXPECT_EQ(Field(w, kCtMaxEccentricity), "0.0010");
  EXPECT_EQ(Field(w, kCtMachine), "1");
  EXPECT_EQ(Field(w, kCtMachineName), "Machine # 1");
  EXPECT_EQ(Field(w, kCtUnits), "millimeter / meters");
  EXPECT_EQ(Row(w, kCtMaintenanceFirst, 7), (std::vector<std::string>{"220", "220", "220", "220", "220", "220", "220"}));
  EXPECT_EQ(Row(w, kCtResultPassFirst, 2), (std::vector<std::string>{" - - - ", " - - - "}));
  EXPECT_EQ(Row(w, kCtResultRadiusFirst, 1), (std::vector<std::string>{" - - - "}));
  EXPECT_EQ(t::Items(t::Control(w, static_cast<int>(kCtStatus))),
            (std::vector<std::string>{"In CNC Machine #1", "In CNC Machine #2", "In On-Deck Circle", "In Maintenance",
                                      "Out for EDM"}));

  // Shown with four decimals; filling the window again keeps the setting.
  QNPS_Toolset().maximumEccentricity = 0.00126f;
  Units_SetUnits(kUnitInch, kAngleDegrees);
  QNPS_FillCheckToolsetWindow();
  EXPECT_EQ(Field(w, kCtMaxEccentricity), "0.0013");
  EXPECT_EQ(QNPS_Toolset().maximumEccentricity, 0.00126f);
  EXPECT_EQ(Field(w, kCtUnits), "inch / feet");
  EXPECT_EQ(Field(w, kCtMaintenanceFirst), "722");
  EXPECT_EQ(Field(w, kCtEdmFirst), "7218");
  EXPECT_EQ(t::Items(t::Control(w, static_cast<int>(kCtBrandFirst))).size(), 9u);
  EXPECT_EQ(t::Items(t::Control(w, static_cast<int>(kCtDetailFirst) + 6)).size(), 13u);
  EXPECT_EQ(t::Items(t::Control(w, static_cast<int>(kCtStatus))).size(), 5u);
}

TEST_F(CheckToolset, CheckWithoutAShapeAndThePlaceholdersAnswerWithTheirTexts) {
  plat::Window* w = Open(5, 4, 0);
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < 7; ++i) t::Answer("messagebox", plat::kIdOk);
  Press(w, kCtCheckFirst + 3);
  Press(w, kCtSaveAndClose);
  Command(w, kCtSaveToolsetData);
  Command(w, kCtSaveTemplate);
  Press(w, kCtOutputToMachine);
  Press(w, kCtProfileView);
  Press(w, kCtToolsetView);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"ERROR!: No Tool Shape is defined.",
                                                  "Caption: ID_QNPS_CHECK_TOOLSET_SAVE_AND_CLOSE_BTN",
                                                  "Caption: ID_QNPS_SAVE_TOOLSET_DATA", "Caption: ID_QNPS_SAVE_TEMPLATE",
                                                  "Caption: ID_QNPS_CHECK_TOOLSET_OUTPUT_TO_MACHINE_BTN",
                                                  "Caption: ID_QNPS_CHECK_TOOLSET_PROFILE_VIEW_BTN",
                                                  "Caption: ID_QNPS_CHECK_TOOLSET_TOOLSET_VIEW_BTN"}));
  EXPECT_EQ(QNPS_IsCheckToolsetWindowOpen(), 1);
}

TEST_F(CheckToolset, EditsChangeOnlyWhatTheyMay) {
  plat::Window* w = Open(5, 2, 0);
  ASSERT_NE(w, nullptr);
  // Not the current tool's field (and no tool shape): nothing changes.
  t::Type(t::Control(w, static_cast<int>(kCtProfileVariationFirst) + 3), "0.5");
  t::Type(t::Control(w, static_cast<int>(kCtProfileVariationFirst) + 1), "0.5");
  for (const ToolEntry& tool : QNPS_Toolset().tools) EXPECT_EQ(tool.maximumProfileVariation, 0.001f);
  t::Type(t::Control(w, static_cast<int>(kCtZStep)), "7");
  EXPECT_EQ(QNPS_Toolset().zStep, 0.002f) << "without a tool shape the Z-step stays";
  t::Type(t::Control(w, static_cast<int>(kCtMaxEccentricity)), " 0.25 ");
  EXPECT_EQ(QNPS_Toolset().maximumEccentricity, 0.25f);
  // The current tool moves only once a checked shape allows it.
  t::UpDown(t::Control(w, static_cast<int>(kCtCurrentToolSpin)), true);
  EXPECT_EQ(Field(w, kCtCurrentTool), "2");
}

TEST_F(CheckToolset, TheMachineNumberStaysWithinOneAndTheCount) {
  struct Case {
    int machines;
    std::vector<std::string> ups, downs;
  };
  for (const Case& c : {Case{3, {"2", "3", "3"}, {"2", "1", "1"}}, Case{0, {"1", "1", "1"}, {"1", "1", "1"}}}) {
    SCOPED_TRACE(c.machines);
    QNPS_MachineInfo().machineCount = c.machines;
    plat::Window* w = Open(4, 2, 0);
    ASSERT_NE(w, nullptr);
    plat::Window* spin = t::Control(w, static_cast<int>(kCtMachineSpin));
    std::vector<std::string> ups, downs;
    for (int i = 0; i < 3; ++i) {
      t::UpDown(spin, true);
      ups.push_back(Field(w, kCtMachine));
    }
    for (int i = 0; i < 3; ++i) {
      t::UpDown(spin, false);
      downs.push_back(Field(w, kCtMachine));
    }
    EXPECT_EQ(ups, c.ups);
    EXPECT_EQ(downs, c.downs);
    QNPS_CloseCheckToolsetWindow();
  }
}

TEST_F(CheckToolset, CancelAnsweredNoKeepsAllAndYesFreesEverything) {
  plat::Window* w = Open(6, 3, 0);
  ASSERT_NE(w, nullptr);
  LiveImageOverlay_SetKind(22);
  t::Answer("messagebox", plat::kIdNo);
  Press(w, kCtCancel);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "No information will be saved.\nAre you sure that you want to cancel?");
  EXPECT_EQ(Boxes()[0].caption, "Confirm");
  EXPECT_EQ(QNPS_IsCheckToolsetWindowOpen(), 1);
  EXPECT_EQ(QNPS_CalculationResultsExist(), 1);
  EXPECT_EQ(LiveImageOverlay_GetKind(), 22);

  t::Answer("messagebox", plat::kIdYes);
  Press(w, kCtCancel);
  EXPECT_EQ(QNPS_IsCheckToolsetWindowOpen(), 0);
  EXPECT_EQ(QNPS_CheckToolsetWindow(), nullptr);
  EXPECT_EQ(t::FindWindow(nullptr, "Check Toolset"), nullptr);
  EXPECT_EQ(QNPS_CalculationResultsExist(), 0);
  EXPECT_EQ(QNPS_Records().captureExist, 0);
  EXPECT_EQ(LiveImageOverlay_GetKind(), 0);
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 1) << "live video starts again";
  EXPECT_EQ(Boxes().size(), 2u) << "freeing reported no error";

  // A new toolset opens the window again.
  EXPECT_NE(Open(4, 4, 0), nullptr);
}

}  // namespace
}  // namespace app::presettertest
