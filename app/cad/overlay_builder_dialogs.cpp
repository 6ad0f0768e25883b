// The builder's five parameter dialogs: grid spacing, bull's-eye rings,
// calibrated circle, calibrated angle and overlay text. Lengths are typed in
// the current unit and kept as image pixels at the current scale.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "cad/live_image_overlay.h"
#include "cad/overlay_builder.h"
#include "calibration/calibration.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

// Each dialog runs modally through RunDialog, which points gEditing at the caller's state before
// the window opens, because Proc hands that state to the init, OK and cancel steps. Init fills the
// fields, and OK reads them back. The grid and circle dialogs then turn the lengths into pixels
// with OverlayBuilder_LengthToPixels, using the state's width and height, which must be set
// beforehand. The ring count goes to the live image overlay settings instead of the state. The
// templates must be registered under the same names before a dialog is run.
constexpr const char* kGridDialog = "LiveImageOverlayBuilderGridDlgBox";
constexpr const char* kBullseyeDialog = "LiveImageOverlayBuilderBullsEyeDlgBox";
constexpr const char* kCircleDialog = "LiveImageOverlayBuilderCalibratedCircleDlgBox";
constexpr const char* kAngleDialog = "LiveImageOverlayBuilderCalibratedAngleDlgBox";
constexpr const char* kTextDialog = "LiveImageOverlayBuilderTextDlgBox";

// These ids tie the templates registered at the end to the procedures that fill and read the
// controls, so both sides have to use the same constant.
constexpr int kAngleField = 570;
constexpr int kRingsField = 574;
constexpr int kDiameterLabel = 577, kDiameterField = 578, kOffsetXLabel = 579, kOffsetXField = 580,
              kOffsetYLabel = 581, kOffsetYField = 582;
constexpr int kGridXLabel = 585, kGridXField = 586, kGridYLabel = 587, kGridYField = 588;
constexpr int kTextField = 592;

// What the dialogs read of a typed number.
constexpr std::size_t kMostTyped = 9;
constexpr const char* kCaption = "ERROR!";
constexpr const char* kEnterValid = "Please enter a valid value.";

// The state the open dialog edits (GUI thread only, one dialog at a time).
OverlayBuilderState* gEditing = nullptr;

// Text past the ninth character is dropped before any parsing, so 1234567890 is read as 123456789.
std::string Typed(Window* dialog, int id) { return CutText(plat::GetDlgItemText(dialog, id), kMostTyped); }
double Value(const std::string& typed) { return plat::AtofC(typed.c_str()); }
// A typed number kept as a float: beyond a float's range, the largest one.
float AsFloat(double value) {
  // This is the largest finite float written as a double. Nine characters are enough to exceed it,
  // as 1e99 does, and narrowing such a double is undefined in C++, so it is clamped first. NaN is
  // turned into 0 separately because clamp would let it through.
  constexpr double kMost = 3.4028234663852886e38;
  return static_cast<float>(std::isnan(value) ? 0.0 : std::clamp(value, -kMost, kMost));
}

void Error(Window* owner, const char* text) { App_MessageBox(owner, text, kCaption, 0); }

// The field shows one decimal while the state holds the whole float: 12.34 appears as 12.3, and
// pressing OK without editing stores 12.3.
void Show(Window* dialog, int id, float value) { plat::SetDlgItemText(dialog, id, plat::FormatC("%.1f", double(value))); }

// The format must take two strings, first the name and then the current length unit. With a unit
// named mm, "%s(%s):" and "X" give "X(mm):".
std::string UnitLabel(const char* format, const char* name) {
  return plat::FormatC(format, name, Units_GetUnitName(kKindLength, 0).c_str());
}

// The factor is looked up at each conversion, so a length is taken in the unit that is current
// when OK is pressed, not the one in use when it was last stored.
float UnitFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

// Answers OK and Cancel the same way in every dialog; `ok` decides whether
// OK closes.
template <typename Init, typename Ok>
std::intptr_t Proc(Window* dialog, unsigned message, WParam wParam, Init&& init, Ok&& ok,
                   void (*cancel)(OverlayBuilderState&) = nullptr) {
  // The init step runs when the window is created, before the user can type, and needs gEditing to
  // be set already. Handled messages return 1 and the rest return 0.
  if (message == plat::kWmInitDialog) {
    init(dialog, *gEditing);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk:
      // When ok returns false the dialog stays open with the typed text, so the user can correct
      // it. When it returns true the dialog ends with 1, which RunDialog reports as true.
      if (ok(dialog, *gEditing)) plat::EndDialog(dialog, 1);
      return 1;
    case plat::kIdCancel:
      // The cancel step is optional and runs before the dialog ends with 0. Without one, Cancel
      // leaves the state as it was.
      if (cancel) cancel(*gEditing);
      plat::EndDialog(dialog, 0);
      return 1;
    default:
      return 0;
  }
}

std::intptr_t GridProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  return Proc(
      dialog, message, wParam,
      [](Window* d, OverlayBuilderState& s) {
        plat::SetDlgItemText(d, kGridXLabel, UnitLabel("%s(%s):", "X"));
        plat::SetDlgItemText(d, kGridYLabel, UnitLabel("%s(%s):", "Y"));
        Show(d, kGridXField, s.gridX);
        Show(d, kGridYField, s.gridY);
      },
      [](Window* d, OverlayBuilderState& s) {
        const std::string x = Typed(d, kGridXField), y = Typed(d, kGridYField);
        // Both fields must be filled before either is parsed. An empty one keeps the dialog open
        // and changes nothing in the state.
        if (x.empty() || y.empty()) {
          Error(d, kEnterValid);
          return false;
        }
        const float gx = AsFloat(Value(x)), gy = AsFloat(Value(y));
        // The test comes after narrowing to float, so a value too small for a float, such as
        // 1e-60, has become 0 and is refused here as well.
        if (!(gx > 0) || !(gy > 0)) {
          Error(d, "Grid spacing values must be greater than 0. Please enter valid values.");
          // A refused spacing still closes the dialog with the OK result. The cleared armed flag
          // is what tells the caller that there is no new grid; the earlier spacing stays stored.
          s.armed = 0;
          return true;
        }
        const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
        s.gridX = gx, s.gridY = gy;
        // The cast drops the fraction, so 12.9 pixels become 12 and anything under one pixel
        // becomes 0, for which OverlayBuilder_DrawGrid draws nothing.
        // OverlayBuilder_LengthToPixels limits its result to four times the image size, which
        // keeps ordinary image sizes within int32.
        s.gridXPixels = static_cast<std::int32_t>(OverlayBuilder_LengthToPixels(gx, UnitFactor(), scale.X, s.width));
        s.gridYPixels = static_cast<std::int32_t>(OverlayBuilder_LengthToPixels(gy, UnitFactor(), scale.Y, s.height));
        s.armed = 1;
        return true;
      });
}

std::intptr_t BullseyeProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  return Proc(
      dialog, message, wParam,
      [](Window* d, OverlayBuilderState&) {
        // The count shown comes from the overlay settings, so the state passed by RunDialog plays
        // no part here.
        plat::SetDlgItemText(d, kRingsField, std::to_string(LiveImageOverlay_GetSettings().rings));
      },
      [](Window* d, OverlayBuilderState&) {
        const std::string typed = Typed(d, kRingsField);
        if (typed.empty()) {
          Error(d, kEnterValid);
          return false;
        }
        // Nine digits at most: always an int.
        const long n = std::strtol(typed.c_str(), nullptr, 10);
        // strtol stops at the first character that is not a digit, so "12a" gives 12 and "abc"
        // gives 0, which is refused. A refused count also closes the dialog and leaves the
        // settings unchanged.
        if (n > 0) {
          // The current settings are fetched first and written back whole, so that only the ring
          // count changes.
          LiveImageOverlaySettings settings = LiveImageOverlay_GetSettings();
          settings.rings = static_cast<std::int32_t>(n);
          LiveImageOverlay_SetSettings(settings);
        } else {
          Error(d, "The number of rings must be greater than 0.");
        }
        return true;
      });
}

std::intptr_t CircleProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  return Proc(
      dialog, message, wParam,
      [](Window* d, OverlayBuilderState& s) {
        plat::SetDlgItemText(d, kDiameterLabel, UnitLabel("%s (%s):", " Diameter"));
        plat::SetDlgItemText(d, kOffsetXLabel, UnitLabel("%s (%s):", " X offset"));
        plat::SetDlgItemText(d, kOffsetYLabel, UnitLabel("%s (%s):", " Y offset"));
        Show(d, kDiameterField, s.diameter);
        Show(d, kOffsetXField, s.offsetX);
        Show(d, kOffsetYField, s.offsetY);
      },
      [](Window* d, OverlayBuilderState& s) {
        const std::string dt = Typed(d, kDiameterField), xt = Typed(d, kOffsetXField), yt = Typed(d, kOffsetYField);
        if (dt.empty() || xt.empty() || yt.empty()) {
          Error(d, kEnterValid);
          return false;
        }
        const float diameter = AsFloat(Value(dt));
        // The diameter is checked before anything is stored, so a refusal clears armed but keeps
        // the previous circle. The offsets have no such check, as a negative one is a valid shift.
        if (!(diameter > 0)) {
          Error(d, "The diameter must not have a negative value. Please enter a valid value.");
          s.armed = 0;
          return true;
        }
        const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
        s.diameter = diameter, s.offsetX = AsFloat(Value(xt)), s.offsetY = AsFloat(Value(yt));
        // Diameter and X offset use the horizontal scale and the image width, and the Y offset the
        // vertical ones. These stay floats, so fractions of a pixel are kept, unlike the grid
        // spacing.
        s.diameterPixels = OverlayBuilder_LengthToPixels(s.diameter, UnitFactor(), scale.X, s.width);
        s.offsetXPixels = OverlayBuilder_LengthToPixels(s.offsetX, UnitFactor(), scale.X, s.width);
        s.offsetYPixels = OverlayBuilder_LengthToPixels(s.offsetY, UnitFactor(), scale.Y, s.height);
        s.armed = 1;
        return true;
      });
}

std::intptr_t AngleProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  return Proc(
      dialog, message, wParam, [](Window* d, OverlayBuilderState& s) { Show(d, kAngleField, s.angle); },
      [](Window* d, OverlayBuilderState& s) {
        const std::string typed = Typed(d, kAngleField);
        if (typed.empty()) {
          Error(d, kEnterValid);
          return true;
        }
        s.angle = AsFloat(Value(typed));
        // Both ends are accepted. OverlayBuilder_AngleEnd takes 360 in its last branch, where the
        // tangent is huge but still finite in double.
        if (s.angle >= 0 && s.angle <= 360)
          s.armed = 1;
        else
          Error(nullptr, "Please enter valid angle.");  // owned by the desktop
        return true;
      });
}

std::intptr_t TextProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  return Proc(
      dialog, message, wParam, [](Window* d, OverlayBuilderState& s) { plat::SetDlgItemText(d, kTextField, s.text); },
      [](Window* d, OverlayBuilderState& s) {
        // The text is cut to one below the builder's capacity. An empty text is accepted and arms
        // the overlay too, while Cancel disarms it.
        s.text = CutText(plat::GetDlgItemText(d, kTextField), kBuilderTextCapacity - 1);
        s.armed = 1;
        return true;
      },
      [](OverlayBuilderState& s) { s.armed = 0; });
}

bool RunDialog(const char* name, Window* owner, OverlayBuilderState& s, plat::DlgProc proc) {
  // The previous pointer is put back after the modal call returns, so gEditing does not keep
  // pointing at a state whose owner may have gone.
  OverlayBuilderState* before = gEditing;
  gEditing = &s;
  const std::intptr_t result = plat::DialogBoxParam(App_Instance(), name, owner, proc, 0);
  gEditing = before;
  // True means that OK closed the dialog, not that the values were accepted; for the grid and the
  // circle the caller has to look at armed as well.
  return result == 1;
}

}  // namespace

bool OverlayBuilder_GridDialog(Window* owner, OverlayBuilderState& s) { return RunDialog(kGridDialog, owner, s, &GridProc); }

bool OverlayBuilder_BullseyeDialog(Window* owner) {
  // Proc dereferences gEditing for every dialog, so the bull's-eye needs a state to point at even
  // though its steps ignore it.
  OverlayBuilderState unused;
  return RunDialog(kBullseyeDialog, owner, unused, &BullseyeProc);
}

bool OverlayBuilder_CalibratedCircleDialog(Window* owner, OverlayBuilderState& s) {
  return RunDialog(kCircleDialog, owner, s, &CircleProc);
}

bool OverlayBuilder_CalibratedAngleDialog(Window* owner, OverlayBuilderState& s) {
  return RunDialog(kAngleDialog, owner, s, &AngleProc);
}

bool OverlayBuilder_TextDialog(Window* owner, OverlayBuilderState& s) { return RunDialog(kTextDialog, owner, s, &TextProc); }

void OverlayBuilder_RegisterParameterTemplates() {
  using namespace plat;
  // The X and Y labels are placeholders that GridProc replaces with the unit when the dialog
  // opens.
  RegisterDialogTemplate(kGridDialog, ModalDialogTemplate("Enter Grid Spacing", 160, 70,
                                                          {LeftText(kGridXLabel, "X:", 8, 10, 70, 9),
                                                           EditBox(kGridXField, "", 82, 8, 60, 12),
                                                           LeftText(kGridYLabel, "Y:", 8, 28, 70, 9),
                                                           EditBox(kGridYField, "", 82, 26, 60, 12),
                                                           DefaultButton(kIdOk, "OK", 20, 50, 50, 14),
                                                           PushButton(kIdCancel, "Cancel", 90, 50, 50, 14)}));
  // Labels with id -1 are fixed text that no procedure addresses.
  RegisterDialogTemplate(kBullseyeDialog, ModalDialogTemplate("Bull's eye", 160, 54,
                                                              {LeftText(-1, "Enter number of rings", 8, 10, 84, 9),
                                                               EditBox(kRingsField, "", 96, 8, 50, 12),
                                                               DefaultButton(kIdOk, "OK", 20, 32, 50, 14),
                                                               PushButton(kIdCancel, "Cancel", 90, 32, 50, 14)}));
  RegisterDialogTemplate(kCircleDialog, ModalDialogTemplate("Calibrated circle", 180, 88,
                                                            {LeftText(kDiameterLabel, " Diameter:", 8, 10, 90, 9),
                                                             EditBox(kDiameterField, "", 102, 8, 60, 12),
                                                             LeftText(kOffsetXLabel, " X offset:", 8, 28, 90, 9),
                                                             EditBox(kOffsetXField, "", 102, 26, 60, 12),
                                                             LeftText(kOffsetYLabel, " Y offset:", 8, 46, 90, 9),
                                                             EditBox(kOffsetYField, "", 102, 44, 60, 12),
                                                             DefaultButton(kIdOk, "OK", 30, 66, 50, 14),
                                                             PushButton(kIdCancel, "Cancel", 100, 66, 50, 14)}));
  RegisterDialogTemplate(kAngleDialog, ModalDialogTemplate("Calibrated angle", 160, 54,
                                                           {LeftText(-1, "Degree (0-360)", 8, 10, 70, 9),
                                                            EditBox(kAngleField, "", 82, 8, 60, 12),
                                                            DefaultButton(kIdOk, "OK", 20, 32, 50, 14),
                                                            PushButton(kIdCancel, "Cancel", 90, 32, 50, 14)}));
  RegisterDialogTemplate(kTextDialog, ModalDialogTemplate("Add overlay text", 220, 54,
                                                          {LeftText(-1, "Enter overlay text", 8, 10, 70, 9),
                                                           EditBox(kTextField, "", 82, 8, 130, 12),
                                                           DefaultButton(kIdOk, "OK", 50, 32, 50, 14),
                                                           PushButton(kIdCancel, "Cancel", 120, 32, 50, 14)}));
}

}  // namespace app
