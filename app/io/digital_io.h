// Digital I/O boards, as the rest of the program calls it. Until it is built no
// digital I/O board is configured; each body in digital_io.cpp says what it
// does meanwhile.
#pragma once

#include <vector>

#include "platform/window.h"

namespace app {

void DigitalIO_ShowTestInputsDialog();
void DigitalIO_ShowSetOutputsDialog();
int DigitalIO_ReadConfig();
void DigitalIO_ResetPulseChannels();
void DigitalIO_InitializeDevice();
void DigitalIO_InitializeInputsMenu();
void DigitalIO_InitializeOutputsMenu();
void DigitalIO_ShutdownDevice();

// What a running program does with the device: read an input at a level
// (1 high, 0 low), pulse an output (the level for ms, then the other
// level) or hold it at a level, and put every output back to its initial
// level. Without a device inputs read 0 and outputs 8-23 exist.
int DigitalIO_IsInputAtLevel(int channel, int level);
void DigitalIO_PulseOutput(int channel, int level, int ms);
void DigitalIO_SetOutputForDuration(int channel, int level, int ms);
void DigitalIO_SetInitialOutputs(int flag);
int DigitalIO_GetFirstOutputChannel();
int DigitalIO_GetLastOutputChannel();
void DigitalIO_ClampOutputChannel(int* channel);

// Test seams: the level an input channel reads, and every pulse and hold
// asked of the outputs so far.
struct DigitalOutputRecord {
  int channel = 0, level = 0, ms = 0;
  bool hold = false;
};
void DigitalIO_SetInputForTest(int channel, int level);
std::vector<DigitalOutputRecord> DigitalIO_OutputsForTest();
void DigitalIO_ResetForTest();

}  // namespace app
