// Control ids and template names of the Image Capture step's dialogs.
#pragma once

namespace app {

// Names the two capture dialog templates and numbers their controls, so that the templates and the
// dialog procedures address the same items.
inline constexpr const char* kStepCaptureSettingsDialog = "PROGRAMTOOLBOXCAPTURESETTINGS";
inline constexpr const char* kStepCaptureWaitForUserDialog = "PROGRAMTOOLBOXCAPTUREWAITFORUSER";

// Ids must be unique within a dialog. Gaps in the numbering carry no meaning for the code, but two
// runs are reached by arithmetic and must stay consecutive.
enum CaptureDialogId : int {
  kCapImageFile = 980,
  kCapBrowseImageFile = 981,
  kCapFromFile = 982,
  kCapRightAway = 983,
  kCapWaitForUser = 984,
  kCapSmartCapture = 985,
  kCapOnTrigger = 986,
  // Signal n is found at this id plus n - 1, so signal 2 is 988.
  kCapRs232Signal = 987,
  kCapAnalogSignal = 988,
  kCapDigitalSignal = 989,
  kCapDisplayResult = 991,
  kCapChannel = 993,
  kCapChannelSpin = 994,
  kCapHighTrigger = 995,
  kCapLowTrigger = 996,
  kCapDelay = 998,
  kCapDelaySpin = 999,
  // File mode n is found at this id plus n, so mode 1 is 1001.
  kCapDirectly = 1000,
  kCapFromSequence = 1001,
  kCapFromAvi = 1002,
  kCapBrowseSequence = 1005,
  kCapSequencePath = 1007,
  kCapFirstNumber = 1009,
  kCapFirstNumberSpin = 1010,
  kCapBitmap = 1012,
  kCapJpg = 1013,
  kCapTiff = 1014,
  kCapBrowseAvi = 1016,
  kCapAviFile = 1017,
  kCapAviImageCount = 1019,
  kCapFiniteSequence = 1020,
  kCapLastNumber = 1022,
  kCapLastNumberSpin = 1023,
  kCapForceLength = 1024,
  kCapLength = 1026,
  kCapLengthSpin = 1027,
  kCapUpperCase = 1028,
  kCapAlphanumeric = 1029,
  kCapAddOverlay = 1034,
  kCapOutput = 1035,
  kCapSmartSettings = 1036,
  kCapUserInput = 1040,  // the wait-for-user dialog's field
  kCapSaveToBuffer = 20011,
  kCapBufferNumber = 20013,
  kCapBufferSpin = 20014,
};

}  // namespace app
