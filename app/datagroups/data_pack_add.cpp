// Adding a value to a group: the one entry every producer calls. The value
// and its context are stored under the table lock; the Excel cells, the
// COM line and the reports they cause are collected in their order and sent
// after the lock is released.
#include <cmath>
#include <string>
#include <vector>

#include "common/msgbox.h"
#include "common/session.h"
#include "common/textconv.h"
#include "datagroups/data_pack.h"
#include "datagroups/excel_dde.h"
#include "datagroups/graph_windows.h"
#include "datagroups/program_hooks.h"
#include "datagroups/prolink.h"
#include "io/com_port_output.h"
#include "io/illumination.h"
#include "io/serial.h"
#include "motion/motion_control.h"
#include "nxr/image.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

// One thing to do after the lock is released, in the order of the steps.
struct Output {
  // Only kCell and kCom carry data for a device. kStepError goes to the step report, kMessage to a
  // message box, and only the box uses the caption.
  enum Kind { kCell, kCom, kStepError, kMessage } kind = kCell;
  int row = 0, column = 0;
  std::u16string cellText;
  int port = 0;
  std::string text;     // COM line, report text or message text
  std::string caption;  // message caption
};

// Filled by Store under the table lock and read by Send after its release. It holds copies of the
// names and texts, so Send never reads a group that another thread may be changing by then.
struct PendingOutputs {
  std::vector<Output> items;
  std::u16string workbook, sheet, excelFile;
  // Stays -1 unless the group keeps its row in the carry-over file; Send skips the file update for
  // a negative index.
  int carryoverIndex = -1;
  ProLinkResult prolink;
};

// Builds the cells of one value: the row is chosen once, columns follow.
class CellWriter {
 public:
  CellWriter(PendingOutputs& out, bool on, int row, int column) : out_(out), on_(on), row_(row), column_(column) {}
  void Add(std::u16string text) {
    // With cells switched off every Add does nothing, so Store can call it for each column without
    // testing again.
    if (!on_) return;
    Output o;
    o.kind = Output::kCell;
    o.row = row_;
    // The column moves on only when a cell is queued, so an optional field that is left out leaves
    // no gap in the row.
    o.column = column_++;
    o.cellText = std::move(text);
    out_.items.push_back(std::move(o));
  }
  void AddNumber(float value, int decimals) { Add(Units_FormatNumberW(value, decimals)); }

 private:
  PendingOutputs& out_;
  bool on_;
  int row_, column_;
};

void Report(PendingOutputs& out, std::string text) {
  Output o;
  o.kind = Output::kStepError;
  o.text = std::move(text);
  out.items.push_back(std::move(o));
}

// Chooses the Excel row of this value; false (with a report) when the
// followed group does not exist, so no cell is written.
bool ChooseRow(DataGroupTable* table, DataGroup& g, PendingOutputs& out, int* row) {
  // A group that follows no other uses its own row counter and moves it on at once. The row is
  // therefore used up even if sending its cells fails later.
  if (g.ddeSyncRows == 0) {
    *row = g.ddeCurrentRow;
    ++g.ddeCurrentRow;
    return true;
  }
  // ddeSyncGroup counts from 1, so this test has to come before the index below subtracts 1. On
  // failure only the cells are dropped: the value is still stored and the COM line still goes out.
  if (g.ddeSyncGroup < 1 || g.ddeSyncGroup > table->count()) {
    Report(out, plat::FormatC("%s: %d", "Invalid data group number", g.ddeSyncGroup));
    return false;
  }
  const DataGroup& followed = *table->groups[static_cast<size_t>(g.ddeSyncGroup - 1)];
  const bool movedOn = g.kind == kKindNumerical ? followed.ddeCurrentRow > followed.ddeBaseRow
                                                : followed.ddeCurrentRow != followed.ddeBaseRow;
  // The followed group's current row is its next free one, so the row it last wrote is one less.
  // With base row 10 and current row 13 this value goes to row 12; if the followed group has
  // written nothing yet, it goes to row 10 itself. Row 1 is the lowest that can result.
  int chosen = movedOn ? std::max(1, followed.ddeCurrentRow - 1) : followed.ddeCurrentRow;
  // Set, not advanced: the next value looks at the followed group again, so several values can
  // land on the same row until that group moves on.
  g.ddeCurrentRow = chosen;
  *row = chosen;
  return true;
}

// Each slot owns its image buffer. The buffer of the value being replaced is destroyed first,
// whether or not a new one follows, so reusing a slot neither leaks the old image nor shows it
// beside the new value.
void StoreImage(DataGroup& g, size_t slot, ImageBuffer* image, PendingOutputs& out) {
  if (g.hasImage[slot] && g.images[slot]) NXR_DestroyImageBuffer(g.images[slot]);
  g.images[slot] = nullptr;
  g.hasImage[slot] = 0;
  if (g.collectImages != 1) return;
  // The group's setting decides between the displayed image and the one the caller passed. With
  // neither at hand the slot simply stays without an image, and nothing is reported.
  ImageBuffer* source = g.imageFromDisplay == 1 ? App_CurrentImage() : image;
  if (!source) return;
  const bool running = Session_RunState() == kRunRunning;
  int status = 0;
  ImageBuffer* copy = NXR_CreateCompatibleImageBuffer(source, &status);
  if (!copy || status != 0) {
    if (copy) NXR_DestroyImageBuffer(copy);
    Output o;
    // A running program gets a step report, manual work a message box. Both are only queued here,
    // because the table lock is still held and a box would keep it held until the user answers.
    o.kind = running ? Output::kStepError : Output::kMessage;
    o.text = running ? "Memory Allocation Error.: Error creating image buffer." : "Error creating image buffer.";
    o.caption = "Memory Allocation Error.";
    out.items.push_back(std::move(o));
    return;
  }
  // The slot takes the buffer before the pixels are copied, so a failed copy still leaves it with
  // an owner that destroys it when the slot is reused or cleared.
  g.images[slot] = copy;
  g.hasImage[slot] = 1;
  if (NXR_CopyImage(copy, source) != 0) {
    Output o;
    o.kind = running ? Output::kStepError : Output::kMessage;
    o.text = "Error copying image.";
    o.caption = "ERROR!";
    out.items.push_back(std::move(o));
  }
}

// Records the circumstances of the value beside it in the same slot. The units and scale in force
// now are applied here, so a later change of units does not alter what was stored. stagePositions
// is either null, which stores zeros, or holds at least 20 floats.
void StoreContext(DataGroup& g, size_t slot, const float* stagePositions, PixelRoi roi) {
  const float linear = Units_GetLinearFactor(Units_GetLinearUnit());
  const float rotary = Units_GetRotaryAxisFactor(Units_GetAngleUnit());
  for (int axis = 0; axis < 20; ++axis) {
    float p = stagePositions ? stagePositions[axis] : 0.0f;
    float factor = MotionControl_IsRotaryAxis(axis) ? rotary : linear;
    // A position is divided by its unit factor, so 50 with a factor of 25 is stored as 2. A factor
    // of zero leaves the position as it came instead of dividing by zero.
    g.stagePositions[slot][static_cast<size_t>(axis)] = factor != 0 ? p / factor : p;
  }
  const CalibrationCoefficients scale = Units_GetCurrentScale();
  g.rois[slot] = {static_cast<float>(roi.left) * scale.X, static_cast<float>(roi.bottom) * scale.Y,
                  static_cast<float>(roi.right) * scale.X, static_cast<float>(roi.top) * scale.Y};
  g.toolboxButtons[slot] = DataPack_LastAppliedSettingsButton();
  CCI_GetIntensities(g.illumination[slot].data());
  g.coordinateSystems[slot] = MotionControl_GetCoordinateSystem();
  // No overlay is shown until the CAD overlay reports one; a kept file of
  // an earlier value in this slot is emptied.
  g.overlays[slot] = OverlayContext{};
  g.timeStamps[slot] = plat::GetLocalTime();
}

// The slot the new value goes to (steps of the ring).
size_t NextSlot(DataGroup& g) {
  // Until the ring is full the values fill the slots in order. Once it is full the start moves on
  // by one and the new value takes the slot the oldest one had. With 5 slots and the start at 0,
  // the start becomes 1, and 1 + 5 - 1 = 5 wraps to slot 0.
  ++g.count;
  if (g.count > g.maximumValues) {
    g.count = g.maximumValues;
    g.ringStart = g.ringStart + 1 >= g.maximumValues ? 0 : g.ringStart + 1;
    int slot = g.ringStart + g.count - 1;
    if (slot >= g.maximumValues) slot -= g.count;
    return static_cast<size_t>(slot);
  }
  return static_cast<size_t>(g.count - 1);
}

std::string ComItemText(const DataGroup& g, size_t slot, int verdict) {
  switch (g.kind) {
    case kKindNumerical: return Units_FormatNumber(g.values[slot], g.decimals);
    case kKindStrings: return g.strings[slot];
    default: return verdict == 1 ? "Pass" : "Fail";
  }
}

// Everything done under the lock; the outputs are returned to be sent.
int Store(DataGroupTable* table, int index, int kind, float value, float nominal, float lowerLimit,
          float upperLimit, int decimals, int verdict, const char* text, ImageBuffer* image,
          const float* stagePositions, PixelRoi roi, const char* reason, const char* label, int unitType,
          PendingOutputs& out) {
  DataGroup& g = *table->groups[static_cast<size_t>(index)];
  const int content = kind == kKindNumerical ? g.hasValues : g.hasPassFail;
  // Refused before NextSlot, so a value the group cannot hold changes neither the count nor the
  // ring. A string value needs the verdict column as well as the strings.
  if (content != 1 || (kind == kKindStrings && g.hasStrings != 1)) return kDpBadIndex;
  // The group takes over the decimals of its newest value. The cells and COM text below use them,
  // and so does the resolution test of the process capability.
  if (kind == kKindNumerical) g.decimals = decimals;
  const int passed = verdict == 1 ? 1 : 0;

  AddedValue added;
  added.numerical = kind == kKindNumerical;
  // Must be read before NextSlot, which changes the count. The old value and verdict are likewise
  // saved before the slot is overwritten, because the running statistics have to take them out
  // again.
  added.replaced = g.count == g.maximumValues;
  const size_t slot = NextSlot(g);
  added.slot = static_cast<int>(slot);
  if (added.replaced && g.hasValues == 1) added.oldValue = g.values[slot];
  if (added.replaced && g.hasPassFail == 1) added.oldVerdict = g.passFail[slot];
  if (kind == kKindNumerical) {
    g.values[slot] = value;
    g.unitTypes[slot] = unitType;
  } else if (kind == kKindStrings) {
    g.strings[slot] = DataPack_CutText(text ? text : "");
  } else {
    g.passFail[slot] = passed;
    // The slot may still carry this flag from the value it held before.
    g.reversed[slot] = 0;
  }

  out.workbook = g.ddeWorkbook;
  out.sheet = g.ddeSheet;
  out.excelFile = g.ddeExcelFile;
  int row = 0;
  // ChooseRow is not called when automatic output is off, so the group's row counter stands still
  // then.
  const bool cells = g.autoDde == 1 && ChooseRow(table, g, out, &row);
  // The order of the Add calls fixes the columns: value, lower and upper limit, verdict, nominal,
  // label. From column 3 with everything switched on, the value goes to 3, the limits to 4 and 5,
  // the verdict to 6, the nominal to 7 and the label to 8.
  CellWriter writer(out, cells, row, g.ddeColumn);
  if (kind == kKindNumerical) writer.AddNumber(value, g.decimals);
  else if (kind == kKindStrings) writer.Add(Utf8ToUtf16(g.strings[slot]));
  else writer.Add(passed ? u"Pass" : u"Fail");

  // Queued between the value's first cell and the rest, and sent in that place. A port that is not
  // open adds a report ahead of the line.
  if (g.comOutput == 1) {
    COMPortOutputEntry* entry = COMPortOutput_GetEntry(g.comPort);
    if (!entry || !entry->opened)
      Report(out, plat::FormatC("%s%d - %s", "COMM port #", g.comPort, "not initialized."));
    Output o;
    o.kind = Output::kCom;
    o.port = g.comPort;
    o.text = g.comPrefix + ComItemText(g, slot, passed) + (g.comTrailingComma == 1 ? "," : "") +
             (g.comCrLf ? "\r\n" : "");
    out.items.push_back(std::move(o));
  }

  if (kind == kKindNumerical && g.hasLimits == 1) {
    g.lowerLimits[slot] = lowerLimit;
    g.upperLimits[slot] = upperLimit;
    g.nominals[slot] = nominal;
    writer.AddNumber(lowerLimit, g.decimals);
    writer.AddNumber(upperLimit, g.decimals);
  }
  if (kind != kKindPassFail && g.hasPassFail == 1) {
    g.passFail[slot] = passed;
    g.reversed[slot] = 0;
    writer.Add(passed ? u"Pass" : u"Fail");
  }
  if (kind == kKindNumerical && g.includeNominals == 1) writer.AddNumber(nominal, g.decimals);

  StoreImage(g, slot, image, out);
  StoreContext(g, slot, stagePositions, roi);

  const int s = static_cast<int>(slot);
  if (g.tableOpen == 1) {
    // Scrolls the open table just far enough to show the new slot among ten rows. With the top at
    // 0, slot 12 moves the top to 3, so rows 3 to 12 show.
    if (s >= g.tableTopRow + 10) g.tableTopRow = s - 9;
    else if (s < g.tableTopRow) g.tableTopRow = s;
  }
  g.reasons[slot] = DataPack_CutText(reason ? reason : "");
  g.labels[slot] = DataPack_CutText(label ? label : "");
  if (g.includeLabels == 1) writer.Add(Utf8ToUtf16(g.labels[slot]));
  g.unsavedData = 1;

  // Comes after the value and verdict are in the slot, because the statistics read them from
  // there. It locks the table again while AddOfKind still holds it, so the table lock must allow
  // the same thread to enter twice.
  DataPack_AddToStatistics(table, index, added);
  DataPack_RefreshTableWindow(table, index);
  DataPack_RedrawNumericalGraph(table, index);
  DataPack_RedrawPassFailGraph(table, index);
  DataPack_RedrawMapView(table, index);
  if (g.ddeRowCarryover == 1) out.carryoverIndex = index;
  return kDpOk;
}

}  // namespace

ProLinkResult DataPack_ProLinkResultOf(const DataGroup& g, int index, int kind, float value, float nominal, float lowerLimit,
                               float upperLimit, int decimals, int verdict, const char* label) {
  constexpr size_t kCharacteristicBytes = 32;
  ProLinkResult r;
  r.groupName = g.name;
  r.groupKind = kind;
  r.groupIndex = index;
  // A null or empty label falls back to the group's name, and either is cut to the 32 bytes of the
  // characteristic.
  r.label = DataPack_CutText(label && *label ? label : g.name, kCharacteristicBytes);
  const float passed = verdict == 1 ? 1.0f : 0.0f;
  if (kind == kKindNumerical) {
    r.value = value;
    r.decimals = decimals;
    r.withLimits = g.hasLimits;
    r.nominal = nominal;
    r.lower = lowerLimit;
    r.upper = upperLimit;
  } else if (kind == kKindStrings) {
    r.value = passed;
    r.decimals = 1;
    r.nominal = r.lower = r.upper = 1.0f;
  } else {
    // Limits that make a pass 1 within them and a fail 0 outside.
    r.value = passed;
    r.withLimits = 1;
    r.nominal = 1.0f;
    r.lower = -0.995f;
    r.upper = 0.0f;
  }
  return r;
}

namespace {

// A running program sends what its current step's switch allows, with the
// step's settings; outside a program, manual values wait in the groups when
// they are sent from there on command.
void SendToProLink(const ProLinkResult& r) {
  if (ProLink_IsOutputSelected() == 0) return;
  if (Session_RunState() == kRunRunning) {
    const DataPackProgramHooks hooks = DataPack_GetProgramHooks();
    ProLinkOutputSettings step;
    // The step's own settings, when the hook supplies them, become the current output settings
    // before the result goes out. Without them the settings already in force decide.
    if (hooks.currentStepProLink && hooks.currentStepProLink(&step)) ProLink_SetOutputSettings(step);
    else step = ProLink_GetOutputSettings();
    if (step.send != 1) return;
  } else {
    const ProLinkTransferOptions o = ProLink_GetTransferOptions();
    if (o.mode == kProLinkOnCommand && o.manualOutput == 1) return;
  }
  ProLink_OutputResult(App_MainWindow(), r);
}

// Sends the collected outputs in order. The first failed cell ends the
// value's cells; everything else goes on.
void Send(const PendingOutputs& out) {
  plat::Window* main = App_MainWindow();
  bool cellsOk = true;
  for (const Output& o : out.items) {
    switch (o.kind) {
      case Output::kCell:
        if (cellsOk)
          cellsOk = ExcelDDE_PokeCell(main, out.workbook, out.sheet, o.row, o.column, o.cellText, out.excelFile) == 1;
        break;
      case Output::kCom:
        // An unopened port was reported when the line was collected.
        if (COMPortOutput_Send(o.port, o.text) < 0)
          DataPack_ReportStepError(plat::FormatC("%s:\n%s %s", "COMM Port Error", "Error reading from and/or writing to",
                                                 Serial_GetPortName(o.port).c_str())
                                       .c_str());
        break;
      case Output::kStepError:
        DataPack_ReportStepError(o.text.c_str());
        break;
      case Output::kMessage:
        App_MessageBox(main, o.text.c_str(), o.caption.c_str(), 0);
        break;
    }
  }
  // Goes out after all queued cells, lines and reports, whether or not they succeeded.
  SendToProLink(out.prolink);
  if (out.carryoverIndex >= 0) {
    int row = 0;
    DataGroupTable* table = DataPack_GetTable();
    {
      // The lock was released since the value was stored, so the table is fetched and the index
      // checked afresh. The guard ends before the file update, which keeps file access outside the
      // lock.
      std::lock_guard guard(DataPack_TableLock());
      if (table && out.carryoverIndex < table->count())
        row = table->groups[static_cast<size_t>(out.carryoverIndex)]->ddeCurrentRow;
    }
    DataPack_UpdateCarryoverRow(out.carryoverIndex, row);
  }
}

// The path shared by the three kinds: check and store under the lock, then send without it. The
// result tells only whether the value was stored; failures while sending are reported by Send and
// do not change it.
int AddOfKind(DataGroupTable* table, int index, int kind, float value, float nominal, float lowerLimit,
              float upperLimit, int decimals, int verdict, const char* text, ImageBuffer* image,
              const float* stagePositions, PixelRoi roi, const char* reason, const char* label, int unitType) {
  PendingOutputs out;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (DataPack_CheckInitialized() != kDpOk) return kDpNotInitialized;
    if (!table) return kDpNoTable;
    if (index < 0 || index >= table->count()) return kDpBadIndex;
    int r = Store(table, index, kind, value, nominal, lowerLimit, upperLimit, decimals, verdict, text, image,
                  stagePositions, roi, reason, label, unitType, out);
    if (r != kDpOk) return r;
    // Built while the lock is held because it reads the group's name and limit switch.
    out.prolink = DataPack_ProLinkResultOf(*table->groups[static_cast<size_t>(index)], index, kind, value, nominal, lowerLimit,
                               upperLimit, decimals, verdict, label);
  }
  Send(out);
  return kDpOk;
}

}  // namespace

int DataPack_AddValue(DataGroupTable* table, int index, float value, float nominal, float lowerLimit,
                      float upperLimit, int decimals, int verdict, const char* text, int addFilter,
                      ImageBuffer* image, const float* stagePositions, PixelRoi roi, int checkKind,
                      int expectedKind, const char* reason, const char* label, int unitType) {
  int kind = 0;
  {
    // Held only to read the group's kind. The function chosen below locks again and repeats the
    // checks, since the table may change in between.
    std::lock_guard guard(DataPack_TableLock());
    if (DataPack_CheckInitialized() != kDpOk) return kDpNotInitialized;
    if (!table) return kDpNoTable;
    if (index < 0 || index >= table->count()) return kDpBadIndex;
    kind = table->groups[static_cast<size_t>(index)]->kind;
  }
  switch (addFilter) {
    case kAddEvery: break;
    case kAddPassesOnly:
      // A filtered value counts as success, so the caller cannot tell it from a stored one. The
      // filter also comes before the kind check: a value it drops is never reported as a mismatch.
      if (verdict != 1) return kDpOk;
      break;
    case kAddFailsOnly:
      if (verdict == 1) return kDpOk;
      break;
    default: return kDpBadIndex;
  }
  if (checkKind == 1 && kind != expectedKind) return kDpKindMismatch;
  switch (kind) {
    case kKindPassFail:
      return DataPack_AddPassFailValue(table, index, verdict, image, stagePositions, roi, reason, label);
    case kKindNumerical:
      return DataPack_AddNumericalValue(table, index, value, nominal, lowerLimit, upperLimit, decimals, verdict, image,
                                        stagePositions, roi, reason, label, unitType);
    case kKindStrings:
      return DataPack_AddStringValue(table, index, text, verdict, image, stagePositions, roi, reason, label);
    default: return kDpOk;
  }
}

int DataPack_ReportRefusedValue(plat::Window* owner, int result, const std::string& what, int group) {
  // A kind mismatch is handed back without a message; other failures are reported to the step or
  // in a box. The result is returned unchanged, so a caller can wrap its add call in this one.
  if (result == kDpOk || result == kDpKindMismatch) return result;
  const std::string text = "The " + what + " could not be added to data group #" + std::to_string(group) + ".";
  if (Session_RunState() == kRunRunning) DataPack_ReportStepError(text.c_str());
  else App_MessageBox(owner, text.c_str(), "ERROR!", 0);
  return result;
}

int DataPack_AddNumericalValue(DataGroupTable* table, int index, float value, float nominal, float lowerLimit,
                               float upperLimit, int decimals, int verdict, ImageBuffer* image,
                               const float* stagePositions, PixelRoi roi, const char* reason, const char* label,
                               int unitType) {
  return AddOfKind(table, index, kKindNumerical, value, nominal, lowerLimit, upperLimit, decimals, verdict, nullptr,
                   image, stagePositions, roi, reason, label, unitType);
}

int DataPack_AddStringValue(DataGroupTable* table, int index, const char* text, int verdict, ImageBuffer* image,
                            const float* stagePositions, PixelRoi roi, const char* reason, const char* label) {
  // The zeros and the unit type only fill parameters: Store keeps numbers, limits and units for
  // numerical values alone.
  return AddOfKind(table, index, kKindStrings, 0, 0, 0, 0, 0, verdict, text, image, stagePositions, roi, reason, label,
                   3);
}

int DataPack_AddPassFailValue(DataGroupTable* table, int index, int verdict, ImageBuffer* image,
                              const float* stagePositions, PixelRoi roi, const char* reason, const char* label) {
  return AddOfKind(table, index, kKindPassFail, 0, 0, 0, 0, 0, verdict, nullptr, image, stagePositions, roi, reason,
                   label, 3);
}

}  // namespace app
