// The Manual Assist window and its wait. The run thread fills the state,
// raises `requested` and posts the request; from then until `requested`
// falls only the GUI thread touches the state, the program image and the
// current image. The flags are atomics, so what one thread wrote before
// raising or lowering one the other sees after reading it.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "common/messages.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "runtime/camera_grab.h"
#include "imagesteps/manual_assist.h"
#include "imagesteps/run_hooks.h"
#include "nxr/display.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/pattern.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"
#include "platform/window.h"
#include "runtime/program_image.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "runtime/watchdog.h"
#include "common/help.h"

namespace app {
namespace {

constexpr const char* kClassName = "ManualAssistWindowClass";
constexpr const char* kErrorCaption = "Manual Assist Tool Error";
// A window can be destroyed only by the thread that created it, so other threads send this message
// instead of calling DestroyWindow.
constexpr unsigned kMsgDestroyAssist = plat::kWmUser + 1;
enum Control : int {
  kOk = 8601, kCancel = 8602, kHelp = 8603, kPass = 8604, kX = 8607, kY = 8609, kCoefficient = 8611, kCapture = 8617,
};

struct AssistState {
  std::atomic<int> requested{0};
  std::atomic<int> open{0};
  // Raised by the OK button alone; Cancel, closing the window and an abort leave it at 0.
  std::atomic<int> accepted{0};
  int windowPass = 1;
  int rememberedPass = 1;  // ticked when the program starts, then the last OK's choice
  NXR_POINT_2Df match{};   // the place assessed: the failed match, then each click
  NXR_POINT_2Df cursor{};
  float coefficient = 0;
  int correlationKind = 0;
  // Borrowed from the caller of ProgTbxStep_RunManualAssist, which must keep it alive until that
  // call returns.
  ImageBuffer* pattern = nullptr;
  int step = 0;
  int w = 0, h = 0, imageW = 0, imageH = 0;
  int panelW = 0, panelH = 0;
  // Stand in until real character metrics have been read, and stay if reading them fails.
  int cw = 8, ch = 16;
  std::atomic<plat::Window*> window{nullptr};
  WindowPlacement placement;
};
AssistState& A() {
  static AssistState state;
  return state;
}

// The program image with the pattern's rectangle at the match and a cross
// at the cursor, into the current image with its own line settings.
void DrawOverlay() {
  AssistState& a = A();
  ImageBuffer* current = App_CurrentImage();
  ImageBuffer* program = ProgTbx_ProgramImage();
  if (current == nullptr || program == nullptr) return;
  // Copying the whole program image again wipes the previous rectangle and cross, so each call
  // starts from a clean picture.
  NXR_CopyImage(current, program);
  // Integer halves: a pattern 65 wide gives 32. With a width of 64 and the match at x 100.5, the
  // rectangle runs from 68 to 132 after rounding down.
  const float hw = static_cast<float>(a.w / 2), hh = static_cast<float>(a.h / 2);
  NXR_DrawRectangle(current,
                    {static_cast<int>(std::floor(a.match.x - hw)), static_cast<int>(std::floor(a.match.y - hh))},
                    {static_cast<int>(std::floor(a.match.x + hw)), static_cast<int>(std::floor(a.match.y + hh))});
  NXR_DrawLine(current, {a.cursor.x - hw, a.cursor.y}, {a.cursor.x + hw, a.cursor.y});
  NXR_DrawLine(current, {a.cursor.x, a.cursor.y - hh}, {a.cursor.x, a.cursor.y + hh});
}

// The rounding is for display; the match keeps its fractions. Without a window there is nothing to
// fill.
void ShowFields() {
  plat::Window* w = A().window.load();
  if (w == nullptr) return;
  plat::SetDlgItemText(w, kX, plat::FormatC("%.0f", A().match.x));
  plat::SetDlgItemText(w, kY, plat::FormatC("%.0f", A().match.y));
  plat::SetDlgItemText(w, kCoefficient, plat::FormatC("%.3f", A().coefficient));
}

void ReadCharacterMetrics() {
  plat::Dc* dc = plat::GetDc(nullptr);
  plat::TextMetrics tm;
  // Zero metrics are ignored, because the panel and all child controls are sized by multiplying
  // with these numbers.
  if (dc && plat::GetTextMetrics(dc, &tm) && tm.aveCharWidth > 0 && tm.height > 0) {
    A().cw = tm.aveCharWidth;
    A().ch = tm.height;
  }
  if (dc) plat::ReleaseDc(nullptr, dc);
}

void CreateChildren(plat::Window* window) {
  const AssistState& a = A();
  struct Child {
    int id;
    const char* cls;
    const char* text;
    double x, y, width, height;
    std::uint32_t style;
  };
  using plat::kWsBorder;
  const std::uint32_t field = kWsBorder | plat::kEsReadOnly | plat::kEsRight;
  // Positions are in characters, with y counted from below the pattern panel. At a height of 16, y
  // 2.3 becomes 36 pixels under the panel. Labels carry -1, which turns into control id 0.
  const Child children[] = {
      {kPass, plat::kButtonClass, "Set Pattern Matching result to PASS", 0.5, 0.5, 37, 1.1, plat::kBsCheckBox},
      {-1, plat::kStaticClass, "Match coordinates:", 4, 2.3, 20, 1.1, 0},
      {-1, plat::kStaticClass, "X (pixels):", 8, 3.8, 10, 1.1, 0},
      {kX, plat::kEditClass, "", 19, 3.7, 8, 1.3, field},
      {-1, plat::kStaticClass, "Y (pixels):", 8, 5.5, 10, 1.1, 0},
      {kY, plat::kEditClass, "", 19, 5.4, 8, 1.3, field},
      {-1, plat::kStaticClass, "Correlation Coefficient:", 4, 7.5, 21, 1.1, 0},
      {kCoefficient, plat::kEditClass, "", 26, 7.4, 8, 1.3, field},
      {kCapture, plat::kButtonClass, "Image Capture", 10, 9.4, 17, 1.6, plat::kBsPushButton},
      {kOk, plat::kButtonClass, "OK", 4, 11.4, 9, 1.6, plat::kBsPushButton},
      {kCancel, plat::kButtonClass, "Cancel", 14, 11.4, 9, 1.6, plat::kBsPushButton},
      {kHelp, plat::kButtonClass, "Help", 24, 11.4, 9, 1.6, plat::kBsPushButton},
  };
  for (const Child& c : children)
    plat::CreateWindowEx(0, c.cls, c.text, plat::kWsChild | plat::kWsVisible | c.style,
                         static_cast<int>(c.x * a.cw), a.panelH + static_cast<int>(c.y * a.ch),
                         static_cast<int>(c.width * a.cw), static_cast<int>(c.height * a.ch), window,
                         static_cast<std::uintptr_t>(c.id < 0 ? 0 : c.id), nullptr, nullptr);
}

// The pattern at the main view's scale, centred in the panel.
void PaintPattern(plat::Window* window) {
  const AssistState& a = A();
  if (a.pattern == nullptr) return;
  // A reduction below 1 is taken as 1, so the pattern is shrunk with the main view but not
  // enlarged. At a reduction of 2, a pattern 200 wide is shown 100 wide.
  const float r = std::max(Display_GetReductionFactor(), 1.0f);
  const NXR_SIZE_2Di size{static_cast<int>(a.w / r), static_cast<int>(a.h / r)};
  const int x = (a.panelW - size.width) / 2, y = (a.panelH - size.height) / 2;
  NXR_DisplayStretchedImage(window, a.pattern, {x < 1 ? 0 : x, y < 1 ? 0 : y}, size);
}

void Capture(plat::Window* window) {
  if (ProgTbxStep_CaptureCameraImage(1, 0, 0) != 1)
    App_MessageBox(window, "Error capturing a new image.", kErrorCaption, plat::kMbOk);
}

plat::LResult AssistProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate:
      App_PlaceWindow(w, A().placement);
      // The handle is stored before the controls are filled, because ShowFields reads it and does
      // nothing while it is null.
      A().window.store(w);
      A().open.store(1);
      CreateChildren(w);
      plat::CheckDlgButton(w, kPass, A().windowPass == 1 ? 1 : 0);
      ShowFields();
      return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      // This pair marks the window as painted, without which paint messages would keep coming. The
      // pattern is drawn directly on the window afterwards.
      plat::BeginPaint(w, &ps);
      plat::EndPaint(w, &ps);
      PaintPattern(w);
      return 0;
    }
    case plat::kWmCommand:
      switch (plat::LoWord(wp)) {
        case kOk:
          // Must precede the destruction: that lowers `requested`, after which the run thread
          // looks at `accepted`.
          A().accepted.store(1);
          ProgTbxStep_DestroyManualAssistWindow();
          return 0;
        case kCancel:
          // Cancel also stops the program, whereas closing the window merely ends the wait without
          // a result.
          ProgTbx_StopProgram(1);
          ProgTbxStep_DestroyManualAssistWindow();
          return 0;
        case kHelp: App_ShowHelp(w, 0, 0); return 0;
        case kPass:
          // A plain check box doesn't toggle itself, so the state is flipped here and shown. It
          // becomes the remembered choice after OK.
          A().windowPass = A().windowPass == 1 ? 0 : 1;
          plat::CheckDlgButton(w, kPass, A().windowPass);
          return 0;
        case kCapture: Capture(w); return 0;
        default: return 0;
      }
    case plat::kWmClose: ProgTbxStep_DestroyManualAssistWindow(); return 0;
    case kMsgDestroyAssist: plat::DestroyWindow(w); return 0;
    case plat::kWmDestroy:
      // Done while the window still exists, so that its position can be read for the next opening.
      App_RememberPlacement(w, A().placement);
      A().open.store(0);
      return 0;
    default: return plat::DefWindowProc(w, m, wp, lp);
  }
}

// The pointer in image pixels, held where a pattern centred there lies
// inside the program image.
NXR_POINT_2Df Clamped(plat::LParam lParam) {
  const AssistState& a = A();
  // Without a current image the point stays at 0, 0 and is lifted to the lower limits.
  float x = 0, y = 0;
  if (ImageBuffer* current = App_CurrentImage()) Display_MouseToImagePoint(current, lParam, &x, &y);
  // For an image 640 wide and a pattern 64 wide, x is held between 32 and 607.
  const float lowX = a.w * 0.5f, highX = static_cast<float>(a.imageW - 1) - a.w * 0.5f;
  const float lowY = a.h * 0.5f, highY = static_cast<float>(a.imageH - 1) - a.h * 0.5f;
  return {std::min(std::max(x, lowX), highX), std::min(std::max(y, lowY), highY)};
}

}  // namespace

int ProgTbxStep_RunManualAssist(int index, int* pass, NXR_POINT_2Df* position, float* coefficient, int correlationKind,
                                ImageBuffer* pattern) {
  AssistState& a = A();
  // A request still pending keeps its state; the second one is turned away with the caller's
  // values unchanged.
  if (a.requested.load() == 1) return 0;
  a.match = a.cursor = *position;
  a.accepted.store(0);
  a.windowPass = a.rememberedPass;
  a.coefficient = *coefficient;
  a.correlationKind = correlationKind;
  a.pattern = pattern;
  a.step = index;
  // Comes before the panel sizes, which are multiples of the character width.
  ReadCharacterMetrics();
  int status = 0;
  a.w = pattern ? NXR_GetImageWidth(pattern, &status) : 0;
  a.h = pattern ? NXR_GetImageHeight(pattern, &status) : 0;
  ImageBuffer* program = ProgTbx_ProgramImage();
  a.imageW = program ? NXR_GetImageWidth(program, &status) : 0;
  a.imageH = program ? NXR_GetImageHeight(program, &status) : 0;
  const float r = std::max(Display_GetReductionFactor(), 1.0f);
  // Both sides are at least 37 character widths, the width of the check box: 296 pixels at 8 per
  // character. A larger pattern widens the panel.
  a.panelW = std::max(37 * a.cw, static_cast<int>(a.w / r));
  a.panelH = std::max(37 * a.cw, static_cast<int>(a.h / r));
  // The overlay is drawn before the flag is raised, since afterwards the images belong to the GUI
  // thread.
  DrawOverlay();
  Display_LayoutImageView(0, 0);
  Display_RefreshImage();
  // Raised before the message is posted, because the handler ignores a request whose flag is down.
  a.requested.store(1);
  plat::PostMessage(App_MainWindow(), kMsgManualAssist, 0, 0);
  while (a.requested.load() == 1 && ProgTbx_GetRunState() == kRunRunning && !ProgTbx_IsAbortRequested()) {
    ProgTbx_CheckWatchdogSignal();
    plat::Msg msg;
    // Looking without removing leaves posted messages in the queue, yet lets messages sent by
    // other threads get through, so that a sender isn't blocked during the wait.
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
    plat::Sleep(1);
  }
  // An abort leaves no window behind that would keep the next request out.
  if (a.requested.load() == 1) ProgTbxStep_DestroyManualAssistWindow();
  // Without OK the caller's pass, position and coefficient stay as they were, and so does the
  // remembered choice.
  if (a.accepted.load() != 1) return 0;
  *pass = a.rememberedPass = a.windowPass;
  *position = a.match;
  *coefficient = a.coefficient;
  return 1;
}

void ProgTbxStep_CreateManualAssistWindow() {
  AssistState& a = A();
  // The request may have been withdrawn before its message arrived, or the window may exist
  // already; both are ignored.
  if (a.requested.load() != 1 || a.window.load() != nullptr) return;
  plat::WindowClass cls;
  cls.name = kClassName;
  cls.proc = &AssistProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  // Registered for each window, as ProgTbxStep_DestroyManualAssistWindow unregisters the class.
  plat::RegisterClass(cls);
  // Panel plus frame, and in height also the caption and 13.2 character rows. The lowest buttons
  // end at row 13.0 (11.4 + 1.6).
  const int width = a.panelW + 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
  const int height = 2 * plat::GetSystemMetrics(plat::kSmCyFrame) + plat::GetSystemMetrics(plat::kSmCyMenu) + a.panelH +
                     static_cast<int>(13.2 * a.ch);
  plat::Window* w = plat::CreateWindowEx(0, kClassName, "Pattern Matching: Manual Assist",
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu | plat::kWsDlgFrame, 0, 0,
                                         width, height, App_MainWindow(), 0, nullptr, nullptr);
  // Withdraws the request, or the run thread would go on waiting for a window that doesn't exist.
  if (w == nullptr) {
    ProgTbxStep_DestroyManualAssistWindow();
    return;
  }
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  plat::SetFocus(w);
}

// Returns 1 when the mouse message was used. A move shifts the cross; a left click also moves the
// match there and assesses it anew.
int ProgTbxStep_ManualAssistClick(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  AssistState& a = A();
  if (a.requested.load() != 1) return 0;
  if (message != plat::kWmMouseMove && message != plat::kWmLButtonDown) return 0;
  a.cursor = Clamped(lParam);
  if (message == plat::kWmLButtonDown) {
    a.match = a.cursor;
    int status = 0;
    // Computed on the program image, which has no overlay drawn into it, rather than on the
    // current image.
    a.coefficient =
        NXR_ComputeCorrelationCoefficient(ProgTbx_ProgramImage(), a.pattern, 3, a.correlationKind, a.match, 0.0f, &status);
    if (status != 0)
      App_MessageBox(a.window.load(), "An error occured when computing the correlation coefficient.", kErrorCaption,
                     plat::kMbOk);
  }
  DrawOverlay();
  Display_RefreshImage();
  // A move leaves the match and coefficient alone, so the fields need writing after a click only.
  if (message == plat::kWmLButtonDown) ShowFields();
  return 1;
}

int ProgTbxStep_IsManualAssistWindowOpen() { return A().open.load(); }

void ProgTbxStep_DestroyManualAssistWindow() {
  AssistState& a = A();
  // The window belongs to the GUI thread: a send runs its destruction there.
  if (plat::Window* w = a.window.exchange(nullptr)) plat::SendMessage(w, kMsgDestroyAssist, 0, 0);
  // The send above returns once the window is gone, which must come first, since a class with a
  // living window can't be unregistered. Exchanging the handle for null means a second call sends
  // nothing.
  plat::UnregisterClass(kClassName);
  // Lowered last, because this releases the waiting run thread, which then reads the results and
  // may start another request.
  a.requested.store(0);
}

}  // namespace app
