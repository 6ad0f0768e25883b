// The program's options: how often it runs, the pauses it inserts, how it
// reacts to step errors, how the camera is driven during a run, what happens
// at its end, and the emergency-stop watchdog's settings. One record for the
// process, reset for a new program, carried in the program file.
//
// The GUI thread changes the options only while no program runs (the
// options command is refused then); the run thread only reads them, so they
// stay plain integers.
#pragma once

#include <array>

namespace app {

inline constexpr int kUndefinedValueTextBytes = 10;  // at most 9 characters

struct ProgTbxOptions {
  int runMode = 2;  // 1 pre-determined number of iterations, 2 run forever
  int iterationCount = 1;
  int disableUserInput = 0;
  int forceDataExport = 0;
  int silenceNonCriticalErrors = 0;
  int ocrAutoSave = 0;
  int pauseDuringOutputTriggers = 0;
  int startupPauseEnabled = 1;
  int startupPauseMs = 500;
  int keepOutputLevel = 0;
  int showLineNumbers = 1;
  int stopOnError = 1;
  int watchdogEnabled = 1;
  int watchdogSource = 1;  // 0 digital input, 1 the motion controller's drives
  int stopMotionAtEnd = 1;
  int optimizeForSpeed = 0;
  int resetOutputsAtEnd = 1;
  int stepPauseEnabled = 0;
  int stepPauseMs = 250;
  int firstStepsOnceEnabled = 0;
  int firstStepsOnceCount = 1;
  int removeAnnotationsAtEnd = 1;
  int captureMode = 2;  // 0 most recent live image, 1 triggered on command, 2 grab
  int exposureCoefficient = 1675;
  int frameTimeCoefficient = 0;
  int lastStepsAtEndEnabled = 0;
  int lastStepsAtEndCount = 1;
  int failOnNonConvergence = 0;
  int saveDataGroups = 0;
  int saveCadAutoPassFail = 1;
  std::array<char, kUndefinedValueTextBytes> undefinedValueText{'-', '9', '9', '.', '9', '9'};
  int autoLaunch = 0;
  // Error settings.
  int setResultOnError = 0;
  int errorResultVariable = 1;
  int errorResultValue = 0;
  int jumpOnError = 0;
  int errorJumpStep = 1;
  // Watchdog input for source 0; a new program keeps them.
  int watchdogLevel = 0;  // the level that means "pressed": 1 high, 0 low
  int watchdogChannel = 0;
};

ProgTbxOptions& ProgTbx_Options();

// Every option takes its default, except the watchdog's level and channel.
void ProgTbx_SetDefaultOptions();

// A pause length as the run uses it: a negative one (from a file or typed)
// counts as no pause.
int ProgTbx_PauseLength(int ms);

}  // namespace app
