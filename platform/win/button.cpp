// Buttons: push and default buttons, check boxes, radio buttons, group
// boxes and owner-drawn buttons. Their captions are the classic ones of
// captions.h; the check square and the radio circle are drawn by Qt's
// classic style, group box frames here.
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>

#include "captions.h"
#include "platform/uidraw.h"
#include "control_data.h"

namespace plat::detail {

namespace {

QStyle* ClassicStyle() {
  static QStyle* style = QStyleFactory::create(QStringLiteral("Windows"));
  return style ? style : QApplication::style();
}

// A check box or radio button: the square or circle beside the caption,
// a dotted frame round the caption while it has the focus.
void PaintChoice(QWidget* self, Window* w, QStyleOptionButton opt, QStyle::PrimitiveElement indicator) {
  CaptionLayout layout;
  if (!Alive(w) || !CaptionLayoutOf(w, &layout)) return;
  QPainter p(self);
  const int size = indicator == QStyle::PE_IndicatorRadioButton ? kRadioSize : kCheckBoxSize;
  opt.rect = QRect(layout.indicatorLeft, (self->height() - size) / 2, size, size);
  ClassicStyle()->drawPrimitive(indicator, &opt, &p, self);
  const QRect text = PaintCaption(p, w, layout, opt.palette.color(QPalette::WindowText), self->isEnabled());
  if ((opt.state & QStyle::State_HasFocus) && !text.isEmpty()) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(opt);
    focus.rect = text.adjusted(-1, -1, 1, 1);
    ClassicStyle()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, self);
  }
}

// A mnemonic clicks its button at once, as a classic dialog does. Qt's own
// answer is an animated click that ticks the box or sends the command a
// tenth of a second later, so a key typed right after the mnemonic (Alt+L,
// then Return for OK) would act before it and the tick would be lost.
bool ClickOnMnemonic(QAbstractButton* b, QEvent* e) {
  if (e->type() != QEvent::Shortcut) return false;
  const auto* shortcut = static_cast<QShortcutEvent*>(e);
  if (shortcut->isAmbiguous() || shortcut->key() != QKeySequence::mnemonic(b->text())) return false;
  if (b->isEnabled()) {
    if (b->isCheckable() && (b->focusPolicy() & Qt::ClickFocus)) b->setFocus(Qt::ShortcutFocusReason);
    b->click();
  }
  return true;
}

// A check box or radio button on Qt's button of that kind, which keeps its
// states and keys; a click anywhere on the control counts, caption
// included.
template <class Button, QStyle::PrimitiveElement kIndicator>
class ChoiceWidget : public Button {
 public:
  ChoiceWidget(Window* w, const QString& text, QWidget* parent) : Button(text, parent), w_(w) {}

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
  bool event(QEvent* e) override { return ClickOnMnemonic(this, e) || Button::event(e); }
  void paintEvent(QPaintEvent*) override {
    QStyleOptionButton opt;
    this->initStyleOption(&opt);
    PaintChoice(this, w_, opt, kIndicator);
  }

 private:
  Window* w_;
};
using CheckBoxWidget = ChoiceWidget<QCheckBox, QStyle::PE_IndicatorCheckBox>;
using RadioButtonWidget = ChoiceWidget<QRadioButton, QStyle::PE_IndicatorRadioButton>;

// The application style's raised button with the classic caption, pushed
// in by the style's shift while held down.
class PushButtonWidget : public QPushButton {
 public:
  PushButtonWidget(Window* w, const QString& text, QWidget* parent) : QPushButton(text, parent), w_(w) {}

 protected:
  bool event(QEvent* e) override { return ClickOnMnemonic(this, e) || QPushButton::event(e); }
  void paintEvent(QPaintEvent*) override {
    QStylePainter p(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.icon = QIcon();
    p.drawControl(QStyle::CE_PushButtonBevel, opt);
    CaptionLayout layout;
    if (Alive(w_) && CaptionLayoutOf(w_, &layout)) {
      if (opt.state & (QStyle::State_Sunken | QStyle::State_On)) {
        const int dx = style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this);
        const int dy = style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this);
        layout.room = Rect{layout.room.left + dx, layout.room.top + dy, layout.room.right + dx, layout.room.bottom + dy};
      }
      PaintCaption(p, w_, layout, palette().color(QPalette::ButtonText), isEnabled());
    }
    if (opt.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opt, this);
      p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
  }

 private:
  Window* w_;
};

// The classic group box: an etched frame whose top line runs half a text
// line down, interrupted behind the caption that sits on it. It takes no
// input: the controls inside it get their clicks wherever it lies.
class GroupBoxWidget : public QWidget {
 public:
  GroupBoxWidget(Window* w, QWidget* parent) : QWidget(parent), w_(w) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    CaptionLayout layout;
    if (!Alive(w_) || !CaptionLayoutOf(w_, &layout)) return;
    QPainter p(this);
    Size extent;
    QRegion frame(rect());
    if (CaptionExtent(w_, layout, &extent) && extent.cx > 0) {
      const int shown = std::min(extent.cx, layout.room.right - layout.room.left);
      frame -= QRegion(layout.room.left - 2, 0, shown + 4, extent.cy);
    }
    p.setClipRegion(frame);
    const QRect box = rect().adjusted(0, layout.frameTop, 0, 0);
    p.setPen(SysColour(kColorBtnShadow));
    p.drawRect(box.adjusted(0, 0, -2, -2));
    p.setPen(SysColour(kColorBtnHighlight));
    p.drawRect(box.adjusted(1, 1, -1, -1));
    p.setClipping(false);
    PaintCaption(p, w_, layout, palette().color(QPalette::WindowText), isEnabled());
  }

 private:
  Window* w_;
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

}  // namespace

QWidget* CreateButton(Window* w, QWidget* parent) {
  QString text = Qs(w->text);
  QWidget* widget = nullptr;
  unsigned type = ButtonType(w);
  if (type == kBsGroupBox) {
    widget = new GroupBoxWidget(w, parent);
  } else if (type == kBsOwnerDraw) {
    widget = new OwnerDrawButton(w, parent);
  } else if (type == kBsCheckBox || type == kBsAutoCheckBox || type == kBs3State || type == kBsAuto3State) {
    auto* b = new CheckBoxWidget(w, text, parent);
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
    auto* b = new RadioButtonWidget(w, text, parent);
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
    auto* b = new PushButtonWidget(w, text, parent);
    b->setDefault(type == kBsDefPushButton);
    b->setAutoDefault(false);
    QObject::connect(b, &QPushButton::clicked, b, [w] { Command(w, kBnClicked); });
    widget = b;
  }
  return widget;
}

LResult ButtonMessage(Window* w, unsigned message, WParam wParam, LParam, bool& handled) {
  ControlData* d = w->control;
  QWidget* widget = d->widget;
  handled = true;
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
  handled = false;
  return 0;
}

void DrawOwnerDrawButton(Window* w, unsigned action) {
  static_cast<OwnerDrawButton*>(w->control->widget)->Draw(action);
}

}  // namespace plat::detail
