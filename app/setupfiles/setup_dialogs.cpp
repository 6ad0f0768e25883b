// File > Setup > Open and Save as: the file dialogs and the status lines
// around reading.
#include <filesystem>

#include "common/folders.h"
#include "common/session.h"
#include "platform/commondlg.h"
#include "setupfiles/setupfiles.h"
#include "statusbox/statusbox.h"

namespace app {

namespace {

constexpr const char* kSetupFilter = "Setup files (*.SET)|*.set|All files (*.*)|*.*|";

plat::FileDialogRecord SetupDialog(const char* title, unsigned flags) {
  plat::FileDialogRecord record;
  record.owner = App_MainWindow();
  record.filter = kSetupFilter;
  record.filterIndex = 1;
  record.title = title;
  record.initialDir = App_Folders().setupDialogs;
  // The working folder stays; the chosen folder is remembered instead.
  record.flags = flags | plat::kOfnPathMustExist | plat::kOfnHideReadOnly | plat::kOfnNoNetworkButton |
                 plat::kOfnExplorer | plat::kOfnNoChangeDir;
  return record;
}

void RememberFolder(const std::string& path) {
  App_Folders().setupDialogs = std::filesystem::path(path).parent_path().string();
}

void PostStatus(const std::string& text) {
  StatusBox_PostMessage(text.c_str());
  StatusBox_Paint();
}

}  // namespace

int SetupFile_Open() {
  plat::FileDialogRecord record = SetupDialog("Open a setup file", plat::kOfnFileMustExist);
  if (!plat::GetOpenFileName(record)) return 0;
  PostStatus("Reading Setup from file " + record.fileName);
  SetupFile_Read(record.owner, record.fileName);
  PostStatus("Finished");
  RememberFolder(record.fileName);
  return 1;
}

void SetupFile_SaveAs() {
  plat::FileDialogRecord record = SetupDialog("Save the Setup file", plat::kOfnOverwritePrompt);
  // The filter's first three characters: a name typed bare ends in ".Set".
  record.defaultExt = std::string(kSetupFilter, 3);
  if (!plat::GetSaveFileName(record)) return;
  SetupFile_Write(record.owner, record.fileName);
  RememberFolder(record.fileName);
}

}  // namespace app
