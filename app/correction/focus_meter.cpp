/*
 * Computes a sharpness value for a rectangle of the image, shows it in a small window and outlines
 * the rectangle on the picture. A display refresh enters through FocusMeter_Update, which chooses
 * the image; FocusMeter_ComputeMetric then runs the library steps on a copy of the settings, and
 * FocusMeter_ShowMetric writes the last good value to the field. All of this shares one state
 * object, with atomics for flags and the value and a mutex for settings and hooks. Opening sets up
 * the menu mark, window class, window and AutoFocus structure, and closing takes them down again,
 * even after a partial opening.
 */
#include "correction/focus_meter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

#include "common/dialogs.h"
#include "common/help.h"
#include "common/ids.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "correction/ids.h"
#include "correction/register.h"
#include "correction/templates.h"
#include "display/display.h"
#include "motion/motion_control.h"
#include "nxr/drawing.h"
#include "nxr/focus.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/uidraw.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "settings/general_preferences.h"

namespace app {
namespace {

struct FocusMeterState {
  // `open` and `window` are not interchangeable: `open` is set before the window is created, and
  // the destroy message clears it without touching `window`.
  std::atomic<int> open{0};
  plat::Window* window = nullptr;
  // Written on the GUI thread, read by whichever thread shows a new value;
  // the platform refuses a handle that was destroyed meanwhile.
  std::atomic<plat::Window*> field{nullptr};
  std::atomic<float> metric{0.0f};

  std::mutex lock;  // settings and hooks
  FocusMeterSettings settings;
  FocusMeterProgramHooks hooks;
  FocusMeterSmartCaptureHooks smartCapture;

  // `updating` guards a whole refresh and `busy` the computation alone. Two flags are needed
  // because FocusMeter_Open computes without going through FocusMeter_Update, and
  // FocusMeter_Update calls the computation while its own flag is set.
  std::atomic<int> updating{0};
  std::atomic<int> busy{0};
  // Set by a failed computation, cleared by a success or a settings change:
  // a failure that repeats at every frame is reported once.
  std::atomic<int> failureReported{0};

  std::atomic<int> roiSetting{0};
  // The progress of the picking: 0 waits for the first corner, 1 means the anchor is set and the
  // rectangle follows the mouse.
  int clicks = 0;
  int anchorX = 0, anchorY = 0;
  WindowPlacement placement;
};

// The state is built at the first call, so registrations made during program start find it ready,
// whatever the order of static initialisation.
FocusMeterState& S() {
  static FocusMeterState state;
  return state;
}

// Returns a copy, so that a hook is called after the lock is released. The mutex is not recursive:
// a hook that came back for the settings while it was held would block itself.
FocusMeterProgramHooks Hooks() {
  std::lock_guard<std::mutex> hold(S().lock);
  return S().hooks;
}

bool SmartCaptureDialogOpen() {
  int (*open)() = nullptr;
  {
    std::lock_guard<std::mutex> hold(S().lock);
    open = S().smartCapture.isDialogOpen;
  }
  return open && open() != 0;
}

// The program's own report is used when a program is running and the hook is registered; with
// either one missing, the text goes to a message box.
void Report(const char* text) {
  auto report = Hooks().reportStepError;
  if (Session_RunState() == kRunRunning && report) report(text);
  else App_MessageBox(App_MainWindow(), text, "ERROR!", 0);
}

// The structure the metric needs; the text of the failure, or null.
const char* EnsureStructure(ImageBuffer* image) {
  int status = 0;
  const int present = NXR_AutoFocusIsStructurePresent(image, &status);
  if (status != 0) return "Error testing the AutoFocus structure.";
  // Creation is skipped when the structure is already there, so this can be called before each
  // computation at little cost.
  if (present != 1 && NXR_AutoFocusCreateStructure(image) != 0) return "Error creating the AutoFocus structure.";
  return nullptr;
}

// Steps of the computation on an image that nobody writes meanwhile.
const char* Compute(ImageBuffer* image, const FocusMeterSettings& s, float* metric) {
  int st1 = 0, st2 = 0;
  const int width = NXR_GetImageWidth(image, &st1), height = NXR_GetImageHeight(image, &st2);
  // The stored ROI stays as the user set it; only the computation is limited
  // to the image.
  ROI roi = s.roi;
  // Example: with the default ROI on a 512 by 400 image, right goes from 639 to 511 and top from
  // 479 to 399, while left and bottom stay 0.
  roi.left = std::min(roi.left, width - 1);
  roi.right = std::min(roi.right, width - 1);
  roi.top = std::min(roi.top, height - 1);
  roi.bottom = std::min(roi.bottom, height - 1);
  // The structure comes first, since the parameters, channel and ROI set below are stored in it.
  // The first step that fails ends the sequence, and `metric` is written only after full success.
  if (const char* failure = EnsureStructure(image)) return failure;
  if (NXR_AutoFocusSetParams(image, AutoFocusParams{0, s.method}) != 0) return "Error setting AutoFocus parameters.";
  if (NXR_AutoFocusSetGrayscaleVar(image, s.channel) != 0) return "Error setting the AutoFocus grayscale variable.";
  if (NXR_AutoFocusSetROI(image, &roi) != 0) return "Error setting the AutoFocus ROI.";
  int status = 0;
  const float value = NXR_AutoFocusComputeMetric(image, &status);
  if (status != 0) return "Error computing focus metric.";
  *metric = value;
  return nullptr;
}

void RegisterHubRow() {
  // While the ROI is being picked the hub shows the plain image; the ROI
  // itself is drawn at the blit.
  OverlayRow row;
  // Both conditions are read at the time of the call, so nothing has to be registered again when
  // picking starts or ends.
  row.holds = [] { return FocusMeter_IsOpen() && FocusMeter_IsRoiBeingSet() ? 1 : 0; };
  Display_RegisterOverlayRow(OverlayOrder::kFocusMeterRoiPick, row);
}

}  // namespace

void FocusMeter_RegisterDisplayHooks() {
  Display_SetFocusMeterHooks(&FocusMeter_Update, &FocusMeter_DrawRoi);
  RegisterHubRow();
}

void Correction_RegisterFocusMeterTemplates() {
  plat::RegisterMenuTemplate(kFocusMeterMenu, {{"&File", {{"&Close...", kFocusMeterClose}}},
                                               {"Settings", kFocusMeterSettings},
                                               {"&Help",
                                                {{"Help", kFocusMeterHelp},
                                                 {"How to use help", kFocusMeterHowToUseHelp},
                                                 {},
                                                 {"About...", kFocusMeterAbout}}}});
}

namespace {

plat::LResult FocusMeterProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate:
      App_PlaceWindow(w, S().placement);
      return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      // The pair draws nothing but marks the window as painted; without it the paint message would
      // be repeated endlessly.
      plat::BeginPaint(w, &ps);
      plat::EndPaint(w, &ps);
      return 0;
    }
    case plat::kWmClose:
      // Does not fall through to the default procedure: FocusMeter_Close destroys the window
      // itself and also undoes the menu mark, the structure and the class.
      FocusMeter_Close();
      return 0;
    case plat::kWmDestroy:
      // Covers a window destroyed without FocusMeter_Close, for instance along with its owner;
      // updates then stop as well.
      S().open = 0;
      App_RememberPlacement(w, S().placement);
      return 0;
    case plat::kWmCommand:
      switch (plat::LoWord(wp)) {
        case kFocusMeterClose:
          plat::SendMessage(w, plat::kWmClose, 0, 0);
          return 0;
        case kFocusMeterSettings:
          if (Session_RunState() == kRunRunning)
            App_MessageBox(w, "You must first stop the program to be\nable to carry out this operation.", "ERROR!", 0);
          else
            FocusMeter_ShowSettingsDialog(w);
          return 0;
        case kFocusMeterHelp:
        case kFocusMeterHowToUseHelp:
          App_ShowHelp(w, 0, 0);
          return 0;
        case kFocusMeterAbout:
          App_ShowAboutDialog(App_Instance(), w);
          return 0;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

// Measures the screen's current font. The 8 by 16 set at the start remains when no device context
// or no usable metrics are available, so the window never gets a zero size.
void CharacterMetrics(int* cw, int* ch) {
  *cw = 8;
  *ch = 16;
  plat::Dc* dc = plat::GetDc(nullptr);
  plat::TextMetrics tm;
  if (dc && plat::GetTextMetrics(dc, &tm) && tm.aveCharWidth > 0 && tm.height > 0) {
    *cw = tm.aveCharWidth;
    *ch = tm.height;
  }
  if (dc) plat::ReleaseDc(nullptr, dc);
}

// Replaces just the rectangle, leaving channel and method alone, so a mouse move cannot overwrite
// a choice made in the settings dialog.
void SetRoi(const ROI& roi) {
  std::lock_guard<std::mutex> hold(S().lock);
  S().settings.roi = roi;
}

}  // namespace

FocusMeterSettings FocusMeter_GetSettings() {
  std::lock_guard<std::mutex> hold(S().lock);
  return S().settings;
}

void FocusMeter_SetSettings(const FocusMeterSettings& settings) {
  bool newKind = false;
  {
    // The comparison and the store share one lock, so that the change is judged against exactly
    // the settings being replaced.
    std::lock_guard<std::mutex> hold(S().lock);
    newKind = settings.channel != S().settings.channel || settings.method != S().settings.method;
    S().settings = settings;
  }
  // A spin step of the ROI is no new request: stepping through sizes the
  // library refuses reports that once, not at every step.
  if (newKind) S().failureReported = 0;
}

float FocusMeter_GetMetric() { return S().metric.load(); }

void FocusMeter_SetProgramHooks(const FocusMeterProgramHooks& hooks) {
  App_NoteRegistration("FocusMeter_SetProgramHooks", hooks.workingImage != nullptr && hooks.reportStepError != nullptr);
  // The hooks are replaced as a whole under the lock, so a reader on another thread gets either
  // the old pair or the new one.
  std::lock_guard<std::mutex> hold(S().lock);
  S().hooks = hooks;
}

void FocusMeter_SetSmartCaptureHooks(const FocusMeterSmartCaptureHooks& hooks) {
  App_NoteRegistration("FocusMeter_SetSmartCaptureHooks", hooks.isDialogOpen != nullptr);
  std::lock_guard<std::mutex> hold(S().lock);
  S().smartCapture = hooks;
}

void FocusMeter_InitRoi() {
  std::lock_guard<std::mutex> hold(S().lock);
  S().settings.roi = ROI{0, 479, 639, 0};
}

int FocusMeter_IsOpen() { return S().open.load(); }
plat::Window* FocusMeter_GetWindow() { return S().window; }
int FocusMeter_IsRoiBeingSet() { return S().roiSetting.load(); }

void FocusMeter_Toggle() {
  if (S().open) FocusMeter_Close();
  else FocusMeter_Open();
}

// A second call while the window exists does nothing. A failure to prepare the structure is shown
// but does not stop the opening, because each computation tries again.
void FocusMeter_Open() {
  if (S().window) return;
  if (ImageBuffer* image = App_CurrentImage())
    if (const char* failure = EnsureStructure(image)) App_MessageBox(App_MainWindow(), failure, "ERROR!", 0);
  App_CheckMenuCommand(kCmdFocusMeter, true);
  S().open = 1;
  S().failureReported = 0;

  plat::WindowClass cls;
  cls.name = kFocusMeterClass;
  cls.proc = &FocusMeterProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = kFocusMeterMenu;
  plat::RegisterClass(cls);
  int cw = 0, ch = 0;
  // The sizes are in character units: the window is 20 wide and the field starts at 4 and is 12
  // wide, leaving 4 on the right. With 8 by 16 characters the field is placed at (32, 19) and
  // measures 96 by 20 pixels.
  CharacterMetrics(&cw, &ch);
  const int width = 2 * plat::GetSystemMetrics(plat::kSmCxFrame) + 20 * cw;
  const int height = plat::GetSystemMetrics(plat::kSmCyFrame) + 5 * ch + 2 * plat::GetSystemMetrics(plat::kSmCyMenu);
  S().window = plat::CreateWindowEx(plat::kWsExControlParent, kFocusMeterClass, "Focus Meter",
                                    plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, width, height,
                                    App_MainWindow(), 0, nullptr, nullptr);
  if (!S().window) {
    // Takes back what has been done so far: the menu mark, the `open` flag, the structure and the
    // window class.
    FocusMeter_Close();
    return;
  }
  plat::ShowWindow(S().window, plat::kSwShow);
  plat::UpdateWindow(S().window);
  plat::SetFocus(S().window);
  S().field = plat::CreateWindowEx(0, plat::kEditClass, "", plat::kWsChild | plat::kWsVisible | plat::kWsBorder | plat::kEsCenter,
                                   4 * cw, static_cast<int>(1.2 * ch), 12 * cw, static_cast<int>(1.3 * ch), S().window, kFmValueField,
                                   nullptr, nullptr);
  // Fills the field at once instead of leaving it empty until the next redraw; the refresh that
  // follows brings the ROI outline onto the image.
  FocusMeter_ComputeMetric(App_CurrentImage());
  FocusMeter_ShowMetric();
  Display_RefreshImage();
}

// Works from any stage of opening, since each part is taken down only if it is there. `open` is
// cleared first, so that refreshes arriving during the rest neither compute nor draw the ROI.
void FocusMeter_Close() {
  App_CheckMenuCommand(kCmdFocusMeter, false);
  S().open = 0;
  // The exchange removes the handle from the state before the control is destroyed, so
  // FocusMeter_ShowMetric on another thread finds null from here on.
  if (plat::Window* field = S().field.exchange(nullptr)) plat::DestroyWindow(field);
  plat::Window* window = S().window;
  // Cleared before the destruction, whose messages run inside DestroyWindow, so that code reached
  // from them no longer sees the window as present.
  S().window = nullptr;
  if (window) plat::DestroyWindow(window);
  if (ImageBuffer* image = App_CurrentImage()) {
    int status = 0;
    const int present = NXR_AutoFocusIsStructurePresent(image, &status);
    if (status == 0 && present == 1 && NXR_AutoFocusDestroyStructure(image) != 0)
      Report("Error destroying the AutoFocus structure.");
  }
  // Has to follow the destruction of the window, because a class in use cannot be unregistered.
  // FocusMeter_Open registers it anew.
  plat::UnregisterClass(kFocusMeterClass);
  if (plat::Window* main = App_MainWindow()) plat::SetFocus(main);
  // With `open` now 0, FocusMeter_DrawRoi returns at once and this redraw removes the outline.
  Display_RefreshImage();
}

void FocusMeter_CloseIfOpen() {
  // Either sign is enough, as the flag can already be cleared while the handle is still stored,
  // and the remaining cleanup is still due.
  if (S().open || S().window) FocusMeter_Close();
}

void FocusMeter_Update() {
  FocusMeterState& s = S();
  if (!s.open) return;
  if (MotionControl_IsAutoFocusRunning()) return;
  // A refresh that arrives during another is dropped, not queued. From here on each path must
  // reach the reset at the end, or the meter would stop updating.
  if (s.updating.exchange(1)) return;
  // While the ROI is being picked or the Smart Capture dialog is open, the field keeps its last
  // value.
  if (!SmartCaptureDialogOpen() && !s.roiSetting) {
    ImageBuffer* image = App_CurrentImage();
    auto working = Hooks().workingImage;
    if (Session_RunState() == kRunRunning && working) image = working();
    if (image) FocusMeter_ComputeMetric(image);
    FocusMeter_ShowMetric();
  }
  s.updating = 0;
}

void FocusMeter_ComputeMetric(ImageBuffer* image) {
  FocusMeterState& s = S();
  if (MotionControl_IsAutoFocusRunning()) return;
  // Returns without waiting when a computation is already under way; the value then stays as it
  // was. The exits below must reset the flag.
  if (s.busy.exchange(1)) return;
  if (!image) {
    s.busy = 0;
    return;
  }
  const FocusMeterSettings settings = FocusMeter_GetSettings();
  float metric = 0.0f;
  const char* failure = nullptr;
  {
    // The live-video worker writes the current image under the hub's lock.
    std::unique_lock<std::mutex> frame;
    // The lock is taken for the current image alone; for a working image `frame` stays empty and
    // releases nothing.
    if (image == App_CurrentImage()) frame = Display_LockCurrentImage();
    failure = Compute(image, settings, &metric);
  }
  // The image lock has been released at the end of the block above. A failure may open a message
  // box, which would otherwise hold up the live video for as long as it stays on the screen.
  if (!failure) {
    s.metric = metric;
    s.failureReported = 0;
  } else if (!s.failureReported.exchange(1)) {
    Report(failure);
  }
  s.busy = 0;
}

void FocusMeter_ShowMetric() {
  // No field means no window yet or no longer, and the call does nothing. After a failed
  // computation the last good value is shown again; 0.1234 appears as 0.123.
  if (plat::Window* field = S().field.load())
    plat::SetWindowText(field, plat::FormatC("%.3f", static_cast<double>(S().metric.load())));
}

void FocusMeter_DrawRoi(ImageBuffer* image) {
  if (!S().open || !image || SmartCaptureDialogOpen()) return;
  const ROI roi = FocusMeter_GetSettings().roi;
  int status = 0;
  // The line settings belong to the image and serve other drawing too, so they are put back
  // afterwards, but only if reading them succeeded; otherwise `saved` holds nothing worth
  // restoring.
  const LineParameters saved = NXR_DrawingGetLineParameters(image, &status);
  const DrawingDefaults d = GeneralPreferences_Get();
  NXR_DrawingSetLineParameters(image, &d.primary);
  NXR_DrawRectangle(image, NXR_POINT_2Di{roi.left, roi.bottom}, NXR_POINT_2Di{roi.right, roi.top});
  if (status == 0) NXR_DrawingSetLineParameters(image, &saved);
}

void FocusMeter_StartRoiSetting() {
  // The count is reset before the flag is raised, so the handler's next click counts as the first
  // corner.
  S().clicks = 0;
  S().roiSetting = 1;
}

// Returns 1 when the message was used for picking and 0 when it is left to others. The first click
// sets a one-point ROI as anchor, moves stretch it and the second click fixes it.
int FocusMeter_RoiMouseHandler(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  FocusMeterState& s = S();
  if (!s.roiSetting) return 0;
  if (message != plat::kWmLButtonDown && message != plat::kWmMouseMove) return 0;
  if (message == plat::kWmMouseMove && s.clicks != 1) return 0;
  ImageBuffer* image = App_CurrentImage();
  if (!image || !Display_IsPointInImageArea(lParam)) return 0;
  float fx = 0, fy = 0;
  Display_MouseToImagePoint(image, lParam, &fx, &fy);
  const int x = static_cast<int>(fx), y = static_cast<int>(fy);
  if (message == plat::kWmLButtonDown && s.clicks == 0) {
    SetRoi(ROI{x, y, x, y});
    s.anchorX = x;
    s.anchorY = y;
    Display_RefreshImage();
    FocusMeter_RefreshSettingsDialog();
    s.clicks = 1;
    return 1;
  }
  // Sorts the corners so that left <= right and bottom <= top whichever way the mouse went. Anchor
  // (300, 200) and mouse (100, 250) give left 100, top 250, right 300, bottom 200.
  const ROI spanned{std::min(s.anchorX, x), std::max(s.anchorY, y), std::max(s.anchorX, x), std::min(s.anchorY, y)};
  SetRoi(spanned);
  Display_RefreshImage();
  if (message == plat::kWmLButtonDown) {
    FocusMeter_RefreshSettingsDialog();
    s.roiSetting = 0;
    s.clicks = 0;
    s.failureReported = 0;
    // This second refresh is needed: during the one above `roiSetting` was still set, so
    // FocusMeter_Update skipped the computation. Now it measures the new ROI.
    Display_RefreshImage();
  }
  return 1;
}

}  // namespace app
