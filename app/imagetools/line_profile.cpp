/*
 * Plots the luminance along one row or column of the current image in a tool window and draws that
 * line over the main image. Both directions share the same functions; a ProfileAxis picks the
 * state and the texts. The line moves through the edit, the spin or a drag on the image, and each
 * of these ends in Draw, which checks the luminance plane, clamps the line, plots it and refreshes
 * the main image. Open must register the class and set the state before it creates the window, and
 * LineProfile_Close undoes this in reverse, keeping the line and the window rectangle for the next
 * opening.
 */
#include "imagetools/line_profile.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>

#include "common/ids.h"
#include "common/menu_state.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "imagetools/ids.h"
#include "imagetools/xy_graph.h"
#include "nxr/drawing.h"
#include "nxr/grayscale.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/holding.h"
#include "platform/numbers.h"
#include "settings/general_preferences.h"

namespace app {
namespace {

constexpr unsigned kWmNcRButtonDblClk = 0x00A6;

// What differs between the two profiles. The edit label names the opposite direction to the x
// axis, because the edit chooses which line is plotted while the graph runs along it.
struct Design {
  unsigned command;
  const char* className;
  const char* title;
  const char* xAxisLabel;
  const char* editLabel;
  double labelWidth;  // in average character widths
  int editId, spinId;
};

// The order matters: D() takes entry 0 for the horizontal profile and entry 1 for the vertical
// one, as S() does with gStates.
const Design kDesigns[2] = {
    {kCmdHorizontalProfile, "HorizontalProfileWindowClass", "Horizontal Profile", "Horizontal position (in pixels)",
     "Vertical position (in pixels)", 26.68, kHorizontalProfileEdit, kHorizontalProfileSpin},
    {kCmdVerticalProfile, "VerticalProfileWindowClass", "Vertical Profile", "Vertical position (in pixels)",
     "Horizontal position (in pixels)", 28.52, kVerticalProfileEdit, kVerticalProfileSpin},
};

// One per axis, living as long as the program. A close drops the controls and the plane but keeps
// line, cursor and rectangle, which the next opening takes up again.
struct LineProfileState {
  // Kept apart from window: it is set before the window exists, so that a failed creation can
  // still be undone by LineProfile_Close.
  bool open = false;
  bool dragging = false;
  plat::Window* owner = nullptr;
  plat::Window *window = nullptr, *label = nullptr, *edit = nullptr, *spin = nullptr, *close = nullptr;
  // Luminance of the whole current image, w x h, memory rows.
  std::vector<float> plane;
  // The image size the plane was computed for; both are zero while there is no valid plane.
  int planeWidth = 0, planeHeight = 0;
  int line = 0, cursor = 0;
  // Average character width and line height in pixels, the units of the layout. These values stand
  // when the screen's metrics cannot be read.
  int a = 8, c = 16;
  int graphWidth = 0, graphHeight = 0;
  // Last known window rectangle in screen coordinates. A zero width or height makes Open work out
  // a default size.
  int left = 0, top = 0, width = 0, height = 0;
  bool firstPlacement = true;
  std::vector<float> values;
};

LineProfileState gStates[2];
// Set by Open just before it creates the window and read when kWmCreate arrives.
ProfileAxis gCreating = ProfileAxis::kHorizontal;
LineProfileState& S(ProfileAxis axis) { return gStates[axis == ProfileAxis::kHorizontal ? 0 : 1]; }
const Design& D(ProfileAxis axis) { return kDesigns[axis == ProfileAxis::kHorizontal ? 0 : 1]; }
// A window that neither state knows yet counts as horizontal, so a handler that relies on the
// result during creation must also check that s.window is this window.
ProfileAxis AxisOf(plat::Window* w) {
  return S(ProfileAxis::kVertical).window == w ? ProfileAxis::kVertical : ProfileAxis::kHorizontal;
}

// False for no image, a failed size query or an empty size. Callers that go on to use the size as
// a range depend on both being at least 1.
bool ImageSize(int* w, int* h) {
  ImageBuffer* image = App_CurrentImage();
  int s1 = 0, s2 = 0;
  if (!image) return false;
  *w = NXR_GetImageWidth(image, &s1);
  *h = NXR_GetImageHeight(image, &s2);
  return !s1 && !s2 && *w > 0 && *h > 0;
}

// The plane follows the current image's size: a plane of another size
// would be read past its end by the plot. False when it cannot be had.
bool EnsurePlane(LineProfileState& s) {
  int w = 0, h = 0;
  if (!ImageSize(&w, &h)) return false;
  // Reusing the plane keeps a drag cheap: a new line only picks other values out of it, with no
  // new pass over the image.
  if (s.planeWidth == w && s.planeHeight == h && !s.plane.empty()) return true;
  s.plane.clear();
  // Zeroed before the allocation, so that either failure below leaves the plane marked as missing
  // and the next call tries again.
  s.planeWidth = s.planeHeight = 0;
  try {
    // The product is formed in size_t because it can exceed an int: 50000 x 50000 is
    // 2,500,000,000.
    s.plane.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0.0f);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The bounds are inclusive: a 640 x 480 image gives {0, 479, 639, 0}.
  ROI whole{0, h - 1, w - 1, 0};
  if (NXR_ComputeGrayscaleVariableVectorRef(App_CurrentImage(), NXR_GRAY_LUMINANCE, s.plane.data(), &whole) != 0) {
    s.plane.clear();
    return false;
  }
  s.planeWidth = w;
  s.planeHeight = h;
  return true;
}

// Line and cursor ranges: a horizontal line is a row (0 .. h - 1) with the
// cursor on a column, a vertical one the other way round.
int LineLimit(ProfileAxis axis, int w, int h) { return axis == ProfileAxis::kHorizontal ? h - 1 : w - 1; }
int CursorLimit(ProfileAxis axis, int w, int h) { return axis == ProfileAxis::kHorizontal ? w - 1 : h - 1; }

void Clamp(ProfileAxis axis, LineProfileState& s) {
  int w = 0, h = 0;
  if (!ImageSize(&w, &h)) return;
  s.line = std::clamp(s.line, 0, LineLimit(axis, w, h));
  s.cursor = std::clamp(s.cursor, 0, CursorLimit(axis, w, h));
}

// Plots the current line again. It closes the window when no plane can be had, so callers make it
// their last step on the window and its controls.
void Draw(ProfileAxis axis) {
  LineProfileState& s = S(axis);
  if (!s.window) return;
  if (!EnsurePlane(s)) {
    LineProfile_Close(axis);
    return;
  }
  // Must come before the plane is indexed: it is what keeps line inside the rows or columns read
  // below.
  Clamp(axis, s);
  const int w = s.planeWidth, h = s.planeHeight;
  const int n = axis == ProfileAxis::kHorizontal ? w : h;
  std::vector<float> xs(static_cast<size_t>(n));
  s.values.assign(static_cast<size_t>(n), 0.0f);
  for (int i = 0; i < n; ++i) {
    xs[static_cast<size_t>(i)] = static_cast<float>(i + 1);
    const size_t index = axis == ProfileAxis::kHorizontal ? static_cast<size_t>(s.line) * w + i
                                                          : static_cast<size_t>(i) * w + s.line;
    s.values[static_cast<size_t>(i)] = s.plane[index];
  }
  // The cursor is plotted as a second series of two points, an upright stroke over the full y
  // range.
  const float markerX[2] = {static_cast<float>(s.cursor), static_cast<float>(s.cursor)};
  const float markerY[2] = {0.0f, 255.0f};
  XYGraph g;
  g.width = s.graphWidth;
  g.height = s.graphHeight;
  g.background = {0, 0, 100};
  g.axes = {192, 192, 192};
  g.titleColor = {255, 255, 255};
  g.title = D(axis).title;
  g.titleHeight = 18;
  g.xLabel = D(axis).xAxisLabel;
  g.yLabel = "Luminance";
  // The series point into xs, s.values and the marker arrays, which stay alive and unchanged until
  // XYGraph_Draw has returned.
  g.series = {XYSeries{xs.data(), s.values.data(), n, {255, 255, 255}},
              XYSeries{markerX, markerY, 2, GeneralPreferences_Get().primary.color}};
  // A fixed range keeps the scale still while the line is dragged, so heights can be compared from
  // one line to the next.
  g.fixedY = true;
  g.yMin = 0;
  g.yMax = 255;
  if (plat::Dc* dc = plat::GetDc(s.window)) {
    XYGraph_Draw(dc, g);
    plat::ReleaseDc(s.window, dc);
  }
  // The overlay takes its position from line and cursor, so the main image has to be redrawn after
  // they change.
  Display_RefreshImage();
}

// Puts the graph on top and one row of controls below it, and sets the graph size that Draw uses.
// With a client height of 400 and c = 16 the graph is 400 - 48 = 352 high and the row starts at
// 368.
void Layout(ProfileAxis axis) {
  LineProfileState& s = S(axis);
  plat::Rect client;
  if (!plat::GetClientRect(s.window, &client)) return;
  const int a = s.a, c = s.c;
  // The lower bound of 1 keeps the graph size positive when the window is made very small.
  s.graphWidth = std::max(1, client.right - client.left - 2 * plat::GetSystemMetrics(plat::kSmCxFrame));
  s.graphHeight = std::max(1, client.bottom - client.top - 3 * c);
  const int y = s.graphHeight + c;
  // With a = 8 the horizontal label is 26.68 * 8 = 213 wide, cut to an int. The edit then spans
  // 245 to 293, the spin 298 to 314, and Close starts at 325 or further right.
  const int labelWidth = static_cast<int>(D(axis).labelWidth * a);
  plat::MoveWindow(s.label, 2 * a, y + static_cast<int>(0.1 * c), labelWidth, static_cast<int>(1.3 * c), true);
  plat::MoveWindow(s.edit, labelWidth + 4 * a, y, 6 * a, static_cast<int>(1.3 * c), true);
  plat::MoveWindow(s.spin, labelWidth + 10 * a + static_cast<int>(0.7 * a), y - static_cast<int>(0.2 * c), 2 * a,
                   static_cast<int>(1.7 * c), true);
  // Close at the row's right end, never over the spin.
  const int closeWidth = 10 * a;
  const int closeLeft = std::max(labelWidth + 14 * a, client.right - client.left - 2 * a - closeWidth);
  plat::MoveWindow(s.close, closeLeft, y - static_cast<int>(0.1 * c), closeWidth, static_cast<int>(1.5 * c), true);
}

void ShowLineInEdit(ProfileAxis axis) {
  plat::SetWindowText(S(axis).edit, plat::FormatC("%d", S(axis).line));
}

// Keeps the old rectangle when there is no window to ask. A move without a resize is picked up
// when LineProfile_Close calls this.
void RememberRect(LineProfileState& s) {
  plat::Rect r;
  if (!s.window || !plat::GetWindowRect(s.window, &r)) return;
  s.left = r.left;
  s.top = r.top;
  s.width = r.right - r.left;
  s.height = r.bottom - r.top;
}

// Runs inside Open's CreateWindowEx call: places the window, chooses the starting line and makes
// the controls, which get their real positions from Layout later.
void OnCreate(ProfileAxis axis, plat::Window* w) {
  LineProfileState& s = S(axis);
  // Set first, so that messages sent to the window during the steps below already find their axis
  // through AxisOf.
  s.window = w;
  int iw = 0, ih = 0;
  ImageSize(&iw, &ih);
  plat::Rect r;
  plat::GetWindowRect(w, &r);
  int x = s.left, y = s.top;
  // The first time, the horizontal profile is centred on the screen and the vertical one is put
  // just right of the image's width. Later openings use the remembered corner, pulled back onto
  // the desktop if need be.
  if (s.firstPlacement) {
    if (axis == ProfileAxis::kHorizontal) {
      x = (plat::GetSystemMetrics(plat::kSmCxScreen) - (r.right - r.left)) / 2;
      y = (plat::GetSystemMetrics(plat::kSmCyScreen) - (r.bottom - r.top)) / 2;
    } else {
      x = iw;
      y = 2 * plat::GetSystemMetrics(plat::kSmCyMenu) + 2;
      App_KeepWindowOnDesktop(&x, &y, r);
    }
    // Both start in the middle: in a 640 x 480 image the horizontal profile gets row 240 and
    // cursor 320, the vertical one column 320 and cursor 240.
    s.line = axis == ProfileAxis::kHorizontal ? ih / 2 : iw / 2;
    s.cursor = axis == ProfileAxis::kHorizontal ? iw / 2 : ih / 2;
    s.firstPlacement = false;
  } else {
    App_KeepWindowOnDesktop(&x, &y, r);
    Clamp(axis, s);
  }
  plat::MoveWindow(w, x, y, r.right - r.left, r.bottom - r.top, false);
  const Design& d = D(axis);
  s.label = plat::CreateWindowEx(0, plat::kStaticClass, d.editLabel, plat::kWsChild | plat::kWsVisible, 0, 0, 10, 10, w, 0,
                                 nullptr, nullptr);
  s.edit = plat::CreateWindowEx(0, plat::kEditClass, "",
                                plat::kWsChild | plat::kWsVisible | plat::kWsBorder | plat::kEsNumber | plat::kEsRight, 0,
                                0, 10, 10, w, static_cast<std::uintptr_t>(d.editId), nullptr, nullptr);
  // No edit is tied to the spin here; the kWmNotify handler carries each arrow click over to the
  // edit.
  s.spin = plat::CreateWindowEx(0, plat::kUpDownClass, "", plat::kWsChild | plat::kWsVisible, 0, 0, 10, 10, w,
                                static_cast<std::uintptr_t>(d.spinId), nullptr, nullptr);
  // The window's own Close (command 200), there with or without a window
  // manager's frame.
  s.close = plat::CreateWindowEx(0, plat::kButtonClass, "Close",
                                 plat::kWsChild | plat::kWsVisible | plat::kWsTabStop | plat::kBsPushButton, 0, 0, 10,
                                 10, w, static_cast<std::uintptr_t>(kCmdCloseToolWindow), nullptr, nullptr);
  ShowLineInEdit(axis);
}

plat::LResult ProfileProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  const ProfileAxis axis = AxisOf(w);
  LineProfileState& s = S(axis);
  switch (m) {
    case plat::kWmCreate:
      // The creating call has not returned yet, so the handle says nothing:
      // the opening names the profile being made.
      OnCreate(gCreating, w);
      return 0;
    case plat::kWmSize:
      // The move in OnCreate can send a size before the controls exist; testing the edit skips it.
      if (s.window == w && s.edit) {
        // Layout comes first because Draw plots at the size it sets.
        Layout(axis);
        RememberRect(s);
        Draw(axis);
      }
      return 0;
    case plat::kWmPaint: {
      // The pair marks the window as painted, without which paint messages would keep coming. The
      // graph itself is drawn through Draw's own device context.
      plat::PaintStruct ps;
      plat::BeginPaint(w, &ps);
      plat::EndPaint(w, &ps);
      Draw(axis);
      return 0;
    }
    case plat::kWmClose:
      // Handled here and not passed on, because closing also has to clear the menu mark, the
      // controls and the plane.
      LineProfile_Close(axis);
      return 0;
    case plat::kWmDestroy:
      return 0;
    case plat::kWmCommand: {
      const unsigned id = plat::LoWord(wp);
      if (id == kCmdCloseToolWindow) {
        LineProfile_Close(axis);
        return 0;
      }
      // The typed number is clamped for plotting, but the text is left alone so as not to disturb
      // typing: 9999 on 480 rows plots row 479. An empty edit counts as 0.
      if (static_cast<int>(id) == D(axis).editId && plat::HiWord(wp) == plat::kEnUpdate) {
        int w2 = 0, h2 = 0;
        if (ImageSize(&w2, &h2))
          s.line = std::clamp(std::atoi(plat::GetWindowText(s.edit).c_str()), 0, LineLimit(axis, w2, h2));
        Draw(axis);  // closes the window when there is nothing to plot
      }
      return 0;
    }
    case plat::kWmNotify: {
      auto* header = reinterpret_cast<const plat::NotifyHeader*>(lp);
      // Other notifications go on to the default handling.
      if (!header || header->code != plat::kUdnDeltaPos || static_cast<int>(header->idFrom) != D(axis).spinId) break;
      int w2 = 0, h2 = 0;
      if (ImageSize(&w2, &h2)) {
        // Only the sign of delta counts: zero or less raises the line by one, anything above
        // lowers it by one. At 479 of 480 rows a further step up gives 480, which is clamped back
        // to 479.
        const bool up = reinterpret_cast<const plat::NmUpDown*>(lp)->delta < 1;
        int value = std::atoi(plat::GetWindowText(s.edit).c_str()) + (up ? 1 : -1);
        s.line = std::clamp(value, 0, LineLimit(axis, w2, h2));
        ShowLineInEdit(axis);
      }
      Draw(axis);  // closes the window when there is nothing to plot
      return 1;  // the edit was written here; the arrow's own move is refused
    }
    default:
      break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

void Open(ProfileAxis axis) {
  LineProfileState& s = S(axis);
  const Design& d = D(axis);
  plat::WindowClass cls;
  cls.name = d.className;
  cls.proc = &ProfileProc;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  plat::RegisterClass(cls);
  // EnsurePlane compares sizes only, so the old plane is dropped to make it compute the luminance
  // for this opening.
  s.plane.clear();
  s.planeWidth = s.planeHeight = 0;
  EnsurePlane(s);  // a failure closes the window at its first drawing
  s.dragging = false;
  const int previous = plat::SetCursorShape(plat::kCursorWait);
  App_CheckMenuCommand(d.command, true);
  s.owner = App_MainWindow();
  // Must precede the creation: LineProfile_Close returns at once while this is false, and a failed
  // creation would leave the menu mark and the class behind.
  s.open = true;
  plat::Dc* screen = plat::GetDc(nullptr);
  plat::TextMetrics tm;
  if (screen && plat::GetTextMetrics(screen, &tm) && tm.aveCharWidth > 0) {
    s.a = tm.aveCharWidth;
    s.c = tm.height + tm.externalLeading;
  }
  if (screen) plat::ReleaseDc(nullptr, screen);
  int width = s.width, height = s.height;
  // No size remembered yet: room for about 80 characters by 25 lines, plus frame and caption
  // allowances.
  if (width <= 0 || height <= 0) {
    width = 2 * plat::GetSystemMetrics(plat::kSmCxFrame) + 80 * s.a;
    height = plat::GetSystemMetrics(plat::kSmCyFrame) + 25 * s.c + 2 * plat::GetSystemMetrics(plat::kSmCyMenu);
  }
  gCreating = axis;
  // OnCreate runs before this returns, so gCreating and the remembered corner must be ready by
  // now. The position 0, 0 is replaced there.
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, d.className, d.title,
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu | plat::kWsThickFrame |
                                             plat::kWsVisible,
                                         0, 0, width, height, s.owner, 0, nullptr, nullptr);
  if (!w) {
    LineProfile_Close(axis);
  } else {
    s.window = w;
    // The main window's commands rest while the profile is open: a click
    // there brings the profile forward, and Escape closes it.
    plat::SetHoldsOwner(w, true);
    // Done here whether or not a size message arrived after the controls were made; Draw needs the
    // graph size.
    Layout(axis);
    RememberRect(s);
    Draw(axis);
  }
  // The owner is still set even if Draw has just closed the window, since closing does not clear
  // it.
  if (s.owner) plat::InvalidateRect(s.owner, nullptr, false);
  plat::SetCursorShape(previous);
}

void DragTo(ProfileAxis axis, plat::LParam lParam) {
  LineProfileState& s = S(axis);
  ImageBuffer* image = App_CurrentImage();
  int w = 0, h = 0;
  if (!image || !ImageSize(&w, &h)) return;
  float x = 0, y = 0;
  Display_MouseToImagePoint(image, lParam, &x, &y);
  s.line = static_cast<int>(axis == ProfileAxis::kHorizontal ? y : x);
  s.cursor = static_cast<int>(axis == ProfileAxis::kHorizontal ? x : y);
  Clamp(axis, s);
  ShowLineInEdit(axis);
  Draw(axis);
}

}  // namespace

bool LineProfile_IsOpen(ProfileAxis axis) { return S(axis).open; }
plat::Window* LineProfile_Window(ProfileAxis axis) { return S(axis).window; }
int LineProfile_Line(ProfileAxis axis) { return S(axis).line; }
int LineProfile_Cursor(ProfileAxis axis) { return S(axis).cursor; }
// Returns a copy. Closing does not clear the values, so the last plot can still be read
// afterwards.
std::vector<float> LineProfile_Values(ProfileAxis axis) { return S(axis).values; }

void LineProfile_Toggle(ProfileAxis axis) {
  if (S(axis).open) LineProfile_Close(axis);
  else Open(axis);
}

// Can be reached from the menu, the Close button, the title bar or a failed drawing; a second call
// does nothing.
void LineProfile_Close(ProfileAxis axis) {
  LineProfileState& s = S(axis);
  if (!s.open) return;
  // Cleared first, so that a close reached again from the calls below returns at once.
  s.open = false;
  s.dragging = false;
  App_CheckMenuCommand(D(axis).command, false);
  // Must run while s.window is still set, or the rectangle would not be read.
  RememberRect(s);
  plat::Window* window = s.window;
  for (plat::Window* child : {s.label, s.edit, s.spin, s.close})
    if (child) plat::DestroyWindow(child);
  s.label = s.edit = s.spin = s.close = nullptr;
  // Forgotten before the window is destroyed, so that messages sent during destruction find no
  // window to lay out or draw.
  s.window = nullptr;
  if (window) plat::DestroyWindow(window);
  Display_RefreshImage();
  if (s.owner) {
    plat::SetForegroundWindow(s.owner);
    plat::InvalidateRect(s.owner, nullptr, false);
  }
  // Only possible once the window is gone: a class with a living window cannot be unregistered.
  plat::UnregisterClass(D(axis).className);
  s.plane.clear();
  // clear() alone keeps the memory, and at 4 bytes a pixel a 4000 x 3000 image holds 48 MB.
  s.plane.shrink_to_fit();
  s.planeWidth = s.planeHeight = 0;
}

// Returns 1 for a message the profile takes for itself and 0 for one it leaves to others.
int LineProfile_MouseHook(ProfileAxis axis, plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  LineProfileState& s = S(axis);
  if (!s.open) return 0;
  switch (message) {
    case plat::kWmNcLButtonDown:
    case plat::kWmNcLButtonDblClk:
    case plat::kWmNcRButtonDown:
    case kWmNcRButtonDblClk:
    case plat::kWmCommand:
    case plat::kWmMenuSelect:
    case plat::kWmRButtonDown:
      return 1;  // the menus and the title bar rest while the window is open
    case plat::kWmLButtonDown: {
      ImageBuffer* image = App_CurrentImage();
      if (!image || !Display_IsPointInImageArea(lParam)) return 0;
      float x = 0, y = 0;
      Display_MouseToImagePoint(image, lParam, &x, &y);
      const int across = static_cast<int>(axis == ProfileAxis::kHorizontal ? y : x);
      if (std::abs(across - s.line) > 8) return 0;
      s.dragging = true;
      DragTo(axis, lParam);
      return 1;
    }
    case plat::kWmMouseMove:
      if (!s.dragging) return 0;
      // No test for the image area here, so a drag that leaves the image goes on along its edge.
      DragTo(axis, lParam);
      return 1;
    case plat::kWmLButtonUp:
      s.dragging = false;
      return 0;
    default:
      return 0;
  }
}

void LineProfile_DrawOverlay(ProfileAxis axis, ImageBuffer* buffer) {
  int s1 = 0, s2 = 0;
  const int W = NXR_GetImageWidth(buffer, &s1), H = NXR_GetImageHeight(buffer, &s2);
  if (s1 || s2) return;
  const float line = static_cast<float>(S(axis).line), cursor = static_cast<float>(S(axis).cursor);
  if (axis == ProfileAxis::kHorizontal) {
    NXR_DrawLine(buffer, {0.0f, line}, {static_cast<float>(W - 1), line});
    NXR_DrawLine(buffer, {cursor, std::max(0.0f, line - 5)}, {cursor, std::min(static_cast<float>(H - 1), line + 5)});
  } else {
    NXR_DrawLine(buffer, {line, 0.0f}, {line, static_cast<float>(H - 1)});
    NXR_DrawLine(buffer, {std::max(0.0f, line - 5), cursor}, {std::min(static_cast<float>(W - 1), line + 5), cursor});
  }
}

}  // namespace app
