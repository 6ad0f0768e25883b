// The Barcode (1D) and Barcode (2D) steps (kinds 29 and 30): each reads one
// symbol inside its registered ROI of the program image with the image
// library's reader and judges it: the 1D step by the share of scan lines
// that agree, the 2D step by whether location and reading succeed. The
// decoded string goes to the status line and, when asked, to a character-
// string data group; no line goes to the results data file.
#pragma once

#include <string>

#include "datagroups/data_pack.h"
#include "nxr/barcode1d.h"
#include "nxr/barcode2d.h"
#include "nxr/types.h"
#include "runtime/output_triggers.h"
#include "runtime/step_settings.h"

namespace app {

struct StepPreview;

inline constexpr const char* kBarcode1dDialog = "ProgramToolbox1DBarcodeSettingsDialogBox";
enum Barcode1dDialogId : int {
  kB1Left = 8800,  // then right, top, bottom; their spins 8804-8807
  kB1LeftSpin = 8804,
  kB1Set = 8808,
  kB1DisplayResult = 8809,
  kB1Registration = 8820,
  kB1Output = 8825,
  kB1Interleaved = 8830,  // then Code 39, Code 128, UCC-128
  kB1Code39 = 8831,
  kB1FixedLength = 8840,
  kB1LengthLabel = 8841,
  kB1Length = 8842,
  kB1LengthSpin = 8843,
  kB1Locate = 8850,
  kB1MagnitudeLabel = 8851,  // and 8852
  kB1Magnitude = 8853,
  kB1MinimumScore = 8856,
  kB1FullAscii = 8860,
};

inline constexpr const char* kBarcode2dDialog = "ProgramToolbox2DBarcodeSettingsDialogBox";
enum Barcode2dDialogId : int {
  kB2Left = 8870,  // then right, bottom, top; their spins 8874-8877
  kB2LeftSpin = 8874,
  kB2Set = 8878,
  kB2Registration = 8879,
  kB2DisplayResult = 8880,
  kB2Output = 8881,
  kB2ThresholdLabel = 8882,
  kB2Threshold = 8883,
  kB2ThresholdSpin = 8884,
};

// What the 1D step hands the library: its one fixed-length flag and length
// serve both symbologies; every calculation value but the edge magnitude is
// the step's own constant (ten scan lines, so scores step in tenths).
BarCode1DSymbologyParams Barcode1d_SymbologyParams(const StepBarcode1dSettings& s);
BarCode1DCalculationParams Barcode1d_CalculationParams(const StepBarcode1dSettings& s);
BarCode2DCalculationParams Barcode2d_CalculationParams(const StepBarcode2dSettings& s);

OutputTriggerSettings Barcode1d_Outputs(const StepKindSettings& k);
void Barcode1d_SetOutputs(const OutputTriggerSettings& o, StepKindSettings& k);
OutputTriggerSettings Barcode2d_Outputs(const StepKindSettings& k);
void Barcode2d_SetOutputs(const OutputTriggerSettings& o, StepKindSettings& k);

// The 1D verdict: the score in percent (as the line shows it) reaches the
// minimum score.
bool Barcode1d_Passes(float score, float minimumScore);

int ProgTbxStep_Is1DBarcodeDialogOpen();
int ProgTbxStep_Is2DBarcodeDialogOpen();
// The display hub's rows that draw the working ROI while a dialog is open.
StepPreview ProgTbxStep_1DBarcodePreview();
StepPreview ProgTbxStep_2DBarcodePreview();

}  // namespace app
