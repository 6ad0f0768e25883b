// The sixteen annotation tools: their start operations, the clicks and
// previews the framework's mouse hook hands them, their final drawings, and
// the dialogs that ask the text and label tools' texts.
#include <algorithm>
#include <cmath>
#include <string>

#include "common/fileutil.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/strings.h"
#include "common/textconv.h"
#include "common/uitext.h"
#include "common/uitext_ids.h"
#include "display/display.h"
#include "measure/measure.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "toolwindows/annotation_toolbox.h"
#include "toolwindows/ids.h"
#include "toolwindows/templates.h"

namespace app {
namespace {

// Start operations pass the toolbox's checks, ask for a text where the kind needs one, and then
// begin a tool of one kind. From there on the shared state carries the kind, the click count and
// the points, which the count indexes. Click advances the count, Preview restores the image and
// redraws the shape, and the closing click draws it once more and ends the tool, both drawing
// through the same DrawShape switch. Free-hand differs: its segments go straight into the image
// and a button release ends it. A failed drawing call is reported in a message box and does not
// stop the operation.
void Error(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", 0); }

// Drawing calls that take integer points truncate toward zero.
NXR_POINT_2Di Whole(NXR_POINT_2Df p) { return {static_cast<int>(p.x), static_cast<int>(p.y)}; }

// AnnotationToolbox_State hands the state out read-only, but the handlers here must advance the
// count and the free-hand point, so the constness is cast away. That is defined only as long as
// the underlying object is not itself declared const.
AnnotationToolState& Tool() { return const_cast<AnnotationToolState&>(AnnotationToolbox_State()); }

// Zero is success. Any other status shows the message and returns normally, so the caller goes on
// with its next drawing call.
void Check(plat::Window* owner, int status, const char* message) {
  if (status != 0) Error(owner, message);
}

using ArrowCall = int (*)(ImageBuffer*, NXR_POINT_2Di, NXR_POINT_2Di);

// The arrow calls put a single head at the first point they are given, so
// the second click goes first and the head ends there.
void DrawArrowKind(plat::Window* owner, ImageBuffer* image, ArrowCall call, NXR_POINT_2Df p0, NXR_POINT_2Df p1,
                   const char* message) {
  Check(owner, call(image, Whole(p1), Whole(p0)), message);
}

// The order matters: the line ends at the second point, the box is painted over that end, and the
// text goes on top of the box. Any other order would let the line or the box cover the text.
void DrawLabel(plat::Window* owner, ImageBuffer* image, NXR_POINT_2Df p0, NXR_POINT_2Df p1) {
  const AnnotationToolState& t = Tool();
  const NXR_POINT_2Di at = Whole(p1);
  const int hw = t.labelHalfWidth, hh = t.labelHalfHeight;
  Check(owner, NXR_DrawLine(image, p0, p1), "Error drawing line.");
  // The box is twice the half sizes but sits lower than the point by half of hh, in integer
  // division. With at.y = 100 and hh = 9 it runs from 100 + 4 - 9 = 95 to 100 + 4 + 9 = 113.
  Check(owner, NXR_DrawFilledRectangle(image, {at.x - hw, at.y + hh / 2 - hh}, {at.x + hw, at.y + hh / 2 + hh}),
        "Error drawing filled rectangle.");
  Check(owner, NXR_DrawText(image, at, t.label.c_str()), "Error drawing text.");
}

float Distance(NXR_POINT_2Df a, NXR_POINT_2Df b) { return std::hypot(b.x - a.x, b.y - a.y); }

// The first point is the centre, so each side is twice the distance to the second point, whichever
// direction that lies in. Truncation comes before doubling, which keeps both sides even: (10, 10)
// and (14.9, 7.5) give 2 * 4 = 8 by 2 * 2 = 4. Two points on one row give a height of 0.
NXR_SIZE_2Di EllipseSize(NXR_POINT_2Df p0, NXR_POINT_2Df p1) {
  return {2 * static_cast<int>(std::trunc(std::fabs(p1.x - p0.x))),
          2 * static_cast<int>(std::trunc(std::fabs(p1.y - p0.y)))};
}

// The points the kind's drawing takes: the first click and the mouse or
// the second click.
NXR_POINT_2Df P0() { return Tool().points[0]; }
NXR_POINT_2Df P1() { return Tool().points[1]; }

void Refresh() { Display_RefreshImage(); }

// Where the hook put the mouse: the point of the click count (a press
// after a release outside the image counts on).
NXR_POINT_2Df MousePoint() { return Tool().points[std::clamp(Tool().clickCount, 0, 2)]; }

// The checks come first, and when they refuse, no tool is begun and the state stays as it was
// here.
void BeginWithKind(plat::Window* owner, int kind) {
  if (AnnotationToolbox_PassStartChecks(owner)) AnnotationToolbox_BeginTool(owner, kind);
}

// ---- the text and label dialogs ----------------------------------------------

struct TextDialog {
  // Control id of the edit field, which differs between the two dialogs.
  int field;
  int preferences;
  // Points at the tool state's own string, not a copy. It is written on OK alone, so Cancel leaves
  // the former text in place.
  std::string* text;
  bool label;
  // A copy of the font preference that the font chooser edits. It reaches the preferences on OK
  // and is dropped on Cancel.
  DrawingFont working;
};
// The one record behind both dialogs. AskText fills it before the dialog opens, and the procedure
// reads from it which dialog it serves, so the two cannot be open at the same time.
TextDialog gDialog{};

// Serves both dialogs, told apart by gDialog. It returns 1 for a command it has handled and 0 to
// leave the message to the default handling.
std::intptr_t TextDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  TextDialog& d = gDialog;
  if (message == plat::kWmInitDialog) {
    // Both open centred on the screen every time.
    WindowPlacement centred;
    App_PlaceWindow(dialog, centred);
    // Only the label dialog takes its wording from the table; the text dialog keeps that of its
    // template.
    if (d.label) {
      plat::SetWindowText(dialog, Utf16ToUtf8(UiText_Get(kTextAddLabel)));
      UiText_SetDlgItemText(dialog, plat::kIdOk, kTextOk);
      UiText_SetDlgItemText(dialog, plat::kIdCancel, kTextCancel);
      UiText_SetDlgItemText(dialog, plat::kIdHelp, kTextHelp);
      UiText_SetDlgItemText(dialog, kAnnLabelCaption, kTextAnnotationLabelText);
      UiText_SetDlgItemText(dialog, kAnnLabelPreferences, kTextPreferences);
    }
    d.working = AnnotationToolbox_Preferences().font;
    plat::Window* field = plat::GetDlgItem(dialog, d.field);
    plat::SendMessage(field, plat::kEmLimitText, kAnnotationTextLimit, 0);
    // The field opens with the text this tool was last given, so it can be reused or edited.
    plat::SetWindowText(field, *d.text);
    plat::SetFocus(field);
    return 0;  // the focus is set
  }
  if (message != plat::kWmCommand) return 0;
  const int id = plat::LoWord(wParam);
  if (id == d.preferences) {
    // The chooser works on one packed colour while the preference keeps three separate bytes, so
    // the colour is packed on the way in and unpacked on the way back. Nothing is unpacked when
    // the chooser reports false.
    uint32_t colour = plat::Rgb(d.working.textColor.R, d.working.textColor.G, d.working.textColor.B);
    if (App_ChooseFont(dialog, &d.working.font, &colour))
      d.working.textColor = {static_cast<unsigned char>(plat::RedOf(colour)),
                             static_cast<unsigned char>(plat::GreenOf(colour)),
                             static_cast<unsigned char>(plat::BlueOf(colour))};
    return 1;
  }
  switch (id) {
    case plat::kIdOk: {
      // The limit set on the field holds for typing, not for text set by the program, so the
      // length is cut again here before anything is stored.
      std::string text = CutText(plat::GetDlgItemText(dialog, d.field), kAnnotationTextLimit);
      String_Trim(text);
      *d.text = text;
      // The font is kept even when the text turns out empty.
      AnnotationToolbox_Preferences().font = d.working;
      // A text of blanks alone is empty after trimming. The dialog then closes with 0, as Cancel
      // does, and no tool begins.
      plat::EndDialog(dialog, text.empty() ? 0 : 1);
      return 1;
    }
    case plat::kIdCancel:
      // A label measurement mode asked for is not placed: its results go.
      if (d.label) Measure_FreeMeasurementBuffers();
      plat::EndDialog(dialog, 0);
      return 1;
    case plat::kIdHelp: App_ShowHelp(dialog, 11, 0); return 1;
    default: return 0;
  }
}

// Fills the shared record and runs the dialog modally. Only a result of 1, OK with a text left
// after trimming, counts as yes; Cancel, an empty text and a dialog that failed to open all give
// false.
bool AskText(plat::Window* owner, bool label) {
  gDialog = {label ? kAnnLabelField : kAnnTextField, label ? kAnnLabelPreferences : kAnnTextPreferences,
             label ? &Tool().label : &Tool().text, label, {}};
  return plat::DialogBoxParam(App_Instance(), label ? kAnnotationLabelDialog : kAnnotationTextDialog, owner,
                              &TextDialogProc, 0) == 1;
}

using StartCall = void (*)(plat::Window*);
// Indexed by the command id less kCmdAnnotationText, so the entries must stay in the order of the
// ids. The toolbox's buttons show that order: Line is 10013, Free-hand 10014, and so on to Filled
// ellipse at 10023. An entry out of place would start another tool.
constexpr StartCall kStarts[kAnnToolCount] = {
    AnnotationToolbox_StartTextTool,          AnnotationToolbox_StartLabelTool,
    AnnotationToolbox_StartLineTool,          AnnotationToolbox_StartFreeHandTool,
    AnnotationToolbox_StartArrowTool,         AnnotationToolbox_StartAutoArrowTool,
    AnnotationToolbox_StartLineArrowTool,     AnnotationToolbox_StartRectangleTool,
    AnnotationToolbox_StartFilledRectangleTool, AnnotationToolbox_StartCircleTool,
    AnnotationToolbox_StartFilledCircleTool,  AnnotationToolbox_StartEllipseTool,
    AnnotationToolbox_StartFilledEllipseTool, AnnotationToolbox_StartDoubleArrowTool,
    AnnotationToolbox_StartDoubleAutoArrowTool, AnnotationToolbox_StartDoubleLineArrowTool,
};

}  // namespace

// ---- drawing -------------------------------------------------------------------

void AnnotationToolbox_DrawShape(plat::Window* owner, ImageBuffer* image, int kind, NXR_POINT_2Df p0,
                                 NXR_POINT_2Df p1) {
  // Previews and final drawings both end here. Lines and circles keep the fractions of their
  // points, the other calls get whole ones, and an unknown kind draws nothing.
  switch (kind) {
    // Text has a single point, so p1 is ignored; the callers in this file pass the first point
    // twice.
    case kAnnText: Check(owner, NXR_DrawText(image, Whole(p0), Tool().text.c_str()), "Error drawing text."); return;
    case kAnnLabel: DrawLabel(owner, image, p0, p1); return;
    case kAnnLine:
    case kAnnFreeHand: Check(owner, NXR_DrawLine(image, p0, p1), "Error drawing line."); return;
    case kAnnArrow: DrawArrowKind(owner, image, NXR_DrawArrow, p0, p1, "Error drawing arrow."); return;
    case kAnnAutoArrow: DrawArrowKind(owner, image, NXR_DrawAutoArrow, p0, p1, "Error drawing auto arrow."); return;
    case kAnnLineArrow: DrawArrowKind(owner, image, NXR_DrawLineArrow, p0, p1, "Error drawing line arrow."); return;
    case kAnnRectangle:
      Check(owner, NXR_DrawRectangle(image, Whole(p0), Whole(p1)), "Error drawing rectangle.");
      return;
    case kAnnFilledRectangle:
      Check(owner, NXR_DrawFilledRectangle(image, Whole(p0), Whole(p1)), "Error drawing filled rectangle.");
      return;
    // The first point is the centre and the second lies on the rim: (10, 10) and (13, 14) give a
    // radius of 5.
    case kAnnCircle: Check(owner, NXR_DrawCircle(image, p0, Distance(p0, p1)), "Error drawing circle."); return;
    case kAnnFilledCircle:
      Check(owner, NXR_DrawFilledCircle(image, p0, Distance(p0, p1)), "Error drawing filled circle.");
      return;
    case kAnnEllipse:
      Check(owner, NXR_DrawEllipse(image, Whole(p0), EllipseSize(p0, p1)), "Error drawing ellipse.");
      return;
    case kAnnFilledEllipse:
      Check(owner, NXR_DrawFilledEllipse(image, Whole(p0), EllipseSize(p0, p1)), "Error drawing filled ellipse.");
      return;
    case kAnnDoubleArrow:
      DrawArrowKind(owner, image, NXR_DrawDoubleArrow, p0, p1, "Error drawing double arrow.");
      return;
    case kAnnDoubleAutoArrow:
      DrawArrowKind(owner, image, NXR_DrawDoubleAutoArrow, p0, p1, "Error drawing double auto arrow.");
      return;
    case kAnnDoubleLineArrow:
      DrawArrowKind(owner, image, NXR_DrawDoubleLineArrow, p0, p1, "Error drawing double line arrow.");
      return;
    default: return;
  }
}

// ---- the handlers the hook calls ---------------------------------------------------

void AnnotationToolbox_Preview(plat::Window* owner) {
  AnnotationToolState& t = Tool();
  ImageBuffer* image = App_CurrentImage();
  // Before the first press the count is 0 and free-hand falls through to the marker preview below,
  // like the other kinds.
  if (t.kind == kAnnFreeHand && t.clickCount > 0) {
    // The stroke is drawn for good, segment by segment.
    const NXR_POINT_2Df to = MousePoint();
    Check(owner, NXR_DrawLine(image, t.freeHandLast, to), "Error drawing free-hand line segment.");
    // The next segment starts where this one ended, which leaves no gaps in the stroke.
    t.freeHandLast = to;
    return Refresh();
  }
  // The previous preview has to go first, or shapes would pile up with every mouse move. If it
  // cannot be restored, nothing is drawn or refreshed.
  if (!AnnotationToolbox_RestorePreview(owner)) return;
  // At count 0 the mouse is in points[0], so the text itself follows it while other kinds show a
  // marker there. After one click points[0] is fixed and the shape stretches to the mouse in
  // points[1].
  if (t.kind == kAnnText) AnnotationToolbox_DrawShape(owner, image, kAnnText, P0(), P0());
  else if (t.clickCount == 0) Check(owner, NXR_DrawPlusMarker(image, P0()), "Error drawing marker.");
  else AnnotationToolbox_DrawShape(owner, image, t.kind, P0(), P1());
  Refresh();
}

void AnnotationToolbox_Click(plat::Window* owner) {
  AnnotationToolState& t = Tool();
  if (t.kind == kAnnFreeHand) {
    // The stroke starts at the press; a press after a release outside the
    // image goes on from there, keeping what was drawn.
    t.freeHandLast = MousePoint();
    // The count rises only after MousePoint was read, because that picks the point by the count:
    // points[0] at the first press, points[1] once the count is 1. Restoring at a later press
    // would wipe out the stroke so far.
    if (++t.clickCount == 1) AnnotationToolbox_RestorePreview(owner);  // the marker goes
    return;
  }
  ++t.clickCount;
  // Text is finished by its first click. The other kinds return at count 1, leave the shape to the
  // previews, and finish at count 2.
  const int clicks = t.kind == kAnnText ? 1 : 2;
  if (t.clickCount < clicks) return;
  // The final shape alone, whatever preview the image still holds.
  if (AnnotationToolbox_RestorePreview(owner))
    AnnotationToolbox_DrawShape(owner, App_CurrentImage(), t.kind, P0(), t.kind == kAnnText ? P0() : P1());
  // Reached even if the restore failed and nothing was drawn, so the closing click ends the tool
  // in either case.
  AnnotationToolbox_EndTool(owner);
}

void AnnotationToolbox_FreeHandRelease(plat::Window* owner) {
  AnnotationToolState& t = Tool();
  // A release with no counted press before it does not end the tool.
  if (t.clickCount == 0) return;
  // The closing segment runs from the last drawn point to the release point. Moves and releases
  // leave the count alone, so MousePoint still reads the same slot.
  Check(owner, NXR_DrawLine(App_CurrentImage(), t.freeHandLast, MousePoint()),
        "Error drawing free-hand line segment.");
  t.freeHandLast = MousePoint();
  AnnotationToolbox_EndTool(owner);
}

// ---- the start operations ------------------------------------------------------------

void AnnotationToolbox_StartTextTool(plat::Window* owner) {
  if (!owner) owner = App_MainWindow();
  // The checks run before the dialog, so nobody is asked for a text that could not be placed
  // anyway.
  if (!AnnotationToolbox_PassStartChecks(owner)) return;
  if (AskText(owner, false)) AnnotationToolbox_BeginTool(owner, kAnnText);
}

void AnnotationToolbox_StartLabelTool(plat::Window* owner) {
  if (!owner) owner = App_MainWindow();
  if (!AnnotationToolbox_PassStartChecks(owner)) return;
  // When the label dialog is cancelled, its procedure has already freed the measurement buffers,
  // and nothing is left to do here.
  if (AskText(owner, true)) AnnotationToolbox_BeginTool(owner, kAnnLabel);
}

// This and the wrappers below only fix the kind. They exist as functions of one signature so that
// kStarts can hold them.
void AnnotationToolbox_StartLineTool(plat::Window* owner) { BeginWithKind(owner, kAnnLine); }
void AnnotationToolbox_StartFreeHandTool(plat::Window* owner) { BeginWithKind(owner, kAnnFreeHand); }
void AnnotationToolbox_StartArrowTool(plat::Window* owner) { BeginWithKind(owner, kAnnArrow); }
void AnnotationToolbox_StartAutoArrowTool(plat::Window* owner) { BeginWithKind(owner, kAnnAutoArrow); }
void AnnotationToolbox_StartLineArrowTool(plat::Window* owner) { BeginWithKind(owner, kAnnLineArrow); }
void AnnotationToolbox_StartRectangleTool(plat::Window* owner) { BeginWithKind(owner, kAnnRectangle); }
void AnnotationToolbox_StartFilledRectangleTool(plat::Window* owner) { BeginWithKind(owner, kAnnFilledRectangle); }
void AnnotationToolbox_StartCircleTool(plat::Window* owner) { BeginWithKind(owner, kAnnCircle); }
void AnnotationToolbox_StartFilledCircleTool(plat::Window* owner) { BeginWithKind(owner, kAnnFilledCircle); }
void AnnotationToolbox_StartEllipseTool(plat::Window* owner) { BeginWithKind(owner, kAnnEllipse); }
void AnnotationToolbox_StartFilledEllipseTool(plat::Window* owner) { BeginWithKind(owner, kAnnFilledEllipse); }
void AnnotationToolbox_StartDoubleArrowTool(plat::Window* owner) { BeginWithKind(owner, kAnnDoubleArrow); }
void AnnotationToolbox_StartDoubleAutoArrowTool(plat::Window* owner) { BeginWithKind(owner, kAnnDoubleAutoArrow); }
void AnnotationToolbox_StartDoubleLineArrowTool(plat::Window* owner) { BeginWithKind(owner, kAnnDoubleLineArrow); }

// Accepts only the range the menu registers as one row and silently drops any other id. The
// toolbox's buttons call StartToolByCommand directly, whose range takes in text, label and the
// double arrows.
void AnnotationToolbox_StartTool(plat::Window* owner, unsigned command) {
  if (command >= kCmdFirstAnnotationTool && command <= kCmdLastAnnotationTool)
    AnnotationToolbox_StartToolByCommand(owner, command);
}

void AnnotationToolbox_StartToolByCommand(plat::Window* owner, unsigned command) {
  // Guards the table index below. The subtraction is unsigned, so an id below the first one would
  // wrap to a huge index instead of going negative.
  if (command < kCmdAnnotationText || command > kCmdAnnotationDoubleLineArrow) return;
  kStarts[command - kCmdAnnotationText](owner);
}

// ---- templates -------------------------------------------------------------------

void AnnotationToolbox_RegisterTemplates() {
  // The label dialog's texts come from the UI text table when it opens.
  plat::RegisterDialogTemplate(
      kAnnotationLabelDialog,
      plat::ModalDialogTemplate("Add a label to the image", 262, 62,
                                {plat::LeftText(kAnnLabelCaption, "Annotation label text", 7, 7, 190, 9),
                                 plat::EditBox(kAnnLabelField, "", 7, 19, 190, 14, plat::kEsAutoHScroll),
                                 plat::DefaultButton(plat::kIdOk, "OK", 205, 7, 50, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 205, 24, 50, 14),
                                 plat::PushButton(plat::kIdHelp, "Help", 205, 41, 50, 14),
                                 plat::PushButton(kAnnLabelPreferences, "Preferences", 7, 41, 60, 14)}));
  // The caption has id -1 because nothing addresses it, whereas the label dialog's caption needs
  // an id of its own for its text to be replaced on opening.
  plat::RegisterDialogTemplate(
      kAnnotationTextDialog,
      plat::ModalDialogTemplate("Add a text annotation onto the image", 262, 62,
                                {plat::LeftText(-1, "Annotation text:", 7, 7, 190, 9),
                                 plat::EditBox(kAnnTextField, "", 7, 19, 190, 14, plat::kEsAutoHScroll),
                                 plat::DefaultButton(plat::kIdOk, "OK", 205, 7, 50, 14),
                                 plat::PushButton(plat::kIdCancel, "Cancel", 205, 24, 50, 14),
                                 plat::PushButton(plat::kIdHelp, "Help", 205, 41, 50, 14),
                                 plat::PushButton(kAnnTextPreferences, "Preferences", 7, 41, 60, 14)}));
  // The width field is read-only, so a width cannot be typed. The up-down control stands flush
  // against it: the field starts at 60 and is 30 wide, which puts the control at 90.
  plat::RegisterDialogTemplate(
      kAnnotationPreferencesDialog,
      plat::ModalDialogTemplate(
          "Annotation Preferences", 200, 96,
          {plat::LeftText(-1, "Line width:", 7, 9, 50, 9),
           plat::EditBox(kAnnPrefsWidth, "", 60, 7, 30, 14, plat::kEsReadOnly | plat::kEsNumber),
           plat::UpDown(kAnnPrefsWidthSpin, 90, 7, 11, 14),
           plat::PushButton(kAnnPrefsLineColor, "Annotation Line Color", 7, 27, 120, 14),
           plat::PushButton(kAnnPrefsFillColor, "Annotation Fill Color", 7, 45, 120, 14),
           plat::PushButton(kAnnPrefsTextFont, "Annotation Text", 7, 63, 120, 14),
           plat::DefaultButton(plat::kIdOk, "OK", 143, 7, 50, 14),
           plat::PushButton(plat::kIdCancel, "Cancel", 143, 24, 50, 14),
           plat::PushButton(plat::kIdHelp, "Help", 143, 41, 50, 14)}));
}

}  // namespace app
