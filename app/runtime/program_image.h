// The program image: a same-size copy of the main image on which a running
// program's steps analyse, carrying every image-library tool structure the
// program's steps need. The structures are chosen from the steps' kinds and
// settings at the start of every run, created once with the image and
// destroyed with it at the end (or rebuilt when a step brings an image of
// another size), so that no step creates or frees one itself.
//
// Threads: the run thread creates, rebuilds and destroys the image; the GUI
// thread does not touch it while a program runs.
#pragma once

#include <array>
#include <vector>

#include "nxr/types.h"

namespace app {

struct ProgTbxStepRecord;

struct ProgTbxNeededStructures {
  int needOcr = 0, needAlignment = 0, hasCaptureSteps = 0, needCamera = 0;
  int needFbPatternMatching = 0, needFastFbPatternMatching = 0, needNgcPatternMatching = 0;
  int needColorAnalysis = 0, needMeasurement = 0, needSmartCapture = 0, needBlobAnalysis = 0;
  int needAutoFocus = 0, needPointSeries = 0, needJumpCounters = 0, need1DBarcode = 0;
  int need2DBarcode = 0, needLibraryCalls = 0, needDatumTables = 0;
};

// The settings of a step that decide what a run needs beyond its kind, and
// what a pause at it keeps.
struct ProgTbxStepFacts {
  int captureSource = 1;    // Image Capture: 0 read from file, 4 Smart Capture, else a camera
  int measurementCode = 0;  // Measurement: the tool code 0-50
  int markerKind1 = 0, markerKind2 = 0;
  int motionOperation = 0;       // Motion Control: 2 scan, 4 series of points, 8 LASER auto-focus
  int scanCapturesLive = 0;      // Motion Control scan with live capture
  int autoFocusAxisUsed = 0;     // Motion Control: an auto-focus axis with its flag set
  int jumpCountsIterations = 0;  // Jump: unconditional with an iteration count
  int datumFileMode = 0;         // Datums: 2 reads a datums file
  int saveImageBeforePause = 1;  // any kind: keep a copy of the image when a pause is entered here
};
using ProgTbxStepFactsReader = ProgTbxStepFacts (*)(const ProgTbxStepRecord& step);
// The step-settings reader; the records' own reader unless a test sets one.
ProgTbxStepFacts ProgTbx_ReadStepFacts(const ProgTbxStepRecord& step);
void ProgTbx_SetStepFactsReaderForTest(ProgTbxStepFactsReader reader);  // null: the records' own

ProgTbxNeededStructures& ProgTbx_NeededStructures();
// What the program's steps need, each step as the row of its kind says
// (`StepKindEntry::needs`, runtime/step_module.h).
void ProgTbx_FindNeededStructures();

// start 1 at the start of a run, 0 when a step rebuilds after the main
// image changed size. 0 or the first failing library status.
int ProgTbx_CreateStepStructures(int start);
// 0, 20 without a program image, or the first failing library status (the
// image then remains).
int ProgTbx_DestroyStepStructures();

// An image's size as the steps compare it: -1 each where none can be read
// (no image).
struct ProgTbxImageSize {
  int width = -1, height = -1;
  bool operator==(const ProgTbxImageSize&) const = default;
};
ProgTbxImageSize ProgTbx_ImageSize(ImageBuffer* image);

// The program image and every structure on it, whatever a structure's own
// destruction would say.
void ProgTbx_DiscardProgramImage();

ImageBuffer* ProgTbx_ProgramImage();
// Takes `image` as the program image; the caller destroyed the old one.
void ProgTbx_ReplaceProgramImage(ImageBuffer* image);
// The stage position of every configured axis (none without motion control).
std::vector<float> ProgTbx_CurrentStagePositions();

// The stage position of every axis recorded with the program image: zeros
// until a capture records one. Registration, datums and data output read it.
std::array<float, 20>& ProgTbx_ProgramAxisPositions();
// A camera grab records where the stage stands; without motion control the
// positions stay as they were.
void ProgTbx_RecordProgramAxisPositions();

}  // namespace app
