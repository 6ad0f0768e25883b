// The setup file's last runs (CAD pass/fail output to the single-capture
// time-out), walked alone: the bytes a first file holds, round trips, what
// reading bounds, the gates, the I/O block's inserted runs, cut files and the
// relocated ProLink options.
#include <gtest/gtest.h>

#include "apf/apf.h"
#include "apf/cs_analysis.h"
#include "apf/cs_report.h"
#include "apf/entity_setup.h"
#include "drawing/settings.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/setupfiles/cad_owners.h"
#include "app/setupfiles/filters_display_owners.h"
#include "app/setupfiles/motion_owners.h"
#include "acquisition/state.h"
#include "cad/cad_mapping.h"
#include "cad/cad_navigator.h"
#include "cad/dxf_overlay.h"
#include "cad/translation_rotation.h"
#include "common/log.h"
#include "datagroups/prolink.h"
#include "io/io_monitoring.h"
#include "io/output_conditions.h"
#include "measure/measure.h"
#include "motion/five_axis.h"
#include "operatormode/operatormode.h"
#include "platform/messages.h"
#include "platform/testdriver.h"
#include "settings/general_preferences.h"
#include "setupfiles/line_table.h"

namespace app {
namespace {

// Joins the six runs into one table, built once on the first call and shared by every read and
// write here. Because Write and Read walk the same table, a line's index in the written bytes is
// the same from one Write to the next, and the tests below rely on that when they look lines up by
// number.
const SetupLines& Runs() {
  static const SetupLines all = [] {
    SetupLines lines;
    // The order is that of the lines in the file. Reading goes forward line by line, so swapping
    // two runs would change the written bytes and bind the lines of existing files to the wrong
    // settings.
    for (auto segment : {SetupLines_PassFailOutputToRetraction, SetupLines_NavigatorToDisplayOptions,
                         SetupLines_IoMonitoring, SetupLines_ReferencesToProLink, SetupLines_CadPassFailToReport,
                         SetupLines_LineReferencesToEnd}) {
      SetupLines part = segment();
      lines.insert(lines.end(), part.begin(), part.end());
    }
    return lines;
  }();
  return all;
}

// Serializes whatever the owners hold at the moment of the call. The tests read a file into the
// owners and call this to see what arrived, so anything changed between the two shows up in the
// bytes.
std::string Write() {
  SetupWriter writer;
  SetupFile_WriteLines(Runs(), writer);
  return writer.Bytes();
}

// The file's version is a float, as the version line gives it.
SetupReadResult Read(const std::string& bytes, double version = 17.06) {
  // The lines' values go straight into the global owners; the result only tells why reading
  // stopped: kSetupReadEnd after the last line, kSetupReadGate at a version gate,
  // kSetupReadMissing when the file ran out. The default version 17.06 lies above 16.905, the
  // highest gate tested, so a full file reads to its end.
  SetupReadContext context;
  context.version = static_cast<float>(version);
  context.path = "job.set";
  SetupReader reader(bytes, context);
  return SetupFile_ReadLines(Runs(), reader);
}

// Splits at CR LF and drops the line ends. Blank lines stay as empty strings, since the setup file
// holds some by position, and a line end at the very end adds no extra entry. "a\r\n\r\nb" gives
// "a", "", "b".
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find("\r\n", at);
    // A last line without a line end runs to the end of the bytes. The step of 2 below then takes
    // `at` past the size, which ends the loop.
    if (end == std::string::npos) end = bytes.size();
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// Undoes Lines for bytes that end in CR LF. Each line gets a line end, the last one too, so text
// whose last line had none comes back two bytes longer.
std::string Join(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// Index of the `occurrence`-th line (1-based) that begins with `prefix`.
size_t Find(const std::vector<std::string>& lines, const std::string& prefix, int occurrence = 1) {
  // rfind with position 0 can match only at the start of the line, which makes it a begins-with
  // test. The count goes down only on a matching line, because && skips the decrement for the
  // others.
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].rfind(prefix, 0) == 0 && --occurrence == 0) return i;
  ADD_FAILURE() << "no line " << prefix;
  return 0;
}

// One replacement in a file's text: the line is found by its prefix, and then the whole line is
// replaced, label included. A replacement may therefore leave out the colon or the label to
// imitate a damaged line.
struct Edit {
  std::string prefix;
  std::string line;  // the whole new line
  int occurrence = 1;
};

// Edits are applied in order, and each search sees the lines as the earlier edits left them.
// Replacements that keep their label still count as occurrences, so edits 1 and 3 of a repeated
// label hit its first and third lines. The number of lines does not change.
std::string Edited(const std::string& bytes, const std::vector<Edit>& edits) {
  std::vector<std::string> lines = Lines(bytes);
  for (const Edit& e : edits) lines[Find(lines, e.prefix, e.occurrence)] = e.line;
  return Join(lines);
}

// Gives the whole line, label and spacing included, so callers compare it with label plus value.
// Since only the beginning has to match, a prefix that several labels share finds the first of
// them in the file.
std::string LineOf(const std::string& bytes, const std::string& prefix, int occurrence = 1) {
  std::vector<std::string> lines = Lines(bytes);
  return lines[Find(lines, prefix, occurrence)];
}

// The file as a release of `version` wrote it: without the I/O block's
// runs that later releases inserted.
std::string AsVersion(const std::string& bytes, double version) {
  // Takes lines out of a current file by version. At 13.80 all three runs go; at 13.92 the first
  // run stays and the In-Position and EStop lines go; from 14.09 nothing is removed. The limits
  // must match those of the reader, or the lines after the block would be read into the wrong
  // settings.
  std::vector<std::string> lines = Lines(bytes);
  auto drop = [&](const std::string& prefix) {
    std::erase_if(lines, [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  };
  if (version < 14.085) drop("IO Monitoring/Conditions - EStop");
  if (version < 13.925) drop("IO Monitoring/Conditions - In-Position");
  // This run is cut as a range from its first label to its last. Both Find calls are evaluated
  // before the erase, so the two indexes refer to the same list, and the + 1 takes the last line
  // along, as erase stops short of its end.
  if (version < 13.845)
    lines.erase(lines.begin() + Find(lines, "IO Monitoring/Conditions - Output Conditions Enabled: "),
                lines.begin() + Find(lines, "IO Monitoring/Conditions - Software Status Reply Output Duration: ") + 1);
  return Join(lines);
}

// "%.<decimals>f" of a float field, as the C library writes it.
std::string Fixed(float value, int decimals) {
  // Expected values are formatted from the float itself, because with 20 or 30 decimals the digits
  // show the float's rounding and not the decimal that was typed. The largest float with 5
  // decimals takes 45 characters, well within the buffer.
  char text[128];
  std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  return text;
}

// The settings under test are global, so the fixture resets them before and after each test and
// keeps in `defaults` the bytes that the reset state writes. The tests make their files by editing
// those bytes.
class HeldLines : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::InitWindowing(); }
  void SetUp() override {
    // A message handed to this callback fails the test. A test that expects a message box has to
    // script its answer first, as the ProLink warning test does.
    plat::test::EnableResponder(30000, [](const std::string& m) { ADD_FAILURE() << m; });
    // The reset has to come before `defaults` is taken; otherwise values left by an earlier test
    // would become the baseline of this one.
    Restore();
    defaults = Write();
  }
  void TearDown() override {
    Restore();
    plat::test::DisableResponder();
  }
  // Also called in the middle of tests, between cases, so it must bring back every setting the
  // table writes. When a new line is bound to an owner that is not reset here, its value leaks
  // from one case into the next.
  static void Restore() {
    setuptest::ResetCadOwners();
    // Has to run before restoreAxisLock is set below, because it replaces the whole start-up
    // settings record with a default one and would wipe out the 1.
    setuptest::MotionOwnersToDefaults();
    // Read as the start-up setup of a station that restores its locks.
    MotionControl_StartupSettings().restoreAxisLock = 1;
    APF_SetSettings(APFSettings{});
    setuptest::ResetFiltersDisplayOwners();
    OperatorMode_ClearConfigured();
    // The gate test expects configuredBySetupFile to be 0 after a file that ends before the
    // operator mode line, so a mark left by an earlier file must not outlive this reset.
    OperatorMode_BeginSetupFile();
    // The owners these lines are bound to, as a program that has read no
    // setup file has them.
    Measure_SetDefaultSettings(&Measure_Settings());
    IOMonitoring_Initialize();
    ProLink_SetTransferOptions({});
    ProLink_SetFactors({});
    // The first test looks for this same text in the Database Name line, so the two have to be
    // changed together.
    ProLink_SetDatabaseName("qnZoZuza");
    GeneralPreferences_Set(DrawingDefaults{});
    Log_SetUsageTracking(0);
    // A default-constructed record supplies the start values, so they need not be repeated here.
    // Just the five fields below are put back; the others in the live capture settings stay as
    // they are, and a new line bound to one of them needs its own assignment here.
    const CaptureSettings fresh;
    CaptureSettings& capture = Acquisition_CaptureSettings();
    capture.grayscaleVariable = fresh.grayscaleVariable;
    capture.grayscaleIndex = fresh.grayscaleIndex;
    capture.rotatedCamera = fresh.rotatedCamera;
    capture.allowOutside = fresh.allowOutside.load();
    capture.pixciGrabTimeoutMs = fresh.pixciGrabTimeoutMs.load();
  }
  std::string defaults;
};

TEST_F(HeldLines, AFirstFileHoldsTheOwnersDefaultsInTheLinesForms) {
  const std::vector<std::string> lines = Lines(defaults);
  // The axis lock line has a label, two spaces and 20 flags, each followed by a space, so the line
  // ends in a space. Trimming it would make the comparison fail.
  const std::string zeros20 = std::string("Motion control manual axis lock settings:  ") + [] {
    std::string s;
    for (int i = 0; i < 20; ++i) s += "0 ";
    return s;
  }();
  // Each entry is a whole line, compared byte for byte but looked for anywhere in the file.
  // Spacing is part of the form: some labels are followed by one space, others by two, three or
  // four. Digits follow the stored float too: the float nearest to -99.99 prints as -99.989998
  // with six decimals.
  for (const std::string& expected : std::vector<std::string>{
           "CAD Auto Pass/Fail - Output Overall Pass / Fail Result:  0",
           "Measurement Mode - LASER Profiling Minimum Grayscale Value:  200.00000000000000000000",
           "Motion Control - Apply 5 axis transforms:  1",
           "Motion Control - 5 axis transforms - Chuck offset:    0.00000000000000000000",
           "Customize Data Transfer - Excel - Row string:  R",
           "Customize Data Transfer - Excel - Column string:  C",
           "Field-of-view zero offsets (x):  0.0000000000",
           "Measurement Mode - Marker 2 - Save As Datum Number:  2",
           "Measurement Mode - Marker 1 - Number of Datums:  1",
           "Measurement Mode - Marker 1 - Datums:  1 ",
           "Customize Data Transfer - Excel - Startup Delay:  3000",
           "Live image DXF overlay | CAD Navigation | FOV Line Thickness:  1",
           "Control sections Undefined Control Sections Value:  -99.989998",
           "Measurement Mode - Marker to Marker - User Specified Coordinates X:  0.0",
           "Part Reorientation - RZ Correction Upper Limit:  0.000000",
           "Data File - ProLink - Include Source String:  0",
           "Data File - ProLink - Source User-Specified Text:  ",
           "IO Monitoring/Conditions - Program Ready To Run Channel:  8",
           "IO Monitoring/Conditions - Load Program Timer Interval:  100",
           "IO Monitoring/Conditions - Program Path:  ",
           "IO Monitoring/Conditions - In-Position Axis Positional Error:  0.00000000000000000000",
           "IO Monitoring/Conditions - EStop Enabled Condition Enabled:  0",
           "Measurement Mode - Roll Pin Distance - Radius:  " + Fixed(0.00254f, 30),
           "Data File - ProLink - Configure Text Factors: 0",
           "Data File - ProLink - Database Name: qnZoZuza",
           "Tooth Checker Root Threshold:  0.0000",
           "Image Capture Settings - MORVA Behavior Flag:  1",
           "Measurement Mode - Save Measurement Result As Datum Num: 1",
           "Measurement Mode - Line - Minimum Edge Magnitude: " + Fixed(0.6f, 6),
           "Security - Enable Operator Mode:  0",
           zeros20,
           "APF Entities Cross Section Analysis snap radius:  20",
           "APF Entities Cross Section Analysis Window Position:  0 0",
           "APF Entities Cross Section Analysis Annotation (logFont) lfHeight:  16",
           "APF Entities Cross Section Analysis Annotation (logFont) lfWeight:  700",
           "APF Entities Cross Section Analysis Annotation (logFont) lfPitchAndFamily:  34",
           "APF Entities Cross Section Analysis Annotation (logFont) lfFaceName: System",
           "Measurement Mode - Marker 1 - Lines:  1 ",
           "Misc Measurement Mode - Lines:  1 ",
           "Measurement Mode - Use Projected Point Method for Parallelism/Perpendicularity 0",
           "Measurement Mode - Projected Point Distance 0.000000",
           "Measurement Mode - Threads - Average Minor Diameter Min Tolerance:   " + Fixed(0.001f, 20),
           "Measurement Mode - Threads - Save Center Avg Pitch Diameter Pos as Datum Num:   1",
           "Customize Data Transfer - Excel - Synchronous Output Timeout:  5000",
           "DXF Overlay Toolbox - Settings - Advanced - Decimation:  3.00000",
           "General Preferences - Drawing Accelerations Flag:  1",
       })
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;

  // The first line, the 32 program paths, the factor block, the names.
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "CAD Auto Pass/Fail - Output Overall Pass / Fail Result:  0");
  // The 32 path lines share one label and are told apart only by their order, so a missing one
  // would shift those after it. While all are empty they are identical, and counting them is
  // enough.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "IO Monitoring/Conditions - Program Path:  "), 32);
  size_t factors = Find(lines, "Data File - ProLink - Factors Data:");
  // Find compares just the beginning, so the whole line is checked here to show that nothing
  // follows the label.
  EXPECT_EQ(lines[factors], "Data File - ProLink - Factors Data:");
  // The factors follow their header without labels, five lines each: four texts and one line of
  // numbers. Factor f (from 0) starts at factors + 1 + 5 * f, so the fifteenth takes up factors +
  // 71 to factors + 75, and the blank line checked below comes right after it.
  for (int f = 0; f < 15; ++f)
    EXPECT_EQ(std::vector<std::string>(lines.begin() + factors + 1 + 5 * f, lines.begin() + factors + 6 + 5 * f),
              (std::vector<std::string>{"", "", "", "", "0 1 1 1"}))
        << "factor " << f + 1;
  EXPECT_EQ(lines[factors + 76], "");  // the blank line before the data-group options
  size_t names = Find(lines, "Motion Control - Coordinate System Names: ");
  EXPECT_EQ(lines[names], "Motion Control - Coordinate System Names: ");
  // The names are bare lines without a label. Only their distance from the header says which
  // coordinate system they belong to, which is why they are checked by offset.
  for (int n = 1; n <= 20; ++n) EXPECT_EQ(lines[names + n], "Coordinate System #" + std::to_string(n));

  // The last line ends the file: nothing after its line end.
  const std::string last = "Image capture settings - timeout for single image capture:  0\r\n";
  // Without this check a shorter file would make the unsigned subtraction below wrap around, and
  // substr would throw instead of reporting a plain failure.
  ASSERT_GE(defaults.size(), last.size());
  EXPECT_EQ(defaults.substr(defaults.size() - last.size()), last);
}

// Values other than the defaults in every kind of line: read and written
// again, the bytes are those read.
const std::vector<Edit>& ChangedValues() {
  // Each replacement must already have the exact form the writer gives it, or the byte comparison
  // fails although the value was read correctly. The reals are fractions a float holds exactly,
  // such as 0.25 or 150.5, so their decimals end in zeros. A list's count line and its entries are
  // changed together: 3 datums go with "4 7 9 ", and 0 datums with an empty list.
  static const std::vector<Edit> edits = {
      {"Measurement Mode - LASER Profiling Tool Flag: ", "Measurement Mode - LASER Profiling Tool Flag:  1"},
      {"Measurement Mode - LASER Profiling Minimum Grayscale Value: ",
       "Measurement Mode - LASER Profiling Minimum Grayscale Value:  150.50000000000000000000"},
      {"Customize Data Transfer - Excel - Row string: ", "Customize Data Transfer - Excel - Row string:  Q"},
      {"Field-of-view zero offsets (x): ", "Field-of-view zero offsets (x):  12.5000000000", 2},
      {"Measurement Mode - Marker 1 - Number of Datums: ", "Measurement Mode - Marker 1 - Number of Datums:  3"},
      {"Measurement Mode - Marker 1 - Datums: ", "Measurement Mode - Marker 1 - Datums:  4 7 9 "},
      {"Measurement Mode - Marker 2 - Number of Datums: ", "Measurement Mode - Marker 2 - Number of Datums:  0"},
      {"Measurement Mode - Marker 2 - Datums: ", "Measurement Mode - Marker 2 - Datums:  "},
      {"Motion Control - retracted position: ", "Motion Control - retracted position:    -0.25000000000000000000"},
      {"Live image DXF overlay | CAD Navigation | FOV Line Color: B: ",
       "Live image DXF overlay | CAD Navigation | FOV Line Color: B:  12"},
      {"Measurement Mode - Marker to Marker - User Specified Coordinates X: ",
       "Measurement Mode - Marker to Marker - User Specified Coordinates X:  1.25 mm"},
      {"Part Reorientation - DY Correction Lower Limit: ", "Part Reorientation - DY Correction Lower Limit:  -0.125000"},
      {"IO Monitoring/Conditions - Output Conditions Enabled: ",
       "IO Monitoring/Conditions - Output Conditions Enabled:  1"},
      {"IO Monitoring/Conditions - Program Path: ",
       "IO Monitoring/Conditions - Program Path:  /home/op/Programs/part 7.prg", 3},
      {"IO Monitoring/Conditions - In-Position Axis Machine Coordinates: ",
       "IO Monitoring/Conditions - In-Position Axis Machine Coordinates:  0.25000000000000000000", 7},
      {"IO Monitoring/Conditions - EStop Enabled Channel: ", "IO Monitoring/Conditions - EStop Enabled Channel:  3"},
      {"Measurement Mode - Number of Datums: ", "Measurement Mode - Number of Datums:  2"},
      {"Measurement Mode - Datums: ", "Measurement Mode - Datums:  500 1 "},
      {"Data File - ProLink - Database Name:", "Data File - ProLink - Database Name: Line 3 Gauges"},
      {"Security - Enable Operator Mode: ", "Security - Enable Operator Mode:  1"},
      {"Motion control manual axis lock settings: ",
       "Motion control manual axis lock settings:  1 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 "},
      {"APF Entities Cross Section Report Window Size: ", "APF Entities Cross Section Report Window Size:  640 480"},
      {"APF Entities Cross Section Report Display Pass/Fail Results Option: ",
       "APF Entities Cross Section Report Display Pass/Fail Results Option:  2", 1},
      {"APF Entities Cross Section Report Display Pass/Fail Results Option: ",
       "APF Entities Cross Section Report Display Pass/Fail Results Option:  1", 3},
      {"APF Entities Cross Section Analysis Annotation (logFont) lfItalic: ",
       "APF Entities Cross Section Analysis Annotation (logFont) lfItalic:  1"},
      {"APF Entities Cross Section Analysis Annotation (logFont) lfFaceName:",
       "APF Entities Cross Section Analysis Annotation (logFont) lfFaceName: Courier New"},
      {"Measurement Mode - Marker 1 - Number of Lines: ", "Measurement Mode - Marker 1 - Number of Lines:  2"},
      {"Measurement Mode - Marker 1 - Lines: ", "Measurement Mode - Marker 1 - Lines:  5 6 "},
      {"Misc Measurement Mode - Number of Lines: ", "Misc Measurement Mode - Number of Lines:  4"},
      {"Misc Measurement Mode - Lines: ", "Misc Measurement Mode - Lines:  9 8 7 6 "},
      {"Coordinate System #5", "Fixture B"},
      {"Measurement Mode - Threads - Average Pitch Nominal:  ",
       "Measurement Mode - Threads - Average Pitch Nominal:   0.50000000000000000000"},
      {"Image capture settings - timeout for single image capture: ",
       "Image capture settings - timeout for single image capture:  2500"},
  };
  return edits;
}

// ProLink factor 15: its four texts and four numbers.
std::string WithFactor15(const std::string& bytes) {
  std::vector<std::string> lines = Lines(bytes);
  // The header's index, plus 1 for the header itself, plus the 14 factors of five lines before it:
  // the header's index + 71. These lines have no labels, so they cannot be reached through an Edit
  // and are set by position.
  const size_t first = Find(lines, "Data File - ProLink - Factors Data:") + 1 + 5 * 14;
  lines[first] = "Batch";
  lines[first + 1] = "Weight";
  lines[first + 2] = "A-1";
  lines[first + 3] = "12.5";
  lines[first + 4] = "2 2 3 4";
  return Join(lines);
}

// Checks the round trip twice over: the bytes must come back unchanged, and the values must stand
// in the modules' own records. Bytes alone would not show that a line is bound to the right field,
// since a wrong one could be written back just as faithfully.
TEST_F(HeldLines, ChangedValuesComeBackByteForByte) {
  const std::string file = WithFactor15(Edited(defaults, ChangedValues()));
  // Makes sure that the edits changed something; with an unchanged file the round trip would prove
  // nothing beyond the defaults.
  ASSERT_NE(file, defaults);
  EXPECT_EQ(Read(file), kSetupReadEnd);
  EXPECT_EQ(Write(), file);
  // Operator mode learns that the file carried its line.
  EXPECT_EQ(OperatorMode_IsConfigured(), 1);
  EXPECT_EQ(OperatorMode_State().configuredBySetupFile, 1);
  // The bound lines are in their modules' records.
  const MeasurementSettings& m = Measure_Settings();
  EXPECT_EQ(m.miscNumberOfDatums, 2);
  EXPECT_EQ(m.miscDatums[0], 500);
  EXPECT_EQ(m.miscDatums[1], 1);
  EXPECT_EQ(m.marker1NumberOfLines, 2);
  EXPECT_EQ(m.marker1Lines[1], 6);
  EXPECT_EQ(m.miscLines[3], 6);
  // The Average Pitch lines belong to the sixth entry of the thread results, index 5.
  EXPECT_FLOAT_EQ(m.threadResults[5].nominal, 0.5f);
  const OutputConditionSlots slots = OutputConditions_GetSlots();
  EXPECT_EQ(slots.master, 1);
  // Occurrences count from 1 and the array from 0, so the seventh In-Position coordinate line
  // lands in axisTarget[6]. In the same way the third Program Path line is programPaths[2] below.
  EXPECT_FLOAT_EQ(slots.axisTarget[6], 0.25f);
  EXPECT_EQ(slots.emergencyStop.channel, 3);
  EXPECT_EQ(IOMonitoring_GetSettings().programPaths[2], "/home/op/Programs/part 7.prg");
  EXPECT_EQ(Acquisition_CaptureSettings().pixciGrabTimeoutMs.load(), 2500);
  // Reading the same file again changes nothing.
  EXPECT_EQ(Read(Write()), kSetupReadEnd);
  EXPECT_EQ(Write(), file);
}

// The Translation / Rotation window's position is packed x low, y high; a
// line without numbers keeps it. Its "Output" beep flag is the placement's.
TEST_F(HeldLines, TheTranslationRotationWindowLinesReachTheWindow) {
  const std::string label = "DXF Overlay Translation/Rotation Window Position: ";
  const std::string audible =
      "Live image overlay - DXF Translation Rotation Window - Output Button Audible Confirmation Flag: ";
  EXPECT_EQ(LineOf(defaults, label), label + " 0 0");
  const std::string file = Edited(defaults, {{label, label + " 812 -40"}, {audible, audible + " 1"}});
  EXPECT_EQ(Read(file), kSetupReadEnd);
  // -40 as 32 bits is 0xFFFFFFD8. Written as an unsigned value it fills just the upper half once
  // shifted, and 812 goes into the lower half; a sign-extended y could not disturb x here.
  EXPECT_EQ(DXFOverlay_GetTranslationRotationWindowPos(), (static_cast<std::int64_t>(0xFFFFFFD8u) << 32) | 812);
  EXPECT_EQ(DXFOverlay_GetPlacement().audibleOutput, 1);
  EXPECT_EQ(Write(), file);
  // There is no reset in between, so the window still holds 812 and -40 from the read above.
  // Starting from 0 0, a kept position could not be told from a cleared one.
  EXPECT_EQ(Read(Edited(defaults, {{label, label}})), kSetupReadEnd);
  EXPECT_EQ(LineOf(Write(), label), label + " 812 -40");
}

// The CAD auto pass/fail lines are the settings' own: what a file holds
// reaches the record the overlay draws with, and comes back byte for byte.
TEST_F(HeldLines, TheAutoPassFailLinesFillItsSettings) {
  const std::string file = Edited(defaults, {{"CAD Auto Pass/Fail - Border Width: ", "CAD Auto Pass/Fail - Border Width:  9"},
                                             {"Control sections Undefined Control Sections Value: ",
                                              "Control sections Undefined Control Sections Value:  -1.500000"},
                                             {"CAD Auto Pass/Fail - Dotted Line Granularity: ",
                                              "CAD Auto Pass/Fail - Dotted Line Granularity:  3"}});
  EXPECT_EQ(Read(file), kSetupReadEnd);
  const APFSettings s = APF_GetSettings();
  EXPECT_EQ(s.borderWidth, 9);
  EXPECT_FLOAT_EQ(s.undefinedSectionValue, -1.5f);
  EXPECT_EQ(s.dottedLineGranularity, 3);
  EXPECT_EQ(Write(), file);
}

// The CAD overlay's and the cross-section windows' lines reach their
// owners' settings and come back byte for byte; a face name loses its
// trailing blanks and is cut to 31 bytes on a character boundary.
TEST_F(HeldLines, TheCadAndCrossSectionLinesFillTheirOwners) {
  // Three lines in a row of options carry this same label, so the edits below pick them by
  // occurrence. In file order they are the filter, the found-edges flag and the maximum-deviation
  // flag.
  const std::string report = "APF Entities Cross Section Report Display Pass/Fail Results Option: ";
  const std::string font = "APF Entities Cross Section Analysis Annotation (logFont) ";
  const std::string band = "DXF Overlay Toolbox - Settings - Advanced - ";
  // Again the reals are exact in a float: 0.0039062500 is 1/256 and 2.50000 is two and a half, so
  // they are written back with the digits they were read with.
  const std::string file = Edited(
      defaults,
      {{"CAD Auto-Pass/Fail - Create multiple entities: ", "CAD Auto-Pass/Fail - Create multiple entities:  1"},
       {"Entities enable cross section analysis report options: ",
        "Entities enable cross section analysis report options:  1"},
       {"APF Entities Cross Section Analysis snap radius: ", "APF Entities Cross Section Analysis snap radius:  33"},
       {"APF Entities Cross Section Analysis Window Position: ",
        "APF Entities Cross Section Analysis Window Position:  120 -45"},
       {report, report + " 0", 1},
       {report, report + " 0", 2},
       {report, report + " 1", 3},
       {"APF Entities Cross Section Analysis Snap Only To Fail Option: ",
        "APF Entities Cross Section Analysis Snap Only To Fail Option:  1"},
       {"APF Entities Cross Section Analysis Include Entity Data Option: ",
        "APF Entities Cross Section Analysis Include Entity Data Option:  0"},
       {"APF Entities Cross Section Report Display Magnified Cross Section: ",
        "APF Entities Cross Section Report Display Magnified Cross Section:  0"},
       {"APF Entities Cross Section Report Magnified Region Size: ",
        "APF Entities Cross Section Report Magnified Region Size:  1"},
       {"APF Entities Cross Section Report Window Position: ", "APF Entities Cross Section Report Window Position:  7 8"},
       {"APF Entities Cross Section Report Window Size: ", "APF Entities Cross Section Report Window Size:  900 600"},
       {font + "lfHeight: ", font + "lfHeight:  -24"},
       {font + "lfItalic: ", font + "lfItalic:  1"},
       {font + "lfFaceName:", font + "lfFaceName: Courier New"},
       {"APF Entities Cross Section Analysis Analyze Only Found Edges: ",
        "APF Entities Cross Section Analysis Analyze Only Found Edges:  1"},
       {band + "Read-in tolerances flag: ", band + "Read-in tolerances flag:  1"},
       {band + "Apply Maximum Tolerance Criterion flag: ", band + "Apply Maximum Tolerance Criterion flag:  0"},
       {band + "Maximum Tolerance Criterion (in meters): ", band + "Maximum Tolerance Criterion (in meters):  0.0039062500"},
       {band + "Decimation: ", band + "Decimation:  2.50000"},
       {band + "Same Entity Type Flag: ", band + "Same Entity Type Flag:  0"},
       {band + "1-2-1 Entity Type Correspondence Flag: ", band + "1-2-1 Entity Type Correspondence Flag:  0"},
       {"Live Image Overlay - Fast Draw CAD Entities Flag: ", "Live Image Overlay - Fast Draw CAD Entities Flag:  1"},
       {"CAD Auto Pass/Fail - Default Auto-Align Mode: ", "CAD Auto Pass/Fail - Default Auto-Align Mode:  3"}});
  // The test stops here if reading did not reach the end, because the checks below would then only
  // report settings that were never read.
  ASSERT_EQ(Read(file), kSetupReadEnd);
  EXPECT_EQ(Write(), file);

  EXPECT_EQ(APF_IsEntityMultiSelectOn(), 1);
  EXPECT_EQ(APF_IsCrossSectionAnalysisEnabled(), 1);
  const CrossSectionAnalysisSettings analysis = APF_GetCrossSectionAnalysisSettings();
  EXPECT_EQ(analysis.snapRadius, 33);
  EXPECT_EQ(analysis.failedOnly, 1);
  EXPECT_EQ(analysis.includeData, 0);
  EXPECT_EQ(analysis.foundEdgesOnly, 1);
  EXPECT_EQ(analysis.font.height, -24);
  EXPECT_EQ(analysis.font.italic, 1);
  EXPECT_STREQ(analysis.font.faceName, "Courier New");
  int x = 0, y = 0;
  APF_GetCrossSectionAnalysisWindowPos(&x, &y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(120, -45));
  // The three report options of one label, by their place.
  const CrossSectionReportSettings r = APF_GetCrossSectionReportSettings();
  EXPECT_EQ(r.filter, kFilterPassAndFail);
  EXPECT_EQ(r.foundEdgesOnly, 0);
  EXPECT_EQ(r.maxDeviationOnly, 1);
  EXPECT_EQ(r.magnify, 0);
  // The flag is not the file's number: a region size of 1 in the file gives large = 0. Code that
  // copied the number straight into the field would swap the two box sizes.
  EXPECT_EQ(r.large, 0) << "1 is the small box";
  APF_GetCrossSectionReportWindowPos(&x, &y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(7, 8));
  APF_GetCrossSectionReportWindowSize(&x, &y);
  EXPECT_EQ(std::make_pair(x, y), std::make_pair(900, 600));
  const CadBandSettings bands = DXFOverlayToolbox_GetSettings().bands;
  EXPECT_EQ(bands.readToleranceBands, 1);
  EXPECT_EQ(bands.applyMaximumTolerance, 0);
  EXPECT_FLOAT_EQ(bands.maximumTolerance, 0.00390625f);
  EXPECT_FLOAT_EQ(bands.decimation, 2.5f);
  EXPECT_EQ(bands.sameEntityType, 0);
  EXPECT_EQ(bands.oneToOneCorrespondence, 0);
  EXPECT_EQ(DXFOverlay_GetOverlaySettings().fastDraw, 1);
  EXPECT_EQ(DXFOverlay_GetDefaultAutoAlignMode(), 3);
  EXPECT_EQ(DXFOverlay_GetAutoAlignMode(), 3) << "the current mode follows the default";
  DXFOverlay_SetAutoAlignModes(0);

  // A face name with a trailing blank reads back without it; one longer
  // than its 31 bytes is cut before the character that would not fit.
  const std::string face30(30, 'F');
  // Only the face name differs from the defaults in this file. The written line is compared whole,
  // so a blank left at its end would show.
  ASSERT_EQ(Read(Edited(defaults, {{font + "lfFaceName:", font + "lfFaceName: Arial "}})), kSetupReadEnd);
  EXPECT_EQ(LineOf(Write(), font + "lfFaceName:"), font + "lfFaceName: Arial");
  // The name is 30 bytes plus one two-byte UTF-8 character, 32 in all. A plain cut at 31 would
  // leave the first half of that character behind; the expected result is the 30 whole letters.
  ASSERT_EQ(Read(Edited(defaults, {{font + "lfFaceName:", font + "lfFaceName: " + face30 + "\xC3\xA9"}})),
            kSetupReadEnd);
  EXPECT_EQ(APF_GetCrossSectionAnalysisSettings().font.faceName, face30);
}

// Window lines short of numbers: a position without ':' or without its x
// stays, one without its y keeps the y; a size without ':' or without its
// width becomes 0 by 0, one without its height has height 0.
TEST_F(HeldLines, WindowLinesShortOfNumbersKeepOrClearAsTheirKind) {
  const std::string position = "APF Entities Cross Section Analysis Window Position: ";
  const std::string size = "APF Entities Cross Section Report Window Size: ";
  ASSERT_EQ(Read(Edited(defaults, {{position, position + " 300 200"}, {size, size + " 640 480"}})), kSetupReadEnd);
  // Each case damages both lines in the same way, so that the two rules can be seen side by side:
  // with "40" and "800" the position becomes 40, 200 and the size 800 by 0.
  struct Case {
    const char* name;
    std::string positionLine, sizeLine;
    std::pair<int, int> position, size;
  } cases[] = {
      {"no colon", "APF Entities Cross Section Analysis Window Position  5 6",
       "APF Entities Cross Section Report Window Size  5 6", {300, 200}, {0, 0}},
      {"no numbers", position, size, {300, 200}, {0, 0}},
      {"one number", position + " 40", size + " 800", {40, 200}, {800, 0}},
  };
  for (const Case& c : cases) {
    // Both windows get known non-zero values before each case, because the case before may have
    // changed them. Only then can a kept value be told from a cleared one.
    APF_SetCrossSectionAnalysisWindowPos(300, 200);
    APF_SetCrossSectionReportWindowSize(640, 480);
    // Reading still reaches the end: a window line without usable numbers is not an error and does
    // not hold up the lines after it.
    ASSERT_EQ(Read(Edited(defaults, {{position, c.positionLine}, {size, c.sizeLine}})), kSetupReadEnd) << c.name;
    int x = 0, y = 0;
    APF_GetCrossSectionAnalysisWindowPos(&x, &y);
    EXPECT_EQ(std::make_pair(x, y), c.position) << c.name;
    APF_GetCrossSectionReportWindowSize(&x, &y);
    EXPECT_EQ(std::make_pair(x, y), c.size) << c.name;
  }
}

// The CAD Navigator's pen lines are its settings: read into the pen the
// thumbnail draws with, written back from it.
TEST_F(HeldLines, TheCadNavigatorLinesSetItsPen) {
  // The pen is module state, so it is put into its start-up condition first and again at the end,
  // where the values read here would otherwise remain.
  DXFOverlay_InitNavigatorDefaults();
  const std::string nav = "Live image DXF overlay | CAD Navigation | ";
  const std::string file = Edited(defaults, {{nav + "FOV Line Color: R: ", nav + "FOV Line Color: R:  200"},
                                             {nav + "FOV Line Style: ", nav + "FOV Line Style:  2"},
                                             {nav + "FOV Line Thickness: ", nav + "FOV Line Thickness:  3"},
                                             {nav + "Draw with DXF Colors: ", nav + "Draw with DXF Colors:  1"}});
  EXPECT_EQ(Read(file), kSetupReadEnd);
  const CadNavigatorLineSettings pen = DXFOverlay_GetNavigatorLineSettings();
  EXPECT_EQ(pen.color.r, 200);
  // Green and the line-style flag were not edited. Their 0 comes from the unchanged lines of the
  // same file and shows that the edits did not spill into neighbouring fields.
  EXPECT_EQ(pen.color.g, 0);
  EXPECT_EQ(pen.style, kNavLineDotted);
  EXPECT_EQ(pen.width, 3);
  EXPECT_EQ(pen.cadColors, 1);
  EXPECT_EQ(pen.cadLineStyles, 0);
  EXPECT_EQ(Write(), file);
  DXFOverlay_InitNavigatorDefaults();
}

TEST_F(HeldLines, TheFiveAxisMachineSettingsTravelInTheirLines) {
  // `m` refers to the live record: assigning to it changes what Write puts out, and a later Read
  // shows through it without fetching the settings again.
  FiveAxisMachineSettings& m = MotionControl_FiveAxisMachineSettings();
  // From the second flag on, the values alternate 1, 0, 1, 0, 1, so two neighbouring lines among
  // them that were bound to each other's field would be noticed.
  m = FiveAxisMachineSettings{0.0125f, 1, 1, 0, 1, 0, 1};
  const std::string file = Write();
  const std::vector<std::string> lines = Lines(file);
  for (const std::string& expected : std::vector<std::string>{
           "Motion Control - 5 axis transforms - Chuck offset:    " + Fixed(0.0125f, 20),
           "Motion Control - Apply 5 axis corrections:  1",
           "Motion Control - 5 axis transforms - Apply 5-axis Corrections to Manual Operations:    1",
           "Motion Control - 5 axis transforms - Apply 5-axis Transforms to Manual Operations:    0",
           "Motion Control - 5 axis transforms - Apply Center of Rotation Offset to Manual Operations:    1",
           "Motion Control - Reverse XY Cross-Polarity Flag:    0",
           "Motion Control - Reverse YX Cross-Polarity Flag:    1",
       })
    EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
  // Clears the live record between writing and reading; without this the checks below would pass
  // on the values set by hand, even if no line had been read.
  m = FiveAxisMachineSettings{};
  EXPECT_EQ(Read(file), kSetupReadEnd);
  EXPECT_FLOAT_EQ(m.chuckOffset, 0.0125f);
  EXPECT_EQ(m.correctionsOn, 1);
  EXPECT_EQ(m.correctionsManual, 1);
  EXPECT_EQ(m.transformsManual, 0);
  EXPECT_EQ(m.corManual, 1);
  EXPECT_EQ(m.reverseXYCrossPolarity, 0);
  EXPECT_EQ(m.reverseYXCrossPolarity, 1);
}

TEST_F(HeldLines, ReadingBoundsEachValueToItsField) {
  const std::string longFace(40, 'F');
  const std::string longLabel(45, 'L');
  // `read` lists the lines put into the file, `written` those that must come out. They differ
  // wherever a field cannot hold what the file says, so these cases do not compare whole files.
  struct Case {
    const char* name;
    std::vector<Edit> read;
    std::vector<std::string> written;  // whole lines expected afterwards
  };
  // Some of the numbers: 300 is 256 + 44, so the low byte is 44, and -1 becomes 255. A count of 3
  // for marker 2 is cut to 2, and "4 5 6 " comes back as "4 5 ". "0x1F" reads as 0 because the
  // digits end at the x, "nan" also gives 0, and 1e300 becomes the largest float. A 35-byte system
  // name is cut to 29 bytes.
  const std::vector<Case> cases = {
      {"a byte keeps its low 8 bits",
       {{"Live image DXF overlay | CAD Navigation | FOV Line Color: R: ",
         "Live image DXF overlay | CAD Navigation | FOV Line Color: R:  300"},
        {"APF Entities Cross Section Analysis Annotation (logFont) lfCharSet: ",
         "APF Entities Cross Section Analysis Annotation (logFont) lfCharSet:  -1"}},
       {"Live image DXF overlay | CAD Navigation | FOV Line Color: R:  44",
        "APF Entities Cross Section Analysis Annotation (logFont) lfCharSet:  255"}},
      {"an Excel letter keeps its first character",
       {{"Customize Data Transfer - Excel - Column string: ", "Customize Data Transfer - Excel - Column string:  XYZ"}},
       {"Customize Data Transfer - Excel - Column string:  X"}},
      {"texts are trimmed",
       {{"Data File - ProLink - Database Name:", "Data File - ProLink - Database Name:    spaced  "},
        {"APF Entities Cross Section Analysis Annotation (logFont) lfFaceName:",
         "APF Entities Cross Section Analysis Annotation (logFont) lfFaceName: Arial "},
        {"Coordinate System #2", "  Left fixture  "}},
       {"Data File - ProLink - Database Name: spaced",
        "APF Entities Cross Section Analysis Annotation (logFont) lfFaceName: Arial", "Left fixture"}},
      {"a text is cut to its field",
       {{"APF Entities Cross Section Analysis Annotation (logFont) lfFaceName:",
         "APF Entities Cross Section Analysis Annotation (logFont) lfFaceName: " + longFace},
        {"Coordinate System #4", std::string(35, 'N')}},
       {"APF Entities Cross Section Analysis Annotation (logFont) lfFaceName: " + longFace.substr(0, 31),
        std::string(29, 'N')}},
      {"a datum count beyond the list is cut to 500",
       {{"Measurement Mode - Marker 1 - Number of Datums: ", "Measurement Mode - Marker 1 - Number of Datums:  9999"},
        {"Measurement Mode - Marker 1 - Datums: ", "Measurement Mode - Marker 1 - Datums:  9 8 7"}},
       {"Measurement Mode - Marker 1 - Number of Datums:  500"}},
      {"line counts are cut to 2 and 4, negative to 0",
       {{"Measurement Mode - Marker 2 - Number of Lines: ", "Measurement Mode - Marker 2 - Number of Lines:  3"},
        {"Measurement Mode - Marker 2 - Lines: ", "Measurement Mode - Marker 2 - Lines:  4 5 6 "},
        {"Misc Measurement Mode - Number of Lines: ", "Misc Measurement Mode - Number of Lines:  9"},
        {"General Measurement Mode - Number of Lines: ", "General Measurement Mode - Number of Lines:  -3"}},
       {"Measurement Mode - Marker 2 - Number of Lines:  2", "Measurement Mode - Marker 2 - Lines:  4 5 ",
        "Misc Measurement Mode - Number of Lines:  4", "Misc Measurement Mode - Lines:  1 2 3 4 ",
        "General Measurement Mode - Number of Lines:  0", "General Measurement Mode - Lines:  "}},
      {"a list line shorter than its count keeps the entries it does not reach",
       {{"Misc Measurement Mode - Number of Lines: ", "Misc Measurement Mode - Number of Lines:  4"},
        {"Misc Measurement Mode - Lines: ", "Misc Measurement Mode - Lines:  9"}},
       {"Misc Measurement Mode - Lines:  9 2 3 4 "}},
      {"constants are written whatever was read",
       {{"Motion Control - Apply 5 axis transforms: ", "Motion Control - Apply 5 axis transforms:  0"},
        {"Image Capture Settings - MORVA Behavior Flag: ", "Image Capture Settings - MORVA Behavior Flag:  7"},
        {"Tooth Checker Root Threshold: ", "Tooth Checker Root Threshold:  3.5000"},
        {"Data File - ProLink - Source Variable Number: ", "Data File - ProLink - Source Variable Number:  4"}},
       {"Motion Control - Apply 5 axis transforms:  1", "Image Capture Settings - MORVA Behavior Flag:  1",
        "Tooth Checker Root Threshold:  0.0000", "Data File - ProLink - Source Variable Number:  0"}},
      {"numbers are decimal only; a real beyond float range saturates",
       {{"Motion Control - axis to retract: ", "Motion Control - axis to retract:    0x1F"},
        {"Motion Control - retracted position: ", "Motion Control - retracted position:    nan"},
        {"DXF Overlay Toolbox - Settings - Advanced - Decimation: ",
         "DXF Overlay Toolbox - Settings - Advanced - Decimation:  1e300"}},
       {"Motion Control - axis to retract:    0", "Motion Control - retracted position:    0.00000000000000000000",
        "DXF Overlay Toolbox - Settings - Advanced - Decimation:  " + Fixed(std::numeric_limits<float>::max(), 5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases depend on the start values: a list line "9" with a count of 4 comes back as "9
    // 2 3 4 " only when entries two to four still hold their defaults.
    Restore();
    // Values out of range are brought into range and do not stop the reading, so each of these
    // files must be read to its end.
    EXPECT_EQ(Read(Edited(defaults, c.read)), kSetupReadEnd);
    const std::string written = Write();
    const std::vector<std::string> lines = Lines(written);
    for (const std::string& expected : c.written)
      EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
  }

  // A window position without numbers stays, a size without them is 0 by 0.
  Restore();
  // Gives both windows non-zero values first. After a reset they might already be 0 0, and the
  // size line would then pass without having been cleared.
  ASSERT_EQ(Read(Edited(defaults, {{"APF Entities Cross Section Analysis Window Position: ",
                                    "APF Entities Cross Section Analysis Window Position:  15 25"},
                                   {"APF Entities Cross Section Report Window Size: ",
                                    "APF Entities Cross Section Report Window Size:  640 480"}})),
            kSetupReadEnd);
  // Built from `defaults` again but read without a reset, so the position can only be 15 25 if the
  // line without numbers left the earlier value alone.
  ASSERT_EQ(Read(Edited(defaults, {{"APF Entities Cross Section Analysis Window Position: ",
                                    "APF Entities Cross Section Analysis Window Position:"},
                                   {"APF Entities Cross Section Report Window Size: ",
                                    "APF Entities Cross Section Report Window Size: none"}})),
            kSetupReadEnd);
  EXPECT_EQ(LineOf(Write(), "APF Entities Cross Section Analysis Window Position: "),
            "APF Entities Cross Section Analysis Window Position:  15 25");
  EXPECT_EQ(LineOf(Write(), "APF Entities Cross Section Report Window Size: "),
            "APF Entities Cross Section Report Window Size:  0 0");

  // A factor text is copied into its 31 bytes and then trimmed; a short
  // numbers line keeps the numbers it lacks.
  Restore();
  std::vector<std::string> lines = Lines(defaults);
  const size_t factor1 = Find(lines, "Data File - ProLink - Factors Data:") + 1;
  // Two blanks and 45 letters make 47 bytes. The copy keeps the first 31, two blanks and 29
  // letters, and trimming then leaves 29 letters. Trimming before the copy would have left 31, so
  // the expected length pins the order of the two steps.
  lines[factor1] = "  " + longLabel;
  // Only two of the four numbers are given. They replace the first two, and the last two keep
  // their default 1, which gives "2 7 1 1".
  lines[factor1 + 4] = "2 7";
  ASSERT_EQ(Read(Join(lines)), kSetupReadEnd);
  const std::vector<std::string> written = Lines(Write());
  EXPECT_EQ(written[factor1], longLabel.substr(0, 29));
  EXPECT_EQ(written[factor1 + 4], "2 7 1 1");
}

// Each gate: a file of the version just below ends there and leaves the line
// after it as it was; a file just above reads it.
TEST_F(HeldLines, EachGateEndsOlderFilesBeforeItsLines) {
  // Each case names a gate and one line behind it, with a value that differs from the default, so
  // that it is visible whether the line was read.
  struct Case {
    double gate;
    Edit edit;
  };
  const std::vector<Case> cases = {
      {9.445,
       {"CAD Auto Pass/Fail - Output Overall Pass / Fail Result: ",
        "CAD Auto Pass/Fail - Output Overall Pass / Fail Result:  1"}},
      {10.425, {"Customize Data Transfer - Excel - Row string: ", "Customize Data Transfer - Excel - Row string:  Q"}},
      {10.765,
       {"Measurement Mode - Circle - Enable Save As Datum: ", "Measurement Mode - Circle - Enable Save As Datum:  1"}},
      {11.295,
       {"Measurement Mode - Angle Measurement Quadrant: ", "Measurement Mode - Angle Measurement Quadrant:  2"}},
      {12.485,
       {"Display status box as a separate window: ", "Display status box as a separate window:  1"}},
      {12.975,
       {"Measurement Mode - Marker to Marker - Angle Type: ", "Measurement Mode - Marker to Marker - Angle Type:  1"}},
      {13.275, {"Data File - ProLink - Database Name:", "Data File - ProLink - Database Name: other"}},
      {14.985, {"Security - Enable Operator Mode: ", "Security - Enable Operator Mode:  1"}},
      {15.235,
       {"Motion control manual axis lock settings: ",
        "Motion control manual axis lock settings:  1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "}},
      {15.815, {"Coordinate System #1", "Stage"}},
      {16.075,
       {"Measurement Mode - Threads - Minimum Edge Magnitude: ",
        "Measurement Mode - Threads - Minimum Edge Magnitude:   60.00000000000000000000"}},
      {16.905,
       {"Image capture settings - timeout for single image capture: ",
        "Image capture settings - timeout for single image capture:  2500"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gate);
    // The line is found once in the defaults and then addressed by index. A search by prefix would
    // not do afterwards: once "Coordinate System #1" has become "Stage", its old text is gone from
    // the file.
    const size_t index = Find(Lines(defaults), c.edit.prefix);
    for (bool above : {false, true}) {
      Restore();
      // The gates lie halfway between two versions of two decimals: 9.445 is tried with 9.44 and
      // 9.45. The distance of 0.005 is also far larger than the rounding when Read turns the
      // version into a float.
      const double version = above ? c.gate + 0.005 : c.gate - 0.005;
      const std::string file = AsVersion(Edited(defaults, {c.edit}), version);
      // A file just above one gate still stops at a later one, so it also returns kSetupReadGate.
      // Only above 16.905 is no gate left, and reading reaches the end. Whether the tested gate
      // let the line through is shown by the next check, not by this result.
      EXPECT_EQ(Read(file, version), above && c.gate == 16.905 ? kSetupReadEnd : kSetupReadGate) << version;
      // Write puts out the complete table whatever version was read, so the index is valid even
      // when reading ended far before that line.
      EXPECT_EQ(Lines(Write())[index], above ? c.edit.line : Lines(defaults)[index]) << version;
      // The operator mode line does more than set a value: reading it also marks the mode as
      // configured by the setup file. A file that stops at this gate must leave that mark at 0.
      if (c.gate == 14.985) {
        EXPECT_EQ(OperatorMode_State().configuredBySetupFile, above ? 1 : 0);
      }
    }
  }
}

// The I/O block's three runs exist from 13.845, 13.925 and 14.085 on; an
// older file lacks them, the settings keep their values and reading goes on.
TEST_F(HeldLines, TheIoBlocksInsertedRunsAreSkippedInOlderFiles) {
  const std::vector<std::string> firstRun = {"IO Monitoring/Conditions - Output Conditions Enabled: ",
                                             "IO Monitoring/Conditions - Software Status Reply Output Duration: "};
  const std::string inPosition = "IO Monitoring/Conditions - In-Position Enabled: ";
  // Values set before the read, then a file with others.
  const std::string before = Edited(defaults, {{firstRun[0], firstRun[0] + " 1"},
                                               {inPosition, inPosition + " 1"},
                                               {"IO Monitoring/Conditions - EStop Enabled Channel: ",
                                                "IO Monitoring/Conditions - EStop Enabled Channel:  9"}});
  const std::string file =
      Edited(defaults, {{firstRun[0], firstRun[0] + " 0"},
                        {inPosition, inPosition + " 0"},
                        {"IO Monitoring/Conditions - EStop Enabled Channel: ",
                         "IO Monitoring/Conditions - EStop Enabled Channel:  3"},
                        {"IO Monitoring/Conditions - Silent Mode Enabled: ",
                         "IO Monitoring/Conditions - Silent Mode Enabled:  1"},
                        {"Measurement Mode - Marker to Marker - Angle Type: ",
                         "Measurement Mode - Marker to Marker - Angle Type:  1"}});
  // The versions lie closely on either side of the three limits. All are below 14.985, so each
  // read ends at a gate; what matters is which of the runs before it were read.
  for (double version : {13.80, 13.84, 13.85, 13.92, 13.93, 14.08, 14.09}) {
    SCOPED_TRACE(version);
    // The file must really lack the runs its version did not have. If the reader tried to read a
    // run that is not there, it would take the lines that follow for it, and the silent mode and
    // angle type checks below would fail.
    const std::string older = AsVersion(file, version);
    Restore();
    // Puts 1, 1 and 9 into the three runs first, while the older file says 0, 0 and 3. Each value
    // then shows where it came from: after version 13.93 the first two are 0 from the file, and
    // the channel is still 9.
    ASSERT_EQ(Read(before), kSetupReadEnd);
    EXPECT_EQ(Read(older, version), kSetupReadGate);
    const std::string written = Write();
    EXPECT_EQ(LineOf(written, firstRun[0]), firstRun[0] + (version > 13.845 ? " 0" : " 1"));
    EXPECT_EQ(LineOf(written, inPosition), inPosition + (version > 13.925 ? " 0" : " 1"));
    EXPECT_EQ(LineOf(written, "IO Monitoring/Conditions - EStop Enabled Channel: "),
              std::string("IO Monitoring/Conditions - EStop Enabled Channel:  ") + (version > 14.085 ? "3" : "9"));
    // The lines present in every such file, and those after the block, line up.
    EXPECT_EQ(LineOf(written, "IO Monitoring/Conditions - Silent Mode Enabled: "),
              "IO Monitoring/Conditions - Silent Mode Enabled:  1");
    EXPECT_EQ(LineOf(written, "Measurement Mode - Marker to Marker - Angle Type: "),
              "Measurement Mode - Marker to Marker - Angle Type:  1");
  }
}

// A file that ends inside a run: the read fails there, what came before is
// in effect and the rest keeps its values.
TEST_F(HeldLines, AFileCutShortKeepsWhatWasReadBeforeTheCut) {
  // Starts from a file that has many changed values, so that a line read before the cut differs
  // from its default and can be recognized.
  const std::string file = WithFactor15(Edited(defaults, ChangedValues()));
  const std::vector<std::string> lines = Lines(file);
  struct Case {
    const char* name;
    size_t keep;            // lines left in the file
    std::string applied;    // a line before the cut, read
    std::string untouched;  // a line after it, as before
  };
  const size_t factors = Find(lines, "Data File - ProLink - Factors Data:");
  const size_t paths = Find(lines, "IO Monitoring/Conditions - Program Path: ");
  // factors + 73 lines end with index factors + 72, the second text of factor 15. The second case
  // keeps the datum count but not the list that belongs to it, and the third leaves five of the 32
  // program paths.
  const std::vector<Case> cases = {
      {"inside the factor block", factors + 73, "Data File - ProLink - Database Name:",
       "Customize Data Transfer - ProLink - Output from Data Group: "},
      {"before a datum list", Find(lines, "Measurement Mode - Marker 1 - Datums: "),
       "Measurement Mode - Marker 1 - Number of Datums: ", "Measurement Mode - Marker 2 - Number of Datums: "},
      {"inside the program paths", paths + 5, "IO Monitoring/Conditions - Output Conditions Enabled: ",
       "IO Monitoring/Conditions - EStop Enabled Channel: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restore();
    // The version is current, so no gate ends the reading early. A file that runs out of lines in
    // the middle must be reported as kSetupReadMissing and not as a normal end.
    EXPECT_EQ(Read(Join(std::vector<std::string>(lines.begin(), lines.begin() + c.keep))), kSetupReadMissing);
    const std::string written = Write();
    // Lines before the cut are compared with the edited file and lines after it with the defaults:
    // nothing is rolled back when a read fails.
    EXPECT_EQ(LineOf(written, c.applied), LineOf(file, c.applied));
    EXPECT_EQ(LineOf(written, c.untouched), LineOf(defaults, c.untouched));
  }
  // Inside the factor block: factor 15's two texts before the cut are in,
  // the rest of it is not.
  Restore();
  ASSERT_EQ(Read(Join(std::vector<std::string>(lines.begin(), lines.begin() + factors + 73))), kSetupReadMissing);
  const std::vector<std::string> written = Lines(Write());
  EXPECT_EQ(written[factors + 71], "Batch");
  EXPECT_EQ(written[factors + 72], "Weight");
  // The third text and the numbers line of the same factor keep their defaults, so a factor is
  // filled line by line and not taken over as a whole at its end.
  EXPECT_EQ(written[factors + 73], "");
  EXPECT_EQ(written[factors + 75], "0 1 1 1");
}

TEST_F(HeldLines, RelocatedProLinkOptionsWarnOnceAfterTheirLastLine) {
  const std::string text =
      "The Source and Extra data options to send to ProLink have been relocated to the Program Toolbox step settings "
      "under ProLink Data Output.";
  struct Case {
    int source, extra;
    size_t boxes;
  };
  // Either option being non-zero is enough for the warning, and the value 2 counts as well as 1.
  // With both set there is still one box, not one for each option.
  for (const Case& c : std::vector<Case>{{0, 0, 0}, {1, 0, 1}, {0, 2, 1}, {1, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.source) + " " + std::to_string(c.extra));
    // The responder is restarted for each case so that the requests counted below belong to this
    // read alone; boxes from earlier cases would otherwise add up.
    plat::test::DisableResponder();
    plat::test::EnableResponder(30000, [](const std::string& m) { ADD_FAILURE() << m; });
    // The answer has to be scripted before the read, because the box comes up while Read is still
    // running.
    if (c.boxes) plat::test::Answer("messagebox", plat::kIdOk);
    const std::string file = Edited(
        defaults, {{"Data File - ProLink - Include Source String: ",
                    "Data File - ProLink - Include Source String:  " + std::to_string(c.source)},
                   {"Data File - ProLink - Include Extra String: ",
                    "Data File - ProLink - Include Extra String:  " + std::to_string(c.extra)}});
    EXPECT_EQ(Read(file), kSetupReadEnd);
    std::vector<plat::ScriptedRequest> boxes;
    // Only message boxes are counted, so a request of another kind would not upset the expected
    // number.
    for (const plat::ScriptedRequest& r : plat::test::Requests())
      if (r.kind == "messagebox") boxes.push_back(r);
    // Has to stop the case on a wrong count, since boxes[0] is accessed below.
    ASSERT_EQ(boxes.size(), c.boxes);
    if (c.boxes) {
      EXPECT_EQ(boxes[0].text, text);
      EXPECT_EQ(boxes[0].caption, "Warning!");
    }
    // Written back as the constants they are.
    EXPECT_EQ(Write(), defaults);
  }
}

// The markers' older single lines stand in for the settings their newer
// lines carry.
TEST_F(HeldLines, OlderMarkerLinesSetWhatTheNewerOnesCarry) {
  struct Case {
    const char* name;
    double version;
    std::vector<Edit> file;
    std::string expected;
  };
  const std::string type1 = "Measurement Mode - Marker 1 - Measurement Definition Type:";
  const std::string define1 = "Measurement Mode - Marker 1 - Define Using Datums: ";
  // In a 13.30 file reading ends before the newer definition line, so the older value decides: 1
  // gives type 1 and 2 gives type 0. At 17.06 both lines are read, and the newer one says 0, which
  // overrides the older 1. At 15.00 the single line number 7 becomes the list "7 ".
  const std::vector<Case> cases = {
      {"defined by datums in a 13.30 file", 13.30, {{define1, define1 + " 1"}}, type1 + " 1"},
      {"any other value is by clicks", 13.30, {{define1, define1 + " 2"}}, type1 + " 0"},
      {"the newer line wins", 17.06, {{define1, define1 + " 1"}}, type1 + " 0"},
      {"a line number fills the list's first entry", 15.00,
       {{"Measurement Mode - Marker 2 - Line Number:", "Measurement Mode - Marker 2 - Line Number: 7"}},
       "Measurement Mode - Marker 2 - Lines:  7 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restore();
    // A definition type set before: the older line replaces it.
    ASSERT_EQ(Read(Edited(defaults, {{type1, type1 + " 2"}})), kSetupReadEnd);
    // The result is not checked here, as it differs by case: the 13.30 and 15.00 files stop at a
    // gate, while the 17.06 file is read to the end.
    Read(AsVersion(Edited(defaults, c.file), c.version), c.version);
    const std::string written = Write();
    // The label to search for is taken from the expected line itself, up to and including its
    // first colon, so one check serves both the definition type and the line list.
    EXPECT_EQ(LineOf(written, c.expected.substr(0, c.expected.find(':') + 1)), c.expected);
    // The type was set to 2 beforehand, which no case expects. A leftover 2 would therefore show
    // up in every case, also in the one that is about marker 2.
    EXPECT_EQ(Measure_Settings().marker1DefinitionType, c.expected == type1 + " 1" ? 1 : 0);
    // Both older lines are written as 0.
    EXPECT_EQ(LineOf(written, define1), define1 + " 0");
  }
}

}  // namespace
}  // namespace app
