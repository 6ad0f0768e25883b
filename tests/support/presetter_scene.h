// What the presetter's end-to-end tests share: the camera's frame of a dark
// tool on a light ground, the script that opens a new toolset from the
// button column, the station of a tool check, the client origin of a window from a screenshot, and the
// Check Toolset window's layout in units of the desktop font, as the
// program computes it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "drawing/settings.h"
#include "calibration/calibration.h"
#include "common/desktop_font.h"
#include "platform/window.h"
#include "support/carryover_on.h"
#include "support/image_fixtures.h"
#include "support/program_on_screen.h"

namespace qntest {

inline constexpr int kToolFrameW = 640, kToolFrameH = 480;
inline constexpr int kToolEdgeX = 200;  // the tool fills the image left of it

// The station of a tool check: 50 micrometres per pixel, auto pass/fail
// on and carry-over on, so that the program's start reads both. "Add
// overlay when freezing image" stays off, as on a fresh station: the check
// measures its frames all the same.
inline constexpr float kToolMetresPerPixel = 5e-5f;
inline void SetUpToolCheckStation(const std::filesystem::path& program) {
  app::Calibration_SetCoefficients({kToolMetresPerPixel, kToolMetresPerPixel});
  app::APF_SetEnabled(1);
  SwitchCarryoverOn(program);
}

// `edgeX`: the tool's edge, for frames of a tool off the axis.
inline bool WriteToolFrame(const std::filesystem::path& path, int edgeX = kToolEdgeX) {
  std::vector<unsigned char> rgb(static_cast<size_t>(kToolFrameW) * kToolFrameH * 3, 225);
  for (int y = 0; y < kToolFrameH; ++y)
    for (int x = 0; x < edgeX; ++x)
      for (int k = 0; k < 3; ++k) rgb[(static_cast<size_t>(y) * kToolFrameW + x) * 3 + k] = 35;
  return WriteRgbBitmap(path.string(), rgb, kToolFrameW, kToolFrameH);
}

// The Check Toolset window's measures (pixels): column width W, margin M,
// field width F, field height H, row pitch R, top of the tool rows P.
struct CheckToolsetLayout {
  int cw = 0, ch = 0, W = 0, M = 0, F = 0, H = 0, R = 0, P = 0;
  CheckToolsetLayout() {
    const app::DesktopFontMetrics font = app::App_MeasureDesktopFont();
    cw = font.charWidth;
    ch = font.height;
    W = 20 * cw;
    M = 3 * cw;
    F = static_cast<int>(0.9 * W);
    H = static_cast<int>(1.4 * ch);
    R = static_cast<int>(1.7 * ch);
    P = static_cast<int>(11.0 * ch);
  }
  // Left of column `tool` (0-based), top of tool row `a` and of toolset row `a`.
  int ToolX(int tool) const { return (tool + 1) * W + M; }
  int ToolRowY(float a) const { return P + static_cast<int>(a * static_cast<float>(R)); }
  int ToolsetRowY(float a) const { return ch + static_cast<int>(a * static_cast<float>(R)); }
  // The whole layout's width with `tools` columns; a window beside the image
  // narrower than that scrolls.
  int Width(int tools) const { return (tools + 1) * W + 2 * M + 2 * plat::GetSystemMetrics(plat::kSmCxFrame); }
};

// Shell: `scroll_end WINDOW` drags the Check Toolset window's bar (along
// its foot) from its start past its right end and waits for the window to
// change, `scroll_home WINDOW` drags it back from its end; `scrolled WINDOW WIDTH` prints how far that
// moved the layout of width WIDTH (Width above): the width it lacks.
inline std::string ScrollScript() {
  // The bar's thumb moves as soon as the drag ends, the window's controls
  // only once the program has scrolled them: the wait is for the part above
  // the bar, or a screenshot taken at once may show the thumb moved and the
  // controls where they were.
  return "drag_bar() { local w=$1 from=$2 to=$3 part;"
         " set -- $(position \"$w\") $(geometry \"$w\" | tr x ' '); local y=$(($2 + $4 - 9)) above=$(($4 - 20));"
         " part=$(region \"$w\" 0 0 $3 $above);"
         " xdotool mousemove $(($1 + from)) $y mousedown 1 mousemove $(($1 + $3 / 2)) $y"
         " mousemove $(($1 + to)) $y mouseup 1;"
         " await \"$event_wait\" \"the controls of window $w scrolled\" region_differs \"$part\" \"$w\" 0 0 $3 $above; }\n"
         "scroll_end() { drag_bar \"$1\" 30 $(( $(geometry \"$1\" | sed 's/x.*//') + 200 )); }\n"
         "scroll_home() { drag_bar \"$1\" $(( $(geometry \"$1\" | sed 's/x.*//') - 30 )) -200; }\n"
         "scrolled() { local s=$(( $2 - $(geometry \"$1\" | sed 's/x.*//') )); echo $(( s > 0 ? s : 0 )); }\n";
}

// The stations' toolsets hold four tools; the last metal tool, whose shape
// is traced, stands in column 3 (0-based).
inline constexpr int kStationTools = 4, kTracedTool = 3;

// Shell: "New Toolset" found in the main window's button column and
// clicked, the dialog given `tools` tools and OK; then `w` is the Check
// Toolset window, waited for with the keyboard on it, and
// `client_top WINDOW SHOT` prints the client's origin on the screen;
// ScrollScript's functions are defined.
inline std::string NewToolsetScript(int tools) {
  constexpr int column = kScreenWidth - 30, from = 400, to = 800;
  const auto n = [](int v) { return std::to_string(v); };
  return "shot screen\n"
         "newtoolset=$(convert \"$out/screen.ppm\" -crop 1x" + n(to - from) + "+" + n(column) + "+" + n(from) +
         " +repage -depth 8 txt:- | awk -F'[,: ]+' 'NR > 1 { on = ($0 !~ /#C0C0C0/);"
         " if (on && !was) { start = $2 } if (!on && was) { print int(($2 + start) / 2); exit } was = on }')\n"
         "newtoolset=$(( " + n(from) + " + ${newtoolset:-0} ))\n"
         "xdotool mousemove " + n(column) + " $newtoolset click 1\n"
         "if d=$(find_dialog '^New Toolset$'); then\n"
         "  xdotool key Tab Tab Tab Tab\n"
         "  xdotool type " + n(tools) + "\n"
         "  xdotool key Return\n"
         "fi\n"
         // The client's top: the first row of button-face grey below the menu.
         "client_top() { shot \"$2\"; set -- $(position \"$1\") \"$2\"; bar=$(convert \"$out/$3.ppm\" -crop 1x80+$(($1 + 3))+$2"
         " +repage -depth 8 txt:- | awk -F'[,: ]+' 'NR > 1 && /#D4D0C8/ { print $2; exit }'); echo $1 $(($2 + ${bar:-0})); }\n"
         + ScrollScript() +
         "w=$(find_window '^Check Toolset$') || exit 0\n"
         "wait_gone '^New Toolset$'; wait_gone '^Pre-Computing Coefficients$'; wait_keys \"$w\"\n";
}

// Shell, after NewToolsetScript: the window scrolled to its right end and
// `cx cy` the origin of its layout (left of the client by the scroll),
// `get_shape` presses "Get Tool Shape" (above column `shapeColumn`,
// 1-based); pressed, its window `g` gets three clicks down the tool's edge
// (shot "traced") and "Accept", answered Yes. Notes "window open", "accept
// asked" and "window closed". The script goes on inside the `if` that the
// window opened; the caller closes it with "fi".
inline std::string TraceShapeScript(const CheckToolsetLayout& l, int shapeColumn) {
  const auto n = [](int v) { return std::to_string(v); };
  // "Accept" of the Get Tool Shape window at 24 by 5.8 characters.
  const std::string shapeX = n(shapeColumn * l.W + l.M + l.F / 2), shapeY = n(l.P + l.H / 2);
  const std::string acceptX = n(24 * l.cw + 7 * l.cw), acceptY = n(static_cast<int>(5.8 * l.ch) + l.H / 2);
  return "set -- $(client_top \"$w\" check); cx=$1; cy=$2\n"
         "scroll_end \"$w\"; focus \"$w\"; cx=$((cx - $(scrolled \"$w\" " + n(l.Width(kStationTools)) + ")))\n"
         "get_shape() { focus \"$w\"; xdotool mousemove $((cx + " + shapeX + ")) $((cy + " + shapeY + ")) click 1; }\n"
         "get_shape\n"
         "if g=$(find_window '^Get Tool Shape$'); then\n"
         "  note window open\n"
         "  for y in 90 230 370; do xdotool mousemove " + n(kToolEdgeX + 4) + " $y; xdotool mousemove " +
         n(kToolEdgeX + 3) + " $y click 1; done\n"
         "  shot traced\n"
         "  set -- $(client_top \"$g\" shape); gx=$1; gy=$2\n"
         "  xdotool mousemove $((gx + " + acceptX + ")) $((gy + " + acceptY + ")) click 1\n"
         "  if c=$(find_dialog '^Confirm$'); then note accept asked; xdotool key Return; fi\n"
         "  wait_gone '^Get Tool Shape$' && note window closed\n";
}

// Shell: a new toolset of kStationTools tools, then the last metal tool's
// shape traced (TraceShapeScript: the caller closes its `if` with "fi").
inline std::string TracedToolsetScript(const CheckToolsetLayout& l) {
  return NewToolsetScript(kStationTools) + TraceShapeScript(l, kStationTools);
}

}  // namespace qntest
