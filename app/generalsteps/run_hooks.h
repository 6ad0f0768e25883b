// The general and device steps as a running program calls them: one executor
// per kind, and the hooks a run calls at its start and end. A built kind
// has a file of its own (save_image.cpp, image_buffer.cpp); run_hooks.cpp
// gathers what the device kinds tell a run before it starts.
#pragma once

#include "runtime/program_image.h"
#include "runtime/step_record.h"

namespace app {

// What a Motion Control or Jump step's settings ask of a run (the
// operation, the auto-focus axes, the scan capture, an iteration count),
// read into `facts`; the settings' meaning is these steps' own.
void ProgTbxStep_ReadDeviceStepFacts(const ProgTbxStepRecord& step, ProgTbxStepFacts* facts);

// Executors: each takes the 0-based step index and reports its failures
// through the step-error report.
void ProgTbxStep_ExecuteWait(int index);  // kind 12
void ProgTbxStep_ExecuteOutputDigitalSignal(int index);  // kind 13
void ProgTbxStep_ExecuteSetIllumination(int index);  // kind 14
void ProgTbxStep_ExecuteSetMotorizedOptics(int index);  // kind 15
void ProgTbxStep_ExecuteStatistics(int index);  // kind 16
void ProgTbxStep_ExecuteMotionControl(int index);  // kind 17
void ProgTbxStep_ExecuteSelectCamera(int index);  // kind 19
void ProgTbxStep_ExecuteReadDigitalInput(int index);  // kind 21
void ProgTbxStep_ExecuteSetResultVariable(int index);  // kind 22
void ProgTbxStep_ExecuteTimer(int index);  // kind 23
void ProgTbxStep_ExecuteDataFile(int index);  // kind 24
void ProgTbxStep_ExecuteProgram(int index);  // kind 25
void ProgTbxStep_ExecuteSendCameraCommand(int index);  // kind 26
void ProgTbxStep_ExecuteToolboxRecall(int index);  // kind 32
void ProgTbxStep_ExecuteReadAnalogInput(int index);  // kind 33
void ProgTbxStep_ExecuteLibraryCall(int index);  // kind 34
void ProgTbxStep_ExecuteCommPortOutput(int index);  // kind 35
void ProgTbxStep_ExecuteTextString(int index);  // kind 38
void ProgTbxStep_ExecuteCoordinateSystem(int index);  // kind 39
void ProgTbxStep_ExecuteSetVariables(int index);  // kind 40
void ProgTbxStep_ExecutePause(int index);  // kind 41
void ProgTbxStep_ExecuteDatums(int index);  // kind 42
void ProgTbxStep_ExecutePartReorientation(int index);  // kind 44
void ProgTbxStep_ExecuteMinMaxTool(int index);  // kind 45
void ProgTbxStep_ExecuteMeasurementToolbox(int index);  // kind 46
void ProgTbxStep_ExecuteUnits(int index);  // kind 48
// The iteration count of the run: 0 during the first pass.
void ProgTbxStep_ExecuteSaveImage(int index, int iterationsDone);  // kind 11
// 1 when the buffer became the program and current image, 0 after a
// reported failure.
int ProgTbxStep_ExecuteImageBuffer(int index);  // kind 27
// Writes the relative offset of the next step into *jump (1: the next step).
void ProgTbxStep_ExecuteJump(int index, int* jump);  // kind 18
// 1 when the runtime dialog was closed with OK, 0 when its Stop ended the program.
int ProgTbxStep_ExecuteDisplayMessage(int index);  // kind 20
void ProgTbxStep_PrepareLibraryCallSteps(int flag);
void ProgTbxStep_FreeLibraryCallLibraries(int flag);

// Start and end hooks of a run.
int ProgTbxStep_CreateJumpCounters();
int ProgTbxStep_CreatePointIndexVector();
int ProgTbxStep_IsWaitForUserDialogOpen();
int ProgTbxStep_IsDisplayMessageDialogOpen();
int ProgTbxStep_IsScanRunning();
void ProgTbxStep_DestroyJumpCounters();
void ProgTbxStep_LoadDatumTables();
void ProgTbxStep_FreeDatumTables();
void ProgTbxStep_ReadTimerFrequency();
void ProgTbxStep_ResetTimerRunningFlag();
void ProgTbxStep_BeginDataFile();
void ProgTbxStep_EndDataFile();
// Numbers the files of the counter suffix from 0 again.
void ProgTbxStep_ResetSaveImageCounter();
void ProgTbxStep_DestroyPointIndexVector();
void ProgTbxStep_ResetMeasurementToolboxFlag();
void ProgTbxStep_EndMeasurementToolbox();
void ProgTbxStep_CloseWaitForUserDialog();
void ProgTbxStep_CloseDisplayMessageDialog();
// A pause at a running Scan step: the step run again after the resume
// continues the interrupted sweep.
void ProgTbxStep_RequestScanResume();
void ProgTbxStep_ResetScanState();
// The point of the running Motion Control step's series of points; 0 when
// the run has no series.
int ProgTbxStep_GetCurrentPointNumber();
// A five-axis stage with the part reorientation applied moves to the
// reoriented part: the 20 targets in current units, changed in place.
void ProgTbxStep_ApplyPartReorientation(float targets[20]);
// The Motion Control step's scan and LASER auto-focus operations.
void ProgTbxStep_StartScan(int index);
void ProgTbxStep_LaserAutoFocus(int index);

}  // namespace app
