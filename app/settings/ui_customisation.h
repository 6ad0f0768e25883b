// User-interface customisation: which optional buttons the column shows,
// where the column sits, silent mode and whether the status box is a
// separate window; the dialog of Customize > User interface
// (settingsdialogs/) edits them.
#pragma once

#include <functional>
#include <set>

#include "platform/window.h"

namespace app {

inline constexpr int kButtonColumnTop = 0;
inline constexpr int kButtonColumnBottom = 1;

struct UiCustomisationSettings {
  std::set<unsigned> chosenButtons;  // command ids of the optional buttons shown
  int buttonColumnPosition = kButtonColumnTop;
  int silentMode = 0;       // "Run in Silent Mode (disable message boxes)"
  int statusBoxPopOut = 0;  // "Display Status Box in a separate window"
};

// GUI thread only: read and written by the dialog, the setup files and the
// modules that lay out the main window.
UiCustomisationSettings& UiCustomisation_Settings();

// What the dialog asks of modules above it, registered when they load:
// whether the stage auto-focuses (refuses the status-box switch), and the
// digital output that signals silent mode. Unregistered: never, nothing.
void UiCustomisation_SetAutoFocusQuery(std::function<bool()> query);
void UiCustomisation_SetSilentModeOutput(std::function<void()> update);

}  // namespace app
