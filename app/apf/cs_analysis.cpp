// "Auto-Pass/Fail Entity Cross Section Analysis": the window with its data
// panel and two buttons, the nearest-section search, the main window's
// mouse hook (first in the chain) and the label dropped into the image.
#include "apf/cs_analysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "apf/apf.h"
#include "apf/cross_sections.h"
#include "apf/cs_report.h"
#include "apf/entity_drawing.h"
#include "apf/ids.h"
#include "apf/register.h"
#include "cad/cad_mapping.h"
#include "common/desktop_font.h"
#include "common/fileutil.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "drawing/cad_drawing.h"
#include "imagecmds/ids.h"
#include "imagecmds/imagecmds.h"
#include "imagecmds/undo.h"
#include "imagetools/image_print.h"
#include "motion/motion_control.h"
#include "nxr/image.h"
#include "nxr/measurement.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/uidraw.h"
#include "settings/units.h"

namespace app {
namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

// Lets the user point at cross sections in the image and drop a label with their results. The
// mouse hook turns the pointer into an image point, the pick finds the nearest section and stores
// it in the shared state, and the panel and the overlay row draw from there. A first click starts
// a label, which follows the mouse by being redrawn on a copy of the image taken before it; a
// second click leaves it in the image. Drawing settings are saved when a label starts and put back
// when it ends or is cancelled, so code that changes or saves the image must cancel the label
// first.
constexpr const char* kCaption = "Auto-Pass/Fail Entity Cross Section Analysis";
constexpr const char* kProgramRunning = "You cannot carry out this operation while a program is running.";
constexpr int kNoImage = 20, kNoDrawing = 15;

// The search order of the pick, which differs from the data file's: ELLIPSE
// comes before SPLINE.
constexpr int kSearchOrder[] = {kApfLine, kApfCircle, kApfPointList, kApfLwPolylineSegment, kApfPolylineSegment,
                                kApfArc,  kApfEllipse, kApfSpline,   kApfSolid};

// GUI thread only.
struct Analysis {
  Window* window = nullptr;
  // `running` lets the mouse hook and the overlay row work, `valid` says that the pick fields
  // below hold a section, and `placing` is 1 while a label follows the mouse.
  int open = 0, running = 0, valid = 0, placing = 0, clearEnabled = 0;
  int type = 0, entity = 0, section = 0;
  // A copy of the section, so the panel and the label go on showing what was picked without
  // reading the entity data again.
  EntityCrossSection picked;
  NXR_POINT_2Df mouse{}, marker{};
  ImageBuffer* opening = nullptr;        // the current image as the window opened
  ImageBuffer* preAnnotation = nullptr;  // ... as it was before the label being placed
  // The current image's drawing settings as they were before the label; filled by
  // APF_BeginCrossSectionAnnotation and meaningful only after it.
  LineParameters savedPen{};
  RgbColor savedFill{};
  DrawingFont savedFont{};
  // Character size of the desktop font, by which the window is laid out. These values stay in use
  // if measuring the font fails.
  int cw = 8, ch = 16;
  int x = 0, y = 0, centre = 1;
  WindowPlacement settingsPlacement;
  bool refreshing = false;
  CrossSectionAnalysisSettings settings;
  LineParameters pen{1, 0, {255, 0, 0}};
  RgbColor fill{255, 255, 255};
};
Analysis gA;

void Error(const char* text) { App_MessageBox(App_MainWindow(), text, "ERROR!", 0); }

// Layout is given in characters and cut to whole pixels: 45.5 characters of 8 pixels are 364.
int Cw(double f) { return static_cast<int>(f * gA.cw); }
int Ch(double f) { return static_cast<int>(f * gA.ch); }

std::string Length(float value) {
  return Units_FormatValue(App_MainWindow(), App_CurrentImage(), -1, kKindLength, value);
}

bool ImageSize(ImageBuffer* image, int* w, int* h) {
  int status = 0;
  *w = NXR_GetImageWidth(image, &status);
  if (status != 0) return Error("Error getting image width."), false;
  *h = NXR_GetImageHeight(image, &status);
  if (status != 0) return Error("Error getting image height."), false;
  return true;
}

// A copy of the current image, or null after the message saying why.
ImageBuffer* CopyOfCurrent() {
  ImageBuffer* current = App_CurrentImage();
  int w = 0, h = 0;
  if (current == nullptr || !ImageSize(current, &w, &h)) return nullptr;
  int status = 0;
  ImageBuffer* copy = NXR_CreateImageBuffer(w, h, &status);
  if (copy == nullptr || status != 0) {
    // A buffer may come back together with an error status, and it is destroyed then so that it
    // does not leak. On success the caller owns the copy and gives it back through Release.
    if (copy != nullptr) NXR_DestroyImageBuffer(copy);
    Error("Error creating image buffer.");
    return nullptr;
  }
  if (NXR_CopyImage(copy, current) != 0) {
    NXR_DestroyImageBuffer(copy);
    Error("Error copying image data.");
    return nullptr;
  }
  return copy;
}

// The pointer is cleared only after the buffer was destroyed, so after a failure the caller still
// holds it. An empty pointer counts as released.
bool Release(ImageBuffer*& image) {
  if (image == nullptr) return true;
  if (NXR_DestroyImageBuffer(image) != 0) return Error("Error destroying image buffer."), false;
  image = nullptr;
  return true;
}

// The three settings are put back independently, so a failure in one is reported and the others
// are still restored.
void RestoreDrawingState() {
  ImageBuffer* current = App_CurrentImage();
  if (current == nullptr) return;
  if (NXR_DrawingSetLineParameters(current, &gA.savedPen) != 0)
    Error("Error setting the original line drawing parameters.");
  if (NXR_DrawingSetFillColor(current, &gA.savedFill) != 0) Error("Error setting the original drawing fill color.");
  if (NXR_DrawingSetFont(current, &gA.savedFont) != 0) Error("Error setting the original drawing font.");
}

// Refreshing runs the overlay row, which can itself report errors in a message box. A refresh
// asked for in the meantime is dropped instead of nesting.
void Refresh() {
  if (gA.refreshing) return;
  gA.refreshing = true;
  Display_RefreshImage();
  gA.refreshing = false;
}

// ---- the window ------------------------------------------------------------------

void PaintPanel(Window* w) {
  // Draws through a context of its own instead of one from BeginPaint, because the mouse hook also
  // calls this directly after a pick.
  plat::Dc* dc = plat::GetDc(w);
  if (dc == nullptr) return;
  plat::GdiObject* oldPen = plat::SelectObject(dc, plat::GetStockObject(plat::kBlackPen));
  plat::GdiObject* oldBrush = plat::SelectObject(dc, plat::GetStockObject(plat::kWhiteBrush));
  plat::GdiObject* oldFont = plat::SelectObject(dc, plat::GetStockObject(plat::kSystemFont));
  const int left = Cw(2), top = Ch(2);
  plat::Rectangle(dc, left, top, left + Cw(45.5), top + Ch(11));
  plat::SetTextColor(dc, plat::Rgb(0, 0, 0));
  plat::SetBkColor(dc, plat::Rgb(255, 255, 255));
  const int x = Cw(3);
  int y = Ch(2.5);
  // Writes at the current y, which the lines below advance between rows. Without a second argument
  // the text starts at the left margin.
  auto text = [&](const std::string& s, int at = -1) {
    plat::TextOut(dc, at < 0 ? x : at, y, s.c_str(), static_cast<int>(s.size()));
  };
  if (gA.valid != 1) {
    text("No valid cross section within snap radius.");
  } else {
    const CrossSectionLines l = APF_DescribeCrossSection(gA.type, gA.entity, gA.section, gA.picked, false);
    text(l.type);
    y += Ch(1.1), text(l.entity);
    y += Ch(1.1), text(l.section);
    y += Ch(0.7) + Ch(1.1), text(l.positive);
    y += Ch(1.1), text(l.negative);
    y += Ch(1.1), text(l.deviation);
    if (l.hasError) y += Ch(1.1), text(l.error);
    else y += Ch(0.7);
    y += Ch(0.7) + Ch(1.1), text(l.result);
    plat::Size size;
    // The width of the result text tells where the coloured word has to begin, right behind it on
    // the same row.
    plat::GetTextExtentPoint32(dc, l.result.c_str(), static_cast<int>(l.result.size()), &size);
    plat::SetTextColor(dc, l.passed ? plat::Rgb(0, 255, 0) : plat::Rgb(255, 0, 0));
    text(l.passed ? "PASS" : "FAIL", x + size.cx);
  }
  // The context gets its former objects back before it is released, as GDI expects.
  plat::SelectObject(dc, oldFont);
  plat::SelectObject(dc, oldBrush);
  plat::SelectObject(dc, oldPen);
  plat::ReleaseDc(w, dc);
}

// The button names what a click will do, so it reads "Stop" while the analysis runs.
void SetRunning(int running) {
  gA.running = running;
  if (gA.window != nullptr) plat::SetDlgItemText(gA.window, kCsaStop, running == 1 ? "Stop" : "Start");
}

void EnableClear(bool on) {
  gA.clearEnabled = on ? 1 : 0;
  if (gA.window != nullptr) plat::EnableWindow(plat::GetDlgItem(gA.window, kCsaClear), on);
}

void Clear() {
  // Cancelled first, so the label in progress gives up its copy and the drawing settings return
  // before the image is overwritten.
  APF_CancelCrossSectionAnnotation();
  ImageBuffer* current = App_CurrentImage();
  // Goes back to the image as it was when the window opened, so labels placed since then disappear
  // together, along with any other change made to it.
  if (gA.opening == nullptr || current == nullptr || NXR_CopyImage(current, gA.opening) != 0) {
    Error("Error copying image data.");
    return;
  }
  EnableClear(false);
  Refresh();
}

void Command(Window* w, int id) {
  switch (id) {
    case kCsaSaveImage:
      // A label still following the mouse is already drawn in the current image, so it must be
      // taken out before the image is saved or printed.
      APF_CancelCrossSectionAnnotation();
      App_SaveImageAs();
      return;
    case kCsaPrintImage:
      APF_CancelCrossSectionAnnotation();
      ImagePrint_PrintCurrentImage();
      return;
    case kCsaSettingsCommand: {
      APF_CancelCrossSectionAnnotation();
      const int running = gA.running;
      // Keeps the hook and the overlay row idle while the dialog is open. The field is set
      // directly, which leaves the button text as it is, and gets its former value back
      // afterwards.
      gA.running = 0;
      APF_ShowCrossSectionAnalysisSettings(w);
      gA.running = running;
      return;
    }
    case kCsaStop:
      if (gA.running == 1) {
        // Stopped before cancelling: the refresh that follows the cancel then draws no marker any
        // more.
        SetRunning(0);
        APF_CancelCrossSectionAnnotation();
      } else {
        SetRunning(1);
      }
      return;
    case kCsaClear:
      Clear();
      return;
    default:
      return;
  }
}

void CreateButtons(Window* w) {
  plat::Rect client;
  plat::GetClientRect(w, &client);
  // Three equal gaps around two buttons of 8 characters: a client width of 388 with characters of
  // 8 pixels gives (388 - 128) / 3 = 86, so the buttons start at 86 and 236.
  const int g = (client.right - Cw(16)) / 3;
  const std::uint32_t style = plat::kWsChild | plat::kWsVisible | plat::kBsPushButton | plat::kWsTabStop;
  plat::CreateWindowEx(0, plat::kButtonClass, "Stop", style, g, Ch(13.5), Cw(8), Ch(1.4), w, kCsaStop,
                       App_Instance(), nullptr);
  plat::CreateWindowEx(0, plat::kButtonClass, "Clear", style, 2 * g + Cw(8), Ch(13.5), Cw(8), Ch(1.4), w, kCsaClear,
                       App_Instance(), nullptr);
}

void PlaceOnCreate(Window* w) {
  plat::Rect r;
  plat::GetWindowRect(w, &r);
  int x = gA.x, y = gA.y;
  // Centred on the first opening unless a position was set. The flag is then cleared, and later
  // openings use the place stored when the window was destroyed.
  if (gA.centre == 1) {
    x = (plat::GetSystemMetrics(plat::kSmCxScreen) - (r.right - r.left)) / 2;
    y = (plat::GetSystemMetrics(plat::kSmCyScreen) - (r.bottom - r.top)) / 2;
    gA.centre = 0;
  }
  App_KeepWindowOnDesktop(&x, &y, r);
  plat::SetWindowPos(w, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
}

plat::LResult WindowProc(Window* w, unsigned message, WParam wParam, LParam lParam) {
  switch (message) {
    case plat::kWmCreate:
      // Stored here because messages arrive before CreateWindowEx has returned the handle to the
      // opening code.
      gA.window = w;
      gA.open = 1;
      gA.running = 1;
      return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      // BeginPaint and EndPaint mark the window as painted; without the pair Windows would go on
      // sending this message. The panel is then drawn separately.
      plat::BeginPaint(w, &ps);
      plat::EndPaint(w, &ps);
      PaintPanel(w);
      return 0;
    }
    case plat::kWmCommand:
      Command(w, static_cast<int>(plat::LoWord(wParam)));
      return 0;
    case plat::kWmClose:
      APF_CloseCrossSectionAnalysis();
      return 0;
    case plat::kWmDestroy: {
      plat::Rect r;
      // Keeps the position for the next opening. The handle comes from the message, as closing has
      // already cleared gA.window by now.
      if (plat::GetWindowRect(w, &r)) gA.x = r.left, gA.y = r.top;
      return 0;
    }
    default:
      return plat::DefWindowProc(w, message, wParam, lParam);
  }
}

// The pick at the mouse point: the valid flag, the section's record and the
// marker (the found edge when there is one).
bool Pick() {
  // Set before the search, so a pick that fails leaves the marker at the mouse and the panel with
  // its message for no section.
  gA.marker = gA.mouse;
  gA.valid = 0;
  NXR_POINT_2Df p = gA.mouse;
  int type = 0, entity = 0, section = 0, status = 0;
  if (APF_FindNearestCrossSection(App_CurrentImage(), &p, &type, &entity, &section, &status) != 1) return false;
  // The search has moved p from the mouse to the section's nominal point, which serves as the
  // marker unless an edge was found.
  gA.marker = p;
  EntityCrossSection c;
  if (APF_GetEntityCrossSection(APF_GetEntityData(), type, entity, section, &c) != 0) return false;
  gA.type = type, gA.entity = entity, gA.section = section, gA.picked = c;
  gA.valid = 1;
  if (c.edgeFound == 1) gA.marker = {c.edgePoint.x, c.edgePoint.y};
  return true;
}

void DrawText(ImageBuffer* image, int x, int y, const std::string& text) {
  if (NXR_DrawText(image, {x, y}, text.c_str()) != 0) Error("Error drawing text.");
}

int TextWidth(ImageBuffer* image, const std::string& text) {
  plat::Size size;
  NXR_DrawingGetTextExtents(nullptr, image, text.c_str(), &size);
  return size.cx;
}

DrawingFont AnnotationFont(RgbColor color) {
  DrawingFont f{};
  f.font = gA.settings.font;
  f.textColor = color;
  f.textAlignment = 0;
  return f;
}

// The label's line pitch unit: the font's height, or, for a font of height
// 0 (its default size, as a setup file may give it), the height of its text.
double LineHeight(ImageBuffer* image) {
  // A Windows font height may be negative, so its absolute value is used. It must not be 0, as the
  // label's box and its line steps are multiples of it.
  if (gA.settings.font.height != 0) return std::abs(gA.settings.font.height);
  plat::Size size;
  NXR_DrawingGetTextExtents(nullptr, image, "Ag", &size);
  return size.cy;
}

void DrawLabel(ImageBuffer* image) {
  if (NXR_DrawPlusMarker(image, gA.marker) != 0) Error("Error drawing marker.");
  if (NXR_DrawLine(image, gA.mouse, gA.marker) != 0) Error("Error drawing line.");
  const CrossSectionLines l = APF_DescribeCrossSection(gA.type, gA.entity, gA.section, gA.picked, true);
  DrawingFont black = AnnotationFont({0, 0, 0});
  // The font has to be set before the texts are measured, because the box width depends on it.
  NXR_DrawingSetFont(image, &black);
  const int W =
      std::max({TextWidth(image, l.section), TextWidth(image, l.negative), TextWidth(image, l.deviation)}) + 6;
  const double h = LineHeight(image);
  // The factors match the steps taken below. The short label needs three steps of 1.3, one of 0.4
  // and 1.3 for the result row, together 5.6; the three data rows add 1.3 + 1.3 + 1.7 = 4.3, which
  // makes 9.9, and an error row adds another 1.3.
  double f = gA.settings.includeData == 1 ? 9.9 : 5.6;
  if (l.hasError) f += 1.3;
  const int H = static_cast<int>(h * f);
  const int mx = static_cast<int>(gA.mouse.x), my = static_cast<int>(gA.mouse.y);
  if (NXR_DrawFilledRectangle(image, {mx - W / 2, my - H / 2}, {mx + W / 2, my + H / 2}) != 0)
    Error("Error drawing filled rectangle.");
  const int x = mx - W / 2 + 3;
  // Starts 3 pixels inside the end of the box with the larger y, and each step lowers y by the
  // row's share of the line height.
  int y = my + H / 2 - 3;
  auto step = [&](double factor) { y -= static_cast<int>(factor * h); };
  if (gA.settings.includeData == 1) {
    DrawText(image, x, y, l.type), step(1.3);
    DrawText(image, x, y, l.entity), step(1.3);
    DrawText(image, x, y, l.section), step(1.7);
  }
  DrawText(image, x, y, l.positive), step(1.3);
  DrawText(image, x, y, l.negative), step(1.3);
  DrawText(image, x, y, l.deviation), step(1.3);
  if (l.hasError) DrawText(image, x, y, l.error), step(1.3);
  step(0.4);
  DrawText(image, x, y, l.result);
  // The word needs a font of its own for its colour. It is the same face and size, so the result
  // text measured with it has the width it was drawn with.
  DrawingFont word = AnnotationFont(l.passed ? RgbColor{0, 255, 0} : RgbColor{255, 0, 0});
  NXR_DrawingSetFont(image, &word);
  DrawText(image, x + TextWidth(image, l.result), y, l.passed ? "PASS" : "FAIL");
}

}  // namespace

// The hub's row: while the window is open the display shows its marker or
// the label being placed; it comes before the report's row.
void APF_RegisterCrossSectionAnalysisRow() {
  OverlayRow row;
  row.holds = &APF_IsCrossSectionAnalysisOpen;
  row.pen = OverlayPen::kPrimary;
  row.draw = &APF_DrawCrossSectionAnnotation;
  Display_RegisterOverlayRow(OverlayOrder::kCrossSectionAnalysis, row);
}

// ---- shared pieces -------------------------------------------------------------------

float APF_CrossSectionError(float deviation, float positiveTolerance, float negativeTolerance) {
  // Gives the signed distance to the nearer limit. With tolerances of 2 and 1, a deviation of 3
  // gives 4 and 1, so the error is 1; a deviation of -1.5 gives -0.5 and -3.5, so it is -0.5.
  const float a = deviation + negativeTolerance, b = deviation - positiveTolerance;
  return std::fabs(a) < std::fabs(b) ? a : b;
}

int APF_ClampAnalysisSnapRadius(const std::string& text) {
  // Text without a leading number reads as 0 and so becomes the least radius. Clamping happens in
  // long, before the value is narrowed to int.
  const long v = std::strtol(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(v, kLeastAnalysisSnapRadius, kMostAnalysisSnapRadius));
}

CrossSectionLines APF_DescribeCrossSection(int typeCode, int entity, int section, const EntityCrossSection& c,
                                           bool label) {
  CrossSectionLines l;
  std::string name;
  APF_GetEntityTypeName(typeCode, &name);
  const std::string unit = Units_GetUnitName(kKindLength, 0);
  auto valued = [&](const char* title, float v) { return std::string(title) + ": " + Length(v) + " (" + unit + ")"; };
  l.type = "Entity Type: " + name;
  // Entities and sections are numbered from 0 inside and shown from 1.
  l.entity = "Entity Number in Type: " + std::to_string(entity + 1);
  l.section = "Cross Section Number in Type: " + std::to_string(section + 1);
  l.positive = valued("Positive Tolerance", c.positiveTolerance);
  l.negative = valued("Negative Tolerance", c.negativeTolerance);
  l.deviation = c.edgeFound == 1 ? valued("Deviation From Nominal", c.deviation)
                                 : std::string("Deviation From Nominal: No edge found.");
  l.passed = c.pass == 1;
  // An error is shown only for a found edge that failed: without an edge there is no deviation to
  // compare with the limits.
  l.hasError = c.edgeFound == 1 && !l.passed;
  if (l.hasError) {
    const std::string e = valued("Error", APF_CrossSectionError(c.deviation, c.positiveTolerance, c.negativeTolerance));
    l.error = label ? "   " + e : e + " ";
  }
  // The word after it is left to the caller, which draws it in a colour chosen by `passed`.
  l.result = "Result: ";
  return l;
}

int APF_IsEntityInView(ImageBuffer* image, const CadDrawing& drawing, const EntityPassFailData& data, int typeCode,
                       int number) {
  const CadBox* box = APF_EntityDrawingBox(drawing, data, typeCode, number);
  if (box == nullptr) return 0;
  // The flag on the box settles the usual case without looking at the geometry.
  if (box->visible == 1) return 1;
  const auto* list = APF_RecordList(&data, typeCode);
  // An entity whose nominal is hidden, by its own record or for drawings that gave the tolerances,
  // can still have sections to pick. For it the missing flag does not decide, and its visibility
  // is worked out instead.
  const bool hidden = (list != nullptr && number >= 0 && static_cast<std::size_t>(number) < list->size() &&
                       (*list)[static_cast<std::size_t>(number)].hideNominal == 1) ||
                      (APF_AreTolerancesReadIn() == 1 && data.cadHideNominal == 1);
  return hidden ? APF_IsEntityVisible(image, drawing, data, typeCode, number) : 0;
}

int APF_FindNearestCrossSection(ImageBuffer* image, NXR_POINT_2Df* point, int* typeCode, int* entity, int* section,
                                int* status) {
  *status = 0;
  if (image == nullptr) return *status = kNoImage, 0;
  const EntityPassFailData* data = APF_GetEntityData();
  // Having nothing to search is no error: the status stays 0 and so does the result.
  if (APF_HasEntityData() != 1 || data == nullptr || data->selectedCount <= 0) return 0;
  const CadDrawing* drawing = APF_DisplayedDrawing();
  if (drawing == nullptr) return *status = kNoDrawing, 0;
  if ((*status = DXFOverlay_SetupImageMapping(image, drawing)) != 0) return 0;
  int w = 0, h = 0, st = 0;
  w = NXR_GetImageWidth(image, &st);
  h = NXR_GetImageHeight(image, &st);
  const int r = gA.settings.snapRadius;
  // The search area is a square around the pointer, cut off at the image borders: with a radius of
  // 10, a pointer at x = 4 searches from 0 to 14.
  const int x0 = std::max(0, static_cast<int>(point->x - r)), x1 = std::min(w - 1, static_cast<int>(point->x + r));
  const int y0 = std::max(0, static_cast<int>(point->y - r)), y1 = std::min(h - 1, static_cast<int>(point->y + r));
  const float* axes = MotionControl_GetAxisPositions();
  bool found = false;
  float best = 0;
  NXR_POINT_2Df bestPoint{};
  for (int type : kSearchOrder) {
    const auto& list = *APF_RecordList(data, type);
    for (std::size_t i = 0; i < list.size(); ++i) {
      const EntityPassFailRecord& rec = list[i];
      if (rec.selected != 1 || rec.crossSectionsValid != 1 || rec.crossSectionCount <= 0) continue;
      if (APF_IsEntityInView(image, *drawing, *data, type, static_cast<int>(i)) != 1) continue;
      // Takes the smaller of the stored count and the actual size, so the two may differ without
      // reading past the end.
      const std::size_t n = std::min(rec.crossSections.size(), static_cast<std::size_t>(rec.crossSectionCount));
      for (std::size_t j = 0; j < n; ++j) {
        const EntityCrossSection& c = rec.crossSections[j];
        // The settings filter before the mapping: passed sections are skipped when only failed
        // ones are wanted, and sections without an edge when only found edges count.
        if ((gA.settings.failedOnly == 1 && c.pass == 1) || (gA.settings.foundEdgesOnly == 1 && c.edgeFound == 0))
          continue;
        double p[2] = {c.nominalX, c.nominalY};
        DXFOverlay_CadPointToImage(drawing, p, axes);
        // Points far outside the int range, or not numbers at all, are dropped before the
        // conversion below, which would be undefined for them.
        if (!(p[0] > -2e9 && p[0] < 2e9 && p[1] > -2e9 && p[1] < 2e9)) continue;
        const int ix = static_cast<int>(p[0]), iy = static_cast<int>(p[1]);
        if (ix < x0 || ix > x1 || iy < y0 || iy > y1) continue;
        const NXR_POINT_2Df q{static_cast<float>(p[0]), static_cast<float>(p[1])};
        const float d = NXR_MeasurementPointToPointDistanceInArbitraryUnits(q, *point, &st);
        // The comparison is strict, so of two sections equally near the one met first in
        // kSearchOrder wins.
        if (!found || d < best) {
          found = true, best = d, bestPoint = q;
          *typeCode = type, *entity = static_cast<int>(i), *section = static_cast<int>(j);
        }
      }
    }
  }
  // Written after the loops, because every distance is measured from the caller's original point.
  if (found) *point = bestPoint;
  return found ? 1 : 0;
}

// ---- opening and closing --------------------------------------------------------------

void APF_ToggleCrossSectionAnalysis(Window* owner) {
  // Comes before the check for a running program, so an open window can be closed at that time
  // too.
  if (gA.window != nullptr) return APF_CloseCrossSectionAnalysis();
  if (Session_RunState() == kRunRunning) return Error(kProgramRunning);
  APF_OpenCrossSectionAnalysis(owner);
}

void APF_OpenCrossSectionAnalysis(Window* owner) {
  if (gA.window != nullptr) return;
  const DesktopFontMetrics m = App_MeasureDesktopFont();
  if (m.charWidth > 0 && m.height > 0) gA.cw = m.charWidth, gA.ch = m.height;
  plat::WindowClass cls;
  cls.name = kCsaClass;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = kCsaMenu;
  plat::RegisterClass(cls);
  const int width = Cw(48.5) + 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
  const int height =
      Ch(16.5) + plat::GetSystemMetrics(plat::kSmCyFrame) + 2 * plat::GetSystemMetrics(plat::kSmCyMenu);
  gA.valid = 0, gA.placing = 0;
  Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kCsaClass, kCaption,
                                   plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, width, height, owner,
                                   0, App_Instance(), nullptr);
  if (w == nullptr) {
    // The creation message may already have set these fields, so a failed creation has to take
    // them back; otherwise the window would count as open.
    gA.window = nullptr, gA.open = 0, gA.running = 0;
    plat::UnregisterClass(kCsaClass);
    return;
  }
  PlaceOnCreate(w);
  CreateButtons(w);
  EnableClear(false);
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  // Taken before any label can be drawn, as Clear returns to this copy.
  gA.opening = CopyOfCurrent();
  Refresh();
}

void APF_CloseCrossSectionAnalysis() {
  if (gA.open != 1) return;
  // The label goes first, while its copy and the saved drawing settings are still there.
  APF_CancelCrossSectionAnnotation();
  // If the buffer cannot be destroyed the window stays open with its state, and closing can be
  // tried again.
  if (!Release(gA.opening)) return;
  gA.running = 0, gA.placing = 0, gA.valid = 0;
  Window* w = gA.window;
  // Cleared before the window is destroyed, so messages sent during destruction and the refresh
  // below already find the analysis closed. The class can be unregistered only once its window is
  // gone.
  gA.window = nullptr;
  gA.open = 0;
  if (w != nullptr) plat::DestroyWindow(w);
  plat::UnregisterClass(kCsaClass);
  Refresh();
  if (Window* main = App_MainWindow()) plat::SetForegroundWindow(main);
}

int APF_IsCrossSectionAnalysisOpen() { return gA.window != nullptr ? 1 : 0; }
Window* APF_CrossSectionAnalysisWindow() { return gA.window; }

int APF_IsCrossSectionWindowOpen() {
  return APF_IsCrossSectionAnalysisOpen() == 1 || APF_IsCrossSectionReportOpen() == 1 ? 1 : 0;
}

void APF_CloseCrossSectionWindows() {
  if (gA.window != nullptr) APF_CloseCrossSectionAnalysis();
  if (APF_IsCrossSectionReportOpen() == 1) APF_CloseCrossSectionReport();
}

void APF_InitCrossSectionAnalysisDefaults() {
  gA.settings.font = plat::SystemFontLogFont();
  gA.pen = {1, 0, {255, 0, 0}};
  gA.fill = {255, 255, 255};
}

void APF_ShutdownCrossSectionAnalysis() { APF_CloseCrossSectionAnalysis(); }

CrossSectionAnalysisSettings APF_GetCrossSectionAnalysisSettings() { return gA.settings; }
void APF_SetCrossSectionAnalysisSettings(const CrossSectionAnalysisSettings& settings) {
  gA.settings = settings;
  // Settings from outside go through the same limits as the dialog's, since the search uses the
  // radius as it is.
  gA.settings.snapRadius = std::clamp(settings.snapRadius, kLeastAnalysisSnapRadius, kMostAnalysisSnapRadius);
}

void APF_GetCrossSectionAnalysisWindowPos(int* x, int* y) { *x = gA.x, *y = gA.y; }
void APF_SetCrossSectionAnalysisWindowPos(int x, int y) {
  gA.x = x, gA.y = y;
  // A zero in either coordinate counts as no stored position and leaves the first opening centred.
  if (x != 0 && y != 0) gA.centre = 0;
}

// ---- the mouse hook ----------------------------------------------------------------------

int APF_CrossSectionAnalysisMouseHandler(Window* main, unsigned message, WParam wParam, LParam lParam) {
  // Returning 0 leaves the message to the rest of the chain; the branches that return 1 have dealt
  // with it.
  if (gA.window == nullptr || gA.running != 1) return 0;
  switch (message) {
    case plat::kWmCommand:
      // Undo and redo replace the image, so only the label in progress has to go; other commands
      // close the window. In both cases 0 is returned and the command still runs.
      if (plat::LoWord(wParam) == kCmdUndoRedo) APF_CancelCrossSectionAnnotation();
      else APF_CloseCrossSectionAnalysis();
      return 0;
    case plat::kWmMouseMove:
      if (Display_IsPointInImageArea(lParam) != 1) return 0;
      Display_MouseToImagePoint(App_CurrentImage(), lParam, &gA.mouse.x, &gA.mouse.y);
      // While a label is being placed the pick stays fixed and only the mouse point moves, so the
      // box follows the pointer with the line still leading to the same marker.
      if (gA.placing == 0) {
        Pick();
        PaintPanel(gA.window);
      }
      Refresh();
      return 1;
    case plat::kWmLButtonDown:
      if (Display_IsPointInImageArea(lParam) != 1) {
        // A click outside the image gives up the label first; only without one does it close the
        // window.
        if (gA.placing == 1) APF_CancelCrossSectionAnnotation();
        else APF_CloseCrossSectionAnalysis();
        return 0;
      }
      Display_MouseToImagePoint(App_CurrentImage(), lParam, &gA.mouse.x, &gA.mouse.y);
      if (gA.placing == 0) {
        // The first click starts a label if there is a section to describe, the next one fixes it.
        if (Pick()) APF_BeginCrossSectionAnnotation();
      } else {
        APF_EndCrossSectionAnnotation();
      }
      Refresh();
      return 1;
    default:
      (void)main;
      return 0;
  }
}

// ---- the label ------------------------------------------------------------------------------

void APF_BeginCrossSectionAnnotation() {
  // Saved while the image is still without the label, so undo can take the label away again.
  Undo_SaveImage();
  ImageBuffer* copy = CopyOfCurrent();
  // Without a copy the label could be neither moved nor cancelled, so it does not start.
  if (copy == nullptr) return;
  Release(gA.preAnnotation);
  gA.preAnnotation = copy;
  ImageBuffer* current = App_CurrentImage();
  int status = 0;
  // Read before the label's own settings are applied below, or there would be nothing to go back
  // to.
  gA.savedPen = NXR_DrawingGetLineParameters(current, &status);
  if (status != 0) Error("Error getting the current line drawing parameters.");
  gA.savedFill = NXR_DrawingGetFillColor(current, &status);
  if (status != 0) Error("Error getting the current drawing fill color.");
  gA.savedFont = NXR_DrawingGetFont(current, &status);
  if (status != 0) Error("Error getting the current drawing font.");
  if (NXR_DrawingSetLineParameters(current, &gA.pen) != 0)
    Error("Error setting the annotation line drawing parameters.");
  if (NXR_DrawingSetFillColor(current, &gA.fill) != 0) Error("Error setting the annotation drawing fill color.");
  const DrawingFont font = AnnotationFont({0, 0, 0});
  if (NXR_DrawingSetFont(current, &font) != 0) Error("Error setting the annotation drawing font.");
  // Set last, when the copy and the drawing settings are ready, because the overlay row starts
  // drawing the label as soon as it sees the flag.
  gA.placing = 1;
}

void APF_DrawCrossSectionAnnotation(ImageBuffer* display) {
  if (gA.running != 1 || gA.valid != 1) return;
  if (gA.placing == 0) {
    if (NXR_DrawPlusMarker(display, gA.marker) != 0) Error("Error drawing marker.");
    return;
  }
  ImageBuffer* current = App_CurrentImage();
  // Each refresh starts again from the image before the label; otherwise the box would leave a
  // trail as the mouse moves.
  if (current == nullptr || gA.preAnnotation == nullptr || NXR_CopyImage(current, gA.preAnnotation) != 0) {
    Error("Error copying image data.");
    return;
  }
  // Drawn into the current image and not just the display, so the label is already in place when
  // the second click ends the placing.
  DrawLabel(current);
  // The hub copied the image before this row drew: the label shows now
  // rather than at the next refresh.
  NXR_CopyImage(display, current);
}

void APF_EndCrossSectionAnnotation() {
  // Cleared before the refresh, so the overlay row leaves the current image alone and the label
  // stays as it was last drawn.
  gA.placing = 0;
  Refresh();
  if (!Release(gA.preAnnotation)) return;
  RestoreDrawingState();
  SetRunning(1);
  EnableClear(true);
}

void APF_CancelCrossSectionAnnotation() {
  // Makes the call harmless without a label, so commands and closing can use it unconditionally.
  if (gA.placing != 1) return;
  // Cleared before the refresh below, as the overlay row would otherwise draw the label into the
  // restored image again.
  gA.placing = 0;
  ImageBuffer* current = App_CurrentImage();
  if (current == nullptr || gA.preAnnotation == nullptr || NXR_CopyImage(current, gA.preAnnotation) != 0) {
    Error("Error copying image data.");
    return;
  }
  Refresh();
  if (!Release(gA.preAnnotation)) return;
  RestoreDrawingState();
}

int APF_IsCrossSectionAnnotationPlacing() { return gA.placing; }

// ---- the settings dialog ----------------------------------------------------------------------

namespace {

struct SettingsWork {
  // The check boxes are kept here while the dialog is open and reach the settings with OK, so
  // Cancel leaves them as they were.
  int failedOnly = 0, foundEdgesOnly = 0, includeData = 1;
  bool writing = false;  // the edit is being rewritten by the dialog itself
};
SettingsWork gWork;

bool Checked(Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked; }

void WriteRadius(Window* dialog, int radius) {
  // Setting the text makes the edit send its change message at once. The flag keeps the handler
  // from answering its own rewriting.
  gWork.writing = true;
  plat::SetDlgItemText(dialog, kCsasRadius, std::to_string(radius));
  gWork.writing = false;
}

std::intptr_t SettingsProc(Window* dialog, unsigned message, WParam wParam, LParam lParam) {
  switch (message) {
    case plat::kWmInitDialog:
      App_PlaceWindow(dialog, gA.settingsPlacement);
      gWork = SettingsWork{gA.settings.failedOnly, gA.settings.foundEdgesOnly, gA.settings.includeData, false};
      WriteRadius(dialog, gA.settings.snapRadius);
      plat::CheckDlgButton(dialog, kCsasFailedOnly, gWork.failedOnly ? plat::kBstChecked : 0);
      plat::CheckDlgButton(dialog, kCsasFoundEdgesOnly, gWork.foundEdgesOnly ? plat::kBstChecked : 0);
      plat::CheckDlgButton(dialog, kCsasIncludeData, gWork.includeData ? plat::kBstChecked : 0);
      return 1;
    case plat::kWmCommand: {
      const int id = static_cast<int>(plat::LoWord(wParam));
      switch (id) {
        case kCsasRadius:
          if (plat::HiWord(wParam) == plat::kEnChange && !gWork.writing) {
            const std::string text = plat::GetDlgItemText(dialog, kCsasRadius);
            const int radius = APF_ClampAnalysisSnapRadius(text);
            // Rewritten only when clamping changed the text, for example a leading zero or a
            // number out of range, so valid typing is left undisturbed.
            if (std::to_string(radius) != text) WriteRadius(dialog, radius);
          }
          return 1;
        case kCsasFailedOnly:
          gWork.failedOnly = Checked(dialog, id) ? 1 : 0;
          return 1;
        case kCsasFoundEdgesOnly:
          gWork.foundEdgesOnly = Checked(dialog, id) ? 1 : 0;
          return 1;
        case kCsasIncludeData:
          gWork.includeData = Checked(dialog, id) ? 1 : 0;
          return 1;
        case kCsasTextStyle: {
          plat::LogFont font = gA.settings.font;
          std::uint32_t colour = 0;
          // The font takes effect as soon as it is chosen; Cancel in this dialog does not bring
          // the former one back.
          if (App_ChooseFont(dialog, &font, &colour) == 1) gA.settings.font = font;
          return 1;
        }
        case kCsasOk: {
          std::string text = plat::GetDlgItemText(dialog, kCsasRadius).substr(0, 20);
          const long radius = std::strtol(text.c_str(), nullptr, 10);
          if (radius < kLeastAnalysisSnapRadius || radius > kMostAnalysisSnapRadius) {
            App_MessageBox(dialog, "Invalid snap radius", "ERROR!", 0);
            return 1;
          }
          gA.settings.snapRadius = static_cast<int>(radius);
          gA.settings.failedOnly = gWork.failedOnly;
          gA.settings.foundEdgesOnly = gWork.foundEdgesOnly;
          gA.settings.includeData = gWork.includeData;
          plat::EndDialog(dialog, 1);
          return 1;
        }
        case kCsasCancel:
          plat::EndDialog(dialog, 0);
          return 1;
        case kCsasHelp:
          App_ShowHelp(dialog, 0, 0);
          return 1;
        default:
          return 0;
      }
    }
    case plat::kWmNotify: {
      const auto* header = reinterpret_cast<const plat::NotifyHeader*>(lParam);
      if (header == nullptr || header->code != plat::kUdnDeltaPos ||
          static_cast<int>(header->idFrom) != kCsasRadiusSpin)
        return 0;
      const int delta = reinterpret_cast<const plat::NmUpDown*>(lParam)->delta;
      const int radius = APF_ClampAnalysisSnapRadius(plat::GetDlgItemText(dialog, kCsasRadius));
      // The arrows change the radius by one whatever the size of the delta. A negative delta is
      // the up arrow and raises the value.
      WriteRadius(dialog, std::clamp(radius + (delta < 0 ? 1 : -1), kLeastAnalysisSnapRadius, kMostAnalysisSnapRadius));
      plat::SetFocus(plat::GetDlgItem(dialog, kCsasRadius));
      // A dialog procedure hands its answer back through this slot. A nonzero answer stops the
      // up-down control from changing its own position, as the radius lives in the edit.
      plat::SetWindowLongPtr(dialog, plat::kDwlMsgResult, 1);
      return 1;
    }
    case plat::kWmDestroy:
      App_RememberPlacement(dialog, gA.settingsPlacement);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

int APF_ShowCrossSectionAnalysisSettings(Window* owner) {
  return static_cast<int>(plat::DialogBoxParam(App_Instance(), kCsaSettingsDialog, owner, &SettingsProc, 0));
}

void APF_RegisterCrossSectionTemplates() {
  using namespace plat;
  // The entries carry the identifiers that Command switches on, so an entry added here needs a
  // case there.
  RegisterMenuTemplate(kCsaMenu, {{"&File", {{"&Save image...", static_cast<unsigned>(kCsaSaveImage)},
                                             {"&Print image...", static_cast<unsigned>(kCsaPrintImage)}}},
                                  {"Settings", static_cast<unsigned>(kCsaSettingsCommand)}});
  DialogTemplate t = ModalDialogTemplate(
      "Auto-Pass/Fail Entity Cross Section Analysis Settings", 260, 130,
      {LeftText(kCsasRadiusLabel, "Cursor Snap Radius (pixels):", 10, 12, 100, 9),
       EditBox(kCsasRadius, "", 115, 10, 30, 12, kEsNumber),
       DialogItem{kUpDownClass, kCsasRadiusSpin, "", 146, 10, 10, 12, kUdsArrowKeys, 0},
       CheckBox(kCsasFailedOnly, "Snap Only to Failed Points", 10, 30, 240, 10),
       CheckBox(kCsasFoundEdgesOnly, "Only Analyze Results With Found Edges", 10, 44, 240, 10),
       CheckBox(kCsasIncludeData, "Include Entity and Cross Section Data in Image Annotation", 10, 58, 240, 10),
       PushButton(kCsasTextStyle, "Annotation Text Style", 10, 76, 100, 14),
       DefaultButton(kCsasOk, "OK", 10, 108, 50, 14),
       PushButton(kCsasCancel, "Cancel", 65, 108, 50, 14),
       PushButton(kCsasHelp, "Help", 120, 108, 50, 14)});
  t.fontFace = "MS Sans Serif";
  RegisterDialogTemplate(kCsaSettingsDialog, std::move(t));
  APF_RegisterCrossSectionReportTemplates();
}

}  // namespace app
