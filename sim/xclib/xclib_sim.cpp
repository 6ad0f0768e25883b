// A simulated PIXCI board behind the procedures the image library binds:
// a camera of a configurable size, grey or colour, whose frame buffers hold
// synthetic frames (xclib_sim.h), live video that fills two buffers in
// turn, a loop-back serial port and the escape interface's video state.
// The calls that switch trigger modes, set exposure and readout or snap a
// frame are logged in order, for tests in the process and, through the file that
// QN_XCLIB_SIM_LOG names, for tests that watch a program from outside.
#include "sim/xclib/xclib_sim.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>

#include "nxr/acquisition/xclib.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/threads.h"

// Keeps one process-wide board state behind C-linkage functions. Opening adopts the configured
// image size, a go-live call records buffer numbers and a start time, and the captured buffer is
// worked out on demand from elapsed time or a manual frame count, so no capture thread runs.
// Pixels are likewise computed when read, from buffer number and coordinates. The escape record
// hands out two procedures that read and write the same trigger state the mode call changes.
// Controls at the end set the next size, step frames by hand and read back what was recorded.
#define SIM_API extern "C" __attribute__((visibility("default")))

namespace {

namespace xc = nxr::acq::xclib;

constexpr uint32_t kFramePeriodMs = 10;

struct Board {
  std::mutex lock;
  int width = 64, height = 48, colorDims = 3;
  // Set by XclibSimConfigure and copied to the fields above at the next open, so a change made
  // while the board is open leaves the current frames' size alone.
  int nextWidth = 64, nextHeight = 48, nextColorDims = 3;
  bool open = false;
  std::string formatFile;
  // Atomic because Note is also called by procedures that do not take the lock, such as
  // pxd_serialConfigure.
  std::atomic<int> lastUnitMap{0};
  // Live video: the buffers filled in turn, from when.
  bool live = false;
  // Buffer numbers start at 1, as the go-live calls refuse anything lower; a liveSecond of 0
  // therefore marks live video into a single buffer.
  long liveFirst = 0, liveSecond = 0;
  uint32_t liveSince = 0;
  bool manualCapture = false;
  long manualFrames = 0;
  // Buffer of the last successful snap, or 0 when there has been none since the board was opened.
  long snapped = 0;
  // Serial port: what is written comes back.
  std::string serial;
  unsigned exsync = 1000, prin = 500, exsyncMode = 0, princMode = 0;
  // Written from two sides: DefineState stores the number found in the caller's record, the video
  // mode call stores a character code. GetState reports whichever came last.
  int triggerMode = 1;
  int16_t triggerWords[2] = {12, 2};
  // Owned by the board from pxd_eventCapturedFieldCreate until the matching close deletes it.
  plat::Event* event = nullptr;
  std::string cameraLog;  // one line per camera-control call or snap
  // Raw record with procedure pointers stored at fixed offsets. Its address plus kServicesOffset
  // is also the handle that GetState and DefineState demand as their first argument.
  alignas(8) uint8_t escape[xc::kEscapeRecordSize] = {};
};

Board& B() {
  static Board board;
  return board;
}

void Note(int unitMap) { B().lastUnitMap = unitMap; }

// With the board's lock held.
void LogCameraCallLocked(Board& b, const std::string& line) {
  b.cameraLog += line + "\n";
  // Looked up once, at the first logged call; changing the variable later in the process has no
  // effect.
  static const char* path = std::getenv("QN_XCLIB_SIM_LOG");
  if (!path || !*path) return;
  // Opened for append and closed again for each line, so a watching program sees a line as soon as
  // the call is made. If the file cannot be opened, the line is still in cameraLog.
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fputs((line + "\n").c_str(), file);
    std::fclose(file);
  }
}

// Needs the lock held. Returns the buffer holding the newest frame, or 0 for none; when not live
// that is the last snapped buffer.
long CapturedLocked(Board& b) {
  if (!b.live) return b.snapped;
  // The 1 makes the first frame present as soon as live starts. With buffers 1 and 2, 5 ms gives
  // frame 1 in buffer 1, 10 ms gives frame 2 in buffer 2, and 25 ms gives 1 + 25 / 10 = 3, buffer
  // 1 again. In manual mode the count starts at 0, so no buffer is reported until
  // XclibSimCaptureNext.
  const long frames = b.manualCapture ? b.manualFrames : 1 + (plat::GetTickCount() - b.liveSince) / kFramePeriodMs;
  if (frames <= 0) return 0;
  if (b.liveSecond == 0) return b.liveFirst;
  return frames % 2 == 1 ? b.liveFirst : b.liveSecond;
}

// Load and Store go through memcpy because the records are plain bytes with fields at numeric
// offsets; this avoids alignment and aliasing trouble that a pointer cast could bring.
template <class T>
T Load(const void* record, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
  return value;
}
template <class T>
void Store(void* record, size_t offset, T value) {
  std::memcpy(static_cast<uint8_t*>(record) + offset, &value, sizeof value);
}

// The state record and its sub-records, or null when they are not laid out
// as the video state must be.
bool SubRecords(void* state, uint8_t** first, uint8_t** last) {
  // Each record must begin with its expected word, and all eleven sub-record pointers must be set.
  // The outputs are filled along the way, so they count only when the result is true.
  if (!state || Load<uint32_t>(state, 0) != xc::kStateWord) return false;
  for (int i = 0; i < 11; ++i) {
    auto* sub = Load<uint8_t*>(state, xc::kSubRecordOffsets[i]);
    if (!sub || Load<uint32_t>(sub, 0) != xc::kSubRecordWords[i]) return false;
    if (i == 0) *first = sub;
    if (i == 10) *last = sub;
  }
  return true;
}

// Returns -1 for a foreign services pointer or state id and -2 for a badly laid out record. On
// success it fills five fields and leaves the rest of the caller's records as they were.
int GetState(void* services, int, int stateId, void* state) {
  Board& b = B();
  uint8_t *first = nullptr, *last = nullptr;
  if (services != b.escape + xc::kServicesOffset || stateId != xc::kVideoStateId) return -1;
  if (!SubRecords(state, &first, &last)) return -2;
  std::lock_guard<std::mutex> lock(b.lock);
  Store<int32_t>(first, xc::kClockDivisorOffset, xclibsim::kClockDivisor);
  Store<int32_t>(first, xc::kClockFrequencyOffset, xclibsim::kClockFrequency);
  Store<int32_t>(first, xc::kTriggerModeOffset, b.triggerMode);
  Store<int16_t>(last, xc::kTriggerWord1Offset, b.triggerWords[0]);
  Store<int16_t>(last, xc::kTriggerWord2Offset, b.triggerWords[1]);
  return 0;
}

// Takes back the trigger mode and both trigger words, and ignores the clock fields GetState
// supplies. A caller that wants to change the mode alone should get the state first, since the
// words are overwritten too.
int DefineState(void* services, int, int stateId, void* state) {
  Board& b = B();
  uint8_t *first = nullptr, *last = nullptr;
  if (services != b.escape + xc::kServicesOffset || stateId != xc::kVideoStateId) return -1;
  if (!SubRecords(state, &first, &last)) return -2;
  std::lock_guard<std::mutex> lock(b.lock);
  b.triggerMode = Load<int32_t>(first, xc::kTriggerModeOffset);
  b.triggerWords[0] = Load<int16_t>(last, xc::kTriggerWord1Offset);
  b.triggerWords[1] = Load<int16_t>(last, xc::kTriggerWord2Offset);
  LogCameraCallLocked(b, "defineState trigger " + std::to_string(b.triggerMode));
  return 0;
}

}  // namespace

// ---- the board's procedures ------------------------------------------------------

SIM_API int pxd_PIXCIopen(const char* driverParams, const char* formatName, const char* formatFile) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  // The checks run in this order: already open gives -23, a named file that does not exist gives
  // -12, and no usable format gives -10. A refused open changes nothing.
  if (b.open) return -23;
  const bool withFile = formatFile && *formatFile;
  if (withFile && !plat::FileExists(formatFile)) return -12;
  // Without a file, driverParams must be non-null, though it may be empty, and the format name
  // must be exactly "default".
  if (!withFile && !(driverParams && formatName && std::strcmp(formatName, "default") == 0)) return -10;
  b.formatFile = withFile ? formatFile : "";
  b.width = b.nextWidth, b.height = b.nextHeight, b.colorDims = b.nextColorDims;
  b.open = true;
  // Live video and the last snap are reset here; trigger settings, exsync and prin values and
  // unread serial bytes carry over from an earlier session.
  b.live = false;
  b.snapped = 0;
  return 0;
}

SIM_API int pxd_PIXCIclose() {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  b.open = false;
  b.live = false;
  return 0;
}

// The dimensions read 0 while the board is closed; the bit depth below is 8 either way.
SIM_API int pxd_imageXdim() { return B().open ? B().width : 0; }
SIM_API int pxd_imageYdim() { return B().open ? B().height : 0; }
SIM_API int pxd_imageCdim() { return B().open ? B().colorDims : 0; }
SIM_API int pxd_imageBdim() { return 8; }

SIM_API int pxd_goLive(int unitMap, long buffer) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(unitMap);
  if (!b.open || buffer <= 0) return -1;
  // Setting liveSecond to 0 makes CapturedLocked report this one buffer for every frame. Clearing
  // manualFrames makes a manual session start with no frame.
  b.live = true, b.liveFirst = buffer, b.liveSecond = 0, b.liveSince = plat::GetTickCount(), b.manualFrames = 0;
  return 0;
}

SIM_API int pxd_goLivePair(int unitMap, long buffer1, long buffer2) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(unitMap);
  if (!b.open || buffer1 <= 0 || buffer2 <= 0) return -1;
  // Odd frames land in buffer1 and even ones in buffer2, counted from this moment.
  b.live = true, b.liveFirst = buffer1, b.liveSecond = buffer2, b.liveSince = plat::GetTickCount();
  b.manualFrames = 0;
  return 0;
}

SIM_API int pxd_goUnLive(int unitMap) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(unitMap);
  if (!b.open) return -1;
  // The buffer numbers stay, so XclibSimLastLiveBuffers still answers, but pxd_capturedBuffer
  // falls back to the last snap.
  b.live = false;
  return 0;
}

SIM_API long pxd_capturedBuffer(int unitMap) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(unitMap);
  return b.open ? CapturedLocked(b) : 0;
}

SIM_API int pxd_doSnap(int unitMap, long buffer, unsigned long) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(unitMap);
  // Logged before the checks, so a refused snap shows up in the log as well.
  LogCameraCallLocked(b, "pxd_doSnap " + std::to_string(buffer));
  if (!b.open || b.live || buffer <= 0) return -1;
  b.snapped = buffer;
  return 0;
}

SIM_API int pxd_readuchar(int unitMap, long buffer, int ulx, int uly, int lrx, int lry, unsigned char* memory,
                          size_t count, const char* colorSpace) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(unitMap);
  if (!b.open || buffer <= 0 || !memory || !colorSpace) return -1;
  // The lower right corner is exclusive: a full 64 by 48 frame is 0, 0 to 64, 48. Empty or
  // reversed rectangles are refused, which keeps the differences in the size check below positive.
  if (ulx < 0 || uly < 0 || lrx > b.width || lry > b.height || ulx >= lrx || uly >= lry) return -2;
  const bool grey = std::strcmp(colorSpace, "Gray") == 0;
  if (!grey && std::strcmp(colorSpace, "BGR") != 0) return -3;
  const size_t channels = grey ? 1 : 3;
  // The count must match exactly, not merely suffice: a full 64 by 48 frame takes 3072 bytes as
  // "Gray" and 9216 as "BGR". Either colour space is accepted whatever colorDims is.
  if (count != channels * (lrx - ulx) * (lry - uly)) return -4;
  unsigned char* out = memory;
  // Coordinates are those of the whole frame, so a partial read yields the same pixels as that
  // region of a full read. Rows are packed without padding.
  for (int y = uly; y < lry; ++y) {
    for (int x = ulx; x < lrx; ++x) {
      if (grey) {
        *out++ = xclibsim::Grey(buffer, x, y);
      } else {
        *out++ = xclibsim::Blue(buffer, x, y);
        *out++ = xclibsim::Green(buffer, x, y);
        *out++ = xclibsim::Red(buffer, x, y);
      }
    }
  }
  return static_cast<int>(count);
}

SIM_API int pxd_serialConfigure(int unitMap, int, double baudRate, int dataBits, int parity, int stopBits, int, int,
                                int) {
  Note(unitMap);
  // The settings are checked but not kept. Bad values give -1 even on a closed board; good ones
  // give -2 until it is open.
  if (baudRate <= 0 || dataBits < 5 || dataBits > 8 || parity < 0 || stopBits < 1 || stopBits > 2) return -1;
  return B().open ? 0 : -2;
}

SIM_API int pxd_serialWrite(int unitMap, int, const char* buffer, int count) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(unitMap);
  if (!buffer || count < 0) return -1;
  b.serial.append(buffer, static_cast<size_t>(count));
  return 0;
}

SIM_API int pxd_serialRead(int unitMap, int, char* buffer, int count) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(unitMap);
  if (!buffer || count < 0) return -1;
  // Returns at most what is waiting, in the order written, and 0 when nothing is. The bytes
  // returned are removed, so the next read continues after them.
  const size_t n = std::min(b.serial.size(), static_cast<size_t>(count));
  std::memcpy(buffer, b.serial.data(), n);
  b.serial.erase(0, n);
  return static_cast<int>(n);
}

SIM_API void* pxd_eventCapturedFieldCreate(int unitMap) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(unitMap);
  if (b.event) return nullptr;  // one event per board
  // XclibSimCaptureNext is what sets this event; frames that arrive by elapsed time do not.
  b.event = new plat::Event(false, false);
  return b.event;
}

SIM_API void pxd_eventCapturedFieldClose(int unitMap, void* event) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(unitMap);
  // Null, a foreign pointer or an event already closed is ignored, since only the pointer the
  // board holds is deleted.
  if (event && event == b.event) {
    delete b.event;
    b.event = nullptr;
  }
}

SIM_API int pxd_setExsyncPrin(int unitMap, unsigned exsync, unsigned prin) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(unitMap);
  LogCameraCallLocked(b, "pxd_setExsyncPrin " + std::to_string(exsync) + " " + std::to_string(prin));
  // A zero in either value refuses the call and leaves both stored values unchanged, though the
  // attempt has been logged.
  if (exsync == 0 || prin == 0) return -1;
  b.exsync = exsync, b.prin = prin;
  return 0;
}
SIM_API unsigned pxd_getExsync(int unitMap) { return Note(unitMap), B().exsync; }
SIM_API unsigned pxd_getPrin(int unitMap) { return Note(unitMap), B().prin; }
SIM_API int pxd_setExsyncPrincMode(int unitMap, unsigned exsyncMode, unsigned princMode) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(unitMap);
  LogCameraCallLocked(b, "pxd_setExsyncPrincMode " + std::to_string(exsyncMode) + " " + std::to_string(princMode));
  b.exsyncMode = exsyncMode, b.princMode = princMode;
  return 0;
}
SIM_API unsigned pxd_getExsyncMode(int unitMap) { return Note(unitMap), B().exsyncMode; }
SIM_API unsigned pxd_getPrincMode(int unitMap) { return Note(unitMap), B().princMode; }

SIM_API void* pxd_xclibEscape(int, int, int) {
  Board& b = B();
  // The typed locals make Store copy pointers of exactly the StateProc type, and the compiler
  // checks both signatures here.
  xc::StateProc define = &DefineState, get = &GetState;
  Store(b.escape, xc::kDefineStateOffset, define);
  Store(b.escape, xc::kGetStateOffset, get);
  return b.open ? b.escape : nullptr;
}
SIM_API int pxd_xclibEscaped(int, int, int) { return 0; }

SIM_API int pxd_SILICONVIDEO_setVideoAndTriggerMode(int unitMap, int, int videoMode, int, int, int, int, int,
                                                    int) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(unitMap);
  // Printable codes are logged as the character and others as a number: 102 appears as f, 7 as 7.
  const bool letter = videoMode > ' ' && videoMode <= '~';
  LogCameraCallLocked(b, "pxd_SILICONVIDEO_setVideoAndTriggerMode " +
                             (letter ? std::string(1, static_cast<char>(videoMode)) : std::to_string(videoMode)));
  // Other modes are refused after being logged, and the trigger mode stays as it was.
  if (videoMode != 'f' && videoMode != 'c') return -1;
  b.triggerMode = videoMode;
  return 0;
}

// Present as the driver requires; the simulated board has no use for them.
SIM_API int pxd_goSnap(int unitMap, long) { return Note(unitMap), -1; }
SIM_API int pxd_mesgFault(int unitMap) { return Note(unitMap), 0; }
SIM_API double pxd_SILICONVIDEO_getExposure(int unitMap) { return Note(unitMap), 0.0; }
SIM_API int pxd_SILICONVIDEO_setExposure(int unitMap, int, double) { return Note(unitMap), -1; }
SIM_API int pxd_renderStretchDIBits(int unitMap, long, int, int, int, int, int, void*, int, int, int, int, int) {
  return Note(unitMap), -1;
}

// The driver calls through its own procedure types: they must agree.
static_assert(std::is_same_v<decltype(&pxd_PIXCIopen), xc::PIXCIopenProc>);
static_assert(std::is_same_v<decltype(&pxd_goLivePair), xc::GoLivePairProc>);
static_assert(std::is_same_v<decltype(&pxd_readuchar), xc::ReadUcharProc>);
static_assert(std::is_same_v<decltype(&pxd_doSnap), xc::DoSnapProc>);
static_assert(std::is_same_v<decltype(&pxd_capturedBuffer), xc::CapturedBufferProc>);
static_assert(std::is_same_v<decltype(&pxd_serialConfigure), xc::SerialConfigureProc>);
static_assert(std::is_same_v<decltype(&pxd_serialRead), xc::SerialReadProc>);
static_assert(std::is_same_v<decltype(&pxd_serialWrite), xc::SerialWriteProc>);
static_assert(std::is_same_v<decltype(&pxd_eventCapturedFieldCreate), xc::EventCreateProc>);
static_assert(std::is_same_v<decltype(&pxd_eventCapturedFieldClose), xc::EventCloseProc>);
static_assert(std::is_same_v<decltype(&pxd_xclibEscape), xc::EscapeProc>);
static_assert(std::is_same_v<decltype(&pxd_SILICONVIDEO_setVideoAndTriggerMode), xc::SiliconVideoModeProc>);
static_assert(std::is_same_v<decltype(&pxd_renderStretchDIBits), xc::RenderStretchDIBitsProc>);

// ---- test controls -------------------------------------------------------------------

SIM_API void XclibSimConfigure(int width, int height, int colorDims) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  b.nextWidth = width, b.nextHeight = height, b.nextColorDims = colorDims;
}

SIM_API void XclibSimSetManualCapture(int manual) {
  std::lock_guard<std::mutex> lock(B().lock);
  // Switching in either direction restarts the manual count, so frames stepped earlier are not
  // carried over.
  B().manualCapture = manual != 0;
  B().manualFrames = 0;
}

SIM_API void XclibSimCaptureNext() {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  // Counted before the event is set, under the same lock, so a thread woken by it that asks for
  // the captured buffer sees the new frame.
  ++b.manualFrames;
  if (b.event) b.event->Set();
}

SIM_API int XclibSimLastUnitMap() { return B().lastUnitMap.load(); }
SIM_API void XclibSimLastLiveBuffers(long* first, long* second) {
  *first = B().liveFirst;
  *second = B().liveSecond;
}
// Points into the board's own string, so copy it before the next open replaces the contents.
SIM_API const char* XclibSimOpenedFormatFile() { return B().formatFile.c_str(); }
SIM_API int XclibSimTriggerMode() { return B().triggerMode; }
SIM_API int XclibSimIsLive() { return B().live ? 1 : 0; }
// Returns the full log length, not the number of bytes copied. Call it with null to learn the
// length, then pass a buffer one byte larger. A 30-byte log read with size 16 yields 15 bytes, a
// terminator and the result 30.
SIM_API int XclibSimCameraLog(char* out, int size) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  if (out && size > 0) {
    const size_t n = std::min(b.cameraLog.size(), static_cast<size_t>(size) - 1);
    std::memcpy(out, b.cameraLog.data(), n);
    out[n] = '\0';
  }
  return static_cast<int>(b.cameraLog.size());
}
// Clears the log in memory; lines already written to the file named by QN_XCLIB_SIM_LOG stay
// there.
SIM_API void XclibSimClearCameraLog() {
  std::lock_guard<std::mutex> lock(B().lock);
  B().cameraLog.clear();
}
