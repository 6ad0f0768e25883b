// The control-section sets: creating, copying, mirroring, clearing and
// releasing them, their derived geometry, the two global sets and the
// request and series flags the frame paths and program steps set.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <new>

#include "common/msgbox.h"
#include "common/session.h"
#include "drawing/cad_drawing.h"
#include "drawing/control_sections.h"
#include "drawing/settings.h"

namespace app {
namespace {

// Sections live as parallel arrays, one slot per index, and the set functions here read and write
// them directly. Tolerances and orientation give the two ends; the ends and the search factor then
// give the drawing points, so ends must be current before APF_ComputeControlSectionGeometry runs.
// Two sets are installed behind one mutex and handed out as shared references, but only while the
// exist flag is 1. The evaluation request and the buffer series state are separate atomics outside
// that mutex, and the series queries combine them with the run state.
constexpr float kDegreesPerRadian = 57.29578f;

// What one section takes in all its vectors; a set is refused beyond the
// limit before anything is allocated.
constexpr std::uint64_t kBytesPerSection =
    3 * sizeof(NXR_POINT_2Df) + 3 * sizeof(float) + 20 * sizeof(std::int32_t) + sizeof(NXR_POINT_2Df) +
    sizeof(std::array<NXR_POINT_2Dd, 5>) + kSectionResultTextChars + sizeof(std::array<NXR_POINT_2Df, 5>);
// 1 GiB for one set; the installed pair can therefore take up to twice that.
constexpr std::uint64_t kMaxSetBytes = std::uint64_t{1} << 30;

// The installed sets. Replaced on one thread while another draws with them:
// a drawing pass holds its own reference (APF_ShareControlSections).
struct InstalledSets {
  std::mutex lock;
  // Kept apart from the pointers: the share functions return null unless this is exactly 1, even
  // when both pointers are set.
  int exist = 0;
  std::shared_ptr<ControlSectionSet> placed;
  std::shared_ptr<ControlSectionSet> mirrored;
};

InstalledSets& Installed() {
  static InstalledSets sets;
  return sets;
}

// Set by the frame paths on their threads, cleared by the evaluation.
std::atomic<int> gEvaluationRequested{0};

// The series of image buffers a program step evaluates.
struct Series {
  // Each field is atomic on its own, so a reader that loads two of them may see values from
  // different steps of the series.
  std::atomic<int> multiBuffer{0};
  std::atomic<int> first{0};
  std::atomic<int> last{0};
  std::atomic<int> currentBuffer{0};
  std::atomic<int> done{0};
};
Series gSeries;

// Gives every vector the same length, which lets Holds vouch for all of them by testing the index
// against count alone. Entries start at zero; the set's default fields are not copied into them,
// so a new section has tolerance 0 even though the default is 0.03. A vector added to the struct
// must be sized here too, and counted in kBytesPerSection.
void Allocate(ControlSectionSet& s, int n) {
  const auto size = static_cast<std::size_t>(n);
  s.count = n;
  s.location.assign(size, {});
  s.positiveTolerance.assign(size, 0.f);
  s.negativeTolerance.assign(size, 0.f);
  s.orientation.assign(size, 0.f);
  s.deviationOnPositiveSide.assign(size, 0);
  s.positiveEnd.assign(size, {});
  s.negativeEnd.assign(size, {});
  for (auto* v : {&s.useForAutoAlign, &s.alignMode, &s.alignDatum, &s.useForPassFail, &s.passFailMode,
                  &s.passFailDatum, &s.imageBufferAssociated, &s.imageBufferNumber, &s.outputDeviation,
                  &s.dataGroup, &s.absoluteValue, &s.endsInside, &s.passed, &s.edgeFound, &s.measured,
                  &s.labelAlign, &s.alignedInSeries})
    v->assign(size, 0);
  s.edgePoint.assign(size, {});
  s.drawingPoints.assign(size, {});
  s.resultText.assign(size, {});
  s.imagePoints.assign(size, {});
}

bool Holds(const ControlSectionSet* set, int index) {
  return set != nullptr && index >= 0 && index < set->count;
}

bool ProgramRunning() { return Session_RunState() == kRunRunning; }

// Only drawingPoints is rewritten; the stored ends are read as they are.
void ComputeGeometry(ControlSectionSet* set, double k) {
  if (set == nullptr) return;
  for (int i = 0; i < set->count; ++i) set->drawingPoints[i] = APF_SectionDrawingPoints(set, i, k);
}

}  // namespace

// ---- one set ---------------------------------------------------------------

ControlSectionSet* APF_CreateSectionSet(plat::Window* owner, int n, int* ok) {
  if (ok) *ok = 0;
  ControlSectionSet* set = nullptr;
  // The sign is tested first because a negative n would turn into a huge unsigned value. Widening
  // to 64 bits before multiplying keeps the product from wrapping. Zero is accepted and gives an
  // empty set.
  if (n >= 0 && static_cast<std::uint64_t>(n) * kBytesPerSection <= kMaxSetBytes) {
    try {
      set = new ControlSectionSet;
      Allocate(*set, n);
    } catch (const std::exception&) {
      // Allocate may throw after some vectors have been sized; deleting the set releases those as
      // well. If new itself threw, set is still null and the delete does nothing.
      delete set;
      set = nullptr;
    }
  }
  if (set == nullptr) {
    App_MessageBox(owner, "Error allocating memory for control-section auto pass/fail data", "ERROR!", 0);
    return nullptr;
  }
  if (ok) *ok = 1;
  return set;
}

int APF_FreeSectionSet(plat::Window*, ControlSectionSet* set) {
  if (set == nullptr) return 1;
  InstalledSets& g = Installed();
  {
    // The lock covers only the comparison. A set that is not installed cannot be reached through
    // the share functions, so it is deleted after the lock is dropped.
    std::lock_guard guard(g.lock);
    // Installed sets go when they are replaced or the sets are freed.
    if (set == g.placed.get() || set == g.mirrored.get()) return 1;
  }
  delete set;
  return 1;
}

// A null source takes the same path as a failed allocation: the message box, null and ok 0. The
// drawing points are not carried over and stay zero in the copy until they are computed from its
// ends.
ControlSectionSet* APF_DuplicateSectionSet(plat::Window* owner, const ControlSectionSet* set, int* ok) {
  if (ok) *ok = 0;
  int created = 0;
  ControlSectionSet* copy = nullptr;
  if (set != nullptr) {
    try {
      copy = new ControlSectionSet;
      Allocate(*copy, set->count);
      created = 1;
    } catch (const std::exception&) {
      delete copy;
      copy = nullptr;
    }
  }
  if (!created) {
    App_MessageBox(owner, "Error duplicating auto pass/fail data structure", "Memory Allocation Error.", 0);
    return nullptr;
  }
  for (int i = 0; i < set->count; ++i) APF_CopySection(copy, set, i, i);
  // More than zeroing what Allocate already zeroed: this also sets the label alignment to left
  // bottom, whose value is not 0.
  APF_ClearControlSectionResults(copy);
  APF_CopySectionDefaults(copy, set);
  if (ok) *ok = 1;
  return copy;
}

// Copies nothing at all if either index is out of range. Results and drawing points are left
// alone, so the destination's derived points are out of date until recomputed.
void APF_CopySection(ControlSectionSet* d, const ControlSectionSet* s, int di, int si) {
  if (!Holds(d, di) || !Holds(s, si)) return;
  d->location[di] = s->location[si];
  d->positiveTolerance[di] = s->positiveTolerance[si];
  d->negativeTolerance[di] = s->negativeTolerance[si];
  d->orientation[di] = s->orientation[si];
  d->deviationOnPositiveSide[di] = s->deviationOnPositiveSide[si];
  d->positiveEnd[di] = s->positiveEnd[si];
  d->negativeEnd[di] = s->negativeEnd[si];
  d->useForAutoAlign[di] = s->useForAutoAlign[si];
  d->alignMode[di] = s->alignMode[si];
  d->alignDatum[di] = s->alignDatum[si];
  d->useForPassFail[di] = s->useForPassFail[si];
  d->passFailMode[di] = s->passFailMode[si];
  d->passFailDatum[di] = s->passFailDatum[si];
  d->imageBufferAssociated[di] = s->imageBufferAssociated[si];
  d->imageBufferNumber[di] = s->imageBufferNumber[si];
  d->outputDeviation[di] = s->outputDeviation[si];
  d->dataGroup[di] = s->dataGroup[si];
  d->absoluteValue[di] = s->absoluteValue[si];
}

void APF_CopySectionDefaults(ControlSectionSet* d, const ControlSectionSet* s) {
  d->defaultPositiveTolerance = s->defaultPositiveTolerance;
  d->defaultNegativeTolerance = s->defaultNegativeTolerance;
  d->defaultDeviationOnPositiveSide = s->defaultDeviationOnPositiveSide;
  d->defaultUseForAutoAlign = s->defaultUseForAutoAlign;
  d->defaultAlignMode = s->defaultAlignMode;
  d->defaultAlignDatum = s->defaultAlignDatum;
  d->defaultUseForPassFail = s->defaultUseForPassFail;
  d->defaultPassFailMode = s->defaultPassFailMode;
  d->defaultPassFailDatum = s->defaultPassFailDatum;
  d->defaultImageBufferAssociated = s->defaultImageBufferAssociated;
  d->defaultImageBufferNumber = s->defaultImageBufferNumber;
  d->defaultOutputDeviation = s->defaultOutputDeviation;
  d->defaultDataGroup = s->defaultDataGroup;
  d->defaultAbsoluteValue = s->defaultAbsoluteValue;
}

double APF_MirrorSectionX(double x) {
  const CadDrawing* drawing = DXFOverlay_GetDrawing(kSetNominal);
  if (drawing == nullptr) return x;
  // Reflection about the centre: with centreX 10, x 3 becomes 17, and 17 becomes 3 again, so
  // mirroring twice restores the point.
  return 2.0 * double(drawing->centreX) - x;
}

void APF_MirrorSection(ControlSectionSet* d, const ControlSectionSet* s, int index) {
  if (!Holds(d, index) || !Holds(s, index)) return;
  APF_CopySection(d, s, index, index);
  // The orientation was copied unmirrored, so the ends are reflected directly rather than derived
  // from it. For orientation 0 and a positive tolerance the mirrored positive end lies left of the
  // location, whereas APF_ComputeSectionEndsAt would put it on the right.
  d->location[index].x = float(APF_MirrorSectionX(s->location[index].x));
  d->positiveEnd[index].x = float(APF_MirrorSectionX(s->positiveEnd[index].x));
  d->negativeEnd[index].x = float(APF_MirrorSectionX(s->negativeEnd[index].x));
}

void APF_MirrorControlSections(ControlSectionSet* d, const ControlSectionSet* s) {
  if (d == nullptr || s == nullptr) return;
  APF_ClearControlSectionResults(d);
  // Stops at the shorter set; further sections in a longer destination keep their definitions,
  // though their results have been cleared.
  for (int i = 0; i < s->count && i < d->count; ++i) APF_MirrorSection(d, s, i);
  APF_CopySectionDefaults(d, s);
}

// Resets what an evaluation writes. The drawing points stay, because they follow from the
// definition and not from an evaluation.
void APF_ClearControlSectionResults(ControlSectionSet* set) {
  if (set == nullptr) return;
  set->allPassed = 0;
  set->anyCounted = 0;
  for (int i = 0; i < set->count; ++i) {
    set->endsInside[i] = 0;
    set->passed[i] = 0;
    set->edgeFound[i] = 0;
    set->edgePoint[i] = {0, 0};
    set->measured[i] = 0;
    set->resultText[i][0] = '\0';
    set->labelAlign[i] = kSectionLabelLeftBottom;
    set->imagePoints[i] = {};
    set->alignedInSeries[i] = 0;
  }
}

// With location (10, 5), orientation 0 and both tolerances 0.03, the ends are about (10.03, 5) and
// (9.97, 5). A negative tolerance moves its end across the location: -0.01 on the positive side
// gives x 9.99.
void APF_ComputeSectionEndsAt(ControlSectionSet* set, int i) {
  if (!Holds(set, i)) return;
  const float a = set->orientation[i] / kDegreesPerRadian;
  const NXR_POINT_2Df l = set->location[i];
  const float p = set->positiveTolerance[i], n = set->negativeTolerance[i];
  set->positiveEnd[i] = {l.x + p * std::cos(a), l.y + p * std::sin(a)};
  set->negativeEnd[i] = {l.x + n * std::cos(a + float(M_PI)), l.y + n * std::sin(a + float(M_PI))};
}

void APF_ComputeSectionEnds(ControlSectionSet* set) {
  if (set == nullptr) return;
  for (int i = 0; i < set->count; ++i) APF_ComputeSectionEndsAt(set, i);
}

std::array<NXR_POINT_2Dd, 5> APF_SectionDrawingPoints(const ControlSectionSet* set, int i, double k) {
  std::array<NXR_POINT_2Dd, 5> p{};
  // An invalid index yields five zero points, which a caller cannot tell from a section at the
  // origin.
  if (!Holds(set, i)) return p;
  const NXR_POINT_2Dd l{set->location[i].x, set->location[i].y};
  const NXR_POINT_2Dd ep{set->positiveEnd[i].x, set->positiveEnd[i].y};
  const NXR_POINT_2Dd en{set->negativeEnd[i].x, set->negativeEnd[i].y};
  p[kSectionPositiveEnd] = ep;
  p[kSectionNegativeEnd] = en;
  p[kSectionLocation] = l;
  // The search reaches k times each tolerance beyond the location; a
  // tolerance below zero (its end on the far side) reaches (k - 1) times its
  // size on the section's own side.
  if (set->positiveTolerance[i] >= 0)
    p[kSectionPositiveSearchEnd] = {l.x + (ep.x - l.x) * k, l.y + (ep.y - l.y) * k};
  else
    p[kSectionPositiveSearchEnd] = {ep.x - (ep.x - l.x) * k, ep.y - (ep.y - l.y) * k};
  // Example at orientation 0, location x 10 and k 2: tolerance 3 puts the end at 7 and the search
  // end at 4. Tolerance -3 puts the end at 13 and the search end at 13 + (10 - 13) * 2 = 7, back
  // on the negative side.
  if (set->negativeTolerance[i] >= 0)
    p[kSectionNegativeSearchEnd] = {l.x + (en.x - l.x) * k, l.y + (en.y - l.y) * k};
  else
    p[kSectionNegativeSearchEnd] = {en.x + (l.x - en.x) * k, en.y + (l.y - en.y) * k};
  return p;
}

void APF_ComputeControlSectionGeometry() {
  const double k = APF_GetSettings().searchRangeFactor;
  // Holding both references keeps the sets alive during the computation even if they are replaced
  // meanwhile. The mutex is not held while the points are written.
  const std::shared_ptr<ControlSectionSet> placed = APF_ShareControlSections();
  const std::shared_ptr<ControlSectionSet> mirrored = APF_ShareMirroredControlSections();
  ComputeGeometry(placed.get(), k);
  ComputeGeometry(mirrored.get(), k);
}

// ---- the two global sets ---------------------------------------------------

int APF_CreateControlSectionSets(plat::Window* owner, int n) {
  InstalledSets& g = Installed();
  {
    // The old sets go before the new ones are built, so a failure leaves none installed. The lock
    // is released in between, since creation can open a message box and other threads need the
    // lock to share the sets.
    std::lock_guard guard(g.lock);
    g.exist = 0;
    g.placed.reset();
    g.mirrored.reset();
  }
  int ok = 0;
  std::shared_ptr<ControlSectionSet> placed(APF_CreateSectionSet(owner, n, &ok));
  std::shared_ptr<ControlSectionSet> mirrored;
  // If this second creation fails, the local pointer to the first set frees it on return.
  if (ok == 1) mirrored.reset(APF_CreateSectionSet(owner, n, &ok));
  if (ok != 1) {
    App_MessageBox(owner, "Error creating Pass/Fail data structure.", "ERROR!", 0);
    return 0;
  }
  std::lock_guard guard(g.lock);
  g.placed = std::move(placed);
  g.mirrored = std::move(mirrored);
  g.exist = 1;
  return 1;
}

int APF_HaveControlSectionSets() {
  InstalledSets& g = Installed();
  std::lock_guard guard(g.lock);
  return g.exist;
}

void APF_SetSectionSetsExist(int exist) {
  InstalledSets& g = Installed();
  std::lock_guard guard(g.lock);
  g.exist = exist;
}

void APF_SetControlSections(ControlSectionSet* set) {
  InstalledSets& g = Installed();
  std::lock_guard guard(g.lock);
  // Installing the set already held must do nothing: reset with the same pointer would delete the
  // set and leave the holder pointing at freed memory.
  if (set != g.placed.get()) g.placed.reset(set);
}

void APF_SetMirroredControlSections(ControlSectionSet* set) {
  InstalledSets& g = Installed();
  std::lock_guard guard(g.lock);
  if (set != g.mirrored.get()) g.mirrored.reset(set);
}

std::shared_ptr<ControlSectionSet> APF_ShareControlSections() {
  InstalledSets& g = Installed();
  std::lock_guard guard(g.lock);
  return g.exist == 1 ? g.placed : nullptr;
}

std::shared_ptr<ControlSectionSet> APF_ShareMirroredControlSections() {
  InstalledSets& g = Installed();
  std::lock_guard guard(g.lock);
  return g.exist == 1 ? g.mirrored : nullptr;
}

// The temporary reference ends with this statement, so the raw pointer does not keep the set
// alive; it is valid only until the set is replaced or released.
ControlSectionSet* APF_GetControlSections() { return APF_ShareControlSections().get(); }
ControlSectionSet* APF_GetMirroredControlSections() { return APF_ShareMirroredControlSections().get(); }

void APF_ReleaseControlSectionSets() {
  InstalledSets& g = Installed();
  std::lock_guard guard(g.lock);
  // A drawing pass that still holds a reference keeps its set until it lets go; only the installed
  // references end here.
  g.placed.reset();
  g.mirrored.reset();
  g.exist = 0;
}

// ---- requests and the series of image buffers -----------------------------

void APF_RequestControlSectionEvaluation() { gEvaluationRequested.store(1); }
int APF_IsControlSectionEvaluationRequested() { return gEvaluationRequested.load(); }
void APF_ClearControlSectionEvaluationRequest() { gEvaluationRequested.store(0); }
void APF_SetMultiBufferMode(int on) { gSeries.multiBuffer.store(on); }
void APF_SetFirstBufferFlag(int first) { gSeries.first.store(first); }
void APF_SetLastBufferFlag(int last) { gSeries.last.store(last); }
void APF_SetCurrentImageBuffer(int number) { gSeries.currentBuffer.store(number); }
void APF_SetBufferSeriesDone(int done) { gSeries.done.store(done); }
int APF_GetCurrentImageBuffer() { return gSeries.currentBuffer.load(); }
int APF_IsBufferSeriesDone() { return gSeries.done.load(); }

// A multi-buffer flag left at 1 has no effect once the program stops running.
int APF_IsMultiBufferRun() { return ProgramRunning() && gSeries.multiBuffer.load() == 1 ? 1 : 0; }
// Outside a series this and the next query both return 1, so a single image counts as first and
// last. In a series, a middle buffer with both flags 0 gives 0 for both.
int APF_IsFirstBufferOrSingle() { return APF_IsMultiBufferRun() == 1 && gSeries.first.load() != 1 ? 0 : 1; }
int APF_IsLastBufferOrSingle() { return APF_IsMultiBufferRun() == 1 && gSeries.last.load() != 1 ? 0 : 1; }

}  // namespace app
