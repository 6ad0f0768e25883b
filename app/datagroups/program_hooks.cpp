// The program's registered tables, read from any thread.
#include "datagroups/program_hooks.h"

#include <atomic>

#include "common/hook_table.h"
#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"

namespace app {
namespace {
// Keeps the callbacks that code above the data groups registers, so that this code can ask about
// the running program without calling upward directly. Each table is replaced whole and handed out
// as a copy, so a caller tests and calls the same pointer even if another thread registers again.
// A step error goes to the registered report or, without one, to a message box.
constinit LockedHookTable<DataPackProgramHooks> gProgram;
constinit LockedHookTable<DataPackStepHooks> gStep;
std::atomic<int (*)()> gLastAppliedButton{nullptr};
}  // namespace

void DataPack_SetProgramHooks(const DataPackProgramHooks& hooks) {
  App_NoteRegistration("DataPack_SetProgramHooks", hooks.reportStepError && hooks.currentStep &&
                                                      hooks.completedIterations && hooks.programFileName &&
                                                      hooks.currentStepProLink);
  gProgram.Set(hooks);
}

DataPackProgramHooks DataPack_GetProgramHooks() { return gProgram.Get(); }

void DataPack_SetStepHooks(const DataPackStepHooks& hooks) {
  App_NoteRegistration("DataPack_SetStepHooks", hooks.currentPointNumber && hooks.enableDataFileProLinkOptions);
  gStep.Set(hooks);
}

DataPackStepHooks DataPack_GetStepHooks() { return gStep.Get(); }

void DataPack_SetSettingsToolboxQuery(int (*lastAppliedButton)()) {
  App_NoteRegistration("DataPack_SetSettingsToolboxQuery", lastAppliedButton != nullptr);
  gLastAppliedButton.store(lastAppliedButton);
}

int DataPack_LastAppliedSettingsButton() {
  // Loaded once into a local, so the null test and the call see the same pointer.
  int (*query)() = gLastAppliedButton.load();
  return query != nullptr ? query() : 0;
}

void DataPack_ReportStepError(const char* text) {
  if (Session_RunState() != kRunRunning) return;
  // The run state is checked first, so outside a running program neither the hook nor the box is
  // reached.
  DataPackProgramHooks hooks = DataPack_GetProgramHooks();
  if (hooks.reportStepError) hooks.reportStepError(text);
  else App_MessageBox(App_MainWindow(), text, "ERROR!", 0);
}

}  // namespace app
