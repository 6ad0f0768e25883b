// The report of a group: its title, the date and units, a table of every
// value over as many pages as it takes (the captions again at the top of
// each), and a page of statistics. Laid out into text items first, then
// printed page by page.
#include "datagroups/print_report.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "datagroups/data_pack.h"
#include "datagroups/table_layout.h"
#include "datagroups/graph_windows.h"
#include "datagroups/print_job.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

// Prints a data group as a text report in three stages. DataPack_PrintReport has
// DataPack_CopyReportData copy the group under the table lock, DataPack_LayoutReport turns the
// copy into positioned text items, and the items are then drawn one after another. The layout
// measures text through the callbacks in ReportPage, which use the printer's own context, so
// positions fit the fonts that are printed. Within Layout, Columns has to run before Captions and
// Row, because it fills the positions they use. Items are added in page order, and the drawing
// loop relies on that.
constexpr const char* kNoValue = "- - -";
// The same counts stand as 20 and 45 average characters in the widths of Columns, so a change here
// needs one there as well.
constexpr std::size_t kLabelChars = 20, kStringChars = 45;

// The first n characters of a UTF-8 text.
std::string FirstChars(const std::string& text, std::size_t n) {
  std::size_t at = 0, chars = 0;
  while (at < text.size() && chars < n) {
    // Takes the lead byte, and the loop below then takes its continuation bytes, which have the
    // form 10xxxxxx. A character is therefore never split: the first 2 characters of "né1" are 3
    // bytes long.
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
    ++chars;
  }
  return text.substr(0, at);
}

std::size_t CharCount(const std::string& text) {
  std::size_t n = 0;
  // Counts every byte that is not a continuation byte, which gives one for each character.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// The order is the order on paper from left to right. The values index present, widths, x and
// kCaptions, so a new column needs an entry at the same place in each list, and kColumns must stay
// last.
enum Column { kNumber, kLabel, kString, kActual, kNominal, kMin, kMax, kResult, kColumns };

// Works as a cursor over the pages: page and y say where the next text goes, and finished texts
// collect in items. The data and the page are held by reference and must outlive it.
struct Layout {
  const ReportData& d;
  const ReportPage& p;
  std::vector<ReportItem> items;
  int page = 0;
  // Kept as a double so that steps such as 1.2 lines add up without rounding. Put cuts it to a
  // whole number for each item only.
  double y = 0;
  int left = 0;
  std::array<int, kColumns> x{};
  std::array<bool, kColumns> present{};

  // Leaves y alone, so several texts can be put on one line. Moving down is up to the caller.
  void Put(ReportFont font, int atX, const std::string& text, bool centred = false) {
    items.push_back({page, atX, static_cast<int>(y), centred, font, text});
  }
  int Height(ReportFont f) const { return p.metrics(f).height; }
  std::string Number(float v) const { return Units_FormatNumber(v, d.decimals); }

  // The column positions from the left margin: a caption, or a longer
  // sample, and a gap of a few average characters.
  void Columns() {
    const int a = p.metrics(ReportFont::kBold).aveCharWidth;
    // Without rows there is no first value to measure, and the sample is left empty so that the
    // caption sets the width.
    const bool values = !d.rows.empty();
    present = {true, d.includeLabels == 1, d.hasStrings == 1, d.hasValues == 1, d.includeNominals == 1,
               d.hasLimits == 1, d.hasLimits == 1, d.hasPassFail == 1};
    // The sample is measured only when it has more characters than the caption. For "No." a row
    // count of 999 still uses the caption, while 1200 is measured itself.
    auto width = [&](const char* caption, const std::string& sample) {
      return p.extent(ReportFont::kBold, CharCount(sample) > std::strlen(caption) ? sample : std::string(caption));
    };
    // The number columns get a gap of three average characters, and the text columns get room for
    // their longest cut text. Result has width 0 because no column follows it.
    const std::array<int, kColumns> widths = {
        width("No.", plat::FormatC("%d", static_cast<int>(d.rows.size()))) + 3 * a,
        p.extent(ReportFont::kBold, "Label") + 20 * a,
        p.extent(ReportFont::kBold, "Character String") + 45 * a,
        width("Actual", Number(d.maximum)) + 3 * a,
        width("Nominal", values ? Number(d.firstNominal) : "") + 3 * a,
        width("Min. Tol", values ? Number(d.firstLower) : "") + 3 * a,
        width("Max. Tol", values ? Number(d.firstUpper) : "") + 3 * a,
        0};
    int at = left;
    for (int c = 0; c < kColumns; ++c) {
      x[static_cast<std::size_t>(c)] = at;
      // An absent column adds no width, so the next one takes its place. With left at 600, a
      // number column 150 wide and no labels, the strings start at 750.
      if (present[static_cast<std::size_t>(c)]) at += widths[static_cast<std::size_t>(c)];
    }
  }

  // DataPack_PrintReportHeader: the captions of the present columns at y.
  void Captions() {
    static constexpr std::array<const char*, kColumns> kCaptions = {
        "No.", "Label", "Character String", "Actual", "Nominal", "Min. Tol", "Max. Tol", "Result"};
    for (int c = 0; c < kColumns; ++c)
      if (present[static_cast<std::size_t>(c)])
        Put(ReportFont::kBold, x[static_cast<std::size_t>(c)], kCaptions[static_cast<std::size_t>(c)]);
  }

  void Row(const DataGroupReportRow& r) {
    auto cell = [&](Column c, const std::string& text) {
      // The texts of absent columns are made but dropped here, so Row can list every column
      // without a test of its own.
      if (present[c]) Put(ReportFont::kRegular, x[c], text);
    };
    cell(kNumber, plat::FormatC("%d", r.number));
    cell(kLabel, FirstChars(r.label, kLabelChars));
    cell(kString, FirstChars(r.text, kStringChars));
    cell(kActual, Number(r.value));
    cell(kNominal, Number(r.nominal));
    cell(kMin, Number(r.lower));
    cell(kMax, Number(r.upper));
    // Brackets mark a verdict that was reversed. The word itself is the stored verdict, so pass 0
    // with reversed 1 prints "(Fail)".
    cell(kResult, r.reversed == 1 ? (r.pass == 1 ? "(Pass)" : "(Fail)") : (r.pass == 1 ? "Pass" : "Fail"));
  }

  // Prints at the present y and moves down afterwards, so the step decides the gap to the next
  // line: 1.2 lines within a block and 2.4 before a new one.
  void Line(const char* caption, const std::string& value, double down) {
    Put(ReportFont::kRegular, left, plat::FormatC("%s %s", caption, value.c_str()));
    y += down;
  }
  void Line(const char* caption, int value, double down) {
    Put(ReportFont::kRegular, left, plat::FormatC("%s %d", caption, value));
    y += down;
  }

  // These figures say nothing about fewer than two values, so a placeholder is printed in their
  // place.
  std::string Spread(float v) const { return d.count < 2 ? kNoValue : Number(v); }
  std::string Index(float v) const { return DataPack_CapabilityText(v, d.count, d.decimals); }

  void Statistics() {
    // The statistics start on a page of their own even when the last table page has room left.
    ++page;
    y = 0.45 * p.dpiY;
    const double line = Height(ReportFont::kRegular);
    if (d.kind == kKindNumerical) {
      Put(ReportFont::kRegular, left, "Numerical Statistics:");
      y += 2.4 * line;
      const std::string minimum = Number(d.minimum), maximum = Number(d.maximum);
      // The range of what the report shows, not of the unrounded extremes.
      const double range = plat::AtofC(maximum.c_str()) - plat::AtofC(minimum.c_str());
      Line("Number of Measurements =", d.count, 1.2 * line);
      Line("Minimum =", minimum, 1.2 * line);
      Line("Maximum =", maximum, 1.2 * line);
      Line("Range (i.e. Max. - Min.) =", Units_FormatNumber(range, d.decimals), 1.2 * line);
      Line("Average =", Spread(d.average), 1.2 * line);
      Line("Median =", Spread(d.median), 1.2 * line);
      Line("Variance =", Spread(d.variance), 1.2 * line);
      Line("Std.Dev. =", Spread(d.stdDev), 2.4 * line);
      Put(ReportFont::kRegular, left, "Process Capability Statistics:");
      y += 2.4 * line;
      Line("Upper limit =", Number(d.userUpperLimit), 1.2 * line);
      Line("Lower limit =", Number(d.userLowerLimit), 1.2 * line);
      Line("Cp =", Index(d.cp), 1.2 * line);
      Line("CpK+ =", Index(d.cpkPlus), 1.2 * line);
      Line("CpK- =", Index(d.cpkMinus), 2.4 * line);
    }
    Put(ReportFont::kRegular, left, "Pass/Fail Statistics:");
    y += 2.4 * line;
    if (d.hasValues != 1) Line("Number of Measurements =", d.count, 1.2 * line);
    Line("Num. Pass =", d.numPass, 1.2 * line);
    Line("Num. Fail =", d.numFail, 1.2 * line);
    // The rates are stored as fractions, so 0.5 is printed as 50 percent.
    Line("Pass rate (%) =", Units_FormatNumber(d.passRate * 100.0f, 3), 1.2 * line);
    Line("Fail rate (%) =", Units_FormatNumber(d.failRate * 100.0f, 3), 1.2 * line);
  }
};

}  // namespace

// Copies all that the layout needs while the lock is held, so the report can be laid out and
// printed without it even if the group changes meanwhile. Returns false for a null argument, an
// index out of range, or rows that can't be allocated. The date and the unit names are left to the
// caller.
bool DataPack_CopyReportData(DataGroupTable* table, int index, ReportData* out) {
  std::lock_guard guard(DataPack_TableLock());
  if (!table || index < 0 || index >= table->count() || !out) return false;
  const DataGroup& g = *table->groups[static_cast<std::size_t>(index)];
  ReportData& d = *out;
  d.name = g.name;
  d.index = index;
  d.kind = g.kind;
  d.decimals = g.decimals;
  d.includeLabels = g.includeLabels;
  d.includeNominals = g.includeNominals;
  d.hasStrings = g.hasStrings;
  d.hasValues = g.hasValues;
  d.hasLimits = g.hasLimits;
  d.hasPassFail = g.hasPassFail;
  d.hasStatistics = g.hasStatistics;
  d.count = g.count;
  d.minimum = g.minimum;
  d.maximum = g.maximum;
  d.average = g.average;
  d.median = DataPack_Median(g);
  d.variance = g.variance;
  d.stdDev = g.stdDev;
  d.userUpperLimit = g.userUpperLimit;
  d.userLowerLimit = g.userLowerLimit;
  d.cp = g.cp;
  d.cpkPlus = g.cpkPlus;
  d.cpkMinus = g.cpkMinus;
  d.numPass = g.numPass;
  d.numFail = g.numFail;
  d.passRate = g.passRate;
  d.failRate = g.failRate;
  // A list may be shorter than the value count, for example when the group does not keep that kind
  // of data. A missing value then reads as 0.
  auto at = [](const std::vector<float>& v, std::size_t s) { return s < v.size() ? v[s] : 0.0f; };
  // The values of slot 0 serve as samples for the column widths in Layout::Columns.
  if (g.count > 0) {
    d.firstNominal = at(g.nominals, 0);
    d.firstLower = at(g.lowerLimits, 0);
    d.firstUpper = at(g.upperLimits, 0);
  }
  try {
    d.rows.resize(static_cast<std::size_t>(g.count));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Slot order, as the table window shows them.
  for (int slot = 0; slot < g.count; ++slot) {
    const std::size_t s = static_cast<std::size_t>(slot);
    DataGroupReportRow& r = d.rows[s];
    // Numbers follow the slots from 1, so slot 0 prints as 1.
    r.number = slot + 1;
    if (s < g.labels.size()) r.label = g.labels[s];
    if (s < g.strings.size()) r.text = g.strings[s];
    r.value = at(g.values, s);
    r.nominal = at(g.nominals, s);
    r.lower = at(g.lowerLimits, s);
    r.upper = at(g.upperLimits, s);
    // A missing verdict counts as 0. The Result column is printed only when the group has
    // pass/fail data.
    r.pass = s < g.passFail.size() ? g.passFail[s] : 0;
    r.reversed = s < g.reversed.size() ? g.reversed[s] : 0;
  }
  return true;
}

// Draws nothing itself. It returns the items in page order, with pages counted from 0 and no gaps
// between them.
std::vector<ReportItem> DataPack_LayoutReport(const ReportData& d, const ReportPage& p) {
  Layout l{d, p, {}, 0, 0, 0, {}, {}};
  const double title = l.Height(ReportFont::kTitle);
  l.y = 0.45 * p.dpiY;
  // For centred text x is the middle of the text, hence half the page width. A group without a
  // name is titled by its position counted from 1.
  l.Put(ReportFont::kTitle, p.width / 2,
        d.name.empty() ? plat::FormatC("%s - %s%d", "Quarnel ZoZuza", "Data Group #", d.index + 1)
                       : plat::FormatC("%s - %s", "Quarnel ZoZuza", d.name.c_str()),
        true);
  l.y += 2.3 * title;
  // Sets a left margin of one inch. It has to be set before Columns, which counts all positions
  // from it.
  l.left = p.dpiX;
  const plat::LocalTime& t = d.now;
  l.Put(ReportFont::kRegular, l.left,
        plat::FormatC("Report Date: %02d/%02d/%4d %02d:%02d:%02d", t.month, t.day, t.year, t.hour, t.minute,
                      t.second));
  l.y += 1.2 * title;
  l.Put(ReportFont::kRegular, l.left,
        plat::FormatC("%s%s / %s%s", "Linear Units: ", d.linearUnit.c_str(), "Angular Units: ", d.angleUnit.c_str()));
  l.y += 2.4 * title;

  l.Columns();
  l.Captions();
  l.y += 1.68 * l.Height(ReportFont::kBold);
  const double line = l.Height(ReportFont::kRegular);
  // At 600 dpi a page 6600 high gives 6600 - 270 = 6330. The limit is compared with a row's top
  // edge, so a row may still start exactly there.
  const double lastY = p.height - 0.45 * p.dpiY;
  for (const DataGroupReportRow& r : d.rows) {
    // Tested before a row and not after it, so a new page is opened only when there is a row to
    // put on it. A group without rows gets the captions alone.
    if (l.y > lastY) {
      ++l.page;
      l.y = 0.45 * p.dpiY;
      l.Captions();
      l.y += 2.4 * line;
    }
    l.Row(r);
    l.y += 1.2 * line;
  }
  if (d.hasStatistics == 1) l.Statistics();
  return l.items;
}

int DataPack_PrintReport(plat::Window* owner, DataGroupTable* table, int index) {
  {
    std::lock_guard guard(DataPack_TableLock());
    if (DataPack_CheckInitialized() != kDpOk) return kDpNotInitialized;
    if (!table) return kDpNoTable;
    if (index < 0 || index >= table->count()) return kDpBadIndex;
  }
  ReportData data;
  // The date and units are set before the copy, which does not touch these fields.
  data.now = plat::GetLocalTime();
  data.linearUnit = Units_GetUnitName(0, 0);
  data.angleUnit = Units_GetUnitName(1, 0);
  if (!DataPack_CopyReportData(table, index, &data)) return kDpOutOfMemory;

  DataGroupPrintJob job(owner, true);
  // The job was created with report set and has already shown the error, so a job that never
  // started, a cancelled one included, counts as done.
  if (!job.Started()) return kDpOk;
  plat::Dc* dc = job.Dc();
  auto font = [&](int points, int weight) {
    plat::LogFont lf;
    // At 600 dpi, 10 points give 10 * 600 / 72 = 83.3, so the height is -83.
    lf.height = -static_cast<int>(std::lround(points * job.DpiY() / 72.0));
    lf.weight = weight;
    std::strncpy(lf.faceName, "Times New Roman", sizeof lf.faceName - 1);
    return plat::CreateFontIndirect(lf);
  };
  // The order must match the values of ReportFont, because select uses them as the index: title,
  // regular, bold.
  std::array<plat::Font*, 3> fonts = {font(16, 700), font(10, 400), font(10, 700)};
  // Selecting one of the fonts here yields the context's own font, which has to go back before the
  // three are deleted.
  plat::GdiObject* oldFont = plat::SelectObject(dc, fonts[1]);
  auto select = [&](ReportFont f) { plat::SelectObject(dc, fonts[static_cast<std::size_t>(f)]); };

  ReportPage page;
  page.width = job.Width();
  page.height = job.Height();
  page.dpiX = job.DpiX();
  page.dpiY = job.DpiY();
  page.metrics = [&](ReportFont f) {
    // Metrics belong to the font selected in the context, so the font is selected before each
    // measurement. Both callbacks capture dc by reference and work only while the job lives.
    select(f);
    plat::TextMetrics m;
    plat::GetTextMetrics(dc, &m);
    return m;
  };
  page.extent = [&](ReportFont f, const std::string& text) {
    select(f);
    plat::Size size;
    plat::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  };
  const std::vector<ReportItem> items = DataPack_LayoutReport(data, page);

  plat::SetBkMode(dc, plat::kTransparent);
  // Page 0 was opened by the job's constructor, so the first items need no page change.
  int current = 0;
  for (const ReportItem& item : items) {
    // Each change of number closes one page and opens the next. Items out of page order would be
    // spread over extra sheets.
    if (item.page != current) {
      job.EndPage();
      job.StartPage();
      current = item.page;
    }
    select(item.font);
    plat::SetTextAlign(dc, (item.centred ? plat::kTaCenter : plat::kTaLeft) | plat::kTaTop);
    plat::TextOut(dc, item.x, item.y, item.text.c_str(), static_cast<int>(item.text.size()));
  }
  // Closes the last page. The document ends in the job's destructor, which runs after the fonts
  // have been released.
  job.EndPage();
  plat::SelectObject(dc, oldFont);
  for (plat::Font* f : fonts) plat::DeleteObject(f);
  return kDpOk;
}

}  // namespace app
