// Screw-thread profile analysis. Both orientations share one body: a point
// is described by its radial coordinate (across the thread axis) and its
// axial coordinate (along it), and each edge has an outward sign.
#include "measure/thread_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

namespace app {
namespace {

// Reduces a thread silhouette to two edge profiles and derives crests, roots, average pitch,
// matched features and pitch lines from them. Frame maps scan line indices and radial positions to
// image points, so the later steps need not know the orientation. The steps pass their results on
// through the ThreadProfileVariant that ThreadProfile_Create allocates. Feature and match counts
// are added to, not reset, so a new analysis has to begin with Create. Each step must get the
// rectangle that Create got, because profile indices count from its first scan line.
struct Frame {
  bool horizontal;  // axis along y, radial coordinate x
  int axialLow;     // first scan line
  int n;            // scan lines
  float middle;     // radial middle line of the rectangle
  int border[2];    // radial border on each edge's side

  Frame(ROI roi, bool h)
      : horizontal(h),
        axialLow(h ? roi.bottom : roi.left),
        n(h ? roi.top - roi.bottom : roi.right - roi.left),
        middle(h ? static_cast<float>(roi.left + roi.right) / 2.0f : static_cast<float>(roi.top + roi.bottom) / 2.0f),
        border{h ? roi.left : roi.top, h ? roi.right : roi.bottom} {
    // An inverted rectangle gets no scan lines; a negative count would turn into a huge list size
    // in ThreadProfile_Create.
    if (n < 0) n = 0;
  }
  NXR_POINT_2Df At(float radial, float axial) const {
    return horizontal ? NXR_POINT_2Df{radial, axial} : NXR_POINT_2Df{axial, radial};
  }
  float Radial(NXR_POINT_2Df p) const { return horizontal ? p.x : p.y; }
  float Axial(NXR_POINT_2Df p) const { return horizontal ? p.y : p.x; }
  // +1 when outward on the edge means increasing radial coordinate.
  float Out(int edge) const { return (edge == 0) == horizontal ? -1.0f : 1.0f; }
  float AxialOf(int index) const { return static_cast<float>(axialLow + index); }
};

// The fields of one edge inside a variant.
struct Edge {
  // The pointers lead into the variant and own nothing, so an Edge must not outlive it, and
  // writing through them changes the variant itself.
  std::vector<float>* profile;
  std::vector<std::int32_t>* crests;
  std::vector<std::int32_t>* roots;
  std::int32_t* crestCount;
  std::int32_t* rootCount;
  std::int32_t* startsWithRoot;
  NXR_POINT_2Df* outer;
  NXR_POINT_2Df* inner;
};

Edge EdgeOf(ThreadProfileVariant* v, int e) {
  if (e == 0)
    return {&v->edge1Profile, &v->edge1Crests, &v->edge1Roots, &v->edge1CrestCount,
            &v->edge1RootCount, &v->edge1StartsWithRoot, &v->edge1Outer, &v->edge1Inner};
  return {&v->edge2Profile, &v->edge2Crests, &v->edge2Roots, &v->edge2CrestCount,
          &v->edge2RootCount, &v->edge2StartsWithRoot, &v->edge2Outer, &v->edge2Inner};
}

// List entry k, or 0 (the first scan line) beyond the list's count.
int Entry(const std::vector<std::int32_t>& list, int count, int k) {
  // The lists are allocated longer than their count, so the count is the real limit and the size a
  // second guard.
  return k >= 0 && k < count && static_cast<size_t>(k) < list.size() ? list[k] : 0;
}

// Outside the profile the result is -1, the same mark as a scan line without an edge.
float ProfileAt(const std::vector<float>& profile, int index) {
  return index >= 0 && static_cast<size_t>(index) < profile.size() ? profile[index] : -1.0f;
}

// Polarity 0 is used for going from the dark part to the bright background, 1 for the opposite
// way.
bool Search(ImageBuffer* image, NXR_POINT_2Df from, NXR_POINT_2Df to, int polarity, float threshold,
            NXR_POINT_2Df* found) {
  int status = 0;
  float position = 0;
  const NXR_POINT_2Df p =
      NXR_MeasurementGetEdgePointAlongLineSegment(image, from, to, polarity, threshold, 1, &position, 1, 0.0f, &status);
  // *found stays untouched on failure, so callers set their own "not found" value beforehand.
  if (status != 0) return false;
  *found = p;
  return true;
}

// ---- building the profiles --------------------------------------------------

struct EdgeRun {
  float out;             // outward sign of the edge
  float direction;       // +1 moving outward, -1 inward
  bool started = false;  // a first reversal was seen
  // The extremes as they stood at the latest reversal after the first, kept to undo a last run
  // that the rectangle cuts off.
  NXR_POINT_2Df savedOuter, savedInner;
};

// Walks the scan lines once, storing the edge position of each and tracking whether the edge is
// moving outward or inward. The outermost and innermost points are collected on the way, and the
// direction decides which of them may count.
void BuildEdge(ImageBuffer* image, const Frame& f, ThreadProfileVariant* v, int e, float threshold) {
  Edge edge = EdgeOf(v, e);
  EdgeRun run{f.Out(e), e == 0 ? -1.0f : 1.0f, false, *edge.outer, *edge.inner};
  const float out = run.out;
  auto further = [out](float a, float b) { return out * (a - b) > 0; };  // a strictly further out than b
  std::vector<float>& prof = *edge.profile;
  const float border = static_cast<float>(f.border[e]);
  NXR_POINT_2Df previous{};
  for (int i = 0; i < f.n; ++i) {
    const float axial = f.AxialOf(i);
    NXR_POINT_2Df p = f.At(-1.0f, axial), q = f.At(-1.0f, axial);
    // From the dark part outward, and from the background inward.
    if (!Search(image, f.At(f.middle, axial), f.At(border, axial), 0, threshold, &p)) p = f.At(-1.0f, axial);
    if (!Search(image, f.At(border, axial), f.At(f.middle, axial), 1, threshold, &q)) q = f.At(-1.0f, axial);
    // The first scan line has no predecessor, so it is compared with its own outward result, which
    // then wins.
    const NXR_POINT_2Df r = i == 0 ? p : previous;
    const float rp = f.Radial(p), rq = f.Radial(q), rr = f.Radial(r);
    // If the two searches differ by more than 10, the one nearer to the previous scan line wins,
    // and a tie goes to the inward search. With 200 before, p at 180 and q at 202, the distances
    // are 20 and 2, so q is taken. Otherwise p is kept.
    const NXR_POINT_2Df accepted =
        std::fabs(rp - rq) > 10.0f && std::fabs(rr - rp) >= std::fabs(rr - rq) ? q : p;
    const float a = f.Radial(accepted);
    if (a >= 0) {
      // The second scan line sets the starting direction. Without movement each edge keeps its
      // initial one: inward for edge 1, outward for edge 2.
      if (i == 1) {
        if (e == 0) run.direction = further(a, rr) ? 1.0f : -1.0f;
        else run.direction = further(rr, a) ? -1.0f : 1.0f;
      }
      if (i >= (run.started ? 3 : 2)) {
        const float z1 = prof[i - 1], z2 = prof[i - 2];
        if (z1 >= 0 && z2 >= 0) {
          // A reversal takes two successive steps against the current direction, so jitter of a
          // single scan line does not count. Moving outward with a positive sign, 50, 49, 48 is a
          // reversal, while 50, 49, 49 is not.
          const bool reversal = run.direction > 0 ? further(z2, z1) && further(z1, a) : further(z1, z2) && further(a, z1);
          if (reversal) {
            // Nothing is saved at the first reversal, because the run before it began outside the
            // rectangle and may lack its true extreme.
            if (run.started) {
              run.savedOuter = *edge.outer;
              run.savedInner = *edge.inner;
            }
            run.direction = -run.direction;
            run.started = true;
          }
        }
      }
      if (i >= 1) {
        const bool outward = run.direction > 0;
        // Until the first reversal just the extreme that the edge is moving towards may change;
        // afterwards both may.
        if ((outward || run.started) && further(a, f.Radial(*edge.outer))) *edge.outer = accepted;
        if ((!outward || run.started) && further(f.Radial(*edge.inner), a)) *edge.inner = accepted;
      }
    }
    // A missing edge is stored too, as -1, so that index and scan line stay in step.
    prof[i] = a;
    previous = accepted;
  }
  // A run the rectangle cuts off does not count.
  if (run.direction > 0) *edge.outer = run.savedOuter;
  else *edge.inner = run.savedInner;
}

// ---- crests and roots ---------------------------------------------------------

// An edge's crest and root levels: 30 % of its amplitude in from its
// outermost and innermost points.
struct Levels {
  // Multiplying by the outward sign o makes "greater" mean "further out" on either edge. The two
  // level tests do not check for -1, so callers must skip missing points first.
  float o, crestLine, rootLine;
  bool InCrest(float x) const { return o * x >= o * crestLine; }
  bool InRoot(float x) const { return o * x <= o * rootLine; }
  // On a flank: found, and between the two levels.
  bool Flank(float x) const { return x >= 0 && !InCrest(x) && !InRoot(x); }
};

Levels LevelsOf(const Frame& f, ThreadProfileVariant* v, int e) {
  Edge edge = EdgeOf(v, e);
  const float o = f.Out(e);
  const float outer = f.Radial(*edge.outer), inner = f.Radial(*edge.inner);
  const float a = o * (outer - inner);
  // With outer 200, inner 100 and sign +1, the amplitude is 100, crests start at 170 and roots at
  // 130. With outer 100, inner 200 and sign -1 the levels are 130 and 170.
  return {o, outer - o * 0.3f * a, inner + o * 0.3f * a};
}

// The first scan line where the edge lies on a flank; 0 for an edge whose
// flanks fall between two scan lines.
int FirstFlank(const std::vector<float>& prof, const Levels& l) {
  const int n = static_cast<int>(prof.size());
  for (int i = 0; i < n; ++i)
    if (l.Flank(prof[i])) return i;
  return 0;
}

// Crests and roots from scan line `start` on, a flank: a run the
// rectangle's start cuts is not counted, nor one still open at its end.
bool LocateEdge(ThreadProfileVariant* v, int e, const Levels& l, int start) {
  Edge edge = EdgeOf(v, e);
  const std::vector<float>& prof = *edge.profile;
  const float o = l.o;
  const int n = static_cast<int>(prof.size());
  // At most one run is open at a time and -1 means none. Crests and roots are therefore recorded
  // alternately, which Flank relies on.
  int crestBest = -1, rootBest = -1;  // open runs
  for (int i = start; i < n; ++i) {
    const float x = prof[i];
    // A gap in the edge neither closes a run nor counts as a feature.
    if (x < 0) continue;
    if (l.InCrest(x)) {
      // A root is recorded once the edge reaches the crest level, not when it merely returns to
      // the flank. With levels 170 and 130, the profile 150, 175, 180, 160, 125, 120, 140, 172
      // gives crest 2 and root 5; the crest open at the end is dropped.
      if (rootBest >= 0) (*edge.roots)[(*edge.rootCount)++] = rootBest;
      rootBest = -1;
      // The strict comparison keeps the first of several equally high points on a flat crest.
      if (crestBest < 0 || o * x > o * prof[crestBest]) crestBest = i;
    } else if (l.InRoot(x)) {
      if (crestBest >= 0) (*edge.crests)[(*edge.crestCount)++] = crestBest;
      crestBest = -1;
      if (rootBest < 0 || o * x < o * prof[rootBest]) rootBest = i;
    }
  }
  return *edge.crestCount >= 1 && *edge.rootCount >= 1;
}

// ---- average pitch --------------------------------------------------------------

// Flank points at mid height between each crest and the root of the same
// list position; (-1, -1) where no edge was met. A crest whose root the
// rectangle's end cut off has no flank of its own to give.
bool MidFlankPoints(ImageBuffer* image, const Frame& f, ThreadProfileVariant* v, int e, float threshold,
                    std::vector<NXR_POINT_2Df>* points) {
  Edge edge = EdgeOf(v, e);
  const int crests = *edge.crestCount, roots = *edge.rootCount;
  const int pairs = std::min(crests, roots);
  try {
    points->assign(static_cast<size_t>(pairs), NXR_POINT_2Df{-1, -1});
  } catch (const std::bad_alloc&) {
    return false;
  }
  // One height serves all pairs: halfway between the first root and the first crest, so 150 for
  // 100 and 200. A common height is what makes the distances between successive points comparable.
  const float c = (ProfileAt(*edge.profile, Entry(*edge.roots, roots, 0)) +
                   ProfileAt(*edge.profile, Entry(*edge.crests, crests, 0))) /
                  2.0f;
  for (int k = 0; k < pairs; ++k) {
    NXR_POINT_2Df p{};
    // At this height the crest's scan line lies in the dark part and the root's in the background,
    // so the search crosses the flank from dark to bright.
    if (Search(image, f.At(c, f.AxialOf(Entry(*edge.crests, crests, k))),
               f.At(c, f.AxialOf(Entry(*edge.roots, roots, k))), 0, threshold, &p))
      (*points)[k] = p;
  }
  return true;
}

// ---- pitch diameter ----------------------------------------------------------------

// Flank j of an edge as (crest index, root index) in axial order.
void Flank(const Edge& edge, int j, int* crest, int* root) {
  // Neighbouring flanks share a crest or a root. For an edge that starts with a crest, flanks 0, 1
  // and 2 are (crest 0, root 0), (crest 1, root 0) and (crest 1, root 1); one that starts with a
  // root has (crest 0, root 1) as flank 1.
  const int h = j / 2;
  int c = h, r = h;
  if (j % 2) {
    if (*edge.startsWithRoot) r = h + 1;
    else c = h + 1;
  }
  *crest = Entry(*edge.crests, *edge.crestCount, c);
  *root = Entry(*edge.roots, *edge.rootCount, r);
}

bool SlopeIntercept(NXR_POINT_2Df a, NXR_POINT_2Df b, float* m, float* c) {
  int st = 0;
  const NormalFormLine line = NXR_MeasurementComputeParamsOfLineThroughTwoPoints1(a, b, &st);
  if (st != 0) return false;
  NXR_MeasurementTranformNormalRepresentationOfLineToSlopeInterceptForm(line, m, c);
  // A line parallel to the y axis has no finite slope and must not reach the crossing formulas.
  return std::isfinite(*m) && std::isfinite(*c);
}

// For each record, moves from the innermost towards the outermost point and looks for the height
// where three successive flanks are equally spaced. Whole steps find the interval, and straight
// lines through the flank points then give the exact height. The order of the flanks comes from
// the start flags set by ThreadProfile_MatchCrestsAndRoots.
void PitchLinesOfEdge(ImageBuffer* image, const Frame& f, ThreadProfileVariant* v, int e, float threshold) {
  Edge edge = EdgeOf(v, e);
  const float o = f.Out(e);
  const int from = static_cast<int>(f.Radial(*edge.inner));
  // Vertical threads stop two rows short of the outer extreme.
  const int to = static_cast<int>(f.Radial(*edge.outer)) - (f.horizontal ? 0 : static_cast<int>(2 * o));
  const int step = o > 0 ? 1 : -1;
  // Both ends are included: 100 to 180 outward gives 81 positions, and so does 200 to 120 with
  // sign -1. A count of zero or less skips the search and leaves the records invalid.
  const int positions = (to - from) * step + 1;
  for (size_t rec = 0; rec < v->pitchDiameterRecords.size(); ++rec) {
    int crest[3], root[3];
    for (int j = 0; j < 3; ++j) Flank(edge, static_cast<int>(rec) + j, &crest[j], &root[j]);
    bool havePrevious = false;
    NXR_POINT_2Df prev[3]{};
    float prevD = 0;
    for (int k = 0; k < positions; ++k) {
      const float s = static_cast<float>(from + k * step);
      NXR_POINT_2Df cur[3];
      bool all = true;
      for (int j = 0; j < 3 && all; ++j)
        all = Search(image, f.At(s, f.AxialOf(crest[j])), f.At(s, f.AxialOf(root[j])), 0, threshold, &cur[j]);
      // The last complete position stays in prev, so the flank lines may span a gap.
      if (!all) continue;
      // The first gap minus the second: axial positions 10, 22 and 30 give 44 - 40 = 4, that is 12
      // against 8. Zero means equal spacing, so a change of sign encloses the pitch line.
      const float d = 2 * f.Axial(cur[1]) - f.Axial(cur[0]) - f.Axial(cur[2]);
      if (k > 0 && havePrevious && ((prevD >= 0 && d <= 0) || (prevD <= 0 && d >= 0))) {
        float m[3], b[3];
        bool ok = true;
        for (int j = 0; j < 3 && ok; ++j) ok = SlopeIntercept(prev[j], cur[j], &m[j], &b[j]);
        PitchDiameterRecord& r = v->pitchDiameterRecords[rec];
        float crossing = 0;
        NXR_POINT_2Df first{}, third{};
        if (ok && f.horizontal) {
          // Solves 2 * y1 = y0 + y2 for x, each flank being y = m * x + b. Slopes 1, -1, 1 and
          // intercepts 0, 20, 20 give -20 / -4 = 5, where the flanks lie at 5, 15 and 25.
          crossing = (b[0] + b[2] - 2 * b[1]) / (2 * m[1] - m[0] - m[2]);
          first = {crossing, m[0] * crossing + b[0]};
          third = {crossing, m[2] * crossing + b[2]};
        } else if (ok) {
          // The same condition with the axes exchanged: the axial position is (y - b) / m, and the
          // equation is solved for y.
          crossing = (2 * b[1] / m[1] - b[0] / m[0] - b[2] / m[2]) / (2 / m[1] - 1 / m[0] - 1 / m[2]);
          first = {(crossing - b[0]) / m[0], crossing};
          third = {(crossing - b[2]) / m[2], crossing};
        }
        // Parallel or axis-parallel flank lines give no crossing.
        ok = ok && std::isfinite(crossing) && std::isfinite(first.x) && std::isfinite(first.y) &&
             std::isfinite(third.x) && std::isfinite(third.y);
        if (ok) {
          (e == 0 ? r.edge1Valid : r.edge2Valid) = 1;
          (e == 0 ? r.edge1Crossing : r.edge2Crossing) = crossing;
          (e == 0 ? r.edge1FirstFlankPoint : r.edge2FirstFlankPoint) = first;
          (e == 0 ? r.edge1ThirdFlankPoint : r.edge2ThirdFlankPoint) = third;
        }
        // The first change of sign settles the record, even if its lines gave no usable crossing.
        break;
      }
      for (int j = 0; j < 3; ++j) prev[j] = cur[j];
      prevD = d;
      havePrevious = true;
    }
  }
}

}  // namespace

ThreadProfileVariant* ThreadProfile_Variant(ThreadProfile* p) {
  if (!p) return nullptr;
  return p->orientation ? p->horizontal.get() : p->vertical.get();
}
const ThreadProfileVariant* ThreadProfile_Variant(const ThreadProfile* p) {
  if (!p) return nullptr;
  return p->orientation ? p->horizontal.get() : p->vertical.get();
}

int ThreadProfile_Create(ThreadProfile* p, ROI roi, int orientation) {
  if (!p) return 0;
  // Drops the variants of both orientations, so no counts or extremes of an earlier analysis
  // survive.
  ThreadProfile_Destroy(p);
  p->orientation = orientation;
  const Frame f(roi, orientation != 0);
  std::unique_ptr<ThreadProfileVariant> v(new (std::nothrow) ThreadProfileVariant);
  if (!v) return 0;
  const float lo = f.AxialOf(0);
  const auto b0 = static_cast<float>(f.border[0]), b1 = static_cast<float>(f.border[1]);
  // Each outer point starts on the opposite border and each inner point on the edge's own border,
  // so that the first valid candidate replaces it.
  v->edge1Outer = f.At(b1, lo);
  v->edge1Inner = f.At(b0, lo);
  v->edge2Outer = f.At(b0, lo);
  v->edge2Inner = f.At(b1, lo);
  const size_t n = static_cast<size_t>(f.n);
  bool ok = true;
  try {
    v->edge1Profile.assign(n, 0.0f);
    v->edge2Profile.assign(n, 0.0f);
    // An edge cannot have more crests or roots than scan lines, so LocateEdge can write by index
    // without growing the lists.
    v->edge1Crests.assign(n, 0);
    v->edge1Roots.assign(n, 0);
    v->edge2Crests.assign(n, 0);
    v->edge2Roots.assign(n, 0);
  } catch (const std::bad_alloc&) {
    // The variant is still stored with whatever lists it got, so callers must heed the result.
    ok = false;
  }
  (orientation ? p->horizontal : p->vertical) = std::move(v);
  return ok ? 1 : 0;
}

int ThreadProfile_BuildProfiles(ImageBuffer* image, ThreadProfile* p, ROI roi, float threshold) {
  ThreadProfileVariant* v = ThreadProfile_Variant(p);
  if (!v) return 0;
  const Frame f(roi, p->orientation != 0);
  // BuildEdge writes by index, so a rectangle with more scan lines than Create allocated is
  // refused.
  if (v->edge1Profile.size() < static_cast<size_t>(f.n) || v->edge2Profile.size() < static_cast<size_t>(f.n)) return 0;
  BuildEdge(image, f, v, 0, threshold);
  BuildEdge(image, f, v, 1, threshold);
  return 1;
}

int ThreadProfile_LocateCrestsAndRoots(ThreadProfile* p, ROI roi) {
  ThreadProfileVariant* v = ThreadProfile_Variant(p);
  if (!v) return 0;
  const Frame f(roi, p->orientation != 0);
  const float a1 = f.Out(0) * (f.Radial(v->edge1Outer) - f.Radial(v->edge1Inner));
  const float a2 = f.Out(1) * (f.Radial(v->edge2Outer) - f.Radial(v->edge2Inner));
  // Written as a negated comparison so that NaN is refused as well.
  if (!(a1 > 0) || !(a2 > 0)) return 0;
  const Levels l1 = LevelsOf(f, v, 0), l2 = LevelsOf(f, v, 1);
  // Both edges start counting on the same flank, the first where both lie
  // on it: where the rectangle's start cuts a crest or root, a fraction of
  // a pixel must not let one edge count it and the other not, or the two
  // lists would pair features a flank apart.
  const size_t n = std::min(v->edge1Profile.size(), v->edge2Profile.size());
  int start1 = FirstFlank(v->edge1Profile, l1), start2 = FirstFlank(v->edge2Profile, l2);
  for (size_t i = 0; i < n; ++i)
    if (l1.Flank(v->edge1Profile[i]) && l2.Flank(v->edge2Profile[i])) {
      start1 = start2 = static_cast<int>(i);
      break;
    }
  if (!LocateEdge(v, 0, l1, start1)) return 0;
  return LocateEdge(v, 1, l2, start2) ? 1 : 0;
}

int ThreadProfile_ComputeAveragePitch(ImageBuffer* image, ThreadProfile* p, ROI roi, float threshold, int* status) {
  int dummy = 0;
  int& st = status ? *status : dummy;
  st = kThreadOk;
  ThreadProfileVariant* v = ThreadProfile_Variant(p);
  if (!v) {
    st = kThreadNoVariant;
    return 0;
  }
  // Two crests and two roots per edge give two mid-flank points, the fewest that yield a distance.
  if (v->edge1CrestCount < 2 || v->edge1RootCount < 2 || v->edge2CrestCount < 2 || v->edge2RootCount < 2) {
    st = kThreadTooFewFeatures;
    return 0;
  }
  const Frame f(roi, p->orientation != 0);
  double sum = 0;
  int count = 0;
  for (int e = 0; e < 2; ++e) {
    std::vector<NXR_POINT_2Df> points;
    if (!MidFlankPoints(image, f, v, e, threshold, &points)) {
      st = kThreadOutOfMemory;
      return 0;
    }
    auto missing = [](NXR_POINT_2Df q) { return q.x <= 0 && q.y <= 0; };
    for (size_t k = 0; k + 1 < points.size(); ++k) {
      // A missing point removes both distances it belongs to: with point 1 of 0 to 3 missing, just
      // the one from 2 to 3 counts.
      if (missing(points[k]) || missing(points[k + 1])) continue;
      int s = 0;
      sum += NXR_MeasurementPointToPointDistance(image, points[k], points[k + 1], &s);
      ++count;
    }
  }
  // The status stays kThreadOk here and the pitch is not written; its initial -1 makes the
  // matching step refuse.
  if (count == 0) return 0;
  v->averagePitch = static_cast<float>(sum / count);
  return 1;
}

int ThreadProfile_MatchCrestsAndRoots(ImageBuffer* image, ThreadProfile* p) {
  ThreadProfileVariant* v = ThreadProfile_Variant(p);
  if (!v || !(v->averagePitch > 0)) return 0;
  v->edge1StartsWithRoot = Entry(v->edge1Roots, v->edge1RootCount, 0) < Entry(v->edge1Crests, v->edge1CrestCount, 0);
  v->edge2StartsWithRoot = Entry(v->edge2Roots, v->edge2RootCount, 0) < Entry(v->edge2Crests, v->edge2CrestCount, 0);
  int st = 0;
  // Feature positions are scan line indices, so half the pitch has to be converted to pixels
  // before it is compared with them. A pitch of 40 pixels allows a difference of 20.
  const float t = NXR_MeasurementTransformLinearDistanceFromCurrentUnitsToPixels(image, v->averagePitch / 2.0f, &st);
  struct Pairing {
    const std::vector<std::int32_t>* a;
    int countA;
    const std::vector<std::int32_t>* b;
    int countB;
  };
  const Pairing crest{&v->edge2Crests, v->edge2CrestCount, &v->edge1Crests, v->edge1CrestCount};
  const Pairing root{&v->edge2Roots, v->edge2RootCount, &v->edge1Roots, v->edge1RootCount};
  const Pairing crestRoot{&v->edge2Crests, v->edge2CrestCount, &v->edge1Roots, v->edge1RootCount};
  const Pairing rootCrest{&v->edge2Roots, v->edge2RootCount, &v->edge1Crests, v->edge1CrestCount};
  Pairing pair[2];
  // The start flags choose the lists so that pair[0] joins the first feature of both edges and
  // pair[1] the second, whether crest or root. Entry k of pair[w] is thus feature 2k + w in axial
  // order on either edge.
  const bool r1 = v->edge1StartsWithRoot, r2 = v->edge2StartsWithRoot;
  if (r1 && !r2) pair[0] = crestRoot, pair[1] = rootCrest;
  else if (r1 && r2) pair[0] = root, pair[1] = crest;
  else if (!r1 && r2) pair[0] = rootCrest, pair[1] = crestRoot;
  else pair[0] = crest, pair[1] = root;
  bool active[2] = {true, true};
  for (int k = 0; active[0] || active[1]; ++k) {
    for (int w = 0; w < 2; ++w) {
      if (!active[w]) continue;
      const Pairing& q = pair[w];
      if (k >= q.countA || k >= q.countB) {
        active[w] = false;
        continue;
      }
      if (std::abs((*q.a)[k] - (*q.b)[k]) <= t) {
        ++v->matchedCount;
        // Once the other pairing has run out, this one may add one more match and then stops.
        // Pairs that lie too far apart are passed over without ending the pairing.
        if (!active[1 - w]) active[w] = false;
      }
    }
  }
  return v->matchedCount >= 1 ? 1 : 0;
}

int ThreadProfile_ComputePitchDiameter(ImageBuffer* image, ThreadProfile* p, ROI roi, float threshold, int* status) {
  int dummy = 0;
  int& st = status ? *status : dummy;
  st = kThreadOk;
  ThreadProfileVariant* v = ThreadProfile_Variant(p);
  if (!v) {
    st = kThreadNoVariant;
    return 0;
  }
  if (v->matchedCount <= 1) {
    st = kThreadTooFewFeatures;
    return 0;
  }
  try {
    // Five matched features give four records, created with both valid flags 0, so a record
    // without a crossing stays invalid.
    v->pitchDiameterRecords.assign(static_cast<size_t>(v->matchedCount - 1), PitchDiameterRecord{});
  } catch (const std::bad_alloc&) {
    st = kThreadOutOfMemory;
    return 0;
  }
  const Frame f(roi, p->orientation != 0);
  PitchLinesOfEdge(image, f, v, 0, threshold);
  for (PitchDiameterRecord& r : v->pitchDiameterRecords) r.edge2Valid = 0;
  PitchLinesOfEdge(image, f, v, 1, threshold);
  return 1;
}

// Frees both variants but keeps the orientation; calling it again has no further effect.
void ThreadProfile_Destroy(ThreadProfile* p) {
  if (!p) return;
  p->horizontal.reset();
  p->vertical.reset();
}

}  // namespace app
