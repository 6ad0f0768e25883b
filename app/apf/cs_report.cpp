// "Auto-Pass/Fail Cross Section Report": gathering, the row table and its
// filters, scrolling, painting, the hover marker with its magnified inset,
// the menus and the options dialog.
#include "apf/cs_report.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "apf/apf.h"
#include "apf/cross_sections.h"
#include "apf/cs_analysis.h"
#include "apf/cs_report_export.h"
#include "apf/ids.h"
#include "apf/register.h"
#include "cad/cad_mapping.h"
#include "common/desktop_font.h"
#include "common/dialogs.h"
#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "drawing/cad_drawing.h"
#include "nxr/drawing.h"
#include "nxr/image.h"
#include "nxr/transforms.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/menus.h"
#include "platform/scrolling.h"
#include "platform/uidraw.h"
#include "settings/general_preferences.h"
#include "settings/units.h"

namespace app {
namespace {

using plat::LParam;
using plat::Window;
using plat::WParam;

constexpr const char* kCaption = "Auto-Pass/Fail Cross Section Report";
constexpr const char* kNoRows = "No Auto-Pass/Fail Entity data to report in the field-of-view";
constexpr const char* kProgramRunning = "You cannot carry out this operation while a program is running.";
// Gather returns these, and the number appears in the message shown when the report opens.
constexpr int kNoImage = 20, kNoDrawing = 15, kNoMemory = 5;
constexpr plat::Color kBackground = plat::Rgb(192, 192, 192), kText = plat::Rgb(0, 0, 0);

// GUI thread only. The fonts, pens and brush live from start-up to
// shut-down; the lists from opening to closing; the rows until the next build.
struct Report {
  // Set while the window is being created and cleared before it is destroyed.
  Window* window = nullptr;
  int open = 0;
  // Hover adds this to the line under the mouse, so it has to match what is on the screen; each
  // paint writes it.
  int first = 0;  // the first visible row of the last paint
  // 1 only while Hover has the image redrawn; the drawing callback does nothing otherwise.
  int showSelection = 0;
  // A copy of the section under the mouse, so that drawing the marker needs no lookup.
  EntityCrossSection selection;
  // Cell size in pixels for rows and columns; these values stand until a desktop font measurement
  // succeeds.
  int cw = 8, ch = 16;
  // Both 0 means that no size is known, and Open then chooses one from the cell size.
  int width = 0, height = 0;  // remembered outer size
  int x = 0, y = 0, centre = 1;
  WindowPlacement optionsPlacement;
  ReportMagnifier magnifier;
  plat::Menu* floating = nullptr;
  plat::Font* normal = nullptr;
  plat::Font* bold = nullptr;
  plat::Pen* backgroundPen = nullptr;
  plat::Brush* backgroundBrush = nullptr;
  plat::Pen* textPen = nullptr;
  std::vector<ReportList> lists;
  // Rows hold only a kind and indexes. The values are fetched from the entity data at each paint.
  std::vector<ReportRow> rows;
  CrossSectionReportSettings settings;
};
Report gR;

void Error(const char* text) { App_MessageBox(App_MainWindow(), text, "ERROR!", 0); }

std::string Length(float value) {
  return Units_FormatValue(App_MainWindow(), App_CurrentImage(), -1, kKindLength, value) + " (" +
         Units_GetUnitName(kKindLength, 0) + ")";
}

// The lists of every selected, in-view entity with computed sections.
int Gather() {
  // Emptied first, so that no error return below leaves lists from an earlier gathering.
  gR.lists.clear();
  ImageBuffer* image = App_CurrentImage();
  if (image == nullptr) return kNoImage;
  const EntityPassFailData* data = APF_GetEntityData();
  // No entity data or no selected entity is not an error: the report opens with its message for an
  // empty table.
  if (APF_HasEntityData() != 1 || data == nullptr || data->selectedCount <= 0) {
    gR.rows.clear();
    return 0;
  }
  const CadDrawing* drawing = APF_DisplayedDrawing();
  if (drawing == nullptr) return kNoDrawing;
  // The test for entities in view further down relies on this mapping.
  if (const int status = DXFOverlay_SetupImageMapping(image, drawing); status != 0) return status;
  int status = 0;
  // The sizes are not used here; the two calls only check that the image answers without an error.
  NXR_GetImageWidth(image, &status);
  if (status != 0) return status;
  NXR_GetImageHeight(image, &status);
  if (status != 0) return status;
  try {
    for (int type : kReportOrder) {
      ReportList list;
      list.type = type;
      const auto& records = *APF_RecordList(data, type);
      for (std::size_t i = 0; i < records.size(); ++i) {
        const EntityPassFailRecord& r = records[i];
        // Unselected entities and those without valid computed sections give no item, so they get
        // no heading either.
        if (r.selected != 1 || r.crossSectionsValid != 1 || r.crossSectionCount <= 0) continue;
        if (APF_IsEntityInView(image, *drawing, *data, type, static_cast<int>(i)) != 1) continue;
        ReportEntityItem item;
        // The position in the record list serves as the entity's identity; rows use it later to
        // find the record again.
        item.entity = static_cast<int>(i);
        // The count was found positive above, so the cast cannot wrap; the smaller of the two
        // limits keeps the loop inside the vector.
        const std::size_t n = std::min(r.crossSections.size(), static_cast<std::size_t>(r.crossSectionCount));
        item.sections.reserve(n);
        for (std::size_t j = 0; j < n; ++j) {
          const EntityCrossSection& c = r.crossSections[j];
          item.sections.push_back({static_cast<int>(j), c.positiveTolerance, c.negativeTolerance, c.deviation, c.pass});
        }
        list.entities.push_back(std::move(item));
      }
      // A type without any entity in view still adds its empty list, which produces no rows.
      gR.lists.push_back(std::move(list));
    }
  } catch (const std::bad_alloc&) {
    // A partly built set of lists is dropped, so the report shows either the whole gathering or
    // nothing.
    gR.lists.clear();
    return kNoMemory;
  }
  gR.rows = APF_BuildReportRows(gR.lists, gR.settings, data);
  return 0;
}

int ClientHeight(Window* w) {
  plat::Rect r;
  plat::GetClientRect(w, &r);
  return r.bottom - r.top;
}

// Run after each change of the row count or the window height. With 480 pixels of height and 16
// per row the page is 30. The mask leaves out the position, so a new range does not by itself send
// the reader back to the top.
void ResetScrollBar(Window* w) {
  plat::ScrollInfo info;
  info.mask = plat::kSifRange | plat::kSifPage;
  info.min = 0;
  info.max = static_cast<int>(gR.rows.size());
  info.page = static_cast<unsigned>(std::max(0, ClientHeight(w) / std::max(1, gR.ch)));
  plat::SetScrollInfo(w, plat::kSbVert, info, true);
}

// Sets the position and reads it back, because the scroll bar may limit it; only the movement that
// really took place is applied. From 10 to 13 with 16-pixel rows the content moves by -48, which
// is upwards.
void ScrollTo(Window* w, int position) {
  const int old = plat::GetScrollPos(w, plat::kSbVert);
  plat::SetScrollPos(w, plat::kSbVert, position, true);
  const int now = plat::GetScrollPos(w, plat::kSbVert);
  if (now == old) return;
  plat::ScrollWindow(w, 0, (old - now) * gR.ch, nullptr, nullptr);
  plat::InvalidateRect(w, nullptr, false);
  // Paints at once, so gR.first agrees with the new position before the next mouse move uses it.
  plat::UpdateWindow(w);
}

void OnScroll(Window* w, unsigned code) {
  plat::ScrollInfo info;
  info.mask = plat::kSifAll;
  plat::GetScrollInfo(w, plat::kSbVert, &info);
  int pos = info.pos;
  const int page = static_cast<int>(info.page);
  switch (code) {
    case plat::kSbLineUp: pos -= 1; break;
    case plat::kSbLineDown: pos += 1; break;
    case plat::kSbPageUp: pos -= page; break;
    case plat::kSbPageDown: pos += page; break;
    // The thumb's position comes from the scroll info rather than the message, whose word holds
    // only 16 bits.
    case plat::kSbThumbTrack: pos = info.trackPos; break;
    case plat::kSbTop: pos = info.min; break;
    // The targets here may lie outside the range, as max does by nearly a page; ScrollTo deals
    // with the limits.
    case plat::kSbBottom: pos = info.max; break;
    default: return;
  }
  ScrollTo(w, pos);
}

// The text is measured in the given font and the former one is selected again, so a caller in the
// middle of drawing keeps its own.
int TextWidth(plat::Dc* dc, plat::Font* font, const std::string& text) {
  plat::GdiObject* old = plat::SelectObject(dc, font);
  plat::Size size;
  plat::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  plat::SelectObject(dc, old);
  return size.cx;
}

void Text(plat::Dc* dc, int x, int y, const std::string& text) {
  plat::TextOut(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

void Paint(Window* w) {
  plat::PaintStruct ps;
  plat::Dc* dc = plat::BeginPaint(w, &ps);
  if (dc == nullptr) return;
  // Each object selected here has its predecessor kept and put back before the end of painting,
  // since the fonts, pens and brush outlive this device context.
  plat::GdiObject* oldFont = plat::SelectObject(dc, gR.normal);
  plat::SetTextColor(dc, kText);
  plat::GdiObject* oldPen = plat::SelectObject(dc, gR.backgroundPen);
  plat::GdiObject* oldBrush = plat::SelectObject(dc, gR.backgroundBrush);
  plat::Rect client;
  plat::GetClientRect(w, &client);
  plat::FillRect(dc, client, gR.backgroundBrush);
  plat::SelectObject(dc, gR.textPen);
  plat::SetBkMode(dc, plat::kTransparent);
  const int ch = std::max(1, gR.ch), cw = gR.cw;
  const int count = static_cast<int>(gR.rows.size());
  gR.first = std::max(0, plat::GetScrollPos(w, plat::kSbVert));
  // The row cut off at the lower edge is included: 100 pixels with 16 per row give 6, so from row
  // 10 the loop runs to 16. An empty table gives -1 and the loop does not run.
  const int last = std::min(count - 1, gR.first + (client.bottom - client.top) / ch);
  if (count == 0) Text(dc, cw, ch, kNoRows);

  const int m = 2 * cw;
  // A sample length in the current units sets the least width of the value columns, so the columns
  // keep their places whatever rows are visible.
  const int s = TextWidth(dc, gR.normal, Length(1000.0f));
  const std::string deviationTitle =
      gR.settings.maxDeviationOnly == 1 ? "Max Deviation From Nominal" : "Deviation From Nominal";
  // A column is as wide as its bold title or the sample value, whichever needs more; the margin m
  // is added separately.
  auto widest = [&](const char* title) { return std::max(s, TextWidth(dc, gR.bold, title)); };
  const int x0 = 4 * cw;
  const int x1 = x0 + TextWidth(dc, gR.bold, "Cross Section #") + m;
  const int x2 = x1 + widest("Positive Tolerance") + m;
  const int x3 = x2 + widest("Negative Tolerance") + m;
  const int x4 = x3 + widest(deviationTitle.c_str()) + m;
  const int x5 = x4 + widest("Error") + m;

  const EntityPassFailData* data = APF_GetEntityData();
  for (int r = gR.first; r <= last; ++r) {
    const ReportRow& row = gR.rows[static_cast<std::size_t>(r)];
    const int y = (r - gR.first) * ch;
    if (row.kind == kRowHeading) {
      std::string name;
      APF_GetEntityTypeName(row.type, &name);
      plat::SelectObject(dc, gR.bold);
      // Entities are counted from 0 inside and from 1 for the reader, as are the section numbers
      // below.
      Text(dc, cw, y, "Entity Type: " + name + " - Entity Number in DXF file: " + std::to_string(row.entity + 1));
    } else if (row.kind == kRowTitles) {
      plat::SelectObject(dc, gR.bold);
      Text(dc, x0, y, "Cross Section #");
      Text(dc, x1, y, "Positive Tolerance");
      Text(dc, x2, y, "Negative Tolerance");
      Text(dc, x3, y, deviationTitle);
      Text(dc, x4, y, "Error");
      Text(dc, x5, y, "Pass/Fail Result");
    } else if (row.kind == kRowSection) {
      EntityCrossSection c;
      // A section that can no longer be read ends the row loop, not the function, so the old
      // objects are still restored and the paint is closed.
      if (APF_GetEntityCrossSection(data, row.type, row.entity, row.section, &c) != 0) break;
      plat::SelectObject(dc, gR.normal);
      plat::SetTextAlign(dc, plat::kTaCenter);
      // The middle of the title above: the column runs from x0 to x1, and m of that is margin.
      Text(dc, (x0 + x1 - m) / 2, y, std::to_string(row.section + 1));
      // The other cells give their left edge, so the alignment has to be switched back right away.
      plat::SetTextAlign(dc, plat::kTaLeft);
      Text(dc, x1, y, Length(c.positiveTolerance));
      Text(dc, x2, y, Length(c.negativeTolerance));
      Text(dc, x3, y, c.edgeFound == 1 ? Length(c.deviation) : std::string("Edge point not found"));
      // The error column is filled only for a found edge that fails; without an edge there is no
      // deviation to hold against the tolerances.
      if (c.edgeFound == 1 && c.pass != 1)
        Text(dc, x4, y, Length(APF_CrossSectionError(c.deviation, c.positiveTolerance, c.negativeTolerance)));
      Text(dc, x5, y, c.pass == 1 ? "PASS" : "FAIL");
    }
  }
  // A row of kind kRowEnd matched no branch above and drew nothing, which leaves an empty line
  // between entities.
  plat::SelectObject(dc, oldBrush);
  plat::SelectObject(dc, oldPen);
  plat::SelectObject(dc, oldFont);
  plat::EndPaint(w, &ps);
}

// Looks up the row under the mouse and redraws the image with its marker. The flag is raised just
// for that refresh, so redraws from elsewhere carry no marker, and a move arriving while it is up
// is ignored.
void Hover(int mouseY) {
  if (gR.showSelection == 1) return;
  // floor keeps a position above the window from counting as its first line: -5 / 16 becomes -1,
  // where integer division would give 0.
  const long row = gR.first + static_cast<long>(std::floor(static_cast<double>(mouseY) / std::max(1, gR.ch)));
  bool marked = false;
  if (row >= 0 && row < static_cast<long>(gR.rows.size())) {
    const ReportRow& r = gR.rows[static_cast<std::size_t>(row)];
    // The kind is tested first, so the stored selection is overwritten only for a row that stands
    // for a section.
    marked = r.kind == kRowSection &&
             APF_GetEntityCrossSection(APF_GetEntityData(), r.type, r.entity, r.section, &gR.selection) == 0;
  }
  if (marked) {
    gR.showSelection = 1;
    Display_RefreshImage();
  }
  gR.showSelection = 0;
  // Off the section rows the image is redrawn with the flag down, which takes away an earlier
  // marker.
  if (!marked) Display_RefreshImage();
}

void RememberPlace(Window* w) {
  plat::Rect r;
  // If the rectangle cannot be read, the place remembered before is kept.
  if (!plat::GetWindowRect(w, &r)) return;
  gR.x = r.left, gR.y = r.top;
  gR.width = r.right - r.left, gR.height = r.bottom - r.top;
}

// Filters the lists gathered at opening again, without asking anew which entities are in view. The
// scroll range is set before painting because the row count may have changed.
void Rebuild(Window* w) {
  gR.rows = APF_BuildReportRows(gR.lists, gR.settings, APF_GetEntityData());
  ResetScrollBar(w);
  plat::InvalidateRect(w, nullptr, true);
  plat::UpdateWindow(w);
}

void Command(Window* w, int id) {
  switch (id) {
    case kCsrSavePoints:
      // The point file cannot be saved during a running program; the user gets a message instead.
      if (Session_RunState() == kRunRunning) return Error(kProgramRunning);
      APF_ExportCrossSectionReport(w);
      return;
    case kCsrOptions:
      // The result 1 means OK, after which the box size may be another one and the magnifier has
      // to be computed again.
      if (APF_ShowCrossSectionReportOptions(w) == 1) APF_ComputeReportMagnifierSize();
      return;
    case kCsrHelp:
    case kCsrHowToUseHelp:
      App_ShowHelp(w, 0, 0);
      return;
    case kCsrAbout:
      App_ShowAboutDialog(App_Instance(), w);
      return;
    default:
      return;
  }
}

plat::LResult WindowProc(Window* w, unsigned message, WParam wParam, LParam lParam) {
  switch (message) {
    case plat::kWmCreate: {
      // This message arrives while CreateWindowEx is still running, so the pointer is known before
      // Open gets its return value.
      gR.window = w;
      plat::Rect r;
      plat::GetWindowRect(w, &r);
      int x = gR.x, y = gR.y;
      // Centring happens once; later openings use the place remembered when the window was moved
      // or destroyed.
      if (gR.centre == 1) {
        x = (plat::GetSystemMetrics(plat::kSmCxScreen) - (r.right - r.left)) / 2;
        y = (plat::GetSystemMetrics(plat::kSmCyScreen) - (r.bottom - r.top)) / 2;
        gR.centre = 0;
      }
      // The place may stem from another screen arrangement, so it is adjusted to the desktop
      // before use.
      App_KeepWindowOnDesktop(&x, &y, r);
      plat::SetWindowPos(w, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
      gR.floating = plat::LoadMenu(App_Instance(), kCsrFloatingMenu);
      return 0;
    }
    case plat::kWmPaint:
      Paint(w);
      return 0;
    case plat::kWmSize:
      ResetScrollBar(w);
      return 0;
    case plat::kWmVScroll:
      OnScroll(w, plat::LoWord(wParam));
      return 0;
    case plat::kWmMouseWheel: {
      // The wheel's travel is a signed 16-bit value in the upper word: 65416 has to be read as
      // -120.
      const int delta = static_cast<std::int16_t>(plat::HiWord(wParam));
      // A notch forward is +120 and gives -1, one row up. Travel below 120 divides to 0 and moves
      // nothing.
      ScrollTo(w, plat::GetScrollPos(w, plat::kSbVert) + delta / -120);
      return 0;
    }
    case plat::kWmMouseMove:
      Hover(plat::SignedY(lParam));
      return 0;
    case plat::kWmRButtonUp: {
      if (gR.floating == nullptr) return 0;
      plat::Point p{plat::SignedX(lParam), plat::SignedY(lParam)};
      // The mouse position is relative to the window, while the popup menu expects screen
      // coordinates.
      plat::ClientToScreen(w, &p);
      plat::TrackPopupMenu(plat::GetSubMenu(gR.floating, 0), plat::kTpmLeftAlign, p.x, p.y, 0, w, nullptr);
      return 0;
    }
    case plat::kWmCommand:
      Command(w, static_cast<int>(plat::LoWord(wParam)));
      return 0;
    case plat::kWmExitSizeMove:
      RememberPlace(w);
      return 0;
    case plat::kWmClose:
      // Closing runs through the toggle, so the state is cleared the same way as when the report
      // is closed by command.
      APF_ToggleCrossSectionReport();
      return 0;
    case plat::kWmDestroy:
      // Lowered before the refresh, so the image is redrawn without the marker.
      gR.showSelection = 0;
      Display_RefreshImage();
      // The last moment at which the window still has a rectangle to remember.
      RememberPlace(w);
      if (gR.floating != nullptr) plat::DestroyMenu(gR.floating), gR.floating = nullptr;
      return 0;
    default:
      return plat::DefWindowProc(w, message, wParam, lParam);
  }
}

// Creates the window hidden, gathers the data, then shows it. Does nothing while the report is
// open.
void Open() {
  if (gR.open == 1) return;
  const DesktopFontMetrics m = App_MeasureDesktopFont();
  if (m.charWidth > 0 && m.height > 0) gR.cw = m.charWidth, gR.ch = m.height;
  // A remembered size counts only when both parts are set. Otherwise the window takes 160
  // characters by 45 rows: 1280 by 720 with 8 by 16 cells.
  const int width = gR.width != 0 && gR.height != 0 ? gR.width : static_cast<int>(160.0 * gR.cw);
  const int height = gR.width != 0 && gR.height != 0 ? gR.height : static_cast<int>(45.0 * gR.ch);
  Window* w = plat::CreateWindowEx(plat::kWsExControlParent, kCsrClass, kCaption,
                                   plat::kWsPopup | plat::kWsCaption | plat::kWsSysMenu | plat::kWsThickFrame |
                                       plat::kWsVScroll,
                                   0, 0, width, height, App_MainWindow(), 0, App_Instance(), nullptr);
  if (w == nullptr) return;
  gR.lists.clear();
  // A failed gathering is reported, but the window still opens, with an empty table.
  if (const int status = Gather(); status != 0) {
    const std::string text = "Error obtaining FOV entities for report: " + std::to_string(status);
    Error(text.c_str());
    gR.rows.clear();
  }
  gR.open = 1;
  // Needs the gathered rows for the range and the created window for the page.
  ResetScrollBar(w);
  APF_ComputeReportMagnifierSize();
  plat::ShowWindow(w, plat::kSwShow);
  plat::InvalidateRect(w, nullptr, true);
  plat::UpdateWindow(w);
}

}  // namespace

// The hub's row: the row under the mouse marked in the image, while the
// report is open and the analysis (the row before) is not.
void APF_RegisterCrossSectionReportRow() {
  OverlayRow row;
  row.holds = &APF_IsCrossSectionReportOpen;
  row.pen = OverlayPen::kPrimary;
  row.draw = &APF_DrawReportSelectionOnDisplay;
  Display_RegisterOverlayRow(OverlayOrder::kCrossSectionReport, row);
}

// The magnifier follows a new zoom factor of General Preferences.
void APF_RegisterReportZoomListener() {
  GeneralPreferences_SetZoomListener([] { APF_ComputeReportMagnifierSize(); });
}

std::vector<ReportRow> APF_BuildReportRows(const std::vector<ReportList>& lists,
                                           const CrossSectionReportSettings& settings,
                                           const EntityPassFailData* data) {
  // Each entity becomes a heading, a line of titles, its admitted sections and a closing row. With
  // failures only, an entity with one pass and two fails gives five rows: heading, titles, two
  // sections, end.
  std::vector<ReportRow> rows;
  auto append = [&rows](int kind, int type, int entity, int section) {
    // At the limit the table is returned as it stands, so the last entity may lack sections or its
    // closing row.
    if (rows.size() >= kReportRowLimit) return false;
    rows.push_back({kind, type, entity, section});
    return true;
  };
  for (const ReportList& list : lists) {
    for (const ReportEntityItem& item : list.entities) {
      // The place to cut back to if the entity turns out to have nothing to show.
      const std::size_t start = rows.size();
      if (!append(kRowHeading, list.type, item.entity, 0) || !append(kRowTitles, list.type, item.entity, 0))
        return rows;
      bool any = false;
      // This mode lists one section per entity and passes over both the pass/fail filter and the
      // found-edges setting.
      if (settings.maxDeviationOnly == 1) {
        const auto* records = APF_RecordList(data, list.type);
        const EntityPassFailRecord* r = records != nullptr && item.entity >= 0 &&
                                                static_cast<std::size_t>(item.entity) < records->size()
                                            ? &(*records)[static_cast<std::size_t>(item.entity)]
                                            : nullptr;
        // Without a largest deviation on record the entity adds no section and so disappears from
        // the table.
        if (r != nullptr && r->largestDeviationFound == 1) {
          if (!append(kRowSection, list.type, item.entity, r->largestDeviationSection)) return rows;
          any = true;
        }
      } else {
        for (const ReportSectionItem& s : item.sections) {
          // Any pass value other than 1 counts as a fail.
          const bool admitted = settings.filter == kFilterPassAndFail ||
                                (settings.filter == kFilterPassOnly && s.pass == 1) ||
                                (settings.filter == kFilterFailOnly && s.pass != 1);
          if (!admitted) continue;
          EntityCrossSection c;
          // The edge state comes from the current data, not from the gathered item; a section that
          // cannot be read any more is left out.
          if (APF_GetEntityCrossSection(data, list.type, item.entity, s.number, &c) != 0) continue;
          if (settings.foundEdgesOnly == 1 && c.edgeFound == 0) continue;
          if (!append(kRowSection, list.type, item.entity, s.number)) return rows;
          any = true;
        }
      }
      if (any) {
        if (!append(kRowEnd, list.type, item.entity, 0)) return rows;
      } else {
        // Takes back the heading and titles: when the entity began at row 12, rows 12 and 13 go.
        rows.resize(start);
      }
    }
  }
  return rows;
}

// The inset is a half or a quarter of the visible part, limited to the same share of the image;
// the piece to cut is the inset divided by the zoom, so that enlarging it fills the inset again.
// With large off, W 1600, H 1200, dw 800, dh 600, k 2 and z 4, the inset is 400 by 300 and the cut
// 100 by 75. z must not be 0.
ReportMagnifier APF_ReportMagnifierSize(bool large, int W, int H, int dw, int dh, float k, float z) {
  const double f = large ? 0.5 : 0.25;
  ReportMagnifier m;
  m.rw = std::min(static_cast<int>(dw * f * k), static_cast<int>(W * f));
  m.rh = std::min(static_cast<int>(dh * f * k), static_cast<int>(H * f));
  m.cw = std::min(static_cast<int>(m.rw / z), W);
  m.ch = std::min(static_cast<int>(m.rh / z), H);
  return m;
}

// Centres a w by h box on the point, then pushes it inside the range. For w 100 and a range of 0
// to 640, x = 10 gives -40 and then 0, and x = 630 gives 580 and then 539.
NXR_POINT_2Di APF_PlaceReportBox(NXR_POINT_2Df p, int w, int h, int xLow, int xHigh, int yLow, int yHigh) {
  int x = static_cast<int>(p.x - static_cast<float>(w / 2));
  if (x < xLow) x = xLow;
  if (x >= xHigh - w) x = xHigh - w - 1;
  int y = static_cast<int>(p.y - static_cast<float>(h / 2));
  if (y > yHigh - h - 1) y = yHigh - h - 1;
  // The lower limit is applied after the upper one, so a box taller than the range lines up with
  // its low end.
  if (y < yLow) y = yLow;
  if (y < 0) y = 0;
  return {x, y};
}

void APF_ToggleCrossSectionReport() {
  if (gR.open == 1) return APF_CloseCrossSectionReport();
  Open();
}

// The state is cleared before the window is destroyed, because the destruction runs the destroy
// message, whose refresh must already find the report closed.
void APF_CloseCrossSectionReport() {
  gR.lists.clear();
  Window* w = gR.window;
  gR.open = 0;
  gR.window = nullptr;
  if (w != nullptr) plat::DestroyWindow(w);
}

int APF_IsCrossSectionReportOpen() { return gR.open; }
Window* APF_CrossSectionReportWindow() { return gR.window; }
const std::vector<ReportRow>& APF_GetReportRows() { return gR.rows; }
ReportMagnifier APF_GetReportMagnifier() { return gR.magnifier; }

void APF_ComputeReportMagnifierSize() {
  ImageBuffer* image = App_CurrentImage();
  // Without an image the sizes computed earlier stay in force.
  if (image == nullptr) return;
  int status = 0;
  const int W = NXR_GetImageWidth(image, &status), H = NXR_GetImageHeight(image, &status);
  const ImageView view = Display_GetImageView();
  gR.magnifier = APF_ReportMagnifierSize(gR.settings.large == 1, W, H, view.dw, view.dh,
                                         Display_GetReductionFactor(), GeneralPreferences_Get().zoom);
}

// Marks the selected section in the image being displayed and, if wanted, copies an enlarged piece
// of it over the same image. The marker is drawn first, so it also shows in the enlargement.
void APF_DrawReportSelectionOnDisplay(ImageBuffer* display) {
  if (gR.open != 1 || gR.showSelection != 1 || display == nullptr) return;
  const EntityCrossSection& c = gR.selection;
  // Without a found edge the marker goes to the nominal point.
  const EntityPoint e = c.edgeFound == 1 ? c.edgePoint : c.pixelPoints[kNominalPoint];
  const NXR_POINT_2Df p{e.x, e.y};
  if (NXR_DrawPlusMarker(display, p) != 0) Error("Error drawing marker.");
  if (gR.settings.magnify != 1) return;
  int status = 0;
  const int width = NXR_GetImageWidth(display, &status), height = NXR_GetImageHeight(display, &status);
  const int k = static_cast<int>(Display_GetReductionFactor());
  const ImageView view = Display_GetImageView();
  const int xLow = k * view.ox, xHigh = k * (view.ox + view.dw);
  // The image's y runs against the view's, hence the subtraction: height 1200, k 2, oy 100 and dh
  // 300 give a range of 399 to 1000.
  const int yLow = height - k * (view.oy + view.dh) - 1, yHigh = height - k * view.oy;
  const ReportMagnifier& m = gR.magnifier;
  // Nothing can be cut before sizes are computed, or when the zoom leaves less than one pixel.
  if (m.cw <= 0 || m.ch <= 0) return;
  NXR_POINT_2Di inset = APF_PlaceReportBox(p, m.rw, m.rh, xLow, xHigh, yLow, yHigh);
  // Placed on its own limits, so near an edge the cut shifts less than the larger inset does.
  const NXR_POINT_2Di cut = APF_PlaceReportBox(p, m.cw, m.ch, xLow, xHigh, yLow, yHigh);
  // The second ROI value is the larger y: a cut at (100, 50) of 40 by 30 is passed as 100, 80,
  // 140, 50.
  ImageBuffer* portion = NXR_CutoutImagePortion(display, ROI{cut.x, cut.y + m.ch, cut.x + m.cw, cut.y}, &status);
  if (portion == nullptr || status != 0) {
    // A buffer may come back together with an error status and is still released here.
    if (portion != nullptr) NXR_DestroyImageBuffer(portion);
    return;
  }
  ImageBuffer* big = NXR_ResizeImage(portion, GeneralPreferences_Get().zoom, &status);
  if (big == nullptr || status != 0) {
    if (big != nullptr) NXR_DestroyImageBuffer(big);
    NXR_DestroyImageBuffer(portion);
    return;
  }
  // The enlarged piece is measured rather than assumed, since rounding can make it differ from the
  // planned inset.
  const int w = NXR_GetImageWidth(big, &status), h = NXR_GetImageHeight(big, &status);
  // Pulls the inset back if the real size would cross the border: width 640, x 480 and w 162 reach
  // 642, so x becomes 478.
  if (inset.x + w > width - 1) inset.x = width - w;
  if (inset.y + h >= height - 1) inset.y = height - h;
  NXR_CopyImagePortion(display, big, inset, {0, 0}, {w, h});
  NXR_DestroyImageBuffer(big);
  NXR_DestroyImageBuffer(portion);
  // Frames the copied area on its own outermost pixels, hence the minus 1.
  NXR_DrawRectangle(display, inset, {inset.x + w - 1, inset.y + h - 1});
}

void APF_RegisterCrossSectionReportClass() {
  gR.rows.clear();
  gR.lists.clear();
  plat::WindowClass cls;
  cls.name = kCsrClass;
  cls.proc = &WindowProc;
  cls.style = plat::kCsHRedraw | plat::kCsVRedraw;
  cls.iconName = "PellixIcon";
  cls.cursor = plat::kCursorArrow;
  cls.background = plat::GetSysColorBrush(plat::kColorBtnFace);
  cls.menuName = kCsrMenu;
  plat::RegisterClass(cls);
  plat::LogFont f;
  f.height = 20;
  f.weight = 500;
  f.charSet = 0;
  f.quality = 2;
  f.pitchAndFamily = 17;
  std::snprintf(f.faceName, sizeof f.faceName, "%s", "Arial");
  // Objects that already exist are kept, so a repeated call does not create second ones.
  if (gR.normal == nullptr) gR.normal = plat::CreateFontIndirect(f);
  // The bold font reuses the same description with only the weight changed.
  f.weight = 700;
  if (gR.bold == nullptr) gR.bold = plat::CreateFontIndirect(f);
  if (gR.backgroundPen == nullptr) gR.backgroundPen = plat::CreatePen(plat::kPenSolid, 0, kBackground);
  if (gR.backgroundBrush == nullptr) gR.backgroundBrush = plat::CreateSolidBrush(kBackground);
  if (gR.textPen == nullptr) gR.textPen = plat::CreatePen(plat::kPenSolid, 0, kText);
}

void APF_ShutdownCrossSectionReport() {
  // The window goes first, as it paints with the objects deleted below and belongs to the class
  // unregistered at the end.
  if (gR.open == 1) APF_CloseCrossSectionReport();
  gR.lists.clear();
  for (plat::GdiObject** o : {&gR.normal, &gR.bold, &gR.backgroundPen, &gR.backgroundBrush, &gR.textPen}) {
    if (*o != nullptr) plat::DeleteObject(*o);
    *o = nullptr;
  }
  plat::UnregisterClass(kCsrClass);
}

CrossSectionReportSettings APF_GetCrossSectionReportSettings() { return gR.settings; }
void APF_SetCrossSectionReportSettings(const CrossSectionReportSettings& settings) { gR.settings = settings; }
void APF_GetCrossSectionReportWindowPos(int* x, int* y) { *x = gR.x, *y = gR.y; }
void APF_SetCrossSectionReportWindowPos(int x, int y) {
  gR.x = x, gR.y = y;
  // A stored place turns the centring off. If either coordinate is 0 the centring flag stays as it
  // was.
  if (x != 0 && y != 0) gR.centre = 0;
}
void APF_GetCrossSectionReportWindowSize(int* width, int* height) { *width = gR.width, *height = gR.height; }
void APF_SetCrossSectionReportWindowSize(int width, int height) { gR.width = width, gR.height = height; }

// ---- the options dialog -----------------------------------------------------------------

namespace {

// The dialog edits this copy; only OK writes it to the report's settings, so Cancel needs no
// undoing.
CrossSectionReportSettings gWork;

bool Checked(Window* dialog, int id) { return plat::IsDlgButtonChecked(dialog, id) == plat::kBstChecked; }
void Enable(Window* dialog, int id, bool on) { plat::EnableWindow(plat::GetDlgItem(dialog, id), on); }

void ShowStates(Window* dialog) {
  // The pass/fail choice has no effect while only the largest deviation is listed, and the box
  // size none without the magnifier.
  for (int id : {kCsroPassAndFail, kCsroFailOnly, kCsroPassOnly}) Enable(dialog, id, gWork.maxDeviationOnly != 1);
  for (int id : {kCsroBoxSizeLabel, kCsroSmall, kCsroLarge}) Enable(dialog, id, gWork.magnify == 1);
}

std::intptr_t OptionsProc(Window* dialog, unsigned message, WParam wParam, LParam) {
  switch (message) {
    case plat::kWmInitDialog: {
      App_PlaceWindow(dialog, gR.optionsPlacement);
      gWork = gR.settings;
      // A filter value that is neither of the first two shows as failures only.
      const int filterId = gWork.filter == kFilterPassAndFail ? kCsroPassAndFail
                           : gWork.filter == kFilterPassOnly  ? kCsroPassOnly
                                                              : kCsroFailOnly;
      for (int id : {kCsroPassAndFail, kCsroFailOnly, kCsroPassOnly})
        plat::CheckDlgButton(dialog, id, id == filterId ? plat::kBstChecked : 0);
      plat::CheckDlgButton(dialog, kCsroFoundEdges, gWork.foundEdgesOnly ? plat::kBstChecked : 0);
      plat::CheckDlgButton(dialog, kCsroMaxDeviation, gWork.maxDeviationOnly ? plat::kBstChecked : 0);
      plat::CheckDlgButton(dialog, kCsroMagnify, gWork.magnify ? plat::kBstChecked : 0);
      plat::CheckDlgButton(dialog, kCsroSmall, gWork.large ? 0 : plat::kBstChecked);
      plat::CheckDlgButton(dialog, kCsroLarge, gWork.large ? plat::kBstChecked : 0);
      ShowStates(dialog);
      return 1;
    }
    case plat::kWmCommand: {
      const int id = static_cast<int>(plat::LoWord(wParam));
      switch (id) {
        case kCsroPassAndFail: gWork.filter = kFilterPassAndFail; return 1;
        case kCsroPassOnly: gWork.filter = kFilterPassOnly; return 1;
        case kCsroFailOnly: gWork.filter = kFilterFailOnly; return 1;
        case kCsroFoundEdges: gWork.foundEdgesOnly = Checked(dialog, id) ? 1 : 0; return 1;
        case kCsroMaxDeviation:
          gWork.maxDeviationOnly = Checked(dialog, id) ? 1 : 0;
          ShowStates(dialog);
          return 1;
        case kCsroMagnify:
          gWork.magnify = Checked(dialog, id) ? 1 : 0;
          ShowStates(dialog);
          return 1;
        case kCsroSmall: gWork.large = 0; return 1;
        case kCsroLarge: gWork.large = 1; return 1;
        case kCsroOk: {
          // The former settings are kept for the comparison. Only the three that decide about rows
          // call for a new table; the magnifier settings do not.
          const CrossSectionReportSettings old = gR.settings;
          gR.settings = gWork;
          const bool rowsChange = old.filter != gWork.filter || old.foundEdgesOnly != gWork.foundEdgesOnly ||
                                  old.maxDeviationOnly != gWork.maxDeviationOnly;
          // Comes after the assignment above because Rebuild reads the settings from the report.
          if (rowsChange && gR.window != nullptr) Rebuild(gR.window);
          plat::EndDialog(dialog, 1);
          return 1;
        }
        case kCsroCancel:
          plat::EndDialog(dialog, 0);
          return 1;
        case kCsroHelp:
          App_ShowHelp(dialog, 0, 0);
          return 1;
        default:
          return 0;
      }
    }
    case plat::kWmDestroy:
      App_RememberPlacement(dialog, gR.optionsPlacement);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

// Returns 1 after OK and 0 after Cancel, as passed to EndDialog.
int APF_ShowCrossSectionReportOptions(Window* owner) {
  return static_cast<int>(plat::DialogBoxParam(App_Instance(), kCsrOptionsDialog, owner, &OptionsProc, 0));
}

void APF_RegisterCrossSectionReportTemplates() {
  using namespace plat;
  // Built once for each of the two menus, so the menu bar and the right-click menu offer the same
  // commands.
  auto items = [] {
    return std::vector<MenuItemDecl>{
        {"&File", {{"&Save point file...", static_cast<unsigned>(kCsrSavePoints)}}},
        {"&Options...", static_cast<unsigned>(kCsrOptions)},
        {"&Help",
         {{"Help", static_cast<unsigned>(kCsrHelp)},
          {"How to use help", static_cast<unsigned>(kCsrHowToUseHelp)},
          {"About...", static_cast<unsigned>(kCsrAbout)}}}};
  };
  RegisterMenuTemplate(kCsrMenu, items());
  // The entries sit under a single top item because the right-click handler opens submenu 0 of
  // this menu.
  RegisterMenuTemplate(kCsrFloatingMenu, {{"Report", items()}});
  // The group style on the first radio button of each set separates the result filter from the box
  // size, so a choice in one does not clear the other.
  DialogTemplate t = ModalDialogTemplate(
      "Auto-Pass/Fail Entity Cross Section Report Settings", 290, 170,
      {GroupBox(kCsroFilterGroup, "Report Data Filters", 7, 5, 276, 58),
       RadioButton(kCsroPassAndFail, "Display Pass and Fail Results", 15, 17, 200, 10, kWsGroup),
       RadioButton(kCsroFailOnly, "Display Only Fail Results", 15, 31, 200, 10),
       RadioButton(kCsroPassOnly, "Display Only Pass Results", 15, 45, 200, 10),
       CheckBox(kCsroFoundEdges, "Only Report Results with Found Edges", 7, 70, 276, 10),
       CheckBox(kCsroMaxDeviation, "Only Display Maximum Deviation From Nominal Per Entity in Report", 7, 84, 276,
                10),
       CheckBox(kCsroMagnify, "Display Magnified Region Around Cross Section", 7, 100, 276, 10),
       LeftText(kCsroBoxSizeLabel, "Magnified Box Size:", 20, 115, 70, 9),
       RadioButton(kCsroSmall, "Small", 95, 114, 50, 10, kWsGroup),
       RadioButton(kCsroLarge, "Large", 150, 114, 50, 10),
       DefaultButton(kCsroOk, "OK", 7, 148, 50, 14),
       PushButton(kCsroCancel, "Cancel", 62, 148, 50, 14),
       PushButton(kCsroHelp, "Help", 117, 148, 50, 14)});
  t.fontFace = "MS Sans Serif";
  RegisterDialogTemplate(kCsrOptionsDialog, std::move(t));
}

}  // namespace app
