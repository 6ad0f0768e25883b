// The parcentrality correction's state: the three active pattern records,
// the flags and rectangles the display reads, the overlay translation kept
// per magnification, the settings file with its pattern bitmaps, and what
// the layers above register. The correction and the start-up procedure are
// in parcentrality_correct.cpp.
#include "motion/parcentrality.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "common/folders.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/registration_points.h"
#include "display/display.h"
#include "motion/ids.h"
#include "motion/multi_mag.h"
#include "motion/parcentrality_state.h"
#include "motion/register.h"
#include "nxr/files.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "settings/general_preferences.h"

namespace app {
namespace {

// Loading and saving both join this name to the root folder, while the pattern bitmaps that belong
// to it are kept in the setups folder.
constexpr const char* kSettingsName = "qnZoZuza.mpc";

// With three magnifications, -1 becomes 0 and 7 becomes 2. The accessors below index through this,
// so a bad number reaches an end record instead of memory outside the arrays.
int Clamp(int magnification) { return std::clamp(magnification, 0, kMagnificationCount - 1); }

// Clearing the pointer after the destroy lets this run twice on one record: the second call finds
// null and does nothing.
void ReleaseImage(MagnificationPattern* record) {
  if (record->patternImage) NXR_DestroyImageBuffer(record->patternImage);
  record->patternImage = nullptr;
}

void SayPath(plat::Window* owner, const char* what, const std::string& path) {
  const std::string text = plat::FormatC("%s %s", what, path.c_str());
  App_MessageBox(owner, text.c_str(), "ERROR!", 0);
}

}  // namespace

// The hub's first row: while a correction runs the current image is shown, with the
// match and the search area once the pattern was found.
void MultiMagParcentrality_RegisterOverlayRow() {
  // The row holds for as long as a correction runs, but drawing waits for the match flag. Until
  // then the rectangles would still be those of an earlier correction.
  OverlayRow row;
  row.holds = &MultiMagParcentrality_IsCorrecting;
  row.draw = [](ImageBuffer* buffer) {
    if (MultiMagParcentrality_HasMatchResult() != 1) return;
    const DrawingDefaults pens = GeneralPreferences_Get();
    // One local serves both rectangles. Each getter copies its rectangle out under the lock, so no
    // lock is held while drawing. The match takes the secondary pen and the search area the
    // primary one.
    ROI r{};
    MultiMagParcentrality_GetMatchRect(&r);
    NXR_DrawingSetLineParameters(buffer, &pens.secondary);
    NXR_DrawRectangle(buffer, {r.right, r.top}, {r.left, r.bottom});
    MultiMagParcentrality_GetSearchRect(&r);
    NXR_DrawingSetLineParameters(buffer, &pens.primary);
    NXR_DrawRectangle(buffer, {r.right, r.top}, {r.left, r.bottom});
  };
  Display_RegisterOverlayRow(OverlayOrder::kParcentralityCorrection, row);
}

ParcentralityState& Parcentrality() {
  // A function-local static is built on the first call, so code that registers hooks early finds
  // the state ready whatever the initialisation order of the source files.
  static ParcentralityState state;
  return state;
}

void MultiMagParcentrality_ResetMagnification(MagnificationPattern* record) {
  // The image has to go before the defaults are assigned, because the assignment overwrites the
  // only pointer this record has to it.
  ReleaseImage(record);
  *record = MagnificationPattern{};
}

void MultiMagParcentrality_Initialize(plat::Window* owner) {
  ParcentralityState& s = Parcentrality();
  // Off is the starting value because the load changes the flag only when the file supplied it. A
  // missing or cut-off file therefore leaves the correction disabled.
  s.correctionEnabled = 0;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    for (auto& t : s.overlayTranslations) t[0] = t[1] = 0.0f;
  }
  // All the records are reset before the load, since the file may be absent or end early and the
  // load replaces just the records it reached.
  for (MagnificationPattern& record : s.records) MultiMagParcentrality_ResetMagnification(&record);
  MultiMagParcentrality_LoadSettings(owner);
}

void MultiMagParcentrality_Shutdown() {
  for (MagnificationPattern& record : Parcentrality().records) {
    ReleaseImage(&record);
    // Clearing the flag along with the image keeps a later correction, start-up pass or save from
    // using a record whose pattern is gone, as they all skip records not marked defined.
    record.defined = 0;
  }
  MultiMagParcentrality_CloseSetup();
}

void MultiMagParcentrality_UpdateMenu() { App_EnableMenuCommand(kCmdParcentrality, MultiMag_Settings().enabled == 1); }

MagnificationPattern& MultiMagParcentrality_Record(int magnification) {
  // Returns a reference into the active records, not a copy. Changes take effect at once, and no
  // lock is taken for them.
  return Parcentrality().records[Clamp(magnification)];
}

int MultiMagParcentrality_IsCorrectionEnabled() { return Parcentrality().correctionEnabled.load(); }
// Anything other than 1 is stored as 0, so a 2 switches the correction off. The readers can then
// compare with exactly 1.
void MultiMagParcentrality_SetCorrectionEnabled(int enabled) { Parcentrality().correctionEnabled = enabled == 1 ? 1 : 0; }
int MultiMagParcentrality_IsStartupRunning() { return Parcentrality().startupRunning.load(); }
int MultiMagParcentrality_IsCorrecting() { return Parcentrality().correcting.load(); }
int MultiMagParcentrality_HasMatchResult() { return Parcentrality().hasMatchResult.load(); }

void MultiMagParcentrality_GetMatchRect(ROI* rect) {
  // The whole rectangle is copied under the lock the correction writes it with, so the display
  // cannot see the edges of two different matches mixed together.
  std::lock_guard<std::mutex> hold(Parcentrality().lock);
  *rect = Parcentrality().lastMatchRect;
}
void MultiMagParcentrality_GetSearchRect(ROI* rect) {
  std::lock_guard<std::mutex> hold(Parcentrality().lock);
  *rect = Parcentrality().lastSearchRect;
}

void MultiMagParcentrality_GetOffset(float* x, float* y) {
  std::lock_guard<std::mutex> hold(Parcentrality().lock);
  // Either pointer may be null when the caller wants one coordinate only.
  if (x) *x = Parcentrality().overlayOffset[0];
  if (y) *y = Parcentrality().overlayOffset[1];
}

void MultiMagParcentrality_GetOverlayOffset(int magnification, float* x, float* y) {
  std::lock_guard<std::mutex> hold(Parcentrality().lock);
  const float* t = Parcentrality().overlayTranslations[Clamp(magnification)];
  if (x) *x = t[0];
  if (y) *y = t[1];
}
void MultiMagParcentrality_SetOverlayOffset(int magnification, float x, float y) {
  std::lock_guard<std::mutex> hold(Parcentrality().lock);
  float* t = Parcentrality().overlayTranslations[Clamp(magnification)];
  t[0] = x;
  t[1] = y;
}
void MultiMagParcentrality_ApplyOverlayOffset(int magnification, float* x, float* y) {
  // The getter has released the lock by the time the overlay is set, which takes it again. Holding
  // it across both calls would deadlock, as std::mutex is not recursive. The locals also let the
  // overlay be set when the caller passes null for x or y.
  float tx = 0.0f, ty = 0.0f;
  MultiMagParcentrality_GetOverlayOffset(magnification, &tx, &ty);
  Parcentrality_SetOverlayTranslation(tx, ty);
  if (x) *x = tx;
  if (y) *y = ty;
}
void MultiMagParcentrality_ClearOverlayTranslation(int magnification) {
  // This zeroes the remembered value alone. The overlay keeps the translation it has until one is
  // next applied.
  MultiMagParcentrality_SetOverlayOffset(magnification, 0.0f, 0.0f);
}

int MultiMagParcentrality_WasRecordedInSetup(int magnification) {
  std::lock_guard<std::mutex> hold(Parcentrality().lock);
  return Parcentrality().recordedInSetup[Clamp(magnification)];
}
void MultiMagParcentrality_SetRecordedInSetup(int magnification, int recorded) {
  std::lock_guard<std::mutex> hold(Parcentrality().lock);
  Parcentrality().recordedInSetup[Clamp(magnification)] = recorded;
}

// ---- settings file -------------------------------------------------------------

int MultiMagParcentrality_LoadSettings(plat::Window* owner) {
  const std::string path = plat::JoinPath(App_Folders().root, kSettingsName);
  // A missing or unreadable file returns 0 and leaves the state as it was, so after initialisation
  // the defaults stand.
  if (!plat::FileExists(path)) return 0;
  auto text = plat::ReadFile(path);
  if (!text) return 0;
  ParcentralitySettingsText file;
  // The text is parsed into a separate structure first. A file that ends early still delivers the
  // part that was read, and the result tells the caller it was incomplete.
  const int complete = MultiMagParcentrality_ReadSettingsText(*text, &file);
  ParcentralityState& s = Parcentrality();
  if (file.enabledRead == 1) s.correctionEnabled = file.correctionEnabled;
  // The records the reader reached replace the active ones, each with its
  // pattern bitmap when it is defined.
  for (int m = 0; m < file.definedRead; ++m) {
    MagnificationPattern& record = s.records[m];
    // The reset frees the image this record held before the copy below replaces its pointer.
    // Without it, loading a second time would leak the earlier bitmap.
    MultiMagParcentrality_ResetMagnification(&record);
    record = file.records[m];
    // The image comes from the bitmap file, not the settings text, so the pointer starts null and
    // is set only after a successful read.
    record.patternImage = nullptr;
    if (record.defined != 1) continue;
    const std::string bitmap = MultiMagParcentrality_PatternBitmapPath(App_Folders().setups, m);
    int status = 0;
    ImageBuffer* image = NXR_ReadWindowsBitmapFile(bitmap.c_str(), &status);
    // A buffer returned together with an error status is destroyed, not used. The record then
    // stays defined with a null image, and the user is told only when the correction is enabled.
    if (image && status == 0) {
      record.patternImage = image;
    } else {
      if (image) NXR_DestroyImageBuffer(image);
      if (s.correctionEnabled == 1)
        SayPath(owner, "Error reading the Multi-Mag Parcentrality Correction Pattern Image file", bitmap);
    }
  }
  return complete;
}

int MultiMagParcentrality_SaveSettings(plat::Window* owner) {
  ParcentralityState& s = Parcentrality();
  // The bitmaps go first, so the settings never name a pattern whose
  // bitmap was not yet written.
  for (int m = 0; m < kMagnificationCount; ++m) {
    const MagnificationPattern& record = s.records[m];
    if (record.defined != 1) continue;
    const std::string bitmap = MultiMagParcentrality_PatternBitmapPath(App_Folders().setups, m);
    // A missing image counts as a failed write without the writer being called. Either failure is
    // shown only when the correction is on, and the loop goes on to the next record.
    if ((!record.patternImage || NXR_WriteWindowsBitmapFile(record.patternImage, bitmap.c_str()) != 0) &&
        s.correctionEnabled != 0)
      SayPath(owner, "Error writing the Multi-Mag Parcentrality Correction Pattern Image file", bitmap);
  }
  const std::string path = plat::JoinPath(App_Folders().root, kSettingsName);
  // The result reflects the settings file alone: a bitmap that could not be written does not turn
  // it into 0.
  if (plat::SafeSave(path, MultiMagParcentrality_WriteSettingsText(s.correctionEnabled, s.records))) return 1;
  SayPath(owner, "Cannot open file", path);
  return 0;
}

// ---- registrations ----------------------------------------------------------------

void MultiMagParcentrality_SetOverlayHooks(const ParcentralityOverlayHooks& hooks) {
  // The registration is noted as complete only when both functions are given. The hooks are stored
  // either way, and each is tested for null before it is called.
  App_NoteRegistration("MultiMagParcentrality_SetOverlayHooks",
                       hooks.getTranslation != nullptr && hooks.setTranslation != nullptr);
  std::lock_guard<std::mutex> hold(Parcentrality().lock);
  Parcentrality().overlayHooks = hooks;
}

void MultiMagParcentrality_SetFrameHooks(const ParcentralityFrameHooks& hooks) {
  App_NoteRegistration("MultiMagParcentrality_SetFrameHooks",
                       hooks.isStartupComplete != nullptr && hooks.loadStartupImage != nullptr);
  std::lock_guard<std::mutex> hold(Parcentrality().lock);
  Parcentrality().frameHooks = hooks;
}

void Parcentrality_GetOverlayTranslation(float* x, float* y) {
  // The hooks are copied under the lock and called after it is released. A hook may therefore call
  // back into the getters here, which take the same lock, without deadlocking. The other hook
  // callers below follow the same pattern.
  ParcentralityOverlayHooks h;
  {
    std::lock_guard<std::mutex> hold(Parcentrality().lock);
    h = Parcentrality().overlayHooks;
  }
  *x = *y = 0.0f;
  // With no hook the zeros set above are the answer. Unlike the offset getters, this function
  // needs both pointers to be valid.
  if (h.getTranslation) h.getTranslation(x, y);
}

void Parcentrality_SetOverlayTranslation(float x, float y) {
  ParcentralityOverlayHooks h;
  {
    std::lock_guard<std::mutex> hold(Parcentrality().lock);
    h = Parcentrality().overlayHooks;
  }
  if (h.setTranslation) h.setTranslation(x, y);
}

int Parcentrality_IsStartupComplete() {
  ParcentralityFrameHooks h;
  {
    std::lock_guard<std::mutex> hold(Parcentrality().lock);
    h = Parcentrality().frameHooks;
  }
  // With no hook the answer is 1, so a correction outside a program run then works on the current
  // image and not on a separate one.
  return h.isStartupComplete ? h.isStartupComplete() : 1;
}

void Parcentrality_LoadStartupImage(plat::Window* mainWindow) {
  ParcentralityFrameHooks h;
  {
    std::lock_guard<std::mutex> hold(Parcentrality().lock);
    h = Parcentrality().frameHooks;
  }
  if (h.loadStartupImage) h.loadStartupImage(mainWindow);
}

}  // namespace app
