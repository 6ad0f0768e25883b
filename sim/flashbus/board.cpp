// A simulated FlashBus or Xpress board behind the procedures the image
// library binds: frames of the synthetic pattern (flashbus_sim.h) written
// into capture memory when video starts, at every wait and, unless the
// board is manual, every 20 ms while video runs. Built four times: the prefix (FB_ or XP_), which optional
// procedures exist, whether the board has capture memory of its own
// (FBUSMX) or uses the buffer handed to it, and whether that buffer is a
// ring of three frames filled in turn (FBSPECTRIM) come from the build.
#include "sim/flashbus/flashbus_sim.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "nxr/grabber32/vendor.h"

// Keeps one shared Board per loaded library and lets the exported procedures act on it under its
// mutex. A typical call takes the lock, adds a line to the log, answers a refusal planted by a
// test, and then checks and changes the state. Init counts openings, SetVideoConfig and the
// configuration record settle the picture layout, VideoCaptureMem settles where frames go, and
// VideoLive writes the first frame and starts the ticker thread. Pixels are written in
// WriteFrameLocked alone, whoever asks for the frame. Functions ending in Locked expect the caller
// to hold the mutex, while StopTicker takes it itself and must be called without it.
#define SIM_API extern "C" __attribute__((visibility("default")))
#define SIM_CAT2(a, b) a##b
// The second level lets QN_SIM_PREFIX expand before the paste: with the prefix FB_, PROC(Init)
// becomes FB_Init. Pasting in one step would yield QN_SIM_PREFIXInit. SIM_STR needs its two levels
// for the same reason.
#define SIM_CAT(a, b) SIM_CAT2(a, b)
#define PROC(name) SIM_CAT(QN_SIM_PREFIX, name)
#define SIM_STR2(x) #x
#define SIM_STR(x) SIM_STR2(x)

namespace {

namespace v = nxr::grabber32::vendor;

constexpr uint32_t kFramePeriodMs = 20;

#ifndef QN_SIM_RING
#define QN_SIM_RING 0
#endif

// The mutex guards every field but tickerStop, which is atomic because the ticker's loop reads it
// before taking the lock.
struct Board {
  std::mutex lock;
  int opened = 0;
  int standard = 0;
  // GetMiscParm hands out the address of this array, so it must stay in place, and whatever a
  // caller writes there changes the geometry of the following frames.
  alignas(8) uint8_t record[v::kConfigRecordSize] = {};
  int rowBytes = 0;
  int handedDepth = 0;
  bool sixteen = false;
  // The buffer handed over, or the board's own capture memory.
  uint8_t* handed = nullptr;
  uint32_t handedSize = 0;
  std::vector<uint8_t> own;
  bool live = false;
  bool manual = false;
  long frame = 0;
  // The ring: started by "AsyncGrab"(1, ...); the slot being filled, which
  // moves on after each frame unless a test froze it.
  bool ringStarted = false;
  int ringIndex = 0;
  bool ringFrozen = false;
  intptr_t signal = 1;
  std::map<std::string, int> refused;
  // logCopy holds the text whose pointer FbSimCallLog returned, so that later calls can grow log
  // without moving it.
  std::string log, logCopy;
  // Writes frames while video runs and the board is not manual.
  std::thread ticker;
  std::atomic<bool> tickerStop{false};
};

void StopTicker(Board& b);

// At unload the ticker stops before its board goes.
struct BoardHolder {
  Board* board = new Board;
  ~BoardHolder();
};

Board& B() {
  static BoardHolder holder;
  return *holder.board;
}

// Keeps the low 16 bits of the value, and LoadWord reads them back unsigned: a stored -1 comes
// back as 65535. The memcpy makes any offset acceptable, aligned or not.
void StoreWord(uint8_t* record, size_t offset, int value) {
  const auto word = static_cast<uint16_t>(value);
  std::memcpy(record + offset, &word, sizeof word);
}
int LoadWord(const uint8_t* record, size_t offset) {
  uint16_t word;
  std::memcpy(&word, record + offset, sizeof word);
  return word;
}

// Restores the settings but leaves the thread alone; FbSimReset stops that first, before it takes
// the lock. The frame number, the open count and the handed buffer carry over.
void ResetLocked(Board& b) {
  std::memset(b.record, 0, sizeof b.record);
  StoreWord(b.record, v::kRecordWidthOffset, 640);
  StoreWord(b.record, v::kRecordHeightOffset, 480);
  StoreWord(b.record, v::kRecordInterlaceOffset, 1);
  // Rounds the row up to a multiple of four: 640 pixels take 1920 bytes, and (1920 + 3) / 4 * 4 is
  // still 1920. Zero stands for packed rows.
  b.rowBytes = QN_SIM_OWN_MEMORY ? (640 * 3 + 3) / 4 * 4 : 0;
  b.signal = 1;
  b.manual = false;
  b.refused.clear();
  b.log.clear();
  b.handedDepth = 0;
  b.sixteen = false;
  b.ringIndex = 0;
  b.ringFrozen = false;
}

// Answers the procedure's refusal, if a test set one.
bool Refusal(Board& b, const char* name, int* result) {
  auto it = b.refused.find(name);
  if (it == b.refused.end()) return false;
  *result = it->second;
  return true;
}

// The stringized prefix makes a line carry the exported name, for example FB_Init. Callers note a
// call before testing its refusal, so refused calls show up in the log too.
void Note(Board& b, const std::string& line) { b.log += std::string(SIM_STR(QN_SIM_PREFIX)) + line + "\n"; }

struct Geometry {
  int width, height;
  size_t rowBytes;
};

// Worked out afresh for each frame, so a change to the record or the standard shows from the next
// frame on.
Geometry FrameGeometry(const Board& b) {
#if QN_SIM_OWN_MEMORY
  const int width = LoadWord(b.record, v::kRecordWidthOffset);
  int height = LoadWord(b.record, v::kRecordHeightOffset);
  // With the interlace word at 0 the height word counts half of the rows: a height of 480 then
  // gives a frame of 960 rows.
  if (LoadWord(b.record, v::kRecordInterlaceOffset) == 0) height *= 2;
  // The 16-bit layout ignores rowBytes and packs two bytes a pixel. Otherwise rowBytes applies if
  // positive, and three bytes a pixel if not: 640 pixels give 1280 or 1920 bytes.
  const size_t row = b.sixteen ? 2 * static_cast<size_t>(width)
                               : (b.rowBytes > 0 ? static_cast<size_t>(b.rowBytes) : 3 * static_cast<size_t>(width));
  return {width, height, row};
#else
  // Standard 1 gives 760 x 570 with rows of 2280 bytes; standard 0 gives 640 x 480 with rows of
  // 1920.
  const int width = b.standard == 1 ? 760 : 640, height = b.standard == 1 ? 570 : 480;
  return {width, height, 3 * static_cast<size_t>(width)};
#endif
}

// Room for a frame in any of the layouts the board may be asked for.
size_t OwnMemoryBytes(const Board& b) {
  const size_t width = LoadWord(b.record, v::kRecordWidthOffset);
  // Doubled whatever the interlace word says, so that switching the word later still leaves room.
  // A record of 640 x 480 with rows of 1920 bytes asks for 1920 * 960 = 1,843,200 bytes.
  const size_t height = 2 * static_cast<size_t>(LoadWord(b.record, v::kRecordHeightOffset));
  const size_t row = std::max({static_cast<size_t>(std::max(b.rowBytes, 0)), (3 * width + 3) / 4 * 4, 2 * width});
  return std::max<size_t>(row * height, v::kCaptureQueryRecordSize);
}

// Advances the frame number and draws that frame into the current memory. Without memory an
// ordinary board still counts the frame, whereas a ring that is not started, or whose index or
// slot does not fit, returns before counting.
void WriteFrameLocked(Board& b) {
  const Geometry g = FrameGeometry(b);
  uint8_t* memory = QN_SIM_OWN_MEMORY ? b.own.data() : b.handed;
  size_t size = QN_SIM_OWN_MEMORY ? b.own.size() : b.handedSize;
#if QN_SIM_RING
  // Into the slot being filled, which then moves on.
  if (!b.ringStarted || !memory || b.ringIndex < 0 || b.ringIndex > 2) return;
  // A slot holds exactly one frame, so the slot size follows the standard: 640 x 480 takes 921,600
  // bytes, and slot 2 is filled only if the buffer has at least 2,764,800.
  const size_t slotBytes = g.rowBytes * static_cast<size_t>(g.height);
  if ((static_cast<size_t>(b.ringIndex) + 1) * slotBytes > size) return;
  memory += static_cast<size_t>(b.ringIndex) * slotBytes;
  size = slotBytes;
  // The address is already taken from the old index, so moving on here does not affect where this
  // frame lands. The index runs 0, 1, 2, 0, and the lock hides the step until the frame is
  // complete.
  if (!b.ringFrozen) b.ringIndex = (b.ringIndex + 1) % 3;
#endif
  ++b.frame;
  if (!memory) return;
  // Stops at the first row whose stride would pass the end of the memory, so a short buffer
  // receives the upper rows of the picture.
  for (int y = 0; y < g.height && (y + 1) * g.rowBytes <= size; ++y) {
    uint8_t* row = memory + y * g.rowBytes;
    for (int x = 0; x < g.width; ++x) {
      if (b.sixteen) {
        const uint16_t sample = fbsim::Sample(b.frame, x, y);
        std::memcpy(row + 2 * x, &sample, sizeof sample);
      } else {
        // Bytes go in the order blue, green, red. Frame 1 at x = 2, y = 3 gives 3, 3 and (2 ^ 3) +
        // 3 = 4.
        row[3 * x] = fbsim::Blue(b.frame, x, y);
        row[3 * x + 1] = fbsim::Green(b.frame, x, y);
        row[3 * x + 2] = fbsim::Red(b.frame, x, y);
      }
    }
  }
}

void StopTicker(Board& b) {
  // The thread object is moved out under the lock and joined after its release. The ticker needs
  // the same mutex for its frame, so joining while holding it would deadlock. The move also leaves
  // b.ticker empty, ready for a later start.
  std::thread ticker;
  {
    std::lock_guard<std::mutex> lock(b.lock);
    ticker = std::move(b.ticker);
  }
  if (ticker.joinable()) {
    b.tickerStop = true;
    ticker.join();
  }
}

void StartTickerLocked(Board& b) {
  // A joinable thread means that a ticker already exists, so repeated starts keep to one.
  if (b.manual || b.ticker.joinable()) return;
  // Cleared before the thread exists; a flag left over from the last stop would end the new loop
  // at once.
  b.tickerStop = false;
  b.ticker = std::thread([&b] {
    while (!b.tickerStop.load()) {
      // Sleeps without the lock, so procedures can run between frames. A stop may therefore have
      // to wait for the rest of one period.
      std::this_thread::sleep_for(std::chrono::milliseconds(kFramePeriodMs));
      std::lock_guard<std::mutex> lock(b.lock);
      // Checked under the lock because video may have been switched off during the sleep.
      if (b.live) WriteFrameLocked(b);
    }
  });
}

BoardHolder::~BoardHolder() {
  StopTicker(*board);
  delete board;
}

// Needs a local named b and the lock held. It returns from the procedure that uses it, so whatever
// stands below it is skipped on a refusal; the do-while makes it a single statement.
#define SIM_REFUSAL(name)                         \
  do {                                            \
    int refusal;                                  \
    if (Refusal(b, name, &refusal)) return refusal; \
  } while (0)

}  // namespace

// ---- the board's procedures ------------------------------------------------------

SIM_API int16_t PROC(Init)() {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "Init");
  SIM_REFUSAL("Init");
  ++b.opened;
  return 0;
}

SIM_API int16_t PROC(SetVideoConfig)(int32_t mode, intptr_t value, int32_t channel, int32_t reserved) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  if (mode == v::kConfigFromRecord) {
    // Here value is the address of a record. The line leaves it out, which keeps the log the same
    // from run to run.
    Note(b, "SetVideoConfig 5 record " + std::to_string(channel) + " " + std::to_string(reserved));
    SIM_REFUSAL("SetVideoConfig");
    if (!value) return -1;
    // The depth word is the one thing taken from the handed record; width, height and interlace
    // still come from the board's own.
    b.handedDepth = LoadWord(reinterpret_cast<const uint8_t*>(value), v::kRecordDepthOffset);
    b.sixteen = b.handedDepth == v::kDepth16;
    return 0;
  }
  Note(b, "SetVideoConfig " + std::to_string(mode) + " " + std::to_string(value) + " " + std::to_string(channel) +
              " " + std::to_string(reserved));
  SIM_REFUSAL("SetVideoConfig");
  if (b.opened <= 0) return -1;
  if (mode == v::kConfigCameraFile) {
    b.sixteen = false;
    return 0;
  }
  // Modes 0 to 2 are accepted but not stored. The value becomes the standard, which fixes the
  // frame size on boards without memory of their own.
  if (mode < 0 || mode > 2 || value < 0 || value > 1) return -1;
  b.standard = static_cast<int>(value);
  return 0;
}

SIM_API int16_t PROC(Cleanup)() {
  Board& b = B();
  {
    std::lock_guard<std::mutex> lock(b.lock);
    Note(b, "Cleanup");
    SIM_REFUSAL("Cleanup");
    if (b.opened > 0) --b.opened;
    // Video stops with the last Cleanup: after two Inits the first Cleanup leaves a count of 1 and
    // the ticker running.
    if (b.opened > 0) return 0;
    b.live = false;
  }
  // Outside the block above, since StopTicker locks the mutex itself and std::mutex cannot be
  // locked twice by one thread.
  StopTicker(b);
  return 0;
}

SIM_API int16_t PROC(GetMiscParm)(int32_t query, intptr_t* value) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "GetMiscParm " + std::to_string(query));
  if (!value) return -1;
  // A refused query still writes its value: callers that do not examine
  // the result go on with it.
  if (query == v::kQueryConfigRecord) {
    *value = reinterpret_cast<intptr_t>(b.record);
  } else if (query == v::kQueryVideoSignal) {
    *value = b.signal;
  } else {
    return -1;
  }
  SIM_REFUSAL("GetMiscParm");
  return 0;
}

// These four succeed without logging, locking or changing anything, so they leave no trace in the
// call log.
SIM_API int16_t PROC(SetInputOffset)(int32_t, int32_t) { return 0; }
SIM_API int16_t PROC(SetVideoWindow)(int32_t, int32_t, int32_t, int32_t) { return 0; }
SIM_API int16_t PROC(CopyVGARect)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
SIM_API int16_t PROC(CheckSwitch)() { return 0; }

SIM_API int16_t PROC(VideoLive)(int32_t on, int32_t mode) {
  Board& b = B();
  {
    std::lock_guard<std::mutex> lock(b.lock);
    Note(b, "VideoLive " + std::to_string(on) + " " + std::to_string(mode));
    SIM_REFUSAL("VideoLive");
    if (b.opened <= 0) return -1;
    if (on) {
      b.live = true;
      // Written before returning, so a caller finds a picture without waiting for the first tick,
      // and a manual board gets one too.
      WriteFrameLocked(b);
      StartTickerLocked(b);
      return 0;
    }
    b.live = false;
  }
  // Joins after the lock is released. The cleared live flag already keeps a tick that comes in
  // between from writing.
  StopTicker(b);
  return 0;
}

// Returns at once without sleeping. Each call writes one frame while video runs, whatever the
// number of milliseconds.
SIM_API int16_t PROC(WaitMS)(int32_t milliseconds) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "WaitMS " + std::to_string(milliseconds));
  if (b.live) WriteFrameLocked(b);
  return 0;
}

SIM_API int16_t PROC(VideoOffscreen)(int32_t width, int32_t height, int32_t bits, int32_t mode) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "VideoOffscreen " + std::to_string(width) + " " + std::to_string(height) + " " + std::to_string(bits) +
              " " + std::to_string(mode));
  SIM_REFUSAL("VideoOffscreen");
  return b.opened > 0 ? 0 : -1;
}

#if QN_SIM_HAS_I2C
SIM_API int16_t PROC(SetI2CReg)(int32_t device, int32_t reg, int32_t value) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "SetI2CReg " + std::to_string(device) + " " + std::to_string(reg) + " " + std::to_string(value));
  return 0;
}
static_assert(std::is_same_v<decltype(&PROC(SetI2CReg)), FbSetI2cRegProc>);
#endif

SIM_API int16_t PROC(VideoCaptureMem)(void* record, int32_t use) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(use));
  // For a query the record is a place to write an address to, not a filled CaptureMemory, so its
  // contents are not read for the log.
  if (use == v::kCaptureQuery || !record) {
    Note(b, std::string("VideoCaptureMem ") + hex);
  } else {
    v::CaptureMemory memory;
    std::memcpy(&memory, record, sizeof memory);
    Note(b, std::string("VideoCaptureMem ") + hex + " " + std::to_string(memory.size));
  }
  SIM_REFUSAL("VideoCaptureMem");
  if (!record || b.opened <= 0) return v::kFailed;
  if (use == v::kCaptureQuery) {
    // The memory grows but never shrinks. Growing clears it and may move it, so an address from an
    // earlier query can go stale once the record or row size has been enlarged.
    if (b.own.size() < OwnMemoryBytes(b)) b.own.assign(OwnMemoryBytes(b), 0);
    uint8_t* address = b.own.data();
    std::memcpy(record, &address, sizeof address);
    return 0;
  }
  v::CaptureMemory memory;
  std::memcpy(&memory, record, sizeof memory);
  if (use == v::kCaptureHandOver) {
    // The buffer remains the caller's. On a board without its own memory frames go into it until
    // it is withdrawn or replaced, so it must stay allocated that long.
    b.handed = static_cast<uint8_t*>(memory.address);
    b.handedSize = memory.size;
    return 0;
  }
  if (use == v::kCaptureWithdraw) {
    // Withdrawal must name the address now held; the size is not compared. A different address
    // fails and leaves the buffer in use.
    if (memory.address != b.handed) return v::kFailed;
    b.handed = nullptr;
    b.handedSize = 0;
    b.ringStarted = false;
    return 0;
  }
  return v::kFailed;
}

#if QN_SIM_RING
SIM_API int16_t PROC(WaitHSync)(int32_t) { return 0; }
static_assert(std::is_same_v<decltype(&PROC(WaitHSync)), FbWaitHSyncProc>);

SIM_API int16_t PROC(AsyncGrab)(int32_t command, int32_t first, int32_t second) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  // The slot-index asks come in a busy loop: only the others are logged.
  if (command != v::kAsyncSlotIndex) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(second));
    Note(b, "AsyncGrab " + std::to_string(command) + " " + std::to_string(first) + " " + hex);
  }
  SIM_REFUSAL("AsyncGrab");
  if (b.opened <= 0) return v::kFailed;
  if (command == v::kAsyncStart) {
    // A ring can start only on a buffer already handed over. The slot index stays where it was.
    if (!b.handed) return v::kFailed;
    b.ringStarted = true;
    return 0;
  }
  if (command == v::kAsyncSlotIndex) return static_cast<int16_t>(b.ringIndex);
  // A manual board fills the next slot when asked to wait for it.
  if (command == v::kAsyncBeforeWait) {
    // With index 1 the frame goes into slot 1 and the index becomes 2, unless frozen. On a board
    // that is not manual the ticker does the filling and this call just succeeds.
    if (b.manual && b.live) WriteFrameLocked(b);
    return 0;
  }
  return v::kFailed;
}
static_assert(std::is_same_v<decltype(&PROC(AsyncGrab)), FbAsyncGrabProc>);
#endif

#if QN_SIM_HAS_VSYNC
SIM_API int16_t PROC(WaitVSync)(int32_t count) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  Note(b, "WaitVSync " + std::to_string(count));
  SIM_REFUSAL("WaitVSync");
  // One frame a call, even if the count asks for several.
  if (b.live) WriteFrameLocked(b);
  return 0;
}
static_assert(std::is_same_v<decltype(&PROC(WaitVSync)), FbWaitVSyncProc>);
#endif

// The image library calls through its own procedure types: they must agree.
static_assert(std::is_same_v<decltype(&PROC(Init)), FbInitProc>);
static_assert(std::is_same_v<decltype(&PROC(SetVideoConfig)), FbSetVideoConfigProc>);
static_assert(std::is_same_v<decltype(&PROC(Cleanup)), FbCleanupProc>);
static_assert(std::is_same_v<decltype(&PROC(GetMiscParm)), FbGetMiscParmProc>);
static_assert(std::is_same_v<decltype(&PROC(SetInputOffset)), FbSetInputOffsetProc>);
static_assert(std::is_same_v<decltype(&PROC(SetVideoWindow)), FbSetVideoWindowProc>);
static_assert(std::is_same_v<decltype(&PROC(VideoLive)), FbVideoLiveProc>);
static_assert(std::is_same_v<decltype(&PROC(CopyVGARect)), FbCopyVgaRectProc>);
static_assert(std::is_same_v<decltype(&PROC(WaitMS)), FbWaitMsProc>);
static_assert(std::is_same_v<decltype(&PROC(VideoOffscreen)), FbVideoOffscreenProc>);
static_assert(std::is_same_v<decltype(&PROC(CheckSwitch)), FbCheckSwitchProc>);
static_assert(std::is_same_v<decltype(&PROC(VideoCaptureMem)), FbVideoCaptureMemProc>);

// ---- test controls -------------------------------------------------------------------

SIM_API void FbSimReset() {
  Board& b = B();
  // Comes before the lock because StopTicker takes the same mutex.
  StopTicker(b);
  std::lock_guard<std::mutex> lock(b.lock);
  ResetLocked(b);
}

SIM_API void FbSimSetManual(int manual) {
  Board& b = B();
  if (manual) StopTicker(b);
  std::lock_guard<std::mutex> lock(b.lock);
  b.manual = manual != 0;
  // Leaving manual mode while video runs brings the ticker back without another VideoLive call.
  if (!b.manual && b.live) StartTickerLocked(b);
}

// Writes a frame even when video is off; a ring board still has to be started first.
SIM_API void FbSimNextFrame() {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  WriteFrameLocked(b);
}

SIM_API long FbSimFrameNumber() {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  return b.frame;
}

// The values apply from the next frame, but the board's own memory is resized only at the next
// capture query.
SIM_API void FbSimSetRecord(int width, int height, int interlace) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  StoreWord(b.record, v::kRecordWidthOffset, width);
  StoreWord(b.record, v::kRecordHeightOffset, height);
  StoreWord(b.record, v::kRecordInterlaceOffset, interlace);
}

SIM_API void FbSimSetRowBytes(int rowBytes) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  b.rowBytes = rowBytes;
}

SIM_API void FbSimRefuse(const char* procedure, int result) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  if (!procedure || !*procedure) {
    b.refused.clear();
  } else {
    b.refused[procedure] = result;
  }
}

SIM_API void FbSimSetSignal(int signal) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  b.signal = signal;
}

SIM_API const char* FbSimCallLog() {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  // The returned pointer stays good until the next FbSimCallLog, which overwrites the copy.
  b.logCopy = b.log;
  return b.logCopy.c_str();
}

SIM_API int FbSimOpenCount() {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  return b.opened;
}

SIM_API void FbSimDepthWords(int* handed, int* own) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  *handed = b.handedDepth;
  *own = LoadWord(b.record, v::kRecordDepthOffset);
}

static_assert(std::is_same_v<decltype(&FbSimRefuse), FbSimRefuseProc>);
static_assert(std::is_same_v<decltype(&FbSimDepthWords), FbSimDepthWordsProc>);

SIM_API void FbSimHandedMemory(void** address, uint32_t* size) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  *address = b.handed;
  *size = b.handedSize;
}

#if QN_SIM_RING
SIM_API void FbSimSetRingIndex(int index, int frozen) {
  Board& b = B();
  std::lock_guard<std::mutex> lock(b.lock);
  // Taken unchecked: an index outside 0 to 2 halts the writing of frames, while AsyncGrab goes on
  // reporting it.
  b.ringIndex = index;
  b.ringFrozen = frozen != 0;
}
static_assert(std::is_same_v<decltype(&FbSimSetRingIndex), FbSimSetRingIndexProc>);
#endif
static_assert(std::is_same_v<decltype(&FbSimHandedMemory), FbSimHandedMemoryProc>);
