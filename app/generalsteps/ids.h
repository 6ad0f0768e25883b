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

}  // namespace app
