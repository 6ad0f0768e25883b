// The live image overlay: each kind's pixels on a still image, the overlay
// image's rotation, transparency and key colour, reading its file, the
// questions other subsystems ask, and the hooks it registers below it.
#include <cmath>

#include "acquisition/acquisition.h"
#include "cad/dxf_overlay.h"
#include "cad/live_image_overlay.h"
#include "cad_fixture.h"
#include "correction/distortion_calibration.h"
#include "imagecmds/imagecmds.h"
#include "motion/control_window_hooks.h"
#include "nxr/drawing.h"
#include "nxr/files.h"
#include "nxr/image.h"
#include "nxr/overlay.h"
#include "nxr/pixels.h"
#include "nxr/transforms.h"

namespace app::cadtest {
namespace {

// The channels default to 0, so Rgb{} stands for black in the checks below.
struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
// Lets a failed comparison print the channel values instead of raw bytes.
std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }
constexpr Rgb kRed{255, 0, 0}, kWhite{255, 255, 255}, kBlack{0, 0, 0}, kMagenta{255, 0, 255};

// Packed R, G, B rows, the bottom row first: (x, y) with y up.
struct Pixels {
  int w = 0, h = 0;
  std::vector<unsigned char> data;
  // Takes a copy of the pixels, so a Pixels made before a drawing call still holds the old picture
  // afterwards. Three bytes a pixel with no padding between rows is the layout that At relies on.
  explicit Pixels(ImageBuffer* image) {
    w = NXR_GetImageWidth(image, nullptr), h = NXR_GetImageHeight(image, nullptr);
    data.resize(3 * static_cast<size_t>(w) * h);
    EXPECT_EQ(NXR_GetImageData(image, data.data(), w, h), 0);
  }
  // The caller keeps x and y inside the image. In a picture 64 wide, (31, 10) starts at byte 3 *
  // (10 * 64 + 31) = 2013.
  Rgb At(int x, int y) const {
    const unsigned char* p = &data[3 * (static_cast<size_t>(y) * w + x)];
    return {p[0], p[1], p[2]};
  }
  int Count(Rgb c) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(x, y) == c;
    return n;
  }
  bool operator==(const Pixels& o) const { return w == o.w && h == o.h && data == o.data; }
};

// The caller owns the result: the tests either pass it to Keep or hand it to
// App_ReplaceCurrentImage, not both.
ImageBuffer* Grey(int w, int h, unsigned char v) {
  int status = 0;
  ImageBuffer* image = NXR_CreateImageBuffer(w, h, &status);
  EXPECT_EQ(status, 0);
  NXR_SetImageColor(image, RgbColor{v, v, v});
  return image;
}

// The overlay's settings, its loaded picture, the placement offsets and the live video flag are
// shared by the whole program, so SetUp clears them before each test. Images a test makes for
// itself are collected in a list and destroyed in TearDown.
class LiveOverlay : public CadTest {
 protected:
  void SetUp() override {
    CadTest::SetUp();
    LiveImageOverlay_FreeImages();
    LiveImageOverlay_SetSettings(LiveImageOverlaySettings{});
    LiveImageOverlay_SetImageSettings(OverlayImageSettings{});
    LiveImageOverlay_SetCadDrawingShown(0);
    App_SetFovZeroOffsets(0, 0);
    Session_SetLiveVideoOn(false);
  }
  void TearDown() override {
    LiveImageOverlay_FreeImages();
    Session_SetLiveVideoOn(false);
    for (ImageBuffer* image : images) NXR_DestroyImageBuffer(image);
    CadTest::TearDown();
  }
  // Returns its argument so that it can wrap the call that creates the image. A kept image must
  // not be destroyed anywhere else, as TearDown does that.
  ImageBuffer* Keep(ImageBuffer* image) {
    images.push_back(image);
    return image;
  }
  // A still image drawn with "Add overlay when freezing image" on.
  void Use(int kind, int rings = 5) {
    // Starts from the current settings rather than from fresh ones, so that fields a test has set
    // before, such as the path, stay.
    LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
    s.kind = kind, s.rings = rings, s.addWhenFreezing = 1;
    LiveImageOverlay_SetSettings(s);
  }
  // A 40 x 20 overlay picture: the left half white, the right half black,
  // a red pixel at its bottom-left corner; written as a BMP.
  std::string OverlayFile(const char* name = "overlay.bmp") {
    ImageBuffer* picture = Keep(Grey(40, 20, 0));
    std::vector<unsigned char> rgb(40 * 20 * 3, 0);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        for (int c = 0; c < 3; ++c) rgb[3 * (static_cast<size_t>(y) * 40 + x) + c] = 255;
    // Row 0 is the bottom one, so the first three bytes are the bottom-left pixel. It was white,
    // and clearing green and blue leaves red. This one marked corner shows up a flipped or
    // mirrored picture.
    rgb[1] = rgb[2] = 0;  // bottom-left red
    EXPECT_EQ(NXR_SetImageData(picture, rgb.data(), 40, 20), 0);
    const std::string path = (root / name).string();
    EXPECT_EQ(NXR_WriteWindowsBitmapFile(picture, path.c_str()), 0);
    return path;
  }
  void LoadOverlayImage(const std::string& path) {
    // The kind has to be set first: reading returns 0 and loads nothing while another kind is
    // chosen.
    LiveImageOverlay_SetKind(kOverlayImage);
    ASSERT_EQ(LiveImageOverlay_ReadImageFile(nullptr, path), 1);
  }
  // Changes the angle only; the translation and the rest of the placement are read back and kept.
  static void Rotate(float degrees) {
    CadOverlayPlacement p = DXFOverlay_GetPlacement();
    p.rotation = degrees;
    DXFOverlay_SetPlacement(p);
  }
  // What kind 23 should give: the picture rotated by `angle`, its centre
  // kept, laid down keyed on magenta.
  Pixels Expected(ImageBuffer* base, const std::string& path, float angle, const OverlayImageSettings& v) {
    int status = 0;
    ImageBuffer* loaded = Keep(NXR_ReadWindowsBitmapFile(path.c_str(), &status));
    // Turning enlarges the picture, and the new corners are filled with magenta, the same colour
    // the overlay call below treats as transparent.
    ImageBuffer* turned = Keep(NXR_ArbitraryImageRotation(loaded, angle, v.interpolation, RgbColor{255, 0, 255}, &status));
    EXPECT_EQ(status, 0);
    // Works on a copy, so the caller can use the same base for several cases.
    ImageBuffer* out = Keep(Grey(NXR_GetImageWidth(base, nullptr), NXR_GetImageHeight(base, nullptr), 0));
    NXR_CopyImage(out, base);
    // Half of the growth is taken off the offset on each axis to keep the centre in place: a
    // turned picture 60 wide gives (40 - 60) * 0.5 = -10. The 40 and 20 are the size OverlayFile
    // writes, and v.scaling is not applied, so this serves unscaled pictures only.
    const float cx = (40 - NXR_GetImageWidth(turned, nullptr)) * 0.5f, cy = (20 - NXR_GetImageHeight(turned, nullptr)) * 0.5f;
    // The sum is cut to an integer, not rounded: an offset of 30 and a shift of -10.5 give 19.
    EXPECT_EQ(NXR_ImageOverlayKeyed(out, turned, v.type, RgbColor{255, 0, 255},
                                    {static_cast<int>(v.offsetX + cx), static_cast<int>(v.offsetY + cy)}, v.transparency),
              0);
    return Pixels(out);
  }
  std::vector<ImageBuffer*> images;
};

// The image gets a wide blue pen of its own first. The overlay must neither draw with it nor leave
// its own thin red one behind.
TEST_F(LiveOverlay, BullseyeRingsStepAcrossTheNearerHalfAndKeepTheImagesPen) {
  ImageBuffer* image = Keep(Grey(640, 480, 0));
  const LineParameters before{3, 0, RgbColor{0, 0, 255}};
  NXR_DrawingSetLineParameters(image, &before);
  Use(kOverlayBullseye, 5);
  LiveImageOverlay_DrawOverlays(image);

  // The same figure drawn by hand: radii 47.9 ... 239.5 about (319.5, 239.5).
  ImageBuffer* expected = Keep(Grey(640, 480, 0));
  const LineParameters pen{1, 0, RgbColor{255, 0, 0}};
  NXR_DrawingSetLineParameters(expected, &pen);
  NXR_DrawTranslatedAndRotatedFullScreenCrossHair(expected, {0, 0}, 0);
  // The centre is half of 639 and half of 479. The outer radius is the smaller of these, 239.5,
  // and five rings divide it into steps of 239.5 / 5 = 47.9.
  for (float radius : {47.9f, 95.8f, 143.7f, 191.6f, 239.5f}) NXR_DrawCircle(expected, {319.5f, 239.5f}, radius);
  EXPECT_TRUE(Pixels(image) == Pixels(expected));
  {
    // The outer ring touches the top and bottom rows, away from the cross.
    const Pixels px(image);
    int touching = 0;
    // Column 319 holds the vertical line of the cross, which reaches both rows in any case, so it
    // is left out and only ring pixels are counted.
    for (int x = 300; x < 340; ++x) touching += (x != 319 && px.At(x, 0) == kRed) + (x != 319 && px.At(x, 479) == kRed);
    EXPECT_GT(touching, 2);
  }

  int status = 0;
  const LineParameters after = NXR_DrawingGetLineParameters(image, &status);
  EXPECT_EQ(after.width, 3);
  EXPECT_EQ(after.color.B, 255) << "the image's own pen is set back";

  // No rings: the crosshair alone.
  ImageBuffer* none = Keep(Grey(640, 480, 0));
  Use(kOverlayBullseye, 0);
  LiveImageOverlay_DrawOverlays(none);
  ImageBuffer* cross = Keep(Grey(640, 480, 0));
  NXR_DrawingSetLineParameters(cross, &pen);
  NXR_DrawTranslatedAndRotatedFullScreenCrossHair(cross, {0, 0}, 0);
  EXPECT_TRUE(Pixels(none) == Pixels(cross));
}

// The library counts the centre's row in device rows from the top, (H - 1)
// div 2 - dy: 239 + 2 = 241, which is row 238 counted from the bottom.
TEST_F(LiveOverlay, CrosshairFollowsTheTranslationAtTheCurrentScaleAndTheFovOffsets) {
  Units_SetUnits(kUnitMillimeter, kAngleDegrees);
  // The translation is in metres, so 0.001 at 1e-5 per pixel is 100 pixels. With the centre column
  // (640 - 1) div 2 = 319 and the offset of 3, the vertical line lands in column 319 + 100 + 3 =
  // 422.
  Units_SetStretchingCoefficients(nullptr, 1e-5f, 1e-5f);  // 10 um per pixel
  App_SetFovZeroOffsets(3, -2);
  CadOverlayPlacement p;
  p.translationX = 0.001f;  // 1 mm
  DXFOverlay_SetPlacement(p);
  ImageBuffer* image = Keep(Grey(640, 480, 0));
  Use(kOverlayCrosshair);
  LiveImageOverlay_DrawOverlays(image);
  const Pixels px(image);
  // These rows stay clear of the horizontal line in row 238, where column 421 would be red as
  // well.
  for (int y : {0, 100, 300, 479}) {
    EXPECT_EQ(px.At(422, y), kRed) << y;
    EXPECT_EQ(px.At(421, y), Rgb{}) << y;
  }
  // Likewise none of these columns is 422. The rows on both sides are checked too, so the line
  // must be exactly one pixel thick.
  for (int x : {0, 200, 600, 639}) {
    EXPECT_EQ(px.At(x, 479 - 241), kRed) << x;
    EXPECT_EQ(px.At(x, 479 - 240), Rgb{}) << x;
    EXPECT_EQ(px.At(x, 479 - 242), Rgb{}) << x;
  }
}

// One image serves all the cases, which works only because none of them may change it; a stray
// drawing would make the later checks fail too.
TEST_F(LiveOverlay, NothingIsDrawnForNoneForUnknownKindsOrWithoutTheFreezeFlag) {
  ImageBuffer* image = Keep(Grey(64, 48, 7));
  const Pixels before(image);
  // Apart from none, these numbers belong to no kind: small, just below the builder's 21, just
  // above the image's 23, and negative.
  for (int kind : {kOverlayNone, 3, 20, 24, -1}) {
    Use(kind);
    LiveImageOverlay_DrawOverlays(image);
    EXPECT_TRUE(Pixels(image) == before) << kind;
  }
  // A kind that would draw, so that the missing flag is the only reason for the image to stay the
  // same.
  Use(kOverlayCrosshair);
  LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
  s.addWhenFreezing = 0;
  LiveImageOverlay_SetSettings(s);
  LiveImageOverlay_DrawOverlays(image);
  EXPECT_TRUE(Pixels(image) == before) << "a still image gets the overlay only when asked";
  // With no builder overlay, kind 21 draws nothing either.
  Use(kOverlayBuilder);
  LiveImageOverlay_DrawOverlays(image);
  EXPECT_TRUE(Pixels(image) == before);
}

TEST_F(LiveOverlay, TheDisplayCopyGetsTheOverlayOnlyWhileLiveVideoRuns) {
  ImageBuffer* image = Keep(Grey(64, 48, 7));
  const Pixels before(image);
  LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
  s.kind = kOverlayCrosshair;  // the freeze flag is not the display's gate
  LiveImageOverlay_SetSettings(s);
  // Live video is still off here, so the copy must come back unchanged.
  LiveImageOverlay_DrawOnDisplay(image);
  EXPECT_TRUE(Pixels(image) == before);
  Session_SetLiveVideoOn(true);
  LiveImageOverlay_DrawOnDisplay(image);
  // The centre column of 64 is (64 - 1) div 2 = 31.
  EXPECT_EQ(Pixels(image).At(31, 10), kRed);
  // Must return quietly when there is no display image, even with live video on and a kind chosen.
  LiveImageOverlay_DrawOnDisplay(nullptr);
}

// The picture is compared with one turned directly by the library, so a wrong angle, centre or key
// colour shows up in some pixel.
TEST_F(LiveOverlay, OverlayImageTurnsByTheFoldedAngleAboutItsCentre) {
  const std::string path = OverlayFile();
  LoadOverlayImage(path);
  OverlayImageSettings v;
  v.type = 1, v.transparency = 0, v.offsetX = 30, v.offsetY = 25;
  LiveImageOverlay_SetImageSettings(v);
  ImageBuffer* base = Keep(Grey(100, 80, 100));
  Use(kOverlayImage);
  // At most one full turn is added or taken away: -30 becomes 330 and 400 becomes 40, but 720
  // becomes 360 and not 0.
  const struct {
    float placement, drawnAt;
  } cases[] = {{-30, 330}, {0, 0}, {720, 360}, {30, 30}, {400, 40}};
  for (const auto& c : cases) {
    Rotate(c.placement);
    // Each case needs a fresh image, since overlays drawn into the same one would pile up.
    ImageBuffer* image = Keep(Grey(100, 80, 100));
    LiveImageOverlay_DrawOverlays(image);
    EXPECT_TRUE(Pixels(image) == Expected(base, path, c.drawnAt, v)) << c.placement;
    EXPECT_FALSE(Pixels(image) == Pixels(base)) << c.placement << " drew nothing";
  }
}

TEST_F(LiveOverlay, TransparencyAndTheMagentaKey) {
  const std::string path = OverlayFile();
  LoadOverlayImage(path);
  Use(kOverlayImage);
  Rotate(30);  // magenta corners around the turned picture
  OverlayImageSettings v;
  v.type = 1, v.offsetX = 30, v.offsetY = 30;
  ImageBuffer* base = Keep(Grey(100, 100, 100));
  // 1 is the upper end of the range: the camera image alone remains, and a larger value acts the
  // same.
  for (float t : {1.0f, 1.5f}) {
    v.transparency = t;
    LiveImageOverlay_SetImageSettings(v);
    ImageBuffer* image = Keep(Grey(100, 100, 100));
    LiveImageOverlay_DrawOverlays(image);
    EXPECT_TRUE(Pixels(image) == Pixels(base)) << "transparency " << t << " keeps the camera image";
  }
  // 0 is the lower end: the picture covers the camera image fully. Both values are compared with
  // the same expected result, so -0.5 has to act exactly as 0 does.
  for (float t : {0.0f, -0.5f}) {
    v.transparency = t;
    LiveImageOverlay_SetImageSettings(v);
    ImageBuffer* image = Keep(Grey(100, 100, 100));
    LiveImageOverlay_DrawOverlays(image);
    const Pixels px(image);
    // The picture's white and black pixels (sharing channels with magenta)
    // come through; its magenta corners never do.
    EXPECT_GT(px.Count(kWhite), 200) << t;
    // Each half of the picture has 20 x 20 = 400 pixels, so 200 allows for pixels lost along the
    // turned edges.
    EXPECT_GT(px.Count(kBlack), 200) << t;
    EXPECT_EQ(px.Count(kMagenta), 0) << t;
    EXPECT_TRUE(px == Expected(base, path, 30, OverlayImageSettings{1, 0, 1, 30, 30, 0})) << t;
  }
  // Image difference: white over grey 100 gives 155.
  v.type = 0;
  LiveImageOverlay_SetImageSettings(v);
  // Without rotation the picture covers x 30..69 and y 30..49, so (35, 35) lies in its white half
  // and (55, 35) in its black one.
  Rotate(0);
  ImageBuffer* image = Keep(Grey(100, 100, 100));
  LiveImageOverlay_DrawOverlays(image);
  EXPECT_EQ(Pixels(image).At(35, 35), (Rgb{155, 155, 155}));
  EXPECT_EQ(Pixels(image).At(55, 35), (Rgb{100, 100, 100})) << "black changes nothing";
}

TEST_F(LiveOverlay, ResetCentresTheImageAndScalingKeepsItsCentre) {
  const std::string path = OverlayFile();
  LoadOverlayImage(path);
  // Resetting centres on the current image, so that has to be set first: (100 - 40) / 2 = 30 and
  // (80 - 20) / 2 = 30. It is not passed to Keep, because it is handed over as the current image.
  ImageBuffer* current = Grey(100, 80, 0);
  App_ReplaceCurrentImage(current);
  LiveImageOverlay_ResetImagePlacement();
  OverlayImageSettings v = LiveImageOverlay_GetImageSettings();
  EXPECT_EQ(v.offsetX, 30);
  EXPECT_EQ(v.offsetY, 30);
  EXPECT_EQ(v.transparency, 0.5f);
  EXPECT_EQ(v.scaling, 1.0f);
  // Half size takes 20 off the width and 10 off the height. Half of each goes to the near side, so
  // the corner moves from (30, 30) to (40, 35) while the stored offsets stay at 30.
  v.type = 1, v.transparency = 0, v.scaling = 0.5f;
  LiveImageOverlay_SetImageSettings(v);
  Use(kOverlayImage);
  ImageBuffer* image = Keep(Grey(100, 80, 100));
  LiveImageOverlay_DrawOverlays(image);
  // 20 x 10 now, centred where the 40 x 20 picture was: x 40..59, y 35..44.
  const Pixels px(image);
  EXPECT_EQ(px.At(40, 35), kRed);
  EXPECT_EQ(px.At(45, 40), kWhite);
  EXPECT_EQ(px.At(55, 40), kBlack);
  // The columns just outside on the left and right, 39 and 60, must still be the grey of the
  // camera image.
  EXPECT_EQ(px.At(39, 40), (Rgb{100, 100, 100}));
  EXPECT_EQ(px.At(60, 40), (Rgb{100, 100, 100}));
  App_ReplaceCurrentImage(nullptr);
}

TEST_F(LiveOverlay, ReadingTheOverlayImageFile) {
  const std::string bmp = OverlayFile();
  // Another kind reads nothing: a later switch to 23 finds no picture.
  LiveImageOverlay_SetKind(kOverlayCrosshair);
  EXPECT_EQ(LiveImageOverlay_ReadImageFile(nullptr, bmp), 0);
  Use(kOverlayImage);
  ImageBuffer* image = Keep(Grey(100, 80, 100));
  LiveImageOverlay_DrawOverlays(image);
  // All 8000 pixels are still grey, so nothing was loaded and nothing drawn. The refusal was
  // silent too, as the next check shows.
  EXPECT_EQ(Pixels(image).Count(Rgb{100, 100, 100}), 100 * 80);
  EXPECT_TRUE(plat::test::Requests().empty());

  const std::string png = (root / "picture.png").string(), bad = (root / "broken.bmp").string();
  std::ofstream(png) << "not read";
  // Begins with the two letters of a bitmap file and has the right extension, so the failure comes
  // from reading the contents. The .png file also exists, but is turned down for its extension.
  std::ofstream(bad) << "BMnot a bitmap";
  const std::string missing = (root / "gone.bmp").string();
  // The order matters: the drawing check after the loop sees only what the last failure left
  // behind, and that must be a file that was found but could not be read.
  const struct {
    std::string path, text;
  } failures[] = {
      {missing, "Error opening the Overlay Image file specified in the Live Image Overlay menu: \"" + missing +
                    "\".\nThe file is invalid or cannot be found."},
      {png, "\".png\" : Unknown graphics file format extension"},
      {bad, "Invalid BMP format"},
  };
  for (const auto& f : failures) {
    // Loads a good picture before each case, so every failure starts with something to lose.
    LoadOverlayImage(bmp);
    // Requests add up over the test, so the count is taken just before the read; exactly one more
    // means one message for each failure.
    const size_t asked = plat::test::Requests().size();
    EXPECT_EQ(LiveImageOverlay_ReadImageFile(nullptr, f.path), 0) << f.path;
    ASSERT_EQ(plat::test::Requests().size(), asked + 1) << f.path;
    EXPECT_EQ(plat::test::Requests().back().text, f.text);
    EXPECT_EQ(plat::test::Requests().back().caption, "ERROR!");
  }
  // A failed read leaves no picture (a missing file keeps the old one).
  ImageBuffer* after = Keep(Grey(100, 80, 100));
  LiveImageOverlay_DrawOverlays(after);
  EXPECT_EQ(Pixels(after).Count(Rgb{100, 100, 100}), 100 * 80);

  // Reloading reads the stored path for kind 23 only.
  LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
  // LoadOverlayImage passes its path straight to the reader, whereas reloading takes it from the
  // settings, so it is stored here first.
  s.imagePath = bmp;
  LiveImageOverlay_SetSettings(s);
  EXPECT_EQ(LiveImageOverlay_ReloadImageFile(nullptr), 1);
  EXPECT_EQ(App_Folders().images, root.string()) << "Browse starts where the picture was read";
  LiveImageOverlay_SetKind(kOverlayNone);
  // With nothing to read the reload still reports success, unlike ReadImageFile, which returns 0
  // for another kind.
  EXPECT_EQ(LiveImageOverlay_ReloadImageFile(nullptr), 1);
}

TEST_F(LiveOverlay, IsActiveWhenTheOverlayMayMoveAndHasSomethingToMove) {
  // A CAD overlay counts only while its drawing is shown, and an image only with a path. The
  // path's text is enough, as no a.bmp is written here. The last row has both but an unknown kind,
  // and stays inactive.
  const struct {
    int kind;
    const char* path;
    int cadShown, active;
  } cases[] = {{kOverlayNone, "", 0, 0},        {kOverlayCrosshair, "", 0, 1},   {kOverlayBullseye, "", 0, 1},
               {kOverlayBuilder, "", 0, 0},     {kOverlayCad, "", 0, 0},         {kOverlayCad, "", 1, 1},
               {kOverlayImage, "", 0, 0},       {kOverlayImage, "a.bmp", 0, 1}, {5, "a.bmp", 1, 0}};
  for (const auto& c : cases) {
    LiveImageOverlaySettings s;
    s.kind = c.kind, s.imagePath = c.path;
    LiveImageOverlay_SetSettings(s);
    LiveImageOverlay_SetCadDrawingShown(c.cadShown);
    EXPECT_EQ(LiveImageOverlay_IsActive(), c.active) << c.kind << " " << c.path;
    // Moving is on in default settings, as the active rows above need, and switching it off
    // overrides every kind.
    s.moveEnabled = 0;
    LiveImageOverlay_SetSettings(s);
    EXPECT_EQ(LiveImageOverlay_IsActive(), 0) << c.kind << " with moving off";
  }
}

TEST_F(LiveOverlay, DefaultsAndTheSharedPen) {
  LiveImageOverlaySettings s;
  // Values that differ from the defaults, so that InitDefaults has something to undo.
  s.lineWidth = 7, s.lineStyle = 2, s.lineColor = {1, 2, 3}, s.addWhenFreezing = 1, s.cadColors = 1, s.kind = 2;
  LiveImageOverlay_SetSettings(s);
  // One store with the CAD overlay's default pen and follow flag.
  EXPECT_EQ(DXFOverlay_GetOverlaySettings().defaultLineStyle, 2);
  EXPECT_EQ(DXFOverlay_GetOverlaySettings().defaultColor.b, 3);
  LiveImageOverlay_InitDefaults();
  const LiveImageOverlaySettings d = LiveImageOverlay_GetSettings();
  EXPECT_EQ(d.lineWidth, 1);
  EXPECT_EQ(d.lineStyle, 0);
  EXPECT_EQ(d.lineColor.r, 255);
  EXPECT_EQ(d.lineColor.g, 0);
  EXPECT_EQ(d.addWhenFreezing, 0);
  EXPECT_EQ(d.cadColors, 0);
  EXPECT_EQ(d.kind, 2) << "the kind keeps its value";
  // The mapping settings are expected at their defaults as well, although this test does not
  // change them beforehand.
  EXPECT_EQ(DXFOverlay_GetMappingSettings().factorDecimals, 3);
  EXPECT_EQ(DXFOverlay_GetMappingSettings().originMode, kOriginMatchCentres);
}

// The modules below know the overlay only through tables of functions it has registered with them.
// The test calls those functions as the modules would and checks the effect on the overlay itself.
TEST_F(LiveOverlay, TheHooksBelowReachTheOverlay) {
  // The radial calibration turns the crosshair on to centre its standard
  // and puts the kind back when it closes.
  LiveImageOverlay_SetKind(kOverlayBullseye);
  const DistortionLiveOverlayHooks& calibration = DistortionCorrection_LiveOverlayHooks();
  // Stops the test here if a hook was never registered, before the calls through these pointers.
  ASSERT_TRUE(calibration.getKind && calibration.setKind);
  const int saved = calibration.getKind();
  // The hook takes a plain number, and 1 has to mean the crosshair.
  calibration.setKind(1);
  EXPECT_EQ(LiveImageOverlay_GetKind(), kOverlayCrosshair);
  calibration.setKind(saved);
  EXPECT_EQ(LiveImageOverlay_GetKind(), kOverlayBullseye);

  // The zero-on-centre procedure asks for the crosshair and its offset.
  const MotionWindowLiveOverlayHooks motion = MotionControl_WindowLiveOverlayHooks();
  // The bullseye restored above is still chosen, so the answer must change with the switch and not
  // be 1 from the start.
  EXPECT_EQ(motion.isCrosshair(), 0);
  motion.switchToCrosshair();
  EXPECT_EQ(motion.isCrosshair(), 1);
  CadOverlayPlacement p;
  p.translationX = 0.002f, p.translationY = -0.001f;
  DXFOverlay_SetPlacement(p);
  float x = 0, y = 0;
  motion.offset(&x, &y);
  // The offset is the placement's translation, passed on exactly and without conversion to pixels.
  EXPECT_EQ(x, 0.002f);
  EXPECT_EQ(y, -0.001f);

  // Stopping live video draws into the frame that stays, once.
  ImageBuffer* frame = Grey(64, 48, 0);
  App_ReplaceCurrentImage(frame);
  Use(kOverlayCrosshair);
  // Clears the translation set for the offset check; with it the cross would no longer be in the
  // centre column 31.
  DXFOverlay_SetPlacement(CadOverlayPlacement{});
  Session_SetLiveVideoOn(true);
  // A result output asked for during live video goes with it: no frame
  // carries it any more.
  DXFOverlay_RequestResultOutput();
  // Stopping is what draws the overlay here; the test itself makes no drawing call.
  Acquisition_StopLiveVideo();
  EXPECT_EQ(DXFOverlay_IsResultOutputRequested(), 0);
  EXPECT_EQ(Pixels(frame).At(31, 10), kRed);
  // The column beside the line stays black, so the red one at 31 is a line of the cross and not a
  // filled area.
  EXPECT_EQ(Pixels(frame).At(30, 10), Rgb{});
  LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
  s.addWhenFreezing = 0;
  LiveImageOverlay_SetSettings(s);
  // A new black frame is needed, as the first one already carries the cross. It replaces that one
  // as the current image, so frame is not used from here on.
  ImageBuffer* second = Grey(64, 48, 0);
  App_ReplaceCurrentImage(second);
  Session_SetLiveVideoOn(true);
  Acquisition_StopLiveVideo();
  EXPECT_EQ(Pixels(second).Count(Rgb{}), 64 * 48) << "without the freeze flag the frame stays as it was";
  App_ReplaceCurrentImage(nullptr);
}

}  // namespace
}  // namespace app::cadtest
