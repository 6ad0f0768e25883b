// Output triggers and result variables, the program image's structures and
// registration of regions and points against datums.
#include "fixture.h"

#include <atomic>
#include <cmath>
#include <thread>

#include "datums/datum_table.h"
#include "nxr/align.h"
#include "nxr/blob.h"
#include "nxr/ocr.h"
#include "nxr/pattern.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "runtime/ids.h"
#include "runtime/registration.h"
#include "runtime/run_to.h"

namespace app {
namespace {

// ---- result variables and output triggers -------------------------------------

TEST_F(RuntimeTest, ResultVariablesOutsideTheRangeReadZeroAndAreNeverSet) {
  // Valid variables are 1 to 500. The third call names a valid variable, but its first argument is
  // 0, which means do not set, so variable 5 must still read 0.
  ProgTbx_SetResultVariable(1, 501, 1);
  ProgTbx_SetResultVariable(1, 0, 1);
  ProgTbx_SetResultVariable(0, 5, 1);
  EXPECT_EQ(ProgTbx_GetResultVariable(0), 0);
  EXPECT_EQ(ProgTbx_GetResultVariable(501), 0);
  EXPECT_EQ(ProgTbx_GetResultVariable(5), 0);
  ProgTbx_SetResultVariable(1, 500, -3);
  EXPECT_EQ(ProgTbx_GetResultVariable(500), -3);
}

// Three actions are fired. The first pulses channel 8 low for 200 ms; the second, with
// keepOutputLevel on, holds it high; the third has output action 0 and only sets variable 4. That
// is why two outputs are recorded, not three.
TEST_F(RuntimeTest, AFailSideSetsItsVariableAndPulsesOrHoldsItsChannel) {
  OutputTriggerAction fail;
  fail.setVariable = 1;
  fail.variable = 3;
  fail.value = 1;
  fail.outputAction = 1;  // Low
  fail.channel = 8;
  fail.durationMs = 200;
  ProgTbx_ExecuteOutputTriggerAction(fail);
  EXPECT_EQ(ProgTbx_GetResultVariable(3), 1);
  ProgTbx_Options().keepOutputLevel = 1;
  fail.outputAction = 2;  // High
  ProgTbx_ExecuteOutputTriggerAction(fail);
  OutputTriggerAction nothing = fail;
  nothing.outputAction = 0;
  nothing.variable = 4;
  ProgTbx_ExecuteOutputTriggerAction(nothing);
  EXPECT_EQ(ProgTbx_GetResultVariable(4), 1) << "do nothing still sets the variable";
  const auto outputs = DigitalIO_OutputsForTest();
  ASSERT_EQ(outputs.size(), 2u);
  EXPECT_EQ(outputs[0].channel, 8);
  EXPECT_EQ(outputs[0].level, 0);
  EXPECT_EQ(outputs[0].ms, 200);
  EXPECT_FALSE(outputs[0].hold);
  EXPECT_EQ(outputs[1].level, 1);
  EXPECT_TRUE(outputs[1].hold);
}

// Each case starts from settings that pass and spoils them in one way. With both channels out of
// range the refusal names "On Fail", so the fail channel is checked before the pass channel.
TEST_F(RuntimeTest, TheOutputSettingsAreRefusedInTheirOrder) {
  struct Case {
    const char* what;
    std::function<void(OutputTriggerSettings&)> change;
    const char* refusal;
  } cases[] = {
      {"acceptable", [](OutputTriggerSettings&) {}, nullptr},
      {"pass channel 0", [](OutputTriggerSettings& s) { s.onPass.channel = 0; }, "Invalid \"On Pass\" channel number."},
      {"both channels out", [](OutputTriggerSettings& s) { s.onPass.channel = s.onFail.channel = 24; },
       "Invalid \"On Fail\" channel number."},
      {"negative duration", [](OutputTriggerSettings& s) { s.onPass.durationMs = -1; }, "Invalid duration."},
      {"negative data group", [](OutputTriggerSettings& s) { s.dataGroup = -1; }, "Invalid Data Group."},
  };
  for (const Case& c : cases) {
    OutputTriggerSettings s;
    s.onPass.channel = s.onFail.channel = 8;
    c.change(s);
    const char* refusal = ProgTbx_CheckOutputTriggerSettings(s);
    // A null refusal means the settings are accepted. It needs a comparison of its own, since
    // EXPECT_STREQ is meant for the message texts.
    if (c.refusal == nullptr) EXPECT_EQ(refusal, nullptr) << c.what;
    else EXPECT_STREQ(refusal, c.refusal) << c.what;
  }
}

// ---- the program image ---------------------------------------------------------

struct Presence {
  int ocr = 0, ngc = 0, fb = 0, rt = 0, blob = 0;
};

// A pattern with edges: a bright square on grey, as a step's settings cut it.
ImageBuffer* SquarePattern() {
  // The 31 pixel side leaves a border of 10 pixels around the 11 x 11 square at 10 to 20, so all
  // four edges of the square lie well inside the pattern.
  constexpr int kSide = 31;
  std::vector<unsigned char> rgb(3 * kSide * kSide, 60);
  for (int y = 10; y < 21; ++y)
    for (int x = 10; x < 21; ++x)
      for (int c = 0; c < 3; ++c) rgb[static_cast<size_t>(3 * (y * kSide + x) + c)] = 220;
  int st = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(kSide, kSide, &st);
  NXR_SetImageData(image, rgb.data(), kSide, kSide);
  return image;
}

class ProgramImage : public RuntimeTest {
 protected:
  // Runs the program once and notes which structures its image carried.
  Presence StructuresOfARun(std::vector<int> kinds) {
    // The program is made with Timer steps and each step then gets its real kind, together with
    // the settings that kind needs for the run to start.
    MakeProgram(static_cast<int>(kinds.size()), kStepTimer);
    for (size_t i = 0; i < kinds.size(); ++i) {
      ProgTbxStepRecord& step = ProgTbx_Program().steps[i];
      step.kind = kinds[i];
      // A library that does not exist yet starts empty; a run refuses one
      // without a name.
      if (kinds[i] == kStepOcr) step.settings.ocr.characterLibraryFile = ::testing::TempDir() + "structures";
      // Pattern-matching steps load their patterns when the run starts.
      if (kinds[i] == kStepFbPatternMatching) step.patterns.fbPattern = SquarePattern();
      if (kinds[i] == kStepNgcPatternMatching) step.patterns.ngcPattern = SquarePattern();
    }
    Presence seen;
    for (int kind : kinds)
      ProgTbx_SetExecutorForTest(kind, [&seen](int, int*) {
        // The structures are looked up from inside a step because the program image exists only
        // during the run; after AwaitEnd it is gone, as checked below.
        ImageBuffer* image = ProgTbx_ProgramImage();
        int st = 0;
        seen.ocr = NXR_OCRIsStructurePresent(image, &st);
        seen.ngc = NXR_PatternMatchingNGCIsStructurePresent(image, &st);
        seen.fb = NXR_FBPatternMatchingIsStructurePresent(image, &st);
        seen.rt = NXR_RTAlignmentIsStructurePresent(image, &st);
        seen.blob = NXR_BlobAnalysisIsStructurePresent(image, &st);
        return 1;
      });
    ProgTbx_Options().runMode = 1;
    ProgTbx_RunProgram(main);
    // EXPECT rather than ASSERT, because an ASSERT needs a function that returns void. The wait
    // also ensures that the executors have finished writing to seen before it is returned.
    EXPECT_TRUE(AwaitEnd());
    EXPECT_EQ(ProgTbx_ProgramImage(), nullptr) << "gone with the run";
    return seen;
  }
};

// The facts reader is installed as a plain function, so the test passes it the facts through this
// global and has to reset it before each use.
ProgTbxStepFacts gFacts;
ProgTbxStepFacts TestFacts(const ProgTbxStepRecord&) { return gFacts; }

TEST_F(ProgramImage, StructuresFollowTheStepsKinds) {
  Presence p = StructuresOfARun({kStepOcr, kStepNgcPatternMatching});
  EXPECT_EQ(p.ocr, 1);
  // The OCR structure brings the correlation matcher along; the run makes
  // no second one (which the library would refuse, failing the start).
  EXPECT_EQ(p.ngc, 1);
  EXPECT_TRUE(Boxes().empty());
  p = StructuresOfARun({kStepAlign, kStepFbPatternMatching});
  EXPECT_EQ(p.fb, 1);
  EXPECT_EQ(p.rt, 1);
  EXPECT_EQ(ProgTbx_NeededStructures().needAlignment, 1);
}

TEST_F(ProgramImage, MeasurementCodesDecideTheBlobStructure) {
  ProgTbx_SetStepFactsReaderForTest(&TestFacts);
  // The step kind is the same in both rounds and only the measurement code differs, so the
  // presence of the blob structure can come only from the code: 9 asks for it and 0 does not.
  for (int code : {9, 0}) {
    gFacts = {};
    gFacts.measurementCode = code;
    const Presence p = StructuresOfARun({kStepMeasurement});
    EXPECT_EQ(p.blob, code == 9 ? 1 : 0) << "code " << code;
  }
}

// A pause given and taken back while a run starts replaces the shown image
// from the GUI thread; the start's copy of it must never read one that the
// resume has just freed (the sanitizer sees such a read).
TEST_F(ProgramImage, AStartCopiesTheShownImageWhileAResumeReplacesIt) {
  MakeProgram(1, kStepTimer);
  // The needs are worked out by hand here, because the test calls CreateStepStructures directly
  // instead of starting a run.
  ProgTbx_FindNeededStructures();
  std::atomic<bool> done{false};
  std::atomic<int> replaced{0};
  std::thread resumes([&] {
    while (!done.load()) {
      int st = 0;
      ImageBuffer* kept = NXR_CreateImageBuffer(640, 480, &st);
      // The lock is taken before the replacement and held to the end of the round, so the old
      // image cannot be freed while a start is copying it. The new image is made outside the lock,
      // which keeps the locked stretch short.
      auto shown = Display_LockCurrentImage();
      App_ReplaceCurrentImage(kept);
      ++replaced;
    }
  });
  // At least 200 starts, then more until the other thread has also replaced the image 200 times,
  // so that the two really overlap. The cap of 100000 ends the loop if that thread hardly gets to
  // run.
  for (int i = 0; i < 200 || (replaced.load() < 200 && i < 100000); ++i) {
    ASSERT_EQ(ProgTbx_CreateStepStructures(1), 0) << "start " << i;
    ASSERT_NE(ProgTbx_ProgramImage(), nullptr);
  }
  done = true;
  // The thread is joined before the structures are destroyed and before the locals it refers to go
  // out of scope.
  resumes.join();
  ProgTbx_DestroyStepStructures();
}

// With capture source 0 the step needs no camera, yet IsCameraPrepared must read 1 inside the
// step: a run without a need for a camera counts as prepared. The empty box list shows that no
// stream was tried.
TEST_F(ProgramImage, ACaptureFromFileNeedsNoCamera) {
  ProgTbx_SetStepFactsReaderForTest(&TestFacts);
  gFacts = {};
  gFacts.captureSource = 0;
  // Most recent live image: preparing a camera would start a stream, which
  // fails without a device and says so.
  ProgTbx_Options().captureMode = 0;
  std::atomic<int> prepared{-1};
  MakeProgram(1, kStepImageCapture);
  ProgTbx_SetExecutorForTest(kStepImageCapture, [&](int, int*) {
    prepared = ProgTbx_IsCameraPrepared();
    return 1;
  });
  ProgTbx_Options().runMode = 1;
  ProgTbx_RunProgram(main);
  ASSERT_TRUE(AwaitEnd());
  EXPECT_EQ(ProgTbx_NeededStructures().needCamera, 0);
  EXPECT_EQ(prepared.load(), 1);
  EXPECT_TRUE(Boxes().empty());
}

// ---- registration ----------------------------------------------------------------

class Registration : public RuntimeTest {
 protected:
  // Datums and the registration result are global, so both are cleared before and after each test.
  // Otherwise a translation or matrix from one test could satisfy the next.
  void SetUp() override {
    RuntimeTest::SetUp();
    ProgTbx_ClearDatums();
    ProgTbx_ResetRegistration();
  }
  void TearDown() override {
    ProgTbx_ResetRegistration();
    ProgTbx_ClearDatums();
    RuntimeTest::TearDown();
  }
  // Datums are numbered from 1 and stored from 0, so n must be at least 1. Angles are in radians.
  static void Define(int n, float rx, float ry, float cx, float cy, float ra = 0, float ca = 0) {
    DatumTable& t = ProgTbx_Datums();
    t.defined[static_cast<size_t>(n - 1)] = 1;
    DatumRecord& d = t.records[static_cast<size_t>(n - 1)];
    d.referenceX = rx, d.referenceY = ry, d.currentX = cx, d.currentY = cy;
    d.referenceAngle = ra, d.currentAngle = ca;
  }
  ImageBuffer* image() { return App_CurrentImage(); }
};

// The displacement (10.6, -3.4) is cut towards zero to (10, -3): x goes from 50 to 60 and y from
// 200 to 197. Rounding down would give -4 and 196, which the test would catch.
TEST_F(Registration, OneDatumMovesAnROIByItsTruncatedDisplacement) {
  Define(1, 100, 100, 110.6f, 96.6f);
  ASSERT_EQ(ProgTbx_ComputeRegistration(image(), 1, 1, 1, 2, 0, 0, 0, 0, 0), 1);
  int roi[4] = {50, 200, 150, 100};
  ASSERT_EQ(ProgTbx_ApplyRegistrationToROI(image(), 1, 0, roi), 1);
  EXPECT_EQ(roi[0], 60);
  EXPECT_EQ(roi[2], 160);
  EXPECT_EQ(roi[1], 197);
  EXPECT_EQ(roi[3], 97);
}

// Both sides of an axis are shifted by the same amount, never clipped. Past the right edge 700 has
// to become 639, a shift of -61, so 600 becomes 539. Past the bottom -5 becomes 0, so 20 becomes
// 25.
TEST_F(Registration, AnROIPushedOutOfTheImageKeepsItsSize) {
  struct Case {
    int roi[4];
    int expected[4];
  } cases[] = {
      {{-30, 200, 70, 100}, {0, 200, 100, 100}},     // past the left edge
      {{600, 200, 700, 100}, {539, 200, 639, 100}},  // past the right edge
      {{10, 500, 20, 400}, {10, 479, 20, 379}},      // past the top
      {{10, 20, 20, -5}, {10, 25, 20, 0}},           // past the bottom
  };
  for (auto& c : cases) {
    ProgTbx_KeepROIInsideImage(image(), c.roi);
    EXPECT_THAT(c.roi, ::testing::ElementsAreArray(c.expected));
  }
}

TEST_F(Registration, RotationAboutTheDatumMovesTheROICentreAround) {
  // Rotated +90 degrees about its own reference position: an ROI to the
  // right of the datum moves above it, unrotated and of the same size.
  Define(4, 100, 100, 100, 100, 0, static_cast<float>(M_PI / 2));
  ASSERT_EQ(ProgTbx_ComputeRegistration(image(), 3, 4, 1, 2, 0, 0, 0, 0, 0), 1);
  // The centre lies 50 to the right of the datum at (100, 100), so a quarter turn takes it to
  // (100, 150). The tolerance of 1 allows for whole pixels, while width and height must stay
  // exactly 20.
  int roi[4] = {140, 110, 160, 90};  // centre (150, 100)
  ASSERT_EQ(ProgTbx_ApplyRegistrationToROI(image(), 3, 0, roi), 1);
  EXPECT_NEAR((roi[0] + roi[2]) / 2.0, 100, 1);
  EXPECT_NEAR((roi[1] + roi[3]) / 2.0, 150, 1);
  EXPECT_EQ(roi[2] - roi[0], 20);
  EXPECT_EQ(roi[1] - roi[3], 20);
}

TEST_F(Registration, TwoDatumsCarryReferencesOntoCurrentPositions) {
  // The part moved by (5, -2) and turned by a small angle about datum 1.
  const double a = 0.1;
  Define(1, 100, 100, 105, 98);
  // Datum 2 lies 100 to the right of datum 1. Turned by a about datum 1 it is at (100 + 100 cos a,
  // 100 + 100 sin a), and the part's shift of (5, -2) is added when it is defined.
  const double px = 100 + 100 * std::cos(a), py = 100 + 100 * std::sin(a);
  Define(2, 200, 100, static_cast<float>(px + 5), static_cast<float>(py - 2));
  ASSERT_EQ(ProgTbx_ComputeRegistration(image(), 2, 1, 1, 2, 0, 0, 0, 0, 0), 1);
  NXR_POINT_2Df out{};
  ASSERT_EQ(ProgTbx_ApplyRegistrationToPoint(image(), 2, {200, 100}, &out), 1);
  EXPECT_NEAR(out.x, px + 5, 1e-2);
  EXPECT_NEAR(out.y, py - 2, 1e-2);
  // A third point follows the same similarity: reference (100, 200).
  ASSERT_EQ(ProgTbx_ApplyRegistrationToPoint(image(), 2, {100, 200}, &out), 1);
  // The point lies (0, 100) from datum 1, which the turn makes (-100 sin a, 100 cos a). Added to
  // the current position of datum 1, (105, 98), this gives both expected values.
  EXPECT_NEAR(out.x, 105 - 100 * std::sin(a), 1e-2);
  EXPECT_NEAR(out.y, 98 + 100 * std::cos(a), 1e-2);
  // A reset must also drop the matrix, so that a later two-datum registration cannot use a stale
  // one.
  ProgTbx_ResetRegistration();
  EXPECT_EQ(ProgTbx_Registration().matrix, nullptr);
}

TEST_F(Registration, FailuresAreReportedAndLeaveTheROIAlone) {
  ProgTbx_Options().stopOnError = 0;
  Session_SetRunState(kRunRunning);  // reported as during a run: boxes are shown
  // Both datums share the reference position (50, 50). The line between them has no length, so no
  // angle or scale can be taken from it, and computing the matrix fails with 108 instead of 0.
  Define(1, 50, 50, 60, 60);
  Define(2, 50, 50, 70, 70);
  struct Case {
    const char* what;
    std::function<int()> call;
    int result;
    const char* text;
  } cases[] = {
      {"two datums at one reference position", [this] { return ProgTbx_ComputeRegistration(image(), 2, 1, 1, 2, 0, 0, 0, 0, 0); },
       108, "Error computing registration transformation matrix."},
      {"undefined datum", [this] { return ProgTbx_ComputeRegistration(image(), 1, 7, 1, 2, 0, 0, 0, 0, 0); }, 0,
       "Registration tool error - Datum is not defined."},
      {"datum 0", [this] { return ProgTbx_ComputeRegistration(image(), 3, 0, 1, 2, 0, 0, 0, 0, 0); }, 0,
       "Registration tool error - Datum is not defined."},
      {"datum 501", [this] { return ProgTbx_ComputeRegistration(image(), 2, 1, 1, 501, 0, 0, 0, 0, 0); }, 0,
       "Registration tool error - Datum is not defined."},
      {"ROI without a translation",
       [this] {
         int roi[4] = {1, 20, 10, 2};
         const int r = ProgTbx_ApplyRegistrationToROI(image(), 1, 0, roi);
         EXPECT_EQ(roi[0], 1);
         return r;
       },
       0, "Registration tool error - The registration translation components are not available."},
  };
  // The responder is restarted for each case so that the box count begins at zero. The
  // registration is reset as well, since the last case needs the translation to be missing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    plat::test::Answer("messagebox", 1);
    ProgTbx_ResetRegistration();
    EXPECT_EQ(c.call(), c.result);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, c.text);
  }
  Session_SetRunState(kRunStopped);
}

TEST_F(Registration, TheDialogRefusesEqualDatumsOnlyForTheTwoDatumType) {
  RegistrationSettings s;
  s.type = kRegistrationTwoDatums;
  // Equal numbers matter only where two datums are compared. The same settings are accepted once
  // the type uses a single datum.
  s.datum1 = s.datum2 = 4;
  EXPECT_STREQ(ProgTbx_CheckRegistrationSettings(s),
               "Error: in the case of the registration approach that uses the displacement of two datums,\nyou must "
               "specify two distinct datum numbers.");
  s.type = kRegistrationOneDatum;
  EXPECT_EQ(ProgTbx_CheckRegistrationSettings(s), nullptr);

  // Through the dialog: two-datum type, datum #2 spun down onto datum #1
  // refuses OK; spinning #1 below 1 stays 1; Cancel keeps the step.
  RegistrationSettings step;  // 0, 1, 1, 2
  plat::test::Answer("messagebox", 1);
  // Datum 2 is spun from 2 to 1 and datum 1 stays at its lower limit of 1, so OK finds two equal
  // numbers, shows the box and leaves the dialog open. That is why the fields can still be read
  // and Cancel can still be pressed.
  plat::test::OnDialog(kRegistrationDialog, [](plat::Window* dialog) {
    plat::test::Click(plat::test::Control(dialog, kRegTwoDatums));
    plat::test::UpDown(plat::test::Control(dialog, kRegDatum2Spin), false);
    plat::test::UpDown(plat::test::Control(dialog, kRegDatum1Spin), false);
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
    EXPECT_EQ(plat::test::Text(plat::test::Control(dialog, kRegDatum1Field)), "1");
    EXPECT_EQ(plat::test::Text(plat::test::Control(dialog, kRegDatum2Field)), "1");
    // The two-datum type does not use the single datum's field, so the field must be disabled
    // while that type is chosen.
    EXPECT_FALSE(plat::test::IsEnabled(plat::test::Control(dialog, kRegOneDatumField)));
    plat::test::Click(plat::test::Control(dialog, plat::kIdCancel));
  });
  // Cancel returns 0, and the step still has its old type although another was chosen in the
  // dialog: the edits reach the step only through an accepted OK.
  EXPECT_EQ(ProgTbx_ShowRegistrationDialog(main, &step), 0);
  EXPECT_EQ(step.type, kRegistrationNone);
  ASSERT_EQ(Boxes().size(), 1u);

  plat::test::OnDialog(kRegistrationDialog, [](plat::Window* dialog) {
    plat::test::Click(plat::test::Control(dialog, kRegRotated));
    // One step up from the default of 1, which gives the datum number 2 checked below. This time
    // OK is accepted, so the dialog returns 1 and writes the step.
    plat::test::UpDown(plat::test::Control(dialog, kRegRotatedSpin), true);
    plat::test::Click(plat::test::Control(dialog, plat::kIdOk));
  });
  EXPECT_EQ(ProgTbx_ShowRegistrationDialog(main, &step), 1);
  EXPECT_EQ(step.type, kRegistrationOneDatumRotated);
  EXPECT_EQ(step.datum, 2);
}

}  // namespace
}  // namespace app
