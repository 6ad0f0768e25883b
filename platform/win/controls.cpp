// Built-in controls on Qt widgets. Each control is a window of the GUI
// thread; its procedure turns control messages into widget calls, and the
// widget's signals into the notifications its parent expects.
#include <QAbstractSlider>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

#include "extras.h"
#include "internal.h"
#include "platform/controls.h"
#include "platform/dialogs.h"

namespace plat::detail {

QWidget* CreateListView(Window* w, QWidget* parent);  // listview.cpp
LResult ListViewMessage(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled);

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

namespace {

unsigned ButtonType(Window* w) { return w->style & kBsTypeMask; }

void Command(Window* w, unsigned code) {
  if (Window* p = w->parent) Notify(p, kWmCommand, MakeWParam(static_cast<unsigned>(w->id), code), reinterpret_cast<LParam>(w));
}

struct Suppress {
  ControlData* d;
  explicit Suppress(ControlData* data) : d(data) { ++d->suppress; }
  ~Suppress() { --d->suppress; }
};

// Owner-drawn button: the parent draws it into the button's back buffer on
// every draw request. Press and release are selection draws: the selected
// state set while the left button is held over it, cleared (leaving the
// focus state alone) on release or when the mouse is dragged off, so a
// procedure can start something on the press and stop it on the release
// (timers keep running meanwhile: nothing here waits). A release over the
// button then clicks it.
class OwnerDrawButton : public QWidget {
 public:
  explicit OwnerDrawButton(Window* w, QWidget* parent) : QWidget(parent), w_(w) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
  }
  void Draw(unsigned action) {
    if (!Alive(w_) || !w_->parent) return;
    DrawItemStruct dis;
    dis.ctlId = static_cast<unsigned>(w_->id);
    dis.itemAction = action;
    // The focus is the layer's own (the window the last click or SetFocus
    // chose), not Qt's, which depends on the desktop activating the window.
    dis.itemState = (w_->control->pressed ? kOdsSelected : 0u) | (GetFocus() == w_ ? kOdsFocus : 0u) |
                    (w_->enabled ? 0u : kOdsDisabled);
    dis.item = w_;
    dis.dc = GetDc(w_);
    dis.rcItem = Rect{0, 0, w_->clientSize.cx, w_->clientSize.cy};
    Notify(w_->parent, kWmDrawItem, static_cast<WParam>(w_->id), reinterpret_cast<LParam>(&dis));
    if (dis.dc) ReleaseDc(w_, dis.dc);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    std::lock_guard<std::mutex> lock(w_->bufMu);
    if (!w_->buffer.isNull()) p.drawImage(0, 0, w_->buffer);
  }
  void showEvent(QShowEvent*) override { Draw(kOdaDrawEntire); }
  void mousePressEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || !w_->enabled) return;
    if (GetFocus() != w_) SetFocus(w_);
    if (!Alive(w_)) return;
    held_ = true;
    SetPressed(true);
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (held_) SetPressed(rect().contains(e->position().toPoint()));
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (e->button() != Qt::LeftButton || !held_) return;
    held_ = false;
    bool wasPressed = w_->control->pressed;
    Window* w = w_;
    SetPressed(false);
    if (wasPressed && Alive(w) && rect().contains(e->position().toPoint())) Command(w, kBnClicked);
  }
  void focusInEvent(QFocusEvent*) override { Draw(kOdaFocus); }
  void focusOutEvent(QFocusEvent*) override { if (Alive(w_)) Draw(kOdaFocus); }

 private:
  void SetPressed(bool pressed) {
    if (!Alive(w_) || w_->control->pressed == pressed) return;
    w_->control->pressed = pressed;
    Draw(kOdaSelect);
  }
  Window* w_;
  bool held_ = false;  // left button went down here and is not yet up
};

// Up-down control: two arrow buttons; the position moves by the delta the
// parent accepted.
class UpDownWidget : public QWidget {
 public:
  UpDownWidget(Window* w, QWidget* parent) : QWidget(parent) {
    bool horz = (w->style & kUdsHorz) != 0;
    QBoxLayout* l = horz ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    up = new QToolButton(this);
    down = new QToolButton(this);
    up->setArrowType(horz ? Qt::RightArrow : Qt::UpArrow);
    down->setArrowType(horz ? Qt::LeftArrow : Qt::DownArrow);
    for (auto* b : {up, down}) {
      b->setAutoRepeat(true);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    if (horz) { l->addWidget(down); l->addWidget(up); } else { l->addWidget(up); l->addWidget(down); }
    connect(up, &QToolButton::clicked, this, [w] { Step(w, true); });
    connect(down, &QToolButton::clicked, this, [w] { Step(w, false); });
  }
  static void Step(Window* w, bool upArrow) {
    ControlData* d = w->control;
    int dir = d->upper >= d->lower ? 1 : -1;
    int delta = upArrow ? dir : -dir;
    if (w->parent) {
      NmUpDown nm;
      nm.hdr.from = w;
      nm.hdr.idFrom = static_cast<std::uintptr_t>(w->id);
      nm.hdr.code = kUdnDeltaPos;
      nm.pos = d->pos;
      nm.delta = delta;
      if (Notify(w->parent, kWmNotify, static_cast<WParam>(w->id), reinterpret_cast<LParam>(&nm)) != 0) return;
      if (!Alive(w)) return;
      delta = nm.delta;
    }
    int lo = std::min(d->lower, d->upper), hi = std::max(d->lower, d->upper);
    int next = d->pos + delta;
    if (next < lo || next > hi) {
      if (w->style & kUdsWrap) next = next < lo ? hi : lo;
      else next = std::clamp(next, lo, hi);
    }
    if (next == d->pos) return;
    d->pos = next;
    if ((w->style & kUdsSetBuddyInt) && Alive(d->buddy)) SetWindowText(d->buddy, std::to_string(next));
    if (w->parent)
      Notify(w->parent, (w->style & kUdsHorz) ? kWmHScroll : kWmVScroll,
             MakeWParam(kSbThumbPosition, static_cast<unsigned>(next)), reinterpret_cast<LParam>(w));
  }
  QToolButton* up;
  QToolButton* down;
};

// Tab bar whose changes by the user can be refused by the parent.
class TabWidget : public QTabBar {
 public:
  TabWidget(Window* w, QWidget* parent) : QTabBar(parent), w_(w) { setFocusPolicy(Qt::NoFocus); }
  // Asks the parent, then changes; returns whether the change happened.
  bool UserSelect(int index) {
    if (index < 0 || index >= count() || index == currentIndex()) return false;
    NotifyHeader hdr{w_, static_cast<std::uintptr_t>(w_->id), kTcnSelChanging};
    if (w_->parent && Notify(w_->parent, kWmNotify, static_cast<WParam>(w_->id), reinterpret_cast<LParam>(&hdr)) != 0)
      return false;
    {
      Suppress s(w_->control);
      setCurrentIndex(index);
    }
    hdr.code = kTcnSelChange;
    if (w_->parent) Notify(w_->parent, kWmNotify, static_cast<WParam>(w_->id), reinterpret_cast<LParam>(&hdr));
    return true;
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    UserSelect(tabAt(e->position().toPoint()));
  }

 private:
  Window* w_;
};

void SetLineText(QWidget* widget, const QString& s) {
  if (auto* e = qobject_cast<QLineEdit*>(widget)) e->setText(s);
  else if (auto* m = qobject_cast<QPlainTextEdit*>(widget)) m->setPlainText(s);
}


}  // namespace

// ---- creation ----------------------------------------------------------------
Kind KindOfClass(const std::string& name) {
  std::string u;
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
  if (u == "#32770") return Kind::Dialog;
  return Kind::App;
}

QWidget* CreateControlWidget(Window* w, QWidget* parent) {
  auto* d = new ControlData;
  w->control = d;
  QString text = Qs(w->text);
  QWidget* widget = nullptr;
  switch (w->kind) {
    case Kind::Button: {
      unsigned type = ButtonType(w);
      if (type == kBsGroupBox) {
        widget = new QGroupBox(text, parent);
      } else if (type == kBsOwnerDraw) {
        widget = new OwnerDrawButton(w, parent);
      } else if (type == kBsCheckBox || type == kBsAutoCheckBox || type == kBs3State || type == kBsAuto3State) {
        auto* b = new QCheckBox(text, parent);
        b->setTristate(type == kBs3State || type == kBsAuto3State);
        QObject::connect(b, &QCheckBox::clicked, b, [w, b, type] {
          ControlData* cd = w->control;
          bool autoCheck = type == kBsAutoCheckBox || type == kBsAuto3State;
          if (autoCheck) cd->check = b->checkState() == Qt::Checked ? 1 : (b->checkState() == Qt::PartiallyChecked ? 2 : 0);
          else b->setCheckState(cd->check == 1 ? Qt::Checked : (cd->check == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
          Command(w, kBnClicked);
        });
        widget = b;
      } else if (type == kBsRadioButton || type == kBsAutoRadioButton) {
        auto* b = new QRadioButton(text, parent);
        b->setAutoExclusive(false);
        QObject::connect(b, &QRadioButton::clicked, b, [w, b, type] {
          if (type == kBsAutoRadioButton) {
            // Check this one and clear the other automatic radio buttons of
            // its group (siblings up to the next group start).
            Window* p = w->parent;
            auto& sib = p->children;
            auto it = std::find(sib.begin(), sib.end(), w);
            auto first = it;
            while (first != sib.begin() && !((*first)->style & kWsGroup)) --first;
            for (auto j = first; j != sib.end(); ++j) {
              if (j != first && ((*j)->style & kWsGroup)) break;
              if ((*j)->kind == Kind::Button && ButtonType(*j) == kBsAutoRadioButton && *j != w)
                SendMessage(*j, kBmSetCheck, kBstUnchecked, 0);
            }
            w->control->check = 1;
            b->setChecked(true);
          } else {
            b->setChecked(w->control->check == 1);
          }
          Command(w, kBnClicked);
        });
        widget = b;
      } else {
        auto* b = new QPushButton(text, parent);
        b->setDefault(type == kBsDefPushButton);
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, b, [w] { Command(w, kBnClicked); });
        widget = b;
      }
      break;
    }
    case Kind::Static: {
      if (IsImageStatic(w)) {
        widget = CreateImageStatic(w, parent);
        break;
      }
      auto* l = new QLabel(text, parent);
      unsigned s = w->style & 0x1F;
      if (s == kSsCenter) l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      else if (s == kSsRight) l->setAlignment(Qt::AlignRight | Qt::AlignTop);
      else l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      if (s == kSsEtchedHorz || s == kSsEtchedFrame || s == kSsBlackFrame) l->setFrameStyle(QFrame::Box | QFrame::Sunken);
      if (s == kSsBlackRect) { l->setAutoFillBackground(true); l->setStyleSheet("background: black"); }
      if (w->style & kSsSunken) l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      l->setWordWrap(s == kSsLeft || s == kSsCenter || s == kSsRight);
      widget = l;
      break;
    }
    case Kind::Edit: {
      if (w->style & kEsMultiLine) {
        auto* e = new QPlainTextEdit(parent);
        e->setPlainText(text);
        e->setReadOnly(w->style & kEsReadOnly);
        QObject::connect(e, &QPlainTextEdit::textChanged, e, [w, e] {
          { std::lock_guard<std::recursive_mutex> lock(TreeMutex()); w->text = Utf8(e->toPlainText()); }
          Command(w, kEnChange);
        });
        widget = e;
      } else {
        auto* e = new QLineEdit(text, parent);
        if (w->style & kEsPassword) e->setEchoMode(QLineEdit::Password);
        e->setReadOnly(w->style & kEsReadOnly);
        if (w->style & kEsNumber) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
        unsigned a = w->style & 0x3;
        e->setAlignment(a == kEsCenter ? Qt::AlignHCenter : (a == kEsRight ? Qt::AlignRight : Qt::AlignLeft));
        QObject::connect(e, &QLineEdit::textChanged, e, [w](const QString& s) {
          { std::lock_guard<std::recursive_mutex> lock(TreeMutex()); w->text = Utf8(s); }
          Command(w, kEnUpdate);
          if (Alive(w)) Command(w, kEnChange);
        });
        widget = e;
      }
      break;
    }
    case Kind::ListBox: {
      auto* l = new QListWidget(parent);
      if (w->style & (kLbsMultipleSel | kLbsExtendedSel))
        l->setSelectionMode((w->style & kLbsMultipleSel) ? QAbstractItemView::MultiSelection : QAbstractItemView::ExtendedSelection);
      QObject::connect(l, &QListWidget::itemSelectionChanged, l, [w] {
        if (w->control->suppress == 0 && (w->style & kLbsNotify)) Command(w, kLbnSelChange);
      });
      QObject::connect(l, &QListWidget::itemDoubleClicked, l, [w] {
        if (w->style & kLbsNotify) Command(w, kLbnDblClk);
      });
      widget = l;
      break;
    }
    case Kind::ComboBox: {
      auto* c = new QComboBox(parent);
      c->setEditable((w->style & 0x3) != kCbsDropDownList);
      c->setInsertPolicy(QComboBox::NoInsert);
      QObject::connect(c, &QComboBox::currentIndexChanged, c, [w](int) {
        if (w->control->suppress == 0) Command(w, kCbnSelChange);
      });
      if (c->isEditable())
        QObject::connect(c, &QComboBox::editTextChanged, c, [w](const QString& s) {
          { std::lock_guard<std::recursive_mutex> lock(TreeMutex()); w->text = Utf8(s); }
          if (w->control->suppress == 0) Command(w, kCbnEditChange);
        });
      widget = c;
      break;
    }
    case Kind::ScrollBar: case Kind::Trackbar: {
      QAbstractSlider* s;
      bool vert;
      if (w->kind == Kind::ScrollBar) {
        vert = (w->style & kSbsVert) != 0;
        s = new QScrollBar(vert ? Qt::Vertical : Qt::Horizontal, parent);
      } else {
        vert = (w->style & kTbsVert) != 0;
        auto* sl = new QSlider(vert ? Qt::Vertical : Qt::Horizontal, parent);
        sl->setTickPosition((w->style & kTbsNoTicks) ? QSlider::NoTicks : QSlider::TicksBelow);
        s = sl;
      }
      s->setRange(0, 100);
      unsigned msg = vert ? kWmVScroll : kWmHScroll;
      bool bar = w->kind == Kind::ScrollBar;
      QObject::connect(s, &QAbstractSlider::actionTriggered, s, [w, s, msg, bar](int action) {
        if (w->control->suppress) return;
        unsigned code;
        switch (action) {
          case QAbstractSlider::SliderSingleStepAdd: code = kSbLineDown; break;
          case QAbstractSlider::SliderSingleStepSub: code = kSbLineUp; break;
          case QAbstractSlider::SliderPageStepAdd: code = kSbPageDown; break;
          case QAbstractSlider::SliderPageStepSub: code = kSbPageUp; break;
          case QAbstractSlider::SliderToMinimum: code = kSbTop; break;
          case QAbstractSlider::SliderToMaximum: code = kSbBottom; break;
          case QAbstractSlider::SliderMove: code = kSbThumbTrack; break;
          default: return;
        }
        int pos = s->sliderPosition();
        if (!bar) w->control->pos = pos;
        Notify(w->parent, msg, MakeWParam(code, static_cast<unsigned>(pos)), reinterpret_cast<LParam>(w));
        // A scroll bar moves only when its owner sets the position.
        if (bar && Alive(w)) s->setSliderPosition(w->control->pos);
      });
      QObject::connect(s, &QAbstractSlider::sliderReleased, s, [w, s, msg, bar] {
        int pos = s->sliderPosition();
        Notify(w->parent, msg, MakeWParam(kSbThumbPosition, static_cast<unsigned>(pos)), reinterpret_cast<LParam>(w));
        if (!Alive(w)) return;
        Notify(w->parent, msg, MakeWParam(kSbEndScroll, 0), reinterpret_cast<LParam>(w));
        if (bar && Alive(w)) s->setSliderPosition(w->control->pos);
      });
      widget = s;
      break;
    }
    case Kind::UpDown: {
      widget = new UpDownWidget(w, parent);
      if (w->style & kUdsAutoBuddy) {
        auto& sib = w->parent->children;
        auto it = std::find(sib.begin(), sib.end(), w);
        if (it != sib.begin()) d->buddy = *(it - 1);
      }
      break;
    }
    case Kind::Tab:
      widget = new TabWidget(w, parent);
      break;
    case Kind::ListView:
      widget = CreateListView(w, parent);
      break;
    default:
      widget = new QWidget(parent);
  }
  d->widget = widget;
  if (w->style & kWsVisible) widget->show();
  return widget;
}

void DestroyControlData(Window* w) {
  delete w->control;
  w->control = nullptr;
}

void ApplyFont(Window* w, Font* font) {
  LogFont lf;
  QWidget* widget = w->outer;
  if (!widget || !font || !GetObjectLogFont(font, &lf)) return;
  QFont f = DialogFont(lf.faceName, 8);
  if (lf.height != 0) f.setPixelSize(std::abs(lf.height));
  if (lf.weight) f.setWeight(lf.weight >= 700 ? QFont::Bold : QFont::Normal);
  f.setItalic(lf.italic);
  f.setUnderline(lf.underline);
  widget->setFont(f);
}

namespace {

LResult ListLike(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled);

LResult ControlProc(Window* w, unsigned message, WParam wParam, LParam lParam) {
  ControlData* d = w->control;
  if (!d) return DefWindowProc(w, message, wParam, lParam);
  QWidget* widget = d->widget;
  switch (message) {
    case kWmSetText: {
      DefWindowProc(w, message, wParam, lParam);
      QString s = Qs(w->text);
      if (auto* b = qobject_cast<QAbstractButton*>(widget)) b->setText(s);
      else if (auto* g = qobject_cast<QGroupBox*>(widget)) g->setTitle(s);
      else if (auto* l = qobject_cast<QLabel*>(widget)) l->setText(s);
      else if (auto* c = qobject_cast<QComboBox*>(widget)) { if (c->isEditable()) { Suppress x(d); c->setEditText(s); } }
      else SetLineText(widget, s);
      return 1;
    }
    case kWmSetFont:
      DefWindowProc(w, message, wParam, lParam);
      ApplyFont(w, reinterpret_cast<Font*>(wParam));
      return 0;
    case kWmEnable:
      return 0;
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
        static_cast<OwnerDrawButton*>(widget)->Draw(kOdaDrawEntire);
        return 0;
      }
      ValidateRect(w, nullptr);
      widget->update();
      return 0;
    default: break;
  }
  switch (w->kind) {
    case Kind::Button:
      switch (message) {
        case kBmGetCheck: return d->check;
        case kBmSetCheck: {
          d->check = static_cast<unsigned>(wParam);
          if (auto* c = qobject_cast<QCheckBox*>(widget))
            c->setCheckState(wParam == 1 ? Qt::Checked : (wParam == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
          else if (auto* r = qobject_cast<QRadioButton*>(widget)) r->setChecked(wParam == 1);
          return 0;
        }
        case kBmGetState: return d->check | (d->pressed ? kBstPushed : 0u) | (widget->hasFocus() ? kBstFocus : 0u);
        case kBmSetState:
          d->pressed = wParam != 0;
          if (ButtonType(w) == kBsOwnerDraw) static_cast<OwnerDrawButton*>(widget)->Draw(kOdaSelect);
          return 0;
        case kBmSetStyle: {
          w->style = (w->style & ~0xFFFFu) | (static_cast<unsigned>(wParam) & 0xFFFFu);
          if (auto* b = qobject_cast<QPushButton*>(widget)) b->setDefault(ButtonType(w) == kBsDefPushButton);
          return 0;
        }
        case kBmClick:
          if (auto* b = qobject_cast<QAbstractButton*>(widget)) b->click();
          else Command(w, kBnClicked);
          return 0;
      }
      break;
    case Kind::Edit: {
      auto* line = qobject_cast<QLineEdit*>(widget);
      auto* multi = qobject_cast<QPlainTextEdit*>(widget);
      switch (message) {
        case kEmLimitText:
          if (line) line->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
          return 0;
        case kEmSetReadOnly:
          if (line) line->setReadOnly(wParam != 0);
          if (multi) multi->setReadOnly(wParam != 0);
          return 1;
        case kEmSetPasswordChar:
          if (line) line->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
          return 0;
        case kEmSetSel: {
          int n = static_cast<int>(Qs(w->text).size());
          int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
          int end = static_cast<int>(lParam);
          if (line) {
            if (start < 0) line->deselect();
            else {
              if (end < 0 || end > n) end = n;
              line->setSelection(start, end - start);
            }
          } else if (multi) {
            QTextCursor c = multi->textCursor();
            if (start >= 0) {
              if (end < 0 || end > n) end = n;
              c.setPosition(start);
              c.setPosition(end, QTextCursor::KeepAnchor);
              multi->setTextCursor(c);
            }
          }
          return 0;
        }
        case kEmGetSel: {
          int start = 0, end = 0;
          if (line) {
            start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            end = line->hasSelectedText() ? line->selectionEnd() : start;
          } else if (multi) {
            start = multi->textCursor().selectionStart();
            end = multi->textCursor().selectionEnd();
          }
          if (wParam) *reinterpret_cast<std::uint32_t*>(wParam) = static_cast<std::uint32_t>(start);
          if (lParam) *reinterpret_cast<std::uint32_t*>(lParam) = static_cast<std::uint32_t>(end);
          return MakeLParam(static_cast<unsigned>(start), static_cast<unsigned>(end));
        }
        case kEmReplaceSel: {
          QString s = QString::fromUtf8(reinterpret_cast<const char*>(lParam));
          if (line) line->insert(s);
          if (multi) multi->insertPlainText(s);
          return 0;
        }
        case kEmGetLineCount:
          return multi ? multi->document()->blockCount() : 1;
      }
      break;
    }
    case Kind::ListBox: case Kind::ComboBox: {
      bool handled = false;
      LResult r = ListLike(w, message, wParam, lParam, handled);
      if (handled) return r;
      break;
    }
    case Kind::ListView: {
      bool handled = false;
      LResult r = ListViewMessage(w, message, wParam, lParam, handled);
      if (handled) return r;
      break;
    }
    case Kind::Static: {
      bool handled = false;
      LResult r = ImageStaticMessage(w, message, wParam, lParam, handled);
      if (handled) return r;
      break;
    }
    case Kind::ScrollBar: case Kind::Trackbar: {
      auto* s = static_cast<QAbstractSlider*>(widget);
      auto apply = [&] {
        Suppress x(d);
        int top = d->max;
        if (w->kind == Kind::ScrollBar && d->page > 0) top = std::max(d->min, d->max - static_cast<int>(d->page) + 1);
        s->setRange(d->min, top);
        if (d->page) s->setPageStep(static_cast<int>(d->page));
        d->pos = std::clamp(d->pos, d->min, top);
        s->setValue(d->pos);
        s->setSliderPosition(d->pos);
      };
      switch (message) {
        case kSbmSetPos: { int old = d->pos; d->pos = static_cast<int>(wParam); apply(); return old; }
        case kSbmGetPos: return d->pos;
        case kSbmSetRange: case kSbmSetRangeRedraw:
          d->min = static_cast<int>(wParam); d->max = static_cast<int>(lParam); apply(); return d->pos;
        case kSbmGetRange:
          if (wParam) *reinterpret_cast<int*>(wParam) = d->min;
          if (lParam) *reinterpret_cast<int*>(lParam) = d->max;
          return 0;
        case kSbmSetScrollInfo: {
          auto* si = reinterpret_cast<const ScrollInfo*>(lParam);
          if (si->mask & kSifRange) { d->min = si->min; d->max = si->max; }
          if (si->mask & kSifPage) d->page = si->page;
          if (si->mask & kSifPos) d->pos = si->pos;
          apply();
          return d->pos;
        }
        case kSbmGetScrollInfo: {
          auto* si = reinterpret_cast<ScrollInfo*>(lParam);
          si->min = d->min; si->max = d->max; si->page = d->page; si->pos = d->pos;
          si->trackPos = s->sliderPosition();
          return 1;
        }
        case kTbmGetPos: if (w->kind == Kind::Trackbar) return d->pos; break;
        case kTbmGetRangeMin: if (w->kind == Kind::Trackbar) return d->min; break;
        case kTbmGetRangeMax: if (w->kind == Kind::Trackbar) return d->max; break;
        case kTbmSetPos: if (w->kind == Kind::Trackbar) { d->pos = static_cast<int>(lParam); apply(); return 0; } break;
        case kTbmSetRange:
          if (w->kind == Kind::Trackbar) { d->min = static_cast<std::int16_t>(LoWord(lParam)); d->max = static_cast<std::int16_t>(HiWord(lParam)); apply(); return 0; }
          break;
        case kTbmSetRangeMin: if (w->kind == Kind::Trackbar) { d->min = static_cast<int>(lParam); apply(); return 0; } break;
        case kTbmSetRangeMax: if (w->kind == Kind::Trackbar) { d->max = static_cast<int>(lParam); apply(); return 0; } break;
        case kTbmSetTicFreq: if (auto* sl = qobject_cast<QSlider*>(s)) sl->setTickInterval(static_cast<int>(wParam)); return 0;
        case kTbmSetPageSize: { int old = s->pageStep(); s->setPageStep(static_cast<int>(lParam)); return old; }
        case kTbmSetLineSize: { int old = s->singleStep(); s->setSingleStep(static_cast<int>(lParam)); return old; }
      }
      break;
    }
    case Kind::UpDown:
      switch (message) {
        case kUdmSetRange:
          d->upper = static_cast<std::int16_t>(LoWord(static_cast<std::uintptr_t>(lParam)));
          d->lower = static_cast<std::int16_t>(HiWord(static_cast<std::uintptr_t>(lParam)));
          return 0;
        case kUdmSetRange32: d->lower = static_cast<int>(wParam); d->upper = static_cast<int>(lParam); return 0;
        case kUdmGetRange: return MakeLParam(static_cast<unsigned>(d->upper), static_cast<unsigned>(d->lower));
        case kUdmGetRange32:
          if (wParam) *reinterpret_cast<int*>(wParam) = d->lower;
          if (lParam) *reinterpret_cast<int*>(lParam) = d->upper;
          return 0;
        case kUdmSetPos: case kUdmSetPos32: {
          int old = d->pos;
          int lo = std::min(d->lower, d->upper), hi = std::max(d->lower, d->upper);
          d->pos = std::clamp(static_cast<int>(message == kUdmSetPos ? static_cast<std::int16_t>(LoWord(lParam)) : lParam), lo, hi);
          if ((w->style & kUdsSetBuddyInt) && Alive(d->buddy)) SetWindowText(d->buddy, std::to_string(d->pos));
          return old;
        }
        case kUdmGetPos: return MakeLParam(static_cast<unsigned>(d->pos), 0);
        case kUdmGetPos32: return d->pos;
        case kUdmSetBuddy: { Window* old = d->buddy; d->buddy = reinterpret_cast<Window*>(wParam); return reinterpret_cast<LResult>(old); }
        case kUdmGetBuddy: return reinterpret_cast<LResult>(d->buddy);
      }
      break;
    case Kind::Tab: {
      auto* t = static_cast<TabWidget*>(widget);
      Suppress x(d);
      switch (message) {
        case kTcmGetItemCount: return t->count();
        case kTcmInsertItem: return t->insertTab(static_cast<int>(wParam), QString::fromUtf8(reinterpret_cast<const char*>(lParam)));
        case kTcmDeleteItem: t->removeTab(static_cast<int>(wParam)); return 1;
        case kTcmDeleteAllItems: while (t->count()) t->removeTab(0); return 1;
        case kTcmGetCurSel: return t->currentIndex();
        case kTcmSetCurSel: { int old = t->currentIndex(); t->setCurrentIndex(static_cast<int>(wParam)); return old; }
        case kTcmAdjustRect: {
          auto* r = reinterpret_cast<Rect*>(lParam);
          int h = t->sizeHint().height();
          if (wParam == 0) r->top += h; else r->top -= h;
          return 0;
        }
      }
      break;
    }
    default: break;
  }
  return DefWindowProc(w, message, wParam, lParam);
}

LResult ListLike(Window* w, unsigned message, WParam wParam, LParam lParam, bool& handled) {
  ControlData* d = w->control;
  auto* list = qobject_cast<QListWidget*>(d->widget);
  auto* combo = qobject_cast<QComboBox*>(d->widget);
  bool isList = list != nullptr;
  // Translate combo messages to the list ones they mirror.
  if (!isList) {
    switch (message) {
      case kCbAddString: message = kLbAddString; break;
      case kCbInsertString: message = kLbInsertString; break;
      case kCbDeleteString: message = kLbDeleteString; break;
      case kCbResetContent: message = kLbResetContent; break;
      case kCbGetCount: message = kLbGetCount; break;
      case kCbGetCurSel: message = kLbGetCurSel; break;
      case kCbSetCurSel: message = kLbSetCurSel; break;
      case kCbGetLbText: message = kLbGetText; break;
      case kCbGetLbTextLen: message = kLbGetTextLen; break;
      case kCbFindString: message = kLbFindString; break;
      case kCbFindStringExact: message = kLbFindStringExact; break;
      case kCbSelectString: message = kLbSelectString; break;
      case kCbGetItemData: message = kLbGetItemData; break;
      case kCbSetItemData: message = kLbSetItemData; break;
      case kCbLimitText:
        handled = true;
        if (combo->lineEdit()) combo->lineEdit()->setMaxLength(wParam ? static_cast<int>(wParam) : 32767);
        return 1;
      case kCbShowDropDown:
        handled = true;
        if (wParam) combo->showPopup(); else combo->hidePopup();
        return 1;
      default: return 0;
    }
  } else if (message < kLbAddString || message > kLbFindStringExact) {
    return 0;
  }
  handled = true;
  auto count = [&] { return isList ? list->count() : combo->count(); };
  auto textAt = [&](int i) { return isList ? list->item(i)->text() : combo->itemText(i); };
  bool sorted = isList ? (w->style & kLbsSort) : (w->style & kCbsSort);
  Suppress x(d);
  switch (message) {
    case kLbAddString: case kLbInsertString: {
      QString s = QString::fromUtf8(reinterpret_cast<const char*>(lParam));
      int n = count();
      int at = message == kLbAddString ? n : static_cast<int>(static_cast<std::intptr_t>(wParam));
      if (at < 0 || at > n) at = n;
      if (message == kLbAddString && sorted) {
        at = 0;
        while (at < n && QString::compare(textAt(at), s, Qt::CaseInsensitive) <= 0) ++at;
      }
      if (isList) list->insertItem(at, s); else combo->insertItem(at, s);
      d->itemData.insert(d->itemData.begin() + at, 0);
      if (!isList && count() == 1 && !combo->isEditable()) combo->setCurrentIndex(-1);
      return at;
    }
    case kLbDeleteString: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count()) return kLbErr;
      if (isList) delete list->takeItem(i); else combo->removeItem(i);
      d->itemData.erase(d->itemData.begin() + i);
      return count();
    }
    case kLbResetContent:
      if (isList) list->clear(); else combo->clear();
      d->itemData.clear();
      return 0;
    case kLbGetCount: return count();
    case kLbGetCurSel: return isList ? (list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1) : combo->currentIndex();
    case kLbSetCurSel: {
      int i = static_cast<int>(static_cast<std::intptr_t>(wParam));
      if (i >= count()) i = -1;
      if (isList) {
        list->clearSelection();
        if (i >= 0) { list->setCurrentRow(i); list->item(i)->setSelected(true); }
      } else {
        combo->setCurrentIndex(i);
      }
      return i >= 0 ? i : kLbErr;
    }
    case kLbSetSel: {
      if (!isList) return kLbErr;
      int i = static_cast<int>(lParam);
      for (int k = 0; k < count(); ++k)
        if (i < 0 || k == i) list->item(k)->setSelected(wParam != 0);
      return 0;
    }
    case kLbGetSel: {
      int i = static_cast<int>(wParam);
      if (!isList || i < 0 || i >= count()) return kLbErr;
      return list->item(i)->isSelected() ? 1 : 0;
    }
    case kLbGetSelCount: return isList ? list->selectedItems().size() : kLbErr;
    case kLbGetSelItems: {
      if (!isList) return kLbErr;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      for (int k = 0; k < count() && n < static_cast<int>(wParam); ++k)
        if (list->item(k)->isSelected()) out[n++] = k;
      return n;
    }
    case kLbGetText: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count()) return kLbErr;
      std::string s = Utf8(textAt(i));
      std::memcpy(reinterpret_cast<char*>(lParam), s.c_str(), s.size() + 1);
      return static_cast<LResult>(s.size());
    }
    case kLbGetTextLen: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count()) return kLbErr;
      return static_cast<LResult>(Utf8(textAt(i)).size());
    }
    case kLbFindString: case kLbFindStringExact: case kLbSelectString: {
      QString s = QString::fromUtf8(reinterpret_cast<const char*>(lParam));
      int n = count();
      int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
      for (int k = 1; k <= n; ++k) {
        int i = (start + k + n) % n;
        if (start < 0) i = k - 1;
        bool hit = message == kLbFindStringExact ? textAt(i).compare(s, Qt::CaseInsensitive) == 0
                                                 : textAt(i).startsWith(s, Qt::CaseInsensitive);
        if (!hit) continue;
        if (message == kLbSelectString) {
          if (isList) { list->clearSelection(); list->setCurrentRow(i); list->item(i)->setSelected(true); }
          else combo->setCurrentIndex(i);
        }
        return i;
      }
      return kLbErr;
    }
    case kLbGetItemData: {
      int i = static_cast<int>(wParam);
      return (i < 0 || i >= count()) ? kLbErr : static_cast<LResult>(d->itemData[static_cast<size_t>(i)]);
    }
    case kLbSetItemData: {
      int i = static_cast<int>(wParam);
      if (i < 0 || i >= count()) return kLbErr;
      d->itemData[static_cast<size_t>(i)] = static_cast<std::uintptr_t>(lParam);
      return 0;
    }
    case kLbGetTopIndex: return isList ? list->indexAt(QPoint(1, 1)).row() : 0;
    case kLbSetTopIndex:
      if (isList && static_cast<int>(wParam) < count()) list->scrollToItem(list->item(static_cast<int>(wParam)), QAbstractItemView::PositionAtTop);
      return 0;
  }
  handled = false;
  return 0;
}

}  // namespace

WndProc BuiltinProc(Kind kind) {
  if (kind == Kind::App || kind == Kind::Dialog) return nullptr;
  return &ControlProc;
}

// Used by the test driver.
void UserStepUpDown(Window* w, bool up) { UpDownWidget::Step(w, up); }
bool UserSelectTab(Window* w, int index) { return static_cast<TabWidget*>(w->control->widget)->UserSelect(index); }

}  // namespace plat::detail
