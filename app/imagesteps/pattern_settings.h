// The three pattern-matching kinds (Feature-Based 6, Correlation-Based 7,
// Fast Feature-Based 28) keep the same settings in differently named
// record fields, some of them step-wide. This is the one place that says
// which field holds what; the dialog and the run both read and write a
// step through it. A field a kind lacks reads as its neutral value and is
// not written.
#pragma once

#include "runtime/output_triggers.h"

struct ImageBuffer;

namespace app {

struct ProgTbxStepRecord;

// Rectangles as {left, top, right, bottom}, image pixels, top the larger y.
struct PatternRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right > left ? right - left : left - right; }
  int Height() const { return top > bottom ? top - bottom : bottom - top; }
  PatternRect Normalised() const;
};

struct PatternSettings {
  float threshold = 0;
  PatternRect pattern, search;
  int decimation = 1;
  float minimumEdgeMagnitude = 0;  // kinds 6 and 28
  int degreesForAveraging = 0;     // kind 6
  float angularResolution = 0;     // kind 6, degrees
  float angleFrom = 0, angleTo = 0;  // kind 6, degrees
  int optimizeNegative = 0;        // kind 6
  int edgeWeighting = 0;           // kinds 6 and 28: 1 uniform, 0 proportional
  int grayscaleRange = 0;          // kind 28
  OutputTriggerSettings outputs;   // signals, result variables, data group
  int manualAssist = 0;
  int displayResult = 1;
  int onlyDisplayOnPass = 0;
  int useExisting = 1;
  int edgeMap = 0;                 // kinds 6 and 28
  int datum = 1;
  int correlationKind = 0;         // 1 direct, 0 average-normalised (step-wide)
  int transmit = 0, port = 1, lineEnds = 0;  // kinds 6 and 28 (step-wide)
};

// Kind 6, 7 or 28; anything else reads defaults and writes nothing.
PatternSettings PatternMatching_Read(const ProgTbxStepRecord& step, int kind);
void PatternMatching_Write(ProgTbxStepRecord& step, int kind, const PatternSettings& settings);
// The step's pattern image of the kind (owned by the record); null slot for another kind.
ImageBuffer** PatternMatching_PatternImage(ProgTbxStepRecord& step, int kind);
// The kind's words in messages ("Feature-Based Pattern Matching" ...).
const char* PatternMatching_KindName(int kind);

}  // namespace app
