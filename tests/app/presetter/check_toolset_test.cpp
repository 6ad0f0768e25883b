// The Check Toolset window as the New Toolset dialog leaves it: its columns
// per toolset, the numbers, codes and fields it shows, its commands and
// placeholders, the spinners' limits, Cancel answered either way, a fill
// after a change of units, and its place beside the image, its columns
// scrolled where they do not fit there.
#include <functional>
#include <string>
#include <vector>

#include "cad/live_image_overlay.h"
#include "display/display.h"
#include "display/image_view.h"
#include "platform/screen.h"
#include "platform/scrolling.h"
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

// The window's width beside an image 640 pixels wide (and a 17-pixel bar)
// on a 1280-pixel screen, with columns 140 pixels wide: seven tools need
// 1,170 pixels and get the 620 beside the image; what fits keeps its width;
// an image that leaves almost no room still gets a label and a tool column.
TEST_F(CheckToolset, WidthIsTheRoomBesideTheImage) {
  constexpr int kScreen = 1280, kImageRight = 640 + 17 + 1, kLeast = 2 * 140 + 2 * 21 + 8;
  struct Case {
    const char* name;
    int content, imageRight, width;
  };
  const std::vector<Case> cases = {
      {"seven tools", 8 * 140 + 42 + 8, kImageRight, kScreen - kImageRight - 2},
      {"nine tools", 10 * 140 + 42 + 8, kImageRight, kScreen - kImageRight - 2},
      {"four tools fit", 5 * 140 + 42 + 8 - 200, kImageRight, 5 * 140 + 42 + 8 - 200},
      {"no room beside the image", 8 * 140 + 42 + 8, 1250, kLeast},
      {"a layout narrower than the least", 200, 1250, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int width = QNPS_CheckToolsetWindowWidth(c.content, kLeast, c.imageRight, kScreen);
    EXPECT_EQ(width, c.width);
    // Placed as on its first opening, it leaves the image uncovered when there is room.
    const int left = std::min(c.imageRight, kScreen - width);
    if (c.imageRight + c.width <= kScreen) {
      EXPECT_GE(left, c.imageRight);
      EXPECT_LE(left + width, kScreen - 2);
    }
  }
}

// On the screen the tests have, nine tools do not fit beside an image 320
// pixels wide: the window is as wide as the room there, and its bar brings
// the last column into view and back.
TEST_F(CheckToolset, NineToolsStandBesideTheImageAndScroll) {
  int status = 0;
  App_ReplaceCurrentImage(NXR_CreateImageBuffer(320, 240, &status));
  Display_LayoutImageViewIn(1000, 800, 1, 1);
  const int imageRight = Display_GetImageView().dw + Display_GetVerticalScrollBarWidth() + 1;
  ASSERT_GE(imageRight, 321);
  plat::Window* w = Open(9, 4, 0);
  ASSERT_NE(w, nullptr);
  plat::Rect r, client;
  plat::GetWindowRect(w, &r);
  // Placed first at the image's right (earlier tests leave their remembered
  // place), it ends within the screen.
  EXPECT_LE(r.right - r.left, plat::ScreenMetric(plat::kSmCxScreen) - imageRight - 2)
      << "the window fits beside the image";
  plat::GetClientRect(w, &client);
  const auto left = [&](unsigned id) {
    plat::Point p{0, 0};
    plat::MapWindowPoints(t::Control(w, static_cast<int>(id)), w, &p, 1);
    return p.x;
  };
  const unsigned lastCheck = kCtCheckFirst + 8;
  const int firstAt = left(kCtCheckFirst), lastAt = left(lastCheck);
  EXPECT_GT(lastAt, client.right) << "the last column lies beyond the window";
  plat::SendMessage(w, plat::kWmHScroll, plat::kSbRight, 0);
  EXPECT_LE(left(lastCheck), client.right) << "scrolled to the end, the last column shows";
  EXPECT_GE(left(lastCheck), client.left);
  EXPECT_EQ(left(lastCheck) - left(kCtCheckFirst), lastAt - firstAt) << "the columns move together";
  plat::SendMessage(w, plat::kWmHScroll, plat::kSbLineLeft, 0);
  plat::SendMessage(w, plat::kWmHScroll, plat::kSbLeft, 0);
  EXPECT_EQ(left(kCtCheckFirst), firstAt) << "scrolled back, everything stands where it was";
  EXPECT_EQ(left(lastCheck), lastAt);
  QNPS_CloseCheckToolsetWindow();
  Display_ForgetLayout();
}

}  // namespace
}  // namespace app::presettertest
