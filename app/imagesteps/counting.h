// The Counting & Sizing step (kind 10): what its run and its dialog's
// preview compute alike on an image's blob analysis (the adaptive
// thresholds, the morphology, the value of each of the 21 results) and the
// run's own parts: the judging, the datum outputs and the object list file.
// The dialog, its preview and its "Current" column are counting_dialog.cpp.
#pragma once

#include <functional>

#include "nxr/types.h"
#include "platform/window.h"
#include "toolbox/step_settings.h"

namespace app {

// Where an analysis reports a failed library call: a step error during a
// run, a message box in the dialog.
using CnsReport = std::function<void(const char* text)>;

// One side's threshold from the grey levels of `roi` {left, top, right,
// bottom}: the value at the percentile, bounded by the limit when its flag
// is set (side 0 a floor, 1 a ceiling). Failures go to a step error while a
// program runs, else to an "ERROR!" box owned by `owner`; the threshold is
// then what the library gave (0 after a failed calculation).
float ProgTbxStep_CnsComputeAdaptiveThresholds(plat::Window* owner, ImageBuffer* image, const int roi[4], int channel,
                                               float percentile, int limitFlag, int side, float limit);

// Erosion and dilation as the step's flags ask, then the recomputation;
// each failure is reported as "<kind> error: error ...". 1 when every call
// succeeded.
struct CnsMorphology;
int CountingAndSizing_Morph(ImageBuffer* image, const CnsMorphology& m, const char* kind, const CnsReport& report);

// The value of result `row` (0-20) from the image's objects, in the image's
// units, before K. A failed call is reported and the row keeps 0.
double CountingAndSizing_RowValue(ImageBuffer* image, int row, const CnsReport& report);

// Writes "<folder>/<name>-<n>.TXT" from the image's objects for step
// `index`; failures are step errors. The number is used up whatever happens.
void ProgTbxStep_SaveAllObjects(ImageBuffer* image, int index);

}  // namespace app
