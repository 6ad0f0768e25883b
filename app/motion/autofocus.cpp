// The stage auto-focus. The running and abort flags are atomics: the start
// and the worker write the first, Stop All, program stop and shut-down the
// second from their own threads. A run's arguments are copied into the
// worker when it starts and belong to it alone; the kept region has a lock
// of its own. The notification window belongs to the GUI thread, which
// alone touches its record; the worker closes it with a sent message.
//
// The platform sets no thread priorities, so the worker runs at the normal
// one like the move workers.
#include "motion/autofocus.h"

#include <atomic>
#include <mutex>

#include "acquisition/acquisition.h"
#include "acquisition/state.h"
#include "common/desktop_font.h"
#include "common/ids.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "motion/dispatch.h"
#include "motion/move_workers.h"
#include "motion/movement_conditions.h"
#include "motion/program_hooks.h"
#include "stagestate/stage_model.h"
#include "nxr/focus.h"
#include "nxr/image.h"
#include "nxr/numerics.h"
#include "platform/clock.h"
#include "platform/controls.h"
#include "platform/threads.h"
#include "platform/uidraw.h"
#include "platform/window.h"

namespace app {
namespace {

// Drives one axis through a search range while scoring camera images, then sends it to the
// position with the best score. MotionControl_StartAutoFocus claims the running flag, copies its
// arguments into a Request and starts a detached worker. There a Run takes a reference sample,
// moves to the start position, jogs and samples up to the end position, and goes to the
// interpolated peak. The flags, kept region, camera hooks and notification record are shared
// through S(). Closing the window and resuming live video come before the running flag drops, so
// whoever waits on that flag sees a finished run.
constexpr const char* kNotificationClass = "MotionControl_AutoFocusNotificationWindowWindowClass";
constexpr const char* kBusyLine1 = "An Auto-Focus operation is taking place.";
constexpr const char* kBusyLine2 = "Please Wait...";
constexpr int kLine1Id = 15200;
constexpr int kLine2Id = 15201;
constexpr unsigned kCommandIgnored = 200;
// The worker's stack in the program's own words; the platform raises it to
// what a thread here needs.
constexpr size_t kWorkerStack = 4096;
// Bounds the wait for a new frame, so a camera that delivers nothing delays a sample by a second
// instead of hanging the worker.
constexpr uint32_t kFrameWaitMs = 1000;
constexpr uint32_t kSettleMs = 250;
// No camera set up: there is no frame to wait for, nor an image to score.
constexpr int kNoCamera = -1;

using FloatAxes = std::array<float, kMaxAxes>;
using FlagAxes = std::array<int32_t, kMaxAxes>;

// Captured by value in the worker's lambda, because the detached thread outlives the call that
// filled it. The image buffers are held as plain pointers, so they must stay valid until the run
// has ended.
struct Request {
  plat::Window* owner = nullptr;
  int axis = 0;
  ImageBuffer* workImage = nullptr;
  ImageBuffer* displayImage = nullptr;
  std::array<int32_t, 4> roi{};
  int roiAtRuntime = 0;
  float startPosition = 0.0f;
  float endPosition = 0.0f;
  int showImages = 0;
  int resumeLiveVideo = 0;
};

// Made and destroyed by the GUI thread; the worker changes the texts, so
// the handles are atomics.
struct NotificationWindow {
  std::atomic<plat::Window*> window{nullptr};
  std::atomic<plat::Window*> line1{nullptr};
  std::atomic<plat::Window*> line2{nullptr};
  WindowPlacement placement;
  // Measured before the window is created: the create message arrives inside CreateWindowEx and
  // already lays out the two texts from these values.
  int charWidth = 0, textHeight = 0;
};

struct AutoFocusState {
  std::atomic<int> running{0};
  std::atomic<int> aborted{0};
  std::mutex roiLock;
  // In the order left, top, right, bottom, with the larger y as top: this covers a whole 640 by
  // 480 image until a reset, a start or a pick replaces it.
  std::array<int32_t, 4> roi{0, 479, 639, 0};
  std::mutex cameraLock;
  AutoFocusCameraForTest camera;
  NotificationWindow notification;
};

// A function-local static is built once, on first use, even when several threads arrive together.
AutoFocusState& S() {
  static AutoFocusState state;
  return state;
}

// ---- the notification window ---------------------------------------------------

void SetTexts(const char* line1, const char* line2) {
  NotificationWindow& n = S().notification;
  // Each handle is loaded once, so the null test and the call see the same value even if the GUI
  // thread clears the record in between. With no window open the texts are simply dropped.
  plat::Window* first = n.line1.load();
  plat::Window* second = n.line2.load();
  if (first != nullptr) plat::SetWindowText(first, line1);
  if (second != nullptr) plat::SetWindowText(second, line2);
}

plat::LResult NotificationProc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  NotificationWindow& n = S().notification;
  switch (message) {
    case plat::kWmCreate: {
      // Placement comes first because it can change the window's size, and the client area
      // measured next decides where the texts go.
      App_PlaceWindow(window, n.placement);
      plat::Rect client;
      plat::GetClientRect(window, &client);
      // With a character width of 8 and a text height of 16, each text is 400 wide and 16 * 13 /
      // 10 = 20 high. In a client area of 560 by 240 both start at x 80, at heights 220 / 3 = 73
      // and 440 / 3 = 146.
      const int w = 50 * n.charWidth, h = n.textHeight * 13 / 10;
      const int x = (client.right - client.left - w) / 2, height = client.bottom - client.top;
      plat::Window* first = plat::CreateWindowEx(0, plat::kStaticClass, kBusyLine1,
                                                 plat::kWsChild | plat::kWsVisible | plat::kSsCenter, x, (height - h) / 3,
                                                 w, h, window, kLine1Id, nullptr, nullptr);
      plat::Window* second = plat::CreateWindowEx(0, plat::kStaticClass, kBusyLine2,
                                                  plat::kWsChild | plat::kWsVisible | plat::kSsCenter, x,
                                                  2 * (height - h) / 3, w, h, window, kLine2Id, nullptr, nullptr);
      // The texts draw in the font the window was measured with.
      for (plat::Window* line : {first, second})
        plat::SendMessage(line, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
      n.line1.store(first);
      n.line2.store(second);
      return 0;
    }
    // Closing only destroys the window. A user who closes it does not end the run, which carries
    // on without its texts.
    case plat::kWmClose:
      plat::DestroyWindow(window);
      return 0;
    case plat::kWmCommand:
      if (plat::LoWord(wParam) == kCommandIgnored) return 0;
      break;
    case plat::kWmPaint:
      // The window draws nothing itself, but the area must be marked valid or paint messages would
      // keep coming.
      plat::ValidateRect(window, nullptr);
      return 0;
    case plat::kWmDestroy:
      // The placement is read while the window still exists, for use at the next opening. Clearing
      // the handles then turns later text changes and closes into no-ops and lets a new window be
      // opened.
      App_RememberPlacement(window, n.placement);
      n.line1.store(nullptr);
      n.line2.store(nullptr);
      n.window.store(nullptr);
      return 0;
    default:
      break;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

// On the GUI thread: the window belongs to the thread that makes it, and a
// run thread waiting for the run's end serves no painting.
void OpenNotification() {
  // Without a main window there is no GUI thread to hand the work to, so the caller makes the
  // window itself. The other branch sends rather than posts, so it returns only after the request
  // has been handled.
  if (plat::GetWindowThreadId(App_MainWindow()) == plat::GetCurrentThreadId() || App_MainWindow() == nullptr)
    MotionControl_OpenAutoFocusNotificationWindow();
  else
    plat::SendMessage(App_MainWindow(), kMsgOpenAutoFocusNotification, 0, 0);
}

// The sent close message runs on the window's own thread and blocks the worker until it is
// handled. That thread must therefore keep serving sent messages, which
// MotionControl_WaitForAutoFocusEnd does for a waiting caller.
void CloseNotification() {
  if (plat::Window* w = S().notification.window.load()) plat::SendMessage(w, plat::kWmClose, 0, 0);
  if (plat::Window* main = App_MainWindow()) plat::BringWindowToTop(main);
}

// ---- the camera ------------------------------------------------------------------

void* ObtainEventFromAcquisition(int* status) {
  const int type = Acquisition_GetConfiguredDeviceType();
  if (Acquisition_IsDeviceInitialized() != 1 || type == kTypeNone) {
    *status = kNoCamera;
    return nullptr;
  }
  // Devices other than the frame grabber have no such event: the sweep
  // then takes the latest frame without waiting.
  return Acquisition_GetCaptureEventHandle(type, status);
}

// Returns a copy with the empty members filled by the program's own functions. A run keeps its
// copy from start to end, so hooks replaced in the meantime take effect at the next run.
AutoFocusCameraForTest Camera() {
  std::lock_guard<std::mutex> hold(S().cameraLock);
  AutoFocusCameraForTest c = S().camera;
  if (!c.obtainEvent) c.obtainEvent = &ObtainEventFromAcquisition;
  if (!c.releaseEvent)
    c.releaseEvent = [](void* event) {
      return Acquisition_FreeCaptureEventHandle(Acquisition_GetConfiguredDeviceType(), event);
    };
  if (!c.capture) c.capture = &MotionControl_CaptureAutoFocusImage;
  return c;
}

// ---- the worker --------------------------------------------------------------------

bool Aborted() { return S().aborted.load() == 1; }

struct Sample {
  float position = 0.0f;
  float metric = 0.0f;
};

// Holds one sweep's state on the worker's stack. The owner window is chosen once at construction,
// while Report looks at the run state again for each message.
class Run {
 public:
  explicit Run(const Request& r) : r_(r), camera_(Camera()) {
    owner_ = Session_RunState() == kRunRunning ? nullptr : App_MainWindow();
  }

  // Steps 1-11; every path out has released the event.
  void Sweep();

 private:
  void Report(const char* text) {
    if (Session_RunState() == kRunRunning)
      MotionControl_ReportStepError(text);
    else
      App_MessageBox(App_MainWindow(), text, "ERROR!", 0);
  }
  // The member is cleared before the release call, so a second call does nothing and a failed
  // release is reported once and not retried.
  void ReleaseEvent() {
    if (event_ == nullptr) return;
    void* event = event_;
    event_ = nullptr;
    if (camera_.releaseEvent(event) != 0) Report("Error releasing image capture event notification handle.");
  }
  void WaitForFrame() {
    // The result of the wait is not examined: after a timeout the sample is taken all the same.
    if (event_ != nullptr) static_cast<plat::Event*>(event_)->Wait(kFrameWaitMs);
  }
  // A sample where the axis is now; false after its error was reported.
  bool Take(Sample* s) {
    WaitForFrame();
    // The position is refreshed from the drive just before the grab, so that position and score
    // belong to nearly the same point of a moving axis.
    MotionControl_ReadAxisPosition(owner_, r_.axis);
    s->position = MotionControl_GetAxisPosition(r_.axis);
    if (camera_.capture(r_.workImage) != 0) {
      Report("Error capturing image during AutoFocus operation.");
      return false;
    }
    int status = 0;
    s->metric = NXR_AutoFocusComputeMetric(r_.workImage, &status);
    if (status != 0) {
      Report("Error computing focus metric during AutoFocus operation.");
      return false;
    }
    return true;
  }
  bool Show(bool drawRoi) {
    // The copy has to precede the region outline, which it would otherwise overwrite. It is
    // skipped when one buffer serves both purposes. Callers show a sample after scoring it, so the
    // outline drawn here does not enter that sample's metric.
    if (r_.displayImage != r_.workImage && NXR_CopyImage(r_.displayImage, r_.workImage) != 0) {
      Report("Error copying image data.");
      return false;
    }
    if (drawRoi && NXR_AutoFocusDrawROIIndirect(r_.workImage, r_.displayImage, 0) != 0) {
      Report("Error drawing AutoFocus ROI.");
      return false;
    }
    Display_RefreshImage();
    return true;
  }
  bool SetUpWorkImage();
  // The sweep's way out on an error or an abort: the axis stops jogging and
  // gets its velocity back.
  void ErrorExit() {
    ReleaseEvent();
    MotionControl_StopContinuousMotion(owner_, r_.axis);
    MotionControl_SetAxisVelocity(owner_, r_.axis, MotionControl_ActiveAxisSettings(r_.axis).velocity, 0);
  }
  float PositionOfBestFocus();
  // Under incremental targets the absolute position becomes a distance: target 5.0 with the axis
  // at 3.0 is sent as 2.0. The correction value goes into the flag of every axis, 0 for the
  // approach to the start and 1 for the final move.
  void GoTo(float target, int correction) {
    if (MotionControl_Settings().incrementalTargets == 1) target -= MotionControl_GetAxisPosition(r_.axis);
    targets_[static_cast<size_t>(r_.axis)] = target;
    FlagAxes correctionFlags;
    correctionFlags.fill(correction);
    MotionControl_StartAllAxisGoTo(owner_, moveFlags_.data(), targets_.data(), correctionFlags.data(),
                                   velocities_.data());
  }

  const Request r_;
  const AutoFocusCameraForTest camera_;
  plat::Window* owner_ = nullptr;
  void* event_ = nullptr;
  FlagAxes moveFlags_{};
  FloatAxes targets_{};
  FloatAxes velocities_{};
  // The best sample so far, the samples taken just before and just after it, and the latest sweep
  // sample, which becomes the left neighbour if the next one is better.
  Sample best_, left_, right_, previous_;
  bool haveLeft_ = false, haveRight_ = false, awaitingRight_ = false, havePrevious_ = false;
};

bool Run::SetUpWorkImage() {
  std::array<int32_t, 4> roi;
  {
    // The region is copied out under its lock, so the image library calls below run without
    // holding it.
    std::lock_guard<std::mutex> hold(S().roiLock);
    roi = S().roi;
  }
  const ROI region{roi[0], roi[1], roi[2], roi[3]};
  if (NXR_AutoFocusSetROI(r_.workImage, &region) != 0) {
    Report("Error setting the AutoFocus ROI.");
    return false;
  }
  if (NXR_AutoFocusSetGrayscaleVar(r_.workImage, 3) != 0) {
    Report("Error setting the AutoFocus grayscale variable.");
    return false;
  }
  if (NXR_AutoFocusSetParams(r_.workImage, AutoFocusParams{0, 2}) != 0) {
    Report("Error setting AutoFocus parameters.");
    return false;
  }
  return true;
}

// The vertex of the parabola through the best sample and its neighbours
// when it has both; otherwise, or when the fit fails, the best sample.
float Run::PositionOfBestFocus() {
  if (!haveLeft_ || !haveRight_) return best_.position;
  int status = 0;
  // For neighbours (2, 5) and (4, 6) around a best sample (3, 9), as position and metric, the
  // vertex lies at about 3.07, drawn slightly towards the higher neighbour.
  const NXR_POINT_2Df vertex =
      NXR_FindMaxOf2DFunctUsingQuadInterpol({left_.position, left_.metric}, {best_.position, best_.metric},
                                            {right_.position, right_.metric}, &status);
  if (status == 0) return vertex.x;
  Report("AutoFocus error: error finding the position of best focus.");
  return best_.position;
}

void Run::Sweep() {
  const int axis = r_.axis;
  // Only this axis is flagged for the moves, although the velocity table is filled for every
  // configured axis.
  moveFlags_[static_cast<size_t>(axis)] = 1;
  for (int i = 0; i < MotionControl_ConfiguredAxisCount(); ++i)
    velocities_[static_cast<size_t>(i)] = MotionControl_ActiveAxisSettings(i).velocity;

  if (r_.roiAtRuntime == 1) {
    SetTexts("Select the Auto-Focus Region Of Interest (ROI).", "");
    MotionControl_PickRectangle();
    // A pick that ended without a rectangle, for instance through an abort, leaves the kept region
    // as it was.
    if (MotionControl_WasRectanglePicked() == 1) {
      PickRectangle picked;
      MotionControl_GetPickedRectangle(&picked);
      std::lock_guard<std::mutex> hold(S().roiLock);
      S().roi = {picked.left, picked.top, picked.right, picked.bottom};
    }
  }
  // No event has been obtained and nothing has moved yet, so a plain return is enough here.
  if (!SetUpWorkImage()) return;

  int status = 0;
  event_ = camera_.obtainEvent(&status);
  if (status != 0) {
    event_ = nullptr;
    Report("Error obtaining image capture event notification handle.");
    return;
  }
  Log_AppendEntry(owner_, "Starting Auto-Focus", "Auto-Focus");

  // The reference sample where the axis stands.
  Sample reference;
  if (!Take(&reference)) return ReleaseEvent();
  // The reference competes as a best sample but is not stored as the previous one, because it was
  // taken away from the sweep's path. If no sweep sample beats it, there are no neighbours and the
  // axis returns to where it stood.
  best_ = reference;
  if (r_.showImages == 1 && !Show(false)) return ReleaseEvent();
  if (Aborted()) return ReleaseEvent();

  GoTo(r_.startPosition, 0);
  MotionControl_WaitForMoveEnd(0);
  // The jog has not started yet, so releasing the event is all the clean-up needed. Once it runs,
  // the exits have to go through ErrorExit.
  if (Aborted() || MotionControl_IsMotionAborted() == 1) return ReleaseEvent();

  plat::Sleep(kSettleMs);
  MotionControl_StartContinuousMotion(owner_, axis, MotionControl_ActiveAxisSettings(axis).autoFocusVelocity, 1);
  // Gives the axis time to get under way, since the loop below ends as soon as the axis is
  // reported as not moving.
  plat::Sleep(kSettleMs);
  // The sweep runs towards larger positions, so the end must lie above the start. With both at 1.0
  // the body would normally not run and the reference would remain the best sample. An axis that
  // stops by itself also ends the sweep.
  while (r_.endPosition > MotionControl_GetAxisPosition(axis) && MotionControl_IsAxisMoving(owner_, axis) == 1) {
    Sample s;
    if (Aborted() || !Take(&s)) return ErrorExit();
    // This must come before the comparison, or a new best sample would be taken as its own right
    // neighbour. With a reference metric of 4 and samples 3, 5, 9, 6 at positions 1 to 4, the 9
    // first becomes the right neighbour of the 5, then the best with the 5 on its left, and the 6
    // completes the three.
    if (awaitingRight_) {
      right_ = s;
      haveRight_ = true;
      awaitingRight_ = false;
    }
    // The comparison is strict, so of equal scores the earliest is kept. The right neighbour of
    // the former best is dropped because it does not belong to the new one.
    if (s.metric > best_.metric) {
      best_ = s;
      haveRight_ = false;
      if (havePrevious_) {
        left_ = previous_;
        haveLeft_ = true;
        awaitingRight_ = true;
      } else {
        // The first sweep sample is already the best, so it has no left neighbour. No right one is
        // awaited either, and unless a later sample beats it its own position is the result.
        haveLeft_ = false;
      }
    }
    previous_ = s;
    havePrevious_ = true;
    if (r_.showImages == 1 && !Show(true)) return ErrorExit();
  }

  ReleaseEvent();
  MotionControl_StopContinuousMotion(owner_, axis);
  const float target = PositionOfBestFocus();
  if (Aborted()) {
    // The jog ran at the auto-focus velocity, so the configured one is put back. The axis stays
    // where it stopped instead of going to the best focus.
    MotionControl_SetAxisVelocity(owner_, axis, MotionControl_ActiveAxisSettings(axis).velocity, 0);
    return;
  }
  GoTo(target, 1);
  plat::Sleep(kSettleMs);
  MotionControl_WaitForMoveEnd(0);
  // One more grab at the final position. A failure is reported but does not undo the move.
  if (camera_.capture(r_.workImage) != 0) Report("Error capturing image during AutoFocus operation.");
}

// Serves both the end of a worker and a thread that failed to start. The flag is cleared last: a
// new start may come at once, and it would find the old window still open if the close came later.
void EndAutoFocus(const Request& r) {
  CloseNotification();
  if (r.resumeLiveVideo == 1) {
    Acquisition_ResumeLiveVideoGrabbing();
    Acquisition_ReleaseLiveVideoHold();
  }
  S().running.store(0);
}

void AutoFocusThread(const Request& r) {
  Run(r).Sweep();
  EndAutoFocus(r);
}

}  // namespace

void MotionControl_StartAutoFocus(plat::Window* owner, int axis, ImageBuffer* workImage, ImageBuffer* displayImage,
                                  const int32_t roi[4], int roiAtRuntime, float startPosition, float endPosition,
                                  int showImages, int resumeLiveVideo) {
  // Arguments are checked before the flag is claimed, so a refused call cannot leave the
  // auto-focus marked as running.
  if (axis < 0 || axis >= kMaxAxes || workImage == nullptr || displayImage == nullptr || roi == nullptr) return;
  int idle = 0;
  // Test and claim are one atomic step, so of two simultaneous starts one proceeds and the other
  // returns without a message.
  if (!S().running.compare_exchange_strong(idle, 1)) return;
  OpenNotification();
  Request r;
  r.owner = owner;
  r.axis = axis;
  r.workImage = workImage;
  r.displayImage = displayImage;
  r.roiAtRuntime = roiAtRuntime;
  r.startPosition = startPosition;
  r.endPosition = endPosition;
  r.showImages = showImages;
  r.resumeLiveVideo = resumeLiveVideo;
  if (roiAtRuntime != 1) {
    std::lock_guard<std::mutex> hold(S().roiLock);
    S().roi = {roi[0], roi[1], roi[2], roi[3]};
  }
  plat::Thread thread;
  // If the thread cannot start, the caller does the worker's closing steps itself; otherwise the
  // window would stay open and the running flag would block every later start.
  if (!thread.Start([r] { AutoFocusThread(r); }, kWorkerStack).ok()) {
    EndAutoFocus(r);
    return;
  }
  thread.Detach();
}

int MotionControl_IsAutoFocusRunning() { return S().running.load(); }
// An abort also ends a pick mode the run is waiting in, which only a click
// would end otherwise.
void MotionControl_AbortAutoFocus() {
  // Set before the pick mode ends, so a worker released from the pick finds the flag at its next
  // check.
  S().aborted.store(1);
  MotionControl_EndPickMode();
}
void MotionControl_ClearAutoFocusAbort() { S().aborted.store(0); }

// The worker's sent close message blocks it before it clears the running flag. If the GUI thread
// waited here without serving sent messages, the two would wait for each other for ever.
void MotionControl_WaitForAutoFocusEnd() {
  while (S().running.load() == 1) {
    plat::Msg msg;
    // Peeking delivers pending sent messages to their window procedures. Posted messages stay in
    // the queue, so no user input is handled during the wait.
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
    plat::Sleep(1);
  }
}

void MotionControl_ResetAutoFocusRoi() {
  int status = 0;
  const int height = Acquisition_GetImageHeight(&status);
  const int width = Acquisition_GetImageWidth(&status);
  std::lock_guard<std::mutex> hold(S().roiLock);
  // The last row and column are one less than the size: an image 1024 wide and 768 high gives 0,
  // 767, 1023, 0.
  S().roi = {0, height - 1, width - 1, 0};
}

std::array<int32_t, 4> MotionControl_GetAutoFocusRoi() {
  std::lock_guard<std::mutex> hold(S().roiLock);
  return S().roi;
}

// Has to run before the first opening. With an unknown class the window cannot be created, and a
// run then goes on without one.
void MotionControl_RegisterAutoFocusNotificationClass() {
  plat::WindowClass cls;
  cls.name = kNotificationClass;
  cls.proc = &NotificationProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
}

void MotionControl_UnregisterAutoFocusNotificationClass() { plat::UnregisterClass(kNotificationClass); }

void MotionControl_OpenAutoFocusNotificationWindow() {
  NotificationWindow& n = S().notification;
  // A window that is already open is kept, so repeated requests do not stack up.
  if (n.window.load() != nullptr) return;
  const DesktopFontMetrics font = App_MeasureDesktopFont();
  n.charWidth = font.charWidth;
  n.textHeight = font.height;
  const int width = 2 * plat::GetSystemMetrics(plat::kSmCxFrame) + 70 * n.charWidth;
  const int height =
      plat::GetSystemMetrics(plat::kSmCyFrame) + 15 * n.textHeight + 2 * plat::GetSystemMetrics(plat::kSmCyMenu);
  plat::Window* w = plat::CreateWindowEx(0, kNotificationClass, "Auto-Focus",
                                         plat::kWsCaption | plat::kWsSysMenu | plat::kWsThickFrame, plat::kUseDefault,
                                         plat::kUseDefault, width, height, App_MainWindow(), 0,
                                         plat::GetModuleInstance(), nullptr);
  if (w == nullptr) return;
  n.window.store(w);
  plat::ShowWindow(w, plat::kSwShowNormal);
  plat::UpdateWindow(w);
  // Showing the new window can take the keyboard focus, so it is handed back to the main window.
  if (plat::Window* main = App_MainWindow()) plat::SetFocus(main);
}

plat::Window* MotionControl_AutoFocusNotificationWindow() { return S().notification.window.load(); }

void MotionControl_ShowAutoFocusBusyText() {
  // From the pick mode on any thread; the texts belong to the GUI thread,
  // which the platform reaches for the caller.
  SetTexts(kBusyLine1, kBusyLine2);
}

// During a program run the grab goes to the program's working image and the argument is not
// written. Modes 0 and 1 grab only with a triggered camera, mode 2 in either case; other
// combinations return 0 without a grab.
int MotionControl_CaptureAutoFocusImage(ImageBuffer* image) {
  if (Session_RunState() != kRunRunning) return Acquisition_GrabLiveVideoFrame(image);
  ImageBuffer* program = MotionControl_ProgramWorkingImage();
  const int mode = MotionControl_ProgramCaptureMode();
  const bool triggered = MotionControl_IsCameraTriggeredMode() == 1;
  int status = 0;
  if (mode == 0 && triggered) {
    status = Acquisition_GrabLiveVideoFrame(program);
    if (status != 0) MotionControl_ReportStepError("Error capturing an image from the live video stream");
  } else if (mode == 1 && triggered) {
    status = Acquisition_GrabSingleFrame(program);
    if (status != 0) MotionControl_ReportStepError("Error carrying out the \"on command\" image capture.");
  } else if (mode == 2) {
    status = Acquisition_GrabSingleFrame(program);
    if (status != 0) MotionControl_ReportStepError("Error grabbing single image.");
  }
  return status;
}

void MotionControl_SetAutoFocusCameraForTest(AutoFocusCameraForTest camera) {
  std::lock_guard<std::mutex> hold(S().cameraLock);
  S().camera = std::move(camera);
}

}  // namespace app
