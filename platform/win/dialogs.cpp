// Dialogs from templates declared in code: creation, the dialog's own
// procedure around the program's dialog procedure, the modal loop and the
// dialog keys (Escape cancels, Return presses the default button).
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

#include "internal.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/testdriver.h"

namespace plat::detail {

struct DialogData {
  DlgProc proc = nullptr;
  std::string templateName;
  std::atomic<bool> ended{false};
  std::intptr_t result = 0;
  int baseX = 6, baseY = 13;  // dialog base units of its font (DialogBaseUnitsOf)
  Font* font = nullptr;
  Menu* menu = nullptr;  // loaded from the template: goes with the dialog
  ~DialogData() {
    if (menu) DestroyMenu(menu);
  }
};

bool TakeMessage(Msg* msg, Clock::time_point deadline, const std::function<bool()>& stop);
std::intptr_t RunModalDialog(Window* dlg, const std::string& name, Window* owner);

namespace {
std::map<std::string, DialogTemplate>& Templates() {
  static auto* m = new std::map<std::string, DialogTemplate>;
  return *m;
}
std::mutex gTemplatesMu;

constexpr std::uint32_t kDsCenter = 0x0800;

// The dialog whose keys a control's keys are: a dialog inside a dialog (a
// property sheet's page) hands them on to the outer one.
Window* DialogOf(Window* w) {
  Window* found = nullptr;
  for (; w; w = w->parent) {
    if (w->kind != Kind::Dialog) continue;
    found = w;
    if (!(w->style & kWsChild)) break;
  }
  return found;
}

// Messages whose result a dialog procedure gives through kDwlMsgResult.
bool ResultThroughLong(unsigned message) {
  return message == kWmNotify || message == kWmQueryEndSession || message == kWmHelp ||
         message == kWmMouseActivate || message == kWmNcHitTest || message == kWmSetCursor;
}

LResult DialogWindowProc(Window* w, unsigned message, WParam wParam, LParam lParam) {
  std::shared_ptr<DialogData> d = w->dialog;
  if (d && d->proc) {
    SetWindowLongPtr(w, kDwlMsgResult, 0);
    std::intptr_t r = d->proc(w, message, wParam, lParam);
    if (!Alive(w)) return 0;
    if (r) {
      if (ResultThroughLong(message)) return GetWindowLongPtr(w, kDwlMsgResult);
      if (message == kWmInitDialog || (message >= kWmCtlColorEdit && message <= kWmCtlColorStatic)) return r;
      return 1;
    }
  }
  switch (message) {
    case kWmClose:
      // The close box cancels, as the Escape key does.
      CallProc(w, kWmCommand, MakeWParam(kIdCancel, 0), reinterpret_cast<LParam>(GetDlgItem(w, kIdCancel)));
      return 0;
    case kWmEraseBkgnd: {
      Rect r;
      GetClientRect(w, &r);
      static Brush* face = CreateSolidBrush(Rgb(240, 240, 240));
      FillRect(reinterpret_cast<Dc*>(wParam), r, face);
      return 1;
    }
    // A procedure that set the focus itself answers 0, and the first control
    // must not take the focus back from it.
    case kWmInitDialog: return d && d->proc ? 0 : 1;
    default: return DefWindowProc(w, message, wParam, lParam);
  }
}

int DefaultButtonId(Window* dlg) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  for (Window* c : dlg->children)
    if (c->kind == Kind::Button && (c->style & kBsTypeMask) == kBsDefPushButton) return static_cast<int>(c->id);
  return kIdOk;
}

// The font a template names, as the drawing layer resolves it (see
// DialogFontPixels). Kept for the process's life: controls hold it.
Font* DialogGdiFont(const std::string& face, int points) {
  static std::mutex mu;
  static auto* cache = new std::map<std::pair<std::string, int>, Font*>;
  std::lock_guard<std::mutex> lock(mu);
  auto key = std::make_pair(face, points);
  auto it = cache->find(key);
  if (it != cache->end()) return it->second;
  LogFont lf;
  lf.height = -DialogFontPixels(points);
  lf.weight = 400;
  std::snprintf(lf.faceName, sizeof lf.faceName, "%s", face.c_str());
  Font* f = CreateFontIndirect(lf);
  (*cache)[key] = f;
  return f;
}

}  // namespace

Font* DefaultDialogFont() {
  static const DialogTemplate kDefaults;
  return DialogGdiFont(kDefaults.fontFace, kDefaults.fontPoints);
}

// The templates were drawn for the system's dialog font; the face that
// stands in for it (Liberation Sans for the dialog faces, see the drawing
// layer) is wider for the same average letter, so it is taken half a size
// up: 3/2 pixels of character height per point, 12 pixels for 8 points.
// The dialog units grow with it (DialogBaseUnitsOf), and the texts fit.
int DialogFontPixels(int points) { return (std::max(points, 1) * 3 + 1) / 2; }

// The classic rule: the average width of the 52 letters A-Z and a-z,
// rounded, and the text height of the font.
Size DialogBaseUnitsOf(Font* font) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  Size units{6, 13};  // a font that cannot measure keeps the system font's
  Dc* dc = CreateCompatibleDc(nullptr);
  if (!dc) return units;
  Size letters;
  TextMetrics tm;
  if (SelectObject(dc, font) && GetTextExtentPoint32(dc, kLetters, 52, &letters) && GetTextMetrics(dc, &tm) &&
      letters.cx > 0 && tm.height > 0)
    units = Size{(letters.cx / 26 + 1) / 2, tm.height};
  DeleteDc(dc);
  return units;
}

// Creates a dialog from a template. asChild makes it a child window of
// owner at (0, 0) whatever the template says (the pages of a property
// sheet).
Window* CreateDialogFromTemplate(DialogTemplate t, const std::string& name, Window* owner, DlgProc proc,
                                 LParam param, Instance instance, bool asChild) {
  if (asChild) {
    if (!Alive(owner)) return nullptr;
    t.style = (t.style & ~(kWsPopup | kWsCaption | kWsSysMenu | kWsThickFrame)) | kWsChild;
    t.x = t.y = 0;
    t.centered = false;
  }
  Font* font = DialogGdiFont(t.fontFace, t.fontPoints);
  const Size units = DialogBaseUnitsOf(font);
  const int bx = units.cx, by = units.cy;
  auto px = [&](int v) { return v * bx / 4; };
  auto py = [&](int v) { return v * by / 8; };
  int width = px(t.cx), height = py(t.cy);
  int x = px(t.x), y = py(t.y);
  Window* root = owner ? GetAncestorRoot(owner) : nullptr;
  if ((t.style & kWsChild) == 0) {
    // Top-level dialogs are placed relative to their owner's client area,
    // or centred when asked.
    Rect ownerRect{0, 0, 0, 0};
    if (root) {
      Point o{0, 0};
      ClientToScreen(root, &o);
      x += o.x;
      y += o.y;
      GetWindowRect(root, &ownerRect);
    }
    if (t.centered || (t.style & kDsCenter)) {
      RunOnGuiThread([&] {
        QRect s = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 800, 600);
        x = s.x() + (s.width() - width) / 2;
        y = s.y() + (s.height() - height) / 2;
      });
    }
  }
  std::uint32_t style = t.style & ~static_cast<std::uint32_t>(kWsVisible);
  auto d = std::make_shared<DialogData>();
  if (!(style & kWsChild) && !t.menuName.empty()) {
    d->menu = LoadMenu(instance, t.menuName);
    if (!d->menu) return nullptr;  // a template naming a missing menu is an error, not a bare dialog
  }
  Window* dlg = CreateWindowEx(0, "#32770", t.caption, style, x, y, width, height,
                               (style & kWsChild) ? owner : root, reinterpret_cast<std::intptr_t>(d->menu), instance,
                               nullptr);
  if (!dlg) return nullptr;
  // A menu bar goes above the template's client area: grow the window until
  // the client has the template's height (the bar's height depends on the
  // width it is laid out at, so one step may not do).
  for (int i = 0; i < 3 && d->menu; ++i) {
    Rect c{}, r{};
    GetClientRect(dlg, &c);
    GetWindowRect(dlg, &r);
    if (c.bottom == height) break;
    MoveWindow(dlg, x, y, width, (r.bottom - r.top) + height - c.bottom, false);
  }
  d->proc = proc;
  d->templateName = name;
  d->baseX = bx;
  d->baseY = by;
  d->font = font;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    dlg->dialog = d;
    dlg->proc = &DialogWindowProc;
    dlg->background = nullptr;
  }
  RunOnGuiThread([&] { ApplyFont(dlg, font); });
  for (const DialogItem& item : t.items) {
    Window* c = CreateWindowEx(item.exStyle, item.className, item.text,
                               item.style | kWsChild | kWsVisible, px(item.x), py(item.y),
                               px(item.cx), py(item.cy), dlg, item.id, instance, nullptr);
    if (c && d->font) SendMessage(c, kWmSetFont, reinterpret_cast<WParam>(d->font), 0);
  }
  Window* first = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    for (Window* c : dlg->children)
      if ((c->style & kWsTabStop) && c->enabled) { first = c; break; }
  }
  MarkDirty(dlg, nullptr, true);
  if (CallProc(dlg, kWmInitDialog, reinterpret_cast<WParam>(first), param) && Alive(first)) SetFocus(first);
  return Alive(dlg) ? dlg : nullptr;
}

namespace {
Window* CreateFromTemplate(const std::string& name, Window* owner, DlgProc proc, LParam param,
                           Instance instance) {
  DialogTemplate t;
  if (!FindDialogTemplate(name, &t)) return nullptr;
  return CreateDialogFromTemplate(std::move(t), name, owner, proc, param, instance, false);
}
}  // namespace

bool DialogKey(Window* w, int vk) {
  if (vk != kVkEscape && vk != kVkReturn) return false;
  Window* dlg = DialogOf(w);
  if (!dlg || !dlg->dialog) return false;
  if (vk == kVkEscape) {
    PostMessage(dlg, kWmCommand, MakeWParam(kIdCancel, kBnClicked), reinterpret_cast<LParam>(GetDlgItem(dlg, kIdCancel)));
    return true;
  }
  if (w->kind == Kind::Edit && (w->style & kEsMultiLine) && (w->style & kEsWantReturn)) return false;
  int id = (w->kind == Kind::Button && (w->style & kBsTypeMask) <= kBsDefPushButton) ? static_cast<int>(w->id)
                                                                                     : DefaultButtonId(dlg);
  PostMessage(dlg, kWmCommand, MakeWParam(static_cast<unsigned>(id), kBnClicked), reinterpret_cast<LParam>(GetDlgItem(dlg, id)));
  return true;
}

void DestroyDialogData(Window* w) { w->dialog.reset(); }

}  // namespace plat::detail

namespace plat {
using namespace detail;

void RegisterDialogTemplate(const std::string& name, DialogTemplate t) {
  std::lock_guard<std::mutex> lock(gTemplatesMu);
  Templates()[name] = std::move(t);
}

bool FindDialogTemplate(const std::string& name, DialogTemplate* out) {
  std::lock_guard<std::mutex> lock(gTemplatesMu);
  auto it = Templates().find(name);
  if (it == Templates().end()) return false;
  if (out) *out = it->second;
  return true;
}

std::vector<std::string> DialogTemplateNames() {
  std::lock_guard<std::mutex> lock(gTemplatesMu);
  std::vector<std::string> names;
  for (const auto& entry : Templates()) names.push_back(entry.first);
  return names;
}

Window* CreateDialogParam(Instance instance, const std::string& name, Window* owner, DlgProc proc, LParam param) {
  DialogTemplate t;
  if (!FindDialogTemplate(name, &t)) return nullptr;
  Window* dlg = CreateFromTemplate(name, owner, proc, param, instance);
  if (dlg && (t.style & kWsVisible)) ShowWindow(dlg, kSwShow);
  return dlg;
}

std::intptr_t DialogBoxParam(Instance instance, const std::string& name, Window* owner, DlgProc proc, LParam param) {
  Window* dlg = CreateFromTemplate(name, owner, proc, param, instance);
  if (!dlg) return -1;
  return RunModalDialog(dlg, name, owner);
}

}  // namespace plat

namespace plat::detail {

// The modal loop of a dialog already created: runs until EndDialog (or the
// responder's deadline), then destroys the dialog and returns its result.
std::intptr_t RunModalDialog(Window* dlg, const std::string& name, Window* owner) {
  std::shared_ptr<DialogData> d = dlg->dialog;
  Window* root = owner ? GetAncestorRoot(owner) : nullptr;
  bool disabledOwner = root && IsWindowEnabled(root);
  Window* focusBefore = GetFocus();
  if (disabledOwner) EnableWindow(root, false);
  if (!d->ended) ShowWindow(dlg, kSwShow);

  auto script = TakeDialogScript(name, GetWindowText(dlg));
  auto deadline = ResponderActive() && ResponderDeadlineMs() > 0
                      ? Clock::now() + std::chrono::milliseconds(ResponderDeadlineMs())
                      : Forever();
  bool quit = false;
  int quitCode = 0;
  PushLoopAccelerators(nullptr, nullptr);  // a modal loop translates no accelerators
  while (!d->ended && Alive(dlg)) {
    if (script) {
      auto run = std::move(script);
      script = nullptr;
      run(dlg);
      continue;
    }
    Msg m;
    if (!TakeMessage(&m, deadline, [&d] { return d->ended.load(); })) {
      if (!d->ended && Clock::now() >= deadline) {
        ReportFailure("modal dialog \"" + name + "\" still open at the deadline; cancelled");
        EndDialog(dlg, kIdCancel);
      }
      continue;
    }
    if (m.message == kWmQuit) {
      quit = true;
      quitCode = static_cast<int>(m.wParam);
      break;
    }
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  PopLoopAccelerators();
  std::intptr_t result = d->result;
  if (disabledOwner) EnableWindow(root, true);
  if (Alive(dlg)) DestroyWindow(dlg);
  if (disabledOwner) ReturnActivation(root, focusBefore);
  if (quit) PostQuitMessage(quitCode);  // the outer loop must see it too
  return result;
}

}  // namespace plat::detail

namespace plat {
using namespace detail;

bool EndDialog(Window* dlg, std::intptr_t result) {
  if (!Alive(dlg) || !dlg->dialog) return false;
  dlg->dialog->result = result;
  dlg->dialog->ended = true;
  ShowWindow(dlg, kSwHide);
  Wake(*dlg->owner);
  return true;
}

bool MapDialogRect(Window* dlg, Rect* r) {
  if (!Alive(dlg) || !dlg->dialog || !r) return false;
  int bx = dlg->dialog->baseX, by = dlg->dialog->baseY;
  r->left = r->left * bx / 4;
  r->right = r->right * bx / 4;
  r->top = r->top * by / 8;
  r->bottom = r->bottom * by / 8;
  return true;
}

bool IsDialogMessage(Window* dlg, Msg* msg) {
  if (!Alive(dlg) || !msg || !msg->window) return false;
  if (msg->window != dlg && !IsChild(dlg, msg->window)) return false;
  DispatchMessage(msg);
  return true;
}

LResult SendDlgItemMessage(Window* dlg, int id, unsigned message, WParam wParam, LParam lParam) {
  Window* c = GetDlgItem(dlg, id);
  return c ? SendMessage(c, message, wParam, lParam) : 0;
}
bool SetDlgItemText(Window* dlg, int id, const std::string& text) {
  Window* c = GetDlgItem(dlg, id);
  return c && SetWindowText(c, text);
}
std::string GetDlgItemText(Window* dlg, int id) {
  Window* c = GetDlgItem(dlg, id);
  return c ? GetWindowText(c) : std::string();
}
bool SetDlgItemInt(Window* dlg, int id, int value, bool isSigned) {
  return SetDlgItemText(dlg, id, isSigned ? std::to_string(value) : std::to_string(static_cast<unsigned>(value)));
}
int GetDlgItemInt(Window* dlg, int id, bool* translated, bool isSigned) {
  std::string s = GetDlgItemText(dlg, id);
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (isSigned && i < s.size() && s[i] == '-') { neg = true; ++i; }
  size_t start = i;
  long long v = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 0x100000000LL) v = v * 10 + (s[i++] - '0');
  while (i < s.size() && s[i] == ' ') ++i;
  bool ok = i > start && i == s.size() && v <= (isSigned ? 0x7FFFFFFFLL + (neg ? 1 : 0) : 0xFFFFFFFFLL);
  if (translated) *translated = ok;
  if (!ok) return 0;
  return static_cast<int>(neg ? -v : v);
}
bool CheckDlgButton(Window* dlg, int id, unsigned check) {
  return SendDlgItemMessage(dlg, id, kBmSetCheck, check, 0) == 0 && GetDlgItem(dlg, id);
}
unsigned IsDlgButtonChecked(Window* dlg, int id) {
  return static_cast<unsigned>(SendDlgItemMessage(dlg, id, kBmGetCheck, 0, 0));
}
bool CheckRadioButton(Window* dlg, int firstId, int lastId, int checkId) {
  for (int id = firstId; id <= lastId; ++id)
    if (GetDlgItem(dlg, id)) CheckDlgButton(dlg, id, id == checkId ? kBstChecked : kBstUnchecked);
  return true;
}

}  // namespace plat
