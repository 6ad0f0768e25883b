// The text of a "*.2dxymap" file read into its values, without building
// anything or showing anything, so that the map's loader and the fuzzing
// share one reader.
#pragma once

#include <string_view>
#include <vector>

#include "nxr/types.h"

namespace app {

// A build is cubic in the point count: more points than this are refused.
inline constexpr int kStageMap2DMaxPoints = 10000;
// Files of this version and later carry the two display multipliers.
inline constexpr float kStageMap2DMultiplierVersion = 11.495f;

struct StageMap2DFile {
  int enabled = 0;  // the first line; only 1 goes on to the rest
  float version = 0.0f;
  float scale = 0.0f;
  float displayMultiplier[2] = {1.0f, 1.0f};
  float mapOffset[2] = {};  // metres (scaled)
  std::vector<NXR_POINT_2Df> nominal, measured;  // metres (scaled)
};

// No message: the file was read whole, or its first line is not 1 (then
// only `enabled` was read). Otherwise the message, and when `line` is not 0
// the number of the line it is about, which the message ends waiting for.
struct StageMap2DReadOutcome {
  const char* message = nullptr;
  int line = 0;
};

// Lines are cut at 1023 characters (the rest of a longer line is dropped).
// The header's numbers are the leading number of the line (0 when there is
// none); a point line needs four numbers, else it counts as missing.
StageMap2DReadOutcome MotionControl_ReadStageMap2DText(std::string_view text, StageMap2DFile* file);

}  // namespace app
