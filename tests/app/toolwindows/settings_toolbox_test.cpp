// The Settings Toolbox: its file read and written back and refused whole
// when damaged, a set-up applied (lights, calibration, units, the image on
// screen, the status line) or not (an empty button, an index out of range,
// a STOP in the middle), an apply asked on another thread, the motion
// settings lent to the start-up homing, and the window's store dialog,
// buttons and marker.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calibration/calibration.h"
#include "common/folders.h"
#include "common/messages.h"
#include "common/product.h"
#include "common/session.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "frame/resources.h"
#include "io/illumination.h"
#include "motion/startup_homing.h"
#include "nxr/calibration.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/testdriver.h"
#include "platform/window.h"
#include "security/security.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"
#include "toolwindows/ids.h"
#include "toolwindows/settings_toolbox.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

// Time limit in milliseconds shared by the dialog responder and every wait in these tests.
constexpr int kDeadlineMs = 60000;

// A set-up unlike the defaults in every field the file carries.
SettingsToolboxButton Fine() {
  // Only light channels 0 and 2 are set here. The apply test expects channel 1 to read 0, so
  // giving another channel a value here means changing the expectations there too.
  SettingsToolboxButton b;
  b.holdsSetup = 1;
  b.name = "Fine";
  b.intensities[0] = 0.4f;
  b.intensities[2] = 0.75f;
  b.cameraSendString = "\\x02S";
  b.cameraStartupCommandOn = 1;
  b.cameraStartupCommand = "GAIN 4";
  b.cameraEscapes = 0;
  b.cameraFormatFile = "/formats/fine camera.fmt";
  b.holdsCaptureProperties = 1;
  // The values cycle through -1, 0 and 1: property 0 gets -1, property 1 gets 0 and property 2
  // gets 1. The file therefore has to carry a negative number and a zero as well, and the
  // round-trip test counts on property 1 being 0.
  for (int i = 0; i < kSettingsToolboxProperties; ++i) b.captureProperties[static_cast<size_t>(i)] = i % 3 - 1;
  b.holdsZoom = 1;
  b.zoomPercent = 35.5f;
  b.focusPercent = 12.25f;
  // The scale is in metres per pixel, so 2e-6 shows as 2.00000 micron/pixel in the status line. X
  // and Y differ so that a swap of the two would be noticed.
  b.calibration = {2e-6f, 3e-6f};
  b.linearUnit = kUnitMicron;
  b.angleUnit = kAngleRadians;
  b.selectsMagnification = 1;
  b.magnification = 2;
  b.holdsMotion = 1;
  // Every axis gets its own velocity, acceleration and deceleration, so a shifted axis cannot pass
  // for the right one. The homing test uses two of them: velocity[1] is 0.1 * 2 = 0.2 and
  // deceleration[19] is 200 - 19 = 181.
  for (int i = 0; i < 20; ++i) {
    b.motion.velocity[i] = 0.1f * static_cast<float>(i + 1);
    b.motion.acceleration[i] = 100.0f + static_cast<float>(i);
    b.motion.deceleration[i] = 200.0f - static_cast<float>(i);
    b.motion.convergenceTolerance[i] = 1e-5f;
  }
  return b;
}

// Two numberings meet here. The array index starts at 0 and the start-up button at 1, so
// startupButton = 3 means buttons[2]. Index 19 is the last button, which puts a filled block at
// the very end of the file, this one without motion settings.
SettingsToolboxContents TwoButtons() {
  SettingsToolboxContents c;
  c.options.displayButtonNumbers = 1;
  c.options.startupButton = 3;
  c.buttons[2] = Fine();
  c.buttons[19] = Fine();
  c.buttons[19].name = "Last one";
  c.buttons[19].holdsMotion = 0;
  return c;
}

// Splits at LF and drops it. A final line end adds no empty line, so the last element of a
// complete toolbox file is "End". A CR would stay at the end of its line.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Puts an LF after every line, the last one included, so joining the unedited result of Lines
// gives back a text that was written with LF ends.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The line of button `k` (1-based) that begins with `label`.
size_t LineOf(const std::vector<std::string>& lines, int k, const std::string& label) {
  // Five lines come before the buttons and each button takes 35, so button 3 covers indexes 5 + 2
  // * 35 = 75 to 109. The search stays inside that block because the same labels return in every
  // button. A change to the file layout must be followed here.
  const size_t start = 5 + static_cast<size_t>(k - 1) * 35;
  for (size_t i = start; i < start + 35 && i < lines.size(); ++i)
    if (lines[i].rfind(label, 0) == 0) return i;
  // The failure is recorded but the test goes on, so a valid index is still returned for the
  // caller to use.
  ADD_FAILURE() << "no line " << label << " in button " << k;
  return 0;
}

TEST(SettingsToolboxFile, WritesEveryButtonAndReadsBackTheSame) {
  // Button 1 is empty, button 3 full and button 20 full but for its motion settings, so one text
  // shows both kinds of block.
  const SettingsToolboxContents c = TwoButtons();
  const std::string text = SettingsToolbox_WriteText(c);
  const std::vector<std::string> lines = Lines(text);
  // 5 opening lines + 20 buttons * 35 lines + the "End" line = 706. This is an assertion that
  // stops the test, since the checks below index into the lines.
  ASSERT_EQ(lines.size(), 706u);
  EXPECT_EQ(lines[0], kProductLine);
  EXPECT_EQ(lines[2], "Settings Toolbox");
  EXPECT_EQ(lines[LineOf(lines, 3, "Name: ")], "Name: Fine");
  EXPECT_EQ(lines[LineOf(lines, 3, "Units: ")], "Units: 3 1");
  EXPECT_EQ(lines[LineOf(lines, 1, "Holds a set-up: ")], "Holds a set-up: 0");
  EXPECT_EQ(lines.back(), "End");

  SettingsToolboxContents read;
  std::string why;
  ASSERT_EQ(SettingsToolbox_ParseText(text, &read, &why), 1) << why;
  // Writing the parsed contents again and comparing the texts covers whatever the writer puts out.
  // The single fields checked afterwards catch what this comparison cannot: a value that writer
  // and parser get wrong in the same way.
  EXPECT_EQ(SettingsToolbox_WriteText(read), text);
  const SettingsToolboxButton& b = read.buttons[2];
  EXPECT_EQ(b.name, "Fine");
  EXPECT_EQ(b.cameraFormatFile, "/formats/fine camera.fmt");
  EXPECT_EQ(b.calibration.X, 2e-6f) << "reals come back to the same float";
  EXPECT_EQ(b.motion.convergenceTolerance[19], 1e-5f);
  EXPECT_EQ(b.captureProperties[1], 0);
  EXPECT_EQ(read.options.startupButton, 3);
  EXPECT_EQ(read.buttons[19].holdsMotion, 0);
  EXPECT_EQ(read.buttons[0].holdsSetup, 0);

  // CR LF ends, and a label whose empty value lost its blank, read the same.
  std::vector<std::string> edited = lines;
  edited[LineOf(lines, 1, "Name: ")] = "Name:";
  std::string crlf;
  // Every line gets a CR LF end here, while the expected text below has the writer's own ends. The
  // parser must therefore drop the CR and not keep it as part of a name or path.
  for (const std::string& l : edited) crlf += l + "\r\n";
  SettingsToolboxContents again;
  ASSERT_EQ(SettingsToolbox_ParseText(crlf, &again, &why), 1) << why;
  EXPECT_EQ(SettingsToolbox_WriteText(again), text);
}

TEST(SettingsToolboxFile, ADamagedFileIsRefusedWholeAndSaysWhere) {
  const std::vector<std::string> good = Lines(SettingsToolbox_WriteText(TwoButtons()));
  // One way to spoil a good file: the label shown on failure, the edit, and a piece of the reason
  // the parser must give. Only a piece is compared, so the rest of the wording can change freely.
  struct Case {
    const char* what;
    std::function<void(std::vector<std::string>&)> damage;
    const char* reason;
  };
  // Looks up the line in the undamaged text. The index also fits the copy being damaged, because
  // the edits that use it replace, swap or lengthen lines and do not add or remove any.
  auto at = [&good](int k, const char* label) { return LineOf(good, k, label); };
  // Most cases change one line and leave the others valid, so the reason found belongs to that
  // change. Some numbers sit just past a limit: button 21 of 20, a name of 32 bytes where 31 are
  // allowed, 11 intensities where 12 are needed. The value 1e39 is a valid double but exceeds the
  // largest float, about 3.4e38. Cutting to 300 lines ends the text inside button 9, whose block
  // starts at index 285.
  const std::vector<Case> cases = {
      {"another product", [](auto& l) { l[0] = "Another(r) Program"; }, "Line 1"},
      {"not a toolbox file", [](auto& l) { l[2] = "Motion Toolbox"; }, "Line 3"},
      {"a line cut", [](auto& l) { l.resize(300); }, "ends before"},
      {"no end", [](auto& l) { l.pop_back(); }, "\"End\" expected"},
      {"text after the end", [](auto& l) { l.push_back("more"); }, "text after the end"},
      {"a label out of place", [&](auto& l) { std::swap(l[at(3, "Name: ")], l[at(3, "Holds a set-up: ")]); }, "expected"},
      {"an intensity above 1", [&](auto& l) { l[at(3, "Light")] = "Light intensities: 1.5 0 0 0 0 0 0 0 0 0 0 0"; },
       "outside its range"},
      {"eleven intensities", [&](auto& l) { l[at(3, "Light")] = "Light intensities: 0 0 0 0 0 0 0 0 0 0 0"; },
       "12 numbers expected"},
      {"a comma for a point", [&](auto& l) { l[at(3, "Calibration")] = "Calibration: 2,5e-06 3e-06"; },
       "outside its range"},
      {"not a number", [&](auto& l) { l[at(3, "Calibration")] = "Calibration: nan 3e-06"; }, "outside its range"},
      {"a zero scale", [&](auto& l) { l[at(3, "Calibration")] = "Calibration: 0 3e-06"; }, "outside its range"},
      {"a number beyond a float", [&](auto& l) { l[at(3, "Axis 4")] = "Axis 4: 1e39 1 1 1"; }, "outside its range"},
      {"an angle unit of 3", [&](auto& l) { l[at(3, "Units")] = "Units: 2 3"; }, "angle unit"},
      {"magnification 3", [&](auto& l) { l[at(3, "Magnification")] = "Magnification: 1 3"; }, "outside its range"},
      {"a flag of 2", [&](auto& l) { l[at(3, "Motion settings")] = "Motion settings: 2"; }, "outside its range"},
      {"a start-up button of 21", [](auto& l) { l[4] = "Start-up button: 21"; }, "outside its range"},
      {"buttons out of order", [&](auto& l) { l[at(2, "Button: ")] = "Button: 3"; }, "outside its range"},
      {"a name of 32 bytes", [&](auto& l) { l[at(3, "Name: ")] = "Name: " + std::string(32, 'n'); }, "longer than 31"},
      {"a control character", [&](auto& l) { l[at(3, "Camera command: ")] = std::string("Camera command: A\x01"); },
       "control character"},
      {"a line of 2000 bytes", [&](auto& l) { l[at(3, "Camera format file: ")] += std::string(2000, 'p'); },
       "too long"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = good;
    c.damage(lines);
    SettingsToolboxContents out;
    // A mark in the output, set before parsing. It must survive every refusal: the parser may fill
    // the caller's structure only once the whole text has been accepted, not line by line.
    out.buttons[5].name = "untouched";
    std::string why;
    EXPECT_EQ(SettingsToolbox_ParseText(Join(lines), &out, &why), 0) << c.what;
    EXPECT_NE(why.find(c.reason), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(out.buttons[5].name, "untouched") << c.what;
  }
  SettingsToolboxContents out;
  std::string why;
  EXPECT_EQ(SettingsToolbox_ParseText(std::string(2u << 20, '\n'), &out, &why), 0);
  EXPECT_EQ(why, "The file is too large.");
}

// Fixture for the tests that work on the program's global state: contents, current button, units,
// calibration, lights, run state and folders. These outlive a test, so they are set to known
// values before each one and put back after it. The defaults are inch, degrees, a scale of 1 and
// all lights at 0, and several tests read "unchanged" as exactly these values.
class SettingsToolboxTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite, before the first SetUp, which already creates an image and uses
  // the status box.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    App_RegisterResources();
    UiText_LoadDefaults();
  }
  void SetUp() override {
    // The process id and the test name keep runs side by side out of each other's folders. What an
    // earlier run with the same name left is removed first, so a test that expects no toolbox file
    // starts without one.
    root = fs::temp_directory_path() / ("qn_stbx_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "Setups");
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // Reports a problem with a dialog as a test failure. Tests that expect a message box queue
    // their answer with t::Answer before the call that opens it.
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    SecurityManager_Reset();
    StatusBox_Initialize();
    Session_SetOperatorModeOn(false);
    Session_SetRunState(kRunStopped);
    // Empty permissions mean that operator mode, once switched on, does not let the toolbox window
    // close. The last test depends on this.
    OperatorMode_MutableState().permissions = {};
    SettingsToolbox_SetContents({});
    SettingsToolbox_SetCurrentButton(-1);
    Units_SetUnits(kUnitInch, kAngleDegrees);
    Calibration_SetCoefficients({1.0f, 1.0f});
    for (int i = 0; i < kLightSourceCount; ++i) CCI_SetIntensity(i, 0.0f);
    int st = 0;
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(64, 48, &st));
  }
  // Also runs when an assertion ended the test early, so it takes back what the body may have
  // left, such as the light channel writer. The window closes first, while the state it uses still
  // exists, and waiting messages are pumped before the responder goes.
  void TearDown() override {
    SettingsToolbox_CloseWindow();
    Session_SetOperatorModeOn(false);
    Session_SetRunState(kRunStopped);
    CCI_SetChannelWriterForTest({});
    App_ReplaceCurrentImage(nullptr);
    StatusBox_Shutdown();
    t::Pump();
    t::DisableResponder();
    SettingsToolbox_SetContents({});
    SettingsToolbox_SetCurrentButton(-1);
    Units_SetUnits(kUnitInch, kAngleDegrees);
    Calibration_SetCoefficients({1.0f, 1.0f});
    for (int i = 0; i < kLightSourceCount; ++i) CCI_SetIntensity(i, 0.0f);
    fs::remove_all(root);
  }

  static std::array<float, kLightSourceCount> Lights() {
    std::array<float, kLightSourceCount> lights{};
    CCI_GetIntensities(lights.data());
    return lights;
  }
  static CalibrationCoefficients ImageScale() {
    int st = 0;
    return NXR_GetCalibrationCoefficients(App_CurrentImage(), &st);
  }
  // Gives the texts of all message boxes since the responder was enabled, oldest first. The list
  // is not emptied by reading it, so a test with several boxes expects a growing count.
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& r : t::Requests())
      if (r.kind == "messagebox") texts.push_back(r.text);
    return texts;
  }
  // Sends the menu command straight to the window procedure. SendMessage returns only after the
  // command has been handled, so results can be checked on the next line, even when the command
  // runs a dialog.
  static void Command(unsigned id) { plat::SendMessage(SettingsToolbox_GetWindow(), plat::kWmCommand, id, 0); }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string Sav() const { return Read(root / "Setups" / "SettingsToolbox.sav"); }

  fs::path root;
};

TEST_F(SettingsToolboxTest, AStoredSetupGivesItsLightsCalibrationAndUnitsAndTheImageItsScale) {
  SettingsToolbox_SetButton(4, Fine());
  // Read beforehand to prove that the 5 expected below comes from this apply and was not already
  // there from an earlier test.
  const int lastBefore = SettingsToolbox_GetLastAppliedButton();
  SettingsToolbox_ApplyButton(nullptr, 4, 0);
  EXPECT_FLOAT_EQ(Lights()[0], 0.4f);
  EXPECT_FLOAT_EQ(Lights()[2], 0.75f);
  EXPECT_FLOAT_EQ(Lights()[1], 0.0f);
  EXPECT_EQ(Calibration_GetCoefficients().X, 2e-6f);
  EXPECT_EQ(Calibration_GetCoefficients().Y, 3e-6f);
  EXPECT_EQ(Units_GetLinearUnit(), kUnitMicron);
  EXPECT_EQ(Units_GetAngleUnit(), kAngleRadians);
  // The image on screen carries a scale of its own, so it is checked apart from the program's
  // calibration.
  EXPECT_EQ(ImageScale().X, 2e-6f);
  EXPECT_EQ(ImageScale().Y, 3e-6f);
  EXPECT_EQ(Utf16ToUtf8(StatusBox_CurrentLine()), "Scale: 2.00000 x 3.00000 micron/pixel");
  // The current button counts from 0 and the last applied one from 1, so the same button is 4 here
  // and 5 on the next line.
  EXPECT_EQ(SettingsToolbox_GetCurrentButton(), 4);
  EXPECT_EQ(SettingsToolbox_GetLastAppliedButton(), 5);
  EXPECT_NE(lastBefore, 5);
  EXPECT_EQ(SettingsToolbox_GetActiveMagnification(), 2);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SettingsToolboxTest, AnEmptyButtonOrAnIndexOutOfRangeAppliesNothing) {
  SettingsToolbox_SetButton(0, Fine());
  SettingsToolbox_ApplyButton(nullptr, 0, 0);
  // Calibration, units and light are moved away from what button 0 stored. If a refused index fell
  // back to applying button 0 again, the values below would show it.
  Calibration_SetCoefficients({5e-6f, 5e-6f});
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  CCI_SetIntensity(0, 0.9f);
  const std::u16string line = StatusBox_CurrentLine();
  // Indexes 1 and 19 are valid but empty; -1, 20 and 1000 lie outside 0 to 19. Both kinds must
  // leave button 0 as the current and last applied one.
  for (int index : {1, 19, -1, 20, 1000}) {
    SettingsToolbox_ApplyButton(nullptr, index, 1);
    EXPECT_EQ(Calibration_GetCoefficients().X, 5e-6f) << index;
    EXPECT_EQ(Units_GetLinearUnit(), kUnitMillimeter) << index;
    EXPECT_FLOAT_EQ(Lights()[0], 0.9f) << index;
    EXPECT_EQ(SettingsToolbox_GetCurrentButton(), 0) << index;
    EXPECT_EQ(SettingsToolbox_GetLastAppliedButton(), 1) << index;
    EXPECT_EQ(StatusBox_CurrentLine(), line) << index;
  }
}

// A Recall step's STOP: the lights are written, then the apply ends
// without the calibration, and no button becomes current.
TEST_F(SettingsToolboxTest, AProgramsStopEndsTheApplyItAskedFor) {
  const std::string config = App_FileHeader("\n") + "1\n0\n1\n0\n0\n";
  std::ofstream(root / "light.cci", std::ios::binary) << config;
  ASSERT_EQ(CCI_InitializeFrom((root / "light.cci").string()), 1);
  // Stands in for the light hardware and gives the test a moment in the middle of the apply. It
  // returns 1, so the apply ends because of the run state and not because a light failed.
  CCI_SetChannelWriterForTest([](plat::Window*, int, float) {
    Session_SetRunState(kRunStopped);  // the STOP arrives while the lights are written
    return 1;
  });
  SettingsToolbox_SetButton(2, Fine());
  // The program must be running before the apply begins; only then is the change to stopped a
  // STOP. With the state already stopped, as SetUp leaves it, an apply goes through to the end.
  Session_SetRunState(kRunRunning);
  SettingsToolbox_ApplyButton(nullptr, 2, 0);
  EXPECT_FLOAT_EQ(Lights()[0], 0.4f);
  EXPECT_EQ(Calibration_GetCoefficients().X, 1.0f);
  EXPECT_EQ(Units_GetLinearUnit(), kUnitInch);
  EXPECT_EQ(SettingsToolbox_GetCurrentButton(), -1);
  CCI_SetChannelWriterForTest({});
  // TearDown clears the writer but does not load another light configuration, so the test replaces
  // its own before it ends.
  std::ofstream(root / "none.cci", std::ios::binary) << App_FileHeader("\n") + "0\n";
  CCI_InitializeFrom((root / "none.cci").string());
}

// The run thread's recall: the main window carries it out on the GUI
// thread while the asking thread waits.
TEST_F(SettingsToolboxTest, AnApplyFromAnotherThreadIsCarriedOutOnTheGuiThread) {
  // Static, so that the window procedure, a lambda without captures, can reach it. It starts at 0
  // and receives the id of the thread that handles the message.
  static std::atomic<std::uint64_t> appliedOn{0};
  plat::WindowClass cls;
  cls.name = "StbxTestMain";
  cls.proc = [](plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) -> plat::LResult {
    // The message carries the button index in WParam and the third argument of the apply in
    // LParam. Calling the apply from here, on the thread that owns the window, does the work
    // directly.
    if (m == kMsgApplySettingsToolboxButton) {
      appliedOn = plat::GetCurrentThreadId();
      SettingsToolbox_ApplyButton(w, static_cast<int>(wp), static_cast<int>(lp));
      return 0;
    }
    return plat::DefWindowProc(w, m, wp, lp);
  };
  plat::RegisterClass(cls);
  plat::Window* main =
      plat::CreateWindowEx(0, "StbxTestMain", "main", plat::kWsPopup, 0, 0, 10, 10, nullptr, 0, nullptr, nullptr);
  ASSERT_NE(main, nullptr);
  // Must come before the thread starts, since the apply finds the window to ask through the
  // session.
  Session_SetMainWindow(main, App_Instance());
  SettingsToolbox_SetButton(7, Fine());

  std::atomic<bool> done{false};
  std::thread run([&] {
    SettingsToolbox_ApplyButton(nullptr, 7, 0);
    done = true;
  });
  // The asking thread is blocked until this one has handled its message, so this thread has to
  // keep serving messages while it waits. Calling join() at this point instead would leave each
  // waiting for the other.
  EXPECT_TRUE(t::WaitFor([&] { return done.load(); }, kDeadlineMs, "the apply"));
  run.join();
  EXPECT_EQ(appliedOn.load(), plat::GetCurrentThreadId());
  EXPECT_EQ(Calibration_GetCoefficients().X, 2e-6f);
  EXPECT_EQ(SettingsToolbox_GetLastAppliedButton(), 8);
  // The session lets go of the window before it is destroyed, so later tests do not send to a
  // window that is gone.
  Session_SetMainWindow(nullptr, App_Instance());
  plat::DestroyWindow(main);
  plat::UnregisterClass("StbxTestMain");
}

TEST_F(SettingsToolboxTest, TheStartupHomingBorrowsOnlyAButtonThatHoldsMotionSettings) {
  SettingsToolboxMotionQuery query = MotionControl_GetSettingsToolboxHook();
  ASSERT_EQ(query, &SettingsToolbox_GetButtonMotionSettings) << "registered when the program loads";
  SettingsToolbox_SetButton(3, Fine());
  SettingsToolboxButton noMotion = Fine();
  noMotion.holdsMotion = 0;
  SettingsToolbox_SetButton(4, noMotion);
  SettingsToolboxMotionSettings out;
  ASSERT_EQ(query(4, &out), 1);  // numbered from 1
  EXPECT_EQ(out.velocity[1], 0.2f);
  EXPECT_EQ(out.deceleration[19], 181.0f);
  // Button 5 holds a set-up without motion settings, button 1 is empty, and 0, 21 and -3 are
  // outside 1 to 20. All get 0, which tells the homing that there is nothing to borrow.
  for (int button : {5, 1, 0, 21, -3}) EXPECT_EQ(query(button, &out), 0) << button;
}

TEST_F(SettingsToolboxTest, TheFileOnDiskIsRefusedWithTheReasonAndChangesNothing) {
  SettingsToolbox_SetButton(0, Fine());
  const std::string path = (root / "Setups" / "other.stb").string();
  std::vector<std::string> lines = Lines(SettingsToolbox_WriteText(TwoButtons()));
  // Spoils a line far into the file, in button 3. A reader that stored buttons as it went would
  // already have overwritten button 1, which is checked below.
  lines[LineOf(lines, 3, "Units: ")] = "Units: 9 0";
  std::ofstream(path, std::ios::binary) << Join(lines);
  t::Answer("messagebox", 1);
  EXPECT_EQ(SettingsToolbox_ReadFile(nullptr, path), 0);
  ASSERT_EQ(Messages().size(), 1u);
  // LineOf counts from 0 and the message from 1, hence the + 1.
  EXPECT_EQ(Messages()[0], "Error reading file " + path + "\nLine " +
                               std::to_string(LineOf(lines, 3, "Units: ") + 1) + ": a number outside its range.");
  EXPECT_EQ(SettingsToolbox_GetButton(0).name, "Fine");
  EXPECT_EQ(SettingsToolbox_GetButton(2).holdsSetup, 0);

  // A newer release's file is refused for its version.
  lines = Lines(SettingsToolbox_WriteText(TwoButtons()));
  lines[1] = "Version 99.00(r) 01/Jan./2099";
  std::ofstream(path, std::ios::binary) << Join(lines);
  t::Answer("messagebox", 1);
  EXPECT_EQ(SettingsToolbox_ReadFile(nullptr, path), 0);
  ASSERT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages()[1].rfind("The Settings Toolbox file cannot be read.\nIt was created using a more recent", 0), 0u)
      << Messages()[1];

  // Only the version line changes back, which shows that it alone caused the refusal. The accepted
  // file replaces the whole toolbox: button 0, empty in the file, loses the set-up stored above.
  lines[1] = std::string(kVersionText) + " " + kVersionDate;
  std::ofstream(path, std::ios::binary) << Join(lines);
  EXPECT_EQ(SettingsToolbox_ReadFile(nullptr, path), 1);
  EXPECT_EQ(SettingsToolbox_GetButton(0).holdsSetup, 0);
  EXPECT_EQ(SettingsToolbox_GetButton(2).name, "Fine");
  EXPECT_EQ(SettingsToolbox_GetOptions().startupButton, 3);
}

// Start-up: without a toolbox file every button is empty and the setup's
// number flag stays; with one, the file's buttons and options, and its
// start-up button is applied.
TEST_F(SettingsToolboxTest, StartUpReadsTheToolboxFileAndAppliesItsStartUpButton) {
  SettingsToolbox_SetButton(0, Fine());
  SettingsToolbox_SetDisplayButtonNumbers(1);  // as the start-up setup left it
  SettingsToolbox_Load(nullptr, nullptr);
  EXPECT_EQ(SettingsToolbox_GetButton(0).holdsSetup, 0);
  EXPECT_EQ(SettingsToolbox_GetDisplayButtonNumbers(), 1);
  SettingsToolbox_ApplyStartupButton();
  EXPECT_EQ(Calibration_GetCoefficients().X, 1.0f) << "no start-up button";

  SettingsToolboxContents file = TwoButtons();
  // The opposite of the flag set above, so that the value read below must come from the file.
  file.options.displayButtonNumbers = 0;
  const std::string text = SettingsToolbox_WriteText(file);
  std::ofstream(root / "Setups" / "SettingsToolbox.sav", std::ios::binary) << text;
  SettingsToolbox_Load(nullptr, nullptr);
  EXPECT_EQ(SettingsToolbox_GetButton(2).name, "Fine");
  EXPECT_EQ(SettingsToolbox_GetDisplayButtonNumbers(), 0);
  SettingsToolbox_ApplyStartupButton();
  EXPECT_EQ(Calibration_GetCoefficients().X, 2e-6f);
  EXPECT_EQ(SettingsToolbox_GetLastAppliedButton(), 3);
  // The file is removed so that what is found afterwards can only have been written by the save.
  fs::remove(root / "Setups" / "SettingsToolbox.sav");
  SettingsToolbox_Save();
  EXPECT_EQ(Sav(), text) << "shut-down writes what start-up read";
  EXPECT_TRUE(Messages().empty());
}

// A toolbox file start-up refused (a name one byte too long, a later
// release's version) keeps its buttons: the exit's save leaves it as it is
// while the toolbox is unchanged, and the first save of a change keeps it
// under a free name before writing the toolbox.
TEST_F(SettingsToolboxTest, AToolboxFileStartUpRefusedIsNeverSavedOver) {
  const fs::path sav = root / "Setups" / "SettingsToolbox.sav";
  std::vector<std::string> longName = Lines(SettingsToolbox_WriteText(TwoButtons()));
  // One byte past the limit, the smallest excess that is refused.
  longName[LineOf(longName, 3, "Name: ")] = "Name: " + std::string(kSettingsToolboxNameLimit + 1, 'n');
  std::vector<std::string> newer = Lines(SettingsToolbox_WriteText(TwoButtons()));
  newer[1] = "Version 99.00(r) 01/Jan./2099";
  int kept = 0;
  for (const std::vector<std::string>& refused : {longName, newer}) {
    const std::string text = Join(refused);
    std::ofstream(sav, std::ios::binary) << text;
    t::Answer("messagebox", 1);
    SettingsToolbox_Load(nullptr, nullptr);
    EXPECT_EQ(SettingsToolbox_GetButton(2).holdsSetup, 0) << "refused";
    // The toolbox in memory does not hold the refused file's buttons, so writing it out now would
    // lose them.
    SettingsToolbox_Save();  // an orderly exit
    EXPECT_EQ(Sav(), text) << "an unchanged toolbox leaves the file";

    // The next start refuses it again; this time the user stores a button.
    t::Answer("messagebox", 1);
    SettingsToolbox_Load(nullptr, nullptr);
    SettingsToolbox_SetButton(5, Fine());
    SettingsToolbox_Save();
    // The number is the first one free. The first refused file goes to unread1; the second finds
    // that name taken and goes to unread2.
    const fs::path aside = root / "Setups" / ("SettingsToolbox-unread" + std::to_string(++kept) + ".sav");
    EXPECT_EQ(Read(aside), text);
    EXPECT_EQ(Sav(), SettingsToolbox_WriteText(SettingsToolbox_GetContents()));
    // Saved once, the toolbox file is the station's own again.
    SettingsToolbox_SetButton(6, Fine());
    SettingsToolbox_Save();
    EXPECT_FALSE(fs::exists(root / "Setups" / ("SettingsToolbox-unread" + std::to_string(kept + 1) + ".sav")));
  }
  // Two refused files, each loaded twice, give four message boxes. The saves add none.
  EXPECT_EQ(Messages().size(), 4u);
}

TEST_F(SettingsToolboxTest, TheStoreDialogStoresThePresentSettingsUnderTheNameTyped) {
  // One inch is 0.0254 metres, so 2.54e-7 metres per pixel is exactly 0.00001 inch, the figure
  // expected in the button's description below.
  Calibration_SetCoefficients({2.54e-7f, 2.54e-7f});
  CCI_SetIntensity(1, 0.5f);
  SettingsToolbox_ToggleWindow();
  plat::Window* w = SettingsToolbox_GetWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(t::Text(w), "Settings Toolbox");
  std::string label, proposed;
  // All three start as true and are expected to be false, so the test also fails if the dialog
  // does not open and the handler never runs.
  bool motionEnabled = true, motionShown = true, magnifyShown = true;
  // Runs while the dialog is open, inside the Command call below, and must leave through an
  // accepted OK. Control states are copied into locals because the controls are gone once the
  // dialog has closed.
  t::OnDialog(kSettingsToolboxStoreDialog, [&](plat::Window* d) {
    label = t::Text(t::Control(d, kStbxDlgButton));
    proposed = t::Text(t::Control(d, kStbxDlgName));
    motionEnabled = t::IsEnabled(t::Control(d, kStbxDlgMotion));
    motionShown = t::IsVisible(t::Control(d, kStbxDlgMotion));
    magnifyShown = t::IsVisible(t::Control(d, kStbxDlgMagnify)) || t::IsVisible(t::Control(d, kStbxDlgMagnification));
    t::Type(t::Control(d, kStbxDlgName), "  ");
    t::Answer("messagebox", 1);
    t::Click(t::Control(d, plat::kIdOk));  // an empty name is refused, the dialog stays
    // The blanks around the name are dropped before it is stored, as the checks for plain "Fine"
    // show.
    t::Type(t::Control(d, kStbxDlgName), " Fine ");
    t::Click(t::Control(d, plat::kIdOk));
  });
  // The Set commands have consecutive ids in button order, so + 2 is the third button. The button
  // captions and Clear commands follow the same pattern.
  Command(kStbxSetFirst + 2);
  EXPECT_EQ(label, "Button #3");
  EXPECT_EQ(proposed, "Set-up 3");
  EXPECT_FALSE(motionEnabled) << "no stage";
  EXPECT_FALSE(motionShown) << "no stage, nothing to store";
  EXPECT_FALSE(magnifyShown) << "no multi-magnification lens";
  ASSERT_EQ(Messages(), std::vector<std::string>{"Enter a name for the set-up."});
  const SettingsToolboxButton b = SettingsToolbox_GetButton(2);
  EXPECT_EQ(b.holdsSetup, 1);
  EXPECT_EQ(b.name, "Fine");
  EXPECT_EQ(b.calibration.X, 2.54e-7f);
  EXPECT_FLOAT_EQ(b.intensities[1], 0.5f);
  EXPECT_EQ(b.holdsMotion, 0);
  EXPECT_EQ(SettingsToolbox_GetCurrentButton(), 2);
  // The caption changes without a call from the test, and the neighbouring empty button stays
  // blank until numbers are switched on.
  EXPECT_EQ(t::Text(t::Control(w, kStbxButtonFirst + 2)), "Fine");
  EXPECT_EQ(t::Text(t::Control(w, kStbxButtonFirst + 1)), "");
  EXPECT_NE(SettingsToolbox_DescribeButton(2).find("Scale: 0.0000100000 x 0.0000100000 inch/pixel"), std::string::npos)
      << SettingsToolbox_DescribeButton(2);
  EXPECT_NE(Sav().find("Name: Fine\n"), std::string::npos) << "the file follows every change";

  // Numbers on the buttons, then Clear.
  Command(kStbxNumbers);
  EXPECT_EQ(t::Text(t::Control(w, kStbxButtonFirst + 2)), "3: Fine");
  EXPECT_EQ(t::Text(t::Control(w, kStbxButtonFirst + 1)), "2");
  EXPECT_TRUE(plat::GetMenuState(plat::GetMenu(w), kStbxNumbers, plat::kMfByCommand) & plat::kMfChecked);
  Command(kStbxClearFirst + 2);
  EXPECT_EQ(SettingsToolbox_GetButton(2).holdsSetup, 0);
  // The cleared button was the current one, so no button is current any more.
  EXPECT_EQ(SettingsToolbox_GetCurrentButton(), -1);
  EXPECT_EQ(t::Text(t::Control(w, kStbxButtonFirst + 2)), "3");
  EXPECT_NE(Sav().find("Display button numbers: 1\n"), std::string::npos);
}

TEST_F(SettingsToolboxTest, AClickAppliesTheButtonAndTheGreenBarMarksIt) {
  SettingsToolbox_SetButton(1, Fine());
  SettingsToolbox_ToggleWindow();
  plat::Window* w = SettingsToolbox_GetWindow();
  ASSERT_NE(w, nullptr);
  plat::Window* button = t::Control(w, kStbxButtonFirst + 1);
  plat::Rect r{};
  plat::GetWindowRect(button, &r);
  // A point halfway down the button's left edge, converted from screen to client coordinates
  // because the pixel is read from the toolbox window. Ten pixels further left is where the bar is
  // drawn.
  plat::Point left{r.left, (r.top + r.bottom) / 2};
  plat::ScreenToClient(w, &left);
  const int x = left.x - 10, y = left.y;
  const std::uint32_t before = t::PixelAt(w, x, y);
  t::Click(button);
  EXPECT_EQ(Units_GetLinearUnit(), kUnitMicron);
  EXPECT_EQ(SettingsToolbox_GetCurrentButton(), 1);
  // Painting follows the click later, through the message queue, so the colour is waited for and
  // not read at once.
  EXPECT_TRUE(t::WaitFor([&] { return t::PixelAt(w, x, y) == 0x29CD32u; }, kDeadlineMs, "the green bar"));
  EXPECT_NE(before, 0x29CD32u);
  SettingsToolbox_SetCurrentButton(-1);  // as a new calibration does
  EXPECT_TRUE(t::WaitFor([&] { return t::PixelAt(w, x, y) == before; }, kDeadlineMs, "the bar gone"));
}

TEST_F(SettingsToolboxTest, OperatorModeKeepsTheWindowOpenAndInPlace) {
  SettingsToolbox_ToggleWindow();
  plat::Window* w = SettingsToolbox_GetWindow();
  ASSERT_NE(w, nullptr);
  // The zero width and height are ignored because of kSwpNoSize. The position has to be remembered
  // while operator mode is still off, as it is the place the window is held to afterwards.
  plat::SetWindowPos(w, nullptr, 300, 200, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  plat::SendMessage(w, kMsgRememberPosition, 0, 0);
  Session_SetOperatorModeOn(true);
  plat::SetWindowPos(w, nullptr, 500, 400, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  plat::Rect r{};
  plat::GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 300);
  // Both ways out are tried, the window's close box and the menu's Exit, and both must respect the
  // permission.
  plat::SendMessage(w, plat::kWmClose, 0, 0);
  Command(kStbxExit);
  EXPECT_EQ(SettingsToolbox_GetWindow(), w) << "closing is not permitted";
  OperatorMode_MutableState().permissions.openClose[kOmSettingsToolbox] = 1;
  plat::SendMessage(w, plat::kWmClose, 0, 0);
  EXPECT_EQ(SettingsToolbox_GetWindow(), nullptr);
  EXPECT_EQ(SettingsToolbox_IsWindowOpen(), 0);
}

}  // namespace
}  // namespace app
