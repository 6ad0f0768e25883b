// Internal operations shared between the plug-in's export files.
#pragma once

#include "stage/stage_interface.h"

namespace serialstage {

// Sends the motion-status command for every axis until each reports idle
// (or the wait limit passes: a box and kStatusWaitLimit). 0 when idle.
int PollForIdle(plat::Window* owner);

// The position read of ReadEncodersSingleAxis, without the boundary guard.
int ReadEncoder(plat::Window* owner, int axis, StageUnits units, float* position);

// SetSingleAxisVelocity without the boundary guard.
int SetVelocity(plat::Window* owner, int axis, float velocity);

}  // namespace serialstage
