// Printing a group: the chart's place on the page, the report's pages laid
// out with fixed font metrics (captions again on each page, cut labels and
// strings, the columns of each kind, the statistics page), and whole jobs
// into PDF files, with the dialog cancelled and without a printer.
#include <algorithm>
#include <memory>

#include "datagroups/graph_windows.h"
#include "datagroups/print_job.h"
#include "datagroups/print_report.h"
#include "fixture.h"
#include "nxr/image.h"
#include "platform/msgbox.h"

namespace app::test {
namespace {

// Layout tests work on report items with made-up font metrics and need no printer. Whole jobs
// answer the print dialog with a PDF file and then look at the file.
class PrintTest : public DataGroupsTest {
 protected:
  void SetUp() override {
    DataGroupsTest::SetUp();
    plat::PrinterSettings settings;
    settings.dpi = 100;
    DataPack_SetPrintSettings(settings);
  }
  void TearDown() override {
    // The print settings are held outside the fixture, so the defaults are put back for the tests
    // that follow.
    DataPack_SetPrintSettings({});
    DataGroupsTest::TearDown();
  }

  // A page of 100 dpi where every font is 10 px high (the title 20) and
  // every character 5 px wide: 25 value lines fit on the first page.
  static ReportPage Page() {
    ReportPage p;
    p.width = 800;
    p.height = 520;
    p.dpiX = p.dpiY = 100;
    p.metrics = [](ReportFont f) {
      plat::TextMetrics m;
      m.height = f == ReportFont::kTitle ? 20 : 10;
      m.aveCharWidth = 5;
      return m;
    };
    // A width of 5 px per character makes every text position predictable, whatever fonts are
    // installed.
    p.extent = [](ReportFont, const std::string& text) { return 5 * static_cast<int>(text.size()); };
    return p;
  }
  // Copies the group into report data and lays that out on the fixed page, giving the items in
  // drawing order without printing anything.
  std::vector<ReportItem> Layout(int g) {
    ReportData data;
    EXPECT_TRUE(DataPack_CopyReportData(table, g, &data));
    return DataPack_LayoutReport(data, Page());
  }
  // Pages count from 0 here. The font tells captions, which are bold, from values and statistics,
  // which are regular.
  static std::vector<std::string> Texts(const std::vector<ReportItem>& items, int page, ReportFont font) {
    std::vector<std::string> texts;
    for (const ReportItem& i : items)
      if (i.page == page && i.font == font) texts.push_back(i.text);
    return texts;
  }
  // Compares whole texts, so a longer item that merely contains the text does not count.
  static bool Has(const std::vector<ReportItem>& items, const std::string& text) {
    return std::any_of(items.begin(), items.end(), [&](const ReportItem& i) { return i.text == text; });
  }

  // Answers the next print dialog as accepted, with the output going to this file. One call serves
  // one print job.
  void AnswerWithPdf(const fs::path& pdf) {
    plat::ScriptedAnswer answer;
    answer.result = 1;
    answer.fields["outputFile"] = pdf.string();
    plat::test::Answer("print", answer);
  }
  static std::string Run(const std::string& command) {
    std::string out;
    // The pointer closes the pipe on every way out. If the command could not be started the pipe
    // is null, the loop does not run and the result is an empty string.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
    return out;
  }
  static int Pages(const fs::path& pdf) {
    const std::string info = Run("pdfinfo '" + pdf.string() + "'");
    const std::size_t at = info.find("Pages:");
    // Returns -1 when there is no page line, so a failed run cannot pass for a page count. The 6
    // skips the word and its colon, and atoi skips the blanks after them.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
  }
  // The message boxes alone, without the print dialogs that are recorded in the same list. They
  // add up over a test, so the newest one is last.
  std::vector<plat::ScriptedRequest> Boxes() {
    std::vector<plat::ScriptedRequest> boxes;
    for (const auto& r : plat::test::Requests())
      if (r.kind == "messagebox") boxes.push_back(r);
    return boxes;
  }
};

TEST_F(PrintTest, TheChartFillsSixtyPercentOfThePageWithItsAspectRatio) {
  const struct {
    int w, h, x, width, height;
  } cases[] = {
      {560, 400, 960, 2880, 2057},   // wide: the box's width
      {400, 800, 1410, 1980, 3960},  // tall: the box's height
      {0, 400, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Sixty percent of the page is a box of 2880 by 3960. A graph of 560 by 400 takes the full
    // width, its height is 2880 * 400 / 560 = 2057, and centring gives x = (4800 - 2880) / 2 =
    // 960. A graph without width gets an empty place instead of a division by zero.
    const ChartPlacement p = DataPack_FitChart(4800, 6600, c.w, c.h);
    EXPECT_EQ(p.x, c.x) << c.w << "x" << c.h;
    EXPECT_EQ(p.width, c.width) << c.w << "x" << c.h;
    EXPECT_EQ(p.height, c.height) << c.w << "x" << c.h;
  }
}

TEST_F(PrintTest, ThirtyValuesGoOnTwoPagesWithTheCaptionsAgainAndAStatisticsPage) {
  const int g = Make(kKindNumerical, 40, "Width");
  // Every seventh value fails, starting with the first: 0, 7, 14, 21 and 28. These are the five
  // failures in the statistics.
  for (int i = 0; i < 30; ++i) AddNumber(g, 1.0f + 0.01f * static_cast<float>(i), i % 7 != 0, "", 1, 0.5f, 1.5f);
  const std::vector<ReportItem> items = Layout(g);

  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[0].text, "Quarnel ZoZuza - Width");
  EXPECT_TRUE(items[0].centred);
  EXPECT_EQ(items[0].y, 45) << "0.45 inch";
  const std::vector<std::string> captions = {"No.", "Actual", "Min. Tol", "Max. Tol", "Result"};
  EXPECT_EQ(Texts(items, 0, ReportFont::kBold), captions);
  EXPECT_EQ(Texts(items, 1, ReportFont::kBold), captions);
  // The first column of each page's lines: 1 to 25, then 26 to 30.
  auto numbers = [&](int page) {
    std::vector<int> n;
    int numberX = -1;
    for (const ReportItem& i : items)
      if (i.page == 0 && i.text == "No.") numberX = i.x;
    for (const ReportItem& i : items)
      if (i.page == page && i.font == ReportFont::kRegular && i.x == numberX && std::isdigit(i.text[0]))
        n.push_back(std::stoi(i.text));
    return n;
  };
  const std::vector<int> first = numbers(0), second = numbers(1);
  ASSERT_EQ(first.size(), 25u);
  EXPECT_EQ(first.front(), 1);
  EXPECT_EQ(second, (std::vector<int>{26, 27, 28, 29, 30}));
  // Later pages have no title, so their captions start at the height the title has on the first
  // page.
  for (const ReportItem& i : items)
    if (i.page == 1 && i.text == "No.") { EXPECT_EQ(i.y, 45); }
  EXPECT_TRUE(Has(items, "(Fail)") || Has(items, "Fail"));
  // The statistics have a page of their own.
  const std::vector<std::string> stats = Texts(items, 2, ReportFont::kRegular);
  // The 30 values take up pages 0 and 1, so the statistics begin on page 2.
  ASSERT_FALSE(stats.empty());
  EXPECT_EQ(stats.front(), "Numerical Statistics:");
  EXPECT_TRUE(Has(items, "Number of Measurements = 30"));
  EXPECT_TRUE(Has(items, "Num. Fail = 5"));
}

TEST_F(PrintTest, LabelsAndStringsAreCutAndAPassFailReportHasNoNumericalStatistics) {
  const int strings = Make(kKindStrings, 10, "");
  G(strings).includeLabels = 1;
  // Both texts are five characters too long: a string of 50 is cut to 45 and a label of 25 to 20.
  AddString(strings, std::string(50, 's').c_str(), 1, std::string(25, 'l').c_str());
  AddString(strings, "ok", 0);
  // Reversal is switched on before the toggle below, which turns the failed second value into a
  // pass. The report puts such a verdict in brackets.
  G(strings).reversalEnabled = 1;
  ASSERT_EQ(DataPack_OpenTableWindow(nullptr, table, strings), kDpOk);
  ASSERT_EQ(DataPack_ToggleValuePassFail(0, nullptr, table, strings, 1), kDpOk);
  std::vector<ReportItem> items = Layout(strings);
  // A group without a name is titled by its number, counted from 1.
  EXPECT_EQ(items[0].text, "Quarnel ZoZuza - Data Group #1");
  EXPECT_TRUE(Has(items, std::string(20, 'l')));
  EXPECT_TRUE(Has(items, std::string(45, 's')));
  EXPECT_FALSE(Has(items, std::string(21, 'l')));
  EXPECT_TRUE(Has(items, "(Pass)")) << "a reversed verdict";

  const int passFail = Make(kKindPassFail, 10, "Go");
  G(passFail).includeLabels = 1;
  AddNumber(passFail, 0, 1, "first");
  items = Layout(passFail);
  // A pass/fail group has no measured value or tolerances to show, so only the number, the label
  // and the result are left as columns.
  EXPECT_EQ(Texts(items, 0, ReportFont::kBold), (std::vector<std::string>{"No.", "Label", "Result"}));
  EXPECT_FALSE(Has(items, "Numerical Statistics:"));
  EXPECT_TRUE(Has(items, "Pass/Fail Statistics:"));
  EXPECT_TRUE(Has(items, "Number of Measurements = 1"));
  EXPECT_TRUE(Has(items, "Pass rate (%) = 100.000"));
}

TEST_F(PrintTest, GraphsAndReportsPrintIntoPdfFiles) {
  // The page counts are read with an outside tool, so the whole test is skipped where that is not
  // installed.
  if (!fs::exists("/usr/bin/pdfinfo")) GTEST_SKIP() << "pdfinfo is not installed (apt-get install poppler-utils)";
  const int g = Make(kKindNumerical, 40, "Width");
  for (int i = 0; i < 5; ++i) AddNumber(g, static_cast<float>(i), 1, "", 2, 0, 4);
  const GraphSize size = DataPack_NumericalGraphSize();

  const fs::path chart = root / "chart.pdf";
  // Each job opens its own print dialog, so a new answer with a new file is queued before each
  // call.
  AnswerWithPdf(chart);
  DataPack_PrintNumericalGraph(nullptr, table, g, size.width, size.height);
  ASSERT_TRUE(fs::exists(chart));
  EXPECT_EQ(Pages(chart), 1);

  const fs::path passFail = root / "passfail.pdf";
  AnswerWithPdf(passFail);
  const GraphSize pf = DataPack_PassFailGraphSize();
  DataPack_PrintPassFailGraph(nullptr, table, g, pf.width, pf.height);
  EXPECT_TRUE(fs::exists(passFail));

  const fs::path report = root / "report.pdf";
  AnswerWithPdf(report);
  EXPECT_EQ(DataPack_PrintReport(nullptr, table, g), kDpOk);
  ASSERT_TRUE(fs::exists(report));
  // Five values fit on one page and the statistics take the second.
  EXPECT_EQ(Pages(report), 2) << "the values and the statistics";
  EXPECT_TRUE(Boxes().empty());

  // The chart's picture is an image of the graph's size.
  ImageBuffer* image = DataPack_RenderPassFailGraphImage(table, g, pf.width, pf.height);
  ASSERT_NE(image, nullptr);
  int status = 0;
  EXPECT_EQ(NXR_GetImageWidth(image, &status), pf.width);
  EXPECT_EQ(NXR_GetImageHeight(image, &status), pf.height);
  // The rendered image belongs to the caller, who has to destroy it.
  NXR_DestroyImageBuffer(image);
  EXPECT_EQ(DataPack_RenderNumericalGraphImage(table, 7, size.width, size.height), nullptr) << "no such group";
}

// Cancelling a graph's print dialog is silent, while cancelling the report's brings up the printer
// error. A printer that cannot be opened is an error for the graph as well.
TEST_F(PrintTest, ACancelledDialogIsAPrinterErrorOnlyForTheReport) {
  const int g = Make(kKindPassFail, 10, "Go");
  plat::test::Answer("print", 0);
  DataPack_PrintPassFailGraph(nullptr, table, g, 100, 100);
  EXPECT_TRUE(Boxes().empty());

  plat::test::Answer("print", 0);
  plat::test::Answer("messagebox", plat::kIdOk);
  DataPack_PrintReport(nullptr, table, g);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Printer error.");
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
  // The report's box has no icon, unlike the one for the graph below.
  EXPECT_EQ(Boxes()[0].flags, 0u);

  // No such printer: no context, and the warning icon.
  plat::ScriptedAnswer answer;
  answer.result = 1;
  // The dialog is accepted this time, so the job gets past it and fails on the printer name.
  answer.fields["printer"] = "No such printer here";
  plat::test::Answer("print", answer);
  plat::test::Answer("messagebox", plat::kIdOk);
  DataPack_PrintPassFailGraph(nullptr, table, g, 100, 100);
  // The count includes the box from the report, so the new one is at index 1.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, "Printer error.");
  EXPECT_EQ(Boxes()[1].flags, plat::kMbIconWarning);
}

}  // namespace
}  // namespace app::test
