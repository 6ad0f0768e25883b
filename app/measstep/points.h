// Points and lines that measurement tools take from the Datum and Line
// tables instead of finding them in ROIs: where a saved datum or line lies
// on the program image now, after the stage travelled since it was saved.
#pragma once

#include <array>

#include "nxr/measurement.h"
#include "nxr/types.h"

namespace app {

// The stage travel correction of one run: the current length per pixel,
// the program axis positions of X and Y in metres, and the X and Y
// direction signs.
struct MeasStageTravel {
  float scaleX = 1, scaleY = 1;
  float stageX = 0, stageY = 0;
  float signX = 1, signY = 1;
};
MeasStageTravel ProgTbxMeas_StageTravel();

// Datum `number` where it lies now; *defined 0 for a datum not defined or
// outside 1-500 (the point then is computed from an empty record).
NXR_POINT_2Df ProgTbxMeas_DatumPoint(const MeasStageTravel& travel, int number, int* defined);
// Line # `number` moved parallel to itself by the stage travel; *defined 0
// for a line not defined or outside 1-100 (an empty line then). 0 when the
// moved line could not be computed.
int ProgTbxMeas_SavedLine(const MeasStageTravel& travel, ImageBuffer* image, int number, NormalFormLine* line,
                          int* defined);

// Where the stage stood for a datum or line a tool saves now: each
// configured axis is read, then the program axis positions in metres
// (pixels while the unit is pixel) fill `metres` from the first axis. The
// number of axes filled; the others are left as they were.
int ProgTbxMeas_AxesForSaving(std::array<float, 20>& metres);
// Saves `point` (program-image pixels) as datum `number` during a run: the
// datum becomes defined with the program axis positions of the configured
// axes (each axis read first) and both angles 0; its reference point and
// reference positions stay. Nothing for a number outside 1-500.
void ProgTbxMeas_SaveDatum(int number, NXR_POINT_2Df point);

}  // namespace app
