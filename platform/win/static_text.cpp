// Static texts, frames and rectangles, drawn in the classic form: texts
// through the drawing layer (captions.h), frames as etched or black lines.
#include <QPainter>
#include <QWidget>

#include "captions.h"
#include "platform/uidraw.h"
#include "control_data.h"
#include "extras.h"

namespace plat::detail {
namespace {

// Paints a static control from its window's current style bits at each paint, so nothing is cached
// here but the window pointer. The masked type picks a fill, a frame, an etched line or, by
// default, a caption, and the sunken edge then goes over whatever was drawn. CreateStatic sends
// image statics to their own maker and gives the rest this widget.
class StaticText : public QWidget {
 public:
  StaticText(Window* w, QWidget* parent) : QWidget(parent), w_(w) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!Alive(w_)) return;
    QPainter p(this);
    const QRect r = rect();
    const QColor shadow = SysColour(kColorBtnShadow), light = SysColour(kColorBtnHighlight);
    switch (w_->style & kSsTypeMask) {
      case kSsBlackRect: p.fillRect(r, Qt::black); break;
      case kSsGrayRect: p.fillRect(r, shadow); break;
      case kSsBlackFrame:
        p.setPen(Qt::black);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        break;
      case kSsEtchedHorz:
        p.setPen(shadow);
        p.drawLine(0, 0, r.width() - 1, 0);
        p.setPen(light);
        p.drawLine(0, 1, r.width() - 1, 1);
        break;
      case kSsEtchedFrame:
        p.setPen(shadow);
        p.drawRect(r.adjusted(0, 0, -2, -2));
        p.setPen(light);
        // drawRect with a thin pen reaches one pixel past the rectangle's size. In a 10 by 10
        // widget the shadow frame runs over pixels 0 to 8 and this highlight over 1 to 9, so
        // nothing is clipped.
        p.drawRect(r.adjusted(1, 1, -1, -1));
        break;
      default: {
        CaptionLayout layout;
        if (CaptionLayoutOf(w_, &layout)) PaintCaption(p, w_, layout, palette().color(QPalette::WindowText), isEnabled());
      }
    }
    if (w_->style & kSsSunken) {
      p.setPen(shadow);
      p.drawLine(0, 0, r.width() - 1, 0);
      p.drawLine(0, 0, 0, r.height() - 1);
      p.setPen(light);
      p.drawLine(0, r.height() - 1, r.width() - 1, r.height() - 1);
      p.drawLine(r.width() - 1, 0, r.width() - 1, r.height() - 1);
    }
  }

 private:
  Window* w_;
};

}  // namespace

QWidget* CreateStatic(Window* w, QWidget* parent) {
  if (IsImageStatic(w)) return CreateImageStatic(w, parent);
  return new StaticText(w, parent);
}

}  // namespace plat::detail
