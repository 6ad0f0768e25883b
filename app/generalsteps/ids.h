// Dialog templates of the general steps and their controls.
#pragma once

namespace app {

// Save Image to Disk settings.
inline constexpr const char* kSaveImageDialog = "SaveImageToDiskDialogBox";
// These numbers join a template's controls to the code that reads and sets them, so within one
// dialog each control needs a number of its own. The run from 13057 to 13080 has gaps, 13059 and
// 13062 among them, that no name here covers; look for plain numbers in the template before taking
// one.
inline constexpr int kSaveRawImage = 13057;
inline constexpr int kSaveDisplayedImage = 13058;
inline constexpr int kSaveFolder = 13060;
inline constexpr int kSaveBrowse = 13061;
inline constexpr int kSaveFileName = 13063;
inline constexpr int kSaveAddDate = 13064;
inline constexpr int kSaveAddTime = 13065;
inline constexpr int kSaveAddIteration = 13066;
inline constexpr int kSaveAddCounter = 13067;
inline constexpr int kSaveBmp = 13069;
inline constexpr int kSaveJpeg = 13070;
inline constexpr int kSaveUseVariable = 13075;
inline constexpr int kSaveVariableNumber = 13077;
// One above its number field, 13077. The other arrows in this header keep the same distance to
// their fields, and a new pair should too.
inline constexpr int kSaveVariableSpin = 13078;
inline constexpr int kSaveSpecifyName = 13080;

// Image Buffer settings.
inline constexpr const char* kImageBufferDialog = "ProgramToolboxImageBufferSettingsDialogBox";
inline constexpr int kBufferNumber = 20017;
inline constexpr int kBufferSpin = 20018;
inline constexpr int kBufferDisplayResult = 20019;

// Text String settings.
inline constexpr const char* kTextStringDialog = "ProgramToolboxTextStringDialogBox";
inline constexpr int kTextOutputDate = 14300;
inline constexpr int kTextOutputTime = 14301;
inline constexpr int kTextOutputText = 14302;
inline constexpr int kTextText = 14303;
inline constexpr int kTextOutputVariable = 14304;
inline constexpr int kTextVariableNumber = 14305;
inline constexpr int kTextVariableSpin = 14306;
// This field and its arrow lie outside the dialog's run of 14300 to 14306, so a range test over
// that run would miss both.
inline constexpr int kTextGroupNumber = 3437;
inline constexpr int kTextGroupSpin = 3438;

// Set Numerical & String Variables settings.
inline constexpr const char* kSetVariablesDialog = "ProgramToolboxSetNumericalAndStringVariablesSettingsDialogBox";
// From here to kVarAppendNumericalSpin the numbers run from 14326 to 14378 without a gap, though
// not always in the order of the subject; a new control needs a number outside that run.
inline constexpr int kVarNumerical = 14326;
inline constexpr int kVarString = 14327;
inline constexpr int kVarNumberLabel = 14328;
inline constexpr int kVarNumber = 14329;
inline constexpr int kVarNumberSpin = 14330;
inline constexpr int kVarSetValue = 14331;
inline constexpr int kVarSetDirectly = 14332;
inline constexpr int kVarValueText = 14333;
inline constexpr int kVarFromGroup = 14334;
inline constexpr int kVarGroupLabel = 14335;
inline constexpr int kVarGroup = 14336;
inline constexpr int kVarGroupSpin = 14337;
inline constexpr int kVarDateTime = 14338;
// Date, time and both follow one another here, and 14362 to 14364 repeat that order for appending.
// An offset of 0 to 2 from either first id therefore names the same choice in both.
inline constexpr int kVarDate = 14339;
inline constexpr int kVarTime = 14340;
inline constexpr int kVarBoth = 14341;
inline constexpr int kVarCombine = 14342;
inline constexpr int kVarCombineInclude = 14343;
inline constexpr int kVarCombineDelimiter = 14344;
inline constexpr int kVarFirstLabel = 14345;
inline constexpr int kVarFirst = 14346;
inline constexpr int kVarFirstSpin = 14347;
inline constexpr int kVarWithLabel = 14348;
inline constexpr int kVarSecondLabel = 14349;
inline constexpr int kVarSecond = 14350;
inline constexpr int kVarSecondSpin = 14351;
inline constexpr int kVarAppend = 14352;
inline constexpr int kVarAppendInclude = 14353;
inline constexpr int kVarAppendDelimiter = 14354;
inline constexpr int kVarAppendText = 14355;
inline constexpr int kVarAppendTextEdit = 14356;
inline constexpr int kVarAppendString = 14357;
inline constexpr int kVarAppendStringLabel = 14358;
inline constexpr int kVarAppendStringNumber = 14359;
inline constexpr int kVarAppendStringSpin = 14360;
inline constexpr int kVarAppendDateTime = 14361;
inline constexpr int kVarAppendDate = 14362;
inline constexpr int kVarAppendTime = 14363;
inline constexpr int kVarAppendBoth = 14364;
inline constexpr int kVarClear = 14365;
inline constexpr int kVarSave = 14366;
inline constexpr int kVarSaveLabel = 14367;
inline constexpr int kVarSavePath = 14368;
inline constexpr int kVarSaveBrowse = 14369;
inline constexpr int kVarLoad = 14370;
inline constexpr int kVarLoadLabel = 14371;
inline constexpr int kVarLoadPath = 14372;
inline constexpr int kVarLoadBrowse = 14373;
inline constexpr int kVarIncrement = 14374;
// This choice and its three companions come after the increment, apart from the other append
// controls at 14352 to 14364. Code that treats the append controls as a range has to add 14375 to
// 14378.
inline constexpr int kVarAppendNumerical = 14375;
inline constexpr int kVarAppendNumericalLabel = 14376;
inline constexpr int kVarAppendNumericalNumber = 14377;
inline constexpr int kVarAppendNumericalSpin = 14378;
// Far from the dialog's own run, so it has to be handled by name.
inline constexpr int kVarHelp = 3290;

// Data File settings.
inline constexpr const char* kDataFileDialog = "ProgramToolboxSettingsDataFileDialogBox";
// The numbers 20301 to 20320 are all taken, so a further control of this dialog has to go outside
// them.
inline constexpr int kDfOpen = 20301;
inline constexpr int kDfClose = 20302;
inline constexpr int kDfSendActive = 20303;
inline constexpr int kDfSendAll = 20304;
inline constexpr int kDfGeneric = 20305;
inline constexpr int kDfProLink = 20306;
inline constexpr int kDfFileLabel = 20307;
inline constexpr int kDfFile = 20308;
inline constexpr int kDfBrowseFile = 20309;
inline constexpr int kDfIfExistsLabel = 20310;
inline constexpr int kDfAppend = 20311;
inline constexpr int kDfOverwrite = 20312;
inline constexpr int kDfProLinkLabel = 20313;
inline constexpr int kDfDatabaseLabel = 20314;
inline constexpr int kDfDatabase = 20315;
inline constexpr int kDfBrowseDatabase = 20316;
inline constexpr int kDfModifyFactors = 20317;
inline constexpr int kDfSetupFactors = 20318;
inline constexpr int kDfHelp = 20319;
inline constexpr int kDfOrderNote = 20320;

// Statistics & Data Groups settings.
inline constexpr const char* kStatisticsDialog = "ProgramToolboxStatisticsSettingsDialogBox";
// Seven operations take 3480 to 3486, and an id less 3480 is the operation's index: 3483 is index
// 3, the fourth. Only 3487 to 3489 remain before the statistics begin.
inline constexpr int kStTest = 3480;  // the seven operations follow in their order
// Nine statistics take 3490 to 3498. One number, 3499, is left before kStGroup, so a second added
// statistic would collide with 3500.
inline constexpr int kStStatistic = 3490;  // the nine statistics follow in their order
inline constexpr int kStGroup = 3500;
inline constexpr int kStGroupSpin = 3501;
inline constexpr int kStMinimum = 3502;
inline constexpr int kStMaximum = 3503;
inline constexpr int kStNominal = 3504;
inline constexpr int kStOutput = 3505;
inline constexpr int kStComList = 3506;
inline constexpr int kStLineEnds = 3507;
inline constexpr int kStPathLabel = 3508;
inline constexpr int kStBrowse = 3509;
inline constexpr int kStPath = 3510;
inline constexpr int kStPredefinedName = 3511;
inline constexpr int kStVariableName = 3512;
inline constexpr int kStVariableLabel = 3513;
inline constexpr int kStVariable = 3514;
inline constexpr int kStVariableSpin = 3515;
inline constexpr int kStGroupLabel = 3516;
inline constexpr int kStDdeSettings = 3517;
// The three labels lie 16 above their fields: 3518 for 3502, 3519 for 3503 and 3520 for 3504. They
// are not neighbours, so enabling or greying a limit with its label means naming both ids.
inline constexpr int kStMinimumLabel = 3518;
inline constexpr int kStMaximumLabel = 3519;
inline constexpr int kStNominalLabel = 3520;

// Modify DDE to Excel Settings, opened from the Statistics settings.
inline constexpr const char* kDdeSettingsDialog = "ProgramToolboxStatisticsModifyDDEToExcelSettingsDialogBox";
// Each switch is followed directly by its field, 3524 by 3525. The column and the two rows have an
// arrow as third id, so the switches are 3524, 3526, 3528, 3530, 3533 and 3536, and a loop with
// one fixed stride cannot reach them all.
inline constexpr int kDdeFileSwitch = 3524;
inline constexpr int kDdeFile = 3525;
inline constexpr int kDdeWorkbookSwitch = 3526;
inline constexpr int kDdeWorkbook = 3527;
inline constexpr int kDdeSheetSwitch = 3528;
inline constexpr int kDdeSheet = 3529;
inline constexpr int kDdeColumnSwitch = 3530;
inline constexpr int kDdeColumn = 3531;
inline constexpr int kDdeColumnSpin = 3532;
inline constexpr int kDdeBaseRowSwitch = 3533;
inline constexpr int kDdeBaseRow = 3534;
inline constexpr int kDdeBaseRowSpin = 3535;
inline constexpr int kDdeCurrentRowSwitch = 3536;
inline constexpr int kDdeCurrentRow = 3537;
inline constexpr int kDdeCurrentRowSpin = 3538;
inline constexpr int kDdeBrowse = 3539;

}  // namespace app
