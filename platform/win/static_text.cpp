// Static texts, frames and rectangles.
#include <QLabel>

#include "control_data.h"
#include "extras.h"

namespace plat::detail {

QWidget* CreateStatic(Window* w, QWidget* parent) {
  if (IsImageStatic(w)) return CreateImageStatic(w, parent);
  QString text = Qs(w->text);
  QWidget* widget = nullptr;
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
  return widget;
}

}  // namespace plat::detail
