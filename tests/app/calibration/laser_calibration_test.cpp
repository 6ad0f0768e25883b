// LASER calibration: the file and its versions, the start-up question, the
// tilt offsets, and the calibration and angle-correction modes driven
// through their mouse hooks with locators of the test's own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calibration/calibration.h"
#include "calibration/ids.h"
#include "calibration/laser_calibration.h"
#include "common/folders.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "display/display.h"
#include "display/image_view.h"
#include "measure/laser_locators.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/testdriver.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"
#include "support/image_fixtures.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Tests LASER calibration at three levels: the text format through Decode and Encode, the tilt
// offset formulas, and the interactive modes. The mode tests call the mouse handlers directly on a
// fixture window, while scripted locators hand out line positions in call order and scripted
// dialogs and message boxes supply the user's part. Results are read back from the shared state,
// the status line and the file on disk. The calibration state and the locator list outlive a test,
// so the fixture resets both before each one. Dialog handlers and message box answers must be in
// place before the call that opens the box.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A file as a given version wrote it: the header, then `values` lines.
std::string FileOf(const char* version, const std::vector<const char*>& values) {
  std::string text = std::string("Quarnel(r) ZoZuza\n\nVersion ") + version + "(r) 1/Jan./2010\nnotice\n\n";
  for (const char* v : values) text += std::string(v) + "\n";
  return text;
}

TEST(LaserCalibrationFile, FieldsAreReadAsFarAsTheVersionHasThem) {
  struct Case {
    const char* what;
    std::string text;
    int complete;
    LaserCalibration expected;
  };
  // The names count lines of the whole file, not entries: five header lines plus 4, 7 or 9 values
  // give 9, 12 and 14.
  const std::vector<const char*> nine = {"1", "1", "40.5", "2.25"};
  const std::vector<const char*> twelve = {"1", "1", "40.5", "2.25", "1", "-3.5", "60"};
  const std::vector<const char*> fourteen = {"1", "1", "40.5", "2.25", "1", "-3.5", "60", "1.01", "0.99"};
  LaserCalibration old;  // 11.60: vertical and angle fields at their initial values
  old.hardwarePresent = 1;
  old.horizontalCalibrated = 1;
  old.horizontalReferenceDisplacement = 40.5f;
  old.horizontalCoefficient = 2.25f;
  // The two blocks differ in order. Horizontal has the displacement (40.5) before the coefficient
  // (2.25), vertical has the coefficient (-3.5) before the displacement (60), so a reader that
  // treats them alike would swap the vertical pair.
  LaserCalibration mid = old;  // 12.00: to line 12; the vertical block is coefficient first
  mid.verticalCalibrated = 1;
  mid.verticalCoefficient = -3.5f;
  mid.verticalReferenceDisplacement = 60.0f;
  LaserCalibration full = mid;
  full.horizontalAngleCorrection = 1.01f;
  full.verticalAngleCorrection = 0.99f;
  LaserCalibration cut = old;  // line 11 missing: what was read stays
  cut.verticalCalibrated = 1;
  const std::vector<Case> cases = {
      {"11.60, nine lines", FileOf("11.60", nine), 1, old},
      {"12.00, twelve lines", FileOf("12.00", twelve), 1, mid},
      {"17.06, all lines", FileOf("17.06", fourteen), 1, full},
      {"12.00 ending at line 10", FileOf("12.00", {"1", "1", "40.5", "2.25", "1"}), 0, cut},
      {"11.60 ending at line 8", FileOf("11.60", {"1", "1", "40.5"}), 0, [&] {
         LaserCalibration c = old;
         c.horizontalCoefficient = 1.0f;
         return c;
       }()},
      {"another product", "Other\n\nVersion 17.06(r)\n\n\n1\n1\n1\n1\n", 0, LaserCalibration{}},
      {"empty", "", 0, LaserCalibration{}},
      {"CR LF lines", [&] {
         std::string t;
         // Each line feed becomes CR LF, the header's included, so both the version line and the
         // values must parse with a trailing CR.
         for (char ch : FileOf("11.60", nine)) t += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
         return t;
       }(), 1, old},
  };
  for (const Case& c : cases) {
    // A fresh object for each case, so that fields the decoder doesn't reach show their initial
    // values and not those of the case before.
    LaserCalibration got;
    EXPECT_EQ(LASERCalibration_Decode(c.text, &got), c.complete) << c.what;
    EXPECT_EQ(got.hardwarePresent, c.expected.hardwarePresent) << c.what;
    EXPECT_EQ(got.horizontalCalibrated, c.expected.horizontalCalibrated) << c.what;
    EXPECT_FLOAT_EQ(got.horizontalReferenceDisplacement, c.expected.horizontalReferenceDisplacement) << c.what;
    EXPECT_FLOAT_EQ(got.horizontalCoefficient, c.expected.horizontalCoefficient) << c.what;
    EXPECT_EQ(got.verticalCalibrated, c.expected.verticalCalibrated) << c.what;
    EXPECT_FLOAT_EQ(got.verticalCoefficient, c.expected.verticalCoefficient) << c.what;
    EXPECT_FLOAT_EQ(got.verticalReferenceDisplacement, c.expected.verticalReferenceDisplacement) << c.what;
    EXPECT_FLOAT_EQ(got.horizontalAngleCorrection, c.expected.horizontalAngleCorrection) << c.what;
    EXPECT_FLOAT_EQ(got.verticalAngleCorrection, c.expected.verticalAngleCorrection) << c.what;
  }
}

TEST(LaserCalibrationFile, WrittenFileReadsBackWhole) {
  LaserCalibration c;
  c.hardwarePresent = 1;
  c.verticalCalibrated = 1;
  // The fractions set here are exact in binary, so the fifteen decimals in the text carry no
  // rounding error and the literal comparison below holds.
  c.verticalCoefficient = 0.125f;
  c.verticalReferenceDisplacement = -77.75f;
  c.horizontalAngleCorrection = 1.0625f;
  const std::string text = LASERCalibration_Encode(c);
  // Pins the number format and the order at once: the vertical coefficient comes directly before
  // the vertical displacement.
  EXPECT_NE(text.find("\n0.125000000000000\n-77.750000000000000\n"), std::string::npos) << text;
  LaserCalibration back;
  ASSERT_EQ(LASERCalibration_Decode(text, &back), 1);
  // Comparing the second encoding with the first covers whatever the encoder writes, without
  // naming the fields one by one.
  EXPECT_EQ(LASERCalibration_Encode(back), text);
}

TEST(LaserCalibrationOffsets, OnlyACalibratedDirectionHasATiltOffset) {
  // This is a reference to the module's shared state, and the test runs without the fixture's
  // reset. The copy taken next is put back at the end so that other tests don't see these values.
  LaserCalibration& c = LASERCalibration_State();
  const LaserCalibration saved = c;
  struct Case {
    int calibrated;
    float displacement, coefficient, d, expected;
  };
  // The offset is -(coefficient * d) / displacement: -(2 * 50) / 100 = -1 and -(3 * 10) / -40 =
  // 0.75. The last two cases give 0, one because the direction isn't calibrated, the other because
  // a displacement of 1e-11 is below the 1e-10 limit and is not divided by.
  for (const Case& k : {Case{1, 100.0f, 2.0f, 50.0f, -1.0f}, Case{1, -40.0f, 3.0f, 10.0f, 0.75f},
                        Case{0, 100.0f, 2.0f, 50.0f, 0.0f}, Case{1, 1e-11f, 2.0f, 50.0f, 0.0f}}) {
    // Both directions get the same numbers, so one expected value checks both functions.
    c.horizontalCalibrated = c.verticalCalibrated = k.calibrated;
    c.horizontalReferenceDisplacement = c.verticalReferenceDisplacement = k.displacement;
    c.horizontalCoefficient = c.verticalCoefficient = k.coefficient;
    const double oracle = k.calibrated == 1 && std::fabs(k.displacement) > 1e-10
                              ? -(static_cast<double>(k.coefficient) * k.d) / k.displacement
                              : 0.0;
    EXPECT_NEAR(LASERCalibration_HorizontalDisplacementToHeight(k.d), oracle, 1e-6);
    EXPECT_NEAR(LASERCalibration_VerticalDisplacementToHeight(k.d), oracle, 1e-6);
    // Checks the formula above against the value worked out by hand in the table, so that a
    // mistake in the oracle can't pass unnoticed.
    EXPECT_FLOAT_EQ(static_cast<float>(oracle), k.expected);
  }
  c = saved;
}

// Message boxes requested of the main window arrive as kMsgMessageBox and are shown from here.
// Without this branch the request would fall to the default procedure and the scripted answers
// would not be used.
plat::LResult TestMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  return plat::DefWindowProc(w, m, wp, lp);
}

// The positions the test's locators report, in order of the calls.
std::vector<float> gLocated;
// Index of the next position to hand out. A test that runs a second measurement on the same list
// must set it back to 0.
size_t gNextLocated = 0;
// Counts failed locates too, so a test can tell that a locator was asked even when it found
// nothing.
int gLocatorCalls = 0;

// The box corners are ignored, so the answer depends on call order alone, and one function can
// stand for both the vertical and the horizontal line. Once the list is used up it returns 0 and
// leaves `*position` untouched; an empty list thus makes the first locate fail.
int FakeLocate(NXR_POINT_2Df, NXR_POINT_2Df, float* position) {
  ++gLocatorCalls;
  if (gNextLocated >= gLocated.size()) return 0;
  *position = gLocated[gNextLocated++];
  return 1;
}

// Gives each mode test its own window, menus, folder and 640 x 480 image, with the fake locators
// installed and the calibration state at its initial values. The hooks are called directly, so a
// test decides which mode sees an event and can check what the hook returns.
class LaserModes : public ::testing::Test {
 protected:
  // Window classes and menu templates are registered by name, once for the suite; SetUp then
  // creates a new window and new menus from them for each test.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    plat::WindowClass cls;
    cls.name = "LaserTestMain";
    cls.proc = &TestMainProc;
    plat::RegisterClass(cls);
    plat::RegisterMenuTemplate("LaserTestMenu", {{"&Command", {{"Horizontal", kCmdLaserHorizontal},
                                                               {"Vertical", kCmdLaserVertical},
                                                               {"Angle", kCmdLaserAngleCorrection}}}});
  }
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart. The folder is emptied
    // first, because a calibration file left in it would change what the start-up and abort tests
    // find.
    folder = fs::temp_directory_path() / ("qn_laser_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    App_InitFoldersFrom(nullptr, folder.string());
    // Whatever the responder reports through this callback becomes a test failure.
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    main = plat::CreateWindowEx(0, "LaserTestMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 1300, 1000,
                                nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    menu = plat::LoadMenu(nullptr, "LaserTestMenu");
    // A second menu from the same template, since enabling has to reach both the main and the
    // floating menu.
    floating = plat::LoadMenu(nullptr, "LaserTestMenu");
    App_SetMainMenus(menu, floating);
    Display_ForgetLayout();
    GeneralPreferences_InitDefaults();
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    Calibration_SetCoefficients({1e-5f, 1e-5f});  // 0.01 mm per pixel
    App_ReplaceCurrentImage(qntest::Pattern(640, 480));
    Display_LayoutImageViewIn(1200, 900, 0, 1);
    // The state is shared by the whole process, so values left by the test before have to be
    // dropped here.
    LASERCalibration_State() = LaserCalibration{};
    // Only the locators are faked. The setters and getters are the real ones, so a test can read
    // the stored line positions through the Measure functions. The two point conversion hooks keep
    // their initial values.
    LaserMeasureHooks hooks;
    hooks.findVerticalLineX = &FakeLocate;
    hooks.findHorizontalLineY = &FakeLocate;
    hooks.setVerticalLineX = &Measure_SetLaserVerticalLineX;
    hooks.setHorizontalLineY = &Measure_SetLaserHorizontalLineY;
    hooks.getVerticalLineX = &Measure_GetLaserVerticalLineX;
    hooks.getHorizontalLineY = &Measure_GetLaserHorizontalLineY;
    LASERCalibration_SetMeasureHooks(hooks);
    gLocated.clear();
    gNextLocated = 0;
    gLocatorCalls = 0;
  }
  void TearDown() override {
    // A start command given while its mode is active ends that mode. This comes first, while the
    // window, image and menus the mode was started with still exist.
    if (LASERCalibration_IsCalibrationActive()) LASERCalibration_StartHorizontal();
    if (LASERCalibration_IsAngleCorrectionActive()) LASERCalibration_StartAngleCorrection();
    LaserMeasureHooks real;  // what measurement mode registers
    real.imagePointToStage = &Measure_ImagePointToStage;
    real.stagePointToImage = &Measure_StagePointToImage;
    real.findVerticalLineX = &Measure_FindLaserVerticalLineX;
    real.findHorizontalLineY = &Measure_FindLaserHorizontalLineY;
    real.setVerticalLineX = &Measure_SetLaserVerticalLineX;
    real.setHorizontalLineY = &Measure_SetLaserHorizontalLineY;
    real.getVerticalLineX = &Measure_GetLaserVerticalLineX;
    real.getHorizontalLineY = &Measure_GetLaserHorizontalLineY;
    LASERCalibration_SetMeasureHooks(real);
    App_ReplaceCurrentImage(nullptr);
    Display_DestroyScrollBars();
    Display_DestroyDisplayBuffer();
    // The menus are detached before they are destroyed, so the application isn't left holding
    // pointers to them.
    App_SetMainMenus(nullptr, nullptr);
    plat::DestroyMenu(menu);
    plat::DestroyMenu(floating);
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    // Messages left over from the teardown are handled while the responder is still on.
    plat::test::Pump();
    plat::test::DisableResponder();
    fs::remove_all(folder);
  }
  // Moves the mouse to the point before pressing, as a real pointer would. The result is the
  // hook's answer to the button press; the answer to the move is dropped.
  int Click(int (*hook)(plat::Window*, unsigned, plat::WParam, plat::LParam), int x, int y) {
    hook(main, plat::kWmMouseMove, 0, plat::PackPoint(x, y));
    return hook(main, plat::kWmLButtonDown, 0, plat::PackPoint(x, y));
  }
  // Four clicks: a box around (x0, y0) and one around (x1, y1).
  void TwoBoxes(int (*hook)(plat::Window*, unsigned, plat::WParam, plat::LParam), int x0, int y0, int x1, int y1) {
    // The corners lie 20 and 10 pixels either side of the given point: (200, 300) gives (180, 290)
    // and (220, 310). The point is thus the centre of the box, which the displacement is measured
    // from.
    Click(hook, x0 - 20, y0 - 10);
    Click(hook, x0 + 20, y0 + 10);
    Click(hook, x1 - 20, y1 - 10);
    Click(hook, x1 + 20, y1 + 10);
  }
  // Picks the message boxes out of the recorded requests. The list grows until the responder is
  // restarted, so a test that counts boxes per case has to restart it.
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> boxes;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") boxes.push_back(r);
    return boxes;
  }
  // True when the command is ungrayed in both menus. A false result doesn't tell which of the two
  // is grayed.
  bool Enabled(unsigned id) {
    return !(plat::GetMenuState(menu, id, plat::kMfByCommand) & plat::kMfGrayed) &&
           !(plat::GetMenuState(floating, id, plat::kMfByCommand) & plat::kMfGrayed);
  }
  static std::string LastStatus() { return Utf16ToUtf8(StatusBox_CurrentLine()); }
  // Reads the file from disk, so it proves that the values were written and not merely set in
  // memory. An incomplete file fails the test, but the fields read so far are still returned.
  LaserCalibration FromFile() {
    LaserCalibration c;
    EXPECT_EQ(LASERCalibration_Decode(ReadAll(LASERCalibration_FilePath()), &c), 1);
    return c;
  }
  fs::path folder;
  plat::Window* main = nullptr;
  plat::Menu *menu = nullptr, *floating = nullptr;
};

TEST_F(LaserModes, StartupAsksWithoutACompleteFileAndWritesTheAnswer) {
  struct Case {
    const char* what;
    std::string file;  // empty: no file
    int answer;
    int hardware;
  };
  const std::vector<Case> cases = {
      {"no file, yes", "", plat::kIdYes, 1},
      {"no file, no", "", plat::kIdNo, 0},
      // Above 11.635 line 11 must be there: asked again, what was read is kept.
      {"cut file, yes", FileOf("12.00", {"0", "1", "40.5", "2.25", "1"}), plat::kIdYes, 1},
  };
  for (const Case& c : cases) {
    // Restarting the responder drops the requests of the case before, so that the count of one box
    // below belongs to this case.
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    LASERCalibration_State() = LaserCalibration{};
    // The case before left a complete file behind; with that in place the question would not be
    // asked.
    fs::remove(LASERCalibration_FilePath());
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the set-up reads it.
    if (!c.file.empty()) std::ofstream(LASERCalibration_FilePath(), std::ios::binary) << c.file;
    plat::test::Answer("messagebox", c.answer);
    LASERCalibration_SetupHardware();
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0].text, "Does this system have LASER measurement hardware?");
    EXPECT_EQ(boxes[0].caption, "LASER measurement hardware configuration");
    EXPECT_EQ(boxes[0].flags, plat::kMbYesNo | plat::kMbIconQuestion);
    // Decoding must now report a complete file, also where the case began with a cut one. There
    // the answer also replaces the 0 that the file held for the hardware.
    const LaserCalibration written = FromFile();
    EXPECT_EQ(written.hardwarePresent, c.hardware) << c.what;
    EXPECT_EQ(Enabled(kCmdLaserHorizontal), c.hardware == 1) << c.what;
    EXPECT_EQ(Enabled(kCmdLaserAngleCorrection), c.hardware == 1) << c.what;
    if (!c.file.empty()) {
      EXPECT_EQ(written.horizontalCalibrated, 1);
      EXPECT_FLOAT_EQ(written.horizontalCoefficient, 2.25f);
      EXPECT_EQ(written.verticalCalibrated, 1);
    }
  }
  // A complete file is not asked about.
  plat::test::DisableResponder();
  plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
  // The last case left a complete file, so this call finds its answer there. No message box answer
  // is scripted.
  LASERCalibration_SetupHardware();
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(LaserModes, FourClicksCalibrateADirectionAndWriteTheFile) {
  // Horizontal direction: boxes above each other, 100 pixels apart along
  // the vertical line. Vertical direction: boxes side by side.
  struct Case {
    int direction;
    int x0, y0, x1, y1;
  };
  for (const Case& k : {Case{kLaserHorizontal, 200, 300, 200, 200}, Case{kLaserVertical, 200, 300, 330, 300}}) {
    LASERCalibration_State() = LaserCalibration{};
    // One position for each box. The coefficient is the shift of the line between them: 203 - 200
    // = 3.
    gLocated = {200.0f, 203.0f};
    gNextLocated = 0;
    if (k.direction == kLaserHorizontal) LASERCalibration_StartHorizontal();
    else LASERCalibration_StartVertical();
    ASSERT_EQ(LASERCalibration_IsCalibrationActive(), 1);
    // The second and fourth clicks each close a box and locate the line in it. After the fourth
    // the mode computes, writes the file and ends by itself.
    TwoBoxes(&LASERCalibration_MouseHandler, k.x0, k.y0, k.x1, k.y1);
    EXPECT_EQ(LASERCalibration_IsCalibrationActive(), 0);
    EXPECT_EQ(LastStatus(), "LASER Calibration Successfully Completed.");
    NXR_POINT_2Df a{}, b{};
    // The displacement is kept in image coordinates, so the box centres go through the same
    // mouse-to-image mapping before they are compared.
    Display_MouseToImagePoint(App_CurrentImage(), plat::PackPoint(k.x0, k.y0), &a.x, &a.y);
    Display_MouseToImagePoint(App_CurrentImage(), plat::PackPoint(k.x1, k.y1), &b.x, &b.y);
    const LaserCalibration c = FromFile();
    if (k.direction == kLaserHorizontal) {
      EXPECT_EQ(c.horizontalCalibrated, 1);
      // The state was reset at the top of the loop, so a flag set here could only come from
      // calibrating the wrong direction.
      EXPECT_EQ(c.verticalCalibrated, 0);
      EXPECT_FLOAT_EQ(c.horizontalCoefficient, 3.0f);
      EXPECT_FLOAT_EQ(c.horizontalReferenceDisplacement, b.y - a.y);
      // The located positions are also stored for measurement, the first box under index 0 and the
      // second under 1.
      EXPECT_FLOAT_EQ(Measure_GetLaserVerticalLineX(0), 200.0f);
      EXPECT_FLOAT_EQ(Measure_GetLaserVerticalLineX(1), 203.0f);
    } else {
      EXPECT_EQ(c.verticalCalibrated, 1);
      EXPECT_EQ(c.horizontalCalibrated, 0);
      EXPECT_FLOAT_EQ(c.verticalCoefficient, 3.0f);
      EXPECT_FLOAT_EQ(c.verticalReferenceDisplacement, b.x - a.x);
      EXPECT_FLOAT_EQ(Measure_GetLaserHorizontalLineY(0), 200.0f);
      EXPECT_FLOAT_EQ(Measure_GetLaserHorizontalLineY(1), 203.0f);
    }
  }
}

TEST_F(LaserModes, ZeroDisplacementAndFailedLocatesAbort) {
  // Second box centred on the first along the line (side by side in x only).
  gLocated = {200.0f, 203.0f};
  LASERCalibration_StartHorizontal();
  // Both locates succeed, but the centres share y = 300. The horizontal direction measures its
  // displacement along y, which is then 0 and can't serve as the divisor of the tilt offset.
  TwoBoxes(&LASERCalibration_MouseHandler, 200, 300, 260, 300);
  EXPECT_EQ(LASERCalibration_IsCalibrationActive(), 0);
  EXPECT_EQ(LastStatus(), "LASER Calibration Aborted.");
  EXPECT_EQ(LASERCalibration_State().horizontalCalibrated, 0);
  // The folder was new at set-up, so no file means that the abort came before any write.
  EXPECT_FALSE(fs::exists(LASERCalibration_FilePath()));

  // The first locate fails: the mode ends after the second click.
  gLocated.clear();
  gNextLocated = 0;
  gLocatorCalls = 0;
  LASERCalibration_StartVertical();
  // With the list empty, the locate made by the second click returns 0. The call count of 1 shows
  // that the first click alone doesn't locate.
  Click(&LASERCalibration_MouseHandler, 100, 100);
  Click(&LASERCalibration_MouseHandler, 140, 120);
  EXPECT_EQ(gLocatorCalls, 1);
  EXPECT_EQ(LASERCalibration_IsCalibrationActive(), 0);
  EXPECT_EQ(LastStatus(), "LASER Calibration Aborted.");
}

TEST_F(LaserModes, CommandAgainEndsTheModeAndClearCalibrationOnlyClears) {
  // Gives the status line a known text. Ending the mode by command must show this text again
  // instead of an abort message.
  StatusBox_PostMessage("before");
  LASERCalibration_StartVertical();
  ASSERT_EQ(LASERCalibration_IsCalibrationActive(), 1);
  LASERCalibration_StartHorizontal();  // either direction's command ends it
  EXPECT_EQ(LASERCalibration_IsCalibrationActive(), 0);
  EXPECT_EQ(LastStatus(), "before");

  LaserCalibration& c = LASERCalibration_State();
  // With the flag set, the next start opens the vertical dialog rather than arming the mode
  // directly, as it did above.
  c.verticalCalibrated = 1;
  c.verticalCoefficient = 4.0f;
  c.verticalReferenceDisplacement = 80.0f;
  plat::test::OnDialog(kLaserVerticalDialog, [](plat::Window* d) {
    plat::test::Click(plat::test::Control(d, kLaserClearCalibration));
  });
  LASERCalibration_StartVertical();
  EXPECT_EQ(LASERCalibration_IsCalibrationActive(), 0);
  // Clearing drops the flag, in the state and in the file. The coefficient and displacement keep
  // their values, so code that uses them has to test the flag first.
  EXPECT_EQ(c.verticalCalibrated, 0);
  EXPECT_FLOAT_EQ(c.verticalCoefficient, 4.0f);
  EXPECT_FLOAT_EQ(c.verticalReferenceDisplacement, 80.0f);
  EXPECT_EQ(FromFile().verticalCalibrated, 0);

  // The flag is set again because the dialog appears for a calibrated direction, and the clear
  // above removed it.
  c.verticalCalibrated = 1;
  plat::test::OnDialog(kLaserVerticalDialog, [](plat::Window* d) {
    plat::test::Click(plat::test::Control(d, kLaserAbort));
  });
  LASERCalibration_StartVertical();
  EXPECT_EQ(LASERCalibration_IsCalibrationActive(), 0);
  plat::test::OnDialog(kLaserVerticalDialog, [](plat::Window* d) {
    plat::test::Click(plat::test::Control(d, kLaserNewCalibration));
  });
  // The new calibration arms the mode and the test ends with it active; TearDown ends it.
  LASERCalibration_StartVertical();
  EXPECT_EQ(LASERCalibration_IsCalibrationActive(), 1);
}

TEST_F(LaserModes, ClearCorrectionWritesWhileTheDialogStaysOpen) {
  LaserCalibration& c = LASERCalibration_State();
  c.horizontalAngleCorrection = 1.2f;
  c.verticalAngleCorrection = 0.8f;
  float horizontalInFile = 0, verticalInFile = 0;
  bool open = false;
  // The handler runs inside LASERCalibration_StartAngleCorrection, so what it sees goes into
  // locals that are checked after the call returns.
  plat::test::OnDialog(kLaserAngleDialog, [&](plat::Window* d) {
    plat::test::Click(plat::test::Control(d, kLaserClearHorizontalCorrection));
    open = plat::IsWindow(d);
    // Read before the close button is pressed, which shows that the clear button itself writes the
    // file.
    const LaserCalibration f = FromFile();
    horizontalInFile = f.horizontalAngleCorrection;
    verticalInFile = f.verticalAngleCorrection;
    plat::test::Click(plat::test::Control(d, kLaserCloseCorrection));
  });
  LASERCalibration_StartAngleCorrection();
  EXPECT_TRUE(open);
  EXPECT_EQ(horizontalInFile, 1.0f);
  EXPECT_FLOAT_EQ(verticalInFile, 0.8f);
  EXPECT_EQ(c.horizontalAngleCorrection, 1.0f);
  EXPECT_EQ(LASERCalibration_IsAngleCorrectionActive(), 0);
}

TEST_F(LaserModes, AngleCorrectionIsTheReferenceLengthOverTheCorrectedDistance) {
  // The horizontal direction is calibrated: coefficient 2 over 100 pixels.
  LaserCalibration& c = LASERCalibration_State();
  c.horizontalCalibrated = 1;
  c.horizontalCoefficient = 2.0f;
  c.horizontalReferenceDisplacement = 100.0f;
  // The line is at 100 in the first box and at 151 in the second, an apparent distance of 51
  // pixels before the tilt offset is added.
  gLocated = {100.0f, 151.0f};
  plat::test::OnDialog(kLaserAngleDialog, [](plat::Window* d) {
    plat::test::Click(plat::test::Control(d, kLaserNewHorizontalCorrection));
  });
  LASERCalibration_StartAngleCorrection();
  ASSERT_EQ(LASERCalibration_IsAngleCorrectionActive(), 1);
  std::string label;
  // The length dialog opens during the fourth click, so its handler is installed before the clicks
  // are sent. The typed 0 brings up a message box and leaves the dialog open for the second try.
  plat::test::OnDialog(kLaserLengthDialog, [&](plat::Window* d) {
    label = plat::test::Text(plat::test::Control(d, kLaserLengthLabel));
    plat::test::Type(plat::test::Control(d, kLaserLengthEdit), "0");
    plat::test::Click(plat::test::Control(d, plat::kIdOk));  // refused
    plat::test::Type(plat::test::Control(d, kLaserLengthEdit), "0.5");
    plat::test::Click(plat::test::Control(d, plat::kIdOk));
  });
  plat::test::Answer("messagebox", plat::kIdOk);
  TwoBoxes(&LASERCalibration_AngleCorrectionMouseHandler, 300, 300, 300, 200);
  EXPECT_EQ(label, "Reference Object Length (" + Units_GetUnitName(kKindLength, 0) + "):");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "The reference object length must be greater than zero.\n");
  EXPECT_EQ(LASERCalibration_IsAngleCorrectionActive(), 0);
  EXPECT_EQ(LastStatus(), "LASER Angle Correction Successfully Completed.");
  // The displacement d runs from the first box's centre to the second's.
  float x = 0, y0 = 0, y1 = 0;
  Display_MouseToImagePoint(App_CurrentImage(), plat::PackPoint(300, 300), &x, &y0);
  Display_MouseToImagePoint(App_CurrentImage(), plat::PackPoint(300, 200), &x, &y1);
  // The tilt offset for the height difference between the boxes. With y1 - y0 = -100 it is 2, so
  // the corrected distance is |151 + 2 - 100| = 53 pixels or 0.53 mm, and the factor is 0.5 /
  // 0.53, about 0.943.
  const double offset = -(2.0 * (y1 - y0)) / 100.0;
  const double e = std::fabs(151.0 + offset - 100.0) * 0.01;  // millimetres at 0.01 mm per pixel
  EXPECT_NEAR(c.horizontalAngleCorrection, 0.5 / e, 1e-4);
  EXPECT_NEAR(FromFile().horizontalAngleCorrection, 0.5 / e, 1e-4);
  EXPECT_FLOAT_EQ(LASERCalibration_GetReferenceLength(), 0.5f);

  // Cancelling the length ends the correction and keeps the factor.
  const float kept = c.horizontalAngleCorrection;
  // Rewinds the list so that both locates succeed again. Otherwise the correction would abort on a
  // failed locate and never reach the length dialog.
  gNextLocated = 0;
  plat::test::OnDialog(kLaserAngleDialog, [](plat::Window* d) {
    plat::test::Click(plat::test::Control(d, kLaserNewHorizontalCorrection));
  });
  LASERCalibration_StartAngleCorrection();
  plat::test::OnDialog(kLaserLengthDialog, [](plat::Window* d) {
    plat::test::Click(plat::test::Control(d, plat::kIdCancel));
  });
  TwoBoxes(&LASERCalibration_AngleCorrectionMouseHandler, 300, 300, 300, 200);
  EXPECT_EQ(LastStatus(), "LASER Angle Correction Aborted.");
  // Compared exactly, since a cancelled correction must not touch the factor at all.
  EXPECT_EQ(c.horizontalAngleCorrection, kept);
}

TEST_F(LaserModes, KeysAndClicksOutsideTheImageAbortEachMode) {
  plat::test::OnDialog(kLaserAngleDialog, [](plat::Window* d) {
    plat::test::Click(plat::test::Control(d, kLaserNewVerticalCorrection));
  });
  LASERCalibration_StartAngleCorrection();
  // Starting a calibration doesn't end the angle correction, so both modes are now active.
  LASERCalibration_StartHorizontal();
  // Both armed: the calibration's hook takes the key first.
  EXPECT_EQ(LASERCalibration_MouseHandler(main, plat::kWmKeyDown, 0, 0), 1);
  EXPECT_EQ(LastStatus(), "LASER Calibration Aborted.");
  EXPECT_EQ(LASERCalibration_IsCalibrationActive(), 0);
  // The key ended one mode and was reported as handled (1), so the other stays armed for the click
  // below.
  EXPECT_EQ(LASERCalibration_IsAngleCorrectionActive(), 1);
  // x = 900 lies beyond the 640-pixel-wide image. The mode aborts but returns 0, so the click is
  // left for others to handle, unlike the key above.
  EXPECT_EQ(LASERCalibration_AngleCorrectionMouseHandler(main, plat::kWmLButtonDown, 0, plat::PackPoint(900, 100)), 0);
  EXPECT_EQ(LastStatus(), "LASER Angle Correction Aborted.");
  EXPECT_EQ(LASERCalibration_IsAngleCorrectionActive(), 0);
}

TEST_F(LaserModes, PlaceholderLocatorsReportTheLineNotFound) {
  // Puts the real locator back in place of the fake one. The three vertical-line hooks are enough
  // here, because the horizontal calibration doesn't use the others.
  LaserMeasureHooks real;
  real.findVerticalLineX = &Measure_FindLaserVerticalLineX;
  real.setVerticalLineX = &Measure_SetLaserVerticalLineX;
  real.getVerticalLineX = &Measure_GetLaserVerticalLineX;
  LASERCalibration_SetMeasureHooks(real);
  plat::test::Answer("messagebox", plat::kIdOk);
  LASERCalibration_StartHorizontal();
  Click(&LASERCalibration_MouseHandler, 100, 100);
  // The second click closes the first box and runs the locator, which puts up the error box itself
  // and then fails, so the mode ends here.
  Click(&LASERCalibration_MouseHandler, 140, 120);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "LASER Profiling error: error finding horizontal position of vertical line.");
  EXPECT_EQ(LASERCalibration_IsCalibrationActive(), 0);
}

}  // namespace
}  // namespace app
