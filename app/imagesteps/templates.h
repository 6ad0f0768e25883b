// Dialog and menu templates of the image step kinds. The program registers them
// at start-up, before any window opens, rather than when its library loads: a
// library that a test links but calls nothing in may never be loaded.
#pragma once

namespace app {

// Registers them all (App_RegisterResources calls it at start-up).
void ImageSteps_RegisterTemplates();

// Each file's own.
void ImageSteps_RegisterAlignTemplates();  // align_dialog.cpp
void ImageSteps_RegisterBarcodeTemplates();  // barcode_dialogs.cpp
void ImageSteps_RegisterCaptureTemplates();  // capture_dialog.cpp
void ImageSteps_RegisterColorTemplates();  // color_dialog.cpp
void ImageSteps_RegisterCountingTemplates();  // counting_templates.cpp
void ImageSteps_RegisterImageOverlayTemplates();  // image_overlay_dialog.cpp
void ImageSteps_RegisterInvariantTemplates();  // invariant_dialog.cpp
void ImageSteps_RegisterManipulationTemplates();  // manipulation_dialog.cpp
void ImageSteps_RegisterOcrTemplates();  // ocr_dialog.cpp
void ImageSteps_RegisterOcrRuntimeTemplates();  // ocr_runtime_dialogs.cpp
void ImageSteps_RegisterPatternTemplates();  // pattern_dialog.cpp
void ImageSteps_RegisterProcessingTemplates();  // processing_dialog.cpp
void ImageSteps_RegisterSmartCaptureTemplates();  // smart_capture_dialog.cpp
void ImageSteps_RegisterThresholdingTemplates();  // thresholding_dialog.cpp

}  // namespace app
