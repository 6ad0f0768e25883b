// What the CAD auto pass/fail asks of the program above it when a running
// program's drawing shows the overall result: the step that captured the
// image, with its kind and outputs, the Image Overlay step's own outputs
// and CSV settings, and the sending and firing of those outputs. One table
// per filler, each registered whole at start-up; an empty slot does
// nothing. Read on whichever thread draws the overlay.
#pragma once

#include <any>
#include <string>

namespace app {

struct ApfCaptureStep {
  int index = -1;  // 0-based
  int kind = 0;    // 1 Image Capture, 36 Image Overlay
  int sendToDataGroup = 0;
  int dataGroup = 1;     // 1-based
  int whichResults = 0;  // 0 every result, 1 passes only, 2 fails only
  std::any outputs;      // the step's PASS and FAIL triggers, as the Program Toolbox fires them
};

// The current step of the running program as the edge-point CSV output
// reads it: an Image Overlay step's overlay type (8 the CAD drawing) and
// its CSV settings.
struct ApfEdgePointCsvStep {
  int overlayType = 0;
  int output = 0;  // "Output Auto-Pass/Fail Field-of-View Entity Edge Positions to .CSV file"
  std::string fileName;  // "Output File Name:"
  int useStringVariable = 0;
  int stringVariable = 1;  // 1-based
  int appendDateTime = 0;
};

// Filled by runtime (the Program Toolbox).
struct ApfProgramHooks {
  // The verdict as a value of a pass/fail group of the step (a group of
  // another kind takes nothing), by the step's output condition.
  int (*sendVerdict)(int step, int group, int verdict, int whichResults) = nullptr;
  void (*fireOutputs)(int passed, const std::any& outputs) = nullptr;
  // A step error of the running program, which stops it or jumps as its
  // error settings say.
  void (*reportStepError)(const char* text) = nullptr;
};
void APF_SetProgramHooks(const ApfProgramHooks& hooks);
ApfProgramHooks APF_GetProgramHooks();

// Filled by imagesteps (the Image Capture step): the step that captured
// the current image of the running program: 1 with it, 0 when there is
// none.
struct ApfCaptureStepHooks {
  int (*captureStep)(ApfCaptureStep* step) = nullptr;
};
void APF_SetCaptureStepHooks(const ApfCaptureStepHooks& hooks);
ApfCaptureStepHooks APF_GetCaptureStepHooks();

// Filled by imagesteps (the Image Overlay step).
struct ApfOverlayStepHooks {
  // The Image Overlay step's own outputs of the overall result.
  void (*overlayStepResult)(int step, int passed) = nullptr;
  // 1 with the current step's settings while a program runs and that step
  // is an Image Overlay step, else 0.
  int (*edgePointCsvStep)(ApfEdgePointCsvStep* step) = nullptr;
};
void APF_SetOverlayStepHooks(const ApfOverlayStepHooks& hooks);
ApfOverlayStepHooks APF_GetOverlayStepHooks();

// New frames ask for an evaluation at the next overlay drawing. Called at
// start-up.
void APF_RegisterFrameHooks();

}  // namespace app
