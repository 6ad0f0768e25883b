// The two small dialogs of the Counting & Sizing settings: the adaptive
// threshold of one side, which edits the settings dialog's working copy at
// once so that the preview follows, and the object list's folder and name.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/folders.h"
#include "common/help.h"
#include "display/display.h"
#include "imagesteps/counting_dialog.h"
#include "imagesteps/ids_counting.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/step_module.h"

namespace app {
namespace {

// The format must consume exactly one double. Taking the value as a double parameter matters for
// callers that pass an int: 7 is converted before it reaches snprintf and gives "7.00". Longer
// text is cut to fit the buffer.
std::string Printf(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// ---- adaptive threshold of one side -----------------------------------------------

struct AdaptiveState {
  // A single static instance serves both sides, so one such dialog can be open at a time. The
  // three saved values belong to the side chosen at opening, and filling is 1 while the code
  // itself writes a control.
  StepDialogMemory memory;
  int side = 0;
  float percentile = 0, limit = 0;  // as the dialog found them, for Cancel
  int limitFlag = 0;
  int filling = 0;
};
AdaptiveState& A() {
  static AdaptiveState state;
  return state;
}

// These six accessors pick the side from A().side on each call, so the side has to be set before
// any of them is used.
float Percentile() { return A().side ? ProgTbxStep_CnsGetUpperPercentile() : ProgTbxStep_CnsGetLowerPercentile(); }
void SetPercentile(float v) { A().side ? ProgTbxStep_CnsSetUpperPercentile(v) : ProgTbxStep_CnsSetLowerPercentile(v); }
int LimitFlag() { return A().side ? ProgTbxStep_CnsGetUpperLimitFlag() : ProgTbxStep_CnsGetLowerLimitFlag(); }
void SetLimitFlag(int f) { A().side ? ProgTbxStep_CnsSetUpperLimitFlag(f) : ProgTbxStep_CnsSetLowerLimitFlag(f); }
float Limit() { return A().side ? ProgTbxStep_CnsGetUpperLimit() : ProgTbxStep_CnsGetLowerLimit(); }
void SetLimit(float v) { A().side ? ProgTbxStep_CnsSetUpperLimit(v) : ProgTbxStep_CnsSetLowerLimit(v); }

// Setting an edit's text can raise the same change notification as typing. While filling is set,
// AdaptiveProc swallows commands, so the rounded display text is not parsed back: a percentile of
// 2.346 shows as "2.35" but stays 2.346 in the working copy.
void SetField(plat::Window* d, int id, const std::string& text) {
  A().filling = 1;
  plat::SetDlgItemText(d, id, text);
  A().filling = 0;
}

// Goes by the flag in the working copy and not by the check box, so the flag must be stored before
// this is called.
void EnableLimit(plat::Window* d) {
  for (int id : {kCnsAdLimitLabel, kCnsAdLimit, kCnsAdLimitSpin})
    if (plat::Window* c = plat::GetDlgItem(d, id)) plat::EnableWindow(c, LimitFlag() != 0);
}

// Edits go straight to the settings dialog's working copy and the image is redrawn after each one.
// OK therefore only closes, while Cancel has to put the saved values back.
std::intptr_t AdaptiveProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog: {
      ProgTbxStep_PlaceSettingsDialog(d, A().memory);
      const bool upper = A().side == 1;
      // The template carries the lower side's wording, so the texts are set at each opening to
      // suit the side.
      SetField(d, kCnsAdPercentileLabel, upper ? "Upper Threshold Percentile Value (0-100):" : "Lower Threshold Percentile Value (0-100):");
      SetField(d, kCnsAdLimitFlag, upper ? "Set Absolute Upper Limit" : "Set Absolute Lower Limit");
      SetField(d, kCnsAdLimitLabel, upper ? "Threshold Absolute Upper Limit (0-255):" : "Threshold Absolute Lower Limit (0-255):");
      SetField(d, kCnsAdPercentile, Printf("%.2f", Percentile()));
      SetField(d, kCnsAdLimit, Printf("%.1f", Limit()));
      plat::CheckDlgButton(d, kCnsAdLimitFlag, LimitFlag() ? 1 : 0);
      EnableLimit(d);
      return 1;
    }
    case plat::kWmDestroy:
      ProgTbxStep_ForgetSettingsDialog(d, A().memory);
      // Runs after OK and Cancel alike. Cancel restores the values without redrawing, so this
      // refresh is what brings the image back in line.
      Display_RefreshImage();
      return 0;
    case plat::kWmLButtonDown:
    case plat::kWmRButtonDown:
    case plat::kWmMButtonDown: return 1;
    case plat::kWmNotify: {
      int id = 0;
      const int step = ProgTbxStep_SpinStep(lParam, &id);
      if (step == 0) return 0;
      if (id == kCnsAdPercentileSpin) {
        // Steps from the text in the field, dropping its fraction: "12.75" with a step of 1 gives
        // 13, shown as "13.00". Empty text counts as 0, and the clamp keeps the result within 0 to
        // 100.
        const int v = std::clamp(std::atoi(plat::GetDlgItemText(d, kCnsAdPercentile).c_str()) + step, 0, 100);
        SetPercentile(static_cast<float>(v));
        SetField(d, kCnsAdPercentile, Printf("%.2f", v));
      } else if (id == kCnsAdLimitSpin) {
        const int v = std::clamp(std::atoi(plat::GetDlgItemText(d, kCnsAdLimit).c_str()) + step, 0, 255);
        SetLimit(static_cast<float>(v));
        SetField(d, kCnsAdLimit, Printf("%.1f", v));
      } else {
        return 0;
      }
      Display_RefreshImage();
      // A dialog procedure hands back a notification's result through this slot. Nonzero tells the
      // up-down control not to move its own position, since the field's text is what counts.
      plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmCommand: {
      const int id = plat::LoWord(wParam);
      // Ignores commands caused by SetField, not by the user.
      if (A().filling) return 1;
      switch (id) {
        case kCnsAdPercentile:
        case kCnsAdLimit:
          // Other notifications of the edits, such as focus changes, are consumed here. A change
          // is parsed at each keystroke, so typing 12 applies 1 first and then 12; text that
          // starts with no number gives 0.
          if (plat::HiWord(wParam) != plat::kEnChange) return 1;
          (id == kCnsAdPercentile ? SetPercentile : SetLimit)(
              static_cast<float>(std::atof(plat::GetDlgItemText(d, id).c_str())));
          Display_RefreshImage();
          return 1;
        case kCnsAdLimitFlag:
          // Flips the stored flag instead of reading the box; both start equal because
          // initialisation sets the box from this flag.
          SetLimitFlag(LimitFlag() ? 0 : 1);
          EnableLimit(d);
          Display_RefreshImage();
          return 1;
        case plat::kIdOk: plat::EndDialog(d, 1); return 1;
        case plat::kIdCancel:
          // Must come before the dialog closes, so that the refresh on destruction draws the
          // restored values.
          SetPercentile(A().percentile), SetLimitFlag(A().limitFlag), SetLimit(A().limit);
          plat::EndDialog(d, 0);
          return 1;
        case kCnsHelp: App_ShowHelp(d, 0, 0); return 1;
        default: return 0;
      }
    }
    default: return 0;
  }
}

// ---- the object list's folder and name ---------------------------------------------

struct SaveAllState {
  // The strings carry values in before the dialog opens and out after OK.
  StepDialogMemory memory;
  std::string folder, name;  // the exchange with the settings dialog
};
SaveAllState& F() {
  static SaveAllState state;
  return state;
}

// Each field holds at most 2047 characters.
std::string Field(plat::Window* d, int id) { return plat::GetDlgItemText(d, id).substr(0, 2047); }

// Unlike the adaptive dialog, this one changes nothing in its exchange strings until OK, so Cancel
// has nothing to undo.
std::intptr_t SaveAllProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog:
      ProgTbxStep_PlaceSettingsDialog(d, F().memory);
      plat::SetDlgItemText(d, kCnsSaDirectory, F().folder);
      plat::SetDlgItemText(d, kCnsSaName, F().name);
      plat::CheckDlgButton(d, kCnsSaTxt, 1);
      return 1;
    case plat::kWmDestroy:
      ProgTbxStep_ForgetSettingsDialog(d, F().memory);
      Display_RefreshImage();
      return 0;
    case plat::kWmLButtonDown:
    case plat::kWmRButtonDown:
    case plat::kWmMButtonDown: return 1;
    case plat::kWmCommand:
      switch (plat::LoWord(wParam)) {
        case kCnsSaBrowse: {
          plat::BrowseFolderRecord record;
          record.owner = d;
          record.title = "Select Directory:";
          // A cancelled browse or an empty path leaves the field alone. A chosen folder is also
          // remembered in the misc folder at once, even if this dialog is then cancelled.
          if (plat::BrowseForFolder(record) && !record.path.empty()) {
            plat::SetDlgItemText(d, kCnsSaDirectory, record.path);
            App_Folders().misc = record.path;
          }
          return 1;
        }
        case plat::kIdOk:
          F().folder = Field(d, kCnsSaDirectory), F().name = Field(d, kCnsSaName);
          plat::EndDialog(d, 1);
          return 1;
        case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
        case kCnsHelp: App_ShowHelp(d, 0, 0); return 1;
        default: return 0;
      }
    default: return 0;
  }
}

}  // namespace

int ProgTbxStep_ShowCnsAdaptiveThresholdingSettings(plat::Window* owner, int side) {
  // The side is fixed first because the three reads that follow, which save the values for Cancel,
  // depend on it. Any value other than 1 means the lower side.
  A().side = side == 1 ? 1 : 0;
  A().percentile = Percentile(), A().limitFlag = LimitFlag(), A().limit = Limit();
  return static_cast<int>(plat::DialogBox(nullptr, kCnsAdaptiveDialog, owner, &AdaptiveProc));
}

int ProgTbxStep_ShowCnsSaveAllObjectsSettings(plat::Window* owner, std::string& folder, std::string& name) {
  F().folder = folder, F().name = name;
  // Only a result of 1 copies the strings back; with any other, the caller's folder and name stay
  // as they were.
  if (plat::DialogBox(nullptr, kCnsSaveAllDialog, owner, &SaveAllProc) != 1) return 0;
  folder = F().folder, name = F().name;
  return 1;
}

}  // namespace app
