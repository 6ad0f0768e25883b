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

// ---- COM-port output settings dialog: per port n (0-7) a row of three controls
inline constexpr char kComOutputDialog[] = "COMPortOutputConfigDialogBox";
inline constexpr int kComOutputEnabledFirst = 2100;   // "COM1" ... check boxes
inline constexpr int kComOutputSettingsFirst = 2110;  // line settings edits
inline constexpr int kComOutputDelayFirst = 2120;     // delay edits (ms)

// ---- illumination settings dialog ("qnZoZuza.cci"): per light source n (0-11)
inline constexpr char kIlluminationConfigDialog[] = "CCI_ConfigDialogBox";
inline constexpr int kCciConfigPresent = 2200;
inline constexpr int kCciConfigType = 2201;
inline constexpr int kCciConfigSources = 2202;
inline constexpr int kCciConfigLabelFirst = 2210;
inline constexpr int kCciConfigChannelFirst = 2230;
inline constexpr int kCciConfigInvertedFirst = 2250;

// ---- the Computer-Controlled Illumination window: per light source n (0-11)
inline constexpr char kIlluminationWindowDialog[] = "ComputerControlledIlluminationWindow";
inline constexpr int kCciLabelFirst = 2300;
inline constexpr int kCciScrollFirst = 2320;
inline constexpr int kCciPercentFirst = 2340;
inline constexpr int kCciFine = 2360;
inline constexpr int kCciFast = 2361;
inline constexpr int kCciLocked = 2362;

// ---- the Timer tool window
inline constexpr char kTimerWindowDialog[] = "TimerToolWindow";
inline constexpr int kTimerCount = 2400;
inline constexpr int kTimerTotal = 2401;
inline constexpr int kTimerMinimum = 2402;
inline constexpr int kTimerMaximum = 2403;
inline constexpr int kTimerAverage = 2404;
inline constexpr int kTimerMedian = 2405;
inline constexpr int kTimerLast = 2406;
inline constexpr int kTimerReset = 2407;

// ---- RS-232 instruments dialog ("qnZoZuza.rs232")
inline constexpr char kRs232Dialog[] = "RS232DeviceConfigDialogBox";
inline constexpr int kRs232Device = 2500;
inline constexpr int kRs232Description = 2501;
inline constexpr int kRs232Request = 2502;
inline constexpr int kRs232AppendCR = 2503;
inline constexpr int kRs232Port = 2504;
inline constexpr int kRs232Baud = 2505;
inline constexpr int kRs232Parity = 2506;
inline constexpr int kRs232DataBits = 2507;
inline constexpr int kRs232StopBits = 2508;
inline constexpr int kRs232Delay = 2509;

// ---- remote program communication: the settings dialog ("qnZoZuza.rpc")
// and the log window's menu
inline constexpr char kRemoteSettingsDialog[] = "RemoteProgramCommunicationSettingsDialogBox";
inline constexpr int kRpcEnabled = 2600;
inline constexpr int kRpcSerial = 2601;
inline constexpr int kRpcTcp = 2602;
inline constexpr int kRpcComPort = 2603;
inline constexpr int kRpcLineSettings = 2604;
inline constexpr int kRpcTcpPort = 2605;
inline constexpr int kRpcBindAddress = 2606;
inline constexpr int kRpcStatusReplies = 2607;
inline constexpr int kRpcErrorReplies = 2608;
inline constexpr int kRpcHeartbeat = 2609;
inline constexpr int kRpcKeywordFirst = 2610;  // the seven reply keywords
inline constexpr char kRemoteLogWindowClass[] = "RemoteProgramCommunicationWindowStructsClass";
inline constexpr char kRemoteLogMenu[] = "RemoteProgramCommunicationWindowMenu";
inline constexpr unsigned kCmdRemoteEnable = 3321;
inline constexpr unsigned kCmdRemoteDisable = 3322;
inline constexpr unsigned kCmdRemoteSettings = 3323;

}  // namespace app
