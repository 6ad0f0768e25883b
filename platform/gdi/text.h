// Text primitives the other drawing files build on (text.cpp).
#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <optional>

#include "objects.h"

namespace plat::gdi {

// Draws one run of text with the context's font, colours and background
// mode, its reference point given by the context's text alignment; clip,
// when given, bounds the glyphs and the background box of upright text.
bool DrawTextClipped(Dc* dc, int x, int y, const QString& text, const Rect* clip);
// Width (sum of advances) and cell height of a run.
bool MeasureText(Dc* dc, const QString& text, Size* size);

// A run of text as it was drawn: drawn with `font` at the origin of the
// frame `toDevice` maps into the context's pixels (the baseline's start),
// within `clip` when given.
struct TextRun {
  QString text;
  QFont font;
  QTransform toDevice;
  std::optional<QRectF> clip;
};

// Told of each run drawn on a context whose `textRecorder` it is, on the
// drawing thread, after the glyphs are on the context's pixels.
class TextRecorder {
 public:
  virtual void Record(TextRun run) = 0;

 protected:
  ~TextRecorder() = default;
};

}  // namespace plat::gdi
