// The table and its groups: creation defaults, the ring, the newest-value
// accessors, the menu commands that follow the group count, removal and
// re-creation, and the refusals.
#include <climits>

#include "calibration/calibration.h"
#include "fixture.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "settings/units.h"

namespace app::test {
namespace {

// The test follows the group count through 0, 1, 2, 1 and 0. Commands 4401 and 4402 change state
// only at the step between none and one.
TEST_F(DataGroupsTest, StartUpGreysTheCommandsAndTheFirstGroupEnablesThem) {
  EXPECT_FALSE(MenuEnabled(4401));
  EXPECT_FALSE(MenuEnabled(4402));
  EXPECT_FALSE(MenuEnabled(4403));
  int first = Make(kKindNumerical, 5);
  EXPECT_TRUE(MenuEnabled(4401));
  EXPECT_TRUE(MenuEnabled(4402));
  Make(kKindPassFail, 5);
  // One group of the two is left after this, so command 4401 has to stay enabled.
  EXPECT_EQ(DataPack_RemoveDataGroup(table, first), kDpOk);
  EXPECT_TRUE(MenuEnabled(4401));
  // The pass/fail group was created at index 1 and moved down to 0 with the removal above, so this
  // takes away the last group.
  EXPECT_EQ(DataPack_RemoveDataGroup(table, 0), kDpOk);
  EXPECT_FALSE(MenuEnabled(4401));
  EXPECT_FALSE(MenuEnabled(4402));
}

TEST_F(DataGroupsTest, NewGroupHasItsCreationValues) {
  int a = Make(kKindNumerical, 4, "Width");
  int b = Make(kKindStrings, 4);
  const DataGroup& g = G(a);
  EXPECT_EQ(g.name, "Width");
  EXPECT_EQ(g.count, 0);
  // The expected sync group differs between the two: 2 for the group at index 0 and 1 for the one
  // at index 1.
  EXPECT_EQ(g.ddeSyncGroup, 2);
  EXPECT_EQ(G(b).ddeSyncGroup, 1);
  EXPECT_EQ(g.ddeWorkbook, u"Book1");
  EXPECT_EQ(g.ddeSheet, u"Sheet1");
  EXPECT_EQ(g.ddeBaseRow, 1);
  EXPECT_EQ(g.ddeCurrentRow, 1);
  EXPECT_EQ(g.ddeColumn, 1);
  EXPECT_EQ(g.imageFromDisplay, 1);
  EXPECT_EQ(g.statisticsOn, 1);
  EXPECT_EQ(g.graphShowsLimits, 1);
  for (const auto& t : g.timeStamps) EXPECT_EQ(t.year, 0);
  // String storage depends on the kind: a numerical group has none, while a strings group has its
  // full size, here 4, before a value is added.
  EXPECT_TRUE(g.strings.empty());
  EXPECT_EQ(G(b).strings.size(), 4u);
}

TEST_F(DataGroupsTest, RingKeepsTheNewestValues) {
  int i = Make(kKindNumerical, 3);
  // With room for three, 1, 2 and 3 fill slots 0 to 2. The 4 then overwrites slot 0 and ringStart
  // moves to 1, so reading from oldest to newest visits slots 1, 2, 0 and gives 2, 3, 4. The count
  // stays at 3.
  for (float v : {1.0f, 2.0f, 3.0f, 4.0f}) ASSERT_EQ(AddNumber(i, v), kDpOk);
  EXPECT_EQ(G(i).count, 3);
  EXPECT_EQ(G(i).ringStart, 1);
  EXPECT_EQ(G(i).values[0], 4.0f);  // the newest in slot 0
  EXPECT_EQ(G(i).values[1], 2.0f);  // the oldest in slot 1
  float last = 0;
  EXPECT_EQ(DataPack_GetLastValue(table, i, &last), kDpOk);
  EXPECT_EQ(last, 4.0f);
  // Starting from -1 shows that the accessor really wrote the result. A numerical group answers
  // this one too, since a pass/fail result is kept with its values.
  int pf = -1;
  EXPECT_EQ(DataPack_GetLastPassFail(table, i, &pf), kDpOk);
  EXPECT_EQ(pf, 1);
}

TEST_F(DataGroupsTest, AccessorsReportEmptinessBeforeKind) {
  int numerical = Make(kKindNumerical, 3);
  int strings = Make(kKindStrings, 3);
  std::string text;
  float value = 0;
  // The group is both empty and of the wrong kind, and emptiness wins. The same call reports the
  // kind mismatch only once a value is stored.
  EXPECT_EQ(DataPack_GetLastString(table, numerical, &text), kDpNoValues);
  AddNumber(numerical, 1.5f);
  EXPECT_EQ(DataPack_GetLastString(table, numerical, &text), kDpKindMismatch);
  EXPECT_EQ(DataPack_GetLastValue(table, strings, &value), kDpNoValues);
  AddString(strings, "abc");
  EXPECT_EQ(DataPack_GetLastValue(table, strings, &value), kDpKindMismatch);
  EXPECT_EQ(DataPack_GetLastString(table, strings, &text), kDpOk);
  EXPECT_EQ(text, "abc");
  // Only indices 0 and 1 exist here. A null table has its own code, distinct from that of a bad
  // index.
  EXPECT_EQ(DataPack_GetLastValue(table, 7, &value), kDpBadIndex);
  EXPECT_EQ(DataPack_GetLastValue(nullptr, 0, &value), kDpNoTable);
}

TEST_F(DataGroupsTest, RefusalsLeaveTheTableAsItWas) {
  int index = -1;
  // A maximum of zero or less is reported as a bad index, whereas one that is too large is
  // reported as out of memory, so a caller can tell the two apart.
  EXPECT_EQ(DataPack_CreateDataGroup(table, 0, "zero", 1, 1, 1, 1, 0, 3, 1, &index), kDpBadIndex);
  EXPECT_EQ(DataPack_CreateDataGroup(table, -5, "negative", 1, 1, 1, 1, 0, 3, 1, &index), kDpBadIndex);
  // A ring larger than a group may keep is refused before anything is allocated.
  for (int maximum : {kMaxGroupValues + 1, INT_MAX})
    EXPECT_EQ(DataPack_CreateDataGroup(table, maximum, "huge", 1, 1, 1, 1, 0, 3, 1, &index), kDpOutOfMemory);
  // None of the four refused creations may leave a partly built group behind.
  EXPECT_EQ(table->count(), 0);
  // The table is still empty, so even index 0 is out of range.
  EXPECT_EQ(DataPack_RecreateDataGroup(table, 5, "x", 1, 1, 1, 1, 0, 3, 1, 0), kDpBadIndex);
  Make(kKindNumerical, 3);
  // With one group, index 1 is the first invalid one. The next calls use the valid index 0 and are
  // refused for their size alone.
  EXPECT_EQ(DataPack_RecreateDataGroup(table, 5, "x", 1, 1, 1, 1, 0, 3, 1, 1), kDpBadIndex);
  EXPECT_EQ(DataPack_RecreateDataGroup(table, 0, "x", 1, 1, 1, 1, 0, 3, 1, 0), kDpBadIndex);
  EXPECT_EQ(DataPack_RecreateDataGroup(table, kMaxGroupValues + 1, "x", 1, 1, 1, 1, 0, 3, 1, 0), kDpOutOfMemory);
  EXPECT_EQ(DataPack_RecreateDataGroup(table, INT_MAX, "x", 1, 1, 1, 1, 0, 3, 1, 0), kDpOutOfMemory);
  // The refused re-creations must not have touched the existing group, which keeps its ring of
  // three.
  EXPECT_EQ(G(0).maximumValues, 3);
  EXPECT_EQ(DataPack_RemoveDataGroup(table, 1), kDpBadIndex);

  // The flag is not part of the table, so clearing it makes calls fail even though this table
  // still exists and holds a group.
  DataPack_ClearInitializedFlag();
  int result = 0;
  EXPECT_EQ(DataPack_CreateTable(&result), nullptr);
  EXPECT_EQ(result, kDpNotInitialized);
  EXPECT_EQ(AddNumber(0, 1.0f), kDpNotInitialized);
  // Put back so that code running after this test is not refused as well.
  DataPack_SetInitializedFlag();
}

TEST_F(DataGroupsTest, RemovingAGroupMovesTheLaterOnesDown) {
  Make(kKindNumerical, 3, "a");
  Make(kKindNumerical, 3, "b");
  int c = Make(kKindNumerical, 3, "c");
  AddNumber(c, 7.0f);
  // A value set by hand, which creation would not give, shows that the group moves with its
  // settings and is not built afresh at the lower index.
  G(c).comPrefix = "kept";
  // Removing "b" at index 1 brings "c" down from 2 to 1, so an index kept from before a removal,
  // such as c, no longer names the same group.
  ASSERT_EQ(DataPack_RemoveDataGroup(table, 1), kDpOk);
  ASSERT_EQ(table->count(), 2);
  EXPECT_EQ(G(1).name, "c");
  EXPECT_EQ(G(1).count, 1);
  EXPECT_EQ(G(1).comPrefix, "kept");
}

TEST_F(DataGroupsTest, RecreationEmptiesAndResetsOptions) {
  // A group placed in front puts the one under test at index 1, so the re-creation is seen to act
  // on the index it is given.
  Make(kKindPassFail, 3);
  int i = Make(kKindNumerical, 3);
  AddNumber(i, 1.0f);
  // Both options are moved off their creation values first; otherwise the checks for 0 below would
  // prove nothing.
  G(i).autoDde = 1;
  G(i).ddeSyncRows = 1;
  // The group is replaced in its place: the kind changes from numerical to strings, the ring grows
  // from 3 to 10 and the stored value is dropped.
  ASSERT_EQ(DataPack_RecreateDataGroup(table, 10, "new", kKindStrings, 0, 0, 1, 1, 4, 1, i), kDpOk);
  EXPECT_EQ(G(i).maximumValues, 10);
  EXPECT_EQ(G(i).kind, kKindStrings);
  EXPECT_EQ(G(i).count, 0);
  EXPECT_EQ(G(i).autoDde, 0);
  EXPECT_EQ(G(i).ddeSyncRows, 0);
  EXPECT_EQ(G(i).ddeSyncGroup, 1);
  EXPECT_EQ(G(i).decimals, 4);
  // The string storage is made for the new kind and the new maximum, although the group had been
  // numerical.
  EXPECT_EQ(G(i).strings.size(), 10u);
}

TEST_F(DataGroupsTest, LongTextsAreCutOnACharacterBoundary) {
  std::string text(78, 'a');
  text += "\xC3\xA9\xC3\xA9";  // two-byte characters across the 79-byte limit
  // The text has 82 bytes. Cutting at 79 would keep only the first half of a two-byte character,
  // so the cut goes back to 78.
  EXPECT_EQ(DataPack_CutText(text), std::string(78, 'a'));
  int i = Make(kKindStrings, 2);
  // The same text is passed as value and as label, since both go through the cut.
  AddString(i, text.c_str(), 1, text.c_str());
  EXPECT_EQ(G(i).strings[0].size(), 78u);
  EXPECT_EQ(G(i).labels[0].size(), 78u);
  std::string ascii(120, 'x');
  AddString(i, ascii.c_str());
  // With one byte per character there is nothing to split, and the full 79 bytes are kept.
  EXPECT_EQ(G(i).strings[1].size(), 79u);
}

TEST_F(DataGroupsTest, UnsavedValuesAskBeforeShutDown) {
  EXPECT_EQ(DataPack_ConfirmUnsavedData(), 1);  // no groups: no question
  int i = Make(kKindNumerical, 3);
  EXPECT_EQ(DataPack_ConfirmUnsavedData(), 1);  // nothing unsaved
  AddNumber(i, 1.0f);
  // The answer has to be waiting before the call that opens the message box. No gives 0, meaning
  // do not go on, and Yes gives 1.
  plat::test::Answer("messagebox", plat::kIdNo);
  EXPECT_EQ(DataPack_ConfirmUnsavedData(), 0);
  plat::test::Answer("messagebox", plat::kIdYes);
  EXPECT_EQ(DataPack_ConfirmUnsavedData(), 1);
  auto requests = plat::test::Requests();
  // An assertion that stops the test, because back() on an empty list is undefined.
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().caption, "Quarnel(r) ZoZuza - Data groups");
  EXPECT_EQ(requests.back().text,
            "There is unsaved data. If you continue it will be lost.\nAre you sure that you want to continue?");
}

// The decimals every group shows follow how finely the current scale
// resolves the current image: its diagonal of about 799 px is 799 mm at
// 1 mm/px (one decimal) and 0.799 mm at 1 um/px (four).
TEST_F(DataGroupsTest, DecimalsFollowTheScaleOfTheCurrentImage) {
  // Units and scale are global and outlast the test, so they are saved here and put back at the
  // end.
  const int linear = Units_GetLinearUnit(), angle = Units_GetAngleUnit();
  const CalibrationCoefficients scale = Calibration_GetCurrentScaleXY();
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(640, 480, &status);
  ASSERT_EQ(status, 0);
  App_ReplaceCurrentImage(image);
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  int a = Make(kKindNumerical, 5), b = Make(kKindNumerical, 5);
  // Each pair holds a scale in metres per pixel and the decimals expected for it; both groups must
  // follow, not just the first.
  for (auto [metresPerPixel, decimals] : {std::pair{1e-3f, 1}, std::pair{1e-6f, 4}}) {
    Calibration_SetCoefficients({metresPerPixel, metresPerPixel});
    DataPack_UpdateDecimalPlacesForAll(nullptr, 0);
    EXPECT_EQ(G(a).decimals, decimals) << metresPerPixel;
    EXPECT_EQ(G(b).decimals, decimals) << metresPerPixel;
    // The measurement structure it needed was borrowed, not left behind.
    EXPECT_EQ(NXR_MeasurementIsStructurePresent(image, &status), 0);
  }
  Calibration_SetCoefficients(scale);
  Units_SetUnits(linear, angle);
  App_ReplaceCurrentImage(nullptr);
}

}  // namespace
}  // namespace app::test

namespace app::test {
namespace {

// A switch of units restates what the groups hold in the new unit: each
// value with its limits and nominal by the factor of its own kind, and the
// statistics from the restated values; the group shows the new unit's
// decimals on the image left on screen.
TEST_F(DataGroupsTest, AUnitSwitchRestatesValuesLimitsAndNominalsByTheirKind) {
  const int linear = Units_GetLinearUnit(), angle = Units_GetAngleUnit();
  Units_InitAngleConstants();
  Units_SetUnits(kUnitInch, kAngleDegrees);
  struct Case {
    int unitType;
    float factor;  // inch to millimetre, degrees to radians
  };
  const float kPi = 3.14159265358979f;
  // For the stored 4 the factors give 101.6 for type 0, about 0.0698 for type 1 and 2580.64 for
  // type 2, where the length factor is squared. Type 3 has no unit to convert and stays 4.
  const Case cases[] = {{0, 25.4f}, {1, kPi / 180.0f}, {2, 25.4f * 25.4f}, {3, 1.0f}};
  std::vector<int> groups;
  float axes[20] = {};
  for (const Case& c : cases) {
    const int i = Make(kKindNumerical, 4);
    groups.push_back(i);
    // The values 2 and 4 average 3, which is also the nominal, and the limits are 1 and 5, so each
    // expected result below is one of these numbers times the factor.
    for (float v : {2.0f, 4.0f})
      ASSERT_EQ(DataPack_AddValue(table, i, v, 3.0f, 1.0f, 5.0f, 3, 1, "", kAddEvery, nullptr, axes, {}, 0, -1, "",
                                  "", c.unitType),
                kDpOk);
  }
  // One call changes the length and the angle unit together, so each group must pick the factor
  // that fits its own values.
  Units_Switch(nullptr, kUnitMillimeter, kAngleRadians, 0);
  for (size_t k = 0; k < std::size(cases); ++k) {
    const DataGroup& g = G(groups[k]);
    const float f = cases[k].factor;
    SCOPED_TRACE(cases[k].unitType);
    for (int n = 0; n < 2; ++n) {
      // SlotOf turns a position counted from the oldest value into a ring slot, so the checks do
      // not depend on where the ring starts.
      const size_t slot = static_cast<size_t>(g.SlotOf(n));
      EXPECT_FLOAT_EQ(g.values[slot], (n == 0 ? 2.0f : 4.0f) * f);
      EXPECT_FLOAT_EQ(g.lowerLimits[slot], 1.0f * f);
      EXPECT_FLOAT_EQ(g.upperLimits[slot], 5.0f * f);
      EXPECT_FLOAT_EQ(g.nominals[slot], 3.0f * f);
    }
    EXPECT_FLOAT_EQ(g.average, 3.0f * f);
    EXPECT_FLOAT_EQ(g.maximum, 4.0f * f);
  }
  Units_SetUnits(linear, angle);
}

TEST_F(DataGroupsTest, RescalingWithoutATableSaysSo) {
  DataPack_FreeDataGroups();
  // The call takes no table argument and works on the shared one, which has just been freed.
  EXPECT_EQ(DataPack_RescaleValues(25.4f, 1.0f, 0), kDpNoTable);
  DataPack_InitializeDataGroups();
  // The fixture's pointer still refers to the freed table, so it must be fetched again before
  // anything else uses it.
  table = DataPack_GetTable();
}

}  // namespace
}  // namespace app::test
