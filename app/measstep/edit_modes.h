// The five independent mouse edit modes of the "Measurement Settings"
// sheet. A page's "Set" arms one with no click yet; the main window's mouse
// hook looks at the first armed one in this order, and the second click
// ends it. The measurement ROI mode is the framework's region edit.
#pragma once

#include "runtime/step_module.h"

namespace app {

struct MeasEditMode {
  int armed = 0;
  int clicks = 0;  // 0, 1 or 2
};

struct MeasEditModes {
  StepRoiEdit roi;           // the current measurement ROI (armed, corners)
  MeasEditMode laserRoi;     // the current LASER ROI
  MeasEditMode segment;      // the segment of the marker being set up
  MeasEditMode markerRoi;    // the current ROI of the marker being set up
  MeasEditMode calipers;     // the calipers line segment
};

MeasEditModes& ProgTbxMeas_EditModes();
// Loading a sheet disarms every mode: one left armed would edit the newly
// loaded step's objects with an old click count.
void ProgTbxMeas_DisarmEditModes();

// The measurement ROI mode ("Set" of the pages with ROIs): armed, no click.
void ProgTbxMeas_StartROIEditing();
// Disarmed, the current ROI put in order, shown on the current page, the
// main image redrawn.
void ProgTbxMeas_EndROIEditing();
int ProgTbxMeas_IsROIEditing();
int ProgTbxMeas_GetROIDragFlag();
void ProgTbxMeas_SetROIDragFlag(int clicks);

}  // namespace app
