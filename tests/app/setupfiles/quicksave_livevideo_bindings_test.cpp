// The lines from the quick-save naming to the pass/fail text font, bound to
// the modules that own them: the General Preferences' quick save, the button
// column's Extended Quick Save button, the capture options, the dead-pixel
// threshold, the current measurement settings and the CAD overlay. Reading
// fills the owners as it goes, with the frame grabber's crop and buffer mode
// after their lines; writing takes the owners' values of the moment. The
// lines no module owns keep their values in the table.
#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "acquisition/acquisition.h"
#include "acquisition/state.h"
#include "drawing/settings.h"
#include "buttons/ids.h"
#include "cad/cad_mapping.h"
#include "cad/live_image_overlay.h"
#include "cad/overlay_toolbox_presets.h"
#include "app/setupfiles/cad_owners.h"
#include "capture_segments_fixture.h"
#include "correction/dead_pixel.h"
#include "measure/measure.h"
#include "nxr/acquisition.h"
#include "nxr/lifecycle.h"
#include "platform/library.h"
#include "settings/general_preferences.h"
#include "settings/ui_customisation.h"
#include "sim/xclib/xclib_sim.h"
#include "toolwindows/annotation_toolbox.h"
#include "toolwindows/extended_quick_save.h"
#include "toolwindows/measurement_toolbox.h"

namespace app::setuptest {
namespace {

// The labels end in one blank and the values handed to With begin with another, so a written line
// shows two blanks after the colon, as in "flag:  0". This label stands on two lines of the
// quick-save table, at index 5 and index 7, which is why tests pick one by index or by the nth
// argument of With.
const std::string kUseCorrespondence = "DXF Overlay Toolbox - Use Correspondence file name as Quick Save file name: ";
const std::string kSingleBuffer = "Carry out single buffer image capture flag: ";
const std::string kMinimumTolerance = "Settings | Measurement Mode - Minimum Measurement Tolerance (m): ";
const std::string kMaximumTolerance = "Settings | Measurement Mode - Maximum Measurement Tolerance (m): ";

// The button has no flag of its own here: being in the chosenButtons set means it is shown, so
// tests switch it on with insert and a read that sets it to 0 has to take it out of the set.
bool QuickSaveButtonShown() { return UiCustomisation_Settings().chosenButtons.count(kButtonQuickSave) != 0; }

// What these lines reach, taken before a test and put back after it; the
// test itself starts from the owners' start-up values.
class BoundOwners {
 public:
  // Each owner's state is kept in a value member, so later changes to the owners leave the saved
  // state alone. The fixture holds this object as a member, which means the copies are taken when
  // the fixture is constructed, before SetUp calls StartUpValues.
  BoundOwners()
      : preferences_(GeneralPreferences_Get()),
        ui_(UiCustomisation_Settings()),
        measurement_(Measure_Settings()),
        threshold_(DeadPixelCorrection_GetMaxChannelIntensity()),
        overlay_(DXFOverlay_GetOverlaySettings()),
        placement_(DXFOverlay_GetPlacement()),
        annotation_(AnnotationToolbox_Preferences()),
        quickSave_(ExtendedQuickSave_GetSettings()),
        toolCount_(MeasurementToolbox_GetToolCount()) {
    const CaptureSettings& c = Acquisition_CaptureSettings();
    // The capture settings are copied field by field into the plain CaptureSettingsEdit. The pause
    // fields are read through load() further down, so they are atomics, and a struct holding
    // atomics cannot be copied as a whole. A capture field added to these tests has to be added
    // here and in Put.
    capture_.grayscaleOn = c.grayscaleOn, capture_.deadPixelOn = c.deadPixelOn;
    capture_.optimiseGrayscale = c.optimiseGrayscale;
    capture_.cropOn = c.cropOn, capture_.cropWidth = c.cropWidth, capture_.cropHeight = c.cropHeight;
    capture_.singleBuffer = c.singleBuffer, capture_.pauseOn = c.pauseOn, capture_.pauseMs = c.pauseMs;
  }
  // Static because it needs no saved state: it overwrites the owners with default-constructed
  // settings or fixed numbers. The expected texts in the tests rest on these values, so the
  // threshold of 30 set here is the 30 in the first test's list.
  static void StartUpValues() {
    GeneralPreferences_Set(DrawingDefaults{});
    UiCustomisation_Settings() = UiCustomisationSettings{};
    Measure_SetDefaultSettings(&Measure_Settings());
    DeadPixelCorrection_SetMaxChannelIntensity(30);
    DXFOverlay_SetOverlaySettings(CadOverlaySettings{});
    DXFOverlay_SetPlacement(CadOverlayPlacement{});
    Put(CaptureSettingsEdit{});
    AnnotationToolbox_InitPreferences();
    ExtendedQuickSave_SetSettings(ExtendedQuickSaveSettings{});
    MeasurementToolbox_SetToolCount(10);
    setuptest::ResetCadOwners();
  }
  // Mirrors the constructor member by member; an owner saved there but left out here would carry
  // one test's values into the next. It is called from TearDown rather than from a destructor, so
  // that it runs before the base fixture is taken down.
  void Restore() const {
    GeneralPreferences_Set(preferences_);
    UiCustomisation_Settings() = ui_;
    Measure_Settings() = measurement_;
    DeadPixelCorrection_SetMaxChannelIntensity(threshold_);
    DXFOverlay_SetOverlaySettings(overlay_);
    DXFOverlay_SetPlacement(placement_);
    Put(capture_);
    AnnotationToolbox_Preferences() = annotation_;
    ExtendedQuickSave_SetSettings(quickSave_);
    MeasurementToolbox_SetToolCount(toolCount_);
  }

 private:
  // The one way the capture fields are written as a group, shared by StartUpValues and Restore. It
  // only stores into the settings and does not touch the frame grabber, so a crop stored here has
  // no effect on the device by itself.
  static void Put(const CaptureSettingsEdit& e) {
    CaptureSettings& c = Acquisition_CaptureSettings();
    c.grayscaleOn = e.grayscaleOn, c.deadPixelOn = e.deadPixelOn, c.optimiseGrayscale = e.optimiseGrayscale;
    c.cropOn = e.cropOn, c.cropWidth = e.cropWidth, c.cropHeight = e.cropHeight;
    c.singleBuffer = e.singleBuffer, c.pauseOn = e.pauseOn, c.pauseMs = e.pauseMs;
  }

  DrawingDefaults preferences_;
  UiCustomisationSettings ui_;
  MeasurementSettings measurement_;
  int threshold_;
  CadOverlaySettings overlay_;
  CadOverlayPlacement placement_;
  // Held as the edit struct and not as CaptureSettings, since the live settings contain the atomic
  // pause fields.
  CaptureSettingsEdit capture_;
  AnnotationPreferences annotation_;
  ExtendedQuickSaveSettings quickSave_;
  int toolCount_;
};

// Fixture for the tests on both tables. GoogleTest builds a new fixture object for each test, so
// the owners are saved, reset and restored around every single one and the tests may run in any
// order.
class QuickSaveLiveVideoLines : public SegmentTest {
 protected:
  void SetUp() override {
    SegmentTest::SetUp();
    // Comes after the base SetUp and before the test body, so the tables a test builds and the
    // lines it writes start from known owner values.
    BoundOwners::StartUpValues();
  }
  void TearDown() override {
    // The saved values go back while the base fixture is still up. The calls after it cover what
    // BoundOwners has no copy of: the pass/fail settings, for one, are not saved at all and simply
    // return to their defaults.
    owners_.Restore();
    setuptest::ResetCadOwners();
    APF_SetSettings(APFSettings{});
    SegmentTest::TearDown();
  }
  // `lines` with the `nth` line that starts with `label` set to the label
  // followed by `value` (which brings the writer's blank).
  static std::vector<std::string> With(std::vector<std::string> lines, const std::string& label,
                                       const std::string& value, int nth = 0) {
    // The count only goes down on a line that carries the label, because && skips nth-- otherwise.
    // With nth 1, the first match compares 1 with 0, fails and leaves 0; the second match compares
    // 0 with 0 and is replaced. The vector is taken by value, so the caller's lines stay as they
    // were.
    for (std::string& line : lines)
      if (line.rfind(label, 0) == 0 && nth-- == 0) {
        line = label + value;
        return lines;
      }
    // A mistyped label would otherwise leave the lines unchanged and let a test pass without
    // testing anything. ADD_FAILURE marks the test as failed but does not leave the function, so
    // the unchanged lines are still returned.
    ADD_FAILURE() << "no line " << label;
    return lines;
  }
  // The lines up to the one that starts with `lastLabel` and the empty line
  // after it: a file that ends at the next gate.
  static std::vector<std::string> Until(const std::vector<std::string>& lines, const std::string& lastLabel) {
    const int at = IndexOf(lines, lastLabel);
    EXPECT_GE(at, 0) << lastLabel;
    return {lines.begin(), lines.begin() + at + 2};  // the line and its empty line
  }

 private:
  // Constructed together with the fixture, hence ahead of SetUp; creating it later would save the
  // start-up values instead of what was there before the test.
  BoundOwners owners_;
};

TEST_F(QuickSaveLiveVideoLines, QuickSaveToAnnotationWritesEveryLineCharacterForCharacter) {
  // The position of each entry counts as much as its text, since the empty lines belong to the
  // format and the tests below address some lines by index: 2 is the quick-save name, which has no
  // label, 4 the correspondence switch, 5 the overlay toolbox's flag and 7 the button's flag.
  const std::vector<std::string> expected = {
      "Quick Save Image - Number and increment images flag:  1",
      "Quick Save Image - File extension flag:  0",
      "Untitled",
      "",
      "DXF Overlay Toolbox - Enable Correspondence file functionality:  1",
      kUseCorrespondence + " 0",
      "",
      kUseCorrespondence + " 0",
      "",
      "",
      "",
      "",
      "Extended Quick Save - Add number:  0",
      "Extended Quick Save - Number:  1",
      "Extended Quick Save - Extension flag:  0",
      "",
      "Image Capture Settings - Transform to grayscale flag:  0",
      "",
      "Image Capture Settings - Apply dead pixel correction:  0",
      "",
      "Dead pixel correction channel threshold value:  30",
      "",
      "DXF Overlay Toolbox - Correspondence file name:  " + App_Folders().overlayDrawings +
          "/DXFOverlayToolboxCorrespondenceFile.txt",
      "",
      "Extended Quick Save - Filename label 1:  Filename (1st part):",
      "Extended Quick Save - Filename label 2:  Filename (2nd part):",
      "Extended Quick Save - Display confirmation window flag:  0",
      "",
      "Image Capture Settings - Optimize calculations for grayscale images:  0",
      "",
      "Settings | Measurement Mode - Measurement Mode:  0",
      "Settings | Measurement Mode - Leave Measurements on Image:  0",
      "",
      "Annotation Preferences - Line Color (r, g, b):  255 0 0",
      "Annotation Preferences - Line Style:  0",
      "Annotation Preferences - Line Width:  1",
      "Annotation Preferences - Fill Color (r, g, b):  255 255 255",
      "Annotation Preferences - Text Color (r, g, b):  255 0 0",
      "Annotation Preferences - Text (logFont) lfHeight:  16",
      "Annotation Preferences - Text (logFont) lfWidth:  0",
      "Annotation Preferences - Text (logFont) lfEscapement:  0",
      "Annotation Preferences - Text (logFont) lfOrientation:  0",
      "Annotation Preferences - Text (logFont) lfWeight:  700",
      "Annotation Preferences - Text (logFont) lfItalic:  0",
      "Annotation Preferences - Text (logFont) lfUnderline:  0",
      "Annotation Preferences - Text (logFont) lfStrikeOut:  0",
      "Annotation Preferences - Text (logFont) lfCharSet:  0",
      "Annotation Preferences - Text (logFont) lfOutPrecision:  0",
      "Annotation Preferences - Text (logFont) lfClipPrecision:  0",
      "Annotation Preferences - Text (logFont) lfQuality:  0",
      "Annotation Preferences - Text (logFont) lfPitchAndFamily:  34",
      "Annotation Preferences - Text (logFont) lfFaceName:  System",
      "Annotation Preferences - Text Alignment:  30",
      "",
  };
  ExpectSameLines(WrittenLines(SetupLines_QuickSaveToAnnotation()), expected);
}

// The table is built before the owners change: each line is written from
// its owner at the time of writing.
TEST_F(QuickSaveLiveVideoLines, WritingTakesEachValueFromItsOwner) {
  // Both tables are made while the owners still hold their start-up values. If a table copied
  // values when it is built, the lines written further down would show the old ones and the test
  // would fail.
  const SetupLines quickSave = SetupLines_QuickSaveToAnnotation();
  const SetupLines liveVideo = SetupLines_LiveVideoToPassFailText();
  DrawingDefaults preferences = GeneralPreferences_Get();
  preferences.quickSaveNumbering = 0, preferences.quickSaveExtension = 2, preferences.quickSaveName = "Lot 4";
  GeneralPreferences_Set(preferences);
  UiCustomisation_Settings().chosenButtons.insert(kButtonQuickSave);
  CaptureSettings& c = Acquisition_CaptureSettings();
  c.grayscaleOn = c.deadPixelOn = c.optimiseGrayscale = 1;
  c.cropOn = 1, c.cropWidth = 320, c.cropHeight = 200, c.singleBuffer = 1, c.pauseOn = 1, c.pauseMs = 750;
  DeadPixelCorrection_SetMaxChannelIntensity(45);
  MeasurementSettings& m = Measure_Settings();
  m.mode = kModeMarkerToMarker, m.leaveOnImage = 1, m.applyTolerances = 1;
  // 0.25 and 0.5 are exact in binary, so their twenty decimals are plain zeros after the last
  // digit and can be spelled out below. A value such as 0.003 would print the digits of the
  // nearest float instead.
  m.toleranceMinimum = 0.25f, m.toleranceMaximum = 0.5f, m.numberOfPoints = 7, m.allowUserToConfirm = 1;
  CadOverlaySettings overlay = DXFOverlay_GetOverlaySettings();
  overlay.followStage = 0;
  DXFOverlay_SetOverlaySettings(overlay);
  CadOverlayPlacement placement = DXFOverlay_GetPlacement();
  placement.mirror = 1;
  DXFOverlay_SetPlacement(placement);

  const std::vector<std::string> first = WrittenLines(quickSave);
  // Fatal on purpose: the lines after it index into the vector, and a short one would be read past
  // its end.
  ASSERT_GE(first.size(), 33u);
  EXPECT_EQ(first[0], "Quick Save Image - Number and increment images flag:  0");
  EXPECT_EQ(first[1], "Quick Save Image - File extension flag:  2");
  EXPECT_EQ(first[2], "Lot 4");
  // Only the button was switched on above, so the two lines with the same label must differ. Equal
  // values here would mean that both lines are written from one setting.
  EXPECT_EQ(first[5], kUseCorrespondence + " 0") << "the overlay toolbox's own flag";
  EXPECT_EQ(first[7], kUseCorrespondence + " 1") << "the Extended Quick Save button";
  // These are searched for as whole lines rather than by index, so the check does not depend on
  // where they stand. The mode line shows the number behind the enumerator: kModeMarkerToMarker is
  // written as 20.
  for (const char* line : {"Image Capture Settings - Transform to grayscale flag:  1",
                           "Image Capture Settings - Apply dead pixel correction:  1",
                           "Dead pixel correction channel threshold value:  45",
                           "Image Capture Settings - Optimize calculations for grayscale images:  1",
                           "Settings | Measurement Mode - Measurement Mode:  20",
                           "Settings | Measurement Mode - Leave Measurements on Image:  1"})
    EXPECT_GE(IndexOf(first, line), 0) << line;

  const std::vector<std::string> second = WrittenLines(liveVideo);
  for (const std::string& line :
       {std::string("Crop incoming live video images flag:  1"), std::string("Live video cropped image width (pixels):  320"),
        std::string("Live video cropped image height (pixels):  200"), kSingleBuffer + " 1",
        std::string("Settings | Measurement Mode - Apply Measurement Tolerances:  1"),
        kMinimumTolerance + " 0.25000000000000000000", kMaximumTolerance + " 0.50000000000000000000",
        std::string("Settings | Measurement Mode - Number of Points:  7"),
        std::string("Settings | Measurement Mode - Allow the user to confirm the measurement:  1"),
        std::string("Live image overlay - overlay follows the stage motion:  0"),
        std::string("DXF live image overlay - display mirorred data:  1"),
        std::string("Image capture settings - insert pause on capture state change:  1"),
        std::string("Image capture settings - capture state change pause duration (ms):  750")})
    EXPECT_GE(IndexOf(second, line), 0) << line;
}

// Every bound line fills its owner as it is read, and the lines no module
// owns come back byte for byte.
TEST_F(QuickSaveLiveVideoLines, ReadingFillsTheOwnersAndHeldLinesComeBack) {
  const SetupLines quickSave = SetupLines_QuickSaveToAnnotation();
  // Starting from written lines gives a complete file in the right order; the edits below then
  // move values away from the start-up state, so a line that is skipped while reading shows up as
  // an old value.
  std::vector<std::string> lines = WrittenLines(quickSave);
  lines = With(lines, "Quick Save Image - Number and increment images flag: ", " 0");
  lines = With(lines, "Quick Save Image - File extension flag: ", " 1");
  // The name line has no label to search for, so it is reached by its index. The non-ASCII letter
  // checks that the name survives reading and writing unchanged.
  lines[2] = "Part 7 ü";
  // The last argument picks the second line with this label, the one for the button; the overlay
  // toolbox's line before it stays at 0.
  lines = With(lines, kUseCorrespondence, " 1", 1);
  lines = With(lines, "Image Capture Settings - Transform to grayscale flag: ", " 1");
  lines = With(lines, "Image Capture Settings - Apply dead pixel correction: ", " 1");
  lines = With(lines, "Dead pixel correction channel threshold value: ", " 12");
  lines = With(lines, "Image Capture Settings - Optimize calculations for grayscale images: ", " 1");
  lines = With(lines, "Settings | Measurement Mode - Measurement Mode: ", " 36");
  lines = With(lines, "Settings | Measurement Mode - Leave Measurements on Image: ", " 1");
  // The Extended Quick Save and the overlay toolbox.
  lines = With(lines, "Extended Quick Save - Number: ", " -4");
  lines = With(lines, "DXF Overlay Toolbox - Correspondence file name: ", " /d/corr.txt");
  // The percent sign and the blank after it must come back as they are. Passed as a printf format
  // instead of as an argument, the text would be garbled on writing.
  lines = With(lines, "Extended Quick Save - Filename label 2: ", " 100% ok");
  lines = With(lines, "Annotation Preferences - Fill Color (r, g, b): ", " 1 2 3");
  lines = With(lines, "Annotation Preferences - Text (logFont) lfFaceName: ", " Liberation Sans");
  bool atEnd = false;
  ASSERT_EQ(Read(quickSave, lines, 17.06, &atEnd), kSetupReadEnd);
  EXPECT_TRUE(atEnd);
  // Compares the whole table, so it also covers lines whose owner is not checked one by one below,
  // such as the correspondence file name.
  ExpectSameLines(WrittenLines(quickSave), lines);

  const DrawingDefaults preferences = GeneralPreferences_Get();
  EXPECT_EQ(preferences.quickSaveNumbering, 0);
  EXPECT_EQ(preferences.quickSaveExtension, 1);
  EXPECT_EQ(preferences.quickSaveName, "Part 7 ü");
  EXPECT_TRUE(QuickSaveButtonShown());
  // This is a reference to the live settings and not a copy. The checks of the crop, buffer and
  // pause fields at the end of the test use the same reference and see what the second read
  // stored.
  const CaptureSettings& c = Acquisition_CaptureSettings();
  EXPECT_EQ(c.grayscaleOn, 1);
  EXPECT_EQ(c.deadPixelOn, 1);
  EXPECT_EQ(c.optimiseGrayscale, 1);
  EXPECT_EQ(DeadPixelCorrection_GetMaxChannelIntensity(), 12);
  EXPECT_EQ(Measure_Settings().mode, kModeLineFinder);
  EXPECT_EQ(Measure_Settings().leaveOnImage, 1);
  const AnnotationPreferences& annotation = AnnotationToolbox_Preferences();
  // Puts three components into one number: 1 + 2 * 10 + 3 * 100 = 321. Swapped components give
  // another result, for example 123 for 3 2 1.
  EXPECT_EQ(annotation.fill.R + annotation.fill.G * 10 + annotation.fill.B * 100, 321);
  EXPECT_EQ(std::string(annotation.font.font.faceName), "Liberation Sans");
  EXPECT_EQ(ExtendedQuickSave_GetSettings().number, -4);
  EXPECT_EQ(ExtendedQuickSave_GetSettings().secondLabel, "100% ok");

  const SetupLines liveVideo = SetupLines_LiveVideoToPassFailText();
  lines = WrittenLines(liveVideo);
  lines = With(lines, "Crop incoming live video images flag: ", " 1");
  lines = With(lines, "Live video cropped image width (pixels): ", " 640");
  lines = With(lines, "Live video cropped image height (pixels): ", " 400");
  lines = With(lines, kSingleBuffer, " 1");
  lines = With(lines, "Settings | Measurement Mode - Apply Measurement Tolerances: ", " 1");
  lines = With(lines, kMinimumTolerance, " " + Real(-0.125f, 20));
  // 0.003 has no exact float, so the line is built from the float itself with twenty decimals. A
  // text of "0.003" would not match what the writer prints for the stored value, and the
  // comparison of whole lines would fail.
  lines = With(lines, kMaximumTolerance, " " + Real(0.003f, 20));
  lines = With(lines, "Settings | Measurement Mode - Number of Points: ", " 9");
  lines = With(lines, "Settings | Measurement Mode - Allow the user to confirm the measurement: ", " 1");
  lines = With(lines, "Live image overlay - overlay follows the stage motion: ", " 0");
  lines = With(lines, "DXF live image overlay - display mirorred data: ", " 1");
  lines = With(lines, "Image capture settings - insert pause on capture state change: ", " 1");
  lines = With(lines, "Image capture settings - capture state change pause duration (ms): ", " 1250");
  // Held: motion, the Measurement Toolbox, the image overlay and pass/fail.
  lines = With(lines, "Motion control axis sequence: ", " 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5 4 3 2 1 0 ");
  lines = With(lines, "Live image overlay - image overlay filepath: ", " /img/over lay.bmp");
  lines = With(lines, "Live image overlay - image overlay scaling coefficient: ", " 1.250000");
  lines = With(lines, "CAD Auto Pass/Fail - PASS color (r, g, b): ", " 0 255 0");
  lines = With(lines, "CAD Auto Pass/Fail - Text (logFont) lfItalic: ", " 1");
  ASSERT_EQ(Read(liveVideo, lines, 17.06, &atEnd), kSetupReadEnd);
  EXPECT_TRUE(atEnd);
  // The lines held in the table have no owner to look at, so writing the same table again is the
  // way to see that their values were taken. It has to be the same liveVideo object, as the values
  // live in it.
  ExpectSameLines(WrittenLines(liveVideo), lines);

  EXPECT_EQ(c.cropOn, 1);
  EXPECT_EQ(c.cropWidth, 640);
  EXPECT_EQ(c.cropHeight, 400);
  EXPECT_EQ(c.singleBuffer, 1);
  EXPECT_EQ(c.pauseOn.load(), 1);
  EXPECT_EQ(c.pauseMs.load(), 1250);
  const MeasurementSettings& m = Measure_Settings();
  EXPECT_EQ(m.applyTolerances, 1);
  EXPECT_FLOAT_EQ(m.toleranceMinimum, -0.125f);
  EXPECT_FLOAT_EQ(m.toleranceMaximum, 0.003f);
  EXPECT_EQ(m.numberOfPoints, 9);
  EXPECT_EQ(m.allowUserToConfirm, 1);
  EXPECT_EQ(DXFOverlay_GetOverlaySettings().followStage, 0);
  EXPECT_EQ(DXFOverlay_GetPlacement().mirror, 1);
}

// The overlay toolbox's flag and the Extended Quick Save button share one
// label and are told apart by their place.
TEST_F(QuickSaveLiveVideoLines, TheTwoLinesOfOneLabelFillTwoSettings) {
  const SetupLines lines = SetupLines_QuickSaveToAnnotation();
  const std::vector<std::string> written = WrittenLines(lines);
  // Only the line at index 5 is set to 1. The button must stay hidden, because its own line at
  // index 7 still says 0.
  ASSERT_EQ(Read(lines, With(written, kUseCorrespondence, " 1", 0), 17.06), kSetupReadEnd);
  EXPECT_FALSE(QuickSaveButtonShown());
  EXPECT_EQ(WrittenLines(lines)[5], kUseCorrespondence + " 1");

  UiCustomisation_Settings().chosenButtons.insert(kButtonQuickSave);
  // Here the button is on beforehand and its line says 0, so the read has to remove it. The lines
  // come from the first writing, in which the toolbox's flag was 0 as well, so that flag falls
  // from 1 back to 0 in the same read.
  ASSERT_EQ(Read(lines, With(written, kUseCorrespondence, " 0", 1), 17.06), kSetupReadEnd);
  EXPECT_FALSE(QuickSaveButtonShown());
  EXPECT_EQ(WrittenLines(lines)[5], kUseCorrespondence + " 0");
}

// Each gate ends reading for a file of its version, silently: what stands
// before it is in effect, what stands behind it keeps its value.
TEST_F(QuickSaveLiveVideoLines, GatesEndReadingAndLeaveTheSettingsBehindThem) {
  const SetupLines quickSave = SetupLines_QuickSaveToAnnotation();
  const std::vector<std::string> first = WrittenLines(quickSave);

  // 6.09 ends after the quick-save name.
  std::vector<std::string> file = first;
  file[2] = "Job";
  file = With(file, "DXF Overlay Toolbox - Enable Correspondence file functionality: ", " 0");
  EXPECT_EQ(Read(quickSave, {file.begin(), file.begin() + 4}, 6.09), kSetupReadGate);
  EXPECT_EQ(GeneralPreferences_Get().quickSaveName, "Job");
  EXPECT_EQ(WrittenLines(quickSave)[4], "DXF Overlay Toolbox - Enable Correspondence file functionality:  1");

  // 6.10 ends after the overlay toolbox's flag; the button keeps its state.
  UiCustomisation_Settings().chosenButtons.insert(kButtonQuickSave);
  file = With(first, kUseCorrespondence, " 1", 0);
  // Seven lines reach from index 0 to 6, which is the toolbox's flag and its empty line. The
  // button's line at index 7 is not included, so the button inserted above has to stay.
  EXPECT_EQ(Read(quickSave, {file.begin(), file.begin() + 7}, 6.10), kSetupReadGate);
  EXPECT_EQ(WrittenLines(quickSave)[5], kUseCorrespondence + " 1");
  EXPECT_TRUE(QuickSaveButtonShown());

  // 6.12 reads the button flag.
  file = With(first, kUseCorrespondence, " 0", 1);
  // Two lines more than before, 0 to 8, bring in the button's flag at index 7. Its 0 now takes out
  // the button that the previous step left in place.
  EXPECT_EQ(Read(quickSave, {file.begin(), file.begin() + 9}, 6.12), kSetupReadGate);
  EXPECT_FALSE(QuickSaveButtonShown());

  // 6.50 stops before the annotation, the measurement mode read.
  file = With(first, "Settings | Measurement Mode - Measurement Mode: ", " 20");
  EXPECT_EQ(Read(quickSave, Until(file, "Settings | Measurement Mode - Leave Measurements on Image: "), 6.50),
            kSetupReadGate);
  EXPECT_EQ(Measure_Settings().mode, kModeMarkerToMarker);

  // 6.545 reads nothing of the live-video lines; 6.56 ends after the single
  // buffer flag, at the gate 6.565, with no message (the responder fails the
  // test on any box).
  const SetupLines liveVideo = SetupLines_LiveVideoToPassFailText();
  // Even with no lines at all the result is the gate and not a read failure: the version is
  // checked before the first line is asked for.
  EXPECT_EQ(Read(liveVideo, {}, 6.545), kSetupReadGate);
  file = With(WrittenLines(liveVideo), "Crop incoming live video images flag: ", " 1");
  file = With(file, kSingleBuffer, " 1");
  file = With(file, "Overlay translation / rotation speed flag: ", " 50");
  file = With(file, "Settings | Measurement Mode - Number of Points: ", " 8");
  // Until cuts the file after the single-buffer flag, so the edited speed of 50 and the 8 points
  // are not in what is read. The checks below expect the start-up values, 250 and 3, to be still
  // there.
  EXPECT_EQ(Read(liveVideo, Until(file, kSingleBuffer), 6.56), kSetupReadGate);
  EXPECT_EQ(Acquisition_CaptureSettings().cropOn, 1);
  EXPECT_EQ(Acquisition_CaptureSettings().singleBuffer, 1);
  EXPECT_EQ(Measure_Settings().numberOfPoints, 3) << "behind the gate";
  EXPECT_GE(IndexOf(WrittenLines(liveVideo), "Overlay translation / rotation speed flag:  250"), 0);
  EXPECT_TRUE(MessageTexts().empty());
}

// The Translation / Rotation window's speed and the overlay image's
// rotation interpolation go to the overlay placement; the current increments
// follow the speed read.
TEST_F(QuickSaveLiveVideoLines, TheOverlayStepSettingsGoToThePlacement) {
  const SetupLines liveVideo = SetupLines_LiveVideoToPassFailText();
  std::vector<std::string> lines = WrittenLines(liveVideo);
  EXPECT_GE(IndexOf(lines, "Overlay translation / rotation speed flag:  250"), 0);
  lines = With(lines, "Overlay translation / rotation speed flag: ", " 50");
  lines = With(lines, "Live image overlay - image overlay interpolation algorithm: ", " 1");
  bool atEnd = false;
  ASSERT_EQ(Read(liveVideo, lines, 17.06, &atEnd), kSetupReadEnd);
  EXPECT_EQ(DXFOverlay_GetPlacement().repeatPeriodMs, 50);
  // The file has no line of its own for this value. Reading the speed of 50 has to bring the
  // matching increment of 20 along, or the placement would pair the new speed with the old step.
  EXPECT_EQ(DXFOverlay_GetPlacement().currentTranslationIncrement, 20);
  EXPECT_EQ(DXFOverlay_GetPlacement().interpolation, 1);
  // The interpolation is visible from two modules; both have to report the value from the one
  // line.
  EXPECT_EQ(LiveImageOverlay_GetImageSettings().interpolation, 1);
  ExpectSameLines(WrittenLines(liveVideo), lines);
  // BoundOwners keeps no copy of the image settings, so the test puts them back to their defaults
  // itself.
  LiveImageOverlay_SetImageSettings(OverlayImageSettings{});
}

// A file without a nominal line of its own takes the middle of the
// tolerances as the nominal.
TEST_F(QuickSaveLiveVideoLines, TheUpperToleranceSetsTheNominalToTheMiddle) {
  const SetupLines lines = SetupLines_LiveVideoToPassFailText();
  std::vector<std::string> file = WrittenLines(lines);
  file = With(file, kMinimumTolerance, " " + Real(0.001f, 20));
  file = With(file, kMaximumTolerance, " " + Real(0.003f, 20));
  // The version matters: at 10.20 the nominal has to be worked out from the limits, here (0.001 +
  // 0.003) / 2 = 0.002.
  ASSERT_EQ(Read(lines, file, 10.20), kSetupReadEnd);
  EXPECT_FLOAT_EQ(Measure_Settings().nominal, 0.002f);

  // Only the lower one changed: the middle moves all the same.
  file = With(file, kMinimumTolerance, " " + Real(-0.003f, 20));
  // The upper limit is again 0.003, the value already stored, yet the nominal must be worked out
  // anew: (-0.003 + 0.003) / 2 = 0. Skipping the step for an unchanged upper limit would leave
  // 0.002.
  ASSERT_EQ(Read(lines, file, 10.20), kSetupReadEnd);
  EXPECT_FLOAT_EQ(Measure_Settings().nominal, 0.0f);
}

// On a frame grabber that crops, a file with the crop on sets the crop
// size, and the single-buffer flag switches the live capture's buffers.
class QuickSaveLiveVideoOnPixci : public QuickSaveLiveVideoLines {
 protected:
  void SetUp() override {
    QuickSaveLiveVideoLines::SetUp();
    // The library may already be up from an earlier test in the same process, so it is only
    // initialised when needed. TearDown shuts down the frame grabber and leaves the library
    // initialised.
    if (!NXR_IsLibraryInitialized()) {
      ASSERT_EQ(NXR_Initialize(), 0);
    }
    // Loaded by name to reach two functions of the simulator that are looked up at run time. The
    // handle is kept until TearDown, since the function pointer in lastLiveBuffers_ is only valid
    // while the library is loaded.
    library_ = plat::LoadLibrary("XCLIBW64.dll");
    ASSERT_NE(library_, nullptr) << plat::LastLibraryError();
    auto configure = reinterpret_cast<XclibSimConfigureProc>(plat::GetProcAddress(library_, "XclibSimConfigure"));
    lastLiveBuffers_ =
        reinterpret_cast<XclibSimLastLiveBuffersProc>(plat::GetProcAddress(library_, "XclibSimLastLiveBuffers"));
    ASSERT_NE(configure, nullptr);
    ASSERT_NE(lastLiveBuffers_, nullptr);
    // Has to come before the device is initialised, so that the device starts with the simulated
    // 1280 by 1024 image that the test expects as its uncropped size.
    configure(1280, 1024, 1);
    deviceType_ = Acquisition_State().deviceType;
    Acquisition_State().deviceType = kTypePixci;
    ASSERT_EQ(Acquisition_InitializeDevice(), 1);
  }
  void TearDown() override {
    // GoogleTest runs TearDown even when an ASSERT ended SetUp early, so the device may not be
    // initialised and the library pointer may still be null; both are checked. The device goes
    // down first, then the frame grabber, and the library is released after them.
    if (Acquisition_IsDeviceInitialized()) Acquisition_ShutdownDevice(main);
    Acquisition_State().initialised = 0;
    Acquisition_State().deviceType = deviceType_;
    NXR_AcquisitionShutdownFramegrabber(kTypePixci);
    if (library_) plat::FreeLibrary(library_);
    QuickSaveLiveVideoLines::TearDown();
  }
  // The buffers the frame grabber's next live start uses (the second 0
  // when it runs single-buffered).
  long SecondLiveBuffer() {
    // A changed buffer mode only shows at a live start, so one is made and stopped again before
    // returning. The checks are EXPECT and not ASSERT because ASSERT needs a function returning
    // void.
    EXPECT_EQ(NXR_AcquisitionStartLiveVideo(kTypePixci), 0);
    long first = 0, second = 0;
    lastLiveBuffers_(&first, &second);
    EXPECT_EQ(NXR_AcquisitionStopLiveVideo(kTypePixci), 0);
    return second;
  }
  std::vector<std::string> LiveVideoFile(int cropOn, int width, int height, int singleBuffer) {
    // The remaining lines carry the owners' values at the time of the call, so successive files
    // differ only in the four values passed in.
    std::vector<std::string> file = WrittenLines(SetupLines_LiveVideoToPassFailText());
    file = With(file, "Crop incoming live video images flag: ", " " + std::to_string(cropOn));
    file = With(file, "Live video cropped image width (pixels): ", " " + std::to_string(width));
    file = With(file, "Live video cropped image height (pixels): ", " " + std::to_string(height));
    return With(file, kSingleBuffer, " " + std::to_string(singleBuffer));
  }

 private:
  plat::Library* library_ = nullptr;
  XclibSimLastLiveBuffersProc lastLiveBuffers_ = nullptr;
  int deviceType_ = 0;
};

TEST_F(QuickSaveLiveVideoOnPixci, TheCropAndTheBufferModeReachTheFrameGrabber) {
  int status = 0;
  ASSERT_EQ(Acquisition_GetImageWidth(&status), 1280);
  const SetupLines lines = SetupLines_LiveVideoToPassFailText();

  // Crop off: the size is only kept.
  ASSERT_EQ(Read(lines, LiveVideoFile(0, 1100, 800, 0), 17.06), kSetupReadEnd);
  EXPECT_EQ(Acquisition_CaptureSettings().cropWidth, 1100);
  EXPECT_EQ(Acquisition_GetImageWidth(&status), 1280);
  EXPECT_NE(SecondLiveBuffer(), 0) << "double-buffered";

  ASSERT_EQ(Read(lines, LiveVideoFile(1, 1100, 800, 1), 17.06), kSetupReadEnd);
  EXPECT_EQ(Acquisition_GetImageWidth(&status), 1100);
  EXPECT_EQ(Acquisition_GetImageHeight(&status), 800);
  EXPECT_EQ(SecondLiveBuffer(), 0) << "single-buffered";

  // The crop stays as it was and only the buffer flag goes back to 0, which shows that the mode
  // can be switched in both directions and not just turned on.
  ASSERT_EQ(Read(lines, LiveVideoFile(1, 1100, 800, 0), 17.06), kSetupReadEnd);
  EXPECT_NE(SecondLiveBuffer(), 0) << "double-buffered again";
  EXPECT_TRUE(MessageTexts().empty());
}

// The overlay toolbox's lines go to its settings, the overlay image's to
// the live image overlay: the path trimmed, then handed to the overlay
// whatever it holds, which in image mode reports a file it cannot find.
TEST_F(QuickSaveLiveVideoLines, TheOverlayImageAndToolboxLinesFillTheirOwners) {
  const SetupLines quickSave = SetupLines_QuickSaveToAnnotation();
  std::vector<std::string> lines = WrittenLines(quickSave);
  lines = With(lines, "DXF Overlay Toolbox - Enable Correspondence file functionality: ", " 0");
  lines = With(lines, kUseCorrespondence, " 1", 0);
  lines = With(lines, "DXF Overlay Toolbox - Correspondence file name: ", " /d/corr.txt");
  ASSERT_EQ(Read(quickSave, lines, 17.06), kSetupReadEnd);
  ExpectSameLines(WrittenLines(quickSave), lines);
  const OverlayToolboxSettings toolbox = DXFOverlayToolbox_GetSettings();
  EXPECT_EQ(toolbox.correspondenceEnabled, 0);
  EXPECT_EQ(toolbox.keyAsQuickSaveName, 1);
  EXPECT_EQ(toolbox.correspondenceFile, "/d/corr.txt");
  EXPECT_FALSE(QuickSaveButtonShown()) << "the second line of the label is the button's";

  const std::string path = "Live image overlay - image overlay filepath: ";
  const SetupLines liveVideo = SetupLines_LiveVideoToPassFailText();
  const std::vector<std::string> base = WrittenLines(liveVideo);
  EXPECT_EQ(base[IndexOf(base, path)], path + " ") << "an empty path: the label and one more blank";
  // The blank inside the path has to stay and the two at the end have to go. Because of the
  // trimming the file and the written lines differ here, so the path is checked by itself and not
  // with ExpectSameLines.
  lines = With(base, path, " /img/over lay.bmp  ");
  lines = With(lines, "Live image overlay - image overlay transparency: ", " 0.250000");
  lines = With(lines, "Live image overlay - image overlay type: ", " 1");
  lines = With(lines, "Live image overlay - image overlay X Offset: ", " -3.500000");
  lines = With(lines, "Live image overlay - image overlay Y Offset: ", " 4.000000");
  lines = With(lines, "Live image overlay - image overlay scaling coefficient: ", " 1.250000");
  ASSERT_EQ(Read(liveVideo, lines, 17.06), kSetupReadEnd);
  EXPECT_EQ(LiveImageOverlay_GetSettings().imagePath, "/img/over lay.bmp");
  const OverlayImageSettings image = LiveImageOverlay_GetImageSettings();
  EXPECT_FLOAT_EQ(image.transparency, 0.25f);
  EXPECT_EQ(image.type, 1);
  EXPECT_FLOAT_EQ(image.offsetX, -3.5f);
  EXPECT_FLOAT_EQ(image.offsetY, 4.0f);
  EXPECT_FLOAT_EQ(image.scaling, 1.25f);
  EXPECT_TRUE(MessageTexts().empty()) << "no overlay image shown: nothing is read";
  std::vector<std::string> written = WrittenLines(liveVideo);
  EXPECT_EQ(written[IndexOf(written, path)], path + " /img/over lay.bmp");

  LiveImageOverlay_SetKind(kOverlayImage);
  // The responder fails a test on any message box that was not announced, so the answer is set
  // before the read that brings one up.
  plat::test::Answer("messagebox", plat::kIdOk);
  // The base lines were written before the path was set, so their path is empty. It is handed over
  // all the same: the old path is cleared and, now in image mode, one message appears with nothing
  // between its quotes.
  ASSERT_EQ(Read(liveVideo, base, 17.06), kSetupReadEnd);
  EXPECT_EQ(LiveImageOverlay_GetSettings().imagePath, "");
  const std::vector<std::string> texts = MessageTexts();
  ASSERT_EQ(texts.size(), 1u);
  // rfind with position 0 can only match at the very start, so this is a test for a prefix;
  // whatever follows the quoted path in the message is left open.
  EXPECT_EQ(texts[0].rfind("Error opening the Overlay Image file specified in the Live Image Overlay menu: \"\".", 0),
            0u)
      << texts[0];
}

// After the result text's face name the FAIL text has the same font, each
// text the colour of its pen, and "PASS" is measured in the new font; the
// search lines take the PASS width and the numbers the PASS colour.
TEST_F(QuickSaveLiveVideoLines, TheResultFontBringsWhatSharesItAlong) {
  const std::string font = "CAD Auto Pass/Fail - Text (logFont) ";
  const SetupLines liveVideo = SetupLines_LiveVideoToPassFailText();
  const std::vector<std::string> base = WrittenLines(liveVideo);
  // A first read with the unchanged font gives "PASS" a measured height, which the larger font is
  // compared with later on.
  ASSERT_EQ(Read(liveVideo, base, 17.06), kSetupReadEnd);
  const int smallHeight = APF_GetSettings().passTextHeight;
  ASSERT_GT(smallHeight, 0);

  std::vector<std::string> lines = With(base, "CAD Auto Pass/Fail - Line width: ", " 3");
  lines = With(lines, "CAD Auto Pass/Fail - PASS color (r, g, b): ", " 0 255 0");
  lines = With(lines, "CAD Auto Pass/Fail - FAIL color (r, g, b): ", " 1 2 3");
  lines = With(lines, font + "lfHeight: ", " -48");
  lines = With(lines, font + "lfWeight: ", " 700");
  lines = With(lines, font + "lfItalic: ", " 1");
  // The trailing blank is deliberate: the face name checked below has none, so it must be trimmed
  // on reading.
  lines = With(lines, font + "lfFaceName: ", " Liberation Serif ");
  ASSERT_EQ(Read(liveVideo, lines, 17.06), kSetupReadEnd);
  APFSettings s = APF_GetSettings();
  EXPECT_EQ(s.passPen.width, 3);
  EXPECT_EQ(s.failPen.width, 3);
  EXPECT_EQ((std::array<int, 3>{s.passPen.color.R, s.passPen.color.G, s.passPen.color.B}),
            (std::array<int, 3>{0, 255, 0}));
  const plat::LogFont& pass = s.passTextFont.font;
  const plat::LogFont& fail = s.failTextFont.font;
  EXPECT_EQ(pass.height, -48);
  EXPECT_STREQ(pass.faceName, "Liberation Serif");
  // The face names are wrapped in std::string because make_tuple turns a char array into a
  // pointer, and the comparison would then be of two addresses instead of two texts.
  EXPECT_EQ(std::make_tuple(fail.height, fail.width, fail.weight, fail.italic, fail.charSet, std::string(fail.faceName)),
            std::make_tuple(pass.height, pass.width, pass.weight, pass.italic, pass.charSet, std::string(pass.faceName)));
  EXPECT_EQ(s.failTextFont.textAlignment, s.passTextFont.textAlignment);
  EXPECT_EQ((std::array<int, 3>{s.passTextFont.textColor.R, s.passTextFont.textColor.G, s.passTextFont.textColor.B}),
            (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ((std::array<int, 3>{s.failTextFont.textColor.R, s.failTextFont.textColor.G, s.failTextFont.textColor.B}),
            (std::array<int, 3>{1, 2, 3}));
  EXPECT_GT(s.passTextHeight, smallHeight) << "\"PASS\" measured in the font just read";

  // A colour line short of numbers keeps the components it lacks.
  ASSERT_EQ(Read(liveVideo, With(lines, "CAD Auto Pass/Fail - PASS color (r, g, b): ", " 9 8"), 17.06),
            kSetupReadEnd);
  // s is a copy, so it has to be fetched again after each read; without this the check would look
  // at the colours from before.
  s = APF_GetSettings();
  EXPECT_EQ((std::array<int, 3>{s.passPen.color.R, s.passPen.color.G, s.passPen.color.B}),
            (std::array<int, 3>{9, 8, 0}));

  const SetupLines variables = SetupLines_VariablesToMarkers();
  // The search-line width and the number colour are taken over while this second table is read, so
  // it has to follow the live-video read that set the PASS width of 3 and the colour 9 8 0.
  ASSERT_EQ(Read(variables, WrittenLines(variables), 17.06), kSetupReadEnd);
  s = APF_GetSettings();
  EXPECT_EQ(s.searchLinePen.width, 3);
  EXPECT_EQ((std::array<int, 3>{s.numberFont.textColor.R, s.numberFont.textColor.G, s.numberFont.textColor.B}),
            (std::array<int, 3>{9, 8, 0}));

  // Face names longer than their 31 bytes are cut before the character that
  // would not fit, in both pass/fail fonts.
  const std::string face30(30, 'F');
  lines = With(base, font + "lfFaceName: ", " " + face30 + "\xC3\xA9");
  ASSERT_EQ(Read(liveVideo, lines, 17.06), kSetupReadEnd);
  EXPECT_EQ(APF_GetSettings().passTextFont.font.faceName, face30);
  std::vector<std::string> numbers = WrittenLines(variables);
  numbers = With(numbers, "CAD Auto Pass/Fail - Number (logFont) lfFaceName: ", " " + face30 + "\xC3\xA9");
  ASSERT_EQ(Read(variables, numbers, 17.06), kSetupReadEnd);
  EXPECT_EQ(APF_GetSettings().numberFont.font.faceName, face30);
}

}  // namespace
}  // namespace app::setuptest
