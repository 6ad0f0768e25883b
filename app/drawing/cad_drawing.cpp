// Drawing slots, creation, per-kind allocation and freeing of the CAD model.
#include "drawing/cad_drawing.h"

#include <atomic>
#include <mutex>
#include <new>

#include "nxr/arrays.h"

namespace app {
namespace {

// Each set takes two neighbouring entries, the drawing as read at an even index and its mirrored
// copy right after it. An entry is null until a pair is created in it and again after it is freed.
CadDrawing* gSlots[6] = {};  // nominal, mirrored, positive, mirrored, negative, mirrored
std::atomic<int> gLoading{0};
std::atomic<int> gLoaded{0};
// Guards the four floats of gSavedExtents together, so a reader cannot see some values from one
// drawing and the rest from another.
std::mutex gExtentsLock;
CadExtents gSavedExtents;

// Gives the index of the drawing as read; callers add 1 for the mirrored one. Negative tolerance
// gives 4, so its mirror is 5, and an unknown set such as 7 falls back to the nominal pair at 0.
int SetIndex(int set) { return set == kSetPositive ? 2 : set == kSetNegative ? 4 : 0; }

// The library's vector codes in the model's terms.
int MapCreateStatus(int status) {
  if (status == NXR_NOT_INITIALIZED) return kCadLibraryNotInitialised;
  if (status == NXR_OUT_OF_MEMORY) return kCadOutOfMemory;
  return kCadLibraryError;
}
// Destroying can report a null vector but has no out-of-memory case, hence a mapping apart from
// the one for creation.
int MapDestroyStatus(int status) {
  if (status == NXR_NOT_INITIALIZED) return kCadLibraryNotInitialised;
  if (status == NXR_NULL_DATA) return kCadNullVector;
  return kCadLibraryError;
}

// The trailing parentheses value-initialise the records, so every pointer in them starts null.
// Freeing relies on this when an allocation stopped halfway and later records never got their
// vectors. Failure gives null, not an exception.
template <typename T>
T* NewArray(int count) {
  return new (std::nothrow) T[static_cast<std::size_t>(count)]();
}

// Both drawings must exist and the kind must be free in both.
int CheckPair(CadDrawing** slot, CadDrawing** mirroredSlot) {
  if (slot == nullptr || mirroredSlot == nullptr) return kCadNullSlot;
  if (*slot == nullptr || *mirroredSlot == nullptr) return kCadNoDrawing;
  return kCadOk;
}

// The array of one kind in both drawings of a pair: `T* CadDrawing::*` names
// the array, `record` fills each new record (may fail with a model code).
template <typename T, typename Init>
int AllocPair(CadDrawing** slot, CadDrawing** mirroredSlot, T* CadDrawing::*array, std::int32_t CadDrawing::*records,
              int count, std::uint64_t bytesPerRecord, int alreadyCode, Init&& record) {
  if (int status = CheckPair(slot, mirroredSlot)) return status;
  // Tested in both drawings before either is touched, because overwriting an array pointer would
  // lose the old array and its vectors.
  if ((*slot)->*array != nullptr || (*mirroredSlot)->*array != nullptr) return alreadyCode;
  // Both drawings together, in 64 bits, before anything is allocated.
  if (static_cast<std::uint64_t>(count) * (bytesPerRecord + sizeof(T)) * 2 > kCadMaxKindBytes) return kCadOutOfMemory;
  // A failure is not rolled back here: what was made so far stays in the drawings, and
  // DXFOverlay_FreeDrawing releases it. Until then a new request for the same kind gets
  // alreadyCode.
  for (CadDrawing* drawing : {*slot, *mirroredSlot}) {
    T* items = NewArray<T>(count);
    if (items == nullptr) return kCadOutOfMemory;
    // The array and its record count are stored before the records are filled. If `record` fails
    // at item 3, FreeLists can still reach the vectors of items 0 to 2 and finds null pointers in
    // those never reached.
    drawing->*array = items;
    drawing->*records = count;
    for (int i = 0; i < count; ++i)
      if (int status = record(items[i])) return status;
  }
  return kCadOk;
}

// For kinds whose records need no vectors at allocation. The ellipsis takes any record type, and
// the zero it returns keeps the loop in AllocPair going.
int NoInit(...) { return kCadOk; }

int NewPointVector(NXR_POINT_2Dd** out, int capacity) {
  int status = 0;
  *out = NXR_CreateNXR_POINT_2DdVector(capacity, &status);
  // The pointer alone decides success. A null vector with status 0 counts as out of memory, so a
  // failure cannot pass as kCadOk.
  return *out ? kCadOk : MapCreateStatus(status ? status : NXR_OUT_OF_MEMORY);
}
int NewDoubleVector(double** out, int capacity) {
  int status = 0;
  *out = NXR_CreateDoubleVector(capacity, &status);
  return *out ? kCadOk : MapCreateStatus(status ? status : NXR_OUT_OF_MEMORY);
}

// The pointer is taken by reference and cleared only once the library has accepted the vector. A
// repeated call therefore skips what is already gone and tries again what was refused.
int DestroyPoints(NXR_POINT_2Dd*& vector) {
  if (vector == nullptr) return kCadOk;
  int status = 0;
  NXR_DestroyNXR_POINT_2DdVector(vector, &status);
  if (status != 0) return MapDestroyStatus(status);
  vector = nullptr;
  return kCadOk;
}
int DestroyDoubles(double*& vector) {
  if (vector == nullptr) return kCadOk;
  int status = 0;
  NXR_DestroyDoubleVector(vector, &status);
  if (status != 0) return MapDestroyStatus(status);
  vector = nullptr;
  return kCadOk;
}

// Shared by both polyline kinds; the member pointers choose the fields and the two codes tell the
// caller which kind was refused.
int AllocPolylinesOf(CadDrawing** slot, CadDrawing** mirroredSlot, CadPolyline* CadDrawing::*array,
                     std::int32_t CadDrawing::*records, std::int32_t CadDrawing::*capacityField, int count,
                     int capacity, int alreadyCode, int zeroCode) {
  if (count < 0 || capacity < 0) return kCadInvalidArgument;
  // A polyline needs at least two vertices to have a segment, so a smaller capacity is answered
  // like an empty list.
  if (count == 0 || capacity < 2) return zeroCode;
  // The bytes of one record's three vectors; AllocPair adds the record itself and doubles the sum
  // for the two drawings. With 16-byte points, 104-byte arcs and 96-byte polylines, capacity 100
  // gives 100 * (16 + 8 + 104) = 12800, so one polyline costs (12800 + 96) * 2 = 25792 bytes and
  // at most 41630 fit under the 1 GiB limit.
  const std::uint64_t perRecord =
      static_cast<std::uint64_t>(capacity) * (sizeof(NXR_POINT_2Dd) + sizeof(double) + sizeof(CadArc));
  int status = AllocPair(slot, mirroredSlot, array, records, count, perRecord, alreadyCode, [&](CadPolyline& p) {
    if (int s = NewPointVector(&p.vertices, capacity)) return s;
    if (int s = NewDoubleVector(&p.bulges, capacity)) return s;
    p.bulgeArcs = NewArray<CadArc>(capacity);
    return p.bulgeArcs ? kCadOk : kCadOutOfMemory;
  });
  if (*slot) (*slot)->*capacityField = capacity;
  if (*mirroredSlot) (*mirroredSlot)->*capacityField = capacity;
  return status;
}

// Vectors go back to the library before the array that holds their pointers is deleted. The first
// refusal ends the work with its code and keeps that array, so a later call can resume: everything
// released before is null by then and is passed over.
int FreeLists(CadDrawing* d) {
  delete[] d->lines;
  d->lines = nullptr;
  delete[] d->circles;
  d->circles = nullptr;
  delete[] d->ellipses;
  d->ellipses = nullptr;
  for (CadPolyline** list : {&d->lwPolylines, &d->polylines}) {
    if (*list == nullptr) continue;
    // Bounded by the records allocated, not by the polylines filled, since each record received
    // its vectors at allocation. Comparing addresses tells which of the two lists this turn
    // handles.
    const int n = list == &d->lwPolylines ? d->lwPolylineRecords : d->polylineRecords;
    for (int i = 0; i < n; ++i) {
      CadPolyline& p = (*list)[i];
      if (int s = DestroyPoints(p.vertices)) return s;
      if (int s = DestroyDoubles(p.bulges)) return s;
      delete[] p.bulgeArcs;
      p.bulgeArcs = nullptr;
    }
    delete[] *list;
    *list = nullptr;
  }
  delete[] d->arcs;
  d->arcs = nullptr;
  if (d->splines) {
    for (int i = 0; i < d->splineRecords; ++i) {
      CadSpline& s = d->splines[i];
      if (int st = DestroyDoubles(s.knots)) return st;
      if (int st = DestroyDoubles(s.weights)) return st;
      if (int st = DestroyPoints(s.controlPoints)) return st;
    }
    delete[] d->splines;
    d->splines = nullptr;
  }
  delete[] d->texts;
  d->texts = nullptr;
  delete[] d->tolerances;
  d->tolerances = nullptr;
  if (d->mtexts) {
    // Runs over the whole capacity; records that were never filled hold null pointers, which
    // delete[] and the release function accept.
    for (int i = 0; i < d->mtextCapacity; ++i) {
      CadMText& m = d->mtexts[i];
      delete[] m.text;
      DXFOverlay_ReleaseMTextLines(&m);
    }
    delete[] d->mtexts;
    d->mtexts = nullptr;
  }
  if (d->pointLists) {
    for (int i = 0; i < d->pointListRecords; ++i)
      if (int s = DestroyPoints(d->pointLists[i].points)) return s;
    delete[] d->pointLists;
    d->pointLists = nullptr;
  }
  delete[] d->solids;
  d->solids = nullptr;
  return kCadOk;
}

}  // namespace

// The string table has one entry per piece, not per line, so pieceCount is its bound and must be
// reset only after the loop. The record's own text is left alone; FreeLists deletes that
// separately. Releasing twice does nothing the second time.
void DXFOverlay_ReleaseMTextLines(CadMText* m) {
  if (m == nullptr) return;
  if (m->lineStrings)
    for (int k = 0; k < m->pieceCount; ++k) delete[] m->lineStrings[k];
  delete[] m->lineStrings;
  delete[] m->pieces;
  m->lineStrings = nullptr;
  m->pieces = nullptr;
  m->pieceCount = 0;
  m->lineCount = 0;
}

CadDrawing* DXFOverlay_GetDrawing(int set) { return gSlots[SetIndex(set)]; }
CadDrawing* DXFOverlay_GetMirroredDrawing(int set) { return gSlots[SetIndex(set) + 1]; }
// Unlike the drawing pointer, which may be null and ends with the drawing, this address stays
// valid for the whole run. The creating, allocating and freeing functions need it because they
// read or change the slot itself.
CadDrawing** DXFOverlay_GetDrawingSlot(int set) { return &gSlots[SetIndex(set)]; }
CadDrawing** DXFOverlay_GetMirroredDrawingSlot(int set) { return &gSlots[SetIndex(set) + 1]; }

// A slot must be empty, so an old drawing has to be freed first. The slots are handled in order,
// and a failure at the mirrored one leaves the new drawing in the first.
int DXFOverlay_CreateDrawingPair(CadDrawing** slot, CadDrawing** mirroredSlot) {
  for (CadDrawing** s : {slot, mirroredSlot}) {
    if (s == nullptr) return kCadNullSlot;
    if (*s != nullptr) return kCadSlotTaken;
    *s = new (std::nothrow) CadDrawing();
    if (*s == nullptr) return kCadOutOfMemory;
  }
  return kCadOk;
}

// An empty or null slot counts as success, so freeing may be repeated.
int DXFOverlay_FreeDrawing(CadDrawing** slot) {
  if (slot == nullptr || *slot == nullptr) return kCadOk;
  CadDrawing* d = *slot;
  if (int status = FreeLists(d)) {
    // The arrays after the failing vector are still released; the record stays.
    delete[] d->tolerances;
    // Cleared because the drawing stays in its slot: the next attempt deletes this field again and
    // must find null.
    d->tolerances = nullptr;
    delete[] d->solids;
    d->solids = nullptr;
    return status;
  }
  // CadDrawing has no destructor that releases its arrays, so it may go only after FreeLists has
  // succeeded.
  delete d;
  *slot = nullptr;
  return kCadOk;
}

// If the first drawing cannot be freed, the mirrored one is not touched. Calling again after the
// first has gone passes over its empty slot and continues with the mirrored one.
int DXFOverlay_FreeDrawingPair(CadDrawing** slot, CadDrawing** mirroredSlot) {
  if (int status = DXFOverlay_FreeDrawing(slot)) return status;
  return DXFOverlay_FreeDrawing(mirroredSlot);
}

// The pattern for the kinds without vectors: a negative count is invalid, zero has a code of its
// own (53 here), and 31 says the lines already exist. Zero extra bytes are passed because a line
// record owns nothing beyond itself.
int DXFOverlay_AllocLines(CadDrawing** slot, CadDrawing** mirroredSlot, int count) {
  if (count < 0) return kCadInvalidArgument;
  if (count == 0) return 53;
  return AllocPair(slot, mirroredSlot, &CadDrawing::lines, &CadDrawing::lineCapacity, count, 0, 31, NoInit);
}

int DXFOverlay_AllocCircles(CadDrawing** slot, CadDrawing** mirroredSlot, int count) {
  if (count < 0) return kCadInvalidArgument;
  if (count == 0) return 54;
  return AllocPair(slot, mirroredSlot, &CadDrawing::circles, &CadDrawing::circleCapacity, count, 0, 32, NoInit);
}

int DXFOverlay_AllocLwPolylines(CadDrawing** slot, CadDrawing** mirroredSlot, int count, int capacity) {
  return AllocPolylinesOf(slot, mirroredSlot, &CadDrawing::lwPolylines, &CadDrawing::lwPolylineRecords,
                          &CadDrawing::lwPolylineCapacity, count, capacity, 33, 55);
}

int DXFOverlay_AllocPolylines(CadDrawing** slot, CadDrawing** mirroredSlot, int count, int capacity) {
  return AllocPolylinesOf(slot, mirroredSlot, &CadDrawing::polylines, &CadDrawing::polylineRecords,
                          &CadDrawing::polylineCapacity, count, capacity, 36, 57);
}

int DXFOverlay_AllocArcs(CadDrawing** slot, CadDrawing** mirroredSlot, int count) {
  if (count < 0) return kCadInvalidArgument;
  if (count == 0) return 56;
  return AllocPair(slot, mirroredSlot, &CadDrawing::arcs, &CadDrawing::arcCapacity, count, 0, 34, NoInit);
}

int DXFOverlay_AllocSplines(CadDrawing** slot, CadDrawing** mirroredSlot, int count, int pointCapacity,
                            int knotCapacity) {
  // Splines differ from the other kinds: a count of zero or less is a success that allocates
  // nothing and does not look at the slots.
  if (count < 1) return kCadOk;
  if (pointCapacity < 0 || knotCapacity < 0) return kCadInvalidArgument;
  // Points and weights share one capacity and knots have their own. With 16-byte points, 10
  // control points and 14 knots take 10 * (16 + 8) + 14 * 8 = 352 bytes.
  const std::uint64_t perRecord = static_cast<std::uint64_t>(pointCapacity) * (sizeof(NXR_POINT_2Dd) + sizeof(double)) +
                                  static_cast<std::uint64_t>(knotCapacity) * sizeof(double);
  int status = AllocPair(slot, mirroredSlot, &CadDrawing::splines, &CadDrawing::splineRecords, count, perRecord, 37,
                         [&](CadSpline& s) {
                           if (int st = NewPointVector(&s.controlPoints, pointCapacity)) return st;
                           if (int st = NewDoubleVector(&s.weights, pointCapacity)) return st;
                           // Equal weights make an ordinary, non-rational spline, so a spline
                           // without weights in its file needs no special case.
                           for (int i = 0; i < pointCapacity; ++i) s.weights[i] = 1.0;
                           return NewDoubleVector(&s.knots, knotCapacity);
                         });
  for (CadDrawing* d : {slot ? *slot : nullptr, mirroredSlot ? *mirroredSlot : nullptr})
    if (d) {
      d->splinePointCapacity = pointCapacity;
      d->splineKnotCapacity = knotCapacity;
    }
  return status;
}

int DXFOverlay_AllocTexts(CadDrawing** slot, CadDrawing** mirroredSlot, int count) {
  if (count < 0) return kCadInvalidArgument;
  if (count == 0) return 47;
  return AllocPair(slot, mirroredSlot, &CadDrawing::texts, &CadDrawing::textCapacity, count, 0, 38, NoInit);
}

// Only the records are made here, with null text and line tables. mtextCapacity later bounds the
// loop in FreeLists that deletes those strings.
int DXFOverlay_AllocMTexts(CadDrawing** slot, CadDrawing** mirroredSlot, int count) {
  if (count < 0) return kCadInvalidArgument;
  if (count == 0) return 48;
  return AllocPair(slot, mirroredSlot, &CadDrawing::mtexts, &CadDrawing::mtextCapacity, count, 0, 39, NoInit);
}

int DXFOverlay_AllocEllipses(CadDrawing** slot, CadDrawing** mirroredSlot, int count) {
  if (count < 0) return kCadInvalidArgument;
  if (count == 0) return 49;
  return AllocPair(slot, mirroredSlot, &CadDrawing::ellipses, &CadDrawing::ellipseCapacity, count, 0, 50, NoInit);
}

int DXFOverlay_AllocTolerances(CadDrawing** slot, CadDrawing** mirroredSlot, int count) {
  if (count < 0) return kCadInvalidArgument;
  if (count == 0) return 42;
  return AllocPair(slot, mirroredSlot, &CadDrawing::tolerances, &CadDrawing::toleranceCapacity, count, 0, 41, NoInit);
}

int DXFOverlay_AllocSolids(CadDrawing** slot, CadDrawing** mirroredSlot, int count) {
  if (count < 0) return kCadInvalidArgument;
  if (count == 0) return 59;
  return AllocPair(slot, mirroredSlot, &CadDrawing::solids, &CadDrawing::solidCapacity, count, 0, 29, NoInit);
}

int DXFOverlay_AllocPointLists(CadDrawing** slot, CadDrawing** mirroredSlot, int count, int capacity) {
  if (count < 0 || capacity < 0) return kCadInvalidArgument;
  // As with polylines, fewer than two points cannot form a segment, so such a capacity gets the
  // same code as no lists at all.
  if (count == 0 || capacity < 2) return 60;
  const std::uint64_t perRecord = static_cast<std::uint64_t>(capacity) * sizeof(NXR_POINT_2Dd);
  int status = AllocPair(slot, mirroredSlot, &CadDrawing::pointLists, &CadDrawing::pointListRecords, count, perRecord,
                         51, [&](CadPointList& list) { return NewPointVector(&list.points, capacity); });
  // Every list created counts at once, before any is filled.
  for (CadDrawing* d : {slot ? *slot : nullptr, mirroredSlot ? *mirroredSlot : nullptr})
    if (d && d->pointLists) {
      d->pointListCapacity = capacity;
      // The count covers lists that are still empty: each new one has pointCount 0 until its
      // points are written.
      d->pointListCount = d->pointListRecords;
    }
  return status;
}

// Copies the units alone, not the extents or any entities, and does nothing when either drawing is
// absent.
void DXFOverlay_CopyDrawingUnits(const CadDrawing* drawing, CadDrawing* mirrored) {
  if (drawing && mirrored) mirrored->units = drawing->units;
}

int DXFOverlay_IsLoadingDrawing() { return gLoading.load(); }
// Any nonzero value is stored as 1, whereas the loaded flag below keeps the caller's value
// unchanged.
void DXFOverlay_SetLoadingDrawing(int loading) { gLoading.store(loading ? 1 : 0); }
int DXFOverlay_IsDrawingLoaded() { return gLoaded.load(); }
void DXFOverlay_SetDrawingLoaded(int loaded) { gLoaded.store(loaded); }

// Returns a copy made under the lock, so the caller can use it without holding anything. Before
// the first save it is the default (1, 1, 0, 0).
CadExtents DXFOverlay_GetSavedExtents() {
  std::lock_guard<std::mutex> lock(gExtentsLock);
  return gSavedExtents;
}
void DXFOverlay_SetSavedExtents(const CadExtents& extents) {
  std::lock_guard<std::mutex> lock(gExtentsLock);
  gSavedExtents = extents;
}

}  // namespace app
