// Parsing: cuts the effective ROI into one rectangle per character. The
// polarity of the print is decided (or given), an ink threshold placed in
// the ROI's grey range, the text band grown from the middle row, and the
// band's ink columns cut into runs, which are split when too wide and
// trimmed to their ink rows.
#include <algorithm>
#include <new>

#include "nxr/analysis/ocr/ocr_internal.h"
#include "nxr/core/boundary.h"
#include "nxr/core/grayscale.h"
#include "nxr/core/library.h"

namespace nxr::ocr {
namespace {

// A view of the whole image plane, not of the ROI alone: x and y are image coordinates and width
// must be the image's. Both ends of a sum are included.
struct Band {
  const float* plane;
  int width;
  float At(int x, int y) const { return plane[static_cast<std::ptrdiff_t>(y) * width + x]; }
  float RowSum(int y, int from, int to) const {
    float s = 0.0f;
    for (int x = from; x <= to; ++x) s += At(x, y);
    return s;
  }
  float ColumnSum(int x, int from, int to) const {
    float s = 0.0f;
    for (int y = from; y <= to; ++y) s += At(x, y);
    return s;
  }
};

// 1 light on dark, 2 dark on light, 0 undecided.
int DecidePolarity(const Band& b, int L, int T, int R, int B) {
  // The print is sampled on three rows, at about a half, a third and two thirds of the height.
  // With B = 0 and T = 30 these are rows 15, 9 and 20, as the casts drop the fraction.
  const int M = static_cast<int>((T + B) * 0.5f);
  const int M1 = B - static_cast<int>(static_cast<float>(T - B) * -0.333f);
  const int M2 = B - static_cast<int>(static_cast<float>(T - B) * -0.667f);
  const float columns = static_cast<float>(R - L + 1);
  const float middle = (b.RowSum(M, L, R) + b.RowSum(M1, L, R) + b.RowSum(M2, L, R)) / (3.0f * columns);
  const float rows = static_cast<float>(T - B + 1);
  const float borders[4] = {b.RowSum(B, L, R) / columns, b.RowSum(T, L, R) / columns,
                            b.ColumnSum(L, B, T) / rows, b.ColumnSum(R, B, T) / rows};
  // Each border line votes by its mean against the print rows; one equal to middle votes for
  // neither side. A darker majority means light print.
  int brighter = 0, darker = 0;
  for (float v : borders) brighter += v > middle, darker += v < middle;
  if (darker != brighter) return darker > brighter ? 1 : 2;
  // On a tie the left and right columns decide alone. If they are level too the result is 0, which
  // ParseLine reports as NXR_OCR_PARSING_ERROR.
  const int columnsDarker = (borders[2] < middle) + (borders[3] < middle);
  const int columnsBrighter = (borders[2] > middle) + (borders[3] > middle);
  if (columnsDarker == columnsBrighter) return 0;
  return columnsDarker > columnsBrighter ? 1 : 2;
}

// Compacts the list in place and in order; kept never passes k, so no unread entry is overwritten.
// The numbers are not moved along, which works because ParseLine sets those in use to -1. drop is
// a plain function pointer, so limit has to come as an argument.
void RemoveIf(Results& r, bool (*drop)(const CharacterRect&, int), int limit) {
  int kept = 0;
  for (int k = 0; k < r.count; ++k)
    if (!drop(r.rects[static_cast<std::size_t>(k)], limit))
      r.rects[static_cast<std::size_t>(kept++)] = r.rects[static_cast<std::size_t>(k)];
  r.count = kept;
}

int Width(const CharacterRect& c) { return c.right - c.left + 1; }

}  // namespace

int ParseLine(ImageBuffer* image, Structure& ocr) {
  const nxr::GridRegion region = nxr::EffectiveRoi(ocr.roi, image->width, image->height);
  const int L = region.left, T = region.top, R = region.right, B = region.bottom;
  // Six rows are the least accepted, which keeps M - 1 and M + 1 below inside the ROI.
  if (T - B < 5) return NXR_OCR_ROI_TOO_LOW;
  if (R - L < 5) return NXR_OCR_ROI_TOO_NARROW;
  const ROI roi{L, T, R, B};
  if (const int s = ConvertRoiToGrayscalePlane(image, ocr.grayscaleVar, ocr.plane.data(), &roi))
    return s;
  try {
    ocr.columnCounts.assign(static_cast<std::size_t>(R - L + 1), 0);
    ocr.rowCounts.assign(static_cast<std::size_t>(T - B + 1), 0);
  } catch (const std::bad_alloc&) {
    return NXR_OUT_OF_MEMORY;
  }
  const Band b{ocr.plane.data(), image->width};
  const OCRParams& p = ocr.params;

  const int polarity = p.parsingMode == 0 ? DecidePolarity(b, L, T, R, B) : p.parsingMode;
  if (polarity == 0) return NXR_OCR_PARSING_ERROR;
  const bool lightOnDark = polarity == 1;
  float hi = b.At(L, B), lo = hi;
  for (int y = B; y <= T; ++y)
    for (int x = L; x <= R; ++x) hi = std::max(hi, b.At(x, y)), lo = std::min(lo, b.At(x, y));
  const float c = p.contrastCoefficient;
  // With greys from 20 to 220 and c = 0.6, light print is ink above 140 and dark print is ink
  // below 100. In a flat ROI the threshold equals the only grey, and the strict comparison finds
  // no ink.
  const float threshold = lightOnDark ? lo + c * (hi - lo) : hi - c * (hi - lo);
  auto ink = [&](int x, int y) {
    const float v = b.At(x, y);
    return lightOnDark ? v > threshold : v < threshold;
  };
  auto rowHasInk = [&](int y) {
    for (int x = L; x <= R; ++x)
      if (ink(x, y)) return true;
    return false;
  };

  // The text line must cross the middle row.
  const int M = static_cast<int>((T + B) * 0.5f);
  // U and D stop at the first row without ink or at the ROI's edge, and that row still belongs to
  // the band. Row M itself is not tested.
  int U = M + 1;
  while (U < T && rowHasInk(U)) ++U;
  int D = M - 1;
  while (D > B && rowHasInk(D)) --D;

  int* counts = ocr.columnCounts.data();
  for (int x = L; x <= R; ++x) {
    int n = 0;
    for (int y = D; y <= U; ++y) n += ink(x, y);
    counts[x - L] = n;
  }

  Results& r = ocr.results;
  r.count = 0;
  int open = -1;
  for (int x = L; x <= R && r.count < kOcrMaxCharacters; ++x) {
    // With L = 100 and ink in columns 110 to 117, the run opens at 110 and is closed by column
    // 118, giving left 10 and right 17. Rows stay 0 until the trimming below.
    const bool inside = counts[x - L] > p.separationCriterion;
    if (inside && open < 0) open = x;
    if (!inside && open >= 0) {
      r.rects[static_cast<std::size_t>(r.count++)] = CharacterRect{open - L, 0, x - 1 - L, 0};
      open = -1;
    }
  }
  // A run still open at the ROI's right column is dropped.

  if (p.verifyWidthFlag == 1)
    RemoveIf(r, [](const CharacterRect& cr, int limit) { return Width(cr) < limit; },
             p.minimumWidth);

  // Runs after the width check, so that runs dropped there do not set the narrowest width.
  if (p.splittingFlag != 0 && r.count > 0) {
    int narrowest = Width(r.rects[0]);
    for (int k = 1; k < r.count; ++k) narrowest = std::min(narrowest, Width(r.rects[static_cast<std::size_t>(k)]));
    // A narrowest width of 10 and a ratio of 2.5 give a limit of 25. The floor of 3 keeps the loop
    // finite: halving a rectangle of width 2 would give back that same rectangle as its second
    // half.
    const int limit = std::max(static_cast<int>(static_cast<float>(narrowest) * p.splittingRatio), 3);
    for (int k = 0; k < r.count;) {
      CharacterRect& cr = r.rects[static_cast<std::size_t>(k)];
      // A full list cannot take the second half; the rectangle stays whole.
      if (Width(cr) <= limit || r.count >= kOcrMaxCharacters) {
        ++k;
        continue;
      }
      // Both halves contain column m: 0 to 39 becomes 0 to 19 and 19 to 39. The second half must
      // be taken before cr.right changes, and k stays put so that the first half is measured
      // again.
      const int m = (cr.left + cr.right) / 2;
      const CharacterRect second{m, 0, cr.right, 0};
      cr.right = m;
      auto at = r.rects.begin() + k + 1;
      std::move_backward(at, r.rects.begin() + r.count, r.rects.begin() + r.count + 1);
      *at = second;
      ++r.count;
    }
  }

  for (int k = 0; k < r.count; ++k) r.numbers[static_cast<std::size_t>(k)] = -1;

  int* rowInk = ocr.rowCounts.data();
  for (int k = 0; k < r.count; ++k) {
    CharacterRect& cr = r.rects[static_cast<std::size_t>(k)];
    for (int y = D; y <= U; ++y) {
      int n = 0;
      for (int x = L + cr.left; x <= L + cr.right; ++x) n += ink(x, y);
      rowInk[y - B] = n;
    }
    // Every column of a run holds ink, since the separation criterion is not negative, so both
    // scans find a row.
    int top = D;
    for (int y = U; y >= D; --y)
      if (rowInk[y - B] != 0) {
        top = y;
        break;
      }
    int bottom = top;
    for (int y = D; y <= top; ++y)
      if (rowInk[y - B] != 0) {
        bottom = y;
        break;
      }
    cr.top = top - B;
    cr.bottom = bottom - B;
  }

  if (p.verifyHeightFlag == 1)
    RemoveIf(r, [](const CharacterRect& cr, int limit) { return cr.top - cr.bottom + 1 < limit; },
             p.minimumHeight);
  return NXR_OK;
}

}  // namespace nxr::ocr

int NXR_OCRParse(ImageBuffer* image) try {
  nxr::ocr::Structure* ocr = nullptr;
  if (const int s = nxr::CheckStructure(image, nxr::ocr::kOcrFamily, &ocr)) return s;
  return nxr::ocr::ParseLine(image, *ocr);
} NXR_CATCH_AS_STATUS
