// The one store of the CAD auto pass/fail settings. The overlay is drawn on
// the GUI, live-video and run threads while the dialog edits the record, so
// every read and write goes through one lock and readers get a copy.
#include <algorithm>
#include <mutex>

#include "common/session.h"
#include "drawing/settings.h"
#include "nxr/drawing.h"
#include "nxr/image.h"

namespace app {
namespace {

struct SettingsStore {
  std::mutex lock;
  APFSettings settings;
};

SettingsStore& Store() {
  static SettingsStore store;
  return store;
}

}  // namespace

APFSettings APF_GetSettings() {
  SettingsStore& s = Store();
  std::lock_guard guard(s.lock);
  return s.settings;
}

void APF_SetSettings(const APFSettings& settings) {
  SettingsStore& s = Store();
  std::lock_guard guard(s.lock);
  s.settings = settings;
}

void APF_SetEnabled(int enabled) {
  SettingsStore& s = Store();
  std::lock_guard guard(s.lock);
  s.settings.enabled = enabled;
}

int APF_GetEntitySnapRadius() { return APF_GetSettings().entitySnapRadius; }

void APF_SetEntitySnapRadius(int radius) {
  SettingsStore& s = Store();
  std::lock_guard guard(s.lock);
  s.settings.entitySnapRadius = std::clamp(radius, 1, 25);
}

int APF_IsCrossSectionAnalysisEnabled() { return APF_GetSettings().crossSectionAnalysis == 1 ? 1 : 0; }

void APF_SetCrossSectionAnalysisEnabled(int enabled) {
  SettingsStore& s = Store();
  std::lock_guard guard(s.lock);
  s.settings.crossSectionAnalysis = enabled ? 1 : 0;
}

void APF_InitSettingsDefaults() {
  // These keep the values the program starts with.
  const APFSettings kept = APF_GetSettings();
  APFSettings s;
  s.enabled = kept.enabled;
  s.dottedLineGranularity = kept.dottedLineGranularity;
  s.lineStyle = kept.lineStyle;
  s.dottedLineMovement = kept.dottedLineMovement;
  s.snapMode = kept.snapMode;
  s.snapRadius = kept.snapRadius;
  s.orientationNormalToCad = kept.orientationNormalToCad;
  s.undefinedSectionValue = kept.undefinedSectionValue;
  s.sendUndefinedSections = kept.sendUndefinedSections;
  s.noEntitiesInSectionSetup = kept.noEntitiesInSectionSetup;
  s.createMultipleSections = kept.createMultipleSections;
  s.hideAllSections = kept.hideAllSections;
  s.entitySnapRadius = kept.entitySnapRadius;
  s.crossSectionAnalysis = kept.crossSectionAnalysis;
  APF_SetSettings(s);
  APF_MeasurePassTextSize();
}

void APF_InitAtStartup() { APF_InitSettingsDefaults(); }

int APF_IsDeviationDisplayOn() { return APF_GetSettings().displayDeviation == 1 ? 1 : 0; }

int APF_IsDottedLineMovementOn() {
  const APFSettings s = APF_GetSettings();
  return s.lineStyle != 0 && s.dottedLineMovement == 1 ? 1 : 0;
}

void APF_MeasurePassTextSize() {
  APFSettings s = APF_GetSettings();
  plat::Size extent{0, 0};
  // Before the first image there is none to carry the font: a small one
  // stands in for the measurement.
  ImageBuffer* image = App_CurrentImage();
  ImageBuffer* standIn = nullptr;
  int status = 0;
  if (image == nullptr) image = standIn = NXR_CreateImageBuffer(8, 8, &status);
  if (image != nullptr && NXR_DrawingSetFont(image, &s.passTextFont) == 0 &&
      NXR_DrawingGetTextExtents(App_MainWindow(), image, "PASS", &extent) == 0) {
    SettingsStore& store = Store();
    std::lock_guard guard(store.lock);
    store.settings.passTextWidth = extent.cx;
    store.settings.passTextHeight = extent.cy;
  }
  if (standIn != nullptr) NXR_DestroyImageBuffer(standIn);
}

}  // namespace app
