// Placeholder bodies: the image-analysis steps' hooks, until they are built.
#include "imagesteps/step_hooks.h"

namespace app {

int ProgTbxStep_OcrMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_ColorVerificationMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_ImageManipulationMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_SmartCaptureMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_CountingAndSizingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_AlignmentMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_FbPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_FastFbPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_NgcPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_InvariantPatternMatchingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_1DBarcodeMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_2DBarcodeMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing
int ProgTbxStep_ImageThresholdingMouseHook(plat::Window*, unsigned, plat::WParam, plat::LParam) { return 0; }  // placeholder: consumes nothing

}  // namespace app
