// The About and Contact info dialogs: templates and procedures.
#include "common/dialogs.h"

#include "common/ids.h"
#include "common/placement.h"
#include "common/product.h"
#include "nxr/lifecycle.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Each box has its own record, handed to App_PlaceWindow when it opens and to
// App_RememberPlacement just before it ends, so moving one does not affect the other.
WindowPlacement gAboutPlacement, gContactPlacement;

// Returns 1 for a message it has dealt with and 0 to leave the rest to the dialog manager. OK and
// Cancel both end the box with kIdOk, so the caller cannot tell them apart.
std::intptr_t ContactProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gContactPlacement);
    return 1;
  }
  if (message == plat::kWmCommand && (plat::LoWord(wParam) == plat::kIdOk || plat::LoWord(wParam) == plat::kIdCancel)) {
    // Comes before EndDialog, while the box is still on the screen.
    App_RememberPlacement(dialog, gContactPlacement);
    plat::EndDialog(dialog, plat::kIdOk);
    return 1;
  }
  return 0;
}

// The template leaves the five text fields empty; they are filled here on each opening, before the
// box is shown.
std::intptr_t AboutProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, gAboutPlacement);
    plat::SetDlgItemText(dialog, kAboutProductText, kProductLine);
    // %.0f prints the build number without decimals, so 12 would read "Build 12 (64-bit)".
    plat::SetDlgItemText(dialog, kAboutVersionText, plat::FormatC("%s - %s %.0f %s", kVersionText, "Build", kBuildNumber, "(64-bit)"));
    plat::SetDlgItemText(dialog, kAboutDateText, kVersionDate);
    // Zeroed, so each buffer is a valid empty string even if nothing is written to it.
    char version[256] = {}, revision[256] = {}, date[256] = {};
    NXR_GetVersionString(version, revision);
    NXR_GetDateString(date);
    plat::SetDlgItemText(dialog, kAboutLibraryVersionText, plat::FormatC("(%s %s - %s %s)", "NXR Version:", version, "Build", revision));
    plat::SetDlgItemText(dialog, kAboutLibraryDateText, plat::FormatC("(%s %s)", "NXR Date:", date));
    // Return closes the box: the keyboard starts on OK, not on the first
    // button of the template.
    plat::SetFocus(plat::GetDlgItem(dialog, plat::kIdOk));
    // Zero tells the dialog manager that the focus has been set; returning 1, as ContactProc does,
    // would let it move the focus to its own choice.
    return 0;
  }
  if (message == plat::kWmCommand) {
    unsigned id = plat::LoWord(wParam);
    if (id == kAboutContactButton) {
      // Runs modally inside this handler with the About box as owner, so the About box stays open
      // underneath.
      App_ShowContactInfoDialog(dialog);
    } else if (id == plat::kIdOk || id == plat::kIdCancel) {
      App_RememberPlacement(dialog, gAboutPlacement);
      plat::EndDialog(dialog, 1);
    }
    return 1;
  }
  return 0;
}

// The program icon, from the file installed next to the program.
plat::DialogItem ProgramIcon(int x, int y) {
  // For a static control with the icon style, the text field names the icon to load. The id is -1
  // because no code looks the control up.
  return {plat::kStaticClass, -1, kProgramIcon, x, y, 21, 20, plat::kSsIcon, 0};
}

}  // namespace

// Has to run before either show function, since both pass DialogBox only a template id. The ids
// given to the empty About texts are the ones AboutProc fills.
void App_RegisterCommonTemplates() {
  plat::RegisterDialogTemplate(
      kAboutDialog,
      plat::ModalDialogTemplate("About Quarnel(r) ZoZuza", 220, 130,
                  {ProgramIcon(7, 7), plat::CenterText(kAboutProductText, "", 34, 10, 179, 10), plat::CenterText(kAboutVersionText, "", 34, 24, 179, 10),
                   plat::CenterText(kAboutDateText, "", 34, 38, 179, 10), plat::CenterText(kAboutLibraryVersionText, "", 34, 56, 179, 10),
                   plat::CenterText(kAboutLibraryDateText, "", 34, 70, 179, 10),
                   plat::PushButton(kAboutContactButton, "Contact info", 50, 106, 60, 14),
                   plat::DefaultButton(plat::kIdOk, "OK", 120, 106, 50, 14)}));
  plat::RegisterDialogTemplate(
      kContactInfoDialog,
      plat::ModalDialogTemplate("Contact info", 200, 80,
                  {ProgramIcon(7, 7), plat::CenterText(-1, "Quarnel(r) ZoZuza", 34, 10, 159, 10),
                   plat::CenterText(-1, "Please contact your system supplier for support.", 34, 26, 159, 20),
                   plat::DefaultButton(plat::kIdOk, "OK", 75, 58, 50, 14)}));
}

std::intptr_t App_ShowContactInfoDialog(plat::Window* owner) {
  return plat::DialogBox(plat::GetModuleInstance(), kContactInfoDialog, owner, &ContactProc);
}

std::intptr_t App_ShowAboutDialog(plat::Instance instance, plat::Window* owner) {
  return plat::DialogBox(instance, kAboutDialog, owner, &AboutProc);
}

}  // namespace app
