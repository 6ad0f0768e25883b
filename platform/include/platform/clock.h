// Time: tick counts, the high-resolution counter, local time, sleeping.
#pragma once

#include <cstdint>
#include <ctime>

namespace plat {

// Milliseconds since an arbitrary start, from a monotonic clock (never goes
// back when the wall clock is set). The 32-bit count wraps after 49.7 days,
// as the program expects; differences taken in uint32_t stay right across
// the wrap.
uint32_t GetTickCount();
uint64_t GetTickCount64();

// High-resolution counter: ticks of a monotonic clock and their frequency
// in ticks per second (1e9: the counter is in nanoseconds). Both return
// false only when the clock cannot be read.
bool QueryPerformanceCounter(int64_t* count);
bool QueryPerformanceFrequency(int64_t* frequency);

// Local wall-clock time broken into fields.
struct LocalTime {
  int year = 0;         // e.g. 2024
  int month = 0;        // 1..12
  int dayOfWeek = 0;    // 0 = Sunday .. 6
  int day = 0;          // 1..31
  int hour = 0;         // 0..23
  int minute = 0;       // 0..59
  int second = 0;       // 0..60 (leap second)
  int milliseconds = 0; // 0..999
};
LocalTime GetLocalTime();
// The same fields for a given time in seconds since 1970 (UTC) and its
// milliseconds.
LocalTime ToLocalTime(std::time_t seconds, int milliseconds = 0);

// Suspends the calling thread for at least the given milliseconds; 0 yields.
void Sleep(uint32_t milliseconds);

}  // namespace plat
