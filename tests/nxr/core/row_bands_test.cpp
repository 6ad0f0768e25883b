// The row-band executor: how rows are split, and that running the bands
// covers every row once whoever calls and however bands nest or fail.
#include "nxr/core/row_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct Restore {
  int threads = nxr::ThreadsInUse();
  ~Restore() { nxr::SetThreadsInUse(threads); }
};

TEST(RowBands, SplitIntoContiguousNearlyEqualBands) {
  struct Case { int rows, minRows, threads, bands, perThread = 1, running = 0; };
  const Case cases[] = {
      {0, 1, 4, 1},      // nothing to split still makes one empty band
      {1, 16, 8, 1},     // shorter than one band
      {100, 16, 0, 1},   // a failed benchmark leaves 0 threads: one band
      {100, 16, 200, 6}, // limited by the band height
      {100000, 1, 200, nxr::kMostRowBands},
      {10, 1, 3, 3},
      {1944, 16, 4, 4},
      // Several bands a thread, still never more threads than bands.
      {1944, 16, 4, 16, 4, 4},
      {40, 16, 4, 2, 4, 2},
      {100000, 1, 32, nxr::kMostRowBands, 4, 32},
  };
  for (const Case& c : cases) {
    const nxr::RowBands bands(c.rows, c.minRows, c.threads, c.perThread);
    ASSERT_EQ(bands.count(), c.bands) << c.rows << " rows, " << c.threads << " threads";
    if (c.running) {
      EXPECT_EQ(bands.threads(), c.running) << c.rows << " rows";
    }
    int next = 0, shortest = c.rows, tallest = 0;
    for (int k = 0; k < bands.count(); ++k) {
      EXPECT_EQ(bands[k].first, next) << "band " << k << " of " << c.rows << " rows";
      next = bands[k].end;
      shortest = std::min(shortest, bands[k].end - bands[k].first);
      tallest = std::max(tallest, bands[k].end - bands[k].first);
    }
    EXPECT_EQ(next, c.rows);
    EXPECT_LE(tallest - shortest, 1) << c.rows << " rows";
  }
}

// Runs the bands of `rows` rows and counts how often each row was visited.
std::vector<int> Visits(int rows, int minRows) {
  std::vector<std::atomic<int>> seen(static_cast<std::size_t>(rows));
  nxr::ForEachRowBand(rows, minRows, [&](int first, int end) {
    for (int r = first; r < end; ++r) seen[r].fetch_add(1);
  });
  std::vector<int> counts;
  for (auto& s : seen) counts.push_back(s.load());
  return counts;
}

TEST(RowBands, EveryRowRunsOnceForAnyThreadCount) {
  Restore restore;
  for (int threads : {1, 2, 3, 8, 64, 1000}) {
    nxr::SetThreadsInUse(threads);
    EXPECT_EQ(Visits(997, 1), std::vector<int>(997, 1)) << threads << " threads";
  }
}

TEST(RowBands, BandsUseSeveralThreads) {
  Restore restore;
  nxr::SetThreadsInUse(4);
  std::vector<std::thread::id> ids(4);
  std::atomic<int> arrived{0};
  nxr::RunRowBands(nxr::RowBands(4, 1), [&](int k, nxr::RowBand) {
    ids[k] = std::this_thread::get_id();
    // Each band waits a little for the others, so a pool that ran them one
    // after another on the caller would show as one thread.
    arrived.fetch_add(1);
    for (int i = 0; i < 100000 && arrived.load() < 4; ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  });
  int distinct = 0;
  for (int k = 0; k < 4; ++k)
    if (std::find(ids.begin(), ids.begin() + k, ids[k]) == ids.begin() + k) ++distinct;
  EXPECT_GT(distinct, 1);
}

TEST(RowBands, NestedAndConcurrentRunsCoverEveryRow) {
  Restore restore;
  nxr::SetThreadsInUse(4);
  // A band that splits its own rows again runs them itself.
  std::vector<std::atomic<int>> seen(400);
  nxr::ForEachRowBand(400, 1, [&](int first, int end) {
    nxr::ForEachRowBand(end - first, 1, [&](int a, int b) {
      for (int r = first + a; r < first + b; ++r) seen[r].fetch_add(1);
    });
  });
  for (int r = 0; r < 400; ++r) ASSERT_EQ(seen[r].load(), 1) << "row " << r;

  // Callers on several threads at once: one has the workers, the others run
  // their bands themselves; each still sees all its rows once.
  std::vector<std::thread> callers;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 6; ++t)
    callers.emplace_back([&] {
      for (int i = 0; i < 50; ++i)
        if (Visits(300, 1) != std::vector<int>(300, 1)) wrong.fetch_add(1);
    });
  for (auto& c : callers) c.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(RowBands, RunsCoverEveryRowWhetherTheWorkersWatchOrSleep) {
  Restore restore;
  nxr::SetThreadsInUse(4);
  // Back to back the workers are still watching; after a pause longer than
  // their watch they have gone to sleep and must be woken, not missed.
  for (const int pauseMicroseconds : {0, 2000}) {
    for (int i = 0; i < 40; ++i) {
      ASSERT_EQ(Visits(257, 1), std::vector<int>(257, 1)) << "run " << i;
      std::this_thread::sleep_for(std::chrono::microseconds(pauseMicroseconds));
    }
  }
}

TEST(RowBands, AFailingBandIsReportedAfterAllBandsEnd) {
  Restore restore;
  nxr::SetThreadsInUse(4);
  std::atomic<int> ended{0};
  EXPECT_THROW(nxr::RunRowBands(nxr::RowBands(8, 1, 8), [&](int k, nxr::RowBand) {
    if (k == 1) throw std::runtime_error("band failed");
    ended.fetch_add(1);
  }), std::runtime_error);
  EXPECT_EQ(ended.load(), 7);
  EXPECT_EQ(Visits(100, 1), std::vector<int>(100, 1)) << "the pool still works afterwards";
}

}  // namespace
