// Start-up's registrations. Most subsystems register from a static
// initialiser in their own file when the program loads; what needs code
// from several subsystems, or must wait for the program to start, is
// registered here. docs/architecture.md lists every registration point
// with its owner; tests/app/frame checks that none whose owner is built is
// left empty.
#include "frame/hooks.h"

#include <mutex>

#include "buttons/buttons.h"
#include "carryover/carryover.h"
#include "correction/focus_meter.h"
#include "datagroups/data_pack.h"
#include "generalsteps/kinds.h"
#include "imagecmds/imagecmds.h"
#include "imagesteps/kinds.h"
#include "io/illumination.h"
#include "io/timer_tool.h"
#include "measstep/kinds.h"
#include "measstep/measstep.h"
#include "operatormode/operatormode.h"
#include "presetter/presetter.h"
#include "toolbox/step_errors.h"
#include "toolbox/toolbox_window.h"

namespace app {

void App_RegisterHooks() {
  ProgTbx_RegisterRuntimeHooks();
  // The step kinds, with their placeholders until each is built.
  MeasStep_RegisterKinds();
  ImageSteps_RegisterKinds();
  GeneralSteps_RegisterKinds();
  CCI_SetToolCheckQuery(&QNPS_IsToolCheckInProgress);
  CCI_RegisterCarryoverWindow();
  TimerTool_RegisterCarryoverWindow();
  Carryover_RegisterWindow(kCarryFocusMeter,
                           {[] { return FocusMeter_GetWindow(); }, [](plat::Window*) { FocusMeter_Open(); }, {}});
  // An opened image measures in the current calibration at once, not only
  // after measurement mode has applied it.
  ImageCmds_SetCalibrationApplier([](ImageBuffer* image) { ProgTbxMeas_ApplyCalibrationToImage(image); });
  App_SetDataGroupCountQuery([] {
    std::lock_guard guard(DataPack_TableLock());
    const DataGroupTable* table = DataPack_GetTable();
    return table ? table->count() : 0;
  });
  // The restricted windows that exist; the others are closed until built.
  OperatorModeHooks operatorMode;
  operatorMode.window = [](int window) -> plat::Window* {
    if (window == kOmIllumination) return CCI_GetWindow();
    return window == kOmProgramToolbox ? ProgTbx_Window() : nullptr;
  };
  OperatorMode_SetHooks(std::move(operatorMode));
}

}  // namespace app
