// Internal state of the windowing layer: windows, thread queues and the
// hooks through which controls, dialogs and menus plug into the core.
#pragma once

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/window.h"
#include "qt_bridge.h"

class QMenuBar;

namespace plat {
namespace detail {

using Clock = std::chrono::steady_clock;

struct SentItem {
  std::function<LResult()> call;
  LResult result = 0;
  bool done = false;
  bool waited = true;  // false for notify sends: nobody reads the result
  // Shared so that a waiter that gave up (time-out) and whose thread then
  // ended still has a queue for the late reply to land in.
  std::shared_ptr<struct ThreadQueue> replyTo;
};

struct TimerRec {
  Window* window = nullptr;
  std::uintptr_t id = 0;
  unsigned elapseMs = 0;
  TimerProc proc = nullptr;
  Clock::time_point due;
};

// A posted message and its place in the order of posts to its queue. An
// input message also carries the modifier keys and mouse buttons held as it
// arrived, which become the key state when it is taken.
struct PostedMsg {
  Msg msg;
  std::uint64_t seq = 0;
  int heldKeys = -1;  // -1: not input
};

// One per thread that uses the windowing layer.
struct ThreadQueue {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<PostedMsg> posted;
  std::uint64_t postSeq = 0;  // seq of the newest post
  std::deque<std::shared_ptr<SentItem>> sent;
  std::vector<TimerRec> timers;
  std::uint64_t generation = 0;  // bumped on every arrival
  bool quit = false;
  int quitCode = 0;
  bool alive = true;
  bool gui = false;
  std::uint64_t threadId = 0;
};

ThreadQueue& CurrentQueue();
std::shared_ptr<ThreadQueue> CurrentQueueShared();
ThreadQueue& GuiQueue();
std::shared_ptr<ThreadQueue> GuiQueueShared();
// Wakes the queue's thread (condition variable, or Qt's event dispatcher).
void Wake(ThreadQueue& q);
// Serves messages sent to the caller's thread; returns whether any ran.
bool ServeSent(ThreadQueue& q);
// Takes the first key press or release (plain or system) posted to the
// caller's thread for `top` or a window inside it, leaving every other
// message in place; false when there is none.
bool TakeQueuedKey(Window* top, Msg* msg);
// Waits on the caller's thread until done() or the deadline, serving sent
// messages and (on the GUI thread) Qt events meanwhile.
bool WaitUntil(const std::function<bool()>& done, Clock::time_point deadline);
// While one lives, the GUI thread is inside a widget's paint: its waits
// serve sent messages only, since Qt events would paint again inside the
// paint (a window of another thread asked for its controls' colours).
class PaintWaitScope {
 public:
  PaintWaitScope();
  ~PaintWaitScope();
  PaintWaitScope(const PaintWaitScope&) = delete;
  PaintWaitScope& operator=(const PaintWaitScope&) = delete;
};
Clock::time_point Forever();
// Runs call on the target queue's thread and returns its result; completed
// tells whether it ran before the deadline.
LResult SendVia(const std::shared_ptr<ThreadQueue>& target, std::function<LResult()> call,
                Clock::time_point deadline, bool* completed);

// Kind of built-in behaviour a window has.
enum class Kind { App, Dialog, Button, Static, Edit, ListBox, ComboBox, ScrollBar,
                  UpDown, Trackbar, Tab, ListView };

struct ControlData;  // controls.cpp
struct DialogData;   // dialogs.cpp

}  // namespace detail

struct Window {
  std::string className;
  detail::Kind kind = detail::Kind::App;
  WndProc proc = nullptr;
  std::shared_ptr<detail::ThreadQueue> owner;
  Window* parent = nullptr;   // child windows
  Window* ownerWindow = nullptr;  // top-level windows
  std::vector<Window*> children;
  std::uint32_t style = 0, exStyle = 0;
  std::string text;
  std::intptr_t id = 0;
  Instance instance = nullptr;
  std::map<int, std::intptr_t> longs;
  std::map<std::string, void*> props;
  bool destroyed = false;
  bool visible = false;
  bool enabled = true;
  bool maximized = false, minimized = false;
  bool trackLeave = false;  // one mouse-leave message is wanted
  bool holdsOwner = false;  // SetHoldsOwner
  // Cached geometry: window rectangle and client origin in screen
  // coordinates, client size.
  Rect windowRect;
  Point clientOrigin;
  Size clientSize;
  Point posInParent;  // child: position in parent client; top-level: screen
  int menuBarHeight = 0;
  Size barSpace;  // room the window's own scroll bars take from the client area
  // Painting: back buffer of the client area, guarded by bufMu.
  std::mutex bufMu;
  QImage buffer;
  bool needsPaint = false, needsErase = false;
  Rect dirty;
  Brush* background = nullptr;
  unsigned classStyle = 0;
  int cursor = 0;
  Font* font = nullptr;
  Menu* menu = nullptr;
  // Qt side (GUI thread only).
  QPointer<QWidget> outer;
  QPointer<QWidget> client;
  detail::ControlData* control = nullptr;
  std::shared_ptr<detail::DialogData> dialog;  // shared: a modal loop keeps it while it runs
};

namespace detail {

std::recursive_mutex& TreeMutex();  // windows, tree, texts, rectangles, menus
// Records and the live index (window_store.cpp). A record is released only
// once its widget is gone, so no Qt event can reach a freed record.
Window* NewWindowRecord();  // null when no address space is left
void FreeWindowRecord(Window* w);
void IndexWindow(Window* w);
void UnindexWindow(Window* w);
bool Alive(Window* w);
std::vector<Window*>& LiveWindows();  // creation order; guarded by TreeMutex
// True on the GUI thread while Qt delivers a mouse press (its focus change
// included), when a wait must leave the input that follows queued.
bool PressBeingDelivered();
bool OnOwnThread(Window* w);
// Deletes the widgets of destroyed windows (and so releases their records)
// when nothing above the caller is a procedure or a Qt handler; the waits
// of the GUI thread call it. Qt alone never deletes them in loops that only
// process events.
void DeleteDestroyedWidgets();
// Hides a widget the layer no longer needs (a menu replaced by a rebuilt
// one) and deletes it where DeleteDestroyedWidgets deletes the widgets of
// destroyed windows; its Qt children go with it.
void DoomWidget(QWidget* widget);
// Direct call of the window's procedure (current thread).
LResult CallProc(Window* w, unsigned message, WParam wParam, LParam lParam);
// Synchronous notification from the GUI thread to a window that may live
// on another thread.
LResult Notify(Window* w, unsigned message, WParam wParam, LParam lParam);
void RecomputeRects(Window* w);
void SetCachedGeometry(Window* w, int x, int y, int cx, int cy, bool sendMessages);
void ResizeBuffer(Window* w);
void RequestRepaint(Window* w);  // shows the back buffer again (any thread)
void MarkDirty(Window* w, const Rect* r, bool erase);
void PostInput(Window* w, unsigned message, WParam wParam, LParam lParam);
// Before a widget that handles its input at once (a control, a menu bar)
// takes a press or a key, dispatches the GUI thread's posted messages up to
// the newest input message queued for windows of registered classes, so
// the program reads the user's input in the order it was given (queue.cpp).
void ServeQueuedInput();
// While one lives on the GUI thread, a press or key that a widget takes at
// once does not first serve the input queued before it: the key is itself
// queued input taken in its turn (keys typed ahead of the menu bar).
class QueuedInputTurn {
 public:
  QueuedInputTurn();
  ~QueuedInputTurn();
  QueuedInputTurn(const QueuedInputTurn&) = delete;
  QueuedInputTurn& operator=(const QueuedInputTurn&) = delete;
};
// The accelerators the innermost message loop running on this thread
// translates (none for modal loops): queued input served ahead of the loop
// goes through the same translation. Pushed and popped by the loops.
void PushLoopAccelerators(AccelTable* accel, Window* window);
void PopLoopAccelerators();
void SetKeyDown(int vk, bool down);
// A message taken from its queue: when it is input, GetKeyState answers,
// from now on, as the keys stood when it arrived, whatever has arrived
// since (a Ctrl released while the program was busy must not undo the Ctrl
// of a key the loop translates only now).
void Taken(const PostedMsg& posted);
// Posts an input message with the keys held as it arrived.
bool PostInputMessage(Window* w, unsigned message, WParam wParam, LParam lParam, int heldKeys);
// Widget for a window's client children (GUI thread).
QWidget* ClientWidget(Window* w);
void RegisterWidget(QWidget* widget, Window* w);
// The scroll code (kSbLineDown, ...) of a slider action of the toolkit; -1
// for actions that send none. Scroll-bar controls and window bars share it.
int ScrollCodeOf(int sliderAction);
// Built-in controls: create the widget and install the procedure.
WndProc BuiltinProc(Kind kind);
Kind KindOfClass(const std::string& name);
QWidget* CreateControlWidget(Window* w, QWidget* parentWidget);
// The height a control's window takes when given height: a drop-down combo
// box is as tall as its closed box, height being its dropped list's
// (listbox.cpp); every other window takes height.
int ControlWindowHeight(Window* w, int height);
void DestroyControlData(Window* w);
void DestroyDialogData(Window* w);  // dialogs.cpp
// Drops the window's posted messages and timers from its queue (queue.cpp).
void ForgetWindowInQueue(Window* w);
// Menus (menus.cpp): build the menu bar of a top-level window.
void InstallMenuBar(Window* w);
void FreeMenuBar(Window* w);
// Dialog keys: handle Escape/Return for dialogs (dialogs.cpp). Returns true
// when consumed.
bool DialogKey(Window* control, int vk);
// Input to a built-in control whose procedure was replaced: the event
// becomes a message for the procedure first. Returns true when the
// procedure kept it (did not pass it on to the built-in procedure).
bool SubclassedControlInput(Window* w, QWidget* widget, class QEvent* e);
// Called by the built-in control procedure for input messages it is passed:
// the widget then handles the event itself.
void BuiltinInputWanted();
// The font of dialog templates that name none (dialogs.cpp): also the font
// of controls made outside templates, so they draw with the font their
// texts are measured with.
Font* DefaultDialogFont();
// Character height in pixels of a template's font of that many points, and
// the dialog base units of a font (dialogs.cpp).
int DialogFontPixels(int points);
Size DialogBaseUnitsOf(Font* font);
// Font to Qt.
class QFontHolder;
void ApplyFont(Window* w, Font* font);
// Scripts to run when a modal dialog is initialised (testdriver.cpp).
std::function<void(Window*)> TakeDialogScript(const std::string& templateName, const std::string& caption);
std::string Utf8(const QString& s);
void FocusChanged(Window* to);
// Shows a window's enabled state on its widgets (GUI thread), and tells
// whether input to a window is refused (it or a parent is disabled).
void ShowEnabledState(Window* w);
bool InputRefused(Window* w);
QMenuBar* MenuBarOf(Window* w);  // menus.cpp
// Gives activation and focus back to a modal's owner once it has closed.
void ReturnActivation(Window* owner, Window* focus);
// Windows that hold their owner (SetHoldsOwner): a press on a widget of
// window `pressed` brings forward the window holding its top-level window,
// if any; and the window holding its owner that `w` is in or is, null when
// none (GUI thread).
void BringHolderForward(Window* pressed);
Window* HolderOf(Window* w);
// A shown top-level window (neither maximised nor minimised) fits the
// available area of the screen it stands on: moved onto it, and shrunk
// where it is larger, its procedure hearing of the size; a dialog larger
// than the screen keeps its size with its top-left corner on it (GUI
// thread).
void FitToScreen(Window* w);
QString Qs(const std::string& s);

}  // namespace detail
}  // namespace plat
