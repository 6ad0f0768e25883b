// The Statistics & Data Groups step: tests a statistic of a data group
// against its tolerances, or clears, sends, saves or reconfigures groups
// that earlier steps filled.
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/textconv.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "generalsteps/run_hooks.h"
#include "generalsteps/save_image.h"
#include "generalsteps/statistics.h"
#include "io/com_port_output.h"
#include "motion/motion_control.h"
#include "nxr/image.h"
#include "settings/units.h"
#include "runtime/kind_outputs.h"
#include "runtime/program_image.h"
#include "runtime/step_errors.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"
#include "variables/variables.h"

namespace app {
namespace {

// Runs a Statistics step. ProgTbxStep_ExecuteStatistics checks the step index, the DataPack, the
// table and the group number, then branches on the operation selector. Code here that reaches into
// a group's contents does so under DataPack_TableLock and copies out what it needs, so comparing,
// sending and adding happen after the lock is released. A finished test also yields a pass or fail
// that fires the step's outputs. These enumerator values are the selectors stored in steps, so
// their numbering has to stay.
enum Operation { kTest = 0, kClear, kSendToCom, kSaveToFile, kClearAll, kDuplicateNewest, kModifyDde };
enum Statistic { kCount = 0, kMinimum, kMaximum, kAverage, kMedian, kNumPass, kNumFail, kSpread, kLastTwoRange };

// Indexed by Statistic, so the order must match that enum. Test checks the range before it uses
// the index.
constexpr const char* kStatisticLabels[] = {"Number of values", "Minimum", "Maximum", "Average", "Median", "Num. Pass",
                                            "Num. Fail", "Maximum minus minimum", "Range of last two values"};

using S = StepStatisticsSettings;
// The position in this list decides which role a member plays. Reading and writing the outputs
// share the list, so a change here alters both in step.
constexpr KindOutputMembers<S> kOutputMembers{
    &S::passOutputAction, &S::passOutputChannel, &S::passOutputDuration, &S::failOutputAction,  &S::failOutputChannel,
    &S::failOutputDuration, &S::statisticsSetting10, &S::statisticsSetting11, &S::statisticsSetting13};

// A string variable gives at most this many bytes of file name.
constexpr size_t kVariableNameBytes = 255;
constexpr size_t kDdeTextChars = 1023;

// The step's settings as this kind reads them from the record.
struct StatisticsStep {
  // References into the program's record, not copies, so this view must not outlive the record.
  const StepStatisticsSettings& s;
  const StepComPortSettings& port;
  int operation() const { return s.statisticsOperationSelector; }
  // The member is named like a switch but holds the Statistic selector, 0 to 8.
  int statistic() const { return s.statisticsTestEnabled; }
  int dataGroupNumber() const { return Statistics_GroupNumber(s); }
  int comPort() const { return port.comPortNumber; }
};

// Lines are numbered from 1 for the user, so index 4 is reported as "Line #5 - ".
void ReportLine(int index, const std::string& text) {
  ProgTbx_ReportStepError(("Line #" + std::to_string(index + 1) + " - " + text).c_str());
}

// The integer a limit text starts with: its sign and digits, so "1.9" is 1.
int IntegerOf(const std::string& text) {
  // Text without leading digits gives 0. The two tests below matter where long is wider than int:
  // 99999999999 becomes INT_MAX instead of wrapping in the cast.
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}
// Parses the leading number, so trailing text is ignored and text that starts with no number gives
// 0.
float FloatOf(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// What the group says of the tested statistic, read under the table lock.
struct Reading {
  // When ok is false and error is empty, there was no such statistic, and Test then stays silent.
  bool ok = false;
  std::string error;  // the "Line #" text when not ok
  bool integer = false;
  double value = 0;
  int decimals = 3;
};

// The caller must hold the table lock, as the group's values are read directly. The result holds
// copies, so it stays valid after the lock is released.
Reading ReadStatistic(const DataGroup& g, int statistic) {
  Reading r;
  r.decimals = g.decimals;
  const bool numerical = g.kind == kKindNumerical && g.hasValues == 1;
  const bool passFail = g.hasPassFail == 1;
  // The count works for any group, the pass and fail counts need stored verdicts, and the
  // remaining statistics need a numerical group that has values.
  const bool needsNumerical = statistic != kCount && statistic != kNumPass && statistic != kNumFail;
  if ((needsNumerical && !numerical) || ((statistic == kNumPass || statistic == kNumFail) && !passFail)) {
    r.error = "Invalid data group type";
    return r;
  }
  switch (statistic) {
    case kCount: r.integer = true, r.value = g.count; break;
    case kMinimum: r.value = g.minimum; break;
    case kMaximum: r.value = g.maximum; break;
    case kAverage: r.value = g.average; break;
    case kMedian: r.value = DataPack_Median(g); break;
    case kNumPass: r.integer = true, r.value = g.numPass; break;
    case kNumFail: r.integer = true, r.value = g.numFail; break;
    // Subtracts in double to avoid rounding the difference in float. Test narrows the result
    // later.
    case kSpread: r.value = static_cast<double>(g.maximum) - g.minimum; break;
    case kLastTwoRange: {
      // Both tests are needed: a group with room for one value has already overwritten the
      // previous one, and a larger group may not have received two yet.
      if (g.maximumValues < 2 || g.count < 2) {
        r.error = "Invalid number of values in the Data Group.";
        return r;
      }
      // SlotOf turns an entry's place in order of arrival into its storage slot, and count - 1 is
      // the newest. With 5 entries this takes numbers 4 and 3; values 2.5 and 4 give a range of
      // 1.5.
      const float newest = g.values[static_cast<size_t>(g.SlotOf(g.count - 1))];
      const float previous = g.values[static_cast<size_t>(g.SlotOf(g.count - 2))];
      r.value = std::fabs(static_cast<double>(newest) - previous);
      break;
    }
    default: return r;
  }
  r.ok = true;
  return r;
}

// Runs the test; 1 PASS, 0 FAIL, -1 when it could not test (reported or no statistic).
int Test(int index, const ProgTbxStepRecord& step, const StatisticsStep& st, int g) {
  // An unknown selector ends here without a message, before it could index the label table.
  if (st.statistic() < kCount || st.statistic() > kLastTwoRange) return -1;
  Reading r;
  {
    // The lock covers the reading alone, so it is not held while the result is formatted, sent on
    // or posted.
    std::lock_guard hold(DataPack_TableLock());
    r = ReadStatistic(*DataPack_GetTable()->groups[static_cast<size_t>(g)], st.statistic());
  }
  if (!r.ok) {
    if (!r.error.empty()) ReportLine(index, r.error);
    return -1;
  }
  const StepStatisticsSettings& s = st.s;
  double minimum, maximum, nominal;
  if (r.integer) {
    // Counts are compared with whole limits, so a maximum of "1.9" acts as 1 and a count of 2
    // fails.
    minimum = IntegerOf(s.statisticsTestMinimum), maximum = IntegerOf(s.statisticsTestMaximum);
    nominal = IntegerOf(s.statisticsTestNominal);
  } else {
    minimum = FloatOf(s.statisticsTestMinimum), maximum = FloatOf(s.statisticsTestMaximum);
    nominal = FloatOf(s.statisticsTestNominal);
    // Brings the value to the precision of the limits. A double 0.1 is slightly less than the
    // float 0.1 that a minimum of "0.1" becomes, so without this step a value exactly on the limit
    // could fail.
    r.value = static_cast<float>(r.value);
  }
  // Both limits are inclusive. A minimum above the maximum fails for any value, and so does a
  // value that is not a number.
  const int pass = minimum <= r.value && r.value <= maximum ? 1 : 0;

  const OutputTriggerSettings o = Statistics_Outputs(step);
  // The filter holds back the data group entry only; the result line is still posted and the
  // verdict still returned.
  const bool filtered = (o.whichResults == kAddPassesOnly && pass != 1) || (o.whichResults == kAddFailsOnly && pass == 1);
  if (o.sendToDataGroup == 1 && !filtered) {
    int status = 0;
    ImageBuffer* image = ProgTbx_ProgramImage();
    // The size gives a region that covers the whole image: 640 by 480 becomes {0, 479, 639, 0}.
    // Without an image both sizes are 0 and the region is {0, -1, -1, 0}.
    const int w = image ? NXR_GetImageWidth(image, &status) : 0, h = image ? NXR_GetImageHeight(image, &status) : 0;
    ProgTbxStep_SendToDataGroup(index, o.dataGroup, static_cast<float>(r.value), 3, static_cast<float>(nominal),
                                static_cast<float>(minimum), static_cast<float>(maximum), pass, r.decimals, "",
                                PixelRoi{0, h - 1, w - 1, 0});
  }

  const char* label = kStatisticLabels[st.statistic()];
  const char* verdict = pass ? "PASS" : "FAIL";
  // Counts are written as whole numbers, without the group's decimals or units. The finished line
  // reads, for example, "Num. Pass = 12  PASS".
  const std::string value = r.integer ? std::to_string(static_cast<int>(r.value))
                                      : Units_FormatValue(nullptr, ProgTbx_ProgramImage(), r.decimals, 0,
                                                          static_cast<float>(r.value));
  ProgTbxStep_PostResultLine(index, (std::string(label) + " = " + value + "  " + verdict).c_str(), -1);
  return pass;
}

// Formats all lines under the lock and sends them after releasing it, so a slow port does not
// block other users of the table.
void SendToCom(int index, const StatisticsStep& st, int g) {
  std::vector<std::string> lines;
  {
    std::lock_guard hold(DataPack_TableLock());
    const DataGroup& group = *DataPack_GetTable()->groups[static_cast<size_t>(g)];
    if (group.kind != kKindNumerical || group.hasValues != 1) {
      ReportLine(index, "Invalid data group type");
      return;
    }
    const char* end = st.s.sendLineFeedAndCarriageReturnAfter == 1 ? "\n\r" : "";
    // The count goes first, so a group of three values makes four lines.
    lines.push_back(std::to_string(group.count) + end);
    // Storage order, as the slots hold them.
    for (int slot = 0; slot < group.count; ++slot)
      lines.push_back(Units_FormatNumber(group.values[static_cast<size_t>(slot)], group.decimals) + end);
  }
  const int port = st.comPort();
  for (const std::string& line : lines) {
    // A port outside 1-8 is not tried and counts as 0, so it gets the same report as a port that
    // is not initialized. The first failure ends the sending; lines already sent are not taken
    // back.
    const int sent = port >= 1 && port <= 8 ? COMPortOutput_Send(port, line) : 0;
    if (sent == 0) {
      ProgTbx_ReportStepError(("COMM port #" + std::to_string(port) + " - not initialized.").c_str());
      return;
    }
    if (sent < 0) {
      const std::string name = "COM" + std::to_string(port);
      ProgTbx_ReportStepError(("COMM Port Error:\nError reading from and/or writing to " + name).c_str());
      return;
    }
  }
}

// The step's text is the path, or its beginning when a string variable supplies the name. No
// separator is put between the two, so the text has to end in one if it names a folder.
void SaveToFile(const StatisticsStep& st, int g) {
  std::string path = st.s.text;
  if (st.s.useStringVariable == 1) {
    if (st.s.stringVariableNumber < 1 || st.s.stringVariableNumber > 20) {
      ProgTbx_ReportStepError("Invalid String Variable number");
      return;
    }
    // The cut follows the conversion, so the limit counts UTF-8 bytes and not UTF-16 units.
    std::string name = CutText(Utf16ToUtf8(StringVariables_Get(st.s.stringVariableNumber)), kVariableNameBytes);
    // Windows does not allow a colon in a file name, so a time such as "12:30" becomes "12-30".
    for (char& c : name)
      if (c == ':') c = '-';
    // Without this stop, an empty variable would leave the step's text alone as the path.
    if (name.empty()) {
      ProgTbx_ReportStepError("Unable to output to an empty file name.");
      return;
    }
    path += SaveImage_NameComponent(name);
  }
  DataPack_SaveDataGroupFile(nullptr, path, DataPack_GetTable(), g);
}

void ModifyDde(const StepStatisticsSettings& s, int g) {
  const StatisticsDdeSettings dde = Statistics_Dde(s);
  // Held to the end so that others who take the lock see all the changes together.
  std::lock_guard hold(DataPack_TableLock());
  DataGroup& group = *DataPack_GetTable()->groups[static_cast<size_t>(g)];
  // Each setting has its own change flag; one whose flag is not 1 keeps what the group already
  // has.
  if (dde.change[0] == 1) group.ddeExcelFile = CutText(dde.file, kDdeTextChars);
  if (dde.change[1] == 1) group.ddeWorkbook = CutText(dde.workbook, kDdeTextChars);
  if (dde.change[2] == 1) group.ddeSheet = CutText(dde.sheet, kDdeTextChars);
  if (dde.change[3] == 1) group.ddeColumn = dde.column;
  if (dde.change[4] == 1) group.ddeBaseRow = dde.baseRow;
  if (dde.change[5] == 1) group.ddeCurrentRow = dde.currentRow;
}

// The newest entry of group g as the add that made it took it.
struct Entry {
  // Holds its own copies, because the group may change once the lock is released. The unit type of
  // 3 stands when the group has no values, and it is also what DuplicateNewest passes for the
  // other kinds.
  int kind = 0, decimals = 3, verdict = 0, unitType = 3;
  float value = 0, nominal = 0, lower = 0, upper = 0;
  std::string text, reason, label;
  // Nothing here frees it automatically; DuplicateNewest destroys it after the add.
  ImageBuffer* image = nullptr;  // a copy of the entry's, owned here
  std::array<float, 20> positions{};
  PixelRoi roi;
  int toolboxButton = 0, coordinateSystem = 0;
  std::array<float, 12> illumination{};
  bool keepsOverlay = false;
  OverlayContext overlay;
  plat::LocalTime timeStamp;
};

// False when the group holds nothing.
bool ReadNewest(const DataGroup& g, Entry* e) {
  // Must come before NewestSlot, since an empty group has no newest entry. The caller holds the
  // table lock.
  if (g.count < 1) return false;
  const auto slot = static_cast<size_t>(g.NewestSlot());
  e->kind = g.kind, e->decimals = g.decimals;
  // The flags say which arrays the group keeps. Where one is not set, the array is not read and
  // the Entry's default stays.
  if (g.hasValues == 1) e->value = g.values[slot], e->unitType = g.unitTypes[slot];
  if (g.hasLimits == 1) e->lower = g.lowerLimits[slot], e->upper = g.upperLimits[slot], e->nominal = g.nominals[slot];
  if (g.hasPassFail == 1) e->verdict = g.passFail[slot];
  if (g.hasStrings == 1) e->text = g.strings[slot];
  e->reason = g.reasons[slot], e->label = g.labels[slot];
  if (g.hasImage[slot] && g.images[slot]) {
    // The add may overwrite this very slot (a ring of one), so it gets a copy.
    int status = 0;
    e->image = NXR_CreateCompatibleImageBuffer(g.images[slot], &status);
    // A failed copy is destroyed and left null, so the entry is still duplicated, but without its
    // image.
    if (e->image && (status != 0 || NXR_CopyImage(e->image, g.images[slot]) != 0)) {
      NXR_DestroyImageBuffer(e->image);
      e->image = nullptr;
    }
  }
  // Back to what an add takes: positions in the current units, the region in pixels.
  const float linear = Units_GetLinearFactor(Units_GetLinearUnit());
  const float rotary = Units_GetRotaryAxisFactor(Units_GetAngleUnit());
  for (size_t axis = 0; axis < e->positions.size(); ++axis) {
    const float factor = MotionControl_IsRotaryAxis(static_cast<int>(axis)) ? rotary : linear;
    // Multiplying takes a stored position to the current unit: 2.0 with a factor of 25.4 becomes
    // 50.8. A factor of 0 leaves the stored number as it is rather than wiping it out.
    e->positions[axis] = factor != 0 ? g.stagePositions[slot][axis] * factor : g.stagePositions[slot][axis];
  }
  const CalibrationCoefficients scale = Units_GetCurrentScale();
  const std::array<float, 4>& r = g.rois[slot];  // left, bottom, right, top
  // Rounds to the nearest pixel, because a quotient such as 1.26 / 0.01 may fall just below 126
  // and would be cut to 125. A scale of 0 gives pixel 0 instead of a division by zero.
  auto pixels = [](float v, float s) { return s != 0 ? static_cast<int>(std::lround(v / s)) : 0; };
  // The group keeps left, bottom, right, top, while PixelRoi takes left, top, right, bottom, hence
  // the index order 0, 3, 2, 1.
  e->roi = PixelRoi{pixels(r[0], scale.X), pixels(r[3], scale.Y), pixels(r[2], scale.X), pixels(r[1], scale.Y)};
  e->toolboxButton = g.toolboxButtons[slot], e->coordinateSystem = g.coordinateSystems[slot];
  e->illumination = g.illumination[slot];
  e->keepsOverlay = g.keepOverlay == 1;
  if (e->keepsOverlay) e->overlay = g.overlays[slot], e->timeStamp = g.timeStamps[slot];
  return true;
}

// Works in three phases: copies the newest entry under the lock, adds it again without the lock,
// then takes the lock once more to put back the details that the add does not accept as arguments.
void DuplicateNewest(DataGroupTable* table, int g) {
  Entry e;
  bool any = false;
  {
    std::lock_guard hold(DataPack_TableLock());
    any = ReadNewest(*table->groups[static_cast<size_t>(g)], &e);
  }
  if (!any) {
    ProgTbx_ReportStepError("Unable to duplicate the most recent line in the Data Group.\nThe Data Group is empty.");
    return;
  }
  // Starts as a failure, so a group kind that matches no branch adds nothing and leaves below,
  // after the image has been freed.
  int added = kDpBadIndex;
  const char* text = e.kind == kKindStrings ? e.text.c_str() : "";
  // A pass/fail entry has no value or limits to carry, so zeros stand in and the verdict does the
  // work. All three branches add with kAddEvery, so the verdict does not filter the duplicate out.
  if (e.kind == kKindPassFail)
    added = DataPack_AddValue(table, g, 0, 0, 0, 0, e.decimals, e.verdict, "", kAddEvery, e.image, e.positions.data(),
                              e.roi, 0, -1, e.reason.c_str(), e.label.c_str(), 3);
  else if (e.kind == kKindNumerical)
    added = DataPack_AddValue(table, g, e.value, e.nominal, e.lower, e.upper, e.decimals, e.verdict, "", kAddEvery,
                              e.image, e.positions.data(), e.roi, 0, -1, e.reason.c_str(), e.label.c_str(), e.unitType);
  else if (e.kind == kKindStrings)
    added = DataPack_AddValue(table, g, 0, 0, 0, 0, e.decimals, e.verdict, text, kAddEvery, e.image, e.positions.data(),
                              e.roi, 0, -1, e.reason.c_str(), e.label.c_str(), 3);
  // Comes before the result is tested so that a failed add releases the copy too.
  if (e.image) NXR_DestroyImageBuffer(e.image);
  // After a failed add the newest slot is still an older entry, whose details must not be
  // overwritten.
  if (added != kDpOk) return;
  // What an add takes from the program's present state comes from e instead.
  std::lock_guard hold(DataPack_TableLock());
  DataGroup& group = *table->groups[static_cast<size_t>(g)];
  // Asked for again, since the add has made a new newest entry. In a ring of one it is the same
  // slot as before.
  const auto slot = static_cast<size_t>(group.NewestSlot());
  group.toolboxButtons[slot] = e.toolboxButton, group.coordinateSystems[slot] = e.coordinateSystem;
  group.illumination[slot] = e.illumination;
  // Needs the overlay both in the entry that was read and in the group as it is now, because the
  // arrays are used only when the group keeps them.
  if (e.keepsOverlay && group.keepOverlay == 1) group.overlays[slot] = e.overlay, group.timeStamps[slot] = e.timeStamp;
}

}  // namespace

OutputTriggerSettings Statistics_Outputs(const ProgTbxStepRecord& step) {
  return ProgTbxStep_ReadOutputs(step.settings.shared.resultTriggers, step.settings.statistics, kOutputMembers);
}

// The reverse of Statistics_Outputs. Both go through kOutputMembers, so what is written here is
// read back into the same roles.
void Statistics_WriteOutputs(const OutputTriggerSettings& o, ProgTbxStepRecord& step) {
  ProgTbxStep_WriteOutputs(o, step.settings.shared.resultTriggers, step.settings.statistics, kOutputMembers);
}

// Gives names to the record's numbered fields: settings 1-6 are the change flags for file,
// workbook, sheet, column, base row and current row in that order, and settings 7-9 hold the last
// three values. ModifyDde relies on this order.
StatisticsDdeSettings Statistics_Dde(const StepStatisticsSettings& s) {
  StatisticsDdeSettings d;
  d.change = {s.statisticsSetting1, s.statisticsSetting2, s.statisticsSetting3,
              s.statisticsSetting4, s.statisticsSetting5, s.statisticsSetting6};
  d.file = s.statisticsText1, d.workbook = s.statisticsText2, d.sheet = s.statisticsText3;
  d.column = s.statisticsSetting7, d.baseRow = s.statisticsSetting8, d.currentRow = s.statisticsSetting9;
  return d;
}

// The mirror of Statistics_Dde. The two mappings must be changed together, or stored settings come
// back in the wrong fields.
void Statistics_WriteDde(const StatisticsDdeSettings& d, StepStatisticsSettings& s) {
  s.statisticsSetting1 = d.change[0], s.statisticsSetting2 = d.change[1], s.statisticsSetting3 = d.change[2];
  s.statisticsSetting4 = d.change[3], s.statisticsSetting5 = d.change[4], s.statisticsSetting6 = d.change[5];
  s.statisticsText1 = d.file, s.statisticsText2 = d.workbook, s.statisticsText3 = d.sheet;
  s.statisticsSetting7 = d.column, s.statisticsSetting8 = d.baseRow, s.statisticsSetting9 = d.currentRow;
}

// An index out of range returns silently, whereas the checks after it report what is wrong and
// stop the step.
void ProgTbxStep_ExecuteStatistics(int index) {
  if (index < 0 || index >= kMaxSteps) return;
  const ProgTbxStepRecord& step = ProgTbx_Program().steps[static_cast<size_t>(index)];
  const StatisticsStep st{step.settings.statistics, step.settings.comPort};
  if (DataPack_CheckInitialized() != 0) {
    ProgTbx_ReportStepError("DataPack not initialized.");
    return;
  }
  DataGroupTable* table = DataPack_GetTable();
  if (DataPack_IsTablePresent(table) != 1) {
    ProgTbx_ReportStepError("Invalid DataPack structure (there are no data groups).");
    return;
  }
  int groups = 0;
  {
    // The count is taken once under the lock and then used both for the range check and for
    // clearing all groups.
    std::lock_guard hold(DataPack_TableLock());
    groups = table->count();
  }
  const int number = st.dataGroupNumber();
  // Group numbers start at 1 and table positions at 0: with 8 groups, 1 to 8 are accepted and
  // become 0 to 7.
  if (number < 1 || number > groups) {
    ReportLine(index, "Invalid data group number" + std::to_string(number));
    return;
  }
  const int g = number - 1;
  switch (st.operation()) {
    case kTest: {
      const int pass = Test(index, step, st, g);
      // A result of -1 means that nothing was tested, so neither the pass nor the fail output
      // fires. A FAIL is 0 and does fire.
      if (pass >= 0) ProgTbxStep_FireOutputs(pass, Statistics_Outputs(step));
      break;
    }
    case kClear: DataPack_ClearDataGroup(table, g); break;
    case kSendToCom: SendToCom(index, st, g); break;
    case kSaveToFile: SaveToFile(st, g); break;
    // Does not use the group number, yet the check above still applies, so a step with an invalid
    // number clears nothing.
    case kClearAll:
      for (int i = 0; i < groups; ++i) DataPack_ClearDataGroup(table, i);
      break;
    case kDuplicateNewest: DuplicateNewest(table, g); break;
    case kModifyDde: ModifyDde(step.settings.statistics, g); break;
    // An unknown selector does nothing and is not reported.
    default: break;
  }
}

}  // namespace app
