// "Quarnel.gsf": the gantry stage's settings, in three layouts told apart
// by their first line (a version line, a keyed homing line, or a bare
// homing number), then one block of lines per axis.
#pragma once

#include <string_view>
#include <vector>

namespace gantrystage {

struct GantryAxisSettings {
  int countsPerRevolution = 0;
  int dualEncoder = 0;
  double dualEncoderResolution = 0;  // metres per count
  int maxSafeSpeed = 0;              // counts per second
  int maxAcceleration = 0;           // counts per second squared
  int limitSwitchOffset = 0;         // counts
  int homingSpeed = 0;               // counts per second
  float travelLength = 0;            // metres
  int homingStepOff = 0;             // counts
};

struct GantrySettings {
  float version = 0;
  int homing = 0;
  int limitSwitchType = 1;  // 1 or -1
  std::vector<GantryAxisSettings> axes;
};

// Lines have room for this many characters; a longer one is unreadable.
inline constexpr size_t kGantryLineRoom = 255;

// False when the text ends early, a key is missing, a line is too long or
// a dual-encoder resolution is 0.
bool ParseGantrySettings(std::string_view text, int axisCount, GantrySettings* settings);

}  // namespace gantrystage
