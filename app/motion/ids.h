// Command ids of motion control and motorized optics, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdMotionSettings = 4977;  // Settings > Motion control settings...
inline constexpr unsigned kCmdParcentrality = 14770;
inline constexpr unsigned kCmdZoomFocus = 3800;
inline constexpr unsigned kCmdMultiMag = 11300;
inline constexpr unsigned kCmdStageMap2D = 11360;
inline constexpr unsigned kCmdMotionControl = 5038;
inline constexpr unsigned kCmdMotionToolbox = 10600;

// "Select Axis Sequence:": the label and the list of row r (0-19) are
// base + r.
inline constexpr int kSequenceRowLabelBase = 5700;
inline constexpr int kSequenceAxisListBase = 5720;
inline constexpr int kSequenceReverse = 5740;
inline constexpr int kSequenceHelp = 5741;

}  // namespace app
