// The Counting & Sizing window's settings dialog: the region, the grey band,
// the borders whose objects do not count, erosion and dilation, the two
// colours and what the sizes are. It edits a copy; OK checks the numbers,
// stores them and analyses again.
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "imagecmds/imagecmds.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "toolwindows/counting_and_sizing.h"
#include "toolwindows/counting_and_sizing_state.h"
#include "toolwindows/ids.h"

namespace app {
namespace {

// Lets the user edit a working copy of the settings and hands it over only when every number has
// passed its check. DialogProc fills the copy from the stored settings each time the dialog opens,
// Show puts it into the controls, and the colour buttons change it directly. Accept reads the
// other controls into a second copy, sets the grey band in the shared state and then calls
// SetSettings, which starts the analysis. Cancel needs no undoing, because the next opening
// overwrites the working copy. RegisterTemplates supplies the layout that ShowSettingsDialog opens
// by its id.
struct DialogWork {
  CountingSizingSettings settings;
};
DialogWork& W() {
  static DialogWork work;
  return work;
}

// Ties a control to an int member of the settings through a pointer to member, so that Show and
// Accept walk the same tables. A setting added to a table is both shown and stored; its control
// must also be in the template.
struct Flag {
  int id;
  int CountingSizingSettings::*field;
};
const Flag kFlags[] = {
    {kCnsdRemoveLeft, &CountingSizingSettings::removeLeft},
    {kCnsdRemoveRight, &CountingSizingSettings::removeRight},
    {kCnsdRemoveBottom, &CountingSizingSettings::removeBottom},
    {kCnsdRemoveTop, &CountingSizingSettings::removeTop},
    {kCnsdErode, &CountingSizingSettings::erode},
    {kCnsdIncludeDilation, &CountingSizingSettings::includeDilation},
    {kCnsdDilate, &CountingSizingSettings::dilate},
    {kCnsdIncludeErosion, &CountingSizingSettings::includeErosion},
};
// The neighbourhood is shown with the region's sides but has its own range, so Accept checks it
// separately and skips it in its loop.
const Flag kNumbers[] = {
    {kCnsdLeft, &CountingSizingSettings::roiLeft},
    {kCnsdRight, &CountingSizingSettings::roiRight},
    {kCnsdBottom, &CountingSizingSettings::roiBottom},
    {kCnsdTop, &CountingSizingSettings::roiTop},
    {kCnsdNeighbourhood, &CountingSizingSettings::neighbourhood},
};
// The index is the kCnsExpress code: 0 diameter, 1 area, 2 perimeter. The order must follow those
// constants, since Accept stores the index itself.
const int kExpressions[] = {kCnsdDiameter, kCnsdArea, kCnsdPerimeter};

void Show(plat::Window* d) {
  const CountingSizingSettings& s = W().settings;
  for (const Flag& f : kFlags) plat::CheckDlgButton(d, f.id, s.*f.field ? plat::kBstChecked : 0);
  for (const Flag& f : kNumbers) plat::SetDlgItemInt(d, f.id, s.*f.field, true);
  int lower = 0, upper = 0;
  // The grey band is not part of the settings structure, so it is fetched separately here and
  // stored separately in Accept.
  CountingAndSizing_GetThresholds(&lower, &upper);
  plat::SetDlgItemInt(d, kCnsdLower, lower, false);
  plat::SetDlgItemInt(d, kCnsdUpper, upper, false);
  const int e = s.resultExpression;
  // The radio call clears every id from the first to the last, so the area's id must lie between
  // the other two. A stored code outside 0 to 2 selects the diameter instead of reading past the
  // table.
  plat::CheckRadioButton(d, kCnsdDiameter, kCnsdPerimeter, kExpressions[e >= 0 && e <= 2 ? e : 0]);
}

// A whole number in [low, high] from the field, or the message that refuses it.
bool ReadNumber(plat::Window* d, int id, int low, int high, int* value) {
  bool translated = false;
  const int v = plat::GetDlgItemInt(d, id, &translated, true);
  // An empty field or one that is not a number fails here as well. The target is written only on
  // success, so a refused number leaves the caller's value alone.
  if (!translated || v < low || v > high) return false;
  *value = v;
  return true;
}

// OK: every number checked first, so that a refusal changes nothing.
bool Accept(plat::Window* d) {
  // Starting from the working copy carries along the two colours, which no control read below
  // supplies.
  CountingSizingSettings s = W().settings;
  int lower = 0, upper = 0;
  // Both ends may be equal, which makes a band of a single grey level; 200 to 100 is refused.
  if (!ReadNumber(d, kCnsdLower, 0, 255, &lower) || !ReadNumber(d, kCnsdUpper, 0, 255, &upper) || lower > upper) {
    App_MessageBox(d, "The grey levels must be whole numbers from 0 to 255, the first not above the second.", "ERROR!", 0);
    return false;
  }
  // The message below spells out the 100, so it has to change together with kCnsMaxNeighbourhood.
  if (!ReadNumber(d, kCnsdNeighbourhood, 1, kCnsMaxNeighbourhood, &s.neighbourhood)) {
    App_MessageBox(d, "The neighborhood must be a whole number from 1 to 100.", "ERROR!", 0);
    return false;
  }
  for (const Flag& f : kNumbers) {
    if (f.id == kCnsdNeighbourhood) continue;
    if (!ReadNumber(d, f.id, 0, 65535, &(s.*f.field))) {
      App_MessageBox(d, "The region's sides must be whole numbers from 0 to 65535 (pixels).", "ERROR!", 0);
      return false;
    }
  }
  // From here on nothing can be refused. The check boxes and radio buttons have no invalid state,
  // and the shared state is still untouched.
  for (const Flag& f : kFlags) s.*f.field = plat::IsDlgButtonChecked(d, f.id) == plat::kBstChecked ? 1 : 0;
  for (int e = 0; e < 3; ++e)
    if (plat::IsDlgButtonChecked(d, kExpressions[e]) == plat::kBstChecked) s.resultExpression = e;
  // The band first, quietly: the settings' store analyses once with both.
  CountingState& state = CountingAndSizing_State();
  // Set before SetSettings, because an open window analyses inside that call and would otherwise
  // still use the old band.
  state.lower = lower, state.upper = upper;
  CountingAndSizing_SetSettings(s);
  return true;
}

std::intptr_t DialogProc(plat::Window* d, unsigned m, plat::WParam wp, plat::LParam) {
  CountingState& state = CountingAndSizing_State();
  switch (m) {
    case plat::kWmInitDialog:
      App_PlaceWindow(d, state.dialogPlacement);
      // Reloaded at each opening, which discards the colours picked in a dialog that was
      // cancelled. It must come before Show, which reads the working copy.
      W().settings = CountingAndSizing_GetSettings();
      Show(d);
      return 1;
    // Reached after OK and after Cancel alike, so the position is remembered either way.
    case plat::kWmDestroy: App_RememberPlacement(d, state.dialogPlacement); return 0;
    case plat::kWmCommand:
      switch (plat::LoWord(wp)) {
        case kCnsdObjectColour: App_ChooseColour(d, &W().settings.objectColour); return 1;
        case kCnsdSelectedColour: App_ChooseColour(d, &W().settings.selectedColour); return 1;
        case plat::kIdOk:
          // After a refusal the dialog stays open with the typed values, so that the user can
          // correct them.
          if (Accept(d)) plat::EndDialog(d, 1);
          return 1;
        case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
        default: return 0;
      }
    default: return 0;
  }
}

}  // namespace

void CountingAndSizing_ShowSettingsDialog(plat::Window* owner) {
  // The dialog's result is not needed, since Accept has already stored everything when it closes
  // with OK.
  plat::DialogBox(App_Instance(), kCountingSettingsDialog, owner, &DialogProc);
}

void CountingAndSizing_RegisterTemplates() {
  using namespace plat;
  // Texts and frames have the id -1 because no code addresses them. The first radio button carries
  // the group style, which opens the group the other two belong to.
  std::vector<DialogItem> items = {
      GroupBox(-1, "Region (pixels; all 0: the whole image)", 6, 4, 236, 36),
      LeftText(-1, "Left:", 12, 18, 22, 10), EditBox(kCnsdLeft, "", 34, 16, 30, 12, kEsNumber),
      LeftText(-1, "Right:", 70, 18, 22, 10), EditBox(kCnsdRight, "", 92, 16, 30, 12, kEsNumber),
      LeftText(-1, "Bottom:", 126, 18, 28, 10), EditBox(kCnsdBottom, "", 157, 16, 28, 12, kEsNumber),
      LeftText(-1, "Top:", 190, 18, 18, 10), EditBox(kCnsdTop, "", 208, 16, 30, 12, kEsNumber),

      GroupBox(-1, "Grey levels of the objects (luminance)", 6, 44, 236, 30),
      LeftText(-1, "From:", 12, 58, 22, 10), EditBox(kCnsdLower, "", 34, 56, 30, 12, kEsNumber),
      LeftText(-1, "To:", 70, 58, 22, 10), EditBox(kCnsdUpper, "", 92, 56, 30, 12, kEsNumber),

      GroupBox(-1, "ROI Borders", 6, 78, 236, 60),
      CheckBox(kCnsdRemoveLeft, "Remove objects touching left border", 12, 90, 180, 10),
      CheckBox(kCnsdRemoveRight, "Remove objects touching right border", 12, 102, 180, 10),
      CheckBox(kCnsdRemoveBottom, "Remove objects touching bottom border", 12, 114, 180, 10),
      CheckBox(kCnsdRemoveTop, "Remove objects touching top border", 12, 126, 180, 10),

      GroupBox(-1, "Erosion and dilation", 6, 142, 236, 50),
      CheckBox(kCnsdErode, "Carry out object erosion", 12, 154, 110, 10),
      CheckBox(kCnsdIncludeDilation, "Include dilation", 128, 154, 90, 10),
      CheckBox(kCnsdDilate, "Carry out object dilation", 12, 166, 110, 10),
      CheckBox(kCnsdIncludeErosion, "Include erosion", 128, 166, 90, 10),
      LeftText(-1, "Neighborhood (pixels):", 12, 178, 96, 10), EditBox(kCnsdNeighbourhood, "", 110, 176, 30, 12, kEsNumber),

      GroupBox(-1, "Colors", 6, 196, 236, 30),
      PushButton(kCnsdObjectColour, "Objects...", 12, 208, 80, 14),
      PushButton(kCnsdSelectedColour, "Selected object...", 100, 208, 80, 14),

      GroupBox(-1, "Object sizes given as", 6, 230, 236, 30),
      RadioButton(kCnsdDiameter, "Equivalent diameter", 12, 243, 84, 10, kWsGroup),
      RadioButton(kCnsdArea, "Area", 100, 243, 50, 10),
      RadioButton(kCnsdPerimeter, "Perimeter", 156, 243, 60, 10),

      DefaultButton(kIdOk, "OK", 6, 268, 50, 14),
      PushButton(kIdCancel, "Cancel", 62, 268, 50, 14),
  };
  DialogTemplate t = ModalDialogTemplate("Counting & Sizing : Settings", 248, 288, std::move(items));
  // DialogProc places the window itself from the remembered placement.
  t.centered = false;  // placed where it was last
  RegisterDialogTemplate(kCountingSettingsDialog, std::move(t));
}

}  // namespace app
