// Built-in controls on Qt widgets. Each control is a window of the GUI
// thread; its procedure turns control messages into widget calls, and the
// widget's signals into the notifications its parent expects. This file
// maps class names to kinds and routes messages; each kind lives in its own
// file (see control_data.h).
#include <QAbstractButton>
#include <QComboBox>

#include "../gdi/text_font.h"
#include "control_data.h"
#include "extras.h"

namespace plat::detail {

// ---- creation ----------------------------------------------------------------
Kind KindOfClass(const std::string& name) {
  // Class names match whatever their case: "Button" and "BUTTON" both become "BUTTON" before the
  // comparisons below, so each literal there must be in capitals.
  std::string u;
  // toupper is undefined for negative values, which a plain char holding a non-ASCII byte can
  // have, hence the cast to unsigned char first.
  for (char c : name) u += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (u == "BUTTON") return Kind::Button;
  if (u == "STATIC") return Kind::Static;
  if (u == "EDIT") return Kind::Edit;
  if (u == "LISTBOX") return Kind::ListBox;
  if (u == "COMBOBOX") return Kind::ComboBox;
  if (u == "SCROLLBAR") return Kind::ScrollBar;
  if (u == "MSCTLS_UPDOWN32") return Kind::UpDown;
  if (u == "MSCTLS_TRACKBAR32") return Kind::Trackbar;
  if (u == "SYSTABCONTROL32") return Kind::Tab;
  if (u == "SYSLISTVIEW32") return Kind::ListView;
  // CreateDialogFromTemplate creates its windows under this class name; upper-casing leaves it
  // unchanged.
  if (u == "#32770") return Kind::Dialog;
  // Any other name, an empty one included, is an application class, for which BuiltinProc has no
  // procedure to give.
  return Kind::App;
}

// The creators receive only the window, so the state is attached to it before one runs. Until a
// creator returns, d->widget is not set from here.
QWidget* CreateControlWidget(Window* w, QWidget* parent) {
  auto* d = new ControlData;
  w->control = d;
  QWidget* widget = nullptr;
  switch (w->kind) {
    case Kind::Button: widget = CreateButton(w, parent); break;
    case Kind::Static: widget = CreateStatic(w, parent); break;
    case Kind::Edit: widget = CreateEdit(w, parent); break;
    case Kind::ListBox: widget = CreateListBox(w, parent); break;
    case Kind::ComboBox: widget = CreateComboBox(w, parent); break;
    case Kind::ScrollBar: case Kind::Trackbar: widget = CreateSlider(w, parent); break;
    case Kind::UpDown: widget = CreateUpDown(w, parent); break;
    case Kind::Tab: widget = CreateTab(w, parent); break;
    case Kind::ListView: widget = CreateListView(w, parent); break;
    default: widget = new QWidget(parent);
  }
  d->widget = widget;
  // The colour filter is parented to the widget and goes away with it.
  InstallControlColours(w, widget);
  if (w->style & kWsVisible) widget->show();
  return widget;
}

// Frees the state but not the widget. The null pointer is what ControlProc and the colour filter
// test to leave the window alone from then on.
void DestroyControlData(Window* w) {
  delete w->control;
  w->control = nullptr;
}

// Works on the outer widget rather than the control's state, so dialogs can use it as well. When
// no Qt font can be had for the font, the widget keeps its present one.
void ApplyFont(Window* w, Font* font) {
  QWidget* widget = w->outer;
  QFont f;
  if (widget && gdi::QtFontOf(font, &f)) widget->setFont(f);
}

namespace {

// Works in two stages: messages treated alike for several kinds are answered in the first switch,
// and the rest go to the kind's own handler, then to the default procedure.
LResult ControlProc(Window* w, unsigned message, WParam wParam, LParam lParam) {
  ControlData* d = w->control;
  if (!d) return DefWindowProc(w, message, wParam, lParam);
  QWidget* widget = d->widget;
  switch (message) {
    case kWmSetText: {
      // This must come first: the text shown below is read back from w->text, not from lParam.
      DefWindowProc(w, message, wParam, lParam);
      QString s = Qs(w->text);
      // Captions are drawn from the window's text; a button keeps its
      // own copy for its mnemonic.
      if (auto* b = qobject_cast<QAbstractButton*>(widget)) b->setText(s);
      else if (w->kind == Kind::Static || w->kind == Kind::Button) widget->update();
      else if (auto* c = qobject_cast<QComboBox*>(widget)) { if (c->isEditable()) { Suppress x(d); c->setEditText(s); } }
      else SetEditWidgetText(widget, s);
      // The answer is 1 even for a combo box that is not editable, whose widget is left untouched.
      return 1;
    }
    case kWmSetFont:
      DefWindowProc(w, message, wParam, lParam);
      ApplyFont(w, reinterpret_cast<Font*>(wParam));
      return 0;
    case kWmEnable:
      return 0;
    case kWmKeyDown: case kWmKeyUp: case kWmChar: case kWmMouseMove: case kWmLButtonDown:
    case kWmLButtonUp: case kWmLButtonDblClk: case kWmRButtonDown: case kWmRButtonUp:
    case kWmRButtonDblClk:
      // Input a replaced procedure passed on: the widget handles its event.
      BuiltinInputWanted();
      return 0;
    // Edits and combo boxes report focus changes unconditionally; list boxes and buttons do so
    // only with their notify style.
    case kWmSetFocus:
      if (w->kind == Kind::Edit) Command(w, kEnSetFocus);
      else if (w->kind == Kind::ComboBox) Command(w, kCbnSetFocus);
      else if (w->kind == Kind::ListBox && (w->style & kLbsNotify)) Command(w, kLbnSetFocus);
      else if (w->kind == Kind::Button && (w->style & kBsNotify)) Command(w, kBnSetFocus);
      return 0;
    case kWmKillFocus:
      if (w->kind == Kind::Edit) Command(w, kEnKillFocus);
      else if (w->kind == Kind::ComboBox) Command(w, kCbnKillFocus);
      else if (w->kind == Kind::ListBox && (w->style & kLbsNotify)) Command(w, kLbnKillFocus);
      else if (w->kind == Kind::Button && (w->style & kBsNotify)) Command(w, kBnKillFocus);
      return 0;
    case kWmPaint:
      if (w->kind == Kind::Button && ButtonType(w) == kBsOwnerDraw) {
        ValidateRect(w, nullptr);
        DrawOwnerDrawButton(w, kOdaDrawEntire);
        return 0;
      }
      ValidateRect(w, nullptr);
      // update() only schedules a Qt paint event; the parent is asked for the control's colours
      // when that event arrives.
      widget->update();
      return 0;
    default: break;
  }
  // Each handler reports through handled, since 0 is also a valid result; a message it leaves
  // unhandled falls out of the switch to the default procedure.
  switch (w->kind) {
    case Kind::Button: {
      bool handled = false;
      LResult r = ButtonMessage(w, message, wParam, lParam, handled);
      if (handled) return r;
      break;
    }
    case Kind::Static: {
      bool handled = false;
      LResult r = ImageStaticMessage(w, message, wParam, lParam, handled);
      if (handled) return r;
      break;
    }
    case Kind::Edit: {
      bool handled = false;
      LResult r = EditMessage(w, message, wParam, lParam, handled);
      if (handled) return r;
      break;
    }
    case Kind::ListBox: case Kind::ComboBox: {
      bool handled = false;
      LResult r = ListLikeMessage(w, message, wParam, lParam, handled);
      if (handled) return r;
      break;
    }
    case Kind::ListView: {
      bool handled = false;
      LResult r = ListViewMessage(w, message, wParam, lParam, handled);
      if (handled) return r;
      break;
    }
    case Kind::ScrollBar: case Kind::Trackbar: {
      bool handled = false;
      LResult r = SliderMessage(w, message, wParam, lParam, handled);
      if (handled) return r;
      break;
    }
    case Kind::UpDown: {
      bool handled = false;
      LResult r = UpDownMessage(w, message, wParam, lParam, handled);
      if (handled) return r;
      break;
    }
    case Kind::Tab: {
      bool handled = false;
      LResult r = TabMessage(w, message, wParam, lParam, handled);
      if (handled) return r;
      break;
    }
    default: break;
  }
  return DefWindowProc(w, message, wParam, lParam);
}

}  // namespace

WndProc BuiltinProc(Kind kind) {
  // Dialogs get their procedure from CreateDialogFromTemplate once the window exists.
  if (kind == Kind::App || kind == Kind::Dialog) return nullptr;
  return &ControlProc;
}

}  // namespace plat::detail
