// The setup lines from the frame filters to the display options, bound to
// the modules that own them: reading sets the owners' records, writing takes
// them from there; the datum lists, the Excel letters, the field-of-view
// offsets, the marker-to-marker texts, the ProLink warning, and the session
// log and remote communication that act only on a change.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/state.h"
#include "app/setupfiles/filters_display_owners.h"
#include "cad/cad_mapping.h"
#include "capture_segments_fixture.h"
#include "common/log.h"
#include "common/textconv.h"
#include "datagroups/excel_dde.h"
#include "imagecmds/imagecmds.h"
#include "io/illumination.h"
#include "io/remote_comm.h"
#include "io/remote_log.h"
#include "measure/measure.h"
#include "settings/general_preferences.h"
#include "settings/ui_customisation.h"
#include "support/remote_peer.h"
#include "runtime/toolbox_window.h"
#include "toolwindows/settings_toolbox.h"

namespace app::setuptest {
namespace {

using Lines = std::vector<std::string>;

// The `nth` (0-based) line that begins with `start` becomes `line`.
Lines With(Lines lines, const std::string& start, const std::string& line, int nth = 0) {
  // `nth--` is evaluated for matching lines alone, so it counts matches: with nth 1 the first
  // match lowers it to 0 and the second one is replaced.
  for (std::string& l : lines)
    if (l.rfind(start, 0) == 0 && nth-- == 0) {
      l = line;
      return lines;
    }
  // ADD_FAILURE marks the test as failed but does not stop it, so the caller goes on with the
  // lines unchanged.
  ADD_FAILURE() << "no line " << start;
  return lines;
}

// The whole line must match, blanks at its end included; the checks of the datum lists depend on
// that.
bool Has(const Lines& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class FiltersDisplayBindings : public SegmentTest {
 protected:
  // The remote channel and the session log belong to the process, not to the fixture, so a test
  // that left them on would hand them to the next one. Both are ended before the base class tears
  // down its own part.
  void TearDown() override {
    RemoteComm_Shutdown();
    Log_CloseSession();
    Log_SetLoggingOn(0);
    SegmentTest::TearDown();
  }
  SetupReadResult ReadAll(const SetupLines& table, const Lines& lines, double version = 17.06) {
    bool atEnd = false;
    const SetupReadResult result = Read(table, lines, version, &atEnd);
    // A read that reports the end must also have used up the lines. Other results may leave some
    // behind, so they go back to the caller without this check.
    EXPECT_TRUE(result != kSetupReadEnd || atEnd);
    return result;
  }
  // gtest builds a new fixture object for each test, so this member is constructed anew every
  // time.
  const FiltersDisplayOwners owners;
};

struct Bound {
  std::string start;  // the line that begins so
  std::string line;   // becomes this
  // Called after the read, so a lambda has to look at the owner's live record and not at a value
  // copied when the case was built.
  std::function<bool()> applied;
  // Picks one of several lines that begin alike, counted from 0.
  int nth = 0;
};

// Every line is read into its owner; with the owners back at their
// defaults, the writer writes the defaults again: nothing is kept aside.
void ExpectBoundToOwners(const std::function<SetupLines()>& segment, const std::vector<Bound>& cases,
                         const std::function<SetupReadResult(const SetupLines&, const Lines&)>& read) {
  // One table serves the read and the three writes. A table made anew for the last write could
  // hide a value that the first one had kept inside it.
  const SetupLines table = segment();
  const Lines defaults = WrittenLines(table);
  Lines file = defaults;
  // The changes go into one file and are read in one pass, so a line that disturbs the value of
  // another shows up as well.
  for (const Bound& b : cases) file = With(file, b.start, b.line, b.nth);
  ASSERT_EQ(read(table, file), kSetupReadEnd);
  for (const Bound& b : cases) EXPECT_TRUE(b.applied()) << b.line;
  // The table must write exactly the file it has read, which also covers number formats and the
  // lines that no case changed.
  ExpectSameLines(WrittenLines(table), file);
  // Comes after the `applied` checks because it undoes what the read has set. The table itself is
  // left as it is, so a copy held there would appear in the next write.
  ResetFiltersDisplayOwners();
  ExpectSameLines(WrittenLines(table), defaults);
}

TEST_F(FiltersDisplayBindings, FilterAndMeasurementLinesAreTheOwnersValues) {
  // References to the live records, taken before the read; the lambdas below see through them what
  // the read has changed.
  const MeasurementSettings& m = Measure_Settings();
  const CaptureSettings& c = Acquisition_CaptureSettings();
  // 0.75 and 12.5 are exact in binary, so the float comparisons hold. The texts carry the writer's
  // own number of decimals, three or ten here, because the file is also compared with what is
  // written back.
  ExpectBoundToOwners(
      SetupLines_FiltersToMovementConditions,
      {
          {"Settings | Measurement Mode - Send to Data Group: ", "Settings | Measurement Mode - Send to Data Group:  1",
           [&] { return m.sendToDataGroup == 1; }},
          {"Settings | Measurement Mode - Data Group #: ", "Settings | Measurement Mode - Data Group #:  7",
           [&] { return m.dataGroupNumber == 7; }},
          {"Settings | Measurement Mode - Multiple Measurements: ",
           "Settings | Measurement Mode - Multiple Measurements:  1", [&] { return m.multipleMeasurements == 1; }},
          {"Settings | Image Capture Settings - Apply image sharpening: ",
           "Settings | Image Capture Settings - Apply image sharpening:  1", [&] { return c.sharpeningOn == 1; }},
          {"Settings | Image Capture Settings - Image sharpening coefficient: ",
           "Settings | Image Capture Settings - Image sharpening coefficient:  0.750",
           [&] { return c.sharpening == 0.75f; }},
          {"Settings | Image Capture Settings - Carry-out median filtering: ",
           "Settings | Image Capture Settings - Carry-out median filtering:  1", [&] { return c.medianOn == 1; }},
          {"Settings | Image Capture Settings - Carry-out noise reduction filtering: ",
           "Settings | Image Capture Settings - Carry-out noise reduction filtering:  1",
           [&] { return c.noiseReductionOn == 1; }},
          {"Settings | Image Capture Settings - Noise reduction range coefficient: ",
           "Settings | Image Capture Settings - Noise reduction range coefficient:  12.500",
           [&] { return c.noiseRange == 12.5f; }},
          {"Computer-controlled illumination scrollbar control mode flag: ",
           "Computer-controlled illumination scrollbar control mode flag:  1", [] { return CCI_GetSliderMode() == 1; }},
          {"Settings toolbox display button numbers flag: ", "Settings toolbox display button numbers flag:  1",
           [] { return SettingsToolbox_GetDisplayButtonNumbers() == 1; }},
          {"Measurement Mode - Minimum Edge Magnitude: ", "Measurement Mode - Minimum Edge Magnitude:  12.5000000000",
           [&] { return m.minimumEdgeMagnitude == 12.5f; }},
          {"Settings | Measurement Mode - Trace width edge flag: ",
           "Settings | Measurement Mode - Trace width edge flag:  2", [&] { return m.traceWidthEdgeFlag == 2; }},
          {"Live Image Overlay - Notify in the case of UNITLESS CAD file: ",
           "Live Image Overlay - Notify in the case of UNITLESS CAD file:  1",
           [] { return DXFOverlay_GetOverlaySettings().notifyUnitless == 1; }},
      },
      [this](const SetupLines& t, const Lines& l) { return ReadAll(t, l); });
}

TEST_F(FiltersDisplayBindings, PassFailToRetractionLinesAreTheOwnersValues) {
  const MeasurementSettings& m = Measure_Settings();
  // No float is exactly 0.002; the nearest one prints as 0.00200000009499490261 with twenty
  // decimals, and the file uses that text so that it comes back unchanged. The button line holds
  // an index, not a count: 3 gives 30 buttons.
  ExpectBoundToOwners(
      SetupLines_PassFailOutputToRetraction,
      {
          {"Measurement Mode - LASER Profiling Tool Flag: ", "Measurement Mode - LASER Profiling Tool Flag:  1",
           [&] { return m.laserProfilingTool == 1; }},
          {"Measurement Mode - LASER Profiling Maximum Grayscale Value: ",
           "Measurement Mode - LASER Profiling Maximum Grayscale Value:  250.50000000000000000000",
           [&] { return m.laserMaximumGrayscale == 250.5f; }},
          {"Program Toolbox - Number of buttons flag: ", "Program Toolbox - Number of buttons flag:  3",
           [] { return ProgTbx_QuickButtonIndex() == 3 && ProgTbx_QuickButtonCount() == 30; }},
          {"Settings | Measurement Mode - Nominal Measurement (m): ",
           "Settings | Measurement Mode - Nominal Measurement (m):  0.00200000009499490261",
           [&] { return m.nominal == 0.002f; }},
          {"Measurement Mode - Circle Minimum Grayscale Value: ",
           "Measurement Mode - Circle Minimum Grayscale Value:  20.00000000000000000000",
           [&] { return m.circleMinimumGrayscale == 20.0f; }},
          {"Measurement Mode - Marker 2 - Enable Save As Datum: ",
           "Measurement Mode - Marker 2 - Enable Save As Datum:  1", [&] { return m.marker2SaveAsDatum == 1; }},
          {"Measurement Mode - Marker 2 - Save As Datum Number: ",
           "Measurement Mode - Marker 2 - Save As Datum Number:  42", [&] { return m.marker2DatumNumber == 42; }},
          // The same label twice: X first, then Y.
          {"Field-of-view zero offsets (x): ", "Field-of-view zero offsets (x):  1.5000000000",
           [] {
             // Tests both offsets at once, which works because the checks run after the whole file
             // has been read. The case for the second line therefore has nothing left to test and
             // returns true.
             float x = 0, y = 0;
             App_GetFovZeroOffsets(&x, &y);
             return x == 1.5f && y == -2.25f;
           }},
          {"Field-of-view zero offsets (x): ", "Field-of-view zero offsets (x):  -2.2500000000", [] { return true; },
           1},
      },
      [this](const SetupLines& t, const Lines& l) { return ReadAll(t, l); });
}

TEST_F(FiltersDisplayBindings, DatumListsCarryTheFirstEntriesOfTheirCount) {
  const SetupLines table = SetupLines_PassFailOutputToRetraction();
  MeasurementSettings& m = Measure_Settings();
  // Three entries are in use; what lies behind them in the array must not reach the file.
  m.marker1NumberOfDatums = 3;
  m.marker1Datums[0] = 4, m.marker1Datums[1] = 7, m.marker1Datums[2] = 9;
  m.marker2NumberOfDatums = 0;
  const Lines written = WrittenLines(table);
  EXPECT_TRUE(Has(written, "Measurement Mode - Marker 1 - Number of Datums:  3"));
  // A blank follows each number, the last one too. With a count of 0 the line is just its label
  // and two blanks, as the second marker shows.
  EXPECT_TRUE(Has(written, "Measurement Mode - Marker 1 - Datums:  4 7 9 "));
  EXPECT_TRUE(Has(written, "Measurement Mode - Marker 2 - Number of Datums:  0"));
  EXPECT_TRUE(Has(written, "Measurement Mode - Marker 2 - Datums:  "));

  ResetFiltersDisplayOwners();
  // Taken after the reset and before the read: reading a list of three must leave the fourth slot
  // as it was.
  const int fourth = m.marker1Datums[3];
  ASSERT_EQ(ReadAll(table, written), kSetupReadEnd);
  EXPECT_EQ(m.marker1NumberOfDatums, 3);
  EXPECT_EQ(std::vector<int>(m.marker1Datums, m.marker1Datums + 4), (std::vector<int>{4, 7, 9, fourth}));
  EXPECT_EQ(m.marker2NumberOfDatums, 0);
  EXPECT_EQ(WrittenLines(table), written);
}

// The Excel letters keep the trimmed text's first character; a text with
// nothing in it keeps the letter there was.
TEST_F(FiltersDisplayBindings, ExcelLettersKeepTheirFirstCharacterAndSurviveAnEmptyLine) {
  const SetupLines table = SetupLines_PassFailOutputToRetraction();
  const std::string row = "Customize Data Transfer - Excel - Row string: ";
  const std::string column = "Customize Data Transfer - Excel - Column string: ";
  // The texts go directly after a label that already ends in one blank, so " AB" gives the usual
  // two blanks and "" leaves the bare label.
  const struct {
    std::string rowText, columnText;
    // The last case shows that a character is neither a byte nor a UTF-16 unit: its row letter is
    // two bytes and one unit, its column letter four bytes and a surrogate pair, which must be
    // kept whole.
    std::u16string row, column;
  } cases[] = {
      {" AB", " XYZ", u"A", u"X"},
      {"", "", u"Q", u"K"},
      {"    ", "  ", u"Q", u"K"},
      {"   B  ", "  Z", u"B", u"Z"},
      {" \xC3\x9C", " \xF0\x9D\x94\xB8x", u"\u00DC", u"\U0001D538"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rowText + "|" + c.columnText);
    // Q and K occur in none of the texts, so finding them after the read means the letters were
    // kept. They are set again for each case because the one before may have replaced them.
    ExcelTransferOptions before;
    before.rowString = u"Q";
    before.columnString = u"K";
    ExcelDDE_SetTransferOptions(before);
    const Lines file = With(With(WrittenLines(table), row, row + c.rowText), column, column + c.columnText);
    ASSERT_EQ(ReadAll(table, file), kSetupReadEnd);
    EXPECT_TRUE(ExcelDDE_GetTransferOptions().rowString == c.row);
    EXPECT_TRUE(ExcelDDE_GetTransferOptions().columnString == c.column);
    // Writing gives the letter as UTF-8 behind the usual two blanks, also where the line read was
    // empty and the old letter stayed.
    EXPECT_TRUE(Has(WrittenLines(table), row + " " + Utf16ToUtf8(c.row)));
  }
}

TEST_F(FiltersDisplayBindings, ExcelTimingsAndOutputModeAreTheTransferOptions) {
  const std::string delay = "Customize Data Transfer - Excel - Startup Delay: ";
  const std::string asynchronous = "Customize Data Transfer - Excel - Asynchronous Output: ";
  const std::string timeout = "Customize Data Transfer - Excel - Synchronous Output Timeout: ";
  // The transfer options are one record, but their lines lie in two segments. Reading either
  // segment must leave alone what the other one has set, which the checks at the end confirm for
  // the delay of 1500.
  const SetupLines display = SetupLines_NavigatorToDisplayOptions();
  const SetupLines end = SetupLines_LineReferencesToEnd();
  EXPECT_TRUE(Has(WrittenLines(display), delay + " 3000"));
  EXPECT_TRUE(Has(WrittenLines(end), asynchronous + " 1"));
  EXPECT_TRUE(Has(WrittenLines(end), timeout + " 5000"));

  ASSERT_EQ(ReadAll(display, With(WrittenLines(display), delay, delay + " 1500")), kSetupReadEnd);
  ASSERT_EQ(ReadAll(end, With(With(WrittenLines(end), asynchronous, asynchronous + " 0"), timeout, timeout + " 2500")),
            kSetupReadEnd);
  const ExcelTransferOptions options = ExcelDDE_GetTransferOptions();
  EXPECT_EQ(options.startupDelayMs, 1500);
  // The line speaks of asynchronous output and the record of synchronous, so the value is inverted
  // in both directions: 0 in the file is 1 here and is written as 0 again.
  EXPECT_EQ(options.synchronous, 1);
  EXPECT_EQ(options.timeoutMs, 2500);
  EXPECT_TRUE(Has(WrittenLines(end), asynchronous + " 0"));
  EXPECT_TRUE(Has(WrittenLines(display), delay + " 1500"));
}

TEST_F(FiltersDisplayBindings, DisplayOptionLinesAreTheOwnersValues) {
  const MeasurementSettings& m = Measure_Settings();
  // Silent mode is looked up in two places, the program's flag and the customisation settings,
  // since its line has to reach both. The Y coordinate is held as text, so "-1.25 mm" keeps its
  // unit.
  ExpectBoundToOwners(
      SetupLines_NavigatorToDisplayOptions,
      {
          {"Main window button location flag: ", "Main window button location flag:  1",
           [] { return UiCustomisation_Settings().buttonColumnPosition == 1; }},
          {"Measurement Mode - Threshold Object Minimum Grayscale Value: ",
           "Measurement Mode - Threshold Object Minimum Grayscale Value:  10.00000000000000000000",
           [&] { return m.thresholdedObjectMinimumGrayscale == 10.0f; }},
          {"Measurement Mode - Angle Measurement Quadrant: ", "Measurement Mode - Angle Measurement Quadrant:  3",
           [&] { return m.angleQuadrant == 3; }},
          {"Measurement Mode - Marker to Marker - User Specified Coordinates Type: ",
           "Measurement Mode - Marker to Marker - User Specified Coordinates Type:  1",
           [&] { return m.m2mUserCoordinatesType == 1; }},
          {"Measurement Mode - Marker to Marker - User Specified Coordinates Y: ",
           "Measurement Mode - Marker to Marker - User Specified Coordinates Y:  -1.25 mm",
           [&] { return std::string(m.m2mUserCoordinateY) == "-1.25 mm"; }},
          {"Customized UI - Silent Mode Flag: ", "Customized UI - Silent Mode Flag:  1",
           [] { return App_IsSilentMode() == 1 && UiCustomisation_Settings().silentMode == 1; }},
          {"Display status box as a separate window: ", "Display status box as a separate window:  1",
           [] { return UiCustomisation_Settings().statusBoxPopOut == 1; }},
      },
      [this](const SetupLines& t, const Lines& l) { return ReadAll(t, l); });
}

// Copied into their 80-byte fields: cut to 79 bytes without splitting a
// character, then trimmed.
TEST_F(FiltersDisplayBindings, MarkerToMarkerCoordinatesAreCutOnACharacterBoundary) {
  const SetupLines table = SetupLines_NavigatorToDisplayOptions();
  const std::string x = "Measurement Mode - Marker to Marker - User Specified Coordinates X: ";
  const std::string y = "Measurement Mode - Marker to Marker - User Specified Coordinates Y: ";
  // 78 digits and a two-byte character make 80 bytes. A plain cut at 79 would leave half of that
  // character, so the cut falls back to 78 and the digits alone remain.
  const std::string digits(78, '7');
  const Lines file = With(With(WrittenLines(table), x, x + " " + digits + "\xC3\xA9" + "123"), y, y + "   0.5   ");
  ASSERT_EQ(ReadAll(table, file), kSetupReadEnd);
  EXPECT_EQ(std::string(Measure_Settings().m2mUserCoordinateX), digits);
  EXPECT_EQ(std::string(Measure_Settings().m2mUserCoordinateY), "0.5");
  const Lines written = WrittenLines(table);
  EXPECT_TRUE(Has(written, x + " " + digits));
  EXPECT_TRUE(Has(written, y + " 0.5"));

  // With one-byte characters the full 79 bytes are used and just the b is lost; the last byte of
  // the field is left for the terminating zero.
  const std::string long79(79, 'a');
  ASSERT_EQ(ReadAll(table, With(WrittenLines(table), x, x + " " + long79 + "b")), kSetupReadEnd);
  EXPECT_EQ(std::string(Measure_Settings().m2mUserCoordinateX), long79);
}

// A file of 11.28 holds the thresholded-object lines and ends at the gate
// after them, before the empty line that follows.
TEST_F(FiltersDisplayBindings, AnOlderFileEndsBeforeTheEmptyLineAfterTheThresholds) {
  const SetupLines table = SetupLines_NavigatorToDisplayOptions();
  const std::string minimum = "Measurement Mode - Threshold Object Minimum Grayscale Value: ";
  const std::string quadrant = "Measurement Mode - Angle Measurement Quadrant: ";
  // The quadrant line lies behind the gate and gets the value 2, so that a read which went too far
  // would be seen in the settings.
  const Lines file = With(With(WrittenLines(table), minimum, minimum + " 30.00000000000000000000"), quadrant,
                          quadrant + " 2");
  const std::string bytes = Joined(file);
  // The reader is made here and not through ReadAll, because the test goes on taking lines from it
  // after the gate.
  SetupReader in(bytes, SetupReadContext{11.28, main, "old.set"});
  EXPECT_EQ(SetupFile_ReadLines(table, in), kSetupReadGate);
  EXPECT_EQ(Measure_Settings().thresholdedObjectMinimumGrayscale, 30.0f);
  // Still 0 although the file says 2: the line was present but not reached.
  EXPECT_EQ(Measure_Settings().angleQuadrant, 0);
  std::string next;
  // The empty line must still be unread, so that whatever takes over from here finds it first. A
  // gate moved behind it would swallow it, and the quadrant line would turn up in its place.
  ASSERT_TRUE(in.Next(&next));
  EXPECT_EQ(next, "");
  ASSERT_TRUE(in.Next(&next));
  EXPECT_EQ(next, quadrant + " 2");
}

TEST_F(FiltersDisplayBindings, TheProLinkWarningComesOnceAndReadingGoesOn) {
  const SetupLines table = SetupLines_NavigatorToDisplayOptions();
  const std::string source = "Data File - ProLink - Include Source String: ";
  const std::string status = "Display status box as a separate window: ";
  // The answer has to be in place before the read, as the message box opens while the lines are
  // being read.
  plat::test::Answer("messagebox", plat::kIdOk);
  ASSERT_EQ(ReadAll(table, With(With(WrittenLines(table), source, source + " 1"), status, status + " 1")),
            kSetupReadEnd);
  // The list must hold exactly this one text, so a repeated warning fails as well.
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"The Source and Extra data options to send to ProLink have been relocated to the "
                                      "Program Toolbox step settings under ProLink Data Output."}));
  // Another line of the same file has been applied, so the warning neither ends the read nor turns
  // it into an error.
  EXPECT_EQ(UiCustomisation_Settings().statusBoxPopOut, 1);
}

// The log line acts only on a change: switched on, a new log file; off, the
// log ends; the same value leaves the log file as it is.
TEST_F(FiltersDisplayBindings, TheSessionLogChangesOnlyWhenTheFlagDoes) {
  const SetupLines table = SetupLines_NavigatorToDisplayOptions();
  const std::string label = "Settings | General Preferences - enable log file: ";
  // The file is built from the current state with just the flag replaced, so the other lines bring
  // no new value. A failed ASSERT in here leaves the lambda, not the test, and the checks after
  // the call still run.
  const auto readFlag = [&](int flag) {
    ASSERT_EQ(ReadAll(table, With(WrittenLines(table), label, label + " " + std::to_string(flag))), kSetupReadEnd);
  };
  EXPECT_TRUE(Has(WrittenLines(table), label + " 0"));
  // Off on top of off is no change, so no log may be started and the session path stays empty.
  readFlag(0);
  EXPECT_EQ(Log_IsLoggingOn(), 0);
  EXPECT_EQ(Log_SessionPath(), "");

  readFlag(1);
  EXPECT_EQ(Log_IsLoggingOn(), 1);
  EXPECT_EQ(GeneralPreferences_Get().logFile, 1);
  const std::string path = Log_SessionPath();
  // Ends the test if there is no path, since the checks that follow work on that file.
  ASSERT_NE(path, "");
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(Has(WrittenLines(table), label + " 1"));

  // Unchanged: the same file, with what it held.
  ASSERT_TRUE(Log_Append("kept entry", "Test"));
  readFlag(1);
  EXPECT_EQ(Log_SessionPath(), path);
  std::ifstream in(path, std::ios::binary);
  // An equal path is not enough, as the file could have been opened anew and emptied. The entry
  // added before the second read must still be in it.
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(content.find("kept entry"), std::string::npos);

  readFlag(0);
  EXPECT_EQ(Log_IsLoggingOn(), 0);
  // Ending the log also clears the session path, not just the flag.
  EXPECT_EQ(Log_SessionPath(), "");
  EXPECT_EQ(GeneralPreferences_Get().logFile, 0);
  EXPECT_TRUE(MessageTexts().empty());
}

// A changed remote line starts the channel as its own settings say, without
// asking anything; the same value again neither restarts nor stops it.
TEST_F(FiltersDisplayBindings, RemoteCommunicationStartsAndStopsOnlyOnAChange) {
  // The same port goes into the settings file and is dialled by the peers below, so a connection
  // shows that the channel runs with those settings.
  const uint16_t port = qntest::FreePort();
  const fs::path settings = root / "qnZoZuza.rpc";
  std::ofstream(settings, std::ios::binary) << "Quarnel(r) ZoZuza\n\nVersion 17.06(r) 21/May./2025\nnotice\n\n"
                                            << "0\n1\n1\n9600,n,8,1\n" << port << "\n127.0.0.1\n1\n1\n0\n";
  ASSERT_EQ(RemoteComm_StartupFrom(main, settings.string()), 1);
  // The channel is set up but off, which makes the first flag of 1 a real change.
  ASSERT_EQ(RemoteCommEnabledFlag(), 0);
  // Drops what the startup has logged, so that listening() counts from this point on.
  RemoteLog_Clear();

  const SetupLines table = SetupLines_NavigatorToDisplayOptions();
  const std::string label = "Tools | Enable Remote Program Communication: ";
  const auto readFlag = [&](int flag) {
    ASSERT_EQ(ReadAll(table, With(WrittenLines(table), label, label + " " + std::to_string(flag))), kSetupReadEnd);
  };
  // Counts the starts of the channel by their log lines; a restart would add a second one.
  const auto listening = [] {
    const std::vector<RemoteLogLine> lines = RemoteLog_Lines();
    return std::count_if(lines.begin(), lines.end(),
                         [](const RemoteLogLine& l) { return l.text.find("Listening on") != std::string::npos; });
  };
  readFlag(1);
  EXPECT_EQ(RemoteCommEnabledFlag(), 1);
  EXPECT_TRUE(Has(WrittenLines(table), label + " 1"));
  // A connection shows that the port is really open, which the flag alone would not.
  qntest::Peer peer;
  EXPECT_TRUE(peer.Connect(port));
  readFlag(1);
  // Still one after the repeated flag, so the channel was not stopped and started again in
  // between.
  EXPECT_EQ(listening(), 1);
  readFlag(0);
  EXPECT_EQ(RemoteCommEnabledFlag(), 0);
  // A new peer, because the first one connected while the channel was on. Its failure shows that
  // the port is closed, and not just that the flag is 0.
  qntest::Peer refused;
  EXPECT_FALSE(refused.Connect(port));
  EXPECT_TRUE(MessageTexts().empty());
}

}  // namespace
}  // namespace app::setuptest
