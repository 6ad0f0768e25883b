// The OCR structure: creation, destruction and duplication (with the
// image's NGC structure, which matching drives), the common tool-structure
// operations, the parameters and the unknown-character symbol.
#include <new>

#include "nxr/analysis/ocr/ocr_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/library.h"
#include "nxr/pattern.h"

namespace nxr::ocr {
namespace {

// The tool-structure functions hold the structure as void*; these accessors, handed over in
// kOcrFamily, give them its ROI and grey variable.
nxr::RoiRecord& RoiOf(void* s) { return static_cast<Structure*>(s)->roi; }
int& GrayscaleVariableOf(void* s) { return static_cast<Structure*>(s)->grayscaleVar; }

// NXR_NO_OCR here only means there was nothing to delete, so creation and duplication can call
// this without looking at the result. The cast back to Structure* is needed for the vectors to be
// released with it.
int Destroy(ImageBuffer* image) {
  if (!image) return NXR_NULL_IMAGE;
  const ToolSlot& slot = image->slots[kOcr];
  if (slot.present != 1 || !slot.structure) return NXR_NO_OCR;
  delete static_cast<Structure*>(nxr::DetachStructure(image, kOcr));
  return NXR_OK;
}

// The sizes must agree because the copied plane has one value per pixel of the source, and
// ParseLine indexes it by the destination's width.
int Duplicate(ImageBuffer* destination, const ImageBuffer* source) {
  if (!destination || !source) return NXR_NULL_IMAGE;
  const ToolSlot& slot = source->slots[kOcr];
  if (slot.present != 1 || !slot.structure) return NXR_NO_OCR;
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  // Has to come before Destroy, which would otherwise delete the structure being copied.
  if (destination == source) return NXR_OK;
  Structure* copy = nullptr;
  try {
    // The copy is complete before the destination loses its own structure, so running out of
    // memory leaves the destination as it was.
    copy = new Structure(*static_cast<const Structure*>(slot.structure));
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  Destroy(destination);
  nxr::AttachStructure(destination, kOcr, copy);
  return NXR_OK;
}

// The image's NGC structure travels with the OCR structure when the image
// is destroyed or duplicated, through its own registration.
const bool registered = RegisterToolFamily(kOcr, {NXR_NO_OCR, Destroy, Duplicate});

}  // namespace

const nxr::ToolFamilyAccess kOcrFamily{kOcr, NXR_NO_OCR, RoiOf, GrayscaleVariableOf, nullptr};

}  // namespace nxr::ocr

using nxr::SetStatus;
using nxr::ocr::kOcrFamily;
using nxr::ocr::Structure;

// Everything is allocated before the old structure is destroyed, so a failed call leaves the image
// with the one it had.
int NXR_OCRCreateStructure(ImageBuffer* image) try {
  if (const int s = nxr::CheckImage(image)) return s;
  auto* ocr = new (std::nothrow) Structure();
  if (!ocr) return NXR_OUT_OF_MEMORY;
  try {
    // One value per image pixel, since the parse addresses the plane in image coordinates. The
    // cast comes first so that the product is not formed in int.
    ocr->plane.assign(static_cast<std::size_t>(image->width) * image->height, 0.0f);
    // Both lists get their full length here and never grow: ParseLine writes by index and tracks
    // the used part in count.
    ocr->results.numbers.assign(kOcrMaxCharacters, -1);
    ocr->results.rects.assign(kOcrMaxCharacters, ROI{0, 0, 0, 0});
  } catch (const std::bad_alloc&) {
    // The structure is not yet attached to the image, so it must be freed here.
    delete ocr;
    return NXR_OUT_OF_MEMORY;
  }
  nxr::ocr::Destroy(image);
  nxr::AttachStructure(image, nxr::kOcr, ocr);
  // Replaces an NGC structure already on the image.
  NXR_PatternMatchingNGCCreateStructure(image);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_OCRDestroyStructure(ImageBuffer* image) try {
  Structure* ocr = nullptr;
  // The check comes first, so an image without an OCR structure keeps any NGC structure it has.
  if (const int s = nxr::CheckStructure(image, kOcrFamily, &ocr)) return s;
  nxr::ocr::Destroy(image);
  NXR_PatternMatchingNGCDestroyStructure(image);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_OCRDuplicateStructure(ImageBuffer* destination, ImageBuffer* source) try {
  // Duplicate is also registered as the family's callback and does not test the library state, so
  // the export does it here.
  if (!nxr::IsInitialized()) return NXR_NOT_INITIALIZED;
  const int s = nxr::ocr::Duplicate(destination, source);
  // The NGC structure follows only after a successful OCR copy; the status returned is that of the
  // OCR copy.
  if (s == NXR_OK) NXR_PatternMatchingNGCDuplicateStructure(destination, source);
  return s;
} NXR_CATCH_AS_STATUS

int NXR_OCRIsStructurePresent(ImageBuffer* image, int* status) try {
  return nxr::IsStructurePresent(image, nxr::kOcr, status);
} NXR_CATCH_INTO(status)
int NXR_OCRClearROI(ImageBuffer* image) try {
  return nxr::ClearRoi(image, kOcrFamily);
} NXR_CATCH_AS_STATUS
int NXR_OCRSetROI(ImageBuffer* image, const ROI* roi) try {
  return nxr::SetRoi(image, kOcrFamily, roi);
} NXR_CATCH_AS_STATUS
ROI NXR_OCRGetROI(ImageBuffer* image, int* status) try {
  return nxr::GetRoi(image, kOcrFamily, status);
} NXR_CATCH_INTO(status)
int NXR_OCRGetROIFlag(ImageBuffer* image, int* status) try {
  return nxr::GetRoiFlag(image, kOcrFamily, status);
} NXR_CATCH_INTO(status)
int NXR_OCRSetROIFlag(ImageBuffer* image, int flag) try {
  return nxr::SetRoiFlag(image, kOcrFamily, flag);
} NXR_CATCH_AS_STATUS
int NXR_OCRGetGrayscaleVar(ImageBuffer* image, int* status) try {
  return nxr::GetGrayscaleVar(image, kOcrFamily, 0, status);
} NXR_CATCH_INTO(status)
int NXR_OCRSetGrayscaleVar(ImageBuffer* image, int selector) try {
  return nxr::SetGrayscaleVar(image, kOcrFamily, selector);
} NXR_CATCH_AS_STATUS
int NXR_OCRDrawROI(ImageBuffer* image) try {
  return nxr::DrawRoi(image, kOcrFamily);
} NXR_CATCH_AS_STATUS
int NXR_OCRDrawROIIndirect(ImageBuffer* source, ImageBuffer* destination, int copyFlag) try {
  return nxr::DrawRoiIndirect(source, destination, kOcrFamily, copyFlag);
} NXR_CATCH_AS_STATUS

int NXR_OCRGetParams(ImageBuffer* image, OCRParams* params) try {
  Structure* ocr = nullptr;
  if (const int s = nxr::CheckStructure(image, kOcrFamily, &ocr)) return s;
  if (!params) return NXR_INVALID_PARAMETER;
  *params = ocr->params;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

int NXR_OCRSetParams(ImageBuffer* image, const OCRParams* params) try {
  // The set is taken whole or not at all: one bad field leaves the stored parameters unchanged.
  Structure* ocr = nullptr;
  if (const int s = nxr::CheckStructure(image, kOcrFamily, &ocr)) return s;
  if (!params) return NXR_INVALID_PARAMETER;
  const OCRParams& p = *params;
  // The unsigned casts turn negative values into large ones, so one comparison tests both ends.
  // The negated float tests also reject NaN, which fails every comparison. The flags are not
  // tested; ParseLine takes splittingFlag as set at any value but 0, and the verify flags only at
  // 1.
  if (static_cast<unsigned>(p.parsingMode) > 2u ||
      !(p.contrastCoefficient >= 0.0f && p.contrastCoefficient <= 1.0f) ||
      static_cast<unsigned>(p.correlationKind) > 1u || p.matchingMethod != 0 ||
      !(p.matchThreshold >= 0.0f && p.matchThreshold <= 1.0f) || p.decimation < 1 ||
      !(p.splittingRatio > 1.0f) || p.minimumWidth < 1 || p.minimumHeight < 1 ||
      p.separationCriterion < 0)
    return NXR_INVALID_PARAMETER;
  ocr->params = p;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

char NXR_OCRGetUnknownCharacterSymbol(ImageBuffer* image, int* status) try {
  Structure* ocr = nullptr;
  const int s = nxr::CheckStructure(image, kOcrFamily, &ocr);
  // A stored symbol can itself be 0, so only the status tells a failure from a result.
  SetStatus(status, s);
  return s == NXR_OK ? ocr->unknownSymbol : 0;
} NXR_CATCH_INTO(status)

int NXR_OCRSetUnknownCharacterSymbol(ImageBuffer* image, int symbol) try {
  Structure* ocr = nullptr;
  if (const int s = nxr::CheckStructure(image, kOcrFamily, &ocr)) return s;
  // Only the low byte is kept and no value is refused: 321 is stored as 65, the letter A.
  ocr->unknownSymbol = static_cast<char>(symbol & 0xff);
  return NXR_OK;
} NXR_CATCH_AS_STATUS
