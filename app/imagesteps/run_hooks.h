// The image-analysis steps as a running program calls them: one executor per
// kind, and the hooks a run calls at its start and end. The Image Overlay
// step's executor is in image_overlay_step.h.
#pragma once

namespace app {

// Executors: each takes the 0-based step index and reports its failures
// through the step-error report.
void ProgTbxStep_ExecuteAlignment(int index);  // kind 2
void ProgTbxStep_ExecuteImageProcessing(int index);  // kind 4
void ProgTbxStep_ExecuteFbPatternMatching(int index);  // kind 6
void ProgTbxStep_ExecuteNgcPatternMatching(int index);  // kind 7
void ProgTbxStep_ExecuteColorVerification(int index);  // kind 8
void ProgTbxStep_ExecuteImageManipulation(int index);  // kind 9
void ProgTbxStep_ExecuteCountingAndSizing(int index);  // kind 10
void ProgTbxStep_ExecuteFastFbPatternMatching(int index);  // kind 28
void ProgTbxStep_Execute1DBarcode(int index);  // kind 29
void ProgTbxStep_Execute2DBarcode(int index);  // kind 30
void ProgTbxStep_ExecuteImageThresholding(int index);  // kind 31
void ProgTbxStep_ExecuteInvariantPatternMatching(int index);  // kind 37
// 1 to continue, 0 when the operator stopped the program in its runtime dialog.
int ProgTbxStep_ExecuteOcr(int index);  // kind 5
// 1 after a capture or when there is nothing to do, 0 after a reported
// failure or when the operator cancelled.
int ProgTbxStep_ExecuteCapture(int index);  // kind 1
// Image Capture's source "Smart" Capture: grabs until the image passes its tests.
int ProgTbxStep_ExecuteSmartCapture(int index);

// Start and end hooks of a run.
int ProgTbxStep_CollectOcrLibraries();
int ProgTbxStep_LoadOcrLibraries();
int ProgTbxStep_CreateSmartCaptureBuffers();
int ProgTbxStep_IsManualAssistWindowOpen();
void ProgTbxStep_SaveOcrLibraries();
void ProgTbxStep_FreeOcrLibraryList();
void ProgTbxStep_LoadNgcPatterns();
void ProgTbxStep_UnloadNgcPatterns();
void ProgTbxStep_LoadFbPatterns();
void ProgTbxStep_UnloadFbPatterns();
void ProgTbxStep_LoadFastFbPatterns();
void ProgTbxStep_UnloadFastFbPatterns();
void ProgTbxStep_LoadReferenceImages();
void ProgTbxStep_FreeReferenceImages();
void ProgTbxStep_ResetSaveAllObjectsCounter();
void ProgTbxStep_ResetFileSequenceCounters();
void ProgTbxStep_ResetAviCaptureState();
void ProgTbxStep_CloseAviFiles();
void ProgTbxStep_DestroySmartCaptureBuffers();
void ProgTbxStep_DestroyManualAssistWindow();

}  // namespace app
