// The Program Toolbox's registered functions, read from any thread.
#include "datagroups/program_hooks.h"

#include <atomic>
#include <mutex>

#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"

namespace app {
namespace {
std::mutex gHooksLock;
DataPackProgramHooks gHooks;
std::atomic<int (*)()> gLastAppliedButton{nullptr};
}  // namespace

void DataPack_SetProgramHooks(const DataPackProgramHooks& hooks) {
  App_NoteRegistration("DataPack_SetProgramHooks", hooks.reportStepError && hooks.currentStep && hooks.completedIterations && hooks.currentPointNumber);
  std::lock_guard guard(gHooksLock);
  gHooks = hooks;
}

void DataPack_SetSettingsToolboxQuery(int (*lastAppliedButton)()) {
  App_NoteRegistration("DataPack_SetSettingsToolboxQuery", lastAppliedButton != nullptr);
  gLastAppliedButton.store(lastAppliedButton);
}

int DataPack_LastAppliedSettingsButton() {
  int (*query)() = gLastAppliedButton.load();
  return query != nullptr ? query() : 0;
}

DataPackProgramHooks DataPack_GetProgramHooks() {
  std::lock_guard guard(gHooksLock);
  return gHooks;
}

void DataPack_ReportStepError(const char* text) {
  if (Session_RunState() != kRunRunning) return;
  DataPackProgramHooks hooks = DataPack_GetProgramHooks();
  if (hooks.reportStepError) hooks.reportStepError(text);
  else App_MessageBox(App_MainWindow(), text, "ERROR!", 0);
}

}  // namespace app
