// The security manager's state, its two settings files and the password
// check. The dialogs are in dialogs.cpp.
#include "security/security.h"

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "platform/files.h"
#include "security/password_hash.h"
#include "security/private_file.h"
#include "security/security_dialogs.h"

namespace app {
namespace {

// The one live state. Other files read it through a const reference and change it only through the
// functions below.
SecurityManagerState gState;

constexpr std::uint64_t kFileLimit = 1 << 20;
constexpr size_t kLineLimit = 1023;

// Version lines are read to two decimals ("9.965" reads 9.96), so a
// threshold of three decimals is reached half a step below it, as in the
// newer-file gate.
bool AtLeast(float version, double threshold) { return version >= threshold - 0.0051; }

void ReportReadError(plat::Window* owner, const std::string& path) {
  App_MessageBox(owner, ("Error reading file " + path).c_str(), "ERROR!", 0);
}

// A password line as the files hold it: a hash record stays as it is, a
// clear password becomes one. `clear` tells the caller to rewrite the file.
std::string RecordOf(const std::string& line, bool* clear) {
  *clear = false;
  // An empty line comes back empty with clear false, which the callers take as "no password here".
  if (line.empty() || PasswordHash_IsRecord(line)) return line;
  *clear = true;
  std::string copy = line;
  // Empty if hashing fails, while clear is already true. Both callers therefore test the record
  // before rewriting; otherwise the file would lose its password line.
  std::string record = PasswordHash_Make(copy);
  PasswordHash_Wipe(copy);
  return record;
}

std::string SmciContent(int flag, const std::string& record, const std::array<int, 6>& access) {
  std::string out = App_FileHeader("\n");
  // The order LoadSettingsFile reads: the flag, the record, then the six access flags, one per
  // line. A new line can only go at the end, with its own version threshold in the reader.
  out += std::to_string(flag) + "\n" + record + "\n";
  for (int a : access) out += std::to_string(a) + "\n";
  return out;
}

bool WriteSmci(plat::Window* owner, int flag, const std::string& record, const std::array<int, 6>& access) {
  const std::string path = SecurityManager_SettingsPath();
  if (SavePrivateFile(path, SmciContent(flag, record, access))) return true;
  App_MessageBox(owner, ("Error writing to file \"" + path + "\"").c_str(), "ERROR!", 0);
  return false;
}

void LoadOlderFile(plat::Window* owner) {
  const std::string path = SecurityManager_OlderPasswordPath();
  if (!plat::FileExists(path)) return;
  auto lines = plat::ReadTextLines(path, kFileLimit);
  if (!lines || lines->empty()) {
    ReportReadError(owner, path);
    return;
  }
  // Only the first line is the password; it is cut to 1023 characters before the blanks around it
  // go.
  std::string password = SecurityManager_Trim(lines->front().substr(0, kLineLimit));
  if (password.empty()) return;
  bool clear = false;
  std::string record = RecordOf(password, &clear);
  PasswordHash_Wipe(password);
  if (record.empty()) return;
  gState.passwordRecord = record;
  gState.protectionOn = 1;
  gState.temporarilyDisabled = 0;
  // The state is already set at this point, so a failed rewrite costs a message but the protection
  // still holds for this run.
  if (clear) {
    // Only the password line changes; whatever else the file held stays.
    (*lines)[0] = record;
    std::string content;
    for (const std::string& line : *lines) content += line + "\n";
    if (!SavePrivateFile(path, content))
      App_MessageBox(owner, ("Error writing to file \"" + path + "\"").c_str(), "ERROR!", 0);
  }
}

void LoadSettingsFile(plat::Window* owner) {
  const std::string path = SecurityManager_SettingsPath();
  // With no settings file, whatever LoadOlderFile found stays in force.
  if (!plat::FileExists(path)) return;
  auto read = plat::ReadTextLines(path, kFileLimit);
  if (!read || read->size() < 5) {
    ReportReadError(owner, path);
    return;
  }
  const std::vector<std::string>& lines = *read;
  const float version = App_ParseFileVersion(lines[2]);
  size_t next = 5;
  int flag = 1;  // a file older than the flag line means "on"
  bool hasFlag = false;
  // The limit works out as 9.965 - 0.0051 = 9.9599: a file marked 9.96 has the flag line, one
  // marked 9.95 does not.
  if (AtLeast(version, 9.965)) {
    if (next >= lines.size()) {
      ReportReadError(owner, path);
      return;
    }
    flag = std::atoi(lines[next++].c_str());
    hasFlag = true;
  }
  // Behind a flag other than 1 nothing more counts, but a password there
  // in clear is still hashed away.
  const bool apply = flag == 1;
  // Undoes what LoadOlderFile may have set. Removing the protection writes 0 to this file only,
  // and the older file can still hold a password.
  if (!apply) gState.protectionOn = 0;
  if (next >= lines.size()) {
    if (apply) ReportReadError(owner, path);
    return;
  }
  std::string password = SecurityManager_Trim(lines[next++].substr(0, kLineLimit));
  bool clear = false;
  std::string record = RecordOf(password, &clear);
  PasswordHash_Wipe(password);
  // An empty password line changes nothing, so a record taken from the older file remains.
  if (apply && !record.empty()) {
    gState.passwordRecord = record;
    gState.protectionOn = 1;
    gState.temporarilyDisabled = 0;
  }
  std::array<int, 6> access{};
  // The version from which a file holds each class's line. A file marked 12.00 passes the first
  // three and stops at 13.165, so classes 1 to 3 are read and the others keep 0.
  const double since[6] = {0, 11.105, 11.105, 13.165, 16.355, 16.905};
  bool missing = false;
  for (int c = 0; c < 6 && !missing; ++c) {
    if (!AtLeast(version, since[c])) break;
    if (next >= lines.size()) {
      // The version promises a line that is not there. Flags read up to here stay applied, and the
      // error is reported after the loop.
      missing = true;
      break;
    }
    access[c] = std::atoi(lines[next++].c_str());
    if (apply) gState.operatorAccess[c] = access[c];
  }
  if (missing && apply) ReportReadError(owner, path);
  if (clear && !record.empty()) {
    // The rewrite always includes a flag line, so a file that had none gets 1, the meaning it had
    // without one. A flag other than 1 is written back as read, so hashing the password does not
    // switch the protection on.
    const int writtenFlag = hasFlag ? flag : 1;
    if (!SavePrivateFile(path, SmciContent(writtenFlag, record, access)))
      App_MessageBox(owner, ("Error writing to file \"" + path + "\"").c_str(), "ERROR!", 0);
  }
}

}  // namespace

std::string SecurityManager_SettingsPath() { return plat::JoinPath(App_Folders().setups, "qnZoZuza.smci"); }
std::string SecurityManager_OlderPasswordPath() { return plat::JoinPath(App_Folders().setups, "qnZoZuza.pwd"); }

std::string SecurityManager_Trim(const std::string& text) {
  size_t end = text.find_last_not_of(" \t\r\n");
  if (end == std::string::npos) return {};
  // A character other than a blank is known to exist by now, so begin is found and does not lie
  // past end.
  size_t begin = text.find_first_not_of(" \t");
  return text.substr(begin, end + 1 - begin);
}

void SecurityManager_Reset() { gState = SecurityManagerState{}; }

const SecurityManagerState& SecurityManager_State() { return gState; }
int SecurityManager_IsProtectionOn() { return gState.protectionOn; }

void SecurityManager_Load(plat::Window* owner) {
  SecurityManager_Reset();
  // Even a hash is kept from other users: it could be attacked offline.
  for (const std::string& path : {SecurityManager_OlderPasswordPath(), SecurityManager_SettingsPath()})
    if (plat::FileExists(path)) ::chmod(path.c_str(), 0600);
  // The settings file comes second so that its flag, password and access values override those of
  // the older file.
  LoadOlderFile(owner);
  LoadSettingsFile(owner);
}

int SecurityManager_WriteSettingsFile(plat::Window* owner) {
  return WriteSmci(owner, gState.protectionOn, gState.passwordRecord, gState.operatorAccess) ? 1 : 0;
}

int SecurityManager_Commit(plat::Window* owner, const SecurityManagerState& next) {
  // The file goes first: if it cannot be written, gState stays as it was and 0 is returned.
  // temporarilyDisabled is not among the values written, so a suspension exists in memory only.
  if (!WriteSmci(owner, next.protectionOn, next.passwordRecord, next.operatorAccess)) return 0;
  gState = next;
  return 1;
}

void SecurityManager_SuspendForThisRun() { gState.temporarilyDisabled = 1; }

int SecurityManager_CheckPassword(plat::Window* owner, int protectionClass) {
  if (!gState.protectionOn || gState.temporarilyDisabled) return 1;
  // The range test guards the index: class 4 reads operatorAccess[3], while a class outside 1 to 6
  // goes on to the prompt.
  if (protectionClass >= 1 && protectionClass <= 6 && gState.operatorAccess[protectionClass - 1] == 1) return 1;
  std::string typed;
  if (!SecurityManager_PromptForPassword(owner, &typed)) {
    App_MessageBox(owner, "Operation aborted", "", 0);
    return 0;
  }
  const bool same = PasswordHash_Verify(typed, gState.passwordRecord);
  // Wiped before either outcome is acted on, so the typed text is gone before the message box
  // below can keep it waiting.
  PasswordHash_Wipe(typed);
  if (same) return 1;
  App_MessageBox(owner, "Invalid Password.\nAccess denied.", "ERROR!", 0);
  return 0;
}

}  // namespace app
