// The coordinate-system table, the switch between systems and the menus
// that show them.
#include "motion/coordinate_systems.h"

#include <array>
#include <atomic>
#include <mutex>

#include "common/textconv.h"
#include "motion/dispatch.h"
#include "motion/ids.h"
#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "platform/menus.h"

namespace app {
namespace {

struct CoordinateSystemTable {
  std::mutex namesLock;
  std::array<std::string, kCoordinateSystemCount> names;
  std::array<std::array<std::atomic<float>, kMaxAxes>, kCoordinateSystemCount> offsets{};
  std::atomic<int> current{0};
  // A count and not a flag: with two threads switching, the first to finish takes it from 2 to 1
  // and a switch still shows as under way.
  std::atomic<int> switching{0};  // switches under way (one runs, others wait for the gate)
};

CoordinateSystemTable& Table() {
  static CoordinateSystemTable table;
  return table;
}

bool SystemInRange(int n) { return n >= 0 && n < kCoordinateSystemCount; }
bool AxisInRange(int axis) { return axis >= 0 && axis < kMaxAxes; }

// The indexes are not checked, and a negative one would become a huge size_t; the public functions
// test the system or axis they are given first.
std::atomic<float>& Offset(int system, int axis) {
  return Table().offsets[static_cast<size_t>(system)][static_cast<size_t>(axis)];
}

// The menu ids run on from the base in system order, so system 4 is base + 4. A menu that is null
// is skipped.
void CheckSystemInMenus(int n, bool on) {
  const MotionControlMenus menus = MotionControl_GetWindowMenus();
  for (plat::Menu* menu : {menus.bar, menus.floating})
    if (menu) plat::CheckMenuItem(menu, kCmdCoordinateSystemBase + static_cast<unsigned>(n),
                                  plat::kMfByCommand | (on ? plat::kMfChecked : plat::kMfUnchecked));
}

}  // namespace

std::string MotionControl_DefaultCoordinateSystemName(int system) {
  return "Coordinate System #" + std::to_string(system + 1);
}

// With all offsets equal, the first switch afterwards changes no position: every offset difference
// is 0.
void MotionControl_ResetCoordinateSystems() {
  CoordinateSystemTable& t = Table();
  for (int a = 0; a < kMaxAxes; ++a) MotionControl_StoreAxisPosition(a, 0.0f);
  for (int s = 0; s < kCoordinateSystemCount; ++s)
    for (int a = 0; a < kMaxAxes; ++a) Offset(s, a).store(0.0f);
  t.current.store(0);
  std::lock_guard hold(t.namesLock);
  for (int s = 0; s < kCoordinateSystemCount; ++s)
    t.names[static_cast<size_t>(s)] = MotionControl_DefaultCoordinateSystemName(s);
}

// The current system changes while the gate is held, so a second switch
// waiting for it starts from the system the first one left.
void MotionControl_SelectCoordinateSystem(plat::Window* owner, int n) {
  if (!SystemInRange(n)) return;
  CoordinateSystemTable& t = Table();
  // Unchecked first, then checked: choosing the system that is already current would otherwise end
  // with no check mark.
  CheckSystemInMenus(t.current.load(), false);
  CheckSystemInMenus(n, true);
  // Counted before the wait for the gate, so a switch that is still waiting already reports as
  // under way.
  t.switching.fetch_add(1);
  // 0 means this thread held the gate already, further up its call chain. That holder releases it,
  // so the release below depends on this value.
  const int held = MotionControl_HoldPositionReads();
  const int from = t.current.load();
  // The encoder-board path takes the second axis' new position as its
  // companion, computed once with the first axis' factor.
  const float companion = MotionControl_GetAxisPosition(1) +
                          MotionControl_UnitFactor(0) * (Offset(from, 1).load() - Offset(n, 1).load());
  for (int a = 0; a < MotionControl_ConfiguredAxisCount(); ++a) {
    // The stage does not move, so position plus scaled offset must stay the same. With factor
    // 1000, position 5 and offsets 0.002 (old) and 0.001 (new): 5 + 1000 * 0.001 = 6, and 5 + 2
    // equals 6 + 1.
    const float position =
        MotionControl_GetAxisPosition(a) + MotionControl_UnitFactor(a) * (Offset(from, a).load() - Offset(n, a).load());
    // The first 0 is keepCoordinateOffset: a 1 would also ask for an origin to be shifted by the
    // difference, although only the system changes here.
    MotionControl_SetAxisPosition(owner, a, position, companion, 0, 0);
    MotionControl_StoreAxisPosition(a, position);
  }
  // Set after the loop and before the gate opens, so the next read let in finds the positions and
  // the current system both new.
  t.current.store(n);
  if (held) MotionControl_ReleasePositionReads();
  t.switching.fetch_sub(1);
}

int MotionControl_GetCoordinateSystem() { return Table().current.load(); }

int MotionControl_IsCoordinateSystemSwitching() { return Table().switching.load() > 0 ? 1 : 0; }

float MotionControl_GetCoordinateOffset(int axis) {
  return AxisInRange(axis) ? Offset(Table().current.load(), axis).load() : 0.0f;
}

// With one value in all systems, a switch leaves this axis' position unchanged until one system's
// offset is adjusted.
void MotionControl_SetCoordinateOffsetAllSystems(int axis, float value) {
  if (!AxisInRange(axis)) return;
  for (int s = 0; s < kCoordinateSystemCount; ++s) Offset(s, axis).store(value);
}

// d is a position difference in current units; the offset keeps base units.
void MotionControl_AdjustCoordinateOffset(int axis, float d) {
  if (!AxisInRange(axis)) return;
  // With factor 1000, d = 2 adds 0.002. Zeroing an axis at 2 passes d = 2: the position drops by
  // what the origin gains. fetch_add is one atomic step, so adjustments from two threads both
  // count.
  Offset(Table().current.load(), axis).fetch_add(d / MotionControl_UnitFactor(axis));
}

std::string MotionControl_GetCoordinateSystemName(int system) {
  if (!SystemInRange(system)) return {};
  CoordinateSystemTable& t = Table();
  std::lock_guard hold(t.namesLock);
  // The copy is made before the lock is released, so a rename on another thread cannot change the
  // string the caller holds.
  return t.names[static_cast<size_t>(system)];
}

void MotionControl_SetCoordinateSystemName(int system, const std::string& name) {
  if (!SystemInRange(system)) return;
  CoordinateSystemTable& t = Table();
  std::lock_guard hold(t.namesLock);
  t.names[static_cast<size_t>(system)] = CutText(name, kCoordinateSystemNameLimit);
}

void MotionControl_UpdateCoordinateSystemMenus() {
  const MotionControlMenus menus = MotionControl_GetWindowMenus();
  const int current = Table().current.load();
  for (plat::Menu* menu : {menus.bar, menus.floating}) {
    if (!menu) continue;
    for (int s = 0; s < kCoordinateSystemCount; ++s) {
      const unsigned id = kCmdCoordinateSystemBase + static_cast<unsigned>(s);
      plat::ModifyMenu(menu, id, plat::kMfByCommand | plat::kMfString, id,
                       MotionControl_GetCoordinateSystemName(s).c_str());
      // ModifyMenu without a check flag leaves the item unchecked, so the mark has to be set again
      // after each rename.
      plat::CheckMenuItem(menu, id, plat::kMfByCommand | (s == current ? plat::kMfChecked : plat::kMfUnchecked));
    }
  }
}

}  // namespace app
