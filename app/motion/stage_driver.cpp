// One driver per controller type, each doing its type's column of the
// routing; the neighbours every type shares (encoder board, DC motors,
// offsets, aborts). The dispatch (dispatch.cpp) adds what is the same for
// every type: the velocity limit, the DC-motor column, the type "None"'s
// stored positions and the serialised reads.
#include "motion/stage_driver.h"

#include <algorithm>
#include <array>
#include <atomic>

#include "common/registration_points.h"
#include "motion/amp_drives.h"
#include "motion/dc_motor.h"
#include "motion/dispatch.h"
#include "motion/encoder_readout.h"
#include "stagestate/machine_coordinates.h"
#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "motion/stage_plugins.h"
#include "motion/stepper_ctl.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Looked up on each call and not kept, so the board calls made by the drivers below reach a test's
// recording neighbours as soon as these are installed.
StageNeighbours& Board() { return MotionControl_Neighbours(); }

// The focus-blending slice capture's abort, once that module registers it.
std::atomic<void (*)()> gSliceCaptureAbort{nullptr};

// Zeroing an axis the board counts goes to the board. Any other axis of the
// stepper or the drives has its position kept by the program (go-to
// targets, jog counters, the drive's offset while it moves), so zeroing
// stores 0: the user's zero shows, and the coordinate-system and
// machine-coordinate offsets the dispatch has just moved by the old
// position stay true to where the stage is.
void ZeroHeldOrBoardAxis(plat::Window* owner, int axis) {
  // The choice is made per axis, so one station can zero some axes on the board and others in the
  // program's stored positions. Only the first path reaches the board; the second stores a number
  // and sends nothing to a controller.
  if (MotionControl_BoardCountsAxis(axis)) Board().ZeroBoardAxis(owner, axis);
  else MotionControl_StoreAxisPosition(axis, 0.0f);
}

// The type's own encoder inputs (kind 2) leave the board out.
bool BoardInUse() {
  // Answers for the station as a whole, unlike MotionControl_BoardCountsAxis, which answers for
  // one axis. A present board of kind 0 or 1 gives true; kind 2 gives false even with the present
  // flag at 1, and a flag other than 1 gives false for every kind.
  const MotionControlConfig& c = MotionControl_Config();
  return c.encoderBoardPresent == 1 && c.encoderBoardKind < 2;
}

// Splits the work in two: motion, ramps and currents go to the StepperCtl functions, while setting
// a position, the readout and the encoder channels go to the board through Board(). What is not
// overridden here, such as SetLimitsEnabled, keeps the answer of the StageDriver base.
class StepperDriver final : public StageDriver {
 public:
  // The controller comes up before the board's readout starts, and Shutdown takes them down in the
  // same order.
  void Initialize(plat::Window* owner) override {
    StepperCtl_Initialize(owner);
    Board().InitBoardReadout(owner);
  }
  void Shutdown(plat::Window* owner) override {
    StepperCtl_Shutdown();
    Board().ShutdownBoardReadout(owner);
  }
  void ReadPosition(plat::Window* owner, int axis) override {
    // An axis the board does not count is read from the stepper module instead, so a caller need
    // not know where the position of an axis comes from.
    if (MotionControl_BoardCountsAxis(axis)) Board().ReadBoardPosition(owner, axis);
    else StepperCtl_ReadPosition(owner, axis);
  }
  // Only the board's readout takes a position: without it the position stays.
  void SetPosition(plat::Window* owner, int axis, float position, float yReference, int adjustX) override {
    Board().SetBoardPosition(owner, axis, position, yReference, adjustX);
  }
  void ZeroPosition(plat::Window* owner, int axis) override { ZeroHeldOrBoardAxis(owner, axis); }
  // The stepper is the one type that uses the fine argument; the other drivers here leave it out.
  // A jog passes 0 for it.
  void SetVelocity(plat::Window* owner, int axis, float velocity, int fine) override {
    StepperCtl_SetVelocity(owner, axis, velocity, fine);
  }
  // Sends more than the name says: the ramps, then the currents, then the velocities, for all
  // axes. A change to any of these settings therefore reaches the stepper through this one call.
  void SendAccelerations(plat::Window* owner) override {
    StepperCtl_SendRampsAll(owner);
    StepperCtl_SendCurrentsAll(owner);
    StepperCtl_SendVelocitiesAll(owner);
  }
  void LimitCurrents(plat::Window* owner, int axis) override { StepperCtl_LimitCurrents(owner, axis); }
  void StartJog(plat::Window* owner, int axis, float velocity, int direction) override {
    // The velocity has to be set first, since StepperCtl_StartJog takes a direction but no speed.
    // In the other order the jog would be started before its own velocity had been sent.
    StepperCtl_SetVelocity(owner, axis, velocity, 0);
    StepperCtl_StartJog(owner, axis, direction);
  }
  // A new speed is a second start: velocity and direction are sent again with no stop in between.
  // The caller must therefore pass the direction of the running jog, not only the new speed.
  void ChangeJogSpeed(plat::Window* owner, int axis, float velocity, int direction) override {
    StartJog(owner, axis, velocity, direction);
  }
  void StopAxis(plat::Window* owner, int axis) override { StepperCtl_StopAxis(owner, axis); }
  void StopJog(plat::Window* owner, int axis) override { StepperCtl_StopAxis(owner, axis); }
  void StopAll(plat::Window* owner) override { StepperCtl_StopAll(owner); }
  int IsAxisMoving(plat::Window* owner, int axis) override { return StepperCtl_IsAxisMoving(owner, axis); }
  void SetupAxis(plat::Window* owner, int axis) override { StepperCtl_SetupAxis(owner, axis); }
  void SetupEncoderChannel(plat::Window* owner, int axis) override { Board().ConfigureBoardChannel(owner, axis); }
  void AllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets, const int32_t* correctionFlags,
                   const float* velocities) override {
    StepperCtl_AllAxisGoTo(owner, moveFlags, targets, correctionFlags, velocities);
  }
  // Hands on the whole positions array, whereas the servo drives are given only the entry of the
  // axis that moves.
  void Displace(plat::Window* owner, int axis, float target, float velocity, const float* positions) override {
    StepperCtl_Displace(owner, axis, target, velocity, positions);
  }
};

// The orbit plug-in reports positions itself; the poll runs only when the
// board's readout starts it.
class OrbitDriver final : public StageDriver {
 public:
  // The plug-in is initialised before the poll starts. The poll is started directly, as this type
  // brings up no board readout.
  void Initialize(plat::Window* owner) override {
    OrbitStageCtlInitialize(owner);
    MotionControl_StartPositionPolling();
  }
  void Shutdown(plat::Window* owner) override {
    // The reverse of Initialize: polling is told to stop while the plug-in is still up, so the
    // plug-in is not shut down first under a running poll.
    MotionControl_StopPositionPolling();
    OrbitStageCtlShutdown(owner);
  }
  void ReadPosition(plat::Window* owner, int axis) override { OrbitStageCtlReadEncodersSingleAxis(owner, axis); }
  // The plug-in takes the bare position. The Y reference and the X adjustment, which the board's
  // readout uses, are dropped here.
  void SetPosition(plat::Window* owner, int axis, float position, float, int) override {
    OrbitStageCtlSetEncoderSingleAxisPosition(owner, axis, position);
  }
  void ZeroPosition(plat::Window* owner, int axis) override { OrbitStageCtlZeroOutEncoderSingleAxis(owner, axis); }
  void SetVelocity(plat::Window* owner, int axis, float velocity, int) override {
    OrbitStageCtlSetSingleAxisVelocity(owner, axis, velocity);
  }
  void StartJog(plat::Window* owner, int axis, float velocity, int direction) override {
    // Velocity first, because the start call carries only the direction.
    OrbitStageCtlSetSingleAxisVelocity(owner, axis, velocity);
    OrbitStageCtlStartSingleAxisContinuousMotion(owner, axis, direction);
  }
  void ChangeJogSpeed(plat::Window* owner, int axis, float velocity, int direction) override {
    StartJog(owner, axis, velocity, direction);
  }
  void StopAxis(plat::Window* owner, int axis) override { OrbitStageCtlSingleAxisStop(owner, axis); }
  void StopJog(plat::Window* owner, int axis) override { OrbitStageCtlSingleAxisStop(owner, axis); }
  void StopAll(plat::Window* owner) override { OrbitStageCtlStopAllMotionImmediately(owner); }
  void AllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets, const int32_t* correctionFlags,
                   const float* velocities) override {
    OrbitStageCtlAllAxisGoTo(owner, moveFlags, targets, correctionFlags, velocities);
  }
};

// No driver of its own: every operation does nothing and answers 0, and
// only the position poll starts and stops with it. A status line (logged
// with the session) says so at start-up, so that a stage that never moves
// is explained.
class GalilDriver final : public StageDriver {
 public:
  void Initialize(plat::Window*) override {
    StatusBox_PostMessage("GALIL DMC Controller: this controller has no driver; no axis will move.");
    MotionControl_StartPositionPolling();
  }
  void Shutdown(plat::Window*) override { MotionControl_StopPositionPolling(); }
};

// Moves always go to the serial plug-in, while positions come from the encoder board or from the
// plug-in, depending on the configuration. The configuration is read again in each method, so a
// change to the board settings takes effect at the next call without a new Initialize.
class SerialPluginDriver final : public StageDriver {
 public:
  void Initialize(plat::Window* owner) override {
    const MotionControlConfig& c = MotionControl_Config();
    // MotionControl_Driver already turns away a station without hardware, but
    // MotionControl_ControllerTypeDriver does not, so the test is needed for callers that come
    // that way. If either flag is not 1 the plug-in stays uninitialised, yet the position readout
    // below is still started.
    if (c.hardwarePresent == 1 && c.motorControllerPresent == 1) SerialStageCtlInitialize(owner);
    // One of the two is started, not both: the board's readout when a board is in use, otherwise
    // the position poll directly.
    if (BoardInUse()) Board().InitBoardReadout(owner);
    else MotionControl_StartPositionPolling();
  }
  void Shutdown(plat::Window* owner) override {
    // Called in both configurations, whichever branch Initialize took, and ahead of the board and
    // the plug-in so that polling is told to stop before its sources go.
    MotionControl_StopPositionPolling();
    if (BoardInUse()) Board().ShutdownBoardReadout(owner);
    SerialStageCtlShutdown(owner);
  }
  void ReadPosition(plat::Window* owner, int axis) override {
    if (MotionControl_BoardCountsAxis(axis)) Board().ReadBoardPosition(owner, axis);
    else SerialStageCtlReadEncodersSingleAxis(owner, axis);
  }
  void SetPosition(plat::Window* owner, int axis, float position, float yReference, int adjustX) override {
    if (BoardInUse()) Board().SetBoardPosition(owner, axis, position, yReference, adjustX);
    else SerialStageCtlSetEncoderSingleAxisPosition(owner, axis, position);
  }
  void ZeroPosition(plat::Window* owner, int axis) override {
    if (BoardInUse()) Board().ZeroBoardAxis(owner, axis);
    else SerialStageCtlZeroOutEncoderSingleAxis(owner, axis);
  }
  void SetVelocity(plat::Window* owner, int axis, float velocity, int) override {
    SerialStageCtlSetSingleAxisVelocity(owner, axis, velocity);
  }
  void SendAccelerations(plat::Window* owner) override { SerialStageCtlSetAccelerationDeceleration(owner); }
  void StartJog(plat::Window* owner, int axis, float velocity, int direction) override {
    // As with the other plug-in, the start call has no speed argument, so the velocity must
    // already be set when the motion begins.
    SerialStageCtlSetSingleAxisVelocity(owner, axis, velocity);
    SerialStageCtlStartSingleAxisContinuousMotion(owner, axis, direction);
  }
  void ChangeJogSpeed(plat::Window* owner, int axis, float velocity, int direction) override {
    StartJog(owner, axis, velocity, direction);
  }
  void StopAxis(plat::Window* owner, int axis) override { SerialStageCtlSingleAxisStop(owner, axis); }
  void StopJog(plat::Window* owner, int axis) override { SerialStageCtlSingleAxisStop(owner, axis); }
  void StopAll(plat::Window* owner) override { SerialStageCtlStopAllMotionImmediately(owner); }
  void SetupEncoderChannel(plat::Window* owner, int axis) override { Board().ConfigureBoardChannel(owner, axis); }
  void AllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets, const int32_t* correctionFlags,
                   const float* velocities) override {
    SerialStageCtlAllAxisGoTo(owner, moveFlags, targets, correctionFlags, velocities);
  }
};

// The servo drives over TCP (`ethernet` 1) or a serial line.
class AmpDriver final : public StageDriver {
 public:
  void Initialize(plat::Window* owner) override {
    // The drives are set up over the chosen connection first; the board's readout follows and is
    // the same for both connections.
    if (Tcp()) MotionControl_AmpInitialize(owner);
    else MotionControl_AmpSerialInitialize(owner);
    Board().InitBoardReadout(owner);
  }
  void Shutdown(plat::Window* owner) override {
    if (Tcp()) MotionControl_AmpShutdown();
    else MotionControl_AmpSerialShutdown(owner);
    Board().ShutdownBoardReadout(owner);
  }
  void ReadPosition(plat::Window* owner, int axis) override {
    // The board takes precedence: a drive is asked for its position only when the board does not
    // count the axis, and then over the connection in use.
    if (MotionControl_BoardCountsAxis(axis)) Board().ReadBoardPosition(owner, axis);
    else if (Tcp()) MotionControl_AmpReadPosition(owner, axis);
    else MotionControl_AmpSerialReadPosition(owner, axis);
  }
  // Only the board's readout takes a position: without it the position stays.
  void SetPosition(plat::Window* owner, int axis, float position, float yReference, int adjustX) override {
    Board().SetBoardPosition(owner, axis, position, yReference, adjustX);
  }
  void ZeroPosition(plat::Window* owner, int axis) override { ZeroHeldOrBoardAxis(owner, axis); }
  // The drive runs at the axis' active velocity.
  void SetVelocity(plat::Window* owner, int axis, float, int) override {
    // The velocity argument is not used, so a caller that wants another speed must change the
    // axis' active settings before this call; passing a new value alone has no effect.
    if (Tcp()) MotionControl_AmpSetVelocity(owner, axis);
    else MotionControl_AmpSerialSetVelocity(owner, axis);
  }
  void SendAccelerations(plat::Window* owner) override {
    if (Tcp()) {
      // Accelerations, currents and velocities go out in the same order on both connections, so a
      // setting added to one branch needs its counterpart in the other.
      MotionControl_AmpSetAllAccelerations(owner);
      MotionControl_AmpSetAllCurrents(owner);
      MotionControl_AmpSetAllVelocities(owner);
    } else {
      MotionControl_AmpSerialSetAllAccelerations(owner);
      MotionControl_AmpSerialSetAllCurrents(owner);
      MotionControl_AmpSerialSetAllVelocities(owner);
    }
  }
  // Works on the active settings themselves: the reference and the two pointers let the clamp
  // change the hold and run percentages in place. Nothing is sent here; the currents go out with
  // SendAccelerations.
  void LimitCurrents(plat::Window*, int axis) override {
    AxisMotionSettings& s = MotionControl_ActiveAxisSettings(axis);
    MotionControl_AmpClampCurrents(&s.holdCurrentPercent, &s.runCurrentPercent);
  }
  void StartJog(plat::Window* owner, int axis, float velocity, int direction) override {
    // The jog command carries its own speed, so unlike the stepper and the plug-ins no SetVelocity
    // comes before it.
    if (Tcp()) MotionControl_AmpJog(owner, axis, velocity, direction);
    else MotionControl_AmpSerialJog(owner, axis, velocity, direction);
  }
  // The drives have a separate command for changing speed, so a running jog is not started a
  // second time as it is with the other types.
  void ChangeJogSpeed(plat::Window* owner, int axis, float velocity, int direction) override {
    if (Tcp()) MotionControl_AmpChangeSpeed(owner, axis, velocity, direction);
    else MotionControl_AmpSerialChangeSpeed(owner, axis, velocity, direction);
  }
  void StopAxis(plat::Window* owner, int axis) override {
    if (Tcp()) MotionControl_AmpStopAxis(owner, axis);
    else MotionControl_AmpSerialStopAxis(owner, axis);
  }
  // Kept apart from StopAxis because the drives end a jog with a different call; for the stepper
  // and the plug-ins both lead to the same stop.
  void StopJog(plat::Window* owner, int axis) override {
    if (Tcp()) MotionControl_AmpStopJog(owner, axis);
    else MotionControl_AmpSerialStopJog(owner, axis);
  }
  void StopAll(plat::Window* owner) override {
    if (Tcp()) MotionControl_AmpStopAll(owner);
    else MotionControl_AmpSerialStopAll(owner);
  }
  int IsAxisMoving(plat::Window* owner, int axis) override {
    return Tcp() ? MotionControl_AmpIsAxisMoving(owner, axis) : MotionControl_AmpSerialIsAxisMoving(owner, axis);
  }
  void SetupAxis(plat::Window* owner, int axis) override {
    if (Tcp()) MotionControl_AmpSetupAxis(owner, axis);
    else MotionControl_AmpSerialSetupAxis(owner, axis);
  }
  // Among the drivers here, only this one overrides the limit switch-over and the emergency-stop
  // query; the other types keep the base's behaviour for both.
  void SetLimitsEnabled(plat::Window* owner, int axis, int enable) override {
    if (Tcp()) MotionControl_AmpSetLimitsEnabled(owner, axis, enable);
    else MotionControl_AmpSerialSetLimitsEnabled(owner, axis, enable);
  }
  int IsEmergencyStopActive(plat::Window* owner) override {
    return Tcp() ? MotionControl_AmpIsEmergencyStopActive(owner) : MotionControl_AmpSerialIsEmergencyStopActive(owner);
  }
  void SetupEncoderChannel(plat::Window* owner, int axis) override { Board().ConfigureBoardChannel(owner, axis); }
  // The drives clear the flag of a network axis they drop; the workers'
  // arrival check keeps the flags it was given.
  void AllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets, const int32_t* correctionFlags,
                   const float*) override {
    // The copy always takes kMaxAxes entries, so the caller's array must be that long even when
    // fewer axes are configured. The copy lives only until this call returns. The velocities are
    // left out, as the drives run at their active ones.
    std::array<int32_t, kMaxAxes> flags{};
    std::copy(moveFlags, moveFlags + kMaxAxes, flags.begin());
    if (Tcp()) MotionControl_AmpAllAxisGoTo(owner, flags.data(), targets, correctionFlags);
    else MotionControl_AmpSerialAllAxisGoTo(owner, flags.data(), targets, correctionFlags);
  }
  void Displace(plat::Window* owner, int axis, float target, float, const float* positions) override {
    // The array is indexed by axis and must hold an entry for it; only that start position is
    // passed on, and the velocity is not.
    if (Tcp()) MotionControl_AmpDisplaceAxis(owner, axis, target, positions[axis]);
    else MotionControl_AmpSerialDisplaceAxis(owner, axis, target, positions[axis]);
  }

 private:
  // Any value other than 1 means the serial line. The setting is read on every call, so it must
  // not change between Initialize and Shutdown: otherwise the shutdown would go to the connection
  // that was never opened.
  static bool Tcp() { return MotionControl_Config().ethernet == 1; }
};

// What every type shares, reached through the modules that own it.
class ProgramNeighbours final : public StageNeighbours {
 public:
  void InitBoardReadout(plat::Window* owner) override { MotionControl_InitEncoderBoardReadout(owner); }
  void ShutdownBoardReadout(plat::Window*) override { MotionControl_ShutdownEncoderBoardReadout(); }
  void ReadBoardPosition(plat::Window*, int axis) override { MotionControl_ReadCorrectedAxisPosition(axis, 0); }
  void SetBoardPosition(plat::Window*, int axis, float position, float yReference, int adjustX) override {
    MotionControl_SetEncoderBoardAxisPosition(axis, position, yReference, adjustX);
  }
  void ZeroBoardAxis(plat::Window*, int axis) override { MotionControl_ZeroEncoderBoardAxis(axis); }
  void ConfigureBoardChannel(plat::Window* owner, int axis) override {
    MotionControl_ConfigureEncoderBoardChannel(owner, axis);
  }
  void DcSetVelocity(plat::Window* owner, int axis, float velocity) override {
    DcMotor_SetVelocity(owner, axis, velocity);
  }
  // The dispatch sets the velocity first.
  void DcStartJog(plat::Window* owner, int axis, float, int direction) override {
    DcMotor_StartJog(owner, axis, direction);
  }
  void DcStopAxis(plat::Window* owner, int axis) override { DcMotor_StopAxis(owner, axis); }
  void DcStopAll(plat::Window*) override { DcMotor_StopAll(); }
  void DcAllAxisGoTo(plat::Window* owner, const int32_t* moveFlags, const float* targets,
                     const int32_t* correctionFlags, const float* velocities) override {
    DcMotor_AllAxisGoTo(owner, moveFlags, targets, correctionFlags, velocities);
  }
  void AdjustCoordinateOffset(int axis, float d) override { MotionControl_AdjustCoordinateOffset(axis, d); }
  void ShiftMachineCoordinateOffset(int axis, float d) override { MotionControl_ShiftMachineCoordinateOffset(axis, d); }
  void AbortAutoFocus() override { MotionControl_AbortAutoFocus(); }
  void AbortSliceCapture() override {
    // The pointer is loaded once into a local, so the null test and the call see the same value
    // even if another thread registers or clears the abort in between. With none registered,
    // nothing happens.
    if (void (*abort)() = gSliceCaptureAbort.load()) abort();
  }
};

// All drivers exist side by side for the life of the program, and one is picked at each call, so a
// changed controller type needs no object built or destroyed. The member none is a plain
// StageDriver, which is why that base must stay a class that can be instantiated.
struct Drivers {
  StepperDriver stepper;
  OrbitDriver orbit;
  GalilDriver galil;
  SerialPluginDriver serialPlugin;
  StageDriver none;
  AmpDriver amp;
  ProgramNeighbours neighbours;
  // Tests' recording objects, in place of the program's own.
  std::atomic<StageDriver*> testDriver{nullptr};
  // Null means the program's own object is used. Neither test pointer owns what it points to.
  std::atomic<StageNeighbours*> testNeighbours{nullptr};
};

// Built on first use, which the language makes safe when several threads arrive together, and
// independent of the order in which other files' statics are set up.
Drivers& All() {
  static Drivers drivers;
  return drivers;
}

}  // namespace

// A type outside 0-5 has no driver, recording or not.
StageDriver& MotionControl_ControllerTypeDriver() {
  // The order of the tests matters. A type outside the range returns none before the recording
  // driver is looked at; within the range, a recording driver replaces every type, including the
  // one that has no case below and would otherwise fall to default.
  Drivers& d = All();
  const int type = MotionControl_Config().controllerType;
  if (type < kControllerBuiltInStepper || type > kControllerAmpDrives) return d.none;
  if (StageDriver* test = d.testDriver.load()) return *test;
  switch (type) {
    case kControllerBuiltInStepper: return d.stepper;
    case kControllerOrbitPlugin: return d.orbit;
    case kControllerGalil: return d.galil;
    case kControllerSerialPlugin: return d.serialPlugin;
    case kControllerAmpDrives: return d.amp;
    default: return d.none;
  }
}

// A station without stage hardware drives nothing, whatever type its file
// names: no settings reach a controller and none of them is clamped to one.
StageDriver& MotionControl_Driver() {
  // Comes before the recording driver as well, so a test that reaches its driver through this
  // function must set hardwarePresent to 1.
  if (MotionControl_Config().hardwarePresent != 1) return All().none;
  return MotionControl_ControllerTypeDriver();
}

// Depends on neither the controller type nor the hardware flag, so the neighbours can be reached
// even when the driver is none.
StageNeighbours& MotionControl_Neighbours() {
  Drivers& d = All();
  if (StageNeighbours* test = d.testNeighbours.load()) return *test;
  return d.neighbours;
}

// Passing null brings the program's own drivers back. The object stays the test's, so it must
// outlive its registration. This setting is separate from the one for the neighbours, so a test
// can run a real driver against recording neighbours and see which board calls it makes.
void MotionControl_SetDriverForTest(StageDriver* driver) { All().testDriver.store(driver); }
void MotionControl_SetNeighboursForTest(StageNeighbours* neighbours) { All().testNeighbours.store(neighbours); }

// Passing null clears the abort, after which AbortSliceCapture does nothing. Each call is noted
// with whether it sets or clears, before the new pointer takes effect.
void MotionControl_SetSliceCaptureAbort(void (*abort)()) {
  App_NoteRegistration("MotionControl_SetSliceCaptureAbort", abort != nullptr);
  gSliceCaptureAbort.store(abort);
}

}  // namespace app
