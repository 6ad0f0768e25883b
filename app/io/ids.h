// Command ids of hardware I/O, illumination, the timer and remote
// communication, with the numbers the menus, accelerators and buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdIllumination = 3700;  // Command > Computer-Controlled Illumination...
inline constexpr unsigned kCmdTimer = 8320;
inline constexpr unsigned kCmdRemoteCommLog = 3320;
inline constexpr unsigned kCmdTestInputs = 6600;
inline constexpr unsigned kCmdSetOutputs = 6601;
inline constexpr unsigned kCmdIoMonitoringSetup = 6603;
inline constexpr unsigned kCmdReadAnalogInputs = 6602;
inline constexpr unsigned kCmdIoQuickSwitch = 16699;  // the button column's I/O monitoring switch

// Dialog templates.
inline constexpr const char* kDigitalIOHardwareDialog = "DigitalIOHardwareDialogBox";
inline constexpr const char* kMultiFunctionBoardDialog = "MultiFunctionBoardDialogBox";
inline constexpr const char* kAnalogInputConfigDialog = "GetAnalogInputConfigurationInformationDialogBox";
inline constexpr const char* kReadAnalogInputsDialog = "ReadAnalogInputsDialogBox";
inline constexpr const char* kTestDigitalInputsDialog = "TestDigitalInputsDialogBox";
inline constexpr const char* kSetDigitalOutputsDialog = "SetDigitalOutputsDialogBox";
inline constexpr const char* kIoInputMonitoringPage = "IOMonitoringInputsPage";
inline constexpr const char* kIoOutputConditionsPage = "IOMonitoringOutputsPage";

// Controls of the device dialogs.
inline constexpr int kDioType = 1001, kDioBoard = 1002;
inline constexpr int kMfbPresent = 1011, kMfbBoard = 1012;
inline constexpr int kAiBoard = 1021, kAiNumber = 1022, kAiConvert = 1023, kAiBits = 1024, kAiLow = 1025,
                     kAiHigh = 1026;
inline constexpr int kAiReadChannel = 1031, kAiRead = 1032, kAiRaw = 1033, kAiVolts = 1034;
// The test dialogs: channel n's name is kDioNameBase + n, its value (a text
// for inputs, a check box for outputs) kDioValueBase + n.
inline constexpr int kDioNameBase = 1100, kDioValueBase = 1200;

// The I/O monitoring sheet. Input action a (Load, Start, Stop, Pause, Clear
// Errors, Check Software Status, Stop Motion) has the controls
// kImActionBase + 4a (enabled), + 1 (level), + 2 (channel), + 3 (interval);
// output condition c (Ready, Running, Paused, Error, Completed, Result,
// Silent Mode, In-Position, Emergency Stop) kOcBase + 4c (enabled), + 1
// (level), + 2 (channel), + 3 (Block Signal Reset).
inline constexpr int kImActionBase = 1300;
inline constexpr int kImMaster = 1330, kImFirstSelection = 1331, kImSlot = 1332, kImPath = 1333, kImReplyLevel = 1334,
                     kImReplyChannel = 1335, kImReplyReserved = 1336, kImReplyPulse = 1337,
                     kImStopMotionPauses = 1338;
inline constexpr int kOcBase = 1400;
inline constexpr int kOcMaster = 1440, kOcResultGroup = 1441, kOcInterval = 1442, kOcAxis = 1443, kOcInclude = 1444,
                     kOcTarget = 1445, kOcError = 1446, kOcUnit = 1447, kOcLoadPosition = 1448;

}  // namespace app
