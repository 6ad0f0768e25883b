// The settings the lines from the variables to the remembered folders reach:
// taken when the guard is made and put back when it goes, so that no test
// sees the values another test read.
#pragma once

#include <array>
#include <string>

#include "acquisition/state.h"
#include "cad/cad_mapping.h"
#include "common/folders.h"
#include "measure/measure.h"
#include "settings/general_preferences.h"
#include "settings/snap_mode.h"
#include "settings/ui_customisation.h"
#include "variables/variables.h"

namespace app {

// Most members copy their settings through default initialisers, which run before the
// constructor's body; the body then fills the variables, strings and capture values, which are
// read piece by piece. The destructor writes everything back. Copying is deleted because a second
// guard made by copying would write the same values back a second time.
class VariablesFoldersOwners {
 public:
  VariablesFoldersOwners() {
    // Variables are numbered from 1 and the arrays from 0, so variable n is kept in slot n - 1,
    // here and in the destructor.
    for (int n = 1; n <= kVariableCount; ++n) {
      Numerical& v = numerical_[static_cast<size_t>(n - 1)];
      NumericalVariables_Get(n, &v.value, &v.real, &v.decimals);
      strings_[static_cast<size_t>(n - 1)] = StringVariables_Get(n);
    }
    const CaptureSettings& c = Acquisition_CaptureSettings();
    // Only these four fields and the refresh period are held; a test that changes another capture
    // setting must put it back itself. The destructor reads the array by index, so the order here
    // must match it.
    capture_ = {c.firstImageDelayOn, c.firstImageDelayMs, c.averagingOn, c.averagingCount};
    refreshPeriod_ = c.refreshPeriod;
  }
  ~VariablesFoldersOwners() {
    for (int n = 1; n <= kVariableCount; ++n) {
      const Numerical& v = numerical_[static_cast<size_t>(n - 1)];
      // The kind goes back before the value, so the value is set on a variable that already has
      // its saved real flag and decimals.
      Variables_SetNumericalKind(n, v.real, v.decimals);
      Variables_SetNumericalVariable(n, v.value);
      Variables_SetStringVariableW(n, strings_[static_cast<size_t>(n - 1)]);
    }
    Measure_Settings() = measurement_;
    SnapMode_SetEnabled(snapOn_);
    SnapMode_SetRadius(snapRadius_);
    UiCustomisation_Settings() = ui_;
    CaptureSettings& c = Acquisition_CaptureSettings();
    c.firstImageDelayOn = capture_[0];
    c.firstImageDelayMs = capture_[1];
    c.averagingOn = capture_[2];
    c.averagingCount = capture_[3];
    c.refreshPeriod = refreshPeriod_;
    GeneralPreferences_Set(preferences_);
    App_Folders() = folders_;
    DXFOverlay_SetOverlaySettings(overlay_);
  }
  VariablesFoldersOwners(const VariablesFoldersOwners&) = delete;
  VariablesFoldersOwners& operator=(const VariablesFoldersOwners&) = delete;

 private:
  struct Numerical {
    float value = 0;
    int real = 0, decimals = 0;
  };
  std::array<Numerical, kVariableCount> numerical_;
  std::array<std::u16string, kVariableCount> strings_;
  MeasurementSettings measurement_ = Measure_Settings();
  int snapOn_ = SnapMode_IsEnabled();
  int snapRadius_ = SnapMode_GetRadius();
  UiCustomisationSettings ui_ = UiCustomisation_Settings();
  std::array<int, 4> capture_{};
  float refreshPeriod_ = 0;
  DrawingDefaults preferences_ = GeneralPreferences_Get();
  FolderPaths folders_ = App_Folders();
  CadOverlaySettings overlay_ = DXFOverlay_GetOverlaySettings();
};

}  // namespace app
