// Loading DXF files: file checks, $INSUNITS, format errors with their line
// numbers, what each entity kind stores, and malformed input.
#include <array>
#include <cmath>

#include "cad/dxf_parse.h"
#include "cad/dxf_reader.h"
#include "calibration/calibration.h"
#include "nxr/image.h"
#include "statusbox/state.h"
#include "statusbox/statusbox.h"
#include "../../support/hostile_files.h"
#include "cad_fixture.h"

namespace app::cadtest {
namespace {

using Reader = CadTest;

// Builds small DXF texts, loads them through the reader and checks the return code, the message
// boxes and the stored drawing, often with its mirrored twin. In these tests 0 is success, 2 a
// wrong extension, 3 a file that cannot be opened, 5 no such file, 4 and 35 format errors, 65 no
// entities and 66 no extent. Drawing, saved extents, units and settings are shared state that
// outlasts a load, so tests of failures often load a good drawing first and check that it
// survives. Message boxes need queued answers, and loops over cases renew them.
const std::string kLine = Entity("LINE", {{10, "0"}, {20, "0"}, {11, "10"}, {21, "5"}});

// One header variable as DXF writes it: group 9 gives the name, group 70 the value, each code and
// each value on a line of its own.
std::string Units(int code) { return "9\n$INSUNITS\n70\n" + std::to_string(code) + "\n"; }

TEST_F(Reader, UnitsHeaderSwitchesOrReportsWhateverTheEntities) {
  // An empty ENTITIES section still switches the units during the counting pass.
  EXPECT_EQ(LoadText(DxfFile("", Units(4))), 65);
  // The load itself failed with 65, yet the unit has changed: the switch does not wait for a
  // usable drawing.
  EXPECT_EQ(Units_GetLinearUnit(), kUnitMillimeter);
  EXPECT_TRUE(Shown("Error: Empty CAD file.", "The CAD file does not contain any entities.")) << BoxTexts();

  // expectedUnits is the code stored in the drawing, not the program's unit. An unsupported 2 is
  // kept as it is, an invalid 25 becomes -1, and with autoChange off the 2 raises no message.
  struct Case {
    int code, autoChange, expectedUnits;
    const char* message;  // null: none
  };
  const Case cases[] = {
      {2, 1, 2, "DXF file error - Unsupported $INSUNITS value: Feet"},
      {2, 0, 2, nullptr},
      {25, 1, -1, "DXF file error - Invalid $INSUNITS value: 25"},
      {0, 1, 0, nullptr},  // the unitless notice is off by default
      {13, 1, 13, nullptr},
  };
  for (const Case& c : cases) {
    // A fresh responder drops the boxes of the previous case, which would otherwise break the
    // check that no box appeared. The answers are queued after it for the same reason.
    plat::test::DisableResponder();
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    for (int i = 0; i < 5; ++i) plat::test::Answer("messagebox", plat::kIdOk);
    // Each case starts from inches, so the unit found after the loop can only come from the last
    // case.
    Units_SetUnits(kUnitInch, kAngleDegrees);
    CadOverlaySettings settings;
    settings.autoUnitChange = c.autoChange;
    DXFOverlay_SetOverlaySettings(settings);
    ASSERT_EQ(LoadText(DxfFile(kLine, Units(c.code))), 0) << c.code;
    EXPECT_EQ(DXFOverlay_GetDrawing(0)->units, c.expectedUnits) << c.code;
    EXPECT_EQ(DXFOverlay_GetMirroredDrawing(0)->units, c.expectedUnits) << c.code;
    if (c.message)
      EXPECT_TRUE(Shown("DXF file error", c.message)) << BoxTexts();
    else
      EXPECT_TRUE(Boxes().empty()) << c.code << BoxTexts();
  }
  EXPECT_EQ(Units_GetLinearUnit(), kUnitMicron);  // the last case, 13
}

// A 10 x 5 mm drawing on a 640 x 480 image: with a pixel of 1 m (no
// calibration) it would be a dot, and the status line says why nothing
// shows; calibrated at 10 µm a pixel, or fitted to the display, it shows
// and nothing is said. Loads without messages say nothing either.
TEST_F(Reader, ADrawingTooSmallToSeeOnTheImageIsToldInTheStatusLine) {
  int status = 0;
  App_ReplaceCurrentImage(NXR_CreateImageBuffer(640, 480, &status));
  ASSERT_EQ(status, 0);
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  struct Case {
    const char* name;
    // At 1 m a pixel the 10 mm line is 0.01 pixel long; at 1e-5 m it is 1000 pixels by 500, which
    // is large enough to show.
    float metresPerPixel;
    int scaleMode, show;
    bool told;
  } cases[] = {{"no calibration", 1.0f, kScaleCalibrated, 1, true},
               {"no calibration, scaled by a factor", 1.0f, kScaleFactor, 1, true},
               {"no calibration, no messages", 1.0f, kScaleCalibrated, 0, false},
               {"calibrated", 1e-5f, kScaleCalibrated, 1, false},
               {"fitted to the display", 1.0f, kScaleFit, 1, false}};
  const std::string path = Write("small.dxf", DxfFile(kLine, Units(4)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calibration_SetCoefficients({c.metresPerPixel, c.metresPerPixel});
    CadMappingSettings mapping;
    mapping.scaleMode = c.scaleMode;
    DXFOverlay_SetMappingSettings(mapping);
    // A known text is posted first, so a load that says nothing leaves "before" standing and no
    // message is carried over from the previous case.
    StatusBox_PostMessage("before");
    ASSERT_EQ(Load(path, 0, c.show), 0);
    // The status text is shared, so it is read under its lock. The lock is released at the end of
    // each pass, before the next case posts its text.
    std::lock_guard<std::mutex> hold(StatusBox().lock);
    EXPECT_EQ(Utf16ToUtf8(StatusBox().current), c.told ? kTooSmallToSee : "before");
  }
  // Calibration and image are global; they are put back so that later tests do not measure against
  // this image.
  Calibration_SetCoefficients({1.0f, 1.0f});
  App_ReplaceCurrentImage(nullptr);
}

TEST_F(Reader, AWrongUnitsGroupCodeIsReportedAndTheScanGoesOn) {
  // The value follows group 71 where 70 is due. The error is reported, but the line is still
  // loaded and the 4 is not taken as a unit.
  EXPECT_EQ(LoadText(DxfFile(kLine, "9\n$INSUNITS\n71\n4\n")), 0);
  EXPECT_TRUE(Shown("DXF file error", "DXF file error: Invalid $INSUNITS header variable group code.")) << BoxTexts();
  EXPECT_EQ(DXFOverlay_GetDrawing(0)->lineCount, 1);
  EXPECT_EQ(DXFOverlay_GetDrawing(0)->units, kCadUnitsNotGiven);
}

TEST_F(Reader, FileChecksAnswerBeforeAnythingIsRead) {
  // The contents are a valid drawing, so the refusal rests on the name alone.
  const std::string text = Write("x.txt", DxfFile(kLine));
  // The last argument switches the messages off; the result is the same 2, only without a box.
  EXPECT_EQ(Load(text, 0, 0), 2);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(Load(text), 2);
  EXPECT_TRUE(Shown("ERROR!", "Unexpected file extension: \".txt\"")) << BoxTexts();
  EXPECT_EQ(Load(Write("noextension", DxfFile(kLine))), 2);
  EXPECT_EQ(Load((root / "missing.dxf").string()), 5);
  // One box for ".txt" and one for the name without an extension.
  EXPECT_EQ(Boxes().size(), 2u);  // nothing for the missing file
  // The early returns have to clear the loading mark as well.
  EXPECT_EQ(DXFOverlay_IsLoadingDrawing(), 0);
}

// A drawing name that reaches a pipe or a device is refused at once with
// the reader's "Cannot open file" (a pipe blocked the reader for ever, the
// device was read up to the size cap); a folder or an unreadable file is no
// file, as a missing one. The previous drawing stays.
TEST_F(Reader, ANameThatIsNoRegularFileCannotBeOpened) {
  // A good drawing comes first, so that each refusal below can be seen to leave it in place.
  ASSERT_EQ(LoadText(DxfFile(kLine)), 0);
  for (const qntest::Hostile kind : qntest::HostileKinds()) {
    const std::string path = (root / "hostile.dxf").string();
    ASSERT_TRUE(qntest::MakeHostile(path, kind)) << qntest::HostileName(kind);
    // The boxes add up over the loop, so each kind is compared with the count just before its own
    // load.
    const std::size_t before = Boxes().size();
    // These two exist and could be opened for reading, so they get 3 and a box. The other kinds
    // get the silent 5 of a missing file.
    const bool opens = kind == qntest::Hostile::kFifo || kind == qntest::Hostile::kDevZeroLink;
    EXPECT_EQ(Load(path), opens ? 3 : 5) << qntest::HostileName(kind);
    EXPECT_EQ(Boxes().size(), before + (opens ? 1 : 0)) << BoxTexts();
    if (opens) {
      EXPECT_TRUE(Shown("ERROR!", "Cannot open file " + path + "\nerr:22 Invalid argument")) << BoxTexts();
    }
    ASSERT_NE(DXFOverlay_GetDrawing(0), nullptr);
    EXPECT_EQ(DXFOverlay_GetDrawing(0)->lineCount, 1);
    EXPECT_EQ(DXFOverlay_IsLoadingDrawing(), 0);
  }
}

TEST_F(Reader, EntitiesWithoutExtentGiveNoDrawing) {
  // A circle of radius 0 counts as an entity, but its box is a single point, hence 66 and not the
  // 65 for a file without entities.
  EXPECT_EQ(LoadText(DxfFile(Entity("CIRCLE", {{10, "3"}, {20, "4"}, {40, "0"}}))), 66);
  EXPECT_EQ(DXFOverlay_GetDrawing(0), nullptr);
  const CadExtents failed = DXFOverlay_GetSavedExtents();
  // A failed load leaves the saved extents at 0 to 1, not at those of the refused circle.
  EXPECT_EQ(failed.maxX, 1);
  EXPECT_EQ(failed.minX, 0);
  // A zero-length line is no entity at all.
  EXPECT_EQ(LoadText(DxfFile(Entity("LINE", {{10, "0"}, {20, "0"}, {11, "0"}, {21, "0"}}))), 65);
  EXPECT_EQ(DXFOverlay_IsDrawingLoaded(), 1);
}

TEST_F(Reader, AToleranceSetLeavesTheNominalExtentsAlone) {
  ASSERT_EQ(LoadText(DxfFile(kLine)), 0);
  // Loaded into the positive tolerance set, this line reaches from -50 to 90, well beyond the
  // nominal one.
  ASSERT_EQ(LoadText(DxfFile(Entity("LINE", {{10, "-50"}, {20, "0"}, {11, "90"}, {21, "5"}})), kSetPositive), 0);
  const CadExtents saved = DXFOverlay_GetSavedExtents();
  // Still the 0 to 10 of the nominal line; only the tolerance set's own drawing knows the 90.
  EXPECT_EQ(saved.maxX, 10);
  EXPECT_EQ(saved.minX, 0);
  EXPECT_EQ(DXFOverlay_GetDrawing(kSetPositive)->maxX, 90);
  EXPECT_EQ(DXFOverlay_GetMirroredDrawing(kSetPositive)->lineCount, 1);
}

TEST_F(Reader, FormatErrorsNameTheirLineAndKeepThePreviousDrawing) {
  ASSERT_EQ(LoadText(DxfFile(kLine)), 0);
  const CadDrawing* before = DXFOverlay_GetDrawing(0);
  // Lines 5-10 hold the CIRCLE, its closing group 0 is line 11.
  EXPECT_EQ(LoadText(DxfFile(Entity("CIRCLE", {{10, "1"}, {20, "1"}}))), 4);
  // The missing radius is noticed only when the next group 0 closes the entity, so that line is
  // the one named.
  EXPECT_TRUE(Shown("DXF file format error", "Line # 11: Error in CIRCLE group information")) << BoxTexts();
  EXPECT_TRUE(Shown("Error reading DXF file", "DXF file not loaded"));
  EXPECT_EQ(DXFOverlay_GetDrawing(0), before);
  EXPECT_EQ(DXFOverlay_IsLoadingDrawing(), 0);

  EXPECT_EQ(LoadText(DxfFile(Entity("LWPOLYLINE", {{90, "10000"}}))), 35);
  EXPECT_TRUE(Shown("DXF file format error", "Line # 8: Too many vertices in LWPOLYLINE")) << BoxTexts();
  EXPECT_EQ(LoadText(DxfFile(Entity("LWPOLYLINE", {{90, "3"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}}))), 4);
  EXPECT_TRUE(Shown("DXF file format error", "Line # 17: Error in LWPOLYLINE group information")) << BoxTexts();
  // A control point before any group 73 has no room reserved for it, so it is refused on its value
  // line.
  EXPECT_EQ(LoadText(DxfFile(Entity("SPLINE", {{10, "1"}}))), 4);
  EXPECT_TRUE(Shown("DXF file format error", "Line # 8: Spline control points not defined."));
  EXPECT_TRUE(Shown("DXF file error", "DXF file error: Error reading in SPLINE Entity"));
  // The same pointer after four failed loads: a new drawing replaces the old one only when its
  // load gets through.
  EXPECT_EQ(DXFOverlay_GetDrawing(0), before);
}

// The older form, with each vertex as an entity of its own and SEQEND as the end mark. x is the
// vertex number, so a stored vertex can be recognised, and y runs from 0 to 6 to give the drawing
// a height.
std::string Polyline(int vertices) {
  std::string out = "0\nPOLYLINE\n70\n0\n";
  for (int i = 0; i < vertices; ++i)
    out += "0\nVERTEX\n10\n" + std::to_string(i) + "\n20\n" + std::to_string(i % 7) + "\n";
  return out + "0\nSEQEND\n";
}

TEST_F(Reader, PolylinesHoldAtMost9999Vertices) {
  // 9999 is the last count accepted; the last vertex is read back to show that none was dropped.
  // One more is refused.
  ASSERT_EQ(LoadText(DxfFile(Polyline(9999))), 0);
  EXPECT_EQ(DXFOverlay_GetDrawing(0)->polylines[0].vertexCount, 9999);
  EXPECT_EQ(DXFOverlay_GetDrawing(0)->polylines[0].vertices[9998].x, 9998);
  EXPECT_EQ(LoadText(DxfFile(Polyline(10000))), 4);
  bool found = false;
  // Searches for part of the text, so that the test does not depend on the line number.
  for (const Box& b : Boxes()) found |= b.text.find("Too many VERTEX in POLYLINE entity") != std::string::npos;
  EXPECT_TRUE(found) << BoxTexts();
}

TEST_F(Reader, AnAllocationTooLargeLeavesAnEmptyPairWithTheCountedExtents) {
  // One polyline of 9999 vertices sets the capacity of all 450: far more than
  // a kind may take, refused before anything is allocated.
  std::string entities = "0\nLWPOLYLINE\n90\n9999\n";
  // i runs to 9998, so x and y both cover 0 to 99, the extents expected below.
  for (int i = 0; i < 9999; ++i) entities += "10\n" + std::to_string(i % 100) + "\n20\n" + std::to_string(i / 100) + "\n";
  // With these 449 small ones there are 450 polylines, and room for 9999 vertices in each makes
  // 4,499,550.
  for (int i = 0; i < 449; ++i) entities += Entity("LWPOLYLINE", {{90, "2"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}});
  EXPECT_EQ(LoadText(DxfFile(entities + kLine)), kCadOutOfMemory);
  const CadDrawing* d = DXFOverlay_GetDrawing(0);
  ASSERT_NE(d, nullptr);
  // The drawing exists without its arrays, so the count has to be 0 along with the null pointer,
  // or a loop over the polylines would read through it.
  EXPECT_EQ(d->lwPolylines, nullptr);
  EXPECT_EQ(d->lwPolylineCount, 0);
  EXPECT_EQ(d->maxX, 99);
  EXPECT_EQ(d->maxY, 99);
  // The mirrored drawing has the counted extents too: (0 + 99) / 2 = 49.5.
  EXPECT_EQ(DXFOverlay_GetMirroredDrawing(0)->centreX, 49.5f);
  EXPECT_EQ(DXFOverlay_GetSavedExtents().maxX, 1);  // no new drawing: the failed-load extents
  EXPECT_EQ(DXFOverlay_IsLoadingDrawing(), 0);
}

TEST_F(Reader, SimpleEntitiesStoreGeometryColourAndStyle) {
  const std::string entities =
      Entity("ARC", {{10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}, {230, "-1"}, {62, "147"}}) +
      Entity("ARC", {{10, "2"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "450"}, {230, "-1"}, {62, "-3"}}) +
      Entity("CIRCLE", {{10, "5"}, {20, "5"}, {40, "2"}, {210, "0"}, {220, "0"}, {230, "-1"}, {62, "256"}}) +
      Entity("LINE", {{8, "LAYER"}, {10, "1"}, {20, "1"}, {11, "2"}, {21, "2"}, {6, "dashed"}, {62, "255"}}) +
      Entity("LINE", {{10, "1"}, {20, "1"}, {11, "3"}, {21, "2"}, {6, "HIDDEN2"}, {62, "205"}}) +
      Entity("SOLID", {{10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "1"}, {22, "1"}, {62, "7"}}) +
      Entity("ELLIPSE", {{10, "1"}, {20, "1"}, {11, "2"}, {21, "0"}, {40, "0.5"}, {41, "0"}, {42, "1"}});
  CadOverlaySettings settings;
  // Unusual values, so that a default that was applied can be told from a colour or style read
  // from the file.
  settings.defaultColor = {1, 2, 3};
  settings.defaultLineStyle = 4;
  DXFOverlay_SetOverlaySettings(settings);
  ASSERT_EQ(LoadText(DxfFile(entities)), 0) << BoxTexts();
  const CadDrawing* d = DXFOverlay_GetDrawing(0);
  ASSERT_EQ(d->arcCount, 2);
  const CadArc& arc = d->arcs[0];
  EXPECT_EQ(arc.cx, 0);
  // An extrusion of -1 looks at the arc from behind: x changes sign and each angle a becomes 180 -
  // a. The ends swap to keep the direction, so 0 to 90 is stored as 180 - 90 = 90 to 180 - 0 =
  // 180.
  EXPECT_EQ(arc.startAngle, 90);
  EXPECT_EQ(arc.endAngle, 180);
  EXPECT_EQ(arc.look.colorGiven, 1);
  EXPECT_EQ((std::array<int, 3>{arc.look.color.r, arc.look.color.g, arc.look.color.b}), (std::array<int, 3>{38, 66, 76}));
  EXPECT_EQ(d->arcs[1].cx, -2);
  EXPECT_EQ(d->arcs[1].startAngle, 90);  // 450 brought below 360 first
  // The sign of colour -3 is dropped: it is colour 3, pure green.
  EXPECT_EQ(d->arcs[1].look.color.g, 255);
  EXPECT_EQ(d->arcs[1].look.color.r, 0);
  EXPECT_EQ(d->circles[0].cx, -5);
  // Colour 256 means "by layer", which counts as not given, so the default with red 1 is used.
  EXPECT_EQ(d->circles[0].look.colorGiven, 0);
  EXPECT_EQ(d->circles[0].look.color.r, 1);
  const CadLine& dashed = d->lines[0];
  // The linetype counts as given even though its name is not known; only the style falls back to
  // the default.
  EXPECT_EQ(dashed.look.linetypeGiven, 1);
  EXPECT_EQ(dashed.look.lineStyle, 4);  // not in the table: the default style
  EXPECT_EQ(dashed.look.color.r, 179);
  EXPECT_EQ(d->lines[1].look.lineStyle, 2);
  EXPECT_EQ((std::array<int, 3>{d->lines[1].look.color.r, d->lines[1].look.color.g, d->lines[1].look.color.b}),
            (std::array<int, 3>{111, 63, 127}));
  // The SOLID gives three corners, so the fourth repeats the third, (1, 1).
  EXPECT_EQ(d->solids[0].corners[3].x, 1);
  EXPECT_EQ(d->solids[0].corners[3].y, 1);
  EXPECT_EQ(d->solids[0].look.color.r, 0);
  const CadEllipse& e = d->ellipses[0];
  // Groups 11 and 21 give the half axis (2, 0) from the centre, so the whole axis is 4; the ratio
  // 0.5 makes the other one 2. The box ends at 1 + 2 = 3.
  EXPECT_EQ(e.majorLength, 4);
  EXPECT_EQ(e.minorLength, 2);
  EXPECT_EQ(e.box.maxX, 3);
  // Extents: the arcs' own boxes, the reflected circle, the ellipse's arc.
  EXPECT_NEAR(d->minX, -7, 1e-6);
  // The circle decides both: its centre moves to (-5, 5), so with radius 2 it reaches x = -7 and y
  // = 7.
  EXPECT_NEAR(d->maxY, 7, 1e-6);
}

TEST_F(Reader, BulgesBecomeArcsAndClosedPolylinesRepeatTheirFirstVertex) {
  // A bulge is the tangent of a quarter of the arc's angle, so 1 and -1 are half circles turning
  // opposite ways. The third vertex has none, and the 5 on the last has no segment to bend.
  const std::string open = Entity("LWPOLYLINE", {{90, "4"},  {70, "0"}, {10, "0"}, {20, "0"}, {42, "1"},
                                                 {10, "10"}, {20, "0"}, {42, "-1"}, {10, "20"}, {20, "0"},
                                                 {10, "30"}, {20, "0"}, {42, "5"}});
  const std::string closed = Entity("LWPOLYLINE", {{90, "4"}, {70, "1"},  {10, "0"}, {20, "0"},  {10, "1"},
                                                   {20, "0"}, {10, "1"},  {20, "1"}, {10, "0"}, {20, "1"}});
  const std::string generated = Entity("LWPOLYLINE", {{90, "2"}, {70, "129"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}});
  ASSERT_EQ(LoadText(DxfFile(open + closed + generated)), 0) << BoxTexts();
  const CadDrawing* d = DXFOverlay_GetDrawing(0);
  // All polylines share the capacity of the longest one: the closed polyline's 4 vertices plus its
  // repeated first.
  EXPECT_EQ(d->lwPolylineCapacity, 5);
  const CadPolyline& a = d->lwPolylines[0];
  EXPECT_EQ(a.vertexCount, 4);
  // The half circle over the chord from (0, 0) to (10, 0) has its centre at (5, 0) and radius 5.
  // Angles run counterclockwise, so 180 to 0 is the lower half.
  EXPECT_EQ(a.bulgeArcs[0].cx, 5);
  EXPECT_EQ(a.bulgeArcs[0].cy, 0);
  EXPECT_EQ(a.bulgeArcs[0].radius, 5);
  EXPECT_EQ(a.bulgeArcs[0].startAngle, 180);
  EXPECT_EQ(a.bulgeArcs[0].endAngle, 0);
  EXPECT_EQ(a.bulgeArcs[1].cx, 15);
  // The negative bulge runs clockwise. It is stored counterclockwise with its ends swapped, so 0
  // to 180 is the upper half.
  EXPECT_EQ(a.bulgeArcs[1].startAngle, 0);
  EXPECT_EQ(a.bulgeArcs[1].endAngle, 180);
  EXPECT_EQ(a.bulges[3], 0);  // the last vertex of an open polyline has no segment
  EXPECT_EQ(a.box.maxY, 5);   // the full circle of each bulge arc
  const CadPolyline& b = d->lwPolylines[1];
  EXPECT_EQ(b.vertexCount, 5);
  EXPECT_EQ(b.vertices[4].x, b.vertices[0].x);
  EXPECT_EQ(b.vertices[4].y, b.vertices[0].y);
  EXPECT_EQ(d->lwPolylines[2].vertexCount, 2);  // 129 is not "closed"
}

TEST_F(Reader, SplineKnotsAreNormalisedAndOrderErrorsReportedButStored) {
  const std::string spline =
      Entity("SPLINE", {{71, "2"}, {72, "6"}, {73, "3"}, {40, "0"}, {40, "0"}, {40, "2"}, {40, "1"}, {40, "2"},
                        {40, "2"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"}, {10, "2"}, {20, "0"}, {41, "2"}});
  EXPECT_EQ(LoadText(DxfFile(spline)), 0) << BoxTexts();
  EXPECT_TRUE(Shown("DXF file format error", "SPLINE #1 knot values are not in increasing order")) << BoxTexts();
  const CadSpline& s = DXFOverlay_GetDrawing(0)->splines[0];
  EXPECT_EQ(s.knotCount, 6);
  // The knots 0 0 2 1 2 2 are scaled so that the largest is 1. The 1 that follows a 2 ends level
  // with the knot before it, not at 0.5, so the stored knots never decrease.
  const double expected[6] = {0, 0, 1, 1, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(s.knots[i], expected[i]) << i;
  // Only one weight was given; the control points without one get 1.
  EXPECT_EQ(s.weights[0], 2);
  EXPECT_EQ(s.weights[1], 1);
  EXPECT_EQ(s.degree, 2);
}

TEST_F(Reader, TextsDecodeTheirControlCodes) {
  struct Case {
    // The input, then what the TEXT decoder and the MTEXT decoder make of it. They differ only for
    // \U+00B1, which MTEXT leaves as written.
    std::u16string in, text, mtext;
  };
  // In the fourth row %%d and %%p become signs, %%% a single percent sign, the unknown %%k
  // vanishes and the lone % after the 5 stays. A backslash at the very end has no code after it
  // and is kept.
  const Case cases[] = {
      {u"%%c10 H7", u"\u00f810 H7", u"\u00f810 H7"},
      {u"\\U+00B1 0.1", u"\u00b1 0.1", u"\\U+00B1 0.1"},
      {u"\\A1;{\\H2;x}\\P12", u"x\\P12", u"x\\P12"},
      {u"%%d%%p%%%%%k5%", u"\u00b0\u00b1%5%", u"\u00b0\u00b1%5%"},
      {u"  \\Lab\\o  ", u"ab", u"ab"},
      {u"end\\", u"end\\", u"end\\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DXFOverlay_DecodeTextString(c.in), c.text) << Utf16ToUtf8(c.in);
    EXPECT_EQ(DXFOverlay_DecodeMTextString(c.in), c.mtext) << Utf16ToUtf8(c.in);
  }
  // Braces, font code and the %%v separators go; the letter j itself stays as text.
  EXPECT_EQ(DXFOverlay_DecodeToleranceString(u"{\\Fgdt;j}%%v0.05%%vA"), u"j0.05A");
  EXPECT_EQ(DXFOverlay_DecodeToleranceString(u"%%c0.1%"), u"\u00f80.1%");
  EXPECT_EQ(DXFOverlay_DirectionToDegrees(0, 1), 90);
  EXPECT_EQ(DXFOverlay_DirectionToDegrees(-1, 0), 180);
  // Directions are given as x and y and answered from 0 up to 360, so straight down is 270 and not
  // -90.
  EXPECT_EQ(DXFOverlay_DirectionToDegrees(0, -1), 270);
  EXPECT_NEAR(DXFOverlay_DirectionToDegrees(1, 1), 45, 1e-4);
}

TEST_F(Reader, TextEntitiesStoreTheirTextsHeightsAndRotations) {
  const std::string entities =
      Entity("TEXT", {{10, "1"}, {20, "2"}, {40, "3"}, {1, "%%c10 H7"}, {72, "2"}}) +
      Entity("TEXT", {{10, "1"}, {20, "2"}, {1, "   "}}) +
      Entity("MTEXT", {{10, "4"}, {20, "5"}, {3, "first "}, {1, ""}, {11, "0"}, {21, "1"}, {71, "7"}}) +
      Entity("MTEXT", {{10, "4"}, {20, "5"}, {1, "\\A1;{\\H2;x}\\P12"}, {11, "-1"}, {21, "0"}}) +
      Entity("MTEXT", {{11, "0"}, {21, "1"}, {50, "1.5707963"}, {1, "r"}}) +
      Entity("TOLERANCE", {{1, "{\\Fgdt;j}%%v0.05%%vA"}, {10, "0"}, {20, "10"}, {1001, "ACAD"}, {1040, "2.5"},
                           {1040, "7"}});
  ASSERT_EQ(LoadText(DxfFile(entities)), 0) << BoxTexts();
  const CadDrawing* d = DXFOverlay_GetDrawing(0);
  ASSERT_EQ(d->textCount, 1);  // blanks only are skipped
  EXPECT_EQ(std::u16string(d->texts[0].text), u"\u00f810 H7");
  EXPECT_EQ(d->texts[0].horizontalJustification, 2);
  // No width factor was given, so it is 1; 0 would make the text vanish.
  EXPECT_EQ(d->texts[0].widthFactor, 1);
  ASSERT_EQ(d->mtextCount, 3);
  // Group 3 holds the earlier piece and group 1 the last, here empty. They are joined, and the
  // blank at the end is trimmed.
  EXPECT_EQ(std::u16string(d->mtexts[0].text), u"first");
  EXPECT_EQ(d->mtexts[0].rotation, 90);
  EXPECT_EQ(d->mtexts[0].attachment, 7);
  EXPECT_EQ(std::u16string(d->mtexts[1].text), u"x\\P12");
  EXPECT_EQ(d->mtexts[1].rotation, 180);
  // The direction (0, 1) and the 1.5707963 radians of group 50 both amount to 90 degrees; the
  // margin covers the rounding.
  EXPECT_NEAR(d->mtexts[2].rotation, 90, 1e-4);
  ASSERT_EQ(d->toleranceCount, 1);
  const CadTolerance& t = d->tolerances[0];
  EXPECT_EQ(std::u16string(t.text), u"j0.05A");
  // The first 1040 after the ACAD mark gives the height and the later 7 is ignored. The height is
  // stored with a negative sign.
  EXPECT_EQ(t.height, -2.5);
  // The text sits a quarter of the height below the insertion point: 10 - 0.625 = 9.375.
  EXPECT_EQ(t.textY, 10 - 2.5 / 4);
  EXPECT_EQ(d->maxY, 12.5f);  // the tolerance's extent spans y +- 2.5
  EXPECT_EQ(d->minY, -1);     // the TEXT's y - height
}

// A count only sizes what the values fill: a file cut inside a spline names
// the line whose read failed, however many values the spline declared. A
// count whose vectors could never be held in both drawings is refused on its
// own line (the value line of the count, line 8).
TEST_F(Reader, AFileCutInsideASplineNamesTheLineWhoseReadFailed) {
  struct Case {
    const char* groups;
    int line;
  };
  const Case cases[] = {
      {"73\n3\n10\n0\n20", 12},
      {"73\n20000000\n10\n0\n20", 12},
      {"73\n20000000\n10\n0\n20\n0\n10", 14},
      {"72\n60000000\n40\n0\n40", 12},
      {"73\n30000000\n10\n0\n20", 8},
      {"72\n70000000\n40\n0\n40", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groups);
    plat::test::DisableResponder();
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    for (int i = 0; i < 5; ++i) plat::test::Answer("messagebox", plat::kIdOk);
    // Joined by hand instead of with DxfFile, which would close the section and so hide the cut.
    EXPECT_EQ(LoadText(std::string("0\nSECTION\n2\nENTITIES\n0\nSPLINE\n") + c.groups), 4);
    EXPECT_TRUE(Shown("DXF file format error",
                      "Line # " + std::to_string(c.line) + ": Error in SPLINE group information"))
        << BoxTexts();
  }
}

TEST_F(Reader, MalformedFilesEndWithAMessageAndNeverOverrun) {
  // A cut file names the first missing line.
  const std::string cut = "0\nSECTION\n2\nENTITIES\n0\nARC\n10\n0\n20\n0\n40";
  EXPECT_EQ(LoadText(cut), 4);
  EXPECT_TRUE(Shown("DXF file format error", "Line # 12: Error in ARC group information")) << BoxTexts();
  // Spline counts beyond the memory limit fail before any allocation.
  EXPECT_EQ(LoadText(DxfFile(Entity("SPLINE", {{73, "2000000000"}}))), 4);
  EXPECT_EQ(LoadText(DxfFile(Entity("SPLINE", {{72, "2000000000"}}))), 4);
  // The largest 32-bit count meets the same vertex limit as 10000 does.
  EXPECT_EQ(LoadText(DxfFile(Entity("LWPOLYLINE", {{90, "2147483647"}}))), 35);
  // More values than declared.
  EXPECT_EQ(LoadText(DxfFile(Entity("SPLINE", {{73, "1"}, {10, "0"}, {10, "1"}}))), 4);
  // Room is made for the declared number only, so a second value has to be refused and not stored.
  EXPECT_EQ(LoadText(DxfFile(Entity("SPLINE", {{72, "1"}, {40, "0"}, {40, "1"}}))), 4);
  // Empty files, binary files, NUL bytes and a 1 MB line: nothing to read.
  static const char kBinary[] = "AutoCAD Binary DXF\r\n\x1a\0\0\x01\xff\xfe";
  // The length is given because the text has zero bytes inside and would otherwise end at the
  // first one; the - 1 leaves out the terminator.
  for (const std::string& junk : {std::string(), std::string(kBinary, sizeof kBinary - 1),
                                  std::string(1 << 20, 'x') + "\n", std::string(4096, '\0')}) {
    plat::test::DisableResponder();
    plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
    plat::test::Answer("messagebox", plat::kIdOk);
    // None of these is a format error: no entity is found, so they all end like an empty drawing.
    EXPECT_EQ(LoadText(junk), 65);
    EXPECT_TRUE(Shown("Error: Empty CAD file.", "The CAD file does not contain any entities.")) << BoxTexts();
  }
  // A long text is cut at its room and the rest of its line skipped.
  const std::string longText = Entity("TEXT", {{10, "0"}, {20, "0"}, {40, "1"}, {1, std::string(5000, 'a')}}) + kLine;
  ASSERT_EQ(LoadText(DxfFile(longText)), 0) << BoxTexts();
  // 5000 letters were given and 254 are kept.
  EXPECT_EQ(std::u16string(DXFOverlay_GetDrawing(0)->texts[0].text).size(), 254u);
  // The line after the long text proves the reader stayed in step; the rest of the letters taken
  // as a group code would have lost it.
  EXPECT_EQ(DXFOverlay_GetDrawing(0)->lineCount, 1);
}

}  // namespace
}  // namespace app::cadtest
