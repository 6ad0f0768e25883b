// Checking a tool: the frames of one revolution (from the live image
// stream while the rotary axis turns, or from the debug image folder), the
// measurement of each frame against the tool shape and the reduction to the
// tool's results. Everything runs on the GUI thread.
//
// Files: debug_images.cpp (the debug flag, the folder and its reading),
// tool_analysis.cpp (per image and per tool, the robust extremes, the
// radius history, the length and pass/fail), tool_check.cpp (the check
// itself: set-up and restoration, the capture loop, the corrections).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/window.h"

namespace app {

// Fixed geometry of the presetter: an edge point's image x (in metres) plus
// the radial offset is its distance from the rotation axis; the measured
// length less the length offset is the tool's length.
inline constexpr float kRadialOffset = 0.00987f;  // metres
inline constexpr float kLengthOffset = 0.0062f;   // metres
// Trim counts of the robust extremes: cross sections of one image, images
// of one tool.
inline constexpr int kImageTrim = 5;
inline constexpr int kToolTrim = 3;

// Result codes of the analysis and the check.
inline constexpr int kCheckMissing = 4;
inline constexpr int kCheckNoMemory = 5;
inline constexpr int kCheckNotCollected = 8;
inline constexpr int kCheckBadIndex = 15;
inline constexpr int kCheckCountMismatch = 24;
inline constexpr int kCheckTooFew = 27;
inline constexpr int kCheckBusy = 29;
inline constexpr int kCheckSizeMismatch = 90;
inline constexpr int kCheckNotComputed = 92;

// The rotary axis turns the tool, the Z axis carries it.
inline constexpr int kRotaryAxis = 0;
inline constexpr int kZAxis = 1;
// A stream that delivers nothing for this long ends the capture.
inline constexpr std::uint64_t kStreamSilenceMs = 2000;

// ---- debug images (debug_images.cpp) ------------------------------------------
int QNPS_IsDebugImagesOn();
// `<root>/PresetterDebug/`, with its trailing separator.
std::string QNPS_DebugImageFolder();
// Fills the tool's capture images from "0.bmp" to "43.bmp", analyses them
// when all were read and shows the tool's results. 0, or 4 without the
// tool's capture record (nothing read).
int QNPS_ReadDebugImages(plat::Window* owner, int tool);
// Test seam: the flag as the start-up would not leave it (0: live frames).
void QNPS_SetDebugImagesForTest(int on);

// ---- analysis (tool_analysis.cpp) ---------------------------------------------
// Each returns 0 or a code above; only QNPS_AnalyseTool shows messages.
int QNPS_AnalyseTool(plat::Window* owner, int tool);
int QNPS_CollectImageResults(int tool, int image);
int QNPS_AnalyseImageResults(int tool, int image);
int QNPS_ComputeToolResults(int tool);
// k as used on a set of n values: k, or n - 1 (at least 1) when k >= n.
int QNPS_ClampTrim(int k, int n);
// Test seam: replaces the evaluation of one frame (the pass/fail requests
// and the frame's measurement on the current image), so a test can set the
// cross sections' results itself; an empty function puts it back.
void QNPS_SetImageEvaluationForTest(std::function<void(int tool, int image)> evaluate);

// ---- the check (tool_check.cpp) -----------------------------------------------
void QNPS_BeginToolCheck(plat::Window* owner);
void QNPS_EndToolCheck(plat::Window* owner);
int QNPS_ResetToolResults(plat::Window* owner, int tool);
// Test seam: the check's clock (the pause after the stream start and the
// bound on a silent stream); null functions put the system's back.
struct ToolCheckClock {
  std::uint64_t (*ticks)() = nullptr;
  void (*sleep)(std::uint32_t milliseconds) = nullptr;
};
void QNPS_SetToolCheckClockForTest(ToolCheckClock clock);

}  // namespace app
