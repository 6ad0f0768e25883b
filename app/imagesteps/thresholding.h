// The Image Thresholding step (kind 31): it segments one channel of its
// ROI on the program image and paints the result into the program image
// itself, for every later step: the ROI outline in its colour, the objects
// and the background filled in theirs. It judges nothing.
#pragma once

#include "imagesteps/counting_fields.h"
#include "nxr/drawing.h"
#include "runtime/step_settings.h"

namespace app {

struct StepPreview;

// Template name and control ids of its settings dialog.
inline constexpr const char* kThresholdingDialog = "ProgramToolboxImageThresholdingSettingsDialogBox";
enum ThresholdingDialogId : int {
  kThLeft = 9000,  // then right, bottom, top; their spins 9004-9007
  kThLeftSpin = 9004,
  kThSet = 9008,
  kThRegistration = 9009,
  kThChannelFirst = 9010,  // Luminance, Red, Green, Blue, Intensity, Hue, Saturation
  kThChannelLast = 9016,
  kThUpper = 9017,
  kThUpperSpin = 9018,
  kThLower = 9019,
  kThLowerSpin = 9020,
  kThLimitArea = 9021,
  kThLowerAreaLabel = 9022,
  kThLowerArea = 9023,
  kThUpperAreaLabel = 9024,
  kThUpperArea = 9025,
  kThBorderLeft = 9026,  // then right, bottom, top
  kThErode = 9030,
  kThIncludeDilation = 9031,
  kThDilate = 9032,
  kThIncludeErosion = 9033,
  kThNeighbourhoodLabel = 9034,
  kThNeighbourhood = 9035,
  kThNeighbourhoodSpin = 9036,
  kThDisplayResult = 9037,
  kThPreview = 9038,
  kThSetObjectColour = 9040,
  kThObjectColour = 9041,
  kThSetBackgroundColour = 9042,
  kThBackgroundColour = 9043,
  kThRoiColour = 9045,
  kThHelp = 3290,
};

CnsMorphology ImageThresholding_Morphology(const StepThresholdingSettings& s);
void ImageThresholding_SetMorphology(StepThresholdingSettings& s, const CnsMorphology& m);

// The colours of the painting: ROI outline, objects, background.
struct ThresholdingColours {
  RgbColor roi, object, background;
  int setObject, setBackground;
};
ThresholdingColours ImageThresholding_Colours(const StepThresholdingSettings& s);

// Draws the ROI of `image`'s blob analysis into `target` in the ROI colour
// (copying `image` first when `target` is another image); the target's line
// keeps its width and style and gets its colour back. 1 on success.
int ImageThresholding_PaintRoi(ImageBuffer* image, ImageBuffer* target, const ThresholdingColours& c);
// Fills the objects and the background that `c` asks for into `target`
// (the image itself, or another without copying); then the target's line
// and fill colours are the drawing settings'. Which of the two failed.
struct ThresholdingPaintFailures {
  bool objects = false, background = false;
};
ThresholdingPaintFailures ImageThresholding_PaintObjects(ImageBuffer* image, ImageBuffer* target,
                                                         const ThresholdingColours& c);

int ProgTbxStep_IsImageThresholdingDialogOpen();
void ProgTbxStep_DrawImageThresholdingPreview(ImageBuffer* display);
StepPreview ProgTbxStep_ImageThresholdingPreview();

}  // namespace app
