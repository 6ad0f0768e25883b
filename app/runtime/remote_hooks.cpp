// What remote program communication may do with the Program Toolbox, the
// data groups and the variables, registered at start-up. A peer's station
// may be unattended: its loads and runs show no box; the texts those boxes
// would have shown are its replies and its log lines.
#include <mutex>

#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "io/remote_comm.h"
#include "runtime/ids.h"
#include "runtime/options.h"
#include "runtime/program_file.h"
#include "runtime/remote_load.h"
#include "runtime/run_control.h"
#include "runtime/run_state.h"
#include "runtime/step_record.h"
#include "runtime/toolbox_window.h"
#include "variables/variables.h"

namespace app {
namespace {

// The peer's load goes to the window as command 3328, the way every load
// from outside it does.
int QuietRemoteLoad(const std::string& name, std::vector<std::string>* messages) {
  MessageBoxCapture quiet;
  ProgTbx_SetRemoteLoadPath(0, name);
  if (plat::Window* w = ProgTbx_Window()) plat::SendMessage(w, plat::kWmCommand, kTbxRemoteLoad, 0);
  else ProgTbx_RemoteLoad(App_MainWindow(), 0);
  *messages = quiet.texts();
  return ProgTbx_RemoteLoadDone(0) ? ProgTbx_RemoteLoadResult(0) : 0;
}

std::string QuietRun() {
  if (ProgTbx_Program().stepCount <= 0) return "There is no program data.";
  MessageBoxCapture quiet;
  ProgTbx_RunProgram(App_MainWindow());
  // A started thread is the run, even when its first step has stopped it
  // already (a remote RUN never meets a run still ending).
  if (ProgTbx_IsRunThreadAlive() == 1 || ProgTbx_GetRunState() != kRunStopped) return {};
  return quiet.texts().empty() ? std::string("The program cannot be run.") : quiet.texts().front();
}

}  // namespace

void ProgTbx_RegisterRemoteHooks() {
  RemoteProgramHooks hooks;
  hooks.openWindow = [] {
    if (!ProgTbx_IsWindowOpen()) ProgTbx_CreateWindow(App_MainWindow());
  };
  hooks.load = &QuietRemoteLoad;
  hooks.autoLaunch = [] { return ProgTbx_Options().autoLaunch == 1; };
  hooks.run = &QuietRun;
  hooks.stop = [] { ProgTbx_StopCommand(App_MainWindow()); };
  hooks.pause = [] { ProgTbx_PauseResumeProgram(App_MainWindow(), 4); };
  hooks.runState = &ProgTbx_GetRunState;
  hooks.runEnding = [] { return ProgTbx_IsRunEnding() == 1; };
  hooks.programFile = [] { return ProgTbx_ProgramFileName(); };
  hooks.lastPassFail = [](int group, int* pass) {
    std::lock_guard guard(DataPack_TableLock());
    return DataPack_GetLastPassFail(DataPack_GetTable(), group, pass);
  };
  hooks.getNumber = [](int number) {
    float value = 0;
    int real = 0, decimals = 0;
    NumericalVariables_Get(number, &value, &real, &decimals);
    return value;
  };
  hooks.setNumber = [](int number, float value) { Variables_SetNumericalVariable(number, value); };
  hooks.getString = [](int number) { return Utf16ToUtf8(StringVariables_Get(number)); };
  hooks.setString = [](int number, const std::string& text) { Variables_SetStringVariable(number, text); };
  RemoteComm_SetProgramHooks(hooks);
}

}  // namespace app
