// "Data Group Options": what a group records with each value, what its
// table window shows, whether its verdicts may be reversed (with reasons),
// and whether each value also goes to a COM port. The controls are the
// working copy; OK applies them to the group in a fixed order, rebuilding
// the table window where its columns or statistics area change.
#include <algorithm>
#include <string>

#include "common/help.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/strings.h"
#include "datagroups/data_pack.h"
#include "datagroups/graph_windows.h"
#include "datagroups/ids.h"
#include "io/serial.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/numbers.h"

namespace app {
namespace {

// Runs the modal options dialog of one data group. DataPack_ShowOptionsDialog stores the table and
// index in gOptions, Open fills the controls from the group, and OptionsProc answers the clicks
// until OK calls Apply or Cancel closes without it. The code here writes the group's fields only
// on the way through Apply. The table lock is released between Apply's steps so that windows can
// be rebuilt and redrawn, and the group is therefore looked up again through Group() after each
// new lock.
constexpr std::size_t kPrefixBytes = 79;

// The dialog procedure gets no context of its own, so the dialog's target sits in one file-level
// object, which allows one open dialog at a time. The table and index are set before each opening.
// The placement is not reset, so what is stored at closing is still there for the next opening.
struct OptionsState {
  DataGroupTable* table = nullptr;
  int index = 0;
  int imageFromDisplay = 1;  // the Displayed / Raw choice while the dialog is open
  WindowPlacement placement;
};
OptionsState gOptions;

// Gives null when no table is set or the index no longer lies within the group count. Callers hold
// the table lock and must not use the pointer after releasing it, since the group may be gone by
// then.
DataGroup* Group() {
  DataGroupTable* t = gOptions.table;
  if (!t || gOptions.index < 0 || gOptions.index >= t->count()) return nullptr;
  return t->groups[static_cast<std::size_t>(gOptions.index)].get();
}

bool Checked(plat::Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked; }
void Check(plat::Window* dialog, int id, bool on) {
  plat::CheckDlgButton(dialog, id, on ? plat::kBstChecked : plat::kBstUnchecked);
}
// A missing control is passed over, so a caller may walk a range of ids that has gaps.
void Enable(plat::Window* dialog, int id, bool on) {
  if (plat::Window* c = plat::GetDlgItem(dialog, id)) plat::EnableWindow(c, on);
}

// The port number of a "COMn" text, 0 for anything else.
int PortOf(std::string text) {
  String_Trim(text);
  // The length is tested first, which makes text[3] valid to read. "COM3" gives 3, while "COM9",
  // "COM10" and "com1" all give 0.
  if (text.size() != 4 || text.compare(0, 3, "COM") != 0 || text[3] < '1' || text[3] > '8') return 0;
  return text[3] - '0';
}

// Keeps the two radio buttons and gOptions in step. Apply reads gOptions.imageFromDisplay and not
// the buttons, so the choice has to be changed through here. Any value but 1 shows as Raw.
void SetImageChoice(plat::Window* dialog, int fromDisplay) {
  gOptions.imageFromDisplay = fromDisplay;
  Check(dialog, kOptDisplayedImage, fromDisplay == 1);
  Check(dialog, kOptRawImage, fromDisplay != 1);
}

// Fills the controls under one lock, so they show a single state of the group. If the group is
// gone, they stay as the template made them.
void Open(plat::Window* dialog) {
  App_PlaceWindow(dialog, gOptions.placement);
  std::lock_guard guard(DataPack_TableLock());
  const DataGroup* g = Group();
  if (!g) return;
  const bool numerical = g->kind == kKindNumerical;
  Check(dialog, kOptIncludeLabels, g->includeLabels == 1);
  // Nominals belong to numerical groups only. For other kinds the box is both cleared and
  // disabled, and Apply tests the kind again before it acts on the box.
  Check(dialog, kOptIncludeNominals, numerical && g->includeNominals == 1);
  Enable(dialog, kOptIncludeNominals, numerical);
  Check(dialog, kOptCollectImages, g->collectImages == 1);
  SetImageChoice(dialog, g->imageFromDisplay);
  DataPack_EnableImageChoice(dialog, g->collectImages == 1);
  Check(dialog, kOptStatistics, g->statisticsOn == 1);
  Check(dialog, kOptMapView, g->mapViewEnabled == 1);
  Check(dialog, kOptReversal, g->reversalEnabled == 1);
  DataPack_SetReversalControls(dialog, g->reversalEnabled == 1, g->reasonStringsOn == 1);
  Check(dialog, kOptGraphLimits, g->graphShowsLimits == 1);
  Check(dialog, kOptComOutput, g->comOutput == 1);
  DataPack_EnableComControls(dialog, g->comOutput == 1);
  plat::SetDlgItemText(dialog, kOptComPort, Serial_GetPortName(g->comPort));
  plat::SetDlgItemText(dialog, kOptComPrefix, g->comPrefix);
  Check(dialog, kOptComTrailingComma, g->comTrailingComma == 1);
  Check(dialog, kOptComCrLf, g->comCrLf == 1);
  Check(dialog, kOptKeepToolboxButton, g->keepToolboxButton == 1);
  Check(dialog, kOptKeepIllumination, g->keepIllumination == 1);
  Check(dialog, kOptKeepCoordinateSystem, g->keepCoordinateSystem == 1);
  Check(dialog, kOptKeepOverlay, g->keepOverlay == 1);
}

// The table window rebuilt for a change of its columns: its controls made
// again and its width fitted (left, top and height kept).
void RebuildTable(DataGroupTable* table, int index, int DataGroup::*field, int value) {
  // The controls are taken down before the field changes and made again after it. A result other
  // than kDpOk means there is nothing to make again, but the field is still written, so the
  // setting holds for a table without controls.
  const bool open = DataPack_DestroyTableControls(table, index) == kDpOk;
  {
    std::lock_guard guard(DataPack_TableLock());
    // The member pointer lets one routine serve includeLabels and includeNominals. Group() goes by
    // gOptions, so the table and index passed in must be the dialog's own.
    if (DataGroup* g = Group()) g->*field = value;
  }
  if (!open) return;
  DataPack_CreateTableControls(table, index);
  if (plat::Window* w = DataPack_GetTableWindow(index)) {
    plat::Rect r{};
    plat::GetWindowRect(w, &r);
    // The zero position is ignored because of kSwpNoMove. The height is taken from the window's
    // present rectangle, so only the width changes.
    plat::SetWindowPos(w, nullptr, 0, 0, DataPack_GetTableWindowWidth(table, index), r.bottom - r.top,
                       plat::kSwpNoMove | plat::kSwpNoZOrder);
  }
  DataPack_RefreshTableWindow(table, index);
}

// Works in numbered steps and holds the table lock only around reading and writing the group.
// Calls that rebuild or redraw windows come after the lock is released, and what they need to know
// is carried out of the locked blocks in local flags. If the group has gone when it is looked up
// again, the remaining steps are dropped.
void Apply(plat::Window* dialog) {
  DataGroupTable* table = gOptions.table;
  const int index = gOptions.index;
  const bool reversal = Checked(dialog, kOptReversal);
  bool labelsChanged = false, nominalsChanged = false, closeMap = false, mapEnabled = false;
  bool statisticsOff = false, statisticsOn = false;
  const bool labels = Checked(dialog, kOptIncludeLabels), nominals = Checked(dialog, kOptIncludeNominals);
  {
    std::lock_guard guard(DataPack_TableLock());
    DataGroup* g = Group();
    if (!g) return;
    // 1: reversal, COM output.
    g->reversalEnabled = reversal ? 1 : 0;
    g->reasonStringsOn = Checked(dialog, kOptReasonStrings) ? 1 : 0;
    g->comOutput = Checked(dialog, kOptComOutput) ? 1 : 0;
    g->comTrailingComma = Checked(dialog, kOptComTrailingComma) ? 1 : 0;
    g->comCrLf = Checked(dialog, kOptComCrLf) ? 1 : 0;
    g->comPrefix = DataPack_CutText(plat::GetDlgItemText(dialog, kOptComPrefix), kPrefixBytes);
    // Text that names no port gives 0 and leaves the group's port as it was.
    if (const int port = PortOf(plat::GetDlgItemText(dialog, kOptComPort))) g->comPort = port;
    // Only the difference is noted here. The field keeps its old value until RebuildTable writes
    // it between taking the controls down and making them again, so setting it at this point would
    // break that order.
    labelsChanged = (g->includeLabels == 1) != labels;
    nominalsChanged = g->kind == kKindNumerical && (g->includeNominals == 1) != nominals;
  }
  // 2: the table's columns.
  if (labelsChanged) RebuildTable(table, index, &DataGroup::includeLabels, labels ? 1 : 0);
  // When both boxes changed, the table is rebuilt twice, once for each field.
  if (nominalsChanged) RebuildTable(table, index, &DataGroup::includeNominals, nominals ? 1 : 0);
  {
    std::lock_guard guard(DataPack_TableLock());
    // The rebuilds ran without the lock, so the earlier pointer can't be used any more.
    DataGroup* g = Group();
    if (!g) return;
    // 3, 4: images, map view.
    g->collectImages = Checked(dialog, kOptCollectImages) ? 1 : 0;
    g->imageFromDisplay = gOptions.imageFromDisplay;
    g->mapViewEnabled = Checked(dialog, kOptMapView) ? 1 : 0;
    mapEnabled = g->mapViewEnabled == 1;
    // Decided while the lock is held, since mapOpen is the group's field. The window itself is
    // closed after the lock is released.
    closeMap = !mapEnabled && g->mapOpen == 1;
    // 5: the graph's curves.
    g->graphShowsLimits = Checked(dialog, kOptGraphLimits) ? 1 : 0;
    const bool statistics = Checked(dialog, kOptStatistics);
    // A flag is set only when the box differs from the group: 1 with a cleared box gives off, and
    // not 1 with a marked box gives on. An unchanged box leaves both false, and the statistics
    // area is not touched.
    statisticsOff = g->statisticsOn == 1 && !statistics;
    statisticsOn = g->statisticsOn != 1 && statistics;
  }
  if (closeMap) DataPack_CloseMapViewWindow(table, index);
  DataPack_RedrawNumericalGraph(table, index);
  DataPack_EnableMapButton(table, index, mapEnabled ? 1 : 0);
  // 6: the statistics area.
  // (The area's calls set statisticsOn, window or not.)
  if (statisticsOff) {
    DataPack_RemoveTableStatisticsArea(table, index);
  } else if (statisticsOn) {
    DataPack_CreateTableStatisticsArea(table, index);
    // The new area needs its figures before the window is refreshed, so the statistics are
    // computed between making the area and drawing it.
    DataPack_UpdateStatistics(table, index);
    DataPack_RefreshTableWindow(table, index);
  }
  // 7: reversal off gives every reversed value its own verdict back.
  if (!reversal) {
    // Tells whether at least one verdict changed, so that the redraws below are skipped when there
    // was nothing to undo.
    bool restored = false;
    {
      std::lock_guard guard(DataPack_TableLock());
      DataGroup* g = Group();
      if (!g) return;
      g->reversalEnabled = 0;
      // Without pass/fail data the loop ends before its first pass, and the verdict lists are not
      // read.
      for (int i = 0; i < g->count && g->hasPassFail == 1; ++i) {
        // i counts values and s is the place where the value is stored. The two need not be equal,
        // so every list below is indexed by s.
        const std::size_t s = static_cast<std::size_t>(g->SlotOf(i));
        if (g->reversed[s] != 1) continue;
        // A reversed value is stored with its verdict already flipped, so flipping once more gives
        // the first one back: a pass that was reversed is stored as 0 and becomes 1 again.
        g->passFail[s] = g->passFail[s] == 1 ? 0 : 1;
        // Clearing the mark belongs with the flip. If it stayed at 1, the next Apply with reversal
        // off would flip the verdict a second time.
        g->reversed[s] = 0;
        if (g->reasonStringsOn == 1) g->reasons[s].clear();
        g->unsavedData = 1;
        restored = true;
      }
      // The pass and fail figures are brought up to date before the lock is released, so the
      // redraws that follow find them matching the verdicts.
      if (restored) DataPack_ComputePassFailStatistics(table, index);
    }
    if (restored) {
      DataPack_RefreshTableWindow(table, index);
      DataPack_RedrawPassFailGraph(table, index);
      DataPack_RedrawMapView(table, index);
    }
  }
  // 8: the additional data kept with each value.
  std::lock_guard guard(DataPack_TableLock());
  if (DataGroup* g = Group()) {
    g->keepToolboxButton = Checked(dialog, kOptKeepToolboxButton) ? 1 : 0;
    g->keepIllumination = Checked(dialog, kOptKeepIllumination) ? 1 : 0;
    g->keepCoordinateSystem = Checked(dialog, kOptKeepCoordinateSystem) ? 1 : 0;
    g->keepOverlay = Checked(dialog, kOptKeepOverlay) ? 1 : 0;
  }
}

void StepPort(plat::Window* dialog, bool up) {
  int port = PortOf(plat::GetDlgItemText(dialog, kOptComPort));
  // Text that names no port counts as COM1 before the step, so going up from it gives COM2 and
  // going down gives COM1.
  if (port == 0) port = 1;
  // The ends do not wrap round: up from 8 stays at 8, and down from 1 stays at 1.
  port = std::clamp(port + (up ? 1 : -1), 1, 8);
  plat::SetDlgItemText(dialog, kOptComPort, Serial_GetPortName(port));
}

// Returns 1 for a message it has handled and 0 for the rest, which leaves those to the dialog's
// default handling.
std::intptr_t OptionsProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (message == plat::kWmInitDialog) {
    Open(dialog);
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code != plat::kUdnDeltaPos || header->idFrom != kOptComPortSpin) return 0;
    // The spin serves only as a pair of arrows. The sign of delta gives the direction, its size is
    // ignored, and the port is worked out from the text in the edit box.
    StepPort(dialog, reinterpret_cast<const plat::NmUpDown*>(lParam)->delta <= 0);
    // A dialog procedure's return value says only that the message was handled, so the
    // notification's answer goes through kDwlMsgResult. A nonzero answer to kUdnDeltaPos stops the
    // spin from moving its own position.
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    // This box has already toggled itself when the command arrives, so its present state is the
    // new one.
    case kOptCollectImages: DataPack_EnableImageChoice(dialog, Checked(dialog, kOptCollectImages)); return 1;
    case kOptDisplayedImage: SetImageChoice(dialog, 1); return 1;
    case kOptRawImage: SetImageChoice(dialog, 0); return 1;
    case kOptReversal: {
      // This box is made by PlainCheckBox and does not toggle itself. The state read here is still
      // the old one, and the new mark is set by hand.
      const bool on = !Checked(dialog, kOptReversal);
      Check(dialog, kOptReversal, on);
      DataPack_SetReversalControls(dialog, on, Checked(dialog, kOptReasonStrings));
      return 1;
    }
    case kOptReasonStrings:
      // Toggled by hand as well: the negated state is passed on, and DataPack_SetReversalControls
      // writes it into the box.
      DataPack_SetReversalControls(dialog, Checked(dialog, kOptReversal), !Checked(dialog, kOptReasonStrings));
      return 1;
    case kOptReasonSetup: DataPack_ShowSetupReasonStringsDialog(dialog, gOptions.table, gOptions.index); return 1;
    case kOptComOutput: DataPack_EnableComControls(dialog, Checked(dialog, kOptComOutput)); return 1;
    case plat::kIdOk:
      // Must come before EndDialog, because Apply reads its values from the controls.
      Apply(dialog);
      App_RememberPlacement(dialog, gOptions.placement);
      plat::EndDialog(dialog, 1);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, gOptions.placement);
      // Closing with 0 skips Apply, so the pending choices are lost with the controls. The
      // placement is kept on both ways out.
      plat::EndDialog(dialog, 0);
      return 1;
    case kDpDialogHelp: App_ShowHelp(dialog, 11, 0); return 1;
    default: return 0;
  }
}

// With kBsCheckBox the button only reports a click and leaves its mark alone, so OptionsProc has
// to set the mark for every box made here.
plat::DialogItem PlainCheckBox(int id, std::string text, int x, int y, int cx, int cy) {
  return {plat::kButtonClass, id, std::move(text), x, y, cx, cy, plat::kBsCheckBox | plat::kWsTabStop, 0};
}

}  // namespace

void DataPack_EnableImageChoice(plat::Window* dialog, int enable) {
  Enable(dialog, kOptDisplayedImage, enable != 0);
  Enable(dialog, kOptRawImage, enable != 0);
}

void DataPack_EnableComControls(plat::Window* dialog, int enable) {
  // Relies on the ids from kOptComPortLabel to kOptComCrLf being consecutive. A control whose id
  // is put into that range is switched along with the COM controls.
  for (int id = kOptComPortLabel; id <= kOptComCrLf; ++id) Enable(dialog, id, enable != 0);
}

// The reasons mark is kept when reversal is off. With reversalOn 0 and reasonsChecked 1 the box is
// disabled but still marked, and Setup is disabled because it needs both.
void DataPack_SetReversalControls(plat::Window* dialog, int reversalOn, int reasonsChecked) {
  Enable(dialog, kOptReasonStrings, reversalOn != 0);
  Check(dialog, kOptReasonStrings, reasonsChecked != 0);
  Enable(dialog, kOptReasonSetup, reversalOn != 0 && reasonsChecked != 0);
}

// Returns 1 only when the dialog was closed with OK. Cancel and an invalid table or index both
// give 0. The lock is released before the dialog runs, because Open and Apply take it themselves.
int DataPack_ShowOptionsDialog(plat::Window* owner, DataGroupTable* table, int index) {
  {
    std::lock_guard guard(DataPack_TableLock());
    if (DataPack_CheckInitialized() != kDpOk || !table || index < 0 || index >= table->count()) return 0;
  }
  gOptions.table = table;
  gOptions.index = index;
  return plat::DialogBox(App_Instance(), kDataGroupOptionsDialog, owner, &OptionsProc) == 1 ? 1 : 0;
}

// The template has to be registered before DataPack_ShowOptionsDialog can find it by its id. The
// port box is read-only, so its text comes from Open and StepPort and not from typing. A doubled
// "&&" in a caption shows as one ampersand.
void DataPack_RegisterOptionsTemplates() {
  plat::RegisterDialogTemplate(
      kDataGroupOptionsDialog,
      plat::ModalDialogTemplate(
          "Data Group Options", 330, 244,
          {plat::CheckBox(kOptIncludeLabels, "Include Labels", 10, 10, 150, 10),
           plat::CheckBox(kOptIncludeNominals, "Include Nominals", 10, 24, 150, 10),
           plat::CheckBox(kOptCollectImages, "Collect results images", 10, 38, 150, 10),
           plat::RadioButton(kOptDisplayedImage, "Displayed Image", 22, 51, 138, 10, plat::kWsGroup),
           plat::RadioButton(kOptRawImage, "Raw Image", 22, 63, 138, 10),
           plat::CheckBox(kOptStatistics, "Compute and display statistics", 10, 78, 150, 10, plat::kWsGroup),
           plat::CheckBox(kOptMapView, "Enable Map View", 10, 92, 150, 10),
           plat::CheckBox(kOptGraphLimits, "Include Nominal && Limits in Numerical Graph", 10, 106, 150, 18,
                          plat::kBsMultiLine),
           PlainCheckBox(kOptReversal, "Enable Pass/Fail Reversal", 10, 128, 150, 10),
           PlainCheckBox(kOptReasonStrings, "Support Reason Strings", 22, 142, 90, 10),
           plat::PushButton(kOptReasonSetup, "Setup", 114, 140, 46, 14),
           plat::CheckBox(kOptComOutput, "Send results to COM Port", 170, 10, 150, 10),
           plat::LeftText(kOptComPortLabel, "COM Port #:", 182, 26, 50, 10),
           plat::EditBox(kOptComPort, "COM1", 234, 24, 40, 12, plat::kEsReadOnly),
           {plat::kUpDownClass, kOptComPortSpin, "", 274, 24, 10, 12, plat::kUdsArrowKeys, 0},
           plat::LeftText(kOptComPrefixLabel, "Precede data with this string:", 182, 42, 138, 10),
           plat::EditBox(kOptComPrefix, "", 182, 54, 138, 12),
           plat::CheckBox(kOptComTrailingComma, "Include trailing comma", 182, 70, 138, 10),
           plat::CheckBox(kOptComCrLf, "Send <CR><LF> afterwards", 182, 84, 138, 10),
           plat::LeftText(kOptKeepCaption, "Save && Recall additional data with each result:", 170, 104, 150, 18),
           plat::CheckBox(kOptKeepToolboxButton, "Settings Toolbox button", 182, 124, 138, 10),
           plat::CheckBox(kOptKeepIllumination, "Illumination settings", 182, 138, 138, 10),
           plat::CheckBox(kOptKeepCoordinateSystem, "Motion Control Coordinate System", 182, 152, 138, 10),
           plat::CheckBox(kOptKeepOverlay, "Loaded Overlay file && offsets", 182, 166, 138, 10),
           plat::DefaultButton(plat::kIdOk, "OK", 60, 222, 60, 14),
           plat::PushButton(plat::kIdCancel, "Cancel", 135, 222, 60, 14),
           plat::PushButton(kDpDialogHelp, "Help", 210, 222, 60, 14)}));
}

}  // namespace app
