// Text primitives the other drawing files build on (text.cpp).
#pragma once

#include <QString>

#include "objects.h"

namespace plat::gdi {

// Draws one run of text with the context's font, colours and background
// mode, its reference point given by the context's text alignment; clip,
// when given, bounds the glyphs and the background box of upright text.
bool DrawTextClipped(Dc* dc, int x, int y, const QString& text, const Rect* clip);
// Width (sum of advances) and cell height of a run.
bool MeasureText(Dc* dc, const QString& text, Size* size);

}  // namespace plat::gdi
