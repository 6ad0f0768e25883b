// Dialog and menu templates of the image step kinds, file by file.
#include "imagesteps/templates.h"

namespace app {

void ImageSteps_RegisterTemplates() {
  ImageSteps_RegisterAlignTemplates();
  ImageSteps_RegisterBarcodeTemplates();
  ImageSteps_RegisterCaptureTemplates();
  ImageSteps_RegisterColorTemplates();
  ImageSteps_RegisterCountingTemplates();
  ImageSteps_RegisterImageOverlayTemplates();
  ImageSteps_RegisterInvariantTemplates();
  ImageSteps_RegisterManipulationTemplates();
  ImageSteps_RegisterOcrTemplates();
  ImageSteps_RegisterOcrRuntimeTemplates();
  ImageSteps_RegisterPatternTemplates();
  ImageSteps_RegisterProcessingTemplates();
  ImageSteps_RegisterSmartCaptureTemplates();
  ImageSteps_RegisterThresholdingTemplates();
}

}  // namespace app
