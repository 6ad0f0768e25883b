// The image-analysis steps of the Program Toolbox as the main window meets them:
// their settings dialogs, the mouse hooks of those dialogs, which edit
// regions on the main image, and the requests a running step sends to the
// GUI thread. The Image Overlay step's dialog is in image_overlay_step.h.
#pragma once

#include "platform/window.h"

namespace app {

int ProgTbxStep_OcrMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_ColorVerificationMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_ImageManipulationMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_SmartCaptureMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_CountingAndSizingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_AlignmentMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_FbPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_FastFbPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_NgcPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_InvariantPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_1DBarcodeMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_2DBarcodeMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);
int ProgTbxStep_ImageThresholdingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam);


// The kinds' settings dialogs, opened by the kind selector with the current
// step; each posts the selector OK (1) or Cancel (2) when it ends.
int ProgTbxStep_ShowCaptureSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowAlignmentSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowImageProcessingSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowOcrSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowFbPatternMatchingSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowNgcPatternMatchingSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowColorVerificationSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowImageManipulationSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowCountingAndSizingSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowFastFbPatternMatchingSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_Show1DBarcodeSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_Show2DBarcodeSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowImageThresholdingSettings(plat::Instance instance, plat::Window* owner);
int ProgTbxStep_ShowInvariantPatternMatchingSettings(plat::Instance instance, plat::Window* owner);

}  // namespace app
