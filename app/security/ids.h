// Command ids of the security manager, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdSecurityManager = 15000;  // Security > Security Manager...

}  // namespace app
