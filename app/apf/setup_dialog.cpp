// The pass/fail setup dialogs' shared opening, closing, message procedure
// and box helpers.
#include "apf/setup_dialog.h"

#include <algorithm>
#include <cmath>

#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "nxr/image.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app::apfsetup {

// Gives the setup dialogs their common frame. Opening enables the main window and notes in the
// caller's SetupDialogState whether it had been disabled; closing reads that note to restore it,
// so both calls must get the same state. In between, SetupDialogProc forwards window messages to
// the dialog's own handlers, and the small helpers read and write boxes by control id.
void OpenSetupDialog(plat::Window* dialog, SetupDialogState& state) {
  if (plat::Window* main = App_MainWindow()) state.mainWasDisabled = plat::EnableWindow(main, true);
  App_PlaceWindow(dialog, state.placement);
  StopLive();
  if (APF_IsCrossSectionWindowOpen()) APF_CloseCrossSectionWindows();
}

void CheckImageSize(plat::Window* dialog) {
  ImageBuffer* image = App_CurrentImage();
  int status = 0;
  NXR_GetImageWidth(image, &status);
  if (status != 0) App_MessageBox(dialog, "Error getting image width.", "ERROR!", 0);
  // Cleared again so that a failed width read does not also raise the height message.
  status = 0;
  NXR_GetImageHeight(image, &status);
  if (status != 0) App_MessageBox(dialog, "Error getting image height.", "ERROR!", 0);
}

void CloseSetupDialog(plat::Window* dialog, SetupDialogState& state) {
  App_RememberPlacement(dialog, state.placement);
  if (plat::Window* main = App_MainWindow(); main && state.mainWasDisabled) plat::EnableWindow(main, false);
}

// The handlers are called without a null test, so all four must be filled. A return of 0 leaves
// the message to the default dialog handling.
std::intptr_t SetupDialogProc(const SetupDialogHandlers& handlers, plat::Window* dialog, unsigned message,
                              plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      handlers.init(dialog);
      return 1;
    case plat::kWmCommand:
      return handlers.command(dialog, plat::LoWord(wParam), plat::HiWord(wParam)) ? 1 : 0;
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      // The cast to NmUpDown below is valid only for this notification code, so others leave
      // first.
      if (header == nullptr || header->code != plat::kUdnDeltaPos) return 0;
      if (!handlers.spin(dialog, reinterpret_cast<const plat::NmUpDown*>(lParam))) return 0;
      // A dialog procedure's return value only says the message was handled; the notification's
      // own result goes into this slot, where nonzero stops the spin control from changing its
      // position itself.
      plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);  // the field was written here
      return 1;
    }
    case plat::kWmDestroy:
      handlers.destroy(dialog);
      return 0;
    default:
      return 0;
  }
}

void RegisterSetupOverlayRow(OverlayOrder row, int (*active)(), void (*draw)(ImageBuffer* display),
                             const char* file, int line) {
  OverlayRow hub;
  hub.holds = active;
  hub.pen = OverlayPen::kPrimaryAndFill;
  hub.draw = draw;
  Display_RegisterOverlayRow(row, hub, file, line);
}

void Enable(plat::Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }
bool Checked(plat::Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked; }
void Check(plat::Window* dialog, int id, bool on) { plat::CheckDlgButton(dialog, id, on ? plat::kBstChecked : 0); }
std::string Text(plat::Window* dialog, int id) { return plat::GetDlgItemText(dialog, id); }
int Whole(plat::Window* dialog, int id) {
  const double v = plat::AtofC(Text(dialog, id).c_str());
  // Clamped before the cast, as converting an out-of-range double to int is undefined. "12.9"
  // gives 12, "3e10" gives 2147483647, and infinity or NaN gives 0.
  return std::isfinite(v) ? static_cast<int>(std::clamp(v, -2147483648.0, 2147483647.0)) : 0;
}
std::string Length(plat::Window* dialog, float value) {
  return Units_FormatValue(dialog, App_CurrentImage(), -1, kKindLength, value);
}
void Redraw() {
  if (!Acquisition_IsLiveVideoOn()) Display_RefreshImage();
}
void StopLive() {
  if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
}

}  // namespace app::apfsetup
