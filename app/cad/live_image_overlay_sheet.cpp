// The "Live Image Overlay" sheet: the kind and its options on the
// "Overlay" page, the pen on "Line Properties". The kind radios, the three
// CAD and placement check boxes and the colour act at once; Cancel, from
// either page, puts back the snapshot taken when the sheet opened.
#include <atomic>
#include <string>

#include "cad/auto_align.h"
#include "cad/cad_mapping.h"
#include "cad/cad_navigator.h"
#include "cad/dxf_overlay_toolbox.h"
#include "cad/ids.h"
#include "cad/live_image_overlay.h"
#include "cad/overlay_builder.h"
#include "cad/script_file.h"
#include "cad/translation_rotation.h"
#include "common/folders.h"
#include "common/help.h"
#include "common/session.h"
#include "imagecmds/imagecmds.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "security/security.h"

namespace app {
namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

constexpr int kHelpTopic = 0;
// Upper limit shared by the ring count and the line width; the lower limit, 1, is written out
// where the spin control is filled and read.
constexpr int kMostUpDown = 99;

// Working state of the one sheet, kept in a static object so the page procedures can reach it. The
// two snapshots are what Cancel writes back, so both must be filled before the pages open.
// editPath is only a candidate: the stored path changes when Apply has read the file.
struct Sheet {
  CadMappingSettings mappingSnapshot;
  LiveImageOverlaySettings snapshot;
  std::string editPath;  // Browse writes it, Apply reads the file it names
  int filterIndex = 1;   // remembered between openings
};
Sheet gSheet;  // GUI thread only
// Kept apart from gSheet and atomic, so LiveImageOverlay_IsSheetOpen can be asked from another
// thread without a lock.
std::atomic<int> gSheetOpen{0};

struct KindRadio {
  int id, kind;
};
// Used both ways: a stored kind finds its radio, and a clicked radio finds its kind. The kinds are
// not consecutive (0, 1, 2, then 21 to 23), so neither can be computed from the other.
constexpr KindRadio kKindRadios[] = {{kLoNone, kOverlayNone},       {kLoCrosshair, kOverlayCrosshair},
                                     {kLoBullseye, kOverlayBullseye}, {kLoBuilder, kOverlayBuilder},
                                     {kLoCad, kOverlayCad},          {kLoImage, kOverlayImage}};

void Enable(Window* page, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(page, id), on); }

// Writes every radio, not just the chosen one, so the old mark is cleared too. A kind missing from
// the table leaves all six unmarked.
void ShowKind(Window* page, int kind) {
  for (const KindRadio& r : kKindRadios) plat::CheckDlgButton(page, r.id, r.kind == kind ? 1 : 0);
}

// What each kind lets the user change; a kind outside the table leaves the
// two check boxes as they are.
void ApplyEnablingRules(Window* page, int kind) {
  Enable(page, kLoRingsLabel, kind == kOverlayBullseye);
  Enable(page, kLoRings, kind == kOverlayBullseye);
  Enable(page, kLoImagePath, kind == kOverlayImage);
  Enable(page, kLoBrowse, kind == kOverlayImage);
  // Both outcomes are spelled out by kind so that an unknown value falls through. A kind of 5, for
  // example, disables the ring and image controls above but leaves this check box, and the one
  // below, as they were.
  if (kind == kOverlayCrosshair || kind == kOverlayBullseye || kind == kOverlayCad || kind == kOverlayImage)
    Enable(page, kLoMoveEnabled, true);
  else if (kind == kOverlayNone || kind == kOverlayBuilder)
    Enable(page, kLoMoveEnabled, false);
  // Following the stage is offered for the CAD drawing alone. Disabling the box does not change
  // the stored flag, which is still there when the CAD kind is chosen again.
  if (kind == kOverlayCad)
    Enable(page, kLoFollowStage, true);
  else if (kind == kOverlayNone || kind == kOverlayCrosshair || kind == kOverlayBullseye || kind == kOverlayBuilder ||
           kind == kOverlayImage)
    Enable(page, kLoFollowStage, false);
}

// Changes a few fields while keeping the rest. The whole record is read afresh each time, so edits
// made by the other page or by a dialog opened from this one survive. Reading and writing are two
// separate calls, so a change made by another thread in between would be lost; this relies on the
// settings being edited on the GUI thread only.
template <typename Edit>
void EditSettings(Edit&& edit) {
  LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
  edit(s);
  LiveImageOverlay_SetSettings(s);
}

// Stores the kind at once and adjusts the page to it. The radios are not touched: after a click
// they already show the choice, and a caller that chose the kind another way must also call
// ShowKind.
void SetKind(Window* page, int kind) {
  LiveImageOverlay_SetKind(kind);
  ApplyEnablingRules(page, kind);
}

// Both pages name their spin control kLoSpin; the page argument tells them apart. The range goes
// in before the position, because an up-down control limits a position to the range it has at that
// moment. A stored 0 is shown as 1, and 150 as 99.
void InitSpin(Window* page, int value) {
  plat::SendDlgItemMessage(page, kLoSpin, plat::kUdmSetRange32, 1, kMostUpDown);
  plat::SendDlgItemMessage(page, kLoSpin, plat::kUdmSetPos32, 0, value < 1 ? 1 : (value > kMostUpDown ? kMostUpDown : value));
}
// Limits the value again on reading, so whatever the control reports, the settings receive 1 to
// 99.
int SpinPosition(Window* page) {
  const int v = static_cast<int>(plat::SendDlgItemMessage(page, kLoSpin, plat::kUdmGetPos32, 0, 0));
  return v < 1 ? 1 : (v > kMostUpDown ? kMostUpDown : v);
}

// Undoes everything the sheet stored since it opened, including what the buttons' dialogs changed
// in these two records. Running it twice does no harm, since the snapshots are not altered.
void Restore() {
  DXFOverlay_SetMappingSettings(gSheet.mappingSnapshot);
  LiveImageOverlay_SetSettings(gSheet.snapshot);
}

// Gives 0 for anything that is not a notification. The property sheet codes compared with it are
// all nonzero, so callers can test the result without checking the message first.
int Notification(unsigned message, LParam lParam) {
  if (message != plat::kWmNotify || lParam == 0) return 0;
  return reinterpret_cast<const plat::NotifyHeader*>(lParam)->code;
}

// A dialog procedure's return value only says whether the message was handled. The reply to a
// property sheet notification travels in this window slot, and the procedure must then return 1
// for it to count.
void Answer(Window* page, int value) { plat::SetWindowLongPtr(page, plat::kDwlMsgResult, value); }

// What both pages do alike; true when the message was theirs.
bool CommonPageMessage(Window* page, unsigned message, LParam lParam) {
  // Returns false so that the page procedure still sees the message; it matches nothing there and
  // gets the default handling.
  if (message == plat::kWmDestroy) {
    gSheetOpen.store(0);
    return false;
  }
  switch (Notification(message, lParam)) {
    case plat::kPsnQueryCancel:
      Restore();
      // Zero lets the cancel go ahead; a nonzero reply would keep the sheet open after the
      // settings had already been put back.
      Answer(page, 0);
      return true;
    case plat::kPsnHelp:
      App_ShowHelp(page, kHelpTopic, 0);
      return true;
    default:
      return false;
  }
}

// ---- Overlay page ----------------------------------------------------------------

void Browse(Window* page) {
  plat::FileDialogRecord record;
  record.owner = page;
  // Pairs of label and pattern separated by bars. The filter index counts the pairs from 1, so 1
  // is BMP and 5 is all files.
  record.filter = std::string("BMP files (*.BMP)|*.bmp|") + "JPG files (*.JPG)|*.jpg|" +
                  "JPEG files (*.JPEG)|*.jpeg|" + "TIFF files (*.TIF)|*.tif|" + "All files (*.*)|*.*|";
  record.filterIndex = gSheet.filterIndex;
  record.initialDir = App_Folders().images;
  record.title = "Open an image file";
  // Cancelling leaves the path, the text box and the remembered filter as they were. After a
  // choice only the sheet's own copy changes; the settings wait for Apply.
  if (!plat::GetOpenFileName(record)) return;
  gSheet.editPath = record.fileName;
  plat::SetDlgItemText(page, kLoImagePath, gSheet.editPath);
  gSheet.filterIndex = record.filterIndex;
}

// A dialog that chose a kind sets its radio alone.
void Chosen(Window* page, int kind) {
  SetKind(page, kind);
  ShowKind(page, kind);
}

// The CAD Overlay dialog sets how the drawing is placed: where operators may
// open this sheet without the password, it still asks for it.
void OpenCadOverlay(Window* page) {
  if (SecurityManager_State().operatorAccess[4] == 1 && SecurityManager_CheckPassword(page, 0) != 1) return;
  if (LiveImageOverlay_RunCadOverlayDialog(App_Instance(), page) == 1) Chosen(page, kOverlayCad);
}

// Fills the page from the settings in force. Taking editPath from them each time drops a file that
// was browsed for in an earlier opening and then cancelled.
void OpenOverlayPage(Window* page) {
  const LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
  InitSpin(page, s.rings);
  ShowKind(page, s.kind);
  gSheet.editPath = s.imagePath;
  plat::SetDlgItemText(page, kLoImagePath, gSheet.editPath);
  plat::CheckDlgButton(page, kLoAddWhenFreezing, s.addWhenFreezing == 1 ? 1 : 0);
  plat::CheckDlgButton(page, kLoMoveEnabled, s.moveEnabled == 1 ? 1 : 0);
  plat::CheckDlgButton(page, kLoFollowStage, s.followStage == 1 ? 1 : 0);
  ApplyEnablingRules(page, s.kind);
}

// The kind is already stored by the time this runs, since the radios act at once, so both the
// toolbox test and the image read below see the final choice. The path is stored in a second edit
// because it depends on the read succeeding.
void ApplyOverlayPage(Window* page) {
  EditSettings([&](LiveImageOverlaySettings& s) {
    s.addWhenFreezing = plat::IsDlgButtonChecked(page, kLoAddWhenFreezing) ? 1 : 0;
    s.rings = SpinPosition(page);
  });
  if (LiveImageOverlay_GetKind() != kOverlayCad) DXFOverlayToolbox_SetActiveButton(-1);
  // Reads only for the overlay image; a failed read keeps the old path.
  if (LiveImageOverlay_ReadImageFile(page, gSheet.editPath) == 1)
    EditSettings([](LiveImageOverlaySettings& s) { s.imagePath = gSheet.editPath; });
  DXFOverlayToolbox_RefreshMirrorCheckbox();
}

std::intptr_t OverlayPageProc(Window* page, unsigned message, WParam wParam, LParam lParam) {
  if (message == plat::kWmInitDialog) {
    OpenOverlayPage(page);
    return 1;
  }
  if (CommonPageMessage(page, message, lParam)) return 1;
  if (Notification(message, lParam) == plat::kPsnApply) {
    ApplyOverlayPage(page);
    Answer(page, plat::kPsnRetNoError);
    return 1;
  }
  // Only button clicks pass; other control notifications, such as text changes in the edit boxes,
  // go to the default handling.
  if (message != plat::kWmCommand || plat::HiWord(wParam) != plat::kBnClicked) return 0;
  const int id = plat::LoWord(wParam);
  for (const KindRadio& r : kKindRadios)
    if (r.id == id) {
      SetKind(page, r.kind);
      return 1;
    }
  switch (id) {
    case kLoBuilderButton:
      // Only a result of 1 selects the builder kind; otherwise the kind and its radio stay as they
      // were.
      if (OverlayBuilder_Run(App_Instance(), page) == 1) Chosen(page, kOverlayBuilder);
      return 1;
    case kLoCadButton:
      OpenCadOverlay(page);
      return 1;
    case kLoBrowse:
      Browse(page);
      return 1;
    case kLoMoveEnabled:
      EditSettings([&](LiveImageOverlaySettings& s) { s.moveEnabled = plat::IsDlgButtonChecked(page, id) ? 1 : 0; });
      return 1;
    case kLoFollowStage:
      EditSettings([&](LiveImageOverlaySettings& s) { s.followStage = plat::IsDlgButtonChecked(page, id) ? 1 : 0; });
      return 1;
    default:
      return 0;
  }
}

// ---- Line Properties page ----------------------------------------------------------

struct StyleRadio {
  int id, style;
};
// Listed in screen order, which differs from the stored values: a lineStyle of 1 marks the third
// radio, "Dashed line", and 2 marks the second.
constexpr StyleRadio kStyleRadios[] = {{kLoSolid, 0}, {kLoDotted, 2}, {kLoDashed, 1}};

void ChooseColour(Window* page) {
  const CadRgb now = LiveImageOverlay_GetSettings().lineColor;
  plat::ChooseColorRecord record;
  record.owner = page;
  // With kCcRgbInit the dialog opens on this colour instead of ignoring it. The custom colours
  // belong to the application, so the ones the user mixes outlast this call.
  record.color = plat::Rgb(now.r, now.g, now.b);
  record.customColors = &App_CustomColors();
  record.flags = plat::kCcFullOpen | plat::kCcRgbInit;
  if (!plat::ChooseColor(record)) return;
  EditSettings([&](LiveImageOverlaySettings& s) {
    s.lineColor = CadRgb{static_cast<std::uint8_t>(plat::RedOf(record.color)),
                         static_cast<std::uint8_t>(plat::GreenOf(record.color)),
                         static_cast<std::uint8_t>(plat::BlueOf(record.color))};
  });
}

void OpenLinePage(Window* page) {
  const LiveImageOverlaySettings s = LiveImageOverlay_GetSettings();
  InitSpin(page, s.lineWidth);
  for (const StyleRadio& r : kStyleRadios) plat::CheckDlgButton(page, r.id, r.style == s.lineStyle ? 1 : 0);
  plat::CheckDlgButton(page, kLoCadLineStyles, s.cadLineStyles == 1 ? 1 : 0);
  plat::CheckDlgButton(page, kLoCadColors, s.cadColors == 1 ? 1 : 0);
}

// Leaving the page or Apply: the style of the radio set (none: the old one)
// and the width.
void ReadLinePage(Window* page) {
  EditSettings([&](LiveImageOverlaySettings& s) {
    for (const StyleRadio& r : kStyleRadios)
      if (plat::IsDlgButtonChecked(page, r.id)) s.lineStyle = r.style;
    s.lineWidth = SpinPosition(page);
  });
}

std::intptr_t LinePageProc(Window* page, unsigned message, WParam wParam, LParam lParam) {
  if (message == plat::kWmInitDialog) {
    OpenLinePage(page);
    return 1;
  }
  if (CommonPageMessage(page, message, lParam)) return 1;
  const int code = Notification(message, lParam);
  // Leaving the page stores its values straight away, so a later Cancel from the Overlay page has
  // to put these back as well. OK sends both codes to the page when it is showing; reading the
  // same controls twice gives the same result.
  if (code == plat::kPsnApply || code == plat::kPsnKillActive) {
    ReadLinePage(page);
    Answer(page, code == plat::kPsnApply ? plat::kPsnRetNoError : 0);
    return 1;
  }
  if (message != plat::kWmCommand || plat::HiWord(wParam) != plat::kBnClicked) return 0;
  const int id = plat::LoWord(wParam);
  switch (id) {
    case kLoColour:
      ChooseColour(page);
      return 1;
    case kLoCadLineStyles:
      EditSettings([&](LiveImageOverlaySettings& s) { s.cadLineStyles = plat::IsDlgButtonChecked(page, id) ? 1 : 0; });
      return 1;
    case kLoCadColors:
      EditSettings([&](LiveImageOverlaySettings& s) { s.cadColors = plat::IsDlgButtonChecked(page, id) ? 1 : 0; });
      return 1;
    default:
      return 0;
  }
}

plat::DialogTemplate Page(const char* caption, int cx, int cy, std::vector<plat::DialogItem> items) {
  plat::DialogTemplate t;
  t.caption = caption;
  t.cx = cx;
  t.cy = cy;
  t.items = std::move(items);
  return t;
}

}  // namespace

// Registers the sheet's two pages and the templates of the dialogs and tools that go with it. This
// must happen before the sheet is opened, because the pages are found by template name.
void LiveImageOverlay_RegisterSheetTemplates() {
  using namespace plat;
  LiveImageOverlay_RegisterCadOverlayTemplates();
  OverlayBuilder_RegisterTemplates();
  DXFOverlay_RegisterTranslationRotationTemplates();
  DXFOverlay_RegisterAutoAlignTemplates();
  DXFOverlay_RegisterCadNavigatorTemplates();
  DXFOverlayToolbox_RegisterTemplates();
  ScriptFile_RegisterTemplates();
  // kWsGroup on the first radio starts the group, and the radios after it belong to the same one.
  // The doubled ampersand in a caption shows as a single one instead of marking a shortcut key.
  RegisterDialogTemplate(
      kLiveOverlayOverlayPage,
      Page("Overlay", 250, 186,
           {GroupBox(-1, "Overlay", 7, 7, 236, 96),
            RadioButton(kLoNone, "None", 15, 19, 80, 10, kWsGroup),
            RadioButton(kLoCrosshair, "Crosshair", 15, 32, 80, 10),
            RadioButton(kLoBullseye, "Bull's eye", 15, 45, 80, 10),
            RadioButton(kLoBuilder, "Overlay Builder", 15, 58, 80, 10),
            RadioButton(kLoCad, "CAD Overlay", 15, 71, 80, 10),
            RadioButton(kLoImage, "Overlay Image", 15, 84, 80, 10),
            LeftText(kLoRingsLabel, "  Number of rings", 100, 46, 64, 9),
            EditBox(kLoRings, "", 166, 44, 30, 12, kEsNumber),
            UpDown(kLoSpin, 196, 44, 10, 12),
            PushButton(kLoBuilderButton, "Overlay Builder", 100, 57, 70, 14),
            PushButton(kLoCadButton, "CAD Overlay", 100, 72, 70, 14),
            EditBox(kLoImagePath, "", 100, 86, 100, 12, kEsReadOnly),
            PushButton(kLoBrowse, "Browse", 203, 85, 36, 14),
            CheckBox(kLoMoveEnabled, "Enable overlay Translation && Rotation", 7, 112, 200, 10),
            CheckBox(kLoFollowStage, "Overlay follows the Stage Motion", 7, 127, 200, 10),
            CheckBox(kLoAddWhenFreezing, "Add overlay when freezing image", 7, 142, 200, 10)}));
  RegisterDialogTemplate(
      kLiveOverlayLinePage,
      Page("Line Properties", 250, 186,
           {PushButton(kLoColour, "Default Line Color", 7, 7, 90, 14),
            LeftText(kLoWidthLabel, "Line width(pixels)", 7, 30, 70, 9),
            EditBox(kLoWidth, "", 80, 28, 30, 12, kEsNumber),
            UpDown(kLoSpin, 110, 28, 10, 12),
            GroupBox(-1, "Default Line Style:", 7, 48, 236, 52),
            RadioButton(kLoSolid, "Solid line", 15, 60, 80, 10, kWsGroup),
            RadioButton(kLoDotted, "Dotted line", 15, 73, 80, 10),
            RadioButton(kLoDashed, "Dashed line", 15, 86, 80, 10),
            CheckBox(kLoCadLineStyles, "Draw CAD Overlay with line styles specified in CAD file", 7, 110, 236, 10),
            CheckBox(kLoCadColors, "Draw CAD Overlay with colors specified in CAD file", 7, 125, 236, 10)}));
}

int LiveImageOverlay_IsSheetOpen() { return gSheetOpen.load(); }

// The flag goes up first, so live video is already held off while the snapshots are taken. Both
// snapshots must precede the pages, which store changes as soon as the user clicks.
void LiveImageOverlay_OpenSheet(plat::Instance, plat::Window* owner) {
  gSheetOpen.store(1);
  gSheet.mappingSnapshot = DXFOverlay_GetMappingSettings();
  gSheet.snapshot = LiveImageOverlay_GetSettings();
  LiveImageOverlaySheet_Run(owner);
}

// Expects the snapshots in gSheet to be fresh, since Cancel writes back whatever they hold;
// LiveImageOverlay_OpenSheet sees to that.
void LiveImageOverlaySheet_Run(plat::Window* owner) {
  plat::PropSheetHeader header;
  // There is no Apply button, so the apply notification reaches the pages through OK.
  header.flags = plat::kPshNoApplyNow | plat::kPshHasHelp;
  header.owner = owner;
  header.instance = App_Instance();
  header.caption = "Live Image Overlay";
  // The order of the list is the order of the tabs, so "Overlay" comes first. Each template name
  // is paired with the procedure that serves it.
  for (auto [name, proc] : {std::pair{kLiveOverlayOverlayPage, &OverlayPageProc}, std::pair{kLiveOverlayLinePage, &LinePageProc}}) {
    plat::PropSheetPage page;
    page.templateName = name;
    page.proc = proc;
    page.flags = plat::kPspHasHelp;
    header.pages.push_back(page);
  }
  plat::PropertySheet(header);
  // A sheet whose pages could not be made leaves no page to clear the flag.
  gSheetOpen.store(0);
}

}  // namespace app
