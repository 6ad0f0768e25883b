// Where the Motion Control window's standard layout (no lock column) puts
// its controls, in pixels of the window's X window (the
// client below the menu band), computed from the character metrics as the
// window computes them; and shell helpers for a script that drives the
// window $m. A field's text is compared with another's as the ink left
// after a threshold and a trim, so no font is assumed.
#pragma once

#include <string>

#include "platform/gdi.h"
#include "platform/window.h"

namespace qntest {

// An axis that can auto-focus adds the "Focus" column, which moves the
// right-hand buttons by its width.
class MotionWindowPoints {
 public:
  explicit MotionWindowPoints(bool anyAutoFocus = false) {
    // The metrics come from the windowing layer, here as in the program.
    plat::InitWindowing();
    plat::TextMetrics tm;
    if (plat::Dc* dc = plat::GetDc(nullptr)) {
      if (plat::GetTextMetrics(dc, &tm) && tm.aveCharWidth > 0 && tm.height > 0) cw_ = tm.aveCharWidth, ch_ = tm.height;
      plat::ReleaseDc(nullptr, dc);
    }
    top_ = plat::GetSystemMetrics(plat::kSmCyMenu);
    right_ = 56.5 * cw_ + (anyAutoFocus ? 4.5 * cw_ + 20 : 0);
  }
  // "x y w h" of a row's field (k from 1), inset by the field's border.
  std::string PositionField(int k) const { return Box(7.5 * cw_ + 3, RowY(k) + 3, 17 * cw_ - 6, 1.3 * ch_ - 6); }
  std::string TargetField(int k) const { return Box(43 * cw_ + 3, RowY(k) + 3, 12 * cw_ - 6, 1.3 * ch_ - 6); }
  // "x y" at the middle of a control.
  std::string Target(int k) const { return Point(49 * cw_, RowY(k) + 0.65 * ch_); }
  std::string Go(int k) const { return Point(40.3 * cw_, RowY(k) + 0.65 * ch_); }
  std::string GoAll(int rows) const { return Point(49.5 * cw_, Below(rows) + 4.3 * ch_); }
  std::string Output(int rows) const { return Point(21 * cw_, Below(rows) + 4.3 * ch_); }
  std::string SetZero(int rows) const { return Point(6 * cw_, Below(rows) + 4.3 * ch_); }
  std::string Focus(int k) const { return Point(59 * cw_, RowY(k) + 0.65 * ch_); }
  std::string StopAll() const { return Point(right_ + 4.5 * cw_, 5.5 * ch_ + 6); }
  std::string Close() const { return Point(right_ + 4.5 * cw_, 2.3 * ch_ + 6); }
  // A point of the client below the right-hand buttons, on no control.
  std::string Empty() const { return Point(right_ + 4.5 * cw_, 8.5 * ch_ + 6); }
  std::string Describe() const {
    return "cw " + std::to_string(cw_) + ", ch " + std::to_string(ch_) + ", menu band " + std::to_string(top_);
  }
  double Cw() const { return cw_; }
  double Ch() const { return ch_; }

 private:
  double RowY(int k) const { return 1.1 * ch_ + 1.4 * k * ch_; }
  double Below(int rows) const { return -0.7 * ch_ + 1.4 * rows * ch_; }
  std::string Point(double x, double y) const {
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y) + top_);
  }
  std::string Box(double x, double y, double w, double h) const {
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y) + top_) + " " +
           std::to_string(static_cast<int>(w)) + " " + std::to_string(static_cast<int>(h));
  }
  double cw_ = 8, ch_ = 16;
  int top_ = 0;
  double right_ = 56.5 * 8;  // x of the right-hand buttons
};

// Shell helpers for the window $m: click X Y; ink X Y W H (the text's
// dark pixels, trimmed, as a checksum); same_ink BOX BOX, other_ink BOX
// BOX; open_window (Ctrl+I from the main window, then $m).
inline constexpr const char* kMotionWindowHelpers =
    "click() { xdotool mousemove --window \"$m\" \"$1\" \"$2\" click 1; }\n"
    "ink() {\n"
    "  import -window \"$m\" -depth 8 ppm:- 2>/dev/null |\n"
    "    convert - -crop \"${3}x${4}+${1}+${2}\" +repage -colorspace gray -threshold 50% -trim +repage pbm:- \\\n"
    "    > \"$out/.ink\" 2>/dev/null && [ -s \"$out/.ink\" ] && cksum < \"$out/.ink\"\n"
    "}\n"
    "same_ink() { local a b; a=$(ink $1) && b=$(ink $2) && [ \"$a\" = \"$b\" ]; }\n"
    "other_ink() { local a b; a=$(ink $1) && b=$(ink $2) && [ \"$a\" != \"$b\" ]; }\n"
    "open_window() {\n"
    "  focus \"$main\" && xdotool key ctrl+i && m=$(find_window '^Motion control$') && wait_keys \"$m\"\n"
    "}\n";

}  // namespace qntest
