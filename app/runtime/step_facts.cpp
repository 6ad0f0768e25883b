// What a step's settings ask of a run: read from the record's own fields;
// the kinds that keep theirs in their own terms add them.
#include "runtime/dispatch.h"
#include "runtime/program_image.h"
#include "runtime/step_record.h"

namespace app {

ProgTbxStepFacts ProgTbx_RecordStepFacts(const ProgTbxStepRecord& step) {
  const StepKindSettings& s = step.settings;
  ProgTbxStepFacts facts;
  facts.captureSource = s.capture.captureMode;
  facts.measurementCode = s.meas.measurementCode;
  facts.markerKind1 = s.meas.marker1Kind;
  facts.markerKind2 = s.meas.marker2Kind;
  facts.saveImageBeforePause = s.pause.saveCopyImage;
  ProgTbx_AddKindStepFacts(step, &facts);
  return facts;
}

}  // namespace app
