// Cell pokes to the local Excel stand-in (started here when none listens),
// and Excel files made from the report templates.
#include "datagroups/excel_dde.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "platform/files.h"
#include "platform/process.h"

namespace app {
namespace {

std::mutex gOptionsLock;
ExcelTransferOptions gOptions;
// The "unable to connect" box is shown once per program run, and outside
// a run once until a connection succeeds again.
std::atomic<bool> gConnectReported{false};
std::atomic<int> gReportedInRun{0};

// The workbook peer this program run started, and the Excel files already
// announced to the peer.
struct StartedPeer {
  bool startTried = false;
  plat::Process process;
  std::set<std::string> announced;
};
std::mutex gPeerLock;
StartedPeer gPeer;

void DdeError(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "DDE Error", 0); }

std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

int Connect(const std::string& path) {
  sockaddr_un address{};
  if (path.empty() || path.size() >= sizeof(address.sun_path)) return -1;
  address.sun_family = AF_UNIX;
  std::copy(path.begin(), path.end(), address.sun_path);
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Waits for `lines` answers "OK\n" of the peer until the deadline.
bool AwaitAnswer(int fd, int timeoutMs, int lines) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  std::string got;
  while (std::count(got.begin(), got.end(), '\n') < lines && got.size() < 64) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[64];
    ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) return false;
    got.append(buffer, static_cast<size_t>(n));
  }
  for (size_t at = 0; lines-- > 0; at = got.find('\n', at) + 1)
    if (got.compare(at, 3, "OK\n") != 0) return false;
  return true;
}

// Starts the workbook peer from the program folder, once per program run,
// and waits for it to listen at most the start-up delay; -1 when it does
// not answer by then.
int StartPeer(const std::string& path, int delayMs) {
  std::lock_guard guard(gPeerLock);
  int fd = Connect(path);  // another thread may have started it meanwhile
  if (fd >= 0 || gPeer.startTried) return fd;
  gPeer.startTried = true;
  const std::string& root = App_Folders().root;
  const std::string program = plat::JoinPath(root, "excelpeer");
  if (root.empty() || !plat::FileExists(program)) return -1;
  plat::Result<plat::Process> started =
      plat::Process::Start({program, path, "--workbooks", plat::JoinPath(root, "Reports"), "--parent",
                            std::to_string(::getpid())},
                           root);
  if (!started) {
    Log_AppendEntry(nullptr, ("Unable to start the Excel peer: " + started.error()).c_str(), "DDE Error");
    return -1;
  }
  gPeer.process = std::move(started.value());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, delayMs));
  while (std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if ((fd = Connect(path)) >= 0) return fd;
    if (gPeer.process.Wait(0)) return -1;  // it ended: it could not listen
  }
  return -1;
}

// The "System\tOpen" line of a group's Excel file the first time it is
// poked in this program run; empty afterwards.
std::string Announcement(const std::string& excelFile) {
  if (excelFile.empty()) return {};
  std::lock_guard guard(gPeerLock);
  if (!gPeer.announced.insert(excelFile).second) return {};
  return "System\tOpen\t" + Escape(excelFile) + "\n";
}

void ReportNoConnection(plat::Window* owner) {
  static constexpr const char* kText = "DDE Client Error: Unable to connect to Excel.";
  bool show = false;
  if (Session_RunState() != kRunStopped) {
    // Once per program run: a run is told apart by the latch being set in it.
    show = gReportedInRun.exchange(1) == 0;
  } else {
    gReportedInRun.store(0);
    show = !gConnectReported.exchange(true);
  }
  if (show) DdeError(owner, kText);
  else Log_AppendEntry(owner, kText, "DDE Error");
}

}  // namespace

ExcelTransferOptions ExcelDDE_GetTransferOptions() {
  std::lock_guard guard(gOptionsLock);
  return gOptions;
}

void ExcelDDE_SetTransferOptions(const ExcelTransferOptions& options) {
  std::lock_guard guard(gOptionsLock);
  gOptions = options;
}

std::u16string ExcelDDE_GetRowString() {
  std::lock_guard guard(gOptionsLock);
  return gOptions.rowString;
}

std::u16string ExcelDDE_GetColumnString() {
  std::lock_guard guard(gOptionsLock);
  return gOptions.columnString;
}

void ExcelDDE_SetRowString(const char16_t* text) {
  if (!text) return;
  std::lock_guard guard(gOptionsLock);
  gOptions.rowString = std::u16string(text, *text ? 1 : 0);
}

void ExcelDDE_SetColumnString(const char16_t* text) {
  if (!text) return;
  std::lock_guard guard(gOptionsLock);
  gOptions.columnString = std::u16string(text, *text ? 1 : 0);
}

std::string ExcelDDE_PeerPath() {
  if (const char* path = std::getenv("QN_DDE_EXCEL"); path && *path) return path;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::string folder = runtime && *runtime ? runtime : "/tmp";
  return folder + "/qnZozuza-excel.sock";
}

int ExcelDDE_CreateExcelFile(plat::Window* owner, const std::u16string& path) {
  std::string target = Utf16ToUtf8(path);
  std::string extension;
  size_t dot = target.find_last_of('.');
  if (dot != std::string::npos && target.find_first_of("/\\", dot) == std::string::npos) extension = target.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (extension != "XLSX" && extension != "XLS" && extension != "XLSM") {
    std::string text = "Unsupported Excel file type: \"" + target + "\"";
    App_MessageBox(owner, text.c_str(), "ERROR!", 0);
    return 0;
  }
  std::string templatePath = plat::JoinPath(App_Folders().reportTemplates, "template." + extension);
  auto content = plat::ReadFile(templatePath);
  if (!content) {
    std::string text = "Excel template file not found: \"" + templatePath + "\"";
    App_MessageBox(owner, text.c_str(), "ERROR!", 0);
    return 0;
  }
  if (auto saved = plat::SafeSave(plat::NativePath(target), *content); !saved) {
    std::string text = "Unable to create the Excel file: \"" + target + "\"";
    App_MessageBox(owner, text.c_str(), "ERROR!", 0);
    return 0;
  }
  return 1;
}

int ExcelDDE_PokeCell(plat::Window* owner, const std::u16string& workbook, const std::u16string& sheet, int row,
                      int column, const std::u16string& text, const std::u16string& excelFile) {
  if (!excelFile.empty() && !App_FileExistsW(excelFile) && ExcelDDE_CreateExcelFile(owner, excelFile) != 1) return 0;
  const ExcelTransferOptions options = ExcelDDE_GetTransferOptions();
  const std::string peerPath = ExcelDDE_PeerPath();
  int fd = Connect(peerPath);
  if (fd < 0) fd = StartPeer(peerPath, options.startupDelayMs);
  if (fd < 0) {
    ReportNoConnection(owner);
    return 0;
  }
  gConnectReported.store(false);
  const std::string announcement = Announcement(plat::NativePath(Utf16ToUtf8(excelFile)));
  std::string line = announcement + "[" + Escape(Utf16ToUtf8(workbook)) + "]" + Escape(Utf16ToUtf8(sheet)) + "\t" +
                     Utf16ToUtf8(options.rowString) + std::to_string(row) + Utf16ToUtf8(options.columnString) +
                     std::to_string(column) + "\t" + Escape(Utf16ToUtf8(text)) + "\n";
  bool ok = SendAll(fd, line);
  if (ok && options.synchronous) ok = AwaitAnswer(fd, options.timeoutMs, announcement.empty() ? 1 : 2);
  ::close(fd);
  if (!ok) {
    if (!announcement.empty()) {  // announced again with the next cell
      std::lock_guard guard(gPeerLock);
      gPeer.announced.erase(plat::NativePath(Utf16ToUtf8(excelFile)));
    }
    DdeError(owner, options.synchronous ? "DDE Client Error: Synchronous transfer to Excel timed-out."
                                        : "DDE Client Error: Unable to send data to Excel.");
    return 0;
  }
  return 1;
}

// Each poke makes its own connection; a run begins with no peer tried.
void ExcelDDE_Initialize() {
  gConnectReported.store(false);
  std::lock_guard guard(gPeerLock);
  if (!gPeer.process.started()) gPeer = StartedPeer{};
}

// Ends the peer this run started: asked to stop, it writes its workbooks
// first; one that does not end within 5 s is killed.
void ExcelDDE_Shutdown() {
  gConnectReported.store(false);
  std::lock_guard guard(gPeerLock);
  if (gPeer.process.started()) {
    ::kill(gPeer.process.pid(), SIGTERM);
    if (!gPeer.process.Wait(5000)) {
      gPeer.process.Kill();
      gPeer.process.Wait(1000);
    }
  }
  gPeer = StartedPeer{};
}

}  // namespace app
