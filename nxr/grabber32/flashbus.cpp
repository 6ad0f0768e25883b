// The operations of FlashBus MV, MX, DX, Spectrim and Xpress: capture
// sizes, video formats and camera files, single grabs, plain live video
// with frames pulled by the caller, and the capture and capture-and-display
// modes whose family thread copies the newest frame at most every 33 ms and
// hands it over whole. The Spectrim board fills a ring of three frames on
// its own; every frame it gives is taken from the slot it has just left.
#include <cstdlib>
#include <cstring>

#include "nxr/acquisition.h"
#include "nxr/arrays.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/grabber32/families.h"
#include "nxr/image.h"
#include "platform/clock.h"
#include "platform/gdi.h"

namespace nxr::grabber32 {
namespace {

constexpr uint32_t kCopyPeriodMs = 32;  // a copy when more than this has passed
constexpr size_t kThreadStack = 4096;   // raised by the platform to a safe size

struct Size {
  int width = 0, height = 0;
};

bool ByFormat(const Family& f) { return f.kind == Kind::kMv || f.kind == Kind::kSpectrim || f.kind == Kind::kXpress; }
bool Ring(const Family& f) { return f.kind == Kind::kSpectrim; }
bool ByCameraFile(const Family& f) { return f.kind == Kind::kMx || f.kind == Kind::kDx; }

int NotConfigured(const Family& f) {
  return ByFormat(f) ? int{NXR_ACQ_FORMAT_NOT_SET} : int{NXR_ACQ_CAMERA_FILE_NOT_LOADED};
}

uint16_t RecordWord(const uint8_t* record, size_t offset) {
  uint16_t word;
  std::memcpy(&word, record + offset, sizeof word);
  return word;
}

// The vendor's video-configuration record, or null.
const uint8_t* ConfigRecord(FamilyState& s) {
  intptr_t address = 0;
  Call<FbGetMiscParmProc>(s, kGetMiscParm)(vendor::kQueryConfigRecord, &address);
  return reinterpret_cast<const uint8_t*>(address);
}

Size CaptureSize(const Family& f, FamilyState& s) {
  if (ByFormat(f)) return s.standard == 1 ? Size{760, 570} : Size{640, 480};
  if (s.initialized.load() != 1) return {};
  const uint8_t* record = ConfigRecord(s);
  if (!record) return {};
  Size size{RecordWord(record, vendor::kRecordWidthOffset), RecordWord(record, vendor::kRecordHeightOffset)};
  // MX's frames are two fields of the record's height unless it says
  // otherwise.
  if (f.kind == Kind::kMx && RecordWord(record, vendor::kRecordInterlaceOffset) == 0) size.height *= 2;
  return size;
}

size_t FrameBytes(Size size) { return static_cast<size_t>(size.width) * 3 * static_cast<size_t>(size.height); }

// The rows of a frame in capture memory: MX's are padded as an image's
// are, the others' are packed.
size_t FrameStride(const Family& f, int width) {
  return f.kind == Kind::kMx ? static_cast<size_t>(RowStride(width)) : static_cast<size_t>(width) * 3;
}

bool Extended(const ImageBuffer* image) { return image->extendedBitDepth == 1 && image->extendedPlane; }

int Refused(const Family& f, int offset) { return f.base + offset; }

// Hands the family's buffer to the vendor, or learns where the vendor's
// own capture memory is.
int CaptureMemoryStep(const Family& f, FamilyState& s, Size size) {
  auto captureMem = Call<FbVideoCaptureMemProc>(s, kVideoCaptureMem);
  if (f.kind == Kind::kMv) {
    // A format change whose buffer could not be made left none.
    if (!s.frameMemory) return NXR_OUT_OF_MEMORY;
    vendor::CaptureMemory memory{s.frameMemory, static_cast<uint32_t>(FrameBytes(size))};
    if (captureMem(&memory, vendor::kCaptureHandOver) == vendor::kFailed) {
      return Refused(f, NXR_G32_CAPTURE_MEMORY_REFUSED);
    }
  } else if (ByCameraFile(f)) {
    alignas(8) uint8_t record[vendor::kCaptureQueryRecordSize] = {};
    if (captureMem(record, vendor::kCaptureQuery) == vendor::kFailed) {
      return Refused(f, NXR_G32_CAPTURE_MEMORY_REFUSED);
    }
    uint8_t* address = nullptr;
    std::memcpy(&address, record, sizeof address);
    if (!address) return Refused(f, NXR_G32_CAPTURE_MEMORY_REFUSED);
    s.frameMemory = address;
  }
  return NXR_OK;
}

// Spectrim clears two of its ring's three slots, as its board expects.
void ClearFrameBuffer(const Family& f, FamilyState& s, Size size) {
  if (Ring(f)) {
    if (s.ring) std::memset(s.ring, 0, kRingClearBytes);
  } else if (ByFormat(f) && s.frameMemory) {
    std::memset(s.frameMemory, 0, FrameBytes(size));
  }
}

// MX's 16-bit samples: the vendor is told through a copy of its record
// whose sample-depth word says so.
int SetUp16Bit(FamilyState& s) {
  s.mode16 = 1;
  intptr_t address = 0;
  if (Call<FbGetMiscParmProc>(s, kGetMiscParm)(vendor::kQueryConfigRecord, &address) != 0 || !address) {
    return 412;
  }
  std::memcpy(s.record16, reinterpret_cast<const void*>(address), sizeof s.record16);
  const uint16_t depth = vendor::kDepth16;
  std::memcpy(s.record16 + vendor::kRecordDepthOffset, &depth, sizeof depth);
  if (Call<FbSetVideoConfigProc>(s, kSetVideoConfig)(vendor::kConfigFromRecord, reinterpret_cast<intptr_t>(s.record16),
                                                     s.cameraFile & 0xFFFF, 0) != 0) {
    return 406;
  }
  return NXR_OK;
}

int Choose16Bit(const Family& f, FamilyState& s, const ImageBuffer* image) {
  if (f.kind != Kind::kMx) return NXR_OK;
  if (Extended(image)) return SetUp16Bit(s);
  s.mode16 = 0;
  return NXR_OK;
}

// "FB_VideoOffscreen", "FB_VideoLive"(1, 2) and, for MX and DX, the wait
// for vertical sync: what every start of video does.
int StartVideo(const Family& f, FamilyState& s, Size size) {
  const int32_t last = f.kind == Kind::kMx || Ring(f) ? 1 : 0;
  if (Call<FbVideoOffscreenProc>(s, kVideoOffscreen)(size.width, size.height, 24, last) != 0) {
    return Refused(f, NXR_G32_OFFSCREEN_REFUSED);
  }
  if (Call<FbVideoLiveProc>(s, kVideoLive)(1, 2) != 0) return Refused(f, NXR_G32_VIDEO_REFUSED);
  return NXR_OK;
}

int WaitVSync(const Family& f, FamilyState& s) {
  if (!ByCameraFile(f)) return NXR_OK;
  return Call<FbWaitVSyncProc>(s, kWaitVSync)(2) != 0 ? Refused(f, NXR_G32_VSYNC_FAILED) : int{NXR_OK};
}

// MX's 16-bit frame (rows of width samples) into all three channels of the
// image's plane, then the bytes from the plane.
void CopyFrame16(const uint8_t* frame, ImageBuffer* image) {
  const int w = image->width, h = image->height;
  const size_t planeRow = static_cast<size_t>(w) * 3;
  for (int c = 0; c < 3; ++c) {
    for (int i = 0; i < h; ++i) {
      const uint8_t* in = frame + static_cast<size_t>(i) * w * 2;
      uint16_t* out = image->extendedPlane + static_cast<size_t>(h - 1 - i) * planeRow + c;
      for (int j = 0; j < w; ++j) {
        uint16_t sample;
        std::memcpy(&sample, in + 2 * static_cast<size_t>(j), sizeof sample);
        out[3 * static_cast<size_t>(j)] = sample;
      }
    }
  }
  FillBitmapFromExtendedPlane(image);
}

// Spectrim: the frame of the slot the board fills now, once it has moved
// on to the next, through the frame buffer into an image of the capture
// size. A slot index outside the ring, or a board that does not move on
// within kSlotWaitMs (or before the family thread is told to stop), ends
// the fetch with 613 and nothing read.
int FetchFromRing(const Family& f, FamilyState& s, ImageBuffer* image, const std::atomic<int>* stop) {
  std::lock_guard<std::mutex> lock(s.fetchLock);
  if (!s.ring || !s.frameMemory) return Refused(f, NXR_G32_ASYNC_GRAB_FAILED);
  auto asyncGrab = Call<FbAsyncGrabProc>(s, kAsyncGrab);
  const int16_t slot = asyncGrab(vendor::kAsyncSlotIndex, 0, 0);
  if (slot < 0 || slot > 2) return Refused(f, NXR_G32_ASYNC_GRAB_FAILED);
  asyncGrab(vendor::kAsyncBeforeWait, 0, vendor::kAsyncBeforeWaitSecond);
  const uint32_t start = plat::GetTickCount();
  while (asyncGrab(vendor::kAsyncSlotIndex, 0, 0) == slot) {
    if (plat::GetTickCount() - start > kSlotWaitMs || (stop && stop->load() == 1)) {
      return Refused(f, NXR_G32_ASYNC_GRAB_FAILED);
    }
  }
  const size_t bytes = FrameBytes({image->width, image->height});
  std::memcpy(s.frameMemory, s.ring + static_cast<size_t>(slot) * bytes, bytes);
  CopyFrame(s.frameMemory, static_cast<size_t>(image->width) * 3, image);
  return NXR_OK;
}

int CopyInto(const Family& f, FamilyState& s, bool sixteen, ImageBuffer* image,
             const std::atomic<int>* stop = nullptr) {
  if (Ring(f)) return FetchFromRing(f, s, image, stop);
  if (sixteen && Extended(image)) {
    CopyFrame16(s.frameMemory, image);
  } else {
    CopyFrame(s.frameMemory, s.frameStride, image);
  }
  return NXR_OK;
}

// ---- the family thread and its hand-over --------------------------------

void ThreadLoop(const Family* family, FamilyState* state, bool display) {
  FamilyState& s = *state;
  s.threadId = plat::CurrentThreadId();
  const bool sixteen = s.mode16 == 1;
  plat::Dc* windowDc = display ? plat::GetDc(s.window) : nullptr;
  plat::Dc* memoryDc = windowDc ? plat::CreateCompatibleDc(windowDc) : nullptr;
  plat::GdiObject* previous = nullptr;
  uint32_t last = plat::GetTickCount() - kCopyPeriodMs - 1;
  while (s.stopRequest.load() != 1) {
    const uint32_t now = plat::GetTickCount();
    if (now - last <= kCopyPeriodMs) {
      plat::Sleep(1);
      continue;
    }
    last = now;
    ImageBuffer* frame = s.handOver.back;  // only this thread touches it
    // A Spectrim fetch that found no new slot offers nothing: the caller
    // keeps the newest frame it has.
    if (CopyInto(*family, s, sixteen, frame, &s.stopRequest) != NXR_OK) continue;
    if (memoryDc) {
      plat::GdiObject* selected = plat::SelectObject(memoryDc, frame->bitmap);
      if (!previous) previous = selected;
      plat::BitBlt(windowDc, s.origin.x, s.origin.y, frame->width, frame->height, memoryDc, 0, 0, plat::kSrcCopy);
    }
    OfferFrame(s.handOver);
  }
  if (memoryDc) {
    if (previous) plat::SelectObject(memoryDc, previous);
    plat::DeleteDc(memoryDc);
  }
  if (windowDc) plat::ReleaseDc(s.window, windowDc);
  s.threadId = 0;
  s.threadEnded = 1;
}

void DeliverWaitingFrames(const ImageBuffer* image) {
  for (int type : {0, 1, 2, 4, 5}) DeliverWaitingFrame(State(type).handOver, image);
}

const bool kRegistered = (RegisterFrameHandOver(DeliverWaitingFrames), true);

// Waits for the family thread to end (it looks at its stop request at
// least every few milliseconds) and releases it.
void WaitForThread(FamilyState& s) {
  while (s.threadEnded.load() != 1) plat::Sleep(1);
  if (s.thread.started()) s.thread.Join();
}

void RememberGeometry(const Family& f, FamilyState& s, Size size) {
  s.frameWidth = size.width;
  s.frameHeight = size.height;
  s.frameStride = FrameStride(f, size.width);
}

int StartCapture(int type, plat::Window* window, ImageBuffer* image, NXR_POINT_2Di origin, bool display) {
  const Family& f = *FindFamily(type);
  FamilyState& s = State(type);
  if (s.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.configured) return NotConfigured(f);
  if (!image) return NXR_NULL_IMAGE;
  const Size size = CaptureSize(f, s);
  if (image->width != size.width || image->height != size.height) return NXR_SIZE_MISMATCH;
  // A thread left by a stop whose vendor call failed has ended by now.
  if (s.thread.started()) {
    WaitForThread(s);
    EndHandOver(s.handOver);
  }
  ClearFrameBuffer(f, s, size);
  if (int step = CaptureMemoryStep(f, s, size)) return step;
  if (!StartHandOver(s.handOver, image)) return NXR_OUT_OF_MEMORY;
  s.window = window;
  s.origin = origin;
  s.stopRequest = 0;
  int started = Choose16Bit(f, s, image);
  if (!started) started = StartVideo(f, s, size);
  if (!started) started = WaitVSync(f, s);
  if (started) {
    EndHandOver(s.handOver);
    return started;
  }
  RememberGeometry(f, s, size);
  s.threadEnded = 0;
  FamilyState* state = &s;
  const Family* family = &f;
  if (!s.thread.Start([family, state, display] { ThreadLoop(family, state, display); }, kThreadStack)) {
    s.threadEnded = 1;
    Call<FbVideoLiveProc>(s, kVideoLive)(0, 2);
    EndHandOver(s.handOver);
    return NXR_OUT_OF_MEMORY;
  }
  s.live = 1;
  return NXR_OK;
}

}  // namespace

void OfferFrame(HandOver& h) {
  std::lock_guard<std::mutex> lock(h.lock);
  std::swap(h.back, h.ready);
  h.frameWaiting = true;
}

void DeliverWaitingFrame(HandOver& h, const ImageBuffer* image) {
  if (!h.frameWaiting.load()) return;
  std::lock_guard<std::mutex> lock(h.lock);
  if (!h.frameWaiting || !h.liveImage || image != h.liveImage) return;
  CopyImagePixels(h.liveImage, h.ready);
  h.frameWaiting = false;
}

void EndHandOver(HandOver& h) {
  ImageBuffer* image;
  {
    std::lock_guard<std::mutex> lock(h.lock);
    image = h.liveImage;
  }
  if (image) DeliverWaitingFrame(h, image);
  std::lock_guard<std::mutex> lock(h.lock);
  if (h.back) NXR_DestroyImageBuffer(h.back);
  if (h.ready) NXR_DestroyImageBuffer(h.ready);
  h.back = h.ready = h.liveImage = nullptr;
  h.frameWaiting = false;
}

bool StartHandOver(HandOver& h, ImageBuffer* image) {
  int status = NXR_OK;
  ImageBuffer* back = NXR_CreateCompatibleImageBuffer(image, &status);
  ImageBuffer* ready = back ? NXR_CreateCompatibleImageBuffer(image, &status) : nullptr;
  if (!ready) {
    if (back) NXR_DestroyImageBuffer(back);
    return false;
  }
  std::lock_guard<std::mutex> lock(h.lock);
  h.liveImage = image;
  h.back = back;
  h.ready = ready;
  h.frameWaiting = false;
  return true;
}

void CopyFrame(const uint8_t* frame, size_t frameStride, ImageBuffer* image) {
  const int h = image->height;
  const size_t rowBytes = static_cast<size_t>(image->width) * 3;
  for (int i = 0; i < h; ++i) std::memcpy(MemoryRow(image, h - 1 - i), frame + i * frameStride, rowBytes);
}

int NativeWidth(int type, int* status) {
  const Family& f = *FindFamily(type);
  FamilyState& s = State(type);
  if (s.initialized.load() != 1) return SetStatus(status, NXR_ACQ_NOT_INITIALIZED), 0;
  if (!s.configured) return SetStatus(status, NotConfigured(f)), 0;
  SetStatus(status, NXR_OK);
  return CaptureSize(f, s).width;
}

int NativeHeight(int type, int* status) {
  const Family& f = *FindFamily(type);
  FamilyState& s = State(type);
  if (s.initialized.load() != 1) return SetStatus(status, NXR_ACQ_NOT_INITIALIZED), 0;
  if (!s.configured) return SetStatus(status, NotConfigured(f)), 0;
  SetStatus(status, NXR_OK);
  return CaptureSize(f, s).height;
}

ImageBuffer* CreateCompatibleImage(int type, int* status) {
  const Family& f = *FindFamily(type);
  FamilyState& s = State(type);
  if (s.initialized.load() != 1) return SetStatus(status, NXR_ACQ_NOT_INITIALIZED), nullptr;
  if (!s.configured) return SetStatus(status, NotConfigured(f)), nullptr;
  const Size size = CaptureSize(f, s);
  return NXR_CreateImageBuffer(size.width, size.height, status);
}

int SetVideoInputFormat(int type, int standard, int input, int channel) {
  const Family& f = *FindFamily(type);
  FamilyState& s = State(type);
  if (s.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (standard != 0 && standard != 1) return Refused(f, NXR_G32_BAD_STANDARD);
  if (input < 0 || input > 2) return Refused(f, NXR_G32_BAD_INPUT);
  if (Call<FbSetVideoConfigProc>(s, kSetVideoConfig)(input, standard, channel, 0) != 0) {
    return Refused(f, NXR_G32_CONFIG_REFUSED);
  }
  s.inputFormat = input;
  s.standard = standard;
  s.channel = channel;
  s.configured = 1;
  const size_t bytes = FrameBytes(CaptureSize(f, s));
  if (Ring(f)) {
    ClearFrameBuffer(f, s, CaptureSize(f, s));
  } else if (f.kind == Kind::kMv) {
    std::free(s.frameMemory);
    s.frameMemory = nullptr;
    int status = NXR_OK;
    // Zero-filled by the vector's creator.
    s.frameMemory = NXR_CreateBYTEVector(static_cast<int>(bytes), &status);
    if (!s.frameMemory) return status ? status : int{NXR_OUT_OF_MEMORY};
  } else if (s.frameMemory) {
    std::memset(s.frameMemory, 0, bytes);
  }
  return NXR_OK;
}

int GetVideoInputFormat(int type, int* standard, int* input, int* channel) {
  const Family& f = *FindFamily(type);
  FamilyState& s = State(type);
  if (s.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.configured) return NotConfigured(f);
  if (standard) *standard = s.standard;
  if (input) *input = s.inputFormat;
  if (channel) *channel = s.channel;
  return NXR_OK;
}

int LoadCameraFile(int type, int cameraFile) {
  const Family& f = *FindFamily(type);
  FamilyState& s = State(type);
  // Without a bound library there is no procedure to call.
  if (s.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (Call<FbSetVideoConfigProc>(s, kSetVideoConfig)(vendor::kConfigCameraFile, 2, cameraFile, 0) != 0) {
    return Refused(f, NXR_G32_CONFIG_REFUSED);
  }
  s.cameraFile = cameraFile;
  s.configured = 1;
  return NXR_OK;
}

int VideoSignal(int type, int* signal) {
  const Family& f = *FindFamily(type);
  FamilyState& s = State(type);
  if (signal) *signal = 0;
  if (s.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.configured) return NotConfigured(f);
  // The Spectrim board needs a moment before it knows.
  if (Ring(f)) Call<FbWaitMsProc>(s, kWaitMs)(55);
  intptr_t value = 0;
  if (Call<FbGetMiscParmProc>(s, kGetMiscParm)(vendor::kQueryVideoSignal, &value) == vendor::kFailed) {
    return Refused(f, NXR_G32_QUERY_FAILED);
  }
  if (signal) *signal = value == 1 ? 1 : 0;
  return NXR_OK;
}

int GrabSingleImage(int type, ImageBuffer* image, int waitMs) {
  const Family& f = *FindFamily(type);
  FamilyState& s = State(type);
  if (s.live.load() == 1) return NXR_ACQ_LIVE_RUNNING;
  if (s.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.configured) return NotConfigured(f);
  if (!image) return NXR_NULL_IMAGE;
  const Size size = CaptureSize(f, s);
  if (image->width != size.width || image->height != size.height) return NXR_SIZE_MISMATCH;
  if (int step = CaptureMemoryStep(f, s, size)) return step;
  if (int chosen = Choose16Bit(f, s, image)) return chosen;
  if (int started = StartVideo(f, s, size)) return started;
  auto videoLive = Call<FbVideoLiveProc>(s, kVideoLive);
  Call<FbWaitMsProc>(s, kWaitMs)(waitMs);
  if (Ring(f)) {
    if (int fetched = FetchFromRing(f, s, image, nullptr)) return fetched;
    return videoLive(0, 2) != 0 ? Refused(f, NXR_G32_VIDEO_REFUSED) : int{NXR_OK};
  }
  if (ByCameraFile(f)) {
    if (int synced = WaitVSync(f, s)) return synced;
  } else if (videoLive(0, 2) != 0) {
    return Refused(f, NXR_G32_VIDEO_REFUSED);
  }
  RememberGeometry(f, s, size);
  CopyInto(f, s, s.mode16 == 1, image);
  if (ByCameraFile(f) && videoLive(0, 2) != 0) return Refused(f, NXR_G32_VIDEO_REFUSED);
  return NXR_OK;
}

int StartLiveVideo(int type) {
  const Family& f = *FindFamily(type);
  FamilyState& s = State(type);
  if (s.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.configured) return NotConfigured(f);
  const Size size = CaptureSize(f, s);
  ClearFrameBuffer(f, s, size);
  if (int step = CaptureMemoryStep(f, s, size)) return step;
  if (int started = StartVideo(f, s, size)) return started;
  if (int synced = WaitVSync(f, s)) return synced;
  RememberGeometry(f, s, size);
  s.live = 1;
  return NXR_OK;
}

int StopLiveVideo(int type) {
  const Family& f = *FindFamily(type);
  FamilyState& s = State(type);
  if (s.live.load() != 1) return NXR_ACQ_NOT_LIVE;
  // Shut down while live: the library and its video are gone.
  if (s.slots[kVideoLive] && Call<FbVideoLiveProc>(s, kVideoLive)(0, 2) != 0) {
    return Refused(f, NXR_G32_VIDEO_REFUSED);
  }
  s.live = 0;
  return NXR_OK;
}

int ImageDuringLiveVideo(int type, ImageBuffer* image) {
  const Family& f = *FindFamily(type);
  FamilyState& s = State(type);
  if (s.live.load() != 1) return NXR_ACQ_NOT_LIVE;
  if (!image) return NXR_NULL_IMAGE;
  if (image->width != s.frameWidth || image->height != s.frameHeight) return NXR_SIZE_MISMATCH;
  if (Ring(f)) return FetchFromRing(f, s, image, nullptr);
  if (!s.frameMemory) return NXR_ACQ_NOT_LIVE;
  CopyFrame(s.frameMemory, s.frameStride, image);
  return NXR_OK;
}

int StartCaptureLiveVideo(int type, ImageBuffer* image) {
  return StartCapture(type, nullptr, image, NXR_POINT_2Di{0, 0}, false);
}

int StartCaptureAndDisplayLiveVideo(int type, plat::Window* window, ImageBuffer* image, NXR_POINT_2Di origin) {
  return StartCapture(type, window, image, origin, true);
}

int StopCaptureLiveVideo(int type) {
  const Family& f = *FindFamily(type);
  FamilyState& s = State(type);
  if (s.live.load() != 1) return NXR_ACQ_NOT_LIVE;
  s.stopRequest = 1;
  // The Spectrim's thread may be waiting for the board's next slot: the
  // video stops only after the thread has ended.
  if (Ring(f)) {
    WaitForThread(s);
    EndHandOver(s.handOver);
    if (s.slots[kVideoLive] && Call<FbVideoLiveProc>(s, kVideoLive)(0, 2) != 0) {
      return Refused(f, NXR_G32_VIDEO_REFUSED);
    }
    s.live = 0;
    return NXR_OK;
  }
  if (s.slots[kVideoLive] && Call<FbVideoLiveProc>(s, kVideoLive)(0, 2) != 0) {
    return Refused(f, NXR_G32_VIDEO_REFUSED);
  }
  // After a plain live start no thread runs and the flag is already 1.
  WaitForThread(s);
  EndHandOver(s.handOver);
  s.live = 0;
  return NXR_OK;
}

// Shutdown releases the capture memory a family thread reads: the thread
// ends first.
void EndThreadBeforeRelease(int type) {
  FamilyState& s = State(type);
  if (!s.thread.started()) return;
  s.stopRequest = 1;
  WaitForThread(s);
  EndHandOver(s.handOver);
}

}  // namespace nxr::grabber32
