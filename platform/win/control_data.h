// What the built-in controls share: the per-control state, the command a
// control sends its parent, and one creator and message handler per control
// kind. controls.cpp turns a class name into a kind, creates the widget
// through the kind's creator and routes the messages no kind handles alone;
// each kind lives in its own file:
//   button.cpp      push, default, check, radio, group and owner-drawn buttons
//   static_text.cpp static texts and frames
//   edit.cpp        single- and multi-line edits
//   listbox.cpp     list boxes and combo boxes (one message set)
//   scrollbar.cpp   scroll bar controls and track bars
//   updown.cpp      up-down controls
//   tabctl.cpp      tab controls
//   listview.cpp    report list views
#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <string>
#include <vector>

#include "internal.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace plat::detail {

struct ControlData {
  QWidget* widget = nullptr;
  std::vector<std::uintptr_t> itemData;   // list and combo boxes
  int suppress = 0;                       // >0 while the program changes the widget
  unsigned check = 0;                     // buttons
  bool pressed = false;                   // owner-drawn buttons
  int min = 0, max = 100, pos = 0;        // scroll bars, trackbars
  unsigned page = 0;
  int lower = 100, upper = 0;             // up-down range (reversed by default)
  Window* buddy = nullptr;
};

inline unsigned ButtonType(Window* w) { return w->style & kBsTypeMask; }

// Sends the control's notification code to its parent as a command.
inline void Command(Window* w, unsigned code) {
  if (Window* p = w->parent) Notify(p, kWmCommand, MakeWParam(static_cast<unsigned>(w->id), code), reinterpret_cast<LParam>(w));
}

// Marks changes the program makes to a widget, so that the widget's signals
// do not report them back as the user's.
struct Suppress {
  ControlData* d;
  explicit Suppress(ControlData* data) : d(data) { ++d->suppress; }
  ~Suppress() { --d->suppress; }
};

// One creator per kind, and its message handler: handled tells whether the
// kind answered the message (else the default procedure does).
QWidget* CreateButton(Window* w, QWidget* parent);
LResult ButtonMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled);
void DrawOwnerDrawButton(Window* w, unsigned action);
QWidget* CreateStatic(Window* w, QWidget* parent);
QWidget* CreateEdit(Window* w, QWidget* parent);
LResult EditMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled);
void SetEditWidgetText(QWidget* widget, const QString& s);
QWidget* CreateListBox(Window* w, QWidget* parent);
QWidget* CreateComboBox(Window* w, QWidget* parent);
LResult ListLikeMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled);
QWidget* CreateSlider(Window* w, QWidget* parent);
LResult SliderMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled);
QWidget* CreateUpDown(Window* w, QWidget* parent);
LResult UpDownMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled);
QWidget* CreateTab(Window* w, QWidget* parent);
LResult TabMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled);
QWidget* CreateListView(Window* w, QWidget* parent);
LResult ListViewMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled);

// Asks the parent for the control's colours before each paint
// (control_colors.cpp).
void InstallControlColours(Window* w, QWidget* widget);

// The user's actions, for the test driver.
void UserStepUpDown(Window* w, bool up);
bool UserSelectTab(Window* w, int index);

// Room for texts, for the layout check and for the property sheets (GUI
// thread). A single-line edit's text takes need pixels of the room its
// frame leaves; false for an empty, hidden-text or multi-line edit.
bool SingleLineEditRoom(Window* w, int* need, int* room);
// Each tab of a tab control: its label, the width the whole tab takes and
// the width of it the strip shows.
struct TabRoom {
  std::string text;
  int need = 0;
  int shown = 0;
};
std::vector<TabRoom> TabRooms(Window* w);
// The height the strip of tabs takes, all its rows: the room for pages
// begins below it.
int TabStripHeight(Window* w);

}  // namespace plat::detail
