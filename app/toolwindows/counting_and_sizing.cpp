// The Counting & Sizing window: switching it on and off, the analysis of a
// private copy of the current image, the overlay the display hub draws
// (its hub row), the main window's mouse hook and the window itself with its
// histogram and buttons. The results view is counting_and_sizing_results.cpp,
// the settings dialog counting_and_sizing_settings.cpp.
#include "toolwindows/counting_and_sizing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "buttons/buttons.h"
#include "common/desktop_font.h"
#include "common/menu_state.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "display/display.h"
#include "nxr/blob.h"
#include "nxr/calibration.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/holding.h"
#include "platform/messages.h"
#include "platform/uidraw.h"
#include "settings/general_preferences.h"
#include "settings/units.h"
#include "statusbox/statusbox.h"
#include "toolwindows/counting_analysis.h"
#include "toolwindows/counting_and_sizing_state.h"
#include "toolwindows/ids.h"
#include "toolwindows/register.h"

namespace app {
namespace {

constexpr unsigned kWmNcRButtonDblClk = 0x00A6;
constexpr int kLuminance = 3;

CountingState& S() { return CountingAndSizing_State(); }

int Round(float v) { return static_cast<int>(std::floor(v + 0.5f)); }

// The stored region put in order and kept inside the image; the whole image
// when it has no area there.
ROI EffectiveRegion(const CountingSizingSettings& s, int width, int height) {
  const int left = std::clamp(std::min(s.roiLeft, s.roiRight), 0, width - 1);
  const int right = std::clamp(std::max(s.roiLeft, s.roiRight), 0, width - 1);
  const int bottom = std::clamp(std::min(s.roiBottom, s.roiTop), 0, height - 1);
  const int top = std::clamp(std::max(s.roiBottom, s.roiTop), 0, height - 1);
  if (right <= left || top <= bottom) return {0, height - 1, width - 1, 0};
  return {left, top, right, bottom};
}

bool Inside(const ROI& r, NXR_POINT_2Di p) { return p.x >= r.left && p.x <= r.right && p.y >= r.bottom && p.y <= r.top; }

// What the copy is measured in: the current scale and linear unit, read
// before the module's lock is taken (the scale's source has locks of its
// own).
struct Measure {
  CalibrationCoefficients scale;
  int units;
};
Measure CurrentMeasure() { return {Units_GetCurrentScale(), Units_ToLibraryUnits(Units_GetLinearUnit())}; }

// The copy takes the current image's pixels; it is made anew, with a blob
// structure of its own, when there is none or the size changed. A copy kept
// keeps the objects removed by clicks.
bool RefreshCopy(ImageBuffer* current, const Measure& measure, const CnsReport& report) {
  CountingState& s = S();
  int st = 0, st2 = 0;
  if (s.copy && NXR_GetImageWidth(s.copy, &st) == NXR_GetImageWidth(current, &st2) &&
      NXR_GetImageHeight(s.copy, &st) == NXR_GetImageHeight(current, &st2)) {
    if (NXR_CopyImage(s.copy, current) != 0) {
      report("Error copying image data.");
      return false;
    }
  } else {
    if (s.copy) NXR_DestroyImageBuffer(s.copy);
    s.copy = NXR_DuplicateImageBuffer(current, &st);
    if (!s.copy || st != 0) {
      if (s.copy) NXR_DestroyImageBuffer(s.copy);
      s.copy = nullptr;
      report("Error creating image buffer.");
      return false;
    }
    // A duplicate carries the current image's structures; the window's
    // analysis starts from a structure of its own.
    if (NXR_BlobAnalysisIsStructurePresent(s.copy, &st) == 1) NXR_BlobAnalysisDestroyStructure(s.copy);
    if (NXR_BlobAnalysisCreateStructure(s.copy) != 0) {
      report("Error creating blob analysis structure.");
      return false;
    }
  }
  // Sizes in the current unit, with the current scale.
  if (NXR_SetCalibrationCoefficients(s.copy, measure.scale) != 0 || NXR_SetLinearUnits(s.copy, measure.units) != 0) {
    report("An error occured when setting the calibration coefficients.");
    return false;
  }
  return true;
}

// The analysis with the window's settings; the caller holds the lock.
void AnalyseLocked(const Measure& measure, const CnsReport& report) {
  CountingState& s = S();
  s.analysed = 0;
  s.selected = -1;
  s.histogram.fill(0);
  s.objects.clear();
  ImageBuffer* current = App_CurrentImage();
  if (!current || !RefreshCopy(current, measure, report)) return;
  int st = 0;
  const CountingSizingSettings& c = s.settings;
  CnsAnalysisSettings a;
  s.region = EffectiveRegion(c, NXR_GetImageWidth(s.copy, &st), NXR_GetImageHeight(s.copy, &st));
  a.roi = s.region;
  a.thresholds = {static_cast<float>(s.lower), static_cast<float>(s.upper)};
  a.borders = {c.removeLeft, c.removeRight, c.removeTop, c.removeBottom};
  a.channel = kLuminance;
  a.morphology = {c.erode, c.includeDilation, c.dilate, c.includeErosion, CountingAndSizing_Neighbourhood(c)};
  const int ok = CountingAndSizing_Analyse(s.copy, a, report);
  if (NXR_BlobAnalysisGetHistogram(s.copy, s.histogram.data()) != 0) {
    s.histogram.fill(0);
    report("Error getting the grey-level histogram of the Counting & Sizing region.");
  }
  if (!ok) return;
  if (!CountingAndSizing_ReadObjects(s.copy, c.resultExpression, &s.objects)) {
    report("Error reading the Counting & Sizing objects.");
    return;
  }
  s.analysed = 1;
}

// After a change the window and the image show: the results, the histogram
// and the overlay.
void ShowChange() {
  CountingAndSizing_ShowResults();
  if (S().window) plat::InvalidateRect(S().window, nullptr, false);
  Display_RefreshImage();
}

void RemoveObjectAt(plat::Window* main, NXR_POINT_2Df p) {
  CountingState& s = S();
  bool failed = false;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    const NXR_POINT_2Di pixel{Round(p.x), Round(p.y)};
    if (!s.copy || !s.analysed || !Inside(s.region, pixel)) return;
    int st = 0;
    const int object = NXR_BlobAnalysisGetObjectNumberAtCoordinate(s.copy, pixel, &st);
    if (st != 0) {
      failed = true;
    } else if (object >= 0) {
      // The count and the sizes follow the removal.
      failed = NXR_BlobAnalysisRemoveObjectAtPixel(s.copy, pixel) != 0 ||
               NXR_BlobAnalysisComputeObjectParameters(s.copy) != 0 ||
               !CountingAndSizing_ReadObjects(s.copy, s.settings.resultExpression, &s.objects);
      if (s.selected == object) s.selected = -1;
    }
  }
  if (failed) App_MessageBox(main, "Error removing object at pixel location.", "ERROR!", 0);
  ShowChange();
}

void OnLeftClick(plat::Window* main, plat::LParam lp) {
  CountingState& s = S();
  ImageBuffer* image = App_CurrentImage();
  if (!image || !Display_IsPointInImageArea(lp)) return;
  NXR_POINT_2Df p{0, 0};
  Display_MouseToImagePoint(image, lp, &p.x, &p.y);
  if (!s.settingRegion) return RemoveObjectAt(main, p);
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.corner = s.far = p;
    s.cornerFixed = 1;
  }
  Display_RefreshImage();
}

// A move on the image stretches the region from its fixed corner; the
// release (taken anywhere in the window, the point kept on the image, so a
// drag that ends beside the image still ends) makes it the region.
void FollowRegion(plat::Window* main, plat::LParam lp, bool release) {
  CountingState& s = S();
  ImageBuffer* image = App_CurrentImage();
  if (!s.settingRegion || !s.cornerFixed || !image) return;
  if (!release && !Display_IsPointInImageArea(lp)) return;
  NXR_POINT_2Df p{0, 0};
  Display_MouseToImagePoint(image, lp, &p.x, &p.y);
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.far = p;
    if (release) {
      CountingSizingSettings& c = s.settings;
      c.roiLeft = Round(std::min(s.corner.x, s.far.x)), c.roiRight = Round(std::max(s.corner.x, s.far.x));
      c.roiBottom = Round(std::min(s.corner.y, s.far.y)), c.roiTop = Round(std::max(s.corner.y, s.far.y));
      s.settingRegion = s.cornerFixed = 0;
    }
  }
  if (release) CountingAndSizing_Reanalyse(main);
  else Display_RefreshImage();
}

// ---- the window ----------------------------------------------------------------------

struct ButtonDecl {
  int id;
  const char* text;
  double x, y;  // character cells
};
const ButtonDecl kButtons[] = {
    {kCnwSetRegion, "Set Region", 1, 27.2},
    {kCnwRestore, "Restore All", 16.5, 27.2},
    {kCnwSettings, "Settings...", 32, 27.2},
    {kCnwClose, "Close", 32, 31.6},
};
constexpr double kWindowColumns = 46, kWindowRows = 33.5;

void SwitchOff();

// A click on the histogram moves the nearer end of the grey band there.
void PickBand(plat::Window* w, plat::LParam lp) {
  const int level = CountingAndSizing_HistogramLevelAt(w, lp);
  if (level < 0) return;
  CountingState& s = S();
  if (std::abs(level - s.lower) <= std::abs(level - s.upper)) CountingAndSizing_SetThresholds(level, s.upper);
  else CountingAndSizing_SetThresholds(s.lower, level);
}

plat::LResult WindowProc(plat::Window* w, unsigned m, plat::WParam wp, plat::LParam lp) {
  CountingState& s = S();
  switch (m) {
    case plat::kWmCreate: {
      s.window = w;
      App_PlaceWindow(w, s.placement);
      for (const ButtonDecl& b : kButtons)
        plat::CreateWindowEx(0, plat::kButtonClass, b.text, plat::kWsChild | plat::kWsVisible | plat::kWsTabStop,
                             static_cast<int>(b.x * s.cw), static_cast<int>(b.y * s.ch), static_cast<int>(13 * s.cw),
                             static_cast<int>(1.5 * s.ch), w, static_cast<unsigned>(b.id), nullptr, nullptr);
      CountingAndSizing_CreateResultsView(w);
      return 0;
    }
    case plat::kWmDestroy: App_RememberPlacement(w, s.placement); return 0;
    case plat::kWmPaint: {
      plat::PaintStruct ps;
      plat::BeginPaint(w, &ps);
      plat::EndPaint(w, &ps);
      CountingAndSizing_DrawHistogram(w);
      return 0;
    }
    case plat::kWmLButtonDown: PickBand(w, lp); return 0;
    case plat::kWmClose: SwitchOff(); return 0;
    case plat::kWmCommand: {
      const int id = plat::LoWord(wp);
      switch (id) {
        case kCnwSetRegion: CountingAndSizing_StartRegion(); return 0;
        case kCnwRestore: CountingAndSizing_RestoreObjects(); return 0;
        case kCnwSettings: CountingAndSizing_ShowSettingsDialog(w); return 0;
        case kCnwClose: SwitchOff(); return 0;
        default: CountingAndSizing_ResultsCommand(w, id, plat::HiWord(wp)); return 0;
      }
    }
    default: break;
  }
  return plat::DefWindowProc(w, m, wp, lp);
}

void RegisterWindowClass() {
  plat::WindowClass cls;
  cls.name = kCountingClass;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  plat::RegisterClass(cls);  // false when start-up registered it already
}

void SwitchOn() {
  CountingState& s = S();
  s.owner = App_MainWindow();
  App_CheckMenuCommand(kCmdCountingAndSizing, true);
  RegisterWindowClass();
  const CharacterCell cell = App_DesktopCharacterCell();
  s.cw = cell.cw, s.ch = cell.ch;
  const int width = static_cast<int>(kWindowColumns * s.cw) + 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
  const int height = static_cast<int>(kWindowRows * s.ch) + 2 * plat::GetSystemMetrics(plat::kSmCyFrame) +
                     plat::GetSystemMetrics(plat::kSmCyCaption);
  // First at the right end of the image view, beside the button column and
  // below the menu bar, so that it covers neither, nor the objects of an
  // image that leaves room beside it.
  if (s.placement.firstPlacement) {
    plat::Point origin{0, 0};
    if (s.owner) plat::ClientToScreen(s.owner, &origin);
    s.placement.left = origin.x + App_GetButtonColumnLeft() - width;
    s.placement.top = origin.y;
    s.placement.firstPlacement = 0;
  }
  s.active = 1;
  plat::Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kCountingClass, "Counting & Sizing",
                                         plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu, 0, 0, width, height,
                                         s.owner, 0, App_Instance(), nullptr);
  if (!w) {
    SwitchOff();
    return;
  }
  // The main window takes no command but the switch while counting and
  // sizing is on: a click there (an object removed) keeps the window in
  // front with the keyboard, and Escape switches it off as Close does.
  plat::SetHoldsOwner(w, true);
  plat::ShowWindow(w, plat::kSwShow);
  plat::UpdateWindow(w);
  StatusBox_PostMessage("Counting & Sizing: click an object on the image to remove it.");
  CountingAndSizing_Reanalyse(s.owner);
}

void SwitchOff() {
  CountingState& s = S();
  if (!s.active && !s.window) return;
  s.active = 0;
  App_CheckMenuCommand(kCmdCountingAndSizing, false);
  if (plat::Window* w = std::exchange(s.window, nullptr)) plat::DestroyWindow(w);
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.copy) NXR_DestroyImageBuffer(s.copy);
    s.copy = nullptr;
    s.analysed = 0;
    s.selected = -1;
    s.settingRegion = s.cornerFixed = 0;
  }
  s.objects.clear();
  Display_RefreshImage();
  if (s.owner) plat::SetForegroundWindow(s.owner);
}

const UnitsListener kUnitsListener{nullptr, [](plat::Window* owner, float, float) {
                                     if (CountingAndSizing_IsActive()) CountingAndSizing_Reanalyse(owner);
                                   }};

}  // namespace

void CountingAndSizing_RegisterOverlayRow() {
  OverlayRow row;
  row.holds = [] { return CountingAndSizing_IsActive(); };
  row.copy = false;  // the overlay fills the buffer itself
  row.draw = &CountingAndSizing_DrawOverlay;
  Display_RegisterOverlayRow(OverlayOrder::kCountingAndSizingWindow, row);
  Units_RegisterListener(&kUnitsListener);
}

CountingState& CountingAndSizing_State() {
  static CountingState state;
  return state;
}

CountingSizingSettings CountingAndSizing_GetSettings() {
  std::lock_guard<std::mutex> hold(S().lock);
  return S().settings;
}

void CountingAndSizing_SetSettings(const CountingSizingSettings& settings) {
  {
    std::lock_guard<std::mutex> hold(S().lock);
    S().settings = settings;
  }
  if (S().active) CountingAndSizing_Reanalyse(S().owner);
}

void CountingAndSizing_Initialize() {
  S().histogram.fill(0);
  RegisterWindowClass();
}

void CountingAndSizing_Shutdown() {
  SwitchOff();
  plat::UnregisterClass(kCountingClass);
}

void CountingAndSizing_Toggle() {
  if (S().active) SwitchOff();
  else SwitchOn();
}

int CountingAndSizing_IsActive() { return S().active.load(); }

void CountingAndSizing_Reanalyse(plat::Window* owner) {
  CountingState& s = S();
  std::string failure;
  const CnsReport report = [&failure](const char* text) {
    if (failure.empty()) failure = text;
  };
  const Measure measure = CurrentMeasure();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    AnalyseLocked(measure, report);
  }
  // Only the first failure: the calls after it mostly fail because of it.
  if (!failure.empty()) App_MessageBox(owner, failure.c_str(), "ERROR!", 0);
  ShowChange();
}

int CountingAndSizing_MouseHandler(plat::Window* main, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  if (!CountingAndSizing_IsActive()) return 0;
  switch (message) {
    // The image stays what the window analysed: no other command runs
    // meanwhile, only the one that switches counting and sizing off.
    case plat::kWmCommand: return plat::LoWord(wParam) == kCmdCountingAndSizing ? 0 : 1;
    case plat::kWmMenuSelect:
    case plat::kWmRButtonDown:
    case plat::kWmNcLButtonDown:
    case plat::kWmNcLButtonDblClk:
    case plat::kWmNcRButtonDown:
    case kWmNcRButtonDblClk: return 1;
    case plat::kWmLButtonDown: OnLeftClick(main, lParam); return 1;
    case plat::kWmMouseMove: FollowRegion(main, lParam, false); return 0;
    case plat::kWmLButtonUp: FollowRegion(main, lParam, true); return 0;
    default: return 0;
  }
}

void CountingAndSizing_DrawOverlay(ImageBuffer* display) {
  CountingState& s = S();
  LineParameters line = GeneralPreferences_Get().primary;
  std::lock_guard<std::mutex> hold(s.lock);
  ImageBuffer* current = App_CurrentImage();
  int st = 0, st2 = 0;
  if (!s.copy || NXR_GetImageWidth(s.copy, &st) != NXR_GetImageWidth(display, &st2) ||
      NXR_GetImageHeight(s.copy, &st) != NXR_GetImageHeight(display, &st2)) {
    if (current) NXR_CopyImage(display, current);
    return;
  }
  NXR_DrawingSetLineParameters(display, &line);
  if (s.settingRegion && s.cornerFixed) {
    NXR_CopyImage(display, s.copy);
    NXR_DrawRectangle(display, {Round(s.corner.x), Round(s.corner.y)}, {Round(s.far.x), Round(s.far.y)});
  } else {
    NXR_BlobAnalysisDrawROIIndirect(s.copy, display, 1);
  }
  if (!s.analysed) return;
  auto paint = [&](RgbColor colour) {
    line.color = colour;
    NXR_DrawingSetLineParameters(display, &line);
    NXR_DrawingSetFillColor(display, &colour);
  };
  paint(s.settings.objectColour);
  NXR_BlobAnalysisDrawAllObjectsIndirect(s.copy, display, 0);
  if (s.selected >= 0) {
    paint(s.settings.selectedColour);
    NXR_BlobAnalysisDrawObjectIndirect(s.copy, display, s.selected, 0);
  }
}

void CountingAndSizing_SetThresholds(int lower, int upper) {
  CountingState& s = S();
  lower = std::clamp(lower, 0, 255), upper = std::clamp(upper, 0, 255);
  if (lower > upper) std::swap(lower, upper);
  s.lower = lower, s.upper = upper;
  if (s.active) CountingAndSizing_Reanalyse(s.window ? s.window : s.owner);
}

void CountingAndSizing_GetThresholds(int* lower, int* upper) {
  if (lower) *lower = S().lower;
  if (upper) *upper = S().upper;
}

void CountingAndSizing_StartRegion() {
  CountingState& s = S();
  if (!s.active) return;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.settingRegion = 1;
    s.cornerFixed = 0;
  }
  StatusBox_PostMessage("Counting & Sizing: drag over the image to set the region.");
}

int CountingAndSizing_IsSettingRegion() { return S().settingRegion; }

void CountingAndSizing_RestoreObjects() {
  CountingState& s = S();
  if (!s.active) return;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.copy) NXR_BlobAnalysisUnRemoveObjectAtAllPixels(s.copy);
  }
  CountingAndSizing_Reanalyse(s.window ? s.window : s.owner);
}

}  // namespace app
