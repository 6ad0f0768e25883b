// The tool windows' and ProLink's lines, bound to their owners: the Extended
// Quick Save settings, the annotation preferences, the Measurement Toolbox's
// number of tools, the open variable tables' cells, the Coordinate Toolbox,
// focus blending, the Counting & Sizing window and the ProLink options and
// factors. Reading fills the
// owners, writing takes their values, older files end before the lines they
// lack and keep what the owners had.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "capture_segments_fixture.h"
#include "common/uitext.h"
#include "datagroups/prolink.h"
#include "frame/resources.h"
#include "frame/startup.h"
#include "measure/measure.h"
#include "platform/testdriver.h"
#include "toolwindows/annotation_toolbox.h"
#include "toolwindows/coordinate_toolbox.h"
#include "toolwindows/counting_and_sizing.h"
#include "toolwindows/extended_quick_save.h"
#include "toolwindows/focus_blending.h"
#include "toolwindows/ids.h"
#include "toolwindows/measurement_toolbox.h"
#include "variables/variables.h"

namespace app::setuptest {
namespace {

namespace t = plat::test;

// `lines` with the first line that starts with `label` (the `nth` such line)
// made `label` + `value`.
std::vector<std::string> With(std::vector<std::string> lines, const std::string& label, const std::string& value,
                              int nth = 0) {
  // Only a line that matches the label counts nth down, because the && stops before nth-- on the
  // others. With nth = 1 the first match compares 1 and leaves 0, and the second match is the one
  // replaced. The vector is taken by value, so the caller's own lines stay as they were.
  for (std::string& line : lines)
    if (line.rfind(label, 0) == 0 && nth-- == 0) {
      line = label + value;
      return lines;
    }
  // A label that isn't found fails the test but doesn't stop it; the lines come back unchanged, so
  // later checks may fail as well.
  ADD_FAILURE() << "no line " << label;
  return lines;
}

// Gives the whole line, label included, so an expected text must repeat the label. A label that is
// absent gives "(none)", which makes a comparison fail readably instead of indexing the vector
// with a negative number.
std::string At(const std::vector<std::string>& lines, const std::string& label) {
  const int at = IndexOf(lines, label);
  return at < 0 ? "(none)" : lines[static_cast<size_t>(at)];
}

// The Extended Quick Save folder: the first of three unlabelled lines
// before the add-number line.
int FolderLine(const std::vector<std::string>& lines) {
  // The folder, first part and second part have no label to search for, so they are found by
  // counting back: with the add-number line at index 40, they stand at 37, 38 and 39. A line put
  // between them in the segment would shift this.
  return IndexOf(lines, "Extended Quick Save - Add number: ") - 3;
}
// The factors' lines carry no labels either; the tests count from the line after this heading,
// five lines to a factor.
const std::string kFactorsHeading = "Data File - ProLink - Factors Data:";

// The settings under test belong to the application and outlive a test. SetUp therefore copies the
// current values before it puts known ones in place, and TearDown gives the copies back, so the
// tests don't depend on their order. The base fixture is set up first and torn down last, around
// all of this.
class ToolWindowLines : public SegmentTest {
 protected:
  // This hides the base class's static function of the same name, and GoogleTest calls just this
  // one, so the base version must be called by hand.
  static void SetUpTestSuite() {
    SegmentTest::SetUpTestSuite();
    App_RegisterResources();
    UiText_LoadDefaults();
  }
  void SetUp() override {
    SegmentTest::SetUp();
    // The copies must be taken before the first setter below, or TearDown would restore the test
    // values.
    quickSave_ = ExtendedQuickSave_GetSettings();
    coordinates_ = CoordinateToolbox_GetSettings();
    counting_ = CountingAndSizing_GetSettings();
    toolCount_ = MeasurementToolbox_GetToolCount();
    // Preferences() hands out a reference to the live object; assigning it to a member makes the
    // copy that InitPreferences below can't touch.
    annotation_ = AnnotationToolbox_Preferences();
    measurement_ = Measure_Settings();
    options_ = ProLink_GetTransferOptions();
    factors_ = ProLink_GetFactors();
    database_ = ProLink_GetDatabaseName();
    ExtendedQuickSave_SetSettings(ExtendedQuickSaveSettings{});
    CoordinateToolbox_SetSettings(CoordinateToolboxSettings{});
    CountingAndSizing_SetSettings(CountingSizingSettings{});
    // The toolbox test counts on this start: its first check expects the written line to say 10.
    MeasurementToolbox_SetToolCount(10);
    AnnotationToolbox_InitPreferences();
    FocusBlending_SetSettings(FocusBlendingSettings{});
    ProLink_SetTransferOptions({});
    ProLink_SetFactors({});
    ProLink_SetDatabaseName("qnZoZuza");
    App_SetCarryover(0);
    Variables_ClearNumericalVariables();
    Variables_ClearStringVariables();
  }
  void TearDown() override {
    // The open tables go before the variables are cleared, since a segment written while they are
    // open takes its values from their cells. The getters give null when a table isn't open, as in
    // most of these tests.
    for (plat::Window* w : {Variables_GetNumericalWindow(), Variables_GetStringWindow()})
      if (w) plat::DestroyWindow(w);
    Variables_ClearNumericalVariables();
    Variables_ClearStringVariables();
    ExtendedQuickSave_SetSettings(quickSave_);
    CoordinateToolbox_SetSettings(coordinates_);
    CountingAndSizing_SetSettings(counting_);
    MeasurementToolbox_SetToolCount(toolCount_);
    // The annotation and measurement settings are restored by assigning through the reference
    // their accessor returns.
    AnnotationToolbox_Preferences() = annotation_;
    Measure_Settings() = measurement_;
    ProLink_SetTransferOptions(options_);
    ProLink_SetFactors(factors_);
    ProLink_SetDatabaseName(database_);
    SegmentTest::TearDown();
  }

  // Writes `segment`, changes its lines with `change`, reads them as a file
  // of `version`; the lines read.
  std::vector<std::string> ReadChanged(const SetupLines& segment,
                                       const std::function<std::vector<std::string>(std::vector<std::string>)>& change,
                                       double version = 17.06, SetupReadResult expected = kSetupReadEnd) {
    // The lines are written from what the owners hold now, so a line that `change` leaves alone
    // reads back as the present value. Set the owners before calling this, not after.
    const std::vector<std::string> lines = change(WrittenLines(segment));
    // EXPECT and not ASSERT, because GoogleTest's fatal assertions need a function that returns
    // void. kSetupReadEnd means the read went through the whole segment, kSetupReadGate that it
    // stopped early because of the file's version.
    EXPECT_EQ(Read(segment, lines, version), expected) << version;
    return lines;
  }

 private:
  ExtendedQuickSaveSettings quickSave_;
  CoordinateToolboxSettings coordinates_;
  CountingSizingSettings counting_;
  int toolCount_ = 10;
  AnnotationPreferences annotation_;
  MeasurementSettings measurement_;
  ProLinkTransferOptions options_;
  ProLinkFactorSet factors_;
  std::string database_;
};

TEST_F(ToolWindowLines, ExtendedQuickSaveTakesItsTextsTrimmedAndCutToTheirFields) {
  const SetupLines segment = SetupLines_QuickSaveToAnnotation();
  ExtendedQuickSaveSettings s;
  s.folder = "/data/images", s.firstPart = "part", s.secondPart = "side", s.addNumber = 1, s.number = 42;
  s.fileType = 2, s.firstLabel = "Part:", s.secondLabel = "Side:", s.showConfirmation = 1;
  ExtendedQuickSave_SetSettings(s);
  std::vector<std::string> written = WrittenLines(segment);
  // This index serves for the rest of the test: With replaces lines in place and doesn't add or
  // remove any, so positions hold.
  const int folder = FolderLine(written);
  ASSERT_GT(folder, 0);
  // Seven lines in a row fix the order as well as the texts: three without a label, the add-number
  // flag, the number, the extension flag and an empty line.
  ExpectSameLines({written.begin() + folder, written.begin() + folder + 7},
                  {"/data/images", "part", "side", "Extended Quick Save - Add number:  1",
                   "Extended Quick Save - Number:  42", "Extended Quick Save - Extension flag:  2", ""});
  // The label searched for ends in one blank and the written value brings another, hence the two
  // blanks here and the leading blank in the values given to With.
  EXPECT_EQ(At(written, "Extended Quick Save - Filename label 1: "), "Extended Quick Save - Filename label 1:  Part:");
  EXPECT_EQ(At(written, "Extended Quick Save - Display confirmation window flag: "),
            "Extended Quick Save - Display confirmation window flag:  1");

  // Blanks around the texts go; a text longer than its field is cut on a
  // character boundary ("é" is two bytes and would straddle the end).
  const std::string longFolder = std::string(2046, 'a') + "\xC3\xA9" + "b";
  // The letters fill 1022 bytes and "é" takes bytes 1023 and 1024. The field ends after byte 1023,
  // so the whole character is dropped and 1022 bytes remain. The folder above works the same way,
  // with "é" on bytes 2047 and 2048.
  const std::string longLabel = std::string(1022, 'c') + "\xC3\xA9";
  written[static_cast<size_t>(folder)] = longFolder;
  written[static_cast<size_t>(folder) + 1] = "  first  ";
  written = With(written, "Extended Quick Save - Extension flag: ", " 7");
  written = With(written, "Extended Quick Save - Filename label 1: ", "   Lot number   ");
  written = With(written, "Extended Quick Save - Filename label 2: ", " " + longLabel);
  ASSERT_EQ(Read(segment, written, 17.06), kSetupReadEnd);
  const ExtendedQuickSaveSettings read = ExtendedQuickSave_GetSettings();
  EXPECT_EQ(read.folder, std::string(2046, 'a'));
  EXPECT_EQ(read.firstPart, "first");
  EXPECT_EQ(read.fileType, 7) << "a type outside 0-2 is kept as read";
  EXPECT_EQ(read.firstLabel, "Lot number");
  EXPECT_EQ(read.secondLabel, std::string(1022, 'c'));
  // Writing once more shows that the shortened folder and the odd type are what the owner now
  // holds, not just what the getter reported.
  const std::vector<std::string> again = WrittenLines(segment);
  EXPECT_EQ(again[static_cast<size_t>(folder)], std::string(2046, 'a'));
  EXPECT_EQ(At(again, "Extended Quick Save - Extension flag: "), "Extended Quick Save - Extension flag:  7");
}

TEST_F(ToolWindowLines, OlderFilesEndBeforeTheExtendedQuickSaveLinesTheyLack) {
  const SetupLines segment = SetupLines_QuickSaveToAnnotation();
  // Both versions read the same edited lines; only the version number decides how far the read
  // gets. The edits lie on both sides of the 6.41 end, so one read shows what is taken and what is
  // kept.
  auto changed = [](std::vector<std::string> lines) {
    const int folder = FolderLine(lines);
    lines[static_cast<size_t>(folder)] = "/elsewhere";
    lines = With(lines, "Extended Quick Save - Number: ", " 9");
    lines = With(lines, "Extended Quick Save - Filename label 1: ", " Other:");
    return With(lines, "Extended Quick Save - Display confirmation window flag: ", " 1");
  };
  ReadChanged(segment, changed, 6.41, kSetupReadGate);
  ExtendedQuickSaveSettings s = ExtendedQuickSave_GetSettings();
  EXPECT_EQ(s.folder, "/elsewhere");
  EXPECT_EQ(s.number, 9);
  EXPECT_EQ(s.firstLabel, "Filename (1st part):") << "6.41 ends before the labels";
  EXPECT_EQ(s.showConfirmation, 0);

  // The 6.41 read left "/elsewhere" and 9 behind. Without this reset the checks below couldn't
  // tell kept defaults from values read.
  ExtendedQuickSave_SetSettings(ExtendedQuickSaveSettings{});
  ReadChanged(segment, changed, 6.12, kSetupReadGate);
  s = ExtendedQuickSave_GetSettings();
  EXPECT_EQ(s.folder, "") << "6.12 ends before the folder";
  // 1 is the default; the edited line says 9.
  EXPECT_EQ(s.number, 1);
}

TEST_F(ToolWindowLines, AnnotationFontMembersReadAsTheirFieldsHoldThem) {
  const SetupLines segment = SetupLines_QuickSaveToAnnotation();
  // With its closing zero this name takes 32 bytes, the full size of a LOGFONT face name, so a
  // copy one byte too long would show in whatever follows it.
  const std::string face31 = "Liberation Sans Narrow Condense";
  ASSERT_EQ(face31.size(), 31u);
  auto changed = [&](std::vector<std::string> lines) {
    lines = With(lines, "Annotation Preferences - Line Width: ", " 6");
    lines = With(lines, "Annotation Preferences - Text Color (r, g, b): ", " 10 20 30");
    lines = With(lines, "Annotation Preferences - Text (logFont) lfWeight: ", " 700");
    // 257 is 0x101, so its low byte is 1. A field wider than a byte would keep 257 and fail the
    // check below.
    lines = With(lines, "Annotation Preferences - Text (logFont) lfItalic: ", " 257");
    return With(lines, "Annotation Preferences - Text (logFont) lfFaceName: ", " " + face31);
  };
  // Set apart from the 700 in the changed lines, so the weight check can pass only if the line was
  // read.
  AnnotationToolbox_Preferences().font.font.weight = 400;
  ReadChanged(segment, changed);
  const AnnotationPreferences& a = AnnotationToolbox_Preferences();
  EXPECT_EQ(a.line.width, 6);
  EXPECT_EQ(a.font.font.weight, 700);
  EXPECT_EQ(a.font.font.italic, 1) << "only the low 8 bits of 257";
  EXPECT_EQ(std::string(a.font.font.faceName), face31);
  // The three parts are packed into one number, as each is below 1000: 10 + 20 * 1000 + 30 *
  // 1000000 = 30020010. Damage to any one of them changes the sum.
  EXPECT_EQ(a.font.textColor.R + a.font.textColor.G * 1000 + a.font.textColor.B * 1000000, 30020010)
      << "the face name must not run over the text colour";
  EXPECT_EQ(At(WrittenLines(segment), "Annotation Preferences - Text (logFont) lfItalic: "),
            "Annotation Preferences - Text (logFont) lfItalic:  1");

  AnnotationToolbox_InitPreferences();
  // The default width is asked for rather than written out, so the check for 6.50 holds whatever
  // that default is.
  const int width = AnnotationToolbox_Preferences().line.width;
  ReadChanged(segment, changed, 6.50, kSetupReadGate);
  EXPECT_EQ(AnnotationToolbox_Preferences().line.width, width) << "6.50 ends before the annotation lines";
}

TEST_F(ToolWindowLines, TheMeasurementToolboxLineCarriesTenOrTwentyTools) {
  const SetupLines segment = SetupLines_LiveVideoToPassFailText();
  const std::string label = "Measurement Toolbox - No. of buttons flag: ";
  EXPECT_EQ(At(WrittenLines(segment), label), label + " 10");
  // The cases run in order and each starts from the count the one before it left. 15 comes after a
  // 20 and ends as 20; 10 then shows the count can go down; the second 20 prepares the last case,
  // where a 6.74 file ends before this line and its 10 must not be taken.
  const struct {
    double version;
    const char* value;
    int count;
  } cases[] = {{17.06, " 20", 20}, {17.06, " 15", 20}, {17.06, " 10", 10}, {17.06, " 20", 20}, {6.74, " 10", 20}};
  for (const auto& c : cases) {
    // The test on 7 only sorts the table's two versions: 17.06 reads to the end, 6.74 stops early.
    ReadChanged(segment, [&](std::vector<std::string> lines) { return With(lines, label, c.value); }, c.version,
                c.version > 7 ? kSetupReadEnd : kSetupReadGate);
    EXPECT_EQ(MeasurementToolbox_GetToolCount(), c.count) << c.version << c.value;
  }
  EXPECT_EQ(At(WrittenLines(segment), label), label + " 20");
}

// A start-up setup of 20 tools and no "MeasurementToolbox.sav": the toolbox
// opens with 20 buttons.
TEST_F(ToolWindowLines, TwentyToolsFromTheStartUpSetupShowWhenTheToolboxOpens) {
  const SetupLines segment = SetupLines_LiveVideoToPassFailText();
  ReadChanged(segment, [](std::vector<std::string> lines) {
    return With(lines, "Measurement Toolbox - No. of buttons flag: ", " 20");
  });
  // A precondition: a saved toolbox file left by something else would make the count come from
  // another source than the setup lines.
  ASSERT_FALSE(fs::exists(MeasurementToolbox_SavFilePath()));
  // With no file the load returns 0, and it must leave the count of 20 just read from the setup.
  EXPECT_EQ(MeasurementToolbox_LoadSavFile(main), 0);
  MeasurementToolbox_ToggleWindow();
  plat::Window* w = MeasurementToolbox_GetWindow();
  ASSERT_NE(w, nullptr);
  // Button ids run on from kMtbxButtonFirst, which is button 1, so button 20 is 19 further.
  EXPECT_NE(t::Control(w, kMtbxButtonFirst + 19), nullptr) << "button 20";
  // TearDown in this class destroys only the variable tables, so the toolbox is closed here.
  MeasurementToolbox_Shutdown();
  t::Pump();
}

TEST_F(ToolWindowLines, AnOpenTablesTypedValuesAreSaved) {
  const SetupLines segment = SetupLines_VariablesToMarkers();
  Variables_SetNumericalVariable(3, 1.0f);
  Variables_SetStringVariable(2, "own");
  auto values = [&] { return At(WrittenLines(segment), "Numerical Variable Values: "); };
  auto strings = [&] {
    const std::vector<std::string> lines = WrittenLines(segment);
    // String values stand one to a line below the heading, so variable 2 is two lines down.
    return lines[static_cast<size_t>(IndexOf(lines, "String Variable Values: ")) + 2];
  };
  // One value of a single digit before the point, 16 characters with its closing blank. The offset
  // further down relies on this width.
  const std::string zero = "0.0000000000000 ";
  EXPECT_EQ(values(), "Numerical Variable Values:  " + zero + zero + "1.0000000000000 " + [&] {
              std::string rest;
              // Three values are already in the expected text, so the loop starts at 3 and brings
              // the total to kVariableCount.
              for (int i = 3; i < kVariableCount; ++i) rest += zero;
              return rest;
            }()) << "with the tables closed, the variables' own values";
  EXPECT_EQ(strings(), "own");

  Variables_OpenNumericalWindow(nullptr, main);
  Variables_OpenStringWindow(nullptr, main);
  ASSERT_NE(Variables_GetNumericalWindow(), nullptr);
  ASSERT_NE(Variables_GetStringWindow(), nullptr);
  // Variables are numbered from 1 and cells from the first id, so variable 3 is cell + 2, and
  // string variable 2 is cell + 1.
  t::Type(t::Control(Variables_GetNumericalWindow(), static_cast<int>(kVarNumCellFirst) + 2), "2.5");
  t::Type(t::Control(Variables_GetStringWindow(), static_cast<int>(kVarStrCellFirst) + 1), "typed");
  // Typed but not taken over: the variables still hold something else.
  Variables_StoreNumericalValue(3, 1.0f);
  // Both variables get their old values back after the typing, so 2.5 and "typed" can come only
  // from the cells.
  Variables_StoreStringValue(2, u"own");
  // Cuts out the third value: the heading and its blanks are 28 characters, two zeros are 32 more,
  // so it starts at 60 and is 16 long.
  EXPECT_EQ(values().substr(std::string("Numerical Variable Values:  ").size() + 2 * zero.size(), zero.size()),
            "2.5000000000000 ");
  // The check above wrote the segment, which may have moved the typed text into the variable.
  // Storing "own" again keeps the next check a test of the cell.
  Variables_StoreStringValue(2, u"own");
  EXPECT_EQ(strings(), "typed");
}

TEST_F(ToolWindowLines, TheCoordinateToolboxAndFocusBlendingLinesFillTheirSettings) {
  const SetupLines movement = SetupLines_FiltersToMovementConditions();
  auto coordinates = [](std::vector<std::string> lines) {
    lines = With(lines, "Coordinate Toolbox - File Type: ", " 1");
    lines = With(lines, "Coordinate Toolbox - Invert Y Data: ", " 1");
    return With(lines, "Coordinate Toolbox - Invert X Data: ", " 1");
  };
  // A 9.21 file lacks the auto-align accelerations that came later.
  ReadChanged(
      movement,
      [&](std::vector<std::string> lines) {
        // The lines are taken out before the coordinates are edited, so the read meets the
        // sequence a 9.21 file has.
        std::erase_if(lines, [](const std::string& line) { return line.find(" acceleration: ") != std::string::npos; });
        return coordinates(lines);
      },
      9.21, kSetupReadGate);
  CoordinateToolboxSettings c = CoordinateToolbox_GetSettings();
  EXPECT_EQ(c.outputType, 1);
  EXPECT_EQ(c.invertY, 1);
  EXPECT_EQ(c.invertX, 0) << "9.21 ends before invert X";
  // The same edits read as a current file now reach invert X, which shows that the version alone
  // held it back.
  ReadChanged(movement, coordinates);
  EXPECT_EQ(CoordinateToolbox_GetSettings().invertX, 1);

  const SetupLines blending = SetupLines_AutoFocusOverlaySmart();
  const std::string interval = "Focus-Based Image Blending -  Seq. Interval: ";
  // The order is axis, sequence interval, algorithm. 0.25 has an exact binary form, so its six
  // written decimals lose nothing.
  FocusBlending_SetSettings({1, 0.25f, 3});
  const std::vector<std::string> written = WrittenLines(blending);
  EXPECT_EQ(At(written, interval), interval + " 0.250000");
  EXPECT_EQ(At(written, "Focus-Based Image Blending -  Axis: "), "Focus-Based Image Blending -  Axis:  1");
  // Clears the owner between writing and reading, so the values checked below can come only from
  // the lines.
  FocusBlending_SetSettings({});
  ASSERT_EQ(Read(blending, written, 17.06), kSetupReadEnd);
  const FocusBlendingSettings f = FocusBlending_GetSettings();
  EXPECT_EQ(f.axis, 1);
  EXPECT_FLOAT_EQ(f.sequenceInterval, 0.25f);
  EXPECT_EQ(f.algorithm, 3);
}

// The window's sixteen lines in two segments: a file saved, changed and
// read back gives the window those settings, and writes them again.
TEST_F(ToolWindowLines, TheCountingAndSizingLinesFillTheWindowsSettings) {
  const SetupLines options = SetupLines_AutoFocusOverlaySmart();
  const SetupLines expressed = SetupLines_FiltersToMovementConditions();
  const std::string objectColour = "Counting & Sizing object color (R, G, B): ";
  const std::string expression = "Counting and Sizing - How results are expressed flag: ";
  // The window's own defaults.
  EXPECT_EQ(At(WrittenLines(options), objectColour), objectColour + "  41 205  50");
  EXPECT_EQ(At(WrittenLines(options), "Counting & Sizing - object erosion/dilation neighborhood: "),
            "Counting & Sizing - object erosion/dilation neighborhood:  1");
  EXPECT_EQ(At(WrittenLines(expressed), expression), expression + " 0");

  // The values are spelled just as the writer pads them, since the test ends by comparing whole
  // lines. "   1   2 255" reads the same as "1 2 255" to a person but would not match.
  const std::vector<std::pair<std::string, std::string>> changes = {
      {"Counting & Sizing - remove objects on top border: ", " 1"},
      {"Counting & Sizing - remove objects on right border: ", " 1"},
      {objectColour, "   1   2 255"},
      {"Counting & Sizing selected object color (R, G, B): ", "  12  34  56"},
      {"Counting & Sizing - carry out object erosion calculations: ", " 1"},
      {"Counting & Sizing - object erosion/dilation neighborhood: ", " 3"},
      {"Counting & Sizing - include dilation calculations: ", " 1"},
      {"Counting and Sizing ROI - Left value:   ", " 20"},
      {"Counting and Sizing ROI - Right value:  ", " 300"},
      {"Counting and Sizing ROI - Bottom value: ", " 10"},
      {"Counting and Sizing ROI - Top value:    ", " 200"},
  };
  const std::vector<std::string> changed = ReadChanged(options, [&](std::vector<std::string> lines) {
    for (const auto& [label, value] : changes) lines = With(lines, label, value);
    return lines;
  });
  ReadChanged(expressed, [&](std::vector<std::string> lines) { return With(lines, expression, " 2"); });

  const CountingSizingSettings c = CountingAndSizing_GetSettings();
  EXPECT_EQ(c.removeTop, 1);
  // Borders whose lines weren't changed are checked too, so a line bound to its neighbour's field
  // is noticed. The same goes for dilate and includeErosion below.
  EXPECT_EQ(c.removeBottom, 0);
  EXPECT_EQ(c.removeLeft, 0);
  EXPECT_EQ(c.removeRight, 1);
  // The extra parentheses keep the commas inside the braces from being taken as separators of
  // macro arguments.
  EXPECT_EQ((std::array<int, 3>{c.objectColour.R, c.objectColour.G, c.objectColour.B}), (std::array<int, 3>{1, 2, 255}));
  EXPECT_EQ((std::array<int, 3>{c.selectedColour.R, c.selectedColour.G, c.selectedColour.B}),
            (std::array<int, 3>{12, 34, 56}));
  EXPECT_EQ(c.erode, 1);
  EXPECT_EQ(c.neighbourhood, 3);
  EXPECT_EQ(c.includeDilation, 1);
  EXPECT_EQ(c.dilate, 0);
  EXPECT_EQ(c.includeErosion, 0);
  EXPECT_EQ(c.roiLeft, 20);
  EXPECT_EQ(c.roiRight, 300);
  EXPECT_EQ(c.roiBottom, 10);
  EXPECT_EQ(c.roiTop, 200);
  EXPECT_EQ(c.resultExpression, kCnsExpressPerimeter);

  // Written again, the file is the one read.
  ExpectSameLines(WrittenLines(options), changed);
  EXPECT_EQ(At(WrittenLines(expressed), expression), expression + " 2");
}

TEST_F(ToolWindowLines, ProLinkFactorTextsAreWholeLinesCutToTheirFields) {
  const SetupLines segment = SetupLines_ReferencesToProLink();
  ProLinkFactorSet f = ProLink_GetFactors();
  // The carriage return and the line feed each become a blank, which is why two blanks are
  // expected. The break isn't restored by reading: the label comes back as "Line  break".
  f.text[0].label = "Line\r\nbreak";
  f.numeric[0].label = std::string(30, 'n') + "\xC3\xA9";  // the second byte of "é" is byte 32
  f.text[0].value = "", f.numeric[0].value = "";
  f.text[1] = ProLinkFactor{}, f.numeric[1] = ProLinkFactor{};
  f.text[1].source = 2, f.numeric[1].source = 3, f.text[1].variable = 4, f.numeric[1].variable = 5;
  ProLink_SetFactors(f);
  std::vector<std::string> lines = WrittenLines(segment);
  // Each factor takes five lines: the text label, the numeric label, two more texts and a line of
  // numbers. Factor 2 thus starts at first + 5 and its numbers are at first + 9.
  const size_t first = static_cast<size_t>(IndexOf(lines, kFactorsHeading)) + 1;
  EXPECT_EQ(lines[first], "Line  break") << "a line break is written as a blank";
  EXPECT_EQ(lines[first + 1], std::string(30, 'n')) << "cut to 31 bytes without half a character";
  // The empty texts still take a line each, which keeps the count of five. The numbers are text
  // source, numeric source, text variable, numeric variable.
  ExpectSameLines({lines.begin() + first + 5, lines.begin() + first + 10}, {"", "", "", "", "2 3 4 5"});

  // Factor 2's numbers line short of two numbers keeps them; the database
  // name loses its leading blanks; the switch reads after its one blank.
  lines[first + 5] = "   ";
  // The two numbers present go to the sources, and the variables stay 4 and 5 as set above.
  lines[first + 9] = "7 8";
  lines = With(lines, "Data File - ProLink - Database Name:", "    Line 2  ");
  lines = With(lines, "Data File - ProLink - Configure Text Factors:", " 1");
  ASSERT_EQ(Read(segment, lines, 17.06), kSetupReadEnd);
  f = ProLink_GetFactors();
  EXPECT_EQ(f.text[0].label, "Line  break");
  EXPECT_EQ(f.text[1].label, "");
  EXPECT_EQ(f.numeric[1].label, "");
  EXPECT_EQ(f.text[1].value, "");
  EXPECT_EQ(f.numeric[1].value, "");
  EXPECT_EQ(f.text[1].source, 7);
  EXPECT_EQ(f.numeric[1].source, 8);
  EXPECT_EQ(f.text[1].variable, 4);
  EXPECT_EQ(f.numeric[1].variable, 5);
  EXPECT_EQ(f.textOn, 1);
  EXPECT_EQ(ProLink_GetDatabaseName(), "Line 2");
}

// Every line of these owners with a value other than its default reads and
// writes back byte for byte.
TEST_F(ToolWindowLines, OtherValuesInEveryLineComeBackByteForByte) {
  struct Change {
    const char* label;
    const char* value;
  };
  // The segment is held as a function pointer so that the loop can call it and also compare it, to
  // pick the two segments that have lines without labels.
  const struct {
    SetupLines (*segment)();
    std::vector<Change> changes;
  } segments[] = {
      {SetupLines_AutoFocusOverlaySmart,
       {{"Focus-Based Image Blending -  Axis: ", " 4"},
        {"Focus-Based Image Blending -  Seq. Interval: ", " 2.125000"},
        {"Focus-Based Image Blending -  Algorithm: ", " 2"}}},
      {SetupLines_QuickSaveToAnnotation,
       {{"Extended Quick Save - Add number: ", " 1"},
        {"Extended Quick Save - Number: ", " 17"},
        {"Extended Quick Save - Extension flag: ", " 1"},
        {"Extended Quick Save - Filename label 1: ", " Lot:"},
        {"Extended Quick Save - Filename label 2: ", " Piece é:"},
        {"Extended Quick Save - Display confirmation window flag: ", " 1"},
        {"Annotation Preferences - Line Color (r, g, b): ", " 1 2 3"},
        {"Annotation Preferences - Line Style: ", " 2"},
        {"Annotation Preferences - Line Width: ", " 5"},
        {"Annotation Preferences - Fill Color (r, g, b): ", " 4 5 6"},
        {"Annotation Preferences - Text Color (r, g, b): ", " 7 8 9"},
        {"Annotation Preferences - Text (logFont) lfHeight: ", " -21"},
        {"Annotation Preferences - Text (logFont) lfWidth: ", " 3"},
        {"Annotation Preferences - Text (logFont) lfEscapement: ", " 900"},
        {"Annotation Preferences - Text (logFont) lfOrientation: ", " 900"},
        {"Annotation Preferences - Text (logFont) lfWeight: ", " 400"},
        {"Annotation Preferences - Text (logFont) lfItalic: ", " 1"},
        {"Annotation Preferences - Text (logFont) lfUnderline: ", " 1"},
        {"Annotation Preferences - Text (logFont) lfStrikeOut: ", " 1"},
        {"Annotation Preferences - Text (logFont) lfCharSet: ", " 2"},
        {"Annotation Preferences - Text (logFont) lfOutPrecision: ", " 3"},
        {"Annotation Preferences - Text (logFont) lfClipPrecision: ", " 4"},
        {"Annotation Preferences - Text (logFont) lfQuality: ", " 5"},
        {"Annotation Preferences - Text (logFont) lfPitchAndFamily: ", " 18"},
        {"Annotation Preferences - Text (logFont) lfFaceName: ", " Liberation Serif"},
        {"Annotation Preferences - Text Alignment: ", " 6"}}},
      {SetupLines_LiveVideoToPassFailText, {{"Measurement Toolbox - No. of buttons flag: ", " 20"}}},
      {SetupLines_FiltersToMovementConditions,
       {{"Coordinate Toolbox - File Type: ", " 1"},
        {"Coordinate Toolbox - Invert Y Data: ", " 1"},
        {"Coordinate Toolbox - Invert X Data: ", " 1"}}},
      {SetupLines_ReferencesToProLink,
       {{"Customize Data Transfer - ProLink - Data Output Mode: ", " 1"},
        {"Customize Data Transfer - ProLink - Action for Unsent Data: ", " 2"},
        {"Data File - ProLink - Configure Text Factors:", " 1"},
        {"Data File - ProLink - Configure Numeric Factors:", " 1"},
        {"Data File - ProLink - Database Name:", " Line 3"},
        {"Customize Data Transfer - ProLink - Output from Data Group: ", " 1"},
        {"Customize Data Transfer - ProLink - Clear Data Group After Output: ", " 1"}}},
  };
  for (const auto& s : segments) {
    const SetupLines segment = s.segment();
    std::vector<std::string> lines = WrittenLines(segment);
    for (const Change& c : s.changes) {
      const std::string before = At(lines, c.label);
      lines = With(lines, c.label, c.value);
      // A value equal to the one already written would prove nothing. Should a default ever become
      // one of the table's values, this fails and asks for another value.
      EXPECT_NE(At(lines, c.label), before) << c.label << " must change";
    }
    if (s.segment == SetupLines_QuickSaveToAnnotation) {
      const size_t folder = static_cast<size_t>(FolderLine(lines));
      lines[folder] = "/d/images", lines[folder + 1] = "name", lines[folder + 2] = "end";
    }
    if (s.segment == SetupLines_ReferencesToProLink) {
      const size_t first = static_cast<size_t>(IndexOf(lines, kFactorsHeading)) + 1;
      // Fifteen factors of five lines make 75 lines. Factor 1 gets "1.5" and "1 1 1 20", factor 15
      // gets "15.5" and "15 1 15 6", so texts that slip to another factor's lines show up.
      for (size_t factor = 0; factor < 15; ++factor) {
        const std::string n = std::to_string(factor + 1);
        const size_t at = first + 5 * factor;
        lines[at] = "Text " + n, lines[at + 1] = "Number " + n, lines[at + 2] = "user " + n;
        lines[at + 3] = n + ".5", lines[at + 4] = n + " 1 " + n + " " + std::to_string(20 - factor);
      }
    }
    ASSERT_EQ(Read(segment, lines, 17.06), kSetupReadEnd);
    // This holds only because the values are given in the writer's own form, such as six decimals
    // for the interval, and 2.125 is exact in binary.
    ExpectSameLines(WrittenLines(segment), lines);
  }
}

}  // namespace
}  // namespace app::setuptest
