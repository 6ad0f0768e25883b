// Digital I/O boards: the configured device, its input and output channel
// ranges, reading inputs, writing outputs (at once, as pulses, held for a
// time), the output channels reserved by the output conditions, the
// channel names and the two test dialogs.
//
// Channels are numbered 0-47 across the device; with two PCI-DIO24 boards
// channels 24-47 are bits 0-23 of the second board (board number + 1).
// Threads: inputs are read by the run thread, the input monitors and the
// GUI thread; outputs written by all of them and by pulse workers. The
// device, the reserved table and the busy flags sit under one lock; pulse
// workers are joined when the device shuts down.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/window.h"

namespace app {

inline constexpr int kDigitalChannels = 48;

// Device types of the ".dio" file.
inline constexpr int kDioNone = 0, kDioPciDio24 = 1, kDioTwoPciDio24 = 2, kDioPciDda08 = 3, kDioUsb1208LS = 4,
                     kDioUsbErb08 = 5, kDioMultiFunctionBoard = 6;

struct DigitalIOConfig {
  int type = kDioNone;
  int board = 0;
};

// Start-up: reads "qnZoZuza.dio" or, when it is missing (or unreadable),
// asks with the hardware dialog on nothing configured and writes what OK
// gives; 0 when the user cancels. With the multi-function board configured
// it is the device and nothing is read.
int DigitalIO_ReadConfig();
int DigitalIO_ReadConfigFrom(const std::string& path);
// The value lines of a ".dio" file: the type, then the board number
// (absent when the type is 0).
bool DigitalIO_ParseConfig(const std::vector<std::string>& values, DigitalIOConfig* config, std::string* error);
DigitalIOConfig DigitalIO_GetConfig();
// Makes `config` the device (the multi-function board, tests); the device
// is initialised separately.
void DigitalIO_SetConfig(const DigitalIOConfig& config);
// 1 when a device is configured; 1 when it has inputs.
int DigitalIO_IsDevicePresent();
int DigitalIO_HasInputs();

// Loads the board library and sets the device's ports to their directions;
// every output then goes to its initial level.
void DigitalIO_InitializeDevice();
// Joins the pulse workers and, for types 1-4, releases the device and the
// library.
void DigitalIO_ShutdownDevice();
void DigitalIO_InitializeInputsMenu();
void DigitalIO_InitializeOutputsMenu();

// Channel ranges of the configured device (see the header comment).
int DigitalIO_GetFirstInputChannel();
int DigitalIO_GetLastInputChannel();
void DigitalIO_ClampInputChannel(int* channel);
int DigitalIO_GetFirstOutputChannel();
int DigitalIO_GetLastOutputChannel();
void DigitalIO_ClampOutputChannel(int* channel);

// 1 when the input channel reads `level` (1 high, 0 low); 0 for both levels
// on a device without inputs, for a channel outside the input range and
// when the read fails.
int DigitalIO_IsInputAtLevel(int channel, int level);
// Writes an output channel at once, reserved or not (the output conditions
// own the reserved ones); a channel outside the output range writes
// nothing. 1 written.
int DigitalIO_SetOutput(int channel, int level);
// What a running program asks of an output: the level for ms, then the
// other level (a pulse), or the level kept and the channel busy for ms.
// With "Pause program during output triggers" the caller waits; else a
// worker does, and a pulse on a channel whose worker still runs is
// dropped. A reserved channel is refused: the step-error report while a
// program runs or pauses, else a message box.
void DigitalIO_PulseOutput(int channel, int level, int ms);
void DigitalIO_SetOutputForDuration(int channel, int level, int ms);
// Every output channel not reserved goes to its initial level (low).
void DigitalIO_SetInitialOutputs(int flag);
// Clears the pulse-in-progress flags (start-up, start of a run).
void DigitalIO_ResetPulseChannels();

// The reserved-channel table (48 entries) the output conditions fill.
void DigitalIO_ClearReservedChannels();
void DigitalIO_ReserveChannel(int channel);
int DigitalIO_IsChannelReserved(int channel);
// Says that the channel is reserved: the step-error report while a program
// runs or pauses, else a message box.
void DigitalIO_RefuseReservedChannel(int channel);

// The names shown beside the channels in the test dialogs (at most 254
// bytes each; setup files set them).
std::array<std::string, kDigitalChannels> DigitalIOChannelNames();
void DigitalIO_SetChannelName(int channel, const std::string& name);

// Menu 6600 and 6601.
void DigitalIO_ShowTestInputsDialog();
void DigitalIO_ShowSetOutputsDialog();

// Test seams: the level an input channel reads (overriding the device),
// how many reads the override has served, and every pulse and hold asked of
// the outputs so far.
struct DigitalOutputRecord {
  int channel = 0, level = 0, ms = 0;
  bool hold = false;
};
void DigitalIO_SetInputForTest(int channel, int level);
int DigitalIO_InputReadsForTest();
std::vector<DigitalOutputRecord> DigitalIO_OutputsForTest();
// Joins the workers, forgets the seams, the reserved table and the device.
void DigitalIO_ResetForTest();

}  // namespace app
