// Command ids of the Program Toolbox, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

// Fixes the numbers and template names by which the toolbox window, its dialogs and the code
// behind them refer to the same thing. A dialog's template and its procedure must use the same
// constant, as the kind selector does for its label, Settings and Help controls and for its
// template name. The constants are inline, so several source files can include them and share one
// definition. Control ids need to be unique only within their own dialog, which is why some
// numbers occur more than once. Where a field has a spin control, the spin's id is the field's id
// plus 1.
inline constexpr unsigned kCmdProgramToolbox = 14712;  // Command > Program Toolbox...
// Fills the gap between kTbxSaveAs (904) and kTbxOptions (906) further down, so 905 is taken
// although that block does not show it.
inline constexpr unsigned kCmdCloseProgramToolbox = 905;  // the toolbox's own close command

}  // namespace app

namespace app {

// Dialog templates of the runtime and their controls.
inline constexpr const char* kRunToDialog = "ProgramToolboxRunToDialogBox";
inline constexpr int kRunToLine = 16380;
inline constexpr int kRunToSpin = 16381;
// The platform's standard id of a Help button, which the copy dialog uses too; the kind selector
// and the capture-on-demand dialog have 3290 instead.
inline constexpr int kRunToHelp = 9;

inline constexpr const char* kRegistrationDialog = "RegistrationDialogBox";
inline constexpr int kRegNone = 8500;
inline constexpr int kRegOneDatum = 8501;
inline constexpr int kRegOneDatumNote = 8502;
inline constexpr int kRegOneDatumLabel = 8503, kRegOneDatumField = 8504, kRegOneDatumSpin = 8505;
// The rotated set repeats the one-datum set 10 higher: 8501 to 8505 there, 8511 to 8515 here.
inline constexpr int kRegRotated = 8511;
inline constexpr int kRegRotatedNote = 8512;
inline constexpr int kRegRotatedLabel = 8513, kRegRotatedField = 8514, kRegRotatedSpin = 8515;
inline constexpr int kRegTwoDatums = 8526;
inline constexpr int kRegTwoDatumsNote = 8527;
inline constexpr int kRegDatum1Label = 8528, kRegDatum1Field = 8529, kRegDatum1Spin = 8530;
// The second datum's controls follow the first's at a distance of 3, for example field 8529 and
// field 8532.
inline constexpr int kRegDatum2Label = 8531, kRegDatum2Field = 8532, kRegDatum2Spin = 8533;

}  // namespace app

namespace app {

inline constexpr const char* kErrorSettingsDialog = "ProgramToolboxOptions_ErrorSettings_DialogBox";
// 3068 and 3077 fall into gaps of the options dialog's run of ids, so they look free there but are
// in use here.
inline constexpr int kErrSilence = 3068;
inline constexpr int kErrStop = 3077;
inline constexpr int kErrSetResult = 20900;
inline constexpr int kErrVariableLabel = 20901, kErrVariable = 20902, kErrVariableSpin = 20903;
inline constexpr int kErrValueLabel = 20904, kErrTrue = 20905, kErrFalse = 20906;
inline constexpr int kErrJump = 20907;
inline constexpr int kErrJumpLabel = 20908, kErrJumpStep = 20909, kErrJumpSpin = 20910;

inline constexpr const char* kWatchdogDialog = "WatchDogSettingsDialogBox";
inline constexpr int kWdMotion = 6470, kWdInput = 6471, kWdHigh = 6472, kWdLow = 6473;
inline constexpr int kWdChannelLabel = 6474, kWdChannel = 6475, kWdChannelSpin = 6476;

inline constexpr const char* kOutputTriggersDialog = "OutputTriggersDialogBox";
inline constexpr const char* kDataGroupOutputDialog = "OutputAllResultsToDataGroupDialogBox";
// On Fail / On Pass.
inline constexpr int kOtFailSetVar = 3420, kOtPassSetVar = 3426;
// For the result variable a Pass control is its Fail partner plus 6, for example the variable
// field 3422 and 3428, or True 3424 and 3430.
inline constexpr int kOtFailVarLabel = 3421, kOtFailVar = 3422, kOtFailVarSpin = 3423;
inline constexpr int kOtPassVarLabel = 3427, kOtPassVar = 3428, kOtPassVarSpin = 3429;
// The two "set to" ids break the distance of 6: they were placed behind both groups, at 3432 and
// 3433.
inline constexpr int kOtFailSetTo = 3432, kOtFailTrue = 3424, kOtFailFalse = 3425;
inline constexpr int kOtPassSetTo = 3433, kOtPassTrue = 3430, kOtPassFalse = 3431;
// For the output signal the distance is 9, from the action buttons through to the duration spin:
// 3400 pairs with 3409, 3408 with 3417.
inline constexpr int kOtFailNothing = 3400, kOtFailHigh = 3401, kOtFailLow = 3402;
inline constexpr int kOtPassNothing = 3409, kOtPassHigh = 3410, kOtPassLow = 3411;
inline constexpr int kOtFailChannelLabel = 3403, kOtFailChannel = 3404, kOtFailChannelSpin = 3405;
inline constexpr int kOtPassChannelLabel = 3412, kOtPassChannel = 3413, kOtPassChannelSpin = 3414;
inline constexpr int kOtFailDurationLabel = 3406, kOtFailDuration = 3407, kOtFailDurationSpin = 3408;
inline constexpr int kOtPassDurationLabel = 3415, kOtPassDuration = 3416, kOtPassDurationSpin = 3417;
inline constexpr int kOtSendToGroup = 3435, kOtGroupLabel = 3436, kOtGroup = 3437, kOtGroupSpin = 3438;
inline constexpr int kOtAllResults = 3439, kOtPassOnly = 3440, kOtFailOnly = 3441;
inline constexpr int kOtConfigureLabel = 3442, kOtConfigureProLink = 16400;

}  // namespace app

namespace app {

inline constexpr const char* kOptionsDialog = "PROGRAMTOOLBOXOPTIONS";
inline constexpr int kOptPredetermined = 3061, kOptForever = 3062, kOptIterations = 3063, kOptIterationsSpin = 3064;
inline constexpr int kOptDisableUserInput = 3065, kOptForceDataExport = 3066, kOptOcrAutoSave = 3067;
inline constexpr int kOptPauseDuringTriggers = 3069;
inline constexpr int kOptStartupPause = 3071, kOptStartupLabel = 3072, kOptStartupMs = 3073, kOptStartupSpin = 3074;
inline constexpr int kOptKeepOutputLevel = 3075, kOptShowLineNumbers = 3076;
inline constexpr int kOptWatchdog = 3078, kOptWatchdogSettings = 3079;
inline constexpr int kOptStopMotion = 3080, kOptStopMotionLabel = 3081, kOptOptimizeForSpeed = 3119;
inline constexpr int kOptFailOnNonConvergence = 3118;
inline constexpr int kOptResetOutputs = 3082, kOptResetOutputsLabel = 3083;
inline constexpr int kOptStepPause = 3084, kOptStepLabel = 3085, kOptStepMs = 3086, kOptStepSpin = 3087;
inline constexpr int kOptFirstOnce = 3088, kOptFirstOnceCount = 3089, kOptFirstOnceSpin = 3090;
inline constexpr int kOptUndefinedText = 3091, kOptRemoveAnnotations = 3092;
inline constexpr int kOptCaptureRecent = 3093, kOptCaptureOnCommand = 3095, kOptCaptureGrab = 3097;
inline constexpr int kOptCaptureSettings = 3113;
inline constexpr int kOptAutoLaunch = 3098, kOptErrorSettings = 3099;
inline constexpr int kOptTerminationGroup = 3107, kOptLastSteps = 3108, kOptLastStepsCount = 3109;
inline constexpr int kOptLastStepsSpin = 3110, kOptLastStepsLabel1 = 3111, kOptLastStepsLabel2 = 3112;
inline constexpr int kOptDataGroupsGroup = 14137, kOptSaveDataGroups = 14138, kOptSaveDataGroupsLabel = 14139;
inline constexpr int kOptCadGroup = 14140, kOptSaveCad = 14141, kOptSaveCadLabel = 14142;

inline constexpr const char* kCaptureOnDemandDialog = "ProgramToolboxOptionsCaptureOnDemandSettingsDialogBox";
// 3115 and 3117 lie between the options dialog's 3113 and 3118, although they belong to a dialog
// of their own.
inline constexpr int kCodExposure = 3115, kCodFrameTime = 3117, kCodHelp = 3290;

}  // namespace app

namespace app {

// The Program Toolbox window: its commands, menus and controls.
inline constexpr const char* kToolboxWindowClass = "ProgramToolboxWindowClass";
inline constexpr const char* kToolboxMenu = "ProgramToolboxMenu";
inline constexpr const char* kToolboxMenuCustomer = "ProgramToolboxMenu_HALVARD";
inline constexpr const char* kToolboxPopup = "ProgramToolboxFloatingPopupMenu";
inline constexpr const char* kToolboxPopupCustomer = "ProgramToolboxFloatingPopupMenu_HALVARD";
// The ids rise by 1 while the button counts in the names go 5, 10, 20, 30, so a count has to be
// looked up for each id and cannot be calculated by a fixed step.
inline constexpr unsigned kTbxButtons5 = 896, kTbxButtons10 = 897, kTbxButtons20 = 898, kTbxButtons30 = 899;
inline constexpr unsigned kTbxNew = 901, kTbxOpen = 902, kTbxSave = 903, kTbxSaveAs = 904;
inline constexpr unsigned kTbxOptions = 906, kTbxInsert = 907, kTbxDelete = 908, kTbxHelpButton = 909;
inline constexpr unsigned kTbxRun = 910, kTbxStop = 911, kTbxCopy = 912, kTbxAppend = 913;
inline constexpr unsigned kTbxScrollBar = 920, kTbxSettings = 921, kTbxStep = 922, kTbxPause = 923;
inline constexpr unsigned kTbxExportListing = 924, kTbxRunTo = 925;
inline constexpr unsigned kTbxIterationGroup = 926, kTbxIterationLabel = 927, kTbxIterationField = 928;
inline constexpr unsigned kTbxHelp = 3290, kTbxHowToUseHelp = 3291, kTbxAbout = 3292;
inline constexpr unsigned kTbxRemoteLoad = 3328, kTbxDesignationLoad = 3329;
// Subtracting this base gives the 0-based index that ProgTbx_QuickButton takes: 15920 - 15914 = 6.
// The last button is 15943, and the 30 ids must stay consecutive and unused by other commands of
// the window.
inline constexpr unsigned kTbxFirstQuickButton = 15914;  // 15914 + i, i < 30
inline constexpr unsigned kTbxCustomerSettings = 24000;
// A window message and not a command id, so it arrives as the message number itself. It lies 1
// above WM_USER (1024), in the range left to a window's own messages, and must differ from other
// messages this window handles.
inline constexpr unsigned kMsgRunEnded = 1025;  // posted to the window by the run thread

// The kind selector.
inline constexpr const char* kSelectorDialog = "ProgramToolboxToolSettingsDialogBox";
// 929 and 979 enclose the kinds' radio ids, which lie between 930 and 978. SelectorProc tests for
// a radio id first, so a further control given one of those ids would be taken for a choice of
// kind.
inline constexpr int kSelLabel = 979, kSelSettings = 929, kSelHelp = 3290;

// The copy dialog.
inline constexpr const char* kCopyDialog = "ProgramToolboxCopyDialogBox";
// Field and spin alternate in the member order of StepBlockCopy: first, last, copies, target.
inline constexpr int kCopyFirst = 3950, kCopyFirstSpin = 3951, kCopyLast = 3952, kCopyLastSpin = 3953;
inline constexpr int kCopyCount = 3954, kCopyCountSpin = 3955, kCopyTarget = 3956, kCopyTargetSpin = 3957;
inline constexpr int kCopyHelp = 9;

// The carry-over settings dialog.
inline constexpr const char* kCarryoverDialog = "ProgramToolboxSettingsDialogBox";
inline constexpr int kCoCarryover = 4010, kCoAutoLoad = 4000, kCoFileLabel = 4001, kCoFile = 4002, kCoBrowse = 4003;

}  // namespace app
