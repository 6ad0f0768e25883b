// Dialog templates and controls of the device steps: outputs, inputs,
// illumination, optics, cameras, COM-port output and library calls.
#pragma once

namespace app {

// Output Digital Signal settings.
inline constexpr const char* kOutputSignalDialog = "ProgramToolboxOutputDigitalSignalDialogBox";
// Dialog procedures compare the low word of a command's wParam with these ids, as IlluminationProc
// does, so an id has to fit in 16 bits and be unique within its dialog. This dialog uses numbers
// from 3370 to 3396.
inline constexpr int kOsHigh = 3370;
inline constexpr int kOsLow = 3371;
inline constexpr int kOsChannelLabel = 3372;
inline constexpr int kOsChannel = 3373;
inline constexpr int kOsChannelSpin = 3374;
inline constexpr int kOsDurationLabel = 3375;
inline constexpr int kOsDuration = 3376;
inline constexpr int kOsDurationSpin = 3377;
inline constexpr int kOsDirect = 3380;
inline constexpr int kOsConditional = 3381;
inline constexpr int kOsCountLabel = 3382;
inline constexpr int kOsCount = 3383;
inline constexpr int kOsCountSpin = 3384;
inline constexpr int kOsEntryLabel = 3385;
inline constexpr int kOsEntry = 3386;
inline constexpr int kOsEntrySpin = 3387;
inline constexpr int kOsVariableLabel = 3388;
inline constexpr int kOsVariable = 3389;
inline constexpr int kOsVariableSpin = 3390;
inline constexpr int kOsOperationLabel = 3391;
inline constexpr int kOsAnd = 3392;
inline constexpr int kOsOr = 3393;
inline constexpr int kOsResultLabel = 3394;
inline constexpr int kOsHighOnTrue = 3395;
inline constexpr int kOsLowOnTrue = 3396;

// Illumination and motorized optics settings; Help is control 9 in both.
inline constexpr const char* kIlluminationStepDialog = "ProgramToolboxSettings_CCI_DialogBox";
// Label, edit and up-down form three parallel columns whose bases are 20 apart, so a loop reaches
// a row by adding i. Light source 3 has i = 2: label 20692, edit 20712, up-down 20732. A column
// can hold 20 rows before it runs into the next.
inline constexpr int kIlLabel = 20690;  // light sources 1-12 follow in order
inline constexpr int kIlValue = 20710;
// SpinIllumination subtracts this base from an up-down's id to get its row, so the twelve ids must
// stay consecutive: 20741 - 20730 = 11, the last source.
inline constexpr int kIlSpin = 20730;
// Subtracting kIlSpin from this id gives 20, which the range check in SpinIllumination refuses, so
// the button cannot pass for an up-down.
inline constexpr int kIlUseCurrent = 20750;
inline constexpr const char* kOpticsStepDialog = "ProgramToolboxSettings_MotorizedOptics_DialogBox";
inline constexpr int kOpZoomLabel = 3900;
inline constexpr int kOpZoom = 3901;
inline constexpr int kOpFocusLabel = 3902;
// The focus edit is two above its label, while the zoom edit is one above. Adding 1 to
// kOpFocusLabel gives 3903, which names no control here.
inline constexpr int kOpFocus = 3904;
// This is the value of the standard Windows IDHELP. Both procedures test it before they hand the
// remaining ids to ProgTbxStep_FinishSettingsDialog.
inline constexpr int kDeviceStepHelp = 9;

// Select Camera and Send Camera Command String settings.
inline constexpr const char* kSelectCameraDialog = "ProgramToolboxSelectCameraDialogBox";
inline constexpr int kScNumber = 21301;
inline constexpr int kScSpin = 21302;
inline constexpr const char* kCameraCommandDialog = "ProgramToolboxSettingsSendCameraCommandStringDialogBox";
inline constexpr int kCcText = 21311;
inline constexpr int kCcAddCr = 21312;
inline constexpr int kCcPause = 21313;
inline constexpr int kCcPauseLabel = 21314;
inline constexpr int kCcPauseMs = 21315;
inline constexpr int kCcPauseSpin = 21316;
// Same number as kStepHelp in ids_flow.h, but not as kDeviceStepHelp, so a handler has to test the
// Help id of its own dialog.
inline constexpr int kCcHelp = 3290;

// Read Digital Input Channel settings: the low side's controls, the high
// side's at kDiHighOffset above them.
inline constexpr const char* kDigitalInputDialog = "ProgramToolboxReadDigitalInputChannelSettingsDialogBox";
// The channel edit and its up-down stand outside the mirrored block. Adding kDiHighOffset to 21401
// would give 21421, which is kDiVariable of the low side.
inline constexpr int kDiChannel = 21401;
inline constexpr int kDiChannelSpin = 21402;
inline constexpr int kDiNothing = 21410;
inline constexpr int kDiSetLow = 21411;
inline constexpr int kDiSetHigh = 21412;
inline constexpr int kDiOutChannelLabel = 21413;
inline constexpr int kDiOutChannel = 21414;
inline constexpr int kDiOutChannelSpin = 21415;
inline constexpr int kDiDurationLabel = 21416;
inline constexpr int kDiDuration = 21417;
inline constexpr int kDiDurationSpin = 21418;
inline constexpr int kDiSetVariable = 21419;
inline constexpr int kDiVariableLabel = 21420;
inline constexpr int kDiVariable = 21421;
inline constexpr int kDiVariableSpin = 21422;
inline constexpr int kDiValueLabel = 21423;
inline constexpr int kDiTrue = 21424;
inline constexpr int kDiFalse = 21425;
// The low block runs from 21410 to 21425, so an offset of 20 clears it: kDiNothing becomes 21430
// and kDiFalse becomes 21445. A low-side control numbered 21430 or above would collide with the
// high side.
inline constexpr int kDiHighOffset = 20;

// Read Analog Input Channel settings.
inline constexpr const char* kAnalogInputDialog = "ProgramToolboxReadAnalogInputChannelSettingsDialogBox";
inline constexpr int kAiChannel = 21451;
inline constexpr int kAiChannelSpin = 21452;
inline constexpr int kAiReadings = 21453;
inline constexpr int kAiReadingsSpin = 21454;
inline constexpr int kAiInterval = 21455;
inline constexpr int kAiIntervalSpin = 21456;
// Channel, readings and interval each have an up-down at the edit's id + 1. From here on the ids
// stand alone, so that rule must not be applied: 21457 + 1 is the minimum edit.
inline constexpr int kAiGain = 21457;
inline constexpr int kAiMinimum = 21458;
inline constexpr int kAiMaximum = 21459;
inline constexpr int kAiNominal = 21460;
inline constexpr int kAiOutputs = 21461;

// COMM Port Output settings.
inline constexpr const char* kCommPortDialog = "ProgramToolboxCOMMPortOutputDialogBox";
inline constexpr int kCpPort = 21501;
inline constexpr int kCpPortSpin = 21502;
inline constexpr int kCpSendString = 21503;
inline constexpr int kCpStringLabel = 21504;
inline constexpr int kCpString = 21505;
inline constexpr int kCpCrLf = 21506;
inline constexpr int kCpSendFile = 21507;
inline constexpr int kCpFileLabel = 21508;
inline constexpr int kCpFile = 21509;
inline constexpr int kCpBrowse = 21510;

// External Library Call settings: the input group's controls, the output
// group's at kLcOutputOffset above them.
inline constexpr const char* kLibraryCallDialog = "ProgramToolboxSettingsLibraryCallDialogBox";
// The four ids 21601 to 21604 belong to neither group, so kLcOutputOffset applies only from
// kLcCount upwards.
inline constexpr int kLcLibrary = 21601;
inline constexpr int kLcBrowse = 21602;
inline constexpr int kLcProcedure = 21603;
inline constexpr int kLcDisplayResult = 21604;
inline constexpr int kLcCount = 21610;
inline constexpr int kLcCountSpin = 21611;
inline constexpr int kLcItemLabel = 21612;
inline constexpr int kLcItem = 21613;
inline constexpr int kLcItemSpin = 21614;
inline constexpr int kLcTypeLabel = 21615;
inline constexpr int kLcNumerical = 21616;
inline constexpr int kLcString = 21617;
inline constexpr int kLcVariableLabel = 21618;
inline constexpr int kLcVariable = 21619;
inline constexpr int kLcVariableSpin = 21620;
// Input ids 21610 to 21620 map to 21630 to 21640; kLcNumerical, for example, becomes 21636.
// Numbers 21621 to 21629 are still free for a further input control and its output twin.
inline constexpr int kLcOutputOffset = 20;

}  // namespace app
