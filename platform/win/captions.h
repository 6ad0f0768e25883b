// Control captions in the classic form: where the text of a static, a push
// button, a check box, a radio button or a group box goes, and its drawing.
// The text is laid out and drawn by the drawing layer (DrawText), so a
// caption shows exactly as GetTextExtentPoint32 and DrawText measure it,
// one run per line, spaces included. The same layout serves the painting
// and the layout check of the test driver.
#pragma once

#include <QColor>
#include <QRect>

#include <string>

#include "internal.h"

class QPainter;

namespace plat::detail {

// Classic sizes in pixels: the check box square and the radio circle.
inline constexpr int kCheckBoxSize = 13;
inline constexpr int kRadioSize = 12;

struct CaptionLayout {
  Rect room;                // where the text may go, client pixels
  unsigned format = 0;      // DrawText format
  bool wraps = false;       // lines break at room's width
  bool ellipsis = false;    // a text too wide ends in "..."
  int indicatorLeft = 0;    // check boxes and radios: the square's place
  int frameTop = 0;         // group boxes: the frame's top line
};

// The caption of a control that shows one; false for the others (edits,
// lists, image statics, frames, owner-drawn buttons).
bool CaptionLayoutOf(Window* w, CaptionLayout* out);

// Width and height the control's text takes when laid out in room (lines
// broken at its width where the caption wraps); false when the control's
// font cannot measure it.
bool CaptionExtent(Window* w, const CaptionLayout& layout, Size* out);

// Draws the control's text into room. A disabled caption is embossed as the
// classic grey text is. Returns the rectangle the text took (for a focus
// frame), empty when nothing was drawn.
QRect PaintCaption(QPainter& p, Window* w, const CaptionLayout& layout, QColor colour, bool enabled);

// Where the text of that extent lies in the room, client pixels: the box
// PaintCaption draws it in, as the format aligns it.
Rect CaptionTextBox(const CaptionLayout& layout, Size extent);

// The control's text as the window holds it now.
std::string CaptionText(Window* w);

// A colour of the classic scheme (GetSysColor), for frames and edges.
QColor SysColour(int index);

}  // namespace plat::detail
