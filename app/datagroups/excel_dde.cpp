// Cell pokes to the local Excel stand-in, and Excel files made from the
// report templates.
#include "datagroups/excel_dde.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <mutex>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "platform/files.h"

namespace app {
namespace {

std::mutex gOptionsLock;
ExcelTransferOptions gOptions;  // placeholder: the defaults 3000, 5000, asynchronous, "R", "C" until a setup file sets them; no dialog edits them yet
// The "unable to connect" box is shown once per program run, and outside
// a run once until a connection succeeds again.
std::atomic<bool> gConnectReported{false};
std::atomic<int> gReportedInRun{0};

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

// Waits for the peer's "OK\n" until the deadline.
bool AwaitAnswer(int fd, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
  std::string got;
  while (got.find('\n') == std::string::npos && got.size() < 64) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[64];
    ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) return false;
    got.append(buffer, static_cast<size_t>(n));
  }
  return got.rfind("OK", 0) == 0;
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
  int fd = Connect(ExcelDDE_PeerPath());
  if (fd < 0) {
    ReportNoConnection(owner);
    return 0;
  }
  gConnectReported.store(false);
  std::string line = "[" + Escape(Utf16ToUtf8(workbook)) + "]" + Escape(Utf16ToUtf8(sheet)) + "\t" +
                     Utf16ToUtf8(options.rowString) + std::to_string(row) + Utf16ToUtf8(options.columnString) +
                     std::to_string(column) + "\t" + Escape(Utf16ToUtf8(text)) + "\n";
  bool ok = SendAll(fd, line);
  if (ok && options.synchronous) ok = AwaitAnswer(fd, options.timeoutMs);
  ::close(fd);
  if (!ok) {
    DdeError(owner, options.synchronous ? "DDE Client Error: Synchronous transfer to Excel timed-out."
                                        : "DDE Client Error: Unable to send data to Excel.");
    return 0;
  }
  return 1;
}

void ExcelDDE_ShowCustomizeDialog() {}  // placeholder: does nothing

// Nothing to prepare: each poke makes its own connection.
void ExcelDDE_Initialize() { gConnectReported.store(false); }
void ExcelDDE_Shutdown() { gConnectReported.store(false); }

}  // namespace app
