// The auto-align settings dialog: iterations, convergence criteria and
// accelerations, and the default mode, which the drawing's ".APF" file
// keeps as well.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>

#include "acquisition/acquisition.h"
#include "cad/auto_align.h"
#include "cad/dxf_overlay.h"
#include "cad/ids.h"
#include "cad/live_image_overlay.h"
#include "cad/pass_fail_hooks.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "drawing/cad_drawing.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "security/security.h"

namespace app {
namespace {

// Runs the modal dialog that edits the auto-align settings. Opening it copies the current settings
// into a working record and shows them in the controls; the numbers then live in the edit boxes
// until OK reads them back and stores them. The mode takes another path: a click on a radio button
// writes it to the settings at once, so Cancel and the close box put back the mode found at
// opening. One static state record holds the window, its placement, the working copy and that
// opening mode.
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
// Typed text and the spin arrows are both held to this range, which is also the one the settings'
// setter enforces.
constexpr int kMinIterations = 1, kMaxIterations = 100;

struct ModeButton {
  int id;
  int mode;
};
// Fill and Proc both go through this table to pair a button with its mode. The rows don't follow
// the mode numbers (the second row is mode 3), so a mode can't be used as an index here.
constexpr ModeButton kModeButtons[] = {{kAaModeXYRotation, kAutoAlignXYRotation},
                                       {kAaModeX, kAutoAlignX},
                                       {kAaModeY, kAutoAlignY},
                                       {kAaModeXY, kAutoAlignXY},
                                       {kAaModeRotation, kAutoAlignRotation}};

// The dialog's working copy, the rotation criterion in degrees.
struct Working {
  // These defaults are also what Reset shows, since it assigns a fresh record.
  int iterations = 30;
  float translationCriterion = 0.01f;
  float rotationCriterionDegrees = 0.01f;
  float translationAcceleration = 1, rotationAcceleration = 1;
  int mode = kAutoAlignXYRotation;
};

struct DialogState {
  // Null while no dialog is open. It serves both the open query and the check that brings an
  // existing dialog forward instead of starting a second.
  std::atomic<plat::Window*> window{nullptr};
  WindowPlacement placement;
  Working working;
  // The default mode at opening, needed because radio clicks overwrite the stored one: cancelling
  // restores it and OK compares against it.
  int openingMode = kAutoAlignXYRotation;
};

// Built on first use and kept until the program ends, so the remembered placement carries over
// from one opening to the next.
DialogState& D() {
  static DialogState state;
  return state;
}

// Reads the whole record and writes it back with one field changed, so the stored numbers stay as
// they are whatever the edit boxes hold. The current mode is left alone too.
void SetMode(int mode) {
  AutoAlignSettings s = DXFOverlay_GetAutoAlignSettings();
  s.defaultMode = mode;
  DXFOverlay_SetAutoAlignSettings(s);
}

void Fill(plat::Window* d) {
  const Working& w = D().working;
  plat::SetDlgItemText(d, kAaIterations, plat::FormatC("%d", w.iterations));
  plat::SetDlgItemText(d, kAaTranslationCriterion, plat::FormatC("%.2f", w.translationCriterion));
  plat::SetDlgItemText(d, kAaRotationCriterion, plat::FormatC("%.2f", w.rotationCriterionDegrees));
  plat::SetDlgItemText(d, kAaTranslationAcceleration, plat::FormatC("%.2f", w.translationAcceleration));
  plat::SetDlgItemText(d, kAaRotationAcceleration, plat::FormatC("%.2f", w.rotationAcceleration));
  // Each button is set explicitly, because a call changes only the button it names; after Reset
  // the earlier choice has to be unchecked here.
  for (const ModeButton& b : kModeButtons)
    plat::CheckDlgButton(d, b.id, b.mode == w.mode ? plat::kBstChecked : plat::kBstUnchecked);
}

void Open(plat::Window* d) {
  DialogState& s = D();
  s.window.store(d);
  App_PlaceWindow(d, s.placement);
  if (Acquisition_IsLiveVideoOn() == 1) Acquisition_StopLiveVideo();
  const CadPassFailWindowHooks& apf = DXFOverlay_PassFailWindows();
  if (apf.isCrossSectionWindowOpen() == 1) apf.closeCrossSectionWindows();
  const AutoAlignSettings a = DXFOverlay_GetAutoAlignSettings();
  // The values are matched by position, so their order must follow the fields of Working. The
  // stored 0.000174533 radians divided by pi/180 shows as 0.01 degrees.
  s.working = Working{a.maximumIterations, a.translationCriterion,
                      static_cast<float>(a.rotationCriterion / kRadiansPerDegree), a.translationAcceleration,
                      a.rotationAcceleration, a.defaultMode};
  s.openingMode = a.defaultMode;
  Fill(d);
}

// A whole number typed, limited to the iterations' range; anything that is
// no number reads as 0 and so as the lowest.
int Iterations(const std::string& text) {
  // Parsing stops at the first character that is no digit, so "12x" gives 12. A number too large
  // for the type saturates and ends at 100, as 250 does; -5 gives 1.
  const long long typed = std::strtoll(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long long>(typed, kMinIterations, kMaxIterations));
}

// A number as typed, without limits; a NaN reads as 0.
float Typed(plat::Window* d, int id) {
  const double value = plat::AtofC(plat::GetDlgItemText(d, id).c_str());
  return std::isnan(value) ? 0.0f : static_cast<float>(value);
}

// Builds the record from the edit boxes, not from the working copy, whose numbers are not updated
// while the user types; only the mode comes from there.
void Accept(plat::Window* d) {
  DialogState& s = D();
  AutoAlignSettings a;
  a.maximumIterations = Iterations(plat::GetDlgItemText(d, kAaIterations));
  a.translationCriterion = Typed(d, kAaTranslationCriterion);
  // Back from degrees to radians: 0.01 typed is stored as about 0.000174533.
  a.rotationCriterion = static_cast<float>(Typed(d, kAaRotationCriterion) * kRadiansPerDegree);
  a.translationAcceleration = Typed(d, kAaTranslationAcceleration);
  a.rotationAcceleration = Typed(d, kAaRotationAcceleration);
  a.defaultMode = s.working.mode;
  DXFOverlay_SetAutoAlignSettings(a);
  // Storing the settings changes only the default mode, so the current mode needs this call of its
  // own.
  DXFOverlay_SetAutoAlignMode(a.defaultMode);
  // The drawing's ".APF" file keeps the default mode; only a change of it
  // is worth rewriting the file for.
  if (a.defaultMode == s.openingMode || LiveImageOverlay_GetKind() != kOverlayCad ||
      DXFOverlay_IsDrawingLoaded() != 1)
    return;
  DXFOverlay_PassFailFiles().rewriteSectionFile(d);
}

// The placement is taken while the window still exists, and the pointer is cleared before the
// dialog ends.
void Close(plat::Window* d, int result) {
  App_RememberPlacement(d, D().placement);
  D().window.store(nullptr);
  plat::EndDialog(d, result);
}

// Returns the spin control's step record, or null for any other message. The notification header
// is the first member of that record, so the code and the sender can be checked through it before
// the pointer is read as the larger type.
const plat::NmUpDown* SpinStep(unsigned message, plat::LParam lParam) {
  if (message != plat::kWmNotify || !lParam) return nullptr;
  auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
  if (header->code != plat::kUdnDeltaPos || static_cast<int>(header->idFrom) != kAaIterationsSpin) return nullptr;
  return reinterpret_cast<const plat::NmUpDown*>(lParam);
}

std::intptr_t Proc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    Open(d);
    return 1;
  }
  // A negative delta is the up arrow: 50 with delta -1 becomes 51, and 100 becomes 101, which the
  // clamp brings back to 100.
  if (const plat::NmUpDown* step = SpinStep(message, lParam)) {
    // The up arrow adds; the dialog writes the edit itself.
    const int n = Iterations(plat::GetDlgItemText(d, kAaIterations)) + (step->delta < 1 ? 1 : -1);
    plat::SetDlgItemText(d, kAaIterations, plat::FormatC("%d", std::clamp(n, kMinIterations, kMaxIterations)));
    // A dialog procedure's return value says only that the message was handled; the answer to the
    // control goes through this slot. Non-zero refuses the control's own position change, so the
    // edit text remains the only count.
    plat::SetWindowLongPtr(d, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message == plat::kWmClose) {
    // Same as Cancel: a mode already stored by a radio click is undone, and the edit boxes are
    // dropped unread.
    SetMode(D().openingMode);
    Close(d, 0);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  const int id = static_cast<int>(plat::LoWord(wParam));
  for (const ModeButton& b : kModeButtons)
    if (id == b.id) {
      D().working.mode = b.mode;
      SetMode(b.mode);
      return 1;
    }
  switch (id) {
    case kAaOk:
      Accept(d);
      Close(d, 1);
      return 1;
    case kAaCancel:
      SetMode(D().openingMode);
      Close(d, 0);
      return 1;
    case kAaReset:
      // Only the mode reaches the settings now; the default numbers are merely shown until OK.
      // Cancel after Reset therefore still returns to the opening mode.
      D().working = Working{};
      SetMode(kAutoAlignXYRotation);
      Fill(d);
      return 1;
    case kAaHelp:
      App_ShowHelp(d, 0, 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

int DXFOverlay_IsAutoAlignSettingsOpen() { return D().window.load() != nullptr ? 1 : 0; }

// A running program is refused first, then the password is checked, even when the dialog is
// already open and would only be brought to the front. The last call returns once Close has ended
// the dialog; its result is not used.
void DXFOverlay_ShowAutoAlignSettings(plat::Window* owner, plat::Instance instance) {
  if (Session_RunState() == kRunRunning) {
    App_MessageBox(owner, "You cannot carry out this operation while a program is running.", "ERROR!", 0);
    return;
  }
  if (SecurityManager_CheckPassword(owner, 0) != 1) return;
  if (plat::Window* open = D().window.load()) {
    plat::BringWindowToTop(open);
    return;
  }
  plat::DialogBox(instance, kAutoAlignSettingsDialog, owner, &Proc);
}

void DXFOverlay_RegisterAutoAlignTemplates() {
  using namespace plat;
  // Must have run before the dialog is first shown, as the template is looked up by this
  // identifier. The control identifiers are the ones Fill, Accept and Proc use. The group style on
  // the first radio button starts the set that the other four join.
  RegisterDialogTemplate(
      kAutoAlignSettingsDialog,
      ModalDialogTemplate(
          "CAD Auto-Align Settings", 262, 170,
          {
              LeftText(kAaIterationsLabel, "Maximum number of iterations:", 7, 9, 130, 9),
              EditBox(kAaIterations, "", 140, 7, 40, 12),
              UpDown(kAaIterationsSpin, 180, 7, 10, 12),
              LeftText(kAaTranslationCriterionLabel, "Translation convergence criterion (pixels):", 7, 25, 130, 9),
              EditBox(kAaTranslationCriterion, "", 140, 23, 50, 12),
              LeftText(kAaRotationCriterionLabel, "Rotation convergence criterion (degrees):", 7, 41, 130, 9),
              EditBox(kAaRotationCriterion, "", 140, 39, 50, 12),
              GroupBox(kAaAccelerationGroup, "Convergence Acceleration", 7, 56, 190, 36),
              LeftText(kAaTranslationAccelerationLabel, "Translation:", 14, 70, 40, 9),
              EditBox(kAaTranslationAcceleration, "", 56, 68, 40, 12),
              LeftText(kAaRotationAccelerationLabel, "Rotation:", 104, 70, 36, 9),
              EditBox(kAaRotationAcceleration, "", 142, 68, 40, 12),
              GroupBox(kAaModeGroup, "Default Auto-Align mode:", 7, 96, 190, 66),
              RadioButton(kAaModeXYRotation, "XY and Rotation", 14, 108, 90, 10, kWsGroup),
              RadioButton(kAaModeX, "X only", 14, 120, 90, 10),
              RadioButton(kAaModeY, "Y only", 14, 132, 90, 10),
              RadioButton(kAaModeXY, "XY only", 106, 108, 80, 10),
              RadioButton(kAaModeRotation, "Rotation only", 106, 120, 80, 10),
              DefaultButton(kAaOk, "OK", 204, 7, 50, 14),
              PushButton(kAaCancel, "Cancel", 204, 25, 50, 14),
              PushButton(kAaReset, "Reset", 204, 43, 50, 14),
              PushButton(kAaHelp, "Help", 204, 61, 50, 14),
          }));
}

}  // namespace app
