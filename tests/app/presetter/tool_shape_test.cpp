// The tool shape from the Check Toolset window: tracing with snakes along a
// dark tool's edge (the buttons as the chain grows and shrinks, Undo, Start
// Over, the mouse filter, snap mode put back, the settings dialog, a failed
// preparation), Accept and its refusals, the discard on reopening, the
// rebuild after a change of units, the shape's extents and the material
// band drawn against them.
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "apf/apf.h"
#include "drawing/control_sections.h"
#include "apf/entity_data.h"
#include "drawing/cad_drawing.h"
#include "cad/live_image_overlay.h"
#include "apf/point_list_drawing.h"
#include "calibration/calibration.h"
#include "display/display.h"
#include "nxr/image.h"
#include "platform/layout_check.h"
#include "presetter/tool_shape.h"
#include "settings/snap_mode.h"
#include "tool_shape_fixture.h"

namespace app::presettertest {
namespace {

// Drives the Get Tool Shape window and checks the outcome through the presetter's query functions,
// the overlay drawing and painted pixels. A test opens the window with OpenShapeWindow, then
// either traces with QNPS_AddShapeClick or hands AcceptChain a ready-made chain, which takes the
// place of a trace. Answers to message boxes are queued before the command that raises them. An
// accepted shape lives in program-wide state (point vector, nominal drawing, overlay settings,
// live video), so tests stop the video themselves and leave the rest to the fixture. Positions are
// image pixels with y growing upwards; records hold metres.
TEST_F(ToolShape, TracingFollowsTheEdgeAndTheButtonsFollowTheChain) {
  ASSERT_NE(OpenShapeWindow(), nullptr);
  EXPECT_EQ(QNPS_IsGetToolShapeWindowOpen(), 1);
  EXPECT_EQ(t::Text(QNPS_GetToolShapeWindow()), "Get Tool Shape");
  EXPECT_EQ(Buttons(), "000");
  // With every button but Cancel grey, the window says what to do, whole.
  EXPECT_EQ(t::Text(t::Control(QNPS_GetToolShapeWindow(), kGtsHint)),
            "Click points along the tool's edge in the image, then Accept the traced outline.");
  std::vector<std::string> faults;
  for (const t::LayoutFault& f : t::LayoutFaults(QNPS_GetToolShapeWindow())) faults.push_back(f.what);
  EXPECT_THAT(faults, ::testing::IsEmpty());
  EXPECT_EQ(SnapMode_IsEnabled(), 1) << "tracing snaps to edges";
  EXPECT_EQ(SnapMode_GetRadius(), 25) << "with the presetter's radius";

  // The two clicks lie 6 pixels either side of the edge, so the straight line between them crosses
  // it at a slant and only a snake that moved can pass the check below.
  QNPS_AddShapeClick({kEdgeX - 6.0f, 20.0f});
  EXPECT_EQ(Buttons(), "110") << "one point is no shape yet";
  QNPS_AddShapeClick({kEdgeX + 6.0f, 100.0f});
  ShapeTracingView v = QNPS_GetShapeTracing();
  ASSERT_EQ(v.polylines.size(), 1u);
  EXPECT_EQ(Buttons(), "111");
  EXPECT_EQ(v.snakeTraced, 1);
  // The snake moved off the straight line onto the edge.
  const auto& line = v.polylines[0];
  ASSERT_GE(line.size(), 20u);
  // Three points at each end are left out because they lie near the off-edge clicks. The rest
  // still tells a snake from a straight line: with 20 points, the line at index 3 has x = 144 + 12
  // * 3 / 19, about 145.9, which is 4.1 from the edge and over the tolerance.
  for (std::size_t i = 3; i + 3 < line.size(); ++i) EXPECT_NEAR(line[i].x, kEdgeX, 3.0) << "point " << i;

  // This click is 3 across and 4 up from the one at (156, 100), so 5 pixels away and under the
  // limit of 10.
  QNPS_AddShapeClick({kEdgeX + 3.0f, 104.0f});
  EXPECT_EQ(QNPS_GetShapeTracing().polylines.size(), 1u) << "a click closer than 10 pixels adds nothing";
  EXPECT_EQ(QNPS_GetShapeTracing().segmentStart.y, 100.0f) << "and keeps the segment open";

  QNPS_AddShapeClick({float(kEdgeX), 160.0f});
  QNPS_AddShapeClick({float(kEdgeX), 220.0f});
  v = QNPS_GetShapeTracing();
  ASSERT_EQ(v.polylines.size(), 3u);
  // Copied before Undo, because v is overwritten afterwards and the removed polyline can no longer
  // be read from the view.
  const NXR_POINT_2Df third = v.polylines[2][0];

  Press(kGtsUndo);
  v = QNPS_GetShapeTracing();
  EXPECT_EQ(v.polylines.size(), 2u);
  EXPECT_EQ(v.clickCount, 1);
  EXPECT_EQ(v.segmentStart.x, third.x);
  EXPECT_EQ(v.segmentStart.y, third.y) << "tracing restarts from the removed polyline's first point";
  EXPECT_EQ(v.cursor.y, third.y);
  EXPECT_EQ(Buttons(), "111");
  // Two more presses take the chain from two polylines to none. The first polyline's start stays
  // behind as an open click, which is why clickCount is still 1 and Undo and Start Over stay
  // enabled.
  Press(kGtsUndo);
  Press(kGtsUndo);
  v = QNPS_GetShapeTracing();
  EXPECT_TRUE(v.polylines.empty());
  EXPECT_EQ(v.clickCount, 1);
  EXPECT_EQ(Buttons(), "110") << "the last polyline gone, Accept is off";

  // One click is enough for a new polyline here, since the point left by the last Undo serves as
  // the segment's start.
  QNPS_AddShapeClick({float(kEdgeX), 180.0f});
  t::Answer("messagebox", plat::kIdNo);
  Press(kGtsStartOver);
  EXPECT_EQ(QNPS_GetShapeTracing().polylines.size(), 1u) << "No keeps the chain";
  t::Answer("messagebox", plat::kIdYes);
  Press(kGtsStartOver);
  v = QNPS_GetShapeTracing();
  EXPECT_TRUE(v.polylines.empty());
  EXPECT_EQ(v.clickCount, 0);
  EXPECT_EQ(Buttons(), "000");
  // Exactly two boxes, one for each Start Over press, also shows that clicking and Undo raised
  // none.
  const auto boxes = BoxTexts();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0], "Confirm: Are you sure that you want to Start Over?");

  t::Answer("messagebox", plat::kIdYes);
  Press(kGtsCancel);
  EXPECT_EQ(QNPS_IsGetToolShapeWindowOpen(), 0);
  EXPECT_EQ(QNPS_IsToolShapeDefined(), 0) << "Cancel defines no shape";
}

TEST_F(ToolShape, TheMouseFilterHoldsTheMainWindowOnlyWhileTheWindowIsOpen) {
  plat::Window* main = App_MainWindow();
  EXPECT_EQ(QNPS_GetToolShapeMouseHandler(main, plat::kWmKeyDown, 0, 0), 0) << "closed: nothing is consumed";
  ASSERT_NE(OpenShapeWindow(), nullptr);
  // The handler is called directly instead of sending the messages, so close and destroy test only
  // its return value: 1 means consumed, 0 lets the main window handle the message, as it must for
  // painting.
  for (unsigned m : {plat::kWmKeyDown, plat::kWmClose, plat::kWmSize, plat::kWmDestroy})
    EXPECT_EQ(QNPS_GetToolShapeMouseHandler(main, m, 0, 0), 1) << "message " << m;
  EXPECT_EQ(QNPS_GetToolShapeMouseHandler(main, plat::kWmPaint, 0, 0), 0);
  // An open segment gives the mouse move below something to drag; without it an unchanged
  // segmentEnd would prove little.
  QNPS_AddShapeClick({float(kEdgeX), 40.0f});
  Acquisition_StartLiveVideo();
  // Where live video does not start, the check on moves is skipped and the test still passes.
  if (Acquisition_IsLiveVideoOn()) {
    const ShapeTracingView before = QNPS_GetShapeTracing();
    EXPECT_EQ(QNPS_GetToolShapeMouseHandler(main, plat::kWmMouseMove, 0, plat::MakeLParam(10, 10)), 1);
    const ShapeTracingView after = QNPS_GetShapeTracing();
    EXPECT_EQ(after.cursorInImage, before.cursorInImage);
    EXPECT_EQ(after.segmentEnd.y, before.segmentEnd.y) << "a move with live video on changes nothing";
    Acquisition_StopLiveVideo();
  }
}

TEST_F(ToolShape, ClosingPutsSnapModeBackAfterTheSettingsChangedTheRadius) {
  SnapMode_SetEnabled(0);
  // 7 differs from both the presetter's 25 and the fixture's 5, so finding it after closing can
  // only mean that the value in force before opening was restored.
  SnapMode_SetRadius(7);
  ASSERT_NE(OpenShapeWindow(), nullptr);
  std::vector<std::string> shown;
  // The script is registered before the command is sent, because the dialog runs while the command
  // is handled. It fills shown by reference, and the checks follow once SendMessage has returned.
  t::OnDialog(kGetToolShapeSettingsDialog, [&](plat::Window* d) {
    plat::Window* spin = t::Control(d, kGsRadiusSpin);
    t::Click(t::Control(d, kGsResetDefaults));
    shown.push_back(t::Text(t::Control(d, kGsRadius)));
    // Starting from 2, three presses down give 1, 1, 1, as the radius stops at its lower limit;
    // two presses up then give 3, the value that OK commits.
    plat::SetDlgItemText(d, kGsRadius, "2");
    t::UpDown(spin, false);
    t::UpDown(spin, false);
    t::UpDown(spin, false);
    shown.push_back(t::Text(t::Control(d, kGsRadius)));
    t::UpDown(spin, true);
    t::UpDown(spin, true);
    shown.push_back(t::Text(t::Control(d, kGsRadius)));
    t::Click(t::Control(d, plat::kIdOk));
  });
  plat::SendMessage(QNPS_GetToolShapeWindow(), plat::kWmCommand, kGtsSettings, 0);
  EXPECT_EQ(shown, (std::vector<std::string>{"25", "1", "3"})) << "Reset shows 25; the arrows stop at 1";
  EXPECT_EQ(QNPS_OutsideValues().snapRadius, 3);
  EXPECT_EQ(SnapMode_GetRadius(), 3) << "OK sets the program's radius too";
  t::Answer("messagebox", plat::kIdYes);
  Press(kGtsCancel);
  EXPECT_EQ(SnapMode_IsEnabled(), 0);
  EXPECT_EQ(SnapMode_GetRadius(), 7) << "closing restores what was in force before";
}

// The trace works on the Check Toolset window's records: closing that
// window ends the trace too, snap mode put back.
TEST_F(ToolShape, ClosingCheckToolsetWhileTracingClosesTheTrace) {
  SnapMode_SetEnabled(0);
  SnapMode_SetRadius(7);
  ASSERT_NE(OpenShapeWindow(), nullptr);
  // Two clicks, at y = 20 and y = 100, put a segment in the chain, so the parent window is closed
  // in the middle of a trace and not on an idle one.
  ClickDownTheEdge(2);
  ASSERT_EQ(SnapMode_IsEnabled(), 1) << "the trace snaps";
  QNPS_CloseCheckToolsetWindow();
  EXPECT_EQ(QNPS_IsGetToolShapeWindowOpen(), 0);
  EXPECT_EQ(QNPS_GetToolShapeWindow(), nullptr);
  EXPECT_EQ(SnapMode_IsEnabled(), 0);
  EXPECT_EQ(SnapMode_GetRadius(), 7);
  EXPECT_EQ(QNPS_IsToolShapeDefined(), 0);
}

TEST_F(ToolShape, AFailedPreparationIsShownAndTheWindowOpensAnyway) {
  const char* texts[] = {"Error creating duplicate Image Buffer", "Error creating Snakes structure.",
                         "Error setting Snakes calculation parameters.", "Error carrying out edge detection"};
  // The step number picks which preparation stage fails, and texts[step - 1] is its message. Each
  // pass overwrites the previous setting, and the fixture's TearDown clears the last one.
  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    QNPS_SetSnakesPreparationFailureForTest(step);
    // The list of boxes keeps growing over the passes, so each pass compares with the count taken
    // just before opening.
    const std::size_t before = Boxes().size();
    t::Answer("messagebox", plat::kIdOk);
    ASSERT_NE(OpenShapeWindow(), nullptr);
    const auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().caption, "Get Tool Shape Error.");
    EXPECT_EQ(boxes.back().text, texts[step - 1]);
    // Only the failures of steps 1 and 2 are expected to leave the trace without snakes; for steps
    // 3 and 4 nothing is claimed about clicking.
    if (step <= 2) {
      ClickDownTheEdge(2);
      EXPECT_TRUE(QNPS_GetShapeTracing().polylines.empty()) << "without snakes nothing is appended";
    }
    // The window has to be closed for the next pass to open it anew and run the preparation again.
    // The Check Toolset window stays open, so OpenShapeWindow reuses its records.
    QNPS_CloseGetToolShapeWindow();
  }
}

TEST_F(ToolShape, AcceptJoinsThePolylinesIntoTheDrawingAndTheVector) {
  ASSERT_NE(OpenShapeWindow(), nullptr);
  const auto first = Line(30, kEdgeX, 20, 0.2f, 3);
  // The second polyline starts on the first one's last point. Joining keeps that shared point
  // once: 30 + 25 - 1 = 54.
  auto second = Line(25, first.back().x, first.back().y, 1, 2);
  EXPECT_EQ(AcceptChain({first, second}), 1);
  EXPECT_EQ(QNPS_IsGetToolShapeWindowOpen(), 0);
  EXPECT_EQ(QNPS_GetShapePointVector().size(), 53u) << "54 joined points, the last one unused";
  const CadDrawing* d = DXFOverlay_GetDrawing(kSetNominal);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->pointLists[0].pointCount, 53);
  EXPECT_EQ(LiveImageOverlay_GetSettings().kind, 22);
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 1) << "a good Accept starts live video";
  Acquisition_StopLiveVideo();
  // The vector holds the joined chain in metres: point 30 is the second
  // polyline's second point.
  const auto metres = QNPS_GetShapePointVector();
  EXPECT_NEAR(metres[30].x / kPixel, second[1].x, 1e-2);
  EXPECT_NEAR(metres[30].y / kPixel, second[1].y, 1e-2);
}

TEST_F(ToolShape, AcceptRefusesABadChainAndAShortOneLeavesTheShapeUndefined) {
  ASSERT_NE(OpenShapeWindow(), nullptr);
  // The second polyline has a single point. Passing true queues an OK for the error box, after the
  // Yes that answers the confirmation.
  EXPECT_EQ(AcceptChain({Line(30, kEdgeX, 20, 0, 3), Line(1, kEdgeX, 110, 0, 3)}, true), 0);
  EXPECT_EQ(QNPS_IsGetToolShapeWindowOpen(), 1) << "the window stays";
  EXPECT_EQ(BoxTexts().back(), "ERROR!: Get Tool Shape: Data Error.");

  // Of 15 points 14 would be used, which is too few, while the 40 points further down are enough.
  // The window stays open after a refusal, so the same session can take the next chain.
  EXPECT_EQ(AcceptChain({Line(15, kEdgeX, 20, 0, 5)}, true), 0) << "too few points for the per-image results";
  EXPECT_EQ(BoxTexts().back(), "ERROR!: Get Tool Shape: Error creating per-image and per-cross-section results structures.");
  EXPECT_EQ(QNPS_IsGetToolShapeWindowOpen(), 1);

  EXPECT_EQ(AcceptChain({Line(40, kEdgeX, 20, 0, 5)}), 1) << "a longer trace is then accepted";
}

TEST_F(ToolShape, ReopeningAsksBeforeTheShapeIsDiscarded) {
  ASSERT_NE(OpenShapeWindow(), nullptr);
  ASSERT_EQ(AcceptChain({Line(40, kEdgeX, 20, 0, 5)}), 1);
  Acquisition_StopLiveVideo();
  t::Answer("messagebox", plat::kIdNo);
  // The returned window is ignored on purpose: after No there is none, and the checks below look
  // at the state instead.
  OpenShapeWindow();
  EXPECT_EQ(BoxTexts().back(), "Confirm: Are you sure that you want to discard the current Tool Shape?");
  EXPECT_EQ(QNPS_IsGetToolShapeWindowOpen(), 0);
  EXPECT_EQ(QNPS_IsToolShapeDefined(), 1) << "No keeps the shape";
  EXPECT_EQ(QNPS_GetShapePointVector().size(), 39u);

  t::Answer("messagebox", plat::kIdYes);
  OpenShapeWindow();
  EXPECT_EQ(QNPS_IsGetToolShapeWindowOpen(), 1);
  // Discarding has to clear the flag, the vector, the drawing and the overlay kind together; any
  // one left behind would show a shape that no longer exists.
  EXPECT_EQ(QNPS_IsToolShapeDefined(), 0);
  EXPECT_TRUE(QNPS_GetShapePointVector().empty());
  EXPECT_EQ(DXFOverlay_GetDrawing(kSetNominal), nullptr);
  EXPECT_EQ(LiveImageOverlay_GetSettings().kind, 0);
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 0);
}

TEST_F(ToolShape, AChangeOfUnitsRebuildsTheDrawingWithTheSameImagePositions) {
  // Without a shape the drawing is left alone.
  QNPS_RescaleToolShapeDrawing();
  EXPECT_EQ(DXFOverlay_GetDrawing(kSetNominal), nullptr);

  ASSERT_NE(OpenShapeWindow(), nullptr);
  // The 40 points run from y = 20 to y = 215. The last is unused, so the top is 20 + 5 * 38 = 210
  // and the middle (20 + 210) / 2 = 115.
  ASSERT_EQ(AcceptChain({Line(40, kEdgeX, 20, 0.5f, 5)}), 1);
  Acquisition_StopLiveVideo();
  NXR_POINT_2Df top{}, bottom{};
  double mid = 0;
  ASSERT_EQ(QNPS_GetToolShapeExtents(&top, &bottom, &mid), 0);
  EXPECT_NEAR(top.y, 20 + 5 * 38, 0.05) << "the highest point used (the last is not)";
  EXPECT_NEAR(bottom.y, 20, 0.05);
  EXPECT_NEAR(mid, (20 + 20 + 5 * 38) / 2.0, 0.05);

  // This Z-step is about 0.04843 inch and is shown as 0.0484. Reading the shown text back would
  // change it, so the exact comparison below catches a record refilled from the window.
  const float zStep = QNPS_Toolset().zStep = 0.00123f;
  Units_Switch(App_MainWindow(), kUnitInch, kAngleDegrees, 0);
  const CadDrawing* d = DXFOverlay_GetDrawing(kSetNominal);
  ASSERT_NE(d, nullptr);
  const double inch = 39.37008;
  EXPECT_NEAR(d->pointLists[0].points[1].x, (kEdgeX + 0.5) * kPixel * inch, 1e-6);
  EXPECT_NEAR(d->maxY, (20 + 5 * 38) * kPixel * inch, 1e-5);
  // The band is half the current tool's variation in inches. The window
  // shows the variation and the Z-step rounded to four decimals of an inch;
  // the settings keep their values.
  const unsigned current = static_cast<unsigned>(QNPS_CurrentToolIndex());
  EXPECT_EQ(Field(QNPS_CheckToolsetWindow(), kCtProfileVariationFirst + current), "0.0157");
  const float variation = QNPS_Toolset().tools[current].maximumProfileVariation;
  EXPECT_EQ(variation, kVariation);
  EXPECT_EQ(QNPS_Toolset().zStep, zStep);
  const EntityPassFailData* data = APF_GetEntityData();
  ASSERT_NE(data, nullptr);
  // The tolerance is tight enough to show where the band comes from: half the kept variation is
  // 0.007874 inch, half the displayed 0.0157 would be 0.00785.
  EXPECT_NEAR(data->pointListRecords.front().positiveTolerance, variation / 2 * inch, 1e-6) << "the band in inches";
  ASSERT_NE(APF_GetControlSections(), nullptr);
  EXPECT_NEAR(APF_GetControlSections()->positiveTolerance[0], variation / 2 * inch, 1e-6);
  NXR_POINT_2Df top2{}, bottom2{};
  ASSERT_EQ(QNPS_GetToolShapeExtents(&top2, &bottom2, &mid), 0);
  EXPECT_NEAR(top2.y, top.y, 0.05) << "the same image positions";
  EXPECT_NEAR(bottom2.x, bottom.x, 0.05);
}

TEST_F(ToolShape, TheMaterialBandLiesAgainstTheShapeAndKeepsTheDarkPixels) {
  EXPECT_EQ(QNPS_GetToolShapeExtents(nullptr, nullptr, nullptr), 4) << "no shape, no extents";
  EXPECT_EQ(QNPS_DrawMaterial(App_CurrentImage()), -1);
  // With neither a shape nor an image the answer is 20, not -1, so the image is checked before the
  // shape.
  EXPECT_EQ(QNPS_DrawMaterial(nullptr), 20);
  ASSERT_NE(OpenShapeWindow(), nullptr);
  // Bottom at y = 20, top at y = 200 (the last point unused).
  ASSERT_EQ(AcceptChain({Line(38, kEdgeX, 20, 0, 5)}), 1);
  Acquisition_StopLiveVideo();
  const Rgb material{211, 117, 6};
  // A reference to the live record: the assignments in the loops below are what QNPS_DrawMaterial
  // reads.
  ToolsetRecord& t = QNPS_Toolset();
  t.materialThickness = 40 * kPixel;  // 40 pixels

  struct Case {
    const char* name;
    int orientation, centred;
    float zPixels;
    int upper, lower;  // rows of the band's edges
  };
  // The shape spans rows 20 to 200 and the band is 40 thick. Face-up puts its lower edge at 20 +
  // Z; face-down its upper edge at 200 - Z, so 190 and 150. Centred, its middle is 110 + Z = 120
  // for either orientation, giving 140 and 100.
  const std::vector<Case> cases = {
      {"face-up from the lowest point", 0, 0, 0, 60, 20},
      {"face-up raised by Z", 0, 0, 10, 70, 30},
      {"face-down from the top", 1, 0, 10, 190, 150},
      {"centred face-up", 0, 1, 10, 140, 100},
      {"centred face-down", 1, 1, 10, 140, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    t.materialOrientation = c.orientation;
    t.centerMaterial = c.centred;
    t.zStep = c.zPixels * kPixel;
    int status = 0;
    // Each drawing goes onto a fresh copy, so paint from one mode or case cannot satisfy the
    // checks of the next.
    ImageBuffer* image = NXR_DuplicateImageBuffer(App_CurrentImage(), &status);
    QNPS_OutsideValues().materialDrawingMode = 0;
    ASSERT_EQ(QNPS_DrawMaterial(image), 0);
    for (int row : {c.upper, c.lower}) EXPECT_EQ(PixelOf(image, 5, row), material) << "a line at row " << row;
    EXPECT_EQ(PixelOf(image, 5, (c.upper + c.lower) / 2), (Rgb{30, 30, 30})) << "lines leave the band's inside";
    NXR_DestroyImageBuffer(image);

    image = NXR_DuplicateImageBuffer(App_CurrentImage(), &status);
    QNPS_OutsideValues().materialDrawingMode = 1;
    ASSERT_EQ(QNPS_DrawMaterial(image), 0);
    const int inside = (c.upper + c.lower) / 2;
    EXPECT_EQ(PixelOf(image, kW - 5, inside), material) << "the bright ground inside the band is painted";
    EXPECT_EQ(PixelOf(image, 5, inside), (Rgb{30, 30, 30})) << "the dark tool keeps its pixels";
    EXPECT_EQ(PixelOf(image, kW - 5, c.upper + 3), (Rgb{200, 200, 200})) << "above the band nothing changes";
    EXPECT_EQ(PixelOf(image, kW - 5, c.lower - 3), (Rgb{200, 200, 200})) << "below the band nothing changes";
    NXR_DestroyImageBuffer(image);
  }

  // A band wholly outside the image paints nothing; one partly outside is
  // clipped to it.
  t.materialOrientation = 0, t.centerMaterial = 0;
  // The drawing mode is still 1 from the loop above, so the band is filled. Its rows are -180 to
  // -140, 420 to 460, and 220 to 260; only the last reaches the 240-row image, where row 238 is
  // tested.
  for (float z : {-200.0f, 400.0f, 200.0f}) {
    SCOPED_TRACE(z);
    t.zStep = z * kPixel;
    int status = 0;
    ImageBuffer* image = NXR_DuplicateImageBuffer(App_CurrentImage(), &status);
    ASSERT_EQ(QNPS_DrawMaterial(image), 0);
    const bool partly = z == 200.0f;
    EXPECT_EQ(PixelOf(image, kW - 5, kH - 2), (partly ? material : Rgb{200, 200, 200}));
    NXR_DestroyImageBuffer(image);
  }

  QNPS_OutsideValues().showMaterial = 0;
  int status = 0;
  ImageBuffer* image = NXR_DuplicateImageBuffer(App_CurrentImage(), &status);
  EXPECT_EQ(QNPS_DrawMaterial(image), 0);
  for (int row : {20, 60, 100}) EXPECT_EQ(PixelOf(image, kW - 5, row), (Rgb{200, 200, 200})) << "show material off";
  NXR_DestroyImageBuffer(image);
}

}  // namespace
}  // namespace app::presettertest
