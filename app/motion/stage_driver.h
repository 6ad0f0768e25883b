// The controllers the dispatch and the move workers route to. One driver
// object per controller type does what that type's column of the routing
// does (its own board-or-controller choices included); what every type
// shares (the encoder-board readout, the DC-motor axes, the coordinate and
// machine-coordinate offsets, the auto-focus and slice-capture aborts) is
// the neighbours object. The defaults do nothing and report 0, as a
// configured "None" or an unknown type does.
//
// Velocities reaching a driver have passed the axis' velocity limit.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace app {

class StageDriver {
 public:
  virtual ~StageDriver() = default;
  virtual void Initialize(plat::Window*) {}
  virtual void Shutdown(plat::Window*) {}
  virtual void ReadPosition(plat::Window*, int /*axis*/) {}
  virtual void SetPosition(plat::Window*, int /*axis*/, float /*position*/, float /*yReference*/, int /*adjustX*/) {}
  virtual void ZeroPosition(plat::Window*, int /*axis*/) {}
  virtual void SetVelocity(plat::Window*, int /*axis*/, float /*velocity*/, int /*fine*/) {}
  virtual void SendAccelerations(plat::Window*) {}
  virtual void LimitCurrents(plat::Window*, int /*axis*/) {}
  virtual void StartJog(plat::Window*, int /*axis*/, float /*velocity*/, int /*direction*/) {}
  virtual void ChangeJogSpeed(plat::Window*, int /*axis*/, float /*velocity*/, int /*direction*/) {}
  virtual void StopAxis(plat::Window*, int /*axis*/) {}
  virtual void StopJog(plat::Window*, int /*axis*/) {}
  virtual void StopAll(plat::Window*) {}
  virtual int IsAxisMoving(plat::Window*, int /*axis*/) { return 0; }
  virtual void SetupAxis(plat::Window*, int /*axis*/) {}
  virtual void SetLimitsEnabled(plat::Window*, int /*axis*/, int /*enable*/) {}
  virtual int IsEmergencyStopActive(plat::Window*) { return 0; }
  virtual void SetupEncoderChannel(plat::Window*, int /*axis*/) {}
  // The go-to and displacement primitives the move workers call; the
  // arrays hold 20 entries and live as long as the call.
  virtual void AllAxisGoTo(plat::Window*, const int32_t* /*moveFlags*/, const float* /*targets*/,
                           const int32_t* /*correctionFlags*/, const float* /*velocities*/) {}
  virtual void Displace(plat::Window*, int /*axis*/, float /*target*/, float /*velocity*/,
                        const float* /*positions*/) {}
};

class StageNeighbours {
 public:
  virtual ~StageNeighbours() = default;
  // Encoder-board readout.
  virtual void InitBoardReadout(plat::Window*) {}
  virtual void ShutdownBoardReadout(plat::Window*) {}
  virtual void ReadBoardPosition(plat::Window*, int /*axis*/) {}
  virtual void SetBoardPosition(plat::Window*, int /*axis*/, float /*position*/, float /*yReference*/,
                                int /*adjustX*/) {}
  virtual void ZeroBoardAxis(plat::Window*, int /*axis*/) {}
  virtual void ConfigureBoardChannel(plat::Window*, int /*axis*/) {}
  // DC-motor axes, after every type's own action.
  virtual void DcSetVelocity(plat::Window*, int /*axis*/, float /*velocity*/) {}
  virtual void DcStartJog(plat::Window*, int /*axis*/, float /*velocity*/, int /*direction*/) {}
  virtual void DcStopAxis(plat::Window*, int /*axis*/) {}
  virtual void DcStopAll(plat::Window*) {}
  virtual void DcAllAxisGoTo(plat::Window*, const int32_t* /*moveFlags*/, const float* /*targets*/,
                             const int32_t* /*correctionFlags*/, const float* /*velocities*/) {}
  // Offsets that follow a set or zeroed position (d: old minus new).
  virtual void AdjustCoordinateOffset(int /*axis*/, float /*d*/) {}
  virtual void ShiftMachineCoordinateOffset(int /*axis*/, float /*d*/) {}
  virtual void AbortAutoFocus() {}
  virtual void AbortSliceCapture() {}
};

// The driver of the configured controller type (types outside 0-5 get the
// do-nothing driver), or the do-nothing driver on a station without stage
// hardware, and the neighbours.
StageDriver& MotionControl_Driver();
// The configured type's driver whatever the hardware flag, for the start-up
// and shut-down of the controller, which look at the flag themselves (a
// plug-in says that no hardware is present).
StageDriver& MotionControl_ControllerTypeDriver();
StageNeighbours& MotionControl_Neighbours();

// Test seams: a recording driver in place of the configured type's, and
// recording neighbours; nullptr puts the program's own back.
void MotionControl_SetDriverForTest(StageDriver* driver);
void MotionControl_SetNeighboursForTest(StageNeighbours* neighbours);

}  // namespace app
