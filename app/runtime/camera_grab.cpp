#include "runtime/camera_grab.h"

#include <atomic>

#include "acquisition/acquisition.h"
#include "cad/dxf_overlay.h"
#include "cad/live_image_overlay.h"
#include "common/session.h"
#include "display/display.h"
#include "nxr/image.h"
#include "runtime/options.h"
#include "runtime/program_image.h"
#include "runtime/run_state.h"
#include "runtime/step_errors.h"
#include "settings/general_preferences.h"
#include "settings/units.h"

namespace app {
namespace {

std::atomic<int> gCaptureStepNumber{0};

void Error(const char* text) { ProgTbx_ReportStepError(text); }



// Brings the current image to the camera's size: a new image in the
// camera's format, with the drawing defaults and the calibration, and a
// program image rebuilt for it.
int FitCurrentImageToCamera() {
  int sw = 0, sh = 0;
  const int cw = Acquisition_GetImageWidth(&sw), ch = Acquisition_GetImageHeight(&sh);
  ImageBuffer* current = App_CurrentImage();
  if (current != nullptr && sw == 0 && sh == 0 && ProgTbx_ImageSize(current) == ProgTbxImageSize{cw, ch}) return 1;
  int status = 0;
  ImageBuffer* image = Acquisition_CreateCompatibleImage(&status);
  if (image == nullptr || status != 0) {
    if (image != nullptr) NXR_DestroyImageBuffer(image);
    Error("Error creating compatible image buffer.");
    return 0;
  }
  GeneralPreferences_ReplaceCurrentImage(image);
  if (Units_ApplyScaleAndUnitsToImage(image) != 0) {
    Error("Error setting calibration parameters.");
    return 0;
  }
  if (ProgTbx_CreateStepStructures(0) != 0) {
    Error("Error creating compatible structure");
    return 0;
  }
  Display_LayoutImageView(0, 1);
  return 1;
}

// The frame into the program image as the program's capture option says.
// Outside a run the live-stream and on-command options take nothing: the
// camera was not set up for them.
int GrabIntoProgramImage() {
  ImageBuffer* program = ProgTbx_ProgramImage();
  const int option = ProgTbx_Options().captureMode;
  const int prepared = ProgTbx_IsCameraPrepared();
  if (option == 0 && prepared && Acquisition_GrabLiveVideoFrame(program) != 0) {
    Error("Error capturing an image from the live video stream");
    return 0;
  }
  if (option == 1 && prepared && Acquisition_GrabSingleFrame(program) != 0) {
    Error("Error carrying out the \"on command\" image capture.");
    return 0;
  }
  if (option != 0 && option != 1 && Acquisition_GrabSingleFrame(program) != 0) {
    Error("Error grabbing single image.");
    return 0;
  }
  return 1;
}

}  // namespace

void ProgTbxStep_DrawCaptureOverlays(ImageBuffer* image, int index) {
  if (ProgTbx_GetRunState() == kRunRunning) gCaptureStepNumber.store(index);
  LiveImageOverlay_DrawOverlays(image);
}

int ProgTbxStep_GetCaptureStepNumber() { return gCaptureStepNumber.load(); }

int ProgTbxStep_CaptureCameraImage(int redraw, int addOverlay, int index) {
  if (!FitCurrentImageToCamera()) return 0;
  if (!GrabIntoProgramImage()) return 0;
  ProgTbx_RecordProgramAxisPositions();
  if (NXR_CopyImage(App_CurrentImage(), ProgTbx_ProgramImage()) != 0) {
    Error("Error copying image.");
    return 0;
  }
  if (addOverlay == 1) {
    DXFOverlay_RequestResultOutput();
    ProgTbxStep_DrawCaptureOverlays(App_CurrentImage(), index);
  }
  if (redraw == 1) Display_RefreshImage();
  return 1;
}

}  // namespace app
