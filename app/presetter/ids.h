// Command, control and template ids of the tool presetter, with the numbers
// the menus, accelerators, buttons and dialogs use.
#pragma once

namespace app {

inline constexpr unsigned kCmdMachineManager = 21320;  // Settings > Manage Machines...
inline constexpr unsigned kCmdNewToolset = 50000;  // the presetter's New Toolset button
inline constexpr unsigned kCmdRecallToolset = 52000;  // the presetter's Recall Toolset button

// The homing warning at start-up.
inline constexpr const char* kStartupWarningDialog = "QNPS_StartupWarning_DialogBox";
inline constexpr int kStartupWarningText = 52200;

// The Machine Manager and its menu.
inline constexpr const char* kMachineManagerDialog = "QNPS_MachineManagerDialogBox";
inline constexpr const char* kMachineManagerMenu = "QNPS_MachineManagerDialogBoxMenu";
inline constexpr int kMmCountLabel = 51800, kMmCount = 51801, kMmCountSpin = 51802;
inline constexpr int kMmNumberLabel = 51803, kMmNumber = 51804, kMmNumberSpin = 51805;
inline constexpr int kMmNameLabel = 51806, kMmName = 51807;
inline constexpr int kMmManufacturerLabel = 51808, kMmManufacturer = 51809;
inline constexpr int kMmControllerLabel = 51810, kMmController = 51811;
inline constexpr int kMmZOffsetLabel = 51812, kMmZOffset = 51813;
inline constexpr int kMmInfoLabel = 51814, kMmInfo = 51815;
inline constexpr unsigned kMmOutputSettings = 51816;
inline constexpr int kMmHelp = 9;
inline constexpr unsigned kMmMenuHelp = 3290, kMmMenuHowToUseHelp = 3291, kMmMenuAbout = 3292;

// The Machine Manager's output settings.
inline constexpr const char* kMachineOutputDialog = "QNPS_MachineManagerOutputSettingsDialogBox";
inline constexpr int kMoLabel = 51852, kMoProfileVariation = 51853, kMoStockAllowance = 51854, kMoEccentricity = 51855;

}  // namespace app
