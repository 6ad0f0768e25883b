// The structure of the two feature-based matchers (FB and fast FB):
// creation, destruction, duplication and the current pattern, written once
// over the structure type. Each family's settings stay in its own file.
#include <cstdlib>
#include <new>

#include "nxr/analysis/pattern/pattern_internal.h"
#include "nxr/core/library.h"

namespace nxr::pattern {
namespace {

// Builds, copies and frees the structure that a feature-based matcher hangs in an image slot, with
// FeatureFamily supplying the slot, status codes and entry layout for each type. Create and Copy
// finish a new structure before they release the old one and attach the new, so a failed
// allocation leaves the image as it was. The structure owns its pattern through a raw pointer,
// which DeleteStructure frees. Release and Copy are also registered per slot, and the accessors
// here go into the family records that common ROI and grey-variable code receives.
template <typename Structure>
nxr::RoiRecord& RoiOf(void* s) {
  return static_cast<Structure*>(s)->roi;
}
template <typename Structure>
int& GrayscaleVariableOf(void* s) {
  return static_cast<Structure*>(s)->grayscaleVar;
}

template <typename Structure>
typename FeatureFamily<Structure>::Pattern* NewEmptyPattern() {
  using Pattern = typename FeatureFamily<Structure>::Pattern;
  // Allocated with malloc because DeleteStructure releases the object with std::free. Callers must
  // test for null.
  auto* p = static_cast<Pattern*>(std::malloc(sizeof(Pattern)));
  if (p) {
    *p = Pattern{};
    p->binWidth = FeatureFamily<Structure>::kEmptyBinWidth;
  }
  return p;
}

template <typename Structure>
void DeleteStructure(Structure* fb) {
  // The pattern's contents must go before the object that points to them, and both before the
  // structure, whose delete does not follow the raw pointer.
  if (fb->pattern) {
    UnloadFeaturePattern(fb->pattern);
    std::free(fb->pattern);
  }
  delete fb;
}

template <typename Structure>
int Release(ImageBuffer* image) {
  using Family = FeatureFamily<Structure>;
  if (!image) return NXR_NULL_IMAGE;
  const ToolSlot& slot = image->slots[Family::kSlot];
  if (slot.present != 1 || !slot.structure) return Family::kNotPresent;
  // The structure is detached first, so the slot no longer holds it when it is deleted.
  DeleteStructure(static_cast<Structure*>(nxr::DetachStructure(image, Family::kSlot)));
  return NXR_OK;
}

template <typename Structure>
int Copy(ImageBuffer* destination, const ImageBuffer* source) {
  using Family = FeatureFamily<Structure>;
  if (!destination || !source) return NXR_NULL_IMAGE;
  const ToolSlot& slot = source->slots[Family::kSlot];
  if (slot.present != 1 || !slot.structure) return Family::kNotPresent;
  if (destination->width != source->width || destination->height != source->height)
    return NXR_DIFFERENT_IMAGES;
  // Without this exit a self-copy would replace the structure with a duplicate and invalidate
  // pointers held to it.
  if (destination == source) return NXR_OK;
  const auto& from = *static_cast<const Structure*>(slot.structure);
  Structure* copy = nullptr;
  try {
    // The planes are copied by value, but the pattern pointer is copied as it stands and for a
    // moment both structures share one pattern.
    copy = new Structure(from);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  // Replaces the shared pointer with a pattern of the copy's own; otherwise destroying both images
  // would free it twice.
  copy->pattern = from.pattern ? CopyFeaturePattern(*from.pattern, Family::kEntryStride)
                               : NewEmptyPattern<Structure>();
  if (!copy->pattern) {
    // Plain delete is enough, since the copy has no pattern at this point.
    delete copy;
    return NXR_OUT_OF_MEMORY;
  }
  // The result is ignored because a destination without a structure is a normal case.
  Release<Structure>(destination);
  nxr::AttachStructure(destination, Family::kSlot, copy);
  return NXR_OK;
}

template <typename Structure>
bool Register() {
  return RegisterToolFamily(FeatureFamily<Structure>::kSlot,
                            {FeatureFamily<Structure>::kNotPresent, Release<Structure>,
                             Copy<Structure>});
}

// Initialising this constant runs the registration at program start; its value is not used here.
const bool fbRegistered = Register<FBStructure>();
const bool fastFbRegistered = Register<FastFBStructure>();

template <typename Structure>
constexpr nxr::ToolFamilyAccess FamilyAccess() {
  return {FeatureFamily<Structure>::kSlot, FeatureFamily<Structure>::kNotPresent,
          RoiOf<Structure>, GrayscaleVariableOf<Structure>, nullptr};
}

}  // namespace

const nxr::ToolFamilyAccess kFbFamily = FamilyAccess<FBStructure>();
const nxr::ToolFamilyAccess kFastFbFamily = FamilyAccess<FastFBStructure>();

template <typename Structure>
int FeatureStructureOps<Structure>::Create(ImageBuffer* image) {
  if (const int s = nxr::CheckImage(image)) return s;
  auto* fb = new (std::nothrow) Structure();
  if (!fb) return NXR_OUT_OF_MEMORY;
  const std::size_t pixels = static_cast<std::size_t>(image->width) * image->height;
  try {
    // Each plane covers the whole image, so a pixel has the same index, y * width + x, in all of
    // them whatever the ROI.
    for (auto* plane : {&fb->searchPlane, &fb->magnitudePlane, &fb->directionPlane,
                        &fb->gradientYPlane, &fb->gradientXPlane})
      plane->assign(pixels, 0.0f);
  } catch (const std::bad_alloc&) {
    delete fb;
    return NXR_OUT_OF_MEMORY;
  }
  fb->pattern = NewEmptyPattern<Structure>();
  if (!fb->pattern) {
    delete fb;
    return NXR_OUT_OF_MEMORY;
  }
  Release<Structure>(image);
  nxr::AttachStructure(image, FeatureFamily<Structure>::kSlot, fb);
  return NXR_OK;
}

template <typename Structure>
int FeatureStructureOps<Structure>::Destroy(ImageBuffer* image) {
  Structure* fb = nullptr;
  // Here fb serves the check alone; Release looks the structure up in its slot again.
  if (const int s = nxr::CheckStructure(image, FeatureFamily<Structure>::Access(), &fb))
    return s;
  return Release<Structure>(image);
}

template <typename Structure>
int FeatureStructureOps<Structure>::Duplicate(ImageBuffer* destination, ImageBuffer* source) {
  // Copy does not test for initialisation itself, so the exported path does it here.
  if (!IsInitialized()) return NXR_NOT_INITIALIZED;
  return Copy<Structure>(destination, source);
}

template <typename Structure>
auto FeatureStructureOps<Structure>::GetPattern(ImageBuffer* image, int* status) -> Pattern* {
  Structure* fb = nullptr;
  int s = nxr::CheckStructure(image, FeatureFamily<Structure>::Access(), &fb);
  if (s == NXR_OK && !fb->pattern) s = FeatureFamily<Structure>::kNoPattern;
  SetStatus(status, s);
  return s == NXR_OK ? fb->pattern : nullptr;
}

template <typename Structure>
int FeatureStructureOps<Structure>::SetPattern(ImageBuffer* image, Pattern* pattern) {
  Structure* fb = nullptr;
  if (const int s = nxr::CheckStructure(image, FeatureFamily<Structure>::Access(), &fb))
    return s;
  if (!pattern) return FeatureFamily<Structure>::kNoPattern;
  // The structure now owns the pattern and will free it, so one pattern must not be set in two
  // structures.
  fb->pattern = pattern;
  return NXR_OK;
}

template <typename Structure>
int FeatureStructureOps<Structure>::UnloadPattern(ImageBuffer* image) {
  Structure* fb = nullptr;
  if (const int s = nxr::CheckStructure(image, FeatureFamily<Structure>::Access(), &fb))
    return s;
  if (!fb->pattern) return FeatureFamily<Structure>::kNoPattern;
  // Frees the contents but keeps the pointer, because LoadPattern needs an existing pattern object
  // to fill.
  UnloadFeaturePattern(fb->pattern);
  return NXR_OK;
}

template struct FeatureStructureOps<FBStructure>;
template struct FeatureStructureOps<FastFBStructure>;

}  // namespace nxr::pattern
