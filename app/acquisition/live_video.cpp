// Live video and single grabs: the worker that keeps grabbing frames into
// the current image, the guard that stops it when the user does almost
// anything else, the grabs program steps take, and the camera image size.
//
// Threads: the GUI thread starts and stops live video; the worker writes the
// current image holding the display hub's lock and redraws it through the
// hub. Every flag they share is an atomic. The stop serves the calling
// thread's sent messages until the worker has left, because the worker may
// be waiting on a send to the GUI thread (the image view's scroll bars).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "acquisition/acquisition.h"
#include "acquisition/frame_filters.h"
#include "acquisition/ids.h"
#include "acquisition/internal.h"
#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "display/display.h"
#include "imagecmds/undo.h"
#include "nxr/acquisition.h"
#include "nxr/enhance.h"
#include "nxr/image.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "settings/general_preferences.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

struct LiveVideo {
  std::atomic<int> hold{0};
  std::atomic<int> run{0};
  std::atomic<int> threadRunning{0};
  std::atomic<int> grabEnable{1};
  std::atomic<int> frozen{0};
  std::atomic<int> grabInProgress{0};
  std::thread worker;  // GUI thread only
  // Wakes a worker waiting for its next period when live video stops.
  std::mutex wakeLock;
  std::condition_variable wake;

};

LiveVideo& Live() {
  static LiveVideo live;
  return live;
}

// A process that ends with live video on (an exit taken from deep in the
// toolkit, or a path that skipped the stop) must not abort for the worker
// still held, nor leave it grabbing from a device the exit is tearing down:
// it is told to stop first thing at exit and joined once it has left. A
// worker held up on a send to the GUI thread, which serves nothing any
// more, is let go to end with the process.
void StopWorkerAtExit() {
  LiveVideo& live = Live();
  {
    std::lock_guard<std::mutex> hold(live.wakeLock);
    live.run = 0;
  }
  live.wake.notify_all();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (live.threadRunning && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!live.worker.joinable()) return;
  if (live.threadRunning) live.worker.detach();
  else live.worker.join();
}

std::mutex gObserverLock;
std::function<void(ImageBuffer*)> gShownFrameObserver;  // tests only

// Set at start-up, read on the GUI thread.
std::mutex gOverlayHooksLock;
LiveOverlayHooks gOverlayHooks;

std::atomic<void (*)()> gFrameEvaluationHook{nullptr};
std::atomic<void (*)()> gLiveVideoStartHook{nullptr};

// Live video was stopped by the click that opened the menu bar, and no
// other click, key or command has come since. GUI thread only.
bool gStoppedByMenuBarClick = false;

bool IsUserInput(unsigned message) {
  return message == plat::kWmCommand || message == plat::kWmNcLButtonDown || message == plat::kWmLButtonDown ||
         message == plat::kWmRButtonDown || message == plat::kWmKeyDown || message == plat::kWmSysKeyDown;
}

LiveOverlayHooks OverlayHooks() {
  std::lock_guard<std::mutex> hold(gOverlayHooksLock);
  return gOverlayHooks;
}

// The display hub's lock is held: the image is the one shown.
void FrameShown(ImageBuffer* current) {
  std::lock_guard<std::mutex> hold(gObserverLock);
  if (gShownFrameObserver) gShownFrameObserver(current);
}

void WorkerError(const char* text) { App_MessageBoxPosted(App_MainWindow(), text, "ERROR!", 0); }

void Pause() {
  const CaptureSettings& c = Acquisition_CaptureSettings();
  if (c.pauseOn) plat::Sleep(static_cast<uint32_t>(std::max(0, c.pauseMs.load())));
}

bool SameSize(ImageBuffer* image, int width, int height) {
  if (!image) return false;
  int s1 = 0, s2 = 0;
  return NXR_GetImageWidth(image, &s1) == width && NXR_GetImageHeight(image, &s2) == height && !s1 && !s2;
}

// Makes the current image the camera's size; false (shown) when the new
// image cannot be made, the current one then stays.
bool FitCurrentImageToCamera(plat::Window* owner) {
  // Without a device the camera image is the current image itself.
  const AcquisitionState& s = Acquisition_State();
  if (!s.initialised || s.deviceType < 0 || s.deviceType > 9) return true;
  int s1 = 0, s2 = 0;
  const int width = Acquisition_GetImageWidth(&s1), height = Acquisition_GetImageHeight(&s2);
  if (SameSize(App_CurrentImage(), width, height)) return true;
  int status = 0;
  ImageBuffer* image = Acquisition_CreateCompatibleImage(&status);
  if (!image || status != 0) {
    App_MessageBox(owner, "Error creating compatible image buffer.", "ERROR!", 0);
    if (image) NXR_DestroyImageBuffer(image);
    return false;
  }
  acq::AdoptNewCurrentImage(image);
  return true;
}

bool DeviceTypeInRange(int type) { return type >= -1 && type <= 9; }

// The worker's averaging ring: its own images, so frames land there without
// the display lock; only the mean is written into the current image.
struct Ring {
  std::vector<ImageBuffer*> images;
  int newest = 0;
  int gathered = 1;

  void Create(int count) {
    for (int i = 0; i < count; ++i) {
      int status = 0;
      ImageBuffer* image = NXR_CreateCompatibleImageBuffer(App_CurrentImage(), &status);
      if (!image || status != 0) {
        WorkerError("Memory Allocation Error.");
        if (image) NXR_DestroyImageBuffer(image);
        continue;
      }
      images.push_back(image);
    }
  }
  void Destroy() {
    for (ImageBuffer* image : images)
      if (NXR_DestroyImageBuffer(image) != 0) WorkerError("Error freeing memory.");
    images.clear();
  }
  // Newest first, going backwards round the ring.
  std::vector<ImageBuffer*> NewestFirst() const {
    const int n = static_cast<int>(images.size());
    std::vector<ImageBuffer*> list(n);
    for (int j = 0; j < n; ++j) list[j] = images[(newest - j + n) % n];
    return list;
  }
  void Advance() {
    const int n = static_cast<int>(images.size());
    if (gathered < n) ++gathered;
    newest = (newest + 1) % n;
  }
};

// Marks the current image being written. Only the worker holding the display
// lock sets it, so whoever holds that lock never waits for it.
struct InProgress {
  InProgress() { Live().grabInProgress = 1; }
  ~InProgress() { Live().grabInProgress = 0; }
  InProgress(const InProgress&) = delete;
  InProgress& operator=(const InProgress&) = delete;
};

void GrabIntoCurrentImage(int type, Ring& ring) {
  ImageBuffer* current = App_CurrentImage();
  if (ring.images.empty()) {
    int status = 0;
    {
      auto lock = Display_LockCurrentImage();
      const InProgress writing;
      status = NXR_AcquisitionGetImageDuringLiveVideo(current, type);
      acq::ApplyFrameChain(current);
      FrameShown(current);
    }
    if (status != 0) WorkerError("Error capturing an image from the live video stream");
    return;
  }
  if (NXR_AcquisitionGetImageDuringLiveVideo(ring.images[ring.newest], type) != 0)
    WorkerError("Error capturing an image from the live video stream");
  std::vector<ImageBuffer*> list = ring.NewestFirst();
  int status = 0;
  {
    auto lock = Display_LockCurrentImage();
    const InProgress writing;
    status = NXR_ImageAveraging(list.data(), ring.gathered, current);
    acq::ApplyFrameChain(current);
    FrameShown(current);
  }
  if (status != 0) WorkerError("Error carrying out image averaging operation.");
  ring.Advance();
}

void LiveVideoThread(int type) {
  LiveVideo& live = Live();
  const CaptureSettings& c = Acquisition_CaptureSettings();
  uint32_t last = plat::GetTickCount();
  Ring ring;
  if (c.averagingOn) ring.Create(Acquisition_ClampAveragingCount(c.averagingCount));
  const int period = Acquisition_RefreshPeriodMs(c.refreshPeriod);
  while (live.run) {
    const uint32_t now = plat::GetTickCount();
    const int elapsed = static_cast<int32_t>(now - last);
    if (!live.grabEnable || elapsed < period) {
      // Wait for the next period (or a stop) instead of spinning.
      const int wait = live.grabEnable ? std::clamp(period - elapsed, 1, period) : 5;
      std::unique_lock<std::mutex> hold(live.wakeLock);
      live.wake.wait_for(hold, std::chrono::milliseconds(wait), [&] { return !live.run; });
      continue;
    }
    last = now;
    if (!live.frozen) GrabIntoCurrentImage(type, ring);
    Display_RefreshImage();
  }
  ring.Destroy();
  live.threadRunning = 0;
}

}  // namespace

namespace acq {

void ApplyFrameChain(ImageBuffer* image) {
  FrameFilters_ApplyToFrame(image);
  CorrectDistortion(image);
  if (void (*hook)() = gFrameEvaluationHook.load()) hook();
}

void AdoptNewCurrentImage(ImageBuffer* image) {
  App_ReplaceCurrentImage(image);
  GeneralPreferences_ApplyDrawingDefaults(image);
  Display_LayoutImageView(1, 1);
}

}  // namespace acq

int Acquisition_RefreshPeriodMs(float seconds) { return static_cast<int>(static_cast<double>(seconds) * 1000.0); }

void Acquisition_SetShownFrameObserverForTest(std::function<void(ImageBuffer*)> observer) {
  std::lock_guard<std::mutex> hold(gObserverLock);
  gShownFrameObserver = std::move(observer);
}

int Acquisition_IsLiveVideoOn() { return Session_IsLiveVideoOn() ? 1 : 0; }
void Acquisition_HoldLiveVideo() { Live().hold = 1; }
void Acquisition_ReleaseLiveVideoHold() { Live().hold = 0; }
int Acquisition_SuspendLiveVideoGrabbing() {
  Live().grabEnable = 0;
  return 0;
}
int Acquisition_ResumeLiveVideoGrabbing() {
  Live().grabEnable = 1;
  return 0;
}
void Acquisition_SetLiveVideoFrozen(int frozen) { Live().frozen = frozen ? 1 : 0; }
int Acquisition_IsFrameGrabInProgress() { return Live().grabInProgress.load(); }
int Acquisition_IsPropertyPageOpen() { return Acquisition_State().propertyPageOpen.load(); }

int Acquisition_PrepareLiveVideoImage(plat::Window* owner) {
  Undo_SaveImage();
  return FitCurrentImageToCamera(owner) ? 1 : 0;
}

namespace {
std::atomic<int (*)()> gMouseModeQuery{nullptr};
std::atomic<int (*)()> gKeepLiveVideoQuery{nullptr};
std::atomic<int (*)()> gPickModeQuery{nullptr};

int IsPickModeActive() {
  int (*active)() = gPickModeQuery.load();
  return active != nullptr ? active() : 0;
}
}  // namespace

void Acquisition_SetLiveVideoStartHook(void (*hook)()) {
  App_NoteRegistration("Acquisition_SetLiveVideoStartHook", hook != nullptr);
  gLiveVideoStartHook.store(hook);
}

void Acquisition_SetMouseModeQuery(int (*query)()) {
  App_NoteRegistration("Acquisition_SetMouseModeQuery", query != nullptr);
  gMouseModeQuery.store(query);
}

void Acquisition_SetKeepLiveVideoQuery(int (*query)()) {
  App_NoteRegistration("Acquisition_SetKeepLiveVideoQuery", query != nullptr);
  gKeepLiveVideoQuery.store(query);
}

void Acquisition_SetPickModeQuery(int (*query)()) {
  App_NoteRegistration("Acquisition_SetPickModeQuery", query != nullptr);
  gPickModeQuery.store(query);
}

void Acquisition_SetLiveOverlayHooks(const LiveOverlayHooks& hooks) {
  App_NoteRegistration("Acquisition_SetLiveOverlayHooks", hooks.isSheetOpen != nullptr);
  std::lock_guard<std::mutex> hold(gOverlayHooksLock);
  gOverlayHooks = hooks;
}

void Acquisition_SetFrameEvaluationHook(void (*hook)()) {
  App_NoteRegistration("Acquisition_SetFrameEvaluationHook", hook != nullptr);
  gFrameEvaluationHook.store(hook);
}

void Acquisition_StartLiveVideo() {
  if (void (*hook)() = gLiveVideoStartHook.load()) hook();
  if (Session_RunState() == kRunRunning) return;
  const LiveOverlayHooks overlay = OverlayHooks();
  // The overlay's settings change only while live video is off.
  if (overlay.isSheetOpen && overlay.isSheetOpen()) return;
  plat::Window* owner = App_MainWindow();
  if (!Acquisition_PrepareLiveVideoImage(owner)) return;
  // A failed read is shown by the overlay and leaves it undrawn; the video runs.
  if (overlay.reloadImageFile) overlay.reloadImageFile(owner);
  if (overlay.prepareDrawing) overlay.prepareDrawing();
  Display_AbortMeasurementBeforeLayout();
  const int status = Acquisition_StartLiveVideoStream(owner);
  if (status != 0)
    Log_AppendEntry(owner, plat::FormatC("%s: %d", "Start Live Video Capture and Display error", status).c_str(),
                    "Live Video Error");
  StatusBox_PostMessage("Live video ON");
  StatusBox_Paint();
  Session_SetLiveVideoOn(true);
  Live().hold = 0;
  if (overlay.openMoveWindow) overlay.openMoveWindow(owner);
  if (overlay.openNavigator) overlay.openNavigator();
  Pause();
}

int Acquisition_StartLiveVideoStream(plat::Window* owner) {
  const AcquisitionState& s = Acquisition_State();
  if (!s.initialised) return 0;
  const int type = s.deviceType;
  if (type == 3) return NXR_AcquisitionStartDisplayLiveVideo(owner, NXR_POINT_2Di{0, 0}, type);
  if (!DeviceTypeInRange(type)) return 0;
  LiveVideo& live = Live();
  if (live.threadRunning) return 0;
  const int status = NXR_AcquisitionStartLiveVideo(type);
  if (status != 0) return status;
  const CaptureSettings& c = Acquisition_CaptureSettings();
  if (c.firstImageDelayOn) plat::Sleep(static_cast<uint32_t>(std::max(0, c.firstImageDelayMs.load())));
  if (live.worker.joinable()) live.worker.join();
  // Registered at the first start: at exit it runs before whatever was
  // made before that start is destroyed.
  static const bool kStopsAtExit = std::atexit(&StopWorkerAtExit) == 0;
  (void)kStopsAtExit;
  live.threadRunning = 1;
  live.run = 1;
  live.worker = std::thread(LiveVideoThread, type);
  return 0;
}

int Acquisition_StopLiveVideoStream() {
  const AcquisitionState& s = Acquisition_State();
  if (!s.initialised) return 0;
  const int type = s.deviceType;
  if (type == 3) return NXR_AcquisitionStopDisplayLiveVideo(App_CurrentImage(), type);
  if (!DeviceTypeInRange(type)) return 0;
  LiveVideo& live = Live();
  {
    std::lock_guard<std::mutex> hold(live.wakeLock);
    live.run = 0;
  }
  live.wake.notify_all();
  while (live.threadRunning) {
    plat::Msg msg;
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (live.worker.joinable()) live.worker.join();
  return NXR_AcquisitionStopLiveVideo(type);
}

void Acquisition_StopLiveVideo() {
  const bool wasOn = Session_IsLiveVideoOn();
  Acquisition_StopLiveVideoStream();
  if (const LiveOverlayHooks overlay = OverlayHooks(); overlay.cancelResultOutput) overlay.cancelResultOutput();
  // No frame will advance a running auto-align any more; it ends before the
  // frame that stays is drawn, so that drawing measures nothing.
  if (const LiveOverlayHooks overlay = OverlayHooks(); overlay.finishAutoAlign) overlay.finishAutoAlign();
  // The frame that stays carries the overlay in its pixels when the user
  // asked for it; a stop with live video already off draws nothing again.
  if (const LiveOverlayHooks overlay = OverlayHooks(); wasOn && overlay.drawOverlays) {
    auto lock = Display_LockCurrentImage();
    if (ImageBuffer* current = App_CurrentImage()) overlay.drawOverlays(current);
  }
  StatusBox_PostMessage("Live video OFF");
  StatusBox_Paint();
  Session_SetLiveVideoOn(false);
  if (const LiveOverlayHooks overlay = OverlayHooks(); overlay.closeNavigator) overlay.closeNavigator();
  if (const LiveOverlayHooks overlay = OverlayHooks(); overlay.closeMoveWindow) overlay.closeMoveWindow();
  if (Session_RunState() != kRunRunning) Display_RefreshImage();
  Live().hold = 0;
  Pause();
}

int Acquisition_StopLiveVideoOnMessage(unsigned message, unsigned commandId, unsigned notification) {
  // Command > Live Video starts or stops live video. Chosen from the menu
  // the mouse opened, live video was already stopped by the click on the
  // menu bar; chosen with a key or from the keyboard's menu, it is stopped
  // here. Either way the command has done its work.
  const bool liveVideoCommand = message == plat::kWmCommand && commandId == kCmdLiveVideo;
  const bool stoppedForMenu = IsUserInput(message) && std::exchange(gStoppedByMenuBarClick, false);
  if (liveVideoCommand && stoppedForMenu && notification == 0) return 1;
  // The radial distortion calibration measures on the running video, and
  // the stage's pick mode draws its rectangle on it.
  if (!Session_IsLiveVideoOn() || Live().hold || acq::IsRadialCalibrationOpen() || IsPickModeActive())
    return 0;
  if (int (*keep)() = gKeepLiveVideoQuery.load(); keep != nullptr && keep() == 1) return 0;
  if (liveVideoCommand) {
    Acquisition_StopLiveVideo();
    return 1;
  }
  const bool pageOpen = Acquisition_IsPropertyPageOpen() != 0;
  bool stop = false;
  switch (message) {
    case plat::kWmDestroy:
    case plat::kWmSize:
    case plat::kWmClose:
    case plat::kWmNcLButtonDown:
    case plat::kWmLButtonDown:
    case plat::kWmHotKey:
      stop = true;
      break;
    case plat::kWmCommand:
      stop = commandId != kCmdCadOverlayOutput;
      break;
    case plat::kWmEnable:
      stop = !pageOpen;
      break;
    case plat::kWmActivateApp:
      stop = !Acquisition_CaptureSettings().allowOutside && !pageOpen;
      break;
    default:
      break;
  }
  if (!stop) return 0;
  Acquisition_StopLiveVideo();
  gStoppedByMenuBarClick = message == plat::kWmNcLButtonDown && commandId == static_cast<unsigned>(plat::kHtMenu);
  int (*mouseMode)() = gMouseModeQuery.load();
  return mouseMode != nullptr && mouseMode() == 1 ? 1 : 0;
}

void Acquisition_GrabSingleImage(plat::Window* owner, int redraw) {
  Undo_SaveImage();
  if (!FitCurrentImageToCamera(owner)) return;
  const int status = Acquisition_GrabSingleFrame(App_CurrentImage());
  if (status != 0)
    App_MessageBox(owner, plat::FormatC("%s code:%d", "Error grabbing single image.", status).c_str(), "ERROR!", 0);
  if (redraw == 1) Display_RefreshImage();
}

int Acquisition_GrabSingleFrame(ImageBuffer* image) {
  const AcquisitionState& s = Acquisition_State();
  if (!s.initialised || !DeviceTypeInRange(s.deviceType)) return 0;
  const CaptureSettings& c = Acquisition_CaptureSettings();
  const int wait = s.deviceType == kTypePixci ? c.pixciGrabTimeoutMs.load() : c.pauseOn ? c.pauseMs.load() : 0;
  const int status = NXR_AcquisitionGrabSingleImage(image, s.deviceType, wait);
  if (status != 0) return status;
  if (!acq::IsDarkFrameCalibrating()) acq::ApplyFrameChain(image);
  return 0;
}

int Acquisition_GrabLiveVideoFrame(ImageBuffer* image) {
  const AcquisitionState& s = Acquisition_State();
  if (!s.initialised || s.deviceType == kTypeNone) return 0;
  if (Live().frozen) return 0;
  const int status = NXR_AcquisitionGetImageDuringLiveVideo(image, s.deviceType);
  if (status != 0) {
    App_MessageBox(App_MainWindow(), "Error capturing an image from the live video stream", "ERROR!", 0);
    return status;
  }
  acq::ApplyFrameChain(image);
  return 0;
}

int Acquisition_StartDeviceLiveVideo() {
  const AcquisitionState& s = Acquisition_State();
  if (!s.initialised || !DeviceTypeInRange(s.deviceType)) return 0;
  return NXR_AcquisitionStartLiveVideo(s.deviceType);
}

int Acquisition_StopDeviceLiveVideo() {
  const AcquisitionState& s = Acquisition_State();
  if (!s.initialised || !DeviceTypeInRange(s.deviceType)) return 0;
  return NXR_AcquisitionStopLiveVideo(s.deviceType);
}

void* Acquisition_GetCaptureEventHandle(int type, int* status) {
  if (type != kTypePixci) return nullptr;
  return NXR_AcquisitionGetImageCaptureNotificationEventHandle(Acquisition_State().deviceType, status);
}

int Acquisition_FreeCaptureEventHandle(int type, void* handle) {
  if (type != kTypePixci) return 100;
  return NXR_AcquisitionFreeImageCaptureNotificationEventHandle(type, handle);
}

int Acquisition_GetImageWidth(int* status) {
  const AcquisitionState& s = Acquisition_State();
  if (s.initialised && s.deviceType == kTypePixci) return NXR_AcquisitionGetFramegrabberCroppedImageWidth(kTypePixci, status);
  if (s.initialised && s.deviceType >= 0 && s.deviceType <= 9)
    return NXR_AcquisitionGetFramegrabberNativeImageWidth(s.deviceType, status);
  return NXR_GetImageWidth(App_CurrentImage(), status);
}

int Acquisition_GetImageHeight(int* status) {
  const AcquisitionState& s = Acquisition_State();
  if (s.initialised && s.deviceType == kTypePixci) return NXR_AcquisitionGetFramegrabberCroppedImageHeight(kTypePixci, status);
  if (s.initialised && s.deviceType >= 0 && s.deviceType <= 9)
    return NXR_AcquisitionGetFramegrabberNativeImageHeight(s.deviceType, status);
  return NXR_GetImageHeight(App_CurrentImage(), status);
}

int Acquisition_GetNativeImageWidth(int* status) {
  const AcquisitionState& s = Acquisition_State();
  if (s.initialised && s.deviceType >= 0 && s.deviceType <= 9)
    return NXR_AcquisitionGetFramegrabberNativeImageWidth(s.deviceType, status);
  return NXR_GetImageWidth(App_CurrentImage(), status);
}

int Acquisition_GetNativeImageHeight(int* status) {
  const AcquisitionState& s = Acquisition_State();
  if (s.initialised && s.deviceType >= 0 && s.deviceType <= 9)
    return NXR_AcquisitionGetFramegrabberNativeImageHeight(s.deviceType, status);
  return NXR_GetImageHeight(App_CurrentImage(), status);
}

ImageBuffer* Acquisition_CreateCompatibleImage(int* status) {
  const AcquisitionState& s = Acquisition_State();
  if (s.initialised && s.deviceType >= 0 && s.deviceType <= 9)
    return NXR_AcquisitionCreateCompatibleImageBuffer(s.deviceType, status);
  return NXR_CreateCompatibleImageBuffer(App_CurrentImage(), status);
}

}  // namespace app
