// The Extended Quick Save Tool: a window in which the user composes a file
// name from a folder, two name parts, an optional number and a type, and
// writes the current image with its Save button; its settings dialog
// renames the two name captions and switches a confirmation box on.
// GUI thread only; the write itself is quick_save.cpp's.
#include "toolwindows/extended_quick_save.h"

#include <cctype>
#include <climits>

#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "carryover/carryover.h"
#include "common/desktop_font.h"
#include "common/dialogs.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "common/strings.h"
#include "datagroups/dde_server.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/uidraw.h"
#include "security/security.h"
#include "statusbox/statusbox.h"
#include "toolwindows/ids.h"
#include "toolwindows/quick_save_file.h"
#include "toolwindows/register.h"

namespace app {
namespace {

// Text that comes from a control, the folder chooser or a caller is cut to one of these two limits
// with QuickSave_Cut before it is kept in the settings.
constexpr std::size_t kPathLimit = 2047;   // folder and name parts
constexpr std::size_t kLabelLimit = 1023;  // the two captions
// Must equal the number of rows in kControls. A larger count would leave zero-filled rows with a
// null class name, which CreateControls would still try to create.
constexpr int kControlCount = 18;

// The settings and placements outlive the window, while `window` and `controls` are valid only
// between opening and closing. `open` is the flag the public functions test. It is raised before
// the window is created and cleared when the window is destroyed.
struct WindowState {
  ExtendedQuickSaveSettings settings;
  int open = 0;
  plat::Window* window = nullptr;
  plat::Window* controls[kControlCount] = {};
  WindowPlacement placement;        // the window
  WindowPlacement dialogPlacement;  // the settings dialog
};
// A function-local static is built at the first call, so other start-up code can reach the
// settings without depending on the initialization order of globals.
WindowState& S() {
  static WindowState state;
  return state;
}

// One control of the window, placed on the character grid.
struct ControlDecl {
  int id;
  const char* className;
  unsigned style;
  const char* text;
  double x, y, width, height;  // in character widths and heights
};
constexpr unsigned kBase = plat::kWsChild | plat::kWsVisible;
constexpr unsigned kEditStyle = kBase | plat::kWsTabStop | plat::kWsBorder | plat::kEsAutoHScroll;
// The three caption texts left empty or fixed here are only starting values: the two name captions
// are filled by ExtendedQuickSave_SetLabelTexts once the controls exist. The ids are what Item and
// WindowProc use to find a control, so rows may move but ids must stay unique.
const ControlDecl kControls[kControlCount] = {
    {kEqsPathLabel, plat::kStaticClass, kBase, "Path:", 1, 0.5, 35, 1.2},
    {kEqsBrowse, plat::kButtonClass, kBase | plat::kWsTabStop | plat::kBsPushButton, "Browse", 26, 0.5, 10, 1.2},
    {kEqsFolder, plat::kEditClass, kEditStyle, "", 1, 1.9, 35, 1.3},
    {kEqsFirstLabel, plat::kStaticClass, kBase, "", 1, 4, 35, 1.2},
    {kEqsFirstPart, plat::kEditClass, kEditStyle, "", 1, 5.4, 35, 1.3},
    {kEqsSecondLabel, plat::kStaticClass, kBase, "", 1, 7.5, 35, 1.2},
    {kEqsSecondPart, plat::kEditClass, kEditStyle, "", 1, 8.9, 35, 1.3},
    {kEqsAddNumber, plat::kButtonClass, kBase | plat::kWsTabStop | plat::kBsCheckBox, "Add number at end of filename", 1,
     11.5, 35, 1.3},
    {kEqsNumberLabel, plat::kStaticClass, kBase, "Number:", 4.5, 13.5, 8, 1.5},
    {kEqsNumber, plat::kEditClass, kEditStyle | plat::kEsNumber | plat::kEsRight, "", 13.5, 13.2, 4.5, 1.5},
    {kEqsNumberArrows, plat::kUpDownClass, kBase, "", 18.5, 13.2, 2, 1.5},
    {kEqsTypeLabel, plat::kStaticClass, kBase, "File extension:", 1, 15.9, 35, 1.2},
    {kEqsJpeg, plat::kButtonClass, kBase | plat::kWsTabStop | plat::kBsAutoRadioButton, "JPEG", 11, 17.5, 30, 1.4},
    {kEqsBmp, plat::kButtonClass, kBase | plat::kWsTabStop | plat::kBsAutoRadioButton, "BMP", 11, 18.9, 30, 1.4},
    {kEqsTiff, plat::kButtonClass, kBase | plat::kWsTabStop | plat::kBsAutoRadioButton, "TIFF", 11, 20.3, 30, 1.4},
    {kEqsSave, plat::kButtonClass, kBase | plat::kWsTabStop | plat::kBsPushButton, "Save", 38, 0.3, 10, 1.4},
    {kEqsClose, plat::kButtonClass, kBase | plat::kWsTabStop | plat::kBsPushButton, "Close", 38, 2.3, 10, 1.4},
    {kEqsHelp, plat::kButtonClass, kBase | plat::kWsTabStop | plat::kBsPushButton, "Help", 38, 4.3, 10, 1.4},
};

// Returns null while no window exists, so callers test `open` first or run from a message of the
// window itself.
plat::Window* Item(int id) { return S().window ? plat::GetDlgItem(S().window, id) : nullptr; }

// Grid positions are scaled by the desktop character cell and cut to whole pixels: x = 4.5 with a
// cell 7 pixels wide gives 31.5, hence 31. The window must already exist, because it is the parent
// of each control.
void CreateControls(plat::Window* w) {
  const CharacterCell c = App_DesktopCharacterCell();
  for (int i = 0; i < kControlCount; ++i) {
    const ControlDecl& d = kControls[i];
    S().controls[i] = plat::CreateWindowEx(0, d.className, d.text, d.style, static_cast<int>(d.x * c.cw),
                                           static_cast<int>(d.y * c.ch), static_cast<int>(d.width * c.cw),
                                           static_cast<int>(d.height * c.ch), w, static_cast<unsigned>(d.id), nullptr,
                                           nullptr);
  }
}

// Fields must be read before this call, as their text is lost here. It also cleans up after a
// failed opening, since null pointers are skipped.
void DestroyWindowAndControls() {
  for (plat::Window*& control : S().controls) {
    if (control) plat::DestroyWindow(control);
    control = nullptr;
  }
  // The window's kWmDestroy handler runs inside this call and stores the placement, so S().window
  // is cleared only afterwards.
  if (S().window) plat::DestroyWindow(S().window);
  S().window = nullptr;
  S().open = 0;
  // A window class can be unregistered only once its windows are gone. Each opening registers it
  // again.
  plat::UnregisterClass(kExtendedQuickSaveClass);
}

// A decimal number as the standard atoi reads it (leading blanks, a sign,
// digits up to the first other character), held within the int range.
int ReadNumber(const std::string& text) {
  // Text without leading digits gives 0 and trailing text is ignored: "" gives 0, "12ab" gives 12,
  // " -5" gives -5.
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // Just one sign is accepted; in "+-5" the digit loop stops at the "-" and the result is 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) {
      // Stopping here keeps a long digit string from overflowing `value`. With 2147483648 stored,
      // a positive number is clamped to 2147483647, and a negative one becomes -2147483648, which
      // is exactly INT_MIN.
      value = static_cast<long long>(INT_MAX) + 1;  // enough to clamp either way
      break;
    }
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string FieldText(int id, std::size_t limit) { return QuickSave_Cut(plat::GetWindowText(Item(id)), limit); }

// The caption, the field and its arrows change together, so the number cannot be stepped while it
// is left out of the file name.
void EnableNumber(bool on) {
  for (int id : {kEqsNumberLabel, kEqsNumber, kEqsNumberArrows}) plat::EnableWindow(Item(id), on);
}

// Sets all three buttons each time, so the earlier choice is cleared. A type outside 0 to 2 leaves
// them all unchecked.
void ShowFileType(int type) {
  plat::SendMessage(Item(kEqsBmp), plat::kBmSetCheck, type == 0 ? plat::kBstChecked : 0, 0);
  plat::SendMessage(Item(kEqsJpeg), plat::kBmSetCheck, type == 1 ? plat::kBstChecked : 0, 0);
  plat::SendMessage(Item(kEqsTiff), plat::kBmSetCheck, type == 2 ? plat::kBstChecked : 0, 0);
}

// The number arrows: the up arrow (a delta below 1) raises the number, the
// down arrow lowers it, never below 0 and never past the largest int.
void StepNumber(int delta) {
  // Starts from the text in the field, not from settings.number, so digits just typed count. The
  // setting itself follows at the next ExtendedQuickSave_ReadControls.
  const long long number = ReadNumber(QuickSave_Cut(plat::GetWindowText(Item(kEqsNumber)), 79));
  // The sum is done in long long because 2147483647 + 1 would overflow an int; the clamp below
  // brings it back to 2147483647. At 0 the down arrow gives -1, which becomes 0.
  long long next = delta > 0 ? number - 1 : number + 1;
  if (next <= 0) next = 0;
  if (next > INT_MAX) next = INT_MAX;
  plat::SetWindowText(Item(kEqsNumber), std::to_string(next));
}

void ChooseFolder(plat::Window* w) {
  std::string folder;
  // A cancelled chooser leaves both the setting and the field as they were.
  if (!ExtendedQuickSave_BrowseFolder(w, &folder)) return;
  S().settings.folder = QuickSave_Cut(folder, kPathLimit);
  // The field must be updated along with the setting, or the next ExtendedQuickSave_ReadControls
  // would put the old folder back.
  plat::SetWindowText(Item(kEqsFolder), S().settings.folder);
}

void RunMenuCommand(plat::Window* w, unsigned id) {
  switch (id) {
    case kEqsSettings:
      // The password check runs first, and a 0 from it keeps the dialog from opening. The captions
      // are redrawn only after OK, as Cancel changes nothing.
      if (SecurityManager_CheckPassword(w, 0) && ExtendedQuickSave_ShowSettingsDialog(App_Instance(), w))
        ExtendedQuickSave_SetLabelTexts();
      break;
    case kEqsHelp: App_ShowHelp(w, kEqsHelpContext, 0); break;
    case kEqsHowToUseHelp: App_ShowHelp(w, kEqsHowToUseHelpContext, 0); break;
    case kEqsAbout: App_ShowAboutDialog(App_Instance(), w); break;
    default: break;
  }
}

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate:
      // This message arrives before CreateWindowEx returns, and it is the only place that stores
      // the window pointer. Item and DestroyWindowAndControls depend on it.
      S().window = w;
      App_PlaceWindow(w, S().placement);
      return 0;
    case plat::kWmDestroy:
      // The placement has to be taken here, while the window still has a position.
      App_RememberPlacement(w, S().placement);
      S().open = 0;
      return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      // The BeginPaint and EndPaint pair marks the area as painted; without it the system would
      // keep sending kWmPaint.
      plat::BeginPaint(w, &ps);
      plat::EndPaint(w, &ps);
      return 0;
    }
    case plat::kWmClose:
      // Closing goes through the toggle so that the fields are read first. The default handling
      // would destroy the window with the typed text unread. The null owner does not matter when
      // closing.
      ExtendedQuickSave_ToggleWindow(nullptr);
      return 0;
    case plat::kWmNotify: {
      auto* header = reinterpret_cast<const plat::NotifyHeader*>(lp);
      // The code is checked before the cast below, because only a kUdnDeltaPos notification
      // carries an NmUpDown record. Others go to the default handler.
      if (!header || header->code != plat::kUdnDeltaPos || static_cast<int>(header->idFrom) != kEqsNumberArrows) break;
      StepNumber(reinterpret_cast<const plat::NmUpDown*>(lp)->delta);
      return 0;
    }
    case plat::kWmCommand: {
      // Buttons and menu items arrive here alike: kEqsHelp is the id of both the Help button and
      // the Help menu item.
      const unsigned id = plat::LoWord(wp);
      switch (id) {
        case kEqsSave: ExtendedQuickSave_SaveImage(w); return 0;
        case kEqsClose:
        case kEqsCloseAlso: ExtendedQuickSave_ToggleWindow(nullptr); return 0;
        case kEqsAddNumber:
          // The box has the plain kBsCheckBox style and does not toggle itself, so the flag is
          // flipped here and then shown. The flip relies on addNumber being 0 or 1.
          S().settings.addNumber = 1 - S().settings.addNumber;
          plat::SendMessage(Item(kEqsAddNumber), plat::kBmSetCheck, S().settings.addNumber ? plat::kBstChecked : 0, 0);
          EnableNumber(S().settings.addNumber == 1);
          return 0;
        case kEqsBmp:
        case kEqsJpeg:
        case kEqsTiff:
          // The choice is stored at the click, which is why ExtendedQuickSave_ReadControls does
          // not read the type buttons.
          S().settings.fileType = id == kEqsBmp ? 0 : id == kEqsJpeg ? 1 : 2;
          ShowFileType(S().settings.fileType);
          return 0;
        case kEqsBrowse: ChooseFolder(w); return 0;
        case kEqsSettings:
        case kEqsHelp:
        case kEqsHowToUseHelp:
        case kEqsAbout: RunMenuCommand(w, id); return 0;
        default: break;
      }
      break;
    }
    default: break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

// Works on the stored settings directly: they are copied into the controls at the start and
// written back only on OK, so Cancel needs no undo. The placement is remembered either way.
std::intptr_t SettingsDialogProc(plat::Window* d, unsigned m, plat::WParam wp, plat::LParam) {
  switch (m) {
    case plat::kWmInitDialog:
      App_PlaceWindow(d, S().dialogPlacement);
      plat::SetDlgItemText(d, kEqsDialogFirstLabel, S().settings.firstLabel);
      plat::SetDlgItemText(d, kEqsDialogSecondLabel, S().settings.secondLabel);
      plat::CheckDlgButton(d, kEqsDialogConfirmation, S().settings.showConfirmation == 1 ? plat::kBstChecked : 0);
      return 1;
    case plat::kWmDestroy: App_RememberPlacement(d, S().dialogPlacement); return 0;
    case plat::kWmCommand:
      switch (plat::LoWord(wp)) {
        case plat::kIdOk:
          S().settings.firstLabel = QuickSave_Cut(plat::GetDlgItemText(d, kEqsDialogFirstLabel), kLabelLimit);
          S().settings.secondLabel = QuickSave_Cut(plat::GetDlgItemText(d, kEqsDialogSecondLabel), kLabelLimit);
          // The comparison stores exactly 0 or 1, which the `== 1` tests elsewhere rely on.
          S().settings.showConfirmation = plat::IsDlgButtonChecked(d, kEqsDialogConfirmation) == plat::kBstChecked;
          plat::EndDialog(d, 1);
          return 1;
        case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
        case kEqsHelp: App_ShowHelp(d, kEqsHelpContext, 0); return 1;
        default: return 0;
      }
    default: return 0;
  }
}

}  // namespace

void ExtendedQuickSave_RegisterCarryoverWindow() {
  Carryover_RegisterWindow(kCarryExtendedQuickSave, {&ExtendedQuickSave_GetWindow,
                                                     [](plat::Window* main) {
                                                       // The toggle would close a window that is already
                                                       // open, so the opener calls it only when there is
                                                       // none.
                                                       if (!ExtendedQuickSave_IsWindowOpen())
                                                         ExtendedQuickSave_ToggleWindow(main);
                                                     },
                                                     {}});
}

// The DDE server's "QuickSave" request saves through this tool.
void ExtendedQuickSave_RegisterDdeHooks() {
  // Both hooks belong to the one-action quick save; neither is ExtendedQuickSave_SaveImage, which
  // serves the window's Save button.
  DDEServer_SetQuickSaveHooks({&ExtendedQuickSave_QuickSaveImage, &ExtendedQuickSave_GetLastQuickSavePath});
}

// Text typed into an open window is missing from the copy until ExtendedQuickSave_ReadControls or
// ExtendedQuickSave_CaptureSettings has run.
ExtendedQuickSaveSettings ExtendedQuickSave_GetSettings() { return S().settings; }

void ExtendedQuickSave_SetSettings(const ExtendedQuickSaveSettings& settings) {
  ExtendedQuickSaveSettings& s = S().settings;
  // Copies everything first and then shortens the texts in place. The number, type and flags are
  // taken as given.
  s = settings;
  s.folder = QuickSave_Cut(s.folder, kPathLimit);
  s.firstPart = QuickSave_Cut(s.firstPart, kPathLimit);
  s.secondPart = QuickSave_Cut(s.secondPart, kPathLimit);
  s.firstLabel = QuickSave_Cut(s.firstLabel, kLabelLimit);
  s.secondLabel = QuickSave_Cut(s.secondLabel, kLabelLimit);
  // An open window must show the new values at once, since the next read of its fields would
  // otherwise overwrite them with the old text.
  if (S().open) {
    ExtendedQuickSave_ShowSettings();
    ExtendedQuickSave_SetLabelTexts();
  }
}

void ExtendedQuickSave_SetFirstNamePart(const std::string& name) {
  S().settings.firstPart = QuickSave_Cut(name, kPathLimit);
}

// Replaces whatever captions are set and does not refresh an open window, so it has to run before
// saved settings are restored.
void ExtendedQuickSave_InitLabels() {
  S().settings.firstLabel = "Filename (1st part):";
  S().settings.secondLabel = "Filename (2nd part):";
}

plat::Window* ExtendedQuickSave_GetWindow() { return S().open ? S().window : nullptr; }
int ExtendedQuickSave_IsWindowOpen() { return S().open; }

void ExtendedQuickSave_ToggleWindow(plat::Window* owner) {
  if (S().open) {
    // Reading comes before destroying, so the next opening shows the same folder, name parts and
    // number.
    ExtendedQuickSave_ReadControls();
    DestroyWindowAndControls();
    return;
  }
  if (!owner) owner = App_MainWindow();
  plat::WindowClass cls;
  cls.name = kExtendedQuickSaveClass;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.menuName = kExtendedQuickSaveMenu;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
  const CharacterCell c = App_DesktopCharacterCell();
  // The width fits the right-hand buttons, which start at column 38 and are 10 wide, ending at 48.
  // A cell 8 pixels wide gives 384 pixels plus a frame on each side.
  const int width = static_cast<int>(48 * c.cw) + 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
  const int height = static_cast<int>(24 * c.ch) + plat::GetSystemMetrics(plat::kSmCyFrame) +
                     plat::GetSystemMetrics(plat::kSmCyMenu);
  S().open = 1;
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kExtendedQuickSaveClass, "Extended Quick Save Tool",
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, width, height,
                                         owner, 0, App_Instance(), nullptr);
  if (!w) {
    // Resets `open`, which was raised before the attempt, and unregisters the class, so a later
    // call can try again.
    DestroyWindowAndControls();
    return;
  }
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  plat::SetFocus(w);
  // The order matters: the controls must exist before the settings and captions can be written
  // into them.
  CreateControls(w);
  ExtendedQuickSave_ShowSettings();
  ExtendedQuickSave_SetLabelTexts();
}

void ExtendedQuickSave_CaptureSettings() {
  if (S().open) ExtendedQuickSave_ReadControls();
}

// Unlike the toggle, this never opens a window, so it may be called in either state.
void ExtendedQuickSave_Shutdown() {
  if (!S().open) return;
  ExtendedQuickSave_ReadControls();
  DestroyWindowAndControls();
}

void ExtendedQuickSave_ReadControls() {
  // With the window closed there are no fields to read, and the stored values stay as they are.
  if (!S().open) return;
  ExtendedQuickSaveSettings& s = S().settings;
  s.folder = FieldText(kEqsFolder, kPathLimit);
  s.firstPart = FieldText(kEqsFirstPart, kPathLimit);
  s.secondPart = FieldText(kEqsSecondPart, kPathLimit);
  String_Trim(s.folder);
  String_Trim(s.firstPart);
  String_Trim(s.secondPart);
  // An empty field gives 0, and a number too large for an int gives the largest int.
  s.number = ReadNumber(FieldText(kEqsNumber, 87));
}

void ExtendedQuickSave_ShowSettings() {
  if (!S().open) return;
  const ExtendedQuickSaveSettings& s = S().settings;
  plat::SetWindowText(Item(kEqsFolder), s.folder);
  plat::SetWindowText(Item(kEqsFirstPart), s.firstPart);
  plat::SetWindowText(Item(kEqsSecondPart), s.secondPart);
  plat::SendMessage(Item(kEqsAddNumber), plat::kBmSetCheck, s.addNumber == 1 ? plat::kBstChecked : 0, 0);
  // The number controls must follow the flag here too, because a restored setting does not pass
  // through the check box's click handler.
  EnableNumber(s.addNumber == 1);
  plat::SetWindowText(Item(kEqsNumber), std::to_string(s.number));
  ShowFileType(s.fileType);
}

void ExtendedQuickSave_SetLabelTexts() {
  if (!S().open) return;
  plat::SetWindowText(Item(kEqsFirstLabel), S().settings.firstLabel);
  plat::SetWindowText(Item(kEqsSecondLabel), S().settings.secondLabel);
}

int ExtendedQuickSave_SaveImage(plat::Window* owner) {
  // Live video is stopped and the cross-section windows are closed before the current image is
  // written.
  if (Session_IsLiveVideoOn()) Acquisition_StopLiveVideo();
  if (APF_IsCrossSectionWindowOpen()) APF_CloseCrossSectionWindows();
  // Picks up what was typed since the last read. With the window closed, the stored settings name
  // the file.
  ExtendedQuickSave_ReadControls();
  const ExtendedQuickSaveSettings& s = S().settings;
  // Folder "D:/img", parts "cell" and "A" and number 12 give "D:/img/cellA-12" plus the extension
  // for the type. The two parts are joined with nothing between them. Saving does not advance the
  // number, so a repeated save builds the same path.
  std::string path = s.folder + "/" + s.firstPart + s.secondPart;
  if (s.addNumber == 1) path += "-" + std::to_string(s.number);
  path += QuickSave_Extension(s.fileType);
  if (QuickSave_PathIsTaken(path)) {
    const std::string question = "The file \"" + path + "\" already exists.\nDo you want to overwrite it?";
    if (App_MessageBox(owner, question.c_str(), "", plat::kMbYesNo) != plat::kIdYes) {
      App_MessageBox(owner, "Operation aborted", "", plat::kMbOk);
      return 0;
    }
  }
  int written = 0;
  {
    // The inner block releases the lock as soon as the write ends. The message boxes stay outside
    // it, so a quick save on the DDE server's thread does not wait for the user to answer.
    auto hold = QuickSave_Lock();
    written = QuickSave_WriteCurrentImage(s.fileType, path);
  }
  if (!written) {
    App_MessageBox(owner, ("Error writing to file \"" + path + "\".").c_str(), "ERROR!", plat::kMbOk);
    return 0;
  }
  const std::string done = "Current image saved to file \"" + path + "\"";
  StatusBox_PostMessage(done.c_str());
  StatusBox_Paint();
  if (s.showConfirmation == 1) App_MessageBox(owner, done.c_str(), "Extended Quick Save Tool", plat::kMbOk);
  return 1;
}

int ExtendedQuickSave_BrowseFolder(plat::Window* owner, std::string* folder) {
  plat::BrowseFolderRecord record;
  record.owner = owner;
  record.title = "Select the Quick Save Directory:";
  // The chooser starts from the stored folder; text typed into the field but not yet read is not
  // used.
  record.initialDir = S().settings.folder;
  if (!plat::BrowseForFolder(record)) return 0;
  // A caller may pass null to learn only whether a folder was chosen.
  if (folder) *folder = record.path;
  return 1;
}

int ExtendedQuickSave_ShowSettingsDialog(plat::Instance instance, plat::Window* owner) {
  // Any result other than the 1 passed to EndDialog on OK counts as 0, including a dialog that
  // could not be shown.
  return plat::DialogBoxParam(instance, kExtendedQuickSaveSettingsDialog, owner, &SettingsDialogProc, 0) == 1 ? 1 : 0;
}

// Has to run before the window or its settings dialog is first opened, since both refer to these
// templates by name. The ids given here are the ones WindowProc and SettingsDialogProc switch on.
void ExtendedQuickSave_RegisterTemplates() {
  using namespace plat;
  RegisterMenuTemplate(kExtendedQuickSaveMenu,
                       {{"Settings", static_cast<unsigned>(kEqsSettings)},
                        {"Help",
                         {{"Help", static_cast<unsigned>(kEqsHelp)},
                          {"How to use help", static_cast<unsigned>(kEqsHowToUseHelp)},
                          {},
                          {"About...", static_cast<unsigned>(kEqsAbout)}}}});
  RegisterDialogTemplate(kExtendedQuickSaveSettingsDialog,
                         ModalDialogTemplate("Extended Quick Save: Settings", 200, 110,
                                             {LeftText(kEqsDialogFirstCaption, "Filename (1st part) string:", 7, 7, 186, 9),
                                              EditBox(kEqsDialogFirstLabel, "", 7, 18, 186, 13),
                                              LeftText(kEqsDialogSecondCaption, "Filename (2nd part) string:", 7, 37, 186, 9),
                                              EditBox(kEqsDialogSecondLabel, "", 7, 48, 186, 13),
                                              CheckBox(kEqsDialogConfirmation, "Display confirmation window", 7, 68, 186, 10),
                                              DefaultButton(kIdOk, "OK", 7, 88, 50, 14),
                                              PushButton(kIdCancel, "Cancel", 75, 88, 50, 14),
                                              PushButton(kEqsHelp, "Help", 143, 88, 50, 14)}));
}

}  // namespace app
