// The annotation tools on a main window of their own whose procedure offers
// every message to the annotation hook first, as the program's chain does.
// Each finished shape is compared pixel for pixel with the image library's
// own drawing call on a copy of the image as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "acquisition/acquisition.h"
#include "common/menu_state.h"
#include "common/messages.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "common/uitext.h"
#include "display/display.h"
#include "display/image_view.h"
#include "imagecmds/undo.h"
#include "measure/measure.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "operatormode/operatormode.h"
#include "platform/controls.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/testdriver.h"
#include "statusbox/statusbox.h"
#include "toolwindows/annotation_toolbox.h"
#include "toolwindows/ids.h"

namespace app {
namespace {

// Width and height of every test image, so its RGB data is 200 * 200 * 3 = 120000 bytes. The
// layout area set in SetUp is larger than this, which leaves room for mouse points outside the
// image.
constexpr int kSize = 200;

// The message box request is answered ahead of the hook, so a box raised while a tool is active
// does not pass through the tool's own message handling. A nonzero result from the hook ends the
// message here; the default procedure sees only what the hook declined.
plat::LResult MainProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  if (m == kMsgMessageBox) return App_ShowRequestedMessageBox(lp);
  if (AnnotationToolbox_MouseHook(w, m, wp, lp)) return 0;
  return plat::DefWindowProc(w, m, wp, lp);
}

// Returns a copy of the pixels, so a result stays valid after its buffer is changed or destroyed.
// The image must be kSize by kSize, because both the vector and the read are sized from that
// constant.
std::vector<unsigned char> Pixels(ImageBuffer* image) {
  std::vector<unsigned char> rgb(static_cast<size_t>(kSize) * kSize * 3);
  NXR_GetImageData(image, rgb.data(), kSize, kSize);
  return rgb;
}

// The drawing parameters an image had before a tool: not the annotation ones.
constexpr LineParameters kOwnLine{3, 0, {0, 0, 255}};
// Green 128 and blue 0 both differ from the white default annotation fill, and kOwnLine differs
// from the default red line of width 1. Annotation values left behind on the image would therefore
// show up.
constexpr RgbColor kOwnFill{0, 128, 0};

bool SameLine(const LineParameters& a, const LineParameters& b) {
  return a.width == b.width && a.penStyle == b.penStyle && a.color.R == b.color.R && a.color.G == b.color.G &&
         a.color.B == b.color.B;
}

// Each test gets its own main window, menu and image, but the toolbox, session and undo state live
// outside the fixture. That is why TearDown has to reset them explicitly: a tool left active or an
// operator mode left on would otherwise reach the next test.
class Annotation : public ::testing::Test {
 protected:
  // Runs once, before the first SetUp. The window class has to be registered here because every
  // SetUp creates its main window by that class name.
  static void SetUpTestSuite() {
    plat::InitWindowing();
    NXR_Initialize();
    UiText_LoadDefaults();
    plat::WindowClass cls;
    cls.name = "AnnotationTestMain";
    cls.proc = &MainProc;
    plat::RegisterClass(cls);
  }
  // The responder comes first so that a complaint from it becomes a test failure from the start.
  // The window and menu must exist before they are handed to the session, and the image before the
  // view is laid out around it.
  void SetUp() override {
    plat::test::EnableResponder(20000, [](const std::string& m) { ADD_FAILURE() << m; });
    StatusBox_Initialize();
    main = plat::CreateWindowEx(0, "AnnotationTestMain", "main", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 1000,
                                800, nullptr, 0, nullptr, nullptr);
    Session_SetMainWindow(main, nullptr);
    menu = plat::CreateMenu();
    plat::AppendMenu(menu, 0, kCmdAnnotationToolbox, "Annotation Toolbox");
    App_SetMainMenus(menu, nullptr);
    // Puts the defaults back for every test. The preferences test ends with a line width of 2,
    // while the defaults test expects 1.
    AnnotationToolbox_InitPreferences();
    int st = 0;
    ImageBuffer* image = NXR_CreateImageBuffer(kSize, kSize, &st);
    std::vector<unsigned char> rgb(static_cast<size_t>(kSize) * kSize * 3);
    // Gives channel values from 40 to 136: i = 13 gives 91 + 40 = 131, and i = 14 wraps to 98 % 97
    // = 1, giving 41. No channel is 0 or 255, so a pixel drawn in the default red or white always
    // differs from the background.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>((i * 7) % 97 + 40);
    NXR_SetImageData(image, rgb.data(), kSize, kSize);
    NXR_DrawingSetLineParameters(image, &kOwnLine);
    NXR_DrawingSetFillColor(image, &kOwnFill);
    // The program holds this buffer from here on. The fixture never destroys it itself; TearDown
    // replaces it with null.
    App_ReplaceCurrentImage(image);
    // Duplicated before any tool can draw, so it can serve as the expected result of every cancel.
    original = NXR_DuplicateImageBuffer(image, &st);
    Display_ForgetLayout();
    // At() uses image columns directly as client coordinates and only flips the rows. The tests
    // therefore depend on this layout showing the image at the window's origin, one image pixel to
    // one client pixel.
    Display_LayoutImageViewIn(900, 700, 1, 1);
  }
  // A tool still active is cancelled first, while the window and the image it restores both exist.
  // The image and display buffers go next and the window after them.
  void TearDown() override {
    if (AnnotationToolbox_IsToolActive()) AnnotationToolbox_CancelTool(main);
    AnnotationToolbox_Shutdown();
    AnnotationToolbox_RegisterClass();
    NXR_DestroyImageBuffer(original);
    App_ReplaceCurrentImage(nullptr);
    Undo_FreeImage();
    Display_DestroyScrollBars();
    Display_DestroyDisplayBuffer();
    App_SetMainMenus(nullptr, nullptr);
    plat::DestroyMenu(menu);
    plat::DestroyWindow(main);
    Session_SetMainWindow(nullptr, nullptr);
    // The operator mode test switches the mode on and leaves switching it off to this line, which
    // also covers a test that stops early at a failed ASSERT.
    Session_SetOperatorModeOn(false);
    StatusBox_Shutdown();
    // Delivers what is still queued after the window is gone, while the responder is still in
    // place.
    plat::test::Pump();
    plat::test::DisableResponder();
  }

  // A copy of the image as it was, with the annotation parameters set, for
  // the library's own drawing.
  ImageBuffer* Reference() {
    int st = 0;
    ImageBuffer* ref = NXR_DuplicateImageBuffer(original, &st);
    // Read at the time of the call, so a test that changes the preferences first gets a matching
    // reference. The caller destroys the returned buffer.
    const AnnotationPreferences& p = AnnotationToolbox_Preferences();
    NXR_DrawingSetLineParameters(ref, &p.line);
    NXR_DrawingSetFillColor(ref, &p.fill);
    NXR_DrawingSetFont(ref, &p.font);
    return ref;
  }
  // Comparing inside EXPECT_TRUE makes a failure print the label instead of a listing of bytes.
  // Only pixels are compared; drawing parameters are checked separately by ExpectOwnParameters.
  void ExpectImageIs(ImageBuffer* expected, const std::string& what) {
    EXPECT_TRUE(Pixels(App_CurrentImage()) == Pixels(expected)) << what;
  }
  // The tools draw with the annotation parameters, yet the image must come back with its own.
  // Called after finished and after cancelled tools, since both paths have to restore them.
  void ExpectOwnParameters() {
    int st = 0;
    EXPECT_TRUE(SameLine(NXR_DrawingGetLineParameters(App_CurrentImage(), &st), kOwnLine));
    const RgbColor fill = NXR_DrawingGetFillColor(App_CurrentImage(), &st);
    EXPECT_EQ(fill.G, 128);
    EXPECT_EQ(fill.B, 0);
  }

  // The mouse at image pixel (x, y), y up from the bottom row.
  static plat::LParam At(int x, int y) { return plat::PackPoint(x, kSize - 1 - y); }
  // SendMessage returns only after MainProc has handled the message, so a test can check the
  // tool's state in the next statement without pumping.
  void Send(unsigned message, plat::LParam where, plat::WParam w = 0) { plat::SendMessage(main, message, w, where); }
  // At(20, 30) packs the client point (20, 169), because 200 - 1 - 30 = 169. The tool has to turn
  // the row back before it draws.
  void Move(int x, int y) { Send(plat::kWmMouseMove, At(x, y)); }
  void Press(int x, int y) { Send(plat::kWmLButtonDown, At(x, y), plat::kMkLButton); }
  void Release(int x, int y) { Send(plat::kWmLButtonUp, At(x, y)); }
  // For the line case this previews at (85, 60), halfway between (20, 30) and (150, 90). The final
  // image matches the reference only if that preview was removed again. No button-up is sent: the
  // second press alone must finish the tool.
  void TwoClicks(int x0, int y0, int x1, int y1) {
    Move(x0, y0);
    Press(x0, y0);
    Move((x0 + x1) / 2, (y0 + y1) / 2);  // a preview somewhere between
    Move(x1, y1);
    Press(x1, y1);
  }
  // Other kinds of scripted request are filtered out, so a test that also opens dialogs still sees
  // just its message boxes, in the order they were shown.
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const plat::ScriptedRequest& r : plat::test::Requests())
      if (r.kind == "messagebox") texts.push_back(r.text);
    return texts;
  }

  plat::Window* main = nullptr;
  plat::Menu* menu = nullptr;
  // Never drawn on. It is the source of every Reference(), the expected image after a cancel, and
  // what resets the current image between cases.
  ImageBuffer* original = nullptr;
};

using Draw = std::function<void(ImageBuffer*)>;
// The library takes integer points for some shapes and float points for others: rectangles,
// ellipses, arrows and text use I, while lines, circles and markers use F.
NXR_POINT_2Di I(int x, int y) { return {x, y}; }
NXR_POINT_2Df F(float x, float y) { return {x, y}; }

// The two clicks go through the tool as mouse messages, while draw makes the library call expected
// to give the same pixels. Keep both in step when changing a case.
struct TwoClickCase {
  const char* name;
  unsigned command;
  int x0, y0, x1, y1;
  Draw draw;
};

TEST_F(Annotation, EachTwoClickToolDrawsWhatTheLibraryDrawsForItsPoints) {
  // The circle clicks are 30 and 40 pixels apart, so the radius is sqrt(900 + 1600) = 50. The
  // ellipse clicks are 30 and 20 apart, and the size is twice that, {60, 40}. The filled ellipse
  // drags down and to the left, with offsets -30 and -20, and must still give a positive size. The
  // filled rectangle likewise starts at its upper right corner.
  const TwoClickCase cases[] = {
      {"line", 10013, 20, 30, 150, 90, [](ImageBuffer* r) { NXR_DrawLine(r, F(20, 30), F(150, 90)); }},
      // The head at the second click: the library's head is at its first point.
      {"arrow", 10015, 10, 10, 50, 10, [](ImageBuffer* r) { NXR_DrawArrow(r, I(50, 10), I(10, 10)); }},
      {"auto arrow", 10016, 30, 40, 120, 160, [](ImageBuffer* r) { NXR_DrawAutoArrow(r, I(120, 160), I(30, 40)); }},
      {"line arrow", 10017, 30, 40, 120, 160, [](ImageBuffer* r) { NXR_DrawLineArrow(r, I(120, 160), I(30, 40)); }},
      {"rectangle", 10018, 40, 50, 120, 150, [](ImageBuffer* r) { NXR_DrawRectangle(r, I(40, 50), I(120, 150)); }},
      {"filled rectangle", 10019, 120, 150, 40, 50,
       [](ImageBuffer* r) { NXR_DrawFilledRectangle(r, I(120, 150), I(40, 50)); }},
      {"circle", 10020, 100, 100, 130, 140, [](ImageBuffer* r) { NXR_DrawCircle(r, F(100, 100), 50.0f); }},
      {"filled circle", 10021, 100, 100, 130, 140,
       [](ImageBuffer* r) { NXR_DrawFilledCircle(r, F(100, 100), 50.0f); }},
      {"ellipse", 10022, 100, 100, 130, 120, [](ImageBuffer* r) { NXR_DrawEllipse(r, I(100, 100), {60, 40}); }},
      {"filled ellipse", 10023, 100, 100, 70, 80,
       [](ImageBuffer* r) { NXR_DrawFilledEllipse(r, I(100, 100), {60, 40}); }},
      {"double arrow", kCmdAnnotationDoubleArrow, 20, 20, 160, 60,
       [](ImageBuffer* r) { NXR_DrawDoubleArrow(r, I(160, 60), I(20, 20)); }},
      {"double auto arrow", kCmdAnnotationDoubleAutoArrow, 20, 20, 160, 60,
       [](ImageBuffer* r) { NXR_DrawDoubleAutoArrow(r, I(160, 60), I(20, 20)); }},
      {"double line arrow", kCmdAnnotationDoubleLineArrow, 20, 20, 160, 60,
       [](ImageBuffer* r) { NXR_DrawDoubleLineArrow(r, I(160, 60), I(20, 20)); }},
  };
  for (const TwoClickCase& c : cases) {
    // Clears the previous case's shape by copying into the same buffer, so the current image is
    // not replaced between cases.
    NXR_CopyImage(App_CurrentImage(), original);
    AnnotationToolbox_StartToolByCommand(main, c.command);
    ASSERT_EQ(AnnotationToolbox_IsToolActive(), 1) << c.name;
    // The tool kind is the command's offset from kCmdAnnotationText, so the command numbers and
    // the kinds must stay in the same order. A kind inserted in the middle of only one of them
    // breaks this.
    EXPECT_EQ(AnnotationToolbox_GetToolKind(), static_cast<int>(c.command - kCmdAnnotationText)) << c.name;
    TwoClicks(c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0) << c.name;
    ImageBuffer* ref = Reference();
    c.draw(ref);
    ExpectImageIs(ref, c.name);
    NXR_DestroyImageBuffer(ref);
    ExpectOwnParameters();
    // Undo holds the image as it was.
    ASSERT_NE(Undo_Image(), nullptr);
    // Previews are drawn into the current image, so this also shows that none of them got into the
    // undo copy.
    EXPECT_TRUE(Pixels(Undo_Image()) == Pixels(original)) << c.name;
  }
  EXPECT_TRUE(Boxes().empty());
}

// Proves that the order of the points matters to the library's arrow. If both orders gave the same
// pixels, the arrow case above would pass whichever end the tool put the head on.
TEST_F(Annotation, TheArrowsHeadIsAtTheSecondClick) {
  AnnotationToolbox_StartArrowTool(main);
  TwoClicks(10, 10, 50, 10);
  ImageBuffer* swapped = Reference();
  NXR_DrawArrow(swapped, I(10, 10), I(50, 10));
  EXPECT_FALSE(Pixels(App_CurrentImage()) == Pixels(swapped));
  NXR_DestroyImageBuffer(swapped);
}

TEST_F(Annotation, ACircleFromTheCornerPixelHasTheDistanceAsRadius) {
  // (0, 0) is on the image's edge, outside the area the mouse reaches, so
  // the points go in as the hook would write them.
  AnnotationToolbox_StartCircleTool(main);
  // Setting the point and calling Click directly skips the hook and its check of the mouse area.
  // The second point (3, 4) gives a radius of sqrt(9 + 16) = 5.
  AnnotationToolbox_SetCurrentPoint(F(0, 0));
  AnnotationToolbox_Click(main);
  AnnotationToolbox_SetCurrentPoint(F(3, 4));
  AnnotationToolbox_Preview(main);
  AnnotationToolbox_Click(main);
  ImageBuffer* ref = Reference();
  NXR_DrawCircle(ref, F(0, 0), 5.0f);
  ExpectImageIs(ref, "circle of radius 5");
  NXR_DestroyImageBuffer(ref);
}

TEST_F(Annotation, ThePreviewShowsAMarkerThenTheShapeAndNeverMoreThanOne) {
  AnnotationToolbox_StartRectangleTool(main);
  // Before the first click there is only one point, so the preview is a plus marker at the mouse.
  // The press that follows fixes the first corner and the marker must disappear.
  Move(60, 60);
  ImageBuffer* ref = Reference();
  NXR_DrawPlusMarker(ref, F(60, 60));
  ExpectImageIs(ref, "marker before the first click");
  NXR_DestroyImageBuffer(ref);
  Press(60, 60);
  // Draws a first rubber band to (100, 90). The next move has to erase it, or its edges would
  // remain inside the larger rectangle and the comparison would fail.
  Move(100, 90);
  Move(150, 120);
  ref = Reference();
  NXR_DrawRectangle(ref, I(60, 60), I(150, 120));
  ExpectImageIs(ref, "only the newest rubber band");
  NXR_DestroyImageBuffer(ref);
  // Outside the image the move is consumed and the preview stays.
  Send(plat::kWmMouseMove, plat::PackPoint(500, 300));
  // The point (500, 300) lies within the 900 by 700 layout area but beyond the 200 pixel image.
  // Such a move neither ends the tool nor changes the second corner.
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 1);
  ref = Reference();
  NXR_DrawRectangle(ref, I(60, 60), I(150, 120));
  ExpectImageIs(ref, "preview kept outside");
  NXR_DestroyImageBuffer(ref);
  // A click outside cancels with the image as it was.
  Send(plat::kWmLButtonDown, plat::PackPoint(500, 300), plat::kMkLButton);
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);
  ExpectImageIs(original, "cancelled by a click outside");
  ExpectOwnParameters();
}

TEST_F(Annotation, AKeyOrACommandCancelsAndLeavesTheImageAndParametersAsTheyWere) {
  // Each pass starts a new tool on the image left by the previous cancel, so an incomplete restore
  // would also spoil the passes after it.
  for (unsigned message : {plat::kWmKeyDown, plat::kWmCommand, plat::kWmSize}) {
    AnnotationToolbox_StartEllipseTool(main);
    Move(100, 100);
    Press(100, 100);
    Move(140, 130);
    // Makes sure the preview really changed the image. Without this, the check that it was
    // restored could pass with nothing ever drawn.
    EXPECT_FALSE(Pixels(App_CurrentImage()) == Pixels(original));
    Send(message, 0, message == plat::kWmKeyDown ? plat::kVkEscape : 0);
    EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0) << message;
    ExpectImageIs(original, "cancelled");
    ExpectOwnParameters();
    ASSERT_NE(Undo_Image(), nullptr);
    EXPECT_TRUE(Pixels(Undo_Image()) == Pixels(original));
    // Once cancelled the hook lets messages through again.
    EXPECT_EQ(AnnotationToolbox_MouseHook(main, plat::kWmKeyDown, 0, 0), 0);
  }
}

TEST_F(Annotation, ASecondToolWhileOneIsActiveIsRefusedAndTheFirstGoesOn) {
  AnnotationToolbox_StartLineTool(main);
  Move(30, 30);
  Press(30, 30);
  // The answer has to be queued before the refused start, because the box is shown and answered
  // inside that call.
  plat::test::Answer("messagebox", 1);
  AnnotationToolbox_StartToolByCommand(main, 10018);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"The annotation tool is already active."});
  EXPECT_EQ(plat::test::Requests().back().caption, "ERROR!");
  EXPECT_EQ(AnnotationToolbox_GetToolKind(), kAnnLine);
  // The refusal must not touch the running tool: its first click at (30, 30) still counts, and one
  // more press completes the line from there.
  EXPECT_EQ(AnnotationToolbox_GetClickCount(), 1);
  Move(90, 60);
  Press(90, 60);
  ImageBuffer* ref = Reference();
  NXR_DrawLine(ref, F(30, 30), F(90, 60));
  ExpectImageIs(ref, "the first tool's line");
  NXR_DestroyImageBuffer(ref);
}

TEST_F(Annotation, StartsAreRefusedWhileAProgramRuns) {
  Session_SetRunState(kRunRunning);
  plat::test::Answer("messagebox", 1);
  AnnotationToolbox_StartLineTool(main);
  // Put back straight after the call, because the run state belongs to the session and TearDown
  // does not reset it.
  Session_SetRunState(kRunStopped);
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"You cannot carry out this operation while a program is running."});
}

TEST_F(Annotation, ABeginThatCannotCopyTheImageLeavesNothingActiveAndParametersAlone) {
  // With no current image, the begin fails when it asks for the image's width. It has to fail
  // before anything is marked active, so that a later cancel has no half-made backup to restore.
  App_ReplaceCurrentImage(nullptr);
  plat::test::Answer("messagebox", 1);
  AnnotationToolbox_StartLineTool(main);
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);
  EXPECT_EQ(AnnotationToolbox_State().backup, nullptr);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Error getting image width."});
}

// Unlike the rubber band tools, each move here adds a segment that stays. The button-up adds the
// last one, to (90, 85), and finishes the tool, so three moves and a release after the press at
// (20, 20) are not needed: two moves and the release give the three lines below.
TEST_F(Annotation, FreeHandKeepsTheStrokeAndAKeyRemovesItWhole) {
  AnnotationToolbox_StartToolByCommand(main, 10014);
  Move(20, 20);
  Press(20, 20);
  Move(40, 30);
  Move(60, 80);
  Release(90, 85);
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);
  ImageBuffer* ref = Reference();
  NXR_DrawLine(ref, F(20, 20), F(40, 30));
  NXR_DrawLine(ref, F(40, 30), F(60, 80));
  NXR_DrawLine(ref, F(60, 80), F(90, 85));
  ExpectImageIs(ref, "the stroke");
  NXR_DestroyImageBuffer(ref);

  // Starts the second half from an unmarked image. The first half ended with a release; this one
  // is interrupted by a key after two segments, and both must go.
  NXR_CopyImage(App_CurrentImage(), original);
  AnnotationToolbox_StartFreeHandTool(main);
  Move(20, 20);
  Press(20, 20);
  Move(40, 30);
  Move(60, 80);
  Send(plat::kWmKeyDown, 0, plat::kVkEscape);
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);
  ExpectImageIs(original, "stroke removed");
}

TEST_F(Annotation, StartingLiveVideoCancelsTheToolAndAToolStopsLiveVideo) {
  // The toolbox has to be told when live video starts in order to give up its tool, and this test
  // is the only one that needs that connection.
  AnnotationToolbox_RegisterHooks();
  AnnotationToolbox_StartRectangleTool(main);
  Move(50, 50);
  Press(50, 50);
  Move(90, 90);
  Acquisition_StartLiveVideo();
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);
  // An ASSERT, because the second half says nothing about stopping live video unless it is running
  // at this point.
  ASSERT_EQ(Acquisition_IsLiveVideoOn(), 1);
  // Choosing a tool while it runs stops it and begins.
  AnnotationToolbox_StartLineTool(main);
  EXPECT_EQ(Acquisition_IsLiveVideoOn(), 0);
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 1);
  EXPECT_TRUE(Boxes().empty());
}

// Has the signature of a dialog handler, so it can be passed to OnDialog as it is or called at the
// end of a longer handler.
void PressOk(plat::Window* dialog) { plat::test::Click(plat::test::Control(dialog, plat::kIdOk)); }

TEST_F(Annotation, TheTextToolAsksItsTextAndDrawsItAtTheClick) {
  // The handler is installed before the tool starts, because the dialog opens and closes inside
  // the start call.
  plat::test::OnDialog(kAnnotationTextDialog, [](plat::Window* dialog) {
    EXPECT_EQ(plat::test::Text(dialog), "Add a text annotation onto the image");
    plat::test::Type(plat::test::Control(dialog, kAnnTextField), "  only blanks around  ");
    PressOk(dialog);
  });
  AnnotationToolbox_StartTextTool(main);
  ASSERT_EQ(AnnotationToolbox_IsToolActive(), 1);
  // The blanks at both ends are trimmed while those between the words stay. Trimming is also what
  // turns the input of four blanks further down into an empty text, which starts no tool.
  EXPECT_EQ(AnnotationToolbox_State().text, "only blanks around");
  Move(70, 80);
  Move(100, 90);
  // One press finishes this tool, since text needs only a position. The text previewed at (70, 80)
  // must be gone by then.
  Press(100, 90);
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);
  ImageBuffer* ref = Reference();
  NXR_DrawText(ref, I(100, 90), "only blanks around");
  ExpectImageIs(ref, "text");
  NXR_DestroyImageBuffer(ref);

  // Blanks alone start nothing.
  plat::test::OnDialog(kAnnotationTextDialog, [](plat::Window* dialog) {
    plat::test::Type(plat::test::Control(dialog, kAnnTextField), "    ");
    PressOk(dialog);
  });
  AnnotationToolbox_StartTextTool(main);
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);
}

TEST_F(Annotation, TheLabelIsALineABoxAndTheCentredText) {
  AnnotationToolbox_SetLabelText("Length = 12.5");
  plat::test::OnDialog(kAnnotationLabelDialog, [](plat::Window* dialog) {
    EXPECT_EQ(plat::test::Text(dialog), "Add a label to the image");
    EXPECT_EQ(plat::test::Text(plat::test::Control(dialog, kAnnLabelField)), "Length = 12.5");
    PressOk(dialog);
  });
  AnnotationToolbox_StartLabelTool(main);
  ASSERT_EQ(AnnotationToolbox_IsToolActive(), 1);
  TwoClicks(30, 40, 110, 120);
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);

  ImageBuffer* ref = Reference();
  plat::Size extent{};
  // Measured on the reference because it carries the annotation font; the size of the box depends
  // on it.
  NXR_DrawingGetTextExtents(main, ref, "Length = 12.5", &extent);
  // Each size is cut to a whole number before it is halved. An extent of 80 by 16 gives 80 * 1.1 +
  // 2 = 90 and so hw = 45, and 16 * 1.2 + 2 = 21.2, cut to 21, and so hh = 10.
  const int hw = static_cast<int>(extent.cx * 1.1f + 2.0f) / 2, hh = static_cast<int>(extent.cy * 1.2f + 2.0f) / 2;
  EXPECT_EQ(AnnotationToolbox_State().labelHalfWidth, hw);
  EXPECT_EQ(AnnotationToolbox_State().labelHalfHeight, hh);
  NXR_DrawLine(ref, F(30, 40), F(110, 120));
  // The box is centred hh / 2 above the click, not on it. With hw = 45 and hh = 10 it runs from
  // (65, 115) to (155, 135). It is drawn after the line and before the text, so it covers the
  // line's end and leaves the text visible.
  NXR_DrawFilledRectangle(ref, I(110 - hw, 120 + hh / 2 - hh), I(110 + hw, 120 + hh / 2 + hh));
  NXR_DrawText(ref, I(110, 120), "Length = 12.5");
  ExpectImageIs(ref, "label");
  NXR_DestroyImageBuffer(ref);
}

TEST_F(Annotation, LongTextsAreCutOnACharacterBoundary) {
  // A measurement's result line of any length labels without overrun.
  AnnotationToolbox_SetLabelText(std::string(300, 'x').c_str());
  EXPECT_EQ(AnnotationToolbox_State().label, std::string(300, 'x'));
  std::string wide;
  for (int i = 0; i < 600; ++i) wide += "\xC3\x9F";  // two bytes each
  AnnotationToolbox_SetLabelText(wide.c_str());
  // The input is 600 * 2 = 1200 bytes. The 1022 that are kept are 511 whole characters, so no
  // two-byte character is split.
  EXPECT_EQ(AnnotationToolbox_State().label.size(), 1022u);
  EXPECT_EQ(AnnotationToolbox_State().label, wide.substr(0, 1022));

  AnnotationToolbox_SetLabelText(std::string(300, 'x').c_str());
  plat::test::OnDialog(kAnnotationLabelDialog, PressOk);
  AnnotationToolbox_StartLabelTool(main);
  ASSERT_EQ(AnnotationToolbox_IsToolActive(), 1);
  // Only completion is checked here: 300 characters must pass through the preview and the final
  // drawing without trouble.
  TwoClicks(30, 40, 110, 120);
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);
}

TEST_F(Annotation, CancellingTheLabelDialogStartsNothing) {
  plat::test::OnDialog(kAnnotationLabelDialog,
                       [](plat::Window* dialog) { plat::test::Click(plat::test::Control(dialog, plat::kIdCancel)); });
  AnnotationToolbox_StartLabelTool(main);
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);
  ExpectImageIs(original, "nothing drawn");
}

// The field goes 1, 1, 3, 2: down at the minimum does nothing, two steps up and one down follow,
// and OK stores the 2. The second dialog steps up from there and is cancelled, so the stored width
// must still be 2.
TEST_F(Annotation, ThePreferencesWidthNeverGoesBelowOne) {
  plat::test::OnDialog(kAnnotationPreferencesDialog, [](plat::Window* dialog) {
    EXPECT_EQ(plat::test::Text(dialog), "Annotation Preferences");
    plat::Window* spin = plat::test::Control(dialog, kAnnPrefsWidthSpin);
    plat::Window* field = plat::test::Control(dialog, kAnnPrefsWidth);
    EXPECT_EQ(plat::test::Text(field), "1");
    plat::test::UpDown(spin, false);
    EXPECT_EQ(plat::test::Text(field), "1");
    plat::test::UpDown(spin, true);
    plat::test::UpDown(spin, true);
    EXPECT_EQ(plat::test::Text(field), "3");
    plat::test::UpDown(spin, false);
    EXPECT_EQ(plat::test::Text(field), "2");
    PressOk(dialog);
  });
  AnnotationToolbox_ShowPreferencesDialog(main);
  EXPECT_EQ(AnnotationToolbox_Preferences().line.width, 2);

  // Cancel keeps what was there.
  plat::test::OnDialog(kAnnotationPreferencesDialog, [](plat::Window* dialog) {
    plat::test::UpDown(plat::test::Control(dialog, kAnnPrefsWidthSpin), true);
    plat::test::Click(plat::test::Control(dialog, plat::kIdCancel));
  });
  AnnotationToolbox_ShowPreferencesDialog(main);
  EXPECT_EQ(AnnotationToolbox_Preferences().line.width, 2);
}

TEST_F(Annotation, TheDefaultsAreRedOneWideInTheSystemFontCentredOnTheBaseline) {
  const AnnotationPreferences& p = AnnotationToolbox_Preferences();
  EXPECT_TRUE(SameLine(p.line, LineParameters{1, 0, {255, 0, 0}}));
  // Channels go up to 255, so a sum of 765 means that all three are at their maximum, which is
  // white.
  EXPECT_EQ(p.fill.R + p.fill.G + p.fill.B, 3 * 255);
  EXPECT_EQ(std::string(p.font.font.faceName), std::string(plat::SystemFontLogFont().faceName));
  EXPECT_EQ(p.font.textColor.R, 255);
  EXPECT_EQ(p.font.textAlignment, 30);
}

// ---- the window --------------------------------------------------------------

TEST_F(Annotation, TheToolboxOpensWithItsButtonsAndStartsTheDoubleArrows) {
  AnnotationToolbox_ToggleWindow(main);
  plat::Window* w = AnnotationToolbox_GetWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(AnnotationToolbox_IsWindowOpen(), 1);
  EXPECT_EQ(plat::test::Text(w), "Annotation Toolbox");
  EXPECT_NE(plat::GetMenuState(menu, kCmdAnnotationToolbox, plat::kMfByCommand) & plat::kMfChecked, 0u);
  const std::pair<unsigned, const char*> buttons[] = {
      {kCmdAnnotationPreferences, "Preferences"}, {kCmdAnnotationText, "Text"}, {kCmdAnnotationLabel, "Label"},
      {kCmdAnnotationDoubleArrow, "Double Arrow"}, {kCmdAnnotationDoubleLineArrow, "Double Line Arrow"},
      {10023, "Filled ellipse"}};
  for (auto [id, text] : buttons) {
    plat::Window* b = plat::test::Control(w, static_cast<int>(id));
    ASSERT_NE(b, nullptr) << text;
    EXPECT_EQ(plat::test::Text(b), text);
  }
  plat::test::Click(plat::test::Control(w, static_cast<int>(kCmdAnnotationDoubleAutoArrow)));
  // The tool may start only after the click has returned, so the test waits for it instead of
  // checking at once.
  ASSERT_TRUE(plat::test::WaitFor([] { return AnnotationToolbox_IsToolActive() == 1; }, 60000, "tool started"));
  EXPECT_EQ(AnnotationToolbox_GetToolKind(), kAnnDoubleAutoArrow);
  AnnotationToolbox_CancelTool(main);

  // The main window's command for the same number starts nothing.
  AnnotationToolbox_StartTool(main, kCmdAnnotationDoubleAutoArrow);
  EXPECT_EQ(AnnotationToolbox_IsToolActive(), 0);

  AnnotationToolbox_ToggleWindow(main);
  EXPECT_EQ(AnnotationToolbox_GetWindow(), nullptr);
  EXPECT_EQ(plat::GetMenuState(menu, kCmdAnnotationToolbox, plat::kMfByCommand) & plat::kMfChecked, 0u);
}

TEST_F(Annotation, OperatorModeHoldsTheToolboxWhereItStandsAndOpen) {
  AnnotationToolbox_ToggleWindow(main);
  plat::Window* w = AnnotationToolbox_GetWindow();
  ASSERT_NE(w, nullptr);
  plat::Rect before{};
  plat::GetWindowRect(w, &before);
  OperatorModeState& om = OperatorMode_MutableState();
  // Both permissions are withdrawn before the mode goes on. They apply only to this toolbox's
  // entry.
  om.permissions.move[kOmAnnotationToolbox] = 0;
  om.permissions.openClose[kOmAnnotationToolbox] = 0;
  Session_SetOperatorModeOn(true);
  // Asks for a move of 40 right and 30 down; the zero size is ignored because of kSwpNoSize. After
  // the pump the window must be back at its old place.
  plat::SetWindowPos(w, nullptr, before.left + 40, before.top + 30, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  plat::test::Pump();
  plat::Rect after{};
  plat::GetWindowRect(w, &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(after.top, before.top);
  plat::SendMessage(w, plat::kWmClose, 0, 0);
  EXPECT_EQ(AnnotationToolbox_IsWindowOpen(), 1);

  // Permitted, it moves, and the close box closes it.
  om.permissions.move[kOmAnnotationToolbox] = 1;
  om.permissions.openClose[kOmAnnotationToolbox] = 1;
  plat::SetWindowPos(w, nullptr, before.left + 40, before.top + 30, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  plat::test::Pump();
  plat::GetWindowRect(w, &after);
  EXPECT_EQ(after.left, before.left + 40);
  plat::SendMessage(w, plat::kWmClose, 0, 0);
  EXPECT_EQ(AnnotationToolbox_IsWindowOpen(), 0);
  // The permissions are shared state that TearDown leaves alone, so they go back to their defaults
  // here.
  om.permissions = OperatorModePermissions{};
}

}  // namespace
}  // namespace app
