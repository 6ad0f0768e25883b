// The control-section sets: creation and its refusal, copies, mirroring,
// the derived geometry, the two global sets held across a replacement, and
// the series queries.
#include <cmath>
#include <memory>

#include "drawing/control_sections.h"
#include "apf_fixture.h"
#include "drawing/cad_drawing.h"

namespace app {
namespace {

using apftest::ApfTest;
using ControlSections = ApfTest;

// Coordinates pass through float, whose spacing near 5 is about 5e-7, so sums such as 5 - 0.01 are
// compared with a margin rather than exactly.
constexpr double kEps = 1e-5;

// One section at (x, y) with the given tolerances and orientation, its ends
// computed.
void Place(ControlSectionSet* s, int i, float x, float y, float p, float n, float degrees) {
  s->location[i] = {x, y};
  s->positiveTolerance[i] = p;
  s->negativeTolerance[i] = n;
  s->orientation[i] = degrees;
  // Comes last because the ends are derived from the four fields above; a later change to any of
  // them needs this call again.
  APF_ComputeSectionEndsAt(s, i);
}

TEST_F(ControlSections, AnEmptySetIsValidAndNewSetsTakeTheDefaults) {
  int ok = 0;
  std::unique_ptr<ControlSectionSet> empty(APF_CreateSectionSet(main, 0, &ok));
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(empty->count, 0);
  // With a count of 0 the calls that work on every section must do nothing, and mirroring one
  // empty set into another must be accepted as well.
  APF_ComputeSectionEnds(empty.get());
  APF_ClearControlSectionResults(empty.get());
  std::unique_ptr<ControlSectionSet> mirrored(APF_CreateSectionSet(main, 0, &ok));
  APF_MirrorControlSections(mirrored.get(), empty.get());
  EXPECT_FLOAT_EQ(empty->defaultPositiveTolerance, 0.03f);
  EXPECT_FLOAT_EQ(empty->defaultNegativeTolerance, 0.03f);
  EXPECT_EQ(empty->defaultDeviationOnPositiveSide, 1);
  EXPECT_EQ(empty->defaultUseForAutoAlign, 1);
  EXPECT_EQ(empty->defaultAlignDatum, 1);
  EXPECT_EQ(empty->defaultUseForPassFail, 1);
  EXPECT_EQ(empty->defaultPassFailDatum, 1);
  EXPECT_EQ(empty->defaultDataGroup, 1);
  // One sum checks three flags that start switched off, the opposite of the flags above.
  EXPECT_EQ(empty->defaultOutputDeviation + empty->defaultAbsoluteValue + empty->defaultImageBufferAssociated, 0);
  // One set of sections beyond what memory may hold is refused before
  // anything is allocated.
  plat::test::Answer("messagebox", 1);
  // The count itself still fits a 32-bit int, so the refusal has to come from the memory it would
  // need. The caller gets a null pointer and ok set to 0.
  EXPECT_EQ(APF_CreateSectionSet(main, 2000000000, &ok), nullptr);
  EXPECT_EQ(ok, 0);
  // Two answers are queued because this failure shows two boxes: the allocation error from the
  // set, then the one from the global creation. With the box above that makes the three texts
  // compared below.
  plat::test::Answer("messagebox", 1);
  plat::test::Answer("messagebox", 1);
  EXPECT_EQ(APF_CreateControlSectionSets(main, 2000000000), 0);
  EXPECT_EQ(APF_HaveControlSectionSets(), 0);
  EXPECT_EQ(APF_GetControlSections(), nullptr);
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Error allocating memory for control-section auto pass/fail data",
                                                  "Error allocating memory for control-section auto pass/fail data",
                                                  "Error creating Pass/Fail data structure."}));
  EXPECT_EQ(Boxes()[0].caption, "ERROR!");
}

// At orientation 0 the positive direction is +x, at 90 it is +y. An end lies at the location plus
// the positive tolerance or minus the negative one, so a negative tolerance carries its end
// across: 5 + (-0.01) = 4.99 and 0 - (-0.01) = 0.01.
TEST_F(ControlSections, EndsAndSearchRangeFollowTheSignsOfTheTolerances) {
  int ok = 0;
  std::unique_ptr<ControlSectionSet> s(APF_CreateSectionSet(main, 3, &ok));
  Place(s.get(), 0, 5, 5, -0.01f, 0.03f, 0);  // positive end behind the location
  Place(s.get(), 1, 1, 2, 0.05f, 0.05f, 90);
  Place(s.get(), 2, 0, 0, 0.02f, -0.01f, 0);  // negative end on the positive side
  EXPECT_NEAR(s->positiveEnd[0].x, 4.99, kEps);
  EXPECT_NEAR(s->negativeEnd[0].x, 4.97, kEps);
  EXPECT_NEAR(s->positiveEnd[1].y, 2.05, kEps);
  EXPECT_NEAR(s->negativeEnd[1].y, 1.95, kEps);
  EXPECT_NEAR(s->negativeEnd[2].x, 0.01, kEps);
  // With factor 2 a positive tolerance is searched to twice its size, 5 - 2 * 0.03 = 4.94. A
  // negative one is still searched on its own side of the location, here to 5 + 0.01 although the
  // band end is at 4.99.
  const auto p0 = APF_SectionDrawingPoints(s.get(), 0, 2.0);
  EXPECT_NEAR(p0[kSectionPositiveSearchEnd].x, 5.01, kEps) << "0.01 ahead of the location";
  EXPECT_NEAR(p0[kSectionNegativeSearchEnd].x, 4.94, kEps);
  EXPECT_NEAR(p0[kSectionLocation].x, 5, kEps);
  const auto p1 = APF_SectionDrawingPoints(s.get(), 1, 2.0);
  EXPECT_NEAR(p1[kSectionPositiveSearchEnd].y, 2.1, kEps);
  EXPECT_NEAR(p1[kSectionNegativeSearchEnd].y, 1.9, kEps);
  const auto p2 = APF_SectionDrawingPoints(s.get(), 2, 2.0);
  EXPECT_NEAR(p2[kSectionNegativeSearchEnd].x, -0.01, kEps);

  // The global geometry uses the settings' factor.
  ASSERT_EQ(APF_CreateControlSectionSets(main, 1), 1);
  ControlSectionSet* placed = APF_GetControlSections();
  Place(placed, 0, 1, 2, 0.05f, 0.05f, 90);
  APFSettings settings = APF_GetSettings();
  // The settings are a local copy, so the new factor counts only once it is set back, and that has
  // to happen before the geometry is computed.
  settings.searchRangeFactor = 3;
  APF_SetSettings(settings);
  APF_ComputeControlSectionGeometry();
  // 2 + 3 * 0.05 = 2.15. Unlike the points returned for a factor given by the caller, these are
  // stored in the set itself.
  EXPECT_NEAR(placed->drawingPoints[0][kSectionPositiveSearchEnd].y, 2.15, kEps);
}

TEST_F(ControlSections, CopiesKeepDefinitionsAndMirroringReflectsAboutTheDrawingCentre) {
  int ok = 0;
  std::unique_ptr<ControlSectionSet> s(APF_CreateSectionSet(main, 2, &ok));
  Place(s.get(), 0, 11, 3, 0.05f, 0.02f, 30);
  Place(s.get(), 1, 10, 4, 0.01f, 0.01f, 0);
  // The values differ from the defaults a new set takes, such as data group 1, so a copy that
  // merely kept its defaults would fail.
  s->dataGroup[0] = 7;
  s->absoluteValue[0] = 1;
  s->passFailMode[1] = 1;
  s->defaultDataGroup = 9;
  // The results are set before copying; otherwise the checks that the copy has them cleared would
  // prove nothing.
  s->passed[0] = 1;
  s->allPassed = 1;
  std::unique_ptr<ControlSectionSet> copy(APF_DuplicateSectionSet(main, s.get(), &ok));
  ASSERT_EQ(ok, 1);
  EXPECT_EQ(copy->count, 2);
  EXPECT_FLOAT_EQ(copy->location[0].x, 11);
  EXPECT_FLOAT_EQ(copy->orientation[0], 30);
  EXPECT_EQ(copy->dataGroup[0], 7);
  EXPECT_EQ(copy->absoluteValue[0], 1);
  EXPECT_EQ(copy->passFailMode[1], 1);
  EXPECT_EQ(copy->defaultDataGroup, 9);
  EXPECT_EQ(copy->passed[0], 0) << "results are cleared";
  EXPECT_EQ(copy->allPassed, 0);
  EXPECT_EQ(copy->labelAlign[0], kSectionLabelLeftBottom);

  // Mirroring takes its axis from the drawing in the nominal slot. This one lives on the stack, so
  // the earlier pointer is saved and put back right after the call, before the drawing goes out of
  // scope.
  CadDrawing drawing;
  drawing.centreX = 10;
  CadDrawing** slot = DXFOverlay_GetDrawingSlot(kSetNominal);
  CadDrawing* before = *slot;
  *slot = &drawing;
  std::unique_ptr<ControlSectionSet> mirrored(APF_CreateSectionSet(main, 2, &ok));
  APF_MirrorControlSections(mirrored.get(), s.get());
  *slot = before;
  EXPECT_FLOAT_EQ(mirrored->location[0].x, 9) << "cx + 1 goes to cx - 1";
  EXPECT_FLOAT_EQ(mirrored->location[1].x, 10) << "cx stays";
  EXPECT_FLOAT_EQ(mirrored->location[0].y, 3);
  // Each end is reflected as 2 * 10 - x: the positive end at about 11.0433 goes to 8.9567. Because
  // the orientation stays 30, ends computed afresh from the mirrored set's own fields would land
  // at about 9.0433 instead.
  EXPECT_NEAR(mirrored->positiveEnd[0].x, 20 - s->positiveEnd[0].x, kEps);
  EXPECT_NEAR(mirrored->negativeEnd[0].x, 20 - s->negativeEnd[0].x, kEps);
  EXPECT_FLOAT_EQ(mirrored->orientation[0], 30) << "orientation and tolerances are copied unchanged";
  EXPECT_FLOAT_EQ(mirrored->positiveTolerance[0], 0.05f);
  EXPECT_EQ(mirrored->dataGroup[0], 7);
  EXPECT_EQ(mirrored->defaultDataGroup, 9);
}

TEST_F(ControlSections, ADrawingPassKeepsTheSetItReadsWhenAnotherIsInstalled) {
  ASSERT_EQ(APF_CreateControlSectionSets(main, 2), 1);
  EXPECT_EQ(APF_HaveControlSectionSets(), 1);
  // The shared pointer is what keeps the set alive through the replacement; the plain pointer from
  // APF_GetControlSections gives no such hold.
  std::shared_ptr<ControlSectionSet> held = APF_ShareControlSections();
  ASSERT_NE(held, nullptr);
  held->location[1] = {4, 5};
  int ok = 0;
  // The new set is handed over to the global holder, so the test must not delete it.
  APF_SetControlSections(APF_CreateSectionSet(main, 1, &ok));
  EXPECT_EQ(APF_GetControlSections()->count, 1);
  // The pass still reads its own set; the sanitizer would see it freed.
  EXPECT_EQ(held->count, 2);
  EXPECT_FLOAT_EQ(held->location[1].y, 5);
  // Freeing an installed set is not the caller's to do.
  EXPECT_EQ(APF_FreeSectionSet(main, APF_GetControlSections()), 1);
  EXPECT_EQ(APF_GetControlSections()->count, 1);
  // This drops both global sets, the mirrored one too, yet the set held above lives on until its
  // last shared pointer goes.
  APF_FreeControlSectionSets();
  EXPECT_EQ(APF_GetControlSections(), nullptr);
  EXPECT_EQ(APF_GetMirroredControlSections(), nullptr);
  EXPECT_EQ(APF_ShareControlSections(), nullptr);
  EXPECT_EQ(held->count, 2);
}

TEST_F(ControlSections, SeriesQueriesAnswerOnlyWhileAProgramRuns) {
  APF_SetMultiBufferMode(1);
  APF_SetFirstBufferFlag(0);
  APF_SetLastBufferFlag(0);
  // The mode is already on, but without a running program it does not count: the buffer is treated
  // as a single one, hence both first and last, though both flags are 0.
  EXPECT_EQ(APF_IsMultiBufferRun(), 0);
  EXPECT_EQ(APF_IsFirstBufferOrSingle(), 1);
  EXPECT_EQ(APF_IsLastBufferOrSingle(), 1);
  Session_SetRunState(kRunRunning);
  EXPECT_EQ(APF_IsMultiBufferRun(), 1);
  // Now that the run counts as a series, the flags decide.
  EXPECT_EQ(APF_IsFirstBufferOrSingle(), 0);
  EXPECT_EQ(APF_IsLastBufferOrSingle(), 0);
  APF_SetLastBufferFlag(1);
  EXPECT_EQ(APF_IsLastBufferOrSingle(), 1);
  APF_SetMultiBufferMode(0);
  EXPECT_EQ(APF_IsMultiBufferRun(), 0);
  // The first-buffer flag is still 0 here; the answer is 1 because a single buffer is its own
  // first.
  EXPECT_EQ(APF_IsFirstBufferOrSingle(), 1);
  // The flags are global state, so they are put back to 0.
  APF_SetLastBufferFlag(0);
  APF_SetFirstBufferFlag(0);

  APF_RequestControlSectionEvaluation();
  EXPECT_EQ(APF_IsControlSectionEvaluationRequested(), 1);
  APF_ClearControlSectionEvaluationRequest();
  EXPECT_EQ(APF_IsControlSectionEvaluationRequested(), 0);
}

}  // namespace
}  // namespace app
