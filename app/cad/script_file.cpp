// CAD script files: the save dialog, the overwrite-or-append question, and
// the lines appended one at a time, so the file is whole on disk after
// every point. Narrow text with CR LF line ends and no byte-order mark.
#include "cad/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "cad/ids.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "platform/commondlg.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Keeps one program-wide CAD script as a path and an open flag, not as a file handle.
// ScriptFile_Open picks the path, lets ChoiceProc settle what happens to an existing file and sets
// the flag; ScriptFile_AppendLine then reopens the path for each line through OpenForWriting and
// WriteAll, and ScriptFile_Close only clears the flag. They share the state behind S(), which also
// carries the folder, the filter and the question's position over to the next script.
struct ScriptState {
  int open = 0;
  std::string path;
  // Set by ChoiceProc and read back by ScriptFile_Open, which ignores what DialogBox returns.
  int choice = kSfOverwrite;
  int filterIndex = 1;
  std::string folder;  // empty: the root folder's Misc
  WindowPlacement placement;
};
ScriptState& S() {
  static ScriptState state;
  return state;
}

// Looks only at the last four characters after the last slash of either kind: "a.Scr" passes,
// while "part.txt" fails and becomes "part.txt.SCR".
bool HasScrExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() < 4) return false;
  const std::string tail = name.substr(name.size() - 4);
  return tail[0] == '.' && std::toupper(static_cast<unsigned char>(tail[1])) == 'S' &&
         std::toupper(static_cast<unsigned char>(tail[2])) == 'C' &&
         std::toupper(static_cast<unsigned char>(tail[3])) == 'R';
}

// Opens the script for writing at its end (created when truncate), never
// blocking on a pipe or device: only a regular file is written. -1 on failure.
int OpenForWriting(const std::string& path, bool truncate) {
  // O_CREAT is set in both modes, so appending to a file that has since been deleted starts a new
  // one, without "PLINE". O_NONBLOCK makes opening a pipe that has no reader fail instead of
  // hanging the GUI thread.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (truncate ? O_TRUNC : O_APPEND);
  const int fd = ::open(plat::NativePath(path).c_str(), flags, 0644);
  if (fd < 0) return -1;
  struct stat st{};
  // The check is made on the opened descriptor, so it concerns the very file that will be written.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// write() may take fewer bytes than asked, so the rest is sent in further rounds; on failure the
// bytes already written stay in the file.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::intptr_t ChoiceProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(d, S().placement);
    plat::SetWindowText(plat::FindChildWindow(d, plat::kStaticClass, nullptr), "The file \"" + S().path + "\" already exists.");
    return 1;
  }
  if (message != plat::kWmCommand) return 0;  // closing by the system menu or Escape does nothing
  const int id = static_cast<int>(plat::LoWord(wParam));
  // Other commands count as handled but leave the dialog up, so it ends only with one of the two
  // answers.
  if (id != kSfOverwrite && id != kSfAppend) return 1;
  S().choice = id;
  App_RememberPlacement(d, S().placement);
  plat::EndDialog(d, id);
  return 1;
}

}  // namespace

int ScriptFile_Open(plat::Window* owner) {
  ScriptState& s = S();
  if (s.open == 1) return 0;
  plat::FileDialogRecord record;
  record.owner = owner;
  record.title = "Open a data file";
  record.filter = "Script files (*.SCR)|*.scr|All files (*.*)|*.*|";
  record.filterIndex = s.filterIndex;
  record.initialDir = s.folder.empty() ? App_Folders().misc : s.folder;
  if (!plat::GetSaveFileName(record)) return 0;
  std::string path = record.fileName.substr(0, 1023);
  if (!HasScrExtension(path)) path += ".SCR";
  s.path = path;
  s.filterIndex = record.filterIndex;
  // Reset before the question: a new file gets no dialog and must take the overwrite branch, even
  // if the previous script was appended to.
  s.choice = kSfOverwrite;
  // Tested after the extension is added, because "a" typed in the dialog means "a.SCR" on disk.
  if (plat::FileExists(plat::NativePath(path)))
    plat::DialogBox(App_Instance(), kScriptFileDialog, owner, &ChoiceProc);
  if (s.choice == kSfOverwrite) {
    const int fd = OpenForWriting(path, true);
    if (fd < 0) {
      App_MessageBox(owner, ("Cannot open file " + path).c_str(), "ERROR!", 0);
      return 0;
    }
    ::close(fd);
    // The flag must be set before the first line, since ScriptFile_AppendLine returns at once
    // while it is 0.
    s.open = 1;
    ScriptFile_AppendLine(owner, "PLINE");
  } else {
    // Appending leaves the file untouched here and adds no second "PLINE"; it is first opened when
    // the next line arrives.
    s.open = 1;
  }
  StatusBox_PostMessage(("Open a script file " + path).c_str());
  StatusBox_Paint();
  const std::size_t slash = path.find_last_of("\\/");
  if (slash != std::string::npos) s.folder = path.substr(0, slash);
  return 1;
}

void ScriptFile_AppendLine(plat::Window* owner, const std::string& text) {
  ScriptState& s = S();
  if (s.open != 1) return;
  const int fd = OpenForWriting(s.path, false);
  // A failed open or write is reported, but the script stays open, so the next line tries the file
  // again.
  const bool written = fd >= 0 && WriteAll(fd, text + "\r\n");
  if (fd >= 0) ::close(fd);
  if (!written) App_MessageBox(owner, ("Error opening file \"" + s.path + "\" for update.").c_str(), "ERROR!", 0);
}

int ScriptFile_Close() {
  S().open = 0;
  return 0;
}

int ScriptFile_IsOpen() { return S().open; }

void ScriptFile_RegisterTemplates() {
  using namespace plat;
  DialogTemplate t = ModalDialogTemplate("Script file", 240, 64,
                                         {CenterText(-1, "", 7, 7, 226, 28),
                                          PushButton(kSfOverwrite, "Overwrite", 60, 42, 50, 14),
                                          PushButton(kSfAppend, "Append", 130, 42, 50, 14)});
  t.style = kWsPopup | kWsCaption;  // no close box: only the two buttons end it
  RegisterDialogTemplate(kScriptFileDialog, std::move(t));
}

}  // namespace app
