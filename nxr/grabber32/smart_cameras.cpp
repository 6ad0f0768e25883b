// The Sony XCI-SX1 and XCI-V3 smart cameras: binding and the opening in
// the camera's start state, grey frames into colour images, the software
// triggered grab, the live modes with their family thread, the settings,
// and shutdown. Every image handed in must have the camera's size: the
// frame is read for exactly that size, never beyond it.
#include "nxr/grabber32/smart_cameras.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "nxr/acquisition.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/image.h"
#include "platform/clock.h"
#include "platform/gdi.h"

namespace nxr::grabber32::sony {
namespace {

constexpr uint32_t kCopyPeriodMs = 32;  // a copy when more than this has passed
constexpr size_t kThreadStack = 4096;   // raised by the platform to a safe size
// The largest camera side the frame buffer is made for.
constexpr int kLargestSide = 4096;

// Indexed by Proc, in the order of that enumeration. Unlike the names in the registry these are
// complete, prefix included, and InitializeFrom looks up each of them.
constexpr const char* kNames[kProcCount] = {
    "SICD_Open",           "SICD_Close",          "SICD_Get_Coord",          "SICD_DMAStart",
    "SICD_DMAStop",        "SICD_IntEnable",      "SICD_IntDisable",         "SICD_ImgCopy",
    "SICD_GetMemFlag",     "SICD_IsGrabFinished", "SICD_Gen_Softt",          "SICD_Set_ShutterMode",
    "SICD_Get_ShutterMode", "SICD_IntCountGet",   "SICD_Set_ClampLevel",     "SICD_Get_ClampLevel",
    "SICD_Set_CDSGain",    "SICD_Get_CDSGain",    "SICD_Set_CameraGain",     "SICD_Get_CameraGain",
    "SICD_Set_ShutterPolarity", "SICD_Get_ShutterPolarity", "SICD_Set_Binning", "SICD_Get_Binning",
    "SICD_Set_HPScan",     "SICD_Get_HPScan",     "SICD_Set_VPScan",         "SICD_Get_VPScan",
    "SICD_Set_ShutterSpeed", "SICD_Get_ShutterSpeed", "SICD_Set_ShutterDelay", "SICD_Get_ShutterDelay",
    "SICD_Set_Gamma",      "SICD_Get_Gamma",      "SICD_Get_IdealFps",       "SICD_Set_StrobeDelay"};

// The status offsets of the family's block.
enum : int {
  // Added to the member's base: a refused opening is 1004 for type 8 and 1104 for type 9.
  // StartState writes most of its own offsets, 17 to 38, as plain numbers, so a new entry here
  // must keep clear of those too.
  kOpenRefused = 4,
  kCloseRefused = 5,
  kDmaRefused = 6,
  kIntEnableRefused = 8,
  kIntDisableRefused = 9,
  kCopyRefused = 10,
  kMemFlagFailed = 11,
  kTriggerRefused = 13,
  kShutterModeRefused = 14,
  kShutterModeUnread = 15,
  kIntCountFailed = 16,
  kSettingRefused = 31,
  kGammaRefused = 35,
  kGammaUnread = 36,
};

struct Member {
  int type, base;
  int32_t product;
  int32_t verticalScan;  // third argument of "SICD_Set_VPScan" at opening
  bool disablesInterrupts;
};
// Only type 8 has the flag for the interrupt call at shutdown. The product number goes to
// "SICD_Open" together with kSony.
constexpr Member kMembers[] = {{8, 1000, 0x6262, 31, true}, {9, 1100, 0x1261, 0, false}};
constexpr int32_t kSony = 0x104D;

CameraState gCameras[2];

// Any type other than 9 gives the first entry. Camera() chooses in the same way, so member and
// state match for the same type.
const Member& MemberOf(int type) { return kMembers[type == 9 ? 1 : 0]; }

// The slot is cast without a null check, so callers test initialized first; shutdown nulls the
// slots. P must match the vendor procedure's real signature, as the cast hides a wrong one from
// the compiler.
template <class P>
P Fn(const CameraState& c, Proc proc) {
  return reinterpret_cast<P>(c.slots[proc]);
}
int32_t Call0(const CameraState& c, Proc proc) { return Fn<SicdProc0>(c, proc)(); }
int32_t Call1(const CameraState& c, Proc proc, int32_t a) { return Fn<SicdProc1>(c, proc)(a); }

struct Size {
  int width = 0, height = 0;
};

// Asked at each use; its result is not examined.
Size CameraSize(const CameraState& c) {
  // Without this test the call below would go through a null slot. The answer is then 0 by 0,
  // which MakeFrameBuffer refuses.
  if (c.initialized.load() != 1) return {};
  int32_t x = 0, y = 0, width = 0, height = 0;
  Fn<SicdGetCoordProc>(c, kGetCoord)(&x, &y, &width, &height);
  return {width, height};
}

// The product is formed in 64 bits before the cast. The same formula serves the allocation and the
// later check in CheckImage, so the two must not drift apart.
size_t BufferBytes(Size size) {
  const int64_t row = RowStride(size.width);
  return static_cast<size_t>(row * size.height);
}

// The checks every image taker makes before any other vendor call: no
// image 20, another size than the camera's 21, no frame buffer (an opening
// that failed after the camera was open) 5.
int CheckImage(const CameraState& c, const ImageBuffer* image) {
  if (!image) return NXR_NULL_IMAGE;
  const Size size = CameraSize(c);
  if (image->width != size.width || image->height != size.height) return NXR_SIZE_MISMATCH;
  // The size was asked anew, so it can differ from the one at opening. A camera that now reports a
  // larger frame is refused here instead of being copied past the end of the buffer.
  if (!c.frameBuffer || BufferBytes(size) > c.frameBufferBytes) return NXR_OUT_OF_MEMORY;
  return NXR_OK;
}

// The null test matters for StartLiveVideo, which comes here without CheckImage and so may find
// that the opening never made a buffer.
void ClearFrameBuffer(CameraState& c) {
  std::lock_guard<std::mutex> lock(c.frameLock);
  if (c.frameBuffer) std::memset(c.frameBuffer, 0, c.frameBufferBytes);
}

// The camera's frame into the image, through the frame buffer.
int CopyFrame(CameraState& c, int base, ImageBuffer* image) {
  // The lock covers both the vendor's copy and the conversion. Otherwise the family thread could
  // put a new frame into the buffer halfway through GreyCopy. A refused copy leaves the image as
  // it was.
  std::lock_guard<std::mutex> lock(c.frameLock);
  if (Fn<SicdImgCopyProc>(c, kImgCopy)(-1, c.frameBuffer) != 1) return base + kCopyRefused;
  GreyCopy(c.frameBuffer, image);
  return NXR_OK;
}

// The code uses mode 1 for the start state, single grabs and after a stop, and mode 0 while live
// video runs. The answer is 0 on success, so callers can test and return it in one line.
int ShutterMode(const CameraState& c, int base, int32_t mode) {
  return Call1(c, kSetShutterMode, mode) != 1 ? base + kShutterModeRefused : int{NXR_OK};
}

// The opening's steps after the camera is open: each setter must answer 1,
// each reader a value that is not negative (or 1 for the readers with
// out-parameters); the step's number gives the status.
int StartState(CameraState& c, const Member& m) {
  const int b = m.base;
  if (ShutterMode(c, b, 1)) return b + kShutterModeRefused;
  if (Call0(c, kGetShutterMode) < 0) return b + kShutterModeUnread;
  // One setter with its reader. The reader's status is the setter's plus one: for type 8 a refused
  // kSetCdsGain gives 1019 and a failed kGetCdsGain 1020.
  struct SetAndRead {
    Proc set, get;
    int32_t value;
    int setStatus;
  };
  constexpr SetAndRead kFirst[] = {{kSetClampLevel, kGetClampLevel, 0, 17},
                                   {kSetCdsGain, kGetCdsGain, 47, 19},
                                   {kSetCameraGain, kGetCameraGain, 0, 21},
                                   {kSetShutterPolarity, kGetShutterPolarity, 0, 23}};
  for (const SetAndRead& step : kFirst) {
    if (Call1(c, step.set, step.value) != 1) return b + step.setStatus;
    if (Call0(c, step.get) < 0) return b + step.setStatus + 1;
  }
  // Places for the readers to write to. The values are not used; only the answer 1 counts.
  int32_t o1 = 0, o2 = 0, o3 = 0;
  auto binning = Fn<SicdProc2>(c, kSetBinning);
  // Two calls, with first argument 0 and then 1, share one status. The second is not made when the
  // first is refused.
  if (binning(0, 0) != 1 || binning(1, 0) != 1) return b + 25;
  if (Fn<SicdOut2Proc>(c, kGetBinning)(&o1, &o2) != 1) return b + 26;
  if (Fn<SicdProc3>(c, kSetHpScan)(0, 0, 7) != 1) return b + 27;
  if (Fn<SicdOut3Proc>(c, kGetHpScan)(&o1, &o2, &o3) != 1) return b + 28;
  // The one step whose argument depends on the member: 31 for type 8, 0 for type 9.
  if (Fn<SicdProc3>(c, kSetVpScan)(0, 0, m.verticalScan) != 1) return b + 29;
  if (Fn<SicdOut3Proc>(c, kGetVpScan)(&o1, &o2, &o3) != 1) return b + 30;
  if (Call1(c, kSetShutterSpeed, 0) != 1) return b + 31;
  if (Call0(c, kGetShutterSpeed) < 0) return b + 32;
  if (Call1(c, kSetShutterDelay, 0) != 1) return b + 33;
  if (Call0(c, kGetShutterDelay) < 0) return b + 34;
  if (Fn<SicdProc2>(c, kSetGamma)(0, 0) != 1) return b + 35;
  if (Fn<SicdOut2Proc>(c, kGetGamma)(&o1, &o2) != 1) return b + 36;
  if (Call0(c, kGetIdealFps) < 0) return b + 37;
  if (Call1(c, kSetStrobeDelay, 0) != 1) return b + 38;
  return NXR_OK;
}

// Runs only after initialized is set, because CameraSize answers 0 by 0 before that. On failure
// frameBuffer stays null, and CheckImage then turns every image away with NXR_OUT_OF_MEMORY.
int MakeFrameBuffer(CameraState& c) {
  const Size size = CameraSize(c);
  // What the camera reports is checked before anything is made of it.
  if (size.width <= 0 || size.height <= 0 || size.width > kLargestSide || size.height > kLargestSide) {
    return NXR_OUT_OF_MEMORY;
  }
  const size_t bytes = BufferBytes(size);
  auto* buffer = static_cast<uint8_t*>(std::malloc(bytes));
  if (!buffer) return NXR_OUT_OF_MEMORY;
  // The pointer and its byte count change under one lock, so a holder of frameLock never sees a
  // buffer with the wrong size.
  std::lock_guard<std::mutex> lock(c.frameLock);
  c.frameBuffer = buffer;
  c.frameBufferBytes = bytes;
  c.bufferWidth = size.width;
  c.bufferHeight = size.height;
  return NXR_OK;
}

void ReleaseFrameBuffer(CameraState& c) {
  std::lock_guard<std::mutex> lock(c.frameLock);
  std::free(c.frameBuffer);
  c.frameBuffer = nullptr;
  c.frameBufferBytes = 0;
}

// ---- the family thread ------------------------------------------------------

void ThreadLoop(CameraState* camera, bool display) {
  CameraState& c = *camera;
  c.threadId = plat::CurrentThreadId();
  // If the window gives no device context, memoryDc is null as well. The loop then still copies
  // and offers frames and only leaves out the drawing.
  plat::Dc* windowDc = display ? plat::GetDc(c.window) : nullptr;
  plat::Dc* memoryDc = windowDc ? plat::CreateCompatibleDc(windowDc) : nullptr;
  plat::GdiObject* previous = nullptr;
  // Puts the last copy 33 ms into the past, so the first pass copies at once: with a tick count of
  // 1000, last is 967 and 33 is more than 32.
  uint32_t last = plat::GetTickCount() - kCopyPeriodMs - 1;
  while (c.stopRequest.load() != 1) {
    const uint32_t now = plat::GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x00000011
    // it is still 33.
    if (now - last <= kCopyPeriodMs) {
      plat::Sleep(1);
      continue;
    }
    last = now;
    ImageBuffer* frame = c.handOver.back;  // only this thread touches it
    {
      // The copy's result is not examined: a refused copy shows the last
      // frame again.
      std::lock_guard<std::mutex> lock(c.frameLock);
      Fn<SicdImgCopyProc>(c, kImgCopy)(-1, c.frameBuffer);
      GreyCopy(c.frameBuffer, frame);
    }
    if (memoryDc) {
      // SelectObject returns what was selected before. Only the first return is the context's own
      // bitmap; later ones are frames of this loop, so previous is set once.
      plat::GdiObject* selected = plat::SelectObject(memoryDc, frame->bitmap);
      if (!previous) previous = selected;
      plat::BitBlt(windowDc, c.origin.x, c.origin.y, frame->width, frame->height, memoryDc, 0, 0, plat::kSrcCopy);
    }
    // Offered only after the drawing, as the frame belongs to this thread alone until then.
    OfferFrame(c.handOver);
  }
  if (memoryDc) {
    // GDI does not delete a bitmap that is still selected into a device context, so the original
    // goes back in before the context is deleted and the frames can be released later.
    if (previous) plat::SelectObject(memoryDc, previous);
    plat::DeleteDc(memoryDc);
  }
  // Windows wants a window's device context released by the thread that got it, so this cannot
  // move to EndThread.
  if (windowDc) plat::ReleaseDc(c.window, windowDc);
  c.threadId = 0;
  // Last, after the device contexts are gone: EndThread waits for this flag.
  c.threadEnded = 1;
}

void DeliverWaitingFrames(const ImageBuffer* image) {
  // The image alone does not tell which camera it belongs to, so the hand-overs of both are tried.
  for (CameraState& c : gCameras) DeliverWaitingFrame(c.handOver, image);
}

// The constant exists for its initialiser: the registration runs during static initialisation, and
// the comma operator then yields true.
const bool kRegistered = (RegisterFrameHandOver(DeliverWaitingFrames), true);

// The caller sets stopRequest first unless the loop has already ended; without it the wait does
// not finish. The hand-over is taken down after the join, when the loop can no longer use its
// images.
void EndThread(CameraState& c) {
  while (c.threadEnded.load() != 1) plat::Sleep(1);
  if (c.thread.started()) c.thread.Join();
  EndHandOver(c.handOver);
}

int StartCapture(int type, plat::Window* window, ImageBuffer* image, NXR_POINT_2Di origin, bool display) {
  CameraState& c = Camera(type);
  const int base = MemberOf(type).base;
  if (c.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  // The thread copies into the frame buffer without checks of its own, so the buffer and the image
  // size must be proven here.
  if (int checked = CheckImage(c, image)) return checked;
  // A thread left by a stop whose vendor call failed has ended by now.
  if (c.thread.started()) EndThread(c);
  if (int mode = ShutterMode(c, base, 0)) return mode;
  // If the camera refuses the first copy, the thread shows black instead of a frame from an
  // earlier run.
  ClearFrameBuffer(c);
  // Must be ready before the thread starts, because the loop takes handOver.back on its first
  // pass.
  if (!StartHandOver(c.handOver, image)) return NXR_OUT_OF_MEMORY;
  c.window = window;
  c.origin = origin;
  // Both flags are reset before the start. A stopRequest left at 1 by the last stop would end the
  // new loop at once, and an old threadEnded would let EndThread go on too early.
  c.stopRequest = 0;
  c.threadEnded = 0;
  // Points into gCameras, which has static storage, so the pointer outlives the thread.
  CameraState* camera = &c;
  if (!c.thread.Start([camera, display] { ThreadLoop(camera, display); }, kThreadStack)) {
    // No thread will set this flag now, and a later EndThread would wait for it without end.
    c.threadEnded = 1;
    EndHandOver(c.handOver);
    return NXR_OUT_OF_MEMORY;
  }
  c.live = 1;
  return NXR_OK;
}

}  // namespace

const char* ProcedureName(Proc proc) { return kNames[proc]; }

CameraState& Camera(int type) { return gCameras[type == 9 ? 1 : 0]; }

// The frame holds one byte per pixel without row padding: at width 640, row 2 starts at byte 1280.
// Rows go in reverse, so with height 480 frame row 0 lands in memory row 479. The grey value is
// written to all three channels. The caller must supply width * height bytes; a null frame, image
// or bits leaves everything untouched.
void GreyCopy(const uint8_t* frame, ImageBuffer* image) {
  if (!frame || !image || !image->bits) return;
  const int w = image->width, h = image->height;
  for (int i = 0; i < h; ++i) {
    const uint8_t* in = frame + static_cast<size_t>(i) * w;
    uint8_t* out = MemoryRow(image, h - 1 - i);
    for (int j = 0; j < w; ++j) out[3 * j] = out[3 * j + 1] = out[3 * j + 2] = in[j];
  }
}

int Initialize(int type) { return InitializeFrom(type, "SonyICamDrv.dll"); }

// Takes the library name as an argument, so the same binding can run against another library. A
// missing procedure unloads the library here; a failure in OpenCamera leaves it loaded, to be
// freed by the next attempt or by Shutdown.
int InitializeFrom(int type, const char* library) {
  const Member& m = MemberOf(type);
  CameraState& c = Camera(type);
  if (c.initialized.load() == 1) return NXR_ACQ_ALREADY_INITIALIZED;
  // A failed opening may have left its library loaded: every attempt holds
  // the library once.
  if (c.library) {
    plat::FreeLibrary(c.library);
    c.library = nullptr;
  }
  for (void*& slot : c.slots) slot = nullptr;
  // Made only for LoadVendorLibrary. It has no procedure list, because the loop below binds from
  // kNames instead of going through ResolveProcedures.
  const Family family{type, Kind::kSmartCamera, library, m.base, "SICD_", nullptr, 0};
  if (int loaded = LoadVendorLibrary(family, &c.library)) return loaded;
  for (int proc = 0; proc < kProcCount; ++proc) {
    c.slots[proc] = plat::GetProcAddress(c.library, kNames[proc]);
    if (!c.slots[proc]) {
      plat::FreeLibrary(c.library);
      c.library = nullptr;
      for (void*& slot : c.slots) slot = nullptr;
      return m.base + NXR_G32_PROCEDURE_MISSING;
    }
  }
  return OpenCamera(type);
}

int OpenCamera(int type) {
  const Member& m = MemberOf(type);
  CameraState& c = Camera(type);
  if (Fn<SicdProc2>(c, kOpen)(kSony, m.product) != 1) return m.base + kOpenRefused;
  if (Call0(c, kDmaStart) != 1) return m.base + kDmaRefused;
  if (Call1(c, kIntEnable, 0) != 1) return m.base + kIntEnableRefused;
  // From here on the camera is open: a failing step leaves the family
  // initialised, without a frame buffer, for shutdown to close.
  c.initialized = 1;
  if (int state = StartState(c, m)) return state;
  // Needs initialized already set, since it asks CameraSize, which otherwise reports 0 by 0.
  return MakeFrameBuffer(c);
}

int Shutdown(int type) {
  const Member& m = MemberOf(type);
  CameraState& c = Camera(type);
  if (c.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  // A family thread reads the frame buffer freed below: it ends first.
  if (c.thread.started()) {
    // The request comes before EndThread, which only waits and does not ask the loop to stop.
    c.stopRequest = 1;
    EndThread(c);
    c.live = 0;
  }
  // Type 9 skips the call. When this or the close is refused, the library, the slots and the
  // initialized flag stay, so the shutdown can be called again.
  if (m.disablesInterrupts && Call0(c, kIntDisable) != 1) return m.base + kIntDisableRefused;
  if (Call1(c, kClose, 1) != 1) return m.base + kCloseRefused;
  plat::FreeLibrary(c.library);
  c.library = nullptr;
  c.initialized = 0;
  for (void*& slot : c.slots) slot = nullptr;
  ReleaseFrameBuffer(c);
  return NXR_OK;
}

int IsInitialized(int type) { return Camera(type).initialized.load(); }

int NativeWidth(int type, int* status) {
  const CameraState& c = Camera(type);
  if (c.initialized.load() != 1) return SetStatus(status, NXR_ACQ_NOT_INITIALIZED), 0;
  SetStatus(status, NXR_OK);
  // NXR_OK says only that the camera is initialised. The size call's own answer is not examined,
  // so a width of 0 can come with it.
  return CameraSize(c).width;
}

int NativeHeight(int type, int* status) {
  const CameraState& c = Camera(type);
  if (c.initialized.load() != 1) return SetStatus(status, NXR_ACQ_NOT_INITIALIZED), 0;
  SetStatus(status, NXR_OK);
  return CameraSize(c).height;
}

ImageBuffer* CreateCompatibleImage(int type, int* status) {
  const CameraState& c = Camera(type);
  if (c.initialized.load() != 1) return SetStatus(status, NXR_ACQ_NOT_INITIALIZED), nullptr;
  // The image gets exactly the size that CheckImage asks for later.
  const Size size = CameraSize(c);
  return NXR_CreateImageBuffer(size.width, size.height, status);
}

// The wait argument is not used: the grab waits for the camera to say its
// triggered frame is there, at most kGrabWaitMs.
int GrabSingleImage(int type, ImageBuffer* image, int) {
  CameraState& c = Camera(type);
  const int base = MemberOf(type).base;
  if (c.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (int checked = CheckImage(c, image)) return checked;
  // Set on each grab, because live video leaves the camera in mode 0.
  if (int mode = ShutterMode(c, base, 1)) return mode;
  if (Call0(c, kGetShutterMode) < 0) return base + kShutterModeUnread;
  if (Call0(c, kGenSoftt) != 1) return base + kTriggerRefused;
  const uint32_t start = plat::GetTickCount();
  while (Call0(c, kIsGrabFinished) != 1) {
    // A timeout gives the same status as a refused trigger. The unsigned difference also holds
    // across a wrap of the tick count.
    if (plat::GetTickCount() - start > kGrabWaitMs) return base + kTriggerRefused;
    ServeSentMessages();
    plat::Sleep(1);
  }
  // Only the sign of these two answers matters; the values are dropped. A negative one ends the
  // grab before the image is touched.
  if (Call0(c, kGetMemFlag) < 0) return base + kMemFlagFailed;
  if (Call0(c, kIntCountGet) < 0) return base + kIntCountFailed;
  return CopyFrame(c, base, image);
}

// Starts no thread and leaves the live flag alone: frames come one at a time through
// ImageDuringLiveVideo. StopLiveVideo is its counterpart; StopCaptureLiveVideo would answer
// NXR_ACQ_NOT_LIVE.
int StartLiveVideo(int type) {
  CameraState& c = Camera(type);
  if (c.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (int mode = ShutterMode(c, MemberOf(type).base, 0)) return mode;
  ClearFrameBuffer(c);
  return NXR_OK;
}

int StopLiveVideo(int type) {
  CameraState& c = Camera(type);
  if (c.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  return ShutterMode(c, MemberOf(type).base, 1);
}

int ImageDuringLiveVideo(int type, ImageBuffer* image) {
  CameraState& c = Camera(type);
  if (c.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (int checked = CheckImage(c, image)) return checked;
  return CopyFrame(c, MemberOf(type).base, image);
}

// Without display the loop asks for no device context, so the null window is not used.
int StartCaptureLiveVideo(int type, ImageBuffer* image) {
  return StartCapture(type, nullptr, image, NXR_POINT_2Di{0, 0}, false);
}

int StartCaptureAndDisplayLiveVideo(int type, plat::Window* window, ImageBuffer* image, NXR_POINT_2Di origin) {
  return StartCapture(type, window, image, origin, true);
}

int StopCaptureLiveVideo(int type) {
  CameraState& c = Camera(type);
  if (c.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (c.live.load() != 1) return NXR_ACQ_NOT_LIVE;
  c.stopRequest = 1;
  EndThread(c);
  // On refusal live stays 1, so the stop can be repeated. The second time EndThread does not wait,
  // as threadEnded is still 1.
  if (int mode = ShutterMode(c, MemberOf(type).base, 1)) return mode;
  c.live = 0;
  return NXR_OK;
}

namespace {

// The vendor's answer is passed on unexamined. StartState treats a negative answer from these
// readers as a failure; here it reaches the caller with NXR_OK.
int Get(int type, Proc proc, int* status) {
  const CameraState& c = Camera(type);
  if (c.initialized.load() != 1) return SetStatus(status, NXR_ACQ_NOT_INITIALIZED), 0;
  SetStatus(status, NXR_OK);
  return Call0(c, proc);
}

// All four setters share one offset, so a refusal is 1031 for type 8 and 1131 for type 9,
// whichever setting it was. The value goes to the vendor without a range check.
int Set(int type, Proc proc, int value) {
  const CameraState& c = Camera(type);
  if (c.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  return Call1(c, proc, value) != 1 ? MemberOf(type).base + kSettingRefused : int{NXR_OK};
}

}  // namespace

int GetCds(int type, int* status) { return Get(type, kGetCdsGain, status); }
int GetClamp(int type, int* status) { return Get(type, kGetClampLevel, status); }
int GetGain(int type, int* status) { return Get(type, kGetCameraGain, status); }
int GetShutterSpeed(int type, int* status) { return Get(type, kGetShutterSpeed, status); }
int SetCds(int type, int value) { return Set(type, kSetCdsGain, value); }
int SetClamp(int type, int value) { return Set(type, kSetClampLevel, value); }
int SetGain(int type, int value) { return Set(type, kSetCameraGain, value); }
int SetShutterSpeed(int type, int value) { return Set(type, kSetShutterSpeed, value); }

int SetGammaAndThreshold(int type, int gamma, int threshold) {
  const CameraState& c = Camera(type);
  if (c.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  return Fn<SicdProc2>(c, kSetGamma)(gamma, threshold) != 1 ? MemberOf(type).base + kGammaRefused : int{NXR_OK};
}

int GetGammaAndThreshold(int type, int* gamma, int* threshold) {
  // Cleared before the first check, so that each failing path leaves zeros behind.
  if (gamma) *gamma = 0;
  if (threshold) *threshold = 0;
  const CameraState& c = Camera(type);
  if (c.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  // The vendor writes to locals, so it gets valid addresses even when the caller passes null for a
  // value it does not want.
  int32_t g = 0, t = 0;
  if (Fn<SicdOut2Proc>(c, kGetGamma)(&g, &t) != 1) return MemberOf(type).base + kGammaUnread;
  if (gamma) *gamma = g;
  if (threshold) *threshold = t;
  return NXR_OK;
}

}  // namespace nxr::grabber32::sony
