// The customer data-file mode: the serial-format check, the record's file
// name and line, its limits, where it may be written, and the settings
// dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "common/folders.h"
#include "common/uitext.h"
#include "frame/resources.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/testdriver.h"
#include "toolwindows/customer_data_file.h"
#include "toolwindows/ids.h"

namespace app {
namespace {

namespace fs = std::filesystem;
namespace t = plat::test;

// Checks a record that is built in memory and written as one comma-separated line. Begin fixes the
// name from an entry and a given time, each append adds a field, and a write puts the whole line
// into the file and keeps it for the next write. The settings object behind Halvard_Settings() is
// shared by the format check, the path and the dialog, so the fixture resets it around each test.
// Files go to a temporary program folder in which a subfolder named by the drive letter plays the
// drive.
plat::LocalTime FifthOfMarch() {
  plat::LocalTime time;
  time.year = 2025, time.month = 3, time.day = 5, time.hour = 9, time.minute = 7, time.second = 3;
  return time;
}

class CustomerDataFile : public ::testing::Test {
 protected:
  // Runs once for the suite. The dialog resources and default texts must be registered before a
  // test opens the settings dialog.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    App_RegisterResources();
    UiText_LoadDefaults();
  }
  void SetUp() override {
    // Process id and test name together keep parallel runs apart, and the removal below clears
    // what an interrupted run may have left.
    root = fs::temp_directory_path() / ("qncustomer_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    // The record folder is made here because the writer does not create it; the test with a
    // missing folder relies on that.
    fs::create_directories(root / "C" / "KELMORIN");
    ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
    // Whatever the responder reports is turned into a failure of the running test.
    t::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    Halvard_Settings() = HalvardSettings{};
  }
  void TearDown() override {
    t::DisableResponder();
    // Mode and settings outlive the fixture object, so both go back to their defaults for the next
    // test.
    Halvard_SetModeForTest(0);
    Halvard_Settings() = HalvardSettings{};
    fs::remove_all(root);
  }
  // Binary mode keeps the line ending as written, so "\n" is compared byte for byte. A file that
  // is absent reads as an empty string.
  static std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Joins every request recorded so far without a separator; an empty result means that nothing
  // was asked or reported.
  static std::string Boxes() {
    std::string all;
    for (const plat::ScriptedRequest& r : t::Requests()) all += r.caption + ": " + r.text;
    return all;
  }

  fs::path root;
};

TEST_F(CustomerDataFile, TheSerialFormatIsTwoGroupsOfTheirKinds) {
  struct Case {
    // p and q are the lengths of the first and second group. The text must be exactly p + q
    // characters long, each one of its group's kind. The last row has -1 and 1, which add up to
    // the length of the empty text, yet it must fail: a negative length is never valid.
    int p, pKind, q, qKind;
    const char* text;
    bool valid;
  };
  const Case cases[] = {
      {4, kHalvardNumeric, 3, kHalvardAlpha, "1234ABC", true},
      {4, kHalvardNumeric, 3, kHalvardAlpha, "1234AB", false},   // 6 characters
      {4, kHalvardNumeric, 3, kHalvardAlpha, "12A4ABC", false},  // a letter among the digits
      {4, kHalvardNumeric, 3, kHalvardAlpha, "12345BC", false},  // a digit among the letters
      {4, kHalvardNumeric, 3, kHalvardAlpha, "1234 -.", true},   // blanks and punctuation are Alpha
      {2, kHalvardEither, 2, kHalvardNumeric, "x?12", true},
      {2, kHalvardEither, 2, kHalvardNumeric, "x?1b", false},
      {0, kHalvardAlpha, 0, kHalvardAlpha, "", true},
      {0, kHalvardAlpha, 0, kHalvardAlpha, "A", false},
      {-1, kHalvardAlpha, 1, kHalvardAlpha, "", false},
  };
  for (const Case& c : cases) {
    Halvard_Settings().firstLength = c.p, Halvard_Settings().firstKind = c.pKind;
    Halvard_Settings().secondLength = c.q, Halvard_Settings().secondKind = c.qKind;
    EXPECT_EQ(Halvard_IsTextFormatValid(c.text), c.valid) << c.text;
    std::string text = c.text;
    // Works in place: a valid text stays as it is and any other becomes "ERR", so both functions
    // must agree on every row.
    Halvard_CheckTextFormat(text);
    EXPECT_EQ(text, c.valid ? std::string(c.text) : "ERR") << c.text;
  }
}

TEST_F(CustomerDataFile, ARecordIsNamedByTheEntryAndTimeAndRewrittenAtEachEnd) {
  Halvard_BeginRecordFileAt("SN01", FifthOfMarch());
  // The name is the entry, then month, day, year, hour, minute and second, padded with zeros:
  // 9:07:03 gives 09_07_03.
  const fs::path file = root / "C" / "KELMORIN" / "SN01.03_05_2025_09_07_03.A.dat";
  EXPECT_EQ(Halvard_RecordPath(), file.string());
  Halvard_AppendField("1234ABC");
  Halvard_AppendField("ERR");
  Halvard_WriteRecordFile(nullptr);
  EXPECT_EQ(ReadAll(file), "KELMORIN,Version 17.06(r),21/May./2025,SN01,1234ABC,ERR\n");
  // A second end without a new entry writes the same line again.
  fs::remove(file);
  Halvard_WriteRecordFile(nullptr);
  EXPECT_EQ(ReadAll(file), "KELMORIN,Version 17.06(r),21/May./2025,SN01,1234ABC,ERR\n");
  EXPECT_EQ(Boxes(), "");

  // A new entry starts a new line and file.
  plat::LocalTime later = FifthOfMarch();
  later.hour = 14;
  Halvard_BeginRecordFileAt("SN02", later);
  Halvard_WriteRecordFile(nullptr);
  EXPECT_EQ(ReadAll(root / "C" / "KELMORIN" / "SN02.03_05_2025_14_07_03.A.dat"),
            "KELMORIN,Version 17.06(r),21/May./2025,SN02\n");
}

TEST_F(CustomerDataFile, AMissingFolderOrAnEscapingPathIsReportedAndNothingIsWrittenOutside) {
  Halvard_Settings().folder = "MISSING";
  Halvard_BeginRecordFileAt("SN01", FifthOfMarch());
  // Queued before the write, because the box appears inside that call.
  t::Answer("messagebox", 1);
  Halvard_WriteRecordFile(nullptr);
  EXPECT_EQ(Boxes(), "ERROR!: Cannot open file " + (root / "C" / "MISSING" / "SN01.03_05_2025_09_07_03.A.dat").string() +
                         "\n");
  // The writer reports the missing folder and must not create it.
  EXPECT_FALSE(fs::exists(root / "C" / "MISSING"));

  // An entry is one name inside the record folder, whatever it holds.
  Halvard_Settings().folder = "KELMORIN";
  // Separators and control characters must not take the name out of the folder. "../x" becomes
  // ".._x" and ".." becomes "_", and no box is expected, since each is an ordinary file name after
  // that.
  for (const char* entry : {"../x", "..", "a\\b", "tab\there"}) {
    Halvard_BeginRecordFileAt(entry, FifthOfMarch());
    EXPECT_EQ(fs::path(Halvard_RecordPath()).parent_path(), root / "C" / "KELMORIN") << entry;
    Halvard_WriteRecordFile(nullptr);
  }
  EXPECT_TRUE(fs::exists(root / "C" / "KELMORIN" / ".._x.03_05_2025_09_07_03.A.dat"));
  EXPECT_TRUE(fs::exists(root / "C" / "KELMORIN" / "_.03_05_2025_09_07_03.A.dat"));
  // Only the file name is altered; the line inside still carries the entry as it was given.
  EXPECT_EQ(ReadAll(root / "C" / "KELMORIN" / ".._x.03_05_2025_09_07_03.A.dat"),
            "KELMORIN,Version 17.06(r),21/May./2025,../x\n");

  // A folder setting that leads out of the program folder is refused.
  Halvard_Settings().folder = "../../outside";
  Halvard_BeginRecordFileAt("SN01", FifthOfMarch());
  t::Answer("messagebox", 1);
  Halvard_WriteRecordFile(nullptr);
  EXPECT_NE(Boxes().find("Cannot open file"), std::string::npos);
  EXPECT_FALSE(fs::exists(root.parent_path().parent_path() / "outside"));
}

// The line never passes its room: the field that would is left out and
// ",ERR" ends the line, once.
TEST_F(CustomerDataFile, ARecordLineThatWouldOverflowEndsWithErrOnce) {
  Halvard_BeginRecordFileAt("SN01", FifthOfMarch());
  // Each append costs 1001 characters with its comma, so 60 would need 60060. After a head of 43
  // characters, 49 fields reach 49092 and a fiftieth would make 50093, past the 50000 tested
  // below.
  const std::string field(1000, 'x');
  for (int i = 0; i < 60; ++i) Halvard_AppendField(field.c_str());
  const std::string line = Halvard_RecordLine();
  EXPECT_LT(line.size(), 50000u);
  ASSERT_GE(line.size(), 4u);
  EXPECT_EQ(line.substr(line.size() - 4), ",ERR");
  EXPECT_EQ(line.find(",ERR"), line.size() - 4) << "once";
  // The last 1005 characters are one comma, 1000 field characters and the four of ",ERR", so the
  // field that did not fit was left out whole and not cut.
  EXPECT_EQ(line.substr(line.size() - 1005, 1001), "," + field) << "the last field is whole";
  // Five characters could still fit, but a line closed by ",ERR" takes nothing more.
  Halvard_AppendField("short");
  EXPECT_EQ(Halvard_RecordLine(), line);
}

TEST_F(CustomerDataFile, TheModeIsOnWithThePresenceFileAtStartUp) {
  Halvard_DetectMode();
  EXPECT_EQ(Halvard_IsModeEnabled(), 0);
  // An empty file is enough: its presence counts, not its content. The temporary stream closes at
  // the end of the statement, so the file is complete before the next detection.
  std::ofstream(root / "Halvard.cfg") << "";
  Halvard_DetectMode();
  EXPECT_EQ(Halvard_IsModeEnabled(), 1);
  // Switches the mode off although the presence file is still there; only another detection would
  // look at it again.
  Halvard_DisableMode();
  EXPECT_EQ(Halvard_IsModeEnabled(), 0);
}

TEST_F(CustomerDataFile, TheSettingsDialogChangesTheSettingsOnlyOnOk) {
  // A reference to the live settings, so the checks after each dialog see what it stored.
  HalvardSettings& s = Halvard_Settings();
  t::OnDialog(kHalvardSettingsDialog, [](plat::Window* d) {
    EXPECT_EQ(plat::GetDlgItemText(d, kHalvardDrive), "C");
    EXPECT_EQ(plat::GetDlgItemText(d, kHalvardFolder), "KELMORIN");
    EXPECT_EQ(plat::GetDlgItemText(d, kHalvardFirstLength), "4");
    EXPECT_TRUE(t::IsChecked(t::Control(d, kHalvardFirstAlpha + 1)));
    EXPECT_TRUE(t::IsChecked(t::Control(d, kHalvardSecondAlpha)));
    t::Type(t::Control(d, kHalvardDrive), "");  // an empty drive keeps the letter
    // Longer than the setting may be: 79 of the 100 characters are kept.
    t::Type(t::Control(d, kHalvardFolder), std::string(100, 'F'));
    // One step up from the default 4 gives the 5 expected below.
    t::UpDown(t::Control(d, kHalvardFirstSpin), true);
    t::Type(t::Control(d, kHalvardSecondLength), "0");
    t::UpDown(t::Control(d, kHalvardSecondSpin), false);  // never below 0
    t::Click(t::Control(d, kHalvardSecondEither));
    t::Click(t::Control(d, plat::kIdOk));
  });
  EXPECT_EQ(Halvard_ShowSettingsDialog(nullptr), 1);
  EXPECT_EQ(s.driveLetter, 'C');
  EXPECT_EQ(s.folder, std::string(79, 'F'));
  EXPECT_EQ(s.firstLength, 5);
  EXPECT_EQ(s.secondLength, 0);
  EXPECT_EQ(s.firstKind, kHalvardNumeric);
  EXPECT_EQ(s.secondKind, kHalvardEither);

  t::OnDialog(kHalvardSettingsDialog, [](plat::Window* d) {
    // The typed letter is dropped with Cancel, and the return value 0 tells the caller so.
    t::Type(t::Control(d, kHalvardDrive), "D");
    t::Click(t::Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(Halvard_ShowSettingsDialog(nullptr), 0);
  EXPECT_EQ(s.driveLetter, 'C');
}

}  // namespace
}  // namespace app
