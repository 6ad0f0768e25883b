// The 2D XY stage map: grid points measured over the stage's travel
// (nominal and reached X/Y), two Kriging interpolators built from them, and
// the X/Y correction they give at any stage position. The corrected
// read-out (encoder_readout.cpp) applies it; it is only valid in machine
// coordinates, which the start-up homing (startup_homing.cpp) sets up.
//
// Threads: loading, freeing and the active flag's writers belong to the GUI
// thread; the correction is also called by the move workers, which read a
// map only while it is active.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

// Reads a "*.2dxymap" file and builds the map; its messages go to owner.
// Does nothing unless motion control has at least 2 axes and the file
// exists and opens.
void MotionControl_LoadStageMap2D(plat::Window* owner, const std::string& path);
// "qnZoZuza.2dxymap" in the program's root folder, at start-up.
void MotionControl_LoadDefaultStageMap2D(plat::Window* owner);
// Frees what a map holds (when its file's enabled line was 1); the active
// flag stays as it is.
void MotionControl_FreeStageMap2D();
// The correction at a stage position (current linear unit) in the current
// linear unit; (0, 0) when no map is active or an interpolation fails.
void MotionControl_GetStageMap2DCorrection(float x, float y, float* dx, float* dy);
int MotionControl_IsStageMap2DActive();
void MotionControl_SetStageMap2DActive(int active);
// The open-file dialog for another map; a map that becomes active is
// remembered as the map path.
void MotionControl_BrowseStageMap2D(plat::Window* owner);
// The file of the active map, for "Reactivate" (empty when none).
std::string MotionControl_GetStageMap2DPath();
void MotionControl_SetStageMap2DPath(const std::string& path);

// What the last correction computed, for the motion diagnostics: the stage
// position in metres, the grid position before clamping, and the shown
// correction (current units times the display multipliers).
struct StageMap2DReport {
  float stage[2] = {}, grid[2] = {}, correction[2] = {};
};
StageMap2DReport MotionControl_GetStageMap2DReport();

}  // namespace app
