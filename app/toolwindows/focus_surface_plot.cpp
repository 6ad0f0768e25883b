// The 3D surface plot: the smoothed surface map as a wire-frame of its grid
// in an oblique view, heights coloured from blue (low) to red (high), with
// the height range captioned in the current unit. It takes the surface map
// after each computation; its settings dialog sets the height range and the
// grid step.
#include <algorithm>
#include <cmath>

#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/menus.h"
#include "platform/numbers.h"
#include "settings/units.h"
#include "toolwindows/focus_blending_state.h"
#include "toolwindows/ids.h"

namespace app {

// Keeps one plot window with its own copy of the sampled heights and redraws it from that copy.
// Opening, an update after a computation and an accepted settings dialog each sample the surface
// again through TakeSurface; painting only reads what was stored. The drawing routine takes its
// heights and size as arguments, but its range from the shared plot settings, which hold display
// units while the heights are in metres. The window pointer in the shared state tells whether the
// plot is open, so closing goes through FocusBlending_CloseSurfacePlot, which clears it. The menu
// and dialog templates have to be registered before the window or dialog that names them is
// created.
std::intptr_t FocusPlotSettingsProc(plat::Window* d, unsigned m, plat::WParam wp, plat::LParam lp);

namespace {

constexpr int kPenCount = 16;

// The single state behind the plot. placement outlives the window, so a plot that is closed and
// opened again returns to its old place.
struct PlotState {
  plat::Window* window = nullptr;
  WindowPlacement placement;
  // Row by row: the point in column i of row j is at j * columns + i. The three fields are
  // replaced together by TakeSurface.
  std::vector<float> heights;  // metres
  int columns = 0, rows = 0;
};

PlotState& P() {
  static PlotState state;
  return state;
}

// Blends linearly between two ends: 0 gives pure blue, 1 pure red and 0.5 gives (127, 0, 127).
// Values outside 0 to 1 take the nearer end.
plat::Color HeightColour(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return plat::Rgb(static_cast<unsigned>(255 * t), 0, static_cast<unsigned>(255 * (1 - t)));
}

void TakeSurface() {
  // The step is raised to at least 1 before sampling, whatever the settings hold. The call returns
  // the heights and writes the grid size through the two pointers.
  P().heights = FocusBlending_Stack().SampleSurface(std::max(1, FocusBlending_PlotSettings().gridStep), &P().columns,
                                                    &P().rows);
}

plat::LResult PlotProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    // This message arrives while CreateWindowEx is still running, before P().window is assigned,
    // so w has to be used here.
    case plat::kWmCreate: App_PlaceWindow(w, P().placement); return 0;
    case plat::kWmDestroy: App_RememberPlacement(w, P().placement); return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      plat::Dc* dc = plat::BeginPaint(w, &ps);
      plat::Rect r{};
      plat::GetClientRect(w, &r);
      FocusBlending_DrawSurfacePlot(dc, r.right - r.left, r.bottom - r.top, P().heights, P().columns, P().rows);
      plat::EndPaint(w, &ps);
      return 0;
    }
    // Handled here and not passed on, because the default handling would destroy the window and
    // leave P().window pointing at it.
    case plat::kWmClose: FocusBlending_CloseSurfacePlot(); return 0;
    case plat::kWmCommand:
      if (plat::LoWord(wp) == kFpClose) FocusBlending_CloseSurfacePlot();
      if (plat::LoWord(wp) == kFpSettings) {
        // The dialog ends with 1 for OK and 0 for Cancel. After OK the grid step may differ, so
        // the surface is sampled again before the repaint.
        if (plat::DialogBoxParam(App_Instance(), kFocusPlotSettingsDialog, w, &FocusPlotSettingsProc, 0) == 1) {
          TakeSurface();
          plat::InvalidateRect(w, nullptr, true);
        }
      }
      return 0;
    default: break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

}  // namespace

// Works directly on the shared settings: the fields are filled from them at the start, and they
// are written back only after the three entries have passed the check. Returning 1 marks a message
// as handled, 0 leaves it to the dialog's default treatment.
std::intptr_t FocusPlotSettingsProc(plat::Window* d, unsigned m, plat::WParam wp, plat::LParam) {
  FocusPlotSettings& s = FocusBlending_PlotSettings();
  const int decimals = FocusBlending_Decimals();
  if (m == plat::kWmInitDialog) {
    plat::SetDlgItemText(d, kFpsMinimum, Units_FormatNumber(s.minimum, decimals).c_str());
    plat::SetDlgItemText(d, kFpsMaximum, Units_FormatNumber(s.maximum, decimals).c_str());
    plat::SetDlgItemText(d, kFpsGridStep, plat::FormatC("%d", s.gridStep).c_str());
    return 1;
  }
  if (m != plat::kWmCommand) return 0;
  if (plat::LoWord(wp) == plat::kIdCancel) {
    plat::EndDialog(d, 0);
    return 1;
  }
  if (plat::LoWord(wp) != plat::kIdOk) return 0;
  const std::optional<double> lo = plat::ParseDouble(plat::GetDlgItemText(d, kFpsMinimum));
  const std::optional<double> hi = plat::ParseDouble(plat::GetDlgItemText(d, kFpsMaximum));
  const std::optional<double> step = plat::ParseDouble(plat::GetDlgItemText(d, kFpsGridStep));
  // Equal limits are accepted, which lets 0 and 0 through; the drawing code takes that pair as a
  // request for the range of the data.
  if (!lo || !hi || !step || !std::isfinite(*lo) || !std::isfinite(*hi) || *lo > *hi || *step < 1 || *step > 1000) {
    App_MessageBox(d, "The height range needs a minimum not above the maximum and a grid step of 1 to 1000 pixels.",
                   "ERROR!", 0);
    // Returns without EndDialog, so the dialog stays open with what was typed and the settings are
    // unchanged.
    return 1;
  }
  // The step loses its fraction here: 2.7 becomes 2.
  s.minimum = static_cast<float>(*lo), s.maximum = static_cast<float>(*hi), s.gridStep = static_cast<int>(*step);
  plat::EndDialog(d, 1);
  return 1;
}

// One object for the program's run, returned by reference, so what the dialog or a unit change
// writes is seen by the next sampling or drawing.
FocusPlotSettings& FocusBlending_PlotSettings() {
  static FocusPlotSettings settings;
  return settings;
}

// context must be a plat::Dc, as it is cast without a check. The background is painted first, so a
// grid with fewer than two rows or columns, or one whose size does not match its heights, gives a
// plain white area without a caption.
void FocusBlending_DrawSurfacePlot(void* context, int w, int h, const std::vector<float>& heights, int columns,
                                   int rows) {
  auto* dc = static_cast<plat::Dc*>(context);
  plat::FillRect(dc, plat::Rect{0, 0, w, h}, static_cast<plat::Brush*>(plat::GetStockObject(plat::kWhiteBrush)));
  if (columns < 2 || rows < 2 || heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows)) return;
  const float perMetre = Units_GetLinearFactor(Units_GetLinearUnit());
  const FocusPlotSettings& s = FocusBlending_PlotSettings();
  // The limits are in the current unit and are divided by units per metre to match the heights.
  // With 1000 units per metre, a limit of 5 becomes 0.005.
  float lo = s.minimum / perMetre, hi = s.maximum / perMetre;
  if (s.minimum == 0.0f && s.maximum == 0.0f) {
    const auto [mn, mx] = std::minmax_element(heights.begin(), heights.end());
    lo = *mn, hi = *mx;
  }
  // A flat surface has hi equal to lo, and dividing by their difference would fail. With a span of
  // 1 its points get t = 0 and are drawn at the base in blue.
  const float span = hi > lo ? hi - lo : 1.0f;
  // The oblique view: the grid's columns run right, its rows run up and
  // right at half their length, heights straight up.
  const float margin = 40.0f;
  // Counts the gaps between grid points, so 21 columns are 20 wide.
  const float gridW = static_cast<float>(columns - 1), gridH = static_cast<float>(rows - 1);
  // Takes the smaller of the scales that fit the width and the height. A grid of 21 by 11 points
  // needs 20 + 5 = 25 units across and 5 + 8 = 13 up; in 640 by 480 that is 560 / 25 = 22.4
  // against 400 / 13 = 30.8, so 22.4 is used. The lower bound keeps the scale positive when the
  // window is smaller than its margins.
  const float scale = std::max(1e-3f, std::min((static_cast<float>(w) - 2 * margin) / (gridW + 0.5f * gridH),
                                               (static_cast<float>(h) - 2 * margin) / (0.5f * gridH + 0.4f * gridW)));
  const float lift = 0.4f * gridW * scale;
  // Projects one grid point and hands back its relative height. *t is left unclamped, while the
  // drawn height is clamped, so points outside the chosen range lie flat at its bottom or top.
  auto at = [&](int i, int j, float* t) {
    *t = (heights[static_cast<size_t>(j) * static_cast<size_t>(columns) + static_cast<size_t>(i)] - lo) / span;
    const float x = margin + (static_cast<float>(i) + 0.5f * static_cast<float>(j)) * scale;
    // Window y grows downwards, so the row offset and the height are subtracted from the bottom
    // edge.
    const float y = static_cast<float>(h) - margin - 0.5f * static_cast<float>(j) * scale - std::clamp(*t, 0.0f, 1.0f) * lift;
    return plat::Point{static_cast<int>(x), static_cast<int>(y)};
  };
  plat::Pen* pens[kPenCount];
  for (int k = 0; k < kPenCount; ++k)
    pens[k] = plat::CreatePen(plat::kPenSolid, 1, HeightColour(static_cast<float>(k) / (kPenCount - 1)));
  // Must agree with current = 0 below, as segment selects a pen only when the index changes. The
  // previous pen is kept to be put back at the end.
  plat::GdiObject* old = plat::SelectObject(dc, pens[0]);
  int current = 0;
  auto segment = [&](plat::Point a, float ta, plat::Point b, float tb) {
    // Picks the pen nearest to the mean height of the two ends: 0.5 and 0.5 give 7.5 + 0.5 = 8.
    // The clamp is needed because relative heights can lie outside 0 to 1.
    const int k = std::clamp(static_cast<int>(0.5f * (ta + tb) * (kPenCount - 1) + 0.5f), 0, kPenCount - 1);
    if (k != current) plat::SelectObject(dc, pens[current = k]);
    plat::MoveToEx(dc, a.x, a.y, nullptr);
    plat::LineTo(dc, b.x, b.y);
  };
  // Far rows first, so nearer lines are drawn over them.
  for (int j = rows - 1; j >= 0; --j)
    for (int i = 0; i < columns; ++i) {
      float t = 0;
      const plat::Point p = at(i, j, &t);
      if (i + 1 < columns) {
        float tr = 0;
        const plat::Point q = at(i + 1, j, &tr);
        segment(p, t, q, tr);
      }
      // Each point is joined to its right neighbour and to the next nearer row, so no edge is
      // drawn twice. Row 0 is the nearest and has no row in front of it.
      if (j > 0) {
        float td = 0;
        const plat::Point q = at(i, j - 1, &td);
        segment(p, t, q, td);
      }
    }
  // The old pen goes back before the deletions, because GDI does not delete a pen that is still
  // selected into a device context.
  plat::SelectObject(dc, old);
  for (plat::Pen* pen : pens) plat::DeleteObject(pen);
  const int decimals = FocusBlending_Decimals();
  const std::string unit = Units_GetUnitName(kKindLength, 0);
  // lo and hi are in metres by now, whichever way they were chosen, so they are multiplied back
  // into the current unit.
  const std::string caption = "Height " + Units_FormatNumber(lo * perMetre, decimals) + " (blue) to " +
                              Units_FormatNumber(hi * perMetre, decimals) + " (red) " + unit;
  plat::SetBkMode(dc, 1);
  plat::TextOut(dc, 8, 8, caption.c_str(), static_cast<int>(caption.size()));
}

// Closes an open plot, or else registers the class, takes the surface and creates the window.
// Sampling comes before the creation so that the first paint already has heights.
void FocusBlending_Toggle3DSurfacePlot(plat::Window* owner) {
  if (P().window) {
    FocusBlending_CloseSurfacePlot();
    return;
  }
  plat::WindowClass cls;
  cls.name = kFocusPlotClass;
  cls.proc = &PlotProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.cursor = plat::kCursorArrow;
  cls.background = static_cast<plat::Brush*>(plat::GetStockObject(plat::kWhiteBrush));
  cls.menuName = kFocusPlotMenu;
  plat::RegisterClass(cls);
  TakeSurface();
  P().window = plat::CreateWindowEx(0, kFocusPlotClass, "3D Surface Plot", plat::kWsOverlappedWindow, 0, 0, 640, 480,
                                    owner, 0, nullptr, nullptr);
  // If creation fails, the pointer stays null and the plot counts as closed.
  if (!P().window) return;
  plat::ShowWindow(P().window, plat::kSwShow);
  plat::UpdateWindow(P().window);
}

int FocusBlending_IsSurfacePlotOpen() { return P().window ? 1 : 0; }
plat::Window* FocusBlending_GetSurfacePlotWindow() { return P().window; }

// DestroyWindow runs the kWmDestroy case before it returns, so the placement is stored first. The
// class is unregistered last, since that cannot succeed while a window of it exists. A second call
// finds a null pointer and does nothing.
void FocusBlending_CloseSurfacePlot() {
  if (!P().window) return;
  plat::DestroyWindow(P().window);
  P().window = nullptr;
  plat::UnregisterClass(kFocusPlotClass);
}

// Does nothing while the plot is closed; opening samples the surface anyway.
void FocusBlending_UpdateSurfacePlot() {
  if (!P().window) return;
  TakeSurface();
  plat::InvalidateRect(P().window, nullptr, true);
}

// Converts the limits to a new length unit: linearRatio is new units per old unit, so 2 with a
// ratio of 1000 becomes 2000. A pair of zeros stays zero and keeps its meaning of automatic range.
// The heights are in metres and need no new sampling, only a repaint for the caption.
void FocusBlending_RescalePlotSettings(float linearRatio) {
  FocusPlotSettings& s = FocusBlending_PlotSettings();
  s.minimum *= linearRatio;
  s.maximum *= linearRatio;
  if (P().window) plat::InvalidateRect(P().window, nullptr, true);
}

void FocusBlending_RegisterPlotTemplates() {
  // The name is the one the window class gives as menuName, and the two ids are those PlotProc
  // tests for.
  plat::RegisterMenuTemplate(kFocusPlotMenu, {{"Settings", kFpSettings}, {"Close", kFpClose}});
  std::vector<plat::DialogItem> items = {
      plat::LeftText(kFpsMinimumLabel, "Minimum height:", 8, 10, 80, 9),
      plat::EditBox(kFpsMinimum, "", 92, 8, 60, 12),
      plat::LeftText(kFpsMaximumLabel, "Maximum height:", 8, 28, 80, 9),
      plat::EditBox(kFpsMaximum, "", 92, 26, 60, 12),
      plat::LeftText(kFpsGridStepLabel, "Grid step (pixels):", 8, 46, 80, 9),
      plat::EditBox(kFpsGridStep, "", 92, 44, 60, 12),
      plat::DefaultButton(plat::kIdOk, "OK", 50, 68, 50, 14),
      plat::PushButton(plat::kIdCancel, "Cancel", 106, 68, 50, 14),
  };
  plat::RegisterDialogTemplate(kFocusPlotSettingsDialog, plat::ModalDialogTemplate("3D Surface Plot Settings", 170, 90, items));
}

}  // namespace app
