// The "Additional Setup" dialog of parallelism and perpendicularity.
#include "measure/additional_setup.h"

#include <cstdlib>
#include <string>

#include "common/placement.h"
#include "common/session.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "measure/templates.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "settings/units.h"

namespace app {
namespace {

// The values shared with the caller. The dialog reads them when it opens and writes them on OK
// alone, which is how Cancel leaves them unchanged.
ProjectedPointExchange gExchange;

// The dialog's working copy, kept between openings for the sake of the window position; use and
// distance are loaded afresh each time.
struct DialogState {
  int use = 0;
  float distance = 0;  // current length unit while open
  bool centre = true;  // the first opening is centred
  int left = 0, top = 0;
};
DialogState gDialog;

constexpr size_t kTextLimit = 1023;

// Called on opening and after each toggle, so the label and the edit box follow the check box.
void EnableDistance(plat::Window* dialog) {
  for (int id : {kProjectedDistanceLabel, kProjectedDistanceEdit})
    plat::EnableWindow(plat::GetDlgItem(dialog, id), gDialog.use == 1);
}

// OK and Cancel both leave through here. The position is read before the dialog ends, while the
// window still exists; if that fails, the earlier position stays.
void Close(plat::Window* dialog, std::intptr_t result) {
  plat::Rect r{};
  if (plat::GetWindowRect(dialog, &r)) {
    gDialog.left = r.left;
    gDialog.top = r.top;
  }
  plat::EndDialog(dialog, result);
}

std::intptr_t Proc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog: {
      plat::Rect r{};
      plat::GetWindowRect(dialog, &r);
      int x = gDialog.left, y = gDialog.top;
      if (gDialog.centre) {
        // Half of the space left over: a dialog 400 wide on a screen of 1920 starts at x = 760.
        x = (plat::GetSystemMetrics(plat::kSmCxScreen) - (r.right - r.left)) / 2;
        y = (plat::GetSystemMetrics(plat::kSmCyScreen) - (r.bottom - r.top)) / 2;
        gDialog.centre = false;
      }
      // Applied to a remembered position too, since the desktop may have changed since the dialog
      // was last open.
      App_KeepWindowOnDesktop(&x, &y, r);
      plat::SetWindowPos(dialog, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
      gDialog.use = gExchange.use;
      plat::CheckDlgButton(dialog, kProjectedPointCheck, gDialog.use == 1 ? 1 : 0);
      EnableDistance(dialog);
      // The factor is the number of display units in a metre: 0.002 m with a factor of 1000 shows
      // as 2. OK divides by the factor again.
      gDialog.distance = gExchange.distance * Units_GetLinearFactor(Units_GetLinearUnit());
      plat::SetDlgItemText(dialog, kProjectedDistanceEdit,
                           Units_FormatValue(App_MainWindow(), App_CurrentImage(), -1, kKindLength, gDialog.distance));
      // From here on the texts come from the text table and replace the English ones of the
      // template. They are UTF-16 and are converted for the window calls that take UTF-8.
      plat::SetWindowText(dialog, Utf16ToUtf8(UiText_Get(211)));
      UiText_SetDlgItemText(dialog, plat::kIdOk, 128);
      UiText_SetDlgItemText(dialog, plat::kIdCancel, 129);
      UiText_SetDlgItemText(dialog, kProjectedPointCheck, 213);
      UiText_SetDlgItemText(dialog, kProjectedPointText, 214);
      plat::SetDlgItemText(dialog, kProjectedDistanceLabel,
                           Utf16ToUtf8(UiText_Get(212)) + " (" + Utf16ToUtf8(Units_GetUnitNameW(kKindLength, 0)) + "):");
      return 1;
    }
    case plat::kWmCommand: {
      const int id = static_cast<int>(wParam & 0xFFFF);
      if (id == kProjectedPointCheck) {
        // The state is flipped here and not read from the control, so it depends on the opening
        // code having set both alike.
        gDialog.use = gDialog.use == 0 ? 1 : 0;
        EnableDistance(dialog);
        return 1;
      }
      if (id == plat::kIdOk || id == kAdditionalSetupOk) {
        // The edit box is read only now; typing in it changes nothing before OK. Leading digits
        // count, so "2.5 mm" reads as 2.5, and with a factor of 1000 it is stored as 0.0025.
        std::string text = plat::GetDlgItemText(dialog, kProjectedDistanceEdit);
        if (text.size() > kTextLimit) text.resize(kTextLimit);
        // The factor is tested before the division, so a factor of 0 stores a distance of 0 and
        // not infinity.
        const float k = Units_GetLinearFactor(Units_GetLinearUnit());
        gExchange.use = gDialog.use;
        // Not a number reads as 0; the distance is not range-checked.
        gExchange.distance = k != 0 ? std::strtof(text.c_str(), nullptr) / k : 0.0f;
        Close(dialog, 1);
        return 1;
      }
      if (id == plat::kIdCancel || id == kAdditionalSetupCancel) {
        Close(dialog, 0);
        return 1;
      }
      return 0;
    }
    default: return 0;
  }
}

}  // namespace

// Has to run before the dialog is shown, because the dialog is opened by the name registered here.
void Measure_RegisterAdditionalSetupTemplates() {
  plat::RegisterDialogTemplate(
      kAdditionalSetupDialog,
      plat::ModalDialogTemplate(
          "Additional Setup", 240, 110,
          {plat::CheckBox(kProjectedPointCheck, "Use alternate projected point calculation method", 7, 7, 226, 10),
           plat::LeftText(kProjectedPointText,
                          "Project a point a user-specified distance from point 3 (in the direction of point 4) then "
                          "perform the measurement from the projected point to the reference line.",
                          7, 22, 226, 34),
           plat::LeftText(kProjectedDistanceLabel, "Distance:", 7, 64, 110, 10),
           plat::EditBox(kProjectedDistanceEdit, "", 120, 62, 70, 12),
           plat::DefaultButton(plat::kIdOk, "OK", 70, 88, 50, 14),
           plat::PushButton(plat::kIdCancel, "Cancel", 126, 88, 50, 14)}));
}

// Returns the one shared object itself, so what the caller writes is what the dialog reads.
ProjectedPointExchange& Measure_ProjectedPointExchange() { return gExchange; }

// Any result other than the 1 passed on OK, a failure to open included, counts as not accepted.
int Measure_ShowParallelismPerpendicularitySetup(plat::Instance instance, plat::Window* owner) {
  return plat::DialogBoxParam(instance, kAdditionalSetupDialog, owner, &Proc, 0) == 1 ? 1 : 0;
}

}  // namespace app
