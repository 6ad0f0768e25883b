/*
 * Keeps one 20-float array, zeroed at first use and shared by reference.
 */
#include "runtime/last_move_target.h"

namespace app {

std::array<float, 20>& ProgTbxLastMoveTarget() {
  static std::array<float, 20> target{};
  return target;
}

}  // namespace app
