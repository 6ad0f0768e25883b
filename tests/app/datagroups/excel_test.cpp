// Automatic output to Excel through the stand-in peer: the cells of one
// value and their order, rows that follow another group, the reports, a
// silent peer and no peer at all.
#include "fixture.h"
#include "sim/excelpeer/excelpeer.h"

namespace app::test {
namespace {

std::vector<std::string> Items(const std::vector<excelpeer::Cell>& cells) {
  std::vector<std::string> out;
  for (const auto& c : cells) out.push_back(c.item + "=" + c.text);
  return out;
}

TEST_F(DataGroupsTest, OneValueFillsItsRowInOrder) {
  excelpeer::Peer peer;
  ASSERT_TRUE(peer.Start(peerPath));
  ExcelTransferOptions sync;
  sync.synchronous = 1;
  ExcelDDE_SetTransferOptions(sync);
  int i = Make(kKindNumerical, 4);
  DataGroup& g = G(i);
  g.autoDde = 1;
  // Writing starts at row 5, column 3, and the current row moves on to 6 once the value is out.
  g.ddeBaseRow = g.ddeCurrentRow = 5;
  g.ddeColumn = 3;
  g.includeNominals = 1;
  g.includeLabels = 1;
  g.ddeWorkbook = u"Parts";
  ASSERT_EQ(AddNumber(i, 10.25f, 1, "Width", 10.0f, 9.5f, 10.5f, 2), kDpOk);
  // From column 3 rightwards come the value, lower limit, upper limit, verdict, nominal and label,
  // with the numbers in the 2 decimals passed to AddNumber.
  EXPECT_EQ(Items(peer.Cells()), (std::vector<std::string>{"R5C3=10.25", "R5C4=9.50", "R5C5=10.50", "R5C6=Pass",
                                                          "R5C7=10.00", "R5C8=Width"}));
  EXPECT_EQ(peer.Cells()[0].topic, "[Parts]Sheet1");
  EXPECT_EQ(G(i).ddeCurrentRow, 6);
  peer.Stop();
}

TEST_F(DataGroupsTest, SyncedRowsFollowAnotherGroup) {
  excelpeer::Peer peer;
  ASSERT_TRUE(peer.Start(peerPath));
  ExcelTransferOptions sync;
  sync.synchronous = 1;
  ExcelDDE_SetTransferOptions(sync);
  int first = Make(kKindNumerical, 4);
  int second = Make(kKindPassFail, 4);
  G(first).ddeBaseRow = 1;
  G(first).ddeCurrentRow = 4;  // it has just written row 3
  G(second).autoDde = 1;
  G(second).ddeSyncRows = 1;
  // Sync group numbers count from 1, so 1 means the group at index 0.
  G(second).ddeSyncGroup = 1;
  AddNumber(second, 0, 0);
  // The followed group's current row is its next one, so the synced value goes one above it: 4 - 1
  // = 3.
  EXPECT_EQ(Items(peer.Cells()), (std::vector<std::string>{"R3C1=Fail"}));
  EXPECT_EQ(G(second).ddeCurrentRow, 3);
  // Here current row and base row are both 1; subtracting one would give row 0, so the base row
  // itself is used.
  G(first).ddeCurrentRow = 1;  // still at its base row: that row
  peer.Clear();
  AddNumber(second, 0, 1);
  EXPECT_EQ(Items(peer.Cells()), (std::vector<std::string>{"R1C1=Pass"}));

  // A group that does not exist: reported while a program runs, no cell,
  // the value is still stored.
  peer.Clear();
  G(second).ddeSyncGroup = 7;
  Session_SetRunState(kRunRunning);
  EXPECT_EQ(AddNumber(second, 0, 1), kDpOk);
  EXPECT_EQ(StepErrors(), (std::vector<std::string>{"Invalid data group number: 7"}));
  EXPECT_TRUE(peer.Cells().empty());
  // Two values reached the peer and the third did not, yet all three are stored.
  EXPECT_EQ(G(second).count, 3);
  Session_SetRunState(kRunStopped);
  AddNumber(second, 0, 1);  // outside a run: silent
  // Still the one error from the run: the add after the stop reported nothing.
  EXPECT_EQ(StepErrors().size(), 1u);
  peer.Stop();
}

TEST_F(DataGroupsTest, SilentPeerTimesOutAndEndsTheValuesCells) {
  excelpeer::Peer peer;
  ASSERT_TRUE(peer.Start(peerPath, /*silent=*/true));
  ExcelTransferOptions sync;
  sync.synchronous = 1;
  sync.timeoutMs = 200;
  ExcelDDE_SetTransferOptions(sync);
  int i = Make(kKindNumerical, 4);
  G(i).autoDde = 1;
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(AddNumber(i, 1.0f, 1, "", 1, 0, 2), kDpOk);
  // The peer records the first cell but never answers; after 200 ms the transfer gives up and
  // skips the value's remaining cells.
  EXPECT_EQ(peer.Cells().size(), 1u);  // the first cell went, nothing after it
  auto requests = plat::test::Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, "DDE Client Error: Synchronous transfer to Excel timed-out.");
  EXPECT_EQ(requests[0].caption, "DDE Error");
  EXPECT_EQ(G(i).count, 1);
  peer.Stop();
}

TEST_F(DataGroupsTest, NoPeerIsReportedOnce) {
  int i = Make(kKindPassFail, 4);
  G(i).autoDde = 1;
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(ExcelDDE_PokeCell(nullptr, u"Book1", u"Sheet1", 1, 1, u"x", u""), 0);
  EXPECT_EQ(ExcelDDE_PokeCell(nullptr, u"Book1", u"Sheet1", 1, 1, u"x", u""), 0);
  AddNumber(i, 0, 1);
  auto requests = plat::test::Requests();
  // Three attempts fail, two direct pokes and one through AddNumber, but the user sees a single
  // message box.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].text, "DDE Client Error: Unable to connect to Excel.");
  EXPECT_EQ(G(i).count, 1);
}

TEST_F(DataGroupsTest, ExcelFilesComeFromTheTemplates) {
  fs::create_directories(root / "Reports" / "Templates");
  // The template's extension is in capitals while the requested file's is not; the template must
  // be found all the same.
  std::ofstream(root / "Reports" / "Templates" / "template.XLSX") << "template bytes";
  std::u16string made = Utf8ToUtf16((root / "out.xlsx").string());
  EXPECT_EQ(ExcelDDE_CreateExcelFile(nullptr, made), 1);
  EXPECT_EQ(ReadAll(root / "out.xlsx"), "template bytes");
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(ExcelDDE_CreateExcelFile(nullptr, Utf8ToUtf16((root / "out.ods").string())), 0);
  plat::test::Answer("messagebox", plat::kIdOk);
  EXPECT_EQ(ExcelDDE_CreateExcelFile(nullptr, Utf8ToUtf16((root / "out.xls").string())), 0);  // no such template
  // A failed creation must not leave an empty file behind.
  EXPECT_FALSE(fs::exists(root / "out.xls"));
}

}  // namespace
}  // namespace app::test
