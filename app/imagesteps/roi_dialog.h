// What the settings dialogs that edit one ROI and show a colour analysis
// of it share: the ROI in order, its four fields with their arrows, and
// the analysis' three values with the texts of their failures.
#pragma once

#include <vector>

#include "nxr/types.h"
#include "platform/dialogs.h"

namespace app {

// An edited ROI (left, right, top, bottom) with its sides in order, top the
// larger row.
ROI ProgTbxStep_OrderedRoi(const int* roi);

// Left and right on the first row, bottom and top on the second, each with
// its label, read-only field (fieldBase + side) and arrow (spinBase + side);
// the first row's top at (x, y).
void ProgTbxStep_AddRoiFields(std::vector<plat::DialogItem>& items, int fieldBase, int spinBase, int x, int y);
// The seven channel buttons from firstId in the order Luminance, Red,
// Green, Blue, Intensity, Hue, Saturation, `columns` to a row.
void ProgTbxStep_AddChannelButtons(std::vector<plat::DialogItem>& items, int firstId, int x, int y, int columns);
// The average, minimum and maximum rows from (x, y), each from its base id:
// the on/off box (+0), current value (+2), low (+3) and high (+4) with
// their arrows (+5, +6).
void ProgTbxStep_AddColourValueRows(std::vector<plat::DialogItem>& items, const int (&bases)[3], int x, int y);

// The colour analysis' average, minimum and maximum, in that order, with
// the dialog's text for a failed read.
struct ColourValueGetter {
  float (*get)(ImageBuffer*, int*);
  const char* failure;
};
extern const ColourValueGetter kColourValueGetters[3];

}  // namespace app
