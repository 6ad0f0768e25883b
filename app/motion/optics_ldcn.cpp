// The motorized lens driver: binding the LDCN library, module check and
// reset, moves, homing, far limit and travel, go-to, hold-to-move, position
// updates and the zoom-dependent scale.
#include "motion/optics_ldcn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <type_traits>

#include "calibration/calibration.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/session.h"
#include "io/serial.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "nxr/calibration.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/library.h"
#include "platform/msgbox.h"

namespace app {
namespace {

using Uchar = unsigned char;

// The library's procedures, with the types its table gives ("long" is the
// 32-bit long of the system the library was built for).
struct LdcnProcs {
  int (*ldcnInit)(char*, unsigned) = nullptr;
  Uchar (*ldcnGetModType)(Uchar) = nullptr;
  void (*ldcnShutdown)() = nullptr;
  int (*servoSetGain)(Uchar, short, short, short, short, Uchar, Uchar, short, Uchar, Uchar) = nullptr;
  int (*servoStopMotor)(Uchar, Uchar) = nullptr;
  int (*servoClearBits)(Uchar) = nullptr;
  int (*ldcnReadStatus)(Uchar, Uchar) = nullptr;
  Uchar (*ldcnGetStat)(Uchar) = nullptr;
  int (*servoLoadTraj)(Uchar, Uchar, int32_t, int32_t, int32_t, Uchar) = nullptr;
  int (*servoStartMotion)(Uchar) = nullptr;
  int (*servoSetHoming)(Uchar, Uchar) = nullptr;
  Uchar (*servoGetAux)(Uchar) = nullptr;
  Uchar (*servoGetStopCtrl)(Uchar) = nullptr;
  int (*ldcnNoOp)(Uchar) = nullptr;
  int (*servoResetPos)(Uchar) = nullptr;
  int32_t (*servoGetPos)(Uchar) = nullptr;
  int (*ldcnDefineStatus)(Uchar, Uchar) = nullptr;
};

inline constexpr const char* kLibraryFile = "LDCNLIB-X64.DLL";
inline constexpr Uchar kModeMoveTo = 151, kModeVelocityDown = 182, kModeVelocityUp = 246;
inline constexpr Uchar kHomingMode17 = 17, kHomingMode18 = 18;
// MoveModule waits for 0x01 to become set and WaitForHoming waits for 0x80 to clear. IsModuleOk
// tests 0x08 alone, while ResetModule tests it together with 0x20 and 0x40.
inline constexpr Uchar kStatMoveDone = 0x01, kStatOk = 0x08, kStatFaultA = 0x20, kStatFaultB = 0x40,
                       kStatHoming = 0x80;

struct OpticsState {
  std::string libraryName = kLibraryFile;  // a test may point it elsewhere
  plat::Library* library = nullptr;
  LdcnProcs procs;
  // Every procedure the operations call is bound; LdcnInit, LdcnGetModType
  // and LdcnShutdown are checked where they are called, and
  // ServoStartMotion is never called.
  bool allBound = false;
  MotorizedOpticsConfig config;
  MotorizedOpticsOptions options;
  // The order follows LensDriveSettings: coefficient, velocity, direction, the two homing steps,
  // the far limit step, full travel and percent. Full travel starts at 1, not 0, so the percent
  // calculation has a usable divisor before the first travel measurement. The opposite directions,
  // 1 and -1, give the two lenses opposite signs in the homing and far limit moves.
  LensDriveSettings zoom{1.0f, kZoomBaseVelocity, 1, 10000, 8000, 4000, 1, 0};
  LensDriveSettings focus{1.0f, kFocusBaseVelocity, -1, 0, 180000, 4000, 1, 0};
  // Together with allBound this decides which addresses may be driven: 1 up to this count. Loading
  // raises it module by module, and GiveUpModule lowers it again, so it can change in the middle
  // of an operation.
  int moduleCount = 0;  // held as one byte by the library's count
  int lensCalibrationInProgress = 0;
};

// The state is built at the first call and shared by the whole driver. References taken from it
// stay valid because ResetDriverForTest assigns over the object instead of replacing it.
OpticsState& S() {
  static OpticsState state;
  return state;
}

std::string LdcnCaption() { return std::string(kProductLine) + " - LDCN (Encoded Servo Controller Library) Error"; }

void Report(plat::Window* owner, const std::string& text) {
  App_MessageBox(owner, text.c_str(), LdcnCaption().c_str(), plat::kMbIconWarning);
}

std::string DeviceMessage(int address, const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %d %s", "Device #", address, what);
  return text;
}

template <typename Proc>
Proc Bind(plat::Library* library, const char* plain, const char* decorated) {
  void* address = plat::GetProcAddress(library, plain);
  if (!address) address = plat::GetProcAddress(library, decorated);
  return reinterpret_cast<Proc>(address);
}

// The gate before library calls on a module. It has to be asked again after every wait, since a
// wait that runs out lowers moduleCount; a true answer from before a move says nothing about the
// state after it.
bool Driving(int address) {
  OpticsState& s = S();
  return s.allBound && address >= 1 && address <= s.moduleCount;
}

// Every address other than the zoom's yields the focus settings, so the address must have been
// checked before.
LensDriveSettings& Drive(int address) { return address == kZoomModule ? S().zoom : S().focus; }

// A lens whose wait ran out is stopped, named, and left out from then on:
// the focus alone, or both lenses when it was the zoom.
void GiveUpModule(int address) {
  OpticsState& s = S();
  s.procs.servoStopMotor(static_cast<Uchar>(address), 2);
  Report(App_MainWindow(), DeviceMessage(address, "- Stopped: the motion did not end within the time limit"));
  // The test keeps the count from rising. Giving up module 2 turns 2 into 1 and giving up module 1
  // turns any count into 0, but with the count already at 0, giving up module 2 must not bring the
  // zoom back as 1.
  if (s.moduleCount >= address) s.moduleCount = address - 1;
}

Uchar Status(int address) { return S().procs.ldcnGetStat(static_cast<Uchar>(address)); }

// Polls until the status has `bit` set (or clear, with `whileSet`) or the
// module check fails. False when the stage wait limit ran out first.
bool WaitForStatus(int address, Uchar bit, bool whileSet) {
  // The deadline is fixed once, before the loop, and compared only after the status was tested.
  // Even a limit of 0 therefore gets one full poll, and a motion that ends on the last poll still
  // counts as ended.
  const uint64_t deadline = plat::GetTickCount64() + MotionControl_StageWaitLimitMs();
  for (;;) {
    S().procs.ldcnNoOp(static_cast<Uchar>(address));
    const bool set = (Status(address) & bit) != 0;
    if (set != whileSet) return true;
    // This check sends its own status request on each pass. It also fails for a module that is no
    // longer driven, which ends the loop without waiting for the deadline.
    if (!MotorizedOptics_IsModuleOk(address)) return true;
    if (plat::GetTickCount64() >= deadline) return false;
  }
}

void WaitForHoming(int address) {
  if (!WaitForStatus(address, kStatHoming, true)) GiveUpModule(address);
}

// The result of the reset is not passed on, and a failed one does not change moduleCount. Callers
// go on with their next step either way and stop only when Driving turns false.
void CheckOrReset(int address) {
  if (!MotorizedOptics_IsModuleOk(address)) MotorizedOptics_ResetModule(address);
}

// The mode byte alone carries the direction, so the sign of the velocity is dropped and the
// position argument is 0. The call returns without waiting: the lens runs until a stop, or until
// the homing condition set afterwards is met.
void ConstantVelocity(int address, Uchar mode, int32_t velocity) {
  S().procs.servoLoadTraj(static_cast<Uchar>(address), mode, 0, std::abs(velocity), kLensAcceleration, 0);
}

int32_t TargetCounts(float percent, int32_t fullTravel) {
  // The inverse of ReadPercent, cut towards zero. 25 percent of a travel of 40000 gives 10000, and
  // of -120000 gives -30000, so a lens whose counter runs negative towards its far limit needs no
  // special case.
  return static_cast<int32_t>(percent / 100.0f * static_cast<float>(fullTravel));
}

void HomeLens(int address) {
  const LensDriveSettings& d = Drive(address);
  MotorizedOptics_HomeModule(address, d.velocity, d.direction, d.homingBackwardStep, d.homingForwardStep);
}

// Homing sets the counter to zero at the home end, so the count read at the far limit is the full
// travel itself. The two steps cannot be swapped, and SeekFarLimit must leave the counter alone.
void CalibrateLensTravel(int address) {
  if (!Driving(address)) return;
  HomeLens(address);
  const LensDriveSettings& d = Drive(address);
  MotorizedOptics_SeekFarLimit(address, d.velocity, d.direction, d.farLimitBackwardStep);
  plat::Sleep(250);
  // Asked again because either step may have given the module up. The previous travel is then kept
  // instead of being overwritten by a count from somewhere along the way.
  if (Driving(address)) Drive(address).fullTravel = S().procs.servoGetPos(static_cast<Uchar>(address));
  MotorizedOptics_UpdatePositions();
  MotorizedOptics_ShowPositions(MotorizedOptics_FormatZoomPercent(), MotorizedOptics_FormatFocusPercent());
}

void GoToLens(int address, float percent, int homeFirst) {
  if (!Driving(address)) return;
  // Homing takes both the caller's request and the stored start-from-home option; either one alone
  // goes straight to the target. The percentage is not held to the configured lowest and highest
  // values here.
  if (homeFirst == 1 && S().options.startFromHome == 1) {
    HomeLens(address);
    plat::Sleep(250);
  }
  const LensDriveSettings& d = Drive(address);
  MotorizedOptics_MoveModule(address, TargetCounts(percent, d.fullTravel), d.velocity, kLensAcceleration);
  plat::Sleep(250);
  MotorizedOptics_UpdatePositions();
  MotorizedOptics_ShowPositions(MotorizedOptics_FormatZoomPercent(), MotorizedOptics_FormatFocusPercent());
}

// Starts a motion and returns at once; StopZoom or StopFocus has to end it. Only the sign of `v`
// selects the mode: 200000 gives kModeVelocityDown and -200000 gives kModeVelocityUp, both at
// speed 200000. Zero falls on the Up side.
void StartMotion(int address, int32_t v) {
  if (!Driving(address)) return;
  ConstantVelocity(address, v > 0 ? kModeVelocityDown : kModeVelocityUp, v);
}

void ReadPercent(int address) {
  LensDriveSettings& d = Drive(address);
  const int32_t counts = S().procs.servoGetPos(static_cast<Uchar>(address));
  // Counter and travel carry the same sign between home and far limit, so -30000 counts of -120000
  // give 25 percent. With a travel of 0 the last percentage is kept, which avoids the division.
  if (d.fullTravel != 0) d.positionPercent = static_cast<float>(counts) * 100.0f / static_cast<float>(d.fullTravel);
}

std::string FormatPercent(int address) {
  char text[64] = "0.00";
  if (S().moduleCount >= address) std::snprintf(text, sizeof text, "%.2f", Drive(address).positionPercent);
  return text;
}

}  // namespace

// ---- Configuration, options and state ----

MotorizedOpticsConfig MotorizedOptics_GetConfig() { return S().config; }
void MotorizedOptics_SetConfig(const MotorizedOpticsConfig& config) { S().config = config; }

// The step sizes are held twice, and the moves use those in the drive settings. They are copied
// over the stored options here so that the caller sees the values in force.
MotorizedOpticsOptions MotorizedOptics_GetOptions() {
  const OpticsState& s = S();
  MotorizedOpticsOptions o = s.options;
  o.zoomHomingBackwardStep = s.zoom.homingBackwardStep;
  o.zoomHomingForwardStep = s.zoom.homingForwardStep;
  o.zoomFarLimitBackwardStep = s.zoom.farLimitBackwardStep;
  o.focusHomingBackwardStep = s.focus.homingBackwardStep;
  o.focusHomingForwardStep = s.focus.homingForwardStep;
  o.focusFarLimitBackwardStep = s.focus.farLimitBackwardStep;
  return o;
}

void MotorizedOptics_SetOptions(const MotorizedOpticsOptions& options) {
  OpticsState& s = S();
  // The whole structure is stored first and its six step sizes are then copied to the drives. A
  // step left out below would be saved with the options but have no effect on the motion.
  s.options = options;
  s.zoom.homingBackwardStep = options.zoomHomingBackwardStep;
  s.zoom.homingForwardStep = options.zoomHomingForwardStep;
  s.zoom.farLimitBackwardStep = options.zoomFarLimitBackwardStep;
  s.focus.homingBackwardStep = options.focusHomingBackwardStep;
  s.focus.homingForwardStep = options.focusHomingForwardStep;
  s.focus.farLimitBackwardStep = options.focusFarLimitBackwardStep;
}

LensVelocityCoefficients MotorizedOptics_GetVelocityCoefficients() {
  return {S().zoom.velocityCoefficient, S().focus.velocityCoefficient};
}

namespace {

// trunc(coefficient x base) in single precision, as the module takes it; a
// coefficient from a setup file that is not finite or whose product leaves
// the 32-bit range gives the nearest velocity the module can take instead
// of an undefined conversion.
int32_t TruncatedVelocity(float coefficient, int32_t base) {
  const float v = coefficient * static_cast<float>(base);
  // NaN fails the comparison and gives 0, and positive infinity gives the largest velocity.
  if (!std::isfinite(v)) return v > 0 ? std::numeric_limits<int32_t>::max() : 0;
  // 2147483520 is the largest single-precision value below 2^31. The next one up, 2147483648, no
  // longer fits in int32_t, while the lower bound of -2^31 is exact in both types.
  if (v >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace

void MotorizedOptics_SetVelocityCoefficients(float zoomCoefficient, float focusCoefficient) {
  OpticsState& s = S();
  s.zoom.velocityCoefficient = zoomCoefficient;
  s.focus.velocityCoefficient = focusCoefficient;
  // The stored velocity is what later moves read, so it must be renewed with the coefficient. A
  // coefficient of 0.5 gives the zoom 100000 and the focus 250000. A motion already running keeps
  // its speed.
  s.zoom.velocity = TruncatedVelocity(zoomCoefficient, kZoomBaseVelocity);
  s.focus.velocity = TruncatedVelocity(focusCoefficient, kFocusBaseVelocity);
}

LensDriveSettings MotorizedOptics_GetZoomDrive() { return S().zoom; }
LensDriveSettings MotorizedOptics_GetFocusDrive() { return S().focus; }
int MotorizedOptics_GetModuleCount() { return S().moduleCount; }
int MotorizedOptics_HasZoomModule() { return S().moduleCount >= 1 ? 1 : 0; }
int MotorizedOptics_HasFocusModule() { return S().moduleCount >= 2 ? 1 : 0; }
float MotorizedOptics_GetFocusPercent() { return S().moduleCount >= 2 ? S().focus.positionPercent : 0.0f; }
std::string MotorizedOptics_FormatZoomPercent() { return FormatPercent(kZoomModule); }
std::string MotorizedOptics_FormatFocusPercent() { return FormatPercent(kFocusModule); }

void MotorizedOptics_ShowPositions(const std::string& zoomText, const std::string& focusText) {
  plat::Window* window = MotorizedOptics_GetWindow();
  if (!window || !plat::IsWindow(window)) return;
  if (plat::GetDlgItem(window, kZfZoomReadout)) plat::SetDlgItemText(window, kZfZoomReadout, zoomText);
  if (plat::GetDlgItem(window, kZfFocusReadout)) plat::SetDlgItemText(window, kZfFocusReadout, focusText);
}

void MotorizedOptics_SetLensCalibrationInProgress(int inProgress) { S().lensCalibrationInProgress = inProgress; }
int MotorizedOptics_IsLensCalibrationInProgress() { return S().lensCalibrationInProgress; }

MotorizedOpticsLimits MotorizedOptics_GetLimits() {
  const OpticsState& s = S();
  MotorizedOpticsLimits limits;
  limits.zoomPresent = MotorizedOptics_HasZoomModule();
  limits.focusPresent = MotorizedOptics_HasFocusModule();
  limits.zoomMinimum = s.options.lowestZoomPercent;
  limits.zoomMaximum = s.options.highestZoomPercent;
  limits.focusMinimum = s.options.lowestFocusPercent;
  limits.focusMaximum = s.options.highestFocusPercent;
  return limits;
}

void MotorizedOptics_SetLibraryNameForTest(const std::string& name) {
  S().libraryName = name.empty() ? std::string(kLibraryFile) : name;
}

void MotorizedOptics_ResetDriverForTest() {
  // Unloading has to come first: the assignment below would drop the library handle and the
  // shutdown pointer that unloading needs.
  MotorizedOptics_UnloadLdcnLibrary(nullptr);
  S() = OpticsState{};
}

// ---- The library ----

int MotorizedOptics_LoadLdcnLibrary(plat::Window* owner) {
  OpticsState& s = S();
  // Cleared before anything can fail, so after a missing library or an empty network Driving is
  // false for every address.
  s.moduleCount = 0;
  // A library that is already loaded is kept, so a repeated call binds the procedures and searches
  // the network again without loading it twice.
  if (!s.library) s.library = plat::LoadLibrary(s.libraryName);
  if (!s.library) {
    Report(owner, std::string("Error loading \"") + kLibraryFile + "\" Library file.");
    return 0;
  }
  LdcnProcs& p = s.procs;
  int missing = 0;
  // Looked up in the table's order; the plain name first, then the name
  // the library's original build exports.
  auto bind = [&](auto* out, const char* plain, const char* decorated, const char* shown) {
    *out = Bind<std::remove_reference_t<decltype(*out)>>(s.library, plain, decorated);
    // A missing procedure is reported but does not end the binding, so the user hears of each one.
    // Only those that the operations call without a null test add to `missing`.
    if (!*out) {
      const std::string name = plain;
      if (name != "LdcnInit" && name != "LdcnGetModType" && name != "LdcnShutdown" && name != "ServoStartMotion")
        ++missing;
      Report(owner, std::string("Unable to get the address of the ") + shown + " procedure.");
    }
  };
  // The second name is the C++ decorated form, which encodes the parameter and return types. It
  // has to agree with the pointer type in LdcnProcs: in "YAJE" the J is a 32-bit long returned and
  // the E an unsigned char taken, as for ServoGetPos.
  bind(&p.ldcnInit, "LdcnInit", "?LdcnInit@@YAHPEADI@Z", "LdcnInit");
  bind(&p.ldcnGetModType, "LdcnGetModType", "?LdcnGetModType@@YAEE@Z", "pLdcnGetModType");
  bind(&p.ldcnShutdown, "LdcnShutdown", "?LdcnShutdown@@YAXXZ", "LdcnShutdown");
  bind(&p.servoSetGain, "ServoSetGain", "?ServoSetGain@@YAHEFFFFEEFEE@Z", "ServoSetGain");
  bind(&p.servoStopMotor, "ServoStopMotor", "?ServoStopMotor@@YAHEE@Z", "ServoStopMotor");
  bind(&p.servoClearBits, "ServoClearBits", "?ServoClearBits@@YAHE@Z", "ServoClearBits");
  bind(&p.ldcnReadStatus, "LdcnReadStatus", "?LdcnReadStatus@@YAHEE@Z", "LdcnReadStatus");
  bind(&p.ldcnGetStat, "LdcnGetStat", "?LdcnGetStat@@YAEE@Z", "LdcnGetStat");
  bind(&p.servoLoadTraj, "ServoLoadTraj", "?ServoLoadTraj@@YAHEEJJJE@Z", "ServoLoadTraj");
  bind(&p.servoStartMotion, "ServoStartMotion", "?ServoStartMotion@@YAHE@Z", "ServoStartMotion");
  bind(&p.servoSetHoming, "ServoSetHoming", "?ServoSetHoming@@YAHEE@Z", "ServoSetHoming");
  bind(&p.servoGetAux, "ServoGetAux", "?ServoGetAux@@YAEE@Z", "ServoGetAux");
  bind(&p.servoGetStopCtrl, "ServoGetStopCtrl", "?ServoGetStopCtrl@@YAEE@Z", "ServoGetStopCtrl");
  bind(&p.ldcnNoOp, "LdcnNoOp", "?LdcnNoOp@@YAHE@Z", "LdcnNoOp");
  bind(&p.servoResetPos, "ServoResetPos", "?ServoResetPos@@YAHE@Z", "ServoResetPos");
  bind(&p.servoGetPos, "ServoGetPos", "?ServoGetPos@@YAJE@Z", "ServoGetPos");
  bind(&p.ldcnDefineStatus, "LdcnDefineStatus", "?LdcnDefineStatus@@YAHEE@Z", "LdcnDefineStatus");
  s.allBound = missing == 0;

  const std::string port = Serial_GetPortName(s.config.comPort);
  int found = 0;
  if (p.ldcnInit) {
    // LdcnInit takes a writable char pointer, so it is handed a local copy of the port name.
    std::string name = port;
    found = p.ldcnInit(name.data(), kLdcnBaudRate);
  }
  // The library reports the count in one byte.
  found = found & 0xFF;
  if (found == 0) {
    Report(owner, "No devices found.");
    return 0;
  }
  for (int a = 1; a <= found; ++a) {
    const Uchar address = static_cast<Uchar>(a);
    if (p.ldcnGetModType && p.ldcnGetModType(address) != 0) {
      Report(owner, DeviceMessage(a, "- Incorrect module type"));
      return 0;
    }
    if (!s.allBound) continue;  // nothing else may be called on a partial binding
    // The gains are set before the reset and the status definition after it, for each module in
    // turn.
    p.servoSetGain(address, 100, 1000, 40, 50, 255, 0, 4000, 1, 0);
    s.moduleCount = a;  // the reset below waits on this module
    // ResetModule returns at once unless Driving holds for `a`, which is why the count was raised
    // just before. Its result is not used, so a module that fails its reset still counts as found.
    MotorizedOptics_ResetModule(a);
    p.ldcnDefineStatus(address, 1);
  }
  // After a partial binding the count is 0 although 1 is returned. Whether a lens can move has to
  // be read from the module count, not from the return value.
  s.moduleCount = s.allBound ? found : 0;
  return 1;
}

void MotorizedOptics_UnloadLdcnLibrary(plat::Window* owner) {
  OpticsState& s = S();
  if (!s.library) return;
  // The shutdown procedure lives inside the library, so it has to run before the library is freed.
  if (s.procs.ldcnShutdown) s.procs.ldcnShutdown();
  // The platform's loader reports no failure of its own to free.
  plat::FreeLibrary(s.library);
  (void)owner;
  s.library = nullptr;
  // The old pointers lead into code that is no longer loaded. Clearing them together with allBound
  // and the count makes Driving refuse every address until the next load.
  s.procs = LdcnProcs{};
  s.allBound = false;
  s.moduleCount = 0;
}

// ---- One module ----

int MotorizedOptics_IsModuleOk(int address) {
  if (!Driving(address)) return 0;
  const LdcnProcs& p = S().procs;
  const Uchar a = static_cast<Uchar>(address);
  // The status is requested first, because the three reads below judge the module by what they
  // return after it. All three bits must be set; one clear bit is enough for 0.
  p.ldcnReadStatus(a, 8);
  return (p.ldcnGetStat(a) & kStatOk) != 0 && (p.servoGetAux(a) & 0x04) != 0 && (p.servoGetStopCtrl(a) & 0x01) != 0
             ? 1
             : 0;
}

int MotorizedOptics_ResetModule(int address) {
  if (!Driving(address)) return 0;
  const LdcnProcs& p = S().procs;
  const Uchar a = static_cast<Uchar>(address);
  p.servoStopMotor(a, 2);
  p.servoStopMotor(a, 8);
  p.ldcnReadStatus(a, 8);
  const Uchar faults = kStatFaultA | kStatFaultB | kStatOk;
  // The mask is compared as a whole. The three bits make 0x68, so 0x68 or 0xE8 goes on, while 0x60
  // or 0x28 ends here with 0 after the two stops and before the last stop and the clearing of
  // bits.
  if ((p.ldcnGetStat(a) & faults) != faults) return 0;
  const int stopped = p.servoStopMotor(a, 9);
  const int cleared = p.servoClearBits(a);
  return stopped != 0 && cleared != 0 ? 1 : 0;
}

void MotorizedOptics_MoveModule(int address, int32_t position, int32_t velocity, int32_t acceleration) {
  // The same absolute target is loaded up to three times, also when the first wait succeeded; a
  // repeat does not add distance, since the position counts from the last ServoResetPos. A wait
  // that runs out gives the module up, which makes Driving false and ends the loop.
  for (int attempt = 0; attempt < 3 && Driving(address); ++attempt) {
    if (attempt > 0) plat::Sleep(100);
    S().procs.servoLoadTraj(static_cast<Uchar>(address), kModeMoveTo, position, std::abs(velocity), acceleration, 0);
    if (!WaitForStatus(address, kStatMoveDone, false)) GiveUpModule(address);
  }
}

// Homing zeroes the counter, makes two positioning moves, runs at constant velocity until the
// homing bit clears, and zeroes the counter again at the place reached. A module given up on the
// way leaves early, without the final zeroing.
void MotorizedOptics_HomeModule(int address, int32_t velocity, int32_t direction, int32_t backwardStep,
                                int32_t forwardStep) {
  if (!Driving(address)) return;
  OpticsState& s = S();
  const Uchar a = static_cast<Uchar>(address);
  CheckOrReset(address);
  const bool mirrored = address == kZoomModule && s.config.zoomPolarity == 1;
  // With the zoom defaults (direction 1, steps 10000 and 8000, polarity 0) the sign is -1: the
  // first move goes to -10000 and the second to -2000. The focus defaults (direction -1, steps 0
  // and 180000) give +1 and the targets 0 and -180000.
  const int32_t sign = mirrored ? direction : -direction;
  // The moves below take absolute positions, so zeroing here makes both steps count from wherever
  // the lens stands now.
  s.procs.servoResetPos(a);
  MotorizedOptics_MoveModule(address, sign * backwardStep, velocity, kLensAcceleration);
  CheckOrReset(address);
  MotorizedOptics_MoveModule(address, sign * (backwardStep - forwardStep), velocity, kLensAcceleration);
  CheckOrReset(address);
  if (!Driving(address)) return;
  Uchar mode;
  // The reversed zoom picks its mode from the direction, while every other case runs with
  // kModeVelocityDown. The homing modes are crossed as well: with two limit switches it is 17 for
  // the reversed zoom and 18 otherwise, with one switch the other way round.
  if (mirrored) {
    ConstantVelocity(address, direction == 1 ? kModeVelocityUp : kModeVelocityDown, velocity);
    mode = s.config.limitSwitches == 2 ? kHomingMode17 : kHomingMode18;
  } else {
    ConstantVelocity(address, kModeVelocityDown, velocity);
    mode = s.config.limitSwitches == 2 ? kHomingMode18 : kHomingMode17;
  }
  // Set only after the velocity run was loaded, and before the wait, which watches the homing bit.
  s.procs.servoSetHoming(a, mode);
  WaitForHoming(address);
  if (!Driving(address)) return;
  plat::Sleep(100);
  s.procs.servoResetPos(a);
}

// Expects to follow HomeModule, because the first move takes its target in counts from home: -4000
// for the zoom defaults, 4000 for the focus. Unlike homing, it ignores the limit switch setting
// and never zeroes the counter, since the count reached is what the caller measures.
void MotorizedOptics_SeekFarLimit(int address, int32_t velocity, int32_t direction, int32_t farLimitBackwardStep) {
  if (!Driving(address)) return;
  OpticsState& s = S();
  if (address == kZoomModule && s.config.zoomPolarity == 1) {
    MotorizedOptics_MoveModule(address, direction * farLimitBackwardStep, velocity, kLensAcceleration);
    if (!Driving(address)) return;
    ConstantVelocity(address, kModeVelocityDown, velocity);
    s.procs.servoSetHoming(static_cast<Uchar>(address), kHomingMode18);
  } else {
    MotorizedOptics_MoveModule(address, -direction * farLimitBackwardStep, velocity, kLensAcceleration);
    if (!Driving(address)) return;
    ConstantVelocity(address, direction == 1 ? kModeVelocityUp : kModeVelocityDown, velocity);
    s.procs.servoSetHoming(static_cast<Uchar>(address), kHomingMode17);
  }
  WaitForHoming(address);
}

// ---- Both lenses ----

void MotorizedOptics_GoToZoomFocus(float zoomPercent, float focusPercent, int home) {
  // The lenses move one after the other, the focus only once the zoom is done. If the zoom is
  // given up, the count drops to 0 and the focus move is skipped too.
  GoToLens(kZoomModule, zoomPercent, home);
  GoToLens(kFocusModule, focusPercent, home);
}

void MotorizedOptics_HomeZoomFocus() {
  if (Driving(kZoomModule)) HomeLens(kZoomModule);
  if (Driving(kFocusModule)) HomeLens(kFocusModule);
  plat::Sleep(250);
  MotorizedOptics_UpdatePositions();
  MotorizedOptics_ShowPositions(MotorizedOptics_FormatZoomPercent(), MotorizedOptics_FormatFocusPercent());
}

void MotorizedOptics_CalibrateTravel() {
  MotorizedOptics_CalibrateZoomTravel();
  MotorizedOptics_CalibrateFocusTravel();
}

void MotorizedOptics_CalibrateZoomTravel() { CalibrateLensTravel(kZoomModule); }
void MotorizedOptics_CalibrateFocusTravel() { CalibrateLensTravel(kFocusModule); }

// Zoom In runs towards the far limit unless the polarity is reversed.
void MotorizedOptics_StartZoomIn() {
  const int32_t v = S().zoom.velocity;
  // Only the sign differs between the two polarities. With polarity 0, -v selects kModeVelocityUp,
  // the mode SeekFarLimit uses for the zoom's direction of 1.
  StartMotion(kZoomModule, S().config.zoomPolarity == 1 ? v : -v);
}

void MotorizedOptics_StartZoomOut() {
  const int32_t v = S().zoom.velocity;
  StartMotion(kZoomModule, S().config.zoomPolarity == 1 ? -v : v);
}

void MotorizedOptics_StartFocusUp() { StartMotion(kFocusModule, S().focus.velocity); }
void MotorizedOptics_StartFocusDown() { StartMotion(kFocusModule, -S().focus.velocity); }

void MotorizedOptics_StopFocus() {
  if (!Driving(kFocusModule)) return;
  S().procs.servoStopMotor(kFocusModule, 9);
  // The pause lets the lens settle before its position is read. The focus is not sent to a target
  // afterwards, as the zoom is.
  plat::Sleep(250);
  MotorizedOptics_UpdatePositions();
  MotorizedOptics_ShowPositions(MotorizedOptics_FormatZoomPercent(), MotorizedOptics_FormatFocusPercent());
}

// The servo is sent back to where it stopped so that it holds that position.
void MotorizedOptics_StopZoom() {
  if (!Driving(kZoomModule)) return;
  OpticsState& s = S();
  s.procs.servoStopMotor(kZoomModule, 9);
  plat::Sleep(100);
  // The percentage has to be renewed before it is turned back into counts below; the old one would
  // send the zoom back to where it stood before the motion.
  MotorizedOptics_UpdatePositions();
  MotorizedOptics_MoveModule(kZoomModule, TargetCounts(s.zoom.positionPercent, s.zoom.fullTravel), s.zoom.velocity,
                             kLensAcceleration);
  plat::Sleep(250);
  MotorizedOptics_UpdatePositions();
  MotorizedOptics_ShowPositions(MotorizedOptics_FormatZoomPercent(), MotorizedOptics_FormatFocusPercent());
}

void MotorizedOptics_UpdatePositions() {
  OpticsState& s = S();
  if (!s.allBound) return;
  if (s.moduleCount >= 1) {
    ReadPercent(kZoomModule);
    if (s.lensCalibrationInProgress != 1) {
      // The scale for the new zoom is stored before the current scale is read back for the image,
      // so the image gets the value that belongs to this position. Without a current image only
      // the stored coefficients change.
      Calibration_SetCoefficients(MotorizedOptics_LookupZoomCalibration(s.zoom.positionPercent));
      ImageBuffer* image = App_CurrentImage();
      if (image && NXR_SetCalibrationCoefficients(image, Calibration_GetCurrentScaleXY()) != 0)
        App_MessageBox(App_MainWindow(), "An error occured when setting the calibration coefficients.", "ERROR!", 0);
    }
  }
  if (s.moduleCount >= 2) ReadPercent(kFocusModule);
}

CalibrationCoefficients MotorizedOptics_LookupZoomCalibration(float x) {
  const ZoomCalibrationTable table = MotorizedOptics_GetCalibrationTable();
  // Holding the count to 1 through 50 keeps `r[n - 1]` inside the table whatever count was stored.
  const int n = std::clamp(table.calibrationPointCount, 1, kZoomCalibrationRows);
  const ZoomCalibrationRow* r = table.rows;
  // The last row's scale is the starting value, so a zoom at or beyond the last row needs no
  // branch of its own.
  CalibrationCoefficients scale{r[n - 1].scaleX, r[n - 1].scaleY};
  if (x <= r[0].zoomPercent) {
    scale = {r[0].scaleX, r[0].scaleY};
  } else if (x < r[n - 1].zoomPercent) {
    for (int k = 0; k + 1 < n; ++k) {
      // Stops at the first pair whose upper row is not below `x`. As `x` is then above the lower
      // row, two rows with the same zoom are passed over and do not lead to a division by zero.
      if (x > r[k + 1].zoomPercent) continue;
      const double span = static_cast<double>(r[k + 1].zoomPercent) - r[k].zoomPercent;
      if (std::fabs(span) < 1e-10) {
        scale = {1.0f, 1.0f};
      } else {
        // For rows at 20 and 30 percent with scales 0.5 and 0.3, a zoom of 25 gives t = 0.5 and a
        // scale of 0.4.
        const double t = (x - static_cast<double>(r[k].zoomPercent)) / span;
        scale.X = static_cast<float>(r[k].scaleX + (static_cast<double>(r[k + 1].scaleX) - r[k].scaleX) * t);
        scale.Y = static_cast<float>(r[k].scaleY + (static_cast<double>(r[k + 1].scaleY) - r[k].scaleY) * t);
      }
      break;
    }
  }
  // A scale of zero would make every length zero.
  if (std::fabs(scale.X) < 1e-10f) scale.X = 1e-10f;
  if (std::fabs(scale.Y) < 1e-10f) scale.Y = 1e-10f;
  return scale;
}

}  // namespace app
