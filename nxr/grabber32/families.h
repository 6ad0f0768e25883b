// The FlashBus MV, MX, DX, Spectrim and Xpress frame grabbers (types 0, 1,
// 2, 4 and 5): the registry of the families, one state block each, and the
// operations the acquisition exports route to them. Types 1 and 2 bind one
// library into two independent blocks.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "nxr/grabber32/vendor.h"
#include "nxr/types.h"
#include "platform/library.h"
#include "platform/threads.h"

namespace nxr::grabber32 {

enum class Kind { kMv, kMx, kDx, kFlashPoint, kSpectrim, kXpress, kSmartCamera };

// The vendor procedures by role; each family resolves its own list of them
// in its own order.
enum Slot : int {
  kInit,
  kSetVideoConfig,
  kCleanup,
  kGetMiscParm,
  kSetInputOffset,
  kSetVideoWindow,
  kVideoLive,
  kCopyVgaRect,
  kWaitMs,
  kVideoOffscreen,
  kSetI2cReg,
  kCheckSwitch,
  kVideoCaptureMem,
  kWaitVSync,
  kWaitHSync,
  kAsyncGrab,
  kSetKeyMode,
  kSetMiscParm,
  kSlotCount
};

struct Family {
  int type;
  Kind kind;
  const char* library;  // the name the vendor gives it
  int base;             // status base
  const char* prefix;   // "FB_", "XP_" or "FPV_"
  const Slot* order;    // the procedures in resolving order
  int procedures;
};

// The registry; null for a type that is none of these six.
const Family* FindFamily(int type);
inline bool IsFlashPoint(int type) { return type == 3; }
inline bool IsFlashBus(int type) { return type == 0 || type == 1 || type == 2 || type == 4 || type == 5; }
// The name a slot is resolved by, e.g. "XP_VideoLive".
const char* ProcedureName(Slot slot);

// Xpress's own capture memory: 760 x 570 x 3 bytes, whatever the standard.
constexpr int32_t kXpressBufferBytes = 1299600;

// Frames of a family thread are handed over, never written into the
// caller's image from the thread: the thread copies each frame into
// `back`, its own image, swaps it with `ready` under the lock and raises
// frameWaiting; the caller's image takes the ready frame when it is next
// handed to the library. liveImage and ready are used under the lock only.
struct HandOver {
  std::mutex lock;
  ImageBuffer* liveImage = nullptr;
  ImageBuffer* ready = nullptr;
  ImageBuffer* back = nullptr;
  std::atomic<bool> frameWaiting{false};
};
// Two images of the caller's image's size for the thread; false when
// memory runs out.
bool StartHandOver(HandOver& h, ImageBuffer* image);
// The thread's frame in `back` becomes the ready one.
void OfferFrame(HandOver& h);
// The caller's image takes a waiting frame, if it is the live image.
void DeliverWaitingFrame(HandOver& h, const ImageBuffer* image);
// After the thread has ended: the caller's image takes the last frame,
// then the thread's images are freed.
void EndHandOver(HandOver& h);

struct FamilyState {
  plat::Library* library = nullptr;
  void* slots[kSlotCount] = {};
  // Read by the delivery of frames from any thread.
  std::atomic<int> initialized{0};
  int configured = 0;

  // Shared with the family thread.
  std::atomic<int> stopRequest{0};
  std::atomic<int> live{0};
  // 1 whenever no family thread runs.
  std::atomic<int> threadEnded{1};
  plat::Thread thread;
  std::atomic<uint64_t> threadId{0};

  // MV, Spectrim and Xpress: the family's own buffer (a byte vector); MX
  // and DX: the vendor's capture memory as last reported; FlashPoint: its
  // readback buffer of 32-bit pixels.
  uint8_t* frameMemory = nullptr;
  vendor::CaptureMemory xpressMemory{nullptr, 0};
  // Spectrim: the ring the board fills, its descriptor, and whether the
  // board holds it (from its hand-over to its withdrawal). A fetch goes
  // through the frame buffer, which the caller's pull and the family thread
  // would otherwise share.
  uint8_t* ring = nullptr;
  vendor::CaptureMemory ringMemory{nullptr, 0};
  bool ringHandedOver = false;
  std::mutex fetchLock;

  int inputFormat = 0, standard = 0, channel = 0;
  int32_t cameraFile = 0;
  int mode16 = 0;
  // MX's copy of the vendor's configuration record, handed to the 16-bit
  // set-up: vendor memory is never written.
  alignas(8) uint8_t record16[vendor::kConfigRecordSize] = {};

  // Thread targets, fixed while a thread runs; FlashPoint: the screen
  // position of its video window.
  plat::Window* window = nullptr;
  NXR_POINT_2Di origin{0, 0};
  int frameWidth = 0, frameHeight = 0;
  size_t frameStride = 0;

  HandOver handOver;
};

FamilyState& State(int type);

template <class Proc>
Proc Call(const FamilyState& s, Slot slot) {
  return reinterpret_cast<Proc>(s.slots[slot]);
}

// Binding: the vendor library by name (libNXR.so) or the answer of a build
// that binds none (libNXRx64.so: 95 for types 0 and 2, 97 otherwise).
// Returns 0 with *library set, or the status to answer.
int LoadVendorLibrary(const Family& family, plat::Library** library);
// Looks into the caller's message queue without removing anything, which
// serves the messages other threads send it while a family waits.
void ServeSentMessages();
// Resolves the family's procedures in order into their slots; 0, or
// base + 3 at the first one missing (the slots so far keep their addresses).
int ResolveProcedures(const Family& family, FamilyState& s);

// ---- the operations the exports route to --------------------------------
// Binding and shutdown of every family here, FlashPoint included.
int Initialize(int type);
int Shutdown(int type);
int IsInitialized(int type);
int NativeWidth(int type, int* status);
int NativeHeight(int type, int* status);
ImageBuffer* CreateCompatibleImage(int type, int* status);
int SetVideoInputFormat(int type, int standard, int input, int channel);
int GetVideoInputFormat(int type, int* standard, int* input, int* channel);
int LoadCameraFile(int type, int cameraFile);
int VideoSignal(int type, int* signal);
int GrabSingleImage(int type, ImageBuffer* image, int waitMs);
int StartLiveVideo(int type);
int StopLiveVideo(int type);
int ImageDuringLiveVideo(int type, ImageBuffer* image);
int StartCaptureLiveVideo(int type, ImageBuffer* image);
int StartCaptureAndDisplayLiveVideo(int type, plat::Window* window, ImageBuffer* image, NXR_POINT_2Di origin);
int StopCaptureLiveVideo(int type);
// Ends a family thread still running (shutdown comes before its stop).
void EndThreadBeforeRelease(int type);

// Spectrim: bounds of the wait for the board's next ring slot.
constexpr uint32_t kSlotWaitMs = 2000;
// The ring clear: the first two slots, not the third.
constexpr size_t kRingClearBytes = 2599200;
// After a failed binding: withdraws and frees what it left of the ring.
void ReleaseLeftRing(FamilyState& s);

// The window's client origin on the screen and its client size; false when
// the window is not known (or in a build without windows).
bool WindowClientArea(plat::Window* window, NXR_POINT_2Di* origin, NXR_SIZE_2Di* size);

// FlashPoint (type 3): live video is an overlay that the board draws on the
// screen; frames reach images only by reading its pixels back.
namespace flashpoint {
int NativeWidth(int* status);
int NativeHeight(int* status);
ImageBuffer* CreateCompatibleImage(int* status);
int SetVideoInputFormat(int standard, int input, int channel);
int GetVideoInputFormat(int* standard, int* input, int* channel);
int VideoSignal(int* signal);
int GrabSingleImage(ImageBuffer* image, int waitMs);
int StartDisplay(plat::Window* window, NXR_POINT_2Di position);
int ImageDuringDisplay(ImageBuffer* image);
int StopDisplay(ImageBuffer* image);
// Readback buffer (rows of width 4-byte pixels, top row first) into an
// image of the same size, bottom-up.
void ConvertReadback(const uint8_t* buffer, ImageBuffer* image);
}  // namespace flashpoint

// One frame of capture memory into an image of its size: frame row i (top
// first, rows frameStride bytes apart) becomes memory row height - 1 - i of
// the image, that is the picture's row i from the top.
void CopyFrame(const uint8_t* frame, size_t frameStride, ImageBuffer* image);

}  // namespace nxr::grabber32
