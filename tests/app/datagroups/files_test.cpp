// The carry-over file (its layout, the in-place row update, reading it
// back, deleting it with the loaded program's) and the results data file (extension rule, overwrite or append,
// one CR LF line per call, an unwritable path).
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "datagroups/data_file.h"
#include "datagroups/ids.h"
#include "../../support/hostile_files.h"
#include "fixture.h"
#include "frame/hooks.h"
#include "platform/msgbox.h"
#include "sim/excelpeer/excelpeer.h"
#include "runtime/program_file.h"

namespace app::test {
namespace {

constexpr const char* kThreeGroups =
    "Version 17.06(r) 21/May./2025\r\n\r\n003\r\n000 0 000001\r\n001 1 000017\r\n002 0 000001\r\n";

TEST_F(DataGroupsTest, CarryoverFileLayoutAndInPlaceRowUpdate) {
  excelpeer::Peer peer;
  ASSERT_TRUE(peer.Start(peerPath));
  for (int k = 0; k < 3; ++k) Make(kKindNumerical, 4);
  G(1).ddeRowCarryover = 1;
  G(1).ddeBaseRow = G(1).ddeCurrentRow = 17;
  DataPack_WriteCarryoverFile();
  const fs::path file = root / "Setups" / "qnZoZuza.dgco";
  ASSERT_EQ(ReadAll(file), kThreeGroups);
  G(1).autoDde = 1;
  AddNumber(1, 2.0f);
  // Transfers are not synchronous here: the peer may take a moment.
  for (int waited = 0; peer.Cells().empty() && waited < 3000; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(peer.Cells().empty());
  EXPECT_EQ(peer.Cells()[0].item, "R17C1");
  std::string after = ReadAll(file);
  EXPECT_EQ(after.substr(52, 14), "001 1 000018\r\n");
  EXPECT_EQ(after.substr(0, 52), std::string(kThreeGroups).substr(0, 52));
  EXPECT_EQ(after.substr(66), std::string(kThreeGroups).substr(66));
  peer.Stop();
}

TEST_F(DataGroupsTest, CarryoverUpdateWritesAMissingFileAndWidensWhole) {
  Make(kKindPassFail, 4);
  G(0).ddeRowCarryover = 1;
  G(0).ddeCurrentRow = 1234567;  // wider than the six-digit field
  DataPack_UpdateCarryoverRow(0, 0);
  const fs::path file = root / "Setups" / "qnZoZuza.dgco";
  EXPECT_EQ(ReadAll(file), "Version 17.06(r) 21/May./2025\r\n\r\n001\r\n000 1 1234567\r\n");
  G(0).ddeCurrentRow = 12345678;
  DataPack_UpdateCarryoverRow(0, 0);
  EXPECT_EQ(ReadAll(file), "Version 17.06(r) 21/May./2025\r\n\r\n001\r\n000 1 12345678\r\n");
}

TEST_F(DataGroupsTest, ReadingCarryoverAppliesOnlyToTheSameGroups) {
  const fs::path file = root / "rows.dgco";
  std::ofstream(file, std::ios::binary) << kThreeGroups;
  Make(kKindNumerical, 4);
  Make(kKindNumerical, 4);
  DataPack_ReadCarryoverFile(nullptr, file.string());  // two groups: ignored
  EXPECT_EQ(G(1).ddeCurrentRow, 1);
  Make(kKindNumerical, 4);
  DataPack_ReadCarryoverFile(nullptr, file.string());
  EXPECT_EQ(G(1).ddeBaseRow, 17);
  EXPECT_EQ(G(1).ddeCurrentRow, 17);
  EXPECT_EQ(G(0).ddeCurrentRow, 1);
  EXPECT_EQ(G(2).ddeCurrentRow, 1);

  // A damaged line is an error and applies nothing.
  std::ofstream(file, std::ios::binary) << "Version\r\n\r\n003\r\n000 1 000005\r\n001 1\r\n";
  plat::test::Answer("messagebox", plat::kIdOk);
  DataPack_ReadCarryoverFile(nullptr, file.string());
  EXPECT_EQ(G(0).ddeCurrentRow, 1);
  ASSERT_EQ(plat::test::Requests().size(), 1u);
  EXPECT_EQ(plat::test::Requests()[0].text, "Error reading file " + file.string());
  DataPack_ReadCarryoverFile(nullptr, (root / "missing.dgco").string());  // silent
}

TEST_F(DataGroupsTest, ProgramCarryoverPathReplacesTheExtension) {
  DataPack_SetCarryoverFilePath("/data/programs/part.ptb");
  EXPECT_EQ(DataPack_GetCarryoverFilePath(), "/data/programs/part.dgco");
  DataPack_SetCarryoverFilePath("");
  EXPECT_EQ(DataPack_GetCarryoverFilePath(), (root / "Setups" / "qnZoZuza.dgco").string());
}

TEST_F(DataGroupsTest, DeletingCarryoverFilesTakesTheLoadedProgramsFileAsAsked) {
  // Start-up's registrations: the Program Toolbox tells the data groups its
  // program file.
  App_RegisterHooks();
  const fs::path byDefault = root / "Setups" / "qnZoZuza.dgco";
  const fs::path program = root / "part.dgco";
  auto make = [&] {
    std::ofstream(byDefault, std::ios::binary) << kThreeGroups;
    std::ofstream(program, std::ios::binary) << kThreeGroups;
  };

  make();
  ProgTbx_ClearProgramFileName();
  DataPack_DeleteCarryoverFiles(nullptr, 1);  // no program loaded: nothing to ask
  EXPECT_FALSE(fs::exists(byDefault));
  EXPECT_TRUE(fs::exists(program));

  ProgTbx_SetProgramFileName((root / "part.prg").string());
  make();
  plat::test::Answer("messagebox", plat::kIdYes);  // keep the program's rows
  DataPack_DeleteCarryoverFiles(nullptr, 1);
  EXPECT_FALSE(fs::exists(byDefault));
  EXPECT_TRUE(fs::exists(program));
  ASSERT_EQ(plat::test::Requests().size(), 1u);
  const plat::ScriptedRequest asked = plat::test::Requests()[0];
  EXPECT_EQ(asked.caption, "Warning!");
  EXPECT_EQ(asked.text, program.string() +
                            ":\nCreating new Data Groups will delete the currently loaded program's Automatic DDE To "
                            "Excel 'carryover' information. Do you want to keep this data?");
  EXPECT_EQ(asked.flags, plat::kMbYesNo | plat::kMbIconWarning);

  plat::test::Answer("messagebox", plat::kIdNo);
  DataPack_DeleteCarryoverFiles(nullptr, 1);
  EXPECT_FALSE(fs::exists(program));

  make();
  DataPack_DeleteCarryoverFiles(nullptr, 0);  // without asking
  EXPECT_FALSE(fs::exists(byDefault));
  EXPECT_FALSE(fs::exists(program));
  EXPECT_EQ(plat::test::Requests().size(), 2u);
  ProgTbx_ClearProgramFileName();
}

TEST_F(DataGroupsTest, DataFileNamesGetTheirExtension) {
  struct Case {
    const char* name;
    int filter;
    const char* result;
  } cases[] = {{"results.csv", 1, "results.csv.TXT"}, {"results", 2, "results.DAT"},  {"r.dat", 1, "r.dat"},
               {"r.TxT", 2, "r.TxT"},                 {"a.b/results", 3, "a.b/results.TXT"}};
  for (const Case& c : cases) EXPECT_EQ(DataFile_WithExtension(c.name, c.filter), c.result) << c.name;
}

TEST_F(DataGroupsTest, DataFileOverwriteAppendAndLines) {
  const fs::path file = root / "results.TXT";
  DataFile_AppendLine(nullptr, "nothing open");
  EXPECT_FALSE(fs::exists(file));
  std::ofstream(file, std::ios::binary) << "old\r\n";

  auto choose = [&](int button) {
    plat::ScriptedAnswer save;
    save.result = 1;
    save.strings = {(root / "results").string()};
    plat::test::Answer("save", save);
    plat::test::OnDialog("Data file", [button](plat::Window* d) { plat::test::Click(plat::test::Control(d, button)); });
    return DataFile_ChooseAndOpen(nullptr);
  };
  ASSERT_EQ(choose(kAppend), 1);
  EXPECT_EQ(DataFile_GetPath(), file.string());
  DataFile_AppendLine(nullptr, "1.234");
  EXPECT_EQ(ReadAll(file), "old\r\n1.234\r\n");
  EXPECT_EQ(choose(kOverwrite), 0);  // already open
  DataFile_Close();
  ASSERT_EQ(choose(kOverwrite), 1);
  EXPECT_EQ(ReadAll(file), "");
  DataFile_Close();
}

// "Setups/qnZoZuza.dgco" read at start-up: a pipe there blocked the GUI
// thread for ever. Whatever is not a regular file is refused with the
// reader's own message; a file that cannot be opened counts as none.
TEST_F(DataGroupsTest, ACarryoverNameThatIsNoRegularFileIsRefusedAtOnce) {
  const fs::path path = root / "Setups" / "qnZoZuza.dgco";
  for (const qntest::Hostile kind : qntest::HostileKinds()) {
    ASSERT_TRUE(qntest::MakeHostile(path, kind)) << qntest::HostileName(kind);
    const std::size_t before = plat::test::Requests().size();
    const bool opens = kind != qntest::Hostile::kUnreadable;
    if (opens) plat::test::Answer("messagebox", plat::kIdOk);
    DataPack_ReadDefaultCarryoverFile(nullptr);
    const auto requests = plat::test::Requests();
    ASSERT_EQ(requests.size(), before + (opens ? 1 : 0)) << qntest::HostileName(kind);
    if (opens) {
      EXPECT_EQ(requests.back().text, "Error reading file " + path.string()) << qntest::HostileName(kind);
    }
  }
  fs::remove_all(path);
}

// A crash in the middle of a line's write leaves the file ending mid-line;
// the next opening for appending ends that line first, so no new line joins
// it. A file that already ends a line, or is empty, is left as it is.
TEST_F(DataGroupsTest, AppendingToAFileCutMidLineStartsOnALineOfItsOwn) {
  struct Case {
    std::string before, after;
  } cases[] = {
      {"1.000\r\n2.0", "1.000\r\n2.0\r\n3.000\r\n"},
      {"1.000\r\n2.0\r", "1.000\r\n2.0\r\n3.000\r\n"},
      {"1.000\r\n", "1.000\r\n3.000\r\n"},
      {"", "3.000\r\n"},
  };
  const std::string path = (root / "torn.TXT").string();
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << c.before;
    DataFile_OpenPath(path, kDataFileAppend);
    ASSERT_EQ(DataFile_IsOpen(), 1);
    DataFile_AppendLine(nullptr, "3.000");
    EXPECT_EQ(ReadAll(path), c.after) << c.before;
    DataFile_Close();
  }
}

TEST_F(DataGroupsTest, AnUnwritableDataFileIsReportedAndStaysOpen) {
  const fs::path folder = root / "locked";
  fs::create_directories(folder);
  const std::string path = (folder / "r.TXT").string();
  DataFile_OpenPath(path, kDataFileAppend);
  ::chmod(folder.c_str(), 0500);
  plat::test::Answer("messagebox", plat::kIdOk);
  DataFile_AppendLine(nullptr, "lost");
  ::chmod(folder.c_str(), 0700);
  EXPECT_EQ(DataFile_IsOpen(), 1);
  auto requests = plat::test::Requests();
  if (::geteuid() != 0) {
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, "Error opening file \"" + path + "\" for update.");
  }
  DataFile_AppendLine(nullptr, "kept");
  EXPECT_NE(ReadAll(path).find("kept\r\n"), std::string::npos);
  DataFile_Close();
}

}  // namespace
}  // namespace app::test
