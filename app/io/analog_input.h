// Analog input (and output) on the configured board: "qnZoZuza.ai" names
// the board (0 none, 1 PCI-DAS08, 2 USB-1208LS), its board number, whether
// readings are used in volts, the converter's bits and its low and high
// volts; volts = low + raw x (high - low) / 2^bits.
#pragma once

#include <string>
#include <vector>

#include "platform/window.h"

namespace app {

inline constexpr int kAnalogNone = 0, kAnalogPciDas08 = 1, kAnalogUsb1208LS = 2;

struct AnalogInputConfig {
  int board = kAnalogNone;
  int number = 0;
  int convert = 0;  // "Convert result to voltage?"
  int bits = 12;
  float lowVolts = -10.0f, highVolts = 10.0f;
};

// Start-up: reads the file or, when it is missing (or unreadable), asks
// with "GetAnalogInputConfigurationInformationDialogBox" on nothing
// configured and writes what OK gives; 0 when the user cancels.
int AnalogInput_ReadConfig();
int AnalogInput_ReadConfigFrom(const std::string& path);
// The value lines: board, then number, convert flag, bits, low and high
// volts when a board is named.
bool AnalogInput_ParseConfig(const std::vector<std::string>& values, AnalogInputConfig* config, std::string* error);
AnalogInputConfig AnalogInput_GetConfig();
void AnalogInput_SetConfig(const AnalogInputConfig& config);
// Loads the board library for the configured board; 1 ready, 0 without a
// board.
int AnalogInput_Initialize();
void AnalogInput_InitializeMenu();

// 1 after reading the channel into raw; 0 without a board or when the read
// fails, raw unchanged.
int AnalogInput_ReadChannel(int channel, int* raw);
// Volts of a raw reading; without a board nothing is written.
void AnalogInput_ToVoltage(int raw, float* volts);
// An analog output of the configured board to value (0-1, clamped) of its
// range: 1 written; 0, after a message naming the channel, without a board
// or when the write fails.
int AnalogOutput_SetChannelValue(plat::Window* owner, int channel, float value);

// Menu 6602: "ReadAnalogInputsDialogBox".
void AnalogInput_ShowReadDialog();

}  // namespace app
