// The pattern every page of the "Measurement Settings" sheet follows: its
// message handling, shared controls and template registration.
#include <algorithm>

#include "common/help.h"
#include "common/session.h"
#include "display/display.h"
#include "measstep/edit_modes.h"
#include "measstep/ids.h"
#include "measstep/pages.h"
#include "measstep/sheet.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/step_record.h"

namespace app {

// Handles the messages that the sheet's pages have in common and builds the controls they share. A
// page passes its messages either to the hook-driven entry, which tries the page's own command and
// arrow handlers first and then continues here, or straight to this function after its own
// handling. State that outlives a page window, such as the active page and the write-back flag, is
// kept in the sheet state. On activation the page is recorded as current before its refresh runs.
// On leaving, the shared edits are read before the tolerances are checked.
std::intptr_t ProgTbxMeas_CommonPageMessage(plat::Window* page, int index, unsigned message, plat::WParam wParam,
                                            plat::LParam lParam, void (*refresh)(plat::Window* page)) {
  MeasurementSheetState& s = ProgTbxMeas_Sheet();
  switch (message) {
    case plat::kWmInitDialog: ProgTbxMeas_CreateSheetButtons(page); return 1;
    case plat::kWmDestroy:
      // The pointer is cleared only if it still refers to this page, so destroying one page does
      // not lose track of another that has become current.
      if (s.currentPage == page) s.currentPage = nullptr;
      ProgTbxMeas_ApplyPageSettings(page);
      ProgTbxMeas_DestroySheetButtons();
      return 0;
    case plat::kWmCommand: return ProgTbxMeas_SheetButton(page, plat::LoWord(wParam));
    // Notifications go on to the second switch below, while the other messages are finished within
    // this one.
    case plat::kWmNotify: break;
    default: return 0;
  }
  const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  if (!header) return 0;
  switch (header->code) {
    case plat::kPsnSetActive:
      s.currentPage = page;
      s.activePage = index;
      if (refresh) refresh(page);
      Display_RefreshImage();
      break;
    case plat::kPsnKillActive:
      ProgTbxMeas_ReadTraceWidthPage(page);
      ProgTbxMeas_CheckTolerances(page);
      break;
    case plat::kPsnReset:
    // Cancelling clears the flag and nothing more. Changes already made to the sheet state are not
    // undone here.
    case plat::kPsnQueryCancel: s.writeBack = 0; break;
    case plat::kPsnHelp: App_ShowHelp(page, 11, 0); break;
    default: return 0;
  }
  // A dialog procedure hands back the result of a notification through this slot and returns 1 to
  // say it is set. Zero lets the sheet go on, so the tolerance check above does not keep the user
  // on the page.
  plat::SetWindowLongPtr(page, plat::kDwlMsgResult, 0);
  return 1;
}

std::intptr_t ProgTbxMeas_PageMessage(plat::Window* page, int index, unsigned message, plat::WParam wParam,
                                      plat::LParam lParam, const MeasPageHooks& hooks) {
  if (message == plat::kWmCommand) {
    const int id = static_cast<int>(plat::LoWord(wParam));
    // The page's edits are read and the message then falls through to the common handler, where
    // the button itself is processed. Returning 1 here would swallow the click.
    if (id == kMeasSheetOk || id == kMeasSheetOkAll) {
      if (hooks.read) hooks.read(page);
    } else if (hooks.command && hooks.command(page, id, static_cast<int>(plat::HiWord(wParam)))) {
      return 1;
    }
  }
  if (message == plat::kWmNotify && lParam) {
    const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code == plat::kUdnDeltaPos && hooks.spin &&
        hooks.spin(page, static_cast<int>(header->idFrom), ProgTbxMeas_ArrowStep(lParam))) {
      // The page wrote the value: the control's own move is refused.
      plat::SetWindowLongPtr(page, plat::kDwlMsgResult, 1);
      return 1;
    }
    // The page's own fields are read first, and the common handler then reads the shared ones and
    // checks the tolerances. There is no return, because both halves are needed.
    if (header->code == plat::kPsnKillActive && hooks.read) hooks.read(page);
  }
  return ProgTbxMeas_CommonPageMessage(page, index, message, wParam, lParam, hooks.refresh);
}

// An id that has no control on the page is skipped, so a caller may list more ids than the page
// has.
void ProgTbxMeas_EnableControls(plat::Window* page, std::initializer_list<int> ids, bool enable) {
  for (int id : ids)
    if (plat::Window* control = plat::GetDlgItem(page, id)) plat::EnableWindow(control, enable);
}

void ProgTbxMeas_CheckControl(plat::Window* page, int id, bool checked) {
  plat::CheckDlgButton(page, id, checked ? plat::kBstChecked : plat::kBstUnchecked);
}

// Only the sign of the delta is used, so a faster repeat still moves by one: a delta of -5 gives 1
// and a delta of 5 gives -1.
int ProgTbxMeas_ArrowStep(plat::LParam lParam) {
  // An up-down with its default range counts down on its up arrow.
  return reinterpret_cast<const plat::NmUpDown*>(lParam)->delta <= 0 ? 1 : -1;
}

std::vector<plat::DialogItem> ProgTbxMeas_DefineRoiItems(int x, int y) {
  using namespace plat;
  std::vector<DialogItem> items = {GroupBox(kMeasRoiGroup, "Define ROI", x, y, 120, 96)};
  struct Side {
    int label;
    const char* text;
    int edit, spin;
  };
  const Side sides[] = {{kMeasRoiLeftLabel, "Left", kMeasRoiLeft, kMeasRoiLeftSpin},
                        {kMeasRoiRightLabel, "Right", kMeasRoiRight, kMeasRoiRightSpin},
                        {kMeasRoiBottomLabel, "Bottom", kMeasRoiBottom, kMeasRoiBottomSpin},
                        {kMeasRoiTopLabel, "Top", kMeasRoiTop, kMeasRoiTopSpin}};
  for (int i = 0; i < 4; ++i) {
    const Side& side = sides[i];
    // Rows are 15 units apart. With y = 4 they start at 16, 31, 46 and 61, and the last ends at
    // 73, above the buttons at 80.
    const int row = y + 12 + 15 * i;
    items.push_back(LeftText(side.label, side.text, x + 6, row + 2, 60, 10));
    // The side edits are read-only, so the page needs no code for typing in them. The arrows
    // beside them change the values.
    items.push_back(EditBox(side.edit, "", x + 68, row, 34, 12, kEsReadOnly));
    items.push_back(UpDown(side.spin, x + 102, row, 10, 12));
  }
  items.push_back(PushButton(kMeasRoiSet, "Set", x + 6, y + 76, 44, 14));
  items.push_back(PushButton(kMeasRegistration, "Registration", x + 54, y + 76, 60, 14));
  return items;
}

std::vector<plat::DialogItem> ProgTbxMeas_ToleranceItems(int y) {
  using namespace plat;
  return {GroupBox(kMeasTolerancesGroup, "Measurement tolerances", 7, y, 413, 40),
          LeftText(kMeasMaximumLabel, "Maximum value:", 13, y + 11, 130, 10),
          EditBox(kMeasMaximum, "", 13, y + 22, 80, 12),
          LeftText(kMeasNominalLabel, "Nominal value:", 148, y + 11, 130, 10),
          EditBox(kMeasNominal, "", 148, y + 22, 80, 12),
          LeftText(kMeasMinimumLabel, "Minimum value:", 283, y + 11, 130, 10),
          EditBox(kMeasMinimum, "", 283, y + 22, 80, 12)};
}

// The check state is read back from the control, so the box must already have changed by the time
// its click arrives. False tells the caller that the id is not one of the shared ones.
bool ProgTbxMeas_SharedControlClicked(plat::Window* page, int id) {
  switch (id) {
    case kMeasDisplayResult:
      ProgTbxMeas_Sheet().displayResult = plat::IsDlgButtonChecked(page, id) == plat::kBstChecked ? 1 : 0;
      return true;
    case kMeasRoiSet: ProgTbxMeas_StartROIEditing(); return true;
    case kMeasRegistration: ProgTbxMeas_EditRegistration(page); return true;
    case kMeasOutput: ProgTbxMeas_EditOutputs(page); return true;
    default: return false;
  }
}

// The same index picks the caption and the template name, so the two tables must list the pages in
// the same order.
void ProgTbxMeas_RegisterPage(int index, std::vector<plat::DialogItem> items) {
  plat::DialogTemplate t;
  t.caption = kMeasPageCaptions[index];
  t.cx = kMeasPageWidth;
  t.cy = kMeasPageHeight;
  t.items = std::move(items);
  plat::RegisterDialogTemplate(kMeasPageTemplates[index], std::move(t));
}

// The row's y is used as it stands and is not relative to a group. Labels sit 2 units lower so
// that their text lines up with the text in the edits.
void ProgTbxMeas_AddNumberRows(std::vector<plat::DialogItem>& items, const MeasNumberRow* rows, std::size_t count,
                               int x, int labelWidth, int editX, int editWidth) {
  for (std::size_t i = 0; i < count; ++i) {
    const MeasNumberRow& r = rows[i];
    items.push_back(plat::LeftText(r.label, r.text, x, r.y + 2, labelWidth, 10));
    items.push_back(plat::EditBox(r.edit, "", editX, r.y, editWidth, 12, r.style));
    items.push_back(plat::UpDown(r.spin, editX + editWidth, r.y, 10, 12));
  }
}

}  // namespace app
