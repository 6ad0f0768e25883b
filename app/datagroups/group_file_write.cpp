// Writing a group's data-group file: the report is composed and saved under
// the table lock, so a value added meanwhile is never marked as saved; the
// failure is reported after the lock is let go.
#include <string>

#include "common/msgbox.h"
#include "common/product.h"
#include "common/session.h"
#include "datagroups/data_pack.h"
#include "datagroups/table_layout.h"
#include "datagroups/group_file.h"
#include "datagroups/program_hooks.h"
#include "motion/config_file.h"
#include "motion/motion_control.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace group_file {

// Turns one data group into a plain text report and puts it on disk. Compose fetches the stage
// axes and the column layout once and hands the same two to the column header and to each value
// line, which keeps the columns in step. The helpers append to a single string, and the file is
// not touched until that string is complete. DataPack_WriteDataGroupFile is where the table is
// locked and checked, and it clears the group's unsaved mark only after a successful save.
std::vector<StageAxis> ConfiguredStageAxes() {
  std::vector<StageAxis> axes;
  if (MotionControl_IsPresent() != 1) return axes;
  // Takes at most 20 axes, and a count of zero or less gives an empty list. ValueLine uses the
  // position in this list as the index into a stagePositions row, so the order must not change and
  // the cap must not outgrow that row.
  const int count = std::min(MotionControl_GetAxisCount(), 20);
  for (int axis = 0; axis < count; ++axis) axes.push_back({MotionControl_GetAxisName(axis), MotionControl_IsRotaryAxis(axis)});
  return axes;
}

}  // namespace group_file

namespace {

using namespace group_file;

constexpr const char* kEnd = "\r\n";
constexpr const char* kNoValue = "- - -";

// Text already at or over the width comes back whole, so a long number pushes later columns to the
// right instead of losing digits.
std::string RightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Both sizes are unsigned, so the comparison has to come before the subtraction: a total of 10
// with 12 used gives no blanks, where a bare subtraction would wrap to a huge length.
std::string Blanks(std::size_t total, std::size_t used) { return std::string(used < total ? total - used : 0, ' '); }

void Line(std::string& out, const std::string& text) { out += text + kEnd; }
// Adds one space between caption and value, so a caption that itself ends in a space, such as the
// unit lines in Header, shows two.
void Line(std::string& out, const char* caption, const std::string& value) { Line(out, caption + std::string(" ") + value); }
void Line(std::string& out, const char* caption, int value) { Line(out, plat::FormatC("%s %d", caption, value)); }

void Header(std::string& out, const DataGroup& g, int index) {
  Line(out, kProductLine);
  Line(out, App_VersionLine());
  Line(out, "");
  // The index counts from zero and the report from one: index 0 is written as "Data Group# 1".
  Line(out, plat::FormatC("%s# %d", "Data Group", index + 1));
  Line(out, "Name:", g.name);
  Line(out, "Data Group Type:", g.kind);
  Line(out, "Include Labels:", g.includeLabels);
  Line(out, "Include Nominals:", g.includeNominals);
  Line(out, "");
  if (g.kind == kKindNumerical) {
    Line(out, "Linear Units: ", Units_GetUnitName(kKindLength, 0));
    Line(out, "Angular Units: ", Units_GetUnitName(kKindAngle, 0));
    Line(out, "");
  }
}

// The columns a group's content gives: a kind whose arrays are not there
// (a program file may name any kind) is written as pass/fail only.
int LayoutOf(const DataGroup& g) {
  // Both flags are needed because ValueLine reads the value and its two limits together. A
  // numerical group with values but no limits falls through to pass/fail columns.
  if (g.kind == kKindNumerical && g.hasValues == 1 && g.hasLimits == 1) return kKindNumerical;
  if (g.kind == kKindStrings && g.hasStrings == 1) return kKindStrings;
  return kKindPassFail;
}

void ColumnHeader(std::string& out, int layout, const std::vector<StageAxis>& axes) {
  const bool numerical = layout == kKindNumerical;
  std::string first;
  auto piece = [&first](const std::string& text) { first += text + " "; };
  // The layout doubles as the index into kHead and kSecondHead, so the three kind constants
  // LayoutOf can return must each have an entry in both tables.
  piece(kHead[static_cast<std::size_t>(layout)]);
  for (const StageAxis& axis : axes) first += plat::FormatC("        %c       ", axis.name);
  piece(kRoiHead);
  if (numerical) piece("       Nominal:   ");
  piece("       Label:");
  if (numerical) piece(std::string(67, ' ') + "  Units Type: ");
  Line(out, first);
  Line(out, kSecondHead[static_cast<std::size_t>(layout)]);
  Line(out, "");
}

std::string Coordinate(int rotary, float value) {
  return Padded(" " + MotionControl_FormatAxisValue(rotary, value) + " ", kField);
}

std::string ValueLine(const DataGroup& g, int layout, int position, const std::vector<StageAxis>& axes) {
  // A position is the place in the report, a slot the place in the arrays. If SlotOf(0) is 7, the
  // line is numbered 1 but its data comes from element 7, so index the arrays below by slot only.
  const std::size_t slot = static_cast<std::size_t>(g.SlotOf(position));
  const bool numerical = layout == kKindNumerical;
  // Numerical groups write lengths in the current unit; the others as kept.
  const float lengthFactor = numerical ? Units_GetLinearFactor(Units_GetLinearUnit()) : 1.0f;
  std::string line = plat::FormatC("%4d ", position + 1);
  if (layout == kKindStrings) {
    const std::string& text = g.strings[slot];
    line += kStringLead + text + "  " + Blanks(kStringField, text.size());
  }
  if (numerical)
    for (float v : {g.values[slot], g.lowerLimits[slot], g.upperLimits[slot]})
      line += RightAligned(Units_FormatNumber(v, g.decimals), kField) + "  ";
  const bool hasVerdict = g.hasPassFail == 1;
  // The flag is tested first so that the reversed array is not read for a group without pass/fail
  // data; the verdict below does the same for passFail.
  const bool reversed = hasVerdict && g.reversed[slot] == 1;
  const std::string verdict = hasVerdict && g.passFail[slot] == 1 ? "Pass" : "Fail";
  // A reversed verdict is set in parentheses: passFail 1 with reversed 1 gives "(Pass)".
  line += RightAligned(reversed ? "(" + verdict + ")" : verdict, kField) + "    ";
  for (std::size_t axis = 0; axis < axes.size(); ++axis)
    line += Coordinate(axes[axis].rotary, g.stagePositions[slot][axis] * lengthFactor);
  const std::array<float, 4>& roi = g.rois[slot];  // left, bottom, right, top
  // The report lists the two horizontal edges before the two vertical ones, unlike the array: with
  // a factor of 1, {1, 2, 3, 4} is written as 1, 3, 2, 4.
  for (std::size_t element : {0u, 2u, 1u, 3u}) line += Coordinate(0, roi[element] * lengthFactor);
  if (numerical) line += Padded(Units_FormatNumber(g.nominals[slot], g.decimals) + " ", kField);
  line += " " + g.labels[slot] + " " + Blanks(kLabelField, g.labels[slot].size());
  if (numerical) {
    const int type = g.unitTypes[slot];
    // Types 0 to 2 pick their own name and anything else takes entry 3. The range test must
    // precede the cast, since -1 would turn into an enormous index.
    line += Padded(std::string(kUnitTypeNames[type >= 0 && type <= 2 ? static_cast<std::size_t>(type) : 3]) + " ", kField);
  }
  // A reason is written only for a reversed value; numerical lines always carry it, the other
  // layouts only with reasonStringsOn set.
  if (reversed && (numerical || g.reasonStringsOn == 1)) line += " " + g.reasons[slot] + " ";
  return line;
}

std::string Number(const DataGroup& g, float value) { return Units_FormatNumber(value, g.decimals); }

// With fewer than two values there is no spread to state, so dashes stand in for the number.
std::string Spread(const DataGroup& g, float value) { return g.count < 2 ? kNoValue : Number(g, value); }

std::string Index(const DataGroup& g, float value) { return DataPack_CapabilityText(value, g.count, g.decimals); }

void PassFailLines(std::string& out, const DataGroup& g) {
  Line(out, "Num. Pass =", g.numPass);
  Line(out, "Num. Fail =", g.numFail);
  // The rates are kept as fractions, so 0.25 is reported as 25 percent.
  Line(out, "Pass rate (%) =", Units_FormatNumber(g.passRate * 100.0f, 3));
  Line(out, "Fail rate (%) =", Units_FormatNumber(g.failRate * 100.0f, 3));
  Line(out, "");
}

void Statistics(std::string& out, const DataGroup& g, int layout) {
  if (layout != kKindNumerical) {
    Line(out, "Pass/Fail Statistics:");
    Line(out, "");
    Line(out, "Number of Measurements =", g.count);
    PassFailLines(out, g);
    return;
  }
  const std::string minimum = Number(g, g.minimum), maximum = Number(g, g.maximum);
  // The range of what the report shows, not of the unrounded extremes.
  const double range = plat::AtofC(maximum.c_str()) - plat::AtofC(minimum.c_str());
  Line(out, "Numerical Statistics:");
  Line(out, "");
  Line(out, "Number of Measurements =", g.count);
  Line(out, "Minimum =", minimum);
  Line(out, "Maximum =", maximum);
  Line(out, "Range (i.e. Max. - Min.) =", Units_FormatNumber(range, g.decimals));
  Line(out, "Average =", Number(g, g.average));
  Line(out, "Median =", Number(g, DataPack_Median(g)));
  Line(out, "Variance =", Spread(g, g.variance));
  Line(out, "Std.Dev. =", Spread(g, g.stdDev));
  Line(out, "");
  Line(out, "Process Capability Statistics:");
  Line(out, "");
  Line(out, "Upper limit =", Number(g, g.userUpperLimit));
  Line(out, "Lower limit =", Number(g, g.userLowerLimit));
  Line(out, "Cp =", Index(g, g.cp));
  Line(out, "CpK+ =", Index(g, g.cpkPlus));
  Line(out, "CpK- =", Index(g, g.cpkMinus));
  Line(out, "");
  Line(out, "Pass/Fail Statistics:");
  Line(out, "");
  PassFailLines(out, g);
}

std::string Compose(const DataGroup& g, int index) {
  const std::vector<StageAxis> axes = ConfiguredStageAxes();
  const int layout = LayoutOf(g);
  std::string out;
  Header(out, g, index);
  ColumnHeader(out, layout, axes);
  // An empty group writes no value lines, but the headers and the closing lines still appear.
  for (int i = 0; i < g.count; ++i) Line(out, ValueLine(g, layout, i, axes));
  for (int i = 0; i < 3; ++i) Line(out, "");
  if (g.statisticsOn == 1) Statistics(out, g, layout);
  const plat::LocalTime t = plat::GetLocalTime();
  // The month comes before the day, both padded to two digits: month 3, day 7 starts the date as
  // 03\07.
  Line(out, plat::FormatC("File saved: %.2d\\%.2d\\%d %.2d:%.2d:%.2d.%d", t.month, t.day, t.year, t.hour, t.minute,
                          t.second, t.milliseconds));
  return out;
}

}  // namespace

int DataPack_WriteDataGroupFile(plat::Window* owner, const std::string& path, DataGroupTable* table, int index) {
  {
    std::lock_guard guard(DataPack_TableLock());
    // These cases return 0 without any message. The null test has to stand before table->count(),
    // and the lock is already held so the count cannot change between this check and the access
    // below.
    if (DataPack_CheckInitialized() != kDpOk || !table || index < 0 || index >= table->count()) return 0;
    DataGroup& g = *table->groups[static_cast<std::size_t>(index)];
    if (plat::SafeSave(plat::NativePath(path), Compose(g, index))) {
      g.unsavedData = 0;
      return 1;
    }
  }
  const std::string text = plat::FormatC("%s %s", "Cannot open file", path.c_str());
  // During a run the failure goes to the step's error report and no message box is opened;
  // otherwise the user sees the box. The return value is 0 either way.
  if (Session_RunState() == kRunRunning) DataPack_ReportStepError(text.c_str());
  else App_MessageBox(owner, text.c_str(), "ERROR!", 0);
  return 0;
}

int DataPack_SaveDataGroupFile(plat::Window* owner, const std::string& path, DataGroupTable* table, int index) {
  return DataPack_WriteDataGroupFile(owner, path, table, index);
}

}  // namespace app
