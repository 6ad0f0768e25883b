// The area tool: outline masks, the dialog that drives the drawing, and
// the scan-line fill that counts the enclosed area.
#include "measure/area_tool.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "common/help.h"
#include "common/msgbox.h"
#include "common/placement.h"
#include "common/session.h"
#include "display/display.h"
#include "measure/ids.h"
#include "measure/measure.h"
#include "measure/templates.h"
#include "nxr/calibration.h"
#include "nxr/image.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/messages.h"

namespace app {
namespace {

// All state of the tool. The outline holds what is committed, the segment what is only previewed;
// both have width * height bytes, or are empty while the size is 0.
struct AreaState {
  std::vector<std::uint8_t> outline;  // 1 on the outline (and, after a computation, the filled area)
  std::vector<std::uint8_t> segment;  // 1 on the segment being drawn
  int width = 0, height = 0;
  // firstPoint is where closing returns to, lastPoint is where the next segment starts.
  NXR_POINT_2Df firstPoint{0, 0}, lastPoint{0, 0}, cursor{0, 0};
  int firstPointSet = 0;
  int closed = 0;
  int drawingStyle = 0;  // 0 straight line, 1 free-hand; kept between measurements
  int freeHandActive = 0;
  plat::Window* dialog = nullptr;
  std::int64_t pixelCount = 0;
};
AreaState gArea;

// Remembered screen positions; centred the first time.
struct Placement {
  bool placed = false;
  int x = 0, y = 0;
};
// One place for each dialog, so moving one does not move the other.
Placement gDialogPlace, gClosePlace;

// Leaves the placed flag alone: until Remember has stored a position, each opening is centred
// again.
void Place(plat::Window* dialog, Placement* where) {
  plat::Rect r{};
  plat::GetWindowRect(dialog, &r);
  int x = where->x, y = where->y;
  if (!where->placed) {
    x = (plat::GetSystemMetrics(plat::kSmCxScreen) - (r.right - r.left)) / 2;
    y = (plat::GetSystemMetrics(plat::kSmCyScreen) - (r.bottom - r.top)) / 2;
  }
  App_KeepWindowOnDesktop(&x, &y, r);
  plat::SetWindowPos(dialog, nullptr, x, y, 0, 0, plat::kSwpNoSize | plat::kSwpNoZOrder);
}

// A window whose rectangle cannot be read leaves the stored place as it was.
void Remember(plat::Window* dialog, Placement* where) {
  plat::Rect r{};
  if (!plat::GetWindowRect(dialog, &r)) return;
  where->placed = true;
  where->x = r.left;
  where->y = r.top;
}

void ShowInstruction(int clicks) {
  if (!gArea.dialog) return;
  const char* text = nullptr;
  // The order of the cases matters: a closed outline overrides the click count, and before the
  // first click the same text serves both drawing styles.
  if (gArea.closed) text = "Select the Area to Measure.";
  else if (clicks == 0) text = "Select the first point to start outlining the Area.";
  else if (gArea.drawingStyle == 1 && gArea.freeHandActive)
    text = "Free-Hand Drawing Active. Click the mouse button to pause.";
  else if (gArea.drawingStyle == 1)
    text = "Free-Hand Drawing Paused. Select the next point to continue drawing or Close the Area.";
  else text = "Straight Line Drawing Active. Select the next point to continue drawing or Close the area.";
  plat::SetDlgItemText(gArea.dialog, kAreaInstruction, text);
}

void SetPixel(std::vector<std::uint8_t>& mask, long long x, long long y) {
  // Points off the image are dropped, not moved to its border. The column test also keeps x =
  // width from landing on the first pixel of the next row.
  if (x < 0 || y < 0 || x >= gArea.width || y >= gArea.height) return;
  mask[static_cast<size_t>(y * gArea.width + x)] = 1;
}

// How many bytes from p onwards (at most n) equal `value`, or, backwards,
// from p downwards: eight at a time, since the fill's rows are long runs.
size_t RunLength(const std::uint8_t* p, size_t n, std::uint8_t value) {
  // Repeats the value in all eight bytes, so that the XOR below leaves a zero byte wherever the
  // mask matches.
  const std::uint64_t pattern = 0x0101010101010101ull * value;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word = 0;
    // Copied and not read through a cast pointer, because p + i need not be aligned to eight
    // bytes.
    std::memcpy(&word, p + i, 8);
    if (const std::uint64_t diff = word ^ pattern; diff != 0) {
      // The first differing byte in memory is the lowest one on a little-endian machine. Bytes 0 0
      // 0 1 searched for 0 differ first at bit 24, and 24 / 8 gives a run of 3.
      if constexpr (std::endian::native == std::endian::little) return i + static_cast<size_t>(std::countr_zero(diff)) / 8;
      else return i + static_cast<size_t>(std::countl_zero(diff)) / 8;
    }
  }
  while (i < n && p[i] == value) ++i;
  return i;
}

// The mirror of RunLength: p is the last byte of the stretch, and the n bytes ending at p must all
// belong to the buffer.
size_t RunLengthBack(const std::uint8_t* p, size_t n, std::uint8_t value) {
  const std::uint64_t pattern = 0x0101010101010101ull * value;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word = 0;
    // Loads the eight bytes that end at p - i. The one nearest to p is now at the highest address,
    // hence the zero count from the other end of the word.
    std::memcpy(&word, p - i - 7, 8);
    if (const std::uint64_t diff = word ^ pattern; diff != 0) {
      if constexpr (std::endian::native == std::endian::little) return i + static_cast<size_t>(std::countl_zero(diff)) / 8;
      else return i + static_cast<size_t>(std::countr_zero(diff)) / 8;
    }
  }
  while (i < n && *(p - i) == value) ++i;
  return i;
}

// Adds the preview to the outline byte by byte, without clearing it. It relies on both masks
// having the same size.
void Merge() {
  for (size_t i = 0; i < gArea.segment.size(); ++i) gArea.outline[i] |= gArea.segment[i];
}

std::intptr_t CloseProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog: Place(dialog, &gClosePlace); return 1;
    case plat::kWmCommand: {
      const int id = static_cast<int>(wParam & 0xFFFF);
      if (id != plat::kIdYes && id != plat::kIdNo && id != plat::kIdCancel) return 0;
      Remember(dialog, &gClosePlace);
      // Cancel is reported as No, so the caller has one refusal to deal with.
      plat::EndDialog(dialog, id == plat::kIdYes ? plat::kIdYes : plat::kIdNo);
      return 1;
    }
    default: return 0;
  }
}

std::intptr_t AreaProc(plat::Window* dialog, unsigned message, plat::WParam wParam, plat::LParam) {
  switch (message) {
    case plat::kWmInitDialog:
      Place(dialog, &gDialogPlace);
      // The drawing style outlives a measurement, so the buttons are set from it and not to a
      // default. Free-hand following, however, starts paused.
      plat::CheckDlgButton(dialog, kAreaStraight, gArea.drawingStyle == 0 ? 1 : 0);
      plat::CheckDlgButton(dialog, kAreaFreeHand, gArea.drawingStyle == 1 ? 1 : 0);
      gArea.freeHandActive = 0;
      return 1;
    case plat::kWmCommand: {
      const int id = static_cast<int>(wParam & 0xFFFF);
      const int clicks = Measure_GetPointCount();
      switch (id) {
        case kAreaStraight:
        case kAreaFreeHand:
          // The comparison gives 1 for free-hand and 0 for straight. Changing the style also
          // pauses following, so a stroke goes on only after another click.
          gArea.drawingStyle = id == kAreaFreeHand;
          gArea.freeHandActive = 0;
          ShowInstruction(clicks);
          return 1;
        case kAreaCloseButton:
          // Without a first point there is nothing to close to, and a closed outline is not closed
          // twice. The command still counts as handled.
          if (gArea.closed || !gArea.firstPointSet) return 1;
          if (AreaTool_CloseArea(clicks) == 1) {
            Display_RefreshImage();
            // Done only once the outline is accepted; after a refusal the operator can go on
            // drawing.
            for (int c : {kAreaCloseButton, kAreaStraight, kAreaFreeHand})
              plat::EnableWindow(plat::GetDlgItem(dialog, c), false);
          }
          return 1;
        case plat::kIdCancel:
          // The position is saved before the abort, which may take the window away.
          Remember(dialog, &gDialogPlace);
          Measure_Abort();
          return 1;
        case kMeasureHelp: App_ShowHelp(dialog, 11, 0); return 1;
        default: return 0;
      }
    }
    // Catches the case where AreaTool_Close destroys the window without a Cancel.
    case plat::kWmDestroy: Remember(dialog, &gDialogPlace); return 0;
    default: return 0;
  }
}

}  // namespace

void Measure_RegisterAreaToolTemplates() {
  plat::DialogTemplate area = plat::ModalDialogTemplate(
      "Area Measurement", 176, 100,
      {plat::RadioButton(kAreaStraight, "Straight Line", 7, 7, 80, 10, plat::kWsGroup),
       plat::RadioButton(kAreaFreeHand, "Free-Hand", 90, 7, 80, 10),
       plat::PushButton(kAreaCloseButton, "Close Area", 7, 22, 60, 14),
       plat::LeftText(kAreaInstruction, "Select the first point to start outlining the Area.", 7, 42, 162, 30),
       plat::PushButton(plat::kIdCancel, "Cancel", 62, 80, 50, 14),
       plat::PushButton(kMeasureHelp, "Help", 119, 80, 50, 14)});
  // This dialog is modeless, and such a dialog does not appear by itself unless its template has
  // the visible style.
  area.style |= plat::kWsVisible;
  plat::RegisterDialogTemplate(kAreaDialog, area);
  plat::RegisterDialogTemplate(kAreaCloseDialog,
                               plat::ModalDialogTemplate("Close Area", 140, 50,
                                                         {plat::CenterText(-1, "Accept Closed Area?", 7, 8, 126, 10),
                                                          plat::DefaultButton(plat::kIdYes, "Yes", 20, 28, 46, 14),
                                                          plat::PushButton(plat::kIdNo, "No", 74, 28, 46, 14)}));
}

// The new size is stored only after both masks are allocated, so size and masks stay in step.
bool AreaTool_AllocateMasks() {
  int st = 0;
  ImageBuffer* image = App_CurrentImage();
  const int w = image ? NXR_GetImageWidth(image, &st) : 0;
  if (!image || st != 0) {
    App_MessageBox(App_MainWindow(), "Error getting image width.", "ERROR!", 0);
    return false;
  }
  const int h = NXR_GetImageHeight(image, &st);
  if (st != 0) {
    App_MessageBox(App_MainWindow(), "Error getting image height.", "ERROR!", 0);
    return false;
  }
  // Multiplied in 64 bits: 50000 by 50000 is 2,500,000,000, more than an int holds. Negative sizes
  // count as 0.
  const long long size = static_cast<long long>(std::max(w, 0)) * std::max(h, 0);
  try {
    // Pixel indices are 32-bit on the fill stack.
    if (size > INT32_MAX) throw std::bad_alloc();
    gArea.outline.assign(static_cast<size_t>(size), 0);
    gArea.segment.assign(static_cast<size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    // Swapping with an empty vector gives the memory back; clear() would keep it reserved.
    std::vector<std::uint8_t>().swap(gArea.outline);
    std::vector<std::uint8_t>().swap(gArea.segment);
    // With a size of 0, SetPixel turns every point away, so nothing is written to the emptied
    // masks.
    gArea.width = gArea.height = 0;
    App_MessageBox(App_MainWindow(), "Error allocating memory for Area Measurement operations.", "ERROR!", 0);
    return false;
  }
  gArea.width = w;
  gArea.height = h;
  return true;
}

void AreaTool_Open() {
  if (Measure_Settings().mode != kModeArea) return;
  gArea.closed = 0;
  gArea.firstPointSet = 0;
  gArea.pixelCount = 0;
  AreaTool_AllocateMasks();
  // An open dialog is reused. The instruction is set after this, since ShowInstruction needs the
  // window.
  if (!gArea.dialog)
    gArea.dialog = plat::CreateDialogParam(App_Instance(), kAreaDialog, App_MainWindow(), &AreaProc, 0);
  ShowInstruction(0);
}

void AreaTool_Close() {
  std::vector<std::uint8_t>().swap(gArea.outline);
  std::vector<std::uint8_t>().swap(gArea.segment);
  gArea.width = gArea.height = 0;
  if (plat::Window* dialog = gArea.dialog) {
    // The pointer is cleared first because destroying the window calls AreaProc before it returns,
    // and by then no code should find the dialog through gArea.
    gArea.dialog = nullptr;
    plat::DestroyWindow(dialog);
  }
}

// Bresenham's line into the segment mask, both ends included. Coordinates are cut to whole pixels,
// and points off the image are skipped while the line goes on.
void AreaTool_DrawSegment(NXR_POINT_2Df from, NXR_POINT_2Df to) {
  if (gArea.segment.empty()) return;
  long long x0 = static_cast<long long>(from.x), y0 = static_cast<long long>(from.y);
  const long long x1 = static_cast<long long>(to.x), y1 = static_cast<long long>(to.y);
  const long long dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
  const long long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  long long err = dx + dy;
  // Bounded by the longer axis; the 8-connected line cannot be crossed by a
  // 4-connected fill.
  for (long long steps = std::max(dx, -dy); steps >= 0; --steps) {
    SetPixel(gArea.segment, x0, y0);
    if (x0 == x1 && y0 == y1) break;
    // The doubled error decides whether to step in x, in y or in both. From (0,0) to (3,1), err
    // starts at 2 and the pixels set are (0,0), (1,0), (2,1) and (3,1).
    const long long e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

void AreaTool_TrackPoint(NXR_POINT_2Df point, int clicks) {
  // The old preview is wiped first, so the mask holds one segment at a time as the cursor moves.
  std::fill(gArea.segment.begin(), gArea.segment.end(), 0);
  if (clicks >= 2 || gArea.firstPointSet) {
    AreaTool_DrawSegment(gArea.lastPoint, point);
  } else {
    // Until the first click the start point merely follows the cursor. Click 1 fixes it, and from
    // then on the branch above draws from the last committed point.
    gArea.firstPoint = point;
    if (clicks == 1) gArea.firstPointSet = 1;
  }
}

// The order matters: the segment is drawn from the old lastPoint, which is moved only afterwards,
// and the merge needs the segment already drawn.
void AreaTool_CommitPoint(NXR_POINT_2Df point, int clicks) {
  AreaTool_TrackPoint(point, clicks);
  gArea.lastPoint = point;
  Merge();
  ShowInstruction(clicks);
}

void AreaTool_Cursor(NXR_POINT_2Df point, int clicks) {
  gArea.cursor = point;
  if (gArea.closed) return;
  // While free-hand following is on, each cursor position is committed, so a stroke is a chain of
  // short segments. Otherwise the move changes only the preview.
  if (gArea.drawingStyle == 1 && gArea.freeHandActive) AreaTool_CommitPoint(point, clicks);
  else AreaTool_TrackPoint(point, clicks);
}

bool AreaTool_Click(NXR_POINT_2Df point, int clicks) {
  // Flipped in both styles, though it is acted on only in free-hand. It comes before the commit so
  // that the instruction shown there matches the new state.
  gArea.freeHandActive = gArea.freeHandActive ? 0 : 1;
  if (gArea.closed) return true;
  AreaTool_CommitPoint(point, clicks);
  return false;
}

int AreaTool_CloseArea(int clicks) {
  // Set before the question is asked, so that cursor moves meanwhile do not replace the closing
  // segment: AreaTool_Cursor stops at this flag.
  gArea.closed = 1;
  // Previews the line from the last point back to the first. It enters the outline only after Yes;
  // after No the next cursor move replaces it.
  AreaTool_TrackPoint(gArea.firstPoint, clicks);
  Display_RefreshImage();
  const std::intptr_t answer = plat::DialogBoxParam(App_Instance(), kAreaCloseDialog,
                                                    gArea.dialog ? gArea.dialog : App_MainWindow(), &CloseProc, 0);
  if (answer != plat::kIdYes) {
    gArea.closed = 0;
    return 0;
  }
  Merge();
  ShowInstruction(clicks);
  return 1;
}

// Counts the free pixels reachable from the seed plus the outline pixels beside them, then
// converts the count to an area. The marks stay in the outline plane until the masks are allocated
// again or freed.
float AreaTool_ComputeArea(NXR_POINT_2Df seed) {
  const long long w = gArea.width, h = gArea.height;
  gArea.pixelCount = 0;
  if (gArea.outline.empty() || w <= 0 || h <= 0) return 0;
  // The fill marks the outline plane itself, so the filled area is painted
  // with the outline: 0 free, 1 outline, 2 filled, 3 outline counted.
  constexpr std::uint8_t kFree = 0, kOutline = 1, kFilled = 2, kCounted = 3;
  std::vector<std::int32_t> stack;
  std::uint8_t* plane = gArea.outline.data();
  std::int64_t count = 0;
  // An outline pixel next to the filled area counts once.
  auto touch = [&](long long i) {
    // Marking the pixel as counted keeps it from being added again when another run borders on it.
    if (plane[i] == kOutline) {
      plane[i] = kCounted;
      ++count;
    }
  };
  // Rounded down and not towards zero: a seed at x = -0.5 becomes -1 and is rejected, where a
  // plain cast would make it column 0.
  const long long sx = static_cast<long long>(std::floor(seed.x)), sy = static_cast<long long>(std::floor(seed.y));
  try {
    // A starting capacity of at most 65536 entries; the stack still grows when the shape needs
    // more.
    stack.reserve(static_cast<size_t>(std::min<long long>(w * h, 1 << 16)));
    if (sx >= 0 && sy >= 0 && sx < w && sy < h && plane[sy * w + sx] == kFree)
      stack.push_back(static_cast<std::int32_t>(sy * w + sx));
    // Scan-line fill over 4-connected free pixels: each popped pixel grows
    // into its row's free run, and the rows beside the run get one seed per
    // free stretch.
    while (!stack.empty()) {
      const long long i = stack.back();
      stack.pop_back();
      // A pixel can be pushed from more than one run and be filled before its turn comes, so it is
      // checked again here.
      if (plane[i] != kFree) continue;
      const long long y = i / w, row = y * w;
      long long left = i - row, right = left;
      // The search is limited to the pixels left of this one in its row, so a run cannot continue
      // into the row before. From column 5 with three free pixels beside it, left becomes 2.
      if (left > 0) left -= static_cast<long long>(RunLengthBack(plane + row + left - 1, static_cast<size_t>(left), kFree));
      if (right < w - 1)
        right += static_cast<long long>(RunLength(plane + row + right + 1, static_cast<size_t>(w - 1 - right), kFree));
      std::memset(plane + row + left, kFilled, static_cast<size_t>(right - left + 1));
      // A single free pixel inside a 3 by 3 ring gives 1 here, 2 from the sides and 2 from the
      // rows above and below: 5 in all. The corners touch it only diagonally and are not counted.
      count += right - left + 1;
      // A run that stops inside the image has a pixel that is not free next to it; at the image
      // border there is none to count.
      if (left > 0) touch(row + left - 1);
      if (right < w - 1) touch(row + right + 1);
      for (const long long ny : {y - 1, y + 1}) {
        if (ny < 0 || ny >= h) continue;
        const std::uint8_t* next = plane + ny * w;
        long long x = left;
        while (x <= right) {
          const std::uint8_t v = next[x];
          const size_t rest = static_cast<size_t>(right - x + 1);
          if (v == kFree) {
            stack.push_back(static_cast<std::int32_t>(ny * w + x));
            // One seed is enough for the whole stretch, because a popped pixel grows both ways,
            // even past the ends of the current run.
            x += static_cast<long long>(RunLength(next + x, rest, kFree));
          } else if (v == kFilled) {
            // Filled stretches, such as the part of the row this seed came from, are passed in one
            // step.
            x += static_cast<long long>(RunLength(next + x, rest, kFilled));
          } else {
            if (v == kOutline) touch(ny * w + x);
            ++x;
          }
        }
      }
    }
  } catch (const std::bad_alloc&) {
    // pixelCount keeps the 0 it was given at the start, so a partial count is not reported.
    App_MessageBox(App_MainWindow(), "Error allocating memory for Area Measurement operations.", "ERROR!", 0);
    return 0;
  }
  gArea.pixelCount = count;
  // The filled pixels are not 0, so the overlay now shows the area along with its outline.
  Display_RefreshImage();
  int st = 0;
  // The conversion takes a float, which holds whole numbers exactly up to 16,777,216; pixelCount
  // keeps the exact count.
  return NXR_GetAreaFromNumberOfPixels(App_CurrentImage(), static_cast<float>(count), &st);
}

std::int64_t AreaTool_GetPixelCount() { return gArea.pixelCount; }
// The pointer is good until the masks are next allocated or freed, so it should be fetched again
// for each use.
const std::uint8_t* AreaTool_OutlineMask() { return gArea.outline.empty() ? nullptr : gArea.outline.data(); }
const std::uint8_t* AreaTool_SegmentMask() { return gArea.segment.empty() ? nullptr : gArea.segment.data(); }
int AreaTool_MaskWidth() { return gArea.width; }
int AreaTool_MaskHeight() { return gArea.height; }
int AreaTool_IsClosed() { return gArea.closed; }
NXR_POINT_2Df AreaTool_LastPoint() { return gArea.lastPoint; }
int AreaTool_IsDialogOpen() { return gArea.dialog != nullptr; }

}  // namespace app
