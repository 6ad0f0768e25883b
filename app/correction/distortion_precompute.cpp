// The start-up pre-computation: the bilinear matrix for the camera's image
// size is computed once behind a please-wait window and kept in the store,
// so that the first captured image does not wait for it.
#include "common/desktop_font.h"
#include "acquisition/acquisition.h"
#include "common/ids.h"
#include "common/placement.h"
#include "common/session.h"
#include "correction/distortion.h"
#include "correction/distortion_internal.h"
#include "nxr/distortion.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/gdi.h"

namespace app {
namespace {

constexpr const char* kWindowClass = "PreComputedCorrespondenceMatrix_NotificationWindowWindowClass";

// ShowWaitWindow and WaitWindowProc pass the layout through this struct. The creation message
// arrives while CreateWindowEx is still running, so the character sizes must be filled in before
// that call.
struct PrecomputeWindow {
  int shown = 0;
  plat::Window* window = nullptr;
  WindowPlacement placement;
  int charWidth = 0, charHeight = 0;
};
PrecomputeWindow gWait;  // GUI thread only

plat::LResult WaitWindowProc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmCreate: {
      // Placement comes before the client rectangle is read, so that the three lines are laid out
      // for the size the window really has.
      App_PlaceWindow(window, gWait.placement);
      plat::Rect client;
      plat::GetClientRect(window, &client);
      const int w = 50 * gWait.charWidth, h = gWait.charHeight * 13 / 10;
      // `free` is the height left over once one line is taken out, and the rows sit at fractions
      // of it. With a character height of 16 and a client height of 240, h is 20 and free is 220,
      // which puts the rows at 55, 79 and 146.
      const int x = (client.right - client.left - w) / 2, free = client.bottom - client.top - h;
      const int rows[3] = {free / 4, free / 4 + gWait.charHeight * 3 / 2, 2 * free / 3};
      const char* texts[3] = {"The system is pre-computing various coefficients", "to optimize runtime performance.",
                              "Please Wait..."};
      for (int i = 0; i < 3; ++i) {
        plat::Window* line = plat::CreateWindowEx(0, plat::kStaticClass, texts[i],
                                                  plat::kWsChild | plat::kWsVisible | plat::kSsCenter, x, rows[i], w, h,
                                                  window, 0, nullptr, nullptr);
        plat::SendMessage(line, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
      }
      return 0;
    }
    case plat::kWmPaint:
      // The static children draw the text, so nothing is painted here. Without the validation the
      // paint message would keep coming back.
      plat::ValidateRect(window, nullptr);
      return 0;
    case plat::kWmDestroy:
      // The window still exists during this message, so its position can still be read for the
      // next showing.
      App_RememberPlacement(window, gWait.placement);
      return 0;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

void ShowWaitWindow(plat::Window* owner) {
  if (gWait.shown) return;
  const DesktopFontMetrics font = App_MeasureDesktopFont();
  gWait.charWidth = font.charWidth;
  gWait.charHeight = font.height;
  // The 70 characters leave a margin around the 50-character lines: with a character width of 8,
  // that is 560 against 400 pixels, about 80 on either side.
  const int width = 2 * plat::GetSystemMetrics(plat::kSmCxFrame) + 70 * gWait.charWidth;
  const int height = plat::GetSystemMetrics(plat::kSmCyFrame) + 15 * gWait.charHeight +
                     2 * plat::GetSystemMetrics(plat::kSmCyMenu);
  gWait.window = plat::CreateWindowEx(0, kWindowClass, "Pre-Computing Coefficients",
                                      plat::kWsCaption | plat::kWsSysMenu | plat::kWsThickFrame, plat::kUseDefault,
                                      plat::kUseDefault, width, height, owner, 0, plat::GetModuleInstance(), nullptr);
  // The window is a courtesy: when it cannot be created, `shown` stays 0, the caller computes
  // without it and CloseWaitWindow does nothing.
  if (!gWait.window) return;
  gWait.shown = 1;
  plat::ShowWindow(gWait.window, plat::kSwShowNormal);
  // Paints at once, because the caller goes straight on to the computation on this thread and no
  // message loop runs in between.
  plat::UpdateWindow(gWait.window);
}

void CloseWaitWindow() {
  if (!gWait.shown) return;
  // The close message has no case of its own in WaitWindowProc, so the default procedure destroys
  // the window. Being sent and not posted, it has finished, with the placement stored, before the
  // handle is cleared.
  plat::SendMessage(gWait.window, plat::kWmClose, 0, 0);
  gWait.window = nullptr;
  gWait.shown = 0;
}

}  // namespace

void DistortionCorrection_RegisterPrecomputeWindowClass() {
  plat::WindowClass cls;
  cls.name = kWindowClass;
  cls.proc = &WaitWindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  cls.background = static_cast<plat::Brush*>(plat::GetStockObject(plat::kLightGrayBrush));
  plat::RegisterClass(cls);
}

void DistortionCorrection_UnregisterPrecomputeWindowClass() {
  // A class cannot be unregistered while a window of it exists.
  CloseWaitWindow();
  plat::UnregisterClass(kWindowClass);
}

// Builds a temporary image of the camera's size, gives it a distortion structure and parameters,
// computes the matrix and stores the result. With no data loaded, another algorithm or another
// kind of correction it returns silently. Later failures are reported and the temporary image is
// destroyed on each way out.
void DistortionCorrection_PrecomputeAtStartup() {
  plat::Window* owner = App_MainWindow();
  const DistortionData data = DistortionCorrection_Snapshot();
  if (DistortionCorrection_Settings().dataLoaded.load() != 1 || DistortionCorrection_Algorithm() != 1 ||
      (data.kind != kDistortionNonUniform && data.kind != kDistortionUniversal))
    return;
  int s1 = 0, s2 = 0, status = 0;
  const int width = Acquisition_GetImageWidth(&s1), height = Acquisition_GetImageHeight(&s2);
  // When a size query failed, no buffer is requested and `status` stays 0; the null pointer alone
  // then leads into the error branch below.
  ImageBuffer* image = s1 == 0 && s2 == 0 ? NXR_CreateImageBuffer(width, height, &status) : nullptr;
  if (!image || status != 0) {
    if (image) NXR_DestroyImageBuffer(image);
    DistortionCorrection_ReportError(owner, "Error creating image buffer.");
    return;
  }
  if (NXR_DistortionCorrectionCreateStructure(image) != 0) {
    DistortionCorrection_ReportError(owner, "Error creating Distortion Correction structure.");
    NXR_DestroyImageBuffer(image);
    return;
  }
  // DistortionCorrection_SetParams reports its own failure, so this branch just frees the image; a
  // second report here would show the user two messages for one error.
  if (DistortionCorrection_SetParams(image, owner, data, 1) != 0) {
    NXR_DestroyImageBuffer(image);
    return;
  }
  ShowWaitWindow(owner);
  status = DistortionCorrection_ComputeMatrix(image);
  // Closed before the status is examined, so that an error message does not appear next to a
  // window still asking the user to wait.
  CloseWaitWindow();
  if (owner) plat::SetForegroundWindow(owner);
  if (status != 0) {
    DistortionCorrection_ReportError(owner, "Error computing the Distortion Correction correspondence matrix.");
    NXR_DestroyImageBuffer(image);
    return;
  }
  // The matrix belongs to the image's structure, so it must be saved before the image is
  // destroyed.
  DistortionCorrection_SavePrecomputedData(image, owner);
  if (NXR_DestroyImageBuffer(image) != 0) DistortionCorrection_ReportError(owner, "Error destroying image buffer.");
}

}  // namespace app
