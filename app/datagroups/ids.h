// Command ids of data groups and data output, with the numbers the menus, accelerators and
// buttons use.
#pragma once

namespace app {

inline constexpr unsigned kCmdStartDataFile = 222;  // File > Data > Start data file...
inline constexpr unsigned kCmdStopDataFile = 223;
inline constexpr unsigned kCmdProLinkSend = 224;
inline constexpr unsigned kCmdExcelCustomize = 11010;  // Customize > Data transfer > Excel...
inline constexpr unsigned kCmdProLinkCustomize = 11030;
inline constexpr unsigned kCmdSetupDataGroups = 4400;
inline constexpr unsigned kCmdManageDataGroups = 4403;
inline constexpr unsigned kCmdOpenAllDataGroups = 4401;
inline constexpr unsigned kCmdCloseAllDataGroups = 4402;
inline constexpr unsigned kCmdFirstDataGroup = 17000;  // one per data group window
inline constexpr unsigned kCmdLastDataGroup = 18000;
inline constexpr unsigned kCmdOpenAllDataGroupsButton = 19000;  // the button column's "Open all Data Groups"

}  // namespace app
