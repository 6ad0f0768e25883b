// The multi-magnification lens: "qnZoZuza.mml" of each version (the lines
// each one has, the address rule, a file cut short), the set-up of the lens
// axis and when it is refused, the reading from the encoder board's
// counter, the turn on the displacement worker and homing against a
// recording controller, and the "Multi-Mag Lens Control" window: opening
// while a program runs or is paused, "Set" and "OK" writing the file, "Go"
// while the lens turns, the speed buttons and the jog.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <string>
#include <vector>

#include "common/menu_state.h"
#include "common/session.h"
#include "io/output_conditions.h"
#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "motion/move_workers.h"
#include "motion/multi_mag.h"
#include "motion/multi_mag_file.h"
#include "motion/stage_driver.h"
#include "platform/controls.h"
#include "platform/messages.h"
#include "readout_fixture.h"
#include "recording_driver.h"

namespace app {
namespace {

using motiontest::Lines;
namespace t = plat::test;

// The upper limit, in milliseconds, for the responder and for each wait on the displacement
// worker, so a hang ends in a failure.
constexpr int kDeadlineMs = 60000;
// Serves as both the zero-based axis and the encoder channel. Being other than 0, it can be told
// from the index 0 that a refused set-up leaves behind.
constexpr int kLens = 3;

std::string Header(const char* version) {
  return std::string("Quarnel(r) ZoZuza\n\nVersion ") + version +
         "(r) 21/May./2025\nCopyright (c) 2025. All rights reserved.\n\n";
}

// Each line has 12 characters and a line feed, 13 bytes in all; cutting 13 bytes off a file's end
// removes exactly one of these lines.
std::string Reserved() {
  std::string out;
  for (int i = 0; i < 60; ++i) out += "0.0000000000\n";
  return out;
}

// The lines after the header as 17.06 writes them, with `address` on the
// address line (none: no address line, as before 14.17).
std::string Body(const char* address, int axis = kLens, int channel = kLens) {
  std::string out = "1\nL\n" + (address ? std::string(address) + "\n" : "") + std::to_string(axis) + "\n" +
                    std::to_string(channel) + "\n";
  // Threads per inch of 6400 and an acceleration of 50 differ from the defaults of 12800 and 100,
  // so a value that was read can be told from one left alone.
  out += "-1.0\n1.0\n400.0\n6400.0\n0.25\n0.5\n0.1\n0.01\n3.0\n100.0\n30.0\n90.0\n4\n5\n50.000\n60.000\n";
  out += "  Low  \nMedium\nHigh\n1.5\n2.5\n3.5\n0\n" + Reserved();
  return out;
}

// A controller that reads the lens' counter as the drives do for an axis
// the board counts, and reports the lens moving while a displacement is
// held.
class LensDriver : public RecordingDriver {
 public:
  void ReadPosition(plat::Window*, int axis) override { MotionControl_ReadCorrectedAxisPosition(axis, 0); }
  // The answer comes from a flag the test controls, so a turn lasts as long as the test wants. It
  // is atomic because one thread may change it while another waits for the lens to stop.
  int IsAxisMoving(plat::Window*, int) override { return moving.load(); }
  void SetupAxis(plat::Window*, int axis) override { setUp.push_back(axis); }
  // The channel is really configured on the board before the call is recorded, so later counts
  // reach the lens through the ordinary reading path.
  void SetupEncoderChannel(plat::Window* owner, int axis) override {
    MotionControl_ConfigureEncoderBoardChannel(owner, axis);
    channels.push_back(axis);
  }
  void StopAxis(plat::Window*, int axis) override { stops.push_back(axis); }
  std::atomic<int> moving{0};
  std::vector<int> setUp, channels, stops;
};

// The fixture runs the lens code against an encoder board whose counter the test sets and a
// controller that records its calls. Lens settings, driver, run state and the stop-motion input
// are shared by the whole program, so they are put into a known state before each test and reset
// after it.
class MultiMag : public motiontest::EncoderReadout {
 protected:
  void SetUp() override {
    EncoderReadout::SetUp();
    // A fatal assertion in the base set-up leaves only that function, so this one has to stop by
    // itself.
    if (HasFatalFailure()) return;
    t::EnableResponder(kDeadlineMs, [](const std::string& m) { ADD_FAILURE() << m; });
    MotionControl_Config().controllerType = kControllerBuiltInStepper;
    MotionControl_Config().motorControllerPresent = 1;
    MotionControl_SetDriverForTest(&driver);
    MotionControl_ClearAbortFlag();
    MotionControl_ClearDisplacementAbortFlag();
    InputMonitoring_SetStopMotionActive(0);
    // The lens settings outlive a test. Without the defaults, a test would start with the values
    // the previous one read or typed.
    MultiMag_SetDefaults();
    Start();
  }
  void TearDown() override {
    // The order matters. The window goes first, then the lens is reported as stopped and the held
    // displacement released, so the worker can finish. Only then is the driver taken out, because
    // it is a member of this fixture and the worker must not use it once the fixture is gone.
    MultiMag_CloseWindow();
    driver.moving.store(0);
    driver.Release();
    t::WaitFor([] { return MotionControl_IsDisplacementRunning() == 0; }, kDeadlineMs, "the displacement ended");
    MotionControl_SetDriverForTest(nullptr);
    InputMonitoring_SetStopMotionActive(0);
    Session_SetRunState(kRunStopped);
    MultiMag_SetDefaults();
    EncoderReadout::TearDown();
  }

  void WriteMml(const std::string& text) const { WriteRootFile("qnZoZuza.mml", text); }
  std::vector<std::string> MmlLines() const {
    // Binary mode keeps the bytes as they were written, so the line checks see the file itself.
    std::ifstream in(root / "qnZoZuza.mml", std::ios::binary);
    return Lines(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  }
  // The lens' counter at `count` and one poll tick.
  void Poll(int32_t count) {
    // Setting the counter alone changes nothing in the lens; the refresh after it turns the count
    // into a reading.
    SetCount(kLens, count);
    MultiMag_RefreshFromEncoder();
  }
  // The lens set up on axis 3, counting 200 a revolution.
  void ConfigureLens() {
    MultiMagLensSettings& s = MultiMag_Settings();
    // The defaults already name axis and channel 3, so switching the lens on is enough before the
    // settings are applied to the axis.
    s.enabled = 1;
    MultiMag_ApplyAxisSettings();
  }
  plat::Window* Open() {
    // The call toggles, so this helper opens the window only while it is closed. The result is
    // null when the opening was refused.
    MultiMag_ToggleWindow();
    return MultiMag_GetWindow();
  }
  static plat::Window* Item(unsigned id) { return t::Control(MultiMag_GetWindow(), static_cast<int>(id)); }

  LensDriver driver;
};

// ---- the file ------------------------------------------------------------------

TEST_F(MultiMag, EachVersionReadsTheLinesItHas) {
  struct Case {
    const char* name;
    std::string text;
    int result;
    char letter;
    std::string address;
    int32_t channel;
    float threadsPerInch, acceleration;
  };
  // 14.10 has no address line; 8.39 has the letter's line but not its
  // letter, and neither channel, threads per inch nor accelerations.
  const std::string v839 = Header("8.39") + "1\nL\n3\n-1.0\n1.0\n400.0\n0.25\n0.5\n0.1\n0.01\n3.0\n100.0\n30.0\n90.0\n"
                           "4\n5\n  Low  \nMedium\nHigh\n1.5\n2.5\n3.5\n0\n" + Reserved();
  // The address without a dot ends the read at that line: the result is 0, the letter before it
  // was taken, and the address and all later fields keep their defaults. In the 8.39 case the
  // letter stays 'A' although the file has an L on that line.
  const Case cases[] = {
      {"17.06", Header("17.06") + Body("192.168.1.40"), 1, 'L', "192.168.1.40", kLens, 6400.0f, 50.0f},
      {"14.17 with an address", Header("14.17") + Body(" 10.0.0.7 "), 1, 'L', "10.0.0.7", kLens, 6400.0f, 50.0f},
      {"14.17 without a dot", Header("14.17") + Body("localhost"), 0, 'L', "0.0.0.0", 3, 12800.0f, 100.0f},
      {"14.10", Header("14.10") + Body(nullptr), 1, 'L', "0.0.0.0", kLens, 6400.0f, 50.0f},
      {"8.39", v839, 1, 'A', "0.0.0.0", 3, 12800.0f, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh settings for each case, so a field the file does not supply shows its default and not
    // the value of the case before.
    MultiMagLensSettings s;
    EXPECT_EQ(MultiMag_ParseSettings(c.text, &s), c.result);
    EXPECT_EQ(s.axisLetter, c.letter);
    EXPECT_EQ(s.driveIpAddress, c.address);
    EXPECT_EQ(s.encoderChannel, c.channel);
    EXPECT_FLOAT_EQ(s.threadsPerInch, c.threadsPerInch);
    EXPECT_FLOAT_EQ(s.acceleration, c.acceleration);
    // The fields below stand after the address in the file, so a read that stopped there has not
    // reached them.
    if (c.result != 1) continue;
    EXPECT_EQ(s.enabled, 1);
    EXPECT_EQ(s.axisIndex, kLens);
    EXPECT_FLOAT_EQ(s.motorPolarity, -1.0f);
    EXPECT_DOUBLE_EQ(s.countsPerRevolution, 400.0);
    EXPECT_FLOAT_EQ(s.runCurrentPercent, 90.0f);
    EXPECT_EQ(s.rampDownSteps, 5);
    // The file has blanks around this name, and the read trims them.
    EXPECT_EQ(s.positionNames[0], "Low");
    EXPECT_EQ(s.positionNames[2], "High");
    EXPECT_FLOAT_EQ(s.positions[1], 2.5f);
  }
}

TEST_F(MultiMag, ARefusedOrShortFileKeepsWhatItReadAndTheWriterReadsBack) {
  MultiMagLensSettings s;
  // A foreign first line ends the read at once: the flag "1" in the body is never reached, so the
  // lens stays disabled.
  EXPECT_EQ(MultiMag_ParseSettings("Another program\n" + Body("1.2.3.4"), &s), 0);
  EXPECT_EQ(s.enabled, 0);
  // Cut after the first name: everything before it is taken.
  const std::string whole = Header("17.06") + Body("1.2.3.4");
  EXPECT_EQ(MultiMag_ParseSettings(whole.substr(0, whole.find("Medium")), &s), 0);
  EXPECT_EQ(s.positionNames[0], "Low");
  // The second name was cut off and keeps its default, while the deceleration, which stands before
  // the names, was taken from the file.
  EXPECT_EQ(s.positionNames[1], "Pos 1");
  EXPECT_FLOAT_EQ(s.deceleration, 60.0f);
  // One reserved line missing is a short file too.
  EXPECT_EQ(MultiMag_ParseSettings(whole.substr(0, whole.size() - 13), &s), 0);

  MultiMagLensSettings out;
  // The values are chosen to strain the format: a name longer than the read keeps, a fraction with
  // many digits and a long address.
  out.positionNames[1] = std::string(100, 'n');
  out.positions[2] = 0.123456789f;
  out.driveIpAddress = "192.168.100.200";
  const std::string text = MultiMag_SettingsText(out);
  // 93 lines are 5 of header, 28 of settings and 60 reserved.
  EXPECT_EQ(Lines(text).size(), 93u);
  MultiMagLensSettings back;
  // A letter that is in neither the defaults nor the text, so finding 'A' afterwards proves that
  // the letter was read.
  back.axisLetter = 'Q';
  ASSERT_EQ(MultiMag_ParseSettings(text, &back), 1);
  EXPECT_EQ(back.axisLetter, 'A');
  EXPECT_EQ(back.positionNames[1], std::string(79, 'n'));
  EXPECT_EQ(back.driveIpAddress, "192.168.100.200");
  // The read shortens the name from 100 to 79 characters. With the long name put back, writing
  // again must give the same text, which checks the other written fields in one comparison.
  back.positionNames[1] = out.positionNames[1];
  EXPECT_EQ(MultiMag_SettingsText(back), text);
}

// ---- the lens axis ---------------------------------------------------------------

TEST_F(MultiMag, ACompleteFileSetsUpTheLensAxis) {
  WriteMml(Header("17.06") + Body("192.168.1.40"));
  EXPECT_EQ(MultiMag_Initialize(), 1);
  // The file's values have to arrive in two places: the axis record with its encoder, drive and
  // motor data, and the active motion settings with speeds and tolerance.
  const StageAxisRecord& r = MotionControl_AxisRecord(kLens);
  EXPECT_EQ(r.name, 'L');
  EXPECT_STREQ(r.driveIpAddress, "192.168.1.40");
  EXPECT_EQ(r.hasEncoder, 1);
  EXPECT_EQ(r.encoderChannel, kLens);
  EXPECT_DOUBLE_EQ(r.encoderResolution, 400.0);
  EXPECT_FLOAT_EQ(r.motorPolarity, -1.0f);
  EXPECT_FLOAT_EQ(r.threadsPerInch, 6400.0f);
  EXPECT_EQ(r.limitSwitches, 0);
  const AxisMotionSettings& m = MotionControl_ActiveAxisSettings(kLens);
  EXPECT_FLOAT_EQ(m.velocity, 0.25f);
  EXPECT_FLOAT_EQ(m.deceleration, 60.0f);
  EXPECT_FLOAT_EQ(m.convergenceTolerance, 3.0f);
  EXPECT_FLOAT_EQ(m.jogSlow, 0.01f);
  // Comparing the whole list shows that the channel and the axis were each set up exactly once.
  EXPECT_EQ(driver.channels, std::vector<int>{kLens});
  EXPECT_EQ(driver.setUp, std::vector<int>{kLens});
  // What the drives' keep-alive serves.
  EXPECT_EQ(MultiMag_IsLensControlEnabled(), 1);
  EXPECT_EQ(MultiMag_LensAxisIndex(), kLens);
}

TEST_F(MultiMag, WithoutTheHardwareOrWithAnIndexBeyondTheStageNoAxisIsSetUp) {
  struct Case {
    const char* name;
    int axis, channel;
    // A pointer to the configuration flag the case switches off. It is null in the cases where the
    // hardware is present and an index is out of range.
    int32_t MotionControlConfig::*off;
  };
  const Case cases[] = {
      {"no encoder board", kLens, kLens, &MotionControlConfig::encoderBoardPresent},
      {"no motor controller", kLens, kLens, &MotionControlConfig::motorControllerPresent},
      {"axis 20", 20, kLens, nullptr},
      {"channel -1", kLens, -1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both flags are restored on each round, because the case before may have cleared one.
    MotionControl_Config().encoderBoardPresent = 1;
    MotionControl_Config().motorControllerPresent = 1;
    if (c.off) MotionControl_Config().*c.off = 0;
    WriteMml(Header("17.06") + Body("1.2.3.4", c.axis, c.channel));
    MultiMag_Initialize();
    // Both indices fall back to 0 even if only one was wrong: axis 20 with the valid channel 3
    // ends as 0 and 0.
    EXPECT_EQ(MultiMag_Settings().axisIndex, 0);
    EXPECT_EQ(MultiMag_Settings().encoderChannel, 0);
    // The driver's lists are not emptied between the cases, so being empty here covers all the
    // cases so far.
    EXPECT_TRUE(driver.setUp.empty());
    EXPECT_TRUE(driver.channels.empty());
    EXPECT_EQ(MultiMag_LensAxisIndex(), 0);
  }
  // "OK" in the window then writes the zeros.
  Open();
  t::Click(Item(kMmlOk));
  const auto lines = MmlLines();
  ASSERT_EQ(lines.size(), 93u);
  EXPECT_EQ(lines[8], "0");
  EXPECT_EQ(lines[9], "0");
}

TEST_F(MultiMag, AFailedReadSaysSoAndSetsUpNothing) {
  WriteMml(Header("17.06") + Body("nodot"));
  // The answer is queued beforehand, because the error box appears inside the initialization call.
  t::Answer("messagebox", 1);
  MultiMag_Initialize();
  ASSERT_EQ(t::Requests().size(), 1u);
  EXPECT_EQ(t::Requests()[0].text, "Error reading file " + (root / "qnZoZuza.mml").string());
  // The flag stands before the bad address and was taken, so the lens counts as enabled although
  // the read failed; the axis is not set up all the same.
  EXPECT_EQ(MultiMag_Settings().enabled, 1);
  EXPECT_EQ(MultiMag_Settings().driveIpAddress, "0.0.0.0");
  EXPECT_TRUE(driver.setUp.empty());
}

TEST_F(MultiMag, TheReadingIsTheCountInRevolutionsOrTheRawCount) {
  ConfigureLens();
  // 500 counts at 200 a revolution are 2.5 revolutions.
  Poll(500);
  EXPECT_FLOAT_EQ(MultiMag_CurrentReading(), 2.5f);
  // With no counts per revolution there is nothing to divide by, so the count itself becomes the
  // reading.
  MultiMag_Settings().countsPerRevolution = 0.0;
  Poll(-37);
  EXPECT_FLOAT_EQ(MultiMag_CurrentReading(), -37.0f);
  // Disabled, the poll leaves the lens alone.
  MultiMag_Settings().enabled = 0;
  // A refresh would have shown 80 here; the reading stays at -37.
  Poll(80);
  EXPECT_FLOAT_EQ(MultiMag_CurrentReading(), -37.0f);
}

// ---- moves -----------------------------------------------------------------------

TEST_F(MultiMag, ATurnGoesFromTheReadingAndHomingZeroesAtItsEnd) {
  ConfigureLens();
  Poll(300);  // 1.5 revolutions
  MultiMag_MoveToPosition(nullptr, 4.0f, 0);
  // The turn runs on the worker, so the test waits until the driver has recorded it before looking
  // at it.
  ASSERT_TRUE(t::WaitFor([&] { return driver.Displacements().size() == 1; }, kDeadlineMs, "the turn started"));
  const auto turn = driver.Displacements()[0];
  EXPECT_EQ(turn.axis, kLens);
  // The target is absolute: the driver gets 4.0, not the distance of 2.5, and the start position
  // of 1.5 travels along in the positions.
  EXPECT_FLOAT_EQ(turn.target, 4.0f);
  EXPECT_FLOAT_EQ(turn.velocity, 0.5f);
  EXPECT_FLOAT_EQ(turn.positions[kLens], 1.5f);
  ASSERT_TRUE(t::WaitFor([] { return MotionControl_IsDisplacementRunning() == 0; }, kDeadlineMs, "the turn ended"));
  // An ordinary move leaves the zero point alone; only homing sets it.
  EXPECT_TRUE(driver.Zeroed().empty());

  // Homing waits for the turn's end, then zeroes.
  driver.Hold();
  driver.moving.store(1);
  // Homing blocks its caller until the turn ends, so a second thread has to end it. That thread
  // waits for the second displacement first; releasing earlier would let homing run through
  // without having waited.
  std::thread ender([&] {
    t::WaitFor([&] { return driver.Displacements().size() == 2; }, kDeadlineMs, "homing started");
    driver.moving.store(0);
    driver.Release();
  });
  MultiMag_Home(nullptr);
  // The thread uses the test's driver by reference, so it has to finish before the results are
  // read and the test returns.
  ender.join();
  ASSERT_EQ(driver.Displacements().size(), 2u);
  EXPECT_FLOAT_EQ(driver.Displacements()[1].target, -1000.0f);
  // The counter has not moved since the poll, so homing too starts from 1.5.
  EXPECT_FLOAT_EQ(driver.Displacements()[1].positions[kLens], 1.5f);
  EXPECT_EQ(driver.Zeroed(), std::vector<int>{kLens});
}

TEST_F(MultiMag, NothingTurnsWhileTheStopMotionInputHoldsTheStageOrALensTurns) {
  ConfigureLens();
  // The input is checked before anything starts: homing shows the message and neither turns the
  // lens nor zeroes it.
  InputMonitoring_SetStopMotionActive(1);
  t::Answer("messagebox", 1);
  MultiMag_Home(nullptr);
  ASSERT_EQ(t::Requests().size(), 1u);
  EXPECT_EQ(t::Requests()[0].caption, "ERROR!");
  EXPECT_EQ(t::Requests()[0].text, "I/O Conditions are currently preventing stage motion.");
  EXPECT_TRUE(driver.Displacements().empty());
  EXPECT_TRUE(driver.Zeroed().empty());
  InputMonitoring_SetStopMotionActive(0);

  // "Go" 1 while the lens turns.
  MultiMag_Settings().positions[0] = 2.0f;
  // Two different targets make it visible which "Go" reached the driver.
  MultiMag_Settings().positions[1] = 7.0f;
  driver.Hold();
  driver.moving.store(1);
  Open();
  t::Click(Item(kMmlGoFirst));
  ASSERT_EQ(driver.Displacements().size(), 1u);
  // The second click is dropped, not queued: there is still one displacement, and it has the first
  // target, 2.0.
  t::Click(Item(kMmlGoFirst + 1));
  EXPECT_EQ(driver.Displacements().size(), 1u);
  EXPECT_FLOAT_EQ(driver.Displacements()[0].target, 2.0f);
}

TEST_F(MultiMag, ATurnThatNeverEndsIsStoppedAndHomesNothing) {
  ::setenv("QN_STAGE_WAIT_LIMIT_MS", "300", 1);
  ConfigureLens();
  // The displacement is held and the lens reported as moving with nothing to end either, so only
  // the limit of 300 ms set above can bring homing back.
  driver.Hold();
  driver.moving.store(1);
  MultiMag_Home(nullptr);
  ::unsetenv("QN_STAGE_WAIT_LIMIT_MS");
  EXPECT_EQ(driver.stops, std::vector<int>{kLens});
  // Zeroing here would put the origin wherever the lens happened to stand, so a turn that timed
  // out is stopped and the zero point stays as it was.
  EXPECT_TRUE(driver.Zeroed().empty());
}

// ---- the window ------------------------------------------------------------------

TEST_F(MultiMag, TheWindowOpensUnlessAProgramRuns) {
  // Running and paused are told apart: a running program gets the message and no window, a paused
  // one lets the window open.
  Session_SetRunState(kRunRunning);
  t::Answer("messagebox", 1);
  EXPECT_EQ(Open(), nullptr);
  ASSERT_EQ(t::Requests().size(), 1u);
  EXPECT_EQ(t::Requests()[0].text,
            "You must first stop the program to be able to open the Multi-Mag Lens Control Window.");
  Session_SetRunState(kRunPaused);
  plat::Window* w = Open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(t::Text(w), "Multi-Mag Lens Control");
  EXPECT_EQ(t::Text(Item(kMmlNameFirst + 2)), "Pos 2");
  EXPECT_EQ(t::Text(Item(kMmlTarget)), "0.0");
  EXPECT_TRUE(t::IsChecked(Item(kMmlSlow)));
  MultiMag_ToggleWindow();
  EXPECT_EQ(MultiMag_IsWindowOpen(), 0);
  EXPECT_EQ(MultiMag_GetWindow(), nullptr);
}

TEST_F(MultiMag, SetThenOkWritesTheReadingAndTheNames) {
  ConfigureLens();
  Open();
  // The poll comes after the opening, so it also shows that a refresh updates the open window: 247
  // / 200 = 1.2350.
  Poll(247);
  EXPECT_EQ(t::Text(Item(kMmlReading)), "1.2350");
  t::Click(Item(kMmlSetFirst + 2));
  t::Type(Item(kMmlNameFirst), "  5x  ");
  t::Click(Item(kMmlOk));
  EXPECT_EQ(MultiMag_IsWindowOpen(), 0);
  const auto lines = MmlLines();
  ASSERT_EQ(lines.size(), 93u);
  // The blanks are written as typed; it is the read that trims names.
  EXPECT_EQ(lines[26], "  5x  ");
  // Ten decimals show the float nearest to 1.235, hence the digits at the end.
  EXPECT_EQ(lines[31], "1.2350000143");
  // Cancel drops typed names; positions set stay.
  Open();
  Poll(100);
  // "Set" changes the setting at once, 100 / 200 = 0.5, so "Cancel" does not take it back. A typed
  // name is held in its field until "OK".
  t::Click(Item(kMmlSetFirst));
  t::Type(Item(kMmlNameFirst + 1), "dropped");
  t::Click(Item(kMmlCancel));
  EXPECT_EQ(MultiMag_Settings().positionNames[1], "Pos 1");
  EXPECT_FLOAT_EQ(MultiMag_Settings().positions[0], 0.5f);
}

TEST_F(MultiMag, TheJogRunsAtTheChosenSpeedWhileHeld) {
  ConfigureLens();
  // A speed of its own for this test, so the recorded jog shows that the medium setting was used.
  MultiMag_Settings().jogMedium = 0.2f;
  plat::Window* w = Open();
  t::Click(Item(kMmlMedium));
  EXPECT_TRUE(t::IsChecked(Item(kMmlMedium)));
  EXPECT_FALSE(t::IsChecked(Item(kMmlSlow)));
  // The jog buttons are drawn by their owner, and the window learns of press and release from the
  // draw requests. This helper sends such a request with the wanted state.
  const auto draw = [&](unsigned id, unsigned state) {
    plat::DrawItemStruct item;
    item.ctlId = id;
    item.itemAction = plat::kOdaSelect;
    item.itemState = state;
    plat::SendMessage(w, plat::kWmDrawItem, id, reinterpret_cast<plat::LParam>(&item));
  };
  // Selected means pressed and starts the jog; the same request without it is the release and
  // stops the jog.
  draw(kMmlMinus, plat::kOdsSelected | plat::kOdsFocus);
  draw(kMmlMinus, plat::kOdsFocus);
  EXPECT_EQ(driver.Jogs(), (std::vector<RecordingDriver::Jog>{{kLens, 0.2f, 0}}));
  EXPECT_EQ(driver.JogStops(), std::vector<int>{kLens});
  // The speed is kept for the next opening.
  MultiMag_ToggleWindow();
  Open();
  EXPECT_TRUE(t::IsChecked(Item(kMmlMedium)));
}

}  // namespace
}  // namespace app
