// The setups read at start-up and the carry-over setup written at shut-down.
#include <atomic>
#include <string>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "platform/files.h"
#include "setupfiles/setupfiles.h"

namespace app {

namespace {

// Whether start-up left "CarryoverStartup.set" unread (newer, or cut
// short): the shut-down of the same run must not overwrite it unseen.
struct StartupSetupState {
  bool carryoverUnread = false;
  std::atomic<bool> startupComplete{false};
};
StartupSetupState gState;

// The most kept unread carry-over setups looked past for a free name.
constexpr int kUnreadNameLimit = 10000;

std::string SetupsPath(const char* name) { return plat::JoinPath(App_Folders().setups, name); }

// A setup start-up reads, whatever the case of its name's letters: the
// dialogs write the filter's ".Set", and the system the program was designed
// for ignores case. The exact name when it is there or no other is.
std::string ExistingSetupPath(const char* name) {
  const std::string exact = SetupsPath(name);
  if (plat::FileExists(exact)) return exact;
  const auto entries = plat::ListFolder(App_Folders().setups, name);
  if (entries)
    for (const plat::FolderEntry& e : entries.value())
      if (!e.isFolder) return SetupsPath(e.name.c_str());
  return exact;
}

std::string FreeUnreadName() {
  for (int n = 1; n <= kUnreadNameLimit; ++n) {
    const std::string name = SetupsPath(("CarryoverStartup-unread" + std::to_string(n) + ".set").c_str());
    if (!plat::FileExists(name) && !plat::FolderExists(name)) return name;
  }
  return {};
}

void LogShutDown(const char* what, const std::string& path) {
  Log_AppendEntry(App_MainWindow(), (std::string(what) + ": " + path).c_str(), "Shut Down");
}

}  // namespace

void SetupFile_SetStartupComplete(bool complete) { gState.startupComplete.store(complete); }
bool SetupFile_IsStartupComplete() { return gState.startupComplete.load(); }

void SetupFile_LoadStartup() {
  const std::string path = ExistingSetupPath("Startup.set");
  if (App_FileExists(path)) SetupFile_Read(App_MainWindow(), path);
  else Log_AppendEntry(App_MainWindow(), "No setup file loaded", "Initialization");
}

void SetupFile_LoadCarryoverStartup() {
  const std::string path = ExistingSetupPath("CarryoverStartup.set");
  const SetupFileOutcome outcome = SetupFile_Read(App_MainWindow(), path);
  gState.carryoverUnread = outcome == SetupFileOutcome::kNewerVersion ||
                           outcome == SetupFileOutcome::kHeaderMissing || outcome == SetupFileOutcome::kMissingLine;
}

void SetupFile_SaveCarryoverStartup() {
  plat::Window* owner = App_MainWindow();
  // Over the file start-up read, not beside it under another case.
  const std::string path = ExistingSetupPath("CarryoverStartup.set");
  const std::string temporary = path + ".tmp";
  if (SetupFile_Write(owner, temporary) != 0) {
    App_MessageBox(owner, "Error writing carryover settings file.", "ERROR!", 0);
    return;
  }
  if (gState.carryoverUnread && plat::FileExists(path)) {
    const std::string kept = FreeUnreadName();
    if (kept.empty() || !plat::MoveFileReplace(path, kept)) {
      LogShutDown("Unable to rename", temporary);
      return;
    }
    gState.carryoverUnread = false;
    LogShutDown("File renamed successfully", kept);
  }
  if (plat::MoveFileReplace(temporary, path)) LogShutDown("File renamed successfully", path);
  else LogShutDown("Unable to rename", temporary);
}

}  // namespace app
