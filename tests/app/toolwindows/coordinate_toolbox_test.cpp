// The Coordinate Toolbox on a main window whose procedure offers every
// message to the toolbox's hook first, as the program's chain does: the
// coordinates it shows, the lines clicked points write, and which files its
// closing closes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/toolwindows/hooked_main_window.h"
#include "cad/script_file.h"
#include "calibration/calibration.h"
#include "common/folders.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/uitext.h"
#include "datagroups/data_file.h"
#include "display/display.h"
#include "display/image_view.h"
#include "frame/resources.h"
#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/testdriver.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"
#include "toolwindows/coordinate_toolbox.h"
#include "toolwindows/ids.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

// Odd sizes put the centre on a pixel: (200, 150).
constexpr int kWidth = 401, kHeight = 301;
// The middle of 401 columns is (401 - 1) / 2 = 200, and of 301 rows (301 - 1) / 2 = 150. With even
// sizes the expected coordinates would be off by half a pixel.
constexpr int kCx = 200, kCy = 150;

// The calibration, stage, axis records and toolbox settings outlive a test, so SetUp brings them
// to a known state. The coefficients and polarities it found are saved and put back in TearDown.
class CoordinateToolbox : public HookedMainWindow {
 protected:
  void SetUp() override {
    OpenMain(CoordinateToolbox_MouseHook, kCmdCoordinateToolbox, "Coordinate toolbox");
    savedCoefficients = Calibration_GetCoefficients();
    // With these coefficients, 100 pixels from the centre come out as 100, so the expected values
    // below can be read as pixel offsets.
    Calibration_SetCoefficients({0.001f, 0.001f});
    MotionControl_ResetStageForTest();
    MotionControl_Config().hardwarePresent = 0;
    for (int axis : {0, 1}) savedPolarity[axis] = MotionControl_AxisRecord(axis).encoderPolarity;
    CoordinateToolbox_SetSettings(CoordinateToolboxSettings{});
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(kWidth, kHeight, &st);
    std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>((i * 7) % 97 + 40);
    NXR_SetImageData(image, rgb.data(), kWidth, kHeight);
    ShowImage(image);
  }
  void TearDown() override {
    // The toolbox shuts down first and may close a file of its own; only then is a data file that
    // is still open, such as one a test opened itself, closed here.
    CoordinateToolbox_Shutdown();
    if (DataFile_IsOpen()) DataFile_Close();
    MotionControl_ResetStageForTest();
    MotionControl_Config().hardwarePresent = 0;
    for (int axis : {0, 1}) MotionControl_AxisRecord(axis).encoderPolarity = savedPolarity[axis];
    Calibration_SetCoefficients(savedCoefficients);
    CloseMain();
  }

  // The mouse at image pixel (x, y), y up from the bottom row.
  static plat::LParam At(int x, int y) { return plat::PackPoint(x, kHeight - 1 - y); }
  void Move(int x, int y) { plat::SendMessage(main, plat::kWmMouseMove, 0, At(x, y)); }
  void Click(int x, int y) { plat::SendMessage(main, plat::kWmLButtonDown, plat::kMkLButton, At(x, y)); }
  // Looks the window up on every call, so no test keeps a pointer to a toolbox that has been
  // closed and opened again.
  plat::Window* Field(int id) { return t::Control(t::FindWindow(kCoordinateToolboxClass, nullptr), id); }
  std::string Shown(int id) { return t::Text(Field(id)); }
  bool Checked() { return (plat::GetMenuState(menu, kCmdCoordinateToolbox, 0) & plat::kMfChecked) != 0; }
  // Expected texts go through the program's own formatter, so the tests do not depend on the unit
  // or the number of decimals in force.
  static std::string Format(float value) { return Units_FormatValue(nullptr, App_CurrentImage(), -1, kKindLength, value); }

  // The first click's dialog: the output type, then OK.
  static void ChooseOutput(int button) {
    // Must be called before the click that opens the dialog. The button is captured by value
    // because the handler runs after this function has returned.
    t::OnDialog(kCoordinateFileTypeDialog, [button](plat::Window* d) {
      t::Click(t::Control(d, button));
      t::Click(t::Control(d, kCtOk));
    });
  }
  static void ChooseFile(const fs::path& path) {
    plat::ScriptedAnswer a;
    a.result = 1;
    a.strings = {path.string()};
    t::Answer("save", a);
  }
  // Binary mode keeps the \r\n pairs, so a test can check line ends exactly. Lines() below strips
  // the \r for tests that care only about content.
  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static std::vector<std::string> Lines(const fs::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
    return lines;
  }

  CalibrationCoefficients savedCoefficients{};
  float savedPolarity[2] = {};
};

TEST_F(CoordinateToolbox, ThePointIsMeasuredFromTheCentreAndCorrectedForTheStage) {
  struct Case {
    const char* name;
    int x, y;
    int invertX, invertY;
    float stageX;
    float sign;
    float expectX, expectY;
  };
  // The offset from the centre is turned by the invert setting and the axis sign, and the stage
  // position is subtracted. At the centre with the stage at 2.5 that gives 0 - 2.5 = -2.5; 100 to
  // the right with sign -1 gives -100.
  const Case cases[] = {
      {"right of the centre", kCx + 100, kCy, 0, 0, 0, 1, 100, 0},
      {"below the centre", kCx, kCy - 50, 0, 0, 0, 1, 0, -50},
      {"invert X", kCx + 100, kCy, 1, 0, 0, 1, -100, 0},
      {"invert Y", kCx, kCy - 50, 0, 1, 0, 1, 0, 50},
      {"stage X at 2.5", kCx, kCy, 0, 0, 2.5f, 1, -2.5f, 0},
      {"X running against the image", kCx + 100, kCy, 0, 0, 0, -1, -100, 0},
  };
  for (const Case& c : cases) {
    // A new object for each case, so values set for one do not carry over into the next.
    MotionControlStageForTest stage;
    stage.positions[0] = c.stageX;
    stage.signs[0] = c.sign;
    MotionControl_SetStageForTest(stage);
    CoordinateToolbox_SetSettings({0, c.invertX, c.invertY});
    const ToolboxCoordinates got = CoordinateToolbox_ComputeCoordinates({float(c.x), float(c.y)});
    EXPECT_NEAR(got.x, c.expectX, 1e-4) << c.name;
    EXPECT_NEAR(got.y, c.expectY, 1e-4) << c.name;
    EXPECT_EQ(got.xText, Format(c.expectX)) << c.name;
  }
  // A configured stage's encoder polarity turns the axis too.
  MotionControl_ResetStageForTest();
  CoordinateToolbox_SetSettings({});
  // The polarity comes from the axis record once a stage is configured. The point is 100 right and
  // 10 up, so X with polarity -1 gives -100 and Y with 1 stays 10.
  MotionControl_Config().hardwarePresent = 1;
  MotionControl_AxisRecord(0).encoderPolarity = -1.0f;
  MotionControl_AxisRecord(1).encoderPolarity = 1.0f;
  const ToolboxCoordinates got = CoordinateToolbox_ComputeCoordinates({float(kCx + 100), float(kCy + 10)});
  EXPECT_NEAR(got.x, -100, 1e-4);
  EXPECT_NEAR(got.y, 10, 1e-4);
}

TEST_F(CoordinateToolbox, TheFieldsAndTheMarkerFollowTheMouse) {
  CoordinateToolbox_ToggleWindow(main);
  ASSERT_EQ(CoordinateToolbox_IsWindowOpen(), 1);
  EXPECT_TRUE(Checked());
  Move(kCx + 100, kCy - 50);
  EXPECT_EQ(Shown(kCtXValue), Format(100));
  EXPECT_EQ(Shown(kCtYValue), Format(-50));
  const NXR_POINT_2Df marker = CoordinateToolbox_GetMarkerPoint();
  EXPECT_EQ(marker.x, kCx + 100);
  EXPECT_EQ(marker.y, kCy - 50);
  // The display buffer shows the marker in the primary colour (red) at the point.
  ImageBuffer* buffer = Display_GetDisplayBuffer();
  ASSERT_NE(buffer, nullptr);
  std::vector<unsigned char> rgb(static_cast<size_t>(kWidth) * kHeight * 3);
  NXR_GetImageData(buffer, rgb.data(), kWidth, kHeight);
  // Rows count from the bottom, as the mouse points do: (100 * 401 + 300) * 3 = 121200 is the red
  // byte of the marker's centre.
  const size_t at = (static_cast<size_t>(kCy - 50) * kWidth + kCx + 100) * 3;
  // Adding 0 turns the byte into an int, so a failure prints a number and not a character.
  EXPECT_EQ(rgb[at] + 0, 255);
  EXPECT_EQ(rgb[at + 1] + 0, 0);

  CoordinateToolbox_ToggleWindow(main);
  EXPECT_EQ(CoordinateToolbox_IsWindowOpen(), 0);
  EXPECT_FALSE(Checked());
  const plat::Window* stillThere = t::FindWindow(kCoordinateToolboxClass, nullptr);
  EXPECT_EQ(stillThere, nullptr);
}

TEST_F(CoordinateToolbox, OpeningIsRefusedWhileAProgramRuns) {
  Session_SetRunState(kRunRunning);
  t::Answer("messagebox", plat::kIdOk);
  CoordinateToolbox_ToggleWindow(main);
  // Reset before the checks, because the run state is held by the session and not by this fixture.
  Session_SetRunState(0);
  EXPECT_EQ(CoordinateToolbox_IsWindowOpen(), 0);
  ASSERT_FALSE(t::Requests().empty());
  EXPECT_EQ(t::Requests().back().text, "You must first stop the program to be able to open the Coordinate Toolbox.");
  EXPECT_EQ(t::Requests().back().caption, "ERROR!");
}

TEST_F(CoordinateToolbox, ScriptOutputWritesOneLinePerClickAfterPline) {
  CoordinateToolbox_ToggleWindow(main);
  ChooseOutput(kCtScriptFile);
  ChooseFile(root / "points");
  Click(kCx + 100, kCy);
  Click(kCx, kCy - 50);  // no dialog, no chooser: both are answered once only
  // Read while the toolbox still has the file open, so every line must be on disk when its click
  // returns. The chosen name had no extension; .SCR was added to it.
  EXPECT_EQ(ReadAll(root / "points.SCR"),
            "PLINE\r\n" + Format(100) + "," + Format(0) + "\r\n" + Format(0) + "," + Format(-50) + "\r\n");
  CoordinateToolbox_ToggleWindow(main);
  EXPECT_EQ(ScriptFile_IsOpen(), 0);

  // Opened again, the first click asks again.
  CoordinateToolbox_ToggleWindow(main);
  ChooseOutput(kCtScriptFile);
  ChooseFile(root / "second");
  Click(kCx, kCy);
  // Two lines are PLINE and one point, so the second file has its own header.
  EXPECT_EQ(Lines(root / "second.SCR").size(), 2u);
}

TEST_F(CoordinateToolbox, TextOutputLinesUpItsColumnsAndAddsTheFurtherAxes) {
  MotionControl_Config().hardwarePresent = 1;
  MotionControl_AxisRecord(0).encoderPolarity = 1.0f;
  MotionControl_AxisRecord(1).encoderPolarity = 1.0f;
  MotionControlStageForTest stage;
  // A third axis at -1.5 has to appear as a further column after X and Y.
  stage.axisCount = 3;
  stage.positions[2] = -1.5f;
  MotionControl_SetStageForTest(stage);
  const fs::path file = root / "c.txt";
  CoordinateToolbox_ToggleWindow(main);
  ChooseOutput(kCtTextFile);
  ChooseFile(file);
  Click(kCx - 100, kCy + 20);
  const std::string z = MotionControl_FormatAxisValue(0, -1.5f);
  ASSERT_EQ(Lines(file).size(), 1u);
  // A value without a minus sign gets one more blank in its place: -100 has one blank before it
  // and 20 has two, so the digits line up.
  EXPECT_EQ(Lines(file)[0], " " + Format(-100) + "  " + Format(20) + " " + z);

  MotionControl_Config().hardwarePresent = 0;
  Click(kCx + 10, kCy);
  ASSERT_EQ(Lines(file).size(), 2u);
  EXPECT_EQ(Lines(file)[1], "  " + Format(10) + "  " + Format(0)) << "X and Y only without a stage";

  CoordinateToolbox_ToggleWindow(main);
  EXPECT_EQ(DataFile_IsOpen(), 0) << "the toolbox closes the file it opened";
}

TEST_F(CoordinateToolbox, ClosingLeavesAResultsFileItDidNotOpen) {
  const fs::path file = root / "results.txt";
  DataFile_OpenPath(file.string(), kDataFileOverwrite);  // as File > Data > Open... does
  ASSERT_EQ(DataFile_IsOpen(), 1);
  CoordinateToolbox_ToggleWindow(main);
  ChooseOutput(kCtTextFile);
  // No file answer is queued, because the results file that is already open takes the point.
  Click(kCx, kCy);
  CoordinateToolbox_ToggleWindow(main);
  EXPECT_EQ(DataFile_IsOpen(), 1);
  // Appending shows that the file is still usable after the toolbox closed, not merely reported as
  // open.
  DataFile_AppendLine(main, "a later result");
  const std::vector<std::string> lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], "a later result");
}

TEST_F(CoordinateToolbox, NoFileChosenWritesNothingAndTheNextClickAsksAgain) {
  CoordinateToolbox_ToggleWindow(main);
  ChooseOutput(kCtScriptFile);
  // Stands for a chooser closed without a file. The click must then leave no script open, so the
  // next one asks for a file again.
  t::Answer("save", 0);
  Click(kCx, kCy);
  EXPECT_EQ(ScriptFile_IsOpen(), 0);
  ChooseFile(root / "late");
  Click(kCx, kCy);
  // PLINE and a single point: the click made without a file was dropped, not kept for later.
  EXPECT_EQ(Lines(root / "late.SCR").size(), 2u);
}

}  // namespace
}  // namespace app
