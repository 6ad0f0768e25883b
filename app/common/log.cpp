// Session and usage logs.
#include "common/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "common/folders.h"
#include "common/product.h"
#include "common/textconv.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/user.h"

namespace app {
namespace {

constexpr const char* kBom = "\xEF\xBB\xBF";

struct SessionLogState {
  std::atomic<int> loggingOn{0};
  std::mutex lock;     // serialises every write and the path
  std::string path;
  std::atomic<int> usageTrackingOn{0};
  std::atomic<int> usageStartWritten{0};
  std::string usagePath;  // GUI thread only
};

SessionLogState& State() {
  static SessionLogState state;
  return state;
}

std::string LogFolder() { return plat::JoinPath(App_Folders().root, "LOG"); }

// Opens for writing ("w") or appending ("a"); a new or empty file gets the
// byte-order mark, as the runtime's UTF-8 text mode does.
std::FILE* OpenUtf8(const std::string& path, const char* mode) {
  std::FILE* f = std::fopen(path.c_str(), mode);
  if (f && std::ftell(f) == 0) {
    std::fseek(f, 0, SEEK_END);
    if (std::ftell(f) == 0) std::fputs(kBom, f);
  }
  return f;
}

// Writes and closes; false when anything failed on the way.
bool WriteAndClose(std::FILE* f, const std::string& text) {
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

std::string TimeOfDay(const plat::LocalTime& t) {
  return plat::FormatC("%02d:%02d:%02d", t.hour, t.minute, t.second);
}

// Logging goes off at the first failure, so that reporting the failure (a
// message box, itself logged) cannot fail again.
plat::Outcome SwitchOff(const std::string& path) {
  SessionLogState& s = State();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.path.clear();
  }
  s.loggingOn.store(0);
  return plat::Outcome::Fail("Unable to open log file: " + path);
}

plat::Result<int> Append(const std::string& caption, const std::string& text) {
  SessionLogState& s = State();
  if (!s.loggingOn.load()) return 0;
  std::string path;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    path = s.path;
    if (!path.empty()) {
      if (std::FILE* f = OpenUtf8(path, "ab")) {
        std::string line = TimeOfDay(plat::GetLocalTime()) + " " + CutText(caption, kLogFieldLimit) +
                           ": " + CutText(text, kLogFieldLimit) + "\r\n";
        if (WriteAndClose(f, line)) return 1;
      }
    }
  }
  return SwitchOff(path);
}

// Opens the usage log for appending, creating it (with the header, and the
// LOG folder when missing) when it does not exist. Null on failure.
std::FILE* OpenUsageLog(const std::string& path) {
  if (plat::FileExists(path)) return OpenUtf8(path, "ab");
  std::FILE* f = OpenUtf8(path, "wb");
  if (!f) {
    plat::CreateFolder(LogFolder());
    f = OpenUtf8(path, "wb");
  }
  if (f) std::fputs(App_FileHeader().c_str(), f);
  return f;
}

void WriteUsageLine(std::FILE* f, const char* event) {
  plat::LocalTime t = plat::GetLocalTime();
  std::string user = CutText(plat::UserName(), 4096);
  std::string line = user + plat::FormatC(" - %02d/%02d/%04d - %02d:%02d:%02d - ", t.month, t.day, t.year,
                                          t.hour, t.minute, t.second) +
                     event + "\r\n";
  WriteAndClose(f, line);
}

}  // namespace

void Log_SetLoggingOn(int on) { State().loggingOn.store(on ? 1 : 0); }
int Log_IsLoggingOn() { return State().loggingOn.load(); }

std::string Log_SessionPath() {
  std::lock_guard<std::mutex> hold(State().lock);
  return State().path;
}

plat::Outcome Log_OpenSession() {
  SessionLogState& s = State();
  if (!s.loggingOn.load()) return {};
  plat::LocalTime t = plat::GetLocalTime();
  std::string name = plat::FormatC("logFile_%02d%02d%d_%02d%02d%02d.txt", t.month, t.day, t.year, t.hour,
                                   t.minute, t.second);
  std::string path = plat::JoinPath(LogFolder(), name);
  {
    std::lock_guard<std::mutex> hold(s.lock);
    std::FILE* f = OpenUtf8(path, "wb");
    if (!f) {
      plat::CreateFolder(LogFolder());
      f = OpenUtf8(path, "wb");
    }
    if (f && WriteAndClose(f, App_FileHeader())) {
      s.path = path;
      return {};
    }
  }
  return SwitchOff(path);
}

plat::Result<int> Log_Append(std::string_view text, std::string_view caption) {
  return Append(std::string(caption), std::string(text));
}

plat::Result<int> Log_AppendW(std::u16string_view text, std::u16string_view caption) {
  return Append(Utf16ToUtf8(caption), Utf16ToUtf8(text));
}

void Log_CloseSession() {
  SessionLogState& s = State();
  if (!s.loggingOn.load()) return;
  std::lock_guard<std::mutex> hold(s.lock);
  s.path.clear();
}

void Log_SetUsageTracking(int on) { State().usageTrackingOn.store(on ? 1 : 0); }

std::string Log_UsageLogPath() { return plat::JoinPath(LogFolder(), "qnZoZuza_UsageTracking.log"); }

plat::Outcome Log_WriteUsageStart() {
  SessionLogState& s = State();
  if (!s.usageTrackingOn.load()) return {};
  s.usagePath = Log_UsageLogPath();
  std::FILE* f = OpenUsageLog(s.usagePath);
  if (!f) return plat::Outcome::Fail("Cannot open file: " + s.usagePath);
  WriteUsageLine(f, "Quarnel ZoZuza Initialization");
  s.usageStartWritten.store(1);
  return {};
}

plat::Outcome Log_WriteUsageShutdown() {
  SessionLogState& s = State();
  if (!s.usageTrackingOn.load() || !s.usageStartWritten.load()) return {};
  bool existed = plat::FileExists(s.usagePath);
  std::FILE* f = OpenUsageLog(s.usagePath);
  if (!f) {
    // A usage log removed while the program ran is not worth a box at exit.
    if (existed) return plat::Outcome::Fail("Cannot open file: " + s.usagePath);
    return {};
  }
  WriteUsageLine(f, "Quarnel ZoZuza Shut Down");
  return {};
}

}  // namespace app
