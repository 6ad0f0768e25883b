// Control colours: before a static, edit, button or list box paints, its
// parent is asked for its colours with the control-colour message (a device
// context and the control). A parent that answers returns a brush, which
// fills the control's background, and may set the text colour and the text
// background colour on the context; those colour the control's text. A
// parent that leaves the message to the default procedure (result 0) keeps
// the control's own look.
#include <QAbstractScrollArea>
#include <QEvent>
#include <QPalette>

#include <cstring>

#include "control_data.h"
#include "extras.h"

namespace plat::detail {
namespace {

constexpr char kColouredProperty[] = "qnControlColours";

unsigned ColourMessage(Window* w) {
  switch (w->kind) {
    case Kind::Static: return kWmCtlColorStatic;
    case Kind::ListBox: return kWmCtlColorListBox;
    case Kind::Edit:
      return ((w->style & kEsReadOnly) || !w->enabled) ? kWmCtlColorStatic : kWmCtlColorEdit;
    case Kind::Button: {
      unsigned type = ButtonType(w);
      return (type == kBsPushButton || type == kBsDefPushButton) ? kWmCtlColorBtn : kWmCtlColorStatic;
    }
    default: return 0;
  }
}

QColor Qc(Color c) { return QColor(static_cast<int>(RedOf(c)), static_cast<int>(GreenOf(c)), static_cast<int>(BlueOf(c))); }

// The colour a brush paints, read back from a one-pixel bitmap.
bool BrushColour(Brush* brush, QColor* out) {
  BitmapInfoHeader h;
  h.width = 1;
  h.height = 1;
  h.bitCount = 32;
  void* bits = nullptr;
  Bitmap* bmp = CreateDibSection(nullptr, h, &bits);
  Dc* dc = CreateCompatibleDc(nullptr);
  bool ok = bmp && dc && bits;
  if (ok) {
    GdiObject* old = SelectObject(dc, bmp);
    ok = FillRect(dc, Rect{0, 0, 1, 1}, brush) != 0;
    std::uint8_t bgr[4];
    std::memcpy(bgr, bits, 4);
    *out = QColor(bgr[2], bgr[1], bgr[0]);
    SelectObject(dc, old);
  }
  if (dc) DeleteDc(dc);
  if (bmp) DeleteObject(bmp);
  return ok;
}

struct Answer {
  bool given = false;
  QColor text, textBack, fill;
};

Answer AskParent(Window* w, unsigned message) {
  Answer a;
  Window* parent = w->parent;
  if (!parent || !message) return a;
  Dc* dc = CreateCompatibleDc(nullptr);
  if (!dc) return a;
  const Color defaultText = SetTextColor(dc, Rgb(0, 0, 0));
  const Color defaultBack = SetBkColor(dc, Rgb(255, 255, 255));
  SetTextColor(dc, defaultText);
  SetBkColor(dc, defaultBack);
  auto* brush = reinterpret_cast<Brush*>(Notify(parent, message, reinterpret_cast<WParam>(dc), reinterpret_cast<LParam>(w)));
  if (brush && BrushColour(brush, &a.fill)) {
    a.given = true;
    a.text = Qc(SetTextColor(dc, defaultText));
    const Color back = SetBkColor(dc, defaultBack);
    const bool opaque = SetBkMode(dc, kOpaque) == kOpaque;
    // Text cells take the background colour only when the parent chose one.
    a.textBack = (opaque && back != defaultBack) ? Qc(back) : a.fill;
  }
  DeleteDc(dc);
  return a;
}

// Statics and group boxes leave their ground to the parent unless it
// gives a brush; an image static keeps its picture's.
bool FillsWhenColoured(Window* w) {
  return (w->kind == Kind::Static && !IsImageStatic(w)) || (w->kind == Kind::Button && ButtonType(w) == kBsGroupBox);
}

void Apply(Window* w, QWidget* widget, const Answer& a) {
  const bool coloured = widget->property(kColouredProperty).toBool();
  if (!a.given) {
    if (coloured) {
      widget->setProperty(kColouredProperty, false);
      widget->setPalette(QPalette());
      if (FillsWhenColoured(w)) widget->setAutoFillBackground(false);
    }
    return;
  }
  QPalette p = widget->palette();
  QPalette want = p;
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) want.setColor(role, a.text);
  want.setColor(QPalette::Window, a.fill);
  want.setColor(QPalette::Button, a.fill);
  want.setColor(QPalette::Base, a.textBack);
  // Setting a palette repaints: only a change may, or painting would loop.
  if (coloured && want == p) return;
  widget->setProperty(kColouredProperty, true);
  widget->setPalette(want);
  if (FillsWhenColoured(w)) widget->setAutoFillBackground(true);
}

class ColourFilter : public QObject {
 public:
  ColourFilter(Window* w, QObject* parent) : QObject(parent), w_(w) {}
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() != QEvent::Paint || busy_ || !Alive(w_) || !w_->control) return false;
    busy_ = true;  // the parent's answer may repaint
    Answer a;
    {
      const PaintWaitScope painting;
      a = AskParent(w_, ColourMessage(w_));
    }
    if (Alive(w_) && w_->control) Apply(w_, w_->control->widget, a);
    busy_ = false;
    return false;
  }

 private:
  Window* w_;
  bool busy_ = false;
};

}  // namespace

void InstallControlColours(Window* w, QWidget* widget) {
  if (!ColourMessage(w) || (w->kind == Kind::Button && ButtonType(w) == kBsOwnerDraw)) return;
  auto* filter = new ColourFilter(w, widget);
  widget->installEventFilter(filter);
  // Scroll areas (list boxes, multi-line edits) paint on their viewport.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) area->viewport()->installEventFilter(filter);
}

}  // namespace plat::detail
