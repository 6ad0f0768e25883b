// The table window's columns, row texts and statistics lines.
#include "datagroups/table_layout.h"

#include <algorithm>

#include "datagroups/data_pack.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

// Column widths in average characters: wide enough for a float of the
// group's decimals and for the texts the window writes.
int WidthOf(TableColumn c) {
  switch (c) {
    case TableColumn::kNumber: return 7;
    case TableColumn::kValue: return 16;
    case TableColumn::kLower:
    case TableColumn::kUpper:
    case TableColumn::kNominal: return 13;
    case TableColumn::kVerdict: return 8;
    case TableColumn::kLabel: return 22;
    case TableColumn::kUnits: return 9;
    case TableColumn::kReason: return 22;
  }
  // Reached only by a value outside the enumeration, because the switch returns for each
  // enumerator. A new column left without a case would get 10 characters.
  return 10;
}

const char* TitleOf(TableColumn c) {
  switch (c) {
    case TableColumn::kNumber: return "No.";
    case TableColumn::kValue: return "Value";
    case TableColumn::kLower: return "Lower Limit";
    case TableColumn::kUpper: return "Upper Limit";
    case TableColumn::kVerdict: return "Pass/Fail";
    case TableColumn::kNominal: return "Nominal";
    case TableColumn::kLabel: return "Label";
    case TableColumn::kUnits: return "Units";
    case TableColumn::kReason: return "Reason";
  }
  return "";
}

// The clamp matters because a negative precision counts as none given in C formatting and would
// yield six digits. With decimals 2, 1.5 becomes "1.50"; with decimals -1 it is formatted as if
// for 0.
std::string Number(float v, int decimals) { return plat::FormatC("%.*f", std::clamp(decimals, 0, 18), v); }

const char* UnitsName(int type) {
  switch (type) {
    case 0: return "Linear";
    case 1: return "Angular";
    case 2: return "Area";
    default: return "N/A";
  }
}

}  // namespace

// Finds the column's place in `columns` first, so a column the group doesn't show gives -1
// wherever the point is. With gridTop 8 and rowHeight 24 the rows start at 32, so y = 80 gives (80
// - 32) / 24 = row 2.
int TableLayout::RowAt(TableColumn column, int x, int y) const {
  const auto it = std::find(columns.begin(), columns.end(), column);
  if (it == columns.end()) return -1;
  const std::size_t c = static_cast<std::size_t>(it - columns.begin());
  // `left` has one entry more than `columns`, which keeps c + 1 valid for the last column. A point
  // on a shared edge belongs to the column on its right.
  if (x < left[c] || x >= left[c + 1]) return -1;
  const int top = gridTop + rowHeight;
  // Must come before the division: integer division rounds toward zero, so a point one pixel above
  // the rows would give -1 / 24 = 0 and pass for the first row.
  if (y < top || y >= top + kTableRows * rowHeight) return -1;
  return (y - top) / rowHeight;
}

// Chooses the columns from the group's kind and options, then places them left to right. With
// 8-pixel characters, a pass/fail group without labels has edges at 8, 64, 128 and 304, a scroll
// bar at 304 to 320, and a client width raised from 328 to 640.
TableLayout DataPack_LayoutTable(const DataGroup& g, int charWidth, int charHeight) {
  TableLayout l;
  // Metrics of at least 1 keep rowHeight at 1 or more, and RowAt divides by it.
  const int cw = std::max(charWidth, 1), ch = std::max(charHeight, 1);
  const bool numerical = g.kind == kKindNumerical;
  // The order of these calls is the order on screen. Header texts, row cells and edges are matched
  // to the columns by their index in this vector.
  l.columns.push_back(TableColumn::kNumber);
  if (g.kind != kKindPassFail) l.columns.push_back(TableColumn::kValue);
  if (numerical) {
    l.columns.push_back(TableColumn::kLower);
    l.columns.push_back(TableColumn::kUpper);
  }
  l.columns.push_back(TableColumn::kVerdict);
  if (numerical && g.includeNominals == 1) l.columns.push_back(TableColumn::kNominal);
  if (g.includeLabels == 1) l.columns.push_back(TableColumn::kLabel);
  if (numerical) l.columns.push_back(TableColumn::kUnits);
  l.columns.push_back(TableColumn::kReason);

  int x = cw;
  for (TableColumn c : l.columns) {
    l.left.push_back(x);
    x += WidthOf(c) * cw;
  }
  // The closing edge: column i spans left[i] to left[i + 1], and the painter takes left.back() as
  // the grid's right side.
  l.left.push_back(x);
  l.rowHeight = ch + ch / 2;
  l.gridTop = ch / 2;
  l.scrollLeft = x;
  l.scrollWidth = std::max(cw * 2, 12);
  x += l.scrollWidth + cw;
  // Without statistics, statisticsLeft keeps its 0, which the painter takes as "no area". The 30
  // characters reserved here must agree with the width the painter fills.
  if (g.statisticsOn == 1) {
    l.statisticsLeft = x;
    x += 30 * cw;
  }
  l.buttonHeight = ch * 2;
  l.buttonsTop = l.GridBottom() + ch;
  // Two rows of buttons: the value commands, then the outputs and graphs.
  l.clientWidth = std::max(x, 80 * cw);
  // With a character height of 16 the grid ends at 8 + 11 * 24 = 272, the buttons start at 288,
  // and the height is 288 + 64 + 32 = 384.
  l.clientHeight = l.buttonsTop + 2 * l.buttonHeight + 2 * ch;
  return l;
}

std::vector<std::string> DataPack_TableHeader(const TableLayout& layout) {
  std::vector<std::string> texts;
  for (TableColumn c : layout.columns) texts.emplace_back(TitleOf(c));
  return texts;
}

// Values lie in a ring that begins at ringStart, so the slot is turned into its distance from
// there and compared with the count. With 5 slots and ringStart 3, slot 1 is at (1 - 3 + 5) % 5 =
// 3 and holds a value once count is 4.
bool DataPack_SlotHoldsValue(const DataGroup& g, int slot) {
  // A maximum of 0 or less ends here, before it could become the divisor below.
  if (slot < 0 || slot >= g.maximumValues || g.maximumValues <= 0) return false;
  const int position = (slot - g.ringStart + g.maximumValues) % g.maximumValues;
  return position < g.count;
}

// Keeps the last page full: 14 values in a group of 100 give 4, so the rows show slots 4 to 13. Up
// to ten values give 0, which leaves nothing to scroll.
int DataPack_LastTopRow(const DataGroup& g) {
  const int shown = g.count >= g.maximumValues ? g.maximumValues : g.count;
  return std::max(0, shown - kTableRows);
}

// Returns one cell per layout column even for an empty slot, so the painter can index the result
// by column without checking its size.
std::vector<std::string> DataPack_TableRow(const DataGroup& g, const TableLayout& layout, int slot) {
  std::vector<std::string> cells(layout.columns.size());
  if (!DataPack_SlotHoldsValue(g, slot)) return cells;
  const std::size_t s = static_cast<std::size_t>(slot);
  const int position = (slot - g.ringStart + g.maximumValues) % g.maximumValues;
  // The cases test the length of the vector they read, so a group that keeps no data for a column
  // leaves that cell empty instead of reading past the end.
  for (std::size_t i = 0; i < layout.columns.size(); ++i) {
    std::string& cell = cells[i];
    switch (layout.columns[i]) {
      // The number counts from ringStart, not from slot 0: with 5 slots and ringStart 3, slot 4
      // shows "2".
      case TableColumn::kNumber: cell = std::to_string(position + 1); break;
      case TableColumn::kValue:
        if (g.kind == kKindStrings && s < g.strings.size()) cell = g.strings[s];
        else if (s < g.values.size()) cell = Number(g.values[s], g.decimals);
        break;
      case TableColumn::kLower:
        if (s < g.lowerLimits.size()) cell = Number(g.lowerLimits[s], g.decimals);
        break;
      case TableColumn::kUpper:
        if (s < g.upperLimits.size()) cell = Number(g.upperLimits[s], g.decimals);
        break;
      case TableColumn::kVerdict:
        if (s < g.passFail.size()) {
          cell = g.passFail[s] == 1 ? "Pass" : "Fail";
          // The parentheses go around the verdict as stored, so "(Pass)" is a reversed value whose
          // passFail is 1.
          if (s < g.reversed.size() && g.reversed[s] == 1) cell = "(" + cell + ")";
        }
        break;
      case TableColumn::kNominal:
        if (s < g.nominals.size()) cell = Number(g.nominals[s], g.decimals);
        break;
      case TableColumn::kLabel:
        if (s < g.labels.size()) cell = g.labels[s];
        break;
      case TableColumn::kUnits:
        if (s < g.unitTypes.size()) cell = UnitsName(g.unitTypes[s]);
        break;
      case TableColumn::kReason:
        if (s < g.reasons.size()) cell = g.reasons[s];
        break;
    }
  }
  return cells;
}

// The count is tested first, so the index is not looked at for fewer than 2 values. The limit lies
// a factor of ten below the marker value, so the marker's rounding as a float can't matter.
std::string DataPack_CapabilityText(float index, int valueCount, int decimals) {
  // The computation gives 1.0e26 where the spread was too small to divide by.
  constexpr float kInfiniteIndex = 1.0e25f;
  if (valueCount < 2) return "- - -";
  return index > kInfiniteIndex ? "INF." : Units_FormatNumber(index, decimals);
}

// Gives 14 lines for a numerical group that has values and 4 otherwise. The painter sets one line
// per character height, so more lines here need more room in the area.
std::vector<std::string> DataPack_TableStatistics(const DataGroup& g) {
  std::vector<std::string> lines;
  lines.push_back(plat::FormatC("Number of values: %d", g.count));
  if (g.kind == kKindNumerical && g.hasValues == 1) {
    const int d = g.decimals;
    lines.push_back("Minimum: " + Number(g.minimum, d));
    lines.push_back("Maximum: " + Number(g.maximum, d));
    lines.push_back("Average: " + Number(g.average, d));
    lines.push_back("Median: " + Number(DataPack_Median(g), d));
    lines.push_back("Std. Dev.: " + Number(g.stdDev, d));
    lines.push_back("Upper limit: " + Number(g.userUpperLimit, d));
    lines.push_back("Lower limit: " + Number(g.userLowerLimit, d));
    // The three indices are written with 3 decimals whatever the group's own setting is.
    lines.push_back("Cp: " + DataPack_CapabilityText(g.cp, g.count, 3));
    lines.push_back("Cpk+: " + DataPack_CapabilityText(g.cpkPlus, g.count, 3));
    lines.push_back("Cpk-: " + DataPack_CapabilityText(g.cpkMinus, g.count, 3));
  }
  lines.push_back(plat::FormatC("Pass: %d   Fail: %d", g.numPass, g.numFail));
  // The rates are fractions: 0.25 is shown as "25.0 %".
  lines.push_back(plat::FormatC("Pass rate: %.1f %%", static_cast<double>(g.passRate) * 100.0));
  lines.push_back(plat::FormatC("Fail rate: %.1f %%", static_cast<double>(g.failRate) * 100.0));
  return lines;
}

}  // namespace app
