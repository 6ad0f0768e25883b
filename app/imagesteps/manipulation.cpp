// The Image Manipulation step as a run meets it: flips and the interlace
// correction change the program image; turns and the cut-out bring an
// image of another size, which becomes the current image and the program
// image of every later step; the text goes into the current image only.
#include <string>

#include "common/session.h"
#include "common/textconv.h"
#include "display/display.h"
#include "imagesteps/manipulation_ops.h"
#include "imagesteps/run_hooks.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/overlay.h"
#include "nxr/transforms.h"
#include "settings/general_preferences.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_record.h"
#include "variables/variables.h"

namespace app {
namespace {

// String variables are numbered from 1, so 1 to 20 are valid and 0 is not.
constexpr int kStringVariables = 20;
// Counts bytes of UTF-8, not characters: 255 plain letters fit, but only 85 euro signs at three
// bytes each.
constexpr size_t kTextBytes = 255;  // and the terminator

// The image a step brought becomes the current image with the drawing
// defaults' line (and for a quarter turn clockwise also fill) settings;
// the program image and the steps' structures are made anew from it.
void TakeNewImage(ImageBuffer* image, bool withFill, int displayResult) {
  const DrawingDefaults defaults = GeneralPreferences_Get();
  // The line and fill settings belong to an image buffer, so a new image needs them set again
  // before it takes over as the current one.
  NXR_DrawingSetLineParameters(image, &defaults.primary);
  if (withFill) NXR_DrawingSetFillColor(image, &defaults.fill);
  // From here on the image is the application's current image; the callers, Turn and CutOut,
  // neither use nor destroy it afterwards.
  App_ReplaceCurrentImage(image);
  if (ProgTbx_CreateStepStructures(0) != 0) {
    ProgTbx_ReportStepError("Error creating compatible structure");
    return;
  }
  // The view is laid out anew before the refresh because the image may have another size. After a
  // structure error this point is not reached.
  if (displayResult) {
    Display_LayoutImageView(0, 1);
    Display_RefreshImage();
  }
}

void Flip(int operation, ImageBuffer* program, int displayResult) {
  // A flip works in the program image itself; this pointer only fills the parameter through which
  // Turn receives its new image.
  ImageBuffer* none = nullptr;
  if (ImageManipulation_Apply(operation, program, &none) != 0) ProgTbx_ReportStepError("Error flipping image.");
  if (displayResult) {
    // The current image takes over the flipped pixels only when the result is to be displayed.
    NXR_CopyImage(App_CurrentImage(), program);
    Display_RefreshImage();
  }
}

void Turn(int operation, ImageBuffer* program, int displayResult) {
  ImageBuffer* turned = nullptr;
  if (ImageManipulation_Apply(operation, program, &turned) != 0) {
    ProgTbx_ReportStepError(operation == kImRotateCounterClockwise ? "Error rotating image counter-clockwise."
                                                                   : "Error rotating image clockwise.");
    // With no new image to take over, the current image and the structures stay as they were.
    return;
  }
  TakeNewImage(turned, operation == kImRotateClockwise, displayResult);
}

void CorrectInterlace(const StepManipulationSettings& s, ImageBuffer* program) {
  int status = 0;
  switch (s.interlaceMethod) {
    case 0: status = NXR_InterlaceOffsetCorrectionByLineDuplication(program); break;
    case 1: status = NXR_InterlaceOffsetCorrectionInPlace(program, s.evenLineOffset); break;
    // A selector of 1 is passed as 1 and anything else becomes 2, so 0 or 7 from a program file
    // still gives a defined method.
    case 2: status = NXR_InterlaceOffsetCorrectionByInterpolation(program, s.interpolationSelector == 1 ? 1 : 2); break;
    // An unknown method leaves status at 0: the program image is not corrected, but the copy and
    // refresh below still run.
    default: break;
  }
  if (status != 0) {
    ProgTbx_ReportStepError("Error carrying out interlace offset correction.");
    return;
  }
  // Unlike a flip, the correction is copied to the current image whether or not the result is
  // displayed.
  if (NXR_CopyImage(App_CurrentImage(), program) != 0) ProgTbx_ReportStepError("Error copying image data.");
  if (s.displayResult) Display_RefreshImage();
}

// Gathers the step's separately stored font, colour and alignment fields into the one structure
// that NXR_DrawingSetFont takes.
DrawingFont TextStyle(const StepManipulationSettings& s) {
  DrawingFont style;
  plat::LogFont& f = style.font;
  f.height = s.font.height, f.width = s.font.width, f.escapement = s.font.escapement;
  f.orientation = s.font.orientation, f.weight = s.font.weight;
  f.italic = s.font.italic, f.underline = s.font.underline, f.strikeOut = s.font.strikeOut;
  f.charSet = s.font.charSet, f.outPrecision = s.font.outPrecision, f.clipPrecision = s.font.clipPrecision;
  f.quality = s.font.quality, f.pitchAndFamily = s.font.pitchAndFamily;
  s.font.faceName.copy(f.faceName, sizeof f.faceName - 1);
  style.textColor = {s.textColourRed, s.textColourGreen, s.textColourBlue};
  style.textAlignment = s.textAlignment;
  return style;
}

void WriteText(const StepManipulationSettings& s) {
  // The number may come from a file: a variable that does not exist is
  // refused as the dialog would.
  if (s.textStringVariableNumber < 1 || s.textStringVariableNumber > kStringVariables) {
    ProgTbx_ReportStepError("Invalid String Variable number");
    return;
  }
  const std::string text = CutText(Utf16ToUtf8(StringVariables_Get(s.textStringVariableNumber)), kTextBytes);
  ImageBuffer* image = App_CurrentImage();
  const DrawingFont style = TextStyle(s);
  if (NXR_DrawingSetFont(image, &style) != 0) ProgTbx_ReportStepError("Error setting font.");
  plat::Size extent{};
  // The text is measured after the font is set, since its extent depends on the font; the position
  // below is worked out from that extent and the image size.
  NXR_DrawingGetTextExtents(App_MainWindow(), image, text.c_str(), &extent);
  int st = 0;
  const int w = NXR_GetImageWidth(image, &st), h = NXR_GetImageHeight(image, &st);
  const NXR_POINT_2Di at = ImageManipulation_TextPoint(s.textPositionSelector, extent, w, h);
  if (NXR_DrawText(image, at, text.c_str()) != 0) ProgTbx_ReportStepError("Error drawing text.");
  if (s.displayResult) {
    Display_LayoutImageView(0, 1);
    Display_RefreshImage();
  }
}

void CutOut(const StepManipulationSettings& s, ImageBuffer* program) {
  // Only the value 1 cuts from the image on display; any other value cuts from the program image.
  ImageBuffer* source = s.applyImageDisplayed == 1 ? App_CurrentImage() : program;
  const ROI roi{s.applyRegionLeft, s.applyRegionTop, s.applyRegionRight, s.applyRegionBottom};
  int status = 0;
  ImageBuffer* part = NXR_CutoutImagePortion(source, roi, &status);
  if (part == nullptr || status != 0) {
    // A buffer can come back together with an error status. It has not been handed on yet, so it
    // must be destroyed here or it would leak.
    if (part != nullptr) NXR_DestroyImageBuffer(part);
    ProgTbx_ReportStepError("Error cutting out image portion.");
    return;
  }
  TakeNewImage(part, false, s.displayResult);
}

}  // namespace

void ProgTbxStep_ExecuteImageManipulation(int index) {
  // An index outside the step table is ignored without a step error. The test is against the table
  // size, not the program's step count.
  if (index < 0 || index >= kMaxSteps) return;
  const StepManipulationSettings& s = ProgTbx_Program().steps[static_cast<size_t>(index)].settings.manipulation;
  ImageBuffer* program = ProgTbx_ProgramImage();
  switch (s.imageManipulationOperationSelector) {
    case kImFlipTopToBottom:
    case kImFlipLeftToRight: Flip(s.imageManipulationOperationSelector, program, s.displayResult); break;
    case kImRotateClockwise:
    case kImRotate180:
    case kImRotateCounterClockwise: Turn(s.imageManipulationOperationSelector, program, s.displayResult); break;
    case kImInterlaceCorrection: CorrectInterlace(s, program); break;
    // Takes no program image, because the text is drawn into the current image only.
    case kImWriteText: WriteText(s); break;
    case kImCutout: CutOut(s, program); break;
    // An operation number that matches none of the cases leaves both images alone and reports
    // nothing.
    default: break;
  }
}

}  // namespace app
