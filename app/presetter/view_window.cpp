// The window part the eccentricity view and the unfolded view share: the
// class, the first size in desktop-font characters, the view image, the
// place beside the current image or the remembered one, and the Close
// button below the image. GUI thread only.
#include "presetter/view_window.h"

#include "common/desktop_font.h"
#include "common/ids.h"
#include "common/session.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/pixels.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "platform/uidraw.h"
#include "presetter/calculation_records.h"
#include "presetter/check_toolset.h"
#include "presetter/toolset_record.h"

namespace app {
namespace {

// What the window adds around the view image: the frame, the caption, a
// menu bar's height and three character widths for the Close button.
int Surround(const ToolView& view) {
  // QNPS_PrepareToolViewSize adds this to the view height and QNPS_OnToolViewSize takes it off the
  // client height, so a change here affects both.
  return 2 * plat::GetSystemMetrics(plat::kSmCyFrame) + plat::GetSystemMetrics(plat::kSmCyCaption) +
         plat::GetSystemMetrics(plat::kSmCyMenu) + 3 * view.cw;
}

}  // namespace

// The index, the exist flag and the vector's size are checked separately, as the vector may be
// shorter than the toolset. The pointer leads into the records, so it should be fetched again
// after they change.
const ToolCalculationResults* QNPS_CurrentToolResults() {
  const int index = QNPS_CurrentToolIndex();
  const CalculationRecords& records = QNPS_Records();
  if (index < 0 || index >= QNPS_Toolset().numberOfTools || records.resultsExist != 1 ||
      static_cast<std::size_t>(index) >= records.results.size())
    return nullptr;
  return &records.results[static_cast<std::size_t>(index)];
}

// Depends on captureExist rather than resultsExist, so one of the two lookups can succeed while
// the other returns null.
const ToolCaptureRecord* QNPS_CurrentToolCapture() {
  const int index = QNPS_CurrentToolIndex();
  const CalculationRecords& records = QNPS_Records();
  if (index < 0 || index >= QNPS_Toolset().numberOfTools || records.captureExist != 1 ||
      static_cast<std::size_t>(index) >= records.capture.size())
    return nullptr;
  return &records.capture[static_cast<std::size_t>(index)];
}

void QNPS_RegisterToolViewClass(const ToolView& view, plat::WndProc proc) {
  plat::WindowClass cls;
  cls.name = view.className;
  cls.proc = proc;
  // Any change of width or height repaints the whole client area, which the centred button and the
  // rescaled picture need.
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);
}

void QNPS_UnregisterToolViewClass(const ToolView& view) { plat::UnregisterClass(view.className); }

// The font is measured at every opening, the sizes are set only at the first. With characters 7
// wide and 16 high, 180 characters give a view of 1260 by 800.
void QNPS_PrepareToolViewSize(ToolView& view, double widthInChars) {
  const DesktopFontMetrics font = App_MeasureDesktopFont();
  view.cw = font.charWidth;
  view.ch = font.height;
  // Later openings keep the view size of the last resize; QNPS_OnToolViewCreate restores the
  // window's own size.
  if (view.firstOpen != 1) return;
  view.viewWidth = static_cast<int>(widthInChars * view.cw);
  view.viewHeight = 50 * view.ch;
  view.windowWidth = view.viewWidth;
  view.windowHeight = view.viewHeight + Surround(view);
}

int QNPS_CreateToolViewImage(ToolView& view) {
  // An existing image is kept whatever its size, so a caller that wants a new size must destroy
  // the old image first.
  if (view.image) return 1;
  int status = 0;
  // Also catches the negative height that QNPS_OnToolViewSize computes for a very low window.
  if (view.viewWidth < 4 || view.viewHeight < 4) return 0;
  view.image = NXR_CreateImageBuffer(view.viewWidth, view.viewHeight, &status);
  if (!view.image) return 0;
  NXR_WhiteOutImage(view.image);
  return 1;
}

void QNPS_DestroyToolViewImage(ToolView& view) {
  if (view.image) NXR_DestroyImageBuffer(view.image);
  // Cleared so that a second call does nothing and QNPS_CreateToolViewImage will make a new one.
  view.image = nullptr;
}

plat::Window* QNPS_CreateToolViewWindow(ToolView& view, unsigned style) {
  int x = 2;
  if (ImageBuffer* current = App_CurrentImage()) {
    int status = 0;
    x = NXR_GetImageWidth(current, &status) + 2;
  }
  const int screen = plat::GetSystemMetrics(plat::kSmCxScreen);
  // On a 1920 wide screen, a 1280 wide image and a 1260 wide window give x = 1282, which does not
  // fit, so x becomes 1920 - 1260 - 1 = 659.
  if (screen - 1 < x + view.windowWidth) x = screen - view.windowWidth - 1;
  const int y = 2 * plat::GetSystemMetrics(plat::kSmCyMenu) + 2;
  // The creation message runs inside this call: QNPS_OnToolViewCreate stores the window in the
  // view and places it anew, so x and y are only a starting position.
  plat::Window* window =
      plat::CreateWindowEx(plat::kWsExControlParent, view.className, QNPS_ToolViewTitle(view), style, x, y,
                           view.windowWidth, view.windowHeight, App_MainWindow(), 0, App_Instance(), nullptr);
  if (!window) return nullptr;
  plat::ShowWindow(window, plat::kSwShowNormal);
  plat::UpdateWindow(window);
  plat::SetFocus(window);
  return window;
}

std::string QNPS_ToolViewTitle(const ToolView& view) {
  return plat::FormatC("%s - %s%d ", view.name, "Tool #", QNPS_CurrentToolNumber());
}

// Runs while the window is being created, before QNPS_CreateToolViewWindow gets its handle back.
// It clears firstOpen, which ends the first-time sizing in QNPS_PrepareToolViewSize as well.
void QNPS_OnToolViewCreate(ToolView& view, plat::Window* window) {
  view.window = window;
  if (view.firstOpen == 1) {
    view.placement.firstPlacement = 1;
    App_PlaceWindow(window, view.placement);
    plat::Rect r;
    plat::GetWindowRect(window, &r);
    view.rememberedWidth = r.right - r.left;
    view.rememberedHeight = r.bottom - r.top;
    view.firstOpen = 0;
  } else {
    // Restores the size only; the zero coordinates are ignored because of kSwpNoMove, and
    // App_PlaceWindow then sets the place.
    plat::SetWindowPos(window, nullptr, 0, 0, view.rememberedWidth, view.rememberedHeight,
                       plat::kSwpNoMove | plat::kSwpNoZOrder);
    App_PlaceWindow(window, view.placement);
  }
  // The button is 8 characters wide and starts 4 left of the middle: for a view width of 1260 and
  // cw = 7 it runs from 602 to 658. QNPS_MoveToolViewCloseButton repeats these formulas, so change
  // them together.
  view.closeButton = plat::CreateWindowEx(
      0, plat::kButtonClass, "Close", plat::kWsChild | plat::kWsVisible | plat::kBsPushButton | plat::kWsTabStop,
      static_cast<int>(view.viewWidth * 0.5 - 4 * view.cw), view.ch + view.viewHeight, static_cast<int>(8 * view.cw),
      static_cast<int>(1.6 * view.ch), window, view.closeCommand, App_Instance(), nullptr);
  if (view.closeButton)
    plat::SendMessage(view.closeButton, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
}

void QNPS_OnToolViewSize(ToolView& view, plat::LParam clientSize) {
  // Must come before the create call, which would otherwise keep the image of the old size.
  QNPS_DestroyToolViewImage(view);
  view.viewWidth = static_cast<int>(plat::LoWord(static_cast<plat::WParam>(clientSize)));
  // With a frame of 4, a caption of 23, a menu height of 20 and cw = 7 the surround is 72, so a
  // client height of 830 leaves a view 758 high.
  view.viewHeight = static_cast<int>(plat::HiWord(static_cast<plat::WParam>(clientSize))) - Surround(view);
  QNPS_CreateToolViewImage(view);
}

void QNPS_MoveToolViewCloseButton(const ToolView& view) {
  // Size messages can arrive during creation, before the button exists.
  if (!view.closeButton) return;
  plat::MoveWindow(view.closeButton, static_cast<int>(view.viewWidth * 0.5 - 4 * view.cw), view.ch + view.viewHeight,
                   static_cast<int>(8 * view.cw), static_cast<int>(1.6 * view.ch), true);
}

// Has to run while the window still exists, since place and size are read from it.
void QNPS_OnToolViewDestroy(ToolView& view, plat::Window* window) {
  App_RememberPlacement(window, view.placement);
  plat::Rect r;
  // An empty rectangle is ignored, so the last usable size stays remembered.
  if (plat::GetWindowRect(window, &r) && r.right > r.left && r.bottom > r.top) {
    view.rememberedWidth = r.right - r.left;
    view.rememberedHeight = r.bottom - r.top;
  }
}

// The order matters because DestroyWindow sends messages back into the view's procedure. With
// `open` already 0, a draw they trigger returns at once, and the image is freed only after the
// window is gone.
void QNPS_DestroyToolView(ToolView& view) {
  view.open = 0;
  if (view.closeButton) plat::DestroyWindow(view.closeButton);
  view.closeButton = nullptr;
  if (plat::Window* window = view.window) {
    // Cleared before the call, so nothing reached from the destroy message finds the dying window
    // in the view.
    view.window = nullptr;
    plat::DestroyWindow(window);
  }
  QNPS_DestroyToolViewImage(view);
}

void QNPS_SetToolViewFont(const ToolView& view, unsigned alignment) {
  DrawingFont font{plat::SystemFontLogFont(), {0, 0, 0}, static_cast<int>(alignment)};
  // A negative height asks for the character height, without the font's internal leading.
  font.font.height = -view.ch;
  NXR_DrawingSetFont(view.image, &font);
}

void QNPS_SetToolViewLine(const ToolView& view, RgbColor colour, int penStyle) {
  const LineParameters line{1, penStyle, colour};
  NXR_DrawingSetLineParameters(view.image, &line);
}

void QNPS_RepaintToolView(const ToolView& view) {
  // Sent, not posted, so the view has handled the paint when this returns.
  if (view.open == 1 && view.window) plat::SendMessage(view.window, plat::kWmPaint, 0, 0);
}

}  // namespace app
