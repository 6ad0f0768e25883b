// A simulated FlashPoint board behind the twelve procedures the image
// library binds. Its overlay is a simulated screen of 32-bit pixels (blue,
// green, red, a fourth byte of no colour): while live, each frame is drawn
// there inside the video window as well as into off-screen memory. Frames
// change at video start, at every wait and at FpSimNextFrame; nothing runs
// on its own.
#include "sim/flashpoint/flashpoint_sim.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "nxr/grabber32/vendor.h"

// Models an overlay board as two pixel arrays, a screen and an off-screen buffer, inside one Board
// that the exported procedures share under its mutex. Calls are logged first, then may be answered
// by a planted refusal, and then act. Init must come before configuration, the window, off-screen
// memory, live video and reading back. DrawFrameLocked is the one producer of pictures, and
// FPV_CopyVGARect reads either array back in the caller's layout. The FpSim procedures let a test
// step frames, plant refusals and inspect the result.
#define SIM_API extern "C" __attribute__((visibility("default")))

namespace {

namespace v = nxr::grabber32::vendor;

struct Board {
  std::mutex lock;
  int opened = 0;
  int standard = 0;
  bool live = false;
  // Stored for FpSimOverlay to report; drawing does not look at it.
  int keyMode = v::kKeyOff;
  long frame = 0;
  intptr_t signal = 1;
  // The video window on the screen; no size until one is set.
  int windowX = 0, windowY = 0, windowWidth = 0, windowHeight = 0;
  // Stored row by row from the top, pixel (x, y) at y * kScreenWidth + x. It exists from the
  // start, so the screen can be read before any video has run.
  std::vector<uint32_t> screen = std::vector<uint32_t>(size_t{fpsim::kScreenWidth} * fpsim::kScreenHeight,
                                                       fpsim::kBackground);
  int offscreenWidth = 0, offscreenHeight = 0;
  // Empty until FPV_VideoOffscreen sets a size; drawing then skips it, and reads from it give
  // zeros.
  std::vector<uint32_t> offscreen;
  std::map<std::string, int> refused;
  std::string log, logCopy;
};

// Freed when the library is unloaded; no thread of the board's outlives it.
Board& B() {
  static Board board;
  return board;
}

// Blue sits in the lowest byte, so on a little-endian machine memory holds blue, green, red,
// fourth byte. Blue 0x10, green 0x20 and red 0x30 make 0x302010 below the fourth byte.
uint32_t FramePixel(long n, int x, int y) {
  return uint32_t{fpsim::Blue(n, x, y)} | uint32_t{fpsim::Green(n, x, y)} << 8 | uint32_t{fpsim::Red(n, x, y)} << 16 |
         uint32_t{fpsim::kFourthByte} << 24;
}

void Note(Board& b, const std::string& line) { b.log += "FPV_" + line + "\n"; }

// Puts a space before each number, so the text can follow a name directly: {1, 0} gives " 1 0".
std::string Numbers(std::initializer_list<long> values) {
  std::string text;
  for (long value : values) text += " " + std::to_string(value);
  return text;
}

bool Refusal(Board& b, const char* name, int* result) {
  auto it = b.refused.find(name);
  if (it == b.refused.end()) return false;
  *result = it->second;
  return true;
}

// Needs a local named b and the lock held, and leaves the calling procedure on a refusal. The
// planted result is narrowed to the 16 bits the procedures return.
#define SIM_REFUSAL(name)                           \
  do {                                              \
    int refusal;                                    \
    if (Refusal(b, name, &refusal)) return static_cast<int16_t>(refusal); \
  } while (0)

// Counts and draws one frame; the caller holds the lock. Off-screen memory is filled whether or
// not video is live, the screen only while it is.
void DrawFrameLocked(Board& b) {
  ++b.frame;
  const int width = b.standard == 1 ? 760 : 640, height = b.standard == 1 ? 570 : 480;
  // The smaller size wins on each axis, without scaling: a 760 x 570 picture in a 640 x 480 buffer
  // keeps its upper left part. A larger buffer keeps its old contents outside the picture.
  for (int y = 0; y < std::min(height, b.offscreenHeight); ++y) {
    for (int x = 0; x < std::min(width, b.offscreenWidth); ++x) {
      b.offscreen[static_cast<size_t>(y) * b.offscreenWidth + x] = FramePixel(b.frame, x, y);
    }
  }
  if (!b.live) return;
  for (int y = 0; y < std::min(height, b.windowHeight); ++y) {
    const int sy = b.windowY + y;
    if (sy < 0 || sy >= fpsim::kScreenHeight) continue;
    for (int x = 0; x < std::min(width, b.windowWidth); ++x) {
      const int sx = b.windowX + x;
      // A window may hang over the edge of the screen. With windowX at -10, picture columns 0 to 9
      // are skipped and column 10 lands in screen column 0.
      if (sx < 0 || sx >= fpsim::kScreenWidth) continue;
      b.screen[static_cast<size_t>(sy) * fpsim::kScreenWidth + sx] = FramePixel(b.frame, x, y);
    }
  }
}

}  // namespace

SIM_API int16_t FPV_Init() {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "Init");
  SIM_REFUSAL("Init");
  ++b.opened;
  return 0;
}

SIM_API int16_t FPV_SetVideoConfig(int32_t input, int32_t standard, int32_t channel, int32_t reserved) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "SetVideoConfig" + Numbers({input, standard, channel, reserved}));
  SIM_REFUSAL("SetVideoConfig");
  // The input is checked for range but not kept. The standard sets the picture size from the next
  // frame on.
  if (b.opened <= 0 || input < 0 || input > 2 || standard < 0 || standard > 1) return -1;
  b.standard = standard;
  return 0;
}

SIM_API int16_t FPV_Cleanup() {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "Cleanup");
  SIM_REFUSAL("Cleanup");
  if (b.opened > 0) --b.opened;
  // The overlay goes dark with the last Cleanup; the pixels already on the screen stay.
  if (b.opened == 0) b.live = false;
  return 0;
}

SIM_API int16_t FPV_GetMiscParm(int32_t query, intptr_t* value) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "GetMiscParm" + Numbers({query}));
  // The signal is the one query known here, and any other fails without touching the value. A
  // refused signal query has already written its value by the time the refusal is answered.
  if (!value || query != v::kQueryVideoSignal) return -1;
  *value = b.signal;
  SIM_REFUSAL("GetMiscParm");
  return 0;
}

SIM_API int16_t FPV_SetInputOffset(int32_t x, int32_t y) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "SetInputOffset" + Numbers({x, y}));
  return 0;
}

SIM_API int16_t FPV_SetVideoWindow(int16_t x, int16_t y, int16_t width, int16_t height, int32_t mode) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "SetVideoWindow" + Numbers({x, y, width, height, mode}));
  SIM_REFUSAL("SetVideoWindow");
  // The position may be negative, the size may not. A size of zero is accepted and draws nothing.
  if (b.opened <= 0 || width < 0 || height < 0) return -1;
  // Moving the window does not redraw or erase: the old picture stays where it was, and the new
  // place fills with the next frame.
  b.windowX = x;
  b.windowY = y;
  b.windowWidth = width;
  b.windowHeight = height;
  return 0;
}

SIM_API int16_t FPV_VideoLive(int32_t on, int32_t mode) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "VideoLive" + Numbers({on, mode}));
  SIM_REFUSAL("VideoLive");
  if (b.opened <= 0) return -1;
  b.live = on != 0;
  // The first frame is drawn before returning, so the window has a picture at once. Switching off
  // draws nothing and leaves the last picture in place.
  if (b.live) DrawFrameLocked(b);
  return 0;
}

// Copies a rectangle of the screen or of off-screen memory into the buffer as packed rows of four
// bytes a pixel. The buffer must hold width * height * 4 bytes, since its size is not passed. The
// key is logged but does not affect the copy.
SIM_API int16_t FPV_CopyVGARect(int16_t x, int16_t y, int16_t width, int16_t height, void* buffer, int32_t key,
                                int32_t source) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "CopyVGARect" + Numbers({x, y, width, height, key, source}));
  SIM_REFUSAL("CopyVGARect");
  if (b.opened <= 0 || !buffer || width < 0 || height < 0) return -1;
  const bool screen = source == v::kReadScreen;
  if (!screen && source != v::kReadOffscreen) return -1;
  const int fromWidth = screen ? fpsim::kScreenWidth : b.offscreenWidth;
  const int fromHeight = screen ? fpsim::kScreenHeight : b.offscreenHeight;
  const std::vector<uint32_t>& from = screen ? b.screen : b.offscreen;
  auto* out = static_cast<uint8_t*>(buffer);
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const int fx = x + col, fy = y + row;
      // Pixels outside the source read as 0 instead of failing the call. Reading 20 columns from x
      // = 630 of a buffer 640 wide gives 10 real pixels and then 10 zeros in each row.
      const uint32_t pixel = fx >= 0 && fy >= 0 && fx < fromWidth && fy < fromHeight
                                 ? from[static_cast<size_t>(fy) * fromWidth + fx]
                                 : 0;
      // Copied bytewise because the caller's buffer need not be aligned for 32-bit words.
      std::memcpy(out + (static_cast<size_t>(row) * width + col) * 4, &pixel, 4);
    }
  }
  return 0;
}

SIM_API int16_t FPV_WaitMS(int32_t milliseconds) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "WaitMS" + Numbers({milliseconds}));
  // No time passes here: a wait stands for one new frame while video is live, however long it was
  // meant to be.
  if (b.live) DrawFrameLocked(b);
  return 0;
}

SIM_API int16_t FPV_VideoOffscreen(int32_t width, int32_t height, int32_t bits, int32_t mode) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "VideoOffscreen" + Numbers({width, height, bits, mode}));
  SIM_REFUSAL("VideoOffscreen");
  // Only 32-bit pixels and sides from 1 to 1024 are accepted. A rejected request leaves the
  // earlier buffer and its size in force.
  if (b.opened <= 0 || bits != 32 || width <= 0 || height <= 0 || width > 1024 || height > 1024) return -1;
  b.offscreenWidth = width;
  b.offscreenHeight = height;
  // Clears the memory even when the size is unchanged, so reads give zeros until the next frame is
  // drawn.
  b.offscreen.assign(static_cast<size_t>(width) * height, 0);
  return 0;
}

SIM_API int16_t FPV_SetKeyMode(int32_t mode) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "SetKeyMode" + Numbers({mode}));
  SIM_REFUSAL("SetKeyMode");
  // Accepts any mode, and does so before Init as well.
  b.keyMode = mode;
  return 0;
}

SIM_API int16_t FPV_SetMiscParm(int32_t, intptr_t) { return 0; }

// The image library calls through its own procedure types: they must agree.
static_assert(std::is_same_v<decltype(&FPV_Init), FpvInitProc>);
static_assert(std::is_same_v<decltype(&FPV_SetVideoConfig), FpvSetVideoConfigProc>);
static_assert(std::is_same_v<decltype(&FPV_Cleanup), FpvCleanupProc>);
static_assert(std::is_same_v<decltype(&FPV_GetMiscParm), FpvGetMiscParmProc>);
static_assert(std::is_same_v<decltype(&FPV_SetInputOffset), FpvSetInputOffsetProc>);
static_assert(std::is_same_v<decltype(&FPV_SetVideoWindow), FpvSetVideoWindowProc>);
static_assert(std::is_same_v<decltype(&FPV_VideoLive), FpvVideoLiveProc>);
static_assert(std::is_same_v<decltype(&FPV_CopyVGARect), FpvCopyVgaRectProc>);
static_assert(std::is_same_v<decltype(&FPV_WaitMS), FpvWaitMsProc>);
static_assert(std::is_same_v<decltype(&FPV_VideoOffscreen), FpvVideoOffscreenProc>);
static_assert(std::is_same_v<decltype(&FPV_SetKeyMode), FpvSetKeyModeProc>);
static_assert(std::is_same_v<decltype(&FPV_SetMiscParm), FpvSetMiscParmProc>);

// ---- test controls -------------------------------------------------------------------

SIM_API void FpSimReset() {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  std::fill(b.screen.begin(), b.screen.end(), fpsim::kBackground);
  b.windowX = b.windowY = b.windowWidth = b.windowHeight = 0;
  b.signal = 1;
  b.refused.clear();
  b.log.clear();
}

// Works with video off too: the frame then reaches off-screen memory but not the screen.
SIM_API void FpSimNextFrame() {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  DrawFrameLocked(b);
}

SIM_API long FpSimFrameNumber() {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  return b.frame;
}

SIM_API void FpSimRefuse(const char* procedure, int result) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  // A null or empty name lifts every refusal. Otherwise the name is given without the FPV_ prefix,
  // and a second result for it replaces the first.
  if (!procedure || !*procedure) {
    b.refused.clear();
  } else {
    b.refused[procedure] = result;
  }
}

SIM_API void FpSimSetSignal(int signal) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  b.signal = signal;
}

SIM_API const char* FpSimCallLog() {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  // The copy keeps the returned text steady while further calls are logged; the next FpSimCallLog
  // overwrites it.
  b.logCopy = b.log;
  return b.logCopy.c_str();
}

SIM_API uint32_t FpSimScreenPixel(int x, int y) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  // Points off the screen answer 0, as they do in FPV_CopyVGARect.
  if (x < 0 || y < 0 || x >= fpsim::kScreenWidth || y >= fpsim::kScreenHeight) return 0;
  return b.screen[static_cast<size_t>(y) * fpsim::kScreenWidth + x];
}

SIM_API void FpSimOverlay(int* live, int* keyMode) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  *live = b.live ? 1 : 0;
  *keyMode = b.keyMode;
}

static_assert(std::is_same_v<decltype(&FpSimRefuse), FpSimRefuseProc>);
static_assert(std::is_same_v<decltype(&FpSimScreenPixel), FpSimScreenPixelProc>);
static_assert(std::is_same_v<decltype(&FpSimOverlay), FpSimOverlayProc>);
