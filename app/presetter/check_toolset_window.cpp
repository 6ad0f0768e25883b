// The Check Toolset window: its opening (records first, behind the
// pre-computing notice), its layout in units of the desktop font, the fill
// from the toolset record, its commands and spinners, and its closing,
// which frees everything the toolset's checks used. GUI thread only.
#include <algorithm>
#include <array>
#include <string>

#include "acquisition/acquisition.h"
#include "apf/apf.h"
#include "drawing/control_sections.h"
#include "apf/cross_sections.h"
#include "apf/entity_data.h"
#include "drawing/cad_drawing.h"
#include "cad/dxf_overlay.h"
#include "cad/live_image_overlay.h"
#include "common/desktop_font.h"
#include "common/dialogs.h"
#include "common/help.h"
#include "common/ids.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "nxr/utilities.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/msgbox.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "platform/scrolling.h"
#include "platform/uidraw.h"
#include "presetter/calculation_records.h"
#include "presetter/check_toolset.h"
#include "presetter/ids.h"
#include "presetter/notices.h"
#include "presetter/presetter.h"
#include "presetter/settings_files.h"
#include "presetter/tool_shape.h"
#include "presetter/toolset_record.h"
#include "settings/units.h"

namespace app {
namespace {

// Stands in a result field whenever the matching valid flag is not 1, so an old or unset number is
// not displayed.
constexpr const char* kNotValid = " - - - ";
// These follow the machine entries in the status list, so their list index depends on the number
// of machines: with 3 machines, "In On-Deck Circle" has index 3.
constexpr std::array<const char*, 3> kOtherStatuses{"In On-Deck Circle", "In Maintenance", "Out for EDM"};

// Pixel measures derived from the desktop font: W is a column, M the margin, F a field, H a
// control's height, P the top of the tool rows and R the pitch between rows. ComputeLayout fills
// it once per opening, and the control and scrolling code reads it.
struct Layout {
  int cw = 0, ch = 0;
  int W = 0, M = 0, F = 0, H = 0, P = 0;
  float R = 0;
  int width = 0, height = 0;  // of the whole layout, as if nothing scrolled
  int windowWidth = 0, windowHeight = 0;
  bool scrolls = false;
  // Takes fractional rows, so labels can sit between two rows; the result is cut to whole pixels.
  // With R = 27, Row(6.5) is 175.
  int Row(float a) const { return static_cast<int>(a * R); }
};

struct CheckWindow {
  plat::Window* window = nullptr;
  // Becomes 1 only after the controls are made and filled. The change notifications fired by the
  // first fill therefore arrive while it is 0 and are ignored.
  int open = 0;
  WindowPlacement placement;
  // The number the user sees. It equals the index when the set has a tool 0 and is one higher
  // otherwise, so both must be changed together.
  int currentToolNumber = 0;
  int currentToolIndex = 0;
  Layout layout;
};

// One state for the whole program, since there is only one such window. The placement in it
// outlives a closed window, which is how the next opening finds its old position.
CheckWindow& Win() {
  static CheckWindow state;
  return state;
}

ToolsetRecord& Toolset() { return QNPS_Toolset(); }

// The record's count is limited to 0..kMaxTools here, and loops over tools or their control ids go
// through this function rather than reading the record directly.
int ToolCount() { return std::clamp(Toolset().numberOfTools, 0, kMaxTools); }

// Stored lengths are multiplied by this for display, and typed lengths are divided by it on the
// way back.
float LinearFactor() { return Units_GetLinearFactor(Units_GetLinearUnit()); }

// Gives null while there is no window. SetText and EnableItem then do nothing, so the public Show
// and Enable functions can be called with the window closed.
plat::Window* Item(unsigned id) { return Win().window ? plat::GetDlgItem(Win().window, static_cast<int>(id)) : nullptr; }

void SetText(unsigned id, const std::string& text) {
  if (plat::Window* item = Item(id)) plat::SetWindowText(item, text);
}

void EnableItem(unsigned id, bool on) {
  if (plat::Window* item = Item(id)) plat::EnableWindow(item, on);
}

std::string Length(float metres) {
  return Units_FormatValue(Win().window, App_CurrentImage(), -1, 0, metres * LinearFactor());
}

// The call shortens the text inside the string's own buffer, which does not change the string's
// size. Resizing to the first NUL drops the leftover characters, which would otherwise spoil the
// comparison in FieldValue.
std::string Trimmed(std::string text) {
  NXR_RemoveLeadingAndTrailingWhiteSpacesFromString(text.data());
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

std::string TrimmedText(unsigned id) {
  plat::Window* item = Item(id);
  return Trimmed(QNPS_FieldText(item ? plat::GetWindowText(item) : std::string()));
}

// A field's number divided by `factor`, or `stored` while the field shows
// just what the window wrote for it: the window writes a value rounded to
// the decimals it shows, and every fill and every change of units fires the
// field's change, so reading that text back would round the setting.
float FieldValue(unsigned id, float stored, const std::string& shown, float factor) {
  const std::string text = TrimmedText(id);
  // For example, a stored eccentricity of 0.00123 is shown as "0.0012". While the field still
  // reads that, 0.00123 is kept; once the user types "0.0013", that becomes the value.
  if (text == Trimmed(shown)) return stored;
  return static_cast<float>(plat::AtofC(text.c_str())) / factor;
}

// An eccentricity as the window shows it, the limit and the results alike.
std::string Eccentricity(float value) { return plat::FormatC("%.4f", static_cast<double>(value)); }

// The shape may be measured against only while nothing else works on it.
bool ShapeEditable() {
  // The test of open also keeps out the change notifications that arrive while the window is being
  // filled.
  return QNPS_IsToolShapeDefined() == 1 && QNPS_IsGetToolShapeWindowOpen() == 0 && Win().open == 1 &&
         QNPS_IsToolCheckInProgress() == 0;
}

// The focus goes back to the field being edited, so that the user can go on typing after the first
// changed character has started the video.
void StartLiveVideoKeepingFocus(unsigned id) {
  if (Acquisition_IsLiveVideoOn() != 0) return;
  Acquisition_StartLiveVideo();
  if (plat::Window* item = Item(id)) plat::SetFocus(item);
}

void StopLiveVideo() {
  if (Acquisition_IsLiveVideoOn() != 0) Acquisition_StopLiveVideo();
}

// ---- creation ------------------------------------------------------------------

Layout ComputeLayout() {
  // With a character width of 8 and a height of 16 this gives W = 160, M = 24, F = 144, H = 22, R
  // = 27 and P = 176.
  const DesktopFontMetrics font = App_MeasureDesktopFont();
  Layout l;
  l.cw = font.charWidth;
  l.ch = font.height;
  l.W = static_cast<int>(20.0 * l.cw);
  l.M = static_cast<int>(3.0 * l.cw);
  l.F = static_cast<int>(0.9 * l.W);
  l.H = static_cast<int>(1.4 * l.ch);
  // The pitch is cut to whole pixels before it is stored as a float, so whole rows lie exactly the
  // same distance apart.
  l.R = static_cast<float>(static_cast<int>(1.7 * l.ch));
  l.P = static_cast<int>(11.0 * l.ch);
  // One column for the labels plus one for each tool, then both margins and both window frames.
  l.width = (ToolCount() + 1) * l.W + 2 * l.M + 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
  l.height = static_cast<int>(47.7 * l.ch);
  // The window opens beside the image: where the columns do not fit there,
  // it is as wide as the room and scrolls them, a bar's height taller so
  // the bar hides nothing.
  const int frames = 2 * plat::GetSystemMetrics(plat::kSmCxFrame);
  const int imageRight = Display_GetImageView().dw + Display_GetVerticalScrollBarWidth() + 1;
  // The least width offered is the label column and one tool column, so at least one tool can be
  // seen beside its labels when scrolled to the start.
  l.windowWidth = QNPS_CheckToolsetWindowWidth(l.width, 2 * l.W + 2 * l.M + frames, imageRight,
                                               plat::ScreenMetric(plat::kSmCxScreen));
  l.scrolls = l.windowWidth < l.width;
  l.windowHeight = l.height + (l.scrolls ? plat::GetSystemMetrics(plat::kSmCyHScroll) : 0);
  return l;
}

// The horizontal bar spans the layout's client width, its page the client
// shown; a change of the page (the window fitted to a smaller screen)
// scrolls back what it would leave out of reach.
void SetUpScrollBar(plat::Window* window) {
  // Runs after the controls are made and again on each size message. The old position is read
  // first, because the new page may no longer allow it.
  const Layout& l = Win().layout;
  if (!l.scrolls) return;
  plat::Rect outer, client;
  plat::GetWindowRect(window, &outer);
  plat::GetClientRect(window, &client);
  plat::ScrollInfo info;
  info.mask = plat::kSifAll;
  plat::GetScrollInfo(window, plat::kSbHorz, &info);
  const int old = info.pos;
  // The layout's width includes the frames, so whatever the window has outside its client area is
  // taken off to get the width of the content.
  const int span = l.width - ((outer.right - outer.left) - (client.right - client.left));
  const int page = std::max(client.right - client.left, 1);
  info.mask = plat::kSifRange | plat::kSifPage | plat::kSifPos;
  info.min = 0;
  // The range's maximum is inclusive. With a span of 1480 and a page of 900 the range is 0..1479,
  // and the furthest position is 1480 - 900 = 580.
  info.max = span - 1;
  info.page = static_cast<unsigned>(page);
  info.pos = std::clamp(old, 0, std::max(span - page, 0));
  plat::SetScrollInfo(window, plat::kSbHorz, info, true);
  // The controls must move with the bar. If the position drops from 580 to 380, the content shifts
  // 200 pixels to the right.
  if (info.pos != old) plat::ScrollWindow(window, old - info.pos, 0, nullptr, nullptr);
}

// Works out the wanted position for each kind of scroll request, limits it, and then moves the bar
// and the controls by the same amount.
void OnHorizontalScroll(plat::Window* window, unsigned code, int thumb) {
  plat::ScrollInfo info;
  info.mask = plat::kSifAll;
  if (!plat::GetScrollInfo(window, plat::kSbHorz, &info)) return;
  // The last position leaves the final page fully in view: a maximum of 1479 and a page of 900
  // give 580. It is never below the minimum, so the clamp further down has ordered bounds.
  const int page = static_cast<int>(info.page), last = std::max(info.min, info.max - std::max(page, 1) + 1);
  // An arrow click moves a quarter of a column, and at least one pixel.
  const int line = std::max(Win().layout.W / 4, 1);
  int pos = info.pos;
  switch (code) {
    case plat::kSbLineLeft: pos -= line; break;
    case plat::kSbLineRight: pos += line; break;
    case plat::kSbPageLeft: pos -= page; break;
    case plat::kSbPageRight: pos += page; break;
    case plat::kSbLeft: pos = info.min; break;
    case plat::kSbRight: pos = last; break;
    case plat::kSbThumbTrack:
    case plat::kSbThumbPosition: pos = thumb; break;
    // Other codes, such as the end of a scroll, carry no new position.
    default: return;
  }
  pos = std::clamp(pos, info.min, last);
  if (pos == info.pos) return;
  plat::SetScrollPos(window, plat::kSbHorz, pos, true);
  // Content moves against the bar: going from position 0 to 40 shifts the controls by -40.
  plat::ScrollWindow(window, info.pos - pos, 0, nullptr, nullptr);
}

// Creates a child of Win().window, which must already be set. That is why the rows are made after
// the window's creation call has returned and not while it handles its create message.
plat::Window* Make(const char* cls, const std::string& text, unsigned style, int x, int y, int w, int h, unsigned id) {
  plat::Window* control = plat::CreateWindowEx(0, cls, text, plat::kWsChild | plat::kWsVisible | style, x, y, w, h,
                                               Win().window, id, App_Instance(), nullptr);
  // A new control does not take over its parent's font, so the desktop font that the layout was
  // measured with is sent to each one; otherwise texts might not fit their fields.
  if (control) plat::SendMessage(control, plat::kWmSetFont, reinterpret_cast<plat::WParam>(App_DesktopFont()), 0);
  return control;
}

// An id of 0 is for labels that nothing looks up later; those that get enabled and disabled need
// their own id.
void Label(const std::string& text, int x, int y, int w, int h, unsigned id = 0) {
  Make(plat::kStaticClass, text, plat::kSsLeft, x, y, w, h, id);
}

constexpr unsigned kEditStyle = plat::kWsBorder | plat::kEsAutoHScroll | plat::kWsTabStop;
constexpr unsigned kReadOnly = kEditStyle | plat::kEsReadOnly;
constexpr unsigned kButton = plat::kBsPushButton | plat::kWsTabStop;
// No buddy style is set, so the platform does not change the number field by itself. The new
// number comes from the handlers behind OnNotify.
constexpr unsigned kSpinner = plat::kUdsArrowKeys;

// For a drop-down list the height given at creation includes the opened list, which is why callers
// pass many times a row's height.
void Combo(int x, int y, int w, int listHeight, unsigned id, unsigned extra) {
  Make(plat::kComboBoxClass, "", plat::kCbsDropDownList | plat::kWsVScroll | plat::kWsTabStop | extra, x, y, w,
       listHeight, id);
}

void CreateToolsetRows(const Layout& l) {
  // The spinner stands two pixels right of the narrow number field. With W = 160 and M = 24 the
  // field starts at 184 and is 48 wide, and the spinner starts at 234.
  const int x = l.W + l.M, spin = static_cast<int>(0.3 * l.W + 2) + l.M + l.W;
  const auto y = [&](float a) { return l.ch + l.Row(a); };
  Label("Toolset Name:", l.M, y(0), l.W, l.H);
  Make(plat::kEditClass, "", kReadOnly, x, y(0), 2 * l.W, l.H, kCtName);
  Label("Machine Number:", l.M, y(1), l.W, l.H);
  Make(plat::kEditClass, "", kReadOnly, x, y(1), static_cast<int>(0.3 * l.W), l.H, kCtMachine);
  Make(plat::kUpDownClass, "", kSpinner, spin, y(1), 2 * l.cw, l.H, kCtMachineSpin);
  Label("Machine Name:", spin + 7 * l.cw, y(1), l.F - 3 * l.cw, l.H);
  const int nameX = static_cast<int>(0.3 * l.W + 2) + 2 * l.M + 2 * l.W + 4 * l.cw;
  Make(plat::kEditClass, "", kReadOnly, nameX, y(1), 2 * l.W, l.H, kCtMachineName);
  Make(plat::kButtonClass, "Output To Machine", kButton, static_cast<int>(0.3 * l.W + 2) + 2 * l.M + 4 * l.W + 7 * l.cw,
       y(1), l.F, l.H, kCtOutputToMachine);
  Label("Toolset Status:", l.M, y(2), l.W, l.H);
  Combo(x, y(2), static_cast<int>(1.5 * l.W), 100 * l.H, kCtStatus, 0);
  Label("Units:", l.M, y(3), l.W, l.H);
  Make(plat::kEditClass, "", kReadOnly, x, y(3), static_cast<int>(1.5 * l.W), l.H, kCtUnits);
  Label(plat::FormatC("%s:", "Z-Step"), l.M, y(4), l.W, l.H, kCtZStepLabel);
  Make(plat::kEditClass, "", kEditStyle, x, y(4), static_cast<int>(0.8 * l.W), l.H, kCtZStep);
  Label("Max. Eccentricity:", l.M, y(5), l.W, l.H);
  Make(plat::kEditClass, "", kEditStyle, x, y(5), static_cast<int>(0.8 * l.W), l.H, kCtMaxEccentricity);
  Label("Current Tool #", l.M, y(6), l.W, l.H);
  Make(plat::kEditClass, "", kReadOnly, x, y(6), static_cast<int>(0.3 * l.W), l.H, kCtCurrentTool);
  Make(plat::kUpDownClass, "", kSpinner, spin, y(6), 2 * l.ch, l.H, kCtCurrentToolSpin);

  // Placed from the full layout width and not the window's, so in a narrow window these buttons
  // are reached by scrolling.
  const int right = l.width - static_cast<int>(1.2 * l.F);
  Make(plat::kButtonClass, "Eccentricity View", kButton, right, y(0.5f), l.F, l.H, kCtEccentricityView);
  Make(plat::kButtonClass, "Unfolded View", kButton, right, y(1.5f), l.F, l.H, kCtUnfoldedView);
  Make(plat::kButtonClass, "Profile View", kButton, right, y(2.5f), l.F, l.H, kCtProfileView);
  Make(plat::kButtonClass, "Toolset View", kButton, right, y(3.5f), l.F, l.H, kCtToolsetView);
  const int bottom = l.height - static_cast<int>(5.0 * l.ch);
  // The doubled ampersand shows as a single one; alone it would mark the next character as a
  // keyboard shortcut.
  Make(plat::kButtonClass, "Save && Close", kButton, l.width / 2 - 2 * l.F, bottom, l.F, l.H, kCtSaveAndClose);
  Make(plat::kButtonClass, "Cancel", kButton, l.width / 2 + l.F, bottom, l.F, l.H, kCtCancel);
}

void CreateToolRows(const Layout& l) {
  const ToolsetRecord& t = Toolset();
  const auto y = [&](float a) { return l.P + l.Row(a); };
  // Puts the button above the last metal tool. With last metal tool 3 and no tool 0, that tool has
  // index 2 and its column starts at (2 + 1) * W, hence 3; a tool 0 shifts everything by one.
  const int shapeColumn = t.lastMetalToolNumber + (t.includesToolZero == 1 ? 1 : 0);
  Make(plat::kButtonClass, "Get Tool Shape", kButton, shapeColumn * l.W + l.M, y(0), l.F, l.H, kCtGetToolShape);
  // The position is in rows below P. Labels of two lines are two entries about half a row apart.
  struct RowLabel {
    const char* text;
    float at;
    unsigned id;
  };
  // Only the two maximum variation labels carry ids, because they are greyed together with their
  // fields when that test is off.
  for (const RowLabel& r : {RowLabel{"Tool #", 1, 0}, {"Tool Code (to CNC):", 2, 0}, {"Tool Brand:", 3, 0},
                            {"Tool Type:", 4, 0}, {"Detail Size:", 5, 0}, {"Maximum Stock", 6, 0},
                            {" Removal:", 6.5f, 0}, {"Maximum Profile", 7.4f, kCtProfileVariationLabel1},
                            {"   Variation", 7.9f, kCtProfileVariationLabel2}, {"Profile Variation:", 9.7f, 0},
                            {"Eccentricity:", 10.7f, 0}, {"Radius:", 11.7f, 0}, {"Length:", 12.7f, 0},
                            {"Pass/Fail:", 13.7f, 0}, {"Radius Change:", 14.7f, 0}, {"Maintenance", 15.7f, 0},
                            {" Interval", 16.2f, 0}, {"EDM Interval", 17.2f, 0}})
    Label(r.text, l.M, y(r.at), l.W, l.H, r.id);
  for (int i = 0; i < ToolCount(); ++i) {
    const auto u = static_cast<unsigned>(i);
    // Column 0 holds the labels, so tool i stands in column i + 1.
    const int x = (i + 1) * l.W + l.M;
    // A tool's controls are addressed as the first id of their row plus the tool's index. The id
    // ranges in the header must therefore leave room for the greatest number of tools.
    Make(plat::kEditClass, "", kReadOnly, x, y(1), l.F, l.H, kCtToolNumberFirst + u);
    Make(plat::kEditClass, "", kEditStyle | plat::kEsNumber, x, y(2), l.F, l.H, kCtToolCodeFirst + u);
    Combo(x, y(3), l.F, 20 * l.H, kCtBrandFirst + u, plat::kCbsSort);
    Combo(x, y(4), l.F, 20 * l.H, kCtTypeFirst + u, plat::kCbsSort);
    Combo(x, y(5), l.F, 20 * l.H, kCtDetailFirst + u, 0);
    Make(plat::kEditClass, "", kEditStyle, x, y(6.1f), l.F, l.H, kCtStockRemovalFirst + u);
    Make(plat::kEditClass, "", kEditStyle, x, y(7.5f), l.F, l.H, kCtProfileVariationFirst + u);
    Make(plat::kButtonClass, "Check", kButton, x, y(8.6f), l.F, l.H, kCtCheckFirst + u);
    // The rows and the first ids are parallel lists: an entry added to one needs its partner in
    // the other and a higher loop limit.
    const float results[] = {9.7f, 10.7f, 11.7f, 12.7f, 13.7f, 14.7f};
    const unsigned firsts[] = {kCtResultProfileFirst, kCtResultEccentricityFirst, kCtResultRadiusFirst,
                               kCtResultLengthFirst,  kCtResultPassFirst,         kCtResultRadiusChangeFirst};
    for (std::size_t r = 0; r < 6; ++r)
      Make(plat::kEditClass, "", kReadOnly, x, y(results[r]), l.F, l.H, firsts[r] + u);
    Make(plat::kEditClass, "", kEditStyle | plat::kEsNumber, x, y(15.9f), l.F, l.H, kCtMaintenanceFirst + u);
    // Only metal tools get an EDM interval field. QNPS_ShowIntervals makes the same test before
    // writing to it.
    if (QNPS_IsMetalTool(t, i))
      Make(plat::kEditClass, "", kEditStyle | plat::kEsNumber, x, y(17.2f), l.F, l.H, kCtEdmFirst + u);
  }
}

// Runs inside the creation call, when Win().window is still null, so it works on the window it is
// handed.
void PlaceOnCreate(plat::Window* window) {
  CheckWindow& w = Win();
  plat::Rect r;
  plat::GetWindowRect(window, &r);
  const int width = r.right - r.left, height = r.bottom - r.top;
  // Only the first opening computes a place: right of the image, or further left if the window
  // would pass the screen's edge, and centred vertically. Later openings use the place remembered
  // on destruction.
  if (w.placement.firstPlacement) {
    w.placement.left = std::min(Display_GetImageView().dw + Display_GetVerticalScrollBarWidth() + 1,
                                plat::ScreenMetric(plat::kSmCxScreen) - width);
    w.placement.top = (plat::ScreenMetric(plat::kSmCyScreen) - height) / 2;
    w.placement.firstPlacement = 0;
  }
  int x = w.placement.left, y = w.placement.top;
  App_KeepWindowOnDesktop(&x, &y, r);
  plat::SetWindowPos(window, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
  // The current tool is the last metal tool; without a "Tool #0" the
  // columns count from 1.
  const ToolsetRecord& t = Toolset();
  // Set on every opening, so a tool chosen in an earlier session of the window is not kept.
  w.currentToolNumber = t.lastMetalToolNumber;
  // With last metal tool 3 the index is 3 in a set with a tool 0 and 2 otherwise. The limits keep
  // it inside the columns, and at 0 when there are no tools.
  w.currentToolIndex = std::clamp(t.includesToolZero == 1 ? w.currentToolNumber : w.currentToolNumber - 1, 0,
                                  std::max(ToolCount() - 1, 0));
}

// ---- commands --------------------------------------------------------------------

void OnCheck(int index) {
  // A click during automatic alignment is dropped without a message, while a check already running
  // is reported to the user.
  if (DXFOverlay_IsAutoAlignRunning() != 0) return;
  plat::Window* window = Win().window;
  if (QNPS_IsToolCheckInProgress() != 0) {
    App_MessageBox(window, "A Tool is already being checked.\nPlease wait for those calculations to complete.", "Busy!",
                   plat::kMbOk);
  } else if (QNPS_IsToolShapeDefined() == 1) {
    QNPS_CheckTool(window, index);
    QNPS_RefreshEccentricityView();
    QNPS_RefreshUnfoldedView();
  } else {
    App_MessageBox(window, "No Tool Shape is defined.", "ERROR!", plat::kMbOk);
  }
}

void OnZStepChange() {
  if (!ShapeEditable()) return;
  ToolsetRecord& t = Toolset();
  // The text compared against is made from the value before the edit, so a field that was merely
  // rewritten leaves the Z-step at full precision.
  t.zStep = FieldValue(kCtZStep, t.zStep, Length(t.zStep), LinearFactor());
  StartLiveVideoKeepingFocus(kCtZStep);
}

void OnProfileVariationChange(int index) {
  // Edits in other tools' columns have no effect yet; their text is read when the spinner makes
  // that tool the current one.
  if (index != Win().currentToolIndex || !ShapeEditable()) return;
  // The order matters: the tolerance is built from the value that this read has just stored.
  QNPS_ReadMaximumProfileVariation();
  QNPS_ApplyProfileTolerance();
  APF_ComputeAllEntityMarkerGeometry();
  StartLiveVideoKeepingFocus(kCtProfileVariationFirst + static_cast<unsigned>(index));
}

void OnCancel() {
  StopLiveVideo();
  const int answer = App_MessageBox(Win().window, "No information will be saved.\nAre you sure that you want to cancel?",
                                    "Confirm", plat::kMbYesNo | plat::kMbIconQuestion);
  // Anything but No closes the window, and closing restarts the live video stopped above.
  if (answer != plat::kIdNo) QNPS_CloseCheckToolsetWindow();
}

void Placeholder(const char* name) { App_MessageBox(Win().window, name, "Caption", plat::kMbOk); }

// Returns false for commands left to default processing.
bool OnCommand(unsigned id, unsigned code) {
  plat::Window* window = Win().window;
  const int tools = ToolCount();
  // Controls that exist once per tool are recognised by id range before the switch, and the
  // distance from the first id is the tool's index.
  if (id >= kCtCheckFirst && id < kCtCheckFirst + static_cast<unsigned>(tools)) {
    OnCheck(static_cast<int>(id - kCtCheckFirst));
    return true;
  }
  if (id >= kCtProfileVariationFirst && id < kCtProfileVariationFirst + static_cast<unsigned>(tools)) {
    // Edit fields send other notifications too, such as focus changes; these count as handled
    // without reading the field.
    if (code == plat::kEnChange) OnProfileVariationChange(static_cast<int>(id - kCtProfileVariationFirst));
    return true;
  }
  switch (id) {
    case kCtClose: QNPS_CloseCheckToolsetWindow(); return true;
    case kMmMenuHelp:
    case kMmMenuHowToUseHelp: App_ShowHelp(window, 0, 0); return true;
    case kMmMenuAbout: App_ShowAboutDialog(App_Instance(), window); return true;
    case kCtZStep:
      if (code == plat::kEnChange) OnZStepChange();
      return true;
    case kCtSaveAndClose: Placeholder("ID_QNPS_CHECK_TOOLSET_SAVE_AND_CLOSE_BTN"); return true;
    case kCtCancel: OnCancel(); return true;
    case kCtSaveToolsetData: Placeholder("ID_QNPS_SAVE_TOOLSET_DATA"); return true;
    case kCtSaveTemplate: Placeholder("ID_QNPS_SAVE_TEMPLATE"); return true;
    case kCtSettings: QNPS_ShowCheckToolsetSettingsDialog(window); return true;
    case kCtGetToolShape:
      if (QNPS_IsToolShapeChangeable() == 1) QNPS_OpenGetToolShapeWindow(window);
      else App_MessageBox(window, "The Tool Shape cannot be changed.", "ERROR!", plat::kMbOk);
      return true;
    case kCtMaxEccentricity:
      // Until open is 1 the changes come from the window's own fill and not from the user.
      if (code == plat::kEnChange && Win().open == 1) QNPS_ReadMaximumEccentricity();
      return true;
    case kCtEccentricityView: QNPS_ShowEccentricityView(window); return true;
    case kCtUnfoldedView: QNPS_ShowUnfoldedView(window); return true;
    case kCtProfileView: QNPS_ShowProfileViewPlaceholder(window); return true;
    case kCtToolsetView: QNPS_ShowToolsetViewPlaceholder(window); return true;
    case kCtOutputToMachine: Placeholder("ID_QNPS_CHECK_TOOLSET_OUTPUT_TO_MACHINE_BTN"); return true;
    default: return false;
  }
}

void OnMachineSpin(bool up) {
  ToolsetRecord& t = Toolset();
  // A machine file may hold no machine; the number still names one.
  const int machines = std::max(1, QNPS_MachineInfo().machineCount);
  if (up) t.machineNumber = std::min(machines, t.machineNumber + 1);
  else t.machineNumber = t.machineNumber >= 2 ? t.machineNumber - 1 : 1;
  // Also brings a number from the record back into range: with 4 machines and a stored 9, a step
  // down gives 8, which becomes 4.
  t.machineNumber = std::clamp(t.machineNumber, 1, machines);
  QNPS_ShowMachine();
}

// Moves to the next or previous tool, reads that tool's own tolerance field, applies it to the
// shape and then redraws what depends on the current tool.
void OnCurrentToolSpin(bool up) {
  if (QNPS_IsToolSelectionAllowed() != 1) return;
  CheckWindow& w = Win();
  const bool zero = Toolset().includesToolZero == 1;
  // For 8 tools the numbers run from 0 to 7 with a tool 0 and from 1 to 8 without.
  const int lowest = zero ? 0 : 1, highest = zero ? ToolCount() - 1 : ToolCount();
  // The upper bound is never below the lower one, as the clamp requires; without tools the plain
  // highest number could be.
  w.currentToolNumber = std::clamp(w.currentToolNumber + (up ? 1 : -1), lowest, std::max(lowest, highest));
  w.currentToolIndex = zero ? w.currentToolNumber : w.currentToolNumber - 1;
  // Must follow the change of index, since it reads the column of the current tool. This picks up
  // text typed there while another tool was current.
  QNPS_ReadMaximumProfileVariation();
  // A running check works with the tolerances now in place, so they are left alone until no check
  // is in progress.
  if (QNPS_IsToolShapeDefined() == 1 && w.open == 1 && QNPS_IsToolCheckInProgress() == 0) {
    StopLiveVideo();
    QNPS_ApplyProfileTolerance();
  }
  QNPS_ShowCurrentTool();
  QNPS_RefreshEccentricityView();
  QNPS_RefreshUnfoldedView();
}

bool OnNotify(plat::LParam lParam) {
  const auto* step = reinterpret_cast<const plat::NmUpDown*>(lParam);
  // Notifications of every kind share this header, so the step behind it may be read only once the
  // code has been matched.
  if (!step || step->hdr.code != plat::kUdnDeltaPos) return false;
  // The spinners are given no range. The platform's default runs from 100 down to 0, so the up
  // arrow reports a negative step.
  const bool up = step->delta < 1;
  if (step->hdr.idFrom == kCtMachineSpin) OnMachineSpin(up);
  else if (step->hdr.idFrom == kCtCurrentToolSpin) OnCurrentToolSpin(up);
  else return false;
  return true;
}

plat::LResult CheckToolsetProc(plat::Window* window, unsigned message, plat::WParam wParam, plat::LParam lParam) {
  switch (message) {
    case plat::kWmCreate: PlaceOnCreate(window); return 0;
    // The window is passed on from the message, because Win().window has already been cleared when
    // the closing code destroys it.
    case plat::kWmDestroy: App_RememberPlacement(window, Win().placement); return 0;
    case plat::kWmClose: QNPS_CloseCheckToolsetWindow(); return 0;
    case plat::kWmSize:
      // Size messages sent during creation come before Win().window is set and are skipped; the
      // creating function sets up the bar itself once the controls exist.
      if (Win().window == window) SetUpScrollBar(window);
      break;
    case plat::kWmHScroll:
      if (lParam != 0) break;  // only the window's own bar scrolls it
      // The thumb position travels in the upper 16 bits, and the cast to short restores its sign.
      OnHorizontalScroll(window, plat::LoWord(wParam), static_cast<int>(static_cast<short>(plat::HiWord(wParam))));
      return 0;
    case plat::kWmNotify:
      if (OnNotify(lParam)) return 1;  // the spinners' own positions are refused
      break;
    case plat::kWmCommand:
      if (OnCommand(plat::LoWord(wParam), plat::HiWord(wParam))) return 0;
      break;
    default: break;
  }
  return plat::DefWindowProc(window, message, wParam, lParam);
}

void CreateCheckToolsetWindow() {
  plat::WindowClass cls;
  cls.name = kCheckToolsetClass;
  cls.proc = &CheckToolsetProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = kProgramIcon;
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = kCheckToolsetMenu;
  plat::RegisterClass(cls);
  CheckWindow& w = Win();
  // Needed before the window is created, because its size and whether it has a scroll bar at all
  // depend on it.
  w.layout = ComputeLayout();
  const Layout& l = w.layout;
  // A provisional place in the middle of the screen; PlaceOnCreate moves the window before it is
  // shown.
  const int x = (plat::ScreenMetric(plat::kSmCxScreen) - l.windowWidth) / 2;
  const int y = (plat::ScreenMetric(plat::kSmCyScreen) - l.windowHeight) / 2;
  w.window = plat::CreateWindowEx(plat::kWsExControlParent, kCheckToolsetClass, "Check Toolset",
                                  plat::kWsPopup | plat::kWsCaption | (l.scrolls ? plat::kWsHScroll : 0u), x, y,
                                  l.windowWidth, l.windowHeight, App_MainWindow(), 0, App_Instance(), nullptr);
  if (!w.window) {
    // The class is registered anew at each opening, so a failed one must not leave it registered.
    plat::UnregisterClass(kCheckToolsetClass);
    return;
  }
  plat::ShowWindow(w.window, plat::kSwShowNormal);
  plat::SetFocus(w.window);
  CreateToolsetRows(l);
  CreateToolRows(l);
  SetUpScrollBar(w.window);
  // Comes last because filling needs the controls to exist.
  QNPS_FillCheckToolsetWindow();
}

// Gives the same entries and the same selection to one row of lists, one list per tool. Each list
// is emptied first, so a second fill does not double its entries.
void Fill(unsigned first, int tools, const char* const* entries, std::size_t count, int selected) {
  for (int i = 0; i < tools; ++i) {
    const unsigned id = first + static_cast<unsigned>(i);
    plat::Window* list = Item(id);
    if (!list) continue;
    plat::SendMessage(list, plat::kCbResetContent, 0, 0);
    for (std::size_t e = 0; e < count; ++e)
      plat::SendMessage(list, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(entries[e]));
    // The selection counts places in the finished list. Brand and type lists are sorted as entries
    // are added, so there it is the place in alphabetical order.
    plat::SendMessage(list, plat::kCbSetCurSel, static_cast<plat::WParam>(selected), 0);
  }
}

// Owned by the main window, because these errors are reported before the toolset window exists or
// after it is gone.
void ReportError(const char* text) { App_MessageBox(App_MainWindow(), text, "ERROR!", plat::kMbOk); }

}  // namespace

// The records come first, since the fill already asks for results. If records exist from an
// earlier opening, the creation call reports that and no second window is made.
void QNPS_OpenCheckToolsetWindow() {
  plat::Window* main = App_MainWindow();
  StopLiveVideo();
  QNPS_ShowPrecomputingNotice(main);
  int status = QNPS_CreateCalculationResults();
  if (status != kCalcOk) {
    QNPS_ClosePrecomputingNotice();
    ReportError(status == kCalcExists ? "QNPS calculation results structure already exist."
                                      : "Error allocating memory for QNPS calculation results structure.");
    return;
  }
  status = QNPS_CreateCaptureRecords();
  QNPS_ClosePrecomputingNotice();
  if (status != kCalcOk) {
    ReportError(status == kCalcExists ? "QNPS image buffer structure already exist."
                                      : "Error allocating memory for QNPS image buffer structure.");
    return;
  }
  CreateCheckToolsetWindow();
  if (Win().window) {
    // From here on edits by the user take effect.
    Win().open = 1;
    return;
  }
  // Without a window nothing would ever free the records.
  QNPS_DestroyCalculationResults();
  QNPS_DestroyCaptureRecords();
}

// Ends whatever still uses the records, removes the window, frees the data and then hands the
// screen back to the live image. A failure to free is reported, but the remaining steps still run.
void QNPS_CloseCheckToolsetWindow() {
  CheckWindow& w = Win();
  plat::Window* main = App_MainWindow();
  StopLiveVideo();
  // A trace still open works on the records freed below: it ends first,
  // and puts snap mode back as its own Cancel does.
  QNPS_CloseGetToolShapeWindow();
  // Done while the toolset window still exists, so that activation goes to the main window and not
  // to some other one when it is destroyed.
  if (main) plat::SetForegroundWindow(main);
  w.open = 0;
  if (w.window) {
    plat::Window* window = w.window;
    // Cleared before destruction, so that messages sent meanwhile find no window to write to. The
    // destroy message still arrives within the next call and stores the placement.
    w.window = nullptr;
    plat::DestroyWindow(window);
  }
  // A class can be unregistered only when no window of it is left, so this follows the
  // destruction.
  plat::UnregisterClass(kCheckToolsetClass);
  if (QNPS_DestroyCalculationResults() != kCalcOk) ReportError("Error freeing QNPS calculation results structure memory.");
  if (QNPS_DestroyCaptureRecords() != kCalcOk) ReportError("Error freeing QNPS image buffer structure memory.");
  QNPS_FreeShapePointList();
  QNPS_DestroyShapePointVector();
  if (DXFOverlay_FreeDrawingPair(DXFOverlay_GetDrawingSlot(0), DXFOverlay_GetMirroredDrawingSlot(0)) != 0)
    ReportError("Error freeing QNPS DXF memory structure.");
  APF_CreateControlSectionSets(main, 0);
  APF_FreeToothCheckerData();
  APF_CreateEntityData(main, nullptr);
  LiveImageOverlay_SetKind(0);
  // Without a defined shape, edits no longer touch tolerances and the tool spinner is refused
  // until a new shape is taken.
  QNPS_SetToolShapeDefined(0);
  QNPS_CloseEccentricityView();
  QNPS_CloseUnfoldedView();
  Acquisition_StartLiveVideo();
}

plat::Window* QNPS_CheckToolsetWindow() { return Win().window; }

// With content 1500, minimum 380 and the image ending at 1000, a 1920 screen leaves 918, and the
// columns scroll. A 2560 screen leaves 1558, cut to 1500. If the image ends at 1800 on the 1920
// screen, only 118 is left, and the minimum of 380 wins.
int QNPS_CheckToolsetWindowWidth(int contentWidth, int minimumWidth, int imageRight, int screenWidth) {
  const long long room = static_cast<long long>(screenWidth) - imageRight - 2;
  // Content narrower than the minimum sets the lower bound itself, so the window is not made wider
  // than its content.
  const int least = std::min(minimumWidth, contentWidth);
  return static_cast<int>(std::clamp<long long>(room, least, std::max(least, contentWidth)));
}

int QNPS_IsCheckToolsetWindowOpen() { return Win().open; }

// Writes the whole record into the controls and can be repeated, for instance after a change of
// units. Fields the user has not edited keep their stored values through FieldValue.
void QNPS_FillCheckToolsetWindow() {
  if (!Win().window) return;
  const ToolsetRecord& t = Toolset();
  const int tools = ToolCount();
  SetText(kCtName, t.toolsetName);
  QNPS_ShowMachine();
  SetText(kCtMaxEccentricity, Eccentricity(t.maximumEccentricity));
  if (plat::Window* status = Item(kCtStatus)) {
    plat::SendMessage(status, plat::kCbResetContent, 0, 0);
    const int machines = std::clamp(QNPS_MachineInfo().machineCount, 0, kMaxMachines);
    for (int m = 1; m <= machines; ++m) {
      const std::string entry = plat::FormatC("%s #%d", "In CNC Machine", m);
      plat::SendMessage(status, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(entry.c_str()));
    }
    for (const char* entry : kOtherStatuses)
      plat::SendMessage(status, plat::kCbAddString, 0, reinterpret_cast<plat::LParam>(entry));
    // The index counts machines first: with 2 machines, 0 and 1 are machines and 2 to 4 are the
    // other statuses.
    plat::SendMessage(status, plat::kCbSetCurSel, static_cast<plat::WParam>(t.toolsetStatusIndex), 0);
  }
  SetText(kCtUnits, plat::FormatC("%s / %s", Units_GetUnitName(0, 0).c_str(), QNPS_IntervalUnitName()));
  SetText(kCtZStep, Length(t.zStep));
  QNPS_ShowCurrentTool();
  for (int i = 0; i < tools; ++i)
    SetText(kCtToolNumberFirst + static_cast<unsigned>(i), plat::FormatC("%d", t.includesToolZero == 1 ? i : i + 1));
  QNPS_ShowToolCodes();
  Fill(kCtBrandFirst, tools, kToolsetBrands.data(), kToolsetBrands.size(), t.brandIndex);
  Fill(kCtTypeFirst, tools, kToolsetTypes.data(), kToolsetTypes.size(), t.typeIndex);
  Fill(kCtDetailFirst, tools, kDetailSizes.data(), kDetailSizes.size(), t.detailSizeIndex);
  for (int i = 0; i < tools; ++i) {
    const ToolEntry& tool = t.tools[static_cast<std::size_t>(i)];
    SetText(kCtStockRemovalFirst + static_cast<unsigned>(i), Length(tool.maximumStockRemoval));
    SetText(kCtProfileVariationFirst + static_cast<unsigned>(i), Length(tool.maximumProfileVariation));
  }
  for (int i = 0; i < tools; ++i) QNPS_ShowToolResults(i);
  QNPS_ShowIntervals();
}

void QNPS_ShowToolResults(int tool) {
  const ToolsetRecord& t = Toolset();
  if (tool < 0 || tool >= ToolCount()) return;
  const auto u = static_cast<unsigned>(tool);
  const CalculationRecords& records = QNPS_Records();
  // The results list may be absent or shorter than the toolset, so both are checked before
  // indexing.
  if (records.resultsExist != 1 || static_cast<std::size_t>(tool) >= records.results.size()) {
    for (unsigned first : {kCtResultProfileFirst, kCtResultRadiusFirst, kCtResultLengthFirst, kCtResultPassFirst})
      SetText(first + u, kNotValid);
    return;
  }
  const ToolCalculationResults& r = records.results[static_cast<std::size_t>(tool)];
  const ToolEntry& entry = t.tools[static_cast<std::size_t>(tool)];
  // The spread between the extremes: a maximum of 0.003 and a minimum of -0.002 show as 0.005.
  SetText(kCtResultProfileFirst + u,
          r.profileDeviationValid == 1 ? Length(r.profileDeviationMaximum - r.profileDeviationMinimum) : kNotValid);
  SetText(kCtResultEccentricityFirst + u,
          r.eccentricityValid == 1 ? Eccentricity(r.eccentricity) : kNotValid);
  SetText(kCtResultRadiusFirst + u, r.radiusValid == 1 ? Length(r.radius) : kNotValid);
  // Taken from the toolset record and not from the latest calculation, so it has its own flag. It
  // is negative when the radius has become smaller.
  SetText(kCtResultRadiusChangeFirst + u,
          entry.radiusRecorded == 1 ? Length(entry.latestRadius - entry.firstRadius) : kNotValid);
  SetText(kCtResultLengthFirst + u, r.lengthValid == 1 ? Length(r.length) : kNotValid);
  SetText(kCtResultPassFirst + u, r.passFailValid == 1 ? (r.pass == 1 ? "PASS" : "FAIL") : kNotValid);
}

void QNPS_ShowCurrentTool() {
  const CheckWindow& w = Win();
  SetText(kCtCurrentTool, plat::FormatC("%d", w.currentToolNumber));
  // Only the current tool's Check button is enabled, so the buttons must be updated whenever the
  // index changes.
  for (int i = 0; i < ToolCount(); ++i) EnableItem(kCtCheckFirst + static_cast<unsigned>(i), i == w.currentToolIndex);
}

void QNPS_ShowMachine() {
  const int number = Toolset().machineNumber;
  SetText(kCtMachine, plat::FormatC("%d", number));
  // Machine numbers start at 1 and the table at 0. A number outside the table shows an empty name.
  SetText(kCtMachineName, number >= 1 && number <= kMaxMachines
                              ? QNPS_MachineInfo().machines[static_cast<std::size_t>(number - 1)].name
                              : std::string());
}

void QNPS_ShowToolCodes() {
  const ToolsetRecord& t = Toolset();
  for (int i = 0; i < ToolCount(); ++i) {
    // Each tool's code is raised by its index times the increment: the third tool with code 200
    // and increment 5 shows 210. The wider type keeps the product and sum from overflowing.
    const long long code = static_cast<long long>(t.tools[static_cast<std::size_t>(i)].toolCode) +
                           static_cast<long long>(i) * t.toolCodeIncrement;
    SetText(kCtToolCodeFirst + static_cast<unsigned>(i), plat::FormatC("%lld", code));
  }
}

void QNPS_ShowIntervals() {
  const ToolsetRecord& t = Toolset();
  const float factor = QNPS_IntervalFactor();
  for (int i = 0; i < ToolCount(); ++i) {
    const ToolEntry& tool = t.tools[static_cast<std::size_t>(i)];
    const auto u = static_cast<unsigned>(i);
    // Intervals are stored in a base unit and divided by the factor of the chosen one, then shown
    // rounded to a whole number.
    SetText(kCtMaintenanceFirst + u, plat::FormatC("%.0f", static_cast<double>(tool.maintenanceInterval / factor)));
    if (QNPS_IsMetalTool(t, i))
      SetText(kCtEdmFirst + u, plat::FormatC("%.0f", static_cast<double>(tool.edmInterval / factor)));
  }
}

void QNPS_EnableProfileVariationFields() {
  const bool on = Toolset().applyProfileVariationTest == 1;
  EnableItem(kCtProfileVariationLabel1, on);
  EnableItem(kCtProfileVariationLabel2, on);
  for (int i = 0; i < ToolCount(); ++i) EnableItem(kCtProfileVariationFirst + static_cast<unsigned>(i), on);
}

void QNPS_EnableGetToolShapeButton(int enable) { EnableItem(kCtGetToolShape, enable != 0); }

void QNPS_EnableZStepField(int enable) {
  EnableItem(kCtZStepLabel, enable != 0);
  EnableItem(kCtZStep, enable != 0);
}

void QNPS_ReadMaximumEccentricity() {
  ToolsetRecord& t = Toolset();
  // The factor is 1 because the eccentricity is stored and shown without conversion.
  t.maximumEccentricity = FieldValue(kCtMaxEccentricity, t.maximumEccentricity, Eccentricity(t.maximumEccentricity), 1.0f);
}

void QNPS_ReadMaximumProfileVariation() {
  const int index = Win().currentToolIndex;
  if (index < 0 || index >= ToolCount()) return;
  float& variation = Toolset().tools[static_cast<std::size_t>(index)].maximumProfileVariation;
  variation = FieldValue(kCtProfileVariationFirst + static_cast<unsigned>(index), variation, Length(variation),
                         LinearFactor());
}

// Splits the current tool's allowed variation evenly about the shape, recomputes the bands and
// carries both over to the control sections and their mirrored copy.
void QNPS_ApplyProfileTolerance() {
  const int index = Win().currentToolIndex;
  if (index < 0 || index >= ToolCount()) return;
  // The variation is the full width, so each side gets half, in display units: 0.0001 with a
  // factor of 1000 is 0.1 in all and 0.05 each way.
  const float half =
      LinearFactor() * Toolset().tools[static_cast<std::size_t>(index)].maximumProfileVariation / 2.0f;
  EntityPassFailData* data = APF_GetEntityData();
  if (!data || data->pointListRecords.empty()) return;
  EntityPassFailRecord& shape = data->pointListRecords.front();
  shape.positiveTolerance = shape.negativeTolerance = half;
  shape.beginPositiveTolerance = shape.beginNegativeTolerance = half;
  shape.endPositiveTolerance = shape.endNegativeTolerance = half;
  // Has to follow the new tolerances and come before the loop below, which copies band ends out of
  // the shape's cross sections.
  APF_ComputeEntityBandsByType(data, 20, 0);
  ControlSectionSet* set = APF_GetControlSections();
  if (!set) return;
  const std::size_t n = shape.crossSections.size();
  const auto m = static_cast<std::size_t>(std::max(set->count, 0));
  // The loop is bounded by the positive list, so the negative one must be at least as long.
  for (std::size_t k = 0; k < m && k < set->positiveTolerance.size(); ++k) {
    set->positiveTolerance[k] = half;
    set->negativeTolerance[k] = half;
    if (n == 0 || k >= set->positiveEnd.size() || k >= set->negativeEnd.size()) continue;
    // Spreads the control sections evenly over the shape's cross sections, first on first and last
    // on last: with 101 sections and 11 controls, k = 5 takes section 50. A single control takes
    // section 0, which avoids dividing by zero.
    const std::size_t j = m > 1 ? (n - 1) * k / (m - 1) : 0;
    const EntityCrossSection& section = shape.crossSections[j];
    set->positiveEnd[k] = {section.positiveBandEnd.x, section.positiveBandEnd.y};
    set->negativeEnd[k] = {section.negativeBandEnd.x, section.negativeBandEnd.y};
  }
  if (ControlSectionSet* mirrored = APF_GetMirroredControlSections()) {
    *mirrored = *set;
    APF_ClearControlSectionResults(mirrored);
  }
  // Earlier results were measured against the old tolerance, so they are cleared in both sets.
  APF_ClearControlSectionResults(set);
}

// Another tool may be chosen only once the shape is defined and can no longer be changed.
int QNPS_IsToolSelectionAllowed() {
  return QNPS_IsToolShapeDefined() == 1 && QNPS_IsToolShapeChangeable() == 0 ? 1 : 0;
}

int QNPS_CurrentToolIndex() { return Win().currentToolIndex; }
int QNPS_CurrentToolNumber() { return Win().currentToolNumber; }

}  // namespace app
