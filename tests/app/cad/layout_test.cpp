// Preparation of the shown drawing and its text layout: which steps run, the
// busy flag and the drawing lock, TEXT widths and fitting, MTEXT pieces and
// anchors in both copies, TOLERANCE frames and the text boxes of the fit
// mode. Widths are compared with what the same font engine measures.
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "cad/cad_layout.h"
#include "cad/dxf_overlay.h"
#include "cad_fixture.h"
#include "common/session.h"
#include "nxr/image.h"
#include "platform/uidraw.h"

namespace app::cadtest {
namespace {

using namespace std::chrono_literals;

// The extents every test maps: 160 x 120 drawing units fit the pixel
// centres of a 641 x 481 image at exactly 4 pixels per unit.
constexpr double kScale = 4.0;

// What the layout measures, measured here with the same engine.
struct Measured {
  int cx = 0, cy = 0;
  plat::TextMetrics tm;
};
Measured Measure(double pixelHeight, const std::u16string& text, std::int32_t width = 0) {
  plat::LogFont lf;
  lf.height = -static_cast<std::int32_t>(pixelHeight);
  lf.width = width;
  lf.weight = 400;
  std::strcpy(lf.faceName, "Times New Roman");
  plat::Dc* dc = plat::GetDc(nullptr);
  plat::Font* font = plat::CreateFontIndirect(lf);
  plat::GdiObject* old = plat::SelectObject(dc, font);
  Measured m;
  plat::Size size{};
  plat::GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
  m.cx = size.cx, m.cy = size.cy;
  plat::GetTextMetrics(dc, &m.tm);
  plat::SelectObject(dc, old);
  plat::DeleteObject(font);
  plat::ReleaseDc(nullptr, dc);
  return m;
}

class Layout : public CadTest {
 protected:
  void SetUp() override {
    CadTest::SetUp();
    int status = 0;
    App_ReplaceCurrentImage(NXR_CreateImageBuffer(641, 481, &status));
    ASSERT_EQ(status, 0);
    CadMappingSettings s;
    s.scaleMode = kScaleFit;
    DXFOverlay_SetMappingSettings(s);
  }
  void TearDown() override {
    Session_SetLiveVideoOn(false);
    App_ReplaceCurrentImage(nullptr);
    CadTest::TearDown();
  }
  // Loads the entities, pins the saved extents to 160 x 120 and prepares.
  void Prepare(const std::string& entities, int scaleMode = kScaleFit) {
    ASSERT_EQ(LoadText(DxfFile(entities)), 0) << BoxTexts();
    DXFOverlay_SetSavedExtents(CadExtents{160, 120, 0, 0});
    CadMappingSettings s;
    s.scaleMode = scaleMode;
    DXFOverlay_SetMappingSettings(s);
    ASSERT_EQ(DXFOverlay_PrepareDrawing(), 0);
    if (scaleMode == kScaleFit) { ASSERT_EQ(DXFOverlay_MeanDrawingScale(), kScale); }
  }
  static std::string Line() {
    return Entity("LINE", {{10, "0"}, {20, "0"}, {11, "160"}, {21, "120"}});
  }
  static std::string TextEntity(const std::string& text, double height, double x1, double x2, int hj, int vj = 0,
                                double widthFactor = 1) {
    return Entity("TEXT", {{10, std::to_string(x1)}, {20, "10"}, {11, std::to_string(x2)}, {21, "20"},
                           {40, std::to_string(height)}, {41, std::to_string(widthFactor)}, {72, std::to_string(hj)},
                           {73, std::to_string(vj)}, {1, text}});
  }
  static std::string MText(const std::string& text, int attachment = 1, double referenceWidth = 0,
                           double height = 5) {
    return Entity("MTEXT", {{10, "20"}, {20, "30"}, {40, std::to_string(height)},
                            {41, std::to_string(referenceWidth)}, {71, std::to_string(attachment)}, {1, text}});
  }
  static CadDrawing* Nominal() { return DXFOverlay_GetDrawing(0); }
  static CadDrawing* Mirrored() { return DXFOverlay_GetMirroredDrawing(0); }
  static void SetMText(int i, const std::string& text) {
    for (CadDrawing* d : {Nominal(), Mirrored()}) {
      CadMText& m = d->mtexts[i];
      delete[] m.text;
      m.text = new char16_t[text.size() + 1];
      std::copy(text.begin(), text.end(), m.text);
      m.text[text.size()] = 0;
    }
  }
  static std::u16string PieceText(const CadMText& m, int k) { return m.lineStrings[k]; }
};

TEST_F(Layout, ResultsOfThePreparation) {
  // No drawing.
  EXPECT_EQ(DXFOverlay_PrepareDrawing(), 40);
  // No current image.
  ASSERT_EQ(LoadText(DxfFile(TextEntity("A", 5, 10, 10, 0))), 0);
  ImageBuffer* image = App_TakeCurrentImage();
  EXPECT_EQ(DXFOverlay_PrepareDrawing(), 23);
  App_ReplaceCurrentImage(image);
  EXPECT_EQ(DXFOverlay_PrepareDrawing(), 0);
  EXPECT_EQ(DXFOverlay_IsPreparing(), 0);
  // Missing arguments of the layout steps.
  EXPECT_EQ(DXFOverlay_LayoutTextEntities(nullptr, Nominal()), 10);
  EXPECT_EQ(DXFOverlay_LayoutTextEntities(image, nullptr), 10);
  EXPECT_EQ(DXFOverlay_LayoutMTextEntities(nullptr), 10);
  EXPECT_EQ(DXFOverlay_LayoutToleranceEntities(image, nullptr), 10);
}

// The mapping a setup derives belongs to its thread, so a fresh thread sees
// whether the preparation set one up.
TEST_F(Layout, OnlyDrawingsWithTextSetTheMappingUp) {
  auto preparedWidth = [] {
    int width = -1, result = -1;
    std::thread([&] {
      result = DXFOverlay_PrepareDrawing();
      width = DXFOverlay_GetImageMapping().imageWidth;
    }).join();
    EXPECT_EQ(result, 0);
    return width;
  };
  ASSERT_EQ(LoadText(DxfFile(Line())), 0);
  EXPECT_EQ(preparedWidth(), 0);
  ASSERT_EQ(LoadText(DxfFile(Line() + TextEntity("A", 5, 10, 10, 0))), 0);
  EXPECT_EQ(preparedWidth(), 641);
}

TEST_F(Layout, APreparationWaitsForADrawingAndASecondOneAnswersAtOnce) {
  ASSERT_EQ(LoadText(DxfFile(TextEntity("A", 5, 10, 10, 0, 0, 2))), 0);
  Nominal()->texts[0].characterWidth = 12345;
  std::atomic<int> first{-1};
  std::thread waiting;
  {
    DXFOverlay_DrawingLock drawing;
    waiting = std::thread([&] { first = DXFOverlay_PrepareDrawing(); });
    ASSERT_TRUE(plat::test::WaitFor([] { return DXFOverlay_IsPreparing() == 1; }, 20000));
    // Busy: answered at once from another thread, nothing written.
    int second = -1;
    std::thread([&] { second = DXFOverlay_PrepareDrawing(); }).join();
    EXPECT_EQ(second, 0);
    EXPECT_EQ(Nominal()->texts[0].characterWidth, 12345);
    EXPECT_EQ(first.load(), -1);
  }
  waiting.join();
  EXPECT_EQ(first.load(), 0);
  EXPECT_LT(Nominal()->texts[0].characterWidth, 0);
  EXPECT_EQ(DXFOverlay_IsPreparing(), 0);
}

TEST_F(Layout, TextCharacterWidthsFollowTheWidthFactor) {
  Prepare(Line() + TextEntity("Plain", 5, 10, 10, 0) + TextEntity("Wide", 5, 10, 10, 0, 0, 2) +
          TextEntity("Huge", 5, 10, 10, 0, 0, 1e30) + TextEntity("Tall", 1e30, 10, 10, 0, 0, 2));
  const CadText* t = Nominal()->texts;
  const int average = Measure(5 * kScale, u"").tm.aveCharWidth;
  ASSERT_GT(average, 0);
  EXPECT_EQ(t[0].characterWidth, 0);
  EXPECT_EQ(t[1].characterWidth, -2 * average);
  // Numbers beyond int32 are clamped before truncation; text too tall to
  // draw is not measured.
  EXPECT_EQ(t[2].characterWidth, -std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(t[3].characterWidth, 0);
  // The shown copy only: the mirrored copy keeps what the mirror wrote.
  EXPECT_EQ(Mirrored()->texts[1].characterWidth, 0);
}

TEST_F(Layout, FittedTextWidensOrNarrowsToTheTarget) {
  const std::u16string word = u"Fitted";
  const Measured natural = Measure(5 * kScale, word);
  const double exact = natural.cx / kScale;  // a whole pixel count over a power of two: exact
  Prepare(Line() + TextEntity("Fitted", 5, 10, 10 + exact, 5) + TextEntity("Fitted", 5, 10, 10 + 2 * exact, 5) +
          TextEntity("Fitted", 5, 10, 10 + exact / 2, 5));
  const CadText* t = Nominal()->texts;
  const int w = natural.tm.aveCharWidth;
  // Natural width on target: neither loop runs.
  EXPECT_EQ(t[0].characterWidth, -w);
  // Twice the width: wider, and the stored font still stays within it.
  EXPECT_LT(t[1].characterWidth, -w);
  EXPECT_LE(Measure(5 * kScale, word, t[1].characterWidth).cx, 2 * natural.cx);
  // Half the width: narrower, the last font measured before the one that fits.
  EXPECT_GT(t[2].characterWidth, -w);
  EXPECT_LT(t[2].characterWidth, 0);
  EXPECT_GT(Measure(5 * kScale, word, t[2].characterWidth).cx, natural.cx / 2);
}

TEST_F(Layout, MiddleAlignedTextMovesItsFirstPoint) {
  Prepare(Line() + TextEntity("Mid", 5, 3, 10, 1, 2) + TextEntity("Base", 5, 3, 10, 1, 0));
  const CadText* t = Nominal()->texts;
  const double cell = Measure(5 * kScale, u"").tm.height;
  EXPECT_EQ(t[0].x, 10.0f);
  EXPECT_FLOAT_EQ(t[0].y, static_cast<float>(20 + cell / kScale * 0.5));
  EXPECT_EQ(t[1].x, 3.0f);
  EXPECT_EQ(t[1].y, 10.0f);
}

TEST_F(Layout, StackedFractionGivesFourPiecesOnOneLine) {
  Prepare(Line() + MText("1\\S1/2;"));
  const CadMText& m = Nominal()->mtexts[0];
  ASSERT_EQ(m.pieceCount, 4);
  EXPECT_EQ(m.lineCount, 1);
  const double one = Measure(5 * kScale, u"1").cx / kScale, two = Measure(5 * kScale, u"2").cx / kScale;
  const float wider = static_cast<float>(std::max(one, two));
  const std::u16string texts[] = {u"1", u"1", u"2", u""};
  const CadMTextPiece expected[] = {{0, 0, 0, 0, static_cast<float>(one)},
                                    {0, 1, static_cast<float>(one), 2.5f, wider},
                                    {0, 1, static_cast<float>(one), -2.5f, wider},
                                    {0, 0, static_cast<float>(one) + wider, 0, 0}};
  // The mirrored copy counts back from the line's end; both parts of the
  // fraction share one offset.
  const float mirroredX[] = {-wider, 0, 0, 0};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    for (const CadMText* copy : {&m, static_cast<const CadMText*>(&Mirrored()->mtexts[0])}) {
      EXPECT_EQ(PieceText(*copy, k), texts[k]);
      EXPECT_EQ(copy->pieces[k].newLine, expected[k].newLine);
      EXPECT_EQ(copy->pieces[k].stacked, expected[k].stacked);
      EXPECT_FLOAT_EQ(copy->pieces[k].offsetY, expected[k].offsetY);
      EXPECT_FLOAT_EQ(copy->pieces[k].width, expected[k].width);
    }
    EXPECT_FLOAT_EQ(m.pieces[k].offsetX, expected[k].offsetX);
    EXPECT_FLOAT_EQ(Mirrored()->mtexts[0].pieces[k].offsetX, mirroredX[k]);
  }
}

TEST_F(Layout, MTextCodesBecomeCharacters) {
  struct Case {
    const char* input;
    std::u16string text;
  } cases[] = {
      {"%%d %%D", u"\u00B0 \u00B0"},
      {"%%p%%c", u"\u00B1\u00F8"},
      {"%%x", u"%%x"},
      {"100%%%", u"100%"},
      {"a\\U+00B0b\\U+", u"a\u00B0b\\U+"},
      {"{\\H2x;hidden}shown{x}", u"shown{x}"},
      {"\\A1;\\W2;\\Fswiss;\\Lunder\\lline", u"underline"},
      {"\\Q\\", u"\\Q\\"},
  };
  std::string entities = Line();
  for (std::size_t i = 0; i < std::size(cases); ++i) entities += MText("x");
  Prepare(entities);
  // The reader has decoded its own codes already; these texts go to the
  // layout as they stand.
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) SetMText(i, cases[i].input);
  ASSERT_EQ(DXFOverlay_LayoutMTextEntities(App_CurrentImage()), 0);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(cases[i].input);
    const CadMText& m = Nominal()->mtexts[i];
    ASSERT_EQ(m.pieceCount, 1);
    EXPECT_EQ(PieceText(m, 0), cases[i].text);
  }
}

TEST_F(Layout, ParagraphsWrapsAndAnchorsByAttachment) {
  const double cell = Measure(5 * kScale, u"").tm.height / kScale;
  const double aaa = Measure(5 * kScale, u"aaa").cx / kScale;
  Prepare(Line() + MText("A\\PB\\PC", 7) + MText("A\\PB", 5) + MText("A\\PB", 1) +
          MText("aaa aaa aaa", 1, aaa + 0.1) + MText("aaaaaa b", 1, aaa + 0.1));
  const CadMText* m = Nominal()->mtexts;
  const CadMText* r = Mirrored()->mtexts;
  ASSERT_EQ(m[0].lineCount, 3);
  EXPECT_EQ(m[0].pieces[1].newLine, 1);
  EXPECT_EQ(m[0].pieces[1].offsetX, 0.0f);
  EXPECT_EQ(m[0].anchorSet, 1);
  EXPECT_FLOAT_EQ(m[0].anchorY, static_cast<float>(30 + 3 * cell));
  EXPECT_EQ(m[0].anchorX, 20.0f);
  EXPECT_EQ(r[0].anchorSet, 1);
  EXPECT_FLOAT_EQ(r[0].anchorX, 2 * Nominal()->centreX - 20.0f);
  EXPECT_FLOAT_EQ(m[1].anchorY, static_cast<float>(30 + 2 * cell * 0.5));
  EXPECT_EQ(m[2].anchorSet, 0);
  // A space that overflows ends the line at the last space that fitted;
  // the end of the text is not a wrap point.
  ASSERT_EQ(m[3].pieceCount, 2);
  EXPECT_EQ(PieceText(m[3], 0), u"aaa");
  EXPECT_EQ(PieceText(m[3], 1), u"aaa aaa");
  EXPECT_EQ(m[3].pieces[1].newLine, 1);
  EXPECT_EQ(m[3].lineCount, 2);
  // Without an earlier space that fitted, the piece so far ends the line.
  ASSERT_EQ(m[4].pieceCount, 2);
  EXPECT_EQ(PieceText(m[4], 0), u"aaaaaa");
  EXPECT_EQ(PieceText(m[4], 1), u"b");
}

TEST_F(Layout, MTextTablesAreReleasedWhileLiveVideoIsOn) {
  Prepare(Line() + MText("one\\Ptwo", 7));
  ASSERT_EQ(Nominal()->mtexts[0].pieceCount, 2);
  Session_SetLiveVideoOn(true);
  ASSERT_EQ(DXFOverlay_LayoutMTextEntities(App_CurrentImage()), 0);
  for (const CadDrawing* d : {Nominal(), Mirrored()}) {
    EXPECT_EQ(d->mtexts[0].pieceCount, 0);
    EXPECT_EQ(d->mtexts[0].lineStrings, nullptr);
    EXPECT_EQ(d->mtexts[0].pieces, nullptr);
  }
  Session_SetLiveVideoOn(false);
  ASSERT_EQ(DXFOverlay_LayoutMTextEntities(App_CurrentImage()), 0);
  EXPECT_EQ(Mirrored()->mtexts[0].pieceCount, 2);
}

TEST_F(Layout, ToleranceFramesInBothCopies) {
  Prepare(Line() + Entity("TOLERANCE", {{10, "40"}, {20, "50"}, {1, "{\\Fgdt;j}%%v0.1"}, {1040, "4"}}));
  const CadTolerance& t = Nominal()->tolerances[0];
  const CadTolerance& r = Mirrored()->tolerances[0];
  ASSERT_EQ(t.height, -4);
  // The negative height makes a positive font height: a cell height.
  const Measured m = Measure(-4 * kScale, std::u16string(t.text));
  const double w = m.tm.aveCharWidth / kScale, cx = m.cx / kScale;
  EXPECT_EQ(t.frame[0].x, 40);
  EXPECT_EQ(t.frame[0].y, 48);
  EXPECT_EQ(t.frame[1].y, 52);
  EXPECT_DOUBLE_EQ(t.frame[2].x, 40 + w + cx);
  EXPECT_EQ(t.frame[2].y, 52);
  EXPECT_DOUBLE_EQ(t.frame[3].x, 40 + w + cx);
  EXPECT_EQ(t.frame[3].y, 48);
  EXPECT_DOUBLE_EQ(t.textX, 40 + w * 0.5);
  EXPECT_DOUBLE_EQ(r.frame[2].x, r.x - w - cx);
  EXPECT_DOUBLE_EQ(r.textX, r.x - w * 0.5);
  EXPECT_EQ(r.frame[0].x, r.x);
}

TEST_F(Layout, FitModeGrowsTheExtentsByTextOncePerPreparation) {
  const std::string entities = Line() + TextEntity("A long line of text", 20, 150, 150, 0);
  Prepare(entities);
  const CadDrawing grown = *Nominal();
  EXPECT_GT(grown.maxX, 160.0f);
  EXPECT_EQ(grown.minX, 0.0f);
  // The next setup fits the larger box.
  ASSERT_EQ(DXFOverlay_SetupImageMapping(App_CurrentImage(), Nominal()), 0);
  EXPECT_LT(DXFOverlay_GetImageMapping().scaleX, kScale);
  // Preparing again starts from the saved extents.
  ASSERT_EQ(DXFOverlay_PrepareDrawing(), 0);
  EXPECT_EQ(Nominal()->maxX, grown.maxX);
  EXPECT_EQ(Nominal()->maxY, grown.maxY);
  EXPECT_EQ(Nominal()->minX, grown.minX);
  EXPECT_EQ(Nominal()->minY, grown.minY);
  // The calibrated mode leaves them as saved.
  Prepare(entities, kScaleCalibrated);
  EXPECT_EQ(Nominal()->maxX, 160.0f);
}

TEST(LayoutNumbers, ADegenerateScaleFallsBackToOne) {
  // A thread that never set a mapping up has scales of 0.
  double c = 0;
  std::thread([&] { c = DXFOverlay_MeanDrawingScale(); }).join();
  EXPECT_EQ(c, 1.0);
}

TEST(LayoutNumbers, FontUnitsClampBeforeTruncating) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const struct {
    double in;
    std::int32_t out;
  } cases[] = {{2.9, 2}, {-2.9, -2}, {1e30, kMax}, {-1e30, -kMax}, {std::nan(""), 0},
               {std::numeric_limits<double>::infinity(), kMax}};
  for (const auto& c : cases) EXPECT_EQ(DXFOverlay_FontUnits(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace app::cadtest
