/*
 * Shows the position and colour values of one image pixel in a small tool window.
 * PixelViewer_Toggle opens or closes it; opening measures the font, creates the window, whose
 * kWmCreate builds the fields from kRows, and shows the middle pixel. From then on the mouse hook
 * turns mouse positions into image points for PixelViewer_ShowPixel, which fills the fields and
 * paints the swatch. The shared state's window pointer doubles as the open flag, so it is cleared
 * before the window is destroyed.
 */
#include "imagetools/pixel_viewer.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "common/ids.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "imagetools/ids.h"
#include "nxr/grayscale.h"
#include "nxr/image.h"
#include "nxr/pixels.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"

namespace app {
namespace {

constexpr const char* kClassName = "PixelViewerWindowClass";

struct PixelViewerState {
  plat::Window* window = nullptr;
  plat::Window* owner = nullptr;
  // Labels and fields together, listed so that PixelViewer_Close can destroy them.
  std::vector<plat::Window*> children;
  int a = 8, c = 16;  // average character width and height
  // The colour last read, kept so that a repaint can restore the swatch without reading the image
  // again.
  RgbColor shown{0, 0, 0};
  // Outlives the window: filled when it is destroyed and used when the next one is created.
  WindowPlacement placement;
};

PixelViewerState& S() {
  static PixelViewerState state;
  return state;
}

struct Row {
  const char* label;
  int id;
  double top;  // in character heights
};
// Rows within a group are 1.5 character heights apart and groups 2, which sets position, RGB and
// the derived values off from each other.
constexpr Row kRows[] = {
    {"X:", kPixelViewerX, 0.5},           {"Y:", kPixelViewerY, 2},
    {"Red:", kPixelViewerRed, 4},         {"Green:", kPixelViewerGreen, 5.5},
    {"Blue:", kPixelViewerBlue, 7},       {"Luminance:", kPixelViewerLuminance, 9},
    {"Intensity:", kPixelViewerIntensity, 10.5}, {"Hue:", kPixelViewerHue, 12},
    {"Lightness:", kPixelViewerLightness, 13.5}, {"Saturation:", kPixelViewerSaturation, 15},
};

// Must run before the window size is worked out and the children are made, as both are measured in
// these units. The previous values stay if the metrics cannot be read.
void ReadCharacterMetrics() {
  plat::Dc* dc = plat::GetDc(nullptr);
  plat::TextMetrics tm;
  if (dc && plat::GetTextMetrics(dc, &tm) && tm.aveCharWidth > 0 && tm.height > 0) {
    S().a = tm.aveCharWidth;
    S().c = tm.height + tm.externalLeading;
  }
  if (dc) plat::ReleaseDc(nullptr, dc);
}

// Paints through its own device context, so it serves both a paint message and a new pixel.
void DrawSwatch(plat::Window* window) {
  plat::Dc* dc = plat::GetDc(window);
  if (!dc) return;
  const int a = S().a, c = S().c;
  plat::Pen* pen = plat::CreatePen(plat::kPenSolid, 1, plat::Rgb(0, 0, 0));
  plat::Brush* brush = plat::CreateSolidBrush(plat::Rgb(S().shown.R, S().shown.G, S().shown.B));
  plat::GdiObject* oldPen = plat::SelectObject(dc, pen);
  plat::GdiObject* oldBrush = plat::SelectObject(dc, brush);
  // The square sits beside the X and Y fields, which end at 13 * a. With a = 8 and c = 16 it
  // covers 120 to 168 across and 8 to 56 down, ending above the Red row at 64.
  const int x = 15 * a, y = static_cast<int>(0.5 * c);
  plat::Rectangle(dc, x, y, x + 6 * a, y + 6 * a);
  // The old pen and brush go back first, because a GDI object must not be deleted while it is
  // selected.
  plat::SelectObject(dc, oldPen);
  plat::SelectObject(dc, oldBrush);
  plat::DeleteObject(pen);
  plat::DeleteObject(brush);
  plat::ReleaseDc(window, dc);
}

void CreateChildren(plat::Window* window) {
  const int a = S().a, c = S().c;
  for (const Row& row : kRows) {
    // The two position rows are narrower than the others, to leave room for the swatch on their
    // right.
    const bool position = row.id == kPixelViewerX || row.id == kPixelViewerY;
    const int top = static_cast<int>(row.top * c);
    S().children.push_back(plat::CreateWindowEx(0, plat::kStaticClass, row.label, plat::kWsChild | plat::kWsVisible, a, top,
                                                (position ? 4 : 12) * a, static_cast<int>(1.25 * c), window, 0, nullptr,
                                                nullptr));
    // The row's id is what SetField later finds the field by; labels need none and get 0.
    S().children.push_back(plat::CreateWindowEx(
        0, plat::kEditClass, "", plat::kWsChild | plat::kWsVisible | plat::kWsBorder | plat::kEsReadOnly | plat::kEsRight,
        (position ? 5 : 14) * a, top, 8 * a, static_cast<int>(1.25 * c), window, static_cast<std::uintptr_t>(row.id),
        nullptr, nullptr));
  }
}

plat::LResult ViewerProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  switch (m) {
    case plat::kWmCreate:
      // CreateWindowEx has not returned yet, so S().window is still null and only w can be used
      // here.
      App_PlaceWindow(w, S().placement);
      CreateChildren(w);
      plat::SetFocus(w);
      return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      // Marks the window as painted; without it the paint message would come again and again.
      plat::BeginPaint(w, &ps);
      plat::EndPaint(w, &ps);
      DrawSwatch(w);
      return 0;
    }
    case plat::kWmClose:
      PixelViewer_Close();
      return 0;
    case plat::kWmDestroy:
      // The last moment at which the window still has a position to remember. S().window is
      // already null here, hence w.
      App_RememberPlacement(w, S().placement);
      return 0;
    default:
      return plat::DefWindowProc(w, m, wp, lp);
  }
}

void SetField(int id, const std::string& text) {
  if (plat::Window* field = plat::GetDlgItem(S().window, id)) plat::SetWindowText(field, text);
}

void Open() {
  S().owner = App_MainWindow();
  App_CheckMenuCommand(kCmdPixelViewer, true);
  plat::WindowClass cls;
  cls.name = kClassName;
  cls.proc = &ViewerProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
  ReadCharacterMetrics();
  const int a = S().a, c = S().c;
  // 23 characters across hold the widest row, whose field runs from 14 * a to 22 * a.
  const int width = 2 * plat::GetSystemMetrics(plat::kSmCxFixedFrame) + 23 * a;
  const int height = plat::GetSystemMetrics(plat::kSmCyFixedFrame) + static_cast<int>(15.6 * c) +
                     2 * plat::GetSystemMetrics(plat::kSmCyMenu);
  S().window = plat::CreateWindowEx(plat::kWsExControlParent, kClassName, "Pixel viewer",
                                    plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu | plat::kWsVisible, 0, 0, width,
                                    height, S().owner, 0, nullptr, nullptr);
  if (!S().window) {
    PixelViewer_Close();
    return;
  }
  int s1 = 0, s2 = 0;
  ImageBuffer* image = App_CurrentImage();
  // Gives the fields a first content before the mouse moves: pixel (320, 240) of a 640 x 480
  // image.
  if (image) PixelViewer_ShowPixel(NXR_GetImageWidth(image, &s1) / 2, NXR_GetImageHeight(image, &s2) / 2);
}

}  // namespace

bool PixelViewer_IsOpen() { return S().window != nullptr; }
plat::Window* PixelViewer_Window() { return S().window; }

// Does nothing while the viewer is closed or no image is there.
void PixelViewer_ShowPixel(float fx, float fy) {
  if (!S().window) return;
  ImageBuffer* image = App_CurrentImage();
  if (!image) return;
  // Rounds down and not towards zero: -0.5 becomes -1, outside the image, where a plain cast would
  // give column 0.
  const int x = static_cast<int>(std::floor(fx)), y = static_cast<int>(std::floor(fy));
  SetField(kPixelViewerX, plat::FormatC("%3d", x));
  SetField(kPixelViewerY, plat::FormatC("%3d", y));
  int status = 0;
  RgbColor color = NXR_GetPixelColor(image, NXR_POINT_2Di{x, y}, &status);
  // The position is already written by now; the colour fields and the swatch keep the last pixel
  // that could be read.
  if (status) return;
  SetField(kPixelViewerRed, plat::FormatC("%3d", color.R));
  SetField(kPixelViewerGreen, plat::FormatC("%3d", color.G));
  SetField(kPixelViewerBlue, plat::FormatC("%3d", color.B));
  float luminance = 0, intensity = 0, hue = 0, lightness = 0, saturation = 0;
  NXR_ComputeLuminanceFromRGB(&color, &luminance);
  NXR_ComputeIntensityFromRGB(&color, &intensity);
  NXR_ComputeHLSFromRGB(&color, &hue, &lightness, &saturation);
  SetField(kPixelViewerLuminance, plat::FormatC("%.3f", static_cast<double>(luminance)));
  SetField(kPixelViewerIntensity, plat::FormatC("%.3f", static_cast<double>(intensity)));
  SetField(kPixelViewerHue, plat::FormatC("%.3f", static_cast<double>(hue)));
  SetField(kPixelViewerLightness, plat::FormatC("%.3f", static_cast<double>(lightness)));
  SetField(kPixelViewerSaturation, plat::FormatC("%.3f", static_cast<double>(saturation)));
  // Stored before the call, since DrawSwatch takes its colour from here.
  S().shown = color;
  DrawSwatch(S().window);
}

// Returns 1 only when a pixel was passed on for showing; moves and left presses over the image
// count, with no button needed.
int PixelViewer_MouseHook(plat::Window*, unsigned message, plat::WParam, plat::LParam lParam) {
  if (!S().window) return 0;
  if (message != plat::kWmMouseMove && message != plat::kWmLButtonDown) return 0;
  if (!Display_IsPointInImageArea(lParam)) return 0;
  ImageBuffer* image = App_CurrentImage();
  if (!image) return 0;
  float x = 0, y = 0;
  Display_MouseToImagePoint(image, lParam, &x, &y);
  PixelViewer_ShowPixel(x, y);
  return 1;
}

void PixelViewer_Toggle() {
  if (S().window) {
    PixelViewer_Close();
    return;
  }
  // Only opening is refused while a program runs; an open viewer has been closed above without
  // this test.
  if (Session_RunState() == kRunRunning) {
    App_MessageBox(App_MainWindow(), "You must first stop the program to be able to open the pixel viewer.", "ERROR!", 0);
    return;
  }
  Open();
}

void PixelViewer_Close() {
  // A second call finds neither window nor children and returns.
  if (!S().window && S().children.empty()) return;
  App_CheckMenuCommand(kCmdPixelViewer, false);
  for (plat::Window* child : S().children) plat::DestroyWindow(child);
  S().children.clear();
  plat::Window* window = S().window;
  // Cleared before the destruction, so that calls arriving meanwhile see the viewer as closed.
  S().window = nullptr;
  if (window) plat::DestroyWindow(window);
  // Follows the destruction because a class cannot be unregistered while one of its windows
  // exists. The next opening registers it again.
  plat::UnregisterClass(kClassName);
  if (S().owner) plat::SetForegroundWindow(S().owner);
}

}  // namespace app
