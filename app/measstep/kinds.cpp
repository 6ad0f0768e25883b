/*
 * Fills in one row for the measurement step kind and hands it to the registry, which reaches the
 * executor, settings sheet, mouse hook and overlay through it. The needs callback decides from a
 * step's measurement code whether blob analysis is wanted too.
 */
#include "measstep/kinds.h"

#include "measstep/measstep.h"
#include "measstep/sheet.h"
#include "measstep/sheet_image.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// The measurement codes whose tools analyse objects: blobs, and a
// marker-to-marker measurement with an object marker.
bool BlobMeasurement(const ProgTbxStepFacts& f) {
  // Code 12 qualifies by itself and 13 does not; code 6 depends on its markers, and one of kind 10
  // is enough.
  const int c = f.measurementCode;
  if ((c >= 8 && c <= 12) || (c >= 21 && c <= 27) || c == 41 || c == 42) return true;
  return c == 6 && (f.markerKind1 == 10 || f.markerKind2 == 10);
}

// Sets flags and clears none, so needs already recorded in `n` survive.
void MeasurementNeeds(const ProgTbxStepFacts& f, ProgTbxNeededStructures& n) {
  n.needMeasurement = 1;
  if (BlobMeasurement(f)) n.needBlobAnalysis = 1;
}

}  // namespace

void MeasStep_RegisterKinds() {
  StepKindEntry measurement;
  measurement.listingName = "Measurement";
  measurement.execute = &ProgTbx_PlainExecutor<ProgTbxMeas_ExecuteMeasurementStep>;
  measurement.settings = ProgTbxMeas_OpenMeasurementSettings;
  measurement.mouseHook = ProgTbxMeas_SheetMouseHook;
  measurement.previews = {{OverlayOrder::kMeasurementSheet, ProgTbxMeas_IsSheetOpen, ProgTbxMeas_DrawSheetOverlay}};
  measurement.needs = MeasurementNeeds;
  measurement.resume = StepResume::kNextStep;
  measurement.none = kKindNoRunHooks | kKindNoFacts | kKindAlwaysOffered;
  ProgTbx_RegisterStepKind(kStepMeasurement, std::move(measurement));
}

}  // namespace app
