// The menu commands of data groups and data output: guards and actions.
#include "common/commands.h"
#include "common/session.h"
#include "datagroups/data_file.h"
#include "datagroups/data_pack.h"
#include "datagroups/excel_dde.h"
#include "datagroups/ids.h"
#include "datagroups/prolink.h"
#include "datagroups/register.h"

namespace app {
namespace {

// Connects the menu commands of data groups and data output to their actions through one table. A
// row holds the first and last command id it covers, the guards for the command, and a small
// function that forwards to the data file, ProLink, Excel or data group code. Starting, stopping
// and sending output share the same three guards, the setup and manage dialogs add a password and
// their own wording of the stop message, and opening or closing group windows asks for
// OperatorPermits alone.
constexpr const char* kStopFirstToCarryOut = "You must first stop the program\nto carry out this operation.";

}  // namespace

void DataGroups_RegisterCommands() {
  // The row from kCmdFirstDataGroup to kCmdLastDataGroup serves a span of ids, and id minus
  // kCmdFirstDataGroup is the group's index: the first id gives 0, the third 2. These ids
  // therefore have to stay consecutive and in group order.
  App_RegisterCommandRows({
      {kCmdStartDataFile, kCmdStartDataFile, {LiveVideoOff, ProgramStopped, NotAutoFocusing},
       [](plat::Window* main, unsigned) { DataFile_StartOutput(main); }},
      {kCmdStopDataFile, kCmdStopDataFile, {LiveVideoOff, ProgramStopped, NotAutoFocusing},
       [](plat::Window*, unsigned) { DataFile_StopOutput(); }},
      {kCmdProLinkSend, kCmdProLinkSend, {LiveVideoOff, ProgramStopped, NotAutoFocusing},
       [](plat::Window*, unsigned) { ProLink_SendAccumulatedDataCommand(); }},
      {kCmdExcelCustomize, kCmdExcelCustomize, {Password(0)}, [](plat::Window* main, unsigned) { ExcelDDE_ShowCustomizeDialog(main); }},
      {kCmdProLinkCustomize, kCmdProLinkCustomize, {Password(0)}, [](plat::Window* w, unsigned) { ProLink_ShowCustomizeDialog(w); }},
      {kCmdSetupDataGroups, kCmdSetupDataGroups, {Password(2), ProgramStoppedOrPaused.Saying(kStopFirstToCarryOut)},
       [](plat::Window* main, unsigned) { DataPack_ShowSetupDialog(App_Instance(), main); }},
      {kCmdManageDataGroups, kCmdManageDataGroups, {Password(2), ProgramStoppedOrPaused.Saying(kStopFirstToCarryOut)},
       [](plat::Window* main, unsigned) { DataPack_ShowManageDialog(App_Instance(), main); }},
      {kCmdOpenAllDataGroups, kCmdOpenAllDataGroups, {OperatorPermits}, [](plat::Window*, unsigned) { DataPack_OpenAllDataGroupWindows(); }},
      {kCmdCloseAllDataGroups, kCmdCloseAllDataGroups, {OperatorPermits}, [](plat::Window*, unsigned) { DataPack_CloseAllDataGroupWindows(); }},
      {kCmdFirstDataGroup, kCmdLastDataGroup, {OperatorPermits},
       [](plat::Window* main, unsigned id) { DataPack_ToggleDataGroupWindow(main, static_cast<int>(id - kCmdFirstDataGroup)); }},
      {kCmdOpenAllDataGroupsButton, kCmdOpenAllDataGroupsButton, {OperatorPermits},
       [](plat::Window*, unsigned) { DataPack_OpenAllDataGroupWindows(); }},
  });
}

}  // namespace app
