// The mirrored copy: every kind reflected about the drawing's vertical centre
// line, with the angle, justification and attachment changes, and the
// mirrored centres of rotation.
#include <cmath>

#include "cad/cad_mirror.h"
#include "cad_fixture.h"

namespace app::cadtest {
namespace {

using Mirror = CadTest;

// Loading alone builds the mirrored copy; no mirror call is made here. The second line spans x 0
// .. 10 and so fixes the centre line at 5, which makes each reflected x equal to 10 - x. Every
// entity then shows one rule of its kind, such as swapped arc ends or a negated bulge.
TEST_F(Mirror, EveryKindIsReflectedAboutTheCentreLine) {
  const std::string entities =
      Entity("LINE", {{10, "1"}, {20, "2"}, {11, "5"}, {21, "2"}}) +
      Entity("LINE", {{10, "0"}, {20, "0"}, {11, "10"}, {21, "4"}}) +
      Entity("ARC", {{10, "3"}, {20, "1"}, {40, "1"}, {50, "350"}, {51, "10"}}) +
      Entity("ELLIPSE", {{10, "4"}, {20, "2"}, {11, std::to_string(std::cos(0.5))}, {21, std::to_string(std::sin(0.5))},
                         {40, "0.5"}, {41, "0"}, {42, std::to_string(M_PI / 2)}}) +
      Entity("LWPOLYLINE", {{90, "3"}, {10, "1"}, {20, "1"}, {10, "3"}, {20, "1"}, {42, "1"}, {10, "5"}, {20, "1"}}) +
      Entity("TEXT", {{10, "1"}, {20, "1"}, {1, "a"}}) +
      Entity("TEXT", {{10, "1"}, {20, "1"}, {1, "b"}, {73, "3"}}) +
      Entity("TEXT", {{10, "1"}, {20, "1"}, {11, "2"}, {21, "3"}, {1, "c"}, {72, "2"}}) +
      Entity("TEXT", {{10, "1"}, {20, "1"}, {11, "2"}, {21, "3"}, {1, "d"}, {72, "5"}}) +
      Entity("MTEXT", {{10, "2"}, {20, "2"}, {50, std::to_string(30 * M_PI / 180)}, {71, "7"}, {1, "m"}}) +
      Entity("MTEXT", {{10, "2"}, {20, "2"}, {1, "n"}}) +
      Entity("TOLERANCE", {{10, "1"}, {20, "1"}, {1, "t"}}) +
      Entity("SOLID", {{10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "1"}, {22, "1"}}) +
      Entity("CIRCLE", {{10, "2"}, {20, "2"}, {40, "1"}});
  ASSERT_EQ(LoadText(DxfFile(entities)), 0) << BoxTexts();
  const CadDrawing* s = DXFOverlay_GetDrawing(0);
  const CadDrawing* m = DXFOverlay_GetMirroredDrawing(0);
  // The expected values below hold only for these extents, so the test stops if they differ.
  ASSERT_EQ(s->minX, 0);
  ASSERT_EQ(s->maxX, 10);
  EXPECT_EQ(m->centreX, 5);
  EXPECT_EQ(m->lineCount, 2);
  EXPECT_EQ(m->lines[0].x1, 9);
  EXPECT_EQ(m->lines[0].x2, 5);
  EXPECT_EQ(m->lines[0].y1, 2);
  EXPECT_EQ(m->lines[0].box.minX, 9);  // reflected in place: the "minimum" field holds the larger x
  EXPECT_EQ(m->lines[0].box.maxX, 5);
  EXPECT_EQ(m->arcs[0].cx, 7);
  // An angle a becomes 180 - a and the ends change places to keep the direction of the arc: 350 ..
  // 10 turns into 170 .. -170. The result is not brought back into 0 .. 360.
  EXPECT_EQ(m->arcs[0].startAngle, 170);
  EXPECT_EQ(m->arcs[0].endAngle, -170);
  // The rotation changes sign and a parameter t becomes pi - t, again with the ends exchanged: 0
  // .. pi/2 turns into pi/2 .. pi. The tolerance allows for the six decimals std::to_string
  // writes.
  EXPECT_NEAR(m->ellipses[0].rotation, -0.5, 1e-6);
  EXPECT_NEAR(m->ellipses[0].startParam, M_PI / 2, 1e-6);
  EXPECT_NEAR(m->ellipses[0].endParam, M_PI, 1e-6);
  const CadPolyline& p = m->lwPolylines[0];
  EXPECT_EQ(p.vertices[0].x, 9);
  EXPECT_EQ(p.bulges[0], 0.0);
  EXPECT_TRUE(std::signbit(p.bulges[0]));  // a straight segment stays straight, as -0.0
  EXPECT_EQ(p.bulgeArcs[0].radius, 0);
  // Reflection reverses the way a segment bends, so its bulge changes sign. The half circle
  // between x 3 and 5 has its centre at 4, which moves to 6.
  EXPECT_EQ(p.bulges[1], -1);
  EXPECT_EQ(p.bulgeArcs[1].cx, 6);
  EXPECT_EQ(p.bulgeArcs[1].startAngle, 180 - s->lwPolylines[0].bulgeArcs[1].endAngle);
  // The first two texts differ in group 73, yet both answers are read from this one field, so it
  // carries the vertical choice as well as the horizontal one.
  EXPECT_EQ(m->texts[0].horizontalJustification, 8);
  EXPECT_EQ(m->texts[1].horizontalJustification, 2);
  EXPECT_EQ(m->texts[2].horizontalJustification, 7);
  EXPECT_EQ(m->texts[3].horizontalJustification, 5);
  EXPECT_EQ(m->texts[3].x, 8);  // fit text: reflected points exchanged
  EXPECT_EQ(m->texts[3].alignX, 9);
  EXPECT_EQ(m->texts[3].alignY, 1);
  EXPECT_EQ(std::u16string(m->texts[0].text), u"a");
  // The angle becomes 180 - 30 = 150, and the bottom left attachment, 7, becomes bottom right, 9.
  // Text without an angle stays at 0 rather than turning to 180.
  EXPECT_NEAR(m->mtexts[0].rotation, 150, 1e-4);
  EXPECT_EQ(m->mtexts[0].attachment, 9);
  EXPECT_EQ(m->mtexts[1].rotation, 0);
  // Each drawing has its own copy of the string, so the pointers differ while the characters
  // agree.
  EXPECT_NE(m->mtexts[0].text, s->mtexts[0].text);
  EXPECT_EQ(std::u16string(m->mtexts[0].text), u"m");
  EXPECT_EQ(m->tolerances[0].textAlignment, 1);
  EXPECT_EQ(m->tolerances[0].x, 9);
  EXPECT_EQ(m->solids[0].corners[1].x, 9);
  EXPECT_EQ(m->circles[0].cx, 8);
}

// With extents 0 .. 20 a reflected x is 20 - x, so the user centre moves from 2 to 18 and the
// origin from 0 to 20, with y kept.
TEST_F(Mirror, CentresAndSinglePointsReflectAndComeBack) {
  CadDrawing *a = nullptr, *b = nullptr;
  ASSERT_EQ(DXFOverlay_CreateDrawingPair(&a, &b), 0);
  a->minX = 0, a->maxX = 20, a->centreX = 10;
  CadOverlayPlacement p;
  p.userCentreX = 2, p.userCentreY = 5;
  // Has to come before the two calls below, which read the stored placement and write their
  // results there; the local copy is fetched again afterwards to see them.
  DXFOverlay_SetPlacement(p);
  DXFOverlay_SetMirroredRotationCentre(a);
  DXFOverlay_SetMirroredOrigin(a);
  p = DXFOverlay_GetPlacement();
  EXPECT_EQ(p.mirroredUserCentreX, 18);
  EXPECT_EQ(p.mirroredUserCentreY, 5);
  EXPECT_EQ(p.mirroredOriginX, 20);
  EXPECT_EQ(p.mirroredOriginY, 0);
  double x = 3.25;
  // Changes the value in place and also returns it. Two calls give back the start, exactly here
  // because 3.25 and 16.75 have exact binary forms.
  DXFOverlay_MirrorX(a, &x);
  EXPECT_EQ(x, 16.75);
  EXPECT_EQ(DXFOverlay_MirrorX(a, &x), 3.25);
  // A drawing without entities mirrors to the same extents and centre.
  EXPECT_EQ(DXFOverlay_MirrorDrawing(a, b), 0);
  EXPECT_EQ(b->centreX, 10);
  EXPECT_EQ(b->lineCount, 0);
  EXPECT_EQ(DXFOverlay_MirrorDrawing(a, nullptr), 100);
  EXPECT_EQ(DXFOverlay_FreeDrawingPair(&a, &b), 0);
}

}  // namespace
}  // namespace app::cadtest
