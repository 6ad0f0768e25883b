// The frame's own dialogs: the display-adapter gate of start-up and the
// report of a session that ended while the program ran.
#include "frame/dialogs.h"

#include <cstdint>
#include <vector>

#include "common/session.h"
#include "frame/ids.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"
#include "platform/screen.h"

namespace app {
namespace {

// Runs three modal dialogs: two that judge the screen at start-up and one that reports an improper
// shutdown. App_RegisterFrameTemplates must have registered the templates before a dialog is
// opened. Each opener passes a pointer through lParam; the dialog procedure reads it in its init
// message, centres the dialog and fills in the template's empty texts. The number given to
// EndDialog comes back from DialogBoxParam, and App_CheckDisplayAdapterFor turns it into go on (1)
// or stop (0).
struct AdapterFacts {
  int width, height, depth;
};

// The start-up dialogs are centred on the primary screen every time.
void CentreOnScreen(plat::Window* dialog) {
  plat::Rect r;
  plat::GetWindowRect(dialog, &r);
  int sw = plat::ScreenMetric(plat::kSmCxScreen), sh = plat::ScreenMetric(plat::kSmCyScreen);
  // r.left - r.right is minus the dialog's width, so this is half the free width: on a 1920 pixel
  // screen a 400 pixel dialog gets (1920 - 400) / 2 = 760. The cast applies to the sum, before the
  // division.
  int x = static_cast<std::uint16_t>(r.left + sw - r.right) / 2;
  int y = static_cast<std::uint16_t>(r.top + sh - r.bottom) / 2;
  plat::SetWindowPos(dialog, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
}

// A notice with no choice: OK and Cancel both close it, and the caller stops start-up whatever
// comes back.
std::intptr_t ResolutionProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    // The facts live on the caller's stack; they stay valid because DialogBoxParam does not return
    // until the dialog has closed.
    auto* facts = reinterpret_cast<const AdapterFacts*>(lParam);
    CentreOnScreen(dialog);
    plat::SetDlgItemText(dialog, kCurrentResolutionText, plat::FormatC("%d x %d", facts->width, facts->height));
    plat::SetDlgItemText(dialog, kMinimumResolutionText, plat::FormatC("%d x %d", 1024, 768));
    return 1;
  }
  if (message == plat::kWmCommand && (plat::LoWord(wParam) == plat::kIdOk || plat::LoWord(wParam) == plat::kIdCancel)) {
    plat::EndDialog(dialog, plat::kIdOk);
    return 1;
  }
  return 0;
}

// Lets the user decide: Continue ends the dialog with 1, Exit and Cancel with 0. Other commands
// are consumed without closing it.
std::intptr_t DepthProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    auto* facts = reinterpret_cast<const AdapterFacts*>(lParam);
    CentreOnScreen(dialog);
    plat::SetDlgItemText(dialog, kCurrentDepthText, plat::FormatC("%d", facts->depth));
    plat::SetDlgItemText(dialog, kRecommendedDepthText, plat::FormatC("%d", 24));
    return 1;
  }
  if (message == plat::kWmCommand) {
    unsigned id = plat::LoWord(wParam);
    if (id == kContinueButton) plat::EndDialog(dialog, 1);
    if (id == kExitButton || id == plat::kIdCancel) plat::EndDialog(dialog, 0);
    return 1;
  }
  return 0;
}

std::intptr_t ShutdownEventProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    CentreOnScreen(dialog);
    // lParam points into the caller's stamp string, which outlives the modal dialog; the text is
    // copied into the message here.
    const char* stamp = reinterpret_cast<const char*>(lParam);
    plat::SetDlgItemText(dialog, kShutdownTimeText,
                         std::string("Windows restarted/shutdown at ") + stamp +
                             " while Quarnel(r) ZoZuza was still running.");
    return 1;
  }
  if (message == plat::kWmCommand && plat::LoWord(wParam) == plat::kIdOk) {
    plat::EndDialog(dialog, plat::kIdOk);
    return 1;
  }
  return 0;
}

}  // namespace

void App_RegisterFrameTemplates() {
  // Controls with id -1 are fixed labels that no procedure addresses. Those with an id and an
  // empty text are filled in by the dialog's procedure, so the id must be the same in both places.
  plat::RegisterDialogTemplate(
      kResolutionDialog,
      plat::ModalDialogTemplate("Quarnel(r) ZoZuza", 250, 110,
                  {plat::GroupBox(-1, "Display adapter settings", 7, 7, 236, 58),
                   plat::LeftText(-1, "Current display resolution (in pixels):", 14, 20, 150, 10),
                   plat::LeftText(kCurrentResolutionText, "", 170, 20, 66, 10),
                   plat::LeftText(-1, "Minimum display resolution (in pixels):", 14, 40, 150, 10),
                   plat::LeftText(kMinimumResolutionText, "", 170, 40, 66, 10),
                   plat::CenterText(-1, "Execution aborted.", 7, 72, 236, 10),
                   plat::DefaultButton(plat::kIdOk, "OK", 100, 88, 50, 14)}));
  plat::RegisterDialogTemplate(
      kColorDepthDialog,
      plat::ModalDialogTemplate("Quarnel(r) ZoZuza", 270, 100,
                  {plat::GroupBox(-1, "Display adapter settings", 7, 7, 256, 58),
                   plat::LeftText(-1, "Current display color depth (in bits per pixel):", 14, 20, 180, 10),
                   plat::LeftText(kCurrentDepthText, "", 200, 20, 56, 10),
                   plat::LeftText(-1, "Recommended display color depth (in bits per pixel):", 14, 40, 180, 10),
                   plat::LeftText(kRecommendedDepthText, "", 200, 40, 56, 10),
                   plat::DefaultButton(kContinueButton, "Continue", 80, 76, 50, 14),
                   plat::PushButton(kExitButton, "Exit", 140, 76, 50, 14)}));
  plat::RegisterDialogTemplate(
      kShutdownEventDialog,
      plat::ModalDialogTemplate(
          "Improper Shutdown Detected", 330, 120,
          {plat::LeftText(-1, "Quarnel(r) ZoZuza detected an improper shutdown during the previous session.", 7, 7, 316, 10),
           plat::LeftText(kShutdownTimeText, "", 7, 22, 316, 18),
           plat::LeftText(-1,
                    "To prevent losing settings/programs, it is highly recommended to fully shutdown Quarnel(r) "
                    "ZoZuza before restarting/shutting down Windows or logging off as a user.",
                    7, 44, 316, 26),
           plat::LeftText(-1,
                    "The user settings from the last successful shutdown of Quarnel(r) ZoZuza are currently being "
                    "used.",
                    7, 74, 316, 18),
           plat::DefaultButton(plat::kIdOk, "OK", 140, 98, 50, 14)}));
}

// The size is judged first and the user cannot override it: 1280 x 720 is stopped by its height,
// whatever its depth. A large enough screen passes at 24 bits or more; at 16 bits the user is
// asked.
int App_CheckDisplayAdapterFor(plat::Window* mainWindow, int width, int height, int depth) {
  AdapterFacts facts{width, height, depth};
  if (width < 1024 || height < 768) {
    plat::DialogBoxParam(plat::GetModuleInstance(), kResolutionDialog, mainWindow,
                         &ResolutionProc, reinterpret_cast<plat::LParam>(&facts));
    return 0;
  }
  if (depth >= 24) return 1;
  // Any result other than 1 counts as stop.
  return plat::DialogBoxParam(plat::GetModuleInstance(), kColorDepthDialog, mainWindow,
                              &DepthProc, reinterpret_cast<plat::LParam>(&facts)) == 1
             ? 1
             : 0;
}

int App_CheckDisplayAdapter(plat::Window* mainWindow) {
  std::vector<plat::MonitorInfo> monitors = plat::EnumDisplayMonitors();
  // The size comes from the primary screen, the depth from the first monitor listed. With no
  // monitor listed, 24 is assumed, which passes the depth test without a dialog.
  int depth = monitors.empty() ? 24 : monitors.front().depth;
  return App_CheckDisplayAdapterFor(mainWindow, plat::ScreenMetric(plat::kSmCxScreen),
                                    plat::ScreenMetric(plat::kSmCyScreen), depth);
}

void App_ShowShutdownEventDialog(plat::Window* owner, const std::string& stamp) {
  plat::DialogBoxParam(App_Instance(), kShutdownEventDialog, owner, &ShutdownEventProc,
                       reinterpret_cast<plat::LParam>(stamp.c_str()));
}

}  // namespace app
