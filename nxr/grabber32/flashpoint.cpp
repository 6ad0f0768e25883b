// FlashPoint 3D / 3Dx / 4XL (type 3): the board shows live video as an
// overlay, drawn by the board itself into a rectangle of the screen over
// the caller's window, and a frame reaches an image only by reading 32-bit
// pixels back from the screen or from off-screen memory. Its live video is
// the display mode alone; no thread of its own.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "nxr/acquisition.h"
#include "nxr/arrays.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/grabber32/families.h"
#include "nxr/image.h"

namespace nxr::grabber32::flashpoint {
namespace {

constexpr int kType = 3;

// The family's own numbers.
enum : int {
  kBadStandard = 305,
  kBadInput = 306,
  kConfigRefused = 307,
  kSignalFailed = 308,
  kWindowRefused = 309,
  kVideoRefused = 310,
  kKeyModeRefused = 311,
  kReadbackRefused = 313,
  kOffscreenRefused = 314,
};

// The vendor takes screen positions as 16-bit values: a position it cannot
// take is refused rather than wrapped onto another place of the screen.
constexpr int kLargestPosition = 32767;

struct Size {
  int width, height;
};

FamilyState& S() { return State(kType); }

Size CaptureSize(const FamilyState& s) { return s.standard == 1 ? Size{760, 570} : Size{640, 480}; }

size_t ReadbackBytes(Size size) { return static_cast<size_t>(size.width) * static_cast<size_t>(size.height) * 4; }

template <class Proc>
Proc Fpv(Slot slot) {
  return Call<Proc>(S(), slot);
}

// Not initialised, not configured, no image, another size: the status, or
// 0 to go on.
int CheckImage(const FamilyState& s, const ImageBuffer* image) {
  if (!image) return NXR_NULL_IMAGE;
  const Size size = CaptureSize(s);
  if (image->width != size.width || image->height != size.height) return NXR_SIZE_MISMATCH;
  return NXR_OK;
}

int ReadBack(FamilyState& s, NXR_POINT_2Di at, int32_t source, ImageBuffer* image) {
  // A format change whose buffer could not be made left none.
  if (!s.frameMemory) return NXR_OUT_OF_MEMORY;
  const Size size = CaptureSize(s);
  if (Fpv<FpvCopyVgaRectProc>(kCopyVgaRect)(static_cast<int16_t>(at.x), static_cast<int16_t>(at.y),
                                            static_cast<int16_t>(size.width), static_cast<int16_t>(size.height),
                                            s.frameMemory, -1, source) != 0) {
    return kReadbackRefused;
  }
  ConvertReadback(s.frameMemory, image);
  return NXR_OK;
}

}  // namespace

void ConvertReadback(const uint8_t* buffer, ImageBuffer* image) {
  const int w = image->width, h = image->height;
  for (int i = 0; i < h; ++i) {
    const uint8_t* in = buffer + static_cast<size_t>(i) * w * 4;
    uint8_t* out = MemoryRow(image, h - 1 - i);
    for (int j = 0; j < w; ++j) {
      out[3 * j] = in[4 * j];
      out[3 * j + 1] = in[4 * j + 1];
      out[3 * j + 2] = in[4 * j + 2];
    }
  }
}

int NativeWidth(int* status) {
  FamilyState& s = S();
  if (s.initialized.load() != 1) return SetStatus(status, NXR_ACQ_NOT_INITIALIZED), 0;
  if (!s.configured) return SetStatus(status, NXR_ACQ_FORMAT_NOT_SET), 0;
  SetStatus(status, NXR_OK);
  return CaptureSize(s).width;
}

int NativeHeight(int* status) {
  FamilyState& s = S();
  if (s.initialized.load() != 1) return SetStatus(status, NXR_ACQ_NOT_INITIALIZED), 0;
  if (!s.configured) return SetStatus(status, NXR_ACQ_FORMAT_NOT_SET), 0;
  SetStatus(status, NXR_OK);
  return CaptureSize(s).height;
}

ImageBuffer* CreateCompatibleImage(int* status) {
  FamilyState& s = S();
  if (s.initialized.load() != 1) return SetStatus(status, NXR_ACQ_NOT_INITIALIZED), nullptr;
  if (!s.configured) return SetStatus(status, NXR_ACQ_FORMAT_NOT_SET), nullptr;
  const Size size = CaptureSize(s);
  return NXR_CreateImageBuffer(size.width, size.height, status);
}

int SetVideoInputFormat(int standard, int input, int channel) {
  FamilyState& s = S();
  if (s.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (standard != 0 && standard != 1) return kBadStandard;
  if (input < 0 || input > 2) return kBadInput;
  if (Fpv<FpvSetVideoConfigProc>(kSetVideoConfig)(input, standard, channel, 0) != 0) return kConfigRefused;
  s.inputFormat = input;
  s.standard = standard;
  s.channel = channel;
  s.configured = 1;
  std::free(s.frameMemory);
  s.frameMemory = nullptr;
  int status = NXR_OK;
  s.frameMemory = NXR_CreateBYTEVector(static_cast<int>(ReadbackBytes(CaptureSize(s))), &status);
  if (!s.frameMemory) return status ? status : int{NXR_OUT_OF_MEMORY};
  return NXR_OK;
}

int GetVideoInputFormat(int* standard, int* input, int* channel) {
  FamilyState& s = S();
  if (s.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.configured) return NXR_ACQ_FORMAT_NOT_SET;
  if (standard) *standard = s.standard;
  if (input) *input = s.inputFormat;
  if (channel) *channel = s.channel;
  return NXR_OK;
}

int VideoSignal(int* signal) {
  FamilyState& s = S();
  if (signal) *signal = 0;
  if (s.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.configured) return NXR_ACQ_FORMAT_NOT_SET;
  intptr_t value = 0;
  if (Fpv<FpvGetMiscParmProc>(kGetMiscParm)(vendor::kQueryVideoSignal, &value) == vendor::kFailed) {
    return kSignalFailed;
  }
  if (signal) *signal = value == 1 ? 1 : 0;
  return NXR_OK;
}

int GrabSingleImage(ImageBuffer* image, int waitMs) {
  FamilyState& s = S();
  if (s.live.load() == 1) return NXR_ACQ_LIVE_RUNNING;
  if (s.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.configured) return NXR_ACQ_FORMAT_NOT_SET;
  if (int checked = CheckImage(s, image)) return checked;
  const Size size = CaptureSize(s);
  if (Fpv<FpvVideoOffscreenProc>(kVideoOffscreen)(size.width, size.height, 32, 0) != 0) return kOffscreenRefused;
  auto videoLive = Fpv<FpvVideoLiveProc>(kVideoLive);
  if (videoLive(1, 2) != 0) return kVideoRefused;
  Fpv<FpvWaitMsProc>(kWaitMs)(waitMs);
  if (videoLive(0, 2) != 0) return kVideoRefused;
  return ReadBack(s, {0, 0}, vendor::kReadOffscreen, image);
}

int StartDisplay(plat::Window* window, NXR_POINT_2Di position) {
  FamilyState& s = S();
  if (s.initialized.load() != 1) return NXR_ACQ_NOT_INITIALIZED;
  if (!s.configured) return NXR_ACQ_FORMAT_NOT_SET;
  NXR_POINT_2Di client{0, 0};
  NXR_SIZE_2Di clientSize{0, 0};
  if (!WindowClientArea(window, &client, &clientSize)) return kWindowRefused;
  const int64_t x = int64_t{position.x} + client.x, y = int64_t{position.y} + client.y;
  if (x < 0 || x > kLargestPosition || y < 0 || y > kLargestPosition) return kWindowRefused;
  Fpv<FpvSetInputOffsetProc>(kSetInputOffset)(0, 0);
  s.origin = {static_cast<int>(x), static_cast<int>(y)};
  const Size size = CaptureSize(s);
  const int width = std::max(0, std::min(size.width, clientSize.width));
  const int height = std::max(0, std::min(size.height, clientSize.height));
  if (Fpv<FpvSetVideoWindowProc>(kSetVideoWindow)(static_cast<int16_t>(x), static_cast<int16_t>(y),
                                                  static_cast<int16_t>(width), static_cast<int16_t>(height), 0) != 0) {
    return kWindowRefused;
  }
  if (Fpv<FpvVideoLiveProc>(kVideoLive)(1, 2) != 0) return kVideoRefused;
  if (Fpv<FpvSetKeyModeProc>(kSetKeyMode)(vendor::kKeyOverlay) != 0) return kKeyModeRefused;
  s.live = 1;
  return NXR_OK;
}

// The whole capture size is read from the video window's place, also when
// the window was made smaller to fit the client area.
int ImageDuringDisplay(ImageBuffer* image) {
  FamilyState& s = S();
  if (s.live.load() != 1) return NXR_ACQ_NOT_LIVE;
  if (int checked = CheckImage(s, image)) return checked;
  // Shut down while displaying: nothing left to read from.
  if (!s.slots[kCopyVgaRect]) return NXR_ACQ_NOT_INITIALIZED;
  return ReadBack(s, s.origin, vendor::kReadScreen, image);
}

// A stop whose last frame cannot be read still takes the overlay off, and
// keeps the flag so that a later stop or start is accepted.
int StopDisplay(ImageBuffer* image) {
  FamilyState& s = S();
  if (s.live.load() != 1) return NXR_ACQ_NOT_LIVE;
  if (int pulled = ImageDuringDisplay(image)) {
    if (s.slots[kVideoLive]) {
      Fpv<FpvVideoLiveProc>(kVideoLive)(0, 2);
      Fpv<FpvSetKeyModeProc>(kSetKeyMode)(vendor::kKeyOff);
    }
    return pulled;
  }
  if (Fpv<FpvVideoLiveProc>(kVideoLive)(0, 2) != 0) return kVideoRefused;
  if (Fpv<FpvSetKeyModeProc>(kSetKeyMode)(vendor::kKeyOff) != 0) return kKeyModeRefused;
  s.live = 0;
  return NXR_OK;
}

}  // namespace nxr::grabber32::flashpoint
