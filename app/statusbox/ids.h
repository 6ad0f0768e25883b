// Command ids, the pop-out window's class and menus, with the numbers the
// menus, accelerators and buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdStatusBox = 399;  // View > Status Box
inline constexpr unsigned kCmdStatusBoxSaveAs = 16390;
inline constexpr unsigned kCmdStatusBoxClearAll = 16391;
inline constexpr unsigned kCmdStatusBoxHelp = 3290;
inline constexpr unsigned kCmdStatusBoxHowToUseHelp = 3291;
inline constexpr unsigned kCmdStatusBoxAbout = 3292;

inline constexpr const char* kStatusBoxWindowClass = "StatusBoxWindowStructsClass";
inline constexpr const char* kStatusBoxMenu = "StatusBox_PopOutWindow_Menu";
inline constexpr const char* kStatusBoxFloatingMenu = "StatusBox_PopOutWindow_FloatingPopupMenu";

}  // namespace app

namespace app {

// Messages of the pop-out window: the operator-mode setup records the
// window's position as the locked one; the history changed.
inline constexpr unsigned kMsgStatusBoxLockPosition = 0x0400 + 2;
inline constexpr unsigned kMsgStatusBoxHistoryChanged = 0x0400 + 3;

}  // namespace app
