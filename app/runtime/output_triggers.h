// What a step does when it passes or fails: set a result variable, drive a
// digital output for a time, and send its results to a data group.
#pragma once

namespace app {

struct OutputTriggerAction {
  int setVariable = 0;   // 1: set the result variable
  int variable = 1;      // 1-500
  int value = 0;         // 1 TRUE, 0 FALSE
  int outputAction = 0;  // 0 nothing, 1 set Low, 2 set High
  int channel = 0;       // digital output channel of the configured device
  int durationMs = 0;
};

struct OutputTriggerSettings {
  OutputTriggerAction onPass;
  OutputTriggerAction onFail;
  int sendToDataGroup = 0;
  int whichResults = 0;  // 0 all, 1 pass only, 2 fail only
  int dataGroup = 1;
};

}  // namespace app
