// Automatic output to Excel when no peer listens: the program starts the
// workbook peer from its folder, and the values land in .xlsx workbooks
// that openpyxl (another program's reader) opens.
#include "fixture.h"
#include "platform/process.h"
#include "support/workbook_reader.h"

namespace app::test {
namespace {

namespace t = plat::test;

class WorkbookTest : public DataGroupsTest {
 protected:
  void SetUp() override {
    DataGroupsTest::SetUp();
    if (!qntest::HasOpenpyxl()) GTEST_SKIP() << "no python3-openpyxl";
    // The program folder of these tests is the temporary root.
    fs::create_symlink(fs::read_symlink("/proc/self/exe").parent_path() / "excelpeer", root / "excelpeer");
    ExcelTransferOptions sync;
    sync.synchronous = 1;
    sync.startupDelayMs = 60000;  // at most: the peer answers as soon as it listens
    ExcelDDE_SetTransferOptions(sync);
  }
  void TearDown() override {
    ExcelDDE_Shutdown();
    DataGroupsTest::TearDown();
  }
  int NumericalGroup() {
    int i = Make(kKindNumerical, 10);
    DataGroup& g = G(i);
    g.autoDde = 1;
    g.ddeBaseRow = g.ddeCurrentRow = 5;
    g.ddeColumn = 3;
    g.includeNominals = 1;
    g.includeLabels = 1;
    return i;
  }
};

TEST_F(WorkbookTest, ValuesLandInBook1AndRowsOfEarlierRunsStay) {
  int i = NumericalGroup();
  ASSERT_EQ(AddNumber(i, 10.25f, 1, "Width", 10.0f, 9.5f, 10.5f, 2), kDpOk);
  ExcelDDE_Shutdown();  // the program ends: the peer writes and ends
  const fs::path book = root / "Reports" / "Book1.xlsx";
  EXPECT_EQ(qntest::ReadWorkbook(book),
            "Sheet1!C5=10.25 (float)\nSheet1!D5=9.5 (float)\nSheet1!E5=10.5 (float)\nSheet1!F5=Pass (str)\n"
            "Sheet1!G5=10 (int)\nSheet1!H5=Width (str)\n");

  // The next run (row carried over): a new peer, row 6 added, row 5 kept.
  ASSERT_EQ(G(i).ddeCurrentRow, 6);
  ASSERT_EQ(AddNumber(i, 10.5f, 0, "Width", 10.0f, 9.5f, 10.25f, 2), kDpOk);
  ExcelDDE_Shutdown();
  const std::string cells = qntest::ReadWorkbook(book);
  EXPECT_NE(cells.find("Sheet1!C5=10.25 (float)"), std::string::npos) << cells;
  EXPECT_NE(cells.find("Sheet1!C6=10.5 (float)\nSheet1!D6=9.5 (float)\nSheet1!E6=10.25 (float)\nSheet1!F6=Fail (str)"),
            std::string::npos)
      << cells;
  EXPECT_FALSE(fs::exists(root / "Reports" / "Book1.xlsx.bak"));  // its own file is simply rewritten
}

TEST_F(WorkbookTest, OtherRowAndColumnLettersGiveTheSameCells) {
  ExcelDDE_SetRowString(u"Z");
  ExcelDDE_SetColumnString(u"S");
  int i = NumericalGroup();
  ASSERT_EQ(AddNumber(i, 3.5f, 1, "Gap", 3.0f, 2.0f, 4.0f, 1), kDpOk);
  ExcelDDE_Shutdown();
  EXPECT_EQ(qntest::ReadWorkbook(root / "Reports" / "Book1.xlsx"),
            "Sheet1!C5=3.5 (float)\nSheet1!D5=2 (int)\nSheet1!E5=4 (int)\nSheet1!F5=Pass (str)\n"
            "Sheet1!G5=3 (int)\nSheet1!H5=Gap (str)\n");
}

TEST_F(WorkbookTest, AGroupsXlsFileGetsAnXlsxBesideItAndForeignWorkbooksAreKept) {
  fs::create_directories(root / "Reports" / "Templates");
  std::ofstream(root / "Reports" / "Templates" / "template.XLS") << "old binary workbook";
  int i = NumericalGroup();
  G(i).ddeExcelFile = Utf8ToUtf16((root / "Lot.xls").string());
  G(i).ddeWorkbook = u"Lot.xls";
  ASSERT_EQ(AddNumber(i, 1.5f, 1, "", 0, 0, 0, 1), kDpOk);
  ExcelDDE_Shutdown();
  EXPECT_EQ(ReadAll(root / "Lot.xls"), "old binary workbook");  // the copied template stays as it was
  EXPECT_NE(qntest::ReadWorkbook(root / "Lot.xlsx").find("Sheet1!C5=1.5 (float)"), std::string::npos);

  // A workbook a user saved over ours is kept before the next rewrite.
  std::ofstream(root / "Lot.xlsx", std::ios::trunc) << "the user's own";
  ASSERT_EQ(AddNumber(i, 2.5f, 1, "", 0, 0, 0, 1), kDpOk);
  ExcelDDE_Shutdown();
  EXPECT_EQ(ReadAll(root / "Lot.xlsx.bak"), "the user's own");
  const std::string cells = qntest::ReadWorkbook(root / "Lot.xlsx");
  EXPECT_NE(cells.find("Sheet1!C5=1.5 (float)"), std::string::npos) << cells;
  EXPECT_NE(cells.find("Sheet1!C6=2.5 (float)"), std::string::npos) << cells;
}

}  // namespace
}  // namespace app::test

namespace app::test {
namespace {

namespace t = plat::test;

// A peer whose program died (it is never asked to end) writes its
// workbooks and ends by itself.
TEST_F(WorkbookTest, APeerWhoseProgramDiedWritesAndEnds) {
  auto parent = plat::Process::Start({"/bin/sleep", "600"});
  ASSERT_TRUE(parent);
  const std::string socket = (root / "own.sock").string();
  auto peer = plat::Process::Start({(root / "excelpeer").string(), socket, "--workbooks", (root / "Reports").string(),
                                    "--parent", std::to_string(parent.value().pid())});
  ASSERT_TRUE(peer);
  ::setenv("QN_DDE_EXCEL", socket.c_str(), 1);
  t::WaitFor([&] { return fs::exists(socket); }, t::kMinimumWaitMs, "the peer's socket");
  ASSERT_EQ(ExcelDDE_PokeCell(nullptr, u"Book1", u"Sheet1", 2, 2, u"7.5", u""), 1);
  parent.value().Kill();
  parent.value().Wait();
  EXPECT_TRUE(peer.value().Wait(60000)) << "the peer did not end";
  EXPECT_EQ(qntest::ReadWorkbook(root / "Reports" / "Book1.xlsx"), "Sheet1!B2=7.5 (float)\n");
}

}  // namespace
}  // namespace app::test
