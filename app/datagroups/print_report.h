// The printed report of a group, laid out apart from the printer so that
// its pages can be checked: a copy of the group taken under the table lock
// before the first page (a run may add values while the job spools), and
// the text items of every page in printer pixels.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "datagroups/data_group.h"
#include "platform/clock.h"
#include "platform/gdi.h"

namespace app {

struct DataGroupReportRow {
  int number = 0;  // slot + 1
  std::string label, text;
  float value = 0, nominal = 0, lower = 0, upper = 0;
  int pass = 0, reversed = 0;
};

struct ReportData {
  std::string name;
  int index = 0, kind = 0, decimals = 3;
  int includeLabels = 0, includeNominals = 0, hasStrings = 0, hasValues = 0, hasLimits = 0, hasPassFail = 0;
  int hasStatistics = 0, count = 0;
  float maximum = 0, minimum = 0, average = 0, median = 0, variance = 0, stdDev = 0;
  float userUpperLimit = 0, userLowerLimit = 0, cp = 0, cpkPlus = 0, cpkMinus = 0;
  int numPass = 0, numFail = 0;
  float passRate = 0, failRate = 0;
  float firstNominal = 0, firstLower = 0, firstUpper = 0;
  std::vector<DataGroupReportRow> rows;
  plat::LocalTime now;
  std::string linearUnit, angleUnit;
};
// False when there is no such group (or memory runs out).
bool DataPack_CopyReportData(DataGroupTable* table, int index, ReportData* out);

enum class ReportFont { kTitle, kRegular, kBold };
struct ReportItem {
  int page = 0;  // from 0
  int x = 0, y = 0;
  bool centred = false;  // x is the centre
  ReportFont font = ReportFont::kRegular;
  std::string text;
};
struct ReportPage {
  int width = 0, height = 0, dpiX = 0, dpiY = 0;
  // Per font: the height and average character width, and a text's extent.
  std::function<plat::TextMetrics(ReportFont)> metrics;
  std::function<int(ReportFont, const std::string&)> extent;
};
std::vector<ReportItem> DataPack_LayoutReport(const ReportData& data, const ReportPage& page);

}  // namespace app
