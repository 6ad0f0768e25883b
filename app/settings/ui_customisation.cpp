// User-interface customisation: its settings and the hooks its dialog uses;
// the dialog is in dialogs.cpp.
#include "settings/ui_customisation.h"

#include "common/registration_points.h"
#include "settings/dialog_hooks.h"

namespace app {
namespace {

// Owns the single settings object and two optional callbacks through which the dialog reaches
// other modules. The settings are handed out by reference without a lock, so an edit takes effect
// at once for every reader.
std::function<bool()> gAutoFocusQuery;
std::function<void()> gSilentModeOutput;

}  // namespace

UiCustomisationSettings& UiCustomisation_Settings() {
  static UiCustomisationSettings settings;
  return settings;
}

void UiCustomisation_SetAutoFocusQuery(std::function<bool()> query) {
  App_NoteRegistration("UiCustomisation_SetAutoFocusQuery", static_cast<bool>(query));
  gAutoFocusQuery = std::move(query);
}
void UiCustomisation_SetSilentModeOutput(std::function<void()> update) {
  App_NoteRegistration("UiCustomisation_SetSilentModeOutput", static_cast<bool>(update));
  gSilentModeOutput = std::move(update);
}

// The callback is tested first because calling an empty std::function throws; unregistered
// therefore reads as false.
bool UiCustomisation_IsAutoFocusing() { return gAutoFocusQuery && gAutoFocusQuery(); }
void UiCustomisation_UpdateSilentModeOutput() {
  if (gSilentModeOutput) gSilentModeOutput();
}

}  // namespace app
