// The lines from the variables to the remembered folders against the
// modules that own their values: what is written is the owner's value at
// the time, what is read is applied to the owner as it is read, with the
// variables' kind rule, both layouts of the string variables, the numbered
// read failures, the shortcut buttons recreated after their lines, and the
// folders that exist only while the keep-folders flag is 1.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/setupfiles/crlf_lines.h"
#include "app/setupfiles/variables_folders_owners.h"
#include "buttons/buttons.h"
#include "buttons/ids.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "platform/window.h"
#include "setupfiles/line_table.h"
#include "setupfiles/setupfiles.h"

namespace app {
namespace {

const std::string kKeepFolders =
    "Settings: General Preferences - Carryover directory selections from session to session: ";
const std::string kAutoUnits = "Live Image Overlay - Automatically change over to CAD file units: ";
const std::string kEdgeMagnitude = "Settings | Measurement Mode - Marker 1 Minimum Edge Magnitude: ";

std::string Write(const SetupLines& lines) {
  SetupWriter out;
  SetupFile_WriteLines(lines, out);
  return out.Bytes();
}

std::string Join(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The index of the `nth` (0-based) line that begins with `start`, or -1.
int Find(const std::vector<std::string>& lines, const std::string& start, int nth = 0) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(start, 0) == 0 && nth-- == 0) return static_cast<int>(i);
  return -1;
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

class VariablesFoldersBindings : public ::testing::Test {
 protected:
  // Reads `lines` as the body of a file of `version`; `note` gets the number
  // a missing line names, `next` the line that would be read next.
  SetupReadResult Read(const SetupLines& table, const std::vector<std::string>& lines, double version,
                       int* note = nullptr, std::string* next = nullptr) {
    const std::string bytes = Join(lines);
    SetupReader in(bytes, SetupReadContext{version, nullptr, "job.set"});
    const SetupReadResult result = SetupFile_ReadLines(table, in);
    if (note) *note = in.MissingLineNote();
    if (next && !in.Next(next)) next->clear();
    return result;
  }
  static std::vector<std::string> Lines(const SetupLines& table) { return SplitCrLfLines(Write(table)); }
  // General Preferences' keep-folders flag, which decides whether the
  // folder lines are written and read.
  static void KeepFolders(int on) {
    DrawingDefaults preferences = GeneralPreferences_Get();
    preferences.includeDirectories = on;
    GeneralPreferences_Set(preferences);
  }

  VariablesFoldersOwners kept;
};

TEST_F(VariablesFoldersBindings, WritesEachOwnersValueAtTheTimeOfWriting) {
  Variables_SetNumericalKind(1, 1, 3);
  Variables_SetNumericalVariable(1, 2.5f);
  Variables_SetNumericalKind(20, 0, 0);
  Variables_SetNumericalVariable(20, -7);
  Variables_SetStringVariableW(1, u" Lot 7 ");
  Variables_SetStringVariableW(20, u"Ende");
  MeasurementSettings& m = Measure_Settings();
  m.marker1Kind = 2, m.marker1ThresholdMin = 10, m.marker1ThresholdMax = 200;
  m.marker2Kind = 3, m.marker2ThresholdMin = 20, m.marker2ThresholdMax = 220, m.primaryMeasurement = 1;
  m.marker1MinimumEdgeMagnitude = 12.5f, m.marker2MinimumEdgeMagnitude = 40;
  m.marker1NumberOfPoints = 11, m.marker2NumberOfPoints = 13;
  SnapMode_SetEnabled(1);
  SnapMode_SetRadius(9);
  UiCustomisation_Settings().chosenButtons = {kButtonMeasurementToolbox, kButtonSettingsToolbox, kButtonIoMonitoring};
  CaptureSettings& c = Acquisition_CaptureSettings();
  c.firstImageDelayOn = 1, c.firstImageDelayMs = 250, c.averagingOn = 1, c.averagingCount = 7, c.refreshPeriod = 0.25f;
  CadOverlaySettings overlay = DXFOverlay_GetOverlaySettings();
  overlay.autoUnitChange = 0;
  DXFOverlay_SetOverlaySettings(overlay);
  App_Folders().images = "/data/images";
  App_Folders().overlayDrawingsW = u"/data/dxf \u00fc";
  App_Folders().motionToolbox = "/data/motion";
  KeepFolders(1);

  const std::vector<std::string> variables = Lines(SetupLines_VariablesToMarkers());
  EXPECT_EQ(variables[0], "Numerical Variable Types:  1" + Repeat(" 0", 19) + " ");
  EXPECT_EQ(variables[1], "Numerical Variable Significant Digits:  3" + Repeat(" 0", 19) + " ");
  EXPECT_EQ(variables[2],
            "Numerical Variable Values:  2.5000000000000 " + Repeat("0.0000000000000 ", 18) + "-7.0000000000000 ");
  EXPECT_EQ(variables[3], "String Variable Values:  ");
  EXPECT_EQ(variables[4], "Lot 7");  // the copy written loses its blanks
  EXPECT_EQ(StringVariables_Get(1), u" Lot 7 ");  // the variable keeps them
  EXPECT_EQ(variables[23], "Ende");
  const std::vector<std::string> markers = {
      "Settings | Measurement Mode - Marker 1 Measurement Mode:  2",
      "Settings | Measurement Mode - Marker 1 Threshold Min Value:  10",
      "Settings | Measurement Mode - Marker 1 Threshold Max Value:  200",
      "Settings | Measurement Mode - Marker 2 Measurement Mode:  3",
      "Settings | Measurement Mode - Marker 2 Threshold Min Value:  20",
      "Settings | Measurement Mode - Marker 2 Threshold Max Value:  220",
      "Settings | Measurement Mode - Primary Measurement:  1",
      "",
  };
  EXPECT_TRUE(std::equal(markers.begin(), markers.end(), variables.end() - static_cast<long>(markers.size())));

  const std::vector<std::string> snap = Lines(SetupLines_SnapToFolders());
  const int flag = Find(snap, kKeepFolders);
  ASSERT_GE(flag, 0);
  const std::vector<std::string> expected = {
      "Snap mode:  1",
      "Snap radius (pixels):  9",
      "Display measurement toolbox button in main window:  1",
      "Display overlay toolbox button in main window:  0",
      "Display annotation toolbox button in main window:  0",
      "Display settings toolbox button in main window:  1",
      "Display data groups button in main window:  0",
      "Display I/O Monitoring button in main window:  1",
      "Image capture settings - wait for first image in video stream:  1",
      "Image capture settings - delay for first image in video stream (ms):  250",
      kEdgeMagnitude + " 12.500000000000000000000000000000",
      kEdgeMagnitude + " 40.000000000000000000000000000000",
      "Settings | Measurement Mode - Marker 1 Number of Points:  11",
      "Settings | Measurement Mode - Marker 2 Number of Points:  13",
      "Image capture settings - Carry out image averaging:  1",
      "Image capture settings - Number of images in average:  7",
      "Image capture settings - Live video image refresh period (in seconds):  0.2500000000",
      kKeepFolders + " 1",
      "/data/images",
      "/data/dxf \u00fc",
      "/data/motion",
      kAutoUnits + " 0",
  };
  int from = 0;
  for (const std::string& line : expected) {
    const auto at = std::find(snap.begin() + from, snap.end(), line);
    EXPECT_NE(at, snap.end()) << line << " (in this order)";
    if (at != snap.end()) from = static_cast<int>(at - snap.begin()) + 1;
  }
  EXPECT_EQ(snap[static_cast<size_t>(flag) + 13], "/data/motion");  // the last of the twelve
}

TEST_F(VariablesFoldersBindings, ReadingAppliesEachValueToItsOwner) {
  const SetupLines variables = SetupLines_VariablesToMarkers();
  std::vector<std::string> file = Lines(variables);
  file[0] = "Numerical Variable Types:  1 0" + Repeat(" 1", 18) + " ";
  file[1] = "Numerical Variable Significant Digits:  4 9" + Repeat(" 2", 18) + " ";
  file[2] = "Numerical Variable Values:  1.2500000000000 -3.0000000000000" + Repeat(" 0.5000000000000", 18) + " ";
  file[4] = "  Lot 7 ";
  file[5] = "\xc3\xbc" "ber";
  file[static_cast<size_t>(Find(file, "Settings | Measurement Mode - Marker 2 Threshold Max Value: "))] =
      "Settings | Measurement Mode - Marker 2 Threshold Max Value:  199";
  file[static_cast<size_t>(Find(file, "Settings | Measurement Mode - Primary Measurement: "))] =
      "Settings | Measurement Mode - Primary Measurement:  2";
  ASSERT_EQ(Read(variables, file, 17.06), kSetupReadEnd);
  float value = 0;
  int real = 0, decimals = 0;
  NumericalVariables_Get(1, &value, &real, &decimals);
  EXPECT_EQ(value, 1.25f);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(decimals, 4);
  NumericalVariables_Get(2, &value, &real, &decimals);
  EXPECT_EQ(value, -3.0f);
  EXPECT_EQ(real, 0);
  EXPECT_EQ(decimals, 0);  // an integer shows no digits
  NumericalVariables_Get(20, &value, &real, &decimals);
  EXPECT_EQ(value, 0.5f);
  EXPECT_EQ(decimals, 2);
  EXPECT_EQ(StringVariables_Get(1), u"Lot 7");
  EXPECT_EQ(StringVariables_Get(2), u"\u00fcber");
  EXPECT_EQ(Measure_Settings().marker2ThresholdMax, 199);
  EXPECT_EQ(Measure_Settings().primaryMeasurement, 2);

  const SetupLines snap = SetupLines_SnapToFolders();
  UiCustomisation_Settings().chosenButtons.clear();
  file = Lines(snap);
  const struct {
    const char* start;
    const char* line;
    int nth;
  } changes[] = {
      {"Snap mode: ", "Snap mode:  1", 0},
      {"Snap radius (pixels): ", "Snap radius (pixels):  9", 0},
      {"Display overlay toolbox button", "Display overlay toolbox button in main window:  1", 0},
      {"Display data groups button", "Display data groups button in main window:  1", 0},
      {"Image capture settings - wait for first image", "Image capture settings - wait for first image in video stream:  1", 0},
      {"Image capture settings - delay for first image",
       "Image capture settings - delay for first image in video stream (ms):  750", 0},
      {"Settings | Measurement Mode - Marker 1 Number of Points: ",
       "Settings | Measurement Mode - Marker 1 Number of Points:  21", 0},
      {"Settings | Measurement Mode - Marker 2 Number of Points: ",
       "Settings | Measurement Mode - Marker 2 Number of Points:  23", 0},
      {"Image capture settings - Carry out image averaging: ", "Image capture settings - Carry out image averaging:  1", 0},
      {"Image capture settings - Number of images in average: ",
       "Image capture settings - Number of images in average:  12", 0},
      {"Image capture settings - Live video image refresh period",
       "Image capture settings - Live video image refresh period (in seconds):  0.1000000000", 0},
  };
  UiCustomisation_Settings().chosenButtons = {kButtonMeasurementToolbox};
  for (const auto& c : changes) {
    const int at = Find(file, c.start, c.nth);
    ASSERT_GE(at, 0) << c.start;
    file[static_cast<size_t>(at)] = c.line;
  }
  const int flag = Find(file, kKeepFolders);
  file[static_cast<size_t>(flag) + 2] = "/data/images ";
  file[static_cast<size_t>(flag) + 9] = " /data/dxf \xc3\xbc";  // the UTF-16 folder
  file[static_cast<size_t>(flag) + 13] = "/data/motion";
  file[static_cast<size_t>(Find(file, kAutoUnits))] = kAutoUnits + " 0";
  ASSERT_EQ(Read(snap, file, 17.06), kSetupReadEnd);
  EXPECT_EQ(SnapMode_IsEnabled(), 1);
  EXPECT_EQ(SnapMode_GetRadius(), 9);
  // The file's flags replace the buttons chosen before.
  EXPECT_EQ(UiCustomisation_Settings().chosenButtons,
            (std::set<unsigned>{kButtonOverlayToolbox, kButtonOpenAllDataGroups}));
  const CaptureSettings& c = Acquisition_CaptureSettings();
  EXPECT_EQ(c.firstImageDelayOn, 1);
  EXPECT_EQ(c.firstImageDelayMs, 750);
  EXPECT_EQ(c.averagingOn, 1);
  EXPECT_EQ(c.averagingCount, 12);
  EXPECT_EQ(c.refreshPeriod, 0.1f);
  EXPECT_EQ(Measure_Settings().marker1NumberOfPoints, 21);
  EXPECT_EQ(Measure_Settings().marker2NumberOfPoints, 23);
  EXPECT_EQ(App_Folders().images, "/data/images");
  EXPECT_EQ(App_Folders().overlayDrawingsW, u"/data/dxf \u00fc");
  EXPECT_EQ(App_Folders().motionToolbox, "/data/motion");
  EXPECT_EQ(DXFOverlay_GetOverlaySettings().autoUnitChange, 0);
}

// An empty folder line, or one of blanks, keeps the folder the program has:
// as a folder it would send the files kept there to the current directory.
TEST_F(VariablesFoldersBindings, AnEmptyFolderLineKeepsTheFolder) {
  KeepFolders(1);
  const SetupLines snap = SetupLines_SnapToFolders();
  std::vector<std::string> file = Lines(snap);
  const size_t flag = static_cast<size_t>(Find(file, kKeepFolders));
  file[flag + 2] = "";       // images
  file[flag + 5] = "   ";    // programs
  file[flag + 9] = "";       // the UTF-16 CAD folder
  file[flag + 13] = "/data/motion";
  App_Folders().images = "/kept/images";
  App_Folders().programs = "/kept/programs";
  App_Folders().overlayDrawingsW = u"/kept/dxf";
  ASSERT_EQ(Read(snap, file, 17.06), kSetupReadEnd);
  EXPECT_EQ(App_Folders().images, "/kept/images");
  EXPECT_EQ(App_Folders().programs, "/kept/programs");
  EXPECT_EQ(App_Folders().overlayDrawingsW, u"/kept/dxf");
  EXPECT_EQ(App_Folders().motionToolbox, "/data/motion");
}

// Kind and digits are set together after both lines, by the variables' own
// rule: any kind but 0 is real, digits 0-13 and none for an integer.
TEST_F(VariablesFoldersBindings, KindAndDigitsFollowTheVariablesRule) {
  const struct {
    const char* kind;
    const char* digits;
    int real, decimals;
  } cases[] = {
      {"7", "20", 1, 13}, {"-1", "-3", 1, 0}, {"0", "5", 0, 0}, {"1", "13", 1, 13}, {"x", "2", 0, 0},
  };
  const SetupLines lines = SetupLines_VariablesToMarkers();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.digits);
    Variables_SetNumericalKind(1, 1, 6);
    std::vector<std::string> file = Lines(lines);
    file[0] = std::string("Numerical Variable Types:  ") + c.kind + " ";
    file[1] = std::string("Numerical Variable Significant Digits:  ") + c.digits + " ";
    ASSERT_EQ(Read(lines, file, 17.06), kSetupReadEnd);
    float value = 0;
    int real = 0, decimals = 0;
    NumericalVariables_Get(1, &value, &real, &decimals);
    EXPECT_EQ(real, c.real);
    EXPECT_EQ(decimals, c.decimals);
  }

  // A short line leaves the other variables as they were.
  Variables_SetNumericalKind(2, 1, 5);
  Variables_SetNumericalVariable(2, 4.5f);
  std::vector<std::string> file = Lines(lines);
  file[0] = "Numerical Variable Types:  0 ";
  file[1] = "Numerical Variable Significant Digits:  0 ";
  file[2] = "Numerical Variable Values:  3.0000000000000 ";
  ASSERT_EQ(Read(lines, file, 17.06), kSetupReadEnd);
  float value = 0;
  int real = 0, decimals = 0;
  NumericalVariables_Get(2, &value, &real, &decimals);
  EXPECT_EQ(value, 4.5f);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(decimals, 5);
}

// A file ending before one of the four variable label lines names it by a
// number; what was read before stays applied, and a kind whose digits line
// is missing is not set.
TEST_F(VariablesFoldersBindings, MissingVariableLinesNameThemselves) {
  const SetupLines lines = SetupLines_VariablesToMarkers();
  const std::vector<std::string> whole = Lines(lines);
  Variables_SetNumericalKind(1, 0, 0);
  Variables_SetNumericalVariable(1, 0);
  std::vector<std::string> file = whole;
  file[0] = "Numerical Variable Types:  1 ";
  file[2] = "Numerical Variable Values:  8.0000000000000 ";
  const struct {
    size_t lines;  // the file ends after these
    int note;
    int real;
    float value;
  } cases[] = {{0, 2, 0, 0}, {1, 3, 0, 0}, {2, 4, 1, 0}, {3, 5, 1, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    int note = 0;
    EXPECT_EQ(Read(lines, std::vector<std::string>(file.begin(), file.begin() + static_cast<long>(c.lines)), 17.06,
                   &note),
              kSetupReadMissing);
    EXPECT_EQ(note, c.note);
    float value = 0;
    int real = 0, decimals = 0;
    NumericalVariables_Get(1, &value, &real, &decimals);
    EXPECT_EQ(real, c.real);
    EXPECT_EQ(value, c.value);
  }
  // Any other missing line names nothing.
  int note = 0;
  EXPECT_EQ(Read(lines, std::vector<std::string>(whole.begin(), whole.begin() + 10), 17.06, &note), kSetupReadMissing);
  EXPECT_EQ(note, 0);
}

TEST_F(VariablesFoldersBindings, AFileOf1430CarriesTheStringsOnTheCommaLine) {
  const SetupLines lines = SetupLines_VariablesToMarkers();
  std::vector<std::string> file = Lines(lines);
  // The label line and the 20 lines after it become one line.
  file[3] = "String Variable Values:  first , second,,third ,  ,\xc3\xbc";
  file.erase(file.begin() + 4, file.begin() + 24);
  // Read behind them: the blank line follows the label line at once.
  file[static_cast<size_t>(Find(file, "Settings | Measurement Mode - Primary Measurement: "))] =
      "Settings | Measurement Mode - Primary Measurement:  2";
  for (int n = 1; n <= kVariableCount; ++n) Variables_SetStringVariableW(n, u"kept");
  std::string next;
  ASSERT_EQ(Read(lines, file, 14.30, nullptr, &next), kSetupReadEnd);
  EXPECT_EQ(next, "");  // every line taken
  EXPECT_EQ(Measure_Settings().primaryMeasurement, 2);
  // Consecutive commas count as one: the values after them move up; a value
  // of blanks is an empty text; variables the line does not reach keep theirs.
  const std::vector<std::u16string> expected = {u"first", u"second", u"third", u"", u"\u00fc", u"kept"};
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(StringVariables_Get(static_cast<int>(i) + 1), expected[i]) << i;
  EXPECT_EQ(StringVariables_Get(kVariableCount), u"kept");

  // A newer file's label line holds no values: it is read over.
  const std::vector<std::string> newer = Lines(lines);
  std::vector<std::string> labelled = newer;
  labelled[3] = "String Variable Values:  a,b";
  ASSERT_EQ(Read(lines, labelled, 17.06), kSetupReadEnd);
  EXPECT_EQ(StringVariables_Get(1), u"first");
}

// Texts longer than their fields are cut on a character boundary: a string
// variable to 255 UTF-16 units, a folder to 1023 bytes or units.
TEST_F(VariablesFoldersBindings, LongTextsAreCutOnACharacterBoundary) {
  const std::string smile = "\xf0\x9f\x98\x80";  // one character, two UTF-16 units
  const SetupLines variables = SetupLines_VariablesToMarkers();
  std::vector<std::string> file = Lines(variables);
  file[4] = std::string(254, 'a') + smile + "b";
  file[5] = std::string(253, 'a') + smile + "b";
  file[6] = "\t  both sides  ";
  ASSERT_EQ(Read(variables, file, 17.06), kSetupReadEnd);
  EXPECT_EQ(StringVariables_Get(1), std::u16string(254, u'a'));
  EXPECT_EQ(StringVariables_Get(2), std::u16string(253, u'a') + Utf8ToUtf16(smile));
  EXPECT_EQ(StringVariables_Get(3), u"both sides");

  std::vector<std::string> old = Lines(variables);
  old[3] = "String Variable Values:  " + std::string(254, 'c') + smile + ",next";
  old.erase(old.begin() + 4, old.begin() + 24);
  ASSERT_EQ(Read(variables, old, 14.30), kSetupReadEnd);
  EXPECT_EQ(StringVariables_Get(1), std::u16string(254, u'c'));
  EXPECT_EQ(StringVariables_Get(2), u"next");

  KeepFolders(1);
  const SetupLines snap = SetupLines_SnapToFolders();
  file = Lines(snap);
  const size_t flag = static_cast<size_t>(Find(file, kKeepFolders));
  file[flag + 2] = std::string(1022, 'i') + "\xc3\xbc" + "x";  // the ü would end at byte 1024
  file[flag + 9] = std::string(1022, 'd') + smile + "x";
  ASSERT_EQ(Read(snap, file, 17.06), kSetupReadEnd);
  EXPECT_EQ(App_Folders().images, std::string(1022, 'i'));
  EXPECT_EQ(App_Folders().overlayDrawingsW, std::u16string(1022, u'd'));
}

// The twelve folders and their empty line exist only while the keep-folders
// flag is 1: the one set when writing, the one just read when reading.
TEST_F(VariablesFoldersBindings, FolderLinesFollowTheKeepFoldersFlag) {
  KeepFolders(0);
  const SetupLines lines = SetupLines_SnapToFolders();
  std::vector<std::string> off = Lines(lines);
  const size_t flag = static_cast<size_t>(Find(off, kKeepFolders));
  EXPECT_EQ(off[flag], kKeepFolders + " 0");
  EXPECT_EQ(off[flag + 1], "");
  EXPECT_EQ(off[flag + 2], kAutoUnits + " 1");

  // Reading 1 where the file held folders before.
  KeepFolders(1);
  std::vector<std::string> on = Lines(lines);
  ASSERT_EQ(on.size(), off.size() + 13);
  const FolderPaths before = App_Folders();
  on[flag + 2] = "/elsewhere/images";
  KeepFolders(0);
  ASSERT_EQ(Read(lines, on, 17.06), kSetupReadEnd);
  EXPECT_EQ(GeneralPreferences_Get().includeDirectories, 1);
  EXPECT_EQ(App_Folders().images, "/elsewhere/images");

  // Reading 0: the next line is the CAD-units one, the folders stay.
  App_Folders() = before;
  off[flag + 2] = kAutoUnits + " 0";
  std::string next;
  ASSERT_EQ(Read(lines, off, 17.06, nullptr, &next), kSetupReadEnd);
  EXPECT_EQ(GeneralPreferences_Get().includeDirectories, 0);
  EXPECT_EQ(DXFOverlay_GetOverlaySettings().autoUnitChange, 0);
  EXPECT_EQ(App_Folders().images, before.images);
  EXPECT_EQ(next, "");  // every line was taken

  // The Motion Toolbox folder starts as the Setups folder.
  ASSERT_EQ(App_InitFoldersFrom(nullptr, "/qn"), 1);
  EXPECT_EQ(App_Folders().motionToolbox, App_Folders().setups);
}

// Marker #2's edge magnitude carries marker 1's label: the lines are told
// apart by their order.
TEST_F(VariablesFoldersBindings, MarkerEdgeMagnitudesGoByOrder) {
  const SetupLines lines = SetupLines_SnapToFolders();
  std::vector<std::string> file = Lines(lines);
  file[static_cast<size_t>(Find(file, kEdgeMagnitude, 0))] = kEdgeMagnitude + " 15.5";
  file[static_cast<size_t>(Find(file, kEdgeMagnitude, 1))] = kEdgeMagnitude + " 64.25";
  ASSERT_EQ(Read(lines, file, 17.06), kSetupReadEnd);
  EXPECT_EQ(Measure_Settings().marker1MinimumEdgeMagnitude, 15.5f);
  EXPECT_EQ(Measure_Settings().marker2MinimumEdgeMagnitude, 64.25f);
}

// Start-up reads the start-up setup, then clears the variables unless
// carry-over keeps them: a file's variables act through File > Setup > Open
// or the carry-over setup only.
TEST_F(VariablesFoldersBindings, StartUpWithoutCarryOverClearsTheVariablesTheStartupSetupSet) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("qnvarfold_" + std::to_string(::getpid()));
  fs::remove_all(root);
  ASSERT_EQ(App_InitFoldersFrom(nullptr, root.string()), 1);
  fs::create_directories(App_Folders().setups);
  const std::string startup = (fs::path(App_Folders().setups) / "Startup.set").string();
  Variables_SetNumericalKind(3, 1, 2);
  Variables_SetNumericalVariable(3, 6.5f);
  Variables_SetStringVariableW(3, u"Lot 7");
  ASSERT_EQ(SetupFile_Write(nullptr, startup), 0);
  for (int carryover : {0, 1}) {
    SCOPED_TRACE(carryover);
    DrawingDefaults preferences = GeneralPreferences_Get();
    preferences.carryover = carryover;
    GeneralPreferences_Set(preferences);
    Variables_SetNumericalKind(3, 0, 0);
    Variables_SetNumericalVariable(3, 0);
    Variables_SetStringVariableW(3, u"");
    // Start-up's own order.
    SetupFile_LoadStartup();
    Variables_InitNumerical();
    Variables_InitString();
    float value = 0;
    int real = 0, decimals = 0;
    NumericalVariables_Get(3, &value, &real, &decimals);
    EXPECT_EQ(value, carryover ? 6.5f : 0.0f);
    EXPECT_EQ(real, carryover);
    EXPECT_EQ(StringVariables_Get(3), carryover ? u"Lot 7" : u"");
  }
  fs::remove_all(root);
}

// ---- the buttons in the main window ---------------------------------------

plat::LResult ButtonsMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  return plat::DefWindowProc(w, m, wp, lp);
}

class ShortcutButtonLines : public VariablesFoldersBindings {
 protected:
  static void SetUpTestSuite() {
    plat::InitWindowing();
    UiText_LoadDefaults();
    plat::WindowClass cls;
    cls.name = "ShortcutButtonLinesMain";
    cls.proc = &ButtonsMainProc;
    plat::RegisterClass(cls);
  }
  void SetUp() override {
    DesktopGeometry desktop;
    desktop.desktop = plat::Rect{0, 0, 1280, 1024};
    desktop.maximisedWidth = 1280;
    desktop.maximisedHeight = 1024;
    App_SetDesktopGeometry(desktop);
    main = plat::CreateWindowEx(0, "ShortcutButtonLinesMain", "main", plat::kWsOverlapped, 0, 0, 1280, 1000, nullptr,
                                0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    App_ComputeButtonMetrics();
    UiCustomisation_Settings().chosenButtons = {kButtonOpenAllDataGroups, kButtonIoMonitoring};
    App_CreateButtonColumn(main);
  }
  void TearDown() override {
    App_DestroyAllButtons();
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
  }
  plat::Window* main = nullptr;
};

// A file of 11.50 holds four button lines: the other two flags keep their
// values, the blank line is read next, and the buttons are recreated from
// the flags all the same.
TEST_F(ShortcutButtonLines, AreRecreatedAfterTheLastButtonLineTheFileHolds) {
  ASSERT_NE(App_GetButton(kButtonIoMonitoring), nullptr);
  ASSERT_EQ(App_GetButton(kButtonMeasurementToolbox), nullptr);
  const SetupLines lines = SetupLines_SnapToFolders();
  std::vector<std::string> file = Lines(lines);
  file[static_cast<size_t>(Find(file, "Display measurement toolbox button"))] =
      "Display measurement toolbox button in main window:  1";
  file[static_cast<size_t>(Find(file, "Image capture settings - delay for first image"))] =
      "Image capture settings - delay for first image in video stream (ms):  321";
  const int settings = Find(file, "Display settings toolbox button");
  file.erase(file.begin() + settings + 1, file.begin() + settings + 3);  // not yet in 11.50
  ASSERT_EQ(file[static_cast<size_t>(settings) + 1], "");
  std::string next;
  EXPECT_EQ(Read(lines, file, 11.50, nullptr, &next), kSetupReadEnd);
  EXPECT_EQ(next, "");
  EXPECT_EQ(Acquisition_CaptureSettings().firstImageDelayMs, 321);
  EXPECT_NE(App_GetButton(kButtonMeasurementToolbox), nullptr);
  EXPECT_NE(App_GetButton(kButtonIoMonitoring), nullptr);
  EXPECT_EQ(UiCustomisation_Settings().chosenButtons,
            (std::set<unsigned>{kButtonMeasurementToolbox, kButtonOpenAllDataGroups, kButtonIoMonitoring}));

  // A file that turns them off takes the buttons away.
  file = Lines(lines);
  for (const char* start : {"Display measurement toolbox button", "Display data groups button",
                            "Display I/O Monitoring button"}) {
    std::string& line = file[static_cast<size_t>(Find(file, start))];
    line.back() = '0';
  }
  ASSERT_EQ(Read(lines, file, 17.06), kSetupReadEnd);
  EXPECT_EQ(App_GetButton(kButtonMeasurementToolbox), nullptr);
  EXPECT_EQ(App_GetButton(kButtonIoMonitoring), nullptr);
  EXPECT_TRUE(UiCustomisation_Settings().chosenButtons.empty());
}

}  // namespace
}  // namespace app
