// General Preferences: the values, their start-up defaults, what a new
// current image receives. The dialog is in dialogs.cpp.
#include "settings/general_preferences.h"

#include <functional>
#include <mutex>

#include "common/registration_points.h"
#include "common/session.h"
#include "platform/gdi.h"
#include "settings/dialog_hooks.h"

namespace app {
namespace {

// Keeps one process-wide set of preference values behind a mutex and passes them on to the imaging
// library. Readers get a copy through GeneralPreferences_Get, so no reference into the guarded
// values leaves through it; a change of one member means editing such a copy and storing the whole
// set again. The image calls also work from a copy and so enter the library with the lock
// released. The zoom listener lies outside the lock and relies on GUI-thread use.
struct Preferences {
  std::mutex lock;
  DrawingDefaults values;
};

Preferences& Prefs() {
  static Preferences prefs;
  return prefs;
}

// GUI thread. Registered at start-up by the folder above that follows the
// zoom (apf/register.cpp).
std::function<void()>& ZoomListener() {
  static std::function<void()> listener;
  return listener;
}

}  // namespace

DrawingDefaults GeneralPreferences_Get() {
  std::lock_guard<std::mutex> hold(Prefs().lock);
  return Prefs().values;
}

unsigned GeneralPreferences_JpegQuality() {
  const int quality = GeneralPreferences_Get().jpegQuality;
  // Set stores the quality unchecked, so the range is held here: -5 gives 0 and 130 gives 100, and
  // the cast never meets a negative number.
  return static_cast<unsigned>(quality < 0 ? 0 : quality > 100 ? 100 : quality);
}

void GeneralPreferences_Set(const DrawingDefaults& values) {
  std::lock_guard<std::mutex> hold(Prefs().lock);
  Prefs().values = values;
}

void GeneralPreferences_InitDefaults() {
  std::lock_guard<std::mutex> hold(Prefs().lock);
  // Only the two line styles and the fill colour are put back; zoom, JPEG quality and the
  // remaining members keep what they hold.
  DrawingDefaults& v = Prefs().values;
  v.primary = LineParameters{1, 0, {255, 0, 0}};
  v.secondary = LineParameters{1, 0, {0, 255, 255}};
  v.fill = RgbColor{0, 255, 0};
}

void GeneralPreferences_ApplyDrawingAccelerations() { NXR_ApplyDrawingAccelerations(GeneralPreferences_Get().drawingAccelerations); }

void GeneralPreferences_ApplyDrawingDefaults(ImageBuffer* image) {
  if (!image) return;
  DrawingDefaults d = GeneralPreferences_Get();
  NXR_DrawingSetLineParameters(image, &d.primary);
  NXR_DrawingSetFillColor(image, &d.fill);
  DrawingFont font;
  font.font = plat::SystemFontLogFont();
  font.textColor = d.primary.color;
  font.textAlignment = plat::kTaBaseline;
  NXR_DrawingSetFont(image, &font);
}

void GeneralPreferences_ReplaceCurrentImage(ImageBuffer* image) {
  App_ReplaceCurrentImage(image);
  GeneralPreferences_ApplyDrawingDefaults(image);
}

void GeneralPreferences_SetZoomListener(std::function<void()> listener) {
  App_NoteRegistration("GeneralPreferences_SetZoomListener", static_cast<bool>(listener));
  ZoomListener() = std::move(listener);
}
void GeneralPreferences_NotifyZoomChanged() {
  if (ZoomListener()) ZoomListener()();
}

}  // namespace app
