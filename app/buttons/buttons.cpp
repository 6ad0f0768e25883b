// The button column: metrics, creation in rows, disabled flags that survive
// re-creation, and the I/O monitoring caption.
#include "buttons/buttons.h"

#include <map>

#include "buttons/ids.h"
#include "common/placement.h"
#include "common/registration_points.h"
#include "common/session.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "common/uitext_ids.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/numbers.h"
#include "settings/ui_customisation.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

constexpr int kTextQuickSaveButton = 111;
constexpr int kTextIlluminationButton = 112;

// Outlives its window: destruction only nulls `window`, so `disabled` still holds when the button
// is created again.
struct Button {
  plat::Window* window = nullptr;
  bool disabled = false;
};

// `height`, `width` and `left` are in pixels and stay 0 until App_ComputeButtonMetrics runs, so
// that call has to precede any creation.
struct ButtonColumnState {
  int height = 0, width = 0, left = 0;
  // Pixels added to the y of every button.
  float offset = 0;
  // Counted in button heights, not pixels; the row of the last button placed from `kOptional`.
  float row = 0;
  plat::Window* main = nullptr;
  std::map<unsigned, Button> buttons;  // by command
  int (*dataGroupCount)() = nullptr;
  int (*ioMonitoringOn)() = nullptr;
  const PresetterButtons* presetter = nullptr;
};

// A function-local static is built on first use, so registrations made while the program loads
// find it ready whatever the initialisation order of the other translation units.
ButtonColumnState& Column() {
  static ButtonColumnState state;
  return state;
}

struct Fixed {
  float row;
  int text;
  unsigned command;
};
// Rows are multiples of the button height: a step of 1.4 leaves a gap of 0.4 of a button. The last
// row, 12.6, is repeated where the optional buttons start and must change with it.
constexpr Fixed kFixed[] = {
    {1.4f, kTextUndoRedo, kButtonUndoRedo},          {2.9f, kTextMagnify, kButtonMagnify},
    {4.4f, kTextStatusBox, kButtonStatusBox},        {7.0f, kTextLiveVideo, kButtonLiveVideo},
    {8.4f, kTextMeasure, kButtonMeasure},            {9.8f, kTextMotionControl, kButtonMotionControl},
    {11.2f, kTextProgramToolbox, kButtonProgramToolbox}, {12.6f, kTextIlluminationButton, kButtonIllumination},
};

struct Optional {
  int text;
  unsigned command;
};
// Table order is screen order; a button that is not chosen takes no space.
constexpr Optional kOptional[] = {
    {kTextQuickSaveButton, kButtonQuickSave},         {kTextMeasurementToolbox, kButtonMeasurementToolbox},
    {kTextOverlayToolbox, kButtonOverlayToolbox},     {kTextAnnotationToolbox, kButtonAnnotationToolbox},
    {kTextSettingsToolbox, kButtonSettingsToolbox},   {kTextOpenAllDataGroups, kButtonOpenAllDataGroups},
};

// Any position other than top or bottom leaves the offset as it was. For the bottom, a status box
// top of 900 and a height of 22 give 900 - 21 * 22 = 438.
void TakeVerticalOffset() {
  ButtonColumnState& c = Column();
  int position = UiCustomisation_Settings().buttonColumnPosition;
  if (position == kButtonColumnTop) c.offset = 0;
  else if (position == kButtonColumnBottom) c.offset = static_cast<float>(StatusBox_GetArea().top - 21 * c.height);
}

// Callers destroy an existing button of the same command first, since the record's window pointer
// is simply overwritten.
void Create(unsigned command, const std::string& label, float row) {
  ButtonColumnState& c = Column();
  if (!c.main) return;
  int y = static_cast<int>(static_cast<float>(c.height) * row + c.offset);
  plat::Window* w = plat::CreateWindowEx(0, plat::kButtonClass, label, plat::kWsChild | plat::kWsVisible | plat::kBsPushButton,
                                         c.left, y, c.width, c.height, c.main, command, App_Instance(), nullptr);
  // Finds the record left by an earlier button, with its flag, or adds an enabled one.
  Button& b = c.buttons[command];
  b.window = w;
  if (w && b.disabled) plat::EnableWindow(w, false);
}

void Destroy(unsigned command) {
  auto it = Column().buttons.find(command);
  if (it == Column().buttons.end() || !it->second.window) return;
  // Windows destroys children with their parent, so the handle may already be dead here.
  if (plat::IsWindow(it->second.window)) plat::DestroyWindow(it->second.window);
  it->second.window = nullptr;
}

// Only 1 enables; any other value disables. The record is added if missing, so the flag can be set
// before the button exists and Create applies it later.
void Enable(unsigned command, int enable) {
  Button& b = Column().buttons[command];
  b.disabled = enable != 1;
  if (b.window) plat::EnableWindow(b.window, !b.disabled);
}

std::string Label(int text) { return Utf16ToUtf8(UiText_Get(text)); }

std::string IoMonitoringCaption(bool on) {
  return plat::FormatC("%s: %s", Label(kTextIOMonitoringConditions).c_str(), on ? "On" : "Off");
}

bool IoMonitoringOn() { return Column().ioMonitoringOn && Column().ioMonitoringOn() == 1; }

}  // namespace

// With a text height of 16 and an average character width of 7, a button is 16 + 5 + 1 = 22 high
// and 154 wide; the column then starts 161 pixels plus the window frame from the desktop's right
// edge.
void App_ComputeButtonMetrics() {
  ButtonColumnState& c = Column();
  plat::Dc* dc = plat::GetDc(nullptr);
  plat::TextMetrics tm;
  plat::GetTextMetrics(dc, &tm);
  plat::ReleaseDc(nullptr, dc);
  c.height = tm.height + tm.height / 3 + 1;
  c.width = tm.aveCharWidth * 22;
  c.left = App_GetDesktopWidth() - (c.width + tm.aveCharWidth) - plat::GetSystemMetrics(plat::kSmCxFrame);
}

void App_CreateButtonColumn(plat::Window* mainWindow) {
  ButtonColumnState& c = Column();
  c.main = mainWindow;
  TakeVerticalOffset();
  for (const Fixed& f : kFixed) Create(f.command, Label(f.text), f.row);
  c.row = 12.6f;
  App_CreateOptionalButtons();
  c.row = 25.4f;
  if (c.presetter && c.presetter->create) c.presetter->create(mainWindow, c.left, c.row, c.width, c.height, c.offset);
  // Hands the keyboard back to the main window once the buttons exist.
  if (mainWindow) plat::SetFocus(mainWindow);
}

// Destroys before it creates, so it can be called again whenever the choice changes. With two
// table buttons chosen they take rows 14.0 and 15.4, and I/O monitoring follows at 16.8.
void App_CreateOptionalButtons() {
  ButtonColumnState& c = Column();
  App_DestroyOptionalButtons();
  TakeVerticalOffset();
  const auto& chosen = UiCustomisation_Settings().chosenButtons;
  c.row = 12.6f;
  for (const Optional& o : kOptional) {
    if (!chosen.count(o.command)) continue;
    c.row += 1.4f;
    Create(o.command, Label(o.text), c.row);
  }
  if (chosen.count(kButtonOpenAllDataGroups)) {
    // The outcome is stored in the flag: once disabled for lack of data groups, the button stays
    // so through re-creation until App_EnableOpenAllDataGroupsButton(1).
    Button& b = c.buttons[kButtonOpenAllDataGroups];
    bool none = !c.dataGroupCount || c.dataGroupCount() <= 0;
    Enable(kButtonOpenAllDataGroups, b.disabled || none ? 0 : 1);
  }
  if (chosen.count(kButtonIoMonitoring)) {
    bool disabled = c.buttons[kButtonIoMonitoring].disabled;
    Create(kButtonIoMonitoring, IoMonitoringCaption(!disabled && IoMonitoringOn()), c.row + 1.4f);
  }
}

void App_DestroyOptionalButtons() {
  for (const Optional& o : kOptional) Destroy(o.command);
  Destroy(kButtonIoMonitoring);
}

void App_DestroyButtonColumn() {
  ButtonColumnState& c = Column();
  if (c.presetter && c.presetter->destroy) c.presetter->destroy();
  for (const Fixed& f : kFixed) Destroy(f.command);
  App_DestroyOptionalButtons();
}

// The column's destruction repeats the optional buttons; the second round finds null windows and
// does nothing.
void App_DestroyAllButtons() {
  App_DestroyOptionalButtons();
  App_DestroyButtonColumn();
}

void App_RebuildButtonColumn(plat::Window* mainWindow) {
  App_DestroyButtonColumn();
  App_CreateButtonColumn(mainWindow);
}

void App_DisableIlluminationButton() { Enable(kButtonIllumination, 0); }
void App_DisableMotionControlButton() { Enable(kButtonMotionControl, 0); }
void App_EnableStatusBoxButton(int enable) { Enable(kButtonStatusBox, enable); }
void App_EnableOpenAllDataGroupsButton(int enable) { Enable(kButtonOpenAllDataGroups, enable); }
void App_EnableIoMonitoringButton(int enable) { Enable(kButtonIoMonitoring, enable); }

void App_UpdateIoMonitoringButtonText() {
  if (plat::Window* w = App_GetButton(kButtonIoMonitoring)) plat::SetWindowText(w, IoMonitoringCaption(IoMonitoringOn()));
}

int App_GetButtonColumnLeft() { return Column().left; }
int App_GetButtonHeight() { return Column().height; }

// Uses find, not operator[], so a query adds no record. Null also covers a button that was
// destroyed but whose record remains.
plat::Window* App_GetButton(unsigned command) {
  auto it = Column().buttons.find(command);
  return it == Column().buttons.end() ? nullptr : it->second.window;
}

void App_SetDataGroupCountQuery(int (*count)()) {
  App_NoteRegistration("App_SetDataGroupCountQuery", count != nullptr);
  Column().dataGroupCount = count;
}
void App_SetIoMonitoringQuery(int (*isOn)()) {
  App_NoteRegistration("App_SetIoMonitoringQuery", isOn != nullptr);
  Column().ioMonitoringOn = isOn;
}
// Only the pointer is kept, so the structure must outlive its registration.
void App_SetPresetterButtons(const PresetterButtons* buttons) {
  App_NoteRegistration("App_SetPresetterButtons", buttons != nullptr);
  Column().presetter = buttons;
}

}  // namespace app
