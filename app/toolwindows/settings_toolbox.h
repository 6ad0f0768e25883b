// The Settings Toolbox: 20 buttons that each store a set-up of the station
// under a name (light intensities, the camera's serial strings and format
// file, the capture properties, the zoom position, the calibration and
// units, a magnification of the multi-magnification lens and the stage's
// motion settings), apply it with a click or from a program's Settings
// Toolbox Recall step, and keep it in "SettingsToolbox.sav" of the Setups
// folder.
//
// Files: the buttons and the current button (settings_toolbox_state.cpp),
// the apply and the zoom-lens notice (settings_toolbox_apply.cpp), the file
// (settings_toolbox_file.cpp), the window (settings_toolbox_window.cpp) and
// the store dialog (settings_toolbox_dialogs.cpp).
//
// Threads: the buttons are read and written under one lock (the window and
// the file on the GUI thread, the start-up homing and the data groups
// elsewhere); the current and last-applied numbers are atomics. An apply
// asked on another thread (the run thread's recall step) is carried out on
// the GUI thread, which makes or changes every window it needs, while the
// asking thread waits.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "motion/startup_homing.h"
#include "nxr/calibration.h"
#include "platform/window.h"

namespace app {

inline constexpr int kSettingsToolboxButtons = 20;
inline constexpr size_t kSettingsToolboxNameLimit = 31;   // bytes of a button's name
inline constexpr size_t kSettingsToolboxSerialLimit = 255;  // bytes of a camera serial string
inline constexpr size_t kSettingsToolboxPathLimit = 1023;   // bytes of the camera format file's path
inline constexpr int kSettingsToolboxLights = 12;
inline constexpr int kSettingsToolboxProperties = 32;

// One stored set-up. holdsSetup 0: the button is empty and applies nothing.
struct SettingsToolboxButton {
  int32_t holdsSetup = 0;
  std::string name;
  std::array<float, kSettingsToolboxLights> intensities{};  // 0 to 1
  std::string cameraSendString;
  int32_t cameraStartupCommandOn = 0;
  std::string cameraStartupCommand;
  int32_t cameraEscapes = 1;
  std::string cameraFormatFile;  // empty: the camera keeps its format
  int32_t holdsCaptureProperties = 0;
  std::array<int32_t, kSettingsToolboxProperties> captureProperties{};
  int32_t holdsZoom = 0;
  float zoomPercent = 0, focusPercent = 0;
  CalibrationCoefficients calibration{1.0f, 1.0f};  // metres per pixel
  int32_t linearUnit = 0, angleUnit = 0;
  int32_t selectsMagnification = 0;
  int32_t magnification = 0;  // 0-2
  int32_t holdsMotion = 0;
  SettingsToolboxMotionSettings motion;
};

// The toolbox's own options (the setup file carries the first).
struct SettingsToolboxState {
  int32_t displayButtonNumbers = 0;  // 1: "3: name" on the buttons
  int32_t startupButton = 0;         // 0 none, 1-20: applied at start-up
};

// What the file holds.
struct SettingsToolboxContents {
  SettingsToolboxState options;
  std::array<SettingsToolboxButton, kSettingsToolboxButtons> buttons;
};

// ---- the buttons (settings_toolbox_state.cpp) ----------------------------------
// A copy of button `index` (0-19); an empty button outside that.
SettingsToolboxButton SettingsToolbox_GetButton(int index);
// Stores a set-up on button `index` (0-19; others do nothing) and refreshes
// an open window. The caller saves the file.
void SettingsToolbox_SetButton(int index, const SettingsToolboxButton& button);
void SettingsToolbox_ClearButton(int index);
SettingsToolboxContents SettingsToolbox_GetContents();
// Replaces the buttons and options, and refreshes an open window.
void SettingsToolbox_SetContents(const SettingsToolboxContents& contents);
SettingsToolboxState SettingsToolbox_GetOptions();
void SettingsToolbox_SetOptions(const SettingsToolboxState& options);
// The setup file's button-number flag.
int SettingsToolbox_GetDisplayButtonNumbers();
void SettingsToolbox_SetDisplayButtonNumbers(int on);
// The station's present settings as a set-up named `name`: lights, camera
// strings, capture properties (an initialised DirectShow camera), zoom
// (motorized optics), calibration and units. No magnification, motion
// settings or format file: the store dialog adds what the user chooses.
SettingsToolboxButton SettingsToolbox_CaptureCurrentSettings(const std::string& name);
// The stage's present motion settings of the 20 axes.
SettingsToolboxMotionSettings SettingsToolbox_CurrentMotionSettings();
// A few lines saying what button `index` holds ("" for an empty one): the
// window's tooltip.
std::string SettingsToolbox_DescribeButton(int index);
// The button text: the name, with "%d: " before it while the numbers are shown.
std::string SettingsToolbox_ButtonText(int index);

// Which stored set-up is shown as the current one (-1: none); repaints an
// open window. A new calibration leaves none current.
void SettingsToolbox_SetCurrentButton(int index);
int SettingsToolbox_GetCurrentButton();
// The number of the button last applied (1-20), 0 when none.
int SettingsToolbox_GetLastAppliedButton();
// The magnification (0-2) the current button selects, -1 when none does.
int SettingsToolbox_GetActiveMagnification();
// The motion settings stored on button `button` (1-20): 1 with `out`
// filled when it holds some, else 0. Lent to the start-up homing.
int SettingsToolbox_GetButtonMotionSettings(int button, SettingsToolboxMotionSettings* out);

// ---- the apply (settings_toolbox_apply.cpp) -----------------------------------
// Applies the set-up stored on button `index` (0-based; outside 0-19, or a
// button without one, applies nothing): live video stopped while it runs,
// lights, camera strings and format file, capture properties, motion
// settings, zoom or magnification, calibration and units (the current
// image takes the new scale); restartLiveVideo 1 starts live video again
// when it ran. Asked on another thread, it is carried out on the GUI thread
// and the caller waits; a program's STOP meanwhile ends it.
void SettingsToolbox_ApplyButton(plat::Window* owner, int index, int restartLiveVideo);
// Start-up: the start-up button's set-up when one is chosen and holds one;
// otherwise the zoom lens keeps the initial position its own options gave it.
void SettingsToolbox_ApplyStartupButton();
void SettingsToolbox_RegisterZoomNoticeClass();
void SettingsToolbox_UnregisterZoomNoticeClass();

// ---- the file (settings_toolbox_file.cpp) --------------------------------------
std::string SettingsToolbox_WriteText(const SettingsToolboxContents& contents);
// 1 with `out` filled from a whole, valid file; 0 with `why` naming the
// first fault (and `out` untouched).
int SettingsToolbox_ParseText(std::string_view text, SettingsToolboxContents* out, std::string* why);
// Reads a toolbox file into the buttons: 1, or 0 after its own message
// ("Cannot open file", "Error reading file", a newer version), nothing changed.
int SettingsToolbox_ReadFile(plat::Window* owner, const std::string& path);
// Through the safe save: 1, or 0 after "Cannot open file <path>".
int SettingsToolbox_WriteFile(plat::Window* owner, const std::string& path);
std::string SettingsToolbox_SavFilePath();
// Start-up: every button cleared, then "SettingsToolbox.sav" read when it exists.
void SettingsToolbox_Load(plat::Instance instance, plat::Window* mainWindow);
// Writes "SettingsToolbox.sav" (after every change, and at shut-down): 1, or
// 0 after its message. A file start-up refused is not written over: it stays
// as long as the toolbox is as start-up left it, and the first save of a
// change keeps it aside as "SettingsToolbox-unread<n>.sav".
int SettingsToolbox_SaveSavFile(plat::Window* owner);
void SettingsToolbox_Save();

// ---- the window (settings_toolbox_window.cpp) ----------------------------------
void SettingsToolbox_ToggleWindow();
plat::Window* SettingsToolbox_GetWindow();
int SettingsToolbox_IsWindowOpen();
void SettingsToolbox_CloseWindow();
// The button texts, tooltips and the current-button marker anew.
void SettingsToolbox_RefreshWindow();
void SettingsToolbox_RegisterTemplates();

// ---- the store dialog (settings_toolbox_dialogs.cpp) ----------------------------
// Set > Button #k: asks the name and what else to store, then stores the
// present settings on button `index` and saves the file. 1 when stored.
int SettingsToolbox_StoreOnButton(plat::Window* owner, int index);
void SettingsToolbox_RegisterStoreTemplate();

}  // namespace app
