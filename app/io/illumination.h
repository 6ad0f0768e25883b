// Computer-controlled illumination: up to 12 light sources on analog
// outputs, configured in the root folder's "qnZoZuza.cci", their present
// intensities (0 to 1), and the Computer-Controlled Illumination window
// that sets them (kept across sessions as carry-over record 2).
//
// The intensities are read and written from the GUI and the run thread
// under one lock; the window is the GUI thread's.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace app {

inline constexpr int kLightSourceCount = 12;
inline constexpr char kIlluminationFile[] = "qnZoZuza.cci";

// Controller types.
enum IlluminationController : int {
  kCciIsaDac = 0,             // ISA DAC02/DDA06 board
  kCciPci1720 = 1,            // PCI-1720 board
  kCciMultiFunctionBoard = 2,  // the multi-function board's light sources
  kCciUsb1208LS = 5,
  kCciUsb1208FSPlus = 6,      // USB-1208FS-Plus / USB-3104
};

// The settings file after its header: configured (0/1); when 1, the
// controller type, the number of light sources (1-12), then per source its
// analog output channel (0-15) and polarity (1 inverted: the output is
// 1 - intensity). The header with the single line "0" means none.
struct IlluminationConfig {
  float version = 0;
  int configured = 0;
  int type = kCciIsaDac;
  int sources = 1;
  std::array<int, kLightSourceCount> channels{};
  std::array<int, kLightSourceCount> inverted{};
};
bool CCI_ParseFile(std::string_view text, IlluminationConfig* config, std::string* error);
std::string CCI_EncodeFile(const IlluminationConfig& config);
// Known controller types, with the names the dialog lists.
bool CCI_IsControllerType(int type);

// Start-up: reads the file; when there is none, asks with
// "CCI_ConfigDialogBox" (OK writes the file). 0 when the user cancels,
// which ends start-up; a bad file is reported and leaves none configured.
int CCI_Initialize(plat::Window* mainWindow, plat::Instance instance);
int CCI_InitializeFrom(const std::string& path);
// Start of start-up: the window as carry-over record 2, reopened only with
// illumination hardware.
void CCI_RegisterCarryoverWindow();
// Shut-down: switches every light off and closes the window.
void CCI_Shutdown(plat::Window* mainWindow, plat::Instance instance);
// Greys command 3700 and the Illumination button without illumination.
void CCI_InitializeMenu();
// The settings dialog on `config`: true after OK, with `config` changed.
bool CCI_ShowConfigDialog(plat::Window* owner, IlluminationConfig* config);

// 1 when illumination hardware is configured.
int IlluminationConfigured();
IlluminationConfig CCI_GetConfig();

// The 12 present intensities (0 to 1); entry 0 is light source 1. Set
// clamps into 0..1 (a value that is no number gives 0).
void CCI_GetIntensities(float intensities[12]);
void CCI_SetIntensity(int source, float intensity);
// The window's Locked box and its slider mode (0 "Fine", 1 "Fast").
int CCI_IsLocked();
void CCI_SetLocked(int locked);
int CCI_GetSliderMode();
void CCI_SetSliderMode(int mode);
// The step the window's arrows move a percentage by in the slider mode:
// 0.1 Fine, 1.0 Fast.
float CCI_SliderStepPercent();

// Writes every configured light source's intensity to its channel (the
// inverted ones as 1 - intensity): 1, or 0 when a channel failed (after its
// own message). With restartLiveVideo 1 live video, when on, is stopped
// around the write and started again; with 0 it is never started.
int CCI_ApplyIntensities(plat::Window* owner, int restartLiveVideo);

// The window: toggled by command 3700, null when closed.
void CCI_ToggleWindow(plat::Instance instance, plat::Window* mainWindow);
plat::Window* CCI_GetWindow();
int CCI_IsWindowOpen();
// When the window is open, shows every source's percentage ("%.2f"),
// scroll bar and the Locked box anew.
void CCI_RefreshWindowValues();
// Hears every intensity the window changes, as the twelve percentages: the
// Set Illumination step's settings follow the lights while they are open.
// Registered by that step kind at start-up; called on the GUI thread.
using CciChangeListener = void (*)(const float percentages[kLightSourceCount]);
void CCI_SetChangeListener(CciChangeListener listener);

// The tool presetter's "check in progress": meanwhile the window does not
// send changed intensities. Registered by the frame.
void CCI_SetToolCheckQuery(int (*inProgress)());
int CCI_IsToolCheckInProgress();

// Test seam: the channel writes instead of the analog outputs; each call
// gets (owner, channel, value) and returns 1 written or 0 failed. An empty
// function restores the outputs.
using CciChannelWriter = std::function<int(plat::Window* owner, int channel, float value)>;
void CCI_SetChannelWriterForTest(CciChannelWriter writer);

}  // namespace app
