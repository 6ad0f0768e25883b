// The image file commands (open and save BMP, JPEG, TIFF), the clipboard,
// image information, the field-of-view zero offsets and the custom colours
// every colour chooser shares.
//
// GUI thread, except the zero offsets, which measurement output and the
// live overlay read from their own threads.
#pragma once

#include <string>

#include "nxr/types.h"
#include "platform/commondlg.h"
#include "platform/window.h"

namespace app {

void App_OpenImageFileDialog();
// 1 when the file became the current image, else 0 (the reason shown).
int App_OpenImageFile(plat::Window* owner, const std::string& path);
int App_SaveImageAs();
void App_CopyImageToClipboard(plat::Window* window);
void App_PasteImageFromClipboard(plat::Window* window);
void App_ShowImageInfoDialog();
void App_ShowFovZeroOffsetsDialog();

// The name a typed path gets: unchanged when its extension is one of the
// image kinds, else with the extension of the chosen filter (1-based).
std::string ImageCmds_WithFilterExtension(const std::string& path, int filterIndex);

// Names are case-sensitive here: a typed name got the filter's extension in
// upper case, so a file saved by another program as "part.tif" would be
// missed. Such a file is taken when the upper-case one does not exist.
std::string ImageCmds_ExistingSpelling(const std::string& path);

// The image folder the dialogs start in and the filter they show first.
std::string ImageCmds_RememberedFolder();
void ImageCmds_SetRememberedFolder(const std::string& folder);
int ImageCmds_RememberedFilterIndex();

// Applies the current calibration and units to a freshly opened image;
// registered by the measurement subsystem, which sits above this one.
void ImageCmds_SetCalibrationApplier(void (*apply)(ImageBuffer* image));

// ---- field-of-view zero offsets, in pixels ------------------------------------
void App_GetFovZeroOffsets(float* x, float* y);
void App_SetFovZeroOffsets(float x, float y);

// ---- custom colours of the colour choosers (0x00BBGGRR) ----------------------
void App_InitCustomColors();
plat::CustomColors& App_CustomColors();
// The colour chooser started from `colour`, fully open, with the custom
// colours; true when the user chose one (written into `colour`).
bool App_ChooseColour(plat::Window* owner, RgbColor* colour);

}  // namespace app
