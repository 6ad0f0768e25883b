// Statistics of a group: updated value by value as values are added (the
// sums, the sliding extremes, the verdict counts), recomputed from the ring
// after anything else changed it, the median found when read; clearing a
// group and removing one value.
#include <algorithm>
#include <cmath>

#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "datagroups/data_pack.h"
#include "datagroups/graph_windows.h"
#include "nxr/image.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Indices above this stand for "no spread to divide by".
constexpr float kVeryLarge = 1.0e26f;

DataGroup* Group(DataGroupTable* table, int index, int* result) {
  if (DataPack_CheckInitialized() != kDpOk) {
    *result = kDpNotInitialized;
    return nullptr;
  }
  if (!table) {
    *result = kDpNoTable;
    return nullptr;
  }
  if (index < 0 || index >= table->count()) {
    *result = kDpBadIndex;
    return nullptr;
  }
  *result = kDpOk;
  return table->groups[static_cast<size_t>(index)].get();
}

// Neumaier's compensated addition: `sum + error` holds the total far
// closer than a plain double sum over a long run of adds and removals.
void Accumulate(double& sum, double& error, double x) {
  const double t = sum + x;
  error += std::fabs(sum) >= std::fabs(x) ? (sum - t) + x : (x - t) + sum;
  sum = t;
}

// The slot joins a queue of the sliding extremes: the slots whose values
// it outlasts and does not beat leave from the back. `ahead(a, v)`: a value
// a stays ahead of the newer value v.
template <class Ahead>
void PushExtreme(std::deque<int>& queue, const std::vector<float>& values, int slot, Ahead ahead) {
  const float v = values[static_cast<size_t>(slot)];
  while (!queue.empty() && !ahead(values[static_cast<size_t>(queue.back())], v)) queue.pop_back();
  queue.push_back(slot);
}

// The value now in `slot`, the newest, joins the running statistics.
void AddRunning(DataGroup& g, int slot) {
  RunningStatistics& run = g.running;
  const float v = g.values[static_cast<size_t>(slot)];
  if (run.count == 0) {
    // Sums of the values less one of them: nearly equal values keep
    // their variance, which sums of the raw values would cancel away.
    run = RunningStatistics{};
    run.count = 0;
    run.shift = std::isfinite(v) ? v : 0.0;
  }
  const double d = static_cast<double>(v) - run.shift;
  Accumulate(run.sum, run.sumError, d);
  Accumulate(run.squares, run.squaresError, d * d);
  PushExtreme(run.lowest, g.values, slot, [](float a, float b) { return a < b; });
  PushExtreme(run.highest, g.values, slot, [](float a, float b) { return a > b; });
  ++run.count;
}

// The oldest value, which was in `slot` before the newest replaced it,
// leaves the running statistics.
void RemoveOldest(DataGroup& g, int slot, float old) {
  RunningStatistics& run = g.running;
  const double d = static_cast<double>(old) - run.shift;
  Accumulate(run.sum, run.sumError, -d);
  Accumulate(run.squares, run.squaresError, -(d * d));
  // The oldest slot can only stand at the front of a queue.
  if (!run.lowest.empty() && run.lowest.front() == slot) run.lowest.pop_front();
  if (!run.highest.empty() && run.highest.front() == slot) run.highest.pop_front();
  --run.count;
}

// The group's figures from its running statistics.
void Publish(DataGroup& g) {
  const RunningStatistics& run = g.running;
  g.medianKnown = 0;
  const int n = run.count;
  if (n <= 0 || run.lowest.empty() || run.highest.empty()) {
    // An empty group shows zeros rather than whatever a cleared slot holds.
    g.minimum = g.maximum = g.average = g.variance = g.stdDev = 0;
    return;
  }
  const double sum = run.sum + run.sumError, squares = run.squares + run.squaresError;
  const double offset = sum / n;
  g.minimum = g.values[static_cast<size_t>(run.lowest.front())];
  g.maximum = g.values[static_cast<size_t>(run.highest.front())];
  g.average = static_cast<float>(run.shift + offset);
  if (n >= 2) {
    const double spread = std::max(squares - sum * offset, 0.0) / (n - 1);
    g.variance = static_cast<float>(spread);
    g.stdDev = static_cast<float>(std::sqrt(spread));
  } else {
    g.variance = g.stdDev = 0;
  }
}

void SetRates(DataGroup& g) {
  if (g.count == 0) {
    g.passRate = g.failRate = 0;
  } else {
    g.passRate = static_cast<float>(g.numPass) / static_cast<float>(g.count);
    g.failRate = 1.0f - g.passRate;
  }
}

// Reorders every per-value array so that new slot k holds old slot order[k];
// `order` is a permutation of all slots.
template <typename T>
void Permute(std::vector<T>& v, const std::vector<int>& order) {
  if (v.empty()) return;
  std::vector<T> moved;
  moved.reserve(v.size());
  for (int from : order) moved.push_back(std::move(v[static_cast<size_t>(from)]));
  v = std::move(moved);
}

int RemoveValue(DataGroupTable* table, int index, int position, int DataGroup::*content) {
  std::lock_guard guard(DataPack_TableLock());
  int r = kDpOk;
  DataGroup* g = Group(table, index, &r);
  if (!g) return r;
  if (g->*content != 1 || position < 0 || position >= g->count) return kDpBadIndex;

  // Chronological order without the removed value, then the removed slot,
  // then the slots that hold no value: the ring is re-packed to slot 0, and
  // every slot keeps an owner for its image.
  const int n = g->count, max = g->maximumValues;
  std::vector<int> order;
  order.reserve(static_cast<size_t>(max));
  std::vector<char> used(static_cast<size_t>(max), 0);
  for (int i = 0; i < n; ++i) {
    if (i == position) continue;
    order.push_back(g->SlotOf(i));
  }
  order.push_back(g->SlotOf(position));
  for (int i = 0; i < n; ++i) used[static_cast<size_t>(g->SlotOf(i))] = 1;
  for (int slot = 0; slot < max; ++slot)
    if (!used[static_cast<size_t>(slot)]) order.push_back(slot);

  Permute(g->strings, order);
  Permute(g->values, order);
  Permute(g->unitTypes, order);
  Permute(g->lowerLimits, order);
  Permute(g->upperLimits, order);
  Permute(g->passFail, order);
  Permute(g->reversed, order);
  Permute(g->labels, order);
  Permute(g->nominals, order);
  Permute(g->hasImage, order);
  Permute(g->images, order);
  Permute(g->stagePositions, order);
  Permute(g->rois, order);
  Permute(g->reasons, order);
  Permute(g->toolboxButtons, order);
  Permute(g->illumination, order);
  Permute(g->coordinateSystems, order);
  Permute(g->overlays, order);
  Permute(g->timeStamps, order);

  const size_t removed = static_cast<size_t>(n - 1);
  if (g->hasImage[removed] && g->images[removed]) NXR_DestroyImageBuffer(g->images[removed]);
  g->images[removed] = nullptr;
  g->hasImage[removed] = 0;

  g->ringStart = 0;
  g->count = n - 1;
  g->unsavedData = 1;
  if (g->tableTopRow > std::max(0, g->count - 1)) g->tableTopRow = std::max(0, g->count - 1);
  DataPack_UpdateStatistics(table, index);
  DataPack_RefreshTableWindow(table, index);
  DataPack_RedrawNumericalGraph(table, index);
  DataPack_RedrawPassFailGraph(table, index);
  DataPack_RedrawMapView(table, index);
  return kDpOk;
}

}  // namespace

int DataPack_IsAboveResolution(float x, int decimals) {
  static constexpr double kThreshold[] = {0.1, 0.01, 0.001, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9, 1e-10};
  if (decimals < 0 || decimals > 9) return 1;
  return static_cast<double>(std::fabs(x)) >= kThreshold[decimals] ? 1 : 0;
}

int DataPack_UpdateStatistics(DataGroupTable* table, int index) {
  std::lock_guard guard(DataPack_TableLock());
  int r = kDpOk;
  DataGroup* g = Group(table, index, &r);
  if (!g) return r;
  g->medianKnown = 0;
  if (g->statisticsOn != 1) return kDpOk;
  DataPack_ComputeNumericalStatistics(table, index);
  DataPack_ComputeProcessCapability(table, index);
  DataPack_ComputePassFailStatistics(table, index);
  return kDpOk;
}

int DataPack_ComputeNumericalStatistics(DataGroupTable* table, int index) {
  std::lock_guard guard(DataPack_TableLock());
  int r = kDpOk;
  DataGroup* g = Group(table, index, &r);
  if (!g) return r;
  if (g->hasStatistics != 1 || g->hasValues != 1) return kDpOk;
  RunningStatistics& run = g->running;
  run = RunningStatistics{};
  run.count = 0;
  for (int i = 0; i < g->count; ++i) AddRunning(*g, g->SlotOf(i));
  Publish(*g);
  return kDpOk;
}

void DataPack_AddToStatistics(DataGroupTable* table, int index, const AddedValue& added) {
  std::lock_guard guard(DataPack_TableLock());
  int r = kDpOk;
  DataGroup* g = Group(table, index, &r);
  if (!g) return;
  g->medianKnown = 0;
  if (g->statisticsOn != 1 || g->hasStatistics != 1) return;
  // The group's count before this add.
  const int before = added.replaced ? g->count : g->count - 1;
  if (added.numerical && g->hasValues == 1) {
    RunningStatistics& run = g->running;
    // Out of step (values changed behind the statistics' back) or a value
    // leaving that no subtraction can take out of the sums: recompute.
    if (run.count != before || (added.replaced && !std::isfinite(added.oldValue))) {
      DataPack_ComputeNumericalStatistics(table, index);
    } else {
      if (added.replaced) RemoveOldest(*g, added.slot, added.oldValue);
      AddRunning(*g, added.slot);
      Publish(*g);
    }
    DataPack_ComputeProcessCapability(table, index);
  }
  if (g->hasPassFail == 1) {
    if (g->numPass + g->numFail != before) {
      DataPack_ComputePassFailStatistics(table, index);
    } else {
      if (added.replaced) --(added.oldVerdict == 1 ? g->numPass : g->numFail);
      ++(g->passFail[static_cast<size_t>(added.slot)] == 1 ? g->numPass : g->numFail);
      SetRates(*g);
    }
  }
}

float DataPack_Median(const DataGroup& g) {
  std::lock_guard guard(DataPack_TableLock());
  if (g.medianKnown == 1) return g.medianCache;
  const int n = g.count;
  float median = 0;
  if (g.hasStatistics == 1 && g.hasValues == 1 && n > 0 && static_cast<size_t>(n) <= g.sortedValues.size()) {
    for (int i = 0; i < n; ++i) g.sortedValues[static_cast<size_t>(i)] = g.values[static_cast<size_t>(g.SlotOf(i))];
    const auto first = g.sortedValues.begin(), middle = first + n / 2, end = first + n;
    std::nth_element(first, middle, end);
    // With an even count the lower middle is the largest of the lower half.
    median = n % 2 == 1 ? *middle : (*std::max_element(first, middle) + *middle) * 0.5f;
  }
  g.medianCache = median;
  g.medianKnown = 1;
  return median;
}

int DataPack_ComputeProcessCapability(DataGroupTable* table, int index) {
  std::lock_guard guard(DataPack_TableLock());
  int r = kDpOk;
  DataGroup* g = Group(table, index, &r);
  if (!g) return r;
  if (g->statisticsOn != 1 || g->hasStatistics != 1 || g->hasValues != 1) return kDpOk;
  if (g->count < 2) {
    g->cp = g->cpkPlus = g->cpkMinus = 0;
  } else if (DataPack_IsAboveResolution(g->stdDev, g->decimals)) {
    const float s = g->stdDev;
    g->cp = (g->userUpperLimit - g->userLowerLimit) / (6.0f * s);
    g->cpkPlus = (g->userUpperLimit - g->average) / (3.0f * s);
    g->cpkMinus = (g->average - g->userLowerLimit) / (3.0f * s);
  } else {
    g->cp = g->cpkPlus = g->cpkMinus = kVeryLarge;
  }
  return kDpOk;
}

int DataPack_ComputePassFailStatistics(DataGroupTable* table, int index) {
  std::lock_guard guard(DataPack_TableLock());
  int r = kDpOk;
  DataGroup* g = Group(table, index, &r);
  if (!g) return r;
  if (g->statisticsOn != 1 || g->hasStatistics != 1 || g->hasPassFail != 1) return kDpOk;
  g->numPass = g->numFail = 0;
  for (int i = 0; i < g->count; ++i) {
    if (g->passFail[static_cast<size_t>(g->SlotOf(i))] == 1) ++g->numPass;
    else ++g->numFail;
  }
  SetRates(*g);
  return kDpOk;
}

int DataPack_SetUserLimits(DataGroupTable* table, int index, float upper, float lower) {
  std::lock_guard guard(DataPack_TableLock());
  int r = kDpOk;
  DataGroup* g = Group(table, index, &r);
  if (!g) return r;
  if (g->hasValues != 1) return kDpBadIndex;
  g->userUpperLimit = upper;
  g->userLowerLimit = lower;
  DataPack_UpdateStatistics(table, index);
  DataPack_RefreshTableWindow(table, index);
  DataPack_RedrawNumericalGraph(table, index);
  DataPack_RedrawPassFailGraph(table, index);
  DataPack_RedrawMapView(table, index);
  return kDpOk;
}

int DataPack_ClearDataGroup(DataGroupTable* table, int index) {
  bool logReset = false;
  {
    std::lock_guard guard(DataPack_TableLock());
    int r = kDpOk;
    DataGroup* g = Group(table, index, &r);
    if (!g) return r;
    g->unsavedData = g->ringStart = g->count = g->tableTopRow = 0;
    DataPack_UpdateStatistics(table, index);
    DataPack_RefreshTableWindow(table, index);
    DataPack_RedrawNumericalGraph(table, index);
    DataPack_RedrawPassFailGraph(table, index);
    DataPack_RedrawMapView(table, index);
if (g->ddeResetRowOnClear == 1 && g->ddeSyncRows == 0) {
      g->ddeCurrentRow = g->ddeBaseRow;
      logReset = true;
    }
    if (g->collectImages == 1) {
      for (size_t slot = 0; slot < g->images.size(); ++slot) {
        if (g->hasImage[slot] && g->images[slot]) NXR_DestroyImageBuffer(g->images[slot]);
        g->images[slot] = nullptr;
        g->hasImage[slot] = 0;
      }
    }
  }
  // Logged outside the lock: the log takes its own lock and may show a box.
  if (logReset) {
    std::u16string caption = Utf8ToUtf16(plat::FormatC("Data Group #%d", index + 1));
    Log_AppendEntryW(App_MainWindow(), u"Data Group Cleared. Automatic DDE Settings Current Row Reset to Base Row.",
                     caption.c_str());
  }
  return kDpOk;
}

int DataPack_RemoveNumericalValue(DataGroupTable* table, int index, int position) {
  return RemoveValue(table, index, position, &DataGroup::hasValues);
}
int DataPack_RemoveStringValue(DataGroupTable* table, int index, int position) {
  return RemoveValue(table, index, position, &DataGroup::hasStrings);
}
int DataPack_RemovePassFailValue(DataGroupTable* table, int index, int position) {
  return RemoveValue(table, index, position, &DataGroup::hasPassFail);
}

}  // namespace app
