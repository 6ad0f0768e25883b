// Annotations drawn with the mouse into the current image, so that they are
// shown, saved, printed and copied with it (Edit > Undo removes the last).
// One tool at a time is active: annotation_framework.cpp holds its life
// (start checks, begin, end, cancel), the rubber-band preview restored from
// a backup copy, the main window's mouse hook and the preferences with their
// dialog; annotation_tools.cpp the sixteen tools and the text and label
// dialogs; annotation_window.cpp the Annotation Toolbox window.
//
// GUI thread only, inside the main window's message handling and the modal
// dialogs.
#pragma once

#include <string>

#include "nxr/drawing.h"
#include "platform/window.h"

namespace app {

// ---- preferences and state -------------------------------------------------
struct AnnotationPreferences {
  LineParameters line{1, 0, {255, 0, 0}};  // width at least 1
  RgbColor fill{255, 255, 255};
  DrawingFont font{};  // the stock system font, red text, centred on the baseline
};

// The kinds, in the order of the tools' table.
enum AnnotationToolKind : int {
  kAnnText,
  kAnnLabel,
  kAnnLine,
  kAnnFreeHand,
  kAnnArrow,
  kAnnAutoArrow,
  kAnnLineArrow,
  kAnnRectangle,
  kAnnFilledRectangle,
  kAnnCircle,
  kAnnFilledCircle,
  kAnnEllipse,
  kAnnFilledEllipse,
  kAnnDoubleArrow,
  kAnnDoubleAutoArrow,
  kAnnDoubleLineArrow,
  kAnnToolCount
};

// Texts of the text and label tools: 1023 bytes and the terminator.
inline constexpr size_t kAnnotationTextLimit = 1023;

struct AnnotationToolState {
  int active = 0;
  int kind = 0;
  int clickCount = 0;
  // Point [click count] follows the mouse until the click fixes it.
  NXR_POINT_2Df points[3] = {};
  ImageBuffer* backup = nullptr;
  LineParameters savedLine{};
  RgbColor savedFill{};
  DrawingFont savedFont{};
  NXR_POINT_2Df freeHandLast{};
  int labelHalfWidth = 0, labelHalfHeight = 0;
  std::string text;   // the text tool's
  std::string label;  // the label tool's
};

void AnnotationToolbox_InitPreferences();
AnnotationPreferences& AnnotationToolbox_Preferences();
const AnnotationToolState& AnnotationToolbox_State();

// ---- the framework -----------------------------------------------------------
// The checks every start runs first; true when the tool may go on.
bool AnnotationToolbox_PassStartChecks(plat::Window* owner);
void AnnotationToolbox_BeginTool(plat::Window* owner, int kind);
void AnnotationToolbox_EndTool(plat::Window* owner);
void AnnotationToolbox_CancelTool(plat::Window* owner);
int AnnotationToolbox_IsToolActive();
int AnnotationToolbox_GetToolKind();
int AnnotationToolbox_GetClickCount();
void AnnotationToolbox_SetClickCount(int count);
// Writes point [click count], as the mouse hook does before a handler.
void AnnotationToolbox_SetCurrentPoint(NXR_POINT_2Df point);
// The main window's pre-filter: 1 when it consumed the message.
int AnnotationToolbox_MouseHook(plat::Window* main, unsigned message, plat::WParam wParam, plat::LParam lParam);
void AnnotationToolbox_ShowPreferencesDialog(plat::Window* owner = nullptr);
// The text the label tool offers next, cut to the label's limit.
void AnnotationToolbox_SetLabelText(const char* text);
// Start-up: the live-video start hook and the carry-over window.
void AnnotationToolbox_RegisterHooks();
// Restores the backup into the current image; false (reported) on failure.
bool AnnotationToolbox_RestorePreview(plat::Window* owner);

// ---- the tools (annotation_tools.cpp) ----------------------------------------
// Each start runs the checks, asks the text tools' text, then begins.
void AnnotationToolbox_StartTextTool(plat::Window* owner = nullptr);
void AnnotationToolbox_StartLabelTool(plat::Window* owner = nullptr);
void AnnotationToolbox_StartLineTool(plat::Window* owner);
void AnnotationToolbox_StartFreeHandTool(plat::Window* owner);
void AnnotationToolbox_StartArrowTool(plat::Window* owner);
void AnnotationToolbox_StartAutoArrowTool(plat::Window* owner);
void AnnotationToolbox_StartLineArrowTool(plat::Window* owner);
void AnnotationToolbox_StartRectangleTool(plat::Window* owner);
void AnnotationToolbox_StartFilledRectangleTool(plat::Window* owner);
void AnnotationToolbox_StartCircleTool(plat::Window* owner);
void AnnotationToolbox_StartFilledCircleTool(plat::Window* owner);
void AnnotationToolbox_StartEllipseTool(plat::Window* owner);
void AnnotationToolbox_StartFilledEllipseTool(plat::Window* owner);
void AnnotationToolbox_StartDoubleArrowTool(plat::Window* owner);
void AnnotationToolbox_StartDoubleAutoArrowTool(plat::Window* owner);
void AnnotationToolbox_StartDoubleLineArrowTool(plat::Window* owner);
// The main window's commands 10013-10023 (Line ... Filled ellipse).
void AnnotationToolbox_StartTool(plat::Window* owner, unsigned command);
// The toolbox window's commands 10011-10026.
void AnnotationToolbox_StartToolByCommand(plat::Window* owner, unsigned command);

// The handlers the mouse hook calls by kind (the point already written).
void AnnotationToolbox_Click(plat::Window* owner);
void AnnotationToolbox_Preview(plat::Window* owner);
void AnnotationToolbox_FreeHandRelease(plat::Window* owner);
// The final drawing of a kind with points p0 and p1 (the text tools take
// their text from the state); failures are reported to owner.
void AnnotationToolbox_DrawShape(plat::Window* owner, ImageBuffer* image, int kind, NXR_POINT_2Df p0,
                                 NXR_POINT_2Df p1);

// ---- the window (annotation_window.cpp) --------------------------------------
void AnnotationToolbox_RegisterClass();
void AnnotationToolbox_ToggleWindow(plat::Window* owner = nullptr);
void AnnotationToolbox_CloseWindow();
void AnnotationToolbox_Shutdown();
plat::Window* AnnotationToolbox_GetWindow();
int AnnotationToolbox_IsWindowOpen();
plat::LResult AnnotationToolbox_WindowProc(plat::Window* w, unsigned message, plat::WParam wParam,
                                           plat::LParam lParam);
inline constexpr const char* kAnnotationToolboxClass = "AnnotationToolboxWindowClass";
inline constexpr const char* kAnnotationPreferencesDialog = "AnnotationPreferencesDialogBox";
inline constexpr const char* kAnnotationLabelDialog = "AnnotationGetLabelDialogBox";
inline constexpr const char* kAnnotationTextDialog = "AnnotationGetTextDialogBox";

}  // namespace app
