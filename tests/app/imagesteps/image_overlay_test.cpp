// The Image Overlay step in a real run on the CAD overlay's own state: the
// position output judged inclusively and reported, the position reference
// and the moves, the drawing read (its errors, and what "Keep all offsets
// and settings" keeps), the part turned only after an alignment with
// rotation, the auto pass/fail parameters, a series that ends early, and
// the hooks the auto pass/fail reads. Then the settings dialog and its
// sub-dialogs through the test driver.
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "drawing/control_sections.h"
#include "apf/program_hooks.h"
#include "drawing/settings.h"
#include "app/cad/cad_fixture.h"
#include "app/generalsteps/general_steps_fixture.h"
#include "app/motion/recording_driver.h"
#include "drawing/cad_drawing.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "cad/live_image_overlay.h"
#include "common/folders.h"
#include "common/textconv.h"
#include "datagroups/data_group.h"
#include "datagroups/data_pack.h"
#include "imagecmds/image_buffers.h"
#include "imagesteps/ids_image_overlay.h"
#include "imagesteps/image_overlay_step.h"
#include "motion/dispatch.h"
#include "motion/move_workers.h"
#include "motion/stage_driver.h"
#include "motion/motion_control.h"
#include "stagestate/stage_model.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "settings/units.h"
#include "runtime/result_variables.h"
#include "runtime/run_state.h"
#include "runtime/step_module.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The overlay's placement, kind and drawings, the motion configuration and the auto pass/fail
// settings are shared by the whole process. The fixture saves or clears them around each test, so
// one step's run cannot decide the outcome of another.
class ImageOverlayStep : public GeneralStepTest {
 protected:
  void SetUp() override {
    GeneralStepTest::SetUp();
    ASSERT_EQ(App_InitFoldersFrom(nullptr, folder), 1);
    linearUnit = Units_GetLinearUnit(), angleUnit = Units_GetAngleUnit();
    fixedDecimals = Units_GetFixedDecimals(), decimals = Units_GetNumberOfDecimals();
    // Settings and placements are kept in metres while lines and dialogs show millimetres, so
    // 0.0005 in a record is 0.500 in a line.
    Units_SetUnits(kUnitMillimeter, kAngleDegrees);
    Units_SetDecimals(1, 3);  // values read "0.600" whatever the image
    // These are copies taken before a test changes anything; TearDown writes them back.
    passFail = APF_GetSettings();
    config = MotionControl_Config();
    DXFOverlay_SetPlacement(CadOverlayPlacement{});
    LiveImageOverlay_SetKind(kOverlayNone);
    OnlyAWidthsGroup();
    MakeProgram(1, kStepImageOverlay);
    Name(0, "Overlay");
  }
  void TearDown() override {
    // A move can outlast the run that started it. It has to end before the driver and the
    // configuration it uses are changed below.
    plat::test::WaitFor([] { return MotionControl_IsMoving() == 0; }, 60000, "the move to end");
    MotionControl_SetDriverForTest(nullptr);
    MotionControl_Config() = config;
    APF_SetSettings(passFail);
    LiveImageOverlay_SetKind(kOverlayNone);
    DXFOverlay_SetPlacement(CadOverlayPlacement{});
    // Each of the three drawing sets has a normal and a mirrored slot, and both are freed
    // together.
    for (int set = 0; set < 3; ++set)
      DXFOverlay_FreeDrawingPair(DXFOverlay_GetDrawingSlot(set), DXFOverlay_GetMirroredDrawingSlot(set));
    ImageBuffer_FreeAll();
    Units_SetUnits(linearUnit, angleUnit);
    Units_SetDecimals(fixedDecimals, decimals);
    GeneralStepTest::TearDown();
  }
  // The name opens each result line, so a step whose line is checked needs one.
  static void Name(int i, const char* name) {
    std::snprintf(ProgTbx_Program().steps[static_cast<size_t>(i)].name.data(), 256, "%s", name);
  }
  static StepOverlaySettings& S(int i = 0) { return ProgTbx_Program().steps[static_cast<size_t>(i)].settings.overlay; }
  static OutputTriggerSettings& Shared(int i = 0) {
    return ProgTbx_Program().steps[static_cast<size_t>(i)].settings.shared.resultTriggers;
  }
  // The present placement is read first and three values are replaced, so the references, mirror
  // and rotation centre stay as they were.
  static void Place(float x, float y, float angle) {
    CadOverlayPlacement p = DXFOverlay_GetPlacement();
    p.translationX = x, p.translationY = y, p.rotation = angle;
    DXFOverlay_SetPlacement(p);
  }
  // The results file is opened afresh and overwritten, so the lines read afterwards come from this
  // run alone. The returned texts are the message boxes the run raised.
  std::vector<std::string> Execute() {
    DataFile_OpenPath(In("results.txt"), kDataFileOverwrite);
    return RunForBoxes();
  }
  // Operation 13 on X within 0.4-0.6 mm, nominal 0.5 mm, to group 1, with
  // result variable 1 set to 7 on PASS and 3 on FAIL.
  static void OutputX(int i = 0) {
    StepOverlaySettings& s = S(i);
    s.imageOverlayOperationSelector = kIoOutputPosition;
    s.angleOverlaySetting = kIoOutputX;
    // The limits and the nominal are in metres here: 0.4, 0.6 and 0.5 mm.
    s.angleOverlayMinimum = 0.0004f, s.angleOverlayMaximum = 0.0006f, s.angleOverlayNominal = 0.0005f;
    // In order: send the value to a data group, the group's number counted from 1, and which
    // values to add.
    s.overlayOutputSetting1 = 1, s.overlayOutputSetting2 = 1, s.overlayOutputSetting3 = kAddEvery;
    Shared(i).onPass.setVariable = 1, Shared(i).onPass.variable = 1, Shared(i).onPass.value = 7;
    Shared(i).onFail.setVariable = 1, Shared(i).onFail.variable = 1, Shared(i).onFail.value = 3;
  }
  // The group index counts from 0, unlike the number in the step's settings: group 1 of a step is
  // index 0 here.
  static int GroupCount(int group) {
    int count = 0;
    DataPack_GetValueCount(DataPack_GetTable(), group, &count);
    return count;
  }
  std::string Square(const char* name) {
    using cadtest::Entity;
    // The codes are those of DXF: 8 is the layer, 10 and 20 the start point, 11 and 21 the end
    // point.
    const auto line = [](const char* x0, const char* y0, const char* x1, const char* y1) {
      return Entity("LINE", {{8, "0"}, {10, x0}, {20, y0}, {11, x1}, {21, y1}});
    };
    const std::string path = In(name);
    // Each line starts where the previous one ended, closing a unit square. The stream is a
    // temporary, so the file is complete and closed before its path is returned.
    std::ofstream(path, std::ios::binary) << cadtest::DxfFile(line("0", "0", "1", "0") + line("1", "0", "1", "1") +
                                                              line("1", "1", "0", "1") + line("0", "1", "0", "0"));
    return path;
  }

  APFSettings passFail;
  MotionControlConfig config;
  int linearUnit = 0, angleUnit = 0, fixedDecimals = 0, decimals = 0;
};

std::string Line(const char* value, const char* verdict) {
  return std::string("Overlay - Image Overlay Tool - Position Output = ") + value + "  " + verdict;
}

TEST_F(ImageOverlayStep, OutputsThePositionPassingAtTheMaximumAndFailingOneShownDecimalAbove) {
  OutputX();
  // This is the same float as the maximum set by OutputX, so the value passes only if the limit
  // itself counts as inside.
  Place(0.0006f, 0, 0);
  EXPECT_THAT(Execute(), IsEmpty());
  EXPECT_THAT(DataFileLines(), ElementsAre(Line("0.600", "PASS")));
  EXPECT_EQ(StatusLines()[1], Line("0.600", "PASS"));
  EXPECT_EQ(ProgTbx_GetResultVariable(1), 7);
  EXPECT_EQ(GroupCount(0), 1);

  // 0.000601 m is 0.601 mm, one step of the last shown decimal above the maximum.
  Place(0.000601f, 0, 0);
  EXPECT_THAT(Execute(), IsEmpty());
  EXPECT_THAT(DataFileLines(), ElementsAre(Line("0.601", "FAIL")));
  EXPECT_EQ(ProgTbx_GetResultVariable(1), 3);
  // With every value added, the failing one joins the passing one, which makes two.
  EXPECT_EQ(GroupCount(0), 2);

  // Only failures go to the group: the passing value stays out.
  S().overlayOutputSetting3 = kAddFailsOnly;
  Place(0.0005f, 0, 0);
  EXPECT_THAT(Execute(), IsEmpty());
  EXPECT_EQ(GroupCount(0), 2);
}

// Step 1 declares the current X to be 0 and step 2 reports X. The reported position is the
// translation minus its reference, so moving the reference to 0.0123 makes it read 0.000 with the
// overlay left in place.
TEST_F(ImageOverlayStep, SettingTheCurrentPositionMakesItReadAsGivenWithoutMovingTheOverlay) {
  MakeProgram(2, kStepImageOverlay);
  Name(1, "Overlay");
  S(0).imageOverlayOperationSelector = kIoSetPosition;
  S(0).xTestEnabled = 1, S(0).yTestEnabled = 0, S(0).angleTestEnabled = 0;
  // Y and angle carry values that would leave visible traces in their references if the disabled
  // components were not skipped.
  S(0).angleXOffset = 0, S(0).angleYOffset = 0.5f, S(0).angleAngleOffset = 9;
  S(0).imageOverlayDisplayResult = 0;
  OutputX(1);
  // The limits are moved to surround zero, the position step 2 should now report.
  S(1).angleOverlayMinimum = -0.0001f, S(1).angleOverlayNominal = 0, S(1).angleOverlayMaximum = 0.0001f;
  Place(0.0123f, 0.002f, 4);
  EXPECT_THAT(Execute(), IsEmpty());
  EXPECT_THAT(DataFileLines(), ElementsAre(Line("0.000", "PASS")));
  const CadOverlayPlacement p = DXFOverlay_GetPlacement();
  EXPECT_FLOAT_EQ(p.translationX, 0.0123f);
  EXPECT_FLOAT_EQ(p.translationRefX, 0.0123f);
  EXPECT_FLOAT_EQ(p.translationRefY, 0);  // not enabled
  EXPECT_FLOAT_EQ(p.rotationRef, 0);
}

// The target is the reference plus the given value, not the present place plus that value. An
// angle of 10 on a reference of 5 gives 15.
TEST_F(ImageOverlayStep, MovesOnlyTheEnabledComponentsRelativeToTheReference) {
  S().imageOverlayOperationSelector = kIoMove;
  S().xToleranceTestEnabled = 0, S().yToleranceTestEnabled = 0, S().angleToleranceTestEnabled = 1;
  // X and Y hold 1 while disabled; a move that ignored their flags would carry the overlay far
  // from (0.001, 0.002).
  S().angleToleranceXTolerance = 1, S().angleToleranceYTolerance = 1, S().angleToleranceAngleTolerance = 10;
  Place(0.001f, 0.002f, 0);
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  p.rotationRef = 5, p.translationRefX = 0.5f;
  DXFOverlay_SetPlacement(p);
  EXPECT_THAT(Execute(), IsEmpty());
  p = DXFOverlay_GetPlacement();
  EXPECT_FLOAT_EQ(p.translationX, 0.001f);
  EXPECT_FLOAT_EQ(p.translationY, 0.002f);
  EXPECT_FLOAT_EQ(p.rotation, 15);

  // Now X moves too: 0.5 + 0.0005 = 0.5005. Adding to the current translation would have given
  // 0.0015.
  S().xToleranceTestEnabled = 1;
  S().angleToleranceXTolerance = 0.0005f;
  EXPECT_THAT(Execute(), IsEmpty());
  EXPECT_FLOAT_EQ(DXFOverlay_GetPlacement().translationX, 0.5005f);
}

TEST_F(ImageOverlayStep, TheDataGroupsAreCheckedBeforeAnyOutputEvenWithTheOutputOff) {
  OutputX();
  // The data group output is off, yet an unusable group must still stop the step.
  S().overlayOutputSetting1 = 0;
  DataGroupTable* table = DataPack_GetTable();
  const struct {
    const char* name;
    int group;
    bool strings;
    const char* error;
  } cases[] = {
      {"a group number beyond the table", 4, false, "Line #1 - Invalid data group number4"},
      {"group number 0", 0, false, "Line #1 - Invalid data group number0"},
      {"a group of strings", 1, true, "Invalid data group type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The table is emptied and given one group for each case, so group 4 is beyond its end and
    // group 1 has the kind under test.
    DataPack_RemoveAllDataGroups(table);
    ASSERT_EQ(DataPack_CreateDataGroup(table, 10, "g", c.strings ? kKindStrings : kKindNumerical, 1, 1, 1, 0, 3, 1,
                                       nullptr),
              kDpOk);
    S().overlayOutputSetting2 = c.group;
    // Either verdict would set variable 1, to 7 or to 3. Clearing it first means that a 0
    // afterwards proves that neither output fired.
    ProgTbx_ClearResultVariables();
    EXPECT_THAT(Execute(), ElementsAre(c.error));
    EXPECT_THAT(DataFileLines(), IsEmpty());
    EXPECT_EQ(ProgTbx_GetResultVariable(1), 0) << "no output fired";
  }
  // Freed groups and an initialized but empty table are two different states, and each has its own
  // message.
  DataPack_FreeDataGroups();
  EXPECT_THAT(Execute(), ElementsAre("DataPack not initialized."));
  DataPack_Initialize();
  EXPECT_THAT(Execute(), ElementsAre("Invalid DataPack structure (there are no data groups)."));
  EXPECT_EQ(ProgTbx_GetResultVariable(1), 0);
  // The groups are set up again so that the test does not end with an empty table.
  DataPack_InitializeDataGroups();
}

TEST_F(ImageOverlayStep, AFileThatCannotBeReadIsAStepErrorAfterTheReadersOwnMessageAndChangesNoKind) {
  S().imageOverlayOperationSelector = kIoReadCad;
  // The kind is set to something other than CAD, so a failed read that switched to the CAD overlay
  // would be noticed.
  LiveImageOverlay_SetKind(kOverlayCrosshair);
  const std::string missing = In("missing.dxf");
  S().cadFile = Utf8ToUtf16(missing);
  // No such file: the reader says nothing of its own.
  EXPECT_THAT(Execute(), ElementsAre("Error reading file: " + missing));
  EXPECT_EQ(LiveImageOverlay_GetKind(), kOverlayCrosshair);

  const std::string text = In("x.txt");
  std::ofstream(text) << "not a drawing\n";
  S().cadFile = Utf8ToUtf16(text);
  // The reader raises its own box for the extension, ahead of the step's error, and that box needs
  // an answer.
  plat::test::Answer("messagebox", 1);
  EXPECT_THAT(Execute(), ElementsAre("Unexpected file extension: \".txt\"", "Error reading file: " + text));
  EXPECT_EQ(LiveImageOverlay_GetKind(), kOverlayCrosshair);

  // A program that names no file, from before the dialog asked for one.
  for (const char16_t* blank : {u"", u"   "}) {
    S().cadFile = blank;
    EXPECT_THAT(Execute(), ElementsAre("Error reading file: the step names no CAD file."));
  }
}

TEST_F(ImageOverlayStep, ReadingADrawingKeepsThePlacementOnlyWhenAskedTo) {
  S().imageOverlayOperationSelector = kIoReadCad;
  S().cadFile = Utf8ToUtf16(Square("square.dxf"));
  S().keepAllOffsetsAndSettings = 1;
  // Each field checked after the first read is given a value other than its default, so a reset of
  // any one of them would be seen.
  CadOverlayPlacement before{};
  before.translationX = 0.001f, before.translationY = 0.002f, before.rotation = 3;
  before.translationRefX = 0.0005f, before.translationRefY = 0.0006f, before.rotationRef = 1;
  before.mirror = 1, before.centreMode = kRotateAboutUserPoint;
  DXFOverlay_SetPlacement(before);
  EXPECT_THAT(Execute(), IsEmpty());
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  EXPECT_EQ(LiveImageOverlay_GetKind(), kOverlayCad);
  EXPECT_EQ(DXFOverlay_IsDrawingLoaded(), 1);
  EXPECT_FLOAT_EQ(p.translationX, before.translationX);
  EXPECT_FLOAT_EQ(p.translationY, before.translationY);
  EXPECT_FLOAT_EQ(p.rotation, before.rotation);
  EXPECT_FLOAT_EQ(p.translationRefX, before.translationRefX);
  EXPECT_FLOAT_EQ(p.translationRefY, before.translationRefY);
  EXPECT_FLOAT_EQ(p.rotationRef, before.rotationRef);
  EXPECT_EQ(p.mirror, 1);
  EXPECT_EQ(p.centreMode, kRotateAboutUserPoint);

  // The same file is read again with the flag off, and the placement goes back to its defaults,
  // including the mirror and the rotation centre.
  S().keepAllOffsetsAndSettings = 0;
  EXPECT_THAT(Execute(), IsEmpty());
  p = DXFOverlay_GetPlacement();
  EXPECT_EQ(p.translationX, 0);
  EXPECT_EQ(p.rotation, 0);
  EXPECT_EQ(p.translationRefX, 0);
  EXPECT_EQ(p.mirror, 0);
  EXPECT_EQ(p.centreMode, kRotateAboutCentre);
}

// Both runs ask for the part to be turned after the alignment. The mode alone decides whether a
// move is sent: none for XY only, one on the rotation axis once the alignment includes rotation.
TEST_F(ImageOverlayStep, ThePartTurnsAfterAnAlignmentOnlyWhenItsModeRotates) {
  RecordingDriver driver;
  MotionControl_Config().hardwarePresent = 1;
  MotionControl_Config().controllerType = kControllerNone;
  // With three axes the valid indexes are 0 to 2, so the part's rotation axis is the last one.
  MotionControl_Config().axisCount = 3;
  MotionControl_Config().overlayStepAxis = 2;
  MotionControl_ClearAbortFlag();
  // The recording driver takes the place of a real stage and keeps the moves it is given, which
  // the checks below read.
  MotionControl_SetDriverForTest(&driver);
  // The drawing is drawn on every captured image, so each pass of the
  // alignment runs and the alignment ends by its iteration limit.
  LiveImageOverlaySettings live = LiveImageOverlay_GetSettings();
  // A second copy is kept because `live` is changed next and the original settings are put back at
  // the end.
  const LiveImageOverlaySettings saved = live;
  live.addWhenFreezing = 1;
  LiveImageOverlay_SetSettings(live);
  MakeProgram(2, kStepImageOverlay);
  S(0).imageOverlayOperationSelector = kIoReadCad;
  S(0).cadFile = Utf8ToUtf16(Square("square.dxf"));
  S(1).imageOverlayOperationSelector = kIoAutoAlign;
  S(1).afterAutoAlignRotationRotatePartBy = 1;
  S(1).imageOverlayOverlaySetting = 0;  // "XY only"
  // The mode is noted before the run, for the check that the step does not leave its own mode
  // behind.
  const int mode = DXFOverlay_GetAutoAlignMode();
  EXPECT_THAT(Execute(), IsEmpty());
  EXPECT_THAT(driver.GoTos(), IsEmpty());
  // The step's mode was the overlay's only while the step ran.
  EXPECT_EQ(DXFOverlay_GetAutoAlignMode(), mode);

  S(1).imageOverlayOverlaySetting = 1;  // "XY and rotation"
  EXPECT_THAT(Execute(), IsEmpty());
  // The turn may still be running when the program ends, so the recorded moves are read once it
  // has stopped.
  plat::test::WaitFor([] { return MotionControl_IsMoving() == 0; }, 60000, "the turn to end");
  ASSERT_EQ(driver.GoTos().size(), 1u);
  // Axis 2 is flagged to move and axis 0 is not, so the part is turned without being shifted in X.
  EXPECT_EQ(driver.GoTos()[0].moveFlags[2], 1);
  EXPECT_EQ(driver.GoTos()[0].moveFlags[0], 0);
  EXPECT_EQ(DXFOverlay_GetAutoAlignMode(), mode);
  LiveImageOverlay_SetSettings(saved);
  // The driver is a local of this test and must be taken out of use before it goes out of scope.
  MotionControl_SetDriverForTest(nullptr);
}

TEST_F(ImageOverlayStep, ModifyingTheAutoPassFailSettingsTakesOnlyWhatIsFlagged) {
  S().imageOverlayOperationSelector = kIoModifyPassFail;
  // The step's values differ from the 100 and 2 set below, so each result shows which side it came
  // from.
  S().autoPassFailEdgeThreshold0255 = 55, S().searchRangeFactor = 3.5f;
  APFSettings a = APF_GetSettings();
  a.edgeThreshold = 100, a.searchRangeFactor = 2;
  APF_SetSettings(a);
  const struct {
    // The four cases cover every combination of the two flags: a flagged value takes 55 or 3.5, an
    // unflagged one stays at 100 or 2.
    int threshold, range;
    float edgeThreshold, factor;
  } cases[] = {{0, 0, 100, 2}, {1, 0, 55, 2}, {0, 1, 100, 3.5f}, {1, 1, 55, 3.5f}};
  for (const auto& c : cases) {
    // The starting settings are put back for each case, or a value changed by the previous one
    // would look as if it had been kept.
    APF_SetSettings(a);
    S().setAutoPassFailEdgeThreshold = c.threshold, S().setEdgeSearchRange = c.range;
    EXPECT_THAT(Execute(), IsEmpty());
    EXPECT_FLOAT_EQ(APF_GetSettings().edgeThreshold, c.edgeThreshold) << c.threshold << c.range;
    EXPECT_FLOAT_EQ(APF_GetSettings().searchRangeFactor, c.factor) << c.threshold << c.range;
  }
}

TEST_F(ImageOverlayStep, ASeriesWithAMissingBufferEndsWithTheLivePositionsAndNoMarks) {
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(640, 480, &st);
  // Buffer index 0 exists, so the first image of each series can be read and the error comes from
  // the second.
  ASSERT_EQ(ImageBuffer_Store(image, 0), 0);
  NXR_DestroyImageBuffer(image);
  const struct {
    // Buffers are stored from 0 and named from 1, so index 5 is reported as # 6 and index -1 as #
    // 0.
    int operation, buffer;
    const char* error;
  } cases[] = {
      {kIoAutoPassFail, 5, "Image Buffer # 6 does not exist."},
      {kIoAutoPassFail, 12, "Image Buffer # 13 does not exist."},  // from a file: no such buffer
      {kIoAutoPassFail, -1, "Image Buffer # 0 does not exist."},
      {kIoAutoAlign, 5, "Image Buffer # 6 does not exist."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // The settings start from their defaults for each case, so nothing set by the previous one
    // carries over.
    S() = StepOverlaySettings{};
    S().imageOverlayOperationSelector = c.operation;
    // Both image lists are filled alike, so a case works the same whichever list its operation
    // reads.
    S().set1UseMultipleImages = S().set2UseMultipleImages = 1;
    S().set1NumberImages = S().set2NumberImages = 2;
    S().set1ImageBuffers = S().set2ImageBuffers = {0, c.buffer};
    EXPECT_THAT(Execute(), ElementsAre(c.error));
    // During a series the overlay can use positions other than the live ones. After the early end
    // the two must agree again.
    EXPECT_EQ(MotionControl_GetOverlayAxisPositions(), MotionControl_GetAxisPositions());
  }
}

TEST_F(ImageOverlayStep, TheAutoPassFailReadsTheRunningStepsCsvSettingsAndSendsItsVerdict) {
  // The test calls the hooks directly, in the role of the auto pass/fail, so no image has to be
  // judged.
  const ApfOverlayStepHooks hooks = APF_GetOverlayStepHooks();
  ASSERT_NE(hooks.edgePointCsvStep, nullptr);
  ASSERT_NE(hooks.overlayStepResult, nullptr);
  S().imageOverlayOperationSelector = kIoAutoPassFail;
  S().outputEdgePositionsCsvFile = 1, S().csvOutputFile = "C:/out/";
  S().useStringVariableFileName = 1, S().stringVariableNumber = 4, S().appendDateAndTimeFileName = 1;
  ApfEdgePointCsvStep step;
  // Without a running program there is no current step to describe, and the hook reports that by
  // returning 0.
  EXPECT_EQ(hooks.edgePointCsvStep(&step), 0) << "no program runs";
  Session_SetRunState(kRunRunning);
  // This index counts from 0, whereas the program's currentStep, used for the dialogs, counts from
  // 1.
  ProgTbx_SetCurrentStepIndex(0);
  ASSERT_EQ(hooks.edgePointCsvStep(&step), 1);
  EXPECT_EQ(step.overlayType, kIoAutoPassFail);
  // The folder is handed over as stored. The string variable's number and the date flag travel
  // beside it and are not yet worked into the name.
  EXPECT_EQ(step.fileName, "C:/out/");
  EXPECT_EQ(step.stringVariable, 4);
  EXPECT_EQ(step.appendDateTime, 1);
  Session_SetRunState(kRunStopped);

  // The verdict goes to the step's pass/fail group and fires its side.
  DataGroupTable* table = DataPack_GetTable();
  // The verdict goes to a group of the pass/fail kind, the second in the table, while the position
  // output needs a numerical one.
  ASSERT_EQ(DataPack_CreateDataGroup(table, 10, "verdicts", kKindPassFail, 0, 0, 1, 0, 0, 0, nullptr), kDpOk);
  S().overlayOutputSetting1 = 1, S().overlayOutputSetting2 = 2;
  Shared().onFail.setVariable = 1, Shared().onFail.variable = 2, Shared().onFail.value = 9;
  // A failing verdict adds one value to group 2 and runs the fail side, which sets result variable
  // 2 to 9.
  hooks.overlayStepResult(0, 0);
  EXPECT_EQ(GroupCount(1), 1);
  EXPECT_EQ(ProgTbx_GetResultVariable(2), 9);
}

// ---- the settings dialog ----------------------------------------------------------

using plat::test::Control;
using plat::test::Text;

class ImageOverlayDialog : public ImageOverlayStep {
 protected:
  // The script runs inside the dialog while this call waits, and the result is what the dialog
  // returns: 1 after an accepted OK.
  int Open(std::function<void(plat::Window*)> script) {
    ProgTbx_Program().currentStep = 1;
    plat::test::OnDialog(kImageOverlayDialog, std::move(script));
    return ProgTbxStep_ShowImageOverlaySettings(App_Instance(), main);
  }
  static void Press(plat::Window* d, int id) { plat::test::Click(Control(d, id)); }
  static bool Enabled(plat::Window* d, int id) { return plat::test::IsEnabled(Control(d, id)); }
  // This sets the field's text in one go through the platform call, unlike the keystroke helper of
  // the same name in the test driver.
  static void Type(plat::Window* d, int id, const std::string& text) { plat::SetDlgItemText(d, id, text); }
  static void Tolerances(plat::Window* d, const char* max, const char* nom, const char* min) {
    Type(d, kIoMaxValue, max), Type(d, kIoNomValue, nom), Type(d, kIoMinValue, min);
  }
  // An empty string stands for no box, so a comparison fails cleanly when the expected message did
  // not appear.
  static std::string LastBox() { return Boxes().empty() ? "" : Boxes().back().text; }
};

TEST_F(ImageOverlayDialog, RefusesTolerancesOutOfOrderKeepingWhatWasWrittenBeforeTheCheck) {
  const int result = Open([&](plat::Window* d) {
    // The operation radio buttons have consecutive ids, so the operation's number is added to the
    // first one. The same holds for the position output buttons.
    Press(d, kIoOperationRadio + kIoOutputPosition);
    EXPECT_TRUE(Enabled(d, kIoMaxValue));
    EXPECT_FALSE(Enabled(d, kIoCadFile));
    EXPECT_EQ(Text(Control(d, kIoMaxLabel)), "Maximum value (" + Units_GetUnitName(kKindLength, 0) + "):");
    const float maximum = S().angleOverlayMaximum;
    // The nominal of 0.6 lies above the maximum of 0.5, which breaks the order of minimum, nominal
    // and maximum.
    Tolerances(d, "0.5", "0.6", "0.4");
    plat::test::Answer("messagebox", 1);
    Press(d, plat::kIdOk);
    EXPECT_EQ(LastBox(), "Error: invalid tolerance values");
    // The operation went in before the check; the tolerances did not.
    EXPECT_EQ(S().imageOverlayOperationSelector, kIoOutputPosition);
    EXPECT_EQ(S().angleOverlayMaximum, maximum);
    // Three equal values are in order, so OK accepts them and stores 0.5 mm as 0.0005 m.
    Tolerances(d, "0.5", "0.5", "0.5");
    Press(d, plat::kIdOk);
  });
  EXPECT_EQ(result, 1);
  EXPECT_FLOAT_EQ(S().angleOverlayMaximum, 0.0005f);
  EXPECT_FLOAT_EQ(S().angleOverlayNominal, 0.0005f);
  EXPECT_FLOAT_EQ(S().angleOverlayMinimum, 0.0005f);
}

TEST_F(ImageOverlayDialog, ReadingACadFileNeedsItsName) {
  S().imageOverlayOperationSelector = kIoReadCad;
  S().cadFile = u"part.dxf";
  const int result = Open([&](plat::Window* d) {
    plat::test::Answer("messagebox", 1);
    // Spaces alone count as no name, and the dialog stays open for another try.
    Type(d, kIoCadFile, "   ");
    Press(d, plat::kIdOk);
    EXPECT_TRUE(plat::IsWindow(d)) << "the dialog stays";
    EXPECT_EQ(LastBox(), "Please enter the name of the CAD file to read.");
    // The blanks around the name are dropped before it is stored.
    Type(d, kIoCadFile, " other.dxf ");
    Press(d, plat::kIdOk);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(S().cadFile, u"other.dxf");
}

TEST_F(ImageOverlayDialog, SwitchingToAngleChangesOnlyTheCaptionsAndStoresTheNumbersAsAngles) {
  Units_SetUnits(kUnitMillimeter, kAngleRadians);
  S().imageOverlayOperationSelector = kIoOutputPosition;
  S().angleOverlayMaximum = 0.0006f, S().angleOverlayNominal = 0.0005f, S().angleOverlayMinimum = 0.0004f;
  Open([&](plat::Window* d) {
    // The text is kept to compare after the switch: the fields must show the same characters, not
    // values converted to an angle.
    const std::string max = Text(Control(d, kIoMaxValue));
    Press(d, kIoPositionOutput + kIoOutputAngle);
    EXPECT_EQ(Text(Control(d, kIoMinLabel)), "Minimum value (" + Units_GetUnitName(kKindAngle, 0) + "):");
    EXPECT_EQ(Text(Control(d, kIoMaxValue)), max);
    // These numbers are read by the output chosen at OK, so 0.6 is taken as radians and stored as
    // about 34.38 degrees.
    Tolerances(d, "0.6", "0.5", "0.4");
    Press(d, plat::kIdOk);
  });
  EXPECT_EQ(S().angleOverlaySetting, kIoOutputAngle);
  // Radians typed, degrees kept.
  EXPECT_NEAR(S().angleOverlayMaximum, 0.6 * 57.2957764, 1e-3);
  EXPECT_NEAR(S().angleOverlayMinimum, 0.4 * 57.2957764, 1e-3);
}

TEST_F(ImageOverlayDialog, TheImageListFollowsItsCountAndKeepsBuffersWithinOneToTen) {
  S().imageOverlayOperationSelector = kIoAutoAlign;
  S().set1UseMultipleImages = 1, S().set1NumberImages = 3;
  // The list holds indexes from 0 and the dialog shows numbers from 1: the third image's 9 appears
  // as buffer 10.
  S().set1ImageBuffers = {0, 4, 9, 3};
  Open([&](plat::Window* d) {
    const int base = kIoAlignList;
    EXPECT_TRUE(Enabled(d, base + kIoListCount));
    plat::test::UpDown(Control(d, base + kIoListImageSpin), true);
    plat::test::UpDown(Control(d, base + kIoListImageSpin), true);
    plat::test::UpDown(Control(d, base + kIoListImageSpin), true);  // stays at 3
    EXPECT_EQ(Text(Control(d, base + kIoListImage)), "3");
    EXPECT_EQ(Text(Control(d, base + kIoListBuffer)), "10");
    plat::test::UpDown(Control(d, base + kIoListBufferSpin), true);  // stays at buffer # 10
    EXPECT_EQ(Text(Control(d, base + kIoListBuffer)), "10");
    // Shrinking the count to 2 while image 3 is shown moves the view back to image 2, whose stored
    // 4 reads as buffer 5.
    plat::test::UpDown(Control(d, base + kIoListCountSpin), false);
    EXPECT_EQ(Text(Control(d, base + kIoListCount)), "2");
    EXPECT_EQ(Text(Control(d, base + kIoListImage)), "2");
    EXPECT_EQ(Text(Control(d, base + kIoListBuffer)), "5");
    // Six steps down from 5 would pass 1, so the last ones must have no effect.
    for (int i = 0; i < 6; ++i) plat::test::UpDown(Control(d, base + kIoListBufferSpin), false);
    EXPECT_EQ(Text(Control(d, base + kIoListBuffer)), "1");  // buffer # 1 at least
    // Switching the list off disables its controls, but OK still stores the count and the buffers
    // edited before.
    Press(d, base + kIoListUse);
    EXPECT_FALSE(Enabled(d, base + kIoListCount));
    Press(d, plat::kIdOk);
  });
  EXPECT_EQ(S().set1UseMultipleImages, 0);
  EXPECT_EQ(S().set1NumberImages, 2);
  EXPECT_EQ(S().set1ImageBuffers[1], 0);
  // The third entry is now beyond the count of 2 and still keeps its value.
  EXPECT_EQ(S().set1ImageBuffers[2], 9);
}

TEST_F(ImageOverlayDialog, AdditionalSettingsNeedAPartRotationAxis) {
  S().imageOverlayOperationSelector = kIoAutoAlign;
  MotionControl_Config().axisCount = 3;
  // -1 names no axis, 3 is one past the last of three axes, and 2 is valid. The valid one comes
  // last because the dialog opened after the loop needs it.
  for (const int axis : {-1, 3, 2}) {
    MotionControl_Config().overlayStepAxis = axis;
    Open([&](plat::Window* d) {
      EXPECT_EQ(Enabled(d, kIoAdditional), axis == 2) << axis;
      Press(d, plat::kIdCancel);
    });
  }
  Open([&](plat::Window* d) {
    plat::test::OnDialog(kImageOverlayAutoAlignDialog, [](plat::Window* a) {
      // The reverse box can be used only once turning the part is switched on.
      EXPECT_FALSE(Enabled(a, kIoTurnReverse));
      Press(a, kIoTurnPart);
      EXPECT_TRUE(Enabled(a, kIoTurnReverse));
      Press(a, kIoTurnReverse);
      Press(a, plat::kIdOk);
    });
    Press(d, kIoAdditional);
    Press(d, plat::kIdOk);
  });
  EXPECT_EQ(S().afterAutoAlignRotationRotatePartBy, 1);
  // The reverse choice is kept in this field, whose name speaks of the overlay rather than the
  // part.
  EXPECT_EQ(S().afterAutoAlignRotationRotateOverlaySetting, 1);
}

// Both flags stay off throughout, yet the values must be valid and are stored. The threshold may
// run from 0 to 255 inclusive, and the range factor has to be greater than 1.0.
TEST_F(ImageOverlayDialog, TheAutoPassFailValuesAreCheckedEvenWithTheirFlagsOff) {
  S().imageOverlayOperationSelector = kIoModifyPassFail;
  S().autoPassFailEdgeThreshold0255 = 100, S().searchRangeFactor = 2;
  Open([&](plat::Window* d) {
    plat::test::OnDialog(kImageOverlayPassFailDialog, [](plat::Window* a) {
      const struct {
        const char *threshold, *range, *error;
      } refused[] = {{"255.5", "2", "Invalid Auto Pass/Fail Edge Threshold value"},
                     {"-1", "2", "Invalid Auto Pass/Fail Edge Threshold value"},
                     {"255", "1.0", "Invalid search range factor (must be greater than 1.0)."}};
      for (const auto& c : refused) {
        Type(a, kIoThreshold, c.threshold), Type(a, kIoRange, c.range);
        plat::test::Answer("messagebox", 1);
        Press(a, plat::kIdOk);
        EXPECT_EQ(LastBox(), c.error);
      }
      Type(a, kIoThreshold, "254");
      // The spin button goes from 254 to 255, and the second press cannot pass the upper end.
      plat::test::UpDown(Control(a, kIoThresholdSpin), true);
      plat::test::UpDown(Control(a, kIoThresholdSpin), true);  // stays at 255
      EXPECT_EQ(Text(Control(a, kIoThreshold)), "255.0");
      Type(a, kIoRange, "1.01");
      Press(a, plat::kIdOk);
    });
    Press(d, kIoModifyPassFailButton);
    // The sub-dialog's OK hands its values to the main dialog, and the record still has 100 until
    // that one is accepted.
    EXPECT_EQ(S().autoPassFailEdgeThreshold0255, 100) << "the record waits for the main OK";
    Press(d, plat::kIdOk);
  });
  EXPECT_FLOAT_EQ(S().autoPassFailEdgeThreshold0255, 255);
  EXPECT_FLOAT_EQ(S().searchRangeFactor, 1.01f);
  EXPECT_EQ(S().setAutoPassFailEdgeThreshold, 0);
}

TEST_F(ImageOverlayDialog, TheEdgeOutputKeepsTheFolderForAStringVariableAndAddsTheCsvExtension) {
  S().imageOverlayOperationSelector = kIoAutoPassFail;
  Open([&](plat::Window* d) {
    plat::test::OnDialog(kImageOverlayEdgesDialog, [](plat::Window* a) {
      Press(a, kIoEdgesOutput);
      EXPECT_EQ(Text(Control(a, kIoEdgesFileLabel)), "Output File Name:");
      Type(a, kIoEdgesFile, "");
      plat::test::Answer("messagebox", 1);
      Press(a, plat::kIdOk);
      EXPECT_EQ(LastBox(), "Please enter a .csv filename for output.");
      Type(a, kIoEdgesFile, "C:/out/edges.csv");
      EXPECT_FALSE(Enabled(a, kIoEdgesVariable));
      // Once a string variable supplies the file name, the path is needed for its folder alone, so
      // "C:/out/edges.csv" is cut back to "C:/out/".
      Press(a, kIoEdgesUseVariable);
      EXPECT_TRUE(Enabled(a, kIoEdgesVariable));
      EXPECT_EQ(Text(Control(a, kIoEdgesFileLabel)), "Output Directory:");
      EXPECT_EQ(Text(Control(a, kIoEdgesFile)), "C:/out/");
      // One step up moves the variable number from 1 to 2.
      plat::test::UpDown(Control(a, kIoEdgesVariableSpin), true);
      Press(a, plat::kIdOk);
    });
    Press(d, kIoOutputEdges);
    // Reopening before the main OK must show the values accepted a moment ago, not those still in
    // the record.
    plat::test::OnDialog(kImageOverlayEdgesDialog, [](plat::Window* a) {
      EXPECT_EQ(Text(Control(a, kIoEdgesFile)), "C:/out/");
      Press(a, plat::kIdCancel);
    });
    Press(d, kIoOutputEdges);
    Press(d, plat::kIdOk);
  });
  EXPECT_EQ(S().outputEdgePositionsCsvFile, 1);
  EXPECT_EQ(S().csvOutputFile, "C:/out/");
  EXPECT_EQ(S().useStringVariableFileName, 1);
  EXPECT_EQ(S().stringVariableNumber, 2);

  Open([&](plat::Window* d) {
    plat::test::OnDialog(kImageOverlayEdgesDialog, [](plat::Window* a) {
      // The variable is switched off again, so the field takes a full file name.
      Press(a, kIoEdgesUseVariable);
      // The blanks are trimmed and, as the name has no extension, ".CSV" is added.
      Type(a, kIoEdgesFile, " C:/out/edges ");
      Press(a, plat::kIdOk);
    });
    Press(d, kIoOutputEdges);
    Press(d, plat::kIdOk);
  });
  EXPECT_EQ(S().csvOutputFile, "C:/out/edges.CSV");
}

}  // namespace
}  // namespace app
