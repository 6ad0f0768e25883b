/*
 * Gives the image steps' settings dialogs one opening and closing sequence, mouse handling for the
 * ROI being edited, and builders for the rows of controls they have in common. A dialog supplies
 * its own parts as function pointers, and the shared procedure calls them at fixed points around
 * placing, redrawing and forgetting the dialog. The builders append to the caller's item list and
 * derive each control id from a base id, so a dialog's id ranges must leave room for the offsets
 * used here.
 */
#include "imagesteps/roi_dialog.h"

#include <algorithm>
#include <utility>

#include "display/display.h"
#include "nxr/color.h"
#include "platform/messages.h"

namespace app {

// The memory, dialog, show, notify and command parts are used without a null check, so each dialog
// must set them; the other hooks may stay null.
std::intptr_t ProgTbxStep_SettingsDialogProc(const StepSettingsDialogParts& parts, plat::Window* d, unsigned message,
                                             plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      // The window pointer is set right after placing, so show, the redraw and opened already find
      // the dialog marked as open.
      ProgTbxStep_PlaceSettingsDialog(d, *parts.memory);
      *parts.dialog = d;
      parts.show(d);
      if (parts.layoutImageView) Display_LayoutImageView(0, 0);
      Display_RefreshImage();
      if (parts.opened) parts.opened(d);
      return 1;
    case plat::kWmDestroy:
      // Closing still sees the window pointer set, while closed and released see it null. Clearing
      // it before the redraw lets the display be drawn as without a dialog.
      if (parts.closing) parts.closing(d);
      ProgTbxStep_ForgetSettingsDialog(d, *parts.memory);
      *parts.dialog = nullptr;
      if (parts.closed) parts.closed(d);
      Display_RefreshImage();
      if (parts.released) parts.released(d);
      return 0;
    case plat::kWmNotify: return parts.notify(d, lParam);
    case plat::kWmCommand: return parts.command(d, plat::LoWord(wParam), plat::HiWord(wParam));
    default: return 0;
  }
}

int ProgTbxStep_RoiDialogMouse(plat::Window* d, bool open, StepRoiEdit& edit, unsigned message, plat::WParam wParam,
                               plat::LParam lParam, void (*showRoi)(plat::Window* d), void (*drawn)(plat::Window* d)) {
  if (!open || d == nullptr) return 0;
  // A message the edit does not take is left to the caller, and neither callback runs.
  if (!ProgTbxStep_RoiEditMouse(edit, message, wParam, lParam)) return 0;
  if (message == plat::kWmLButtonDown) showRoi(d);
  // While the edit is still armed the message is only consumed; drawn waits until the edit has
  // disarmed itself.
  if (!edit.armed) drawn(d);
  return 1;
}

// Result order is left, top, right, bottom. Left 200, right 50, top 10 and bottom 90 become {50,
// 90, 200, 10}.
ROI ProgTbxStep_OrderedRoi(const int* roi) {
  return {std::min(roi[kRoiLeft], roi[kRoiRight]), std::max(roi[kRoiTop], roi[kRoiBottom]),
          std::max(roi[kRoiLeft], roi[kRoiRight]), std::min(roi[kRoiTop], roi[kRoiBottom])};
}

void ProgTbxStep_AddRoiFields(std::vector<plat::DialogItem>& items, int fieldBase, int spinBase, int x, int y) {
  using namespace plat;
  const std::pair<int, const char*> sides[4] = {
      {kRoiLeft, "Left      :"}, {kRoiRight, "Right    :"}, {kRoiBottom, "Bottom :"}, {kRoiTop, "Top      :"}};
  for (int i = 0; i < 4; ++i) {
    // Ids follow the side's constant, not the place on screen: i = 2 is the bottom side, at x and
    // y + 18.
    const int left = x + 76 * (i % 2), top = y + 18 * (i / 2), side = sides[i].first;
    for (const DialogItem& item : {LeftText(-1, sides[i].second, left, top + 2, 28, 10),
                                   EditBox(fieldBase + side, "", left + 30, top, 32, 12, kEsReadOnly),
                                   UpDown(spinBase + side, left + 62, top, 10, 12)})
      items.push_back(item);
  }
}

// Needs columns of at least 1, as it divides by it. With 4 columns Hue (i = 5) lands at x + 56, y
// + 12. Only the first button starts a group, which makes the seven exclusive.
void ProgTbxStep_AddChannelButtons(std::vector<plat::DialogItem>& items, int firstId, int x, int y, int columns) {
  static const char* const kNames[] = {"Luminance", "Red", "Green", "Blue", "Intensity", "Hue", "Saturation"};
  for (int i = 0; i < 7; ++i)
    items.push_back(plat::RadioButton(firstId + i, kNames[i], x + 56 * (i % columns), y + 12 * (i / columns), 54, 10,
                                      i == 0 ? plat::kWsGroup : 0));
}

// Uses offsets 0 and 2 to 6 of each base, so bases must lie at least 7 apart.
void ProgTbxStep_AddColourValueRows(std::vector<plat::DialogItem>& items, const int (&bases)[3], int x, int y) {
  using namespace plat;
  static const char* const kNames[3] = {"Average:", "Minimum:", "Maximum:"};
  for (int t = 0; t < 3; ++t) {
    const int top = y + 15 * t, base = bases[t];
    for (const DialogItem& item :
         {CheckBox(base, kNames[t], x, top + 1, 60, 10), EditBox(base + 2, "", x + 64, top, 36, 12, kEsReadOnly),
          EditBox(base + 3, "", x + 110, top, 32, 12, kEsNumber), UpDown(base + 5, x + 142, top, 10, 12),
          EditBox(base + 4, "", x + 164, top, 32, 12, kEsNumber), UpDown(base + 6, x + 196, top, 10, 12)})
      items.push_back(item);
  }
}

// Same order as the rows above, so one index serves both.
const ColourValueGetter kColourValueGetters[3] = {
    {NXR_ColorAnalysisGetAverage, "Error getting the Color Analysis average value."},
    {NXR_ColorAnalysisGetMin, "Error getting the Color Analysis minimum value."},
    {NXR_ColorAnalysisGetMax, "Error getting the Color Analysis maximum value."}};

}  // namespace app
