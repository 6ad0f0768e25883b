// Drawing the shown CAD drawing into an image: the overlay drawing with the
// auto pass/fail hooks around it, the drawer of every entity kind, the
// visibility test, the entity setup's highlight and the centre-of-rotation
// marker.
#include "cad/cad_render.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "acquisition/acquisition.h"
#include "cad/cad_layout.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "cad/live_image_overlay.h"
#include "cad/pass_fail_hooks.h"
#include "drawing/control_sections.h"
#include "drawing/entity_types.h"
#include "drawing/settings.h"
#include "motion/motion_control.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "platform/clock.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace app {
namespace {

// Draws a CAD drawing into an image buffer. DXFOverlay_DrawOverlay admits one drawing at a time,
// waits for competing work, takes the drawing lock and sets up the mapping; DrawShown then
// evaluates pass/fail, runs the kind drawers in the order of kKinds and puts the results on top.
// The geometric drawers share the Drawer class for settings, visibility and pens, while the text
// drawers work through a CadTextCanvas. The mapping has to be set before a kind drawer runs, since
// the drawers read its scale. Functions report 0 for success, and a remaining non-zero result
// stops the drawing steps that follow.
constexpr double kTiny = 1e-10;
constexpr double kRadiansPerDegree = 0.017453292519943278;
// Far outside any image and well inside float and int; the image library
// holds its coordinates within the same bound.
constexpr double kFarAway = 268435456.0;
// The tallest text the font engine is asked for, in pixels.
constexpr int kTallestText = 32767;
// How long a drawing waits for the CAD Navigator's thumbnail, a frame grab
// or a preparation before it gives up without drawing, as when another
// drawing runs.
constexpr std::uint64_t kWaitDeadlineMs = 5000;

std::atomic<int> gBusy{0};
// A request stays pending until a pass/fail drawing is due to answer it. In a run over several
// buffers it therefore survives until the last one.
std::atomic<int> gOutputRequest{0};
double RegisteredMargin() { return DXFOverlay_PassFailEntities().toleranceMarginPixels(); }
std::atomic<double (*)()> gMarginSource{&RegisteredMargin};
// In pixels. Each Drawer refreshes it for its thread, and DXFOverlay_IsBoxVisible reads the same
// value, so on a thread where no Drawer has been made yet the margin is 0.
thread_local double tMargin = 0;
// Kept per thread, so a hook called from within a drawing learns whether that very pass outputs
// its results, whatever other threads do.
thread_local int tOutputNow = 0;

// NaN passes through std::clamp unchanged, so it is tested first and sent far outside the image.
// For ToPixel this is essential, because converting NaN or an oversized double to int is
// undefined. A coordinate of 1e12 becomes 268435456.
float ToFloat(double v) { return static_cast<float>(std::isnan(v) ? kFarAway : std::clamp(v, -kFarAway, kFarAway)); }
int ToPixel(double v) { return static_cast<int>(std::isnan(v) ? kFarAway : std::clamp(v, -kFarAway, kFarAway)); }
// Font fields from numbers in the file: clamped into int32 before truncation.
std::int32_t ToInt32(double v) {
  // A height that is not a number becomes 0 and is then skipped by Drawable.
  if (std::isnan(v)) return 0;
  return static_cast<std::int32_t>(std::clamp(v, double(std::numeric_limits<std::int32_t>::min()),
                                              double(std::numeric_limits<std::int32_t>::max())));
}
RgbColor ToRgb(CadRgb c) { return RgbColor{c.r, c.g, c.b}; }

// What every drawer reads of the settings, once per drawer.
struct Look {
  std::int32_t lineWidth = 1;
  std::int32_t lineStyle = 0;
  CadRgb color;
  bool cadColors = false, cadLineStyles = false, fastDraw = false;
  float rotation = 0;  // the overlay's, degrees
};
// Options count as on only when they hold exactly 1. Reading them once into a snapshot keeps a
// setting changed meanwhile from giving the entities of one kind two different looks.
Look ReadLook() {
  const LiveImageOverlaySettings live = LiveImageOverlay_GetSettings();
  Look look;
  look.lineWidth = live.lineWidth;
  look.lineStyle = live.lineStyle;
  look.color = live.lineColor;
  look.cadColors = live.cadColors == 1;
  look.cadLineStyles = live.cadLineStyles == 1;
  look.fastDraw = DXFOverlay_GetOverlaySettings().fastDraw == 1;
  look.rotation = DXFOverlay_GetPlacement().rotation;
  return look;
}

// The pen of an entity outside the entity setup: its own colour and style
// where the options take them from the file.
LineParameters EntityPen(const Look& look, const CadAppearance& a) {
  // Both conditions are needed: with CAD colours on, an entity whose file gave no colour still
  // takes the overlay's. The line width comes from the settings in either case.
  const CadRgb colour = look.cadColors && a.colorGiven == 1 ? a.color : look.color;
  const int style = look.cadLineStyles && a.linetypeGiven == 1 ? a.lineStyle : look.lineStyle;
  return LineParameters{look.lineWidth, style, ToRgb(colour)};
}

// Either scale below 1e-10 pixels per unit (or not a number).
bool ScaleDegenerate() {
  double g[2];
  DXFOverlay_GetDrawingScale(g);
  // Written as a negated >= because comparisons with NaN are false, so a scale that is not a
  // number counts as degenerate too. A negative scale such as -2 passes, as its size is what
  // counts.
  return !(std::fabs(g[0]) >= kTiny) || !(std::fabs(g[1]) >= kTiny);
}
// (gx + gy) / 2, or 1 for a degenerate scale when the kind falls back.
double MeanScale(bool fallback) {
  if (fallback && ScaleDegenerate()) return 1.0;
  double g[2];
  DXFOverlay_GetDrawingScale(g);
  // One factor for lengths that have no direction, such as a radius. With scales of 2.0 and 2.2 it
  // is 2.1, so a radius of 10 units becomes 21 pixels.
  return (g[0] + g[1]) / 2;
}

// A failed query gives 0. With a side of 0 no point passes Drawer::Inside, so fast draw then drops
// each piece it tests.
int ImageSide(ImageBuffer* image, bool width) {
  int status = 0;
  const int side = width ? NXR_GetImageWidth(image, &status) : NXR_GetImageHeight(image, &status);
  return status == 0 ? side : 0;
}

// All four corners beyond one side of the image widened by the margin.
bool BoxOutside(const CadDrawing* d, const CadBox& box, int width, int height, double margin, const float* axes) {
  // All four corners are mapped, not just the minimum and maximum, since a rotated overlay can put
  // any of them outermost.
  double c[4][2] = {{box.minX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}, {box.maxX, box.minY}};
  // The box is rejected only if all corners lie beyond the same side. With a width of 640 and a
  // margin of 5, each corner must be past 646 to count as right of the image. A slanted box just
  // off an image corner may be kept although nothing of it shows; that costs time but loses no
  // entity.
  bool right = true, above = true, left = true, below = true;
  for (auto& p : c) {
    DXFOverlay_CadPointToImage(d, p, axes);
    right = right && p[0] > width + 1 + margin;
    above = above && p[1] > height + 1 + margin;
    left = left && p[0] < -1 - margin;
    below = below && p[1] < -1 - margin;
  }
  return right || above || left || below;
}

// One geometric drawer's view of its image and settings.
class Drawer {
 public:
  // Takes its snapshot of settings, scale, image size and pass/fail state here, so it has to be
  // built after the mapping is set and serves a single run of one drawer.
  Drawer(ImageBuffer* image, const CadDrawing* drawing)
      : look(ReadLook()), image_(image), drawing_(drawing), axes_(MotionControl_GetAxisPositions()) {
    tMargin = gMarginSource.load()();
    width_ = ImageSide(image, true);
    height_ = ImageSide(image, false);
    // For a degenerate scale, mean falls back to 1 pixel per unit, while plainMean keeps the raw
    // average, which the ellipses use.
    mean = MeanScale(true);
    plainMean = MeanScale(false);
    setup = DXFOverlay_PassFailWindows().isEntitySetupActive() == 1;
    entityData = DXFOverlay_PassFailEntities().hasEntityData() == 1;
    // Counts only together with entity data; without that data no nominal is hidden.
    hideAll = entityData && DXFOverlay_PassFailEntities().isNominalHiddenByToleranceSetup() == 1;
  }

  // The hidden-nominal test of one record of the entity-based data.
  bool Hidden(int type, int number) const {
    return entityData && (hideAll || DXFOverlay_PassFailEntities().isEntityNominalHidden(type, number) == 1);
  }
  bool Visible(const CadBox& box) const {
    // A box without valid bounds cannot be tested, so its entity is treated as visible.
    return box.valid != 1 || !BoxOutside(drawing_, box, width_, height_, tMargin, axes_);
  }
  void Map(double x, double y, double out[2]) const {
    out[0] = x, out[1] = y;
    DXFOverlay_CadPointToImage(drawing_, out, axes_);
  }
  // The last pixel is width - 1: in an image 640 wide, 639 is inside and 639.5 is not. A
  // coordinate that is NaN fails the comparisons and counts as outside.
  bool Inside(const double p[2]) const { return p[0] >= 0 && p[0] <= width_ - 1 && p[1] >= 0 && p[1] <= height_ - 1; }
  // The square of half-side r around c lies inside.
  bool SquareInside(const double c[2], double r) const {
    // Stands in for a circle or arc by the square around the full circle. A centre at (100, 100)
    // with radius 120 reaches -20 and fails, even if the part of an arc that would be drawn lies
    // inside.
    const double lo[2] = {c[0] - r, c[1] - r}, hi[2] = {c[0] + r, c[1] + r};
    return Inside(lo) && Inside(hi);
  }
  // Fast draw drops every piece that is not wholly inside.
  bool Dropped(bool inside) const { return look.fastDraw && !inside; }

  // The entity's pen, or the entity setup's highlight for it. A frame of
  // thousands of entities mostly repeats one pen; it is set only on change.
  template <typename Highlight>
  void Pen(const CadAppearance& a, Highlight&& highlight) {
    if (setup) {
      result = highlight();
      // The highlight sets the image's pen without going through SetPen, so the remembered pen no
      // longer holds and the next SetPen must make a real call.
      penKnown_ = false;
      return;
    }
    SetPen(EntityPen(look, a));
  }
  void SetPen(const LineParameters& pen) {
    // A repeated pen returns early and leaves `result` as the last real call set it; the drawers
    // hand that value back when all their entities are done.
    if (penKnown_ && pen.width == pen_.width && pen.penStyle == pen_.penStyle && pen.color.R == pen_.color.R &&
        pen.color.G == pen_.color.G && pen.color.B == pen_.color.B)
      return;
    result = NXR_DrawingSetLineParameters(image_, &pen);
    pen_ = pen;
    penKnown_ = true;
  }

  Look look;
  double mean = 1, plainMean = 1;
  bool setup = false, entityData = false, hideAll = false;
  int result = 0;  // of the last line-parameter call

 private:
  ImageBuffer* image_;
  const CadDrawing* drawing_;
  const float* axes_;
  int width_ = 0, height_ = 0;
  LineParameters pen_{};
  // False in each new Drawer, because other code may have changed the image's pen since the last
  // one ran.
  bool penKnown_ = false;
};

NXR_POINT_2Df F(const double p[2]) { return NXR_POINT_2Df{ToFloat(p[0]), ToFloat(p[1])}; }

// The entity setup's candidate: under the mouse in add mode, else under
// the mouse in select mode, else the one selected in the dialog's list.
bool Candidate(int* type, int* number) {
  if (DXFOverlay_PassFailEntities().addEntityCandidate(type, number) == 1) return true;
  if (DXFOverlay_PassFailEntities().selectEntityCandidate(type, number) == 1) return true;
  return DXFOverlay_PassFailEntities().selectedSetupEntity(type, number) == 1;
}

// The candidate gets the pass colour. Other entities get the fail colour, unless CAD colours are
// on and the file gave one, which EntityPen has then already chosen. Width and style stay those of
// the normal pen.
int SetHighlight(ImageBuffer* image, const CadAppearance& a, int type, int number) {
  const Look look = ReadLook();
  const APFSettings apf = APF_GetSettings();
  int candidateType = -1, candidateNumber = 0;
  // Type and number have to match together: numbers are counted separately for each kind, so a
  // line and a circle can share the same one.
  const bool isCandidate = Candidate(&candidateType, &candidateNumber) && candidateType == type &&
                           candidateNumber == number;
  LineParameters pen = EntityPen(look, a);
  if (isCandidate)
    pen.color = apf.passPen.color;
  else if (!(look.cadColors && a.colorGiven == 1))
    pen.color = apf.failPen.color;
  return NXR_DrawingSetLineParameters(image, &pen);
}

// Common to both polyline kinds. `list`, `type`, `failure` and `highlight` must belong to the same
// kind, as records are looked up by `type` while the highlight callback finds its polyline by
// index in its own list.
int DrawPolylineList(ImageBuffer* image, CadDrawing* drawing, CadPolyline* list, int count, int type, int failure,
                     int (*highlight)(const CadDrawing*, ImageBuffer*, int, int)) {
  if (image == nullptr || drawing == nullptr) return 10;
  Drawer k(image, drawing);
  const double rotation = k.look.rotation;
  for (int i = 0; i < count; ++i) {
    CadPolyline& e = list[i];
    // Cleared first and set once the tests are passed, so that the flag speaks for this drawing
    // and not for an earlier one.
    e.box.visible = 0;
    // Only the general hiding can be settled for the whole polyline; single segments are tested in
    // the loop below.
    if (k.hideAll) continue;
    if (!k.Visible(e.box)) continue;
    e.box.visible = 1;
    if (e.vertices == nullptr || e.bulges == nullptr || e.bulgeArcs == nullptr) continue;
    double from[2], to[2];
    k.Map(e.vertices[0].x, e.vertices[0].y, from);
    // The end point is carried over in the loop's own step, so it also happens when a hidden or
    // dropped segment is left by `continue`. Done in the body, the next segment would start from
    // the wrong vertex.
    for (int s = 0; s + 1 < e.vertexCount; ++s, from[0] = to[0], from[1] = to[1]) {
      k.Map(e.vertices[s + 1].x, e.vertices[s + 1].y, to);
      // Each segment has its own record; the walk goes on past a hidden one.
      if (k.entityData && k.Hidden(type, DXFOverlay_PassFailEntities().findSegmentRecord(type, i, s + 1))) continue;
      // A segment is numbered by its end vertex: the one from vertex 0 to vertex 1 is number 1.
      // The hidden test above uses the same numbering.
      k.Pen(e.look, [&] { return highlight(drawing, image, i, s + 1); });
      // A bulge of 0 is a straight segment. Any other value means an arc, whose centre, radius and
      // angles are kept at the same index in bulgeArcs.
      if (e.bulges[s] == 0) {
        if (k.Dropped(k.Inside(from) && k.Inside(to))) continue;
        if (NXR_DrawLine(image, F(from), F(to)) != 0) return failure;
      } else {
        const CadArc& arc = e.bulgeArcs[s];
        double centre[2];
        k.Map(arc.cx, arc.cy, centre);
        const double radius = arc.radius * k.mean;
        if (k.Dropped(k.SquareInside(centre, radius))) continue;
        const NXR_POINT_2Dd c{centre[0], centre[1]};
        // The angles do not pass through Map, so the overlay's rotation has to be added to both.
        if (NXR_DrawArc(image, &c, radius, arc.startAngle + rotation, arc.endAngle + rotation) != 0) return failure;
      }
    }
  }
  return k.result;
}

// The text kinds' font: the image's record with our face and weight.
DrawingFont TextFont(const DrawingFont& kept, std::int32_t height, std::int32_t width, double escapement) {
  DrawingFont f = kept;
  f.font.height = height;
  f.font.width = width;
  // In tenths of a degree, which is why callers multiply by 10. Escapement and orientation are set
  // alike so that the letters turn together with their baseline.
  f.font.escapement = f.font.orientation = ToInt32(escapement);
  f.font.weight = 400;
  f.font.pitchAndFamily = 0;
  // The whole field is cleared first, so nothing of a longer earlier name is left behind the new
  // one.
  std::memset(f.font.faceName, 0, sizeof f.font.faceName);
  std::strcpy(f.font.faceName, "Times New Roman");
  return f;
}
// A height of 0 pixels draws nothing; nor does one the engine cannot render.
bool Drawable(std::int32_t height) { return height != 0 && height >= -kTallestText && height <= kTallestText; }

// Polls the thread's queue (without taking messages) while the condition
// holds; false when the deadline passed first.
bool WaitWhile(int (*busy)()) {
  const std::uint64_t start = plat::GetTickCount64();
  while (busy() == 1) {
    // Looked at only while the condition still holds: work that has ended by the next poll counts
    // as a success, even if the time has run out by then.
    if (plat::GetTickCount64() - start > kWaitDeadlineMs) return false;
    plat::Msg msg;
    // Even without removing anything, PeekMessage delivers messages sent from other threads. A
    // thread that waits for this one's answer can thus go on and finish the work being waited for.
    plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
    plat::Sleep(1);
  }
  return true;
}

// The control sections a drawing evaluates and draws: the setup dialog's
// working copy while it is open and has one, else the loaded ones. The
// loaded set may be replaced on another thread meanwhile: `held` keeps the
// one this pass reads alive until the pass ends.
ControlSectionSet* SectionsInUse(bool mirrored, std::shared_ptr<ControlSectionSet>* held) {
  // The returned pointer is not owned by the caller. For the setup dialog's working copy `held`
  // stays empty; for the loaded set the pointer is good only as long as `held` lives.
  const CadPassFailResultHooks& apf = DXFOverlay_PassFailResults();
  if (DXFOverlay_PassFailWindows().isSectionSetupActive() == 1 && apf.setupSections() != nullptr)
    return mirrored ? apf.setupMirroredSections() : apf.setupSections();
  *held = mirrored ? APF_ShareMirroredControlSections() : APF_ShareControlSections();
  return held->get();
}

// The kinds in drawing order.
using KindDrawer = int (*)(ImageBuffer*, CadDrawing*);
// Later kinds paint over earlier ones, so texts lie on top of lines and arcs. DrawShown stops at
// the first kind that returns a non-zero result, and the kinds after it are then missing from the
// image.
constexpr KindDrawer kKinds[] = {&DXFOverlay_DrawLines,      &DXFOverlay_DrawCircles, &DXFOverlay_DrawLwPolylines,
                                 &DXFOverlay_DrawPointLists, &DXFOverlay_DrawPolylines, &DXFOverlay_DrawArcs,
                                 &DXFOverlay_DrawSplines,    &DXFOverlay_DrawTexts,   &DXFOverlay_DrawMTexts,
                                 &DXFOverlay_DrawEllipses,   &DXFOverlay_DrawTolerances, &DXFOverlay_DrawSolids};

// Everything between the mapping and the end of a drawing; the result.
int DrawShown(ImageBuffer* image, CadDrawing* drawing, bool mirrored) {
  const APFSettings apf = APF_GetSettings();
  const bool passFail = apf.enabled == 1;
  const bool sectionSetup = DXFOverlay_PassFailWindows().isSectionSetupActive() == 1;
  const bool entitySetup = DXFOverlay_PassFailWindows().isEntitySetupActive() == 1;
  // Affects the evaluation and the results of entities; the nominal drawing itself is still drawn
  // through kKinds.
  const bool skipEntities = sectionSetup && apf.noEntitiesInSectionSetup == 1;
  int outputNow = 0;
  // Cleared before anything else, so a value left by an earlier pass on this thread cannot be
  // taken for this one's.
  tOutputNow = 0;
  int result = 0;
  // Evaluated and drawn with the same set.
  std::shared_ptr<ControlSectionSet> held;
  ControlSectionSet* sections = passFail ? SectionsInUse(mirrored, &held) : nullptr;
  if (passFail) {
    // In a run over several buffers the output waits for the last one; otherwise a pending request
    // is due with this drawing.
    if (gOutputRequest.load() == 1) outputNow = APF_IsMultiBufferRun() == 1 ? APF_IsLastBufferOrSingle() : 1;
    tOutputNow = outputNow;
    // Measuring and evaluating come before the kind drawers, so they get the image before this
    // pass has put the overlay's lines into it.
    if (DXFOverlay_IsAutoAlignRunning() == 1) DXFOverlay_MeasureAutoAlignPass(image, drawing, sections);
    result = sectionSetup ? DXFOverlay_PassFailResults().evaluateSectionsInSetup(image, drawing, sections)
                          : DXFOverlay_PassFailResults().evaluateSections(image, drawing, sections);
    if (result == 0) {
      if (!skipEntities) result = DXFOverlay_PassFailResults().evaluateEntities(image, drawing);
      if (result == 0 && !entitySetup && !sectionSetup) result = DXFOverlay_PassFailResults().findToothCrestsAndRoots();
    }
    if (result == 71) result = 0;  // nothing to evaluate is no failure
  }
  if (result == 0) {
    for (KindDrawer draw : kKinds)
      if ((result = draw(image, drawing)) != 0) break;
  }
  if (result == 0 && passFail) {
    result = DXFOverlay_PassFailResults().drawSections(image, drawing, sections);
    if (result == 71) result = 0;  // no sections to draw; the entities still are
    if (result == 0) {
      if (!skipEntities) result = DXFOverlay_PassFailResults().drawEntityResults(image, drawing);
      if (result == 71) result = 0;  // no entity data; the control sections still have a verdict
      if (result == 0 && !sectionSetup && !entitySetup && DXFOverlay_IsPlacingRotationCentre() != 1)
        result = DXFOverlay_PassFailResults().drawToothCheckerPoints(image);
      if (result == 0) {
        result = DXFOverlay_PassFailResults().showOverallResult(image, drawing, sections);
        if (result == 71) result = 0;
        // Called with outputNow at 0 as well, so this hook is told on each pass that gets here
        // whether output is due. It also runs when showing the overall result has failed.
        DXFOverlay_PassFailResults().outputEdgePoints(drawing, outputNow);
      }
    }
    // Cleared only by the pass that was due. If evaluation or a kind drawer failed, this block is
    // skipped and the request stays pending for the next drawing.
    if (outputNow == 1) gOutputRequest.store(0);
    tOutputNow = 0;
  }
  // Drawn after entities and results, so it lies on top. It also appears while the user is still
  // placing the centre, whatever the stored mode.
  if (result == 0 && (DXFOverlay_GetPlacement().centreMode == kRotateAboutUserPoint ||
                      DXFOverlay_IsPlacingRotationCentre() == 1))
    result = DXFOverlay_DrawRotationCentreMarker(image, drawing);
  // Runs whatever the result was, and last on purpose: a step changes the alignment, and applied
  // sooner it would move the overlay between measuring and drawing. The test for the end follows
  // the step, so it sees the state the step has left.
  if (DXFOverlay_IsAutoAlignRunning() == 1) {
    if (DXFOverlay_IsAutoAlignPassEnd() == 1) DXFOverlay_ApplyAutoAlignStep();
    if (DXFOverlay_IsAutoAlignDone() == 1) DXFOverlay_FinishAutoAlign();
  }
  return result;
}

// Clears the busy flag however the drawing ends.
struct BusyFlag {
  BusyFlag() = default;
  // A copy would clear the busy flag when it is destroyed, while the drawing still runs; hence no
  // copying.
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
  ~BusyFlag() { gBusy.store(0); }
};

}  // namespace

void DXFOverlay_RequestResultOutput() { gOutputRequest.store(1); }
void DXFOverlay_CancelResultOutput() { gOutputRequest.store(0); }
int DXFOverlay_IsResultOutputRequested() { return gOutputRequest.load(); }
int DXFOverlay_IsDrawingBusy() { return gBusy.load(); }
int DXFOverlay_IsResultOutputDue() { return tOutputNow; }

void DXFOverlay_SetToleranceMarginSourceForTest(double (*margin)()) {
  // Null puts the registered margin back, so the stored pointer can be called without a test.
  gMarginSource.store(margin ? margin : &RegisteredMargin);
}

// Returns 0 on success and also when it gives up without drawing: another drawing running, a file
// being loaded, a wait past its deadline or the lock not obtained. A null image gives 10, a
// missing nominal drawing 40; otherwise the code is that of the mapping or drawing step that
// failed.
int DXFOverlay_DrawOverlay(ImageBuffer* image) {
  // One drawing at a time; a second one answers at once without drawing.
  if (gBusy.exchange(1) == 1) return 0;
  // Created only once the exchange has been won. Placed before it, a refused call would clear the
  // flag of the drawing that is still running.
  const BusyFlag busy;
  if (DXFOverlay_IsLoadingDrawing() == 1) return 0;
  // Both waits come before the lock is taken, so preparation is not held up while this thread
  // waits for a thumbnail or a frame.
  if (!WaitWhile(&DXFOverlay_IsNavigatorDrawing) || !WaitWhile(&Acquisition_IsFrameGrabInProgress)) return 0;
  if (image == nullptr) return 10;
  // Preparation rewrites text widths and MTEXT tables under this lock.
  const DXFOverlay_DrawingLock lock{std::chrono::milliseconds(kWaitDeadlineMs)};
  if (!lock.Held()) return 0;
  const bool mirrored = DXFOverlay_GetPlacement().mirror == 1;
  CadDrawing* drawing = mirrored ? DXFOverlay_GetMirroredDrawing(kSetNominal) : DXFOverlay_GetDrawing(kSetNominal);
  if (drawing == nullptr) return 40;
  if (const int mapping = DXFOverlay_SetupImageMapping(image, drawing); mapping != 0) return mapping;
  return DrawShown(image, drawing, mirrored);
}

// The box holds minimum x, minimum y, maximum x and maximum y, in that order. Any testFlag other
// than 1 answers visible without looking at image or box. The margin is the one last read by a
// Drawer on this thread.
int DXFOverlay_IsBoxVisible(ImageBuffer* image, const CadDrawing* drawing, int testFlag, const double box[4]) {
  if (testFlag != 1) return 1;
  CadBox b;
  b.valid = 1;
  b.minX = box[0], b.minY = box[1], b.maxX = box[2], b.maxY = box[3];
  return BoxOutside(drawing, b, ImageSide(image, true), ImageSide(image, false), tMargin,
                    MotionControl_GetAxisPositions())
             ? 0
             : 1;
}

// ---- the geometric kinds ---------------------------------------------------------

int DXFOverlay_DrawLines(ImageBuffer* image, CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  Drawer k(image, drawing);
  for (int i = 0; i < drawing->lineCount; ++i) {
    CadLine& e = drawing->lines[i];
    e.box.visible = 0;
    // The record test comes first, as it is cheaper to skip a hidden line than to map the four
    // corners of its box.
    if (k.Hidden(kApfLine, i) || !k.Visible(e.box)) continue;
    // Stays 1 even if fast draw drops the line below: the flag speaks of the entity's box, not of
    // pixels drawn.
    e.box.visible = 1;
    double a[2], b[2];
    k.Map(e.x1, e.y1, a);
    k.Map(e.x2, e.y2, b);
    k.Pen(e.look, [&] { return DXFOverlay_SetHighlightStyleLine(drawing, image, i); });
    if (k.Dropped(k.Inside(a) && k.Inside(b))) continue;
    // Leaves at once, so the lines after this one keep the visible flags of an earlier pass.
    if (NXR_DrawLine(image, F(a), F(b)) != 0) return kDrawLinesFailed;
  }
  return k.result;
}

int DXFOverlay_DrawCircles(ImageBuffer* image, CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  Drawer k(image, drawing);
  for (int i = 0; i < drawing->circleCount; ++i) {
    CadCircle& e = drawing->circles[i];
    e.box.visible = 0;
    if (k.Hidden(kApfCircle, i) || !k.Visible(e.box)) continue;
    e.box.visible = 1;
    double c[2];
    k.Map(e.cx, e.cy, c);
    // The centre is mapped but the radius is merely scaled by the mean, so a circle stays round
    // even where the two axis scales differ. For a degenerate scale the radius counts as pixels.
    const double radius = e.radius * k.mean;
    k.Pen(e.look, [&] { return DXFOverlay_SetHighlightStyleCircle(drawing, image, i); });
    if (k.Dropped(k.SquareInside(c, radius))) continue;
    if (NXR_DrawCircle(image, F(c), ToFloat(radius)) != 0) return kDrawCirclesFailed;
  }
  return k.result;
}

int DXFOverlay_DrawLwPolylines(ImageBuffer* image, CadDrawing* drawing) {
  // Tested here although DrawPolylineList tests it again, because the arguments below already read
  // from `drawing`.
  if (image == nullptr || drawing == nullptr) return 10;
  return DrawPolylineList(image, drawing, drawing->lwPolylines, drawing->lwPolylineCount, kApfLwPolylineSegment,
                          kDrawLwPolylinesFailed, &DXFOverlay_SetHighlightStyleLwPolyline);
}

int DXFOverlay_DrawPolylines(ImageBuffer* image, CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  return DrawPolylineList(image, drawing, drawing->polylines, drawing->polylineCount, kApfPolylineSegment,
                          kDrawPolylinesFailed, &DXFOverlay_SetHighlightStylePolyline);
}

int DXFOverlay_DrawPointLists(ImageBuffer* image, CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  Drawer k(image, drawing);
  // Point lists come from image points, not from a file: always the default pen.
  const LineParameters pen{k.look.lineWidth, k.look.lineStyle, ToRgb(k.look.color)};
  for (int i = 0; i < drawing->pointListCount; ++i) {
    CadPointList& e = drawing->pointLists[i];
    e.box.visible = 0;
    // The box alone decides: unlike the other geometric kinds, point lists have no hidden-nominal
    // test.
    if (!k.Visible(e.box)) continue;
    e.box.visible = 1;
    if (e.points == nullptr || e.pointCount < 2) continue;
    k.SetPen(pen);
    double from[2], to[2];
    k.Map(e.points[0].x, e.points[0].y, from);
    // As with polylines, the loop's step carries the end point over, so a piece dropped by fast
    // draw does not break the chain.
    for (int p = 1; p < e.pointCount; ++p, from[0] = to[0], from[1] = to[1]) {
      k.Map(e.points[p].x, e.points[p].y, to);
      if (k.Dropped(k.Inside(from) && k.Inside(to))) continue;
      if (NXR_DrawLine(image, F(from), F(to)) != 0) return kDrawPointListsFailed;
    }
  }
  return k.result;
}

int DXFOverlay_DrawArcs(ImageBuffer* image, CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  Drawer k(image, drawing);
  const double rotation = k.look.rotation;
  for (int i = 0; i < drawing->arcCount; ++i) {
    CadArc& e = drawing->arcs[i];
    e.box.visible = 0;
    if (k.Hidden(kApfArc, i) || !k.Visible(e.box)) continue;
    e.box.visible = 1;
    double c[2];
    k.Map(e.cx, e.cy, c);
    const double radius = e.radius * k.mean;
    k.Pen(e.look, [&] { return DXFOverlay_SetHighlightStyleArc(drawing, image, i); });
    if (k.Dropped(k.SquareInside(c, radius))) continue;
    const NXR_POINT_2Dd centre{c[0], c[1]};
    // An arc from 30 to 90 degrees under an overlay turned by 15 is drawn from 45 to 105, about
    // the already mapped centre.
    if (NXR_DrawArc(image, &centre, radius, e.startAngle + rotation, e.endAngle + rotation) != 0)
      return kDrawArcsFailed;
  }
  return k.result;
}

int DXFOverlay_DrawSplines(ImageBuffer* image, CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  Drawer k(image, drawing);
  // Kept between calls to save an allocation per spline, and one per thread so that two threads do
  // not write into the same buffer. It is resized and filled anew for each spline.
  thread_local std::vector<NXR_POINT_2Dd> mapped;
  for (int i = 0; i < drawing->splineCount; ++i) {
    CadSpline& e = drawing->splines[i];
    e.box.visible = 0;
    if (k.Hidden(kApfSpline, i) || !k.Visible(e.box)) continue;
    e.box.visible = 1;
    if (e.controlPoints == nullptr || e.controlPointCount < 1) continue;
    mapped.resize(static_cast<std::size_t>(e.controlPointCount));
    // Mapping the control points is enough: under scaling, turning and shifting, a NURBS curve
    // follows its points, so degree, weights and knots are passed on unchanged. Fast draw does not
    // drop splines; no inside test is made for them.
    for (int p = 0; p < e.controlPointCount; ++p) {
      double q[2];
      k.Map(e.controlPoints[p].x, e.controlPoints[p].y, q);
      mapped[static_cast<std::size_t>(p)] = NXR_POINT_2Dd{q[0], q[1]};
    }
    k.Pen(e.look, [&] { return DXFOverlay_SetHighlightStyleSpline(drawing, image, i); });
    // A curve the library cannot draw is left out; it is no failure.
    NXR_DrawNURBSCurve(image, e.degree, e.controlPointCount, mapped.data(), e.weights, e.knotCount, e.knots);
  }
  return k.result;
}

int DXFOverlay_DrawEllipses(ImageBuffer* image, CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  Drawer k(image, drawing);
  // An ellipse keeps its own rotation in radians, the overlay's is in degrees. An overlay turned
  // by 90 therefore adds about 1.5708.
  const double turn = k.look.rotation != 0 ? k.look.rotation * kRadiansPerDegree : 0.0;
  for (int i = 0; i < drawing->ellipseCount; ++i) {
    CadEllipse& e = drawing->ellipses[i];
    e.box.visible = 0;
    if (k.Hidden(kApfEllipse, i) || !k.Visible(e.box)) continue;
    e.box.visible = 1;
    double c[2];
    k.Map(e.cx, e.cy, c);
    // No fallback to 1 here: a scale of 0 gives axes of 0 pixels, where a circle would keep its
    // radius as pixels.
    const double major = e.majorLength * k.plainMean, minor = e.minorLength * k.plainMean;
    k.Pen(e.look, [&] { return DXFOverlay_SetHighlightStyleEllipse(drawing, image, i); });
    if (k.Dropped(k.SquareInside(c, major))) continue;
    const NXR_POINT_2Dd centre{c[0], c[1]};
    // The start and end parameters are counted from the ellipse's own major axis, which is turned
    // already, so they take no rotation, unlike the angles of an arc.
    if (NXR_DrawEllipticalArc(image, &centre, major, e.rotation + turn, minor, e.startParam, e.endParam) != 0)
      return kDrawEllipsesFailed;
  }
  return k.result;
}

int DXFOverlay_DrawSolids(ImageBuffer* image, CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  Drawer k(image, drawing);
  // A solid's corners are stored in zigzag order, so the outline runs 0, 1, 3, 2 and back to 0.
  // Joining them simply as 0, 1, 2, 3 would draw two crossing edges.
  constexpr int kEdges[4][2] = {{0, 1}, {0, 2}, {2, 3}, {3, 1}};
  for (int i = 0; i < drawing->solidCount; ++i) {
    CadSolid& e = drawing->solids[i];
    e.box.visible = 0;
    // Solids are numbered in steps of four in the entity data: solid 3 is looked up as number 12.
    if (k.Hidden(kApfSolid, 4 * i) || !k.Visible(e.box)) continue;
    e.box.visible = 1;
    double c[4][2];
    for (int p = 0; p < 4; ++p) k.Map(e.corners[p].x, e.corners[p].y, c[p]);
    k.Pen(e.look, [&] { return DXFOverlay_SetHighlightStyleSolid(drawing, image, i); });
    for (int edge = 0; edge < 4; ++edge) {
      const double* a = c[kEdges[edge][0]];
      const double* b = c[kEdges[edge][1]];
      if (k.Dropped(k.Inside(a) && k.Inside(b))) continue;
      // The first edge reports a code of its own, the other three the general one for lines, so a
      // caller can tell the two cases apart.
      if (NXR_DrawLine(image, F(a), F(b)) != 0) return edge == 0 ? kDrawSolidFirstEdgeFailed : kDrawLinesFailed;
    }
  }
  return k.result;
}

// ---- the text kinds --------------------------------------------------------------

namespace {

// The overlay's canvas: the image's mapping with this thread's axis
// positions and the live image overlay's pen; the tolerances' frames take
// the pen through a geometric drawer and report its result.
class OverlayTextCanvas final : public CadTextCanvas {
 public:
  // `frames` is borrowed and has to outlive the canvas. Without it SetFramePen does nothing and
  // PenResult gives 0, which suits texts and MTEXT, as they draw no frame.
  OverlayTextCanvas(const CadDrawing* drawing, double mean, int failedCode, int fontCode, Drawer* frames = nullptr)
      : look_(ReadLook()), drawing_(drawing), axes_(MotionControl_GetAxisPositions()), frames_(frames) {
    meanScale = mean;
    rotation = look_.rotation;
    failed = failedCode;
    fontUnreadable = fontCode;
  }
  void Map(double x, double y, double out[2]) const override {
    out[0] = x, out[1] = y;
    DXFOverlay_CadPointToImage(drawing_, out, axes_);
  }
  RgbColor TextColour(const CadAppearance& a) const override {
    return ToRgb(look_.cadColors && a.colorGiven == 1 ? a.color : look_.color);
  }
  void SetFramePen(const CadAppearance& a) override {
    if (frames_) frames_->SetPen(EntityPen(frames_->look, a));
  }
  int PenResult() const override { return frames_ ? frames_->result : 0; }

 private:
  Look look_;
  const CadDrawing* drawing_;
  const float* axes_;
  Drawer* frames_;
};

// The text call takes whole pixels, so the fraction is cut off toward zero: 12.9 becomes 12.
NXR_POINT_2Di TextPoint(const CadTextCanvas& canvas, double x, double y) {
  double p[2];
  canvas.Map(x, y, p);
  return NXR_POINT_2Di{ToPixel(p[0]), ToPixel(p[1])};
}

}  // namespace

// Mapping, colour, scale and error codes all come from the canvas, so its meanScale, rotation,
// failed and fontUnreadable must be set before the call.
int DXFOverlay_DrawTextsOn(ImageBuffer* image, const CadDrawing* drawing, CadTextCanvas& canvas) {
  int status = 0;
  // The image's font is read before it is changed, both to supply the fields TextFont leaves alone
  // and to be put back at the end. If it cannot be read, nothing is drawn.
  const DrawingFont kept = NXR_DrawingGetFont(image, &status);
  if (status != 0) return canvas.fontUnreadable;
  int result = 0;
  for (int i = 0; i < drawing->textCount && result == 0; ++i) {
    const CadText& t = drawing->texts[i];
    const int h = t.horizontalJustification, v = t.verticalJustification;
    // By the Windows font convention, a negative height asks for the height of the characters and
    // not of the whole cell. A text 2.5 units high at 8 pixels per unit gives -20.
    const std::int32_t height = ToInt32(-(double(t.height) * canvas.meanScale));
    // A very small text is cut to 0, for example -0.8, and is skipped, since a height of 0 would
    // make the font mapper choose its default size.
    if (!Drawable(height)) continue;
    // Decides which of the two stored points places the text. Left on the baseline (0, 0) and the
    // horizontal values 3, 4, 5 and 8 use the insertion point, the rest the alignment point. With
    // h 2 and v 0, for instance, the text is put at alignX, alignY, right-aligned on its baseline.
    const bool first = h == 3 || h == 4 || h == 5 || h == 8 || (h == 0 && v == 0);
    // Overlay and text rotation add up: 15 and 30 degrees give 450 tenths.
    DrawingFont f = TextFont(kept, height, t.characterWidth, (double(canvas.rotation) + t.rotation) * 10);
    f.textColor = canvas.TextColour(t.look);
    const int horizontal = h == 1 || h == 4 ? plat::kTaCenter : h == 2 || h == 8 ? plat::kTaRight : plat::kTaLeft;
    const int vertical = v == 1 ? plat::kTaBottom : v == 2 || v == 3 ? plat::kTaTop : plat::kTaBaseline;
    f.textAlignment = horizontal | vertical;
    const NXR_POINT_2Di at = first ? TextPoint(canvas, t.x, t.y) : TextPoint(canvas, t.alignX, t.alignY);
    if (NXR_DrawingSetFont(image, &f) != 0 || NXR_DrawTextW(image, at, t.text) != 0) result = canvas.failed;
  }
  // A failure ends the loop through its condition and not by a return, so the image gets its font
  // back in that case too.
  NXR_DrawingSetFont(image, &kept);
  return result;
}

int DXFOverlay_DrawMTextsOn(ImageBuffer* image, const CadDrawing* drawing, CadTextCanvas& canvas) {
  int status = 0;
  const DrawingFont kept = NXR_DrawingGetFont(image, &status);
  if (status != 0) return canvas.fontUnreadable;
  int result = 0;
  for (int i = 0; i < drawing->mtextCount && result == 0; ++i) {
    const CadMText& m = drawing->mtexts[i];
    // Tables released and not rebuilt (live video on) have no pieces.
    if (m.pieceCount <= 0 || m.pieces == nullptr || m.lineStrings == nullptr) continue;
    const std::int32_t height = ToInt32(-(double(m.height) * canvas.meanScale));
    if (!Drawable(height)) continue;
    DrawingFont f = TextFont(kept, height, 0, (double(canvas.rotation) + m.rotation) * 10);
    f.textColor = canvas.TextColour(m.look);
    // The values 1 to 9 run row by row through a grid of three columns, so 5 is centred and 6 is
    // right-aligned. The row plays no part here: each line hangs from its top.
    const int a = m.attachment;
    const int horizontal = a == 2 || a == 5 || a == 8 ? plat::kTaCenter : a == 3 || a == 6 || a == 9 ? plat::kTaRight
                                                                                                  : plat::kTaLeft;
    f.textAlignment = horizontal | plat::kTaTop;
    if (NXR_DrawingSetFont(image, &f) != 0) {
      result = canvas.failed;
      break;
    }
    // Each line lies one text height below the previous one, along the text's direction.
    const double r = double(m.rotation) * kRadiansPerDegree;
    const double stepX = std::sin(r) * m.height, stepY = -std::cos(r) * m.height;
    // A computed anchor takes precedence over the insertion point, which serves while none is set.
    const double originX = m.anchorSet == 1 ? m.anchorX : m.x, originY = m.anchorSet == 1 ? m.anchorY : m.y;
    int lines = 0;
    for (int j = 0; j < m.pieceCount; ++j) {
      const CadMTextPiece& piece = m.pieces[j];
      // The first piece does not open a new line even if flagged, or the whole text would slip
      // down by one. Counting stands before the null test, so a missing string still takes up its
      // line.
      if (j > 0 && piece.newLine == 1) ++lines;
      if (m.lineStrings[j] == nullptr) continue;
      const NXR_POINT_2Di at =
          TextPoint(canvas, originX + stepX * lines + piece.offsetX, originY + stepY * lines + piece.offsetY);
      if (NXR_DrawTextW(image, at, m.lineStrings[j]) != 0) {
        result = canvas.failed;
        // Leaves the loop over the pieces; the outer loop then ends by its condition, and the font
        // is restored below.
        break;
      }
    }
  }
  NXR_DrawingSetFont(image, &kept);
  return result;
}

int DXFOverlay_DrawTolerancesOn(ImageBuffer* image, const CadDrawing* drawing, CadTextCanvas& canvas) {
  int status = 0;
  const DrawingFont kept = NXR_DrawingGetFont(image, &status);
  if (status != 0) return canvas.fontUnreadable;
  int result = 0;
  for (int i = 0; i < drawing->toleranceCount && result == 0; ++i) {
    const CadTolerance& t = drawing->tolerances[i];
    const std::int32_t height = ToInt32(-(t.height * canvas.meanScale));
    if (!Drawable(height)) continue;
    // A tolerance has no rotation of its own here, so the text follows the overlay's alone.
    DrawingFont f = TextFont(kept, height, 0, double(canvas.rotation) * 10);
    f.textColor = canvas.TextColour(t.look);
    // A value other than 0 and 1 keeps the horizontal alignment the image's font had. In Windows
    // the bits of centre include those of right, so this one mask takes out the whole horizontal
    // part.
    const int horizontal = t.textAlignment == 0   ? plat::kTaLeft
                           : t.textAlignment == 1 ? plat::kTaRight
                                                  : kept.textAlignment & plat::kTaCenter;
    f.textAlignment = horizontal | plat::kTaBaseline;
    if (NXR_DrawingSetFont(image, &f) != 0 || NXR_DrawTextW(image, TextPoint(canvas, t.textX, t.textY), t.text) != 0) {
      result = canvas.failed;
      break;
    }
    canvas.SetFramePen(t.look);
    double corner[4][2];
    for (int p = 0; p < 4; ++p) canvas.Map(t.frame[p].x, t.frame[p].y, corner[p]);
    // The modulo closes the frame with an edge from corner 3 to corner 0. The corners are
    // therefore expected in order around the frame, unlike those of a solid.
    for (int p = 0; p < 4 && result == 0; ++p)
      if (NXR_DrawLine(image, F(corner[p]), F(corner[(p + 1) % 4])) != 0) result = canvas.failed;
  }
  NXR_DrawingSetFont(image, &kept);
  // A failure while drawing takes precedence; otherwise the result of the last frame pen is
  // reported.
  return result != 0 ? result : canvas.PenResult();
}

int DXFOverlay_DrawTexts(ImageBuffer* image, CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  // Texts and tolerances report a degenerate scale as a failure, while MTEXT goes on with 1 pixel
  // per unit through the fallback in MeanScale.
  if (ScaleDegenerate()) return kDrawTextsFailed;
  OverlayTextCanvas canvas(drawing, MeanScale(false), kDrawTextsFailed, kTextFontUnreadable);
  return DXFOverlay_DrawTextsOn(image, drawing, canvas);
}

int DXFOverlay_DrawMTexts(ImageBuffer* image, CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  OverlayTextCanvas canvas(drawing, MeanScale(true), kDrawMTextsFailed, kDrawMTextsFailed);
  return DXFOverlay_DrawMTextsOn(image, drawing, canvas);
}

int DXFOverlay_DrawTolerances(ImageBuffer* image, CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  if (ScaleDegenerate()) return kDrawTolerancesFailed;
  // Declared before the canvas, which keeps its address and uses it until the drawing is done.
  Drawer frames(image, drawing);
  OverlayTextCanvas canvas(drawing, MeanScale(false), kDrawTolerancesFailed, kToleranceFontUnreadable, &frames);
  return DXFOverlay_DrawTolerancesOn(image, drawing, canvas);
}

// ---- the centre-of-rotation marker ---------------------------------------------------

int DXFOverlay_DrawRotationCentreMarker(ImageBuffer* image, const CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return 10;
  const CadOverlayPlacement placement = DXFOverlay_GetPlacement();
  const bool mirrored = placement.mirror == 1;
  double p[2];
  // The position under the mouse comes first, then the centre auto-align is working with, and last
  // the stored one. All three are drawing coordinates, mapped to the image in place below.
  if (DXFOverlay_IsPlacingRotationCentre() == 1) {
    DXFOverlay_GetRotationCentreHover(mirrored ? 1 : 0, p);
  } else if (DXFOverlay_IsAutoAlignRunning() == 1) {
    DXFOverlay_GetAutoAlignCentre(p);
  } else {
    // The stored centre is kept twice, because the same spot has other coordinates in the mirrored
    // drawing. The choice has to match the drawing that is passed in.
    p[0] = mirrored ? placement.mirroredUserCentreX : placement.userCentreX;
    p[1] = mirrored ? placement.mirroredUserCentreY : placement.userCentreY;
  }
  DXFOverlay_CadPointToImage(drawing, p, MotionControl_GetAxisPositions());
  const Look look = ReadLook();
  const LineParameters pen{look.lineWidth, look.lineStyle, ToRgb(DXFOverlay_GetRotationMarkerColor())};
  NXR_DrawingSetLineParameters(image, &pen);
  // Sent through ToFloat although the fields are doubles, so that NaN and huge values stay within
  // the bound.
  const NXR_POINT_2Dd centre{ToFloat(p[0]), ToFloat(p[1])};
  return NXR_DrawCenterOfRotationMarker(image, &centre) != 0 ? kDrawLinesFailed : 0;
}

// ---- the entity setup's highlight -------------------------------------------------------

namespace {
template <typename Record>
int Highlight(const Record* list, int count, ImageBuffer* image, int index, int type, int number) {
  // A valid index runs from 0 to count - 1: with three records, index 3 gives 10. `number` is the
  // record's number in the entity data and differs from the index for polyline segments and
  // solids.
  if (list == nullptr || image == nullptr || index < 0 || index >= count) return 10;
  return SetHighlight(image, list[index].look, type, number);
}
}  // namespace

// The drawing is tested before its list is read, so a null one gives 10 like a bad index. The
// Drawer calls these functions through its Pen method while the entity setup is active.
int DXFOverlay_SetHighlightStyleLine(const CadDrawing* d, ImageBuffer* image, int index) {
  return d ? Highlight(d->lines, d->lineCount, image, index, kApfLine, index) : 10;
}
int DXFOverlay_SetHighlightStyleCircle(const CadDrawing* d, ImageBuffer* image, int index) {
  return d ? Highlight(d->circles, d->circleCount, image, index, kApfCircle, index) : 10;
}
// `vertex` is the number of the segment's end vertex, as DrawPolylineList passes it; the lookup
// turns it into the record number that is compared with the candidate.
int DXFOverlay_SetHighlightStyleLwPolyline(const CadDrawing* d, ImageBuffer* image, int index, int vertex) {
  if (d == nullptr) return 10;
  return Highlight(d->lwPolylines, d->lwPolylineCount, image, index, kApfLwPolylineSegment,
                   DXFOverlay_PassFailEntities().findSegmentRecord(kApfLwPolylineSegment, index, vertex));
}
int DXFOverlay_SetHighlightStylePolyline(const CadDrawing* d, ImageBuffer* image, int index, int vertex) {
  if (d == nullptr) return 10;
  return Highlight(d->polylines, d->polylineCount, image, index, kApfPolylineSegment,
                   DXFOverlay_PassFailEntities().findSegmentRecord(kApfPolylineSegment, index, vertex));
}
int DXFOverlay_SetHighlightStyleArc(const CadDrawing* d, ImageBuffer* image, int index) {
  return d ? Highlight(d->arcs, d->arcCount, image, index, kApfArc, index) : 10;
}
int DXFOverlay_SetHighlightStyleSpline(const CadDrawing* d, ImageBuffer* image, int index) {
  return d ? Highlight(d->splines, d->splineCount, image, index, kApfSpline, index) : 10;
}
int DXFOverlay_SetHighlightStyleEllipse(const CadDrawing* d, ImageBuffer* image, int index) {
  return d ? Highlight(d->ellipses, d->ellipseCount, image, index, kApfEllipse, index) : 10;
}
int DXFOverlay_SetHighlightStyleSolid(const CadDrawing* d, ImageBuffer* image, int index) {
  // The factor of 4 has to agree with the hidden test in DXFOverlay_DrawSolids, or highlighting
  // and hiding would refer to different records.
  return d ? Highlight(d->solids, d->solidCount, image, index, kApfSolid, 4 * index) : 10;
}

}  // namespace app
