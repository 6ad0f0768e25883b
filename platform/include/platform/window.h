// Windowing core of the platform layer: window classes, windows, message
// queues, timers and painting.
//
// The program is written as window procedures that compare raw message
// numbers (platform/messages.h) and unpack their parameters by words; this
// header is the small set of verbs they need. Windows are handles (Window*),
// procedures take (window, message, wParam, lParam), and every thread that
// creates a window gets a message queue. Widgets live on the GUI thread (the
// one that called InitWindowing); a window of a registered class created
// by another thread belongs to that thread (its procedure runs there),
// while built-in controls always belong to the GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdi.h"
#include "platform/messages.h"

namespace plat {

using WParam = std::uintptr_t;
using LParam = std::intptr_t;
using LResult = std::intptr_t;
using WndProc = LResult (*)(Window* window, unsigned message, WParam wParam, LParam lParam);
using TimerProc = void (*)(Window* window, unsigned message, std::uintptr_t id, std::uint32_t time);

struct Menu;         // platform/menus.h
struct AccelTable;   // platform/menus.h
using Instance = void*;  // module handle: accepted everywhere, resources are process-wide

// ---- words and packing -----------------------------------------------------
constexpr unsigned LoWord(std::uintptr_t v) { return static_cast<unsigned>(v & 0xFFFFu); }
constexpr unsigned HiWord(std::uintptr_t v) { return static_cast<unsigned>((v >> 16) & 0xFFFFu); }
constexpr WParam MakeWParam(unsigned lo, unsigned hi) { return (lo & 0xFFFFu) | ((hi & 0xFFFFu) << 16); }
constexpr LParam MakeLParam(unsigned lo, unsigned hi) {
  return static_cast<LParam>(static_cast<std::uint32_t>((lo & 0xFFFFu) | ((hi & 0xFFFFu) << 16)));
}
// Mouse positions travel as unsigned 16-bit x and y: a captured position
// left of or above the client area arrives as a large value (65535 for -1).
constexpr LParam PackPoint(int x, int y) { return MakeLParam(static_cast<unsigned>(x), static_cast<unsigned>(y)); }
// The signed reading of a packed coordinate.
constexpr int SignedX(LParam l) { return static_cast<std::int16_t>(LoWord(static_cast<std::uintptr_t>(l))); }
constexpr int SignedY(LParam l) { return static_cast<std::int16_t>(HiWord(static_cast<std::uintptr_t>(l))); }

// ---- start-up ----------------------------------------------------------------
// Creates the Qt application on the calling thread, which becomes the GUI
// thread. Idempotent; must precede every other call of this layer.
void InitWindowing(int argc = 0, char** argv = nullptr);
Instance GetModuleInstance();

// ---- classes -----------------------------------------------------------------
struct WindowClass {
  std::string name;
  WndProc proc = nullptr;
  unsigned style = 0;          // class styles (kCsHRedraw, ...)
  std::string menuName;        // menu template loaded for top-level windows
  std::string iconName;
  int cursor = kCursorArrow;   // standard cursor (kCursorArrow, ...)
  Brush* background = nullptr; // erase brush, or null for no erasing
  int extraWindowBytes = 0;
};
bool RegisterClass(const WindowClass& cls);  // false when the name is taken
bool UnregisterClass(const std::string& name);
bool GetClassInfo(const std::string& name, WindowClass* out);

// ---- windows -----------------------------------------------------------------
constexpr int kUseDefault = static_cast<int>(0x80000000u);

// Creation record passed with kWmCreate (lParam points to it).
struct CreateStruct {
  void* param = nullptr;
  Instance instance = nullptr;
  Menu* menu = nullptr;
  Window* parent = nullptr;
  int cy = 0, cx = 0, y = 0, x = 0;
  std::uint32_t style = 0;
  const char* name = nullptr;
  const char* className = nullptr;
  std::uint32_t exStyle = 0;
};

// menuOrId: the menu of a top-level window, or the control id of a child.
Window* CreateWindowEx(std::uint32_t exStyle, const std::string& className,
                       const std::string& title, std::uint32_t style, int x, int y,
                       int width, int height, Window* parent,
                       std::intptr_t menuOrId, Instance instance, void* param);
bool DestroyWindow(Window* window);
bool IsWindow(Window* window);
// Session end: from now on SIGTERM, SIGHUP and SIGINT send the top-level
// window the query-end-session message, then the end-session message
// (wParam 1), and end the message loop of its thread (quit code 0). Losing
// the display sends the window the end-session message (wParam 1) alone, on
// the GUI thread wherever it is, and the process then ends (exit code 1)
// without returning to the loop: the window procedure must end everything
// that must not be left running (motion, threads) before it returns. Null
// restores the signals' default action. False for a child window or when
// the signals cannot be taken.
bool EnableSessionEndMessages(Window* topLevel);
// Windows created and not yet destroyed (every thread, controls included).
std::size_t LiveWindowCount();

Window* GetParent(Window* window);   // parent of a child, owner of a top-level
Window* GetWindowOwner(Window* window);
Window* GetAncestorRoot(Window* window);  // top-level window of a child
bool IsChild(Window* parent, Window* window);
Window* GetDlgItem(Window* parent, int id);
int GetDlgCtrlId(Window* window);
Window* FindWindow(const char* className, const char* title);  // top-level only
Window* FindChildWindow(Window* parent, const char* className, const char* title);
std::string GetClassName(Window* window);

// Window long values.
inline constexpr int kGwlWndProc = -4;
inline constexpr int kGwlInstance = -6;
inline constexpr int kGwlId = -12;
inline constexpr int kGwlStyle = -16;
inline constexpr int kGwlExStyle = -20;
inline constexpr int kGwlUserData = -21;
inline constexpr int kDwlMsgResult = 0;
inline constexpr int kDwlDlgProc = 8;
inline constexpr int kDwlUser = 16;
std::intptr_t GetWindowLongPtr(Window* window, int index);
std::intptr_t SetWindowLongPtr(Window* window, int index, std::intptr_t value);
bool SetProp(Window* window, const std::string& name, void* value);
void* GetProp(Window* window, const std::string& name);
void* RemoveProp(Window* window, const std::string& name);

bool SetWindowText(Window* window, const std::string& text);
std::string GetWindowText(Window* window);
int GetWindowTextLength(Window* window);

// Rectangles: window rectangles in screen coordinates, client rectangles
// from (0, 0).
bool GetWindowRect(Window* window, Rect* rect);
bool GetClientRect(Window* window, Rect* rect);
bool ClientToScreen(Window* window, Point* point);
bool ScreenToClient(Window* window, Point* point);
// Maps points from one window's client coordinates to another's (null:
// the screen).
int MapWindowPoints(Window* from, Window* to, Point* points, int count);
// x, y: parent client coordinates for a child, screen for a top-level.
bool MoveWindow(Window* window, int x, int y, int width, int height, bool repaint);
inline constexpr unsigned kSwpNoSize = 0x1;
inline constexpr unsigned kSwpNoMove = 0x2;
inline constexpr unsigned kSwpNoZOrder = 0x4;
inline constexpr unsigned kSwpNoRedraw = 0x8;
inline constexpr unsigned kSwpNoActivate = 0x10;
inline constexpr unsigned kSwpFrameChanged = 0x20;
inline constexpr unsigned kSwpShowWindow = 0x40;
inline constexpr unsigned kSwpHideWindow = 0x80;
inline Window* const kHwndTop = nullptr;
Window* const kHwndTopMost = reinterpret_cast<Window*>(static_cast<std::intptr_t>(-1));
Window* const kHwndNoTopMost = reinterpret_cast<Window*>(static_cast<std::intptr_t>(-2));
bool SetWindowPos(Window* window, Window* insertAfter, int x, int y, int cx, int cy, unsigned flags);

bool ShowWindow(Window* window, int command);  // kSwHide, kSwShow, kSwShowMaximized, ...
bool IsWindowVisible(Window* window);
bool IsZoomed(Window* window);
bool IsIconic(Window* window);
bool EnableWindow(Window* window, bool enable);  // returns whether it was disabled
bool IsWindowEnabled(Window* window);
Window* SetFocus(Window* window);
Window* GetFocus();
Window* GetActiveWindow();
// The enabled, visible top-level window that `owner` (directly or through
// others) owns and that was active last, such as a modal dialog over it;
// `owner` itself when it owns none.
Window* GetLastActivePopup(Window* owner);
bool SetForegroundWindow(Window* window);
bool BringWindowToTop(Window* window);
// The capturing window gets every mouse message, also with the pointer
// outside it (positions in its client coordinates, negative ones packed as
// unsigned 16-bit), until ReleaseCapture or another SetCapture.
Window* SetCapture(Window* window);
bool ReleaseCapture();
Window* GetCapture();
// Mouse-leave tracking: with kTmeLeave the window gets one kWmMouseLeave
// when the pointer next leaves its client area; kTmeCancel with kTmeLeave
// stops waiting for it.
inline constexpr unsigned kTmeLeave = 0x2;
inline constexpr unsigned kTmeCancel = 0x80000000u;
struct TrackMouseEventRecord {
  unsigned flags = 0;
  Window* window = nullptr;
  unsigned hoverTimeMs = 0;
};
bool TrackMouseEvent(TrackMouseEventRecord* track);
int SetCursorShape(int cursor);  // standard cursor for the window under the mouse; returns the old one
// Display count of the mouse cursor: show adds one, hide takes one away;
// returns the new count. The cursor is hidden while the count is below 0.
int ShowCursor(bool show);
bool GetCursorPos(Point* point);
// Key state: high bit set while down (kVk... codes; kVkShift, kVkControl,
// kVkMenu for the modifiers, kVkLButton for the mouse buttons).
std::int16_t GetKeyState(int vk);

// ---- messages ----------------------------------------------------------------
struct Msg {
  Window* window = nullptr;
  unsigned message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  std::uint32_t time = 0;
  Point pt;
};
inline constexpr unsigned kPmNoRemove = 0;
inline constexpr unsigned kPmRemove = 1;

// Posts to the queue of the window's thread (null window: the caller's
// thread, as a thread message).
bool PostMessage(Window* window, unsigned message, WParam wParam, LParam lParam);
bool PostThreadMessage(std::uint64_t threadId, unsigned message, WParam wParam, LParam lParam);
std::uint64_t GetCurrentThreadId();
std::uint64_t GetWindowThreadId(Window* window);
// Calls the window's procedure on its thread and returns its result; the
// caller waits, serving messages sent to its own thread meanwhile.
LResult SendMessage(Window* window, unsigned message, WParam wParam, LParam lParam);
// The same with a deadline: false (and *result untouched) when it passes.
bool SendMessageTimeout(Window* window, unsigned message, WParam wParam, LParam lParam,
                        int timeoutMs, LResult* result);
// Sends without waiting for the result.
bool SendNotifyMessage(Window* window, unsigned message, WParam wParam, LParam lParam);
// Returns 0 for the quit message, else 1. window filters by window (and its
// children); min..max by message number (0, 0: all).
int GetMessage(Msg* msg, Window* window, unsigned min, unsigned max);
// Serves sent messages, then looks for a message as GetMessage does. On the
// GUI thread kPmRemove also lets the desktop's input through (a modal loop's
// pass); kPmNoRemove leaves clicks and keys queued for a later pass.
bool PeekMessage(Msg* msg, Window* window, unsigned min, unsigned max, unsigned flags);
// Blocks until a message is available for the caller's thread (or ms pass;
// -1 for ever). Serves sent messages meanwhile.
bool WaitMessage(int ms = -1);
bool TranslateMessage(const Msg* msg);  // key downs give character messages
LResult DispatchMessage(const Msg* msg);
void PostQuitMessage(int code);
LResult CallWindowProc(WndProc proc, Window* window, unsigned message, WParam wParam, LParam lParam);
LResult DefWindowProc(Window* window, unsigned message, WParam wParam, LParam lParam);
std::uint32_t GetMessageTime();
std::uint32_t GetTickCountMs();

// Runs the standard loop of a main window: get, accelerators (if any) for
// accelWindow, translate, dispatch; returns the quit code.
int RunMessageLoop(AccelTable* accel = nullptr, Window* accelWindow = nullptr);

// ---- timers ------------------------------------------------------------------
// Timers fire on the window's thread (or the caller's when window is null)
// as kWmTimer messages, or as calls of proc when given. Returns the id (a
// fresh one for window-less timers), 0 on failure.
std::uintptr_t SetTimer(Window* window, std::uintptr_t id, unsigned elapseMs, TimerProc proc);
bool KillTimer(Window* window, std::uintptr_t id);

// ---- painting ----------------------------------------------------------------
struct PaintStruct {
  Dc* dc = nullptr;
  bool erase = false;
  Rect paint;
};
bool InvalidateRect(Window* window, const Rect* rect, bool erase);
bool ValidateRect(Window* window, const Rect* rect);
bool UpdateWindow(Window* window);  // sends a pending paint message now
inline constexpr unsigned kRdwInvalidate = 0x1;
inline constexpr unsigned kRdwInternalPaint = 0x2;
inline constexpr unsigned kRdwErase = 0x4;
inline constexpr unsigned kRdwValidate = 0x8;
inline constexpr unsigned kRdwNoInternalPaint = 0x10;
inline constexpr unsigned kRdwNoErase = 0x20;
inline constexpr unsigned kRdwNoChildren = 0x40;
inline constexpr unsigned kRdwAllChildren = 0x80;
inline constexpr unsigned kRdwUpdateNow = 0x100;
inline constexpr unsigned kRdwEraseNow = 0x200;
inline constexpr unsigned kRdwFrame = 0x400;
inline constexpr unsigned kRdwNoFrame = 0x800;
bool RedrawWindow(Window* window, const Rect* rect, void* region, unsigned flags);
Dc* BeginPaint(Window* window, PaintStruct* ps);
bool EndPaint(Window* window, const PaintStruct* ps);

// Font of a window (kWmSetFont / kWmGetFont for controls).
Font* GetWindowFont(Window* window);

// ---- metrics -----------------------------------------------------------------
inline constexpr int kSmCxScreen = 0;
inline constexpr int kSmCyScreen = 1;
inline constexpr int kSmCxVScroll = 2;
inline constexpr int kSmCyHScroll = 3;
inline constexpr int kSmCyCaption = 4;
inline constexpr int kSmCxBorder = 5;
inline constexpr int kSmCyBorder = 6;
inline constexpr int kSmCxFixedFrame = 7;
inline constexpr int kSmCyFixedFrame = 8;
inline constexpr int kSmCyMenu = 15;
inline constexpr int kSmCxFullScreen = 16;
inline constexpr int kSmCyFullScreen = 17;
inline constexpr int kSmCxFrame = 32;
inline constexpr int kSmCyFrame = 33;
int GetSystemMetrics(int index);
// Dialog base units: LoWord horizontal, HiWord vertical (of the default dialog font).
long GetDialogBaseUnits();

}  // namespace plat
