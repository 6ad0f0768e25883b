// Command ids of the status box, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdStatusBox = 399;  // View > Status Box

}  // namespace app
