// Tick counts, the high-resolution counter and local time.
#include "platform/clock.h"

#include <sched.h>
#include <cerrno>
#include <time.h>

namespace plat {
namespace {

// Reads the system clocks for the rest of the program. The tick counts and the performance counter
// share CLOCK_MONOTONIC, which a change of date does not move, while local time starts from
// CLOCK_REALTIME and is split into fields by ToLocalTime.
bool Monotonic(timespec* now) { return ::clock_gettime(CLOCK_MONOTONIC, now) == 0; }

}  // namespace

uint64_t GetTickCount64() {
  timespec now{};
  Monotonic(&now);
  return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// Keeps the low 32 bits, so the count starts again from 0 after 4294967296 ms, about 49.7 days.
uint32_t GetTickCount() { return static_cast<uint32_t>(GetTickCount64()); }

bool QueryPerformanceCounter(int64_t* count) {
  timespec now{};
  if (!count || !Monotonic(&now)) return false;
  *count = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
  return true;
}

bool QueryPerformanceFrequency(int64_t* frequency) {
  if (!frequency) return false;
  *frequency = 1000000000;
  return true;
}

LocalTime ToLocalTime(std::time_t seconds, int milliseconds) {
  std::tm fields{};
  ::localtime_r(&seconds, &fields);
  LocalTime t;
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  t.year = fields.tm_year + 1900;
  t.month = fields.tm_mon + 1;
  t.dayOfWeek = fields.tm_wday;
  t.day = fields.tm_mday;
  t.hour = fields.tm_hour;
  t.minute = fields.tm_min;
  t.second = fields.tm_sec;
  t.milliseconds = milliseconds;
  return t;
}

LocalTime GetLocalTime() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return ToLocalTime(now.tv_sec, static_cast<int>(now.tv_nsec / 1000000));
}

void Sleep(uint32_t milliseconds) {
  if (milliseconds == 0) {
    ::sched_yield();
    return;
  }
  timespec left{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // nanosleep writes the time still to wait back into left, so a signal resumes the wait instead
  // of restarting it.
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace plat
