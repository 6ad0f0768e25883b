// The results data file and the output state of the File menu.
#include "datagroups/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "datagroups/ids.h"
#include "datagroups/program_hooks.h"
#include "datagroups/prolink.h"
#include "datagroups/register.h"
#include "motion/control_window_hooks.h"
#include "platform/commondlg.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Keeps the results file and the state of data output in gFile, guarded by gLock.
// DataFile_StartOutput asks for the output type, opens a text file or selects ProLink, and only
// then marks output active; DataFile_StopOutput undoes both. No descriptor stays open between
// lines: open is just a flag, and DataFile_AppendLine opens, writes and closes the stored path
// each time. The lock is released before dialogs and before functions here that take it again,
// because std::mutex is not recursive.
struct ResultsDataFile {
  std::string path;
  int open = 0;
  int answer = kDataFileOverwrite;
  int outputActive = 0;
  int outputType = kOutputProLink;
  std::string lastFolder;  // empty: the Misc folder
  int lastFilterIndex = 1;
};

std::mutex gLock;
ResultsDataFile gFile;

// A longer path is cut to this length before it is stored, so the stored path and the one opened
// are the same.
constexpr size_t kPathBytes = 1023;

std::string Upper(std::string s) {
  // The unsigned char parameter matters: toupper is undefined for the negative values a plain char
  // can hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// Creates or empties the file; false when it cannot be opened for writing.
bool Truncate(const std::string& path) {
  int fd = ::open(plat::NativePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// A file kept for appending whose last line has no line end (a write cut
// short by a crash) gets one first, so the next line never joins the torn
// one. False when the file cannot be opened for update.
bool CompleteLastLine(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting on a special file such as a device, which the S_ISREG
  // test then turns down.
  int fd = ::open(plat::NativePath(path).c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return false;
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  // Starting with a line end lets an empty file pass without a write.
  char last = '\n';
  if (ok && st.st_size > 0) ok = ::pread(fd, &last, 1, st.st_size - 1) == 1;
  // A cut between CR and LF needs the LF only.
  if (ok && last == '\r') ok = ::write(fd, "\n", 1) == 1;
  else if (ok && last != '\n') ok = ::write(fd, "\r\n", 2) == 2;
  // close comes first in the expression so that the descriptor is released even when ok is already
  // false.
  return ::close(fd) == 0 && ok;
}

bool OpenForMode(const std::string& path, int mode) {
  return mode == kDataFileOverwrite ? Truncate(path) : CompleteLastLine(path);
}

}  // namespace

// The Motion Control window's "Output" writes the stage position here.
void DataFile_RegisterMotionWindowHooks() {
  MotionControl_SetWindowDataFileHooks({&DataFile_IsOpen, &DataFile_AppendLine});
}

// A dot counts only after the last slash, so "run.2/part" has no extension and becomes
// "run.2/part.TXT". Any extension but DAT or TXT, in either case, is kept and added to: "a.csv"
// with filter 2 gives "a.csv.DAT".
std::string DataFile_WithExtension(const std::string& name, int filterIndex) {
  size_t dot = name.find_last_of('.');
  size_t slash = name.find_last_of("/\\");
  std::string extension = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? Upper(name.substr(dot + 1)) : "";
  if (extension == "DAT" || extension == "TXT") return name;
  return name + (filterIndex == 2 ? ".DAT" : ".TXT");
}

int DataFile_IsOpen() {
  std::lock_guard guard(gLock);
  return gFile.open == 1 ? 1 : 0;
}

std::string DataFile_GetPath() {
  std::lock_guard guard(gLock);
  return gFile.path;
}

void DataFile_Close() {
  std::lock_guard guard(gLock);
  gFile.open = 0;
}

void DataFile_OpenPath(const std::string& path, int mode) {
  const std::string kept = path.substr(0, std::min(path.size(), kPathBytes));
  {
    std::lock_guard guard(gLock);
    gFile.path = kept;
    gFile.answer = mode;
  }
  // A file that does not exist yet is not created here; open is still set, and the first appended
  // line creates it. If an existing file cannot be opened, the new path and mode stay stored while
  // open keeps its earlier value.
  if (App_FileExists(plat::NativePath(kept)) && !OpenForMode(kept, mode)) {
    DataPack_ReportStepError(plat::FormatC("%s %s", "Cannot open file", kept.c_str()).c_str());
    return;
  }
  std::lock_guard guard(gLock);
  gFile.open = 1;
}

std::string DataFile_GetDialogFolder() {
  std::lock_guard guard(gLock);
  return gFile.lastFolder.empty() ? App_Folders().misc : gFile.lastFolder;
}

void DataFile_SetDialogFolder(const std::string& folder) {
  std::lock_guard guard(gLock);
  gFile.lastFolder = folder;
}

int DataFile_ChooseAndOpen(plat::Window* owner) {
  plat::FileDialogRecord record;
  {
    std::lock_guard guard(gLock);
    if (gFile.open == 1) return 0;
    record.filterIndex = gFile.lastFilterIndex;
  }
  record.initialDir = DataFile_GetDialogFolder();
  record.owner = owner;
  record.title = "Open a data file";
  record.filter = "Text files (*.TXT)|*.txt|Data files (*.DAT)|*.dat|All files (*.*)|*.*|";
  record.flags = plat::kOfnPathMustExist | plat::kOfnHideReadOnly | plat::kOfnNoNetworkButton;
  if (!plat::GetSaveFileName(record)) return 0;
  std::string path = DataFile_WithExtension(record.fileName, record.filterIndex);
  path = path.substr(0, std::min(path.size(), kPathBytes));
  {
    std::lock_guard guard(gLock);
    gFile.path = path;
    gFile.lastFilterIndex = record.filterIndex;
  }
  // Asked after the extension is added, so the question concerns the name that will be opened. A
  // new file takes the overwrite mode, which creates it at once and shows that it can be written.
  int answer = App_FileExists(plat::NativePath(path)) ? DataFile_AskOverwriteOrAppend(owner, path) : kDataFileOverwrite;
  {
    std::lock_guard guard(gLock);
    gFile.answer = answer;
  }
  if (!OpenForMode(path, answer)) {
    App_MessageBox(owner, plat::FormatC("%s %s", "Cannot open file", path.c_str()).c_str(), "ERROR!", 0);
    return 0;
  }
  StatusBox_PostMessage(plat::FormatC("%s %s", "Open a data file", path.c_str()).c_str());
  StatusBox_Paint();
  std::lock_guard guard(gLock);
  gFile.open = 1;
  gFile.lastFolder = App_GetDirectoryFromPath(path);
  return 1;
}

void DataFile_AppendLine(plat::Window* owner, const char* line) {
  std::string path;
  {
    std::lock_guard guard(gLock);
    if (gFile.open != 1) return;
    // Copied so that the write and any message box run without the lock.
    path = gFile.path;
  }
  // One write of the whole line: appends from two threads never interleave
  // inside a line, and a crash cuts at most this one.
  std::string text = std::string(line ? line : "") + "\r\n";
  int fd = ::open(plat::NativePath(path).c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  bool ok = fd >= 0;
  if (ok) {
    ssize_t n = ::write(fd, text.data(), text.size());
    ok = n == static_cast<ssize_t>(text.size());
    // A failed close counts as a failed write, and the descriptor is closed after a short write
    // too.
    ok = ::close(fd) == 0 && ok;
  }
  if (!ok)
    App_MessageBox(owner, plat::FormatC("%s \"%s\" %s.", "Error opening file", path.c_str(), "for update").c_str(),
                   "ERROR!", 0);
}

int DataFile_IsOutputActive() {
  std::lock_guard guard(gLock);
  return gFile.outputActive == 1 ? 1 : 0;
}

void DataFile_SetOutputActive() {
  std::lock_guard guard(gLock);
  gFile.outputActive = 1;
}

int DataFile_GetOutputType() {
  std::lock_guard guard(gLock);
  return gFile.outputType;
}

void DataFile_SetOutputType(int type) {
  std::lock_guard guard(gLock);
  gFile.outputType = type;
}

void DataFile_UpdateMenuItems() {
  const bool active = DataFile_IsOutputActive() == 1;
  App_EnableMenuCommand(kCmdStartDataFile, !active);
  App_EnableMenuCommand(kCmdStopDataFile, active);
  // With manual measurements sent from the groups' own windows, the
  // collected results leave from there.
  App_EnableMenuCommand(kCmdProLinkSend, active && ProLink_IsOutputSelected() == 1 && ProLink_IsOutputOnCommand() == 1 &&
                                             ProLink_GetTransferOptions().manualOutput == 0);
}

int DataFile_StartOutput(plat::Window* owner) {
  if (DataFile_IsOutputActive() == 1) return 0;
  if (DataFile_RunSelectTypeDialog(owner) != 1) return 0;
  // Both choices report 1 for success; any other result is returned with output still inactive and
  // the menu unchanged.
  int result = DataFile_GetOutputType() == kOutputGenericText ? DataFile_ChooseAndOpen(owner) : ProLink_SelectOutput();
  if (result != 1) return result;
  DataFile_SetOutputActive();
  DataFile_UpdateMenuItems();
  return 1;
}

void DataFile_StopOutput() {
  if (DataFile_IsOutputActive() != 1) return;
  // Both kinds of output are shut down whatever the current type is.
  DataFile_Close();
  ProLink_DeselectOutput();
  ProLink_CloseExchangeFile();
  {
    std::lock_guard guard(gLock);
    gFile.outputActive = 0;
  }
  // Has to follow the locked block, since it calls DataFile_IsOutputActive, which takes gLock, and
  // reads the flag just cleared.
  DataFile_UpdateMenuItems();
}

// Sets the same three menu states that DataFile_UpdateMenuItems gives while output is inactive.
void DataFile_InitializeOutput() {
  App_EnableMenuCommand(kCmdStartDataFile, true);
  App_EnableMenuCommand(kCmdStopDataFile, false);
  App_EnableMenuCommand(kCmdProLinkSend, false);
  ProLink_InitializeFactors();
}

}  // namespace app
