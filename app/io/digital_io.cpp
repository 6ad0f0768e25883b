// Placeholder bodies: digital I/O boards, until it is built.
#include "io/digital_io.h"

#include <map>
#include <mutex>

#include "common/menu_state.h"
#include "io/ids.h"

namespace app {

void DigitalIO_ShowTestInputsDialog() {}  // placeholder: does nothing
void DigitalIO_ShowSetOutputsDialog() {}  // placeholder: does nothing
int DigitalIO_ReadConfig() { return 1; }  // placeholder: succeeds, nothing to do
void DigitalIO_ResetPulseChannels() {}  // placeholder: does nothing
void DigitalIO_InitializeDevice() {}  // placeholder: does nothing
void DigitalIO_InitializeInputsMenu() {  // placeholder: greys its command, no digital I/O board is configured
  App_EnableMenuCommand(kCmdTestInputs, false);
}
void DigitalIO_InitializeOutputsMenu() {  // placeholder: greys its command, no digital I/O board is configured
  App_EnableMenuCommand(kCmdSetOutputs, false);
}
void DigitalIO_ShutdownDevice() {}  // placeholder: does nothing

namespace {
constexpr int kFirstOutput = 8;
constexpr int kLastOutput = 23;
// Inputs and outputs are touched by the run thread and the GUI thread.
std::mutex gIoLock;
std::map<int, int> gInputs;
std::vector<DigitalOutputRecord> gOutputs;
}  // namespace

int DigitalIO_IsInputAtLevel(int channel, int level) {  // placeholder: inputs read 0 unless a test sets them
  std::lock_guard<std::mutex> hold(gIoLock);
  auto it = gInputs.find(channel);
  return ((it == gInputs.end() ? 0 : it->second) == level) ? 1 : 0;
}
void DigitalIO_PulseOutput(int channel, int level, int ms) {  // placeholder: records the pulse
  std::lock_guard<std::mutex> hold(gIoLock);
  gOutputs.push_back({channel, level, ms, false});
}
void DigitalIO_SetOutputForDuration(int channel, int level, int ms) {  // placeholder: records the hold
  std::lock_guard<std::mutex> hold(gIoLock);
  gOutputs.push_back({channel, level, ms, true});
}
void DigitalIO_SetInitialOutputs(int) {}  // placeholder: does nothing
int DigitalIO_GetFirstOutputChannel() { return kFirstOutput; }
int DigitalIO_GetLastOutputChannel() { return kLastOutput; }
void DigitalIO_ClampOutputChannel(int* channel) {
  if (*channel < kFirstOutput) *channel = kFirstOutput;
  if (*channel > kLastOutput) *channel = kLastOutput;
}

void DigitalIO_SetInputForTest(int channel, int level) {
  std::lock_guard<std::mutex> hold(gIoLock);
  gInputs[channel] = level;
}
std::vector<DigitalOutputRecord> DigitalIO_OutputsForTest() {
  std::lock_guard<std::mutex> hold(gIoLock);
  return gOutputs;
}
void DigitalIO_ResetForTest() {
  std::lock_guard<std::mutex> hold(gIoLock);
  gInputs.clear();
  gOutputs.clear();
}

}  // namespace app
