/*
 * Runs the thread, event and critical-section wrappers against real threads. Worker lambdas
 * capture test locals by reference, so a test joins its threads before it checks what they wrote
 * and before those locals go out of scope. Workers report through atomics, except for one plain
 * counter that the section under test protects. Joins meant to succeed have limits of seconds, so
 * a hang becomes a failure.
 */
#include "platform/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "platform/clock.h"

namespace {

TEST(Threads, SmallStackRequestIsRaisedToASafeSize) {
  plat::Thread worker;
  std::atomic<int> sum{0};
  // A body that needs far more than the 4096 bytes it asks for.
  ASSERT_TRUE(worker.Start(
      [&] {
        // Sixteen times the 4096 bytes requested. Every byte becomes 1, so the two distant reads
        // add up to 2.
        volatile char scratch[64 * 1024];
        std::memset(const_cast<char*>(scratch), 1, sizeof scratch);
        sum = scratch[100] + scratch[60000];
      },
      4096));
  EXPECT_GE(worker.stackSize(), plat::MinimumThreadStack());
  EXPECT_GE(plat::MinimumThreadStack(), size_t{1} << 20);
  ASSERT_TRUE(worker.Join(5000));
  EXPECT_EQ(sum, 2);
  EXPECT_FALSE(worker.started());

  plat::Thread big;
  ASSERT_TRUE(big.Start([] {}, 8u << 20));
  EXPECT_EQ(big.stackSize(), 8u << 20);
  EXPECT_TRUE(big.Join(5000));
}

TEST(Threads, JoinTimesOutWhileTheWorkerRunsAndFlagStopsIt) {
  std::atomic<bool> run{true};
  plat::Thread worker;
  ASSERT_TRUE(worker.Start([&] {
    while (run) plat::Sleep(1);
  }));
  EXPECT_FALSE(worker.Start([] {}).ok());  // one thread per object
  // The loop ends only once run is false, so this join must time out; the later one shows that a
  // timeout leaves the thread joinable.
  EXPECT_FALSE(worker.Join(20));
  EXPECT_TRUE(worker.running());
  run = false;
  EXPECT_TRUE(worker.Join(5000));
  EXPECT_FALSE(worker.running());
}

TEST(Events, ManualAndAutoResetWithTimeouts) {
  plat::Event manual(true, false);
  uint64_t t0 = plat::GetTickCount64();
  EXPECT_FALSE(manual.Wait(30));
  // One tick of slack, as the wait and the clock may round differently.
  EXPECT_GE(plat::GetTickCount64() - t0, 29u);
  manual.Set();
  EXPECT_TRUE(manual.Wait(0));
  EXPECT_TRUE(manual.Wait(0));  // stays set
  manual.Reset();
  EXPECT_FALSE(manual.Wait(0));

  plat::Event automatic(false, true);
  EXPECT_TRUE(automatic.Wait(0));
  EXPECT_FALSE(automatic.Wait(0));  // cleared by the first wait

  // Set from another thread releases a waiter with a deadline.
  plat::Event ready;
  plat::Thread setter;
  ASSERT_TRUE(setter.Start([&] {
    plat::Sleep(10);
    ready.Set();
  }));
  EXPECT_TRUE(ready.Wait(5000));
  EXPECT_TRUE(setter.Join(5000));
}

TEST(Events, ManualResetReleasesEveryWaiterAutoResetOne) {
  for (bool manual : {true, false}) {
    plat::Event gate(manual, false);
    std::atomic<int> released{0};
    std::vector<plat::Thread> waiters(3);
    for (plat::Thread& w : waiters)
      ASSERT_TRUE(w.Start([&] {
        // The timeout lets the two waiters that an automatic event leaves behind finish, so the
        // joins below succeed.
        if (gate.Wait(300)) ++released;
      }));
    plat::Sleep(20);
    gate.Set();
    for (plat::Thread& w : waiters) ASSERT_TRUE(w.Join(5000));
    EXPECT_EQ(released, manual ? 3 : 1) << (manual ? "manual" : "auto");
  }
}

TEST(CriticalSections, RecursiveAndExclusive) {
  plat::CriticalSection section;
  section.Enter();
  EXPECT_TRUE(section.TryEnter());  // the owner may enter again
  section.Leave();

  std::atomic<bool> otherGotIn{false};
  plat::Thread other;
  // Needs a second thread, since the owner's own attempt would succeed. One Leave has undone the
  // TryEnter, but the first Enter still holds the section.
  ASSERT_TRUE(other.Start([&] { otherGotIn = section.TryEnter(); }));
  ASSERT_TRUE(other.Join(5000));
  EXPECT_FALSE(otherGotIn);
  section.Leave();

  long counter = 0;
  std::vector<plat::Thread> adders(4);
  for (plat::Thread& a : adders)
    ASSERT_TRUE(a.Start([&] {
      for (int i = 0; i < 10000; ++i) {
        std::lock_guard<plat::CriticalSection> lock(section);
        // Deliberately not atomic: overlapping increments could be lost, leaving less than 4 x
        // 10000.
        ++counter;
      }
    }));
  for (plat::Thread& a : adders) ASSERT_TRUE(a.Join(10000));
  EXPECT_EQ(counter, 40000);
}

}  // namespace
