// What the table window shows, apart from the window: its columns and their
// places on the desktop-font grid, the texts of a row and of the statistics
// area, and which row a point hits. The caller holds DataPack_TableLock()
// while it passes a group in.
#pragma once

#include <string>
#include <vector>

#include "datagroups/data_group.h"

namespace app {

enum class TableColumn { kNumber, kValue, kLower, kUpper, kVerdict, kNominal, kLabel, kUnits, kReason };

inline constexpr int kTableRows = 10;

struct TableLayout {
  std::vector<TableColumn> columns;
  std::vector<int> left;  // per column, and one more for the grid's right edge
  int gridTop = 0;        // the header row's top; the rows follow it
  int rowHeight = 0;
  int scrollLeft = 0, scrollWidth = 0;
  int statisticsLeft = 0;  // 0: no statistics area
  int buttonsTop = 0, buttonHeight = 0;
  int clientWidth = 0, clientHeight = 0;

  int GridBottom() const { return gridTop + (kTableRows + 1) * rowHeight; }
  // The row (0-9) under a client point in `column`, or -1.
  int RowAt(TableColumn column, int x, int y) const;
};

// Columns: number, value or string, limits (numerical), verdict, nominal and
// label when included, units type (numerical), reason.
TableLayout DataPack_LayoutTable(const DataGroup& g, int charWidth, int charHeight);

// The header texts, one per column.
std::vector<std::string> DataPack_TableHeader(const TableLayout& layout);
// The cells of the row showing `slot`: empty texts for a slot that holds no
// value.
std::vector<std::string> DataPack_TableRow(const DataGroup& g, const TableLayout& layout, int slot);
// Whether `slot` holds a value, and the first top row of the scroll range's
// end.
bool DataPack_SlotHoldsValue(const DataGroup& g, int slot);
int DataPack_LastTopRow(const DataGroup& g);
// The statistics area's lines.
std::vector<std::string> DataPack_TableStatistics(const DataGroup& g);
// A process-capability index as every view of a group shows it (this
// window, the group's file, its printed report): "- - -" for a group of
// fewer than 2 values, "INF." for the index of a spread too small to
// divide by, else the index with `decimals`.
std::string DataPack_CapabilityText(float index, int valueCount, int decimals);

}  // namespace app
