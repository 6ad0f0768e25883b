// The remote-communication log's lines: a ring under one lock.
#include "io/remote_log.h"

#include <deque>
#include <mutex>

#include "platform/clock.h"
#include "platform/numbers.h"

namespace app {

namespace {

// Keeps the log in a deque, with the lock held just long enough to add, copy or clear. An append
// stamps and cleans its line first, adds it under the lock while dropping the oldest beyond the
// limit, and then tells the window. Readers get a copy, so drawing does not hold up the threads
// that append.
std::mutex gLock;
// The reference is to the shared deque itself, so callers hold gLock for as long as they use it.
std::deque<RemoteLogLine>& Lines() {
  static std::deque<RemoteLogLine> lines;
  return lines;
}

const char* Mark(RemoteLogKind kind) {
  switch (kind) {
    case RemoteLogKind::kReceived: return "< ";
    case RemoteLogKind::kSent: return "> ";
    case RemoteLogKind::kError: return "! ";
    default: return "";
  }
}

}  // namespace

void RemoteLog_Append(RemoteLogKind kind, std::string_view text) {
  const plat::LocalTime now = plat::GetLocalTime();
  RemoteLogLine line{kind, plat::FormatC("%02d:%02d:%02d ", now.hour, now.minute, now.second) + Mark(kind)};
  // Sent lines keep their ending out of the log.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  for (const char c : text) line.text.push_back(c == '\r' || c == '\n' ? ' ' : c);
  {
    std::lock_guard hold(gLock);
    Lines().push_back(std::move(line));
    while (Lines().size() > kRemoteLogLimit) Lines().pop_front();
  }
  RemoteLog_NotifyWindow();
}

std::vector<RemoteLogLine> RemoteLog_Lines() {
  std::lock_guard hold(gLock);
  // The copy is complete before the lock is released at the end of the scope.
  return {Lines().begin(), Lines().end()};
}

void RemoteLog_Clear() {
  {
    std::lock_guard hold(gLock);
    Lines().clear();
  }
  RemoteLog_NotifyWindow();
}

plat::Color RemoteLog_Colour(RemoteLogKind kind) {
  switch (kind) {
    case RemoteLogKind::kReceived: return plat::Rgb(41, 205, 50);
    case RemoteLogKind::kSent: return plat::Rgb(0, 0, 255);
    case RemoteLogKind::kError: return plat::Rgb(255, 0, 0);
    default: return plat::Rgb(0, 0, 0);
  }
}

}  // namespace app
