// The Cable X-Section page's thresholding preview: on every redraw of the
// main image while the sheet shows a cable code, the blob analysis of the
// current ROI of a copy of the main image, every object painted over the
// image being drawn. The copy, with its own blob-analysis Structure, lives
// from the first preview until the sheet ends. GUI thread.
#include <array>

#include "common/msgbox.h"
#include "common/session.h"
#include "measstep/cable_page.h"
#include "measstep/edit_modes.h"
#include "measstep/measstep.h"
#include "measstep/page_markers.h"
#include "measstep/sheet.h"
#include "nxr/blob.h"
#include "nxr/image.h"

namespace app {
namespace {

ImageBuffer* gPreview = nullptr;

void Error(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", 0); }

// The copy brought up to date with the main image; false (reported) when it
// could not be.
bool CopyMainImage(plat::Window* owner, ImageBuffer* main) {
  int status = 0;
  if (gPreview && NXR_GetImageWidth(gPreview, &status) == NXR_GetImageWidth(main, &status) &&
      NXR_GetImageHeight(gPreview, &status) == NXR_GetImageHeight(main, &status)) {
    if (NXR_CopyImage(gPreview, main) == 0) return true;
    Error(owner, "Error copying image data.");
    return false;
  }
  ProgTbxMeas_DestroyCablePreviewImage(owner);
  status = 0;
  ImageBuffer* copy = NXR_CreateCompatibleImageBuffer(main, &status);
  if (!copy || status != 0) {
    if (copy) NXR_DestroyImageBuffer(copy);
    Error(owner, "Error creating compatible image buffer.");
    return false;
  }
  gPreview = copy;
  if (NXR_CopyImage(gPreview, main) == 0) return true;
  Error(owner, "Error copying image.");
  return false;
}

}  // namespace

void ProgTbxMeas_DrawCablePreview(plat::Window* owner, ImageBuffer* target) {
  if (ProgTbxMeas_IsSegmentPlacing()) return;
  ImageBuffer* main = App_CurrentImage();
  if (!main || !CopyMainImage(owner, main)) return;
  int status = 0;
  if (NXR_BlobAnalysisIsStructurePresent(gPreview, &status) != 1 && NXR_BlobAnalysisCreateStructure(gPreview) != 0) {
    Error(owner, "Error creating blob analysis structure.");
    return;
  }
  const std::array<int, 4> current = ProgTbxMeas_GetCurrentROIRectangle();
  const ROI roi{current[0], current[1], current[2], current[3]};
  if (ProgTbxMeas_IsROIEditing()) {
    NXR_BlobAnalysisSetROI(gPreview, &roi);
    return;
  }
  if (ProgTbxMeas_CablePreviewFlag() != 1) return;
  // The limits as they stand on the page: a value the library refuses
  // (outside 0..255, or lower above upper) paints nothing, silently.
  const CableSettings& cable = ProgTbxMeas_SheetCable();
  const BorderRemovalFlags keepAll{0, 0, 0, 0};
  if (ProgTbxMeas_ApplyCalibrationToImage(gPreview) != 0 || NXR_BlobAnalysisSetROI(gPreview, &roi) != 0 ||
      NXR_BlobAnalysisSetThresholds(gPreview, {static_cast<float>(cable.lower), static_cast<float>(cable.upper)}) != 0 ||
      NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(gPreview, &keepAll) != 0 ||
      NXR_BlobAnalysisSetLimitBinSizeFlag(gPreview, 0) != 0)
    return;
  if (NXR_BlobAnalysisSetGrayscaleVar(gPreview, 3) != 0 || NXR_BlobAnalysisFindObjects(gPreview) != 0) return;
  if (NXR_BlobAnalysisDrawAllObjectsIndirect(gPreview, target, 0) != 0)
    Error(owner, "Error displaying the results of the blob analysis calculations.");
}

void ProgTbxMeas_DestroyCablePreviewImage(plat::Window* owner) {
  if (!gPreview) return;
  const int status = NXR_DestroyImageBuffer(gPreview);
  gPreview = nullptr;
  if (status != 0) Error(owner, "Error destroying image buffer.");
}

}  // namespace app
