// The blob analysis structure: creation, destruction, duplication, the
// common tool-structure operations and the stored parameters.
#include <cmath>
#include <new>
#include <utility>

#include "nxr/analysis/blob/blob_structure.h"
#include "nxr/calibration.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"

namespace nxr::blob {
namespace {

// Keeps one BlobAnalysisStructure in an image's blob slot and guards the way to it. Creation fills
// a structure completely before it is attached, and the setters and getters of parameters first
// fetch it through FindBlob, so a missing structure ends the call before any field is touched.
// Region, grayscale selector and drawing calls instead hand kBlobFamily to shared routines, which
// reach the fields through the callbacks stored in it. The setters only record values for later
// use; none of them measures anything.
nxr::RoiRecord& RoiOf(void* structure) {
  return static_cast<BlobAnalysisStructure*>(structure)->roi;
}
int& GrayscaleVariableOf(void* structure) {
  return static_cast<BlobAnalysisStructure*>(structure)->grayscaleVariable;
}
// The pixel list is tied to the region it was made for.
void BeforeRoiChange(void* structure) {
  ClearPixelList(*static_cast<BlobAnalysisStructure*>(structure));
}

// Both factors are widened before the multiplication, because the product can outgrow an int:
// 70000 x 70000 is 4,900,000,000.
std::size_t PixelsOf(const ImageBuffer& image) {
  return static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
}

// Serves the public destroy call, the tool registry, and the create and duplicate paths. Those
// last two ignore the status, since finding no structure to remove is an ordinary case for them.
int Destroy(ImageBuffer* image) {
  BlobAnalysisStructure* blob = nullptr;
  if (image == nullptr) return NXR_NULL_IMAGE;
  const ToolSlot& slot = image->slots[kBlobAnalysis];
  if (slot.present != 1 || slot.structure == nullptr) return NXR_NO_BLOB_ANALYSIS;
  // The structure is taken off the slot before it is deleted, so that the image is not left
  // pointing at freed memory.
  blob = static_cast<BlobAnalysisStructure*>(nxr::DetachStructure(image, kBlobAnalysis));
  delete blob;
  return NXR_OK;
}

int Duplicate(ImageBuffer* destination, const ImageBuffer* source) {
  if (destination == nullptr || source == nullptr) return NXR_NULL_IMAGE;
  const ToolSlot& slot = source->slots[kBlobAnalysis];
  if (slot.present != 1 || slot.structure == nullptr) return NXR_NO_BLOB_ANALYSIS;
  // The sizes must agree because labels and boundary hold one entry per pixel and markedSpans one
  // per row; a copy on an image of another size would be indexed wrongly.
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  // This has to come before Destroy: with one image in both roles, the structure about to be
  // copied would be deleted first.
  if (destination == source) return NXR_OK;
  // The copy has no runs to find pending outlines from.
  auto& original = *static_cast<BlobAnalysisStructure*>(slot.structure);
  // This works on the source's own structure, even though the image is passed as const. It runs
  // before the destination is touched, so a failure here leaves the destination as it was.
  if (const int status = CompleteOutlines(original, *source)) return status;
  Destroy(destination);
  BlobAnalysisStructure* copy = nullptr;
  try {
    copy = new BlobAnalysisStructure(original);
  } catch (const std::exception&) {
    return NXR_OUT_OF_MEMORY;
  }
  nxr::AttachStructure(destination, kBlobAnalysis, copy);
  return NXR_OK;
}

// Initialising this constant is what performs the registration. The entry carries the status for a
// missing structure, then the destroy and duplicate functions.
const bool registered = RegisterToolFamily(kBlobAnalysis, {NXR_NO_BLOB_ANALYSIS, Destroy, Duplicate});

}  // namespace

const nxr::ToolFamilyAccess kBlobFamily{kBlobAnalysis, NXR_NO_BLOB_ANALYSIS, RoiOf,
                                             GrayscaleVariableOf, BeforeRoiChange};

// Object numbers count from zero, so with three objects 0, 1 and 2 pass and 3 is refused. With no
// objects every number is refused. *blob may already be set when the number is rejected, so
// callers must go by the status.
int FindBlobObject(const ImageBuffer* image, int object, BlobAnalysisStructure** blob) {
  if (const int status = FindBlob(image, blob)) return status;
  if (object < 0 || object >= (*blob)->objectCount) return NXR_INVALID_PARAMETER;
  return NXR_OK;
}

// Drops everything derived from the last measuring while leaving the parameters, region and pixel
// list alone. The capacity test means that releasing twice in a row does not replace the buffers
// set aside with an empty set.
void ReleaseObjectResults(BlobAnalysisStructure& blob) {
  // Kept aside for the next measuring, whose results are about as many.
  if (blob.objects.pixelCount.capacity() > 0) blob.work.releasedResults = std::move(blob.objects);
  // After the move the old object is valid but its contents are unspecified, so it is replaced by
  // a fresh one instead of being relied on as empty.
  blob.objects = ObjectResults{};
  blob.separatedPerimeters.clear();
  blob.separatedPerimetersFlag = 0;
  blob.skeletons.clear();
  blob.skeletonsFlag = 0;
  // A count of zero makes FindBlobObject refuse every object number, which keeps callers away from
  // the results just released.
  blob.objectCount = 0;
  blob.outlines = {};
}

// The flag, not the length of the list, says whether a list is in force, because an empty list can
// be in force too.
void ClearPixelList(BlobAnalysisStructure& blob) {
  if (blob.pixelListFlag != 1) return;
  // Assigning a new vector gives the memory back, where clear() would keep the capacity.
  blob.pixelList = std::vector<NXR_POINT_2Di>{};
  blob.pixelListFlag = 0;
}

// Yields the Y coefficient relative to X, so X = 0.5 and Y = 0.75 give 1.5. An X coefficient of
// practically zero gives 1 instead of a division by zero.
float PerimeterAspect(ImageBuffer* image) {
  int status = 0;
  const CalibrationCoefficients cal = NXR_GetCalibrationCoefficients(image, &status);
  return std::fabs(cal.X) < 1e-10f ? 1.0f : cal.Y / cal.X;
}

// Asks the area conversion for a count of exactly 1, so the answer is what a single pixel is
// worth.
float PixelArea(ImageBuffer* image) {
  int status = 0;
  return NXR_GetAreaFromNumberOfPixels(image, 1.0f, &status);
}

// Multiplies the X calibration coefficient by the linear units coefficient: 0.5 and 10 give 5.
// LengthFactorY does the same for the other axis, and the two differ when the calibration is not
// the same in both directions.
float LengthFactorX(ImageBuffer* image) {
  int status = 0;
  return NXR_GetCalibrationCoefficients(image, &status).X *
         NXR_GetLinearUnitsCoefficient(image, &status);
}

float LengthFactorY(ImageBuffer* image) {
  int status = 0;
  return NXR_GetCalibrationCoefficients(image, &status).Y *
         NXR_GetLinearUnitsCoefficient(image, &status);
}

float MeanLengthFactor(ImageBuffer* image) {
  int status = 0;
  const CalibrationCoefficients cal = NXR_GetCalibrationCoefficients(image, &status);
  // The two axes are averaged before the unit is applied: X = 0.5, Y = 1.5 and a units coefficient
  // of 10 give 10.
  return (cal.X + cal.Y) / 2.0f * NXR_GetLinearUnitsCoefficient(image, &status);
}

}  // namespace nxr::blob

using nxr::SetStatus;
using nxr::blob::BlobAnalysisStructure;
using nxr::blob::FindBlob;
using nxr::blob::kBlobFamily;

int NXR_BlobAnalysisCreateStructure(ImageBuffer* image) try {
  if (const int status = nxr::CheckImage(image)) return status;
  auto* blob = nxr::NewOrNull<BlobAnalysisStructure>();
  if (blob == nullptr) return NXR_OUT_OF_MEMORY;
  const std::size_t pixels = nxr::blob::PixelsOf(*image);
  // The checks stop at the first allocation that fails, and the structure is not attached yet, so
  // it must be deleted here. A 640 x 480 image needs 307,200 entries in labels and in boundary,
  // and 480 marked spans. An older structure is still on the image at this point and survives a
  // failure.
  if (!nxr::TryAssign(blob->labels, pixels, nxr::blob::kBackground) ||
      !nxr::TryAssign(blob->boundary, pixels, 0) ||
      !nxr::TryAssign(blob->markedSpans, static_cast<std::size_t>(image->height),
                      BlobAnalysisStructure::MarkedSpan{})) {
    delete blob;
    return NXR_OUT_OF_MEMORY;
  }
  // A structure left on the slot would otherwise be lost.
  nxr::blob::Destroy(image);
  nxr::AttachStructure(image, nxr::kBlobAnalysis, blob);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDestroyStructure(ImageBuffer* image) try {
  BlobAnalysisStructure* blob = nullptr;
  // The pointer is fetched only for the check; Destroy looks the slot up again itself.
  if (const int status = FindBlob(image, &blob)) return status;
  return nxr::blob::Destroy(image);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  // Duplicate itself tests only for null pointers, a present structure and equal sizes, so the
  // general image checks have to happen here.
  if (const int check = nxr::CheckImages({destination, source})) return check;
  return nxr::blob::Duplicate(destination, source);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisIsStructurePresent(ImageBuffer* image, int* status) try {
  return nxr::IsStructurePresent(image, nxr::kBlobAnalysis, status);
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisClearROI(ImageBuffer* image) try {
  return nxr::ClearRoi(image, kBlobFamily);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisSetROI(ImageBuffer* image, const ROI* roi) try {
  return nxr::SetRoi(image, kBlobFamily, roi);
} NXR_CATCH_AS_STATUS

ROI NXR_BlobAnalysisGetROI(ImageBuffer* image, int* status) try {
  return nxr::GetRoi(image, kBlobFamily, status);
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisGetROIFlag(ImageBuffer* image, int* status) try {
  return nxr::GetRoiFlag(image, kBlobFamily, status);
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisSetROIFlag(ImageBuffer* image, int flag) try {
  return nxr::SetRoiFlag(image, kBlobFamily, flag);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisGetGrayscaleVar(ImageBuffer* image, int* status) try {
  return nxr::GetGrayscaleVar(image, kBlobFamily, 0, status);
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisSetGrayscaleVar(ImageBuffer* image, int selector) try {
  return nxr::SetGrayscaleVar(image, kBlobFamily, selector);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawROI(ImageBuffer* image) try {
  return nxr::DrawRoi(image, kBlobFamily);
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination,
                                    int copyFlag) try {
  return nxr::DrawRoiIndirect(source, destination, kBlobFamily, copyFlag);
} NXR_CATCH_AS_STATUS

BlobAnalysisThresholds NXR_BlobAnalysisGetThresholds(ImageBuffer* image, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlob(image, &blob);
  SetStatus(status, check);
  // A pair of zeros is also a legal setting, so only the status tells a failure from stored
  // thresholds.
  if (check != NXR_OK) return BlobAnalysisThresholds{0.0f, 0.0f};
  return BlobAnalysisThresholds{blob->lowThreshold, blob->highThreshold};
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisSetThresholds(ImageBuffer* image, BlobAnalysisThresholds thresholds) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  // Both limits are inclusive and may be equal: 100 and 100 pass, 120 and 100 do not. The pair is
  // judged as a whole before either field is written, so a refused call keeps the old thresholds.
  const float low = thresholds.low, high = thresholds.high;
  // Written so that NaN fails too.
  if (!(low >= 0.0f && low <= 255.0f && high >= 0.0f && high <= 255.0f && low <= high))
    return NXR_INVALID_PARAMETER;
  blob->lowThreshold = low;
  blob->highThreshold = high;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisGetCalculationParams(ImageBuffer* image, int* connectivity) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  if (connectivity == nullptr) return NXR_INVALID_PARAMETER;
  *connectivity = blob->connectivity;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisSetCalculationParams(ImageBuffer* image, int connectivity) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  // The cast turns negative numbers into very large ones, -1 into 4294967295, so this one
  // comparison lets through 0 and 1 only.
  if (static_cast<unsigned>(connectivity) > 1u) return NXR_INVALID_PARAMETER;
  blob->connectivity = connectivity;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisGetLimitBinSizeFlag(ImageBuffer* image, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlob(image, &blob);
  SetStatus(status, check);
  return check == NXR_OK ? blob->limitBinSizeFlag : 0;
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisSetLimitBinSizeFlag(ImageBuffer* image, int flag) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  blob->limitBinSizeFlag = flag;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

BlobAnalysisAreaRange NXR_BlobAnalysisGetBinSize(ImageBuffer* image, int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlob(image, &blob);
  SetStatus(status, check);
  return check == NXR_OK ? blob->binSize : BlobAnalysisAreaRange{0.0f, 0.0f};
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisSetBinSize(ImageBuffer* image, BlobAnalysisAreaRange binSize) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  blob->binSize = binSize;
  // Storing a range also switches the limit on. To keep a range without applying it, the flag must
  // be cleared after this call, not before.
  blob->limitBinSizeFlag = 1;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

BorderRemovalFlags NXR_BlobAnalysisGetRemoveObjectsOnBordersFlags(ImageBuffer* image,
                                                                 int* status) try {
  BlobAnalysisStructure* blob = nullptr;
  const int check = FindBlob(image, &blob);
  SetStatus(status, check);
  return check == NXR_OK ? blob->borders : BorderRemovalFlags{0, 0, 0, 0};
} NXR_CATCH_INTO(status)

int NXR_BlobAnalysisSetRemoveObjectsOnBordersFlags(ImageBuffer* image,
                                                   const BorderRemovalFlags* flags) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  if (flags == nullptr) return NXR_INVALID_PARAMETER;
  blob->borders = *flags;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisDisregardPixelsThatAreNotInPixelList(ImageBuffer* image,
                                                         const NXR_POINT_2Di* pixels,
                                                         int count) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  // A null pointer is accepted together with a count of zero, which stores an empty list.
  if (count < 0 || (count > 0 && pixels == nullptr)) return NXR_INVALID_PARAMETER;
  // The old list goes first, so if the copy below runs out of memory no list is in force.
  nxr::blob::ClearPixelList(*blob);
  try {
    blob->pixelList.assign(pixels, pixels + count);
  } catch (const std::exception&) {
    return NXR_OUT_OF_MEMORY;
  }
  // Set only once the copy has succeeded, and also for a count of zero: an empty list in force is
  // a different state from having no list.
  blob->pixelListFlag = 1;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisClearPixelList(ImageBuffer* image) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  nxr::blob::ClearPixelList(*blob);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisGetAdaptiveThresholdingCalculationParams(ImageBuffer* image,
                                                             AdaptiveThresholdParams* params) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  if (params == nullptr) return NXR_INVALID_PARAMETER;
  *params = blob->adaptive;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_BlobAnalysisSetAdaptiveThresholdingCalculationParams(
    ImageBuffer* image, const AdaptiveThresholdParams* params) try {
  BlobAnalysisStructure* blob = nullptr;
  if (const int status = FindBlob(image, &blob)) return status;
  // Method 0 is the only one accepted, and a refused call leaves the stored parameters unchanged.
  if (params == nullptr || params->method != 0) return NXR_INVALID_PARAMETER;
  blob->adaptive = *params;
  return NXR_OK;
} NXR_CATCH_AS_STATUS
