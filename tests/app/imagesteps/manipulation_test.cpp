// The Image Manipulation step: its image operations beside plain
// reference turns, what a run's later steps and the shown image get, the
// executor's refusals, and the settings dialog with its cut-out rectangle.
#include <algorithm>
#include <tuple>

#include "display/display.h"
#include "display/image_view.h"
#include "image_step_fixture.h"
#include "imagesteps/manipulation.h"
#include "imagesteps/manipulation_ops.h"
#include "imagesteps/step_hooks.h"
#include "nxr/drawing.h"
#include "platform/testdriver.h"
#include "settings/general_preferences.h"
#include "variables/variables.h"

namespace app {
namespace {

using ::testing::ElementsAre;
using plat::test::Click;
using plat::test::Control;
using plat::test::IsEnabled;
using plat::test::Text;
using plat::test::Type;

// Program() puts a step of this kind behind the manipulation and registers it with Probe(), so
// Seen() holds the image that a later step was given.
constexpr int kProbe = kStepTimer;

// The reference turns, written on rows counted from the top as the
// picture is seen: a clockwise quarter turn takes the pixel of row r and
// column c of the result from row h - 1 - c, column r of the source.
Picture FromTop(int width, int height, const std::function<RgbColor(int r, int c)>& source) {
  // Picture counts y from the bottom, so row r from the top is y = height - 1 - r. In a picture 5
  // high, y = 0 is row 4.
  return Paint(width, height, [&](int x, int y) { return source(height - 1 - y, x); });
}
RgbColor TopDown(const Picture& p, int r, int c) { return p.At(c, p.height - 1 - r); }

// The expected picture is worked out pixel by pixel and shares no code with the operation under
// test. Quarter turns pass FromTop the height as the width and the other way round; an operation
// that is not listed gives the picture back as it was.
Picture Reference(int operation, const Picture& p) {
  const int w = p.width, h = p.height;
  switch (operation) {
    case kImFlipTopToBottom: return FromTop(w, h, [&](int r, int c) { return TopDown(p, h - 1 - r, c); });
    case kImFlipLeftToRight: return FromTop(w, h, [&](int r, int c) { return TopDown(p, r, w - 1 - c); });
    // With a 7 x 5 source the result is 5 wide and 7 high, and its top-left pixel comes from
    // source row 4, column 0: the bottom-left corner moves to the top-left.
    case kImRotateClockwise: return FromTop(h, w, [&](int r, int c) { return TopDown(p, h - 1 - c, r); });
    case kImRotate180: return FromTop(w, h, [&](int r, int c) { return TopDown(p, h - 1 - r, w - 1 - c); });
    // With a 7 x 5 source the top-left pixel of the result comes from row 0, column 6, the
    // source's top-right corner.
    case kImRotateCounterClockwise: return FromTop(h, w, [&](int r, int c) { return TopDown(p, c, w - 1 - r); });
    default: return p;
  }
}

TEST(ImageManipulationOps, FlipsAndTurnsMatchThePlainReference) {
  NXR_Initialize();
  // The sizes mix even and odd sides, a picture smaller than 8 pixels either way, a square one,
  // and sides just past a multiple of 8 or 64 (67, 131, 65). A mistake in handling leftover rows
  // or columns would show in some of them and not in others.
  for (auto [w, h] : {std::pair{640, 480}, std::pair{7, 5}, std::pair{67, 131}, std::pair{8, 8}, std::pair{136, 65}}) {
    const Picture picture = Coded(w, h);
    // The loop relies on the operation constants being consecutive, from the first flip to the
    // counterclockwise turn.
    for (int op = kImFlipTopToBottom; op <= kImRotateCounterClockwise; ++op) {
      SCOPED_TRACE(::testing::Message() << w << "x" << h << " operation " << op);
      ImageBuffer* image = MakeImage(picture);
      // It must start as null: a flip leaves it so, and the checks below tell the two kinds of
      // operation apart by it.
      ImageBuffer* turned = nullptr;
      ASSERT_EQ(ImageManipulation_Apply(op, image, &turned), 0);
      // The two flips come first in the numbering and change the image itself. The three turns
      // leave it alone and hand back a new image.
      const bool inPlace = op <= kImFlipLeftToRight;
      // This has to be an ASSERT, since the next line reads `turned` whenever the operation is not
      // in place.
      ASSERT_EQ(turned == nullptr, inPlace);
      EXPECT_EQ(Read(inPlace ? image : turned), Reference(op, picture));
      if (!inPlace) {
        EXPECT_EQ(Read(image), picture) << "the source stays";
      }
      // The new image belongs to the caller and is destroyed apart from the source.
      if (turned) NXR_DestroyImageBuffer(turned);
      NXR_DestroyImageBuffer(image);
    }
  }
  ImageBuffer* none = nullptr;
  // Without a source image the call returns error 15.
  EXPECT_EQ(ImageManipulation_Apply(kImCutout, nullptr, &none), 15);
}

TEST(ImageManipulationOps, TextIsCentredOnItsBaselineInTheChosenCorner) {
  const plat::Size text{41, 16};
  // Half of the text's width of 41 is 20 in whole numbers. At the left x is therefore 20, and at
  // the right it is 20 in from the last column, 639 - 20 = 619. The upper baseline is 480 - 16 - 1
  // = 463 and the lower one is row 0, because y counts from the bottom.
  for (auto [position, x, y] : {std::tuple{0, 20, 463}, std::tuple{1, 619, 463}, std::tuple{2, 20, 0},
                                std::tuple{3, 619, 0}}) {
    const NXR_POINT_2Di at = ImageManipulation_TextPoint(position, text, 640, 480);
    EXPECT_EQ(at.x, x) << position;
    EXPECT_EQ(at.y, y) << position;
  }
}

class ImageManipulationTest : public ImageStepTest {
 protected:
  // Every call also sets the step's kind, so Step(i) turns whatever stood there into a
  // manipulation. The reference points into the live program, so later writes by a run or a dialog
  // show through it.
  static StepManipulationSettings& Step(int index) {
    ProgTbxStepRecord& r = ProgTbx_Program().steps[static_cast<size_t>(index)];
    r.kind = kStepImageManipulation;
    return r.settings.manipulation;
  }
  // One manipulation of `operation`, then a probe.
  StepManipulationSettings& Program(int operation) {
    // MakeProgram makes both steps manipulations; the second is then changed into the probe.
    MakeProgram(2, kStepImageManipulation);
    ProgTbx_Program().steps[1].kind = kProbe;
    Probe(kProbe);
    Step(0).imageManipulationOperationSelector = operation;
    return Step(0);
  }
};

// Later steps and the shown image get the turned picture, of the turned
// size; a flip twice gives the picture back.
TEST_F(ImageManipulationTest, LaterStepsAndTheShownImageGetTheTurnedPicture) {
  const Picture picture = Coded(640, 480);
  for (int op = kImFlipTopToBottom; op <= kImRotateCounterClockwise; ++op) {
    SCOPED_TRACE(op);
    // Pictures collect from run to run. Without this, the check for exactly one would fail from
    // the second operation on.
    seen.clear();
    // The last run left its turned picture as the current image, so the original has to be shown
    // again before each operation.
    Show(picture);
    Program(op);
    Run();
    EXPECT_TRUE(BoxTexts().empty());
    ASSERT_EQ(Seen().size(), 1u);
    const Picture expected = Reference(op, picture);
    EXPECT_EQ(Seen()[0].width, op == kImRotateClockwise || op == kImRotateCounterClockwise ? 480 : 640);
    EXPECT_EQ(Seen()[0], expected);
    EXPECT_EQ(Read(App_CurrentImage()), expected);
  }
  seen.clear();
  Show(picture);
  // Program() gives a flip and a probe. The probe's place is taken by a second flip and a new
  // probe is put third; Probe() went by the step's kind, so it needs no second call.
  Program(kImFlipTopToBottom);
  ProgTbx_Program().steps[1].kind = kStepImageManipulation;
  Step(1).imageManipulationOperationSelector = kImFlipTopToBottom;
  ProgTbx_Program().stepCount = 3;
  ProgTbx_Program().steps[2].kind = kProbe;
  Run();
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0], picture);
}

TEST_F(ImageManipulationTest, TheDefaultCutOutBecomesTheImageOfLaterSteps) {
  const Picture picture = Coded(640, 480);
  Show(picture);
  StepManipulationSettings& s = Program(kImCutout);
  // Rows count from the bottom, so Top is the larger number. Both edges belong to the cut-out: 100
  // to 200 makes 200 - 100 + 1 = 101 pixels each way, and pixel (0, 0) of the result is (100, 100)
  // of the source.
  s.applyRegionLeft = 100, s.applyRegionTop = 200, s.applyRegionRight = 200, s.applyRegionBottom = 100;
  Run();
  ASSERT_EQ(Seen().size(), 1u);
  const Picture expected = Paint(101, 101, [&](int x, int y) { return picture.At(x + 100, y + 100); });
  EXPECT_EQ(Seen()[0], expected);
  EXPECT_EQ(Read(App_CurrentImage()), expected);
}

TEST_F(ImageManipulationTest, RefusalsAtRunTimeKeepTheImages) {
  struct Case {
    const char* what;
    // Each case breaks one rule and keeps the other value valid. The picture's last column is 639,
    // so a right edge of 700 lies outside; 0 and 21 are the nearest numbers on either side of the
    // valid 1 to 20.
    int operation, variable, right;
    const char* box;
  } cases[] = {
      {"a cut-out past the edge", kImCutout, 1, 700, "Error cutting out image portion."},
      {"string variable 0 from a file", kImWriteText, 0, 200, "Invalid String Variable number"},
      {"string variable 21 from a file", kImWriteText, 21, 200, "Invalid String Variable number"},
  };
  const Picture picture = Coded(640, 480);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The responder is started afresh for each case, because the list of boxes is compared whole
    // and must hold only this case's box.
    plat::test::DisableResponder();
    plat::test::EnableResponder(5000, [](const std::string& m) { ADD_FAILURE() << m; });
    seen.clear();
    Show(picture);
    StepManipulationSettings& s = Program(c.operation);
    s.textStringVariableNumber = c.variable;
    s.applyRegionLeft = 100, s.applyRegionTop = 200, s.applyRegionRight = c.right, s.applyRegionBottom = 100;
    plat::test::Answer("messagebox", 1);
    Run();
    EXPECT_THAT(BoxTexts(), ElementsAre(c.box));
    // The refused step does not end the run: the probe behind it still runs, and gets the
    // untouched picture.
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0], picture);
    EXPECT_EQ(Read(App_CurrentImage()), picture);
  }
}

// The text goes into the shown image only, its baseline centred at
// (w / 2, H - h - 1) for "Top-Left".
TEST_F(ImageManipulationTest, TextIsWrittenIntoTheShownImageOnly) {
  // On a black picture any pixel that is not zero is ink, which is how the scan below finds the
  // text.
  const Picture black = Grey(640, 480, 0);
  Show(black);
  StringVariables_SetForTest(3, u"Quarnel 42");
  StepManipulationSettings& s = Program(kImWriteText);
  s.textStringVariableNumber = 3;
  s.textPositionSelector = 0;
  // The measuring further down sets the same alignment by hand, so this default has to hold for
  // the two to be comparable.
  ASSERT_EQ(s.textAlignment, 30);
  Run();
  // String variables outlive the run, so the text is cleared before any check can leave the test.
  StringVariables_SetForTest(3, u"");
  EXPECT_TRUE(BoxTexts().empty());
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0], black) << "the program image is not written on";

  // Where the ink is: within the text's box at the top-left corner.
  const Picture shown = Read(App_CurrentImage());
  // The box starts inside out, so the first ink pixel sets all four sides. If there is no ink,
  // right stays at -1, and the ASSERT_GE below reports it.
  int left = 640, right = -1, bottom = 480, top = -1;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (shown.At(x, y).R != 0 || shown.At(x, y).G != 0 || shown.At(x, y).B != 0)
        left = std::min(left, x), right = std::max(right, x), bottom = std::min(bottom, y), top = std::max(top, y);
  // The extent is measured on a separate image with the font, colour and alignment set here, so
  // the expected place comes from the text's real size and not from fixed numbers.
  ImageBuffer* measure = MakeImage(black);
  DrawingFont style;
  style.font = plat::SystemFontLogFont();
  style.textColor = {210, 17, 75};
  style.textAlignment = 30;
  ASSERT_EQ(NXR_DrawingSetFont(measure, &style), 0);
  plat::Size extent{};
  NXR_DrawingGetTextExtents(main, measure, "Quarnel 42", &extent);
  NXR_DestroyImageBuffer(measure);
  ASSERT_GT(extent.cx, 0);
  ASSERT_GE(right, 0) << "nothing was written";
  // The text is centred at cx / 2, so its ink should be centred there too. The 3 pixels allow for
  // the empty space that letters carry at their sides.
  EXPECT_LE(std::abs((left + right + 1) / 2 - extent.cx / 2), 3);
  EXPECT_LE(right, extent.cx);
  // With a text height of 16 the baseline is row 463. Tails such as that of the Q may hang below
  // it, but not by more than one text height, so no ink may lie under row 447.
  EXPECT_GE(bottom, 480 - 2 * extent.cy - 1);
  EXPECT_GT(top, 480 - extent.cy - 1) << "the letters stand on the baseline";
}

// ---- the settings dialog -------------------------------------------------------

class ImageManipulationDialogTest : public ImageManipulationTest {
 protected:
  void SetUp() override {
    ImageManipulationTest::SetUp();
    MakeProgram(1, kStepImageManipulation);
    Display_LayoutImageViewIn(1200, 900, 0, 1);  // the 640 x 480 image at the client origin
  }
  // A main-window message at image pixel (x, y).
  int At(unsigned message, int x, int y) {
    // Image rows count from the bottom and client rows from the top, so y = 100 is sent as 379.
    // This holds only for a 480-row image shown unscaled at the client origin, as SetUp lays it
    // out. The hook returns 1 when it has used the message and 0 when it should go on.
    return ProgTbxStep_ImageManipulationMouseHook(main, message, 0, plat::PackPoint(x, 479 - y));
  }
  int Open(std::function<void(plat::Window*)> script) {
    // The script has to be queued first, because the call below returns only after the dialog has
    // closed. Each script must therefore end in an accepted OK (result 1) or Cancel (result 0).
    plat::test::OnDialog(kImageManipulationDialog, std::move(script));
    return ProgTbxStep_ShowImageManipulationSettings(App_Instance(), main);
  }
};

// A number from a file is checked even for a flip, whose dialog keeps the
// field disabled.
TEST_F(ImageManipulationDialogTest, AStringVariableOutsideOneToTwentyIsRefusedForEveryOperation) {
  Step(0).imageManipulationOperationSelector = kImFlipTopToBottom;
  Step(0).textStringVariableNumber = 0;
  plat::test::Answer("messagebox", 1);
  const int result = Open([](plat::Window* d) {
    EXPECT_FALSE(IsEnabled(Control(d, kImVariable)));
    // The dialog stays open after the refusal. The number can only be mended by choosing an
    // operation that enables its field, typing there and going back to the flip; the typed 20, the
    // highest valid number, is kept though the field is disabled again.
    Click(Control(d, plat::kIdOk));
    Click(Control(d, kImOperationFirst + 6));
    Type(Control(d, kImVariable), "20");
    Click(Control(d, kImOperationFirst));
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(result, 1);
  EXPECT_THAT(BoxTexts(), ElementsAre("Invalid String Variable number"));
  EXPECT_EQ(Step(0).imageManipulationOperationSelector, kImFlipTopToBottom);
  EXPECT_EQ(Step(0).textStringVariableNumber, 20);
}

TEST_F(ImageManipulationDialogTest, ACutOutMustBeWiderAndTallerThanFour) {
  plat::test::Answer("messagebox", 1);
  const int result = Open([](plat::Window* d) {
    EXPECT_FALSE(IsEnabled(Control(d, kImLeft)));
    Click(Control(d, kImOperationLast));
    EXPECT_TRUE(IsEnabled(Control(d, kImLeft)));
    EXPECT_EQ(ProgTbxStep_IsCutoutSelected(), 1);
    Type(Control(d, kImLeft), "100");
    // The rule is on the difference of the edges: 104 - 100 = 4 is refused and 105 - 100 = 5 is
    // accepted. The refused values stay in the dialog, so only Right needs typing again.
    Type(Control(d, kImRight), "104");
    Click(Control(d, plat::kIdOk));
    Type(Control(d, kImRight), "105");
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(result, 1);
  EXPECT_THAT(BoxTexts(), ElementsAre("Invalid ROI dimensions"));
  const StepManipulationSettings& s = Step(0);
  EXPECT_EQ(s.imageManipulationOperationSelector, kImCutout);
  EXPECT_EQ(s.applyRegionLeft, 100);
  EXPECT_EQ(s.applyRegionRight, 105);
  EXPECT_EQ(ProgTbxStep_IsImageManipulationDialogOpen(), 0);
}

TEST_F(ImageManipulationDialogTest, RoiSpinsKeepSidesAtLeastOneAndInOrder) {
  StepManipulationSettings& s = Step(0);
  s.imageManipulationOperationSelector = kImCutout;
  s.applyRegionLeft = 2, s.applyRegionRight = 5, s.applyRegionTop = 200, s.applyRegionBottom = 100;
  const int result = Open([](plat::Window* d) {
    // From 2 the first step down gives 1 and the other two change nothing.
    for (int i = 0; i < 3; ++i) plat::test::UpDown(Control(d, kImLeftSpin), false);
    EXPECT_EQ(Text(Control(d, kImLeft)), "1");
    Type(Control(d, kImLeft), "5");
    // Left and Right are both 5 here. The step makes Left 6, past Right, and the two then change
    // places: Left 5, Right 6.
    plat::test::UpDown(Control(d, kImLeftSpin), true);  // 6 passes Right
    EXPECT_EQ(Text(Control(d, kImLeft)), "5");
    EXPECT_EQ(Text(Control(d, kImRight)), "6");
    // Typing has a lower limit than the spin: a negative number becomes 0, while the spin stops at
    // 1.
    Type(Control(d, kImLeft), "-5");
    EXPECT_EQ(Text(Control(d, kImLeft)), "0");
    // The dialog worked on its own copy, so the record that `s` refers to still has its 2.
    Click(Control(d, plat::kIdCancel));
  });
  EXPECT_EQ(result, 0);
  EXPECT_EQ(s.applyRegionLeft, 2) << "cancelled";
}

// "Set" and two clicks on the image draw the cut-out; the controls that
// drawing disabled come back with the second click.
TEST_F(ImageManipulationDialogTest, TheMouseDrawsTheCutOut) {
  Step(0).imageManipulationOperationSelector = kImCutout;
  EXPECT_EQ(At(plat::kWmLButtonDown, 300, 100), 0) << "no dialog: the click goes on";
  const int result = Open([this](plat::Window* d) {
    EXPECT_EQ(At(plat::kWmLButtonDown, 300, 100), 0) << "not armed";
    // "Set" arms the drawing. Until the second click, OK and the edge fields are disabled, so a
    // half-drawn rectangle cannot be accepted.
    Click(Control(d, kImSet));
    EXPECT_FALSE(IsEnabled(Control(d, plat::kIdOk)));
    EXPECT_FALSE(IsEnabled(Control(d, kImLeft)));
    EXPECT_EQ(At(plat::kWmLButtonDown, 300, 100), 1);
    EXPECT_EQ(At(plat::kWmMouseMove, 200, 200), 1);
    // The second corner lies left of and above the first, (300, 100), so the edges are put in
    // order: Left 100, Right 300, Top 250, Bottom 100. The move to (200, 200) in between leaves
    // nothing behind.
    EXPECT_EQ(At(plat::kWmLButtonDown, 100, 250), 1);
    EXPECT_EQ(Text(Control(d, kImLeft)), "100");
    EXPECT_EQ(Text(Control(d, kImRight)), "300");
    EXPECT_EQ(Text(Control(d, kImTop)), "250");
    EXPECT_EQ(Text(Control(d, kImBottom)), "100");
    EXPECT_TRUE(IsEnabled(Control(d, plat::kIdOk)));
    EXPECT_EQ(At(plat::kWmLButtonDown, 10, 10), 0) << "drawing has ended";
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(result, 1);
  const StepManipulationSettings& s = Step(0);
  EXPECT_THAT((std::vector<int>{s.applyRegionLeft, s.applyRegionTop, s.applyRegionRight, s.applyRegionBottom}),
              ElementsAre(100, 250, 300, 100));
}

// The display shows the working cut-out in the drawing line while the
// cut-out is the chosen operation, and nothing once the dialog is gone.
TEST_F(ImageManipulationDialogTest, TheCutOutIsShownWhileItIsChosen) {
  // Counts the display's pixels that have exactly the line colour. A missing buffer gives -1, so
  // it cannot pass for "no rectangle", which is 0.
  const auto lined = [] {
    // The buffer has to be redrawn first, or the count would be of what was shown before the last
    // click.
    Display_RefreshImage();
    ImageBuffer* shown = Display_GetDisplayBuffer();
    if (shown == nullptr) return -1;
    const RgbColor line = GeneralPreferences_Get().primary.color;
    const Picture p = Read(shown);
    int count = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const RgbColor c = p.At(x, y);
        count += c.R == line.R && c.G == line.G && c.B == line.B;
      }
    return count;
  };
  std::vector<int> counts;
  Open([&](plat::Window* d) {
    counts.push_back(lined());
    Click(Control(d, kImOperationLast));
    counts.push_back(lined());
    Click(Control(d, plat::kIdCancel));
  });
  counts.push_back(lined());
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[0], 0) << "a flip shows no rectangle";
  // The outline of a 101 x 101 square has 4 * 101 - 4 = 400 pixels.
  EXPECT_GE(counts[1], 4 * 100) << "the default cut-out's outline";
  EXPECT_EQ(counts[2], 0);
}

}  // namespace
}  // namespace app
