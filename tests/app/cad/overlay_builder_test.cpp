// The overlay builder as a user drives it on a 640 x 480 grey image at full
// resolution (the image shown 1:1 from (10, 10), no scroll bars): figures
// drawn with the mouse and the buttons, compared with the same figure drawn
// by hand on a magenta image; the parameter dialogs' messages; Clear,
// Cancel and OK; and the ".OVL" files, good and bad.
#include <cmath>
#include <fstream>
#include <functional>
#include <vector>

#include "cad/ids.h"
#include "cad/live_image_overlay.h"
#include "cad/overlay_builder.h"
#include "cad_fixture.h"
#include "calibration/calibration.h"
#include "display/display.h"
#include "nxr/drawing.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/pixels.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"

namespace app::cadtest {
namespace {

using plat::Window;
using plat::test::Click;
using plat::test::Control;

// Dialog scripts are matched by caption, so this has to be the builder's window title.
constexpr const char* kCaption = "Live Image Overlay Builder";
// The size of the image most tests use. Expected and My rely on it, so a test with another image
// size has to build its own comparison image and client points.
constexpr int W = 640, H = 480;
constexpr std::uint32_t kRed = 0xFF0000u;

using Pixels = std::vector<unsigned char>;

Pixels Read(ImageBuffer* image) {
  int s1 = 0, s2 = 0;
  // The pixels come as packed R, G, B rows, the bottom row first. Pixel (x, y) with y up starts at
  // byte (y * w + x) * 3.
  const int w = NXR_GetImageWidth(image, &s1), h = NXR_GetImageHeight(image, &s2);
  Pixels out(static_cast<size_t>(w) * h * 3);
  EXPECT_EQ(NXR_GetImageData(image, out.data(), w, h), 0);
  return out;
}

// The caller owns the result: it is either handed to App_ReplaceCurrentImage or destroyed by the
// test.
ImageBuffer* Filled(int w, int h, RgbColor c) {
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &status);
  NXR_SetImageColor(image, c);
  return image;
}

// A magenta image with what `draw` draws in the default overlay pen.
Pixels Expected(const std::function<void(ImageBuffer*)>& draw) {
  // The comparison works on exact pixels, so the size, the matte and the pen must be those of the
  // builder's overlay. The image is destroyed here and its pixels alone are returned.
  ImageBuffer* image = Filled(W, H, kBuilderMatte);
  const LineParameters pen{1, 0, RgbColor{255, 0, 0}};
  NXR_DrawingSetLineParameters(image, &pen);
  draw(image);
  Pixels out = Read(image);
  NXR_DestroyImageBuffer(image);
  return out;
}

// Pixels that differ, for a readable failure.
int Differences(const Pixels& a, const Pixels& b) {
  // Pixels of different sizes give -1, so a comparison with 0 fails instead of reading past the
  // shorter one.
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); i += 3) n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
  return n;
}

// Counts the pixels that are not the magenta matte. 0 therefore means an empty drawing, whatever
// pen was used.
int Drawn(const Pixels& p) {
  int n = 0;
  for (size_t i = 0; i < p.size(); i += 3) n += !(p[i] == 255 && p[i + 1] == 0 && p[i + 2] == 255);
  return n;
}

// Client point of an image pixel (y counted up from the bottom row).
int Mx(float x) { return 10 + static_cast<int>(x); }
// Clients count y down from the preview's top at 10: row 479 lies at client y 10 and row 0 at 489.
// Fractions are cut off, not rounded.
int My(float y) { return 10 + (H - 1) - static_cast<int>(y); }

// Each test starts without a builder overlay and with a grey image of its own. Run then opens the
// dialog and plays a script in it. Within a test the overlay lasts from one Run to the next, which
// is why second scripts often begin with Clear.
class OverlayBuilderTest : public CadTest {
 protected:
  void SetUp() override {
    CadTest::SetUp();
    LiveImageOverlay_SetSettings(LiveImageOverlaySettings{});
    // Mode 0 is full resolution; the client points from Mx and My hold for that mode alone.
    Display_SetImageDisplayMode(0);
    OverlayBuilder_Free();
    App_ReplaceCurrentImage(Filled(W, H, RgbColor{128, 128, 128}));
    // Kept because some tests change the calibration, which is global. TearDown puts it back for
    // the tests that follow.
    scale_ = Calibration_GetCoefficients();
  }
  void TearDown() override {
    Calibration_SetCoefficients(scale_);
    OverlayBuilder_Free();
    App_ReplaceCurrentImage(nullptr);
    CadTest::TearDown();
  }
  // The script has to be registered before the call, since the dialog does not return until the
  // script closes it. The result is 1 for OK and for Exit, and 0 for Cancel.
  static int Run(std::function<void(Window*)> script) {
    plat::test::OnDialog(kCaption, std::move(script));
    return OverlayBuilder_Run(nullptr, nullptr);
  }
  // Mouse messages are posted: each is handled before the next step.
  static void MouseAt(Window* d, unsigned message, int x, int y) {
    plat::test::Mouse(d, message, x, y);
    plat::test::Pump();
  }
  // The positions are counted from 0, first the menu and then its item: {0, 0} opens a file, {0,
  // 1} saves and {0, 2} is Exit.
  static void Menu(Window* d, const std::vector<int>& positions) {
    plat::test::ChooseMenu(d, positions);
    plat::test::Pump();
  }
  static void Move(Window* d, float x, float y) { MouseAt(d, plat::kWmMouseMove, Mx(x), My(y)); }
  // The move comes first, as it would with a real mouse, so the builder has seen the position
  // before the button goes down.
  static void Press(Window* d, float x, float y) {
    MouseAt(d, plat::kWmMouseMove, Mx(x), My(y));
    MouseAt(d, plat::kWmLButtonDown, Mx(x), My(y));
    MouseAt(d, plat::kWmLButtonUp, Mx(x), My(y));
  }
  // A parameter dialog answered with typed fields and a button.
  static void Answer(const char* caption, std::vector<std::pair<int, std::string>> fields, int button = plat::kIdOk) {
    // The fields and the button are captured by value, because the script runs long after this
    // helper has returned. Several answers for one caption are used up in the order in which they
    // were registered.
    plat::test::OnDialog(caption, [fields, button](Window* d) {
      for (const auto& [id, text] : fields) plat::test::Type(Control(d, id), text);
      Click(Control(d, button));
    });
  }
  static Pixels Overlay() {
    EXPECT_NE(OverlayBuilder_GetOverlay(), nullptr);
    // A missing overlay gives empty pixels. Differences then returns -1 and the test fails without
    // reading through a null pointer.
    return OverlayBuilder_GetOverlay() ? Read(OverlayBuilder_GetOverlay()) : Pixels{};
  }
  // The layer holds the figures that are final. A preview appears on the screen but not in here,
  // which is how the tests tell the two apart.
  static Pixels Layer() { return Read(OverlayBuilder_State().layer); }
  static void Choose(const char* kind, const std::string& path) {
    // Scripts the next file dialog of the kind "open" or "save" as accepted with this path. It
    // must be called before the menu item that opens the dialog.
    plat::ScriptedAnswer chosen;
    chosen.result = 1;
    chosen.strings = {path};
    plat::test::Answer(kind, chosen);
  }
  CalibrationCoefficients scale_{};
};

TEST_F(OverlayBuilderTest, BullseyeAndCentredCrosshairKeepTheirOwnCentres) {
  LiveImageOverlaySettings settings;
  settings.rings = 5;
  LiveImageOverlay_SetSettings(settings);
  EXPECT_EQ(Run([](Window* d) {
              Click(Control(d, kObBullseye));
              Click(Control(d, kObOk));
            }),
            1);
  // The five rings share the radius 239 in equal steps of 239 / 5 = 47.8. They are centred on
  // (319, 239), while the crosshair that comes with them runs through (320, 240).
  EXPECT_EQ(Differences(Overlay(), Expected([](ImageBuffer* i) {
              NXR_DrawLine(i, {320, 0}, {320, 480});
              NXR_DrawLine(i, {0, 240}, {640, 240});
              for (float r : {47.8f, 95.6f, 143.4f, 191.2f, 239.0f}) NXR_DrawCircle(i, {319, 239}, r);
            })),
            0);

  // Cleared and redrawn as the centred crosshair alone: its centre is the
  // image's half, a pixel beside the rings' centre.
  Run([](Window* d) {
    Click(Control(d, kObClear));
    Click(Control(d, kObCentredCrosshair));
    Click(Control(d, kObOk));
  });
  EXPECT_EQ(Differences(Overlay(), Expected([](ImageBuffer* i) {
              NXR_DrawLine(i, {320, 0}, {320, 480});
              NXR_DrawLine(i, {0, 240}, {640, 240});
            })),
            0);
}

TEST_F(OverlayBuilderTest, CalibratedAngleCentredAndAtAClickedVertex) {
  Answer("Calibrated angle", {{570, "45"}});
  Run([](Window* d) {
    // The answer to the popup menu must be waiting before the button is clicked. The pump that
    // follows lets the choice take effect before the angle button reads the mode.
    plat::test::Answer("popupmenu", kObAngleCentred);
    Click(Control(d, kObAngleMore));
    plat::test::Pump();
    Click(Control(d, kObCalibratedAngle));
    Click(Control(d, kObOk));
  });
  // At 45 degrees the ray rises by 320 on its 320 pixels to the right edge. It ends at (640, 560),
  // above the image, and is clipped at the top.
  EXPECT_EQ(Differences(Overlay(), Expected([](ImageBuffer* i) {
              NXR_DrawLine(i, {320, 240}, {640, 560});
              NXR_DrawLine(i, {320, 240}, {640, 240});
            })),
            0);

  // Not centred, from the "»" menu: nothing until a vertex is clicked; the
  // 120 degree ray runs to the top row and is clipped at the left edge.
  Answer("Calibrated angle", {{570, "120"}});
  std::string marked;
  Run([&](Window* d) {
    Click(Control(d, kObClear));
    plat::test::Answer("popupmenu", kObAngleNotCentred);
    Click(Control(d, kObAngleMore));
    plat::test::Pump();
    Click(Control(d, kObCalibratedAngle));
    EXPECT_EQ(Drawn(Layer()), 0) << "no vertex yet";
    Press(d, 100, 100);
    Click(Control(d, kObOk));
  });
  // A 120 degree ray leans 30 degrees to the left of the vertical. Over the 380 pixels above the
  // vertex it moves tan 30 * 380 = 219.4 to the left and ends at x = -119.4. It crosses the left
  // edge near row 273.
  const float endX = 100.0f - static_cast<float>(std::tan(30.0 * M_PI / 180.0)) * 380.0f;
  EXPECT_EQ(Differences(Overlay(), Expected([&](ImageBuffer* i) {
              NXR_DrawLine(i, {100, 100}, {endX, 479});
              NXR_DrawLine(i, {100, 100}, {640, 100});
            })),
            0);
  const Pixels p = Overlay();
  bool leftEdge = false;
  // Looks for red in column 0, row by row. The comparison above would also hold if the ray were
  // missing from both images; this check would not.
  for (size_t row = 0; row < H; ++row) {
    const size_t i = row * W * 3;
    leftEdge |= p[i] == 255 && p[i + 1] == 0 && p[i + 2] == 0;
  }
  EXPECT_TRUE(leftEdge) << "the ray is clipped at the left edge, not lost";
  bool menuShown = false;
  for (const auto& r : plat::test::Requests()) menuShown |= r.kind == "popupmenu";
  EXPECT_TRUE(menuShown);
}

TEST_F(OverlayBuilderTest, LinesFollowTheMouseAndOnlyClicksMakeThemFinal) {
  Run([](Window* d) {
    // Line: click, move (preview on the screen, not in the layer), click.
    Click(Control(d, kObLine));
    Press(d, 100, 100);
    Move(d, 300, 100);
    EXPECT_EQ(plat::test::PixelAt(d, Mx(200), My(100)), kRed) << "the preview";
    EXPECT_EQ(Drawn(Layer()), 0);
    Press(d, 300, 100);
    Move(d, 300, 300);  // no preview after the second click
    // (300, 200) lies halfway along the line that a preview would draw from (300, 100) to the
    // mouse. Grey there means that the second click ended the element.
    EXPECT_EQ(plat::test::PixelAt(d, Mx(300), My(200)), 0x808080u);
    // Continuous line A-B-C-D.
    Click(Control(d, kObContinuousLine));
    // Each click after the first ends one segment and begins the next, so four points give three
    // segments and the figure stays open.
    for (auto [x, y] : {std::pair{400.f, 50.f}, {500.f, 50.f}, {500.f, 150.f}, {400.f, 150.f}}) Press(d, x, y);
    // Horizontal line: preview while armed, then every click adds a line
    // without preview.
    Click(Control(d, kObHorizontalLine));
    Move(d, 50, 400);
    EXPECT_EQ(plat::test::PixelAt(d, Mx(600), My(400)), kRed);
    // The image ends at client x 649, so 655 lies in the window but outside the image.
    MouseAt(d, plat::kWmMouseMove, 655, My(400));  // out of the image: the preview goes
    EXPECT_EQ(plat::test::PixelAt(d, Mx(600), My(400)), 0x808080u);
    // This click both draws the line at row 420 and disarms the preview. The element stays chosen,
    // so the click at row 380 adds a second line.
    Press(d, 50, 420);
    Move(d, 50, 380);
    EXPECT_EQ(plat::test::PixelAt(d, Mx(600), My(380)), 0x808080u) << "no preview once disarmed";
    Press(d, 50, 380);
    Click(Control(d, kObOk));
  });
  EXPECT_EQ(Differences(Overlay(), Expected([](ImageBuffer* i) {
              NXR_DrawLine(i, {100, 100}, {300, 100});
              NXR_DrawLine(i, {400, 50}, {500, 50});
              NXR_DrawLine(i, {500, 50}, {500, 150});
              NXR_DrawLine(i, {500, 150}, {400, 150});
              // The lines run across the whole width, although both clicks were made at x = 50: a
              // horizontal line takes nothing but the row from the click.
              NXR_DrawLine(i, {0, 420}, {640, 420});
              NXR_DrawLine(i, {0, 380}, {640, 380});
            })),
            0);
}

TEST_F(OverlayBuilderTest, CirclesByCentreAndByDiameterAndAClickOutsideEndsTheElement) {
  Run([](Window* d) {
    plat::test::Answer("popupmenu", kObCircleCentred);
    Click(Control(d, kObCircleMore));
    plat::test::Pump();
    Click(Control(d, kObCircle));
    Press(d, 200, 200);
    // In the centred mode the second click lies on the rim: 30 across and 40 up from the centre
    // make a radius of 50.
    Press(d, 230, 240);  // radius 50
    plat::test::Answer("popupmenu", kObCircleNotCentred);
    Click(Control(d, kObCircleMore));
    plat::test::Pump();
    Click(Control(d, kObCircle));
    Press(d, 400, 300);
    Press(d, 500, 300);  // centre (450, 300), radius 50
    // Starts a third circle that has one point so far. The click below the image then ends the
    // element, and the unfinished circle must leave nothing behind.
    Press(d, 500, 300);
    // The last image row lies at client y 489, so 496 is outside.
    MouseAt(d, plat::kWmLButtonDown, 300, 496);  // below the image
    EXPECT_EQ(OverlayBuilder_State().element, kBuildNone);
    Click(Control(d, kObOk));
  });
  EXPECT_EQ(OverlayBuilder_State().circleCentred, 0);
  EXPECT_EQ(Differences(Overlay(), Expected([](ImageBuffer* i) {
              NXR_DrawSetPlusMarkerSize(i, 7);
              // The marker belongs to the centred circle alone; the circle drawn by its diameter
              // gets none.
              NXR_DrawPlusMarker(i, {200, 200});
              NXR_DrawCircle(i, {200, 200}, 50);
              NXR_DrawCircle(i, {450, 300}, 50);
            })),
            0);
}

TEST_F(OverlayBuilderTest, ClearThenCancelRestoresThenOkEmpties) {
  Run([](Window* d) {
    Click(Control(d, kObCentredCrosshair));
    Click(Control(d, kObOk));
  });
  const Pixels before = Overlay();
  ASSERT_GT(Drawn(before), 0);
  // A later opening shows the builder overlay on the work image.
  std::uint32_t shown = 0;
  EXPECT_EQ(Run([&](Window* d) {
              // Read before anything is clicked, so the red pixel on the crosshair's vertical line
              // comes from the overlay kept since the first opening.
              shown = plat::test::PixelAt(d, Mx(320), My(100));
              Click(Control(d, kObClear));
              // Clear empties the builder overlay itself while the dialog is still open. Cancel
              // therefore has to bring the old pixels back, which the comparison after this run
              // checks.
              EXPECT_EQ(Drawn(Overlay()), 0);
              Click(Control(d, kObCancel));
            }),
            0);
  EXPECT_EQ(shown, kRed);
  EXPECT_EQ(Differences(Overlay(), before), 0);
  EXPECT_EQ(Run([&](Window* d) {
              Click(Control(d, kObClear));
              Click(Control(d, kObOk));
            }),
            1);
  EXPECT_EQ(Drawn(Overlay()), 0);

  // Exit discards the drawing like Cancel, ends as OK and sets kind 0.
  LiveImageOverlay_SetKind(kOverlayBuilder);
  EXPECT_EQ(Run([&](Window* d) {
              Click(Control(d, kObCentredCrosshair));
              Menu(d, {0, 2});
            }),
            1);
  // The overlay was emptied by the run before, and the crosshair drawn in this one is dropped, so
  // it is still empty.
  EXPECT_EQ(Drawn(Overlay()), 0);
  EXPECT_EQ(LiveImageOverlay_GetKind(), kOverlayNone);

  // Another image size makes a new builder overlay.
  App_ReplaceCurrentImage(Filled(320, 240, RgbColor{1, 2, 3}));
  Run([](Window* d) { Click(Control(d, kObOk)); });
  int status = 0;
  EXPECT_EQ(NXR_GetImageWidth(OverlayBuilder_GetOverlay(), &status), 320);
  // This is the fifth run of the test. A count of 1 shows that the openings are counted anew with
  // the new overlay.
  EXPECT_EQ(OverlayBuilder_State().openings, 1);
}

// The parameter dialogs: which messages, which stay open, what is armed.
TEST_F(OverlayBuilderTest, ParameterDialogsCheckWhatIsTyped) {
  // 1 inch is 0.4 pixel: a grid that draws nothing.
  Calibration_SetCoefficients({static_cast<float>(1.0 / (Units_GetLinearFactor(kUnitInch) * 0.4)),
                               static_cast<float>(1.0 / (Units_GetLinearFactor(kUnitInch) * 0.4))});
  std::string label, shown;
  int stayed = 0;
  // OK on an empty field raises a message and leaves the dialog open, so the same script can go
  // on, type a value and click OK again.
  plat::test::OnDialog("Enter Grid Spacing", [&](Window* g) {
    label = plat::test::Text(Control(g, 585));
    shown = plat::test::Text(Control(g, 586));
    plat::test::Type(Control(g, 586), "");
    Click(Control(g, plat::kIdOk));
    stayed = plat::test::IsVisible(g) ? 1 : 0;
    plat::test::Type(Control(g, 586), "1");
    Click(Control(g, plat::kIdOk));
  });
  // The first answer gives a diameter of 0, which is refused with a message that speaks of
  // negative values. The second is cancelled and raises no box, which leaves two boxes in all with
  // the one from the grid.
  Answer("Calibrated circle", {{578, "0"}});
  Answer("Calibrated circle", {{578, ""}, {580, "0"}}, plat::kIdCancel);
  Run([&](Window* d) {
    Click(Control(d, kObGrid));
    EXPECT_EQ(OverlayBuilder_State().element, kBuildGrid);
    EXPECT_EQ(OverlayBuilder_State().armed, 1);
    // One inch is 0.4 pixel here, which becomes a spacing of 0. The grid is accepted and armed,
    // but the click that follows draws nothing.
    EXPECT_EQ(OverlayBuilder_State().gridXPixels, 0);
    Press(d, 320, 240);
    Click(Control(d, kObCalibratedCircle));
    EXPECT_EQ(OverlayBuilder_State().armed, 0);
    Click(Control(d, kObCalibratedCircle));
    Click(Control(d, kObOk));
  });
  EXPECT_EQ(label, "X(inch):");
  EXPECT_EQ(shown, "1.0");
  EXPECT_EQ(stayed, 1) << "an empty field keeps the grid dialog open";
  EXPECT_EQ(Drawn(Overlay()), 0);
  const std::vector<Box> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u) << BoxTexts();
  EXPECT_EQ(boxes[0].text, "Please enter a valid value.");
  EXPECT_EQ(boxes[0].caption, "ERROR!");
  EXPECT_EQ(boxes[1].text, "The diameter must not have a negative value. Please enter a valid value.");
}

TEST_F(OverlayBuilderTest, RingsAngleAndTextDialogsTakeOrRefuseTheirValues) {
  Answer("Bull's eye", {{574, "3"}});
  Answer("Bull's eye", {{574, "0"}});
  Answer("Enter Grid Spacing", {{586, "-1"}});
  Answer("Calibrated angle", {{570, "400"}});
  Answer("Add overlay text", {{592, "AB"}});
  Answer("Add overlay text", {}, plat::kIdCancel);
  int armedAfterText = -1, armedAfterCancel = -1;
  Run([&](Window* d) {
    // Two rounds, one for each of the two answers registered above: 3 is taken, then 0 is refused
    // and the 3 stays.
    for (int i = 0; i < 2; ++i) {
      plat::test::Answer("popupmenu", kObRingsItem);
      Click(Control(d, kObBullseyeMore));
      plat::test::Pump();
    }
    Click(Control(d, kObGrid));
    EXPECT_EQ(OverlayBuilder_State().armed, 0);
    // The modes outlive the openings: centred, whatever an earlier test chose.
    plat::test::Answer("popupmenu", kObAngleCentred);
    Click(Control(d, kObAngleMore));
    plat::test::Pump();
    Click(Control(d, kObCalibratedAngle));
    EXPECT_EQ(Drawn(Layer()), 0) << "an angle outside 0-360 draws nothing";
    // The refused angle is stored all the same; the message keeps it from being drawn, not from
    // being remembered.
    EXPECT_EQ(OverlayBuilder_State().angle, 400.0f);
    Click(Control(d, kObText));
    armedAfterText = OverlayBuilder_State().armed;
    Press(d, 100, 300);
    Click(Control(d, kObText));
    armedAfterCancel = OverlayBuilder_State().armed;
    Click(Control(d, kObOk));
  });
  EXPECT_EQ(LiveImageOverlay_GetSettings().rings, 3) << "0 is refused";
  EXPECT_EQ(armedAfterText, 1);
  EXPECT_EQ(armedAfterCancel, 0);
  // Cancelling the second text dialog leaves the text of the first in place.
  EXPECT_EQ(OverlayBuilder_State().text, "AB");
  // The text's top-left corner is the click: red pixels just right of it,
  // none left of it.
  const Pixels p = Overlay();
  int right = 0, left = 0;
  // Rows are counted from the bottom, so a text that hangs from row 300 lies in the rows below
  // that number. The columns are split at 100, the x of the click.
  for (size_t y = 270; y <= 300; ++y)
    for (size_t x = 80; x < 140; ++x) {
      const size_t i = (y * W + x) * 3;
      (x < 100 ? left : right) += p[i] == 255 && p[i + 1] == 0 && p[i + 2] == 0;
    }
  EXPECT_GT(right, 10);
  EXPECT_EQ(left, 0);
  std::vector<std::string> texts;
  for (const Box& b : Boxes()) texts.push_back(b.text);
  const std::vector<std::string> expected = {
      "The number of rings must be greater than 0.",
      "Grid spacing values must be greater than 0. Please enter valid values.", "Please enter valid angle."};
  // The messages have to come in the order of the clicks: rings, grid, angle. The text dialogs add
  // none.
  EXPECT_EQ(texts, expected) << BoxTexts();

  // The text size follows the display: third and fifth keep the last one.
  DrawingFont font{};
  // The same font goes through all six calls. Mode 4 leaves the initial 0, 1 sets 40, 2 keeps it,
  // 0 sets 20, 3 sets 80 and the last 4 keeps that. The width is half the height throughout.
  const int modes[] = {4, 1, 2, 0, 3, 4};
  const int heights[] = {0, 40, 40, 20, 80, 80};
  for (int i = 0; i < 6; ++i) {
    OverlayBuilder_SetTextSize(font, modes[i]);
    EXPECT_EQ(font.font.height, heights[i]) << modes[i];
    EXPECT_EQ(font.font.width * 2, heights[i]) << modes[i];
  }
}

// A large image: the bars carry their own ids and a click maps through the
// scroll offsets.
TEST_F(OverlayBuilderTest, ScrolledPreviewMapsClicksThroughTheOffsets) {
  App_ReplaceCurrentImage(Filled(2048, 1536, RgbColor{128, 128, 128}));
  Run([](Window* d) {
    EXPECT_NE(Control(d, kObHorizontalBar), nullptr);
    EXPECT_NE(Control(d, kObVerticalBar), nullptr);
    // Both bars go to their ends first, which gives the largest offsets, 1400 across and 1050
    // down.
    plat::SendMessage(d, plat::kWmHScroll, plat::kSbBottom, 0);
    plat::SendMessage(d, plat::kWmVScroll, plat::kSbBottom, 0);
    Click(Control(d, kObVerticalLine));
    // Client (20, 30) is (10, 20) within the preview, since the preview starts at (10, 10). With
    // the offsets it is column 1410 and row 1070 from the top, which is row 1535 - 1070 = 465 from
    // the bottom.
    MouseAt(d, plat::kWmLButtonDown, 20, 30);  // offsets (1400, 1050)
    Click(Control(d, kObHorizontalLine));
    MouseAt(d, plat::kWmLButtonDown, 20, 30);
    Click(Control(d, kObOk));
  });
  int status = 0;
  // Expected makes 640 x 480 images, so the comparison image for this size is built by hand with
  // the same matte and pen.
  ImageBuffer* expected = Filled(2048, 1536, kBuilderMatte);
  const LineParameters pen{1, 0, RgbColor{255, 0, 0}};
  NXR_DrawingSetLineParameters(expected, &pen);
  NXR_DrawLine(expected, {1410, 0}, {1410, 1536});
  NXR_DrawLine(expected, {0, 1535 - 1070}, {2048, 1535 - 1070});
  EXPECT_EQ(NXR_GetImageWidth(OverlayBuilder_GetOverlay(), &status), 2048);
  EXPECT_EQ(Differences(Read(OverlayBuilder_GetOverlay()), Read(expected)), 0);
  NXR_DestroyImageBuffer(expected);
}

TEST_F(OverlayBuilderTest, LengthsBecomePixelsWithinTheImagesReach) {
  struct Case {
    double length, factor, scale;
    float pixels;
  };
  // The result is length / (factor * scale), held within four times the image's reach. For the
  // first case that is 1 / (1000 * 1e-6) = 1000. In the fourth, 1 / 1e-9 would be 1e9 and is cut
  // to 4 * 640 = 2560; the sign survives the cut, as the fifth shows. A length that is not a
  // number gives 0.
  const Case cases[] = {
      {1, 1000, 1e-6, 1000.0f},   // one mm at a micrometre per pixel
      {1, 1000, 0, 0.0f},         // no scale: nothing, not inf
      {1, 1000, 1e-14, 0.0f},     // below 1e-10 together: nothing
      {1, 1000, 1e-12, 2560.0f},  // a tiny scale stays within 4 x 640
      {-1e30, 1, 1e-3, -2560.0f},
      {std::nan(""), 1, 1e-3, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(OverlayBuilder_LengthToPixels(c.length, c.factor, c.scale, 640), c.pixels) << c.length << " " << c.scale;
  // A grid of spacing 0 draws nothing at all; spacing 100 covers the image.
  ImageBuffer* image = Filled(W, H, kBuilderMatte);
  // A spacing of 0 in one direction suppresses the lines of both, although the other spacing is a
  // usable 100.
  OverlayBuilder_DrawGrid(image, 320, 240, 0, 100);
  EXPECT_EQ(Drawn(Read(image)), 0);
  NXR_DestroyImageBuffer(image);
  // The centre 320.7 is cut to 320, and the lines go out from it in steps of 100 as far as the
  // edges: 20 to 620 across and 40 to 440 up.
  EXPECT_EQ(Differences(Expected([](ImageBuffer* i) { OverlayBuilder_DrawGrid(i, 320.7f, 240, 100, 100); }),
                        Expected([](ImageBuffer* i) {
                          for (float x : {20.f, 120.f, 220.f, 320.f, 420.f, 520.f, 620.f}) NXR_DrawLine(i, {x, 480}, {x, 0});
                          for (float y : {40.f, 140.f, 240.f, 340.f, 440.f}) NXR_DrawLine(i, {0, y}, {640, y});
                        })),
            0);
}

TEST_F(OverlayBuilderTest, SaveAsWritesAnOvlBitmapAndOpenChecksIt) {
  Run([&](Window* d) {
    Click(Control(d, kObCentredCrosshair));
    // ".OVL" is added to a name that does not end in it. "abc" becomes "abc.OVL" and "abc.bmp"
    // becomes "abc.bmp.OVL"; the wrong extension is kept, not replaced.
    Choose("save", "abc");
    Menu(d, {0, 1});
    Choose("save", "abc.bmp");
    Menu(d, {0, 1});
    // The folder does not exist, so the write fails and raises the message that is checked below.
    Choose("save", (root / "missing" / "x.OVL").string());
    Menu(d, {0, 1});
    EXPECT_NE(OverlayBuilder_State().work, nullptr) << "a failed save keeps the builder open";
    Click(Control(d, kObCancel));
  });
  const fs::path saved = root / "LiveImageOverlays" / "abc.OVL";
  ASSERT_TRUE(fs::exists(saved)) << App_Folders().liveOverlays;
  EXPECT_TRUE(fs::exists(root / "LiveImageOverlays" / "abc.bmp.OVL"));
  ASSERT_FALSE(Boxes().empty());
  EXPECT_EQ(Boxes().back().text, "Cannot write to file " + (root / "missing" / "x.OVL").string());
  int status = 0;
  // An ".OVL" file is an ordinary Windows bitmap and can be read back with the library's own
  // reader.
  ImageBuffer* read = NXR_ReadWindowsBitmapFile(saved.c_str(), &status);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Differences(Read(read), Expected([](ImageBuffer* i) { OverlayBuilder_DrawCentredCrosshair(i); })), 0);
  NXR_DestroyImageBuffer(read);
  std::vector<plat::ScriptedRequest> saves;
  for (const auto& r : plat::test::Requests())
    if (r.kind == "save") saves.push_back(r);
  ASSERT_EQ(saves.size(), 3u);
  EXPECT_EQ(saves[0].fields.at("filter"), "OVL files (*.OVL)|*.ovl|All files (*.*)|*.*|");
  EXPECT_EQ(saves[0].fields.at("initialDir"), (root / "LiveImageOverlays").string());

  // Opening: the saved file, then a wrong size, a wrong extension, a 1 x 1
  // bitmap and an empty file; none of the failures changes the drawing.
  ImageBuffer* small = Filled(320, 240, RgbColor{0, 0, 255});
  const std::string smallPath = (root / "small.OVL").string();
  ASSERT_EQ(NXR_WriteWindowsBitmapFile(small, smallPath.c_str()), 0);
  NXR_DestroyImageBuffer(small);
  // A whole 1 x 1 24-bit bitmap: headers and one padded pixel.
  const char kTiny[] = "BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0\x01\0\x18\0"
                       "\0\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\xff\0\0\0";
  // The array has zeros in it, so the string is built from a pointer and a length. The 1 taken off
  // is the terminating zero that the compiler adds to the literal.
  const std::string tiny = Write("tiny.OVL", std::string(kTiny, sizeof kTiny - 1));
  const std::string empty = Write("empty.OVL", "");
  const std::string other = Write("other.bmp", "BM");
  // Restarting the responder drops the box of the failed save; the count of four messages below
  // depends on that. Ten answers are queued, more than the four boxes need.
  plat::test::DisableResponder();
  plat::test::EnableResponder(3000, [](const std::string& m) { ADD_FAILURE() << m; });
  for (int i = 0; i < 10; ++i) plat::test::Answer("messagebox", plat::kIdOk);
  Run([&](Window* d) {
    Choose("open", saved.string());
    Menu(d, {0, 0});
    const Pixels opened = Layer();
    EXPECT_EQ(Differences(opened, Expected([](ImageBuffer* i) { OverlayBuilder_DrawCentredCrosshair(i); })), 0);
    // The order matters, since the messages are checked by position below. After each failure the
    // layer must still equal the crosshair opened first.
    for (const std::string& path : {smallPath, other, tiny, empty}) {
      Choose("open", path);
      Menu(d, {0, 0});
      EXPECT_EQ(Differences(Layer(), opened), 0) << path;
    }
    Click(Control(d, kObOk));
  });
  std::vector<std::string> texts;
  for (const Box& b : Boxes()) texts.push_back(b.text);
  ASSERT_EQ(texts.size(), 4u) << BoxTexts();
  EXPECT_EQ(texts[0], "The size of the overlay does not match the image size.");
  EXPECT_EQ(texts[1], "The file has an invalid extension.");
  // Either message is accepted for the 1 x 1 bitmap: it may fail in the reader, or be read and
  // then fail the size check.
  EXPECT_TRUE(texts[2] == "Error reading overlay file." || texts[2] == texts[0]) << "1 x 1: " << texts[2];
  EXPECT_EQ(texts[3], "Error reading overlay file.");
}

TEST_F(OverlayBuilderTest, TheSheetsButtonSelectsTheBuilderKindOnOk) {
  for (int closing : {kObCancel, kObOk}) {
    LiveImageOverlay_SetKind(kOverlayCrosshair);
    // Two dialogs are nested here. The button on the sheet opens the builder, whose own script has
    // to be registered as well before the sheet is opened.
    plat::test::OnDialog("Live Image Overlay", [](Window* sheet) {
      // The button belongs to the page, not to the sheet around it, so the current page's window
      // is asked for first. OK belongs to the sheet.
      Window* page = reinterpret_cast<Window*>(plat::SendMessage(sheet, plat::kPsmGetCurrentPageHwnd, 0, 0));
      Click(Control(page, kLoBuilderButton));
      Click(Control(sheet, plat::kIdOk));
    });
    plat::test::OnDialog(kCaption, [closing](Window* d) { Click(Control(d, closing)); });
    LiveImageOverlay_OpenSheet(nullptr, nullptr);
    // The sheet is closed with OK in both rounds, so the difference comes from the builder: its OK
    // selects the builder kind and its Cancel leaves the crosshair.
    EXPECT_EQ(LiveImageOverlay_GetKind(), closing == kObOk ? kOverlayBuilder : kOverlayCrosshair);
  }
}

}  // namespace
}  // namespace app::cadtest
