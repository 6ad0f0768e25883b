// The options every program carries: how often it runs, the pauses it
// inserts, how it reacts to errors, how the camera is driven, what happens
// at its end. They travel in the program file's trailer.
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
  int watchdogSource = 1;  // 1 motion controller emergency-stop input, 0 digital input channel
  int stopMotionAtEnd = 1;
  int optimizeForSpeed = 0;
  int resetOutputsAtEnd = 1;
  int stepPauseEnabled = 0;
  int stepPauseMs = 250;
  int firstStepsOnceEnabled = 0;
  int firstStepsOnceCount = 1;
  int removeAnnotationsAtEnd = 1;
  int captureMode = 2;  // 0 most recent image, 1 start capture on command, 2 grab (non-streaming)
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
  int errorJumpStep = 1;  // 1-based
  // Emergency-stop watchdog input; a new program keeps them.
  int watchdogLevel = 0;
  int watchdogChannel = 0;
};

}  // namespace app
