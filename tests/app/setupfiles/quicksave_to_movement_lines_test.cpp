// The held lines from the quick-save naming to the axis movement conditions:
// their exact text, the round trip of other values, the gates and the runs
// that only newer files carry, lists, conditions and the remembered folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/setupfiles/cad_owners.h"
#include "app/setupfiles/crlf_lines.h"
#include "app/setupfiles/variables_folders_owners.h"
#include "app/setupfiles/filters_display_owners.h"
#include "app/setupfiles/motion_owners.h"
#include "drawing/settings.h"
#include "common/folders.h"
#include "setupfiles/line_table.h"

namespace app {
namespace {

using Segment = std::function<SetupLines()>;

// Runs the lines through a fresh SetupWriter and returns its bytes. The tests look at settings
// through this text, so a value counts as kept or changed when its written line says so.
std::string Write(const SetupLines& lines) {
  SetupWriter out;
  SetupFile_WriteLines(lines, out);
  return out.Bytes();
}

// The version goes in through the context rather than the bytes, so one text can be read as a file
// of different releases. The result tells how reading stopped: at the end, at a version gate or on
// a missing line.
SetupReadResult Read(const SetupLines& lines, const std::string& bytes, double version, bool* atEnd = nullptr) {
  SetupReader in(bytes, SetupReadContext{version, nullptr, "job.set"});
  const SetupReadResult result = SetupFile_ReadLines(lines, in);
  // A result of kSetupReadEnd alone would not show bytes left over behind the last line, so
  // callers that care ask for this too.
  if (atEnd) *atEnd = in.AtEnd();
  return result;
}


// Puts CR LF behind each line, the last one included. Replace and AsWrittenBy split a text and
// join it again, so the byte comparisons below hold only if SplitCrLfLines followed by Join gives
// unedited lines back unchanged.
std::string Join(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Replaces the `nth` (0-based) line that begins with `start` by `line`.
std::string Replace(const std::string& bytes, const std::string& start, const std::string& line, int nth = 0) {
  std::vector<std::string> lines = SplitCrLfLines(bytes);
  for (std::string& l : lines) {
    // rfind with position 0 tests the prefix alone. The countdown runs only on matching lines
    // because && stops early: with nth 2 the matches see 2, 1 and 0, and the third is replaced. An
    // empty start matches each line, which makes nth a plain line index.
    if (l.rfind(start, 0) == 0 && nth-- == 0) {
      l = line;
      return Join(lines);
    }
  }
  // ADD_FAILURE marks the test as failed without leaving it, which also works in a function that
  // returns a value. The caller goes on with the unedited text.
  ADD_FAILURE() << "no line " << start;
  return bytes;
}

// The lines as a file of `version` holds them: without the lines later
// releases inserted, the string variables still on their label line.
std::string AsWrittenBy(const std::string& bytes, double version) {
  const struct {
    // The highest version that still lacks the line: a file of exactly this version does not have
    // it.
    double since;
    const char* start;
  } inserted[] = {
      {11.625, "Display data groups button in main window: "},
      {13.845, "Display I/O Monitoring button in main window: "},
      {13.435, "CAD Auto Pass/Fail - Display edges: "},
      {14.795, "CAD Auto-Align - Translation acceleration: "},
      {14.795, "CAD Auto-Align - Rotation acceleration: "},
  };
  std::vector<std::string> lines = SplitCrLfLines(bytes);
  for (const auto& line : inserted) {
    // Lines the version already knows stay. For 13.40 the data-group button stays (11.625), while
    // the I/O button (13.845), the display edges (13.435) and both acceleration lines (14.795) are
    // dropped.
    if (version > line.since) continue;
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.rfind(line.start, 0) == 0; });
    // A segment holds only some of these lines, so one that is not found is no error.
    if (at != lines.end()) lines.erase(at);
  }
  // Looked up after the loop because erasing from the vector invalidates earlier iterators. The
  // whole line must match, including its two trailing blanks.
  const auto strings = std::find(lines.begin(), lines.end(), "String Variable Values:  ");
  // Drops the 20 lines behind the label, one per string variable, and leaves the empty line that
  // closes the block. At least 20 lines must follow the label or the range runs past the end. Any
  // text set in those lines is lost, so this suits cases that leave the strings empty.
  if (version <= 14.335 && strings != lines.end()) lines.erase(strings + 1, strings + 21);
  return Join(lines);
}

// Compares whole lines, so an expected value of 1 is not satisfied by a line ending in 10, as a
// substring search would be.
bool HasLine(const std::string& bytes, const std::string& line) {
  for (const std::string& l : SplitCrLfLines(bytes))
    if (l == line) return true;
  return false;
}

// The piece carries its own separator, so a list built from "0 " ends with a blank, just as the
// writer leaves one behind the last number.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// Runs of consecutive lines the other segments must write as they stand.
TEST(SetupLinesHeld, WritesListsConstantsAndOddLabelsAsTheyStand) {
  const setuptest::MotionOwnersAtDefaults motion;
  const setuptest::CadOwners cad;
  // The auto pass/fail lines write the settings' own values.
  APF_SetSettings(APFSettings{});
  std::vector<std::string> variablesRun = {"Numerical Variable Types:  " + Repeat("0 ", 20),
                                           "Numerical Variable Significant Digits:  " + Repeat("0 ", 20),
                                           "Numerical Variable Values:  " + Repeat("0.0000000000000 ", 20),
                                           "String Variable Values:  "};
  // 20 empty string variables plus the empty line that closes the block make 21.
  variablesRun.insert(variablesRun.end(), 21, "");
  // This line pins the number of empty lines: with one more or one fewer in the file the run no
  // longer matches.
  variablesRun.push_back("Enable CAD Auto Pass/Fail:  1");
  struct Case {
    const char* name;
    Segment segment;
    // Must appear in the segment's text as consecutive whole lines, so the order and the empty
    // lines between them are checked as well.
    std::vector<std::string> run;
  } cases[] = {
      {"axis order: label, two blanks, 20 numbers each with a blank", SetupLines_LiveVideoToPassFailText,
       {"Motion control axis sequence:  0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 ", ""}},
      {"misspelled label", SetupLines_LiveVideoToPassFailText,
       {"DXF live image overlay - display mirorred data:  0", ""}},
      {"empty path: the label and one more blank", SetupLines_LiveVideoToPassFailText,
       {"Live image overlay - image overlay filepath:  ", "Live image overlay - image overlay transparency:  0.500000"}},
      {"pass/fail colours and the font's face name", SetupLines_LiveVideoToPassFailText,
       {"CAD Auto Pass/Fail - PASS color (r, g, b):  41 205 50", "CAD Auto Pass/Fail - FAIL color (r, g, b):  255 0 0",
        "CAD Auto Pass/Fail - Text (logFont) lfHeight:  16"}},
      {"last lines", SetupLines_LiveVideoToPassFailText, {"CAD Auto Pass/Fail - Text (logFont) lfFaceName:  System", ""}},
      {"variables: 20 string lines, then the empty line", SetupLines_VariablesToMarkers, variablesRun},
      {"search range factor and search line", SetupLines_VariablesToMarkers,
       {"CAD Auto Pass/Fail - Display edges:  0", "CAD Auto Pass/Fail - Search range factor:  2.0000000000",
        "CAD Auto Pass/Fail - Search Line color (r, g, b):  0 192 192"}},
      {"stage lock is always 0", SetupLines_SnapToFolders,
       {"DXF Overlay Toolbox - Enable Stage Lock functionality:  0", "", "Snap mode:  0", "Snap radius (pixels):  5"}},
      {"buttons", SetupLines_SnapToFolders,
       {"Display settings toolbox button in main window:  0", "Display data groups button in main window:  0",
        "Display I/O Monitoring button in main window:  0", ""}},
      {"conditions: all 20 whatever the count", SetupLines_FiltersToMovementConditions,
       {"Motion control | axis motion conditions - Number of conditions:  0", "", "0 0 0.0000000000 0.0000000000"}},
      {"auto-align", SetupLines_FiltersToMovementConditions,
       {"CAD Auto-Align - Maximum number of iterations:  30",
        "CAD Auto-Align - Translation convergence criterion (in pixels):  0.0099999998",
        "CAD Auto-Align - Rotation convergence criterion (in radians):  0.0001745330",
        "CAD Auto-Align - Translation acceleration:  1.0000000000",
        "CAD Auto-Align - Rotation acceleration:  1.0000000000", ""}},
      {"end", SetupLines_FiltersToMovementConditions,
       {"Live image DXF overlay | CAD Navigation | Click-to-move flag:  0", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> lines = SplitCrLfLines(Write(c.segment()));
    bool found = false;
    // Slides the run over the text until it fits. Adding the run's size to i, rather than
    // subtracting it from the line count, avoids unsigned wraparound when the run is longer than
    // the text, and keeps std::equal inside the lines.
    for (size_t i = 0; !found && i + c.run.size() <= lines.size(); ++i)
      found = std::equal(c.run.begin(), c.run.end(), lines.begin() + static_cast<long>(i));
    EXPECT_TRUE(found);
  }
  const std::vector<std::string> conditions = SplitCrLfLines(Write(SetupLines_FiltersToMovementConditions()));
  // The number of conditions is 0 here, yet 20 condition lines are written: the count does not
  // limit the list.
  EXPECT_EQ(std::count(conditions.begin(), conditions.end(), "0 0 0.0000000000 0.0000000000"), 20);
  EXPECT_EQ(conditions.back(), "");
}

// One edited line of a setup text, applied by Replace; start, line and nth are its arguments.
struct Change {
  std::string start;  // the line that begins so
  std::string line;   // becomes this
  // 0-based among the lines that match when the change is applied, so earlier changes in a list
  // can shift it.
  int nth = 0;
};

// Applies the changes in order, each to the result of the one before. For the conditions,
// replacing match 2 leaves 19 lines that still begin with "0 0 0.0000000000", so the last
// condition is then match 18 and no longer 19.
std::string Apply(std::string bytes, const std::vector<Change>& changes) {
  for (const Change& c : changes) bytes = Replace(bytes, c.start, c.line, c.nth);
  return bytes;
}

// Other values in every kind of line come back byte for byte, and reading
// takes exactly the lines the writer wrote.
TEST(SetupLinesHeld, OtherValuesComeBackByteForByte) {
  const setuptest::MotionOwnersAtDefaults motion;
  const setuptest::CadOwners cad;
  const VariablesFoldersOwners kept;
  struct Case {
    const char* name;
    Segment segment;
    // Some labels occur more than once in a segment: the snap case uses nth 1 to reach the second
    // minimum edge magnitude line, and the variables case picks string lines by plain index with
    // an empty start.
    std::vector<Change> changes;
  } cases[] = {
      {"variables to markers", SetupLines_VariablesToMarkers,
       {{"Numerical Variable Types: ", "Numerical Variable Types:  1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 1 "},
        {"Numerical Variable Values: ", "Numerical Variable Values:  " + Repeat("0.0000000000000 ", 19) + "2.5000000000000 "},
        {"", "inner  blanks kept", 4},  // line 4: string variable 1
        {"", "Zweite Variable", 5},
        {"CAD Auto Pass/Fail - Display edges: ", "CAD Auto Pass/Fail - Display edges:  1"},
        {"CAD Auto Pass/Fail - Number (logFont) lfFaceName: ", "CAD Auto Pass/Fail - Number (logFont) lfFaceName:  Courier New"},
        {"Settings | Measurement Mode - Primary Measurement: ", "Settings | Measurement Mode - Primary Measurement:  0"}}},
      {"snap to folders", SetupLines_SnapToFolders,
       {{"Snap radius (pixels): ", "Snap radius (pixels):  9"},
        {"Display I/O Monitoring button", "Display I/O Monitoring button in main window:  1"},
        {"Settings | Measurement Mode - Marker 1 Minimum Edge Magnitude: ",
         "Settings | Measurement Mode - Marker 1 Minimum Edge Magnitude:  12.500000000000000000000000000000", 1},
        {"Image capture settings - Live video image refresh period",
         "Image capture settings - Live video image refresh period (in seconds):  0.2500000000"},
        {"Entities snap radius: ", "Entities snap radius:  7"}}},
      {"filters to movement conditions", SetupLines_FiltersToMovementConditions,
       {{"Settings | Image Capture Settings - Image sharpening coefficient: ",
         "Settings | Image Capture Settings - Image sharpening coefficient:  0.750"},
        {"DXF user-specified center", "DXF user-specified center of rotation marker color (r, g, b):  10 20 30"},
        {"CAD Auto-Align - Rotation acceleration: ", "CAD Auto-Align - Rotation acceleration:  2.5000000000"},
        {"Motion control | axis motion conditions - Number of conditions: ",
         "Motion control | axis motion conditions - Number of conditions:  3"},
        {"0 0 0.0000000000", "2 1 -0.0010000000 0.0250000004", 2},
        {"0 0 0.0000000000", "19 18 1.5000000000 2.0000000000", 18},  // the last of those left
        {"Live image DXF overlay | CAD Navigation | Click-to-move flag: ",
         "Live image DXF overlay | CAD Navigation | Click-to-move flag:  1"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built inside the loop, so each case gets a new one that lives until its last Write.
    const setuptest::FiltersDisplayOwners owners;
    const std::string edited = Apply(Write(c.segment()), c.changes);
    const SetupLines lines = c.segment();
    bool atEnd = false;
    // 17.06 lies above each version in the AsWrittenBy table, so the text is read complete, with
    // no inserted line taken out.
    EXPECT_EQ(Read(lines, edited, 17.06, &atEnd), kSetupReadEnd);
    EXPECT_TRUE(atEnd);
    // Comparing the whole text also catches a changed value that spills into a neighbouring line
    // or one that was left unedited.
    EXPECT_EQ(Write(lines), edited);
  }
}

// Values read are typed as their fields: bytes keep their low 8 bits, texts
// are cut to their buffers, a string variable loses its outer blanks only in
// the file.
TEST(SetupLinesHeld, ValuesAreBoundedAsTheirFields) {
  const setuptest::MotionOwnersAtDefaults motion;
  const setuptest::CadOwners cad;
  const VariablesFoldersOwners kept;
  const SetupLines lines = SetupLines_QuickSaveToAnnotation();
  // Longer than the face name can hold: a LOGFONT name has room for 32 characters with its
  // terminator, so 31 of these 40 should remain.
  const std::string face40(40, 'F');
  std::string edited = Apply(Write(lines), {
      {"Annotation Preferences - Text (logFont) lfItalic: ", "Annotation Preferences - Text (logFont) lfItalic:  257"},
      {"Annotation Preferences - Text (logFont) lfPitchAndFamily: ", "Annotation Preferences - Text (logFont) lfPitchAndFamily: -1"},
      {"Annotation Preferences - Text (logFont) lfWeight: ", "Annotation Preferences - Text (logFont) lfWeight:  700"},
      {"Annotation Preferences - Text (logFont) lfFaceName: ", "Annotation Preferences - Text (logFont) lfFaceName:  " + face40},
      {"Annotation Preferences - Text Color", "Annotation Preferences - Text Color (r, g, b):  300 -1 20"},
      {"Extended Quick Save - Filename label 1: ", "Extended Quick Save - Filename label 1:   Name  "},
  });
  // Reading must have reached the end, otherwise the lines checked below could still show their
  // old values; hence ASSERT and not EXPECT.
  ASSERT_EQ(Read(lines, edited, 17.06), kSetupReadEnd);
  const std::string written = Write(lines);
  // 257 is 256 + 1, and the low 8 bits leave 1.
  EXPECT_TRUE(HasLine(written, "Annotation Preferences - Text (logFont) lfItalic:  1"));
  // -1 has all of its low 8 bits set, which reads as 255 unsigned. The edited line also had one
  // blank before the number instead of two, and the number is still found.
  EXPECT_TRUE(HasLine(written, "Annotation Preferences - Text (logFont) lfPitchAndFamily:  255"));
  // The weight is wider than a byte: cut to 8 bits, 700 would come back as 188.
  EXPECT_TRUE(HasLine(written, "Annotation Preferences - Text (logFont) lfWeight:  700"));
  EXPECT_TRUE(HasLine(written, "Annotation Preferences - Text (logFont) lfFaceName:  " + face40.substr(0, 31)));
  // Each colour part is cut on its own rather than clamped: 300 - 256 gives 44, -1 gives 255, and
  // 20 fits as it is.
  EXPECT_TRUE(HasLine(written, "Annotation Preferences - Text Color (r, g, b):  44 255 20"));
  EXPECT_TRUE(HasLine(written, "Extended Quick Save - Filename label 1:  Name"));

  const SetupLines variables = SetupLines_VariablesToMarkers();
  const std::string longText(300, 'v');
  edited = Apply(Write(variables), {{"", "\t  both sides  ", 4}, {"", longText, 5}});
  ASSERT_EQ(Read(variables, edited, 17.06), kSetupReadEnd);
  const std::vector<std::string> out = SplitCrLfLines(Write(variables));
  EXPECT_EQ(out[4], "both sides");
  // 255 of the 300 characters survive.
  EXPECT_EQ(out[5], longText.substr(0, 255));
}

// Each gate ends reading for a file of its version and lets a newer one go
// on; lines behind the gate keep their values.
TEST(SetupLinesHeld, GatesEndReadingAtTheirVersion) {
  const setuptest::MotionOwnersAtDefaults motion;
  const setuptest::CadOwners cad;
  const VariablesFoldersOwners kept;
  // Each case edits up to two lines of the file, one in front of the gate and one behind it, and
  // expects the first alone to arrive.
  struct Case {
    const char* name;
    Segment segment;
    double version;
    SetupReadResult result;
    Change read;  // applied from the file
    Change kept;  // behind the gate: keeps its value
  } cases[] = {
      {"7.315 reads no variable", SetupLines_VariablesToMarkers, 7.315, kSetupReadGate,
       {"", ""},
       {"Numerical Variable Types: ", "Numerical Variable Types:  " + Repeat("1 ", 20)}},
      {"7.39 ends after the pass/fail switch", SetupLines_VariablesToMarkers, 7.39, kSetupReadGate,
       {"Enable CAD Auto Pass/Fail: ", "Enable CAD Auto Pass/Fail:  0"},
       {"CAD Auto Pass/Fail - Display deviation", "CAD Auto Pass/Fail - Display deviation from nominal:  0"}},
      {"7.43 ends before the stage-lock line", SetupLines_SnapToFolders, 7.43, kSetupReadGate,
       {"", ""},
       {"Snap mode: ", "Snap mode:  1"}},
      {"7.44 passes the four-decimal gate, to the next", SetupLines_SnapToFolders, 7.44, kSetupReadGate,
       {"", ""},
       {"Snap mode: ", "Snap mode:  1"}},
      {"7.50 reads the snap lines", SetupLines_SnapToFolders, 7.50, kSetupReadGate,
       {"Snap mode: ", "Snap mode:  1"},
       {"Control sections snap mode: ", "Control sections snap mode:  0"}},
      {"7.965 reads nothing of the filters", SetupLines_FiltersToMovementConditions, 7.965, kSetupReadGate,
       {"", ""},
       {"Settings | Measurement Mode - Send to Data Group: ", "Settings | Measurement Mode - Send to Data Group:  1"}},
      {"9.10 reads the conditions and the navigator flag", SetupLines_FiltersToMovementConditions, 9.10, kSetupReadGate,
       {"0 0 0.0000000000", "1 2 0.5000000000 0.7500000000", 19},
       {"Coordinate Toolbox - File Type: ", "Coordinate Toolbox - File Type:  1"}},
      {"9.26 reads to the end", SetupLines_FiltersToMovementConditions, 9.26, kSetupReadEnd,
       {"Live image DXF overlay | CAD Navigation | Click-to-move flag: ",
        "Live image DXF overlay | CAD Navigation | Click-to-move flag:  1"},
       {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const setuptest::FiltersDisplayOwners owners;
    const std::string defaults = Write(c.segment());
    std::string edited = defaults;
    std::string expected = defaults;
    if (!c.read.start.empty()) {
      edited = Replace(edited, c.read.start, c.read.line, c.read.nth);
      expected = Replace(expected, c.read.start, c.read.line, c.read.nth);
    }
    // Goes into the file but not into the expected text: if reading ran past the gate, this value
    // would turn up in what is written and the comparison would fail.
    if (!c.kept.start.empty()) edited = Replace(edited, c.kept.start, c.kept.line, c.kept.nth);
    const SetupLines lines = c.segment();
    EXPECT_EQ(Read(lines, AsWrittenBy(edited, c.version), c.version), c.result);
    // Writing does not depend on the version read, so the expected text is the full one, including
    // lines that AsWrittenBy took out of the file.
    EXPECT_EQ(Write(lines), expected);
  }
}

// Each segment begins at its gate (the first one excepted): a file of that
// version needs none of its lines, a newer one needs them all.
TEST(SetupLinesHeld, EachSegmentStartsBehindItsGate) {
  const setuptest::MotionOwnersAtDefaults motion;
  const setuptest::CadOwners cad;
  const VariablesFoldersOwners kept;
  struct Case {
    const char* name;
    Segment segment;
    double gate;
  } cases[] = {
      {"live video", SetupLines_LiveVideoToPassFailText, 6.545},
      {"variables", SetupLines_VariablesToMarkers, 7.315},
      {"snap", SetupLines_SnapToFolders, 7.4315},
      {"filters", SetupLines_FiltersToMovementConditions, 7.965},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With no bytes at all, the result shows which check comes first: at the gate's own version
    // reading stops before it asks for a line.
    EXPECT_EQ(Read(c.segment(), "", c.gate), kSetupReadGate);
    // Just above the gate the first line is required, and the empty file lacks it. Together both
    // checks place the limit between the gate and 0.0001 above it, with the gate's version on the
    // closed side.
    EXPECT_EQ(Read(c.segment(), "", c.gate + 0.0001), kSetupReadMissing);
  }
  // This segment has no gate at its start, so even version 2.0 goes straight to the first line and
  // finds it missing.
  EXPECT_EQ(Read(SetupLines_QuickSaveToAnnotation(), "", 2.0), kSetupReadMissing);

  // The stage-lock line is read and ignored: it is written as 0 whatever it held.
  const SetupLines snap = SetupLines_SnapToFolders();
  const std::string defaults = Write(snap);
  EXPECT_EQ(Read(snap,
                 Replace(defaults, "DXF Overlay Toolbox - Enable Stage Lock functionality: ",
                         "DXF Overlay Toolbox - Enable Stage Lock functionality:  1"),
                 17.06),
            kSetupReadEnd);
  // The 1 was accepted without an error, but the text equals the defaults again, so no other line
  // moved either.
  EXPECT_EQ(Write(snap), defaults);
}

// Lines a later release inserted: an older file lacks them and reading goes
// on behind them, the settings keeping their values.
TEST(SetupLinesHeld, OlderFilesLackInsertedLines) {
  const setuptest::MotionOwnersAtDefaults motion;
  const setuptest::CadOwners cad;
  const VariablesFoldersOwners kept;
  struct Case {
    const char* name;
    Segment segment;
    double version;
    // Label starts that must not occur anywhere in the older text, which checks the helper's work
    // before the reader's.
    std::vector<std::string> absent;  // lines the older file lacks
    Change after;                     // a line behind them, read all the same
  } cases[] = {
      {"13.40 has no display-edges line", SetupLines_VariablesToMarkers, 13.40,
       {"CAD Auto Pass/Fail - Display edges: "},
       {"CAD Auto Pass/Fail - Search range factor: ", "CAD Auto Pass/Fail - Search range factor:  3.0000000000"}},
      {"11.50 has neither the data-group nor the I/O button", SetupLines_SnapToFolders, 11.50,
       {"Display data groups button", "Display I/O Monitoring button"},
       {"DXF Overlay Toolbox File Load Delay: ", "DXF Overlay Toolbox File Load Delay:  20"}},
      {"12.00 has the data-group button only", SetupLines_SnapToFolders, 12.00,
       {"Display I/O Monitoring button"},
       {"Display data groups button", "Display data groups button in main window:  1"}},
      {"14.70 has no acceleration lines", SetupLines_FiltersToMovementConditions, 14.70,
       {"CAD Auto-Align - Translation acceleration: ", "CAD Auto-Align - Rotation acceleration: "},
       {"Motion Control settings - apply conditions", "Motion Control settings - apply conditions for axis movement:  1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const setuptest::FiltersDisplayOwners owners;
    const std::string defaults = Write(c.segment());
    // The edit comes before the removal, so nth counts in the full text, the same way as in the
    // expected text below.
    const std::string old = AsWrittenBy(Replace(defaults, c.after.start, c.after.line, c.after.nth), c.version);
    // If AsWrittenBy missed a line, say because its label differed, the case would read a newer
    // file than it claims; this catches that.
    for (const std::string& line : c.absent) EXPECT_EQ(old.find(line), std::string::npos) << line;
    const SetupLines lines = c.segment();
    bool atEnd = false;
    // Reaching both the end result and the end of the bytes shows that reading stayed in step
    // although the inserted lines were absent.
    EXPECT_EQ(Read(lines, old, c.version, &atEnd), kSetupReadEnd);
    EXPECT_TRUE(atEnd);
    // Compared with the full text: the lines the file lacked are written again, with the values
    // they had before reading.
    EXPECT_EQ(Write(lines), Replace(defaults, c.after.start, c.after.line, c.after.nth));
  }
}

// Covers lists with fewer numbers than fields, where the fields left out keep their values, and a
// file that stops in the middle of a segment, where reading fails but what was already read stays.
TEST(SetupLinesHeld, ShortListsKeepTheirOtherEntriesAndCutFilesFail) {
  const setuptest::MotionOwnersAtDefaults motion;
  const setuptest::CadOwners cad;
  const SetupLines lines = SetupLines_FiltersToMovementConditions();
  const std::string defaults = Write(lines);
  std::string edited = Replace(defaults, "0 0 0.0000000000", "4 5 0.1250000000 0.2500000000", 0);
  // This read has to succeed first: it gives the condition the decimals 0.125 and 0.25, which
  // differ from the defaults, so the next check can tell kept values from reset ones.
  ASSERT_EQ(Read(lines, edited, 17.06), kSetupReadEnd);
  // A line of two numbers sets the first two fields only; one without any
  // changes nothing.
  edited = Replace(Write(lines), "4 5 0.1250000000", "7 8", 0);
  ASSERT_EQ(Read(lines, edited, 17.06), kSetupReadEnd);
  // 7 and 8 replace 4 and 5; both decimals come from the previous read.
  EXPECT_TRUE(HasLine(Write(lines), "7 8 0.1250000000 0.2500000000"));

  const SetupLines order = SetupLines_LiveVideoToPassFailText();
  ASSERT_EQ(Read(order, Replace(Write(order), "Motion control axis sequence: ", "Motion control axis sequence:  5 6"), 17.06),
            kSetupReadEnd);
  // Only the first two places change. The rest keep their numbers, so 5 and 6 now occur twice:
  // reading does not enforce that each axis appears once.
  EXPECT_TRUE(HasLine(Write(order),
                      "Motion control axis sequence:  5 6 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 "));

  // Cut inside the conditions: a missing line, the values before applied.
  const SetupLines cut = SetupLines_FiltersToMovementConditions();
  // Starts from the defaults again, without the condition edits made above.
  std::vector<std::string> file = SplitCrLfLines(Replace(defaults, "Motion control | axis motion conditions - Number of conditions: ",
                                                "Motion control | axis motion conditions - Number of conditions:  3"));
  // Index of the count line, used to place the cut. The search text must equal the line just put
  // in, or the index would be the line total and the resize below would lengthen the file.
  const size_t count = static_cast<size_t>(
      std::find(file.begin(), file.end(), "Motion control | axis motion conditions - Number of conditions:  3") -
      file.begin());
  // Keeps the count line, the empty line behind it and 10 conditions: 1 + 1 + 10 = 12.
  file.resize(count + 12);
  // The count says 3 and 10 conditions are there, yet a line is reported missing, because the
  // reader wants all 20 whatever the count.
  EXPECT_EQ(Read(cut, Join(file), 17.06), kSetupReadMissing);
  // A failed read is not rolled back: the count was read before the cut and remains in effect.
  EXPECT_TRUE(HasLine(Write(cut), "Motion control | axis motion conditions - Number of conditions:  3"));
}

}  // namespace
}  // namespace app
