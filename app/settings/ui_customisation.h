// User-interface customisation, as the rest of the program calls it: the
// settings other modules read (which optional buttons the column shows,
// where the column sits, whether the status box is a separate window) and
// the dialog that edits them. Until the dialog is built the settings keep
// their defaults (or what a setup file or a test writes into them).
#pragma once

#include <set>

#include "platform/window.h"

namespace app {

inline constexpr int kButtonColumnTop = 0;
inline constexpr int kButtonColumnBottom = 1;

struct UiCustomisationSettings {
  std::set<unsigned> chosenButtons;  // command ids of the optional buttons shown
  int buttonColumnPosition = kButtonColumnTop;
  int statusBoxPopOut = 0;  // "Display Status Box in a separate window"
};

// GUI thread only: read and written by the dialog, the setup files and the
// modules that lay out the main window.
UiCustomisationSettings& UiCustomisation_Settings();

void UiCustomisation_ShowDialog();

}  // namespace app
