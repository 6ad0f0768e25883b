// The owners of the setup lines from the frame filters to the display
// options (and the Excel timings near the file's end), put back as a program
// that has read no setup file has them, so that no test sees another's
// values.
#pragma once

#include "acquisition/state.h"
#include "cad/cad_mapping.h"
#include "common/msgbox.h"
#include "datagroups/excel_dde.h"
#include "imagecmds/imagecmds.h"
#include "io/illumination.h"
#include "measure/measure.h"
#include "settings/ui_customisation.h"
#include "cad/translation_rotation.h"
#include "runtime/toolbox_window.h"
#include "toolwindows/settings_toolbox.h"

namespace app::setuptest {

inline void ResetFiltersDisplayOwners() {
  Measure_InitDefaultSettings();
  const CaptureSettings capture;
  CaptureSettings& c = Acquisition_CaptureSettings();
  c.sharpeningOn = capture.sharpeningOn;
  c.sharpening = capture.sharpening;
  c.medianOn = capture.medianOn;
  c.noiseReductionOn = capture.noiseReductionOn;
  c.noiseRange = capture.noiseRange;
  CadOverlaySettings overlay = DXFOverlay_GetOverlaySettings();
  overlay.notifyUnitless = CadOverlaySettings{}.notifyUnitless;
  DXFOverlay_SetOverlaySettings(overlay);
  // The Translation / Rotation window's settings and position.
  DXFOverlay_SetPlacement(CadOverlayPlacement{});
  DXFOverlay_SetTranslationRotationWindowPos(0);
  CCI_SetSliderMode(0);
  SettingsToolbox_SetDisplayButtonNumbers(0);
  ProgTbx_SetQuickButtonCount(0);
  ExcelDDE_SetTransferOptions({});
  App_SetFovZeroOffsets(0, 0);
  const UiCustomisationSettings ui;
  UiCustomisation_Settings().buttonColumnPosition = ui.buttonColumnPosition;
  UiCustomisation_Settings().silentMode = ui.silentMode;
  UiCustomisation_Settings().statusBoxPopOut = ui.statusBoxPopOut;
  App_SetSilentMode(0);
}

// Resets them when made and again when it goes.
class FiltersDisplayOwners {
 public:
  FiltersDisplayOwners() { ResetFiltersDisplayOwners(); }
  ~FiltersDisplayOwners() { ResetFiltersDisplayOwners(); }
  FiltersDisplayOwners(const FiltersDisplayOwners&) = delete;
  FiltersDisplayOwners& operator=(const FiltersDisplayOwners&) = delete;
};

}  // namespace app::setuptest
