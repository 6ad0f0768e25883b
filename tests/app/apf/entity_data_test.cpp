// The entity-based data: its shape for a drawing, the type names, SOLID
// edges, the cross-section queries and copies, the largest tolerance and
// loading with a drawing.
#include <cmath>
#include <limits>

#include "apf/eba_file.h"
#include "entity_fixture.h"

namespace app::ebatest {
namespace {

using EntityDataTest = EntityFixture;

// Vertex counts {4, 3} give 3 + 2 = 5 segments, one fewer than the vertices of each polyline. The
// flat record list, the map from record to polyline and segment, and the index back from polyline
// and segment to record must all agree on one numbering.
TEST_F(EntityDataTest, PolylineSegmentsAreMappedAndIndexedPolylineByPolyline) {
  const Drawing drawing(0, {4, 3});
  ASSERT_EQ(APF_CreateEntityData(nullptr, drawing.get()), 1);
  const EntityPassFailData& d = *APF_GetEntityData();
  ASSERT_EQ(d.lwPolylineSegmentCount, 5);
  ASSERT_EQ(d.lwPolylineSegmentRecords.size(), 5u);
  // Entry i says where flat record i comes from: all segments of polyline 0 first, then those of
  // polyline 1, both numbers counted from 0.
  const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(d.lwPolylineSegmentMap[i].polyline, expected[i].first) << i;
    EXPECT_EQ(d.lwPolylineSegmentMap[i].segment, expected[i].second) << i;
  }
  EXPECT_EQ(d.lwPolylineCount, 2);
  EXPECT_EQ(d.lwPolylineSegmentColumns, 3);
  // The inverse of the map: row 1, segment 1 holds record 4. Rows are only as long as their own
  // polyline, while the column count is that of the longest one, so a loop up to
  // lwPolylineSegmentColumns would run past the second row.
  EXPECT_EQ(d.lwPolylineSegmentIndex, (SegmentIndex{{0, 1, 2}, {3, 4}}));
  // The overlay names a segment by its polyline and the vertex it ends at.
  EXPECT_EQ(APF_FindSegmentRecord(kApfLwPolylineSegment, 1, 2), 4);
  // Vertex v ends segment v - 1, so vertex 1 is the first that finds a record. Polyline 1, vertex
  // 2 above is row 1, segment 1, hence 4.
  EXPECT_EQ(APF_FindSegmentRecord(kApfLwPolylineSegment, 0, 1), 0);
  // The misses in turn: a vertex past the end of polyline 1, the start vertex that ends no
  // segment, a polyline that does not exist, a segment type the drawing has none of, and a type
  // that has no segments at all.
  for (auto [type, polyline, vertex] : {std::tuple{kApfLwPolylineSegment, 1, 3}, {kApfLwPolylineSegment, 0, 0},
                                        {kApfLwPolylineSegment, 2, 1}, {kApfPolylineSegment, 0, 1}, {kApfLine, 0, 1}})
    EXPECT_EQ(APF_FindSegmentRecord(type, polyline, vertex), -1) << type << " " << polyline << " " << vertex;
}

TEST_F(EntityDataTest, NoPolylineSegmentsGiveAnEmptyMapAndIndex) {
  // No polyline at all, and a polyline with a single vertex: 1 - 1 = 0 segments, so it must add
  // neither a map entry nor a column.
  for (const Drawing& drawing : {Drawing(1), Drawing(1, {1})}) {
    ASSERT_EQ(APF_CreateEntityData(nullptr, drawing.get()), 1);
    const EntityPassFailData& d = *APF_GetEntityData();
    EXPECT_EQ(d.lwPolylineSegmentCount, 0);
    EXPECT_TRUE(d.lwPolylineSegmentMap.empty());
    EXPECT_EQ(d.lwPolylineSegmentColumns, 0);
    EXPECT_EQ(d.polylineCount, 0);
    EXPECT_TRUE(d.polylineSegmentIndex.empty());
  }
}

TEST_F(EntityDataTest, FreshDataHoldsItsStartValues) {
  // Two lines, no polylines and three SOLIDs. A SOLID counts as four separately checked edges,
  // hence the 12 edge records below.
  const Drawing drawing(2, {}, 3);
  ASSERT_EQ(APF_CreateEntityData(nullptr, drawing.get()), 1);
  EXPECT_EQ(APF_HasEntityData(), 1);
  const EntityPassFailData& d = *APF_GetEntityData();
  EXPECT_EQ(d.lineCount, 2);
  EXPECT_EQ(d.solidEdgeCount, 12);
  EXPECT_EQ(d.solidEdgeRecords.size(), 12u);
  // The start value 0.03 is there although nothing has been found yet, so the flag has to be read
  // before the number.
  EXPECT_EQ(d.largestToleranceFound, 0);
  EXPECT_FLOAT_EQ(d.largestTolerance, 0.03f);
  EXPECT_FLOAT_EQ(d.defaultDecimation, 3.0f);
  EXPECT_FLOAT_EQ(d.controlSectionDecimation, 3.0f);
  EXPECT_EQ(d.entityOverallPass, 1);
  // The second record, not the first, so that the start values are seen to reach beyond index 0.
  const EntityPassFailRecord& r = d.lineRecords[1];
  EXPECT_EQ(r.selected, 0);
  EXPECT_EQ(r.selectionOrder, -1);
  EXPECT_FLOAT_EQ(r.positiveTolerance, 0.03f);
  EXPECT_FLOAT_EQ(r.endNegativeTolerance, 0.03f);
  EXPECT_FLOAT_EQ(r.decimation, 3.0f);
  EXPECT_EQ(r.profileNumber, 1);
  EXPECT_EQ(r.crossSectionsValid, 0);

  // A null drawing leaves no data.
  EXPECT_EQ(APF_CreateEntityData(nullptr, nullptr), 0);
  // The data created above is gone as well: a refused creation does not fall back to the earlier
  // data.
  EXPECT_EQ(APF_HasEntityData(), 0);
  EXPECT_EQ(APF_GetEntityData(), nullptr);
}

TEST_F(EntityDataTest, CountsTheInt32FieldsCannotHoldAreRefused) {
  // Each vertex count fits an int, but the segments add up to 2 * (2147483647 - 1) = 4294967292,
  // about twice what an int32 holds. The sum has to be refused, not wrapped into a small or
  // negative count.
  Drawing drawing(0, {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()});
  EXPECT_EQ(APF_CreateEntityData(nullptr, drawing.get()), 0);
  EXPECT_EQ(APF_HasEntityData(), 0);
  // Both boxes appear, in this order: the memory error first, then the general one.
  EXPECT_EQ(BoxTexts(),
            "[Memory Allocation Error.] Error creating Entity-Based Auto Pass/Fail data structure.\n"
            "[ERROR!] Error creating Entity-Based Auto Pass/Fail data structure.\n");
}

TEST_F(EntityDataTest, TypeNames) {
  // Codes 0 to 7 and 20 have names. 8, 19, 21 and -1 sit right beside those ranges and get the
  // placeholder.
  const std::vector<std::pair<int, const char*>> cases = {
      {0, "LINE"},      {1, "CIRCLE"}, {2, "LWPOLYLINE"}, {3, "POLYLINE"}, {4, "ARC"},   {5, "SPLINE"},
      {6, "ELLIPSE"},   {7, "SOLID"},  {20, "CUSTOM POINTS LIST"},         {8, "- - -"}, {19, "- - -"},
      {21, "- - -"},    {-1, "- - -"}};
  for (auto [code, name] : cases) {
    std::string text;
    // The result is 1 only for a named type, but the text is filled in either way. The name is
    // turned into a std::string because comparing the char pointers would compare addresses.
    EXPECT_EQ(APF_GetEntityTypeName(code, &text), std::string(name) == "- - -" ? 0 : 1) << code;
    EXPECT_EQ(text, name) << code;
  }
}

TEST_F(EntityDataTest, SolidEdgesRunBetweenTheirCornerPairs) {
  // Edge number / 4 is the SOLID, counted from 0, and the remainder picks the corner pair, counted
  // from 1: 9 = 2 * 4 + 1, so SOLID 2 and the second pair, 1 to 3.
  const SolidEdge nine = APF_GetSolidEdge(9);
  EXPECT_EQ(nine.solid, 2);
  EXPECT_EQ(nine.firstCorner, 1);
  EXPECT_EQ(nine.secondCorner, 3);
  // The outline runs 1, 2, 4, 3, as a DXF SOLID stores its corners crosswise. Joining them in
  // plain number order would draw the two diagonals 2-3 and 4-1.
  const int pairs[4][2] = {{1, 2}, {1, 3}, {3, 4}, {4, 2}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(APF_GetSolidEdge(4 + k).firstCorner, pairs[k][0]) << k;
    EXPECT_EQ(APF_GetSolidEdge(4 + k).secondCorner, pairs[k][1]) << k;
  }
}

TEST_F(EntityDataTest, CrossSectionQueriesRefuseWhatDoesNotExist) {
  const Drawing drawing(2);
  ASSERT_EQ(APF_CreateEntityData(nullptr, drawing.get()), 1);
  EntityPassFailData* d = APF_GetEntityData();
  EntityPassFailRecord& r = d->lineRecords[0];
  // Sections are handed out for selected records only. The same query is refused further down once
  // this is back to 0.
  r.selected = 1;
  ASSERT_EQ(APF_AllocCrossSections(&r, 3), 0);
  // Marks the last section, so the query below shows that it copies out the section asked for.
  r.crossSections[2].nominalX = 7.5f;
  // Zero-filled.
  EXPECT_EQ(r.crossSections[0].bandValid, 0);
  EXPECT_EQ(r.crossSections[0].angle, 0);

  EntityCrossSection out;
  EXPECT_EQ(APF_GetEntityCrossSection(d, kApfLine, 0, 2, &out), 0);
  EXPECT_FLOAT_EQ(out.nominalX, 7.5f);
  struct Case {
    const EntityPassFailData* data;
    int type, number, section;
  };
  // In turn: no data, an unknown type, a line past the last, a negative line, a line neither
  // selected nor given sections, a section past the last, a negative section, and a type the
  // drawing has none of. All share the one status 15, so a caller cannot tell them apart.
  for (const Case& c : {Case{nullptr, kApfLine, 0, 0}, Case{d, 8, 0, 0}, Case{d, kApfLine, 2, 0},
                        Case{d, kApfLine, -1, 0}, Case{d, kApfLine, 1, 0}, Case{d, kApfLine, 0, 3},
                        Case{d, kApfLine, 0, -1}, Case{d, kApfCircle, 0, 0}})
    EXPECT_EQ(APF_GetEntityCrossSection(c.data, c.type, c.number, c.section, &out), 15)
        << c.type << " " << c.number << " " << c.section;
  r.selected = 0;  // not selected: none
  EXPECT_EQ(APF_GetEntityCrossSection(d, kApfLine, 0, 0, &out), 15);

  // A negative count is an error of its own, 5, and the three sections held until now no longer
  // count as valid afterwards.
  EXPECT_EQ(APF_AllocCrossSections(&r, -1), 5);
  EXPECT_EQ(r.crossSectionsValid, 0);
  ASSERT_EQ(APF_AllocCrossSections(&r, 2), 0);
  // Flag, count and storage are cleared together, so code that looks at just one of them cannot
  // take the record for one that still has sections.
  APF_FreeEntityCrossSectionsByType(d, kApfLine, 0);
  EXPECT_EQ(r.crossSectionsValid, 0);
  EXPECT_EQ(r.crossSectionCount, 0);
  EXPECT_TRUE(r.crossSections.empty());
}

TEST_F(EntityDataTest, CopiesTakeSettingsAndSectionsButNotTheCopysBandFlags) {
  EntityPassFailRecord from, to;
  from.selected = 1, from.selectionOrder = 4, from.toleranceMode = 1, from.endNegativeTolerance = 0.2f;
  from.markerAngle = 45, from.decimation = 5, from.crestOrRoot = 1, from.largestDeviationFound = 1;
  from.markerPoint = {3, 4};
  // The destination comes first. Only what the user sets is carried over: results and computed
  // marker positions keep the values the destination had.
  APF_CopyEntitySettings(&to, from);
  EXPECT_EQ(to.selectionOrder, 4);
  EXPECT_FLOAT_EQ(to.endNegativeTolerance, 0.2f);
  EXPECT_FLOAT_EQ(to.markerAngle, 45);
  EXPECT_EQ(to.crestOrRoot, 1);
  EXPECT_EQ(to.largestDeviationFound, 0);  // a result
  EXPECT_EQ(to.markerPoint.x, 0);          // drawing-unit markers are computed

  EXPECT_EQ(APF_CopyCrossSections(&to, from), 15);  // neither has any
  ASSERT_EQ(APF_AllocCrossSections(&from, 2), 0);
  // One section against two: the copy does not resize the destination, so the caller must allocate
  // the same count first or get 15.
  ASSERT_EQ(APF_AllocCrossSections(&to, 1), 0);
  EXPECT_EQ(APF_CopyCrossSections(&to, from), 15);  // counts differ
  ASSERT_EQ(APF_AllocCrossSections(&to, 2), 0);
  from.crossSections[1] = {};
  from.crossSections[1].deviation = 0.5f;
  // The destination was zero-filled by its allocation, so a 0 after the copy means that these
  // flags did not come over with the deviation. The copy's bands count as not yet computed.
  from.crossSections[1].positiveBandValid = from.crossSections[1].negativeBandValid =
      from.crossSections[1].bandValid = 1;
  EXPECT_EQ(APF_CopyCrossSections(&to, from), 0);
  EXPECT_FLOAT_EQ(to.crossSections[1].deviation, 0.5f);
  EXPECT_EQ(to.crossSections[1].bandValid, 0);
  EXPECT_EQ(to.crossSections[1].positiveBandValid, 0);
}

TEST_F(EntityDataTest, LargestToleranceOverTheRecordsByTheirModes) {
  const Drawing drawing(3);
  ASSERT_EQ(APF_CreateEntityData(nullptr, drawing.get()), 1);
  EntityPassFailData* d = APF_GetEntityData();
  // Nothing selected: no largest tolerance, not even the start value.
  APF_ComputeMaximumTolerance();
  EXPECT_EQ(d->largestToleranceFound, 0);
  EXPECT_EQ(d->largestTolerance, 0);
  float value = -1;
  EXPECT_EQ(APF_GetMaximumTolerance(&value), 0);

  d->selectedCount = 1;
  d->lineRecords[0].negativeTolerance = -0.07f;                   // uniform: |-0.07|
  d->lineRecords[1].toleranceMode = 1;
  d->lineRecords[1].endPositiveTolerance = 0.09f;                 // linear
  d->lineRecords[1].positiveTolerance = 0.5f;                     // not its mode
  d->lineRecords[2].toleranceMode = 2;
  d->lineRecords[2].positiveTolerance = 0.8f;                     // no mode: skipped
  APF_ComputeMaximumTolerance();
  EXPECT_EQ(d->largestToleranceFound, 1);
  EXPECT_FLOAT_EQ(d->largestTolerance, 0.09f);
  EXPECT_EQ(APF_GetMaximumTolerance(&value), 1);
  EXPECT_FLOAT_EQ(value, 0.09f);
}

TEST_F(EntityDataTest, HiddenNominalsFollowTheRecordsAndTheToleranceSetup) {
  const Drawing drawing(2);
  ASSERT_EQ(APF_CreateEntityData(nullptr, drawing.get()), 1);
  EntityPassFailData* d = APF_GetEntityData();
  d->lineRecords[0].hideNominal = 1;  // not selected
  d->lineRecords[1].hideNominal = 1;
  d->lineRecords[1].selected = 1;
  EXPECT_EQ(APF_IsEntityNominalHidden(kApfLine, 0), 0);
  EXPECT_EQ(APF_IsEntityNominalHidden(kApfLine, 1), 1);
  EXPECT_EQ(APF_IsEntityNominalHidden(kApfLine, 2), 0);
  // This setting has no effect until the tolerances count as read in, so it takes both to hide the
  // nominal.
  d->cadHideNominal = 1;
  EXPECT_EQ(APF_IsNominalHiddenByToleranceSetup(), 0);
  APF_SetTolerancesReadIn(1);
  EXPECT_EQ(APF_IsNominalHiddenByToleranceSetup(), 1);
}

TEST_F(EntityDataTest, DuplicateCopiesTheDataWideFieldsAndSettings) {
  // Three vertices make two segments, so record 1, changed below, is the last one.
  const Drawing drawing(2, {3});
  ASSERT_EQ(APF_CreateEntityData(nullptr, drawing.get()), 1);
  EntityPassFailData* d = APF_GetEntityData();
  d->selectedCount = 1;
  d->edgePointFileName = "/tmp/points.txt";
  d->defaultTest = 2;
  d->entityOverallPass = 0;
  d->lwPolylineSegmentRecords[1].selected = 1;
  d->lwPolylineSegmentRecords[1].positiveTolerance = 0.4f;
  int status = 0;
  EntityDataPtr copy = APF_DuplicateEntityData(nullptr, nullptr, d, drawing.get(), &status);
  // Here 1 means success and the failure further down gives 5, whereas the section functions
  // return 0 for success.
  ASSERT_EQ(status, 1);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->selectedCount, 1);
  EXPECT_EQ(copy->edgePointFileName, "/tmp/points.txt");
  EXPECT_EQ(copy->defaultTest, 2);
  EXPECT_EQ(copy->entityOverallPass, 0);
  EXPECT_EQ(copy->lwPolylineSegmentRecords[1].selected, 1);
  EXPECT_FLOAT_EQ(copy->lwPolylineSegmentRecords[1].positiveTolerance, 0.4f);
  EXPECT_EQ(copy->lwPolylineSegmentIndex, d->lwPolylineSegmentIndex);

  // Without a source there is no partly filled copy: the pointer is null, the status is 5 and a
  // box tells the user.
  EXPECT_EQ(APF_DuplicateEntityData(nullptr, nullptr, nullptr, drawing.get(), &status), nullptr);
  EXPECT_EQ(status, 5);
  EXPECT_EQ(BoxTexts(), "[Memory Allocation Error.] Error duplicating Entity-Based Auto Pass/Fail data structure.\n");
}

TEST_F(EntityDataTest, ToothCheckerSettingsStartAtTheirStartValues) {
  const ToothCheckerSettings tooth;
  EXPECT_FLOAT_EQ(tooth.thresholdCoefficient, 0.25f);
  EXPECT_FLOAT_EQ(tooth.thresholdCoefficientCopy, 0.25f);
  EXPECT_EQ(tooth.dataGroupNumber, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
  // A reference to the one shared object. It is taken before the reset and still shows the reset
  // values, so the reset writes into the object in place.
  ToothCheckerLabelSettings& label = APF_ToothCheckerLabelSettings();
  label.customizeLabel = 1, label.labelText = u"x", label.stringVariableNumber = 7, label.partOrder[0] = 3;
  APF_ResetToothCheckerLabelSettings();
  EXPECT_EQ(label.customizeLabel, 0);
  EXPECT_TRUE(label.labelText.empty());
  // The variable numbers go back to 1, not to 0 like the other numbers here.
  EXPECT_EQ(label.stringVariableNumber, 1);
  EXPECT_EQ(label.numericalVariableNumber, 1);
  EXPECT_EQ(label.partOrder, (std::array<std::int32_t, 5>{0, 0, 0, 0, 0}));
}

TEST_F(EntityDataTest, CompanionPathReplacesTheLastFourCharacters) {
  // Four characters are cut whatever they are, then .EBA is added: "/x/a.dxf" keeps "/x/a". A path
  // of just four characters, such as "a.dx", would leave nothing in front, so it gives an empty
  // path.
  EXPECT_EQ(APF_EntityFilePathFor(u"/x/a.dxf"), u"/x/a.EBA");
  EXPECT_EQ(APF_EntityFilePathFor(u"C:\\a.dxf"), u"C:\\a.EBA");
  EXPECT_EQ(APF_EntityFilePathFor(u"a.dx"), u"");
  EXPECT_EQ(APF_EntityFilePathFor(std::u16string(4096, u'a')), u"");
  // No fixed room: a long drawing path keeps its whole companion path.
  const std::u16string longPath = u"/" + std::u16string(2000, u'd') + u"/part.dxf";
  // 1 + 2000 + 9 = 2010 characters, and the length stays the same because four characters replace
  // four.
  EXPECT_EQ(APF_EntityFilePathFor(longPath).size(), longPath.size());
}

TEST_F(EntityDataTest, LoadingWithoutACompanionGivesFreshData) {
  const Drawing drawing(1);
  // Both flags are set beforehand, so the zeros below show that the load itself clears them and no
  // state of an earlier drawing survives.
  APF_SetEntityDataReadFromFile(1);
  APF_SetCrossSectionsReadFromFile(1);
  // The 0 means that no companion was read, not that the load failed: fresh data exists
  // afterwards, even for a path too short to have a companion.
  EXPECT_EQ(APF_LoadEntityDataForDrawing(nullptr, u"a.dx", drawing.get()), 0);
  EXPECT_EQ(APF_HasEntityData(), 1);
  EXPECT_EQ(APF_EntityDataReadFromFile(), 0);
  EXPECT_EQ(APF_CrossSectionsReadFromFile(), 0);
  const std::u16string dxf = Utf8ToUtf16((root / "part.dxf").string());
  EXPECT_EQ(APF_LoadEntityDataForDrawing(nullptr, dxf.c_str(), drawing.get()), 0);
  EXPECT_EQ(APF_HasEntityData(), 1);
  // The derived path is kept although no such file exists, so a later save knows where to write.
  EXPECT_EQ(APF_GetEntityFilePath(), Utf8ToUtf16((root / "part.EBA").string()));
  // A failed drawing load leaves the data as it was.
  EXPECT_EQ(APF_LoadEntityDataForDrawing(nullptr, dxf.c_str(), nullptr), 0);
  EXPECT_EQ(APF_HasEntityData(), 1);
  // A missing companion is an ordinary case and must not bother the user with a message.
  EXPECT_TRUE(Boxes().empty()) << BoxTexts();
}

TEST_F(EntityDataTest, LoadingReadsACompanionWhoseNameDiffersInLetterCase) {
  const Drawing drawing(2);
  // The derived name is part.EBA. On a file system that tells letter case apart, opening exactly
  // that name would miss this file.
  Write("part.eba", Fixture("two_lines.EBA"));
  const std::u16string dxf = Utf8ToUtf16((root / "part.dxf").string());
  EXPECT_EQ(APF_LoadEntityDataForDrawing(nullptr, dxf.c_str(), drawing.get()), 1);
  EXPECT_EQ(APF_EntityDataReadFromFile(), 1);
  ASSERT_NE(APF_GetEntityData(), nullptr);
  EXPECT_EQ(APF_GetEntityData()->lineRecords[0].selected, 1);
  // Writes go to the derived name.
  EXPECT_EQ(APF_GetEntityFilePath(), Utf8ToUtf16((root / "part.EBA").string()));
  // The search still needs the same name apart from letter case: part.eba in the same folder is no
  // match for other.EBA, and no match is an empty path.
  EXPECT_EQ(EbaFile_FindCompanion(Utf8ToUtf16((root / "other.EBA").string())), u"");
}

}  // namespace
}  // namespace app::ebatest
