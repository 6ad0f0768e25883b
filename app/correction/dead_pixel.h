// Dead-pixel correction: the map of sensor pixels that stay bright in a dark
// frame, found once by the calibration (command 750), kept in
// "qnZoZuza.dpc" in the root folder and used to repair every frame of the
// same size (the first of the frame filters).
//
// Threads: the calibration, the file and the dialog run on the GUI thread
// while live video is off. The repair runs on whichever thread delivers a
// frame; the map is read and replaced under one lock, so a repair never
// sees a map being freed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

struct ImageBuffer;

namespace app {

void DeadPixelCorrection_Calibrate();
// Writes "qnZoZuza.dpc" through the safe save when a map is enabled; the old
// file stays when none is.
void DeadPixelCorrection_WriteFile();
// Leaves the correction off unless the file is whole: line 6 non-zero, the
// length of line 7 positive and followed by that many lines.
void DeadPixelCorrection_ReadFile();
void DeadPixelCorrection_ReadAtStartup();
void DeadPixelCorrection_Shutdown(plat::Window* owner);
// 1 from the opening of the calibration dialog until its dark frame is in,
// so that frame reaches the calibration unfiltered.
int DeadPixelCorrection_IsCalibrating();
// Repairs a frame whose size matches the map; silent whatever happens. The
// capture option is the frame filters' test (FrameFilters_ApplyDeadPixelCorrection).
void DeadPixelCorrection_RepairFrame(ImageBuffer* image);

// The calibration's threshold: a pixel whose brightest channel exceeds it in
// the dark frame is dead (0-255, 30 at start-up; the complete setup keeps it).
int DeadPixelCorrection_GetMaxChannelIntensity();
void DeadPixelCorrection_SetMaxChannelIntensity(int value);

// The parameters dialog (dialogs.cpp): 1 for OK, 0 for Cancel.
int DeadPixelCorrection_ShowParametersDialog(plat::Window* owner);

// What the map holds (tests and the Program Toolbox, which hands it to its
// working image at the start of a run).
struct DeadPixelMapView {
  int enabled = 0;
  std::vector<std::uint8_t> map;
};
DeadPixelMapView DeadPixelCorrection_Map();
std::string DeadPixelCorrection_FilePath();

}  // namespace app
