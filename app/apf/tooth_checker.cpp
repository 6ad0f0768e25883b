// Tooth / thread verification: the set-up of the four lists, the hysteresis
// walk that finds crests and roots, their drawing, verdict and output.
#include "apf/tooth_checker.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <new>

#include "apf/apf.h"
#include "apf/cross_sections.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "datagroups/data_pack.h"
#include "drawing/settings.h"
#include "motion/motion_control.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

// Turns the selected tooth / thread entities into four ordered chains of cross sections and picks
// the turning points of the deviation along them. The set-up collects the entities, finds the
// profile ends, chains the entities, reserves room and then publishes the finished checker.
// Finding fills the point lists from the current entity data, and drawing, verdict and output read
// them back through `APF_ToothPointSection`. Finding must therefore run again after cross sections
// are placed anew, or the other three see no points.
constexpr const char* kAllocationText = "Tooth / Thread Verification Tool";
constexpr const char* kAllocationCaption = "Memory Allocation Error.";
constexpr int kTestToothThread = 2;

// The fixed label texts, by list.
constexpr std::array<const char*, kToothListCount> kListTexts = {
    "Profile #1 - Crest Point #", "Profile #1 - Root Point #", "Profile #2 - Crest Point #",
    "Profile #2 - Root Point #"};

// The published checker. Only its pointer is guarded: a published checker's
// lists never change, and its points are written by the one drawing at a time.
struct ToothState {
  std::mutex lock;
  // Shared ownership lets a reader go on with its checker after another has been published or this
  // one freed.
  std::shared_ptr<ToothChecker> checker;
};
// A function-local static, so its construction at first use is thread-safe.
ToothState& State() {
  static ToothState state;
  return state;
}

void Publish(std::shared_ptr<ToothChecker> checker) {
  ToothState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  // The former checker is destroyed here unless a reader still holds it.
  s.checker = std::move(checker);
}

// Looks the record up afresh on every call. The checker may be older than the entity data passed
// in, so an unknown type or a number past the end gives null.
const EntityPassFailRecord* Record(const EntityPassFailData& data, const ToothEntityRef& ref) {
  const std::vector<EntityPassFailRecord>* list = APF_RecordList(&data, ref.typeCode);
  if (list == nullptr || ref.number < 0 || static_cast<std::size_t>(ref.number) >= list->size()) return nullptr;
  return &(*list)[static_cast<std::size_t>(ref.number)];
}

// The record's cross sections while it has any; empty otherwise.
const std::vector<EntityCrossSection>& Sections(const EntityPassFailData& data, const ToothEntityRef& ref) {
  // Static because the function returns a reference, which must outlive the call.
  static const std::vector<EntityCrossSection> kNone;
  const EntityPassFailRecord* r = Record(data, ref);
  if (r == nullptr || r->crossSectionsValid != 1 || r->crossSections.empty()) return kNone;
  return r->crossSections;
}

// The list must not be empty, which callers test first. With a single cross section both ends are
// the same one.
const EntityCrossSection& EndSection(const std::vector<EntityCrossSection>& sections, std::int32_t end) {
  return end == kToothFirstEnd ? sections.front() : sections.back();
}

// The squares order distances just as the distances would, so no root is taken.
double SquaredDistance(const EntityCrossSection& a, const EntityCrossSection& b) {
  const double dx = double{a.nominalX} - b.nominalX, dy = double{a.nominalY} - b.nominalY;
  return dx * dx + dy * dy;
}
double SquaredDistance(const EntityPoint& a, const EntityCrossSection& b) {
  const double dx = double{a.x} - b.nominalX, dy = double{a.y} - b.nominalY;
  return dx * dx + dy * dy;
}
EntityPoint Nominal(const EntityCrossSection& c) { return {c.nominalX, c.nominalY}; }

// Entity 0 entered by its first end is the start the chaining sees when the search below finds no
// distance above 0.
void ResetProfileEnds(ToothCheckerList& list) {
  list.startPoint = list.endPoint = EntityPoint{};
  list.startEntity = list.endEntity = 0;
  list.startEnd = list.endEnd = kToothFirstEnd;
}

// The lists' arrays for n entities each.
void AllocateLists(ToothChecker& checker, std::size_t n) {
  for (ToothCheckerList& list : checker.lists) {
    list.entities.reserve(n);
    // Kept apart from the vector's own capacity, which may be larger than asked for; the
    // collecting stops at this number.
    list.capacity = n;
    list.chain.reserve(n);
    list.visited.assign(n, 0);
  }
}

// Each list's section total and the room for its points.
void AllocatePointLists(const EntityPassFailData& data, ToothChecker& checker) {
  // Needs the finished chains. One cross section yields at most one point, so the total is enough
  // room for a list's points.
  for (ToothCheckerList& list : checker.lists) {
    std::int64_t total = 0;
    for (const ToothChainEntry& entry : list.chain) total += Sections(data, list.entities[entry.entity]).size();
    // Joins the set-up's handling of failed allocations, since the total is kept in 32 bits.
    if (total > std::numeric_limits<std::int32_t>::max()) throw std::bad_alloc();
    list.sectionTotal = static_cast<std::int32_t>(total);
    list.points.reserve(static_cast<std::size_t>(total));
  }
}

// What the walk keeps along one list.
struct Walk {
  // For roots the comparisons are mirrored, and `rise` and `fall` are then zero or negative.
  bool crests = true;
  bool started = false, candidate = false;
  ToothPoint candidatePoint;
  // `base` is the deviation where the walk last restarted, `extreme` the candidate's, and `back`
  // the farthest return from it. `rise` is extreme minus base and `fall` is extreme minus back.
  float base = 0, extreme = 0, back = 0, rise = 0, fall = 0;

  // Leaves `candidatePoint` alone, because the caller reads it after the restart that follows a
  // full turn.
  void Restart(float v) {
    candidate = false;
    base = extreme = back = v;
    rise = fall = 0;
  }
  // One cross section with an edge; true when the candidate is a point.
  bool Step(const ToothPoint& at, float v, float t) {
    // The first cross section just sets the base and cannot be a point itself.
    if (!started) {
      started = true;
      Restart(v);
      return false;
    }
    // Equality counts, so on a flat top the last of the equal cross sections becomes the
    // candidate.
    if (crests ? v >= extreme : v <= extreme) {
      candidate = true;
      candidatePoint = at;
      rise = v - base;
      fall = 0;
      extreme = back = v;
      return false;
    }
    // Moving away before any candidate drags the base along, so the next rise is measured from the
    // bottom of the valley.
    if (!candidate) {
      Restart(v);
      return false;
    }
    // Small movements back toward the extreme leave `back` and `fall` as they are; the farthest
    // return counts.
    if (crests ? v < back : v > back) {
      back = v;
      fall = extreme - v;
    }
    // Both flanks must reach t. With t = 1 and crest deviations 0, 2, 1.5, 0.5 the candidate is 2
    // with rise 2; fall is 0.5 at the third value and 1.5 at the fourth, which reports the point.
    // With t = 0 the first step back is already a turn.
    const bool turned = crests ? rise >= t && fall >= t : rise <= -t && fall <= -t;
    // Without a full turn, a fall back to where the rise began starts afresh.
    if (turned || (crests ? base >= back : back >= base)) {
      // The deviation that completed the turn is the base of the next one. Deviations 0, 0.5, -0.2
      // with t = 1 also restart here, at -0.2, but report nothing.
      Restart(v);
      return turned;
    }
    return false;
  }
};

}  // namespace

// Copies the pointer under the lock; the copy keeps the checker alive for as long as the caller
// holds it.
std::shared_ptr<ToothChecker> APF_GetToothChecker() {
  ToothState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  return s.checker;
}

void APF_CollectToothCheckerEntities(const EntityPassFailData& data, ToothChecker& checker) {
  for (int type : kEntityListOrder) {
    const std::vector<EntityPassFailRecord>& records = *APF_RecordList(&data, type);
    for (std::size_t i = 0; i < records.size(); ++i) {
      const EntityPassFailRecord& r = records[i];
      if (r.selected != 1 || r.test != kTestToothThread) continue;
      // Keeps the index computed next within 0 to 3.
      if ((r.profileNumber != 1 && r.profileNumber != 2) || (r.crestOrRoot != 0 && r.crestOrRoot != 1)) continue;
      // Here `crestOrRoot` is 0 for crests and 1 for roots, the reverse of the `kind` used for
      // labels. Profile 2 with value 1 gives (2 - 1) * 2 + 1 = 3, the roots of profile #2.
      ToothCheckerList& list = checker.lists[static_cast<std::size_t>((r.profileNumber - 1) * 2 + r.crestOrRoot)];
      if (list.entities.size() < list.capacity)
        list.entities.push_back({type, static_cast<std::int32_t>(i)});
    }
  }
}

// Tries every pair of entity ends in a list and keeps the two whose nominal positions lie farthest
// apart. The work grows with the square of the number of entities.
void APF_FindToothCheckerProfileEnds(const EntityPassFailData& data, ToothChecker& checker) {
  for (ToothCheckerList& list : checker.lists) {
    ResetProfileEnds(list);
    double best = 0;
    const auto n = static_cast<std::int32_t>(list.entities.size());
    for (std::int32_t i = 0; i < n; ++i) {
      const std::vector<EntityCrossSection>& a = Sections(data, list.entities[i]);
      if (a.empty()) continue;
      // Starts at i itself, so the two ends of one entity count as a pair; a list of one entity
      // needs this.
      for (std::int32_t j = i; j < n; ++j) {
        const std::vector<EntityCrossSection>& b = Sections(data, list.entities[j]);
        if (b.empty()) continue;
        for (std::int32_t endI : {kToothFirstEnd, kToothLastEnd})
          for (std::int32_t endJ : {kToothFirstEnd, kToothLastEnd}) {
            const double d = SquaredDistance(EndSection(a, endI), EndSection(b, endJ));
            // The first of equal distances stays. If A runs from (0,0) to (10,0) and B from (10,0)
            // to (25,0), A alone gives 100, then A's first end with B's last gives 625 and wins.
            if (d <= best) continue;
            best = d;
            list.startPoint = Nominal(EndSection(a, endI));
            list.startEntity = i;
            list.startEnd = endI;
            list.endPoint = Nominal(EndSection(b, endJ));
            list.endEntity = j;
            list.endEnd = endJ;
          }
      }
    }
  }
}

// Builds the order greedily from the start of the profile. Needs the ends found before, of which
// it reads the start.
void APF_ChainToothCheckerEntities(const EntityPassFailData& data, ToothChecker& checker) {
  for (ToothCheckerList& list : checker.lists) {
    list.chain.clear();
    const auto n = static_cast<std::int32_t>(list.entities.size());
    list.visited.assign(static_cast<std::size_t>(n), 0);
    std::int32_t remaining = 0;
    // Counts just the entities that have cross sections. The others are skipped below, so counting
    // them would keep the loop from ending.
    for (std::int32_t k = 0; k < n; ++k) remaining += Sections(data, list.entities[k]).empty() ? 0 : 1;
    // The chain stays empty, and so will the list's points.
    if (remaining == 0) continue;
    // The start found by the profile ends; when no two ends lay apart it is
    // the reset one, which may be an entity without cross sections.
    ToothChainEntry next{list.startEntity, list.startEnd};
    if (next.entity >= n || Sections(data, list.entities[next.entity]).empty()) {
      next = {0, kToothFirstEnd};
      while (Sections(data, list.entities[next.entity]).empty()) ++next.entity;
    }
    // Each entity is entered at the end nearest the exit end of the one
    // chained before it; at most one entity joins per round.
    while (remaining > 0) {
      list.chain.push_back(next);
      list.visited[next.entity] = 1;
      --remaining;
      const std::vector<EntityCrossSection>& last = Sections(data, list.entities[next.entity]);
      // The exit end is the opposite of the entry end; the next entity is sought from there.
      const EntityPoint reference =
          Nominal(EndSection(last, next.entryEnd == kToothFirstEnd ? kToothLastEnd : kToothFirstEnd));
      double nearest = std::numeric_limits<double>::infinity();
      for (std::int32_t k = 0; k < n; ++k) {
        if (list.visited[k]) continue;
        const std::vector<EntityCrossSection>& s = Sections(data, list.entities[k]);
        if (s.empty()) continue;
        const double dFirst = SquaredDistance(reference, s.front()), dLast = SquaredDistance(reference, s.back());
        // At equal distances the first end is taken, and the strict comparison below keeps the
        // entity with the lower index.
        const bool first = dLast >= dFirst;
        const double d = first ? dFirst : dLast;
        if (d < nearest) {
          nearest = d;
          next = {k, first ? kToothFirstEnd : kToothLastEnd};
        }
      }
    }
  }
}

void APF_FindToothListPoints(const EntityPassFailData& data, ToothCheckerList& list, bool crests, float coefficient) {
  // Clearing keeps the room reserved by the set-up.
  list.points.clear();
  // Ties the points to the current placement of cross sections; `APF_ToothPointSection` compares
  // this number.
  list.pointsGeneration = APF_CrossSectionGeneration();
  // One walk serves the whole chain, so a peak may rise in one entity and fall in the next. A
  // candidate without its full fall at the end of the chain is not reported.
  Walk walk;
  walk.crests = crests;
  for (const ToothChainEntry& entry : list.chain) {
    const std::vector<EntityCrossSection>& sections = Sections(data, list.entities[entry.entity]);
    const auto count = static_cast<std::int64_t>(sections.size());
    for (std::int64_t step = 0; step < count; ++step) {
      // An entity entered by its last end is read backwards: of 5 cross sections, step 0 takes
      // index 4.
      const std::int64_t i = entry.entryEnd == kToothFirstEnd ? step : count - 1 - step;
      const EntityCrossSection& c = sections[static_cast<std::size_t>(i)];
      // Cross sections without an edge are passed over, and the walk compares their neighbours
      // directly.
      if (c.edgeFound != 1) continue;
      // Tolerances of 0.02 on both sides with coefficient 0.25 give t = 0.01. The negative
      // tolerance is a magnitude, hence the sum.
      const float t = (c.positiveTolerance + c.negativeTolerance) * coefficient;
      const ToothPoint at{entry.entity, static_cast<std::int32_t>(i)};
      // A rebuild may have made the sections more than the room set up for them.
      if (walk.Step(at, c.deviation, t) && list.points.size() < static_cast<std::size_t>(list.sectionTotal))
        list.points.push_back(walk.candidatePoint);
    }
  }
}

// The pointer leads into `data`, so the caller must hold the entity data for as long as it uses
// the result.
const EntityCrossSection* APF_ToothPointSection(const EntityPassFailData& data, const ToothCheckerList& list,
                                                const ToothPoint& point) {
  if (list.pointsGeneration != APF_CrossSectionGeneration()) return nullptr;
  if (point.entity < 0 || static_cast<std::size_t>(point.entity) >= list.entities.size()) return nullptr;
  const std::vector<EntityCrossSection>& sections = Sections(data, list.entities[point.entity]);
  if (point.section < 0 || static_cast<std::size_t>(point.section) >= sections.size()) return nullptr;
  return &sections[static_cast<std::size_t>(point.section)];
}

void APF_InitToothCheckerState() {
  Publish(nullptr);
  APF_ResetToothCheckerLabelSettings();
}

void APF_ShutdownToothChecker() { APF_FreeToothCheckerData(); }

void APF_FreeToothCheckerData() { Publish(nullptr); }

// Returns 0 on every path; whether it succeeded shows in `APF_GetToothChecker`.
int APF_SetupToothChecker() {
  // Comes first, so that any early return below leaves no checker rather than the former one.
  APF_FreeToothCheckerData();
  const std::shared_ptr<const EntityPassFailData> data = APF_ShareEntityData();
  if (APF_HasEntityData() != 1 || data == nullptr) return 0;
  auto checker = std::make_shared<ToothChecker>();
  try {
    // No list can hold more entities than there are records.
    const std::int64_t n = std::clamp<std::int64_t>(data->selectedCount, 0, APF_CountRecords(*data));
    AllocateLists(*checker, static_cast<std::size_t>(n));
    APF_CollectToothCheckerEntities(*data, *checker);
    const bool any = std::any_of(checker->lists.begin(), checker->lists.end(),
                                 [](const ToothCheckerList& l) { return !l.entities.empty(); });
    if (!any) return 0;
    // The order matters: chaining starts from the profile ends, and the room for points is counted
    // along the chain.
    APF_FindToothCheckerProfileEnds(*data, *checker);
    APF_ChainToothCheckerEntities(*data, *checker);
    AllocatePointLists(*data, *checker);
  } catch (const std::bad_alloc&) {
    App_MessageBox(App_MainWindow(), kAllocationText, kAllocationCaption, 0);
    return 0;
  } catch (const std::length_error&) {
    App_MessageBox(App_MainWindow(), kAllocationText, kAllocationCaption, 0);
    return 0;
  }
  // Set before publishing, since readers may take the checker at once and ignore one that is not
  // ready.
  checker->ready = 1;
  Publish(std::move(checker));
  return 0;
}

int APF_FindToothCrestsAndRoots() {
  const std::shared_ptr<ToothChecker> checker = APF_GetToothChecker();
  const std::shared_ptr<const EntityPassFailData> data = APF_ShareEntityData();
  if (!checker || checker->ready != 1 || data == nullptr) return 0;
  // Read on each call, so a changed coefficient works from the next finding on without a new
  // set-up.
  const float coefficient = APF_GetToothCheckerSettings().thresholdCoefficient;
  for (int k = 0; k < kToothListCount; ++k)
    APF_FindToothListPoints(*data, checker->lists[k], ToothListIsCrest(k), coefficient);
  return 0;
}

int APF_DrawToothCheckerPoints(ImageBuffer* image) {
  const std::shared_ptr<ToothChecker> checker = APF_GetToothChecker();
  const std::shared_ptr<const EntityPassFailData> data = APF_ShareEntityData();
  if (image == nullptr || !checker || checker->ready != 1 || data == nullptr ||
      APF_GetToothCheckerSettings().displayPoints == 0)
    return 0;
  const APFSettings settings = APF_GetSettings();
  for (int k = 0; k < kToothListCount; ++k) {
    const ToothCheckerList& list = checker->lists[k];
    for (const ToothPoint& point : list.points) {
      const EntityCrossSection* c = APF_ToothPointSection(*data, list, point);
      // A null here usually means an outdated generation, which the whole list shares, so the rest
      // is dropped too.
      if (c == nullptr) break;
      NXR_DrawingSetLineParameters(image, c->pass == 1 ? &settings.passPen : &settings.failPen);
      // The marker goes on the measured edge, not on the nominal position.
      const NXR_POINT_2Df at{c->edgePoint.x, c->edgePoint.y};
      if (ToothListIsCrest(k))
        NXR_DrawPlusMarker(image, at);
      else
        NXR_DrawHalfSizedXMarker(image, at);
    }
  }
  return 0;
}

// Returns whether any point was judged. Without points `*passed` is 1, so the return value must be
// looked at first.
int APF_GetToothCheckerResult(int* passed) {
  int allPassed = 1, anyPoints = 0;
  const std::shared_ptr<ToothChecker> checker = APF_GetToothChecker();
  const std::shared_ptr<const EntityPassFailData> data = APF_ShareEntityData();
  if (checker && checker->ready == 1 && data != nullptr) {
    for (const ToothCheckerList& list : checker->lists) {
      for (const ToothPoint& point : list.points) {
        const EntityCrossSection* c = APF_ToothPointSection(*data, list, point);
        if (c == nullptr) break;
        anyPoints = 1;
        if (c->pass != 1) {
          allPassed = 0;
          break;
        }
      }
      if (allPassed == 0) break;
    }
  }
  if (passed) *passed = allPassed;
  return anyPoints;
}

void APF_OutputToothCheckerPoints() {
  const std::shared_ptr<ToothChecker> checker = APF_GetToothChecker();
  const std::shared_ptr<const EntityPassFailData> data = APF_ShareEntityData();
  if (!checker || checker->ready != 1 || data == nullptr) return;
  ImageBuffer* image = App_CurrentImage();
  const int decimals = Units_GetAutoDecimals(App_MainWindow(), image, kKindLength);
  int status = 0;
  // Covers the whole image; all zeros when there is no image.
  const PixelRoi roi{0, image ? NXR_GetImageHeight(image, &status) : 0, image ? NXR_GetImageWidth(image, &status) : 0,
                     0};
  const ToothCheckerSettings settings = APF_GetToothCheckerSettings();
  const ToothCheckerLabelSettings labelSettings = APF_GetToothCheckerLabelSettings();
  for (int k = 0; k < kToothListCount; ++k) {
    const ToothCheckerList& list = checker->lists[k];
    if (settings.outputEnabled[k] != 1) continue;
    // Numbers the points of this list from 1, in profile order.
    int j = 0;
    for (const ToothPoint& point : list.points) {
      const EntityCrossSection* c = APF_ToothPointSection(*data, list, point);
      if (c == nullptr) break;
      ++j;
      const std::string label =
          labelSettings.customizeLabel == 1
              ? Utf16ToUtf8(APF_ComposeToothCheckerLabel(labelSettings, ToothListProfile(k), ToothListIsCrest(k), j))
              : plat::FormatC("%s%d", kListTexts[k], j);
      // The lower limit is the negative side's limit, as control sections send it.
      const int added =
          DataPack_AddValue(DataPack_GetTable(), settings.dataGroupNumber[k] - 1, c->deviation, 0,
                            -c->negativeTolerance, c->positiveTolerance, decimals, c->pass, "", kAddEvery, image,
                            MotionControl_GetAxisPositions(), roi, 0, -1, "", label.c_str(), kKindLength);
      // The number shown counts data groups from 1, while the call above takes it less one.
      DataPack_ReportRefusedValue(App_MainWindow(), added, label + " deviation", settings.dataGroupNumber[k]);
    }
  }
}

}  // namespace app
