// The inspection program: 2000 fixed step records, each holding its name,
// its kind and the settings of every kind at once, so that changing a
// step's kind and back loses nothing and the program file carries them all.
//
// The GUI thread owns the program; the run thread reads it while a program
// runs, and every command that changes it is refused meanwhile, so no lock
// guards it.
#pragma once

#include <array>

#include "nxr/types.h"
#include "runtime/step_settings.h"

struct ImageBuffer;

namespace app {

inline constexpr int kMaxSteps = 2000;

// A kind's number is its identity in program files: a new kind takes the
// next number, before kStepKindEnd, and its row in the table of kinds
// (runtime/step_module.h).
enum ProgTbxStepKind : int {
  kStepImageCapture = 1, kStepAlign, kStepMeasurement, kStepImageProcessing, kStepOcr,
  kStepFbPatternMatching, kStepNgcPatternMatching, kStepColorVerification,
  kStepImageManipulation, kStepCountingAndSizing, kStepSaveImage, kStepWait,
  kStepOutputDigitalSignal, kStepSetIllumination, kStepSetMotorizedOptics,
  kStepStatistics, kStepMotionControl, kStepJump, kStepSelectCamera,
  kStepDisplayMessage, kStepReadDigitalInput, kStepSetResultVariable, kStepTimer,
  kStepDataFile, kStepExecute, kStepCameraCommand, kStepImageBuffer,
  kStepFastFbPatternMatching, kStepBarcode1D, kStepBarcode2D, kStepImageThresholding,
  kStepSettingsToolboxRecall, kStepReadAnalogInput, kStepLibraryCall, kStepComPortOutput,
  kStepImageOverlay, kStepInvariantPatternMatching, kStepTextString,
  kStepCoordinateSystem, kStepVariables, kStepPauseProgram, kStepDatums,
  kStepCircleLocator, kStepPartReorientation, kStepMinMaxTool,
  kStepMeasurementToolbox, kStepClocking, kStepUnits,
  kStepKindEnd
};
inline constexpr int kStepKindCount = kStepKindEnd - 1;

// The images a record owns; each is null or only this record's.
struct StepPatternImages {
  ImageBuffer* alignPattern1 = nullptr;  // kind 2
  ImageBuffer* alignPattern2 = nullptr;  // kind 2
  ImageBuffer* fbPattern = nullptr;      // kind 6
  ImageBuffer* ngcPattern = nullptr;     // kind 7
  ImageBuffer* fastFbPattern = nullptr;  // kind 28
  ImageBuffer* invariantPattern = nullptr;  // kind 37
};

// The motion-control step's points: n rows of 20 axes, or null with 0 rows.
struct PointSeries {
  float** rows = nullptr;
  int rowCount = 0;
};

struct ProgTbxStepRecord {
  std::array<char, 256> name{};             // narrow form of the display name
  std::array<char16_t, 256> displayName{};  // shown in the listing
  int kind = kStepImageCapture;
  StepKindSettings settings;  // every kind's settings, the measurement block and the shared blocks
  StepPatternImages patterns;
  PointSeries points;
};

struct ProgTbxProgram {
  std::array<ProgTbxStepRecord, kMaxSteps> steps{};
  int stepCount = 0;
  int currentStep = 1;       // 1-based, under the listing cursor
  int firstVisibleStep = 1;  // 1-based
  int unsaved = 0;
};

// The one program of the process.
ProgTbxProgram& ProgTbx_Program();

// The listing name of a kind ("Image Capture" ... "Units") as its row
// gives it; null outside 1-48 and for a kind without a row.
const char* ProgTbx_KindListingName(int kind);

// A step whose label does not use a custom text labels its values with its
// name: called whenever the name changes.
void ProgTbx_NameStepLabel(ProgTbxStepRecord& record);

}  // namespace app
