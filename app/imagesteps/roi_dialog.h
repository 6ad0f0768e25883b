// What the image steps' settings dialogs share: the message procedure
// around their own parts, the mouse on the ROI they edit, the ROI in order,
// its four fields with their arrows, and the colour analysis' three values
// with the texts of their failures.
#pragma once

#include <cstdint>
#include <vector>

#include "nxr/types.h"
#include "platform/dialogs.h"
#include "runtime/step_module.h"

namespace app {

// A settings dialog's own parts, called around what every one does: placing
// the dialog at its opening and forgetting it at its end, keeping its window
// while it is open, and redrawing the display after both.
struct StepSettingsDialogParts {
  StepDialogMemory* memory = nullptr;
  plat::Window** dialog = nullptr;            // the open dialog, null once it ended
  void (*show)(plat::Window* d) = nullptr;    // fills the fields at the opening
  bool layoutImageView = false;               // dialogs that edit on the image lay the view out again
  void (*opened)(plat::Window* d) = nullptr;  // after the display redrew at the opening
  void (*closing)(plat::Window* d) = nullptr;   // before the dialog is forgotten
  void (*closed)(plat::Window* d) = nullptr;    // once forgotten, before the display redraws
  void (*released)(plat::Window* d) = nullptr;  // after the display redrew at the end
  std::intptr_t (*notify)(plat::Window* d, plat::LParam lParam) = nullptr;
  std::intptr_t (*command)(plat::Window* d, int id, int code) = nullptr;
};
std::intptr_t ProgTbxStep_SettingsDialogProc(const StepSettingsDialogParts& parts, plat::Window* d, unsigned message,
                                             plat::WParam wParam, plat::LParam lParam);

// A main-window mouse message for the ROI an open dialog `d` edits: the
// first corner's click rewrites the ROI's fields (`showRoi`), and once the
// ROI is drawn the dialog takes up its controls again (`drawn`). 1 when
// consumed.
int ProgTbxStep_RoiDialogMouse(plat::Window* d, bool open, StepRoiEdit& edit, unsigned message, plat::WParam wParam,
                               plat::LParam lParam, void (*showRoi)(plat::Window* d), void (*drawn)(plat::Window* d));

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
