/*
 * Checks the platform clocks against a real sleep and the C library's calendar. One test reads the
 * tick counts and the performance counter on both sides of a pause, the other compares converted
 * local time field by field.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(Clock, TicksAndCounterAdvanceWithSleep) {
  int64_t frequency = 0, before = 0, after = 0;
  ASSERT_TRUE(plat::QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency, 1000000000);
  uint64_t tick0 = plat::GetTickCount64();
  uint32_t tick32 = plat::GetTickCount();
  ASSERT_TRUE(plat::QueryPerformanceCounter(&before));
  plat::Sleep(30);
  ASSERT_TRUE(plat::QueryPerformanceCounter(&after));
  uint64_t elapsed = plat::GetTickCount64() - tick0;
  EXPECT_GE(elapsed, 29u);  // millisecond truncation at both ends
  EXPECT_LT(elapsed, 5000u);
  // The counter runs in nanoseconds, so 30 ms is 30,000,000 counts.
  EXPECT_GE(after - before, 30 * frequency / 1000);
  // Unsigned subtraction survives a wrap of the 32-bit count: from 0xFFFFFFF0 to 0x0000000E is
  // still 30.
  EXPECT_GE(static_cast<uint32_t>(plat::GetTickCount() - tick32), 29u);
  EXPECT_FALSE(plat::QueryPerformanceCounter(nullptr));
}

TEST(Clock, LocalTimeFieldsMatchTheCalendar) {
  std::time_t now = std::time(nullptr);
  std::tm expected{};
  ::localtime_r(&now, &expected);
  plat::LocalTime t = plat::ToLocalTime(now, 250);
  // std::tm counts years from 1900 and months from 0.
  EXPECT_EQ(t.year, expected.tm_year + 1900);
  EXPECT_EQ(t.month, expected.tm_mon + 1);
  EXPECT_EQ(t.day, expected.tm_mday);
  EXPECT_EQ(t.dayOfWeek, expected.tm_wday);
  EXPECT_EQ(t.hour, expected.tm_hour);
  EXPECT_EQ(t.minute, expected.tm_min);
  EXPECT_EQ(t.second, expected.tm_sec);
  EXPECT_EQ(t.milliseconds, 250);

  plat::LocalTime live = plat::GetLocalTime();
  EXPECT_GE(live.year, 2024);
  EXPECT_TRUE(live.month >= 1 && live.month <= 12);
  EXPECT_TRUE(live.milliseconds >= 0 && live.milliseconds <= 999);
}

}  // namespace
