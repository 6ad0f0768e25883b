// Marker-to-marker measurement through the engine's click protocol: marker
// kinds located from clicks, datums and a fixed position, the three
// distances, the marker errors that abort, and the point-between rule the
// circle-and-line marker relies on.
#include <cstring>
#include <set>

#include "fixture.h"
#include "measstep/measstep.h"
#include "measure/markers.h"
#include "nxr/pixels.h"
#include "platform/testdriver.h"
#include "settings/general_preferences.h"

namespace app::test {
namespace {

class Markers : public MeasureTest {
 protected:
  void Kinds(int first, int second) {
    MeasurementSettings& s = Settings();
    s.mode = kModeMarkerToMarker;
    s.marker1Kind = first;
    s.marker2Kind = second;
    s.marker1DefinitionType = s.marker2DefinitionType = kMarkerByClicks;
    s.primaryMeasurement = 2;
  }
  MarkerRunState& M() { return Measure_MarkerState(); }
};

TEST_F(Markers, PointMarkersGiveTheThreeDistancesAndThePrimaryValue) {
  Kinds(kMarkerPoint, kMarkerPoint);
  for (int primary : {2, 0, 1}) {
    Settings().primaryMeasurement = primary;
    Measure({{3, 4}, {6, 8}});
    EXPECT_EQ(Measure_IsMeasuring(), 0);
    EXPECT_EQ(Current(), "Horizontal = " + Formatted(3) + " (pixel); Vertical = " + Formatted(4) +
                             " (pixel); Straight-Line = " + Formatted(5) + " (pixel)");
    EXPECT_FLOAT_EQ(Measure_GetResultValue(), primary == 2 ? 5.0f : primary == 0 ? 3.0f : 4.0f);
  }
}

TEST_F(Markers, DatumMarkerIsLocatedBeforeAnyClickAndTheFirstClickFinishes) {
  DefineDatum(7, 10, 20);
  Kinds(kMarkerDatum, kMarkerPoint);
  Settings().marker1Datums[0] = 7;
  Measure_Start();
  Move(13, 24);
  EXPECT_EQ(M().markerPhase, 1);
  EXPECT_FLOAT_EQ(M().marker[0].x, 10);
  EXPECT_FLOAT_EQ(M().marker[0].y, 20);
  Click(13, 24);
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_FLOAT_EQ(Measure_GetResultValue(), 5);

  // An undefined datum refuses the start.
  ProgTbx_ClearDatums();
  Measure_Start();
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_EQ(Previous(), "Datum is not defined. : Datum #:7");
}

TEST_F(Markers, DatumListsAreHeldToTheKindsCountAtUse) {
  // A line midpoint uses two datums, whatever count a setup file brought;
  // the third listed one is neither checked nor used.
  DefineDatum(1, 10, 10);
  DefineDatum(2, 30, 10);
  Kinds(kMarkerLineMidpoint, kMarkerPoint);
  Settings().marker1DefinitionType = kMarkerByDatums;
  Settings().marker1NumberOfDatums = 600;
  Settings().marker1Datums[0] = 1;
  Settings().marker1Datums[1] = 2;
  Settings().marker1Datums[2] = 3;
  Settings().marker1Datums[3] = 9999;
  Measure({{20, 40}});
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_FLOAT_EQ(M().marker[0].x, 20);
  EXPECT_FLOAT_EQ(M().marker[0].y, 10);
  EXPECT_FLOAT_EQ(Measure_GetResultValue(), 30);
}

TEST_F(Markers, EdgeMarkersFindTheEdgeOrAbort) {
  // Bright left of x = 100, dark right of it.
  SetImage(GreyImage(320, 240, [](int x, int) { return x < 100 ? 230 : 20; }));
  Kinds(kMarkerLightToDarkEdge, kMarkerPoint);
  Settings().marker1MinimumEdgeMagnitude = 30;
  Measure({{50, 50}, {150, 50}, {120, 50}});
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_EQ(M().edgeFound[0], 1);
  EXPECT_NEAR(M().edgePoint[0].x, 99.5, 1.0);
  EXPECT_NEAR(Measure_GetResultValue(), 120 - M().edgePoint[0].x, 1e-3);

  // The opposite polarity finds nothing along the same segment: the
  // marker falls on the segment's end and the measurement aborts.
  Kinds(kMarkerDarkToLightEdge, kMarkerPoint);
  Measure({{50, 50}, {150, 50}});
  EXPECT_EQ(M().edgeFound[0], 0);
  EXPECT_EQ(Previous(), "No valid edge found.");
  EXPECT_EQ(Current(), "Measurement aborted.");
  EXPECT_EQ(Measure_IsMeasuring(), 0);
}

TEST_F(Markers, CircleMarkers) {
  Kinds(kMarkerClosestOnCircle, kMarkerPoint);
  Settings().marker1NumberOfPoints = 3;
  // Circle of radius 20 about (100, 100); marker #2 at (150, 100): marker
  // #1 moves to the circle point nearest it.
  Measure({{120, 100}, {100, 120}, {80, 100}, {150, 100}});
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_NEAR(M().marker[0].x, 120, 1e-2);
  EXPECT_NEAR(M().marker[0].y, 100, 1e-2);
  EXPECT_NEAR(Measure_GetResultValue(), 30, 1e-2);

  Kinds(kMarkerFurthestOnCircle, kMarkerPoint);
  Measure({{120, 100}, {100, 120}, {80, 100}, {150, 100}});
  EXPECT_NEAR(Measure_GetResultValue(), 70, 1e-2);

  Kinds(kMarkerCircleCentre, kMarkerPoint);
  Measure({{120, 100}, {100, 120}, {80, 100}, {100, 140}});
  EXPECT_NEAR(Measure_GetResultValue(), 40, 1e-2);
}

TEST_F(Markers, CircleAndLineProjection) {
  Kinds(kMarkerPoint, kMarkerCircleLineProjection);
  Settings().marker2NumberOfPoints = 3;
  // A line from inside the circle outward meets it once between its ends.
  Measure({{10, 10}, {120, 100}, {100, 120}, {80, 100}, {100, 100}, {150, 100}});
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_EQ(M().circleLineFound[1], 1);
  EXPECT_NEAR(M().marker[1].x, 120, 1e-2);
  EXPECT_NEAR(M().marker[1].y, 100, 1e-2);

  // A line that misses the circle.
  Measure({{10, 10}, {120, 100}, {100, 120}, {80, 100}, {200, 200}, {210, 200}});
  EXPECT_EQ(Previous(), "No Valid Measurement Marker Found");
  EXPECT_EQ(Current(), "Measurement aborted.");
}

TEST_F(Markers, ThresholdedObjectCentroidListsEachPixelOnce) {
  // A dark 21 x 11 block on white.
  SetImage(GreyImage(320, 240, [](int x, int y) { return x >= 40 && x <= 60 && y >= 30 && y <= 40 ? 10 : 250; }));
  Kinds(kMarkerThresholdedObject, kMarkerPoint);
  Settings().marker1ThresholdMin = 0;
  Settings().marker1ThresholdMax = 50;
  Measure({{50, 35}});
  Move(50, 100);
  EXPECT_NEAR(M().marker[0].x, 50, 1e-3);
  EXPECT_NEAR(M().marker[0].y, 35, 1e-3);
  EXPECT_EQ(M().regionCount[0], 21 * 11);
  std::set<int> seen(M().region[0].begin(), M().region[0].begin() + M().regionCount[0]);
  EXPECT_EQ(seen.size(), static_cast<size_t>(21 * 11));
  Click(50, 100);
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_FLOAT_EQ(Measure_GetResultValue(), 65);
}

TEST_F(Markers, LinesAndMidlines) {
  // Intersection of two clicked lines: x = 50 and y = 60.
  Kinds(kMarkerLineIntersection, kMarkerPoint);
  Measure({{50, 10}, {50, 100}, {10, 60}, {100, 60}, {80, 100}});
  EXPECT_NEAR(M().marker[0].x, 50, 1e-2);
  EXPECT_NEAR(M().marker[0].y, 60, 1e-2);
  EXPECT_NEAR(Measure_GetResultValue(), 50, 1e-2);

  // Marker #2 orthogonal to the line y = 20 from marker #1 at (30, 80).
  Kinds(kMarkerPoint, kMarkerOrthogonalToLine);
  Measure({{30, 80}, {0, 20}, {100, 20}});
  EXPECT_NEAR(M().marker[1].x, 30, 1e-2);
  EXPECT_NEAR(M().marker[1].y, 20, 1e-2);
  EXPECT_NEAR(Measure_GetResultValue(), 60, 1e-2);

  // Closest point on the midline of y = 20 and y = 60 (y = 40).
  Kinds(kMarkerPoint, kMarkerClosestOnMidline);
  Measure({{30, 80}, {0, 20}, {100, 20}, {50, 60}});
  EXPECT_NEAR(M().marker[1].y, 40, 1e-2);
  EXPECT_NEAR(Measure_GetResultValue(), 40, 1e-2);
}

TEST_F(Markers, MarkersFlaggedAsDatumsAreStoredWhenTheMeasurementCompletes) {
  Kinds(kMarkerPoint, kMarkerPoint);
  Settings().marker1SaveAsDatum = 1;
  Settings().marker1DatumNumber = 4;
  Settings().marker2SaveAsDatum = 1;
  Settings().marker2DatumNumber = 5;
  Measure_Start();
  Click(3, 4);
  EXPECT_EQ(ProgTbx_DefinedDatum(4), nullptr);  // not before both markers are located
  Click(6, 8);
  ASSERT_NE(ProgTbx_DefinedDatum(4), nullptr);
  ASSERT_NE(ProgTbx_DefinedDatum(5), nullptr);
  EXPECT_FLOAT_EQ(ProgTbx_DefinedDatum(4)->referenceX, 3);
  EXPECT_FLOAT_EQ(ProgTbx_DefinedDatum(5)->referenceY, 8);
}

TEST_F(Markers, FixedPosition) {
  MeasurementSettings s = Settings();
  s.m2mUserCoordinatesType = 0;
  std::snprintf(s.m2mUserCoordinateX, sizeof s.m2mUserCoordinateX, "100");
  std::snprintf(s.m2mUserCoordinateY, sizeof s.m2mUserCoordinateY, "50");
  NXR_POINT_2Df p = Measure_FixedPosition(App_CurrentImage(), s);
  EXPECT_FLOAT_EQ(p.x, 100);
  EXPECT_FLOAT_EQ(p.y, 50);
  // An unterminated text is read within its bytes.
  std::memset(s.m2mUserCoordinateX, ' ', sizeof s.m2mUserCoordinateX);
  s.m2mUserCoordinateX[0] = '9';
  EXPECT_FLOAT_EQ(Measure_FixedPosition(App_CurrentImage(), s).x, 9);

  // Current units with both texts 0: the centre of the image, taken half a
  // pixel low on an even size.
  SetImage(GreyImage(640, 480, [](int, int) { return 255; }));
  s.m2mUserCoordinatesType = 1;
  std::snprintf(s.m2mUserCoordinateX, sizeof s.m2mUserCoordinateX, "0");
  std::snprintf(s.m2mUserCoordinateY, sizeof s.m2mUserCoordinateY, "0");
  p = Measure_FixedPosition(App_CurrentImage(), s);
  EXPECT_FLOAT_EQ(p.x, 319);
  EXPECT_FLOAT_EQ(p.y, 239);

  // As marker #1 it is located before any click.
  Kinds(kMarkerFixedPosition, kMarkerPoint);
  std::snprintf(Settings().m2mUserCoordinateX, kSettingsTextBytes, "100");
  std::snprintf(Settings().m2mUserCoordinateY, kSettingsTextBytes, "50");
  Settings().m2mUserCoordinatesType = 0;
  Measure({{103, 54}});
  EXPECT_EQ(Measure_IsMeasuring(), 0);
  EXPECT_FLOAT_EQ(Measure_GetResultValue(), 5);
}

TEST_F(Markers, OverlayDrawsMarkerTwoOnlyOnceMarkerOneIsLocated) {
  GeneralPreferences_InitDefaults();
  int st = 0;
  ImageBuffer* target = NXR_CreateImageBuffer(320, 240, &st);
  auto at = [&](int x, int y) {
    const RgbColor c = NXR_GetPixelColor(target, {x, y}, &st);
    return (c.R << 16) | (c.G << 8) | c.B;
  };
  auto draw = [&] {
    NXR_SetImageColor(target, RgbColor{0, 0, 0});
    Measure_DrawOverlay(target);
  };
  // A rectangle centre still being clicked: its plus, no segment yet.
  Kinds(kMarkerRectangleCentre, kMarkerPoint);
  Measure_Start();
  Click(40, 40);
  Move(80, 80);
  draw();
  EXPECT_EQ(at(40, 46), 0xFF0000);
  EXPECT_EQ(at(150, 60), 0);
  Measure_AbortIfMeasuring();

  // A datum marker: the segment starts at the datum.
  DefineDatum(3, 30, 100);
  Kinds(kMarkerDatum, kMarkerPoint);
  Settings().marker1Datums[0] = 3;
  Measure_Start();
  Move(130, 100);
  draw();
  EXPECT_EQ(at(30, 106), 0xFF0000);  // the datum's plus
  EXPECT_EQ(at(80, 100), 0x00FFFF);  // the segment to the cursor
  Measure_AbortIfMeasuring();
  NXR_DestroyImageBuffer(target);
}

TEST(PointBetween, InsideTheCircleOnTheSegment) {
  struct Case {
    NXR_POINT_2Df a, b, x;
    int expected;
  } cases[] = {
      {{0, 0}, {10, 0}, {5, 0}, 1},
      {{0, 0}, {10, 0}, {5, 5}, 1},          // on the circle with diameter ab
      {{0, 0}, {10, 0}, {5, 5.01f}, 0},      // just outside it
      {{0, 0}, {10, 0}, {11, 0}, 0},
      {{1.2f, 3.7f}, {1.9f, 3.1f}, {1.5f, 3.4f}, 0},  // the same pixel once truncated
  };
  for (const Case& c : cases) EXPECT_EQ(ProgTbxMeas_IsPointBetween(c.a, c.b, c.x), c.expected) << c.x.x << "," << c.x.y;
}

}  // namespace
}  // namespace app::test
