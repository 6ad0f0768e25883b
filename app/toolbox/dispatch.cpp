/*
 * Routes each program step to the function that runs its kind. ProgTbx_ExecuteStep tries a test
 * stub from gOverrides first and otherwise calls RealExecutor, which handles four kinds with their
 * own signatures in a switch and looks the others up in kPlain, a table built at compile time.
 * Both arrays are indexed by the 1-based kind itself, hence their extra element. A kind that is
 * out of range or has no executor does nothing and returns 1, so the program goes on.
 */
#include "toolbox/dispatch.h"

#include <array>

#include "generalsteps/run_hooks.h"
#include "imagesteps/run_hooks.h"
#include "measstep/measstep.h"
#include "toolbox/run_state.h"
#include "toolbox/step_record.h"

namespace app {
namespace {

using Plain = void (*)(int);

// Kinds 43 (Circle Locator) and 47 (Clocking) have nothing to run.
constexpr std::array<Plain, kStepKindCount + 1> kPlain = [] {
  // The braces set every slot to null. A kind not assigned below stays null, and its step is
  // passed over without a message; the four kinds in RealExecutor's switch are left out because
  // their signatures don't fit Plain. A new kind needs an entry here or a case there.
  std::array<Plain, kStepKindCount + 1> t{};
  t[kStepImageCapture] = ProgTbxStep_ExecuteCapture;
  t[kStepAlign] = ProgTbxStep_ExecuteAlignment;
  t[kStepMeasurement] = ProgTbxMeas_ExecuteMeasurementStep;
  t[kStepImageProcessing] = ProgTbxStep_ExecuteImageProcessing;
  t[kStepFbPatternMatching] = ProgTbxStep_ExecuteFbPatternMatching;
  t[kStepNgcPatternMatching] = ProgTbxStep_ExecuteNgcPatternMatching;
  t[kStepColorVerification] = ProgTbxStep_ExecuteColorVerification;
  t[kStepImageManipulation] = ProgTbxStep_ExecuteImageManipulation;
  t[kStepCountingAndSizing] = ProgTbxStep_ExecuteCountingAndSizing;
  t[kStepWait] = ProgTbxStep_ExecuteWait;
  t[kStepOutputDigitalSignal] = ProgTbxStep_ExecuteOutputDigitalSignal;
  t[kStepSetIllumination] = ProgTbxStep_ExecuteSetIllumination;
  t[kStepSetMotorizedOptics] = ProgTbxStep_ExecuteSetMotorizedOptics;
  t[kStepStatistics] = ProgTbxStep_ExecuteStatistics;
  t[kStepMotionControl] = ProgTbxStep_ExecuteMotionControl;
  t[kStepSelectCamera] = ProgTbxStep_ExecuteSelectCamera;
  t[kStepReadDigitalInput] = ProgTbxStep_ExecuteReadDigitalInput;
  t[kStepSetResultVariable] = ProgTbxStep_ExecuteSetResultVariable;
  t[kStepTimer] = ProgTbxStep_ExecuteTimer;
  t[kStepDataFile] = ProgTbxStep_ExecuteDataFile;
  t[kStepExecute] = ProgTbxStep_ExecuteProgram;
  t[kStepCameraCommand] = ProgTbxStep_ExecuteSendCameraCommand;
  t[kStepImageBuffer] = ProgTbxStep_ExecuteImageBuffer;
  t[kStepFastFbPatternMatching] = ProgTbxStep_ExecuteFastFbPatternMatching;
  t[kStepBarcode1D] = ProgTbxStep_Execute1DBarcode;
  t[kStepBarcode2D] = ProgTbxStep_Execute2DBarcode;
  t[kStepImageThresholding] = ProgTbxStep_ExecuteImageThresholding;
  t[kStepSettingsToolboxRecall] = ProgTbxStep_ExecuteToolboxRecall;
  t[kStepReadAnalogInput] = ProgTbxStep_ExecuteReadAnalogInput;
  t[kStepLibraryCall] = ProgTbxStep_ExecuteLibraryCall;
  t[kStepComPortOutput] = ProgTbxStep_ExecuteCommPortOutput;
  t[kStepImageOverlay] = ProgTbxStep_ExecuteImageOverlay;
  t[kStepInvariantPatternMatching] = ProgTbxStep_ExecuteInvariantPatternMatching;
  t[kStepTextString] = ProgTbxStep_ExecuteTextString;
  t[kStepCoordinateSystem] = ProgTbxStep_ExecuteCoordinateSystem;
  t[kStepVariables] = ProgTbxStep_ExecuteSetVariables;
  t[kStepPauseProgram] = ProgTbxStep_ExecutePause;
  t[kStepDatums] = ProgTbxStep_ExecuteDatums;
  t[kStepPartReorientation] = ProgTbxStep_ExecutePartReorientation;
  t[kStepMinMaxTool] = ProgTbxStep_ExecuteMinMaxTool;
  t[kStepMeasurementToolbox] = ProgTbxStep_ExecuteMeasurementToolbox;
  t[kStepUnits] = ProgTbxStep_ExecuteUnits;
  return t;
}();

// Stubs a test put in place; empty means the real executor. Changed only
// while no program runs.
std::array<ProgTbxStepExecutor, kStepKindCount + 1> gOverrides;

// Only OCR and Display Message can return 0 here; every other kind reports 1 whatever its executor
// did. Jump alone receives the jump pointer.
int RealExecutor(int kind, int index, int* jump) {
  switch (kind) {
    case kStepOcr: return ProgTbxStep_ExecuteOcr(index);
    case kStepDisplayMessage: return ProgTbxStep_ExecuteDisplayMessage(index);
    case kStepSaveImage: ProgTbxStep_ExecuteSaveImage(index, ProgTbx_GetIterationCount()); return 1;
    case kStepJump: ProgTbxStep_ExecuteJump(index, jump); return 1;
    default: break;
  }
  if (kind >= 1 && kind <= kStepKindCount && kPlain[static_cast<size_t>(kind)] != nullptr)
    kPlain[static_cast<size_t>(kind)](index);
  return 1;
}

}  // namespace

int ProgTbx_ExecuteStep(int kind, int index, int* jump) {
  // Must come before the lookup, since gOverrides ends at index kStepKindCount.
  if (kind < 1 || kind > kStepKindCount) return 1;
  // A stub replaces the switch as well as the table, and its own return value becomes the continue
  // flag. It is held by reference, so it must not replace its own slot while it runs.
  const ProgTbxStepExecutor& stub = gOverrides[static_cast<size_t>(kind)];
  if (stub) return stub(index, jump);
  return RealExecutor(kind, index, jump);
}

void ProgTbx_SetExecutorForTest(int kind, ProgTbxStepExecutor executor) {
  // A kind out of range is ignored. An empty executor brings back the real one for that kind
  // alone.
  if (kind >= 1 && kind <= kStepKindCount) gOverrides[static_cast<size_t>(kind)] = std::move(executor);
}

void ProgTbx_RestoreExecutorsForTest() {
  for (auto& e : gOverrides) e = nullptr;
}

}  // namespace app
