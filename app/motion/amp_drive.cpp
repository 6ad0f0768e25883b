// The servo drives' start-up, axis set-up and axis services: accelerations,
// currents and velocities, limits, the alarm check, the change of jog
// speed, the emergency-stop input, the status query and the position of
// axes that the encoder board does not read. Each operation has its
// network form and its serial form (the same texts behind the address).
//
// Threads: the GUI thread (start-up, settings, status), the move workers
// and the run thread's watchdog (emergency stop). Every transaction holds
// its transport's lock; the state here is whole-word atomics.
#include <atomic>
#include <cstdarg>
#include <cmath>
#include <cstdio>

#include "common/help.h"
#include "common/msgbox.h"
#include "io/output_conditions.h"
#include "motion/amp_commands.h"
#include "motion/amp_drives.h"
#include "motion/amp_replies.h"
#include "motion/control_window.h"
#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "motion/multi_mag.h"
#include "stagestate/stage_model.h"
#include "motion/startup_settings.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

constexpr const char* kSetupCaption = "Motion Control Error";
constexpr const char* kRunCurrentError = "Error obtaining the maximum run current for axis #";
constexpr const char* kWindingAlarm =
    "Open motor winding alarm detected. Communications with this drive will be disabled.";
// Links the screw's threads per inch to counts per metre in SetCountsPerMetre.
constexpr double kInchesPerMetre = 39.37008;
constexpr int kSerialResetMs = 2000;

// One flag for the whole system, shared by the network and the serial form. It is changed only
// through AmpSetEmergencyStopState, so that the output condition follows it.
std::atomic<int> gEmergencyStopActive{0};

// The test seam's drives.
std::atomic<int> gFakeDrives{0};
// What the emergency-stop queries answer while the fake drives are on, in place of the real input.
std::atomic<int> gFakeEmergencyStop{0};
// Counts the queries answered by the fake input, so a test can see that polling takes place.
std::atomic<int> gFakeEmergencyStopReads{0};

// Has to pass before Net or Ser is called with an axis that comes from outside.
bool InRange(int axis) { return axis >= 0 && axis < kAmpDriveCount; }
// Network and serial drives have separate state tables. A run current maximum or offset learned
// through one transport is unknown to the other.
AmpDriveState& Net(int axis) { return MotionControl_AmpNetworkDrive(axis); }
AmpDriveState& Ser(int axis) { return MotionControl_AmpSerialDrive(axis); }

// Both settings must be 1 before start-up opens a transport.
bool HardwarePresent() {
  const MotionControlConfig& c = MotionControl_Config();
  return c.hardwarePresent == 1 && c.motorControllerPresent == 1;
}

// The emergency-stop input's active digit: "1" normally open, "0" closed.
char ActiveDigit() { return MotionControl_Config().emergencyStopNormallyOpen == 1 ? '1' : '0'; }

// The input digit read, through the system's flag; 1 when active.
int ApplyInputDigit(char digit) {
  // Every digit other than the active one counts as released. With a normally open input '1'
  // raises the flag and '0' lowers it; with a closed one it is the reverse.
  if (digit == ActiveDigit()) {
    AmpSetEmergencyStopState(1);
    return 1;
  }
  AmpSetEmergencyStopState(0);
  return 0;
}

// With 10 threads per inch this is 10 * 51200 * 39.37008, about 20157481 counts per metre. It
// holds only while the drive runs at kAmpCountsPerRev, which the "EG" command sets.
void SetCountsPerMetre(AmpDriveState& d, int axis) {
  const float threads = MotionControl_AxisRecord(axis).threadsPerInch;
  AmpStore(d.countsPerMetre, threads * static_cast<float>(kAmpCountsPerRev) * static_cast<float>(kInchesPerMetre));
}

// Reads the maximum run current out of a drive's reply. If the reply cannot be read, the known
// flag is not touched, and the current setters send nothing while it is down.
void TakeRunCurrentMaximum(plat::Window* owner, AmpDriveState& d, int axis, const char* reply, int address,
                           bool wait) {
  if (const auto maximum = AmpReply_RunCurrentMaximum(reply, address)) {
    // The value goes in before the flag, so another thread that sees the flag at 1 also reads a
    // valid maximum.
    AmpStore(d.runCurrentMaximum, *maximum);
    AmpStore(d.runCurrentMaximumKnown, 1);
    return;
  }
  // The axis number shown counts from 0.
  const std::string text = AmpText("%s %d", kRunCurrentError, axis);
  // The serial set-up waits for the operator here, while the network set-up posts the box and goes
  // on.
  if (wait) App_MessageBox(owner, text.c_str(), kSetupCaption, 0);
  else App_MessageBoxPosted(owner, text.c_str(), kSetupCaption, 0);
}

// Depends on the same setting as ActiveDigit. The two must agree, or a pressed stop would read as
// released.
std::string EmergencyStopInputCommand() {
  return MotionControl_Config().emergencyStopNormallyOpen == 1 ? "SI2" : "SI1";
}

// The drive's counter into the axis position, from the offset the zeroing
// kept. Nothing else reads such an axis (no poll runs without the encoder
// board), so the Motion Control window is told here.
void PositionFromCount(AmpDriveState& d, int axis, int32_t count) {
  const float countsPerMetre = AmpLoad(d.countsPerMetre);
  // Guards the division below against a scale that was never set or is zero. Written as a negated
  // comparison, it rejects a NaN too.
  if (!(std::fabs(countsPerMetre) > 1e-10f)) return;
  const StageAxisRecord& r = MotionControl_AxisRecord(axis);
  // Direction sign and encoder polarity bring the drive's count into the axis' own sense. At
  // 20157481 counts per metre one revolution of 51200 counts is 0.00254 m before the unit factor,
  // and the offset is added in position units.
  const double signedCount = static_cast<double>(MotionControl_GetAxisDirectionSign(axis)) *
                             static_cast<double>(r.encoderPolarity) * static_cast<double>(count);
  const double position = static_cast<double>(MotionControl_UnitFactor(axis)) * signedCount / countsPerMetre +
                          static_cast<double>(AmpLoad(d.driveOffset));
  MotionControl_StoreAxisPosition(axis, static_cast<float>(position));
  MotionControl_ShowPositions();
}

// Direction 1 keeps the axis' direction sign and any other value reverses it; the motor polarity
// then applies to both. With sign 1 and polarity -1, speed 2 in direction 1 is sent as -2.
float SignedSpeed(int axis, float speed, int direction) {
  const float sign = MotionControl_GetAxisDirectionSign(axis);
  return (direction == 1 ? sign : -sign) * MotionControl_AxisRecord(axis).motorPolarity * speed;
}

}  // namespace

// ---- shared with the moves ----

std::string AmpText(const char* format, ...) {
  // Text beyond 127 characters is cut off, which also bounds the messages built with it.
  char text[128];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return text;
}

// Adds the carriage return that callers must leave out. The scratch buffer stands in when the
// caller wants no reply, so the transport is given a buffer either way.
int AmpSend(plat::Window* owner, int axis, const std::string& text, char* reply) {
  char scratch[kAmpReplySize] = {};
  const std::string command = text + "\r";
  return MotionControl_AmpSendCommand(owner, axis, command.c_str(), reply ? reply : scratch, 0);
}

int AmpSerialSend(plat::Window* owner, int axis, const std::string& text, char* reply) {
  char scratch[kAmpReplySize] = {};
  // The address is the axis plus 1: "AR" for axis 0 goes out as "1AR", while axis -1 sends plain
  // "RE" to the whole line.
  const std::string command = (axis < 0 ? std::string() : std::to_string(axis + 1)) + text + "\r";
  return MotionControl_AmpSerialTransact(owner, command.c_str(), reply ? reply : scratch);
}

bool AmpNetworkReady() {
  return MotionControl_AmpIsNetworkInitialized() == 1 && MotionControl_AmpIsSessionActive() == 1;
}

// Range check and connection in one, so callers that pass it may use Net with the axis. It speaks
// for the network drives only.
bool AmpConnected(int axis) { return InRange(axis) && Net(axis).connected == 1; }

// A board that has gone silent no longer counts, and the position then has to come from the
// drive's own counter.
bool AmpBoardReadsAxis(int axis) {
  return MotionControl_AxisRecord(axis).hasEncoder == 1 && MotionControl_Config().encoderBoardPresent == 1 &&
         MotionControl_IsBoardSilent(axis) == 0;
}

int AmpEmergencyStopState() { return gEmergencyStopActive.load(); }

void AmpSetEmergencyStopState(int active) {
  const int from = active ? 0 : 1;
  int expected = from;
  // The exchange succeeds only for the thread that really changes the flag. If two threads both
  // read a pressed stop, the first moves 0 to 1 and signals, and the second finds 1 and returns.
  if (!gEmergencyStopActive.compare_exchange_strong(expected, active ? 1 : 0)) return;
  if (active) OutputConditions_SignalEmergencyStop();
  else OutputConditions_ClearEmergencyStop();
}

void AmpNoteLateInputReply(const char* reply) {
  const std::string_view text(reply);
  // The length is tested before the prefix, so a shorter reply is turned away first.
  if (text.size() == 12 && text.substr(0, 3) == "IS=") AmpSetEmergencyStopState(1);
}

// ---- start-up and shut-down ----

void MotionControl_AmpInitialize(plat::Window* owner) {
  if (!HardwarePresent()) return;
  App_ShowMessageWindow(owner, "Motion Control is initializing...", "", "Quarnel ZoZuza");
  // The message window is already up, so this failure path has to close it as well.
  if (MotionControl_AmpOpenNetwork() != 1) {
    App_CloseMessageWindow();
    return;
  }
  const int count = MotionControl_ConfiguredAxisCount();
  // Comes before the set-up because it disconnects a drive with an open winding, which the next
  // loop then skips.
  for (int axis = 0; axis < count; ++axis) MotionControl_AmpCheckAlarm(owner, axis);
  for (int axis = 0; axis < count; ++axis)
    if (AmpConnected(axis)) MotionControl_AmpSetupAxis(owner, axis);
  MotionControl_SetAccelerationDeceleration(owner);
  // Start-up ends with a stop on every axis, once the accelerations have been sent.
  MotionControl_AmpStopAll(owner);
  App_CloseMessageWindow();
}

void MotionControl_AmpSerialInitialize(plat::Window* owner) {
  if (!HardwarePresent()) return;
  if (MotionControl_AmpOpenSerialLine(owner) != 1) return;
  // Sent without an address, so it restarts all drives on the line together and one wait is
  // enough.
  AmpSerialSend(owner, -1, "RE");
  // The drives restart after "RE" and take no command meanwhile.
  plat::Sleep(kSerialResetMs);
  // These three settings are also broadcast. Each axis gets them again, by address, in its own
  // set-up below.
  AmpSerialSend(owner, -1, "DL1");
  AmpSerialSend(owner, -1, AmpText("EG%d", kAmpCountsPerRev));
  AmpSerialSend(owner, -1, "IFD");
  const int count = MotionControl_ConfiguredAxisCount();
  for (int axis = 0; axis < count; ++axis) {
    AmpSerialSend(owner, axis, "AR");
    AmpSerialSend(owner, axis, "ME");
  }
  for (int axis = 0; axis < count; ++axis) MotionControl_AmpSerialSetupAxis(owner, axis);
  MotionControl_SetAccelerationDeceleration(owner);
  MotionControl_AmpSerialStopAll(owner);
}

void MotionControl_AmpShutdown() { MotionControl_AmpCloseNetwork(); }

void MotionControl_AmpSerialShutdown(plat::Window* owner) { MotionControl_AmpCloseSerialLine(owner); }

// ---- axis set-up ----

void MotionControl_AmpSetupAxis(plat::Window* owner, int axis) {
  if (!InRange(axis) || !AmpNetworkReady()) return;
  if (!AmpConnected(axis)) {
    // A drive that was not reached at start-up gets a new chance here, and set-up ends quietly if
    // it still does not answer.
    if (MotionControl_AmpConnectDrive(axis) != 1) return;
    // The lens' drive may be set up after its alarm check ran at start-up.
    if (MultiMag_IsLensControlEnabled() == 1 && axis == MultiMag_LensAxisIndex())
      MotionControl_AmpCheckAlarm(owner, axis);
  }
  MotionControl_AmpConfigureLimits(owner, axis);
  if (!AmpSend(owner, axis, AmpText("EG%d", kAmpCountsPerRev))) return;
  if (!AmpSend(owner, axis, "IFD")) return;
  // The results of these two are not looked at; set-up goes on if either fails.
  AmpSend(owner, axis, "AR");
  AmpSend(owner, axis, "ME");
  char reply[kAmpReplySize] = {};
  if (!AmpSend(owner, axis, "MC", reply)) return;
  AmpDriveState& d = Net(axis);
  // Address 0 marks a network reply, which carries none. The serial form passes axis + 1.
  TakeRunCurrentMaximum(owner, d, axis, reply, 0, false);
  MotionControl_AmpSetAcceleration(owner, axis);
  MotionControl_AmpSetCurrents(owner, axis);
  MotionControl_AmpSetVelocity(owner, axis);
  SetCountsPerMetre(d, axis);
  if (MotionControl_Config().emergencyStopPresent == 1) AmpSend(owner, axis, EmergencyStopInputCommand());
}

// Every command goes out whatever the previous one answered; the serial
// transaction shows its own errors.
void MotionControl_AmpSerialSetupAxis(plat::Window* owner, int axis) {
  if (!InRange(axis) || MotionControl_AmpIsSerialLineOpen() != 1) return;
  AmpSerialSend(owner, axis, "DL1");
  AmpSerialSend(owner, axis, AmpText("EG%d", kAmpCountsPerRev));
  AmpSerialSend(owner, axis, "IFD");
  char reply[kAmpReplySize] = {};
  // The serial form asks with "PC" where the network form uses "MC". A failed transaction leaves
  // the buffer empty, which then ends in the run current message.
  AmpSerialSend(owner, axis, "PC", reply);
  AmpDriveState& d = Ser(axis);
  TakeRunCurrentMaximum(owner, d, axis, reply, axis + 1, true);
  MotionControl_AmpSerialSetAcceleration(owner, axis);
  MotionControl_AmpSerialSetCurrents(owner, axis);
  MotionControl_AmpSerialSetVelocity(owner, axis);
  SetCountsPerMetre(d, axis);
  if (MotionControl_Config().emergencyStopPresent == 1) AmpSerialSend(owner, axis, EmergencyStopInputCommand());
}

// Takes a drive with an open motor winding out of use. A failed query, an unreadable reply or
// another alarm leaves it connected.
void MotionControl_AmpCheckAlarm(plat::Window* owner, int axis) {
  if (!AmpConnected(axis)) return;
  char reply[kAmpReplySize] = {};
  if (!AmpSend(owner, axis, "AL", reply)) return;
  const auto digit = AmpReply_AlarmDigit(reply);
  if (!digit || !AmpReply_IsOpenWindingAlarm(*digit)) return;
  // From here AmpConnected is false for this axis, so the setters, moves and queries that test it
  // pass it by.
  MotionControl_AmpDisconnectDrive(axis);
  const std::string text = AmpText("Axis %d (%c): %s", axis, MotionControl_AxisRecord(axis).name, kWindingAlarm);
  // The start-up setting "Display motor errors on startup" decides between
  // a box and the status lines.
  if (MotionControl_StartupSettings().displayMotorErrors == 1) {
    App_MessageBoxPosted(owner, text.c_str(), "ERROR!", plat::kMbOk);
  } else {
    StatusBox_PostMessage("ERROR!");
    StatusBox_PostMessage(text.c_str());
    StatusBox_Paint();
  }
}

// Translates the axis' limit switch setting into "DL" commands. It makes no check of its own:
// callers must have the axis in range and its drive connected. A setting other than 0, 1 or 2
// sends nothing.
void MotionControl_AmpConfigureLimits(plat::Window* owner, int axis) {
  const StageAxisRecord& r = MotionControl_AxisRecord(axis);
  switch (r.limitSwitches) {
    case 2:
      AmpSend(owner, axis, "DL3");
      break;
    case 1:
      // With setting 1 the first command depends on which way the motor turns, so a changed motor
      // polarity requires the limits to be sent again.
      AmpSend(owner, axis, r.motorPolarity > 0 ? "DL9" : "DL10");
      AmpSend(owner, axis, "DL8");
      break;
    case 0:
      AmpSend(owner, axis, "DL2");
      break;
    default:
      break;
  }
}

void MotionControl_AmpSetLimitsEnabled(plat::Window* owner, int axis, int enable) {
  if (!InRange(axis) || !AmpNetworkReady() || !AmpConnected(axis)) return;
  // Switching off sends "DL3" whatever the setting; switching on restores what the axis' own
  // setting asks for.
  if (enable == 0) AmpSend(owner, axis, "DL3");
  else MotionControl_AmpConfigureLimits(owner, axis);
}

// The serial form always switches on with "DL1" and does not look at the axis' limit switch
// setting.
void MotionControl_AmpSerialSetLimitsEnabled(plat::Window* owner, int axis, int enable) {
  if (InRange(axis)) AmpSerialSend(owner, axis, enable == 0 ? "DL3" : "DL1");
}

// ---- accelerations, currents, velocities ----

int MotionControl_AmpSetAcceleration(plat::Window* owner, int axis) {
  if (!AmpConnected(axis)) return 0;
  const AxisMotionSettings& s = MotionControl_ActiveAxisSettings(axis);
  return AmpSend(owner, axis, AmpText("AC%.4f", s.acceleration)) &&
                 AmpSend(owner, axis, AmpText("DE%.4f", s.deceleration)) &&
                 AmpSend(owner, axis, AmpText("JA%.4f", s.acceleration)) &&
                 AmpSend(owner, axis, AmpText("JL%.4f", s.deceleration))
             ? 1
             : 0;
}

// Unlike the network form it sends all four commands whatever happens, and the result tells only
// about the last one.
int MotionControl_AmpSerialSetAcceleration(plat::Window* owner, int axis) {
  if (!InRange(axis)) return 0;
  const AxisMotionSettings& s = MotionControl_ActiveAxisSettings(axis);
  AmpSerialSend(owner, axis, AmpText("AC%.4f", s.acceleration));
  AmpSerialSend(owner, axis, AmpText("DE%.4f", s.deceleration));
  AmpSerialSend(owner, axis, AmpText("JA%.4f", s.acceleration));
  return AmpSerialSend(owner, axis, AmpText("JL%.4f", s.deceleration));
}

// The settings hold percentages and the drive takes absolute currents. With a maximum of 5.00, a
// run value of 80 percent sends "CC4.00" and a hold value of 50 percent sends "CI2.50".
int MotionControl_AmpSetCurrents(plat::Window* owner, int axis) {
  if (!AmpConnected(axis)) return 0;
  AmpDriveState& d = Net(axis);
  // Without a maximum from the drive the percentages have no base, so nothing is sent.
  if (AmpLoad(d.runCurrentMaximumKnown) != 1) return 0;
  const AxisMotionSettings& s = MotionControl_ActiveAxisSettings(axis);
  const float maximum = AmpLoad(d.runCurrentMaximum);
  return AmpSend(owner, axis, AmpText("CC%.2f", s.runCurrentPercent * maximum / 100.0f)) &&
                 AmpSend(owner, axis, AmpText("CI%.2f", s.holdCurrentPercent * maximum / 100.0f))
             ? 1
             : 0;
}

int MotionControl_AmpSerialSetCurrents(plat::Window* owner, int axis) {
  if (!InRange(axis)) return 0;
  AmpDriveState& d = Ser(axis);
  if (AmpLoad(d.runCurrentMaximumKnown) != 1) return 0;
  const AxisMotionSettings& s = MotionControl_ActiveAxisSettings(axis);
  const float maximum = AmpLoad(d.runCurrentMaximum);
  AmpSerialSend(owner, axis, AmpText("CC%.2f", s.runCurrentPercent * maximum / 100.0f));
  return AmpSerialSend(owner, axis, AmpText("CI%.2f", s.holdCurrentPercent * maximum / 100.0f));
}

int MotionControl_AmpSetVelocity(plat::Window* owner, int axis) {
  if (!AmpConnected(axis)) return 0;
  return AmpSend(owner, axis, AmpText("VE%.4f", MotionControl_GetAxisVelocity(axis)));
}

int MotionControl_AmpSerialSetVelocity(plat::Window* owner, int axis) {
  if (!InRange(axis)) return 0;
  return AmpSerialSend(owner, axis, AmpText("VE%.4f", MotionControl_GetAxisVelocity(axis)));
}

// Drives that are not connected are passed over by the single-axis call, and one axis' failure
// does not hold up the others.
void MotionControl_AmpSetAllAccelerations(plat::Window* owner) {
  if (!AmpNetworkReady()) return;
  for (int axis = 0; axis < MotionControl_ConfiguredAxisCount(); ++axis) MotionControl_AmpSetAcceleration(owner, axis);
}
void MotionControl_AmpSetAllCurrents(plat::Window* owner) {
  if (!AmpNetworkReady()) return;
  for (int axis = 0; axis < MotionControl_ConfiguredAxisCount(); ++axis) MotionControl_AmpSetCurrents(owner, axis);
}
void MotionControl_AmpSetAllVelocities(plat::Window* owner) {
  if (!AmpNetworkReady()) return;
  for (int axis = 0; axis < MotionControl_ConfiguredAxisCount(); ++axis) MotionControl_AmpSetVelocity(owner, axis);
}
// Needs only an open line, since the serial transport keeps no connection state per axis that
// could be tested here.
void MotionControl_AmpSerialSetAllAccelerations(plat::Window* owner) {
  if (MotionControl_AmpIsSerialLineOpen() != 1) return;
  for (int axis = 0; axis < MotionControl_ConfiguredAxisCount(); ++axis) MotionControl_AmpSerialSetAcceleration(owner, axis);
}
void MotionControl_AmpSerialSetAllCurrents(plat::Window* owner) {
  if (MotionControl_AmpIsSerialLineOpen() != 1) return;
  for (int axis = 0; axis < MotionControl_ConfiguredAxisCount(); ++axis) MotionControl_AmpSerialSetCurrents(owner, axis);
}
void MotionControl_AmpSerialSetAllVelocities(plat::Window* owner) {
  if (MotionControl_AmpIsSerialLineOpen() != 1) return;
  for (int axis = 0; axis < MotionControl_ConfiguredAxisCount(); ++axis) MotionControl_AmpSerialSetVelocity(owner, axis);
}

// Limits the hold current to 0 to 50 percent and the run current to 0 to 100, in place. A hold
// value of 60 becomes 50. Either pointer may be null and is then left out.
int MotionControl_AmpClampCurrents(float* holdPercent, float* runPercent) {
  if (holdPercent) *holdPercent = *holdPercent < 0.0f ? 0.0f : (*holdPercent > 50.0f ? 50.0f : *holdPercent);
  if (runPercent) *runPercent = *runPercent < 0.0f ? 0.0f : (*runPercent > 100.0f ? 100.0f : *runPercent);
  return 0;
}

// Alters the speed of a jog, with the sign carrying the direction. The speed must come without a
// sign of its own, or it would turn the direction round.
void MotionControl_AmpChangeSpeed(plat::Window* owner, int axis, float speed, int direction) {
  if (!AmpConnected(axis)) return;
  AmpSend(owner, axis, AmpText("CS%.4f", SignedSpeed(axis, speed, direction)));
}

void MotionControl_AmpSerialChangeSpeed(plat::Window* owner, int axis, float speed, int direction) {
  if (InRange(axis)) AmpSerialSend(owner, axis, AmpText("CS%.4f", SignedSpeed(axis, speed, direction)));
}

// ---- emergency stop and status ----

// An unreadable input (failed transaction, a reply of another form) reads
// as released and leaves the system's flag as it was.
int MotionControl_AmpIsEmergencyStopActive(plat::Window* owner) {
  // Fake drives answer before any command is sent, and the system's flag and its output condition
  // stay untouched.
  if (gFakeDrives.load()) {
    gFakeEmergencyStopReads.fetch_add(1);
    return gFakeEmergencyStop.load();
  }
  char reply[kAmpReplySize] = {};
  // Only the first drive is asked; its input stands for the whole system.
  if (!AmpSend(owner, 0, "IS", reply)) return 0;
  const auto digit = AmpReply_EmergencyStopDigit(reply, 0);
  if (!digit) return 0;
  // A pressed stop is returned at once. Only a released reading pauses, which paces a caller that
  // polls in a loop.
  if (ApplyInputDigit(*digit) == 1) return 1;
  plat::Sleep(100);
  return 0;
}

int MotionControl_AmpSerialIsEmergencyStopActive(plat::Window* owner) {
  if (gFakeDrives.load()) {
    gFakeEmergencyStopReads.fetch_add(1);
    return gFakeEmergencyStop.load();
  }
  char reply[kAmpReplySize] = {};
  if (!AmpSerialSend(owner, 0, "IS", reply)) return 0;
  // A serial reply starts with the drive's address, and axis 0 has address 1.
  const auto digit = AmpReply_EmergencyStopDigit(reply, 1);
  return digit ? ApplyInputDigit(*digit) : 0;
}

// While the network is up, doubt counts as movement: a lost session, a failed query or an unclear
// reply gives 1, so a caller does not take an axis for stopped without proof. A network never
// initialised or an unconnected drive gives 0, as there is nothing to wait for.
int MotionControl_AmpIsAxisMoving(plat::Window* owner, int axis) {
  if (MotionControl_AmpIsNetworkInitialized() != 1) return 0;
  if (MotionControl_AmpIsSessionActive() != 1) return 1;
  if (!AmpConnected(axis)) return 0;
  char reply[kAmpReplySize] = {};
  if (!AmpSend(owner, axis, "SC", reply)) return 1;
  switch (AmpReply_Motion(reply, 0)) {
    case AmpMotion::kStopped:
      plat::Sleep(10);
      return 0;
    case AmpMotion::kMoving:
      plat::Sleep(10);
      return 1;
    case AmpMotion::kNoStatus:
      break;
  }
  // The reply had no motion status, so it may be the late answer to an earlier "IS".
  AmpNoteLateInputReply(reply);
  return 1;
}

int MotionControl_AmpSerialIsAxisMoving(plat::Window* owner, int axis) {
  if (!InRange(axis)) return 0;
  char reply[kAmpReplySize] = {};
  if (!AmpSerialSend(owner, axis, "SC", reply)) return 1;
  // A reply without a status counts as moving, as in the network form.
  return AmpReply_Motion(reply, axis + 1) == AmpMotion::kStopped ? 0 : 1;
}

// ---- position tracking ----

void MotionControl_AmpZeroDrivePosition(plat::Window* owner, int axis) {
  if (!AmpConnected(axis) || !AmpSend(owner, axis, "SP0")) return;
  AmpDriveState& d = Net(axis);
  AmpStore(d.driveOffset, MotionControl_GetAxisPosition(axis));
  // Raised after the offset is stored, because AmpReadPosition takes the offset as valid once it
  // sees this at 1.
  AmpStore(d.driveOffsetActive, 1);
}

void MotionControl_AmpSerialZeroDrivePosition(plat::Window* owner, int axis) {
  // The serial form resets two counters. If the second command fails after the first succeeded,
  // the offset is not renewed.
  if (!InRange(axis) || !AmpSerialSend(owner, axis, "EP0") || !AmpSerialSend(owner, axis, "SP0")) return;
  AmpDriveState& d = Ser(axis);
  AmpStore(d.driveOffset, MotionControl_GetAxisPosition(axis));
  AmpStore(d.driveOffsetActive, 1);
}

void MotionControl_AmpReadPosition(plat::Window* owner, int axis) {
  if (!AmpConnected(axis) || AmpBoardReadsAxis(axis)) return;
  AmpDriveState& d = Net(axis);
  // Before the first zeroing there is no offset that ties the count to a position, so the stored
  // position is left alone.
  if (AmpLoad(d.driveOffsetActive) != 1) return;
  char reply[kAmpReplySize] = {};
  if (!AmpSend(owner, axis, "IP", reply)) return;
  // An unreadable reply keeps the last position.
  if (const auto count = AmpReply_PositionCount(reply, 0)) PositionFromCount(d, axis, *count);
}

void MotionControl_AmpSerialReadPosition(plat::Window* owner, int axis) {
  if (!InRange(axis) || AmpBoardReadsAxis(axis)) return;
  AmpDriveState& d = Ser(axis);
  if (AmpLoad(d.driveOffsetActive) != 1) return;
  char reply[kAmpReplySize] = {};
  if (!AmpSerialSend(owner, axis, "IP", reply)) return;
  if (const auto count = AmpReply_PositionCount(reply, axis + 1)) PositionFromCount(d, axis, *count);
}

// ---- test seams ----

void MotionControl_SetFakeDrivesForTest(int present) {
  MotionControlConfig& c = MotionControl_Config();
  c.controllerType = present ? kControllerAmpDrives : kControllerNone;
  c.hardwarePresent = present ? 1 : 0;
  c.motorControllerPresent = 1;
  c.emergencyStopPresent = present ? 1 : 0;
  gFakeDrives.store(present);
}
void MotionControl_SetEmergencyStopForTest(int pressed) { gFakeEmergencyStop.store(pressed); }
int MotionControl_EmergencyStopReadsForTest() { return gFakeEmergencyStopReads.load(); }

}  // namespace app
