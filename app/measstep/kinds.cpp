#include "measstep/kinds.h"

#include "measstep/measstep.h"
#include "measstep/sheet.h"
#include "measstep/sheet_image.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {

void MeasStep_RegisterKinds() {
  StepKindEntry measurement;
  measurement.execute = &ProgTbx_PlainExecutor<ProgTbxMeas_ExecuteMeasurementStep>;
  measurement.settings = ProgTbxMeas_OpenMeasurementSettings;
  measurement.mouseHook = ProgTbxMeas_SheetMouseHook;
  ProgTbx_RegisterStepKind(kStepMeasurement, std::move(measurement));
  ProgTbxStep_RegisterPreview(OverlayOrder::kMeasurementSheet, ProgTbxMeas_IsSheetOpen, ProgTbxMeas_DrawSheetOverlay);
}

}  // namespace app
