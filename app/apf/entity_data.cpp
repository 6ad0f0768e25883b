// The entity-based pass/fail data: creation from the nominal drawing,
// loading with the drawing, duplication, freeing and the queries the
// overlay, the setup dialogs and the report windows make of it.
#include "apf/entity_data.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>
#include <new>

#include "apf/cross_sections.h"
#include "apf/eba_file.h"
#include "common/fileutil.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "drawing/cad_drawing.h"

namespace app {
namespace {

// Keeps one current pass/fail data set per process, with one record for each checkable piece of
// the loaded drawing. Allocate sizes a set from the drawing's counts, and Replace swaps it in
// under a lock while an atomic flag tells readers whether it is there. A load either reads the
// companion file or creates fresh data, and then fills in cross sections and bands if the file
// brought none. Cross sections have to exist before bands are computed. Duplication follows the
// same order, and the tooth settings live beside the data under their own lock.
constexpr const char* kCreateFailed = "Error creating Entity-Based Auto Pass/Fail data structure.";
constexpr const char* kDuplicateFailed = "Error duplicating Entity-Based Auto Pass/Fail data structure.";
constexpr const char* kMemoryCaption = "Memory Allocation Error.";

// What this module keeps between calls.
struct EntityState {
  // Shared so that a drawing pass keeps the data it reads alive while the
  // GUI thread replaces or frees it; the lock guards the pointer only.
  std::mutex pointerLock;
  std::shared_ptr<EntityPassFailData> current;
  // Kept apart from the pointer: the getters test this flag first and give null unless it is 1,
  // whatever the pointer holds. Code that swaps the data clears it before the swap and sets it
  // afterwards.
  std::atomic<int> exists{0};
  // Belongs to the process, not to a data set, so a duplicate and its source are judged by the
  // same value.
  std::atomic<int> tolerancesReadIn{0};
  std::atomic<int> readFromFile{0};
  std::atomic<int> crossSectionsReadFromFile{0};
  // The path derived from the drawing's name, stored even when no such file is found; empty if the
  // drawing path was too short or too long.
  std::u16string companionPath;
  std::mutex toothLock;  // for the copies only
  ToothCheckerSettings tooth;
  ToothCheckerLabelSettings label;
};
// A function-local static is constructed on first use, and the language makes that first
// construction thread-safe, so no start-up order has to be kept.
EntityState& State() {
  static EntityState state;
  return state;
}

// Installs new data (or none); the old is freed here unless a drawing pass
// still holds it, and then when that pass lets go.
void Replace(std::shared_ptr<EntityPassFailData> data) {
  EntityState& s = State();
  // Declared outside the locked block on purpose: the old data is destroyed when the function
  // returns, after the lock is released, so readers asking for the pointer do not wait while its
  // lists are freed.
  std::shared_ptr<EntityPassFailData> old;
  {
    std::lock_guard lock(s.pointerLock);
    old = std::exchange(s.current, std::move(data));
  }
}

// Thrown for impossible counts and caught next to the allocator's own exceptions, so that an
// oversized drawing and a lack of memory end in the same error path.
struct SizeFailure {};

// A count that the int32 fields and the allocator can hold.
std::int32_t Checked(std::int64_t n) {
  if (n < 0 || n > std::numeric_limits<std::int32_t>::max()) throw SizeFailure{};
  return static_cast<std::int32_t>(n);
}

// Segment records, map and index of one polyline kind.
void BuildSegments(const CadPolyline* lists, std::int32_t count, std::int32_t* segmentCount,
                   std::vector<EntityPassFailRecord>* records, std::vector<SegmentPlace>* map,
                   std::int32_t* polylineCount, std::int32_t* columns, SegmentIndex* index) {
  // A positive count without a list is treated like a bad size, before anything is read through
  // the pointer. A count of zero with a null list is fine and gives empty results.
  if (count < 0 || (count > 0 && lists == nullptr)) throw SizeFailure{};
  std::int64_t total = 0, widest = 0;
  for (std::int32_t p = 0; p < count; ++p) {
    // A polyline of n vertices has n - 1 segments: 5 vertices give 4, while 1 or 0 vertices give 0
    // instead of a negative number. The 64-bit sum lets Checked see a total that would overflow 32
    // bits.
    const std::int64_t segments = std::max<std::int64_t>(0, std::int64_t{lists[p].vertexCount} - 1);
    total += segments;
    widest = std::max(widest, segments);
  }
  *segmentCount = Checked(total);
  records->assign(static_cast<std::size_t>(total), EntityPassFailRecord{});
  map->clear();
  map->reserve(static_cast<std::size_t>(total));
  index->assign(static_cast<std::size_t>(count), {});
  std::int32_t number = 0;
  for (std::int32_t p = 0; p < count; ++p) {
    const std::int32_t segments = std::max(0, lists[p].vertexCount - 1);
    (*index)[p].resize(static_cast<std::size_t>(segments));
    // Numbers run on across polylines, and map and index are inverses of each other. With
    // polylines of 3 and 4 vertices, the first holds records 0 and 1 and the second 2, 3 and 4; so
    // map[3] is polyline 1, segment 1, and index[1][1] is 3. Changing one without the other breaks
    // lookups.
    for (std::int32_t s = 0; s < segments; ++s) {
      map->push_back({p, s});
      (*index)[p][s] = number++;
    }
  }
  *polylineCount = count;
  *columns = Checked(widest);
}

// Throws on failure instead of returning null; the unique_ptr frees whatever was built so far.
// Callers must catch bad_alloc, length_error and SizeFailure.
EntityDataPtr Allocate(const CadDrawing& d) {
  auto data = std::make_unique<EntityPassFailData>();
  auto sized = [](std::vector<EntityPassFailRecord>* list, std::int32_t* field, std::int64_t n) {
    *field = Checked(n);
    list->assign(static_cast<std::size_t>(n), EntityPassFailRecord{});
  };
  sized(&data->lineRecords, &data->lineCount, d.lineCount);
  sized(&data->circleRecords, &data->circleCount, d.circleCount);
  sized(&data->pointListRecords, &data->pointListCount, d.pointListCount);
  BuildSegments(d.lwPolylines, d.lwPolylineCount, &data->lwPolylineSegmentCount, &data->lwPolylineSegmentRecords,
                &data->lwPolylineSegmentMap, &data->lwPolylineCount, &data->lwPolylineSegmentColumns,
                &data->lwPolylineSegmentIndex);
  BuildSegments(d.polylines, d.polylineCount, &data->polylineSegmentCount, &data->polylineSegmentRecords,
                &data->polylineSegmentMap, &data->polylineCount, &data->polylineSegmentColumns,
                &data->polylineSegmentIndex);
  sized(&data->arcRecords, &data->arcCount, d.arcCount);
  sized(&data->splineRecords, &data->splineCount, d.splineCount);
  sized(&data->ellipseRecords, &data->ellipseCount, d.ellipseCount);
  // Four edges per solid, multiplied in 64 bits so that the range check sees the true product:
  // 600,000,000 solids would need 2,400,000,000 records, above the int32 limit of 2,147,483,647,
  // and are refused.
  sized(&data->solidEdgeRecords, &data->solidEdgeCount, std::int64_t{4} * d.solidCount);
  return data;
}

// Entity counts, segment maps and indexes are left out because Allocate has already set them from
// the drawing; copying them could contradict the sizes of the target's lists. A new data-wide
// setting has to be added here or a duplicate loses it.
void CopyDataWideFields(EntityPassFailData* to, const EntityPassFailData& from) {
  to->selectedCount = from.selectedCount;
  to->largestToleranceFound = from.largestToleranceFound;
  to->largestTolerance = from.largestTolerance;
  to->defaultToleranceMode = from.defaultToleranceMode;
  to->defaultPositiveTolerance = from.defaultPositiveTolerance;
  to->defaultNegativeTolerance = from.defaultNegativeTolerance;
  to->defaultBeginPositiveTolerance = from.defaultBeginPositiveTolerance;
  to->defaultBeginNegativeTolerance = from.defaultBeginNegativeTolerance;
  to->defaultEndPositiveTolerance = from.defaultEndPositiveTolerance;
  to->defaultEndNegativeTolerance = from.defaultEndNegativeTolerance;
  to->defaultDecimation = from.defaultDecimation;
  to->defaultOutOfSpecPercent = from.defaultOutOfSpecPercent;
  to->defaultTest = from.defaultTest;
  to->defaultProfileNumber = from.defaultProfileNumber;
  to->defaultCrestOrRoot = from.defaultCrestOrRoot;
  to->outputEdgePoints = from.outputEdgePoints;
  to->edgePointFileName = from.edgePointFileName;
  to->edgePointFileMode = from.edgePointFileMode;
  to->cadOutOfSpecPercent = from.cadOutOfSpecPercent;
  to->cadHideNominal = from.cadHideNominal;
  to->cadTest = from.cadTest;
  to->controlSectionDecimation = from.controlSectionDecimation;
  to->entityResultValid = from.entityResultValid;
  to->entityOverallPass = from.entityOverallPass;
}

// A template so that const data yields pointers to const lists from a single switch. The cast in
// the default branch gives null the same type as the other returns, which the deduced return type
// requires.
template <class Data>
auto* ListOf(Data* data, int typeCode) {
  switch (typeCode) {
    case kApfLine: return &data->lineRecords;
    case kApfCircle: return &data->circleRecords;
    case kApfLwPolylineSegment: return &data->lwPolylineSegmentRecords;
    case kApfPolylineSegment: return &data->polylineSegmentRecords;
    case kApfArc: return &data->arcRecords;
    case kApfSpline: return &data->splineRecords;
    case kApfEllipse: return &data->ellipseRecords;
    case kApfSolid: return &data->solidEdgeRecords;
    case kApfPointList: return &data->pointListRecords;
    default: return static_cast<decltype(&data->lineRecords)>(nullptr);
  }
}

// The record of a type and number, or null.
template <class Data>
auto* RecordOf(Data* data, int typeCode, int number) {
  auto* list = data ? ListOf(data, typeCode) : nullptr;
  using Record = std::remove_reference_t<decltype((*list)[0])>;
  // The negative test comes before the cast to an unsigned size, where -1 would turn into a huge
  // number. With 10 records, numbers 0 to 9 are accepted.
  if (list == nullptr || number < 0 || static_cast<std::size_t>(number) >= list->size())
    return static_cast<Record*>(nullptr);
  return &(*list)[static_cast<std::size_t>(number)];
}

}  // namespace

std::vector<EntityPassFailRecord>* APF_RecordList(EntityPassFailData* data, int typeCode) {
  return data ? ListOf(data, typeCode) : nullptr;
}
const std::vector<EntityPassFailRecord>* APF_RecordList(const EntityPassFailData* data, int typeCode) {
  return data ? ListOf(data, typeCode) : nullptr;
}

std::int64_t APF_CountRecords(const EntityPassFailData& data) {
  std::int64_t n = 0;
  // No null test is needed because each code in kEntityListOrder has a case in ListOf. A code
  // added to that order needs its case there too, or this walk and APF_ForEachRecord would
  // dereference null.
  for (int type : kEntityListOrder) n += static_cast<std::int64_t>(APF_RecordList(&data, type)->size());
  return n;
}

int APF_GetEntityTypeName(int typeCode, std::string* name) {
  const char* text = "- - -";
  switch (typeCode) {
    case kApfLine: text = "LINE"; break;
    case kApfCircle: text = "CIRCLE"; break;
    case kApfLwPolylineSegment: text = "LWPOLYLINE"; break;
    case kApfPolylineSegment: text = "POLYLINE"; break;
    case kApfArc: text = "ARC"; break;
    case kApfSpline: text = "SPLINE"; break;
    case kApfEllipse: text = "ELLIPSE"; break;
    case kApfSolid: text = "SOLID"; break;
    case kApfPointList: text = "CUSTOM POINTS LIST"; break;
    default:
      // The placeholder is written for unknown codes as well, so the caller can show the text
      // without looking at the result. A null name is allowed when only the result matters.
      if (name) *name = text;
      return 0;
  }
  if (name) *name = text;
  return 1;
}

SolidEdge APF_GetSolidEdge(int edge) {
  // Corner pairs of edges 0 to 3: 1-2, 1-3, 3-4, 4-2.
  static constexpr std::int32_t kCorners[4][2] = {{1, 2}, {1, 3}, {3, 4}, {4, 2}};
  // Edge 6 gives side 2 of solid 1, corners 3 and 4. The four pairs trace the outline 1-2-4-3,
  // because DXF stores the last two corners of a SOLID crosswise; 1-4 and 2-3 are the diagonals.
  // The edge must not be negative, since the remainder would then index before the table.
  const int side = edge % 4;
  return {edge / 4, kCorners[side][0], kCorners[side][1]};
}

EntityDataPtr APF_AllocEntityData(plat::Window* owner, const CadDrawing* drawing, int* status) {
  // Set to failure first, so that each early or exceptional exit already reports 5. A null drawing
  // returns without a message box, while a failed allocation shows one.
  if (status) *status = 5;
  if (drawing == nullptr) return nullptr;
  try {
    EntityDataPtr data = Allocate(*drawing);
    if (status) *status = 0;
    return data;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  } catch (const SizeFailure&) {
  }
  App_MessageBox(owner, kCreateFailed, kMemoryCaption, 0);
  return nullptr;
}

int APF_CreateEntityData(plat::Window* owner, const CadDrawing* drawing) {
  EntityState& s = State();
  // The flag drops before the pointer changes, so new readers get null during the swap. Giving up
  // the old data before allocating the new also means both need not fit in memory together, unless
  // a drawing pass still holds the old.
  s.exists = 0;
  Replace(nullptr);
  if (drawing == nullptr) return 0;
  int status = 0;
  EntityDataPtr data = APF_AllocEntityData(owner, drawing, &status);
  if (status != 0 || !data) {
    App_MessageBox(owner, kCreateFailed, "ERROR!", 0);
    return 0;
  }
  Replace(std::move(data));
  s.exists = 1;
  return 1;
}

EntityDataPtr APF_DuplicateEntityData(plat::Window* owner, ImageBuffer* image, const EntityPassFailData* source,
                                      const CadDrawing* drawing, int* status) {
  // Success is status 1 here, but 0 in APF_AllocEntityData; the two must not be tested alike.
  if (status) *status = 5;
  EntityDataPtr copy;
  try {
    // A null source or drawing leaves the copy empty and takes the same message path as a failed
    // allocation. Past that check, source is known to be non-null.
    if (source && drawing) copy = Allocate(*drawing);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  } catch (const SizeFailure&) {
  }
  if (!copy) {
    App_MessageBox(owner, kDuplicateFailed, kMemoryCaption, 0);
    return nullptr;
  }
  CopyDataWideFields(copy.get(), *source);
  for (int type : kEntityListOrder) {
    const auto& from = *APF_RecordList(source, type);
    auto& to = *APF_RecordList(copy.get(), type);
    // The drawing decides the lists' sizes; a source of another drawing
    // gives what both hold.
    const std::size_t n = std::min(from.size(), to.size());
    for (std::size_t i = 0; i < n; ++i) {
      // Settings go first because the test on the next line reads the selected flag just copied.
      // Target records beyond the shared length keep their start values.
      APF_CopyEntitySettings(&to[i], from[i]);
      if (to[i].selected != 1) continue;
      // The sections are built first so that the target has a list to copy into. The source's
      // results then replace them only if both counts agree; otherwise APF_CopyCrossSections
      // changes nothing and the freshly built sections stay.
      APF_BuildEntityCrossSections(image, copy.get(), type, static_cast<int>(i));
      APF_CopyCrossSections(&to[i], from[i]);
    }
  }
  // Bands come last, once the selected records have their sections. The flag decides whether they
  // are taken from the negative and positive tolerance drawings or from the tolerances in the
  // records.
  if (APF_AreTolerancesReadIn() == 1) {
    APF_ComputeBandsForAllEntities(copy.get(), DXFOverlay_GetDrawing(kSetNominal), DXFOverlay_GetDrawing(kSetNegative),
                                   DXFOverlay_GetDrawing(kSetPositive));
  } else {
    APF_ComputeAllEntityBands(copy.get());
  }
  if (status) *status = 1;
  return copy;
}

void APF_FreeEntityData(EntityDataPtr& data) { data.reset(); }

void APF_InstallEntityData(EntityDataPtr data) {
  EntityState& s = State();
  // Read before the move, since data is null once it has been handed to Replace. Installing null
  // is allowed and leaves no current data.
  const bool exists = data != nullptr;
  s.exists = 0;
  Replace(std::move(data));
  s.exists = exists ? 1 : 0;
}

void APF_ShutdownEntityData() {
  EntityState& s = State();
  // A second call finds the flag cleared and does nothing.
  if (s.exists.load() != 1) return;
  s.exists = 0;
  Replace(nullptr);
}

void APF_FreeControlSectionSets() {
  APF_ReleaseControlSectionSets();
  APF_ShutdownEntityData();
}

// The lock covers only the reading of the pointer, so the caller borrows the data: it can end with
// the next replacement. A pass that must outlast a replacement on another thread takes
// APF_ShareEntityData instead.
EntityPassFailData* APF_GetEntityData() {
  EntityState& s = State();
  if (s.exists.load() != 1) return nullptr;
  std::lock_guard lock(s.pointerLock);
  return s.current.get();
}
std::shared_ptr<EntityPassFailData> APF_ShareEntityData() {
  EntityState& s = State();
  if (s.exists.load() != 1) return nullptr;
  std::lock_guard lock(s.pointerLock);
  // Copying the shared pointer under the lock adds an owner, so a later Replace drops only its own
  // share and the last holder frees the data.
  return s.current;
}
int APF_HasEntityData() { return State().exists.load() == 1 ? 1 : 0; }
// Changes the flag alone. With 0 the getters report no data although the pointer is still held,
// and 1 makes that same data visible again.
void APF_SetEntityDataExists(int exists) { State().exists = exists; }

int APF_GetEntityCrossSection(const EntityPassFailData* data, int typeCode, int number, int crossSection,
                              EntityCrossSection* out) {
  const EntityPassFailRecord* r = RecordOf(data, typeCode, number);
  // Both the stored count and the real list length are tested, so a count that disagrees with the
  // list cannot lead to a read past its end. A null out merely asks whether the section exists.
  if (r == nullptr || r->selected != 1 || r->crossSectionsValid != 1 || crossSection < 0 ||
      crossSection >= r->crossSectionCount || static_cast<std::size_t>(crossSection) >= r->crossSections.size())
    return 15;
  if (out) *out = r->crossSections[static_cast<std::size_t>(crossSection)];
  return 0;
}

int APF_AllocCrossSections(EntityPassFailRecord* record, std::int64_t n) {
  if (record == nullptr) return 5;
  // The record is emptied before n is checked, so each failure leaves it consistently without
  // sections and never with the old ones. An n of 0 succeeds and gives a valid, empty list.
  record->crossSections.clear();
  record->crossSectionsValid = 0;
  record->crossSectionCount = 0;
  if (n < 0 || n > std::numeric_limits<std::int32_t>::max()) return 5;
  try {
    record->crossSections.assign(static_cast<std::size_t>(n), EntityCrossSection{});
  } catch (const std::bad_alloc&) {
    return 5;
  } catch (const std::length_error&) {
    return 5;
  }
  // Count and flag are set only after the list has been allocated, because readers take the flag
  // as a promise that both agree.
  record->crossSectionCount = static_cast<std::int32_t>(n);
  record->crossSectionsValid = 1;
  return 0;
}

void APF_FreeCrossSections(EntityPassFailRecord* record) {
  // A null record, or one whose sections are not valid, is left alone, so repeated calls do no
  // harm.
  if (record == nullptr || record->crossSectionsValid != 1) return;
  record->crossSections = {};
  record->crossSectionsValid = 0;
  record->crossSectionCount = 0;
}

void APF_FreeEntityCrossSectionsByType(EntityPassFailData* data, int typeCode, int number) {
  APF_FreeCrossSections(RecordOf(data, typeCode, number));
}

int APF_FreeAllCrossSections(EntityPassFailData* data) {
  if (data == nullptr) return 0;
  APF_ForEachRecord(data, [](EntityPassFailRecord& r) {
    // Unselected records are passed over, and selected ones keep their settings and selection;
    // only their sections go.
    if (r.selected == 1) APF_FreeCrossSections(&r);
  });
  return 0;
}

// Copies what the user set up plus the marker's place, angle and pixels. Cross sections, the
// largest deviation and the marker's double-precision ends are left out, as they are results of a
// build or check. A new setting in the record has to be added here to survive duplication.
void APF_CopyEntitySettings(EntityPassFailRecord* to, const EntityPassFailRecord& from) {
  if (to == nullptr) return;
  to->selected = from.selected;
  to->selectionOrder = from.selectionOrder;
  to->toleranceMode = from.toleranceMode;
  to->positiveTolerance = from.positiveTolerance;
  to->negativeTolerance = from.negativeTolerance;
  to->beginPositiveTolerance = from.beginPositiveTolerance;
  to->beginNegativeTolerance = from.beginNegativeTolerance;
  to->endPositiveTolerance = from.endPositiveTolerance;
  to->endNegativeTolerance = from.endNegativeTolerance;
  to->markerX = from.markerX;
  to->markerY = from.markerY;
  to->markerAngle = from.markerAngle;
  to->reversed = from.reversed;
  to->decimation = from.decimation;
  to->outOfSpecPercent = from.outOfSpecPercent;
  to->test = from.test;
  to->profileNumber = from.profileNumber;
  to->crestOrRoot = from.crestOrRoot;
  to->hideNominal = from.hideNominal;
  to->showMaxDeviation = from.showMaxDeviation;
  to->markerPixels = from.markerPixels;
}

int APF_CopyCrossSections(EntityPassFailRecord* to, const EntityPassFailRecord& from) {
  // Everything is checked before the first write, so the copy is all or nothing: 12 sections
  // against 11 return 15 and leave the target as it was.
  if (to == nullptr || to->crossSectionsValid != 1 || from.crossSectionsValid != 1 || from.crossSectionCount <= 0 ||
      to->crossSectionCount != from.crossSectionCount ||
      to->crossSections.size() != static_cast<std::size_t>(to->crossSectionCount) ||
      from.crossSections.size() != to->crossSections.size())
    return 15;
  for (std::size_t i = 0; i < to->crossSections.size(); ++i) {
    EntityCrossSection& c = to->crossSections[i];
    // The band-valid flags are the copy's own, from its own build.
    const std::int32_t negative = c.negativeBandValid, positive = c.positiveBandValid, both = c.bandValid;
    // The whole structure is overwritten, band ends and edge results included, which is why the
    // three flags had to be saved above and are put back below.
    c = from.crossSections[i];
    c.negativeBandValid = negative, c.positiveBandValid = positive, c.bandValid = both;
  }
  return 0;
}

void APF_UpdateMaximumTolerance(EntityPassFailData* data, const EntityPassFailRecord& r) {
  if (data == nullptr) return;
  // Compares by size without sign, so linear tolerances of 0.02, -0.05, 0.03 and 0.01 give 0.05.
  // The maximum only grows, and the found flag is set only when something exceeds it; tolerances
  // that are all zero therefore leave it unset.
  auto take = [data](float tolerance) {
    const float size = std::fabs(tolerance);
    if (size > data->largestTolerance) {
      data->largestTolerance = size;
      data->largestToleranceFound = 1;
    }
  };
  if (r.toleranceMode == 0) {
    take(r.positiveTolerance);
    take(r.negativeTolerance);
  } else if (r.toleranceMode == 1) {
    take(r.beginPositiveTolerance);
    take(r.beginNegativeTolerance);
    take(r.endPositiveTolerance);
    take(r.endNegativeTolerance);
  }
}

void APF_ComputeMaximumTolerance() {
  EntityPassFailData* data = APF_GetEntityData();
  if (data == nullptr) return;
  // The maximum must restart at 0, not at the structure's start value of 0.03: if all tolerances
  // were 0.01, none would exceed 0.03 and nothing would be reported as found.
  data->largestToleranceFound = 0;
  data->largestTolerance = 0;
  if (data->selectedCount <= 0) return;
  APF_ForEachRecord(data, [data](const EntityPassFailRecord& r) { APF_UpdateMaximumTolerance(data, r); });
}

int APF_GetMaximumTolerance(float* tolerance) {
  const EntityPassFailData* data = APF_GetEntityData();
  // On a 0 result the caller's variable is left untouched, so it must not be used without checking
  // the return value.
  if (data == nullptr || data->largestToleranceFound != 1) return 0;
  if (tolerance) *tolerance = data->largestTolerance;
  return 1;
}

int APF_IsNominalHiddenByToleranceSetup() {
  const EntityPassFailData* data = APF_GetEntityData();
  // This setting hides the nominal drawing as a whole, and it counts only while the bands come
  // from the tolerance drawings. APF_IsEntityNominalHidden answers for one selected entity,
  // whatever that flag says.
  return data && APF_AreTolerancesReadIn() == 1 && data->cadHideNominal == 1 ? 1 : 0;
}

int APF_IsEntityNominalHidden(int typeCode, int number) {
  const EntityPassFailRecord* r = RecordOf(APF_GetEntityData(), typeCode, number);
  return r && r->selected == 1 && r->hideNominal == 1 ? 1 : 0;
}

int APF_FindSegmentRecord(int typeCode, int polyline, int vertex) {
  const EntityPassFailData* data = APF_GetEntityData();
  if (data == nullptr) return -1;
  const SegmentIndex* index = typeCode == kApfLwPolylineSegment ? &data->lwPolylineSegmentIndex
                              : typeCode == kApfPolylineSegment ? &data->polylineSegmentIndex
                                                                : nullptr;
  // The segment ending at `vertex` starts at vertex - 1.
  const int segment = vertex - 1;
  // The column is checked against this polyline's own row, since rows differ in length; the stored
  // column count is that of the longest polyline only.
  if (index == nullptr || polyline < 0 || static_cast<std::size_t>(polyline) >= index->size() || segment < 0 ||
      static_cast<std::size_t>(segment) >= (*index)[polyline].size())
    return -1;
  return (*index)[polyline][segment];
}

int APF_AreTolerancesReadIn() { return State().tolerancesReadIn.load(); }
void APF_SetTolerancesReadIn(int readIn) { State().tolerancesReadIn = readIn; }
void APF_ClearTolerancesReadIn() { State().tolerancesReadIn = 0; }

int APF_EntityDataReadFromFile() { return State().readFromFile.load(); }
void APF_SetEntityDataReadFromFile(int read) { State().readFromFile = read; }
int APF_CrossSectionsReadFromFile() { return State().crossSectionsReadFromFile.load(); }
void APF_SetCrossSectionsReadFromFile(int read) { State().crossSectionsReadFromFile = read; }
std::u16string APF_GetEntityFilePath() { return State().companionPath; }

std::u16string APF_EntityFilePathFor(const std::u16string& dxfPath) {
  // The last four characters are cut off without being looked at, so "GEAR.DXF" becomes
  // "GEAR.EBA". A path of exactly four characters would leave no name and gives an empty result.
  if (dxfPath.size() <= 4 || dxfPath.size() > 4095) return {};
  return dxfPath.substr(0, dxfPath.size() - 4) + u".EBA";
}

int APF_LoadEntityDataForDrawing(plat::Window* owner, const char16_t* dxfPath, const CadDrawing* drawing) {
  EntityState& s = State();
  // Cleared before the drawing is checked, so even a load with a null drawing does not keep the
  // previous load's answers.
  s.readFromFile = 0;
  s.crossSectionsReadFromFile = 0;
  if (drawing == nullptr) return 0;
  APF_ResetSetupCurrentEntity();
  APF_FreeToothCheckerData();
  s.companionPath = APF_EntityFilePathFor(dxfPath ? std::u16string(dxfPath) : std::u16string());
  const std::u16string existing = s.companionPath.empty() ? std::u16string() : EbaFile_FindCompanion(s.companionPath);
  // Without a companion file the drawing gets fresh data with nothing selected. The result is 0
  // even when that creation succeeds, so 0 does not mean that there is no data.
  if (existing.empty()) {
    APF_CreateEntityData(owner, drawing);
    return 0;
  }
  const int result = APF_ReadEbaFile(owner, existing.c_str(), drawing);
  // The flag was cleared above, so 0 here means that reading the file brought no cross sections.
  // They are then built against the current image, the bands computed on them and the tooth
  // profiles set up last, from the finished records.
  if (result == 1 && s.crossSectionsReadFromFile.load() == 0) {
    APF_BuildAllCrossSections(App_CurrentImage(), APF_GetEntityData());
    APF_ComputeAllEntityBands(APF_GetEntityData());
    APF_SetupToothChecker();
  }
  return result;
}

ToothCheckerSettings& APF_ToothCheckerSettings() { return State().tooth; }
ToothCheckerLabelSettings& APF_ToothCheckerLabelSettings() { return State().label; }
// Restores the label's start values only; thresholds, outputs and data group numbers stay as they
// are.
void APF_ResetToothCheckerLabelSettings() { State().label = ToothCheckerLabelSettings{}; }

// Returns a copy made under the lock, so a reader on another thread does not see a half-written
// commit and can go on using its copy after the lock is released.
ToothCheckerSettings APF_GetToothCheckerSettings() {
  EntityState& s = State();
  std::lock_guard lock(s.toothLock);
  return s.tooth;
}
ToothCheckerLabelSettings APF_GetToothCheckerLabelSettings() {
  EntityState& s = State();
  std::lock_guard lock(s.toothLock);
  return s.label;
}
void APF_CommitToothCheckerSettings(const ToothCheckerSettings& settings, const ToothCheckerLabelSettings& label) {
  EntityState& s = State();
  // Both structures are stored under one lock, the same one the copying getters take.
  std::lock_guard lock(s.toothLock);
  s.tooth = settings;
  s.label = label;
}

}  // namespace app
