// The Image Thresholding step's run and the painting its preview shares.
#include "imagesteps/thresholding.h"

#include "common/session.h"
#include "display/display.h"
#include "imagesteps/counting.h"
#include "imagesteps/run_hooks.h"
#include "nxr/blob.h"
#include "nxr/calibration.h"
#include "nxr/image.h"
#include "settings/general_preferences.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {

// Segments a region of the program image into objects and background and paints the result into
// that same image. A run goes from the step's stored settings through the blob analysis, which is
// set up and kept on the image, then the erosion or dilation, and last the painting, which draws
// what the analysis found. The settings dialog's preview shares the converters and the painters,
// with its private image as the source and the display as the target. A failure during a run is
// reported and the run goes on.
CnsMorphology ImageThresholding_Morphology(const StepThresholdingSettings& s) {
  return {s.thresholdingSetting1, s.thresholdingSetting2, s.thresholdingSetting3, s.thresholdingSetting4,
          s.thresholdingNeighbourhoodPixels};
}

// The inverse of ImageThresholding_Morphology, so the two must keep the same pairing: settings 1
// and 2 are erosion and its follow-up dilation, 3 and 4 are dilation and its follow-up erosion.
void ImageThresholding_SetMorphology(StepThresholdingSettings& s, const CnsMorphology& m) {
  s.thresholdingSetting1 = m.erodeFirst, s.thresholdingSetting2 = m.includeDilation;
  s.thresholdingSetting3 = m.dilateFirst, s.thresholdingSetting4 = m.includeErosion;
  s.thresholdingNeighbourhoodPixels = m.neighbourhood;
}

ThresholdingColours ImageThresholding_Colours(const StepThresholdingSettings& s) {
  return {{s.overlayColourRed, s.overlayColourGreen, s.overlayColourBlue},
          {s.objectColourRed, s.objectColourGreen, s.objectColourBlue},
          {s.backgroundColourRed, s.backgroundColourGreen, s.backgroundColourBlue},
          s.setObjectColour,
          s.setBackgroundColour};
}

namespace {

// Reads the line parameters first and replaces the colour alone, so width and style survive.
void SetLineColour(ImageBuffer* image, RgbColor colour) {
  int st = 0;
  LineParameters line = NXR_DrawingGetLineParameters(image, &st);
  line.color = colour;
  NXR_DrawingSetLineParameters(image, &line);
}

}  // namespace

int ImageThresholding_PaintRoi(ImageBuffer* image, ImageBuffer* target, const ThresholdingColours& c) {
  int st = 0;
  const LineParameters before = NXR_DrawingGetLineParameters(target, &st);
  SetLineColour(target, c.roi);
  // The indirect call's 1 copies the image into the target before drawing, so the ROI has to be
  // painted before the objects; the other way round the copy would wipe out their fills.
  const int status = target == image ? NXR_BlobAnalysisDrawROI(image) : NXR_BlobAnalysisDrawROIIndirect(image, target, 1);
  NXR_DrawingSetLineParameters(target, &before);
  return status == 0;
}

ThresholdingPaintFailures ImageThresholding_PaintObjects(ImageBuffer* image, ImageBuffer* target,
                                                         const ThresholdingColours& c) {
  ThresholdingPaintFailures failed;
  const DrawingDefaults drawing = GeneralPreferences_Get();
  const bool direct = target == image;
  if (c.setObject) {
    NXR_DrawingSetFillColor(target, &c.object);
    SetLineColour(target, c.object);
    failed.objects = (direct ? NXR_BlobAnalysisDrawAllObjects(image) : NXR_BlobAnalysisDrawAllObjectsIndirect(image, target, 0)) != 0;
    // The line colour goes back to the drawing preference before the background is filled, so the
    // object colour does not carry over into that step.
    SetLineColour(target, drawing.primary.color);
  }
  if (c.setBackground) {
    NXR_DrawingSetFillColor(target, &c.background);
    failed.background =
        (direct ? NXR_BlobAnalysisDrawBackground(image) : NXR_BlobAnalysisDrawBackgroundIndirect(image, target, 0)) != 0;
  }
  if (c.setObject || c.setBackground) NXR_DrawingSetFillColor(target, &drawing.fill);
  return failed;
}

void ProgTbxStep_ExecuteImageThresholding(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const StepThresholdingSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.thresholding;
  ImageBuffer* p = ProgTbx_ProgramImage();
  int rois[1][4] = {{s.regionLeft, s.regionTop, s.regionRight, s.regionBottom}};
  ProgTbxStep_RegisterRois(index, rois, 1);
  // Built from the array after it has been registered, in the order left, top, right, bottom.
  const ROI roi{rois[0][0], rois[0][1], rois[0][2], rois[0][3]};
  auto check = [](int status, const char* text) {
    if (status != 0) ProgTbx_ReportStepError(text);
  };
  check(NXR_BlobAnalysisSetROI(p, &roi), "Error setting the Image Thresholding Region Of Interest.");
  check(NXR_BlobAnalysisSetThresholds(p, {static_cast<float>(s.lowerThreshold), static_cast<float>(s.upperThreshold)}),
        "Error setting the Image Thresholding thresholds.");
  check(NXR_BlobAnalysisSetLimitBinSizeFlag(p, s.objectAreaLimitsEnabled ? 1 : 0),
        "Error setting the Image Thresholding bin size flag.");
  if (s.objectAreaLimitsEnabled) {
    int st = 0;
    // Stored areas are independent of the display unit; the squared length factor converts them.
    // With a factor of 1000, a stored 0.000002 becomes a limit of 2.
    const float c = NXR_GetLinearUnitsCoefficient(p, &st);
    check(st, "Error getting linear units coefficient.");
    check(NXR_BlobAnalysisSetBinSize(p, {s.minimumObjectArea * c * c, s.maximumObjectArea * c * c}),
          "Error setting the Image Thresholding bin sizes.");
  }
  const BorderRemovalFlags borders{s.removeObjectsTouchingLeftBorder, s.removeObjectsTouchingRightBorder,
                                   s.removeObjectsTouchingTopBorder, s.removeObjectsTouchingBottomBorder};
  check(NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(p, &borders),
        "Error setting the flag to indicate if the objects\ntouching the various borders should be removed.");
  check(NXR_BlobAnalysisSetGrayscaleVar(p, s.regionChannel), "Error setting the Image Thresholding grayscale variable.");
  check(NXR_BlobAnalysisFindObjects(p), "Error carrying out the Image Thresholding calculations.");
  // Reworks the objects just found, so it belongs between the search and the painting.
  CountingAndSizing_Morph(p, ImageThresholding_Morphology(s), "Image Thresholding",
                          [](const char* text) { ProgTbx_ReportStepError(text); });
  const ThresholdingColours colours = ImageThresholding_Colours(s);
  // Painting starts only after the search, so the outline and fills cannot change the pixels being
  // segmented; steps that use the program image later do see them.
  if (!ImageThresholding_PaintRoi(p, p, colours)) ProgTbx_ReportStepError("Error drawing the Image Thresholding Region Of Interest.");
  const ThresholdingPaintFailures failed = ImageThresholding_PaintObjects(p, p, colours);
  if (failed.objects) ProgTbx_ReportStepError("Image Thresholding error: error drawing the objects.");
  if (failed.background) ProgTbx_ReportStepError("Image Thresholding error: error drawing the background.");
  // The program image is painted either way; this setting decides only whether the result is also
  // copied to the current image and shown.
  if (!s.displayResult) return;
  check(NXR_CopyImage(App_CurrentImage(), p), "Error copying image.");
  Display_LayoutImageView(0, 0);
  Display_RefreshImage();
}

}  // namespace app
