// A simulated Sony smart camera behind the procedures the image library
// binds: grey frames of the pattern in sonyicam_sim.h, a software-triggered
// grab that finishes a set time after its trigger, every setting kept as
// set and read back, and a refusal switch per procedure. Nothing runs on
// its own: in free-running shutter mode (0) each image copy is a new frame,
// in triggered mode (1) the frame of the last trigger.
#include "sim/sonyicam/sonyicam_sim.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <type_traits>

#include "nxr/grabber32/vendor.h"

// Answers the camera library's C procedures from one process-wide Camera, so a program can run
// without the hardware. Each SICD_ procedure begins with SIM_ENTER, which takes the camera's lock,
// logs the call and returns early when a test has refused that procedure; the body then checks the
// open count and works on the settings map. A software trigger, or an image copy in shutter mode
// 0, raises the frame counter, and the copy draws its pixels from that number. The SicdSim
// controls take the same lock but bypass the log and the refusals, so steering the camera leaves
// no trace in what a test checks.
#define SIM_API extern "C" __attribute__((visibility("default")))

namespace {

using Clock = std::chrono::steady_clock;

struct Camera {
  // Held for the whole of a procedure. It is not recursive, so a procedure body must not call
  // another exported procedure.
  std::mutex lock;
  // Types 8 and 9 may both open it: open while any has.
  int opened = 0;
  int width = 640, height = 480;
  // A negative time means that the grab does not finish.
  int grabTimeMs = 10;
  // Stays true from the first trigger until SicdSimReset; later triggers just restart the clock.
  bool triggered = false;
  Clock::time_point trigger;
  // The number of the newest frame, and the number as of the last image copy. They differ between
  // a trigger and the copy that fetches its frame.
  long frame = 0, delivered = 0;
  // Read with operator[], which creates a missing entry as 0; that is why a setting nobody has set
  // reads as 0.
  std::map<std::string, int32_t> values;
  std::map<std::string, int32_t> refused;
  // logCopy backs the pointer that SicdSimCallLog returns, so that later calls can grow log
  // without moving the text a test is reading.
  std::string log, logCopy;
};

// Freed when the library is unloaded; no thread of the camera's outlives it.
Camera& C() {
  static Camera camera;
  return camera;
}

// Puts a blank before each number, so the text can follow a procedure name directly: {0, 0, 31}
// gives " 0 0 31".
std::string Numbers(std::initializer_list<long> values) {
  std::string text;
  for (long value : values) text += " " + std::to_string(value);
  return text;
}

// Logs the call; true with *result set when a test refused the procedure.
// A program run under the simulator leaves its calls in the file that
// QN_SICD_SIM_LOG names, for tests that watch from outside the process.
void Record(const std::string& line) {
  // Read once, at the first logged call; changing the variable later in the process has no effect.
  static const char* path = std::getenv("QN_SICD_SIM_LOG");
  if (!path || !*path) return;
  // Opened and closed for each line, so the line has left this process's buffers when the call
  // returns. Appending keeps the lines of earlier runs, and a file that cannot be opened is passed
  // over without failing the call.
  if (std::FILE* file = std::fopen(path, "a")) {
    std::fputs(line.c_str(), file);
    std::fclose(file);
  }
}

// The caller must hold the camera's lock. Logging comes before the refusal lookup, so a refused
// call still shows in the log.
bool Enter(Camera& c, const char* name, const std::string& arguments, int32_t* result) {
  // This procedure is asked repeatedly while waiting, so the number of asks depends on timing and
  // would make logs differ from run to run.
  if (std::strcmp(name, "SICD_IsGrabFinished") != 0) {
    const std::string line = name + arguments + "\n";
    c.log += line;
    Record(line);
  }
  // Uses find, because operator[] would add an entry, and an entry here is itself a refusal with
  // result 0.
  auto it = c.refused.find(name);
  if (it == c.refused.end()) return false;
  *result = it->second;
  return true;
}

// The camera reference and the guard are declared outside the do block, so they stay in scope and
// the lock lasts until the procedure returns. The return inside leaves the calling procedure
// itself, which must therefore have an int32_t result.
#define SIM_ENTER(name, arguments)                           \
  Camera& c = C();                                           \
  std::lock_guard<std::mutex> guard(c.lock);                 \
  do {                                                       \
    int32_t refusal;                                         \
    if (Enter(c, name, arguments, &refusal)) return refusal; \
  } while (0)

// A setter of one value: 1 while the camera is open.
#define SIM_SET1(proc, key)                               \
  SIM_API int32_t proc(int32_t value) {                   \
    SIM_ENTER(#proc, Numbers({value}));                   \
    if (c.opened <= 0) return 0;                                \
    c.values[key] = value;                                \
    return 1;                                             \
  }
// A reader of one value: the value, or -1 while the camera is closed.
#define SIM_GET1(proc, key)                               \
  SIM_API int32_t proc() {                                \
    SIM_ENTER(#proc, "");                                 \
    return c.opened > 0 ? c.values[key] : -1;                   \
  }

}  // namespace

// Both numbers go to the log and do not influence the result. Opens are counted: after two opens
// and one close the camera is still open.
SIM_API int32_t SICD_Open(int32_t vendor, int32_t product) {
  SIM_ENTER("SICD_Open", Numbers({vendor, product}));
  ++c.opened;
  return 1;
}

SIM_API int32_t SICD_Close(int32_t mode) {
  SIM_ENTER("SICD_Close", Numbers({mode}));
  // A surplus close fails without lowering the count, so the next open still brings it to 1.
  if (c.opened <= 0) return 0;
  --c.opened;
  return 1;
}

// Answers on a closed camera too. When refused, the four outputs keep their old contents.
SIM_API int32_t SICD_Get_Coord(int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
  SIM_ENTER("SICD_Get_Coord", "");
  *x = 0;
  *y = 0;
  *width = c.width;
  *height = c.height;
  return 1;
}

// Reports whether the camera is open and changes nothing; image copies do not depend on it.
SIM_API int32_t SICD_DMAStart() {
  SIM_ENTER("SICD_DMAStart", "");
  return c.opened > 0 ? 1 : 0;
}
SIM_API int32_t SICD_DMAStop() {
  SIM_ENTER("SICD_DMAStop", "");
  return c.opened > 0 ? 1 : 0;
}
SIM_API int32_t SICD_IntEnable(int32_t mode) {
  SIM_ENTER("SICD_IntEnable", Numbers({mode}));
  return c.opened > 0 ? 1 : 0;
}
SIM_API int32_t SICD_IntDisable() {
  SIM_ENTER("SICD_IntDisable", "");
  return c.opened > 0 ? 1 : 0;
}

// The buffer must hold width * height bytes, one per pixel with no padding between rows. Its size
// is not passed in, so the caller has to take it from SICD_Get_Coord.
SIM_API int32_t SICD_ImgCopy(int32_t which, void* buffer) {
  SIM_ENTER("SICD_ImgCopy", Numbers({which}));
  if (c.opened <= 0 || !buffer) return 0;
  // A mode that was not set reads as 0, so a fresh camera runs free. In other modes two copies
  // without a trigger between them give the same picture.
  if (c.values["ShutterMode"] == 0) ++c.frame;
  c.delivered = c.frame;
  auto* out = static_cast<uint8_t*>(buffer);
  for (int y = 0; y < c.height; ++y) {
    // The grey value wraps at 256. Frame 2 at (10, 4) gives 10 + 12 + 22 = 44; frame 0 at (255, 1)
    // gives 258, stored as 2.
    for (int x = 0; x < c.width; ++x) out[static_cast<size_t>(y) * c.width + x] = sicdsim::Grey(c.frame, x, y);
  }
  return 1;
}

SIM_API int32_t SICD_GetMemFlag() {
  SIM_ENTER("SICD_GetMemFlag", "");
  return c.opened > 0 ? 1 : -1;
}

SIM_API int32_t SICD_IsGrabFinished() {
  SIM_ENTER("SICD_IsGrabFinished", "");
  if (!c.triggered || c.grabTimeMs < 0) return 0;
  // The steady clock is immune to changes of the system time. With the default 10 ms the answer is
  // 0 at 9 ms and 1 from 10 ms on.
  return Clock::now() - c.trigger >= std::chrono::milliseconds(c.grabTimeMs) ? 1 : 0;
}

// A trigger during an unfinished grab restarts the wait. The frame number rises at once, so a copy
// made before the grab finishes already shows the new frame.
SIM_API int32_t SICD_Gen_Softt() {
  SIM_ENTER("SICD_Gen_Softt", "");
  if (c.opened <= 0) return 0;
  c.triggered = true;
  c.trigger = Clock::now();
  ++c.frame;
  return 1;
}

SIM_API int32_t SICD_IntCountGet() {
  SIM_ENTER("SICD_IntCountGet", "");
  // Keeping the low 31 bits stops a large count from turning negative and being taken for the -1
  // of a closed camera.
  return c.opened > 0 ? static_cast<int32_t>(c.frame & 0x7FFFFFFF) : -1;
}

// A setter and its reader must name the same key, which is also the name SicdSimValue looks up.
// The procedure's own name is what the log and SicdSimRefuse use.
SIM_SET1(SICD_Set_ShutterMode, "ShutterMode")
SIM_GET1(SICD_Get_ShutterMode, "ShutterMode")
SIM_SET1(SICD_Set_ClampLevel, "ClampLevel")
SIM_GET1(SICD_Get_ClampLevel, "ClampLevel")
SIM_SET1(SICD_Set_CDSGain, "CDSGain")
SIM_GET1(SICD_Get_CDSGain, "CDSGain")
SIM_SET1(SICD_Set_CameraGain, "CameraGain")
SIM_GET1(SICD_Get_CameraGain, "CameraGain")
SIM_SET1(SICD_Set_ShutterPolarity, "ShutterPolarity")
SIM_GET1(SICD_Get_ShutterPolarity, "ShutterPolarity")
SIM_SET1(SICD_Set_ShutterSpeed, "ShutterSpeed")
SIM_GET1(SICD_Get_ShutterSpeed, "ShutterSpeed")
SIM_SET1(SICD_Set_ShutterDelay, "ShutterDelay")
SIM_GET1(SICD_Get_ShutterDelay, "ShutterDelay")

SIM_API int32_t SICD_Set_Binning(int32_t axis, int32_t value) {
  SIM_ENTER("SICD_Set_Binning", Numbers({axis, value}));
  // Axis 0 is horizontal and 1 vertical; another axis fails before anything is stored.
  if (c.opened <= 0 || axis < 0 || axis > 1) return 0;
  c.values[axis == 0 ? "BinningH" : "BinningV"] = value;
  return 1;
}
SIM_API int32_t SICD_Get_Binning(int32_t* horizontal, int32_t* vertical) {
  SIM_ENTER("SICD_Get_Binning", "");
  if (c.opened <= 0) return 0;
  *horizontal = c.values["BinningH"];
  *vertical = c.values["BinningV"];
  return 1;
}

// Scans: (start, offset, mode).
#define SIM_SCAN(Set, Get, key)                                                       \
  SIM_API int32_t Set(int32_t a, int32_t b, int32_t m) {                              \
    SIM_ENTER(#Set, Numbers({a, b, m}));                                               \
    if (c.opened <= 0) return 0;                                                            \
    c.values[key "0"] = a;                                                            \
    c.values[key "1"] = b;                                                            \
    c.values[key "2"] = m;                                                            \
    return 1;                                                                         \
  }                                                                                   \
  SIM_API int32_t Get(int32_t* a, int32_t* b, int32_t* m) {                           \
    SIM_ENTER(#Get, "");                                                              \
    if (c.opened <= 0) return 0;                                                            \
    *a = c.values[key "0"];                                                           \
    *b = c.values[key "1"];                                                           \
    *m = c.values[key "2"];                                                           \
    return 1;                                                                         \
  }
// The key joins with a digit at compile time, giving three entries per scan. SICD_Set_VPScan(0, 0,
// 31) stores VPScan0 = 0, VPScan1 = 0 and VPScan2 = 31.
SIM_SCAN(SICD_Set_HPScan, SICD_Get_HPScan, "HPScan")
SIM_SCAN(SICD_Set_VPScan, SICD_Get_VPScan, "VPScan")

SIM_API int32_t SICD_Set_Gamma(int32_t gamma, int32_t threshold) {
  SIM_ENTER("SICD_Set_Gamma", Numbers({gamma, threshold}));
  if (c.opened <= 0) return 0;
  c.values["Gamma"] = gamma;
  c.values["Threshold"] = threshold;
  return 1;
}
SIM_API int32_t SICD_Get_Gamma(int32_t* gamma, int32_t* threshold) {
  SIM_ENTER("SICD_Get_Gamma", "");
  if (c.opened <= 0) return 0;
  *gamma = c.values["Gamma"];
  *threshold = c.values["Threshold"];
  return 1;
}

SIM_API int32_t SICD_Get_IdealFps() {
  SIM_ENTER("SICD_Get_IdealFps", "");
  // A fixed rate that does not follow the shutter settings.
  return c.opened > 0 ? 30 : -1;
}

#if QN_SIM_HAS_STROBE
// Exported just in builds where QN_SIM_HAS_STROBE is non-zero; elsewhere a lookup of this name in
// the library finds nothing.
SIM_SET1(SICD_Set_StrobeDelay, "StrobeDelay")
static_assert(std::is_same_v<decltype(&SICD_Set_StrobeDelay), SicdProc1>);
#endif

// The image library calls through its own procedure types: they must agree.
static_assert(std::is_same_v<decltype(&SICD_Open), SicdProc2>);
static_assert(std::is_same_v<decltype(&SICD_Close), SicdProc1>);
static_assert(std::is_same_v<decltype(&SICD_Get_Coord), SicdGetCoordProc>);
static_assert(std::is_same_v<decltype(&SICD_DMAStart), SicdProc0>);
static_assert(std::is_same_v<decltype(&SICD_IntEnable), SicdProc1>);
static_assert(std::is_same_v<decltype(&SICD_ImgCopy), SicdImgCopyProc>);
static_assert(std::is_same_v<decltype(&SICD_Set_Binning), SicdProc2>);
static_assert(std::is_same_v<decltype(&SICD_Get_Binning), SicdOut2Proc>);
// The setter of one scan and the reader of the other are enough, since both pairs come from the
// same macro.
static_assert(std::is_same_v<decltype(&SICD_Set_HPScan), SicdProc3>);
static_assert(std::is_same_v<decltype(&SICD_Get_VPScan), SicdOut3Proc>);
static_assert(std::is_same_v<decltype(&SICD_Set_Gamma), SicdProc2>);
static_assert(std::is_same_v<decltype(&SICD_Get_Gamma), SicdOut2Proc>);

// ---- test controls -------------------------------------------------------------------

SIM_API void SicdSimReset() {
  // These values repeat the defaults in Camera and must change with them. The frame counters run
  // on, and logCopy is kept so that a log pointer handed out earlier still shows its text.
  Camera& c = C();
  std::lock_guard<std::mutex> guard(c.lock);
  c.opened = 0;
  c.width = 640;
  c.height = 480;
  c.grabTimeMs = 10;
  c.triggered = false;
  c.values.clear();
  c.refused.clear();
  c.log.clear();
}

// Applies from the next SICD_Get_Coord or image copy on; a caller that sized its buffer earlier
// has to ask for the size again.
SIM_API void SicdSimSetSize(int width, int height) {
  Camera& c = C();
  std::lock_guard<std::mutex> guard(c.lock);
  c.width = width;
  c.height = height;
}

SIM_API void SicdSimSetGrabTime(int milliseconds) {
  Camera& c = C();
  std::lock_guard<std::mutex> guard(c.lock);
  c.grabTimeMs = milliseconds;
}

SIM_API void SicdSimRefuse(const char* procedure, int result) {
  Camera& c = C();
  std::lock_guard<std::mutex> guard(c.lock);
  if (!procedure || !*procedure) {
    c.refused.clear();
  } else {
    // The name is not checked, so a misspelt one is stored and refuses nothing. A second call for
    // the same procedure replaces its result.
    c.refused[procedure] = result;
  }
}

SIM_API const char* SicdSimCallLog() {
  Camera& c = C();
  std::lock_guard<std::mutex> guard(c.lock);
  // The returned pointer holds until the next SicdSimCallLog, which overwrites this copy.
  c.logCopy = c.log;
  return c.logCopy.c_str();
}

SIM_API int SicdSimValue(const char* name) {
  Camera& c = C();
  std::lock_guard<std::mutex> guard(c.lock);
  auto it = c.values.find(name ? name : "");
  return it == c.values.end() ? 0 : it->second;
}

SIM_API long SicdSimFrameNumber() {
  Camera& c = C();
  std::lock_guard<std::mutex> guard(c.lock);
  // Gives the number of the last copied frame, not the counter, so a trigger without a copy does
  // not show here.
  return c.delivered;
}

SIM_API int SicdSimIsOpen() {
  Camera& c = C();
  std::lock_guard<std::mutex> guard(c.lock);
  return c.opened > 0 ? 1 : 0;
}

static_assert(std::is_same_v<decltype(&SicdSimRefuse), SicdSimRefuseProc>);
static_assert(std::is_same_v<decltype(&SicdSimValue), SicdSimValueProc>);
