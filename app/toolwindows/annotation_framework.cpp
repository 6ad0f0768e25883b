// The annotation tool framework: the preferences, the one active tool's life
// (start checks, begin, end, cancel), the main window's mouse hook that
// feeds it, and the preferences dialog.
//
// While a tool is active the current image carries the annotation drawing
// parameters and a backup copy of the image as it was at begin; a preview is
// drawn into the image itself and removed by copying the backup back, so the
// image always holds the begin image plus at most one preview shape.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "acquisition/acquisition.h"
#include "carryover/carryover.h"
#include "common/fileutil.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/textconv.h"
#include "display/display.h"
#include "imagecmds/imagecmds.h"
#include "imagecmds/undo.h"
#include "measure/measure.h"
#include "motion/motion_control.h"
#include "nxr/image.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "toolwindows/annotation_toolbox.h"
#include "toolwindows/ids.h"

namespace app {
namespace {

AnnotationPreferences DefaultPreferences() {
  AnnotationPreferences p;
  p.font.font = plat::SystemFontLogFont();
  p.font.textColor = {255, 0, 0};
  p.font.textAlignment = plat::kTaCenter | plat::kTaBaseline;
  return p;
}

struct Framework {
  // A setup file read before start-up's defaults finds them all the same.
  AnnotationPreferences preferences = DefaultPreferences();
  AnnotationToolState tool;
  WindowPlacement preferencesPlacement;
  AnnotationPreferences working;  // the preferences dialog's copy
};

Framework& F() {
  static Framework framework;
  return framework;
}

void Error(plat::Window* owner, const char* text) { App_MessageBox(owner, text, "ERROR!", 0); }

void DestroyBackup() {
  if (F().tool.backup) NXR_DestroyImageBuffer(F().tool.backup);
  F().tool.backup = nullptr;
}

// Puts the drawing parameters saved at begin back on the current image.
void RestoreDrawingParameters(plat::Window* owner) {
  ImageBuffer* image = App_CurrentImage();
  const AnnotationToolState& t = F().tool;
  if (NXR_DrawingSetLineParameters(image, &t.savedLine) != 0)
    Error(owner, "Error setting the original line drawing parameters.");
  if (NXR_DrawingSetFillColor(image, &t.savedFill) != 0) Error(owner, "Error setting the original drawing fill color.");
  if (NXR_DrawingSetFont(image, &t.savedFont) != 0) Error(owner, "Error setting the original drawing font.");
}

// A tool's end: the image shown again, the backup destroyed and the drawing
// parameters put back; false (reported) when the backup would not go, the
// parameters then left as they are.
bool ReleaseTool(plat::Window* owner) {
  Display_RefreshImage();
  if (F().tool.backup && NXR_DestroyImageBuffer(F().tool.backup) != 0) {
    F().tool.backup = nullptr;
    Error(owner, "Error destroying image buffer.");
    return false;
  }
  F().tool.backup = nullptr;
  RestoreDrawingParameters(owner);
  return true;
}

// The backup: the current image's copy, or nothing (every failure reported,
// and what was created destroyed again).
bool MakeBackup(plat::Window* owner, ImageBuffer* image) {
  int status = 0;
  const int width = NXR_GetImageWidth(image, &status);
  if (status != 0) return Error(owner, "Error getting image width."), false;
  const int height = NXR_GetImageHeight(image, &status);
  if (status != 0) return Error(owner, "Error getting image height."), false;
  ImageBuffer* backup = NXR_CreateImageBuffer(width, height, &status);
  if (!backup || status != 0) {
    if (backup) NXR_DestroyImageBuffer(backup);
    return Error(owner, "Error creating image buffer."), false;
  }
  if (NXR_CopyImage(backup, image) != 0) {
    NXR_DestroyImageBuffer(backup);
    return Error(owner, "Error copying image data."), false;
  }
  F().tool.backup = backup;
  return true;
}

// Swaps the annotation parameters in; each failing call is reported and the
// begin goes on.
void SwapDrawingParameters(plat::Window* owner, ImageBuffer* image) {
  AnnotationToolState& t = F().tool;
  const AnnotationPreferences& p = F().preferences;
  int status = 0;
  t.savedLine = NXR_DrawingGetLineParameters(image, &status);
  if (status != 0) Error(owner, "Error getting the current line drawing parameters.");
  t.savedFill = NXR_DrawingGetFillColor(image, &status);
  if (status != 0) Error(owner, "Error getting the current drawing fill color.");
  t.savedFont = NXR_DrawingGetFont(image, &status);
  if (status != 0) Error(owner, "Error getting the current drawing font.");
  if (NXR_DrawingSetLineParameters(image, &p.line) != 0)
    Error(owner, "Error setting the annotation line drawing parameters.");
  if (NXR_DrawingSetFillColor(image, &p.fill) != 0) Error(owner, "Error setting the annotation drawing fill color.");
  if (NXR_DrawingSetFont(image, &p.font) != 0) Error(owner, "Error setting the annotation drawing font.");
}

// The label box is fixed at begin from the text's extent in the annotation
// font, in single precision as the sizes were always computed.
void SizeLabelBox(plat::Window* owner, ImageBuffer* image) {
  AnnotationToolState& t = F().tool;
  plat::Size extent{};
  NXR_DrawingGetTextExtents(owner, image, t.label.c_str(), &extent);
  const float border = 2.0f * static_cast<float>(F().preferences.line.width);
  t.labelHalfWidth = static_cast<int>(static_cast<float>(extent.cx) * 1.1f + border) / 2;
  t.labelHalfHeight = static_cast<int>(static_cast<float>(extent.cy) * 1.2f + border) / 2;
}

void CancelOnLiveVideoStart() {
  if (AnnotationToolbox_IsToolActive()) AnnotationToolbox_CancelTool(App_MainWindow());
}

// ---- the preferences dialog ------------------------------------------------

plat::Color ToColor(RgbColor c) { return plat::Rgb(c.R, c.G, c.B); }
RgbColor FromColor(plat::Color c) {
  return RgbColor{static_cast<unsigned char>(plat::RedOf(c)), static_cast<unsigned char>(plat::GreenOf(c)),
                  static_cast<unsigned char>(plat::BlueOf(c))};
}

void ChooseWorkingColor(plat::Window* dialog, RgbColor* color) {
  plat::ChooseColorRecord record;
  record.owner = dialog;
  record.color = ToColor(*color);
  record.customColors = &App_CustomColors();
  record.flags = plat::kCcRgbInit | plat::kCcFullOpen;
  if (plat::ChooseColor(record)) *color = FromColor(record.color);
}

void ShowWidth(plat::Window* dialog) {
  plat::SetDlgItemText(dialog, kAnnPrefsWidth, plat::FormatC("%d", F().working.line.width));
}

std::intptr_t PreferencesDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam,
                                    plat::LParam lParam) {
  Framework& f = F();
  if (message == plat::kWmInitDialog) {
    App_PlaceWindow(dialog, f.preferencesPlacement);
    f.working = f.preferences;
    ShowWidth(dialog);
    return 1;
  }
  if (message == plat::kWmNotify && lParam) {
    const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
    if (header->code != plat::kUdnDeltaPos || static_cast<int>(header->idFrom) != kAnnPrefsWidthSpin) return 0;
    const auto* spin = reinterpret_cast<const plat::NmUpDown*>(lParam);
    int& width = f.working.line.width;
    // The up arrow proposes a negative step here and raises the width.
    if (spin->delta > 0) width = std::max(1, width - 1);
    else if (width < 0x7fffffff) ++width;
    ShowWidth(dialog);
    plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);  // the field is written here
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    case kAnnPrefsTextFont: {
      uint32_t colour = ToColor(f.working.font.textColor);
      if (App_ChooseFont(dialog, &f.working.font.font, &colour)) f.working.font.textColor = FromColor(colour);
      return 1;
    }
    case kAnnPrefsLineColor: ChooseWorkingColor(dialog, &f.working.line.color); return 1;
    case kAnnPrefsFillColor: ChooseWorkingColor(dialog, &f.working.fill); return 1;
    case plat::kIdOk:
      f.preferences = f.working;
      App_RememberPlacement(dialog, f.preferencesPlacement);
      plat::EndDialog(dialog, 1);
      return 1;
    case plat::kIdCancel:
      App_RememberPlacement(dialog, f.preferencesPlacement);
      plat::EndDialog(dialog, 0);
      return 1;
    case plat::kIdHelp: App_ShowHelp(dialog, 11, 0); return 1;
    default: return 0;
  }
}

}  // namespace

// ---- preferences and state ----------------------------------------------------

void AnnotationToolbox_InitPreferences() { F().preferences = DefaultPreferences(); }

AnnotationPreferences& AnnotationToolbox_Preferences() { return F().preferences; }
const AnnotationToolState& AnnotationToolbox_State() { return F().tool; }

void AnnotationToolbox_SetLabelText(const char* text) {
  F().tool.label = CutText(text ? std::string_view(text) : std::string_view(), kAnnotationTextLimit);
}

// ---- the life of a tool ----------------------------------------------------------

bool AnnotationToolbox_PassStartChecks(plat::Window* owner) {
  if (F().tool.active) return Error(owner, "The annotation tool is already active."), false;
  if (Acquisition_IsLiveVideoOn()) Acquisition_StopLiveVideo();
  if (Session_RunState() == kRunRunning)
    return Error(owner, "You cannot carry out this operation while a program is running."), false;
  if (MotionControl_IsAutoFocusRunning())
    return Error(owner, "You cannot carry out this operation while the system is Auto-Focusing."), false;
  return true;
}

void AnnotationToolbox_BeginTool(plat::Window* owner, int kind) {
  if (Acquisition_IsLiveVideoOn() || kind < 0 || kind >= kAnnToolCount) return;
  // A cancel whose restore failed left its backup behind.
  DestroyBackup();
  Undo_SaveImage();
  ImageBuffer* image = App_CurrentImage();
  if (!MakeBackup(owner, image)) return;
  SwapDrawingParameters(owner, image);
  if (kind == kAnnLabel) SizeLabelBox(owner, image);
  AnnotationToolState& t = F().tool;
  t.active = 1;
  t.kind = kind;
  t.clickCount = 0;
}

void AnnotationToolbox_EndTool(plat::Window* owner) {
  F().tool.active = 0;
  if (!ReleaseTool(owner)) return;
  Measure_LabelToolEnded(1);
}

void AnnotationToolbox_CancelTool(plat::Window* owner) {
  F().tool.active = 0;
  Measure_LabelToolEnded(0);
  if (!AnnotationToolbox_RestorePreview(owner)) return;
  ReleaseTool(owner);
}

bool AnnotationToolbox_RestorePreview(plat::Window* owner) {
  if (NXR_CopyImage(App_CurrentImage(), F().tool.backup) == 0) return true;
  Error(owner, "Error copying image data.");
  return false;
}

int AnnotationToolbox_IsToolActive() { return F().tool.active; }
int AnnotationToolbox_GetToolKind() { return F().tool.kind; }
int AnnotationToolbox_GetClickCount() { return F().tool.clickCount; }
void AnnotationToolbox_SetClickCount(int count) { F().tool.clickCount = count; }

void AnnotationToolbox_SetCurrentPoint(NXR_POINT_2Df point) {
  F().tool.points[std::clamp(F().tool.clickCount, 0, 2)] = point;
}

// ---- the main window's hook ------------------------------------------------------

int AnnotationToolbox_MouseHook(plat::Window* main, unsigned message, plat::WParam, plat::LParam lParam) {
  if (!F().tool.active) return 0;
  const auto placeAtMouse = [lParam] {
    NXR_POINT_2Df p{};
    Display_MouseToImagePoint(App_CurrentImage(), lParam, &p.x, &p.y);
    AnnotationToolbox_SetCurrentPoint(p);
  };
  switch (message) {
    case plat::kWmDestroy:
    case plat::kWmSize:
    case plat::kWmClose:
    case plat::kWmKeyDown:
    case plat::kWmCommand: AnnotationToolbox_CancelTool(main); return 1;
    case plat::kWmMouseMove:
      // Outside the image the preview stays where it was.
      if (!Display_IsPointInImageArea(lParam)) return 1;
      placeAtMouse();
      AnnotationToolbox_Preview(main);
      return 0;
    case plat::kWmLButtonDown:
      if (!Display_IsPointInImageArea(lParam)) {
        AnnotationToolbox_CancelTool(main);
        return 1;
      }
      placeAtMouse();
      AnnotationToolbox_Click(main);
      return 0;
    case plat::kWmLButtonUp:
      if (!Display_IsPointInImageArea(lParam)) return 0;
      placeAtMouse();
      if (F().tool.kind == kAnnFreeHand) AnnotationToolbox_FreeHandRelease(main);
      return 0;
    default: return 0;
  }
}

// ---- the dialog and start-up -------------------------------------------------------

void AnnotationToolbox_ShowPreferencesDialog(plat::Window* owner) {
  plat::DialogBoxParam(App_Instance(), kAnnotationPreferencesDialog, owner ? owner : App_MainWindow(),
                       &PreferencesDialogProc, 0);
}

void AnnotationToolbox_RegisterHooks() {
  Acquisition_SetLiveVideoStartHook(&CancelOnLiveVideoStart);
  Carryover_RegisterWindow(kCarryAnnotationToolbox, {&AnnotationToolbox_GetWindow,
                                                     [](plat::Window* main) {
                                                       if (!AnnotationToolbox_IsWindowOpen())
                                                         AnnotationToolbox_ToggleWindow(main);
                                                     },
                                                     {}});
}

}  // namespace app
