// The Settings Toolbox window: 20 set-up buttons (a click applies one, its
// tooltip says what it holds), a green mark beside the current one, the menu
// (File, Set, Clear, Options, Help), operator mode's rules for moving and
// closing it, and carry-over record 5.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "carryover/carryover.h"
#include "common/desktop_font.h"
#include "common/dialogs.h"
#include "common/folders.h"
#include "common/help.h"
#include "common/menu_state.h"
#include "common/session.h"
#include "common/textconv.h"
#include "common/tool_window_frame.h"
#include "common/uitext.h"
#include "common/uitext_ids.h"
#include "operatormode/operatormode.h"
#include "platform/commondlg.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "platform/tooltips.h"
#include "security/security.h"
#include "toolwindows/ids.h"
#include "toolwindows/register.h"
#include "toolwindows/settings_toolbox.h"
#include "toolwindows/settings_toolbox_state.h"

namespace app {
namespace {

// Shows the toolbox's buttons and turns clicks and menu picks into calls on the toolbox state.
// OpenWindow registers the class, creates the window and its controls and then fills them through
// ShowButtons, which rereads the state. OnCommand sorts commands by id and saves after the changes
// it makes itself. State changes come back through SettingsToolbox_WindowChanged, which updates at
// once on the window's own thread and posts a refresh from other threads.
// SettingsToolbox_CloseWindow resets the shared WindowState so that the window can be opened
// again.
constexpr const char* kFilter = "Settings Toolbox files (*.stb)|*.stb|All files (*.*)|*.*|";

// The window's fields belong to the GUI thread; other threads only read the
// window to post it a refresh.
struct WindowState {
  std::atomic<plat::Window*> window{nullptr};
  plat::Window* owner = nullptr;
  std::atomic<int> open{0};
  ToolWindowFrame frame{kOmSettingsToolbox, {&OperatorMode_MayMove, &OperatorMode_MayOpenOrClose}};
  // The desktop font's character width and height, from which the layout is worked out; these
  // values remain if the font cannot be measured.
  int cw = 8, th = 16;
  plat::Window* buttons[kSettingsToolboxButtons] = {};
  plat::Window* tips = nullptr;
};

WindowState& S() {
  static WindowState state;
  return state;
}

int Trunc(double v) { return static_cast<int>(v); }

std::string Title() {
  const std::u16string& text = UiText_Get(kTextSettingsToolbox);
  return text.empty() ? "Settings Toolbox" : Utf16ToUtf8(text);
}

// Button k (0-based) and the mark beside it, in client pixels.
plat::Rect ButtonRect(int k) {
  // The row pitch is cut to whole pixels before it is multiplied, so rows stay evenly spaced. With
  // cw 8 and th 16 the pitch is 24: button 0 spans 8 to 29 and button 19 spans 464 to 485, both
  // from x 24 to 256.
  const int top = Trunc(0.5 * S().th) + k * Trunc(1.5 * S().th);
  return {Trunc(3 * S().cw), top, Trunc(32 * S().cw), top + Trunc(1.35 * S().th)};
}
int ClientWidth() { return Trunc(33 * S().cw); }
int ClientHeight() { return ButtonRect(kSettingsToolboxButtons - 1).bottom + Trunc(0.5 * S().th); }

void CreateControls(plat::Window* w) {
  // Made first because the buttons register with it; if it fails, the buttons still work, only
  // without tooltips.
  S().tips = plat::CreateWindowEx(0, plat::kToolTipsClass, "", plat::kTtsAlwaysTip, 0, 0, 0, 0, w, 0, nullptr, nullptr);
  // Setting a maximum width also makes the tooltip break lines at newlines, which the descriptions
  // rely on.
  if (S().tips) plat::SendMessage(S().tips, plat::kTtmSetMaxTipWidth, 0, 60 * S().cw);
  for (int k = 0; k < kSettingsToolboxButtons; ++k) {
    const plat::Rect r = ButtonRect(k);
    plat::Window* b = plat::CreateWindowEx(0, plat::kButtonClass, "",
                                           plat::kWsChild | plat::kWsVisible | plat::kWsTabStop | plat::kBsPushButton,
                                           r.left, r.top, r.right - r.left, r.bottom - r.top, w,
                                           kStbxButtonFirst + static_cast<unsigned>(k), nullptr, nullptr);
    S().buttons[k] = b;
    if (!b || !S().tips) continue;
    plat::ToolInfo info;
    // The id is the button's handle, and the tooltip control watches the button's mouse messages
    // itself, so WindowProc need not relay them.
    info.flags = plat::kTtfIdIsHwnd | plat::kTtfSubclass;
    info.window = w;
    info.id = reinterpret_cast<std::uintptr_t>(b);
    info.text = "";
    plat::SendMessage(S().tips, plat::kTtmAddTool, 0, reinterpret_cast<plat::LParam>(&info));
  }
}

// The client must hold every button whatever the menu bar takes.
void FitClient(plat::Window* w) {
  plat::Rect client{}, outer{};
  plat::GetClientRect(w, &client);
  plat::GetWindowRect(w, &outer);
  // A menu bar that wraps takes height from the client. If 493 pixels are needed and 473 are
  // there, the outer height grows by 20; the window is never made smaller.
  const int wider = ClientWidth() - (client.right - client.left);
  const int taller = ClientHeight() - (client.bottom - client.top);
  if (wider <= 0 && taller <= 0) return;
  plat::SetWindowPos(w, nullptr, 0, 0, outer.right - outer.left + std::max(wider, 0),
                     outer.bottom - outer.top + std::max(taller, 0), plat::kSwpNoMove | plat::kSwpNoZOrder);
}

void UpdateMenuChecks(plat::Window* w) {
  plat::Menu* menu = w ? plat::GetMenu(w) : nullptr;
  if (!menu) return;
  const SettingsToolboxState options = SettingsToolbox_GetOptions();
  plat::CheckMenuItem(menu, kStbxNumbers,
                      plat::kMfByCommand | (options.displayButtonNumbers == 1 ? plat::kMfChecked : plat::kMfUnchecked));
  // The loop includes its upper bound because "None" takes offset 0 and the buttons take 1 to 20.
  for (int k = 0; k <= kSettingsToolboxButtons; ++k)
    plat::CheckMenuItem(menu, kStbxStartupNone + static_cast<unsigned>(k),
                        plat::kMfByCommand | (options.startupButton == k ? plat::kMfChecked : plat::kMfUnchecked));
}

void ShowButtons() {
  for (int k = 0; k < kSettingsToolboxButtons; ++k) {
    plat::Window* b = S().buttons[k];
    if (!b) continue;
    plat::SetWindowText(b, SettingsToolbox_ButtonText(k));
    if (!S().tips) continue;
    const std::string tip = SettingsToolbox_DescribeButton(k);
    plat::ToolInfo info;
    info.window = S().window;
    info.id = reinterpret_cast<std::uintptr_t>(b);
    // SendMessage returns only after the tooltip control has handled the text, so tip may go out
    // of scope afterwards.
    info.text = tip.c_str();
    plat::SendMessage(S().tips, plat::kTtmUpdateTipText, 0, reinterpret_cast<plat::LParam>(&info));
  }
  UpdateMenuChecks(S().window);
  // Erasing the background removes the bar beside the button that was current before.
  if (plat::Window* w = S().window) plat::InvalidateRect(w, nullptr, true);
}

// A green bar beside the current button.
void Paint(plat::Window* w) {
  plat::PaintStruct ps;
  plat::Dc* dc = plat::BeginPaint(w, &ps);
  if (!dc) return;
  const int k = SettingsToolbox_GetCurrentButton();
  if (k >= 0 && k < kSettingsToolboxButtons) {
    const plat::Rect b = ButtonRect(k);
    plat::Brush* green = plat::CreateSolidBrush(plat::Rgb(41, 205, 50));
    plat::FillRect(dc, {Trunc(S().cw), b.top, Trunc(2.4 * S().cw), b.bottom}, green);
    // A new brush is made on each paint that shows the mark, so without this GDI objects would
    // pile up.
    plat::DeleteObject(green);
  }
  plat::EndPaint(w, &ps);
}

bool Password(plat::Window* w) { return SecurityManager_CheckPassword(w, 0) == 1; }

void CloseRequest() {
  // The check belongs here and not in SettingsToolbox_CloseWindow, which closes without asking.
  if (ToolWindowFrame_MayClose(S().frame)) SettingsToolbox_CloseWindow();
}

void SaveChange(plat::Window* w) {
  SettingsToolbox_SaveSavFile(w);
  ShowButtons();
}

// A toolbox file chosen in the toolbox's folder, which then becomes the
// folder the file was in.
bool ChooseFile(plat::Window* owner, bool save, std::string* path) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.title = save ? "Save Settings Toolbox file" : "Open a Settings Toolbox file";
  record.filter = kFilter;
  record.defaultExt = "STB";
  record.initialDir = App_Folders().settingsToolboxFiles;
  record.flags = save ? plat::kOfnOverwritePrompt : plat::kOfnFileMustExist | plat::kOfnPathMustExist;
  // Cancelling leaves both path and the remembered folder unchanged.
  if (!(save ? plat::GetSaveFileName(record) : plat::GetOpenFileName(record))) return false;
  *path = record.fileName;
  App_Folders().settingsToolboxFiles = std::filesystem::path(record.fileName).parent_path().string();
  return true;
}

void OnCommand(plat::Window* w, unsigned id) {
  // Ids come in consecutive blocks, so for the button, Set and Clear blocks the offset from the
  // first id is the 0-based button index.
  const auto in = [id](unsigned first, int count) { return id >= first && id < first + static_cast<unsigned>(count); };
  if (in(kStbxButtonFirst, kSettingsToolboxButtons))
    return SettingsToolbox_ApplyButton(w, static_cast<int>(id - kStbxButtonFirst), 1);
  if (in(kStbxSetFirst, kSettingsToolboxButtons)) {
    if (Password(w)) SettingsToolbox_StoreOnButton(w, static_cast<int>(id - kStbxSetFirst));
    return;
  }
  if (in(kStbxClearFirst, kSettingsToolboxButtons)) {
    if (!Password(w)) return;
    SettingsToolbox_ClearButton(static_cast<int>(id - kStbxClearFirst));
    return SaveChange(w);
  }
  if (in(kStbxStartupNone, kSettingsToolboxButtons + 1)) {
    if (!Password(w)) return;
    SettingsToolboxState options = SettingsToolbox_GetOptions();
    options.startupButton = static_cast<int>(id - kStbxStartupNone);
    SettingsToolbox_SetOptions(options);
    return SaveChange(w);
  }
  std::string path;
  switch (id) {
    case kStbxOpen:
      // The tests run in order and stop at the first failure: without the password no dialog
      // opens, and after a cancelled dialog or a failed read the mark stays and nothing is saved.
      if (Password(w) && ChooseFile(w, false, &path) && SettingsToolbox_ReadFile(w, path) == 1) {
        // The loaded buttons need not match the present set-up, so none is current.
        SettingsToolbox_SetCurrentButton(-1);
        SaveChange(w);
      }
      return;
    case kStbxSaveAs:
      if (ChooseFile(w, true, &path)) SettingsToolbox_WriteFile(w, path);
      return;
    case kStbxClearAll:
      if (!Password(w)) return;
      for (int k = 0; k < kSettingsToolboxButtons; ++k) SettingsToolbox_ClearButton(k);
      return SaveChange(w);
    case kStbxNumbers:
      SettingsToolbox_SetDisplayButtonNumbers(SettingsToolbox_GetDisplayButtonNumbers() == 1 ? 0 : 1);
      return SaveChange(w);
    // SettingsToolbox_WindowChanged posts this from other threads to have the controls updated on
    // the GUI thread.
    case kStbxRefresh: ShowButtons(); return;
    case kStbxExit: CloseRequest(); return;
    case kStbxHelp: App_ShowHelp(w, 11, 0); return;
    case kStbxAbout: App_ShowAboutDialog(App_Instance(), w); return;
    default: return;
  }
}

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  // Messages arrive before CreateWindowEx returns, so the handle is kept as soon as creation is
  // under way.
  if (m == plat::kWmCreate) S().window = w;
  if (ToolWindowFrame_Handle(S().frame, w, m)) return 0;
  switch (m) {
    case plat::kWmClose: CloseRequest(); return 0;
    case plat::kWmPaint: Paint(w); return 0;
    case plat::kWmCommand: OnCommand(w, plat::LoWord(wp)); return 0;
    default: return plat::DefWindowProc(w, m, wp, lp);
  }
}

void OpenWindow(plat::Window* owner) {
  if (S().open) return;
  S().owner = owner ? owner : App_MainWindow();
  App_CheckMenuCommand(kCmdSettingsToolbox, true);
  // Set before creation so that SettingsToolbox_CloseWindow, if creation fails, gets past its own
  // first test and takes back the menu check and the class.
  S().open = 1;
  ToolWindowFrame_RegisterClass(kSettingsToolboxClass, &WindowProc, kSettingsToolboxMenu);
  const DesktopFontMetrics m = App_MeasureDesktopFont();
  if (m.charWidth > 0 && m.height > 0) S().cw = m.charWidth, S().th = m.height;
  // A first estimate from the system metrics; FitClient corrects it once the real client size is
  // known.
  const int width = ClientWidth() + 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
  const int height = ClientHeight() + plat::GetSystemMetrics(plat::kSmCyCaption) +
                     plat::GetSystemMetrics(plat::kSmCyMenu) + plat::GetSystemMetrics(plat::kSmCyFrame);
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kSettingsToolboxClass, Title(),
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, width, height,
                                         S().owner, 0, nullptr, nullptr);
  if (!w) {
    SettingsToolbox_CloseWindow();
    return;
  }
  CreateControls(w);
  plat::ShowWindow(w, plat::kSwShow);
  FitClient(w);
  ShowButtons();
  plat::UpdateWindow(w);
  plat::SetFocus(w);
}

}  // namespace

void SettingsToolbox_RegisterCarryoverWindow() {
  Carryover_RegisterWindow(kCarrySettingsToolbox, {&SettingsToolbox_GetWindow,
                                                   [](plat::Window* main) {
                                                     if (!S().open) OpenWindow(main);
                                                   },
                                                   {}});
}

void SettingsToolbox_ToggleWindow() {
  if (S().open) CloseRequest();
  else OpenWindow(App_MainWindow());
}

plat::Window* SettingsToolbox_GetWindow() { return S().window; }

int SettingsToolbox_IsWindowOpen() { return S().open; }

void SettingsToolbox_CloseWindow() {
  if (!S().open && !S().window) return;
  App_CheckMenuCommand(kCmdSettingsToolbox, false);
  // Done before the window goes, so that activation passes to the owner and not to some other
  // program's window.
  if (S().owner) plat::SetForegroundWindow(S().owner);
  S().owner = nullptr;
  S().open = 0;
  if (S().tips) plat::DestroyWindow(S().tips);
  S().tips = nullptr;
  for (plat::Window*& b : S().buttons) b = nullptr;  // the window takes its children with it
  if (plat::Window* w = S().window) plat::DestroyWindow(w);
  S().window = nullptr;
  // A class can be unregistered only when no window of it is left, so this follows DestroyWindow;
  // OpenWindow registers it again.
  plat::UnregisterClass(kSettingsToolboxClass);
}

void SettingsToolbox_RefreshWindow() {
  if (S().window) ShowButtons();
}

void SettingsToolbox_WindowChanged() {
  // Read once, so the test and the uses below see the same handle.
  plat::Window* w = S().window;
  if (!w) return;
  // From another thread, setting the texts would wait for the GUI thread; posting lets the caller
  // go on at once.
  if (plat::GetCurrentThreadId() == plat::GetWindowThreadId(w)) ShowButtons();
  else plat::PostMessage(w, plat::kWmCommand, kStbxRefresh, 0);
}

void SettingsToolbox_RegisterTemplates() {
  using plat::MenuItemDecl;
  std::vector<MenuItemDecl> set, clear, startup{{"None", kStbxStartupNone}};
  for (int k = 1; k <= kSettingsToolboxButtons; ++k) {
    const std::string label = plat::FormatC("Button #%d", k);
    // Labels count from 1 and ids from 0, so "Button #1" gets the block's first id, which
    // OnCommand turns back into index 0.
    set.emplace_back(label, kStbxSetFirst + static_cast<unsigned>(k - 1));
    clear.emplace_back(label, kStbxClearFirst + static_cast<unsigned>(k - 1));
    // kStbxStartupFirst has to be kStbxStartupNone + 1, because OnCommand takes the offset from
    // "None" as the button number.
    startup.emplace_back(label, kStbxStartupFirst + static_cast<unsigned>(k - 1));
  }
  clear.emplace_back();
  clear.emplace_back("Clear All", kStbxClearAll);
  plat::RegisterMenuTemplate(
      kSettingsToolboxMenu,
      {{"&File", {{"&Open...", kStbxOpen}, {"Save &As...", kStbxSaveAs}, {}, {"E&xit", kStbxExit}}},
       {"&Set", set},
       {"&Clear", clear},
       {"&Options", {{"Display button numbers", kStbxNumbers}, {"Apply at start-up", startup}}},
       {"&Help", {{"&Help", kStbxHelp}, {}, {"&About", kStbxAbout}}}});
  SettingsToolbox_RegisterStoreTemplate();
}

}  // namespace app
