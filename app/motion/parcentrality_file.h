// The per-magnification pattern records of the parcentrality correction and
// the text of "qnZoZuza.mpc" read into them and written from them, without
// touching the pattern bitmaps or showing anything, so the loader and the
// fuzzing share one reader.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "nxr/types.h"

struct ImageBuffer;

namespace app {

inline constexpr int kMagnificationCount = 3;

// One magnification's pattern. Rectangles are image pixels with y up
// (top >= bottom once normalised).
struct MagnificationPattern {
  int32_t defined = 0;
  ROI patternRoi{100, 200, 200, 100};
  float referencePoint[2] = {100.0f, 100.0f};
  ImageBuffer* patternImage = nullptr;  // owned by whoever holds the record
  ROI searchRoi{0, 479, 639, 0};
  float stagePositions[20] = {};  // metres (or metre-equivalents), machine coordinates
  float illumination[12] = {};
  float matchThreshold = 0.9f;
  int32_t decimation = 1;
  int32_t useExistingPattern = 0;  // the setup window's option; not saved
  int32_t correlationKind = 0;  // 1 direct, 0 average-normalised
};

// Swaps the values of a pair in reverse order, so left <= right and
// bottom <= top.
void MultiMagParcentrality_NormalizeRoi(ROI* roi);

// What the text gave. `definedRead` counts the records whose `defined`
// line was reached: their pattern bitmaps are the ones the loader reads.
struct ParcentralitySettingsText {
  float version = 0.0f;
  int enabledRead = 0;  // the header carries the enable line (newer files only)
  int32_t correctionEnabled = 0;
  MagnificationPattern records[kMagnificationCount];
  int definedRead = 0;
};

// 1 when the text was read to its last field, 0 when it does not begin with
// the product line or ends early (what was read is kept). Values are held
// in range: threshold 0-1, decimation at least 1, correlation kind 0 or 1,
// intensities 0-1, rectangles ordered. Records start from their defaults.
int MultiMagParcentrality_ReadSettingsText(std::string_view text, ParcentralitySettingsText* out);

// The whole file for the enable flag and the three records.
std::string MultiMagParcentrality_WriteSettingsText(int32_t correctionEnabled,
                                                    const MagnificationPattern records[kMagnificationCount]);

// "<setups>/qnZoZuza_mpc-<m>.BMP"
std::string MultiMagParcentrality_PatternBitmapPath(const std::string& setupsFolder, int magnification);

}  // namespace app
