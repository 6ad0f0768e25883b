// The Timer tool: statistics over its ring of 1000 samples and the window
// that shows them.
#include "port_fixture.h"
#include "io/timer_tool.h"

namespace app::test {
namespace {

// Feeds samples to the tool and compares the formatted texts it gives back, read from
// TimerTool_GetTexts or from the controls of its window. The samples are state shared behind free
// functions, so the fixture initializes the tool after the base fixture is up and shuts it down
// before the base is torn down. Texts are compared as strings with three decimals, and the sample
// values add up exactly in float.
class Timer : public PortsAndWindowsTest {
 protected:
  void SetUp() override {
    PortsAndWindowsTest::SetUp();
    TimerTool_Initialize();
  }
  void TearDown() override {
    TimerTool_Shutdown();
    PortsAndWindowsTest::TearDown();
  }
};

TEST_F(Timer, StatisticsOfFourSamples) {
  for (float s : {1.0f, 2.0f, 3.0f, 4.0f}) TimerTool_AddSample(s);
  const TimerToolTexts t = TimerTool_GetTexts();
  EXPECT_EQ(t.count, "4");
  EXPECT_EQ(t.total, "10.000");
  EXPECT_EQ(t.minimum, "1.000");
  EXPECT_EQ(t.maximum, "4.000");
  EXPECT_EQ(t.average, "2.500");
  // With an even count the median is the mean of the two middle samples, (2 + 3) / 2.
  EXPECT_EQ(t.median, "2.500");
  EXPECT_EQ(t.last, "4.000");
  TimerTool_AddSample(0.5f);
  EXPECT_EQ(TimerTool_GetTexts().median, "2.000");  // odd count: the middle one
  EXPECT_EQ(TimerTool_GetTexts().last, "0.500");
}

TEST_F(Timer, TheRingKeepsTheLast1000) {
  // Sample 1001 displaces sample 1, leaving 2 to 1001: the total is 1001 * 1002 / 2 - 1 = 501500
  // and the median (501 + 502) / 2.
  for (int s = 1; s <= 1001; ++s) TimerTool_AddSample(static_cast<float>(s));
  const TimerToolTexts t = TimerTool_GetTexts();
  EXPECT_EQ(t.count, "1000");
  EXPECT_EQ(t.total, "501500.000");
  EXPECT_EQ(t.minimum, "2.000");
  EXPECT_EQ(t.maximum, "1001.000");
  EXPECT_EQ(t.median, "501.500");
  EXPECT_EQ(t.average, "501.500");
  EXPECT_EQ(t.last, "1001.000");
}

TEST_F(Timer, EmptyOrResetShowsDashes) {
  // Without samples the count still reads as a number; only the statistics turn to dashes.
  const TimerToolTexts none{"0", "- - -", "- - -", "- - -", "- - -", "- - -", "- - -"};
  auto same = [](const TimerToolTexts& a, const TimerToolTexts& b) {
    return a.count == b.count && a.total == b.total && a.minimum == b.minimum && a.maximum == b.maximum &&
           a.average == b.average && a.median == b.median && a.last == b.last;
  };
  EXPECT_TRUE(same(TimerTool_GetTexts(), none));
  TimerTool_AddSample(2.0f);
  TimerTool_Reset();
  EXPECT_TRUE(same(TimerTool_GetTexts(), none));
}

TEST_F(Timer, TheWindowShowsRefreshesAndResets) {
  TimerTool_ToggleWindow();
  plat::Window* w = TimerTool_GetWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(MenuChecked(kCmdTimer));
  EXPECT_EQ(plat::test::Text(plat::test::Control(w, kTimerTotal)), "- - -");
  TimerTool_AddSample(1.25f);
  TimerTool_AddSample(0.75f);
  TimerTool_RefreshWindow();
  EXPECT_EQ(plat::test::Text(plat::test::Control(w, kTimerCount)), "2");
  EXPECT_EQ(plat::test::Text(plat::test::Control(w, kTimerTotal)), "2.000");
  EXPECT_EQ(plat::test::Text(plat::test::Control(w, kTimerLast)), "0.750");
  // No TimerTool_RefreshWindow follows, so the click itself has to bring the shown texts up to
  // date.
  plat::test::Click(plat::test::Control(w, kTimerReset));
  EXPECT_EQ(plat::test::Text(plat::test::Control(w, kTimerMedian)), "- - -");
  TimerTool_ToggleWindow();
  EXPECT_EQ(TimerTool_GetWindow(), nullptr);
  EXPECT_FALSE(MenuChecked(kCmdTimer));
}

// A sample from the run thread while the window refreshes on the GUI thread.
TEST_F(Timer, SamplesFromAnotherThread) {
  TimerTool_ToggleWindow();
  std::thread run([] {
    for (int s = 0; s < 2000; ++s) TimerTool_AddSample(1.0f);
  });
  for (int k = 0; k < 50; ++k) {
    TimerTool_RefreshWindow();
    plat::test::Pump();
  }
  // Once joined, all 2000 samples are in, so the result no longer depends on how the threads
  // interleaved.
  run.join();
  EXPECT_EQ(TimerTool_GetTexts().count, "1000");
  EXPECT_EQ(TimerTool_GetTexts().total, "1000.000");
}

}  // namespace
}  // namespace app::test
