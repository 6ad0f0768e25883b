// Window classes, windows, their tree, geometry, state, painting and the
// default window procedure.
#include <cstdio>
#include <cstdlib>
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "extras.h"
#include "host_widget.h"
#include "platform/dialogs.h"
#include "platform/holding.h"
#include "platform/menus.h"
#include "platform/screen.h"
#include "platform/shell.h"

namespace plat {
namespace detail {

void InitGuiQueue();

namespace {
std::map<std::string, WindowClass>& Classes() {
  static auto* m = new std::map<std::string, WindowClass>;
  return *m;
}
std::map<const QWidget*, Window*>& WidgetMap() {
  static auto* m = new std::map<const QWidget*, Window*>;
  return *m;
}
// Counts the Qt event deliveries on the stack, so the layer knows when no
// widget code is running below it.
std::atomic<int> gDeliveryDepth{0};
// Counts the deliveries of a mouse press from the desktop on the stack.
int gPressDepth = 0;  // GUI thread only
bool IsPress(const QEvent* event) {
  return event->spontaneous() &&
         (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick);
}
class LayerApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    const bool press = IsPress(event);
    ++gDeliveryDepth;
    gPressDepth += press;
    bool r = QApplication::notify(receiver, event);
    gPressDepth -= press;
    --gDeliveryDepth;
    return r;
  }
};
QApplication* gApp = nullptr;
thread_local int tProcDepth = 0;  // window procedures running on this thread
// Widgets of destroyed windows, waiting for a moment when no widget code is
// on the GUI thread's stack. Qt's own deferred deletion is not enough: a
// wait nested in an event delivery (a paint asking a parent on another
// thread for its colours, which meanwhile destroys the dialog) processes
// it, and the paint would go on in deleted widgets.
std::vector<QPointer<QWidget>>& DoomedWidgets() {
  static auto* v = new std::vector<QPointer<QWidget>>;
  return *v;
}
std::atomic<Window*> gFocus{nullptr};
std::atomic<Window*> gCapture{nullptr};
std::atomic<Window*> gActive{nullptr};
// The keys as their events arrive (SetKeyDown), and as the input messages
// taken from the queue so far leave them (GetKeyState).
std::atomic<int> gKeyState[256];
std::atomic<int> gTakenKeyState[256];
// The keys an input message carries the state of, one bit each.
constexpr int kHeldKeys[] = {kVkShift, kVkControl, kVkMenu, kVkLButton, kVkRButton};

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool SurfaceLock(Window* w, void** bits, int* width, int* height, int* stride) {
  if (!Alive(w)) return false;
  w->bufMu.lock();
  if (w->buffer.isNull()) {
    w->bufMu.unlock();
    return false;
  }
  *bits = w->buffer.bits();
  *width = w->buffer.width();
  *height = w->buffer.height();
  *stride = static_cast<int>(w->buffer.bytesPerLine());
  return true;
}
void SurfaceUnlock(Window* w, bool changed) {
  w->bufMu.unlock();
  if (changed) RequestRepaint(w);
}
const WindowSurfaceProvider kSurface{&SurfaceLock, &SurfaceUnlock};
}  // namespace

std::recursive_mutex& TreeMutex() {
  static std::recursive_mutex m;
  return m;
}
std::vector<Window*>& LiveWindows() {
  static auto* v = new std::vector<Window*>;
  return *v;
}

bool OnOwnThread(Window* w) { return w->owner.get() == &CurrentQueue(); }

std::string Utf8(const QString& s) { return s.toStdString(); }
QString Qs(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

LResult CallProc(Window* w, unsigned message, WParam wParam, LParam lParam) {
  WndProc proc;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    proc = w->proc;
  }
  ++tProcDepth;
  LResult r = proc ? proc(w, message, wParam, lParam) : DefWindowProc(w, message, wParam, lParam);
  --tProcDepth;
  return r;
}

bool PressBeingDelivered() { return IsGuiThread() && gPressDepth > 0; }

void DeleteDestroyedWidgets() {
  // Only where no window procedure and no Qt event delivery is running on
  // the GUI thread can no widget code be on the stack; elsewhere a widget
  // could be deleted under its own handler.
  if (!gApp || !IsGuiThread() || tProcDepth != 0 || gDeliveryDepth != 0) return;
  if (!dynamic_cast<LayerApplication*>(gApp)) return;
  std::vector<QPointer<QWidget>> doomed;
  doomed.swap(DoomedWidgets());
  for (const QPointer<QWidget>& widget : doomed) delete widget.data();  // null when it went with its parent
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void DoomWidget(QWidget* widget) {
  if (!widget) return;
  widget->hide();
  if (dynamic_cast<LayerApplication*>(gApp)) DoomedWidgets().push_back(widget);
  else widget->deleteLater();
}

LResult Notify(Window* w, unsigned message, WParam wParam, LParam lParam) {
  if (!Alive(w)) return 0;
  if (OnOwnThread(w)) return CallProc(w, message, wParam, lParam);
  return SendMessage(w, message, wParam, lParam);
}

void PostInput(Window* w, unsigned message, WParam wParam, LParam lParam) {
  // The modifier keys and mouse buttons down as the message arrives.
  int held = 0;
  for (size_t i = 0; i < std::size(kHeldKeys); ++i)
    if (gKeyState[kHeldKeys[i]]) held |= 1 << i;
  PostInputMessage(w, message, wParam, lParam, held);
}

void SetKeyDown(int vk, bool down) {
  if (vk > 0 && vk < 256) gKeyState[vk] = down ? 1 : 0;
}

void Taken(const PostedMsg& posted) {
  if (posted.heldKeys < 0) return;
  for (size_t i = 0; i < std::size(kHeldKeys); ++i) gTakenKeyState[kHeldKeys[i]] = (posted.heldKeys >> i) & 1;
  const Msg& m = posted.msg;
  const bool down = m.message == kWmKeyDown || m.message == kWmSysKeyDown;
  const bool up = m.message == kWmKeyUp || m.message == kWmSysKeyUp;
  if ((down || up) && m.wParam > 0 && m.wParam < 256) gTakenKeyState[m.wParam] = down ? 1 : 0;
}

void RegisterWidget(QWidget* widget, Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  WidgetMap()[widget] = w;
  QObject::connect(widget, &QObject::destroyed, [widget] {
    std::lock_guard<std::recursive_mutex> l(TreeMutex());
    WidgetMap().erase(widget);
  });
}

Window* WindowOfWidget(const QWidget* widget) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  for (const QWidget* p = widget; p; p = p->parentWidget()) {
    auto it = WidgetMap().find(p);
    if (it != WidgetMap().end() && !it->second->destroyed) return it->second;
  }
  return nullptr;
}

QWidget* WidgetOf(Window* w) {
  if (!Alive(w)) return nullptr;
  return w->outer.data();
}

QWidget* ClientWidget(Window* w) { return w->client ? w->client.data() : w->outer.data(); }

void RecomputeRects(Window* w) {
  Size outerSize{w->windowRect.right - w->windowRect.left, w->windowRect.bottom - w->windowRect.top};
  Point origin = w->posInParent;
  if (w->parent) {
    origin.x += w->parent->clientOrigin.x;
    origin.y += w->parent->clientOrigin.y;
  }
  w->windowRect = Rect{origin.x, origin.y, origin.x + outerSize.cx, origin.y + outerSize.cy};
  w->clientOrigin = Point{origin.x, origin.y + w->menuBarHeight};
  w->clientSize = Size{std::max(0, outerSize.cx - w->barSpace.cx),
                       std::max(0, outerSize.cy - w->menuBarHeight - w->barSpace.cy)};
  for (Window* c : w->children) RecomputeRects(c);
}

void ResizeBuffer(Window* w) {
  std::lock_guard<std::mutex> lock(w->bufMu);
  int cx = std::max(1, w->clientSize.cx), cy = std::max(1, w->clientSize.cy);
  if (w->buffer.width() == cx && w->buffer.height() == cy) return;
  QImage img(cx, cy, QImage::Format_RGB32);
  img.fill(Qt::white);
  if (!w->buffer.isNull()) {
    for (int y = 0; y < std::min(cy, w->buffer.height()); ++y)
      std::memcpy(img.scanLine(y), w->buffer.constScanLine(y),
                  4 * static_cast<size_t>(std::min(cx, w->buffer.width())));
  }
  w->buffer = img;
}

void SetCachedGeometry(Window* w, int x, int y, int cx, int cy, bool sendMessages) {
  bool sized, moved;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    Size oldSize = w->clientSize;
    Point oldPos = w->posInParent;
    w->posInParent = Point{x, y};
    w->windowRect = Rect{0, 0, std::max(0, cx), std::max(0, cy)};
    RecomputeRects(w);
    sized = oldSize.cx != w->clientSize.cx || oldSize.cy != w->clientSize.cy;
    moved = oldPos.x != x || oldPos.y != y;
  }
  if (sized) ResizeBuffer(w);
  if (!sendMessages) return;
  if (moved) SendNotifyMessage(w, kWmMove, 0, MakeLParam(w->clientOrigin.x, w->clientOrigin.y));
  if (sized) {
    unsigned kind = w->maximized ? kSizeMaximized : (w->minimized ? kSizeMinimized : kSizeRestored);
    SendNotifyMessage(w, kWmSize, kind, MakeLParam(w->clientSize.cx, w->clientSize.cy));
    if (w->classStyle & (kCsHRedraw | kCsVRedraw)) MarkDirty(w, nullptr, true);
  }
}

void RequestRepaint(Window* w) {
  if (!qApp) return;
  QMetaObject::invokeMethod(qApp, [w] {
    if (!Alive(w)) return;
    if (QWidget* c = ClientWidget(w)) c->update();
  }, Qt::QueuedConnection);
}

void MarkDirty(Window* w, const Rect* r, bool erase) {
  std::shared_ptr<ThreadQueue> q;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    if (!Alive(w)) return;
    Rect full{0, 0, w->clientSize.cx, w->clientSize.cy};
    Rect add = r ? *r : full;
    if (!w->needsPaint) {
      w->dirty = add;
    } else {
      w->dirty.left = std::min(w->dirty.left, add.left);
      w->dirty.top = std::min(w->dirty.top, add.top);
      w->dirty.right = std::max(w->dirty.right, add.right);
      w->dirty.bottom = std::max(w->dirty.bottom, add.bottom);
    }
    w->needsPaint = true;
    w->needsErase = w->needsErase || erase;
    q = w->owner;
  }
  Wake(*q);
}

// Frees what a destroyed window still holds, once its widget is gone (GUI
// thread). A widget that goes while its window lives (the process ending)
// leaves the window alone.
void ReleaseWindow(Window* w) {
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    if (!w->destroyed) return;
  }
  DestroyControlData(w);
  DestroyDialogData(w);
  FreeWindowRecord(w);
}

}  // namespace detail

using namespace detail;

// ---- start-up ----------------------------------------------------------------
void InitWindowing(int argc, char** argv) {
  static bool sInitialised = false;
  if (sInitialised) return;
  static int sArgc = 1;
  static char sName[] = "qn";
  static char* sArgv[] = {sName, nullptr};
  if (!qApp) {
    if (argc > 0 && argv) {
      sArgc = argc;
      gApp = new LayerApplication(sArgc, argv);
    } else {
      gApp = new LayerApplication(sArgc, sArgv);
    }
  } else if (!qobject_cast<QApplication*>(qApp)) {
    // Text was drawn before the windowing layer came up, so the drawing layer
    // made its own Gui-only application object and widgets can no longer
    // exist in this process. That is a start-up order error, not a state to
    // run on in.
    std::fprintf(stderr, "InitWindowing: called after text was drawn; initialise windowing first\n");
    std::abort();
  }
  sInitialised = true;
  QApplication::setQuitOnLastWindowClosed(false);
  InitGuiQueue();
  SetWindowSurfaceProvider(&kSurface);
  void InstallEventFilter();
  InstallEventFilter();
  InstallWindowingExtras();
}

Instance GetModuleInstance() {
  static int token;
  return &token;
}

// ---- classes -----------------------------------------------------------------
bool RegisterClass(const WindowClass& cls) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  auto key = Upper(cls.name);
  if (cls.name.empty() || Classes().count(key)) return false;
  Classes()[key] = cls;
  return true;
}

bool UnregisterClass(const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  return Classes().erase(Upper(name)) > 0;
}

bool GetClassInfo(const std::string& name, WindowClass* out) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  auto it = Classes().find(Upper(name));
  if (it == Classes().end()) return false;
  if (out) *out = it->second;
  return true;
}

// ---- creation ----------------------------------------------------------------
Window* CreateWindowEx(std::uint32_t exStyle, const std::string& className,
                       const std::string& title, std::uint32_t style, int x, int y,
                       int width, int height, Window* parent, std::intptr_t menuOrId,
                       Instance instance, void* param) {
  if (!qApp) return nullptr;
  Kind kind = KindOfClass(className);
  WindowClass cls;
  if (kind == Kind::App && !GetClassInfo(className, &cls)) return nullptr;
  bool child = (style & kWsChild) != 0;
  if (child && !Alive(parent)) return nullptr;

  Window* w = NewWindowRecord();
  if (!w) return nullptr;
  w->className = kind == Kind::App ? cls.name : Upper(className);
  w->kind = kind;
  w->proc = kind == Kind::App ? cls.proc : BuiltinProc(kind);
  w->classStyle = cls.style;
  w->background = cls.background;
  w->cursor = cls.cursor;
  w->style = style & ~static_cast<std::uint32_t>(kWsVisible);
  w->exStyle = exStyle;
  w->text = title;
  w->instance = instance;
  // Built-in controls and dialogs' controls live on the GUI thread; other
  // windows belong to the thread that creates them.
  w->owner = (kind == Kind::App || kind == Kind::Dialog) ? CurrentQueueShared() : GuiQueueShared();
  w->enabled = (style & kWsDisabled) == 0;
  if (child) {
    w->parent = parent;
    w->id = menuOrId;
  } else {
    w->ownerWindow = Alive(parent) ? GetAncestorRoot(parent) : nullptr;
  }
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    IndexWindow(w);
    if (child) parent->children.push_back(w);
  }

  if (!child) {
    if (x == kUseDefault) { x = 40; y = 40; }
    if (width == kUseDefault) { width = 640; height = 480; }
  } else {
    if (x == kUseDefault) x = y = 0;
    if (width == kUseDefault) width = height = 0;
  }
  Menu* menu = nullptr;
  if (!child) {
    menu = reinterpret_cast<Menu*>(menuOrId);
    if (!menu && !cls.menuName.empty()) menu = LoadMenu(instance, cls.menuName);
    w->menu = menu;
  }

  RunOnGuiThread([&] {
    if (kind == Kind::App || kind == Kind::Dialog) {
      if (child) {
        auto* host = new HostWidget(w, ClientWidget(parent));
        w->outer = host;
        w->client = host;
        RegisterWidget(host, w);
      } else {
        auto* frame = new FrameWidget(w);
        w->outer = frame;
        w->client = frame->client();
        RegisterWidget(frame, w);
        RegisterWidget(frame->client(), w);
        frame->setWindowTitle(Qs(title));
        if (!cls.iconName.empty()) ApplyClassIcon(w, cls.iconName);
        if (exStyle & kWsExTopMost) frame->setWindowFlag(Qt::WindowStaysOnTopHint);
      }
    } else {
      QWidget* widget = CreateControlWidget(w, ClientWidget(parent));
      w->outer = widget;
      w->client = widget;
      RegisterWidget(widget, w);
      // Until the program sets one (dialog items get their template's).
      w->font = DefaultDialogFont();
      ApplyFont(w, w->font);
    }
    if (menu) InstallMenuBar(w);
    ShowEnabledState(w);
    // The record goes when its widget does (DestroyWindow deletes it later).
    QObject::connect(w->outer, &QObject::destroyed, [w] { ReleaseWindow(w); });
  });
  if ((kind == Kind::App || kind == Kind::Dialog) && (style & (kWsHScroll | kWsVScroll)))
    InstallWindowScrollBars(w, style);
  height = ControlWindowHeight(w, height);
  SetCachedGeometry(w, x, y, width, height, false);
  RunOnGuiThread([&] { w->outer->setGeometry(x, y, std::max(0, width), std::max(0, height)); });

  CreateStruct cs;
  cs.param = param;
  cs.instance = instance;
  cs.menu = menu;
  cs.parent = parent;
  cs.cx = width; cs.cy = height; cs.x = x; cs.y = y;
  cs.style = style;
  cs.name = title.c_str();
  cs.className = className.c_str();
  cs.exStyle = exStyle;
  if (!Notify(w, kWmNcCreate, 0, reinterpret_cast<LParam>(&cs)) && kind == Kind::App) {
    DestroyWindow(w);
    return nullptr;
  }
  if (Notify(w, kWmCreate, 0, reinterpret_cast<LParam>(&cs)) == -1 || !Alive(w)) {
    if (Alive(w)) DestroyWindow(w);
    return nullptr;
  }
  Notify(w, kWmSize, kSizeRestored, MakeLParam(w->clientSize.cx, w->clientSize.cy));
  Notify(w, kWmMove, 0, MakeLParam(w->clientOrigin.x, w->clientOrigin.y));
  if (!Alive(w)) return nullptr;
  if (style & kWsVisible) ShowWindow(w, (style & kWsMaximize) ? kSwShowMaximized : kSwShow);
  return Alive(w) ? w : nullptr;
}

static void DestroyTree(Window* w) {
  if (!Alive(w)) return;
  if (gCapture == w) ReleaseCapture();
  Notify(w, kWmDestroy, 0, 0);
  std::vector<Window*> kids;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    kids = w->children;
  }
  for (Window* c : kids) DestroyTree(c);
  // Owned top-level windows go with their owner.
  std::vector<Window*> owned;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    for (Window* o : LiveWindows())
      if (o->ownerWindow == w && !o->destroyed) owned.push_back(o);
  }
  for (Window* o : owned) DestroyWindow(o);
  Notify(w, kWmNcDestroy, 0, 0);
  ForgetWindowInQueue(w);
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    w->destroyed = true;
    if (w->parent) {
      auto& sib = w->parent->children;
      sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    }
    UnindexWindow(w);
    if (gFocus == w) gFocus = nullptr;
    if (gActive == w) gActive = nullptr;
  }
}

bool DestroyWindow(Window* window) {
  if (!Alive(window)) return false;
  if (!OnOwnThread(window)) {
    // Destruction runs on the owning thread.
    bool ok = false;
    SendVia(window->owner, [&]() -> LResult { ok = DestroyWindow(window); return 0; }, Forever(), nullptr);
    return ok;
  }
  bool topLevel = window->parent == nullptr;
  Window* ownerWindow = window->ownerWindow;
  RunOnGuiThread([&] {
    if (QWidget* o = window->outer) {
      o->hide();
    }
  });
  DestroyTree(window);
  RunOnGuiThread([&] {
    FreeMenuBar(window);
    // Child windows' widgets are Qt children of this one and go with it.
    if (QWidget* o = window->outer) {
      if (dynamic_cast<LayerApplication*>(gApp)) DoomedWidgets().push_back(o);
      else o->deleteLater();
    }
  });
  if (topLevel && Alive(ownerWindow) && IsWindowEnabled(ownerWindow)) {
    RunOnGuiThread([&] {
      if (QWidget* o = ownerWindow->outer) o->activateWindow();
    });
  }
  return true;
}

bool IsWindow(Window* window) { return Alive(window); }

// ---- tree --------------------------------------------------------------------
Window* GetParent(Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(w)) return nullptr;
  return w->parent ? w->parent : w->ownerWindow;
}
Window* GetWindowOwner(Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  return Alive(w) ? w->ownerWindow : nullptr;
}
Window* GetAncestorRoot(Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(w)) return nullptr;
  while (w->parent) w = w->parent;
  return w;
}
bool IsChild(Window* parent, Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(parent) || !Alive(w)) return false;
  for (Window* p = w->parent; p; p = p->parent)
    if (p == parent) return true;
  return false;
}
Window* GetDlgItem(Window* parent, int id) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(parent)) return nullptr;
  for (Window* c : parent->children)
    if (c->id == id && !c->destroyed) return c;
  return nullptr;
}
int GetDlgCtrlId(Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  return Alive(w) ? static_cast<int>(w->id) : 0;
}
static bool ClassMatches(Window* w, const char* cls) {
  return !cls || Upper(w->className) == Upper(cls);
}
Window* FindWindow(const char* className, const char* title) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  for (Window* w : LiveWindows()) {
    if (w->parent || w->destroyed) continue;
    if (ClassMatches(w, className) && (!title || w->text == title)) return w;
  }
  return nullptr;
}
Window* FindWindowTitleContaining(const std::string& part) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  for (Window* w : LiveWindows()) {
    if (w->parent || w->destroyed) continue;
    if (w->text.find(part) != std::string::npos) return w;
  }
  return nullptr;
}
Window* FindChildWindow(Window* parent, const char* className, const char* title) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(parent)) return nullptr;
  for (Window* c : parent->children)
    if (ClassMatches(c, className) && (!title || c->text == title)) return c;
  return nullptr;
}
std::string GetClassName(Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  return Alive(w) ? w->className : std::string();
}

std::intptr_t GetWindowLongPtr(Window* w, int index) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(w)) return 0;
  switch (index) {
    case kGwlWndProc: return reinterpret_cast<std::intptr_t>(w->proc);
    case kGwlInstance: return reinterpret_cast<std::intptr_t>(w->instance);
    case kGwlId: return w->id;
    case kGwlStyle: return static_cast<std::intptr_t>(w->style | (w->visible ? kWsVisible : 0u) |
                                                      (w->enabled ? 0u : kWsDisabled));
    case kGwlExStyle: return w->exStyle;
    default: {
      auto it = w->longs.find(index);
      return it == w->longs.end() ? 0 : it->second;
    }
  }
}
std::intptr_t SetWindowLongPtr(Window* w, int index, std::intptr_t value) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(w)) return 0;
  std::intptr_t old = GetWindowLongPtr(w, index);
  switch (index) {
    case kGwlWndProc: w->proc = reinterpret_cast<WndProc>(value); break;
    case kGwlInstance: w->instance = reinterpret_cast<Instance>(value); break;
    case kGwlId: w->id = value; break;
    case kGwlStyle: w->style = static_cast<std::uint32_t>(value) & ~static_cast<std::uint32_t>(kWsVisible | kWsDisabled); break;
    case kGwlExStyle: w->exStyle = static_cast<std::uint32_t>(value); break;
    default: w->longs[index] = value;
  }
  return old;
}
bool SetProp(Window* w, const std::string& name, void* value) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(w)) return false;
  w->props[name] = value;
  return true;
}
void* GetProp(Window* w, const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(w)) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}
void* RemoveProp(Window* w, const std::string& name) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(w)) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  void* v = it->second;
  w->props.erase(it);
  return v;
}

// ---- text --------------------------------------------------------------------
bool SetWindowText(Window* w, const std::string& text) {
  if (!Alive(w)) return false;
  return SendMessage(w, kWmSetText, 0, reinterpret_cast<LParam>(text.c_str())) != 0;
}
std::string GetWindowText(Window* w) {
  if (!Alive(w)) return {};
  auto n = SendMessage(w, kWmGetTextLength, 0, 0);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  auto got = SendMessage(w, kWmGetText, s.size(), reinterpret_cast<LParam>(s.data()));
  s.resize(static_cast<size_t>(std::max<LResult>(0, got)));
  return s;
}
int GetWindowTextLength(Window* w) {
  return Alive(w) ? static_cast<int>(SendMessage(w, kWmGetTextLength, 0, 0)) : 0;
}

// ---- geometry ----------------------------------------------------------------
bool GetWindowRect(Window* w, Rect* r) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(w) || !r) return false;
  *r = w->windowRect;
  return true;
}
bool GetClientRect(Window* w, Rect* r) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(w) || !r) return false;
  *r = Rect{0, 0, w->clientSize.cx, w->clientSize.cy};
  return true;
}
bool ClientToScreen(Window* w, Point* p) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(w) || !p) return false;
  p->x += w->clientOrigin.x;
  p->y += w->clientOrigin.y;
  return true;
}
bool ScreenToClient(Window* w, Point* p) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(w) || !p) return false;
  p->x -= w->clientOrigin.x;
  p->y -= w->clientOrigin.y;
  return true;
}
int MapWindowPoints(Window* from, Window* to, Point* points, int count) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  Point a = from && Alive(from) ? from->clientOrigin : Point{};
  Point b = to && Alive(to) ? to->clientOrigin : Point{};
  int dx = a.x - b.x, dy = a.y - b.y;
  for (int i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MakeLParam(static_cast<unsigned>(dx), static_cast<unsigned>(dy));
}

bool MoveWindow(Window* w, int x, int y, int width, int height, bool repaint) {
  if (!Alive(w)) return false;
  height = ControlWindowHeight(w, height);
  SetCachedGeometry(w, x, y, width, height, true);
  RunOnGuiThread([&] {
    if (QWidget* o = w->outer) o->setGeometry(x, y, std::max(0, width), std::max(0, height));
  });
  if (repaint) InvalidateRect(w, nullptr, true);
  return true;
}

namespace detail {
// An owned window stays above its owner: raising a top-level window raises
// its visible owned windows above it, theirs above them in turn, in the
// order they were made (GUI thread). The window system learns the owner as
// the frame's transient parent too (KeepAboveOwner), so a window manager
// keeps the order when the user raises the owner.
void RaiseWithOwned(Window* w) {
  if (QWidget* o = w->outer) o->raise();
  std::vector<Window*> owned;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    for (Window* c : LiveWindows())
      if (c->ownerWindow == w && !c->destroyed && c->visible && !c->parent) owned.push_back(c);
  }
  for (Window* c : owned) RaiseWithOwned(c);
}

void FitToScreen(Window* w) {
  QWidget* o = w->outer;
  if (!o || w->parent || w->maximized || w->minimized) return;
  const QRect g = o->geometry();
  QScreen* screen = QGuiApplication::screenAt(g.center());
  if (!screen) screen = o->screen() ? o->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // What the window system draws round the window (nothing until shown).
  const QRect f = o->frameGeometry();
  const int left = g.left() - f.left(), top = g.top() - f.top();
  const int right = f.right() - g.right(), bottom = f.bottom() - g.bottom();
  const QRect a = screen->availableGeometry().adjusted(left, top, -right, -bottom);
  if (a.width() <= 0 || a.height() <= 0) return;
  // A dialog's controls stand where its template puts them: one larger than
  // the screen keeps its size, its top-left corner (caption, first
  // controls) on the screen. Other windows hear their new size and lay out.
  const bool shrink = w->kind != Kind::Dialog;
  const int width = shrink ? std::min(g.width(), a.width()) : g.width();
  const int height = shrink ? std::min(g.height(), a.height()) : g.height();
  const int x = std::max(a.left(), std::min(g.x(), a.left() + a.width() - width));
  const int y = std::max(a.top(), std::min(g.y(), a.top() + a.height() - height));
  if (QRect(x, y, width, height) != g) o->setGeometry(x, y, width, height);
}

void KeepAboveOwner(Window* w) {
  Window* owner = w->ownerWindow;
  QWidget* frame = w->outer;
  QWidget* ownerFrame = Alive(owner) ? owner->outer.data() : nullptr;
  if (!frame || !ownerFrame) return;
  frame->winId();  // the native windows, so the hint reaches the window system
  ownerFrame->winId();
  QWindow* handle = frame->windowHandle();
  if (handle && handle->transientParent() != ownerFrame->windowHandle())
    handle->setTransientParent(ownerFrame->windowHandle());
}
}  // namespace detail

bool SetWindowPos(Window* w, Window* after, int x, int y, int cx, int cy, unsigned flags) {
  if (!Alive(w)) return false;
  Rect r;
  GetWindowRect(w, &r);
  Point pos = w->posInParent;
  if (flags & kSwpNoMove) { x = pos.x; y = pos.y; }
  if (flags & kSwpNoSize) { cx = r.right - r.left; cy = r.bottom - r.top; }
  if (!(flags & kSwpNoMove) || !(flags & kSwpNoSize)) MoveWindow(w, x, y, cx, cy, !(flags & kSwpNoRedraw));
  if (!(flags & kSwpNoZOrder)) {
    RunOnGuiThread([&] {
      QWidget* o = w->outer;
      if (!o) return;
      if (after == kHwndTopMost || after == kHwndNoTopMost) {
        bool vis = o->isVisible();
        o->setWindowFlag(Qt::WindowStaysOnTopHint, after == kHwndTopMost);
        if (vis) o->show();
      }
      if (w->parent) o->raise();
      else RaiseWithOwned(w);
    });
  }
  if (flags & kSwpShowWindow) ShowWindow(w, (flags & kSwpNoActivate) ? kSwShowNa : kSwShow);
  if (flags & kSwpHideWindow) ShowWindow(w, kSwHide);
  return true;
}

namespace {
// The active top-level window changes: both hear of it.
void MakeActive(Window* w) {
  Window* old = gActive.exchange(w);
  if (old == w) return;
  if (Alive(old)) Notify(old, kWmActivate, 0, reinterpret_cast<LParam>(w));
  Notify(w, kWmActivate, 1, reinterpret_cast<LParam>(old));
}
}  // namespace

bool ShowWindow(Window* w, int command) {
  if (!Alive(w)) return false;
  bool wasVisible = w->visible;
  bool show = command != kSwHide;
  if (show != wasVisible) Notify(w, kWmShowWindow, show ? 1 : 0, 0);
  if (!Alive(w)) return wasVisible;
  w->visible = show;
  bool topLevel = w->parent == nullptr;
  RunOnGuiThread([&] {
    QWidget* o = w->outer;
    if (!o) return;
    if (topLevel && show) KeepAboveOwner(w);
    switch (command) {
      case kSwHide: o->hide(); break;
      case kSwShowMaximized:
        if (topLevel) {
          w->maximized = true;
          w->minimized = false;
          o->showMaximized();
          // Some platforms maximise asynchronously; take the available
          // screen area now so that the size message carries it.
          QRect a = o->screen() ? o->screen()->availableGeometry() : QRect(0, 0, 800, 600);
          if (o->geometry() != a) o->setGeometry(a);
        } else {
          o->show();
        }
        break;
      case kSwMinimize: case kSwShowMinimized: case kSwShowMinNoActive:
        w->minimized = true;
        o->showMinimized();
        break;
      case kSwRestore: case kSwShowNormal:
        w->maximized = w->minimized = false;
        o->showNormal();
        break;
      default: o->show(); break;
    }
    // A window made for a larger screen, or restored at a remembered size
    // or place, shows whole on this one.
    if (topLevel && show) FitToScreen(w);
    if (topLevel && show && command != kSwShowNa && command != kSwShowNoActivate) {
      RaiseWithOwned(w);
      o->activateWindow();
    }
  });
  if (topLevel && w->maximized && command == kSwShowMaximized) {
    QRect a;
    RunOnGuiThread([&] { a = w->outer ? w->outer->geometry() : QRect(); });
    SetCachedGeometry(w, a.x(), a.y(), a.width(), a.height(), true);
  }
  if (show && !wasVisible) MarkDirty(w, nullptr, true);
  if (topLevel && show && command != kSwShowNa && command != kSwShowNoActivate) MakeActive(w);
  return wasVisible;
}

bool IsWindowVisible(Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(w)) return false;
  for (Window* p = w; p; p = p->parent)
    if (!p->visible) return false;
  return true;
}
bool IsZoomed(Window* w) { return Alive(w) && w->maximized; }
bool IsIconic(Window* w) { return Alive(w) && w->minimized; }

bool EnableWindow(Window* w, bool enable) {
  if (!Alive(w)) return false;
  bool wasDisabled = !w->enabled;
  if (w->enabled == enable) return wasDisabled;
  w->enabled = enable;
  RunOnGuiThread([&] { ShowEnabledState(w); });
  Notify(w, kWmEnable, enable ? 1 : 0, 0);
  return wasDisabled;
}
bool IsWindowEnabled(Window* w) { return Alive(w) && w->enabled; }

namespace detail {
// A disabled control greys itself. A disabled window of a registered class
// or a dialog keeps its look (Qt would grey every child with it) and only
// refuses input (InputRefused), except its menu bar, which greys: the main
// window shows that way that a modal dialog holds the program.
void ShowEnabledState(Window* w) {
  QWidget* o = w->outer;
  if (!o) return;
  if (w->kind != Kind::App && w->kind != Kind::Dialog) {
    o->setEnabled(w->enabled);
    return;
  }
  if (QMenuBar* bar = MenuBarOf(w)) bar->setEnabled(w->enabled);
}

bool InputRefused(Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  for (Window* p = w; p && Alive(p); p = p->parent)
    if (!p->enabled) return true;
  return false;
}

// Records a focus change coming from Qt or from SetFocus and tells both
// windows.
void FocusChanged(Window* to) {
  Window* old = gFocus.exchange(to);
  if (old == to) return;
  if (Alive(old)) Notify(old, kWmKillFocus, reinterpret_cast<WParam>(to), 0);
  if (Alive(to)) Notify(to, kWmSetFocus, reinterpret_cast<WParam>(old), 0);
}
}  // namespace detail

Window* SetFocus(Window* w) {
  Window* old = gFocus;
  if (!Alive(w)) return old;
  RunOnGuiThread([&] {
    if (QWidget* c = ClientWidget(w)) {
      c->setFocusPolicy(c->focusPolicy() == Qt::NoFocus ? Qt::ClickFocus : c->focusPolicy());
      c->setFocus(Qt::OtherFocusReason);
    }
  });
  FocusChanged(w);
  return old;
}
namespace detail {
// After a modal dialog or box: the owner becomes the active window again and
// the keyboard focus returns where it was (or to the owner), so keys and
// accelerators work at once, without a click.
void ReturnActivation(Window* owner, Window* focus) {
  Window* root = Alive(owner) ? GetAncestorRoot(owner) : nullptr;
  if (!root || !IsWindowEnabled(root)) return;
  Window* target = Alive(focus) && GetAncestorRoot(focus) == root ? focus : root;
  RunOnGuiThread([&] {
    if (QWidget* o = root->outer) {
      RaiseWithOwned(root);
      o->activateWindow();
#if QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
      // The desktop activates asynchronously; the keyboard must be back now.
      if (QApplication::activeWindow() != o) QApplication::setActiveWindow(o);
#endif
    }
  });
  Window* old = gActive.exchange(root);
  if (old != root) {
    if (Alive(old)) Notify(old, kWmActivate, 0, reinterpret_cast<LParam>(root));
    Notify(root, kWmActivate, 1, reinterpret_cast<LParam>(old));
  }
  if (Alive(target)) SetFocus(target);
}
}  // namespace detail

Window* GetFocus() { return Alive(gFocus) ? gFocus.load() : nullptr; }
Window* GetActiveWindow() { return Alive(gActive) ? gActive.load() : nullptr; }
Window* GetLastActivePopup(Window* owner) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(owner)) return nullptr;
  auto ownedBy = [owner](Window* w) {
    for (Window* o = w->ownerWindow; o; o = Alive(o) ? o->ownerWindow : nullptr)
      if (o == owner) return true;
    return false;
  };
  auto usable = [&](Window* w) { return w && Alive(w) && !w->parent && w->visible && w->enabled && ownedBy(w); };
  Window* active = gActive.load();
  if (usable(active)) return active;
  // Otherwise the newest: a modal dialog opened over another comes later.
  const std::vector<Window*>& all = LiveWindows();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if (usable(*it)) return *it;
  return owner;
}
bool SetForegroundWindow(Window* w) { return BringWindowToTop(w); }

bool SetHoldsOwner(Window* w, bool hold) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(w) || w->parent || !Alive(w->ownerWindow)) return false;
  w->holdsOwner = hold;
  return true;
}

namespace detail {
Window* HolderOf(Window* w) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  Window* root = Alive(w) ? GetAncestorRoot(w) : nullptr;
  return root && root->holdsOwner && Alive(root->ownerWindow) ? root : nullptr;
}

// The owner of a tool window that holds it takes the press as usual, but
// the tool window comes forward with the keyboard, so that it is never left
// behind (or without the keys) while the owner can do nothing but wait for
// it. While a modal dialog or box disables the owner or the tool window,
// nothing moves: what holds them both is the thing to answer.
void BringHolderForward(Window* pressed) {
  Window* holder = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    Window* root = Alive(pressed) ? GetAncestorRoot(pressed) : nullptr;
    if (!root || !root->enabled) return;
    for (Window* w : LiveWindows())
      if (w->ownerWindow == root && w->holdsOwner && w->visible && w->enabled && !w->parent && !w->destroyed)
        holder = w;
  }
  if (!holder) return;
  BringWindowToTop(holder);
  Window* focus = GetFocus();
  if (!focus || GetAncestorRoot(focus) != holder) SetFocus(holder);
}
}  // namespace detail

bool BringWindowToTop(Window* w) {
  if (!Alive(w)) return false;
  RunOnGuiThread([&] {
    if (QWidget* o = w->outer) {
      if (w->parent) o->raise();
      else RaiseWithOwned(w);
      o->activateWindow();
    }
  });
  if (!w->parent) MakeActive(w);
  return true;
}
// The capture is a Qt mouse grab of the window's client widget, so moves
// outside every window of ours still arrive there.
static void GrabMouseFor(Window* w) {
  RunOnGuiThread([w] {
    if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
    if (!Alive(w)) return;
    if (QWidget* c = ClientWidget(w)) c->grabMouse();
  });
}
Window* SetCapture(Window* w) {
  if (!Alive(w)) return GetCapture();
  Window* old = gCapture.exchange(w);
  GrabMouseFor(w);
  if (old != w && Alive(old)) Notify(old, kWmCaptureChanged, 0, reinterpret_cast<LParam>(w));
  return Alive(old) ? old : nullptr;
}
bool ReleaseCapture() {
  Window* old = gCapture.exchange(nullptr);
  GrabMouseFor(nullptr);
  if (Alive(old)) Notify(old, kWmCaptureChanged, 0, 0);
  return true;
}
bool TrackMouseEvent(TrackMouseEventRecord* track) {
  if (!track) return false;
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(track->window)) return false;
  if (track->flags & kTmeLeave) track->window->trackLeave = (track->flags & kTmeCancel) == 0;
  return true;
}
Window* GetCapture() { return Alive(gCapture) ? gCapture.load() : nullptr; }

static Qt::CursorShape ShapeOf(int cursor) {
  switch (cursor) {
    case kCursorIBeam: return Qt::IBeamCursor;
    case kCursorWait: return Qt::WaitCursor;
    case kCursorCross: return Qt::CrossCursor;
    case kCursorSizeAll: return Qt::SizeAllCursor;
    case kCursorSizeNwse: return Qt::SizeFDiagCursor;
    case kCursorSizeNesw: return Qt::SizeBDiagCursor;
    case kCursorSizeWe: return Qt::SizeHorCursor;
    case kCursorSizeNs: return Qt::SizeVerCursor;
    case kCursorHand: return Qt::PointingHandCursor;
    case kCursorAppStarting: return Qt::BusyCursor;
    case kCursorNo: return Qt::ForbiddenCursor;
    default: return Qt::ArrowCursor;
  }
}
int SetCursorShape(int cursor) {
  static std::atomic<int> current{kCursorArrow};
  int old = current.exchange(cursor);
  RunOnGuiThread([&] {
    if (QWidget* under = QApplication::widgetAt(QCursor::pos())) under->setCursor(ShapeOf(cursor));
  });
  return old;
}
bool GetCursorPos(Point* p) {
  if (!p || !qApp) return false;
  QPoint q = QCursor::pos();
  p->x = q.x();
  p->y = q.y();
  return true;
}
std::int16_t GetKeyState(int vk) {
  if (vk <= 0 || vk >= 256) return 0;
  return gTakenKeyState[vk] ? static_cast<std::int16_t>(0x8000) : 0;
}

// ---- painting ----------------------------------------------------------------
bool InvalidateRect(Window* w, const Rect* r, bool erase) {
  if (!w) return false;
  MarkDirty(w, r, erase);
  return Alive(w);
}
bool ValidateRect(Window* w, const Rect*) {
  std::lock_guard<std::recursive_mutex> lock(TreeMutex());
  if (!Alive(w)) return false;
  w->needsPaint = false;
  w->needsErase = false;
  return true;
}
namespace {
// Sends the window its pending paint message; with `children`, each of its
// descendants too (parents first), as their own paints would come.
void PaintPending(Window* w, bool children) {
  if (!Alive(w)) return;
  if (w->needsPaint) SendMessage(w, kWmPaint, 0, 0);
  if (Alive(w)) w->needsPaint = false;
  if (!children) return;
  std::vector<Window*> kids;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    if (!Alive(w)) return;
    kids = w->children;
  }
  for (Window* c : kids) PaintPending(c, true);
}

// How long a window just shown is waited for until the window system
// exposes it: long enough for a loaded display server, short enough that a
// display that never shows it costs little.
constexpr int kExposeWaitMs = 2000;

// Puts what the window's buffers hold on the screen now, children included,
// and hands it to the display server: a caller that goes on to keep the
// GUI thread busy (a start-up or shut-down behind its please-wait window)
// would otherwise show nothing, or a blank window, until it is done.
void PutOnScreen(Window* w) {
  RunOnGuiThread([w] {
    QWidget* widget = WidgetOf(w);
    if (!widget || !widget->isVisible()) return;
    QWidget* top = widget->window();
    QElapsedTimer waited;
    waited.start();
    while (top->windowHandle() && !top->windowHandle()->isExposed() && waited.elapsed() < kExposeWaitMs)
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    // Painted and flushed at once: the backing store hands the pixels to
    // the display server before repaint returns.
    widget->repaint();
  });
}
}  // namespace

bool UpdateWindow(Window* w) {
  if (!Alive(w)) return false;
  PaintPending(w, false);
  PutOnScreen(w);
  return true;
}
bool RedrawWindow(Window* w, const Rect* r, void*, unsigned flags) {
  if (!Alive(w)) return false;
  std::function<void(Window*)> apply = [&](Window* x) {
    if (flags & kRdwInvalidate) MarkDirty(x, r, (flags & kRdwErase) != 0);
    if (flags & kRdwValidate) ValidateRect(x, nullptr);
    if (flags & kRdwAllChildren) {
      std::vector<Window*> kids;
      {
        std::lock_guard<std::recursive_mutex> lock(TreeMutex());
        kids = x->children;
      }
      for (Window* c : kids) apply(c);
    }
  };
  apply(w);
  if (flags & kRdwUpdateNow) {
    PaintPending(w, (flags & kRdwAllChildren) != 0);
    PutOnScreen(w);
  }
  if (flags & kRdwFrame) RequestRepaint(w);
  return true;
}

Dc* BeginPaint(Window* w, PaintStruct* ps) {
  if (!Alive(w) || !ps) return nullptr;
  bool erase;
  {
    std::lock_guard<std::recursive_mutex> lock(TreeMutex());
    erase = w->needsErase;
    ps->paint = w->needsPaint ? w->dirty : Rect{0, 0, w->clientSize.cx, w->clientSize.cy};
    w->needsPaint = false;
    w->needsErase = false;
  }
  ps->dc = GetDc(w);
  ps->erase = false;
  if (erase && ps->dc) ps->erase = CallProc(w, kWmEraseBkgnd, reinterpret_cast<WParam>(ps->dc), 0) == 0;
  return ps->dc;
}
bool EndPaint(Window* w, const PaintStruct* ps) {
  if (!ps || !ps->dc) return false;
  ReleaseDc(w, ps->dc);
  return true;
}

Font* GetWindowFont(Window* w) { return Alive(w) ? w->font : nullptr; }

// ---- default procedure -------------------------------------------------------
LResult CallWindowProc(WndProc proc, Window* w, unsigned message, WParam wParam, LParam lParam) {
  return proc ? proc(w, message, wParam, lParam) : DefWindowProc(w, message, wParam, lParam);
}

LResult DefWindowProc(Window* w, unsigned message, WParam wParam, LParam lParam) {
  if (!Alive(w)) return 0;
  switch (message) {
    case kWmNcCreate: return 1;
    case kWmClose: DestroyWindow(w); return 0;
    case kWmPaint: {
      PaintStruct ps;
      BeginPaint(w, &ps);
      EndPaint(w, &ps);
      return 0;
    }
    case kWmEraseBkgnd: {
      if (!w->background) return 0;
      Rect r{0, 0, w->clientSize.cx, w->clientSize.cy};
      FillRect(reinterpret_cast<Dc*>(wParam), r, w->background);
      return 1;
    }
    case kWmSetText: {
      const char* t = reinterpret_cast<const char*>(lParam);
      {
        std::lock_guard<std::recursive_mutex> lock(TreeMutex());
        w->text = t ? t : "";
      }
      if (!w->parent) {
        std::string text = w->text;
        RunOnGuiThread([&] {
          if (QWidget* o = w->outer) o->setWindowTitle(Qs(text));
        });
      }
      return 1;
    }
    case kWmGetText: {
      std::lock_guard<std::recursive_mutex> lock(TreeMutex());
      char* buf = reinterpret_cast<char*>(lParam);
      if (!buf || wParam == 0) return 0;
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam) - 1);
      std::memcpy(buf, w->text.data(), n);
      buf[n] = '\0';
      return static_cast<LResult>(n);
    }
    case kWmGetTextLength: {
      std::lock_guard<std::recursive_mutex> lock(TreeMutex());
      return static_cast<LResult>(w->text.size());
    }
    case kWmSetFont:
      w->font = reinterpret_cast<Font*>(wParam);
      return 0;
    case kWmGetFont: return reinterpret_cast<LResult>(w->font);
    case kWmSysCommand:
      switch (wParam & 0xFFF0u) {
        case kScClose: SendMessage(w, kWmClose, 0, 0); return 0;
        case kScMaximize: ShowWindow(w, kSwShowMaximized); return 0;
        case kScMinimize: ShowWindow(w, kSwMinimize); return 0;
        case kScRestore: ShowWindow(w, kSwRestore); return 0;
        case kScKeyMenu:
          EnterMenuKeyboardMode(w);
          GiveQueuedKeysToMenuBar(w);
          return 0;
      }
      return 0;
    case kWmSysKeyDown:
      // Alt+F4 asks the top-level window to close, as the close box does.
      if (wParam == static_cast<WParam>(kVkF4)) {
        Window* top = w;
        while (top->parent) top = top->parent;
        SendMessage(top, kWmSysCommand, kScClose, 0);
      }
      return 0;
    case kWmSysKeyUp:
      // Releasing F10, or Alt pressed alone, opens the menu bar to the keyboard.
      if (wParam == static_cast<WParam>(kVkF10) || (wParam == static_cast<WParam>(kVkMenu) && LoneAltReleased()))
        SendMessage(w, kWmSysCommand, kScKeyMenu, 0);
      return 0;
    case kWmNcLButtonDown:
      w->longs[-1000] = 1;  // tells the menu bar that the click may open a menu
      return 0;
    case kWmSetCursor:
      if (w->cursor) SetCursorShape(w->cursor);
      return 1;
    case kWmMouseActivate: return 1;
    case kWmNcHitTest: return kHtClient;
    case kWmCtlColorDlg: case kWmCtlColorStatic: case kWmCtlColorBtn:
    case kWmCtlColorEdit: case kWmCtlColorListBox: case kWmCtlColorScrollBar:
      return 0;
    case kWmQueryEndSession: return 1;
    default: return 0;
  }
}

// ---- metrics -----------------------------------------------------------------
int GetSystemMetrics(int index) {
  switch (index) {
    case kSmCxVScroll: case kSmCyHScroll: case kSmCyCaption: case kSmCyMenu:
      break;
    case kSmCxBorder: case kSmCyBorder: return 1;
    case kSmCxFixedFrame: case kSmCyFixedFrame: return 3;
    case kSmCxFrame: case kSmCyFrame: return 4;
    default: return ScreenMetric(index);  // screens, monitors, work areas
  }
  int result = 0;
  RunOnGuiThread([&] {
    QStyle* st = QApplication::style();
    switch (index) {
      case kSmCxVScroll: case kSmCyHScroll: result = st->pixelMetric(QStyle::PM_ScrollBarExtent); break;
      case kSmCyCaption: result = st->pixelMetric(QStyle::PM_TitleBarHeight); break;
      case kSmCyMenu: result = MenuBarHeightMetric(); break;
    }
  });
  return result;
}

long GetDialogBaseUnits() {
  const Size units = DialogBaseUnitsOf(DefaultDialogFont());
  return static_cast<long>(MakeLParam(static_cast<unsigned>(units.cx), static_cast<unsigned>(units.cy)));
}

}  // namespace plat
