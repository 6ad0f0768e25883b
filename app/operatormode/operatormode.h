// Operator mode: restricts which tool windows an operator may move, open
// and close, greys some buttons and menu items of other windows, and which
// stage axes may have their readout set. Configured in the "Setup Operator
// Mode" dialog, stored in Setups/qnZoZuza.om; whether it is on is also a
// value of the setup file, and the two must agree at start-up.
//
// GUI thread only, except that the active flag is mirrored in the session
// facts for readers on other threads.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/window.h"

namespace app {

// The ten restricted windows, in the file's order.
enum OperatorModeWindow : int {
  kOmStatusBox,
  kOmProgramToolbox,
  kOmIllumination,
  kOmZoomFocus,
  kOmMotionControl,
  kOmSettingsToolbox,
  kOmMeasurementToolbox,
  kOmOverlayToolbox,
  kOmAnnotationToolbox,
  kOmDataGroups,
  kOmWindowCount
};

struct OperatorModePermissions {
  int configured = 0;                      // "Enable Operator Mode?"
  std::array<int, kOmWindowCount> move{};  // 1 allowed
  std::array<int, kOmWindowCount> openClose{};
  int disableGoAll = 0, disableHomeAll = 0, restrictAxes = 0;
  std::array<int, 20> axisPermit{};  // 1 allowed
  int disableDataGroupClear = 0, disableDataGroupRemove = 0, disableLabelEditing = 0;
  int disableValueEditing = 0;  // measurement confirmation
  int disableConfigurePinned = 0, disableRemoveButton = 0, disablePinButton = 0, disableLoadPinned = 0,
      disableClearAll = 0;  // Overlay Toolbox menu options
};

struct OperatorModeState {
  int active = 0;
  int configuredBySetupFile = 0;
  int filePresent = 0, fileRead = 0, fileMarker = 0;
  OperatorModePermissions permissions;
};

int OperatorMode_IsEnabled();
// The open/close permission of the window a command opens or closes: 1
// when permitted, 0 when not or when the command is no such command.
int OperatorMode_IsCommandPermitted(unsigned commandId);
// 1 when `window`'s move (or open/close) permission is set.
int OperatorMode_MayMove(int window);
int OperatorMode_MayOpenOrClose(int window);
// Commands (first..last) that open or close one of the windows; the owners
// register theirs. The same range registered again is kept once.
void OperatorMode_SetCommandWindows(unsigned first, unsigned last, int window);

// The configured flag as the setup file carries it.
int OperatorMode_IsConfigured();
void OperatorMode_ClearConfigured();
// A setup file's reader: at its start, then for the line it found (files
// newer than 14.985 carry it).
void OperatorMode_BeginSetupFile();
void OperatorMode_SetConfiguredFromSetupFile(int configured);

// Start-up: the state reset, then the file read.
void OperatorMode_Initialize(plat::Window* owner = nullptr);
int OperatorMode_ReadFile(plat::Window* owner);
int OperatorMode_WriteFile(plat::Window* owner);
// validate 1 at start-up (the file and the setup file must agree), 0 from
// the setup dialog.
void ApplyOperatorMode(plat::Window* owner, int validate);
void OperatorMode_ShowSetupDialog(plat::Window* owner);

const OperatorModeState& OperatorMode_State();
OperatorModeState& OperatorMode_MutableState();
std::string OperatorMode_FilePath();

// The file's bytes for the given permissions and marker, and their reader
// (1 read whole). Shared by the file functions and their tests.
std::string OperatorMode_Encode(const OperatorModePermissions& p, int enabledMarker);
int OperatorMode_Decode(std::string_view bytes, OperatorModePermissions* p, int* marker);

// What the dialogs and the apply step ask of modules above: the tool
// windows (null when closed), data-group windows to post to, the number of
// configured stage axes and an axis's name. Unregistered: none, 0.
// Filled by frame (start-up, for the tool windows).
struct OperatorModeHooks {
  std::function<plat::Window*(int window)> window;
  std::function<void(unsigned message)> postToDataGroupWindows;
  std::function<int()> axisCount;
  std::function<char(int axis)> axisName;  // 1-based
};
// A restricted window when it is open (the status box's own, the others
// through the hooks).
plat::Window* OperatorMode_ToolWindow(int window);
void OperatorMode_SetHooks(OperatorModeHooks hooks);
const OperatorModeHooks& OperatorMode_Hooks();

}  // namespace app
