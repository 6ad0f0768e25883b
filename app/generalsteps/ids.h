// Dialog templates of the general steps and their controls.
#pragma once

namespace app {

// Save Image to Disk settings.
inline constexpr const char* kSaveImageDialog = "SaveImageToDiskDialogBox";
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
inline constexpr int kTextGroupNumber = 3437;
inline constexpr int kTextGroupSpin = 3438;

// Set Numerical & String Variables settings.
inline constexpr const char* kSetVariablesDialog = "ProgramToolboxSetNumericalAndStringVariablesSettingsDialogBox";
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
inline constexpr int kVarAppendNumerical = 14375;
inline constexpr int kVarAppendNumericalLabel = 14376;
inline constexpr int kVarAppendNumericalNumber = 14377;
inline constexpr int kVarAppendNumericalSpin = 14378;
inline constexpr int kVarHelp = 3290;

}  // namespace app
