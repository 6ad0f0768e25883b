/*
 * Turns the text of a map file into a StageMap2DFile, one line at a time in a fixed order: enabled
 * flag, version, scale, multipliers in newer files, offsets, point count, points. The scale must
 * be read before the offsets and points, since both are multiplied by it as they are read. The
 * first failure ends the read and leaves the file partly filled, so a caller has to check the
 * outcome's message before using the points.
 */
#include "motion/stage_map_2d_file.h"

#include <cmath>
#include <new>
#include <string>

#include "common/strings.h"
#include "motion/correction_lines.h"

namespace app {
namespace {

constexpr size_t kLineLimit = 1023;
constexpr const char* kErrorReading = "Error reading 2DXYStageMap file; line #";

// A header number: the leading number of the trimmed line, 0 when it has
// none (the files were never checked more closely than that).
float HeaderDecimal(std::string line) {
  String_Trim(line);
  double value = 0.0;
  return CorrectionLines_FirstReal(line, &value) ? static_cast<float>(value) : 0.0f;
}

// value x scale as a float, or false when that has no finite float.
bool Scaled(double value, float scale, float* out) {
  // The product is checked after narrowing, so a value that fits a double but not a float is
  // refused too.
  const float product = static_cast<float>(value * static_cast<double>(scale));
  if (!std::isfinite(product)) return false;
  *out = product;
  return true;
}

}  // namespace

StageMap2DReadOutcome MotionControl_ReadStageMap2DText(std::string_view text, StageMap2DFile* file) {
  CorrectionLines lines(text, kLineLimit);
  std::string line;
  // The line that was not there is one past the last one read; a bad line is the last one read.
  const auto missing = [&]() { return StageMap2DReadOutcome{kErrorReading, lines.LinesRead() + 1}; };
  const auto unreadable = [&]() { return StageMap2DReadOutcome{kErrorReading, lines.LinesRead()}; };

  if (!lines.Next(&line)) return missing();
  String_Trim(line);
  file->enabled = CorrectionLines_Integer(line);
  if (file->enabled != 1) return {};

  float* const header[] = {&file->version, &file->scale};
  for (float* value : header) {
    if (!lines.Next(&line)) return missing();
    *value = HeaderDecimal(line);
  }
  file->displayMultiplier[0] = file->displayMultiplier[1] = 1.0f;
  if (file->version >= kStageMap2DMultiplierVersion) {
    for (float& multiplier : file->displayMultiplier) {
      if (!lines.Next(&line)) return missing();
      multiplier = HeaderDecimal(line);
    }
  }
  for (float& offset : file->mapOffset) {
    if (!lines.Next(&line)) return missing();
    if (!Scaled(HeaderDecimal(line), file->scale, &offset)) return unreadable();
  }
  if (!lines.Next(&line)) return missing();
  String_Trim(line);
  const int count = CorrectionLines_Integer(line);
  // Both limits are tested before the cast to size_t, so a negative count never becomes a huge
  // allocation.
  if (count < 5) return {"There are too few grid points in the 2DXYStageMap file", 0};
  if (count > kStageMap2DMaxPoints) return {"There are too many grid points in the 2DXYStageMap file", 0};

  try {
    file->nominal.assign(static_cast<size_t>(count), NXR_POINT_2Df{});
    file->measured.assign(static_cast<size_t>(count), NXR_POINT_2Df{});
  } catch (const std::bad_alloc&) {
    // The second assign may be the one that failed; clearing both keeps the vectors the same
    // length.
    file->nominal.clear();
    file->measured.clear();
    return {"Memory Allocation Error.", 0};
  }
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    if (!lines.Next(&line)) return missing();
    float values[4];
    std::string_view rest = line;
    for (float& v : values) {
      double read = 0.0;
      // Each call moves rest past the number it took, so the four values come from one line in
      // order.
      if (!CorrectionLines_FirstReal(rest, &read, &rest) || !Scaled(read, file->scale, &v)) return unreadable();
    }
    file->nominal[i] = {values[0], values[1]};
    file->measured[i] = {values[2], values[3]};
  }
  return {};
}

}  // namespace app
