// The image buffer record: a bottom-up 24-bit bitmap, an optional plane of
// 16-bit samples, the per-image settings and one slot per tool family.
//
// Memory row 0 is the bottom row of the picture; pixel x of memory row r is
// at bits + r * stride + 3 * x as blue, green, red.
#pragma once

#include <cstdint>

#include "nxr/types.h"
#include "platform/gdi.h"

namespace nxr {

// Tool families in slot order; blob analysis first.
enum ToolFamily : int {
  kBlobAnalysis = 0,
  kMeasurement,
  kNgcPattern,
  kFbPattern,
  kFastFbPattern,
  kOcr,
  kAutofocus,
  kAlignment,
  kColorAnalysis,
  kDistortionCorrection,
  kDeadPixelCorrection,
  kBarcode1D,
  kBarcode2D,
  kSnakes,
  kToolFamilyCount
};

struct ToolSlot {
  void* structure = nullptr;
  int present = 0;
};

struct LineParameters {
  int width = 1;
  int penStyle = 0;
  RgbColor color{0, 0, 0};
};

// The fields copied between images as one block (create-compatible,
// duplicate, copy): calibration through marker size.
struct ImageSettings {
  float calibrationX = 1.0f;
  float calibrationY = 1.0f;
  int linearUnits = 0;
  LineParameters line;
  RgbColor fillColor{0, 0, 0};
  plat::LogFont font;
  RgbColor textColor{0, 0, 0};
  int textAlignment = 0;
  int markerSize = 10;
};

}  // namespace nxr

struct ImageBuffer {
  int width = 0;
  int height = 0;
  plat::Bitmap* bitmap = nullptr;
  std::uint8_t* bits = nullptr;
  int extendedBitDepth = 0;
  std::uint16_t* extendedPlane = nullptr;
  int coordinateSystemFlag = 0;
  nxr::ImageSettings settings;
  nxr::ToolSlot slots[nxr::kToolFamilyCount];
};
