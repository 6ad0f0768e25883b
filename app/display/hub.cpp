// The display hub: the display buffer, the overlay rows in their fixed
// order, the composition of one pass and the blit.
#include <algorithm>
#include <atomic>
#include <map>
#include <utility>
#include <mutex>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "display/display.h"
#include "display/image_view.h"
#include "nxr/display.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/transforms.h"
#include "settings/general_preferences.h"

namespace app {
namespace {

// Rows and conflicts belong to gRowsLock; the buffer, the blit overlays and the factory belong to
// the lock in here. The two atomic callbacks need neither, because they are called with no hub
// lock held.
struct Hub {
  std::mutex lock;  // the buffer, composing and blitting
  ImageBuffer* buffer = nullptr;
  // By place: the fixed order. Each row with the place that registered it.
  std::map<OverlayOrder, std::pair<OverlayRow, std::string>> rows;
  std::vector<std::string> conflicts;
  void (*focusMeterUpdate)() = nullptr;
  void (*focusMeterDrawRoi)(ImageBuffer*) = nullptr;
  std::map<BlitOverlay, void (*)(ImageBuffer*)> blitOverlays;
  std::atomic<void (*)(const char*)> stepError{nullptr};
  std::atomic<void (*)()> abortMeasurement{nullptr};
  ImageBuffer* (*createCompatible)(ImageBuffer*, int*) = &NXR_CreateCompatibleImageBuffer;
};

// Built on first use, so whichever registration comes first at start-up finds a complete hub.
Hub& TheHub() {
  static Hub hub;
  return hub;
}

// The rows are registered at start-up and changed only by tests; a pass
// works on its own copy so that drawings run without the row lock.
std::mutex gRowsLock;

// Call it without the hub lock. A running program gets the text through the step-error reporter
// when one is set; otherwise a message box shows it.
void Report(const char* text) {
  Hub& hub = TheHub();
  auto stepError = hub.stepError.load();
  if (Session_RunState() == kRunRunning && stepError) stepError(text);
  else App_MessageBox(App_MainWindow(), text, "ERROR!", 0);
}

void SetPen(ImageBuffer* buffer, OverlayPen pen) {
  if (pen == OverlayPen::kNone) return;
  // Read anew for each pass, so a changed colour or line width shows at the next refresh.
  DrawingDefaults d = GeneralPreferences_Get();
  if (pen == OverlayPen::kSecondary) {
    NXR_DrawingSetLineParameters(buffer, &d.secondary);
    return;
  }
  NXR_DrawingSetLineParameters(buffer, &d.primary);
  if (pen == OverlayPen::kPrimaryAndFill) NXR_DrawingSetFillColor(buffer, &d.fill);
}

// Caller holds the hub lock.
void BlitLocked(Hub& hub, plat::Window* window, ImageBuffer* image, const ImageView& view) {
  // Draws into `image` itself before showing it, which is why the hub passes its display buffer
  // and not the current image.
  if (!window || !image) return;
  if (hub.focusMeterDrawRoi) hub.focusMeterDrawRoi(image);
  if (Session_RunState() != kRunRunning)
    for (const auto& held : hub.blitOverlays) held.second(image);
  int mode = Display_GetImageDisplayMode();
  NXR_POINT_2Di origin{0, 0};
  if (mode >= 1 && mode <= 4) {
    // View sizes and offsets count shown pixels, so both are multiplied back to image pixels. In
    // mode 2 with dw 400 and ox 50, the blit takes 1200 columns from column 150 and shrinks them
    // to 400. The minimum keeps the source no larger than the image when the view stems from a
    // layout of a bigger one.
    int fi = static_cast<int>(Display_GetReductionFactor());
    int st = 0;
    int w = NXR_GetImageWidth(image, &st);
    int h = NXR_GetImageHeight(image, &st);
    NXR_SIZE_2Di source{std::min(fi * view.dw, w), std::min(fi * view.dh, h)};
    NXR_DisplayStretchedImagePortion(window, image, origin, {view.dw, view.dh}, {fi * view.ox, fi * view.oy}, source);
  } else {
    NXR_DisplayImagePortion(window, image, origin, {view.ox, view.oy}, {view.dw, view.dh});
  }
}

}  // namespace

void Display_RegisterOverlayRow(OverlayOrder place, OverlayRow row, const char* file, int line) {
  // The owner is the calling line. Callers that share one wrapper line therefore look like a
  // single owner, and the later one replaces the earlier without a conflict, unless the wrapper
  // passes file and line on.
  std::string owner = std::string(file) + ":" + std::to_string(line);
  std::lock_guard<std::mutex> hold(gRowsLock);
  Hub& hub = TheHub();
  auto held = hub.rows.find(place);
  if (held != hub.rows.end() && held->second.second != owner) {
    hub.conflicts.push_back(std::string("The overlay row \"") + Display_OverlayOrderName(place) +
                            "\" is registered at " + held->second.second + " and again at " + owner + ".");
    return;
  }
  hub.rows[place] = {std::move(row), std::move(owner)};
}

void Display_UnregisterOverlayRow(OverlayOrder place) {
  std::lock_guard<std::mutex> hold(gRowsLock);
  // The owner goes with the row, so any place may register it next. Conflicts already noted stay.
  TheHub().rows.erase(place);
}

std::vector<std::string> Display_OverlayRowConflicts() {
  std::lock_guard<std::mutex> hold(gRowsLock);
  return TheHub().conflicts;
}

void Display_SetFocusMeterHooks(void (*update)(), void (*drawRoi)(ImageBuffer*)) {
  App_NoteRegistration("Display_SetFocusMeterHooks", update != nullptr);
  std::lock_guard<std::mutex> hold(TheHub().lock);
  TheHub().focusMeterUpdate = update;
  TheHub().focusMeterDrawRoi = drawRoi;
}

void Display_RegisterBlitOverlay(BlitOverlay place, void (*draw)(ImageBuffer*)) {
  App_NoteRegistration("Display_RegisterBlitOverlay", draw != nullptr);
  std::lock_guard<std::mutex> hold(TheHub().lock);
  // A null drawing removes the entry, so the loop in BlitLocked can call each one without a test.
  if (draw) TheHub().blitOverlays[place] = draw;
  else TheHub().blitOverlays.erase(place);
}

void Display_SetStepErrorReporter(void (*report)(const char*)) {
  App_NoteRegistration("Display_SetStepErrorReporter", report != nullptr);
  TheHub().stepError.store(report);
}
void Display_SetMeasurementAbort(void (*abortIfMeasuring)()) {
  App_NoteRegistration("Display_SetMeasurementAbort", abortIfMeasuring != nullptr);
  TheHub().abortMeasurement.store(abortIfMeasuring);
}

void Display_AbortMeasurementBeforeLayout() {
  // Loaded once, so the pointer can't turn null between test and call. No hub lock is held here,
  // which leaves the callback free to refresh the image.
  if (auto abort = TheHub().abortMeasurement.load()) abort();
}

void Display_SetBufferFactory(ImageBuffer* (*create)(ImageBuffer* model, int* status)) {
  std::lock_guard<std::mutex> hold(TheHub().lock);
  // Null brings back the library's function. An existing buffer stays until a layout needs another
  // one.
  TheHub().createCompatible = create ? create : &NXR_CreateCompatibleImageBuffer;
}

ImageBuffer* Display_GetDisplayBuffer() {
  std::lock_guard<std::mutex> hold(TheHub().lock);
  // The lock ends with this call, and a later layout may destroy the buffer, so don't keep the
  // pointer across layouts.
  return TheHub().buffer;
}

// The mutex isn't recursive: a thread that holds this must let it go before it refreshes, lays out
// or asks for the display buffer.
std::unique_lock<std::mutex> Display_LockCurrentImage() { return std::unique_lock<std::mutex>(TheHub().lock); }

void Display_RefreshImage() {
  Hub& hub = TheHub();
  if (hub.focusMeterUpdate) hub.focusMeterUpdate();
  ImageBuffer* current = App_CurrentImage();
  std::vector<OverlayRow> rows;
  // In these two states `rows` stays empty, no row can be chosen, and the pass becomes a plain
  // copy of the current image.
  const bool plainCopy = Session_RunState() == kRunRunning || Session_IsLiveVideoOn();
  if (!plainCopy) {
    std::lock_guard<std::mutex> hold(gRowsLock);
    for (const auto& [place, row] : hub.rows) rows.push_back(row.first);
  }
  // Copied before the hub lock is taken, so the view's lock and the hub's are not nested here.
  ImageView view = Display_GetImageView();
  // Held through the tests, the drawing and the blit. A row's functions and the blit overlays
  // therefore must not call anything that takes this lock, such as Display_RefreshImage or
  // Display_GetDisplayBuffer, or the thread waits for itself.
  std::lock_guard<std::mutex> hold(hub.lock);
  if (!current || !hub.buffer) return;
  int s1 = 0, s2 = 0, s3 = 0, s4 = 0;
  int w = NXR_GetImageWidth(current, &s1), h = NXR_GetImageHeight(current, &s2);
  int bw = NXR_GetImageWidth(hub.buffer, &s3), bh = NXR_GetImageHeight(hub.buffer, &s4);
  // After a change of image size the buffer matches again once a layout has run
  // Display_UpdateDisplayBuffer. Until then the pass draws nothing instead of copying between
  // unequal sizes.
  if (s1 || s2 || s3 || s4 || w != bw || h != bh) return;

  const OverlayRow* chosen = nullptr;
  // The copy came out of the map sorted by OverlayOrder, so the first match is the one with the
  // highest priority.
  for (const OverlayRow& row : rows) {
    if (!row.holds || !row.holds()) continue;
    if (row.alsoHolds && !row.alsoHolds()) continue;
    chosen = &row;
    break;
  }
  // A row with `copy` off finds the previous pass's picture in the buffer and has to cover it
  // itself.
  if (!chosen || chosen->copy) NXR_CopyImage(hub.buffer, current);
  if (chosen) {
    SetPen(hub.buffer, chosen->pen);
    if (chosen->draw) chosen->draw(hub.buffer);
  }
  BlitLocked(hub, App_MainWindow(), hub.buffer, view);
}

void Display_ComposeMagnifier(ImageBuffer* buffer, ImageBuffer* current, int mx, int my, int mw, int mh,
                              NXR_POINT_2Di at, float zoom) {
  // Takes no lock, because it runs from a row's drawing, inside a pass that already holds the hub
  // lock.
  Hub& hub = TheHub();
  if (hub.focusMeterDrawRoi) hub.focusMeterDrawRoi(buffer);
  int st = 0;
  // The top of a region is its larger row.
  ROI portion{mx, my + mh, mx + mw, my};
  // With mx 10, my 20, mw 100 and mh 50 the region is left 10, top 70, right 110, bottom 20. Both
  // cut-out and enlargement belong to this function, and each way out destroys what exists so far.
  ImageBuffer* cut = NXR_CutoutImagePortion(current, portion, &st);
  if (!cut || st != 0) {
    if (cut) NXR_DestroyImageBuffer(cut);
    return;
  }
  ImageBuffer* big = NXR_ResizeImage(cut, zoom, &st);
  if (!big || st != 0) {
    if (big) NXR_DestroyImageBuffer(big);
    NXR_DestroyImageBuffer(cut);
    return;
  }
  int W = NXR_GetImageWidth(buffer, &st), H = NXR_GetImageHeight(buffer, &st);
  int rw = NXR_GetImageWidth(big, &st), rh = NXR_GetImageHeight(big, &st);
  int px = at.x, py = at.y;
  // The two tests differ on purpose: the vertical one already moves at H - 1.
  if (px + rw > W - 1) px = W - rw;
  if (py + rh >= H - 1) py = H - rh;
  NXR_CopyImagePortion(buffer, big, {px, py}, {0, 0}, {rw, rh});
  NXR_DestroyImageBuffer(big);
  NXR_DestroyImageBuffer(cut);
  // Corners are inclusive, so the frame lies on the outermost pixels of the pasted part.
  NXR_DrawRectangle(buffer, {px, py}, {px + rw - 1, py + rh - 1});
}

void Display_UpdateDisplayBuffer() {
  Hub& hub = TheHub();
  const char* failure = nullptr;
  {
    // The current image is read under the lock: a thread that replaces it
    // while a layout may read it (a resume from pause) holds the lock too.
    std::lock_guard<std::mutex> hold(hub.lock);
    ImageBuffer* current = App_CurrentImage();
    if (!current) return;
    int s[4] = {};
    int w = NXR_GetImageWidth(current, &s[0]), h = NXR_GetImageHeight(current, &s[1]);
    if (hub.buffer) {
      int bw = NXR_GetImageWidth(hub.buffer, &s[2]), bh = NXR_GetImageHeight(hub.buffer, &s[3]);
      // Layouts call this each time; equal sizes keep the buffer and its contents. A failed size
      // query counts as a difference and leads to a new buffer.
      if (!s[0] && !s[1] && !s[2] && !s[3] && w == bw && h == bh) return;
    }
    int status = 0;
    ImageBuffer* fresh = hub.createCompatible(current, &status);
    if (!fresh || status != 0) {
      if (fresh) NXR_DestroyImageBuffer(fresh);
      // No buffer until a later layout succeeds: the hub draws nothing.
      if (hub.buffer) NXR_DestroyImageBuffer(hub.buffer);
      hub.buffer = nullptr;
      failure = "Error creating compatible image buffer.";
    } else {
      ImageBuffer* old = hub.buffer;
      // Swapped under the lock, so no pass is using the old buffer when it is destroyed. The new
      // one stays even if the copy fails, because an ordinary refresh copies the image in again.
      hub.buffer = fresh;
      if (NXR_CopyImage(fresh, current) != 0) {
        failure = "Error copying image.";
        if (old) NXR_DestroyImageBuffer(old);
      } else {
        if (old) NXR_DestroyImageBuffer(old);
        int st = 0;
        // The new buffer takes over the current image's line settings; if they can't be read, it
        // keeps the ones it was created with.
        LineParameters line = NXR_DrawingGetLineParameters(current, &st);
        if (st == 0) NXR_DrawingSetLineParameters(fresh, &line);
      }
    }
  }
  // Reported after the lock is let go: the box waits for the GUI thread,
  // which may itself be painting through the hub.
  if (failure) Report(failure);
}

void Display_DestroyDisplayBuffer() {
  Hub& hub = TheHub();
  std::lock_guard<std::mutex> hold(hub.lock);
  if (hub.buffer) NXR_DestroyImageBuffer(hub.buffer);
  // Null makes later refreshes return early and lets the next layout create a new buffer, so a
  // second call does no harm.
  hub.buffer = nullptr;
}

}  // namespace app
