// The Measurement Toolbox's buttons: what they hold, the active button, the
// recall that makes a button's settings the current measurement settings,
// and the toolbox's own file in the Setups folder.
#include <algorithm>
#include <optional>
#include <string>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/messages.h"
#include "common/session.h"
#include "common/status_lines.h"
#include "common/textconv.h"
#include "datagroups/labels.h"
#include "measure/measure.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "toolwindows/measurement_toolbox.h"
#include "toolwindows/measurement_toolbox_state.h"

namespace app {
namespace {

// Keeps the twenty buttons, the tool count and the active button in one state object, and takes
// that object's lock for each access. Storing copies the current measurement settings into a
// button and recalling copies them back; both make that button active and repaint the marker once
// the lock is released. A result's label is composed from the active button's label parts and
// caption. Loading at start-up has to come before saving, because it records whether the file was
// refused and saving depends on that record.
constexpr const char* kSavFileName = "MeasurementToolbox.sav";
// Must stay one below the first button's command: the active button is the command minus this
// value, so 10349 gives 0 (none) and 10353 gives 4.
constexpr unsigned kNoButtonCommand = 10349;
constexpr unsigned kFirstButtonCommand = 10350;

// The toolbox as start-up left it when it refused "MeasurementToolbox.sav"
// (its text, to tell a change by the user); empty when it read the file or
// there was none.
std::optional<std::string> gRefusedAtStart;

// The caption stays empty, which is what marks the button as holding no tool.
MeasurementToolboxButton EmptyButton() {
  MeasurementToolboxButton b;
  Measure_SetDefaultSettings(&b.settings);
  MeasurementToolbox_ResetLabelParts(&b.labelParts);
  return b;
}

int Clamped(int index) { return std::clamp(index, 0, kMeasurementToolboxButtons - 1); }

}  // namespace

// Built on the first call, which the language makes safe from several threads at once. It is never
// deleted, so the reference stays valid until the process ends.
MeasurementToolboxState& MeasurementToolbox_State() {
  static MeasurementToolboxState* state = [] {
    auto* s = new MeasurementToolboxState;
    for (MeasurementToolboxButton& b : s->buttons) b = EmptyButton();
    return s;
  }();
  return *state;
}

MeasurementToolboxButton MeasurementToolbox_GetButton(int index) {
  MeasurementToolboxState& st = MeasurementToolbox_State();
  std::lock_guard guard(st.lock);
  // The copy is made before the guard lets go, so the caller can use it without the lock. Index 25
  // gives the last button, 19.
  return st.buttons[Clamped(index)];
}

void MeasurementToolbox_SetButton(int index, const MeasurementToolboxButton& button) {
  MeasurementToolboxState& st = MeasurementToolbox_State();
  std::lock_guard guard(st.lock);
  st.buttons[Clamped(index)] = button;
}

int MeasurementToolbox_GetToolCount() {
  MeasurementToolboxState& st = MeasurementToolbox_State();
  std::lock_guard guard(st.lock);
  return st.toolCount;
}

void MeasurementToolbox_SetToolCount(int count) {
  MeasurementToolboxState& st = MeasurementToolbox_State();
  std::lock_guard guard(st.lock);
  st.toolCount = count == 20 ? 20 : 10;
}

void MeasurementToolbox_ClearAllButtons() {
  MeasurementToolboxState& st = MeasurementToolbox_State();
  {
    std::lock_guard guard(st.lock);
    for (MeasurementToolboxButton& b : st.buttons) b = EmptyButton();
    // Reset under the same lock as the buttons, so no other thread sees an old active number
    // beside emptied buttons. The tool count is left as it was.
    st.activeButton = 0;
  }
  MeasurementToolbox_RepaintMarker();
}

void MeasurementToolbox_RecallButton(unsigned command) {
  if (command < kFirstButtonCommand || command >= kFirstButtonCommand + kMeasurementToolboxButtons) return;
  // The current settings belong to the GUI thread: a program step's recall
  // is carried out there, and its thread waits for it.
  plat::Window* main = App_MainWindow();
  // This comes before the lock is taken, and callers on another thread must not hold it either:
  // the sender waits while the GUI thread needs the lock to finish the recall, so both would hang.
  if (main && plat::GetCurrentThreadId() != plat::GetWindowThreadId(main)) {
    plat::SendMessage(main, kMsgRecallMeasurementTool, command, 0);
    return;
  }
  Measure_AbortIfMeasuring();
  // Counted from 1 to match the active button: 10352 gives 3, which is `buttons[2]`.
  const int k = static_cast<int>(command - kFirstButtonCommand) + 1;
  MeasurementToolboxState& st = MeasurementToolbox_State();
  std::u16string caption;
  {
    std::lock_guard guard(st.lock);
    const MeasurementToolboxButton& b = st.buttons[k - 1];
    // An empty button leaves the current settings, the active button and the status lines
    // unchanged.
    if (b.caption.empty()) return;
    Measure_Settings() = b.settings;
    // Works on the current settings after the copy, so the stored button is not altered.
    Measure_TerminateTexts(&Measure_Settings());
    caption = b.caption;
    st.activeButton = k;
  }
  StatusLines_Post(u"New measurement tool: \"" + CutText(caption, kMeasurementToolCaptionLimit) + u"\"");
  StatusLines_Repaint();
  MeasurementToolbox_RepaintMarker();
}

// Only marks the button: unlike a recall it neither loads its settings nor checks its caption, so
// an empty button can become active.
void MeasurementToolbox_SetActiveButton(unsigned command) {
  if (command < kNoButtonCommand || command >= kFirstButtonCommand + kMeasurementToolboxButtons) return;
  MeasurementToolboxState& st = MeasurementToolbox_State();
  {
    std::lock_guard guard(st.lock);
    st.activeButton = static_cast<int>(command - kNoButtonCommand);
  }
  MeasurementToolbox_RepaintMarker();
}

int MeasurementToolbox_GetActiveButton() {
  MeasurementToolboxState& st = MeasurementToolbox_State();
  std::lock_guard guard(st.lock);
  return st.activeButton;
}

int MeasurementToolbox_GetActiveCaption(std::u16string* caption) {
  MeasurementToolboxState& st = MeasurementToolbox_State();
  std::lock_guard guard(st.lock);
  if (st.activeButton < 1) return 0;
  *caption = st.buttons[st.activeButton - 1].caption;
  return 1;
}

// An index out of range is refused with 0 and `parts` left untouched, where
// `MeasurementToolbox_GetButton` would clamp it.
int MeasurementToolbox_GetLabelParts(int index, ToolboxLabelSettings* parts) {
  if (index < 0 || index >= kMeasurementToolboxButtons) return 0;
  MeasurementToolboxState& st = MeasurementToolbox_State();
  std::lock_guard guard(st.lock);
  *parts = st.buttons[index].labelParts;
  return 1;
}

int MeasurementToolbox_SetLabelParts(int index, const ToolboxLabelSettings& parts) {
  if (index < 0 || index >= kMeasurementToolboxButtons) return 0;
  MeasurementToolboxState& st = MeasurementToolbox_State();
  std::lock_guard guard(st.lock);
  st.buttons[index].labelParts = parts;
  return 1;
}

void MeasurementToolbox_ResetLabelParts(ToolboxLabelSettings* parts) { *parts = ToolboxLabelSettings{}; }

// Reads the current settings directly, without passing the call to the GUI thread as a recall
// does, so call it on that thread.
void MeasurementToolbox_StoreCurrentSettings(int index, const std::u16string& caption,
                                             const ToolboxLabelSettings& parts) {
  MeasurementToolboxState& st = MeasurementToolbox_State();
  {
    std::lock_guard guard(st.lock);
    MeasurementToolboxButton& b = st.buttons[Clamped(index)];
    b.settings = Measure_Settings();
    b.caption = CutText(caption, kMeasurementToolCaptionLimit);
    b.labelParts = parts;
    // Clamped as for the store above, so the active button is the one just filled: index 25 fills
    // button 19 and makes 20 active.
    st.activeButton = Clamped(index) + 1;
  }
  MeasurementToolbox_RepaintMarker();
}

std::u16string MeasurementToolbox_ComposeActiveLabel() {
  const int active = MeasurementToolbox_GetActiveButton();
  if (active < 1) return {};
  const MeasurementToolboxButton button = MeasurementToolbox_GetButton(active - 1);
  return DataPack_ComposeToolboxLabelFrom(button.labelParts, button.caption);
}

std::string MeasurementToolbox_SavFilePath() { return plat::JoinPath(App_Folders().setups, kSavFileName); }

int MeasurementToolbox_LoadSavFile(plat::Window* owner) {
  MeasurementToolbox_ClearAllButtons();
  gRefusedAtStart.reset();
  const std::string path = MeasurementToolbox_SavFilePath();
  if (!plat::FileExists(path)) return 0;
  const int read = MeasurementToolbox_ReadFile(owner, Utf8ToUtf16(path));
  // Taken after the failed read because buttons read before the failure keep their new contents; a
  // snapshot from before it would make an untouched toolbox look changed.
  if (read != 1) gRefusedAtStart = MeasurementToolbox_WriteText();
  return read;
}

int MeasurementToolbox_SaveSavFile(plat::Window* owner) {
  const std::string path = MeasurementToolbox_SavFilePath();
  const int keep = App_KeepRefusedToolFile(owner, &gRefusedAtStart, path, MeasurementToolbox_WriteText());
  // Only 1 goes on to write the file. 0 counts as success with nothing written, and any other
  // value is reported as failure.
  if (keep != 1) return keep == 0 ? 1 : 0;
  return MeasurementToolbox_WriteFile(owner, Utf8ToUtf16(path));
}

}  // namespace app
