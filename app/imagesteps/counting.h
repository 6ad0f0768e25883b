// The Counting & Sizing step (kind 10): what its run and its dialog's
// preview compute alike on an image's blob analysis (the adaptive
// thresholds, the value of each of the 21 results) and the run's own parts:
// the judging, the datum outputs and the object list file. The analysis
// itself, with the morphology, is the one the Counting & Sizing window runs
// too (toolwindows/counting_analysis.h). The dialog, its preview and its
// "Current" column are counting_dialog.cpp.
#pragma once

#include "nxr/types.h"
#include "platform/window.h"
#include "runtime/step_settings.h"
#include "toolwindows/counting_analysis.h"

namespace app {

// One side's threshold from the grey levels of `roi` {left, top, right,
// bottom}: the value at the percentile, bounded by the limit when its flag
// is set (side 0 a floor, 1 a ceiling). Failures go to a step error while a
// program runs, else to an "ERROR!" box owned by `owner`; the threshold is
// then what the library gave (0 after a failed calculation).
float ProgTbxStep_CnsComputeAdaptiveThresholds(plat::Window* owner, ImageBuffer* image, const int roi[4], int channel,
                                               float percentile, int limitFlag, int side, float limit);

// The value of result `row` (0-20) from the image's objects, in the image's
// units, before K. A failed call is reported and the row keeps 0.
double CountingAndSizing_RowValue(ImageBuffer* image, int row, const CnsReport& report);

// Writes "<folder>/<name>-<n>.TXT" from the image's objects for step
// `index`; failures are step errors. The number is used up whatever happens.
void ProgTbxStep_SaveAllObjects(ImageBuffer* image, int index);

}  // namespace app
