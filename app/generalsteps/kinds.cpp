/*
 * Describes the general step kinds to the program: each gets an entry with its listing name,
 * executor, settings launcher and any hooks, which is then moved into the registry. Kind fills in
 * the defaults and Plain registers the kinds that need nothing around a run; the others are
 * completed by hand. The `none` bits state what a kind deliberately lacks, so a kind that supplies
 * such a function also clears its bit. Registration also connects a few neighbouring modules, such
 * as motion, illumination and data groups, to the steps' functions.
 */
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
#include "motion/config_file.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// The statements of a general kind's row unless it says otherwise: it
// edits nothing on the image, draws no preview, keeps no facts apart from
// the record's own, needs nothing of a run, is offered everywhere and a
// run resumed after a pause at it goes on with the next step.
constexpr unsigned kGeneralNone =
    kKindNoMouseHook | kKindNoPreview | kKindNoFacts | kKindNeedsNothing | kKindAlwaysOffered;

// Builds an entry without registering it. kGeneralNone leaves out kKindNoRunHooks, so the caller
// either fills in run hooks or adds that bit itself.
StepKindEntry Kind(const char* listingName, ProgTbxStepExecutor execute, ProgTbxSettingsLauncher settings) {
  StepKindEntry e;
  e.listingName = listingName;
  e.execute = std::move(execute);
  e.settings = settings;
  e.resume = StepResume::kNextStep;
  e.none = kGeneralNone;
  return e;
}

// A kind that only runs its steps and has its dialog; `offered`, when
// given, is the selector's rule for it.
template <void (*Execute)(int index)>
void Plain(int kind, const char* listingName, ProgTbxSettingsLauncher settings, ProgTbxKindOffered offered = nullptr) {
  // The executor is a template argument and not a parameter, so each step function gets its own
  // ProgTbx_PlainExecutor instance, whose plain address goes into the entry.
  StepKindEntry e = Kind(listingName, &ProgTbx_PlainExecutor<Execute>, settings);
  e.none |= kKindNoRunHooks;
  // A rule and the "always offered" statement exclude each other, so the bit is cleared together
  // with setting the rule. Without a rule the default stands.
  if (offered) {
    e.offered = offered;
    e.none &= ~kKindAlwaysOffered;
  }
  ProgTbx_RegisterStepKind(kind, std::move(e));
}

// The selector's rule of the kinds that need a stage.
int StageOffered(const SelectorEquipment& e) { return e.stage; }

// What a Motion Control step needs of a run: its camera for a LASER
// auto-focus or a scan that captures live, the auto-focus structure for an
// auto-focus axis, the point index for a series of points.
void MotionControlNeeds(const ProgTbxStepFacts& f, ProgTbxNeededStructures& n) {
  // Without motion control present, the step asks for nothing, whatever its settings say.
  if (!MotionControl_IsPresent()) return;
  // Flags are only raised here, never cleared, so what other steps asked for stays. Operation 8
  // raises hasCaptureSteps, needCamera and needBlobAnalysis; operation 2 raises the first two only
  // when the scan captures live.
  const bool laserFocus = f.motionOperation == 8;
  const bool liveScan = f.motionOperation == 2 && f.scanCapturesLive;
  if (laserFocus || liveScan) n.hasCaptureSteps = n.needCamera = 1;
  if (laserFocus) n.needBlobAnalysis = 1;
  // Checked apart from the operation number, so an auto-focus axis adds its needs to any
  // operation.
  if (f.autoFocusAxisUsed) n.needCamera = n.needAutoFocus = 1;
  if (f.motionOperation == 4) n.needPointSeries = 1;
}

// The auto-focus settings of a Motion Control step edit regions with two hooks.
int MotionControlMouseHook(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  // The order matters: the LASER hook sees a message only when the first hook returned 0 for it.
  return ProgTbxStep_AutoFocusMouseHook(w, m, wp, lp) || ProgTbxStep_LaserAutoFocusMouseHook(w, m, wp, lp);
}

}  // namespace

void GeneralSteps_RegisterKinds() {
  // The save step also takes the iteration count, read anew at each execution, so it needs a
  // lambda where ProgTbx_PlainExecutor passes just the index. The jump pointer goes unused.
  StepKindEntry save = Kind(
      "Save Image to Disk",
      [](int index, int*) {
        ProgTbxStep_ExecuteSaveImage(index, ProgTbx_GetIterationCount());
        return 1;
      },
      ProgTbxStep_ShowSaveImageSettings);
  save.run.reset = ProgTbxStep_ResetSaveImageCounter;
  save.run.check = ProgTbxStep_CheckSaveImageSteps;
  ProgTbx_RegisterStepKind(kStepSaveImage, std::move(save));

  StepKindEntry wait = Kind("Wait", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteWait>, ProgTbxStep_ShowWaitSettings);
  // A pause cuts the wait short: the resumed run waits again.
  wait.resume = StepResume::kSameStep;
  // Closes the dialog only when the run paused at this very step. The stop hook below has no such
  // condition and closes it whenever it is open.
  wait.run.pause = [](int pausedHere) {
    if (pausedHere && ProgTbxStep_IsWaitForUserDialogOpen()) ProgTbxStep_CloseWaitForUserDialog();
  };
  wait.run.stop = [] {
    if (ProgTbxStep_IsWaitForUserDialogOpen()) ProgTbxStep_CloseWaitForUserDialog();
  };
  ProgTbx_RegisterStepKind(kStepWait, std::move(wait));

  Plain<ProgTbxStep_ExecuteOutputDigitalSignal>(kStepOutputDigitalSignal, "Output Digital Signal",
                                                ProgTbxStep_ShowOutputDigitalSignalSettings);
  // Lights set through the I/O board share it with DC motors on a stage.
  Plain<ProgTbxStep_ExecuteSetIllumination>(
      kStepSetIllumination, "Set Illumination", ProgTbxStep_ShowIlluminationSettings,
      [](const SelectorEquipment& e) { return e.illuminationSources >= 1 && !(e.stage && e.dcMotorsThroughIo) ? 1 : 0; });
  CCI_SetChangeListener(&ProgTbxStep_ShowIlluminationValues);
  Plain<ProgTbxStep_ExecuteSetMotorizedOptics>(kStepSetMotorizedOptics, "Set Motorized Optics",
                                               ProgTbxStep_ShowMotorizedOpticsSettings,
                                               [](const SelectorEquipment& e) { return e.motorizedOptics ? 1 : 0; });
  Plain<ProgTbxStep_ExecuteStatistics>(kStepStatistics, "Statistics", ProgTbxStep_ShowStatisticsSettings);

  // Motion Control fills in nearly every part of an entry, so its rows below replace the defaults
  // one by one.
  StepKindEntry motion = Kind("Motion Control", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteMotionControl>,
                              ProgTbxStep_ShowMotionControlSettings);
  motion.mouseHook = MotionControlMouseHook;
  motion.previews = {ProgTbxStep_LaserAutoFocusPreview(), ProgTbxStep_AutoFocusPreview()};
  motion.needs = MotionControlNeeds;
  motion.offered = StageOffered;
  // A pause stops the stage: the resume returns it and moves again.
  motion.resume = StepResume::kSameStepAtItsPosition;
  // Mouse hook, previews, facts, needs and the offering rule are all supplied here, so none of the
  // "has no" statements may remain. Taking one of them out means setting its bit again.
  motion.none = 0;
  // The point index vector lives for one run: created on prepare, destroyed on finish.
  motion.run.prepare = ProgTbxStep_CreatePointIndexVector;
  motion.run.finish = ProgTbxStep_DestroyPointIndexVector;
  motion.run.pause = [](int pausedHere) {
    // The started flag outlives a finished scan, so the paused step must be
    // a Scan itself.
    if (pausedHere && ProgTbxStep_IsScanStep(ProgTbx_GetPausedStepIndex()) && ProgTbxStep_IsScanRunning())
      ProgTbxStep_RequestScanResume();
  };
  motion.run.forgetPause = ProgTbxStep_ResetScanState;
  // Jump uses the same reader. It supplies the facts that MotionControlNeeds examines and the one
  // that Jump's own needs rule tests.
  motion.facts = ProgTbxStep_ReadDeviceStepFacts;
  ProgTbx_RegisterStepKind(kStepMotionControl, std::move(motion));
  ProgTbxStep_SetMoveToTarget(ProgTbxStep_MoveToTarget);
  MotionControl_SetWindowStepHooks(
      {ProgTbxStep_ClearLastMoveTargets, ProgTbxStep_ClearAxisMoveState, ProgTbxStep_EndMotionCompletionThreads});

  // The pointer is passed on for the step to write its offset. ProgTbxStep_ExecuteJump leaves it
  // untouched when a counted loop is used up, so the value the caller put there beforehand then
  // decides the next step.
  StepKindEntry jump = Kind(
      "Jump",
      [](int index, int* relative) {
        ProgTbxStep_ExecuteJump(index, relative);
        return 1;
      },
      ProgTbxStep_ShowJumpSettings);
  // Prepare creates one zeroed counter per program step and returns 5 when memory runs out, 0
  // otherwise; finish releases them.
  jump.run.prepare = ProgTbxStep_CreateJumpCounters;
  jump.run.finish = ProgTbxStep_DestroyJumpCounters;
  jump.facts = ProgTbxStep_ReadDeviceStepFacts;
  // Only a counted jump asks for counters. If they do not exist when such a step runs, it returns
  // without jumping.
  jump.needs = [](const ProgTbxStepFacts& f, ProgTbxNeededStructures& n) {
    if (f.jumpCountsIterations) n.needJumpCounters = 1;
  };
  // Both bits go because both functions were supplied above; the kind is still offered everywhere.
  jump.none &= ~(kKindNoFacts | kKindNeedsNothing);
  ProgTbx_RegisterStepKind(kStepJump, std::move(jump));

  // Selecting makes sense only with a choice, so a single camera keeps the kind from being offered
  // even where selection is supported.
  Plain<ProgTbxStep_ExecuteSelectCamera>(kStepSelectCamera, "Select Camera", ProgTbxStep_ShowSelectCameraSettings,
                                         [](const SelectorEquipment& e) { return e.cameraSelection && e.cameras > 1 ? 1 : 0; });

  // Passes on the step's own result, where most lambdas here return a fixed 1.
  StepKindEntry message = Kind("Display Message", [](int index, int*) { return ProgTbxStep_ExecuteDisplayMessage(index); },
                               ProgTbxStep_ShowDisplayMessageSettings);
  // Ignores where the run paused and closes any open message, unlike the Wait step, which checks
  // for a pause at itself.
  message.run.pause = [](int) {
    if (ProgTbxStep_IsDisplayMessageDialogOpen()) ProgTbxStep_CloseDisplayMessageDialog();
  };
  message.run.stop = [] {
    if (ProgTbxStep_IsDisplayMessageDialogOpen()) ProgTbxStep_CloseDisplayMessageDialog();
  };
  ProgTbx_RegisterStepKind(kStepDisplayMessage, std::move(message));

  Plain<ProgTbxStep_ExecuteReadDigitalInput>(kStepReadDigitalInput, "Read Digital Input Channel",
                                             ProgTbxStep_ShowReadDigitalInputSettings);
  Plain<ProgTbxStep_ExecuteSetResultVariable>(kStepSetResultVariable, "Set Result Variable",
                                              ProgTbxStep_ShowSetResultVariableSettings);

  // The timer frequency is read on reset, before the steps run, and the running flag is cleared on
  // finish, so a timer left running does not carry over.
  StepKindEntry timer = Kind("Timer", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteTimer>, ProgTbxStep_ShowTimerSettings);
  timer.run.reset = ProgTbxStep_ReadTimerFrequency;
  timer.run.finish = ProgTbxStep_ResetTimerRunningFlag;
  ProgTbx_RegisterStepKind(kStepTimer, std::move(timer));

  StepKindEntry dataFile =
      Kind("Data File", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteDataFile>, ProgTbxStep_ShowDataFileSettings);
  // Reset and finish bracket the run: the data file is begun by the one and ended by the other.
  dataFile.run.reset = ProgTbxStep_BeginDataFile;
  dataFile.run.finish = ProgTbxStep_EndDataFile;
  ProgTbx_RegisterStepKind(kStepDataFile, std::move(dataFile));

  Plain<ProgTbxStep_ExecuteProgram>(kStepExecute, "Execute", ProgTbxStep_ShowExecuteSettings);
  Plain<ProgTbxStep_ExecuteSendCameraCommand>(kStepCameraCommand, "Send Camera Command String",
                                              ProgTbxStep_ShowSendCameraCommandSettings,
                                              [](const SelectorEquipment& e) { return e.cameraLinkSerial ? 1 : 0; });
  // A failed recall is a step error; the error settings decide whether the run goes on.
  StepKindEntry buffer = Kind(
      "Image Buffer",
      [](int index, int*) {
        // The 0 or 1 that the step returns is dropped. Plain cannot take this function, since its
        // template parameter must return void.
        ProgTbxStep_ExecuteImageBuffer(index);
        return 1;
      },
      ProgTbxStep_ShowImageBufferSettings);
  // Added by hand because Plain, which would set it, is not used for this kind.
  buffer.none |= kKindNoRunHooks;
  ProgTbx_RegisterStepKind(kStepImageBuffer, std::move(buffer));
  Plain<ProgTbxStep_ExecuteToolboxRecall>(kStepSettingsToolboxRecall, "Settings Toolbox Recall",
                                          ProgTbxStep_ShowToolboxRecallSettings);
  Plain<ProgTbxStep_ExecuteReadAnalogInput>(kStepReadAnalogInput, "Read Analog Input Channel",
                                            ProgTbxStep_ShowReadAnalogInputSettings);

  StepKindEntry library = Kind("Library Call", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteLibraryCall>,
                               ProgTbxStep_ShowLibraryCallSettings);
  // The lambda supplies the status that a prepare hook returns; it is 0 in every case, so
  // preparing the libraries never reports a failure through it.
  library.run.prepare = [] {
    ProgTbxStep_PrepareLibraryCallSteps(1);
    return 0;
  };
  library.run.finish = [] { ProgTbxStep_FreeLibraryCallLibraries(1); };
  // The facts are ignored: a Library Call step needs its structures whatever its settings. That is
  // why only kKindNeedsNothing is cleared below and kKindNoFacts stays.
  library.needs = [](const ProgTbxStepFacts&, ProgTbxNeededStructures& n) { n.needLibraryCalls = 1; };
  library.none &= ~kKindNeedsNothing;
  ProgTbx_RegisterStepKind(kStepLibraryCall, std::move(library));

  Plain<ProgTbxStep_ExecuteCommPortOutput>(kStepComPortOutput, "COMM Port Output", ProgTbxStep_ShowCommPortOutputSettings);
  Plain<ProgTbxStep_ExecuteTextString>(kStepTextString, "Text String", ProgTbxStep_ShowTextStringSettings);
  Plain<ProgTbxStep_ExecuteCoordinateSystem>(kStepCoordinateSystem, "Coordinate System",
                                             ProgTbxStep_ShowCoordinateSystemSettings);
  Plain<ProgTbxStep_ExecuteSetVariables>(kStepVariables, "Set Numerical & String Variables",
                                         ProgTbxStep_ShowSetVariablesSettings);
  // Keeps the default resume at the next step. Resuming at the same step, as Wait does, would run
  // the pause again.
  StepKindEntry pause =
      Kind("Pause Program", &ProgTbx_PlainExecutor<ProgTbxStep_ExecutePause>, ProgTbxStep_ShowPauseSettings);
  pause.run.stop = ProgTbxStep_EndPauseQuestions;
  ProgTbx_RegisterStepKind(kStepPauseProgram, std::move(pause));
  PauseStep_RegisterMeasurementHooks();

  StepKindEntry datums =
      Kind("Datums", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteDatums>, ProgTbxStep_ShowDatumsSettings);
  // Loading returns no status here, so prepare reports 0 in every case; the tables are freed on
  // finish.
  datums.run.prepare = [] {
    ProgTbxStep_LoadDatumTables();
    return 0;
  };
  datums.run.finish = ProgTbxStep_FreeDatumTables;
  datums.facts = ProgTbxStep_ReadDatumsFacts;
  // Datum tables are asked for in file mode 2 only. The mode comes from the facts reader set just
  // above, so the two belong together.
  datums.needs = [](const ProgTbxStepFacts& f, ProgTbxNeededStructures& n) {
    if (f.datumFileMode == 2) n.needDatumTables = 1;
  };
  datums.none &= ~(kKindNoFacts | kKindNeedsNothing);
  ProgTbx_RegisterStepKind(kStepDatums, std::move(datums));

  // The reorientation corrects the moves of a five-axis stage.
  Plain<ProgTbxStep_ExecutePartReorientation>(kStepPartReorientation, "Part Reorientation",
                                              ProgTbxStep_ShowPartReorientationSettings,
                                              [](const SelectorEquipment& e) { return e.stage && e.axes >= 5 ? 1 : 0; });
  ProgTbxStep_RegisterPartReorientation();
  Plain<ProgTbxStep_ExecuteMinMaxTool>(kStepMinMaxTool, "Min / Max Tool", ProgTbxStep_ShowMinMaxToolSettings);

  StepKindEntry toolbox = Kind("Measurement Toolbox", &ProgTbx_PlainExecutor<ProgTbxStep_ExecuteMeasurementToolbox>,
                               ProgTbxStep_ShowMeasurementToolboxSettings);
  // This flag is reset in the load hook, not in reset or prepare like the other kinds' state.
  toolbox.run.load = ProgTbxStep_ResetMeasurementToolboxFlag;
  toolbox.run.finish = ProgTbxStep_EndMeasurementToolbox;
  ProgTbx_RegisterStepKind(kStepMeasurementToolbox, std::move(toolbox));

  // Clocking has a dialog but no executor. The null pointer goes with kKindRunsNothing below,
  // which declares it intended.
  StepKindEntry clocking = Kind("Clocking", nullptr, ProgTbxStep_ShowClockingSettings);
  clocking.offered = StageOffered;
  // Clears the "always offered" bit because StageOffered decides, and adds the two statements that
  // fit a kind without an executor or run hooks.
  clocking.none = (clocking.none & ~kKindAlwaysOffered) | kKindRunsNothing | kKindNoRunHooks;
  ProgTbx_RegisterStepKind(kStepClocking, std::move(clocking));
  Plain<ProgTbxStep_ExecuteUnits>(kStepUnits, "Units", ProgTbxStep_ShowUnitsSettings);

  // Gives the data groups their way into the steps: the current point number and the switch for
  // the data file's options.
  DataPack_SetStepHooks({&ProgTbxStep_GetCurrentPointNumber, &ProgTbxStep_EnableDataFileProLinkOptions});
}

}  // namespace app
