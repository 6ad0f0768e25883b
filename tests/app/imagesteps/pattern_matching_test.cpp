// The pattern-matching steps: their settings dialogs (checks, stored
// groups, the pattern cut on OK, the previews), a run's verdict, datum,
// data group and COM transmission, and the Manual Assist window.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "acquisition/state.h"
#include "app/io/port_fixture.h"
#include "common/messages.h"
#include "datagroups/data_group.h"
#include "datums/datum_table.h"
#include "display/display.h"
#include "display/image_view.h"
#include "image_step_fixture.h"
#include "imagesteps/align.h"
#include "imagesteps/manual_assist.h"
#include "imagesteps/pattern_ids.h"
#include "imagesteps/pattern_matching.h"
#include "imagesteps/pattern_settings.h"
#include "imagesteps/run_hooks.h"
#include "imagesteps/step_hooks.h"
#include "io/com_port_output.h"
#include "nxr/transforms.h"
#include "platform/testdriver.h"
#include "settings/general_preferences.h"
#include "settings/units.h"

namespace app {
namespace {

// Only the three colour channels decide; the pixel tests below use it to tell drawn pixels from
// the picture beneath.
bool Same(RgbColor a, RgbColor b) { return a.R == b.R && a.G == b.G && a.B == b.B; }

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using plat::test::Click;
using plat::test::Control;
using plat::test::IsEnabled;
using plat::test::Text;
using plat::test::Type;

// The mark is painted at 220 against this 40, and the pixel checks in the Manual Assist tests
// count anything other than this grey as drawing.
constexpr unsigned char kBackground = 40;

// A grey picture with one asymmetric mark (a bar and a disc) whose middle
// lies at (125 + dx, 125 + dy).
Picture Marked(int dx, int dy, int width = 640, int height = 480) {
  return Paint(width, height, [dx, dy](int x, int y) {
    // u and v are measured from the mark's middle, so the shapes below keep their form wherever dx
    // and dy put them. Together they span u from -14 to 12 and v from -12 to 13, which fits inside
    // the 100 to 150 rectangle when dx and dy are 0.
    const int u = x - 125 - dx, v = y - 125 - dy;
    const bool bar = u >= -14 && u <= 10 && v >= -12 && v <= -4;
    // A disc of radius 6 around (6, 7), clear of the bar and of the post below. It leaves the mark
    // without mirror or half-turn symmetry, so a match has one right position and angle.
    const bool disc = (u - 6) * (u - 6) + (v - 7) * (v - 7) <= 36;
    const bool post = u >= -14 && u <= -9 && v >= -12 && v <= 12;
    const unsigned char g = bar || disc || post ? 220 : kBackground;
    return RgbColor{g, g, g};
  });
}

// Lengths in pixels for a test, the units as they were afterwards. The
// scale is one pixel a pixel whatever an earlier test left.
struct InPixels {
  // Member initialisers run before the constructor's body, so the units are saved before SetUnits
  // replaces them. The object has to be a named local that outlives the run; a temporary would put
  // the units back at once.
  int linear = Units_GetLinearUnit(), angle = Units_GetAngleUnit();
  InPixels() {
    Units_SetUnits(kUnitPixel, kAngleDegrees);
    Units_SetCurrentScaleSource([] { return CalibrationCoefficients{1, 1}; });
  }
  ~InPixels() { Units_SetUnits(linear, angle); }
};

class PatternStepTest : public ImageStepTest {
 protected:
  void SetUp() override {
    ImageStepTest::SetUp();
    for (int i = 0; i < 8; ++i) plat::test::Answer("messagebox", 1);  // step errors OKed
  }
  // Steps count from 0 here, while the datum helpers below count from 1.
  ProgTbxStepRecord& Record(int index = 0) { return ProgTbx_Program().steps[static_cast<size_t>(index)]; }
  PatternSettings Settings(int kind, int index = 0) { return PatternMatching_Read(Record(index), kind); }
  // Reads the settings of one kind, lets the caller alter the copy and writes the whole set back.
  // `kind` selects which settings of the record are meant, so it has to match the kind the step
  // runs as.
  void Change(int kind, const std::function<void(PatternSettings&)>& change, int index = 0) {
    PatternSettings s = Settings(kind, index);
    change(s);
    PatternMatching_Write(Record(index), kind, s);
  }
  // One step of `kind` taught on the shown picture at the default rectangle.
  void Teach(int kind, int index = 0) {
    // Order matters: the rectangles are normalised and written first, then read back, so that the
    // image is cut from the same rectangle the record holds. The cut comes from the picture
    // showing at the time of the call, so Show has to come before Teach.
    ProgTbxStepRecord& r = Record(index);
    r.kind = kind;
    std::strcpy(r.name.data(), "Find mark");
    // As the dialog's OK leaves them.
    Change(kind, [](PatternSettings& s) {
      s.pattern = s.pattern.Normalised();
      s.search = s.search.Normalised();
    }, index);
    const PatternRect p = Settings(kind, index).pattern;
    int status = 0;
    // This points at the record's own slot for the kind, so the assignment below stores the new
    // image in the record. The record owns that buffer, hence an earlier one is destroyed first,
    // or teaching a step twice would lose it.
    ImageBuffer** image = PatternMatching_PatternImage(r, kind);
    if (*image) NXR_DestroyImageBuffer(*image);
    *image = NXR_CutoutImagePortion(App_CurrentImage(), ROI{p.left, p.top, p.right, p.bottom}, &status);
    ASSERT_EQ(status, 0);
  }
  void Program(int kind, int steps = 1) {
    MakeProgram(steps, kind);
    for (int i = 0; i < steps; ++i) Teach(kind, i);
  }
  // Datum numbers start at 1, so datum 7 is records[6]. Passing 0 would turn into a huge index
  // through the cast. The result is a reference into the live table and the next run can change
  // it; copy it to compare runs.
  const DatumRecord& Datum(int n) { return ProgTbx_Datums().records[static_cast<size_t>(n - 1)]; }
  int Defined(int n) { return ProgTbx_Datums().defined[static_cast<size_t>(n - 1)]; }
};

// ---- settings dialogs -----------------------------------------------------------

class PatternDialogTest : public PatternStepTest {
 protected:
  void SetUp() override {
    PatternStepTest::SetUp();
    MakeProgram(1, kStepFbPatternMatching);
    Show(Marked(0, 0));
    Display_LayoutImageViewIn(1200, 900, 0, 1);  // the 640 x 480 image at the client origin
  }
  // The script is registered before the dialog is shown because the Show call returns only when
  // the dialog has closed. The script must therefore close it itself, with OK or Cancel. The
  // result is 1 after an accepted OK and 0 after Cancel.
  int Open(int kind, std::function<void(plat::Window*)> script) {
    const PatternControls& c = kind == kStepNgcPatternMatching     ? kNgcControls
                               : kind == kStepFastFbPatternMatching ? kFastFbControls
                                                                    : kFbControls;
    plat::test::OnDialog(c.dialog, std::move(script));
    switch (kind) {
      case kStepNgcPatternMatching: return ProgTbxStep_ShowNgcPatternMatchingSettings(App_Instance(), main);
      case kStepFastFbPatternMatching: return ProgTbxStep_ShowFastFbPatternMatchingSettings(App_Instance(), main);
      default: return ProgTbxStep_ShowFbPatternMatchingSettings(App_Instance(), main);
    }
  }
  // Takes image coordinates, whose y grows upwards, and turns them into client coordinates, whose
  // y grows downwards. In the 480 high picture y = 100 becomes 379. This holds only while the
  // image sits unscaled at the client origin, as SetUp lays it out.
  int At(int kind, unsigned message, int x, int y) {
    const plat::LParam at = plat::PackPoint(x, 479 - y);
    switch (kind) {
      case kStepNgcPatternMatching: return ProgTbxStep_NgcPatternMatchingMouseHook(main, message, 0, at);
      case kStepFastFbPatternMatching: return ProgTbxStep_FastFbPatternMatchingMouseHook(main, message, 0, at);
      default: return ProgTbxStep_FbPatternMatchingMouseHook(main, message, 0, at);
    }
  }
};

TEST_F(PatternDialogTest, TheDefaultsShowAsTheRecordHoldsThem) {
  const PatternControls& c = kFbControls;
  std::vector<std::string> texts;
  Open(kStepFbPatternMatching, [&](plat::Window* d) {
    // The texts are gathered while the dialog is open and compared after it has closed, since the
    // controls exist only inside the script.
    for (int id : {c.threshold, c.decimation, c.minimumEdge, c.degrees, c.angularResolution, c.angleFrom, c.angleTo})
      texts.push_back(Text(Control(d, id)));
    EXPECT_FALSE(IsEnabled(Control(d, c.useExisting))) << "no pattern yet";
    EXPECT_EQ(Text(Control(d, c.patternFields[0])), "100");
    EXPECT_EQ(Text(Control(d, c.patternFields[3])), "150");
    Click(Control(d, plat::kIdCancel));
  });
  EXPECT_THAT(texts, ElementsAre("0.750", "20", "0.300", "10", "5.0", "0.0", "0.0"));
}

// Each refusal keeps the dialog open with the groups before it stored.
TEST_F(PatternDialogTest, RefusalsSayWhyAndKeepWhatPassedBefore) {
  const PatternControls& c = kFbControls;
  Teach(kStepFbPatternMatching);
  // With a pattern taught and this flag set, the box opens enabled and ticked, so the first click
  // on it in the script unticks it.
  Record().settings.fbMatch.useExistingPattern = 1;
  ImageBuffer* taught = Record().patterns.fbPattern;
  Record().settings.fbMatch.savePatternLocationDatumNumber = 0;  // as a damaged file may hold
  Change(kStepFbPatternMatching, [](PatternSettings& s) {
    // Width() is right minus left: 104 - 100 = 4, one short of the smallest accepted. The search
    // area is 5 wide, so a single step of the pattern's right side makes the two equal, the
    // tightest case that passes.
    s.pattern = {100, 150, 104, 100};  // 4 wide
    s.search = {100, 150, 105, 100};
  });
  const int result = Open(kStepFbPatternMatching, [&](plat::Window* d) {
    EXPECT_TRUE(IsEnabled(Control(d, c.useExisting)));
    Click(Control(d, c.useExisting));  // a new pattern would be cut
    Click(Control(d, plat::kIdOk));
    // 5 wide: a search area as large as the pattern passes.
    plat::test::UpDown(Control(d, c.patternArrows[1]), true);
    EXPECT_EQ(Text(Control(d, c.patternFields[1])), "105");
    // From here each OK gets one check further than the last: decimation 0, then 180 degrees, then
    // a span of 360, then the datum. Each value is corrected before the next OK, so every refusal
    // shows one new message.
    Type(Control(d, c.decimation), "0");
    Click(Control(d, plat::kIdOk));
    EXPECT_EQ(Record().settings.fbMatch.patternRegionRight, 105) << "the rectangles are stored already";
    Type(Control(d, c.decimation), "3");
    Type(Control(d, c.degrees), "180");
    Click(Control(d, plat::kIdOk));
    Type(Control(d, c.degrees), "179");
    // From -180 to 180 is a span of exactly 360 and is refused; 179.9 makes it 359.9, which
    // passes.
    Type(Control(d, c.angleFrom), "-180");
    Type(Control(d, c.angleTo), "180");
    Click(Control(d, plat::kIdOk));
    Type(Control(d, c.angleTo), "179.9");
    Click(Control(d, plat::kIdOk));  // the datum from the file
    Click(Control(d, plat::kIdCancel));
  });
  // Cancel returns 0 but takes nothing back: the groups stored by the refused OKs stay in the
  // record, as the checks below show.
  EXPECT_EQ(result, 0);
  EXPECT_THAT(BoxTexts(),
              ElementsAre("Pattern width is too small", "The decimation factor must be greater than or equal to 1.",
                          "The number of degrees for averaging must be greater than or equal to 0\nand less than or "
                          "equal to 179.",
                          "The angular search range cannot be greater than 360.", "Invalid datum number."));
  const PatternSettings s = Settings(kStepFbPatternMatching);
  EXPECT_EQ(s.pattern.Width(), 5);
  EXPECT_EQ(s.search.Width(), 5);
  EXPECT_EQ(s.decimation, 3);
  EXPECT_EQ(s.degreesForAveraging, 179);
  EXPECT_FLOAT_EQ(s.angleFrom, -180.0f);
  EXPECT_FLOAT_EQ(s.angleTo, 179.9f);
  EXPECT_EQ(Record().patterns.fbPattern, taught) << "refused before the pattern";
}

TEST_F(PatternDialogTest, FastFeatureBasedRefusesAGreyRangeAbove255) {
  Record().kind = kStepFastFbPatternMatching;
  Open(kStepFastFbPatternMatching, [&](plat::Window* d) {
    // 256 is the first value past the limit. The refused OK leaves the dialog open, so the script
    // needs the Cancel to end it.
    Type(Control(d, kFastFbControls.grayRange), "256");
    Click(Control(d, plat::kIdOk));
    Click(Control(d, plat::kIdCancel));
  });
  EXPECT_THAT(BoxTexts(), ElementsAre("The grayscale level variation range must be greater than or equal to 0\nand "
                                      "less than or equal to 255."));
}

// The port's arrows stop at 1 and 8; the step keeps the transmission only
// when both dialogs are confirmed.
TEST_F(PatternDialogTest, TheTransmissionPortStaysWithinOneToEight) {
  const PatternControls& c = kFbControls;
  std::vector<std::string> ports;
  // Only registers the script for the inner dialog; the click on the transmit button that follows
  // opens the dialog and runs it. `confirm` is captured by copy because transmit has returned by
  // then.
  auto transmit = [&](bool confirm) {
    plat::test::OnDialog(kPatternTransmitDialog, [&, confirm](plat::Window* t) {
      EXPECT_FALSE(IsEnabled(Control(t, kPmtPortArrow))) << "off until sending is ticked";
      Click(Control(t, kPmtSend));
      // Ten steps are more than the seven between 1 and 8, so the port reaches the end of its
      // range from any start. After ten steps down to 1, the single step up leaves 2, the port
      // expected in the record.
      for (int i = 0; i < 10; ++i) plat::test::UpDown(Control(t, kPmtPortArrow), true);
      ports.push_back(Text(Control(t, kPmtPort)));
      for (int i = 0; i < 10; ++i) plat::test::UpDown(Control(t, kPmtPortArrow), false);
      ports.push_back(Text(Control(t, kPmtPort)));
      plat::test::UpDown(Control(t, kPmtPortArrow), true);
      Click(Control(t, kPmtLineEnds));
      Click(Control(t, confirm ? plat::kIdOk : plat::kIdCancel));
    });
  };
  Open(kStepFbPatternMatching, [&](plat::Window* d) {
    // The cancelled pass comes first to show that it leaves nothing behind. Had its clicks been
    // kept, the second pass would untick sending and line ends again and the record would hold 0
    // for both instead of 1.
    transmit(false);
    Click(Control(d, c.transmit));
    transmit(true);
    Click(Control(d, c.transmit));
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_THAT(ports, ElementsAre("8", "1", "8", "1"));
  const PatternSettings stored = PatternMatching_Read(Record(), kStepFbPatternMatching);
  EXPECT_EQ(stored.transmit, 1);
  EXPECT_EQ(stored.port, 2);
  EXPECT_EQ(stored.lineEnds, 1);
}

// Unticked, OK cuts the pattern from the current image; ticked it keeps
// pattern and taught stage position; a rectangle outside the image cuts
// nothing and the box is disabled next time.
TEST_F(PatternDialogTest, OkCutsThePatternUnlessTheStoredOneIsKept) {
  const PatternControls& c = kFbControls;
  Record().settings.fbMatch.useExistingPattern = 0;
  EXPECT_EQ(Open(kStepFbPatternMatching, [](plat::Window* d) { Click(Control(d, plat::kIdOk)); }), 1);
  ImageBuffer* cut = Record().patterns.fbPattern;
  ASSERT_NE(cut, nullptr);
  int st = 0;
  // Both edges of the rectangle belong to the cut: 100 to 150 gives 150 - 100 + 1 = 51 pixels,
  // although Width() of the same rectangle is 50.
  EXPECT_EQ(NXR_GetImageWidth(cut, &st), 51);
  EXPECT_EQ(NXR_GetImageHeight(cut, &st), 51);
  // A marker for the taught stage position, reached here through the counting settings. It is set
  // after the first OK, so finding 7.5 after the second shows that a kept pattern leaves the
  // position alone.
  Record().settings.counting.perPointValueSharedImageKinds[0] = 7.5f;
  Open(kStepFbPatternMatching, [&](plat::Window* d) {
    Click(Control(d, c.useExisting));
    EXPECT_FALSE(IsEnabled(Control(d, c.patternSet)));
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_EQ(Record().patterns.fbPattern, cut);
  EXPECT_EQ(Record().settings.counting.perPointValueSharedImageKinds[0], 7.5f);

  // The default pattern rectangle starts at 100, so it lies wholly outside a 90 by 90 picture. The
  // box was stored ticked by the last OK, and the click below unticks it to force a new cut.
  Show(Grey(90, 90, 10));
  Open(kStepFbPatternMatching, [&](plat::Window* d) {
    Click(Control(d, c.useExisting));
    Click(Control(d, plat::kIdOk));
  });
  EXPECT_THAT(BoxTexts(), ElementsAre("Error extracting Pattern image."));
  // The failed cut does not fall back on the earlier pattern, so `cut` must not be used from here
  // on. The dialog has closed all the same.
  EXPECT_EQ(Record().patterns.fbPattern, nullptr);
  EXPECT_EQ(ProgTbxStep_IsFbPatternMatchingDialogOpen(), 0);
  Open(kStepFbPatternMatching, [&](plat::Window* d) {
    EXPECT_FALSE(IsEnabled(Control(d, c.useExisting)));
    Click(Control(d, plat::kIdCancel));
  });
}

TEST_F(PatternDialogTest, SetAndTwoClicksDrawTheSearchArea) {
  const PatternControls& c = kFbControls;
  Open(kStepFbPatternMatching, [&](plat::Window* d) {
    Click(Control(d, c.searchSet));
    EXPECT_FALSE(IsEnabled(Control(d, c.decimation)));
    EXPECT_TRUE(IsEnabled(Control(d, plat::kIdOk))) << "the dialog may be closed meanwhile";
    // The two clicks are opposite corners and may come in any order. Here the first is right and
    // low, the second left and high, and the result is still sorted: left 60, right 300, bottom
    // 100, top 250.
    EXPECT_EQ(At(kStepFbPatternMatching, plat::kWmLButtonDown, 300, 100), 1);
    EXPECT_EQ(At(kStepFbPatternMatching, plat::kWmMouseMove, 200, 200), 1);
    EXPECT_EQ(At(kStepFbPatternMatching, plat::kWmLButtonDown, 60, 250), 1);
    // The fields run left, right, bottom, top, unlike PatternRect, which is written left, top,
    // right, bottom.
    EXPECT_EQ(Text(Control(d, c.searchFields[0])), "60");
    EXPECT_EQ(Text(Control(d, c.searchFields[1])), "300");
    EXPECT_EQ(Text(Control(d, c.searchFields[2])), "100");
    EXPECT_EQ(Text(Control(d, c.searchFields[3])), "250");
    // The second click ends the drawing, which enables the controls that Set had disabled.
    EXPECT_TRUE(IsEnabled(Control(d, c.decimation)));
    Click(Control(d, plat::kIdOk));
  });
  const PatternSettings s = Settings(kStepFbPatternMatching);
  EXPECT_EQ(s.search.left, 60);
  EXPECT_EQ(s.search.top, 250);
}

// Shown pixels inside the pattern rectangle that the edge map blackens:
// more as a larger minimum edge magnitude is typed.
TEST_F(PatternDialogTest, TheEdgeMapBlackensWeakEdgesInsideThePattern) {
  const PatternControls& c = kFbControls;
  // Redraws before reading, so that the count reflects the value typed last.
  const auto black = [] {
    Display_RefreshImage();
    const Picture p = Read(Display_GetDisplayBuffer());
    int count = 0;
    // Starts two pixels inside the 100 to 150 rectangle to stay clear of its sides, which leaves
    // 46 x 46 = 2116 pixels. The picture holds only the greys 40 and 220, so any black found here
    // was put there by the edge map.
    for (int y = 102; y < 148; ++y)
      for (int x = 102; x < 148; ++x) count += Same(p.At(x, y), RgbColor{0, 0, 0});
    return count;
  };
  std::vector<int> counts;
  Open(kStepFbPatternMatching, [&](plat::Window* d) {
    counts.push_back(black());
    Click(Control(d, c.edgeMap));
    Type(Control(d, c.minimumEdge), "0.1");
    counts.push_back(black());
    Type(Control(d, c.minimumEdge), "0.9");
    counts.push_back(black());
    Click(Control(d, plat::kIdCancel));
  });
  // Fatal, because the checks below index all three counts.
  ASSERT_EQ(counts.size(), 3u);
  EXPECT_EQ(counts[0], 0);
  EXPECT_GT(counts[1], 1000) << "the flat grey has no edge";
  EXPECT_GT(counts[2], counts[1]);
}

// The correlation-based preview's cross: arms of a tenth of the side, at
// least 5 pixels.
TEST_F(PatternDialogTest, TheCorrelationPreviewCrossesThePatternCentre) {
  Record().kind = kStepNgcPatternMatching;
  Show(Grey(640, 480, 0));
  const RgbColor cross = GeneralPreferences_Get().secondary.color;
  // A tenth of 100 is 10; a tenth of 30 would be 3, so the minimum of 5 applies.
  for (const auto& [sideOfCase, arm] : {std::pair{100, 10}, std::pair{30, 5}}) {
    // A plain copy, because a lambda cannot capture a structured binding before C++20.
    const int side = sideOfCase;
    Change(kStepNgcPatternMatching, [side](PatternSettings& s) {
      s.pattern = {200, 300 + side, 200 + side, 300};
      s.search = {100, 460, 500, 200};
    });
    int reach = 0;
    Open(kStepNgcPatternMatching, [&](plat::Window* d) {
      Display_RefreshImage();
      const Picture p = Read(Display_GetDisplayBuffer());
      const int cy = 300 + side / 2;
      // Counts cross-coloured pixels to the right of the centre, leaving out the centre itself.
      // For side 100 the centre is x = 250 and the arm covers 251 to 260, so reach is 10. The
      // bound keeps the scan from leaving the pattern rectangle.
      for (int x = 200 + side / 2; x < 200 + side && Same(p.At(x + 1, cy), cross); ++x) ++reach;
      Click(Control(d, plat::kIdCancel));
    });
    EXPECT_EQ(reach, arm) << side;
  }
}

// ---- runs ----------------------------------------------------------------------

// The coefficient the threshold is judged against, equal passes and one
// step above fails; the datum follows the mark, and a failure clears only
// its defined flag.
TEST_F(PatternStepTest, TheMatchSetsTheDatumAndTheThresholdJudgesItsCoefficient) {
  Show(Marked(0, 0));
  Program(kStepFbPatternMatching);
  Change(kStepFbPatternMatching, [](PatternSettings& s) {
    // At threshold 0 the first run is expected to pass, so the position can be judged apart from
    // the quality of the match.
    s.threshold = 0;
    s.datum = 7;
    s.decimation = 1;
  });
  Run();
  ASSERT_EQ(Defined(7), 1);
  // A copy, not a reference: the next run writes to the same record, and the differences below
  // would compare it with itself.
  const DatumRecord taught = Datum(7);
  EXPECT_FLOAT_EQ(taught.referenceX, 125.0f);
  EXPECT_FLOAT_EQ(taught.referenceY, 125.0f);
  EXPECT_NEAR(taught.currentX, 125.0f, 1.0f);
  EXPECT_NEAR(taught.currentY, 125.0f, 1.0f);
  const std::string passLine = StatusLines()[1];
  EXPECT_THAT(passLine, ::testing::StartsWith("Find mark - Feature-Based Pattern Matching Result: Correlation Coefficient = "));
  EXPECT_THAT(passLine, ::testing::EndsWith(" - PASS"));

  Show(Marked(12, -7));
  Run();
  ASSERT_EQ(Defined(7), 1);
  // Comparing with the first match instead of with 137 and 118 cancels any constant offset of the
  // found centre, which is why 0.01 is enough here while the absolute check above allows a whole
  // pixel.
  EXPECT_NEAR(Datum(7).currentX - taught.currentX, 12.0f, 0.01f);
  EXPECT_NEAR(Datum(7).currentY - taught.currentY, -7.0f, 0.01f);

  // A second step writing the same datum finds nothing: only the defined
  // flag goes (a run starts with the datums cleared, so both run at once).
  Show(Marked(0, 0));
  MakeProgram(2, kStepFbPatternMatching);
  for (int i : {0, 1}) {
    Teach(kStepFbPatternMatching, i);
    Change(kStepFbPatternMatching, [i](PatternSettings& s) {
      // Step 0 passes and defines datum 7; step 1 then fails on the same datum. The order is what
      // makes the test: the flag must first be set for the failure to clear it.
      s.threshold = i == 0 ? 0.0f : 0.5f;
      s.datum = 7;
      s.decimation = 1;
      if (i == 1) s.search = {400, 400, 560, 250};  // flat grey there
    }, i);
  }
  Run();
  EXPECT_EQ(Defined(7), 0);
  // The first step passes, so this FAIL is the second step's line.
  EXPECT_THAT(StatusLines()[1], ::testing::EndsWith(" - FAIL"));
  EXPECT_NEAR(Datum(7).currentX, taught.currentX, 0.01f) << "the passing step's values stay";
  EXPECT_NEAR(Datum(7).currentY, taught.currentY, 0.01f);
}

// A coefficient exactly at the threshold passes, the next float above fails.
TEST_F(PatternStepTest, ACoefficientEqualToTheThresholdPasses) {
  Show(Marked(0, 0));
  Program(kStepFastFbPatternMatching);
  OnlyAWidthsGroup();
  Change(kStepFastFbPatternMatching, [](PatternSettings& s) {
    // The first run only measures: it passes at threshold 0 and leaves the coefficient in data
    // group 1, from where the test takes it at full float precision. The status line would give
    // only three decimals.
    s.threshold = 0;
    s.outputs.sendToDataGroup = 1;
    s.outputs.dataGroup = 1;
  });
  Run();
  float c = 0;
  {
    // The inner block releases the lock before the next Run, which has to add its own value to the
    // same table.
    std::lock_guard hold(DataPack_TableLock());
    const DataGroup& g = *DataPack_GetTable()->groups[0];
    ASSERT_EQ(g.count, 1);
    c = g.values[0];
    // The nominal lies halfway between the threshold and 1, and the threshold is the lower limit:
    // (0 + 1) / 2 = 0.5 here, and (0.75 + 1) / 2 = 0.875 in the last run below.
    EXPECT_FLOAT_EQ(g.nominals[0], 0.5f);
    EXPECT_FLOAT_EQ(g.lowerLimits[0], 0.0f);
    EXPECT_FLOAT_EQ(g.upperLimits[0], 1.0f);
    EXPECT_EQ(g.decimals, 3);
  }
  // nextafter gives the smallest float above c. Aiming at 2 rather than 1 matters when c is
  // exactly 1: aimed at 1 it would return c unchanged and the second case would test equality
  // again.
  for (auto [threshold, verdict] : {std::pair{c, " - PASS"}, std::pair{std::nextafter(c, 2.0f), " - FAIL"}}) {
    Change(kStepFastFbPatternMatching, [t = threshold](PatternSettings& s) { s.threshold = t; });
    Show(Marked(0, 0));  // not the last run's drawing
    Run();
    EXPECT_THAT(StatusLines()[1], ::testing::EndsWith(verdict)) << threshold;
  }
  Change(kStepFastFbPatternMatching, [](PatternSettings& s) { s.threshold = 0.75f; });
  Show(Marked(0, 0));
  Run();
  std::lock_guard hold(DataPack_TableLock());
  const DataGroup& g = *DataPack_GetTable()->groups[0];
  // Values are added run after run, so the newest is at count - 1.
  EXPECT_FLOAT_EQ(g.nominals[static_cast<size_t>(g.count - 1)], 0.875f);
  EXPECT_FLOAT_EQ(g.lowerLimits[static_cast<size_t>(g.count - 1)], 0.75f);
}

TEST_F(PatternStepTest, AStepNeverConfirmedFailsAtTheStartAndWhenItRuns) {
  Show(Marked(0, 0));
  // Without Teach the record has no pattern image, which is the state of a step whose dialog was
  // never confirmed. Only the first box is compared; further ones may follow it.
  MakeProgram(1, kStepFbPatternMatching);
  std::strcpy(Record().name.data(), "Find mark");
  Run();
  const std::vector<std::string> boxes = BoxTexts();
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes[0], "Error loading Feature-Based Pattern Matching pattern image.");
  EXPECT_THAT(StatusLines()[1], ::testing::EndsWith(" - FAIL"));
}

// On its taught image with the search area on the pattern (one placement):
// corner (100, 100), centre at corner + half the 51 pixels, the datum's
// reference at the rectangle's middle.
TEST_F(PatternStepTest, TheCorrelationMatchReportsTheCentreOfItsBlock) {
  // The status line gives X and Y in the current units, and the pattern at the end expects 125.5
  // in pixels.
  const InPixels pixels;
  Show(Marked(0, 0));
  Program(kStepNgcPatternMatching);
  Change(kStepNgcPatternMatching, [](PatternSettings& s) {
    // A search area equal to the pattern leaves a single placement, so the match compares the
    // block with itself and the coefficient is 1.000.
    s.search = s.pattern;
    s.datum = 3;
    s.decimation = 1;
  });
  Run();
  ASSERT_EQ(Defined(3), 1);
  // 100 + 51 / 2 = 125.5 for the found block, against (100 + 150) / 2 = 125 for the reference. The
  // half pixel comes from counting both edges of the block.
  EXPECT_FLOAT_EQ(Datum(3).currentX, 125.5f);
  EXPECT_FLOAT_EQ(Datum(3).currentY, 125.5f);
  EXPECT_FLOAT_EQ(Datum(3).referenceX, 125.0f);
  EXPECT_FLOAT_EQ(Datum(3).referenceY, 125.0f);
  EXPECT_THAT(StatusLines()[1],
              ::testing::MatchesRegex("Find mark - Correlation-Based Pattern Matching Result: Correlation Coefficient = "
                                      "1.000 - PASS - X \\(.*\\): 125.5.* - Y \\(.*\\): 125.5.*"));
}

// The marked picture and its half turn laid over each other: a half turn
// gives it back.
Picture TurnSymmetric() {
  const Picture one = Marked(0, 0);
  return Paint(640, 480, [&one](int x, int y) {
    // The brighter of each pixel and its opposite wins, so both marks survive. The turned one is
    // centred at (639 - 125, 479 - 125) = (514, 354).
    const RgbColor a = one.At(x, y), b = one.At(639 - x, 479 - y);
    return a.R > b.R ? a : b;
  });
}

// Align, Feature-Based, Fast Feature-Based and Correlation-Based steps
// around a half turn that makes the program image anew, fifty times: each
// finds its own pattern every time, and nothing the tool holds is freed
// twice or lost (the sanitizers watch).
TEST_F(PatternStepTest, PatternsSurviveARebuiltProgramImageRunAfterRun) {
  Show(TurnSymmetric());
  MakeProgram(6, kStepFbPatternMatching);
  Record(0).kind = kStepAlign;
  AlignSettings a = Align_Read(Record(0));
  // Each pattern rectangle is followed by its search area. The first pair surrounds the upright
  // mark at (125, 125), the second the turned one at (514, 354). The two cuts further down have to
  // use the same numbers as rects[0] and rects[2].
  a.rects[0] = {95, 155, 155, 95};
  a.rects[1] = {60, 190, 190, 60};
  a.rects[2] = {484, 384, 544, 324};
  a.rects[3] = {450, 420, 580, 290};
  Align_Write(Record(0), a);
  int status = 0;
  Record(0).patterns.alignPattern1 = NXR_CutoutImagePortion(App_CurrentImage(), ROI{95, 155, 155, 95}, &status);
  Record(0).patterns.alignPattern2 = NXR_CutoutImagePortion(App_CurrentImage(), ROI{484, 384, 544, 324}, &status);
  Teach(kStepFbPatternMatching, 1);
  Teach(kStepFastFbPatternMatching, 2);
  Record(3).kind = kStepImageManipulation;
  Record(3).settings.manipulation.imageManipulationOperationSelector = 4;  // half turn
  // Steps 4 and 5 run after the half turn but are taught on the picture before it. That works only
  // because the turn gives the same picture back.
  Teach(kStepNgcPatternMatching, 4);
  Teach(kStepFbPatternMatching, 5);
  // Clears the datum of all four matching steps first; the next line then gives datum 11 to the
  // last one alone. A defined 11 at the end therefore shows that the step after the rebuilt image
  // passed.
  for (int i : {1, 2, 4, 5}) Change(Record(i).kind, [](PatternSettings& s) { s.datum = 0; }, i);
  Change(kStepFbPatternMatching, [](PatternSettings& s) { s.datum = 11; }, 5);
  ProgTbx_Options().iterationCount = 50;
  ProgTbx_RunProgram(main);
  // Fifty rounds of six steps get a wait of their own, up to 300 seconds.
  ASSERT_TRUE(plat::test::WaitFor([] { return ProgTbx_IsRunThreadAlive() == 0; }, 300000, "fifty runs"));
  EXPECT_THAT(BoxTexts(), IsEmpty());
  EXPECT_EQ(Defined(11), 1);
  EXPECT_THAT(StatusLines()[1], ::testing::EndsWith(" - PASS"));
}

// ---- COM transmission -----------------------------------------------------------

TEST_F(PatternStepTest, APortNotOpenIsReportedAfterTheVerdict) {
  Show(Marked(0, 0));
  Program(kStepFbPatternMatching);
  Change(kStepFbPatternMatching, [](PatternSettings& s) {
    s.threshold = 0;
    s.transmit = 1;
    s.port = 2;
    s.datum = 9;
  });
  Run();
  // The failed transmission raises its box but changes neither the verdict nor the datum, as the
  // next two checks show.
  EXPECT_THAT(BoxTexts(), ElementsAre("COMM port #2 - not initialized."));
  EXPECT_THAT(StatusLines()[1], ::testing::EndsWith(" - PASS"));
  EXPECT_EQ(Defined(9), 1);
}

TEST_F(PatternStepTest, XYAndAngleGoOutAsThreeSends) {
  if (::access("/usr/bin/socat", X_OK) != 0) GTEST_SKIP() << "socat is not installed";
  Show(Marked(0, 0));
  Program(kStepFbPatternMatching);
  // The expected text wants X and Y of three digits starting with 1, which holds for a mark near
  // (125, 125) only in pixels.
  const InPixels pixels;
  for (int lineEnds : {1, 0}) {
    // Each pass gets a fresh port, opened before the run and read before it is closed, so that the
    // second pass cannot see text left from the first.
    test::PtyPort port(folder, 2);
    ASSERT_TRUE(port.ok());
    ASSERT_EQ(COMPortOutput_OpenPortForTest(2, 0), 1);
    Change(kStepFbPatternMatching, [lineEnds](PatternSettings& s) {
      s.threshold = 0;
      s.transmit = 1;
      s.port = 2;
      s.lineEnds = lineEnds;
    });
    Run();
    const std::string sent = port.Read();
    COMPortOutput_CloseAllForTest();
    EXPECT_THAT(BoxTexts(), IsEmpty());
    if (lineEnds) {
      // X, Y and the angle each end in line feed then carriage return, in that order. Only the
      // angle may be negative.
      EXPECT_THAT(sent, ::testing::MatchesRegex("1[0-9][0-9][.0-9]*\n\r1[0-9][0-9][.0-9]*\n\r-?[0-9][.0-9]*\n\r"));
    } else {
      EXPECT_EQ(sent.find('\n'), std::string::npos) << sent;
      EXPECT_FALSE(sent.empty());
    }
  }
}

TEST_F(PatternStepTest, AClosedPeerIsACommPortError) {
  if (::access("/usr/bin/socat", X_OK) != 0) GTEST_SKIP() << "socat is not installed";
  Show(Marked(0, 0));
  Program(kStepFbPatternMatching);
  Change(kStepFbPatternMatching, [](PatternSettings& s) {
    s.threshold = 0;
    s.transmit = 1;
    s.port = 2;
  });
  {
    test::PtyPort port(folder, 2);
    ASSERT_TRUE(port.ok());
    // Leaving this block destroys the peer while the program still holds its port open, so the
    // failure appears when the run writes, not when the port is opened.
    ASSERT_EQ(COMPortOutput_OpenPortForTest(2, 0), 1);
  }
  Run();
  COMPortOutput_CloseAllForTest();
  EXPECT_THAT(BoxTexts(), ElementsAre("COMM Port Error:\nError reading from and/or writing to COM2"));
}

// ---- Manual Assist ---------------------------------------------------------------

// The main window serves the request as the frame does.
plat::LResult AssistingMainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgManualAssist) {
    ProgTbxStep_CreateManualAssistWindow();
    return 0;
  }
  return RuntimeTestMainProc(w, m, wp, lp);
}

class ManualAssistTest : public PatternStepTest {
 protected:
  void SetUp() override {
    PatternStepTest::SetUp();
    // SetUp runs for each test, but the window class needs registering only once in the process;
    // the static initialiser sees to that.
    static const bool registered = [] {
      plat::WindowClass cls;
      cls.name = "ManualAssistTestMain";
      cls.proc = &AssistingMainProc;
      return plat::RegisterClass(cls);
    }();
    (void)registered;
    assisting = plat::CreateWindowEx(0, "ManualAssistTestMain", "main", plat::kWsOverlapped, 0, 0, 400, 300, nullptr,
                                     0, nullptr, nullptr);
    // Makes this window the session's main one, so that the request for the Manual Assist window
    // reaches AssistingMainProc. TearDown hands the role back to `main` before it destroys the
    // window.
    Session_SetMainWindow(assisting, nullptr);
    Show(Marked(0, 0));
    Display_LayoutImageViewIn(1200, 900, 0, 1);
  }
  void TearDown() override {
    // A test that gave up early may leave the run waiting. It is stopped and awaited first, so
    // that no run is still using the window destroyed below.
    if (ProgTbx_GetRunState() != kRunStopped) ProgTbx_StopProgram(0);
    AwaitEnd();
    Session_SetMainWindow(main, nullptr);
    plat::DestroyWindow(assisting);
    PatternStepTest::TearDown();
  }
  plat::Window* assisting = nullptr;
  // The run fails its match and waits in the window; `operate` answers it.
  void RunAssisted(int kind, const std::function<void(plat::Window*)>& operate) {
    Program(kind);
    Change(kind, [](PatternSettings& s) {
      // The search area is the taught rectangle and the threshold the highest possible, so only a
      // perfect match could pass without help. The shifted mark starts at column 125 + 40 - 14 =
      // 151, just past the area's right side at 150.
      s.threshold = 1.0f;
      s.manualAssist = 1;
      s.datum = 5;
      s.search = s.pattern;
    });
    Show(Marked(40, 30));  // the mark has left the search area
    ProgTbx_RunProgram(main);
    plat::Window* window = nullptr;
    ASSERT_TRUE(plat::test::WaitFor(
        [&] {
          // The run asks for the window by a message to the main window, so this thread has to
          // pump messages while it waits, or the window would not be created.
          plat::test::Pump();
          window = plat::test::FindWindow("ManualAssistWindowClass", "Pattern Matching: Manual Assist");
          return window != nullptr;
        },
        5000, "the Manual Assist window"));
    operate(window);
    ASSERT_TRUE(AwaitEnd());
  }
  // Takes image coordinates as At does, and returns 1 when the click was used and 0 when no
  // request is pending. The name hides plat::test::Click inside these tests, which is why button
  // clicks are written out in full.
  int Click(unsigned message, int x, int y) {
    return ProgTbxStep_ManualAssistClick(main, message, 0, plat::PackPoint(x, 479 - y));
  }
};

TEST_F(ManualAssistTest, AClickNearTheBorderKeepsThePatternInsideAndOkPasses) {
  RunAssisted(kStepFbPatternMatching, [&](plat::Window* w) {
    // A block of 51 pixels centred on (2, 470) would pass the left and top borders, so it is moved
    // inwards and the fields show the moved centre.
    EXPECT_EQ(Click(plat::kWmLButtonDown, 2, 470), 1);
    EXPECT_EQ(Text(Control(w, 8607)), "26");
    EXPECT_EQ(Text(Control(w, 8609)), "454");
    const Picture shown = Read(App_CurrentImage());
    const RgbColor grey{kBackground, kBackground, kBackground};
    // Row 440 crosses the moved rectangle but not the mark, so any colour other than the
    // background comes from the outline, at columns 0 and 50.
    EXPECT_FALSE(Same(shown.At(0, 440), grey)) << "the rectangle's left side";
    EXPECT_FALSE(Same(shown.At(50, 440), grey)) << "and its right side";
    EXPECT_TRUE(Same(shown.At(25, 440), grey)) << "its inside";
    plat::test::Click(Control(w, 8601));
  });
  EXPECT_EQ(Defined(5), 1) << "ticked: the step passes whatever the coefficient";
  // By the rule of corner plus half of 51, the block's left side is at 0 and its bottom at 428. It
  // reaches column 50 and row 478, inside the 640 by 480 picture.
  EXPECT_FLOAT_EQ(Datum(5).currentX, 25.5f);
  EXPECT_FLOAT_EQ(Datum(5).currentY, 453.5f);
  EXPECT_THAT(StatusLines()[1], ::testing::EndsWith(" - PASS"));
}

TEST_F(ManualAssistTest, UntickedTheStepFailsWithTheClickAndStaysUnticked) {
  RunAssisted(kStepNgcPatternMatching, [&](plat::Window* w) {
    EXPECT_TRUE(plat::test::IsChecked(Control(w, 8604)));
    // The click is accepted and a position exists, yet the unticked box decides: the step fails
    // and the datum stays undefined.
    EXPECT_EQ(Click(plat::kWmLButtonDown, 130, 128), 1);
    plat::test::Click(Control(w, 8604));
    plat::test::Click(Control(w, 8601));
  });
  EXPECT_EQ(Defined(5), 0);
  EXPECT_THAT(StatusLines()[1], ::testing::EndsWith(" - FAIL"));
  RunAssisted(kStepNgcPatternMatching, [&](plat::Window* w) {
    EXPECT_FALSE(plat::test::IsChecked(Control(w, 8604)));
    // Ticks the box again, needed for the pass below; it also leaves the remembered state as this
    // test found it, which the other tests that expect OK to pass rely on.
    plat::test::Click(Control(w, 8604));
    EXPECT_EQ(Click(plat::kWmLButtonDown, 130, 128), 1);
    plat::test::Click(Control(w, 8601));
  });
  EXPECT_EQ(Defined(5), 1);
  // A click clear of the borders is used as it is: the block starts at 130 - 25 = 105, and 105 +
  // 25.5 = 130.5.
  EXPECT_FLOAT_EQ(Datum(5).currentX, 130.5f);
  EXPECT_FLOAT_EQ(Datum(5).currentY, 128.5f);
}

TEST_F(ManualAssistTest, CancelStopsTheProgramAndTheCloseBoxFailsOnlyTheStep) {
  RunAssisted(kStepFbPatternMatching, [&](plat::Window* w) { plat::test::Click(Control(w, 8602)); });
  EXPECT_TRUE(StatusSaid("Program stopped by user."));
  EXPECT_EQ(ProgTbxStep_IsManualAssistWindowOpen(), 0);
  // Closing the window answers the request with a failure but lets the run go on to its end,
  // unlike Cancel above, which stops the program.
  RunAssisted(kStepFbPatternMatching, [&](plat::Window* w) { plat::SendMessage(w, plat::kWmClose, 0, 0); });
  EXPECT_THAT(StatusLines()[1], ::testing::EndsWith(" - FAIL"));
  EXPECT_EQ(ProgTbxStep_IsManualAssistWindowOpen(), 0);
  EXPECT_EQ(Click(plat::kWmLButtonDown, 100, 100), 0) << "no request is pending";
}

TEST_F(ManualAssistTest, APauseClosesTheWindowAndEndsTheWait) {
  RunAssisted(kStepFbPatternMatching, [&](plat::Window*) {
    ProgTbx_PauseResumeProgram(nullptr, 0);
    // The run thread may have begun the destruction: it completes here.
    EXPECT_TRUE(plat::test::WaitFor(
        [] {
          plat::test::Pump();
          // Both conditions are needed: the open flag and the window itself may go at different
          // moments while the run thread takes it down.
          return ProgTbxStep_IsManualAssistWindowOpen() == 0 &&
                 plat::test::FindWindow("ManualAssistWindowClass", "Pattern Matching: Manual Assist") == nullptr;
        },
        3000, "the window to close"));
    EXPECT_EQ(Click(plat::kWmLButtonDown, 100, 100), 0) << "the request ended with the window";
    // A paused run does not end by itself, and RunAssisted waits for its end after this script.
    ProgTbx_StopProgram(1);
  });
  EXPECT_EQ(Defined(5), 0);
}

TEST_F(ManualAssistTest, AFailedImageCaptureReportsTheGrabsErrorAndItsOwnAndTheWindowStays) {
  // A device taken as open whose capture environment never started: the
  // grab fails with its own step error (which, as this program is set,
  // neither stops nor jumps).
  AcquisitionState& acquisition = Acquisition_State();
  acquisition.initialised = 1;
  acquisition.deviceType = 6;
  RunAssisted(kStepFbPatternMatching, [&](plat::Window* w) {
    plat::test::Click(Control(w, 8617));
    EXPECT_TRUE(plat::test::WaitFor(
        [&] {
          // The boxes appear in order: first the grab's own error, then the one of the Manual
          // Assist window.
          plat::test::Pump();
          return Boxes().size() >= 2;
        },
        3000, "the two error boxes"));
    EXPECT_EQ(ProgTbxStep_IsManualAssistWindowOpen(), 1);
    // No position was clicked in this run; OK with the box ticked is enough to define the datum.
    plat::test::Click(Control(w, 8601));
  });
  // The acquisition state is shared by the whole process, so it is reset before the fatal check
  // below could leave the test. A fatal failure inside RunAssisted returns only from that
  // function, so these lines are still reached.
  acquisition.initialised = 0;
  acquisition.deviceType = 0;
  const std::vector<plat::ScriptedRequest> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, "Error creating compatible image buffer.");
  EXPECT_EQ(boxes[1].text, "Error capturing a new image.");
  EXPECT_EQ(boxes[1].caption, "Manual Assist Tool Error");
  EXPECT_EQ(Defined(5), 1) << "OK still passes the step";
}

}  // namespace
}  // namespace app
