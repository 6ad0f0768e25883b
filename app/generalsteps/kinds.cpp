#include "generalsteps/kinds.h"

#include "datagroups/program_hooks.h"
#include "generalsteps/datums_step.h"
#include "generalsteps/motion_step_dialog.h"
#include "generalsteps/motion_step_laser.h"
#include "generalsteps/motion_step_run.h"
#include "generalsteps/motion_step_scan.h"
#include "generalsteps/pause.h"
#include "generalsteps/reorientation_step.h"
#include "generalsteps/save_image.h"
#include "generalsteps/run_hooks.h"
#include "generalsteps/step_hooks.h"
#include "io/illumination.h"
#include "motion/control_window_hooks.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

StepKindEntry Kind(ProgTbxStepExecutor execute, ProgTbxSettingsLauncher settings) {
  StepKindEntry e;
  e.execute = std::move(execute);
  e.settings = settings;
  return e;
}

template <void (*Execute)(int index)>
void Plain(int kind, ProgTbxSettingsLauncher settings) {
  ProgTbx_RegisterStepKind(kind, Kind(&ProgTbx_PlainExecutor<Execute>, settings));
}

// The auto-focus settings of a Motion Control step edit regions with two hooks.
int MotionControlMouseHook(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return ProgTbxStep_AutoFocusMouseHook(w, m, wp, lp) || ProgTbxStep_LaserAutoFocusMouseHook(w, m, wp, lp);
}

}  // namespace

void GeneralSteps_RegisterKinds() {
  StepKindEntry save = Kind(
      [](int index, int*) {
        ProgTbxStep_ExecuteSaveImage(index, ProgTbx_GetIterationCount());
        return 1;
      },
      ProgTbxStep_ShowSaveImageSettings);
  save.run.reset = ProgTbxStep_ResetSaveImageCounter;
  save.run.check = ProgTbxStep_CheckSaveImageSteps;
  ProgTbx_RegisterStepKind(kStepSaveImage, std::move(save));

  StepKindEntry wait = Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteWait>, ProgTbxStep_ShowWaitSettings);
  wait.run.pause = [](int pausedHere) {
    if (pausedHere && ProgTbxStep_IsWaitForUserDialogOpen()) ProgTbxStep_CloseWaitForUserDialog();
  };
  wait.run.stop = [] {
    if (ProgTbxStep_IsWaitForUserDialogOpen()) ProgTbxStep_CloseWaitForUserDialog();
  };
  ProgTbx_RegisterStepKind(kStepWait, std::move(wait));

  Plain<ProgTbxStep_ExecuteOutputDigitalSignal>(kStepOutputDigitalSignal, ProgTbxStep_ShowOutputDigitalSignalSettings);
  Plain<ProgTbxStep_ExecuteSetIllumination>(kStepSetIllumination, ProgTbxStep_ShowIlluminationSettings);
  CCI_SetChangeListener(&ProgTbxStep_ShowIlluminationValues);
  Plain<ProgTbxStep_ExecuteSetMotorizedOptics>(kStepSetMotorizedOptics, ProgTbxStep_ShowMotorizedOpticsSettings);
  Plain<ProgTbxStep_ExecuteStatistics>(kStepStatistics, ProgTbxStep_ShowStatisticsSettings);

  StepKindEntry motion =
      Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteMotionControl>, ProgTbxStep_ShowMotionControlSettings);
  motion.mouseHook = MotionControlMouseHook;
  motion.run.prepare = ProgTbxStep_CreatePointIndexVector;
  motion.run.finish = ProgTbxStep_DestroyPointIndexVector;
  motion.run.pause = [](int pausedHere) {
    // The started flag outlives a finished scan, so the paused step must be
    // a Scan itself.
    if (pausedHere && ProgTbxStep_IsScanStep(ProgTbx_GetPausedStepIndex()) && ProgTbxStep_IsScanRunning())
      ProgTbxStep_RequestScanResume();
  };
  motion.run.forgetPause = ProgTbxStep_ResetScanState;
  motion.facts = ProgTbxStep_ReadDeviceStepFacts;
  ProgTbx_RegisterStepKind(kStepMotionControl, std::move(motion));
  ProgTbxStep_SetMoveToTarget(ProgTbxStep_MoveToTarget);
  MotionControl_SetWindowStepHooks(
      {ProgTbxStep_ClearLastMoveTargets, ProgTbxStep_ClearAxisMoveState, ProgTbxStep_EndMotionCompletionThreads});
  ProgTbxStep_RegisterLaserAutoFocusPreview();
  ProgTbxStep_RegisterAutoFocusPreview();

  StepKindEntry jump = Kind(
      [](int index, int* relative) {
        ProgTbxStep_ExecuteJump(index, relative);
        return 1;
      },
      ProgTbxStep_ShowJumpSettings);
  jump.run.prepare = ProgTbxStep_CreateJumpCounters;
  jump.run.finish = ProgTbxStep_DestroyJumpCounters;
  jump.facts = ProgTbxStep_ReadDeviceStepFacts;
  ProgTbx_RegisterStepKind(kStepJump, std::move(jump));

  Plain<ProgTbxStep_ExecuteSelectCamera>(kStepSelectCamera, ProgTbxStep_ShowSelectCameraSettings);

  StepKindEntry message = Kind([](int index, int*) { return ProgTbxStep_ExecuteDisplayMessage(index); },
                               ProgTbxStep_ShowDisplayMessageSettings);
  message.run.pause = [](int) {
    if (ProgTbxStep_IsDisplayMessageDialogOpen()) ProgTbxStep_CloseDisplayMessageDialog();
  };
  message.run.stop = [] {
    if (ProgTbxStep_IsDisplayMessageDialogOpen()) ProgTbxStep_CloseDisplayMessageDialog();
  };
  ProgTbx_RegisterStepKind(kStepDisplayMessage, std::move(message));

  Plain<ProgTbxStep_ExecuteReadDigitalInput>(kStepReadDigitalInput, ProgTbxStep_ShowReadDigitalInputSettings);
  Plain<ProgTbxStep_ExecuteSetResultVariable>(kStepSetResultVariable, ProgTbxStep_ShowSetResultVariableSettings);

  StepKindEntry timer = Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteTimer>, ProgTbxStep_ShowTimerSettings);
  timer.run.reset = ProgTbxStep_ReadTimerFrequency;
  timer.run.finish = ProgTbxStep_ResetTimerRunningFlag;
  ProgTbx_RegisterStepKind(kStepTimer, std::move(timer));

  StepKindEntry dataFile = Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteDataFile>, ProgTbxStep_ShowDataFileSettings);
  dataFile.run.reset = ProgTbxStep_BeginDataFile;
  dataFile.run.finish = ProgTbxStep_EndDataFile;
  ProgTbx_RegisterStepKind(kStepDataFile, std::move(dataFile));

  Plain<ProgTbxStep_ExecuteProgram>(kStepExecute, ProgTbxStep_ShowExecuteSettings);
  Plain<ProgTbxStep_ExecuteSendCameraCommand>(kStepCameraCommand, ProgTbxStep_ShowSendCameraCommandSettings);
  // A failed recall is a step error; the error settings decide whether the run goes on.
  ProgTbx_RegisterStepKind(kStepImageBuffer, Kind(
                                                 [](int index, int*) {
                                                   ProgTbxStep_ExecuteImageBuffer(index);
                                                   return 1;
                                                 },
                                                 ProgTbxStep_ShowImageBufferSettings));
  Plain<ProgTbxStep_ExecuteToolboxRecall>(kStepSettingsToolboxRecall, ProgTbxStep_ShowToolboxRecallSettings);
  Plain<ProgTbxStep_ExecuteReadAnalogInput>(kStepReadAnalogInput, ProgTbxStep_ShowReadAnalogInputSettings);

  StepKindEntry library =
      Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteLibraryCall>, ProgTbxStep_ShowLibraryCallSettings);
  library.run.prepare = [] {
    ProgTbxStep_PrepareLibraryCallSteps(1);
    return 0;
  };
  library.run.finish = [] { ProgTbxStep_FreeLibraryCallLibraries(1); };
  ProgTbx_RegisterStepKind(kStepLibraryCall, std::move(library));

  Plain<ProgTbxStep_ExecuteCommPortOutput>(kStepComPortOutput, ProgTbxStep_ShowCommPortOutputSettings);
  Plain<ProgTbxStep_ExecuteTextString>(kStepTextString, ProgTbxStep_ShowTextStringSettings);
  Plain<ProgTbxStep_ExecuteCoordinateSystem>(kStepCoordinateSystem, ProgTbxStep_ShowCoordinateSystemSettings);
  Plain<ProgTbxStep_ExecuteSetVariables>(kStepVariables, ProgTbxStep_ShowSetVariablesSettings);
  StepKindEntry pause = Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecutePause>, ProgTbxStep_ShowPauseSettings);
  pause.run.stop = ProgTbxStep_EndPauseQuestions;
  ProgTbx_RegisterStepKind(kStepPauseProgram, std::move(pause));
  PauseStep_RegisterMeasurementHooks();

  StepKindEntry datums = Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteDatums>, ProgTbxStep_ShowDatumsSettings);
  datums.run.prepare = [] {
    ProgTbxStep_LoadDatumTables();
    return 0;
  };
  datums.run.finish = ProgTbxStep_FreeDatumTables;
  datums.facts = ProgTbxStep_ReadDatumsFacts;
  ProgTbx_RegisterStepKind(kStepDatums, std::move(datums));

  Plain<ProgTbxStep_ExecutePartReorientation>(kStepPartReorientation, ProgTbxStep_ShowPartReorientationSettings);
  ProgTbxStep_RegisterPartReorientation();
  Plain<ProgTbxStep_ExecuteMinMaxTool>(kStepMinMaxTool, ProgTbxStep_ShowMinMaxToolSettings);

  StepKindEntry toolbox = Kind(&ProgTbx_PlainExecutor<ProgTbxStep_ExecuteMeasurementToolbox>,
                               ProgTbxStep_ShowMeasurementToolboxSettings);
  toolbox.run.load = ProgTbxStep_ResetMeasurementToolboxFlag;
  toolbox.run.finish = ProgTbxStep_EndMeasurementToolbox;
  ProgTbx_RegisterStepKind(kStepMeasurementToolbox, std::move(toolbox));

  StepKindEntry clocking;  // nothing to run
  clocking.settings = ProgTbxStep_ShowClockingSettings;
  ProgTbx_RegisterStepKind(kStepClocking, std::move(clocking));
  Plain<ProgTbxStep_ExecuteUnits>(kStepUnits, ProgTbxStep_ShowUnitsSettings);

  DataPack_SetStepHooks({&ProgTbxStep_GetCurrentPointNumber, &ProgTbxStep_EnableDataFileProLinkOptions});
}

}  // namespace app
