// The 1D barcode structure: creation, destruction, duplication, the common
// tool-structure operations, the parameters, PrepareCalculations, the
// location getters and the drawing of the scan lines.
#include <memory>
#include <new>

#include "nxr/analysis/barcode1d/barcode1d_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/library.h"
#include "nxr/draw/canvas.h"
#include "nxr/draw/primitives.h"
#include "nxr/kernels/gradient.h"

namespace nxr::barcode1d {
namespace {

// The shared tool code handles the structure as a void pointer; this accessor and the next, listed
// in kBarcode1DFamily, give it the fields it works on. The pointer must come from a 1D barcode
// slot, since the cast is unchecked.
nxr::RoiRecord& RoiOf(void* s) { return static_cast<BarCode1DStructure*>(s)->roi; }
int& GrayscaleVariableOf(void* s) {
  return static_cast<BarCode1DStructure*>(s)->grayscaleVariable;
}

// Detaches the structure and deletes it through its concrete type, which is needed for the
// destructor to run. Create and Duplicate ignore the status, because an empty slot suits them as
// well.
int Destroy(ImageBuffer* image) {
  if (image == nullptr) return NXR_NULL_IMAGE;
  const ToolSlot& slot = image->slots[kBarcode1D];
  if (slot.present != 1 || slot.structure == nullptr) return NXR_NO_BARCODE_1D;
  delete static_cast<BarCode1DStructure*>(nxr::DetachStructure(image, kBarcode1D));
  return NXR_OK;
}

// A fresh structure with its three planes and the magnitude's block bounds, or null when memory runs out:
// nothing half-built ever reaches the slot.
std::unique_ptr<BarCode1DStructure> MakeStructure(const ImageBuffer& image) {
  std::unique_ptr<BarCode1DStructure> tool(new (std::nothrow) BarCode1DStructure());
  if (!tool) return nullptr;
  // Widening before the multiplication avoids overflow in int: 50000 x 50000 is 2.5 billion
  // pixels, more than a 32-bit int holds.
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  try {
    tool->grey.assign(pixels, 0.0f);
    tool->magnitude.assign(pixels, 0.0f);
    tool->direction.assign(pixels, 0.0f);
    tool->magnitudeBlockBounds.assign(
        static_cast<std::size_t>(image.height) * nxr::GradientBlocksPerRow(image.width), 0.0f);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return tool;
}

// Copies first and replaces second: the destination's own structure is destroyed after the copy
// has succeeded, so running out of memory leaves the destination as it was. Planes, parameters,
// location and scan lines are carried along.
int Duplicate(ImageBuffer* destination, const ImageBuffer* source) {
  if (destination == nullptr || source == nullptr) return NXR_NULL_IMAGE;
  const ToolSlot& slot = source->slots[kBarcode1D];
  if (slot.present != 1 || slot.structure == nullptr) return NXR_NO_BARCODE_1D;
  // The planes are indexed with the width and height of the image they hang on, so a structure
  // does not fit an image of another size.
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  if (destination == source) return NXR_OK;
  std::unique_ptr<BarCode1DStructure> copy(new (std::nothrow) BarCode1DStructure());
  if (!copy) return NXR_OUT_OF_MEMORY;
  try {
    *copy = *static_cast<const BarCode1DStructure*>(slot.structure);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  Destroy(destination);
  nxr::AttachStructure(destination, kBarcode1D, copy.release());
  return NXR_OK;
}

// The variable exists for its initialiser, which registers the family's Destroy and Duplicate
// during static initialisation.
const bool registered = RegisterToolFamily(kBarcode1D, {NXR_NO_BARCODE_1D, Destroy, Duplicate});

// NaN fails both comparisons and so is rejected.
bool InUnitRange(float v) { return v >= 0.0f && v <= 1.0f; }

// The unsigned casts test both ends of a range at once: -1 becomes a huge number and fails. The
// limits follow the code that uses the values, such as cases 0 to 4 in the smoothing and
// derivative switches and modes 0 and 1 in ScanLobes. scanLines is tested by the caller, which has
// a separate status for it.
bool ValidCalculationParams(const BarCode1DCalculationParams& p) {
  return static_cast<unsigned>(p.gradientOperator) <= 3u && InUnitRange(p.minimumEdgeMagnitude) &&
         p.orientationBins >= 10 && p.minimumEdgeRuns >= 2 && p.quietZoneFactor >= 1.1f &&
         InUnitRange(p.heightFraction) && static_cast<unsigned>(p.sampling) <= 1u &&
         static_cast<unsigned>(p.smoothingKernel) <= 4u &&
         static_cast<unsigned>(p.derivativeKernel) <= 4u && InUnitRange(p.lobeThreshold) &&
         static_cast<unsigned>(p.edgePositionMode) <= 1u && p.thresholdZones >= 1 &&
         p.thresholdZones <= 5;
}

// Draws the decoded stretches of the source's lines into destination.
int DrawSegments(const BarCode1DStructure& tool, ImageBuffer* destination) {
  draw::Canvas canvas(destination);
  for (std::size_t i = 0; i < tool.segments.size(); ++i) {
    // Mode 1 skips lines that did not decode; mode 0 draws those too, at full length, since
    // ReadBarcode leaves their segments equal to the scan lines. Indexing success relies on
    // linesMade, which both callers check first.
    if (tool.drawingMode == 1 && tool.success[i] != 1) continue;
    const ScanLine& s = tool.segments[i];
    DrawLineSegment(canvas.dc(), draw::Trunc(s.x1), draw::DeviceRow(destination, draw::Trunc(s.y1)),
                    draw::Trunc(s.x2), draw::DeviceRow(destination, draw::Trunc(s.y2)), true);
  }
  return NXR_OK;
}

}  // namespace

// Tells the shared tool functions which slot to use, which status reports a missing structure and
// how to reach the fields. The ROI and grayscale functions below just pass it on.
const nxr::ToolFamilyAccess kBarcode1DFamily{kBarcode1D, NXR_NO_BARCODE_1D, RoiOf,
                                                  GrayscaleVariableOf, nullptr};

}  // namespace nxr::barcode1d

using nxr::barcode1d::BarCode1DStructure;
using nxr::barcode1d::FindTool;
using nxr::barcode1d::kBarcode1DFamily;

// The new structure is complete before the old one is destroyed, so a failed allocation leaves the
// image with what it had. release() passes ownership to the slot, and Destroy deletes the
// structure later.
int NXR_1DBarCodeCreateStructure(ImageBuffer* image) try {
  if (const int status = nxr::CheckImage(image)) return status;
  auto tool = nxr::barcode1d::MakeStructure(*image);
  if (!tool) return NXR_OUT_OF_MEMORY;
  // A structure left on the slot would otherwise be lost.
  nxr::barcode1d::Destroy(image);
  nxr::AttachStructure(image, nxr::kBarcode1D, tool.release());
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodeDestroyStructure(ImageBuffer* image) try {
  BarCode1DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  return nxr::barcode1d::Destroy(image);
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodeDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  // Duplicate tests pointers, slots and sizes but not the library's state, so that is asked here
  // first.
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  return nxr::barcode1d::Duplicate(destination, source);
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodeIsStructurePresent(ImageBuffer* image, int* status) try {
  return nxr::IsStructurePresent(image, nxr::kBarcode1D, status);
} NXR_CATCH_INTO(status)
int NXR_1DBarCodeClearROI(ImageBuffer* image) try {
  return nxr::ClearRoi(image, kBarcode1DFamily);
} NXR_CATCH_AS_STATUS
int NXR_1DBarCodeSetROI(ImageBuffer* image, const ROI* roi) try {
  return nxr::SetRoi(image, kBarcode1DFamily, roi);
} NXR_CATCH_AS_STATUS
ROI NXR_1DBarCodeGetROI(ImageBuffer* image, int* status) try {
  return nxr::GetRoi(image, kBarcode1DFamily, status);
} NXR_CATCH_INTO(status)
int NXR_1DBarCodeGetROIFlag(ImageBuffer* image, int* status) try {
  return nxr::GetRoiFlag(image, kBarcode1DFamily, status);
} NXR_CATCH_INTO(status)
int NXR_1DBarCodeSetROIFlag(ImageBuffer* image, int flag) try {
  return nxr::SetRoiFlag(image, kBarcode1DFamily, flag);
} NXR_CATCH_AS_STATUS
int NXR_1DBarCodeGetGrayscaleVar(ImageBuffer* image, int* status) try {
  return nxr::GetGrayscaleVar(image, kBarcode1DFamily, 3, status);
} NXR_CATCH_INTO(status)
int NXR_1DBarCodeSetGrayscaleVar(ImageBuffer* image, int selector) try {
  return nxr::SetGrayscaleVar(image, kBarcode1DFamily, selector);
} NXR_CATCH_AS_STATUS
int NXR_1DBarCodeDrawROI(ImageBuffer* image) try {
  return nxr::DrawRoi(image, kBarcode1DFamily);
} NXR_CATCH_AS_STATUS
int NXR_1DBarCodeDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination, int copyFlag) try {
  return nxr::DrawRoiIndirect(source, destination, kBarcode1DFamily, copyFlag);
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodeGetCalculationParams(ImageBuffer* image, BarCode1DCalculationParams* params) try {
  BarCode1DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  if (params == nullptr) return NXR_INVALID_PARAMETER;
  *params = tool->calculation;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodeSetCalculationParams(ImageBuffer* image,
                                      const BarCode1DCalculationParams* params) try {
  BarCode1DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  if (params == nullptr) return NXR_INVALID_PARAMETER;
  // Tested apart from the rest, so that a line count below 1 gets the same status that ReadBarcode
  // returns for it.
  if (params->scanLines < 1) return NXR_1DBARCODE_NO_SCAN_LINES;
  if (!nxr::barcode1d::ValidCalculationParams(*params)) return NXR_1DBARCODE_INVALID_PARAMETERS;
  // Nothing is recomputed here. ReadBarcode picks up the sampling, smoothing and edge settings on
  // its next call, while a new gradientOperator waits for the next PrepareCalculations.
  tool->calculation = *params;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodeGetSymbologyParams(ImageBuffer* image, BarCode1DSymbologyParams* params) try {
  BarCode1DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  if (params == nullptr) return NXR_INVALID_PARAMETER;
  *params = tool->symbology;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodeSetSymbologyParams(ImageBuffer* image,
                                    const BarCode1DSymbologyParams* params) try {
  BarCode1DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  if (params == nullptr) return NXR_INVALID_PARAMETER;
  // Stored without a range check: for a symbology other than 0 and 1, ReadBarcode still lays and
  // samples its lines but leaves text and score as they are.
  tool->symbology = *params;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodeGetDrawingParams(ImageBuffer* image, int* mode) try {
  BarCode1DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  if (mode == nullptr) return NXR_INVALID_PARAMETER;
  *mode = tool->drawingMode;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodeSetDrawingParams(ImageBuffer* image, int mode) try {
  BarCode1DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  if (static_cast<unsigned>(mode) > 1u) return NXR_INVALID_PARAMETER;
  // DrawSegments reads the mode at each call, so switching it needs no new reading.
  tool->drawingMode = mode;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodePrepareCalculations(ImageBuffer* image) try {
  BarCode1DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  const int op = tool->calculation.gradientOperator;
  if (nxr::IsSobelOperator(op)) {
    // The selector was checked when it was set.
    if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
    nxr::barcode1d::MakeGreyPlaneAndBlockBounds(*tool, *image, op);
  } else {
    // The whole image is converted, not just the tool's ROI, so the ROI may change after
    // preparing. For 640 x 480 the region is {0, 479, 639, 0}, last row and column included.
    const ROI whole{0, image->height - 1, image->width - 1, 0};
    if (const int status = nxr::ConvertRoiToGrayscalePlane(image, tool->grayscaleVariable,
                                                           tool->grey.data(), &whole))
      return status;
  }
  // Reached once the grey plane is filled, so a failed conversion leaves the earlier marks. The
  // operator is recorded because SetCalculationParams may change the current one afterwards, and
  // gradientPending is raised on each preparation since the grey values may have changed.
  tool->preparedOperator = op;
  tool->gradientPending = true;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

float NXR_1DBarCodeGetBarcodeEdgeOrientation(ImageBuffer* image, int* status) try {
  BarCode1DStructure* tool = nullptr;
  const int check = FindTool(image, &tool);
  nxr::SetStatus(status, check);
  // The angle is in radians, as LayScanLines adds pi / 2 to it. The 0 returned on failure is a
  // valid angle too, so the caller has to look at status.
  return check == NXR_OK ? tool->location.theta : 0.0f;
} NXR_CATCH_INTO(status)

NXR_POINT_2Df NXR_1DBarCodeGetBarcodeLocation(ImageBuffer* image, int* status) try {
  BarCode1DStructure* tool = nullptr;
  const int check = FindTool(image, &tool);
  nxr::SetStatus(status, check);
  if (check != NXR_OK) return NXR_POINT_2Df{0.0f, 0.0f};
  return NXR_POINT_2Df{tool->location.cx, tool->location.cy};
} NXR_CATCH_INTO(status)

int NXR_1DBarCodeGetBarcodeWidth(ImageBuffer* image, float* forward, float* backward) try {
  BarCode1DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  if (forward == nullptr || backward == nullptr) return NXR_INVALID_PARAMETER;
  *forward = tool->location.widthForward;
  *backward = tool->location.widthBackward;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodeGetBarcodeHeight(ImageBuffer* image, float* backward, float* forward) try {
  BarCode1DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  // The arguments come in the order backward, forward, the reverse of GetBarcodeWidth. Both are
  // float pointers, so a swapped call still compiles.
  if (forward == nullptr || backward == nullptr) return NXR_INVALID_PARAMETER;
  *backward = tool->location.heightBackward;
  *forward = tool->location.heightForward;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodeDrawLinesAcrossBarcode(ImageBuffer* image) try {
  BarCode1DStructure* tool = nullptr;
  if (const int status = FindTool(image, &tool)) return status;
  if (!tool->linesMade) return NXR_1DBARCODE_NOT_READ;
  return nxr::barcode1d::DrawSegments(*tool, image);
} NXR_CATCH_AS_STATUS

int NXR_1DBarCodeDrawLinesAcrossBarcodeIndirect(ImageBuffer* source, ImageBuffer* destination,
                                                int copyFlag) try {
  if (const int check = nxr::CheckImages({source, destination})) return check;
  BarCode1DStructure* tool = nullptr;
  if (const int status = FindTool(source, &tool)) return status;
  // Segments are in the source's pixel coordinates, so they fit a destination of the same size.
  if (const int status = nxr::CheckSameSize(source, destination)) return status;
  // Tested before the copy, so a source without scan lines leaves the destination's pixels
  // unchanged.
  if (!tool->linesMade) return NXR_1DBARCODE_NOT_READ;
  if (copyFlag == 1) nxr::CopyPixelRows(source, destination);
  return nxr::barcode1d::DrawSegments(*tool, destination);
} NXR_CATCH_AS_STATUS
