// Test driver of the windowing layer: lets a test find windows and
// controls, act on them as a user would (through the widgets, so that the
// same notifications arrive as on a desktop) and answer message boxes and
// common dialogs by script.
//
// Every wait here has a deadline and reports failure instead of hanging.
// Functions may be called from any thread; the widget work runs on the GUI
// thread, and the caller keeps serving messages sent to its own thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/window.h"

namespace plat {

// What code asked the user: a message box ("messagebox") or a common
// dialog ("open", "save", "color", "font", "folder", "print", ...), or a
// document handed to the desktop ("opendocument": the path in text, the
// answer's result is the start result).
struct ScriptedRequest {
  std::string kind;
  std::string caption;
  std::string text;
  unsigned flags = 0;
  Window* owner = nullptr;
  std::map<std::string, std::string> fields;  // details of the kind (filter, folder, ...)
};

// The answer a script gives. result is what the box or dialog returns
// (for message boxes 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6 Yes, 7 No).
struct ScriptedAnswer {
  int result = 0;
  std::vector<std::string> strings;           // chosen paths, texts
  std::map<std::string, std::string> fields;  // chosen values of the kind
  bool timedOut = false;  // no script answered before the deadline
  bool withdrawn = false;  // the asker took the request back before an answer came
};

namespace detail {
// Called by every message box and common dialog before it shows anything.
// While the responder is on, records the request, waits (up to the
// deadline) for the next answer registered for the kind and returns true
// with it; when none comes, reports a failure and returns true with
// timedOut set and result 0. A request `withdrawn` says is taken back
// returns at once with withdrawn set, leaving the queued answers. Returns
// false when the responder is off, and the caller then shows its real
// dialog.
bool TakeScriptedAnswer(const std::string& kind, ScriptedRequest& request, ScriptedAnswer* answer,
                        const std::function<bool()>& withdrawn = nullptr);
bool ResponderActive();
// Deadline for modal loops while the responder is on, in milliseconds
// (0: no deadline). A modal dialog still open at its deadline reports a
// failure and ends as cancelled.
int ResponderDeadlineMs();
void ReportFailure(const std::string& what);
}  // namespace detail

namespace test {

// ---- scripted responder ----------------------------------------------------
// From now on boxes and common dialogs never show; failures (unanswered
// requests, modal dialogs left open past the deadline, waits that time out)
// go to onFailure, typically a lambda around ADD_FAILURE.
void EnableResponder(int deadlineMs, std::function<void(const std::string&)> onFailure);
void DisableResponder();  // also forgets answers, scripts and records
// Queues an answer for the next request of a kind (answers are taken in order).
void Answer(const std::string& kind, ScriptedAnswer answer);
void Answer(const std::string& kind, int result);
// Real Qt dialogs instead of scripted answers: message boxes, pop-up menus
// and common dialogs show and run their own modal loops, on a platform with
// no display too, and each is closed (as by Escape) closeAfterMs after it
// opened. 0 returns to the scripted answers.
void ShowRealDialogs(int closeAfterMs);
// Every request seen since the responder was enabled, oldest first.
std::vector<ScriptedRequest> Requests();
// Runs script(dialog) from inside the modal loop of the next modal dialog
// whose template name or caption is key ("*": whichever dialog comes
// next), after its init-dialog message. Scripts are tried in the order
// they were given.
// The script drives it with the functions below (and ends it, usually by
// pressing a button); a dialog it leaves open ends at the deadline.
void OnDialog(const std::string& key, std::function<void(Window* dialog)> script);

// ---- finding ---------------------------------------------------------------
// Top-level window by class and/or title (null matches any).
Window* FindWindow(const char* className, const char* title);
// The same, pumping the caller's messages until it appears or ms pass.
Window* WaitForWindow(const char* className, const char* title, int ms);
Window* Control(Window* parent, int id);  // a child by control id
struct TopLevel {
  Window* window = nullptr;
  std::string caption;
};
// Visible top-level windows (dialogs, message boxes' owners' windows, the
// program's frames) in creation order.
std::vector<TopLevel> TopLevelWindows();

// ---- waiting -----------------------------------------------------------------
// Dispatches the caller's messages (translating keys) until the queue is
// idle; then returns.
void Pump();
// Dispatches the caller's messages until done() is true (true) or ms pass
// (false, and a failure is reported). A wait ends as soon as done() holds,
// so its deadline only decides when a wait for something that never comes
// is reported: it is at least kMinimumWaitMs, so that a test on a loaded
// machine fails only when the event is missing, not when it is slow.
inline constexpr int kMinimumWaitMs = 60000;
bool WaitFor(const std::function<bool()>& done, int ms, const char* what = "condition");

// ---- reading -----------------------------------------------------------------
std::string Text(Window* window);
bool IsChecked(Window* button);
int Selection(Window* listOrComboOrTab);  // -1 when none (list views: the first selected row)
std::vector<std::string> Items(Window* listOrCombo);
bool IsEnabled(Window* window);
bool IsVisible(Window* window);
// Widgets in existence (every window's, Qt's own included): with
// LiveWindowCount, what a leak check of the windowing layer compares.
std::size_t WidgetCount();
// Pixels of the window as shown (frame, menu bar and children included),
// 0x00RRGGBB, rows top-down.
std::vector<std::uint32_t> Grab(Window* window, int* width, int* height);
std::uint32_t PixelAt(Window* window, int x, int y);  // client coordinates

// ---- acting (as the user) ----------------------------------------------------
// Push, check, radio and owner-drawn buttons. Like typing, refused (nothing
// happens) when the control or a window it is in is disabled.
void Click(Window* button);
// Replaces an edit's (or editable combo's) text as typing would.
void Type(Window* edit, const std::string& text);
void Select(Window* listOrComboOrTab, int index);  // list views: a click on the row
void Focus(Window* window);
// Scroll bars and trackbars: a user action with its scroll code (0 line
// up .. 7 bottom); position is used by the thumb codes (4, 5).
void Scroll(Window* barOrTrackbar, int code, int position = 0);
void UpDown(Window* upDown, bool upArrow);
// Key press and release with modifiers (1 Shift, 2 Ctrl, 4 Alt); vk is a
// virtual-key code ('A'..'Z', '0'..'9', 0x1B Escape, 0x0D Return, ...).
// A null window sends the key where a keyboard would: to the widget with
// the keyboard focus (nowhere when nothing has it).
void Key(Window* window, int vk, unsigned modifiers = 0);
// Alt and the underlined letter of a button's caption, as the keyboard
// gives it: the shortcut event that Qt's shortcut map sends the control
// (test::Key's events go to a widget and never reach that map).
void Mnemonic(Window* button);
// Mouse event at client coordinates: message is the button or move message
// (512 move, 513/514 left down/up, 516/517 right down/up, 515 double click).
// The event goes where a desktop would send it: to the window holding the
// mouse capture, else (while a button is held) to where the press went,
// else to what is under the point, which may lie outside the window. The
// widget the pointer leaves gets its leave event.
void Mouse(Window* window, unsigned message, int x, int y, unsigned modifiers = 0);
// A left click at a client point of the top-level window with that
// caption; false when there is no such window.
bool ClickAt(const char* caption, int x, int y);
// Left button down at (x1, y1), moves in steps, up at (x2, y2); client
// coordinates of window, the end may lie outside it.
void Drag(Window* window, int x1, int y1, int x2, int y2, int steps = 4);
// Wheel turn at a client point (120 per notch, positive away from the user).
void Wheel(Window* window, int x, int y, int delta, unsigned modifiers = 0);
// Chooses a menu-bar item by positions (e.g. {0, 2}: third item of the
// first pop-up), as a click would.
void ChooseMenu(Window* window, const std::vector<int>& positions);
// Clicks the menu bar's pop-up at a position (non-client click), opening
// nothing.
void ClickMenuBar(Window* window, int position);

}  // namespace test
}  // namespace plat
