// The CAD Overlay dialog: how the drawing is scaled and lined up on the
// image, reading the nominal drawing, and a preview of the drawing on a
// copy of the current image. Scale mode, origin mode, factor, offsets and
// the mirror flag change at once (Cancel puts them back); the five check
// boxes below them are staged and taken over only by OK.
#include <string>

#include "cad/cad_files.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/ids.h"
#include "cad/image_preview.h"
#include "cad/live_image_overlay.h"
#include "cad/pass_fail_hooks.h"
#include "common/dialogs.h"
#include "common/help.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/textconv.h"
#include "display/display.h"
#include "drawing/settings.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "settings/units.h"

namespace app {
namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

// Runs a modal dialog that edits the overlay's live settings and previews the effect.
// CadOverlayProc offers each message to the preview's scrolling first, then hands initialisation
// to Open, commands to Command, and does the final clean-up on destruction. Edits of mapping and
// mirror go straight into the overlay's settings, after which RebuildPreview draws them on a new
// duplicate of the current image, while the staged boxes collect in gDialog until Ok writes them
// out. Open has to run before the other handlers, because it takes the copies that Cancel writes
// back.
constexpr int kHelpTopic = 11, kHowToUseHelpTopic = 4;
// What the dialog reads of a typed factor or offset.
constexpr std::size_t kMostTyped = 14;

// Open fills this struct with a positional list, so the field order is part of the contract: as
// all five are ints, a swapped pair would compile and give each box the other's value.
struct Staged {
  int autoPassFail = 0, notifyUnitless = 0, navigator = 0, autoUnits = 0, fastDraw = 0;
};

// GUI thread only. The placement and the preview's scroll state outlive
// the dialog; the rest belongs to one opening.
struct DialogState {
  WindowPlacement placement;
  ImagePreview preview;
  CadMappingSettings mappingCopy;  // for Cancel
  // The mirror flag alone is kept from the placement, so Cancel leaves its other fields, such as
  // the rotation, as they are by then.
  int mirrorCopy = 0;
  Staged staged;
  // Set by MakeCopy and destroyed by ReleaseCopy. Null means there is nothing to draw on.
  ImageBuffer* copy = nullptr;  // the preview's image, the dialog's own
  // While the dialog fills its fields the edits' change notices are its
  // own writing, not the user's typing.
  bool filling = false;
};
DialogState gDialog;

// The controls of the position box, captions and frame included, so that the box greys as a whole.
// A control added to it in the template has to be listed here too, or it stays live in fit mode.
constexpr int kPositionGroup[] = {kCoMatchCentres, kCoBottomLeft,   kCoCentre,  kCoBottomLeftLabel,
                                  kCoCentreLabel,  kCoOffsetXLabel, kCoOffsetYLabel, kCoOffsetX,
                                  kCoOffsetY,      kCoOffsetLabel,  kCoPositionGroup};

// Ties a radio button to the mode it stands for. The tables are read both ways: Open searches by
// mode to check the right button, Command by id to store the mode.
struct ModeRadio {
  int id, mode;
};
constexpr ModeRadio kScaleRadios[] = {{kCoCalibrated, kScaleCalibrated}, {kCoFit, kScaleFit}, {kCoFactor, kScaleFactor}};
constexpr ModeRadio kOriginRadios[] = {
    {kCoMatchCentres, kOriginMatchCentres}, {kCoBottomLeft, kOriginBottomLeft}, {kCoCentre, kOriginCentre}};

void Enable(Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }

// Reads the whole record, lets the callable alter the copy, then writes the whole record back, so
// fields the callable does not touch keep their current values.
template <typename Edit>
void EditMapping(Edit&& edit) {
  CadMappingSettings s = DXFOverlay_GetMappingSettings();
  edit(s);
  DXFOverlay_SetMappingSettings(s);
}

// The same read, edit and write-back for the overlay settings; Ok uses it so that fields it does
// not name survive.
template <typename Edit>
void EditOverlaySettings(Edit&& edit) {
  CadOverlaySettings s = DXFOverlay_GetOverlaySettings();
  edit(s);
  DXFOverlay_SetOverlaySettings(s);
}

float Factor() { return Display_GetReductionFactor(); }

// A failed query counts as a width of 0, so an error status does not travel further.
int Width(ImageBuffer* image) {
  int status = 0;
  const int w = NXR_GetImageWidth(image, &status);
  return status == 0 ? w : 0;
}
int Height(ImageBuffer* image) {
  int status = 0;
  const int h = NXR_GetImageHeight(image, &status);
  return status == 0 ? h : 0;
}

// May be called twice in a row: the pointer is cleared after the buffer is destroyed, so the call
// on window destruction does nothing after Ok or Cancel has already released the copy.
void ReleaseCopy() {
  if (gDialog.copy) NXR_DestroyImageBuffer(gDialog.copy);
  gDialog.copy = nullptr;
}

// A fresh copy of the current image with the bars it needs; none when
// there is no image or no memory for it.
void MakeCopy(Window* dialog) {
  // The old copy goes first, so two duplicates are not held together and an early return below
  // leaves no outdated picture behind.
  ReleaseCopy();
  ImageBuffer* current = App_CurrentImage();
  if (!current) return;
  int status = 0;
  ImageBuffer* copy = NXR_DuplicateImageBuffer(current, &status);
  // A buffer that comes back together with an error status still has to be destroyed here, or it
  // would leak.
  if (copy && status != 0) {
    NXR_DestroyImageBuffer(copy);
    copy = nullptr;
  }
  if (!copy) return;
  gDialog.copy = copy;
  ImagePreview_PrepareScrollBars(dialog, gDialog.preview, Width(copy), Height(copy), Factor());
}

void ShowPreview(Window* dialog) { ImagePreview_Show(dialog, gDialog.preview, gDialog.copy, Factor()); }

// The drawing on a new copy, laid out for the current image.
void RebuildPreview(Window* dialog) {
  // A new duplicate for each change: drawing on the previous one would pile the new overlay on top
  // of the old.
  MakeCopy(dialog);
  if (!gDialog.copy) return;
  DXFOverlay_PrepareDrawing();
  // The result is not looked at, so the image is shown even where no drawing could be made, for
  // example when no nominal drawing is loaded.
  DXFOverlay_DrawOverlay(gDialog.copy);
  ShowPreview(dialog);
}

// The factor edit is live in factor mode alone, the position box in both modes other than fit.
// With kScaleCalibrated, for example, the factor is grey and the position box usable.
void EnableForScaleMode(Window* dialog, int mode) {
  Enable(dialog, kCoFactorEdit, mode == kScaleFactor);
  for (int id : kPositionGroup) Enable(dialog, id, mode != kScaleFit);
}

// Offsets are stored in metres and shown in the current linear unit. With 1000 units to the metre,
// 0.0025 becomes 2.5 before it is formatted.
std::string OffsetText(Window* dialog, float metres) {
  const float shown = metres * Units_GetLinearFactor(Units_GetLinearUnit());
  return Units_FormatValue(dialog, App_CurrentImage(), -1, kKindLength, shown);
}

// What the user typed, as far as the dialog reads it.
std::u16string Typed(Window* dialog, int id) {
  return CutText(Utf8ToUtf16(plat::GetDlgItemText(dialog, id)), kMostTyped);
}

// A number the mapping keeps as a float: beyond a float's range it keeps
// the largest one.
float AsFloat(double value) {
  constexpr double kMost = 3.4028234663852886e38;
  // A double outside a float's range has no defined conversion, hence the clamp before the cast:
  // 1e39 ends as the largest float, -1e39 as its negative.
  return static_cast<float>(value > kMost ? kMost : (value < -kMost ? -kMost : value));
}

// Keeps the number of typed decimals beside the value, so the factor can be shown again with the
// same precision. "1.250" stores 1.25 with 3 decimals, "2." stores 0 decimals, and "2" without a
// dot stores -1.
void FactorTyped(Window* dialog) {
  const std::u16string text = Typed(dialog, kCoFactorEdit);
  // An emptied field, as in the middle of retyping, leaves the last factor in force.
  if (text.empty()) return;
  const std::size_t dot = text.find(u'.');
  const int decimals = dot == std::u16string::npos ? -1 : static_cast<int>(text.size() - dot - 1);
  const float factor = AsFloat(plat::AtofC(Utf16ToUtf8(text).c_str()));
  EditMapping([&](CadMappingSettings& s) {
    s.factorDecimals = decimals;
    s.userScale = factor;
  });
  RebuildPreview(dialog);
}

// Reverses OffsetText: with 1000 units to the metre, a typed 2.5 is stored as 0.0025. An id other
// than kCoOffsetX writes the Y offset, so callers must pass one of the two offset edits.
void OffsetTyped(Window* dialog, int id) {
  const std::u16string text = Typed(dialog, id);
  if (text.empty()) return;
  const double shown = plat::AtofC(Utf16ToUtf8(text).c_str());
  const float metres = AsFloat(shown / Units_GetLinearFactor(Units_GetLinearUnit()));
  EditMapping([&](CadMappingSettings& s) { (id == kCoOffsetX ? s.userOffsetX : s.userOffsetY) = metres; });
  RebuildPreview(dialog);
}

void Open(Window* dialog) {
  // Setting an edit's text sends its change notice before the call returns. Without the flag,
  // Command would parse the formatted text back into the mapping, losing digits, and rebuild the
  // preview each time.
  gDialog.filling = true;
  App_PlaceWindow(dialog, gDialog.placement);
  CadMappingSettings s = DXFOverlay_GetMappingSettings();
  const CadOverlayPlacement placement = DXFOverlay_GetPlacement();
  // Taken before the decimals are raised below, so Cancel brings back that field as well.
  gDialog.mappingCopy = s;
  gDialog.mirrorCopy = placement.mirror;
  for (const ModeRadio& r : kScaleRadios) plat::CheckDlgButton(dialog, r.id, r.mode == s.scaleMode ? 1 : 0);
  for (const ModeRadio& r : kOriginRadios) plat::CheckDlgButton(dialog, r.id, r.mode == s.originMode ? 1 : 0);
  plat::CheckDlgButton(dialog, kCoMirror, placement.mirror == 1 ? 1 : 0);
  // The image alone: the drawing comes with the first change.
  MakeCopy(dialog);
  // The factor is shown with at least three decimals: a stored -1 or 1 becomes 3, while 5 stays 5.
  // The local copy and the stored mapping are both raised so that they agree.
  if (s.factorDecimals < 3) {
    s.factorDecimals = 3;
    EditMapping([](CadMappingSettings& m) { m.factorDecimals = 3; });
  }
  plat::SetDlgItemText(dialog, kCoFactorEdit, Units_FormatNumber(s.userScale, s.factorDecimals));
  plat::SetDlgItemText(dialog, kCoOffsetX, OffsetText(dialog, s.userOffsetX));
  plat::SetDlgItemText(dialog, kCoOffsetY, OffsetText(dialog, s.userOffsetY));
  const std::string unit = Units_GetUnitName(kKindLength, 0);
  plat::SetDlgItemText(dialog, kCoOffsetXLabel, plat::FormatC("%s (%s)", "X axis", unit.c_str()));
  plat::SetDlgItemText(dialog, kCoOffsetYLabel, plat::FormatC("%s (%s)", "Y axis", unit.c_str()));
  EnableForScaleMode(dialog, s.scaleMode);
  const CadOverlaySettings o = DXFOverlay_GetOverlaySettings();
  // The flags come from the pass/fail settings, the overlay settings and the navigator, and Ok
  // hands each one back to where it came from.
  gDialog.staged = {APF_GetSettings().enabled, o.notifyUnitless, DXFOverlay_IsCadNavigatorEnabled(), o.autoUnitChange,
                    o.fastDraw};
  const Staged& st = gDialog.staged;
  plat::CheckDlgButton(dialog, kCoAutoUnits, st.autoUnits == 1 ? 1 : 0);
  plat::CheckDlgButton(dialog, kCoNotifyUnitless, st.notifyUnitless == 1 ? 1 : 0);
  plat::CheckDlgButton(dialog, kCoNavigator, st.navigator == 1 ? 1 : 0);
  plat::CheckDlgButton(dialog, kCoAutoPassFail, st.autoPassFail == 1 ? 1 : 0);
  plat::CheckDlgButton(dialog, kCoFastDraw, st.fastDraw == 1 ? 1 : 0);
  // The unitless notice can be changed only while automatic units are on. Its staged value is kept
  // while the box is grey, and ToggleStaged applies the same rule.
  Enable(dialog, kCoNotifyUnitless, st.autoUnits == 1);
  gDialog.filling = false;
}

// A staged box: its copy toggled and the box showing it.
void ToggleStaged(Window* dialog, int id) {
  Staged& st = gDialog.staged;
  int* flag = nullptr;
  switch (id) {
    case kCoAutoUnits: flag = &st.autoUnits; break;
    case kCoNotifyUnitless: flag = &st.notifyUnitless; break;
    case kCoNavigator: flag = &st.navigator; break;
    case kCoAutoPassFail: flag = &st.autoPassFail; break;
    case kCoFastDraw: flag = &st.fastDraw; break;
    default: return;
  }
  *flag = *flag == 1 ? 0 : 1;
  // The mark is set from the flag, so box and staged value agree. A flag that holds anything but 1
  // counts as off and has just become 1.
  plat::CheckDlgButton(dialog, id, *flag);
  if (id == kCoAutoUnits) Enable(dialog, kCoNotifyUnitless, st.autoUnits == 1);
  // The toolbox button follows at once, although the setting itself waits for Ok; Cancel puts the
  // button back from the stored setting.
  if (id == kCoAutoPassFail) DXFOverlayToolbox_EnableAutoPassFailButton(st.autoPassFail);
}

// Mapping and mirror are in force already, so what remains is to write out the staged flags.
void Ok(Window* dialog) {
  const Staged& st = gDialog.staged;
  APF_SetEnabled(st.autoPassFail);
  DXFOverlayToolbox_EnableAutoPassFailButton(st.autoPassFail);
  ReleaseCopy();
  EditOverlaySettings([&](CadOverlaySettings& o) {
    o.autoUnitChange = st.autoUnits;
    o.notifyUnitless = st.notifyUnitless;
    o.fastDraw = st.fastDraw;
  });
  DXFOverlay_SetCadNavigatorEnabled(st.navigator);
  plat::EndDialog(dialog, 1);
}

// A drawing read meanwhile stays: it is not part of what Cancel restores.
void Cancel(Window* dialog) {
  DXFOverlay_SetMappingSettings(gDialog.mappingCopy);
  CadOverlayPlacement placement = DXFOverlay_GetPlacement();
  placement.mirror = gDialog.mirrorCopy;
  DXFOverlay_SetPlacement(placement);
  DXFOverlayToolbox_EnableAutoPassFailButton(APF_GetSettings().enabled);
  ReleaseCopy();
  plat::EndDialog(dialog, 0);
}

// The flag is stored before the rebuild because the drawing reads it to choose between the plain
// and the mirrored nominal drawing.
void ToggleMirror(Window* dialog) {
  CadOverlayPlacement placement = DXFOverlay_GetPlacement();
  placement.mirror = placement.mirror == 1 ? 0 : 1;
  DXFOverlay_SetPlacement(placement);
  plat::CheckDlgButton(dialog, kCoMirror, placement.mirror);
  RebuildPreview(dialog);
}

// Tells the dialog procedure whether the command was handled. The edits are tested first, as their
// notices carry codes of their own; a menu choice arrives with code 0, the same as a button click,
// so one test lets buttons and menu items through.
bool Command(Window* dialog, int id, unsigned code) {
  if (id == kCoFactorEdit || id == kCoOffsetX || id == kCoOffsetY) {
    // Each notice of the three edits counts as handled, but only a change made by the user is
    // acted on.
    if (code == plat::kEnChange && !gDialog.filling) {
      if (id == kCoFactorEdit)
        FactorTyped(dialog);
      else
        OffsetTyped(dialog, id);
    }
    return true;
  }
  // Buttons and menu choices.
  if (code != plat::kBnClicked) return false;
  for (const ModeRadio& r : kScaleRadios)
    if (r.id == id) {
      EditMapping([&](CadMappingSettings& s) { s.scaleMode = r.mode; });
      EnableForScaleMode(dialog, r.mode);
      RebuildPreview(dialog);
      return true;
    }
  for (const ModeRadio& r : kOriginRadios)
    if (r.id == id) {
      EditMapping([&](CadMappingSettings& s) { s.originMode = r.mode; });
      RebuildPreview(dialog);
      return true;
    }
  switch (id) {
    case kCoMirror:
      ToggleMirror(dialog);
      return true;
    case kCoAutoUnits:
    case kCoNotifyUnitless:
    case kCoNavigator:
    case kCoAutoPassFail:
    case kCoFastDraw:
      ToggleStaged(dialog, id);
      return true;
    case kCoOk:
      Ok(dialog);
      return true;
    case kCoCancel:
    case plat::kIdCancel:  // Escape and the close box
      Cancel(dialog);
      return true;
    case kCmdReadCadFile: {
      // The buffer starts as an empty string. The preview is rebuilt whether or not a new drawing
      // was read.
      char16_t path[kCadPathCapacity] = {};
      DXFOverlay_OpenCadFile(dialog, path);
      RebuildPreview(dialog);
      return true;
    }
    case kCmdCadOverlayExit:
      plat::EndDialog(dialog, 1);
      return true;
    case kCmdCadOverlayHelp:
      App_ShowHelp(dialog, kHelpTopic, 0);
      return true;
    case kCmdCadOverlayHowToUseHelp:
      App_ShowHelp(dialog, kHowToUseHelpTopic, 0);
      return true;
    case kCmdCadOverlayAbout:
      App_ShowAboutDialog(App_Instance(), dialog);
      return true;
    default:
      return false;
  }
}

std::intptr_t CadOverlayProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  // The preview sees each message first, with the copy and reduction factor of this moment. One
  // that it handles ends here with the preview's own result.
  if (std::intptr_t result = 0;
      ImagePreview_HandleMessage(dialog, gDialog.preview, gDialog.copy, Factor(), message, wParam, &result))
    return result;
  switch (message) {
    case plat::kWmInitDialog:
      Open(dialog);
      // Returning 1 lets the dialog manager set the initial keyboard focus.
      return 1;
    case plat::kWmCommand:
      return Command(dialog, plat::LoWord(wParam), plat::HiWord(wParam)) ? 1 : 0;
    // Reached by every way of closing the dialog, so the work common to them stands here and not
    // in Ok or Cancel.
    case plat::kWmDestroy:
      if (DXFOverlay_PassFailEntities().hasEntityData()) DXFOverlay_PassFailWindows().rebuildEntityCrossSections();
      App_RememberPlacement(dialog, gDialog.placement);
      ReleaseCopy();
      // The preview state outlives the window, while its scroll bars go with it.
      ImagePreview_ForgetBars(gDialog.preview);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

// Has to run before the dialog is opened, which finds its template by kCadOverlayDialog. The
// kWsGroup style on the first button of each radio set starts a new group; without it, choosing an
// origin would clear the scale choice.
void LiveImageOverlay_RegisterCadOverlayTemplates() {
  using namespace plat;
  RegisterMenuTemplate(kCadOverlayMenu, {{"&File", {{"&Read-in CAD file...", kCmdReadCadFile}, {"Exit", kCmdCadOverlayExit}}},
                                         {"&Help",
                                          {{"Help", kCmdCadOverlayHelp},
                                           {"How to use help", kCmdCadOverlayHowToUseHelp},
                                           {"About...", kCmdCadOverlayAbout}}}});
  // The preview takes the left part of the client area: 640 x 480 pixels
  // from (10, 10) and its bars, 377 x 286 dialog units.
  DialogTemplate t = ModalDialogTemplate(
      "CAD Overlay", 584, 290,
      {GroupBox(kCoScalingGroup, "Scaling", 382, 4, 196, 52),
       RadioButton(kCoCalibrated, "Based on calibration", 390, 16, 150, 10, kWsGroup),
       RadioButton(kCoFit, "Fit to display", 390, 28, 150, 10),
       RadioButton(kCoFactor, "Scale using scaling factor", 390, 40, 116, 10),
       EditBox(kCoFactorEdit, "", 510, 39, 60, 12),
       GroupBox(kCoPositionGroup, "Position / Alignment", 382, 60, 196, 124),
       RadioButton(kCoMatchCentres, "Automatically match centers", 390, 72, 180, 10, kWsGroup),
       RadioButton(kCoBottomLeft, "Line up CAD file (0,0) coordinate", 390, 86, 180, 10),
       LeftText(kCoBottomLeftLabel, "     with the bottom left corner", 390, 96, 180, 9),
       RadioButton(kCoCentre, "Line up CAD file (0,0) coordinate", 390, 110, 180, 10),
       LeftText(kCoCentreLabel, "     with the center", 390, 120, 180, 9),
       LeftText(kCoOffsetLabel, "Add offset: ", 390, 134, 80, 9),
       LeftText(kCoOffsetXLabel, "X axis", 398, 148, 90, 9),
       EditBox(kCoOffsetX, "", 494, 146, 60, 12),
       LeftText(kCoOffsetYLabel, "Y axis", 398, 164, 90, 9),
       EditBox(kCoOffsetY, "", 494, 162, 60, 12),
       CheckBox(kCoAutoUnits, "Auto. change to the CAD file's units", 382, 190, 196, 10),
       CheckBox(kCoNotifyUnitless, "Notify if UNITLESS CAD file", 392, 203, 186, 10),
       CheckBox(kCoMirror, "Mirror (i.e. \"flip\") overlay", 382, 216, 196, 10),
       CheckBox(kCoNavigator, "Enable CAD Navigator", 382, 229, 196, 10),
       CheckBox(kCoAutoPassFail, "Enable Auto Pass/Fail", 382, 242, 196, 10),
       CheckBox(kCoFastDraw, "Fast Draw CAD Entities", 382, 255, 196, 10),
       DefaultButton(kCoOk, "OK", 400, 271, 60, 14),
       PushButton(kCoCancel, "Cancel", 500, 271, 60, 14)});
  t.menuName = kCadOverlayMenu;
  RegisterDialogTemplate(kCadOverlayDialog, std::move(t));
}

// Blocks until the dialog closes. Gives 1 after OK or the Exit menu item, and 0 after Cancel,
// Escape or the close box.
int LiveImageOverlay_RunCadOverlayDialog(plat::Instance instance, plat::Window* owner) {
  return static_cast<int>(plat::DialogBoxParam(instance, kCadOverlayDialog, owner, &CadOverlayProc, 0));
}

}  // namespace app
