// Command ids of acquisition, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdHardwareInfo = 398;  // View > Acquisition hardware info...
inline constexpr unsigned kCmdProcessorInfo = 14310;  // View > Processor info...
inline constexpr unsigned kCmdFirstCamera = 6490;  // Settings > Select camera > Camera #n
inline constexpr unsigned kCmdLastCamera = 6498;
inline constexpr unsigned kCmdDeviceProperties = 400;
inline constexpr unsigned kCmdDeviceFormat = 401;
inline constexpr unsigned kCmdCaptureSettings = 405;
inline constexpr unsigned kCmdGrabSingleImage = 14702;  // Command > Grab Single Image
inline constexpr unsigned kCmdLiveVideo = 14708;  // Command > Live Video
inline constexpr unsigned kCmdFirstCrossbarInput = 11200;  // the crossbar inputs
inline constexpr unsigned kCmdLastCrossbarInput = 11206;


// Dialog templates.
inline constexpr const char* kVideoAcquisitionDialog = "VideoAcquisitionDialogBox";
inline constexpr const char* kCameraCountDialog = "GetNumberOfCamerasDialogBox";
inline constexpr const char* kEnableSerialPortDialog = "AcquisitionEnableSerialPortDialogBox";
inline constexpr const char* kPixciNoteDialog = "PIXCICL1_InitialMessageDialogBox";
inline constexpr const char* kFormatFileMessageDialog = "AcquisitionMessage_FormatFileIsBeingUsedDialogBox";
inline constexpr const char* kHardwareInfoDialog = "AcquisitionHardwareInfoDialogBox";
inline constexpr const char* kComputationDialog = "ComputationSettingsDialogBox";
inline constexpr const char* kCaptureSettingsDialog = "ImageCaptureSettingsGeneralDialogBox";
inline constexpr const char* kSerialPortDialog = "ImageCaptureSettingsSerialPortSettingsDialogBox";
inline constexpr const char* kSmartSX1Dialog = "ImageCaptureSettingsSonyXCISX1DialogBox";
inline constexpr const char* kSmartV3Dialog = "ImageCaptureSettingsSonyXCIV3DialogBox";

// "VideoAcquisitionDialogBox": device radio buttons 100-110, standard and input.
inline constexpr int kDeviceFirst = 100;
inline constexpr int kDeviceLast = 110;
inline constexpr int kDeviceGroup = 99;
inline constexpr int kStandardNtsc = 111;
inline constexpr int kStandardPal = 112;
inline constexpr int kInputComposite = 113;
inline constexpr int kInputRgb = 114;
inline constexpr int kInputYc = 115;
// "GetNumberOfCamerasDialogBox"
inline constexpr int kCameraCountEdit = 120;
inline constexpr int kCameraCountSpin = 121;
inline constexpr int kCameraCountReset = 3310;
inline constexpr int kConfigHelp = 9;
// "AcquisitionEnableSerialPortDialogBox"
inline constexpr int kEnableSerialPort = 124;
inline constexpr int kSupportSvCommands = 125;
// "PIXCICL1_InitialMessageDialogBox"
inline constexpr int kPixciContinue = 3311;
inline constexpr int kPixciExit = 200;
// format-file message lines
inline constexpr int kFormatFileLine1 = 122;
inline constexpr int kFormatFileLine2 = 123;
// hardware information and computation
inline constexpr int kHardwareName = 14697;
inline constexpr int kHardwarePixelClock = 14699;
inline constexpr int kHardwareDeviceName = 14701;
inline constexpr int kHardwareInstructionSet = 14705;
inline constexpr int kPhysicalProcessors = 14312;
inline constexpr int kVirtualProcessors = 14314;
// "ImageCaptureSettingsGeneralDialogBox"
inline constexpr int kCsDistortionOn = 438;
inline constexpr int kCsNearest = 440;
inline constexpr int kCsBilinear = 441;
inline constexpr int kCsDeadPixelOn = 442;
inline constexpr int kCsSingleBuffer = 444;
inline constexpr int kCsCropOn = 445;
inline constexpr int kCsCropWidth = 447;
inline constexpr int kCsCropWidthSpin = 448;
inline constexpr int kCsCropHeight = 450;
inline constexpr int kCsCropHeightSpin = 451;
inline constexpr int kCsFlipRotate = 452;
inline constexpr int kCsGrayscaleOn = 453;
inline constexpr int kCsGrayscaleList = 455;
inline constexpr int kCsOptimiseGrayscale = 457;
inline constexpr int kCsPauseOn = 458;
inline constexpr int kCsPauseMs = 460;
inline constexpr int kCsDelayOn = 461;
inline constexpr int kCsDelayMs = 463;
inline constexpr int kCsAveragingOn = 464;
inline constexpr int kCsAveragingCount = 466;
inline constexpr int kCsAveragingSpin = 467;
inline constexpr int kCsSharpeningOn = 468;
inline constexpr int kCsSharpening = 470;
inline constexpr int kCsNoiseOn = 471;
inline constexpr int kCsNoiseRange = 473;
inline constexpr int kCsAllowOutside = 474;
inline constexpr int kCsRefreshPeriod = 476;
inline constexpr int kCsSerialSettings = 478;
inline constexpr int kCsSendString = 481;
inline constexpr int kCsReceiveString = 483;
inline constexpr int kCsSend = 484;
inline constexpr int kCsAddCr = 486;
inline constexpr int kCsSerialDelay = 488;
inline constexpr int kCsSerialDelaySpin = 489;
inline constexpr int kCsClearReceive = 490;
inline constexpr int kCsStartupCommandOn = 491;
inline constexpr int kCsStartupCommand = 493;
inline constexpr int kCsEscapes = 494;
inline constexpr int kCsSendStartupCommand = 495;
inline constexpr int kCsHelp = 3290;
inline constexpr int kCsBaudRate = 479;  // serial-port dialog
inline constexpr int kCsRotatedCamera = 20530;
inline constexpr int kCsPixciTimeout = 21326;

// The smart-camera dialogs: the same controls under two sets of ids.
struct SmartCameraIds {
  int clamp, clampSpin, cds, cdsSpin, gain, gainSpin, shutter, gamma, thresholdLabel, threshold, thresholdSpin;
};
inline constexpr SmartCameraIds kSmartSX1Ids{8932, 8933, 8935, 8936, 8938, 8939, 8941, 8943, 8944, 8945, 8946};
inline constexpr SmartCameraIds kSmartV3Ids{8902, 8903, 8905, 8906, 8908, 8909, 8911, 8913, 8914, 8915, 8916};

// The camera menu: the sixth pop-up of the main and floating menus; "Select
// camera" at position 0, the crossbar pop-up inserted at position 3.
inline constexpr int kCameraMenu = 5;
inline constexpr unsigned kSelectCameraPosition = 0;
inline constexpr unsigned kCrossbarPosition = 3;
inline constexpr int kMaxCrossbarItems = 7;
inline constexpr int kTextImageCaptureDeviceCrossbar = 110;  // UI text "Image capture device crossbar"

// The command the CAD overlay's output window sends while live video runs.
inline constexpr unsigned kCmdCadOverlayOutput = 9109;

}  // namespace app
