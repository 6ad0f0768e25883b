// Distortion correction: the data and its lock, the structure on an image,
// the per-image correction, the pre-computed matrix store, start-up,
// refresh and shut-down. The data file is in distortion_file.cpp, the
// start-up pre-computation in distortion_precompute.cpp.
#include "correction/distortion.h"

#include <cstdint>
#include <new>

#include "acquisition/state.h"
#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "correction/distortion_internal.h"
#include "nxr/distortion.h"
#include "nxr/image.h"
#include "platform/window.h"

namespace app {
namespace {

// Prepares an image for lens correction and corrects it, computing the pixel mapping as seldom as
// possible. Correcting an image first makes sure it carries a structure: a new one gets its
// parameters from a snapshot of the data, then its matrix, either copied back from the store or
// computed and saved there. The store is keyed by image size, data and grayscale flag, so changed
// data misses by itself. The data lock and the store's lock are never held together here, because
// snapshots are taken before the store is locked. Start-up and refresh read the data file and then
// force the set-up on the current image.
std::mutex gDataLock;
// Null means that no reporter is registered, and errors then go to a message box even while a
// program runs.
std::atomic<void (*)(const char*)> gStepError{nullptr};
std::atomic<int> gComputations{0};

// The bilinear matrix of the last computation, with what it was computed
// for: the size, and the data and grayscale flag in force then, so that a
// calibration or refresh with new data never gets the old matrix back.
struct PrecomputedStore {
  // Guards every field below, since a save on one thread can meet a restore on another.
  std::mutex lock;
  bool present = false;
  int width = 0, height = 0;
  DistortionData data;
  int grayscale = 0;
  // Both vectors hold one entry per pixel, so a 640 x 480 image needs 307200 entries in each. A
  // restore hands them to the library together with the width and height, so the four must change
  // together.
  std::vector<int> outside;
  std::vector<BilinearSourceSample> samples;
};
// A function-local static is constructed on first use, and the language makes that construction
// happen once even when two threads arrive together.
PrecomputedStore& Store() {
  static PrecomputedStore store;
  return store;
}

// Coefficients and points are compared exactly, without a tolerance: the smallest change must lead
// to a new matrix. The order of the points counts too. A NaN differs even from itself, so data
// holding one never match and the matrix is computed again.
bool SameData(const DistortionData& a, const DistortionData& b) {
  // The vector sizes are compared here so that the point loop below can index both lists by the
  // length of the first.
  if (a.kind != b.kind || a.radialCoefficient != b.radialCoefficient || a.pointListPresent != b.pointListPresent ||
      a.pointCount != b.pointCount || a.centrePoint != b.centrePoint || a.points.size() != b.points.size())
    return false;
  for (int i = 0; i < kPositionCount; ++i)
    if (a.nonUniform[i] != b.nonUniform[i]) return false;
  for (size_t i = 0; i < a.points.size(); ++i)
    if (a.points[i].x != b.points[i].x || a.points[i].y != b.points[i].y) return false;
  return true;
}

// Succeeds only when both library calls report status 0 and both dimensions are positive, so
// callers may multiply them and size buffers from them. The outputs are written even on failure
// and must not be used then.
bool Size(ImageBuffer* image, int* width, int* height) {
  int s1 = 0, s2 = 0;
  *width = NXR_GetImageWidth(image, &s1);
  *height = NXR_GetImageHeight(image, &s2);
  return s1 == 0 && s2 == 0 && *width > 0 && *height > 0;
}

// The store serves only the bilinear matrices of the two interpolated kinds.
bool StoreApplies(const DistortionData& data) {
  return DistortionCorrection_IsActive() && (data.kind == kDistortionNonUniform || data.kind == kDistortionUniversal) &&
         DistortionCorrection_Algorithm() == 1;
}

// Returns the library's status; *present means something only when that is 0, which is why callers
// test the status first.
int StructureState(ImageBuffer* image, int* present) {
  int status = 0;
  *present = NXR_DistortionCorrectionIsStructurePresent(image, &status);
  return status;
}

}  // namespace

DistortionCorrectionSettings& DistortionCorrection_Settings() {
  static DistortionCorrectionSettings settings;
  return settings;
}

// The lock moves to the caller and lasts as long as the variable that receives it. The mutex is
// not recursive: calling DistortionCorrection_Snapshot, or anything that uses it such as
// DistortionCorrection_ApplyParams, while holding it would block the thread on itself.
std::unique_lock<std::mutex> DistortionCorrection_Lock() { return std::unique_lock<std::mutex>(gDataLock); }

// The whole record, point list included, is copied before the lock is released, so the caller can
// work on it at length without holding up other threads.
DistortionData DistortionCorrection_Snapshot() {
  auto hold = DistortionCorrection_Lock();
  return DistortionCorrection_Settings().data;
}

int DistortionCorrection_IsApplyOn() { return Acquisition_CaptureSettings().distortionOn ? 1 : 0; }
// Folds each non-zero interpolation setting into 1, so a setting of 2 also selects bilinear.
int DistortionCorrection_Algorithm() { return Acquisition_CaptureSettings().interpolation == 0 ? 0 : 1; }
int DistortionCorrection_IsActive() {
  return DistortionCorrection_IsApplyOn() && DistortionCorrection_Settings().dataLoaded.load() == 1 ? 1 : 0;
}

// Passing null withdraws the reporter.
void DistortionCorrection_SetStepErrorReporter(void (*report)(const char*)) {
  App_NoteRegistration("DistortionCorrection_SetStepErrorReporter", report != nullptr);
  gStepError.store(report);
}

void DistortionCorrection_ReportError(plat::Window* owner, const char* text) {
  // The pointer is loaded once, so the one tested is the one called even if another thread
  // replaces it in between.
  auto report = gStepError.load();
  if (Session_RunState() == kRunRunning && report)
    report(text);
  else
    App_MessageBox(owner, text, "ERROR!", 0);
}

// Resets the whole record first, so the point-list fields keep their defaults unless
// DistortionCorrection_SetParams fills them in afterwards.
static void FillParams(const DistortionData& data, int interpolation, DistortionCalculationParams* p) {
  *p = DistortionCalculationParams{};
  p->interpolation = interpolation;
  p->grayscale = Acquisition_CaptureSettings().optimiseGrayscale ? 1 : 0;
  // The kind goes to the library unchanged as its method number, so the kDistortion constants
  // cannot be renumbered on their own.
  p->method = data.kind;
  p->radialCoefficient = data.radialCoefficient;
  p->coefficientTopLeft = data.nonUniform[kTopLeft];
  p->coefficientTopRight = data.nonUniform[kTopRight];
  p->coefficientCentre = data.nonUniform[kCentre];
  p->coefficientBottomLeft = data.nonUniform[kBottomLeft];
  p->coefficientBottomRight = data.nonUniform[kBottomRight];
}

int DistortionCorrection_SetParams(ImageBuffer* image, plat::Window* owner, const DistortionData& data,
                                   int interpolation) {
  DistortionCalculationParams params;
  FillParams(data, interpolation, &params);
  // The library copies the list into its structure; this copy only lives
  // through the call.
  std::vector<NXR_POINT_2Df> points;
  // All three conditions must hold before a list is passed; otherwise the parameters go out
  // without one, as they do for radial data that carry no points.
  if (data.pointListPresent == 1 && data.pointCount > 0 && !data.points.empty()) {
    points = data.points;
    // The count comes from the vector and not from data.pointCount, so it always matches the array
    // that params.points refers to.
    params.pointCount = static_cast<int>(points.size());
    params.pointListPresent = 1;
    params.points = points.data();
    params.referencePointIndex = data.centrePoint;
  }
  int status = NXR_DistortionCorrectionSetCalculationParams(image, &params);
  // Status 5 gets the message about the point vector; other failures share the general one below.
  if (status == 5) {
    DistortionCorrection_ReportError(owner, kPointVectorError);
    return status;
  }
  if (status != 0) {
    DistortionCorrection_ReportError(owner, "Error setting the Distortion Correction calculation parameters.");
    return status;
  }
  const RgbColor black{0, 0, 0};
  status = NXR_DistortionCorrectionSetFillColor(image, &black);
  // A fill colour failure is returned as well, so the set-up stops before any matrix work although
  // the parameters were accepted.
  if (status != 0) DistortionCorrection_ReportError(owner, "Error setting the Distortion Correction fill color.");
  return status;
}

int DistortionCorrection_ApplyParams(ImageBuffer* image, plat::Window* owner) {
  return DistortionCorrection_SetParams(image, owner, DistortionCorrection_Snapshot(),
                                        DistortionCorrection_Algorithm());
}

int DistortionCorrection_ComputeMatrix(ImageBuffer* image) {
  // Only the GUI thread shows the wait cursor: the live-video worker must
  // not wait for a GUI thread that may be waiting for it to stop.
  plat::Window* main = App_MainWindow();
  const bool gui = main && plat::GetWindowThreadId(main) == plat::GetCurrentThreadId();
  const int previous = gui ? plat::SetCursorShape(plat::kCursorWait) : 0;
  const int status = NXR_DistortionCorrectionComputeCorrespondenceMatrix(image);
  if (gui) plat::SetCursorShape(previous);
  // Only successful computations count. A matrix restored from the store does not pass through
  // here and leaves the count unchanged.
  if (status == 0) ++gComputations;
  return status;
}

int DistortionCorrection_ComputationCount() { return gComputations.load(); }

// With force 0 an image that already has a structure is left alone, which keeps the call cheap for
// each frame. Force 1 sets the parameters and the matrix again on an existing structure and is
// needed whenever the data have changed.
void DistortionCorrection_SetupStructure(plat::Window* owner, ImageBuffer* image, int force) {
  if (!DistortionCorrection_IsActive()) return;
  int present = 0;
  if (StructureState(image, &present) != 0) {
    DistortionCorrection_ReportError(owner, "Error testing the distortion correction structure.");
    return;
  }
  if (!present) {
    if (NXR_DistortionCorrectionCreateStructure(image) != 0) {
      DistortionCorrection_ReportError(owner, "Error creating Distortion Correction structure.");
      return;
    }
  } else if (force != 1) {
    return;
  }
  // The parameters are set before the matrix in both cases, restored or computed, because the
  // computation works from them.
  if (DistortionCorrection_ApplyParams(image, owner) != 0) {
    DistortionCorrection_ReportError(owner, "Error setting the Distortion Correction calculation parameters.");
    return;
  }
  // For a second 640 x 480 image with the same data and flag, the usable test gives 1, the restore
  // returns 0 and nothing is computed. If the store holds a bilinear matrix but nearest is now
  // selected, the restore returns 23 and control falls through to the computation.
  if (DistortionCorrection_IsPrecomputedDataUsable(image) && DistortionCorrection_RestorePrecomputedData(image, owner) == 0)
    return;
  if (DistortionCorrection_ComputeMatrix(image) != 0) {
    DistortionCorrection_ReportError(owner, "Error computing the Distortion Correction correspondence matrix.");
    return;
  }
  DistortionCorrection_SavePrecomputedData(image, owner);
}

void DistortionCorrection_CorrectImage(plat::Window* owner, ImageBuffer* image) {
  if (!DistortionCorrection_IsActive()) return;
  // Creates what a newly made image lacks; for one already set up it returns after the presence
  // test.
  DistortionCorrection_SetupStructure(owner, image, 0);
  if (NXR_DistortionCorrectionCorrectImage(image) != 0)
    DistortionCorrection_ReportError(owner, "Error applying the distortion correction.");
}

void DistortionCorrection_ApplyToFrame(ImageBuffer* image) { DistortionCorrection_CorrectImage(App_MainWindow(), image); }

// ---- the store ----------------------------------------------------------------------

int DistortionCorrection_IsPrecomputedDataUsable(ImageBuffer* image) {
  int width = 0, height = 0;
  if (!Size(image, &width, &height)) return 0;
  const DistortionData data = DistortionCorrection_Snapshot();
  const int grayscale = Acquisition_CaptureSettings().optimiseGrayscale ? 1 : 0;
  PrecomputedStore& store = Store();
  // The lock ends with this function, so the answer can be out of date by the time of the restore,
  // which therefore tests presence and size again under its own lock.
  std::lock_guard<std::mutex> hold(store.lock);
  return store.present && store.width == width && store.height == height && store.grayscale == grayscale &&
                 SameData(store.data, data)
             ? 1
             : 0;
}

// Returns 0 when the matrix was saved and also when the store does not apply, so callers can call
// it after any set-up without checking the kind first.
int DistortionCorrection_SavePrecomputedData(ImageBuffer* image, plat::Window* owner) {
  const DistortionData data = DistortionCorrection_Snapshot();
  if (!StoreApplies(data)) return 0;
  int present = 0;
  if (StructureState(image, &present) != 0 || !present) {
    DistortionCorrection_ReportError(owner,
                                     "Error saving distortion correction pre-computed data to memory - structure not present");
    return 15;
  }
  int status = 0;
  if (NXR_DistortionCorrectionHasCorrespondenceMatrixBeenComputed(image, &status) != 1 || status != 0) {
    DistortionCorrection_ReportError(owner,
                                     "Error saving distortion correction pre-computed data to memory - data not computed");
    return 15;
  }
  int width = 0, height = 0;
  if (!Size(image, &width, &height)) return 15;
  PrecomputedStore& store = Store();
  std::unique_lock<std::mutex> hold(store.lock);
  // Widened before multiplying: 50000 x 50000 is 2500000000, which does not fit a 32-bit int.
  const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  // Vectors of another size are dropped before the new ones are allocated; with an unchanged size
  // the resize below does nothing and the buffers are used again.
  if (store.width != width || store.height != height) {
    store.present = false;
    store.outside = {};
    store.samples = {};
  }
  try {
    store.outside.resize(count);
    store.samples.resize(count);
  } catch (const std::bad_alloc&) {
    store.present = false;
    store.outside = {};
    store.samples = {};
    // Released before reporting, since a message box can stay open for long and would keep the
    // live-video worker waiting at the store.
    hold.unlock();
    DistortionCorrection_ReportError(owner,
                                     "Error saving distortion correction pre-computed data to memory - memory allocation error");
    return 5;
  }
  store.width = width;
  store.height = height;
  status = NXR_DistortionCorrectionGetCorrespondenceMatrixData(image, width, height, store.outside.data(),
                                                              store.samples.data());
  // A store only counts as present once it holds a whole matrix.
  store.present = status == 0;
  // Records what the matrix was computed for; DistortionCorrection_IsPrecomputedDataUsable
  // compares against this copy. The lock is still held, so no reader sees a new matrix with an old
  // key.
  store.data = data;
  store.grayscale = Acquisition_CaptureSettings().optimiseGrayscale ? 1 : 0;
  return status;
}

// Only 0 means the image now has the matrix. 23 stands for a store that is empty or does not
// apply, 15 for an image without a structure and 24 for a size mismatch; other values come from
// the library.
int DistortionCorrection_RestorePrecomputedData(ImageBuffer* image, plat::Window* owner) {
  if (!StoreApplies(DistortionCorrection_Snapshot())) return 23;
  int present = 0;
  if (StructureState(image, &present) != 0 || !present) {
    DistortionCorrection_ReportError(
        owner, "Error recalling distortion correction pre-computed data from memory - structure not present");
    return 15;
  }
  PrecomputedStore& store = Store();
  std::unique_lock<std::mutex> hold(store.lock);
  if (!store.present) {
    hold.unlock();
    DistortionCorrection_ReportError(owner,
                                     "Error recalling distortion correction pre-computed data from memory - data not available");
    return 23;
  }
  int width = 0, height = 0;
  // The vectors were sized for the stored width and height, so a larger image would make the
  // library read past their end.
  if (!Size(image, &width, &height) || width != store.width || height != store.height) return 24;
  return NXR_DistortionCorrectionSetCorrespondenceMatrixData(image, width, height, store.outside.data(),
                                                            store.samples.data());
}

// Clears the key along with the matrix; the next bilinear set-up computes and saves afresh.
void DistortionCorrection_FreePrecomputedData() {
  PrecomputedStore& store = Store();
  std::lock_guard<std::mutex> hold(store.lock);
  store.present = false;
  store.width = store.height = 0;
  store.outside = {};
  store.samples = {};
  store.data = DistortionData{};
}

// ---- life cycle -----------------------------------------------------------------------

void DistortionCorrection_ReadAtStartup(plat::Instance, plat::Window* owner) {
  DistortionCorrection_RegisterPrecomputeWindowClass();
  // The path must be set before the read, which takes it from the settings.
  DistortionCorrection_Settings().dataFilePath = DistortionCorrection_DefaultFilePath();
  if (DistortionCorrection_ReadFile(owner) != 1) return;
  // Set only after a successful read: until then DistortionCorrection_IsActive gives 0, and both
  // the set-up and the save below would return without doing anything.
  DistortionCorrection_Settings().dataLoaded = 1;
  ImageBuffer* image = App_CurrentImage();
  if (!image) return;
  DistortionCorrection_SetupStructure(owner, image, 1);
  DistortionCorrection_SavePrecomputedData(image, owner);
}

void DistortionCorrection_RefreshFromFile(plat::Window* owner) {
  DistortionCorrection_Settings().dataLoaded = 1;
  if (DistortionCorrection_ReadFile(owner) != 1) return;
  ImageBuffer* image = App_CurrentImage();
  if (!image) return;
  // Force 1 is needed because the current image may still carry a structure built from the earlier
  // data; with 0 the set-up would return early and keep that old matrix in use.
  DistortionCorrection_SetupStructure(owner, image, 1);
  DistortionCorrection_SavePrecomputedData(image, owner);
}

void DistortionCorrection_Shutdown(plat::Window*) {
  DistortionCorrection_UnregisterPrecomputeWindowClass();
  DistortionCorrection_FreePrecomputedData();
  if (ImageBuffer* image = App_CurrentImage()) {
    int present = 0;
    if (StructureState(image, &present) == 0 && present) NXR_DistortionCorrectionDestroyStructure(image);
  }
  // Taken last, after the library calls, and held only while the point list is freed. The kind and
  // the coefficients stay as they are.
  auto hold = DistortionCorrection_Lock();
  DistortionCorrection_Settings().data.FreePointList();
}

}  // namespace app
