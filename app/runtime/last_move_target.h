// Where the last move-to-target of a Motion Control step sent each stage
// axis, in current units: the Counting & Sizing step corrects its datums by
// how far the stage stood from it when the image was taken. The run thread
// writes it (the Motion Control step's move to a target) and reads it; a
// run starts with zeros.
#pragma once

#include <array>

namespace app {

std::array<float, 20>& ProgTbxLastMoveTarget();

}  // namespace app
