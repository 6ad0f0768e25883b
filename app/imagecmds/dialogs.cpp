// The image information and field-of-view zero offsets dialogs: templates
// beside their procedures.
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/help.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "imagecmds/ids.h"
#include "imagecmds/imagecmds.h"
#include "imagecmds/templates.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

namespace app {
namespace {

// One for each dialog, so they do not take over each other's position. They last as long as the
// program runs.
WindowPlacement gInfoPlacement, gFovPlacement;

void Pixels(plat::Window* dialog, int id, int value) { plat::SetDlgItemText(dialog, id, plat::FormatC("%d %s", value, "Pixels")); }

// Fills the fields once on opening; the dialog only shows values, so OK and Cancel do the same
// thing.
std::intptr_t ImageInfoProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gInfoPlacement);
    int s1 = 0, s2 = 0;
    ImageBuffer* image = App_CurrentImage();
    // Without a current image both sizes are shown as 0.
    const int w = image ? NXR_GetImageWidth(image, &s1) : 0, h = image ? NXR_GetImageHeight(image, &s2) : 0;
    const float f = Display_GetReductionFactor();
    Pixels(dialog, kImageInfoWidth, w);
    Pixels(dialog, kImageInfoHeight, h);
    // The displayed size is the image size divided by the reduction factor, with the fraction
    // dropped: 1001 pixels at a factor of 2 show as 500.
    Pixels(dialog, kImageInfoShownWidth, static_cast<int>(static_cast<float>(w) / f));
    Pixels(dialog, kImageInfoShownHeight, static_cast<int>(static_cast<float>(h) / f));
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk:
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gInfoPlacement);
      // Cancel also ends with kIdOk, which makes no difference, as App_ShowImageInfoDialog ignores
      // the result.
      plat::EndDialog(dialog, plat::kIdOk);
      return 1;
    case kImageDialogHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    default:
      return 0;
  }
}

// A spin step drops the fraction: the edit is read as a whole number first.
void SpinOffset(plat::Window* dialog, int edit, bool up) {
  // "2.750" is read as 2, so up gives "3.000" and down gives "1.000". Text that does not start
  // with a number counts as 0.
  int value = std::atoi(plat::GetDlgItemText(dialog, edit).c_str());
  value += up ? 1 : -1;
  plat::SetDlgItemText(dialog, edit, plat::FormatC("%.3f", static_cast<double>(value)));
}

// The edit fields hold the working values. The offsets are read once on opening and written back
// only on OK, so the arrows and Reset have no effect outside the dialog until then.
std::intptr_t FovProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gFovPlacement);
    float x = 0, y = 0;
    App_GetFovZeroOffsets(&x, &y);
    plat::SetDlgItemText(dialog, kFovOffsetX, plat::FormatC("%.3f", static_cast<double>(x)));
    plat::SetDlgItemText(dialog, kFovOffsetY, plat::FormatC("%.3f", static_cast<double>(y)));
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    // The code is checked before lParam is taken as an NmUpDown, because other notifications carry
    // different structures behind the common header.
    if (header->code != plat::kUdnDeltaPos) return 0;
    // A delta of -1 raises the offset and a delta of 1 lowers it.
    const bool up = reinterpret_cast<const plat::NmUpDown*>(lParam)->delta < 1;
    if (header->idFrom == kFovOffsetXSpin) SpinOffset(dialog, kFovOffsetX, up);
    else if (header->idFrom == kFovOffsetYSpin) SpinOffset(dialog, kFovOffsetY, up);
    else return 0;
    // The dialog wrote the edit itself; the arrow's own move is refused.
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
    // A dialog procedure's return value only says that the message was handled; the answer to the
    // notification itself is the value just set in kDwlMsgResult.
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case plat::kIdOk:
      // Unlike the arrows, this keeps decimals typed by hand, so "2.75" is stored as 2.75.
      App_SetFovZeroOffsets(static_cast<float>(plat::AtofC(plat::GetDlgItemText(dialog, kFovOffsetX).c_str())),
                            static_cast<float>(plat::AtofC(plat::GetDlgItemText(dialog, kFovOffsetY).c_str())));
      App_RememberPlacement(dialog, gFovPlacement);
      plat::EndDialog(dialog, plat::kIdOk);
      return 1;
    case plat::kIdCancel:
      // The position is remembered on a cancel too; only the offsets are left alone.
      App_RememberPlacement(dialog, gFovPlacement);
      plat::EndDialog(dialog, plat::kIdCancel);
      return 1;
    case kImageDialogReset:
      // Only the fields are zeroed, so Cancel after Reset still keeps the old offsets.
      plat::SetDlgItemText(dialog, kFovOffsetX, "0.000");
      plat::SetDlgItemText(dialog, kFovOffsetY, "0.000");
      return 1;
    case kImageDialogHelp:
      App_ShowHelp(dialog, 0, 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// Has to run before either dialog is shown, since DialogBox is given only the template's id.
// Labels with the id -1 are fixed text that the procedures never address; the empty ones have
// their own ids so that ImageInfoProc can fill them.
void ImageCmds_RegisterTemplates() {
  plat::RegisterDialogTemplate(
      kImageInfoDialog,
      plat::ModalDialogTemplate("Image info", 180, 100,
                                {plat::LeftText(-1, "Image Width:", 10, 10, 70, 10),
                                 plat::LeftText(kImageInfoWidth, "", 90, 10, 80, 10),
                                 plat::LeftText(-1, "Image Height:", 10, 24, 70, 10),
                                 plat::LeftText(kImageInfoHeight, "", 90, 24, 80, 10),
                                 plat::LeftText(-1, "Displayed Width:", 10, 38, 70, 10),
                                 plat::LeftText(kImageInfoShownWidth, "", 90, 38, 80, 10),
                                 plat::LeftText(-1, "Displayed Height:", 10, 52, 70, 10),
                                 plat::LeftText(kImageInfoShownHeight, "", 90, 52, 80, 10),
                                 plat::DefaultButton(plat::kIdOk, "OK", 30, 76, 50, 14),
                                 plat::PushButton(kImageDialogHelp, "Help", 100, 76, 50, 14)}));
  plat::RegisterDialogTemplate(
      kFovZeroOffsetsDialog,
      plat::ModalDialogTemplate("FOV Zero Offsets - Settings", 230, 90,
                                {plat::LeftText(-1, "Set the Field-Of-View Zero Offsets:", 10, 8, 200, 10),
                                 plat::LeftText(-1, "X (pixels):", 10, 26, 50, 10),
                                 plat::EditBox(kFovOffsetX, "", 62, 24, 60, 12),
                                 plat::UpDown(kFovOffsetXSpin, 122, 24, 10, 12),
                                 plat::LeftText(-1, "Y (pixels):", 10, 44, 50, 10),
                                 plat::EditBox(kFovOffsetY, "", 62, 42, 60, 12),
                                 plat::UpDown(kFovOffsetYSpin, 122, 42, 10, 12),
                                 plat::DefaultButton(plat::kIdOk, "OK", 8, 68, 48, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 62, 68, 48, 14),
                                 plat::PushButton(kImageDialogReset, "Reset", 116, 68, 48, 14),
                                 plat::PushButton(kImageDialogHelp, "Help", 170, 68, 48, 14)}));
}

void App_ShowImageInfoDialog() {
  plat::DialogBox(App_Instance(), kImageInfoDialog, App_MainWindow(), &ImageInfoProc);
}

// The result can be ignored because FovProc has already stored the offsets by the time the dialog
// closes on OK.
void App_ShowFovZeroOffsetsDialog() {
  plat::DialogBox(App_Instance(), kFovZeroOffsetsDialog, App_MainWindow(), &FovProc);
}

}  // namespace app
