// Dialog templates and controls of the steps that wait, ask, pause, jump,
// time and switch: Wait / Operator Input, Pause Program, Display Message,
// Jump, Set Result Variable, Timer, Execute, Settings Toolbox Recall,
// Measurement Toolbox and Units.
#pragma once

namespace app {

// Wait / Operator Input settings.
inline constexpr const char* kWaitDialog = "ProgramToolboxWaitDialogBox";
inline constexpr int kWaitFixedDelay = 3330;
inline constexpr int kWaitUserInput = 3331;
inline constexpr int kWaitTrigger = 3332;
inline constexpr int kWaitResultVariable = 3333;
inline constexpr int kWaitDelayLabel = 3340;
// An edit's up-down has the edit's id + 1 in this list: 3341 and 3342 here, then 3344 and 3345,
// 3355 and 3356, 3360 and 3361. Keep such pairs adjacent when adding controls.
inline constexpr int kWaitDelay = 3341;
inline constexpr int kWaitDelaySpin = 3342;
inline constexpr int kWaitChannelLabel = 3343;
inline constexpr int kWaitChannel = 3344;
inline constexpr int kWaitChannelSpin = 3345;
inline constexpr int kWaitHigh = 3346;
inline constexpr int kWaitLow = 3347;
inline constexpr int kWaitUpperCase = 3348;
inline constexpr int kWaitAlphanumeric = 3349;
inline constexpr int kWaitMessageLabel = 3350;
inline constexpr int kWaitMessage = 3351;
inline constexpr int kWaitSaveString = 3353;
inline constexpr int kWaitStringLabel = 3354;
inline constexpr int kWaitString = 3355;
inline constexpr int kWaitStringSpin = 3356;
inline constexpr int kWaitOutput = 3357;
inline constexpr int kWaitNoBlank = 3358;
inline constexpr int kWaitVariable = 3360;
inline constexpr int kWaitVariableSpin = 3361;
inline constexpr int kWaitToBe = 3362;
inline constexpr int kWaitTrue = 3363;
inline constexpr int kWaitFalse = 3364;
inline constexpr int kWaitPassFail = 3365;
// The run-time dialogs.
inline constexpr const char* kWaitForUserDialog = "ProgramToolboxWaitForUser";
inline constexpr const char* kWaitForVerdictDialog = "ProgramToolboxWaitForUserPassFail";
// 3352 fills the gap that the settings ids leave between kWaitMessage and kWaitSaveString. The
// number is therefore taken, although the settings list seems to skip it.
inline constexpr int kWaitAskText = 3352;
// This id lies far below the other Wait ids, which run from 3330 to 3367, so a range test over
// those does not include it.
inline constexpr int kWaitAnswer = 990;
// Easily confused with kWaitPassFail, the settings control one below: 3365 belongs to the settings
// list, 3366 and 3367 to the run-time dialogs.
inline constexpr int kWaitPass = 3366;
inline constexpr int kWaitFail = 3367;

// Pause Program settings.
inline constexpr const char* kPauseDialog = "ProgramToolboxSettingsPauseDialogBox";
// The Pause ids run from 14400 to 14414, but 14406 is unassigned, so a loop over the whole stretch
// would meet a number without a control.
inline constexpr int kPauseAsk = 14400;
inline constexpr int kPauseShowMessage = 14401;
inline constexpr int kPauseMessageLabel = 14402;
inline constexpr int kPauseMessage = 14403;
inline constexpr int kPauseStartMeasurement = 14404;
inline constexpr int kPauseAutoResume = 14405;
inline constexpr int kPauseCountLabel = 14407;
inline constexpr int kPauseCount = 14408;
inline constexpr int kPauseCountSpin = 14409;
inline constexpr int kPauseNumberInVariable = 14410;
inline constexpr int kPauseVariableLabel = 14411;
inline constexpr int kPauseVariable = 14412;
inline constexpr int kPauseVariableSpin = 14413;
inline constexpr int kPauseRestoreImage = 14414;

// Display Message settings and its run-time dialog.
inline constexpr const char* kMessageDialog = "ProgramToolboxDisplayMessageDialogBox";
inline constexpr const char* kMessageRuntimeDialog = "ProgramToolboxDisplayMessageRuntimeDialogBox";
// Settings and run-time dialog take neighbouring numbers, 14420 and 14421, between the Pause ids,
// which end at 14414, and the Jump ids, which start at 14430.
inline constexpr int kMessageText = 14420;
inline constexpr int kMessageShown = 14421;

// Jump settings.
inline constexpr const char* kJumpDialog = "ProgramToolboxJumpDialogBox";
// The Jump ids fill 14430 to 14456 without a gap. A new control can take 14457 to 14459 before it
// meets kResultNumber at 14460; inserting one in the middle means renumbering what follows.
inline constexpr int kJumpDirect = 14430;
inline constexpr int kJumpAlways = 14431;
inline constexpr int kJumpCounted = 14432;
// The one Jump edit without a label of its own: the id below it, 14432, is kJumpCounted. Code that
// derives a label as edit - 1 must leave this edit out.
inline constexpr int kJumpTimes = 14433;
inline constexpr int kJumpTimesSpin = 14434;
inline constexpr int kJumpConditional = 14435;
// Label, edit and up-down take three consecutive ids here, 14436 to 14438. Entry, variable, steps
// and target follow the same pattern, starting at 14439, 14442, 14450 and 14454.
inline constexpr int kJumpCountLabel = 14436;
inline constexpr int kJumpCount = 14437;
inline constexpr int kJumpCountSpin = 14438;
inline constexpr int kJumpEntryLabel = 14439;
inline constexpr int kJumpEntry = 14440;
inline constexpr int kJumpEntrySpin = 14441;
inline constexpr int kJumpVariableLabel = 14442;
inline constexpr int kJumpVariable = 14443;
inline constexpr int kJumpVariableSpin = 14444;
inline constexpr int kJumpAnd = 14445;
inline constexpr int kJumpOr = 14446;
inline constexpr int kJumpOnTrue = 14447;
inline constexpr int kJumpOnFalse = 14448;
inline constexpr int kJumpRelative = 14449;
inline constexpr int kJumpStepsLabel = 14450;
inline constexpr int kJumpSteps = 14451;
inline constexpr int kJumpStepsSpin = 14452;
inline constexpr int kJumpAbsolute = 14453;
inline constexpr int kJumpTargetLabel = 14454;
inline constexpr int kJumpTarget = 14455;
inline constexpr int kJumpTargetSpin = 14456;

// Set Result Variable, Timer, Execute and Settings Toolbox Recall settings.
inline constexpr const char* kResultVariableDialog = "ProgramToolboxSetResultVariableSettingsDialogBox";
// The four small dialogs of this section start ten apart, at 14460, 14470, 14480 and 14490, so one
// can gain a few controls without touching its neighbour's numbers.
inline constexpr int kResultNumber = 14460;
inline constexpr int kResultSpin = 14461;
inline constexpr int kResultTrue = 14462;
inline constexpr int kResultFalse = 14463;
inline constexpr const char* kTimerDialog = "ProgramToolboxSettingsTimerDialogBox";
inline constexpr int kTimerOn = 14470;
inline constexpr int kTimerOff = 14471;
inline constexpr int kTimerReset = 14472;
inline constexpr const char* kExecuteDialog = "ProgramToolboxSettingsExecuteDialogBox";
inline constexpr int kExecuteCommand = 14480;
inline constexpr const char* kRecallDialog = "ProgramToolboxSettingsToolboxRecallDialogBox";
inline constexpr int kRecallButton = 14490;
inline constexpr int kRecallSpin = 14491;
// The Help button of the dialogs that have one.
inline constexpr int kStepHelp = 3290;

// Measurement Toolbox settings.
inline constexpr const char* kMeasurementToolboxDialog = "ProgramToolboxMeasurementToolboxDialogBox";
inline constexpr int kMtbLoad = 20000;
inline constexpr int kMtbFile = 20001;
inline constexpr int kMtbBrowse = 20002;
// This label comes after its edit and the Browse button, whereas kMtbButtonLabel sits directly
// below its edit. Edit - 1 would give 20000 here, which is kMtbLoad.
inline constexpr int kMtbFileLabel = 20003;
inline constexpr int kMtbSelect = 20004;
inline constexpr int kMtbButtonLabel = 20005;
inline constexpr int kMtbButton = 20006;
inline constexpr int kMtbButtonSpin = 20007;

// Units settings.
inline constexpr const char* kUnitsStepDialog = "ProgramToolboxUnitsDialogBox";

}  // namespace app
