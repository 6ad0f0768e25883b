// Overlay preparation and text layout of the shown drawing: the busy flag and
// the drawing lock, the eight preparation steps, and the layout of TEXT,
// MTEXT and TOLERANCE with the platform's font metrics on a screen context.
#include "cad/cad_layout.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#include "acquisition/acquisition.h"
#include "cad/cad_mapping.h"
#include "cad/dxf_overlay.h"
#include "cad/pass_fail_hooks.h"
#include "common/session.h"
#include "drawing/control_sections.h"
#include "nxr/drawing.h"
#include "platform/uidraw.h"

namespace app {

namespace {

// Smallest magnitude of a scale that the code below accepts as a divisor. The tests are written
// !(fabs(x) >= kTiny), not fabs(x) < kTiny, so that a NaN is turned away too.
constexpr double kTiny = 1e-10;
// How long a preparation waits for a drawing of the shown drawing to end
// before it gives up as if another preparation ran.
constexpr std::chrono::milliseconds kPrepareLockDeadline{10000};
// Loop bounds of the fitting loops.
constexpr int kFitPasses = 100;
// Longest MTEXT text walked; the reader keeps texts far below this.
constexpr std::size_t kMTextWalkLimit = std::size_t{1} << 20;

// Recursive, so a thread that already holds the drawing lock can take it again without blocking
// itself, and timed, so that a preparation can give up after its deadline.
std::recursive_timed_mutex& DrawingMutex() {
  static std::recursive_timed_mutex mutex;
  return mutex;
}

// 1 while a preparation runs or waits for the drawing lock, 0 otherwise.
std::atomic<int> gPreparing{0};

// The screen context measuring happens on, released at scope end.
class ScreenDc {
 public:
  ScreenDc() : dc_(plat::GetDc(nullptr)) {}
  ~ScreenDc() {
    if (dc_) plat::ReleaseDc(nullptr, dc_);
  }
  ScreenDc(const ScreenDc&) = delete;
  ScreenDc& operator=(const ScreenDc&) = delete;
  plat::Dc* get() const { return dc_; }

 private:
  plat::Dc* dc_;
};

// A font created, selected for a measurement, then deselected and deleted.
class MeasuringFont {
 public:
  // previous_ stays null when the font could not be created or not selected; ok() tells both cases
  // from a usable font.
  MeasuringFont(plat::Dc* dc, const plat::LogFont& lf) : dc_(dc), font_(plat::CreateFontIndirect(lf)) {
    if (font_) previous_ = plat::SelectObject(dc_, font_);
  }
  ~MeasuringFont() {
    if (!font_) return;
    // The old font goes back first, because GDI does not delete a font properly while it is still
    // selected into a context.
    plat::SelectObject(dc_, previous_);
    plat::DeleteObject(font_);
  }
  MeasuringFont(const MeasuringFont&) = delete;
  MeasuringFont& operator=(const MeasuringFont&) = delete;
  bool ok() const { return font_ != nullptr && previous_ != nullptr; }

 private:
  plat::Dc* dc_;
  plat::Font* font_;
  plat::GdiObject* previous_ = nullptr;
};

// Counts the units before the terminating zero and stops at limit, so a buffer without a
// terminator is not read past its end.
std::size_t Length(const char16_t* text, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && text[n] != 0) ++n;
  return n;
}

// A failed measurement counts as a size of 0 by 0, so callers need no error path of their own.
plat::Size Extent(plat::Dc* dc, const char16_t* text, std::size_t length) {
  plat::Size size{};
  if (!plat::GetTextExtentPoint32W(dc, text, static_cast<int>(length), &size)) size = {};
  return size;
}

plat::TextMetrics Metrics(plat::Dc* dc) {
  plat::TextMetrics tm;
  if (!plat::GetTextMetrics(dc, &tm)) tm = {};
  return tm;
}

// Takes the absolute value as a double, since that of the smallest 32-bit integer does not fit in
// an integer.
bool TooTall(std::int32_t height) { return std::fabs(static_cast<double>(height)) > kMaxTextPixelHeight; }

// The measuring font of every layout step: the image's font turned upright
// with the overlay, in the overlay's face and weight; height and width per
// entity. false when the image's font cannot be read.
bool MeasuringLogFont(ImageBuffer* image, plat::LogFont* out) {
  int status = 0;
  const DrawingFont font = NXR_DrawingGetFont(image, &status);
  if (status != 0) return false;
  plat::LogFont lf = font.font;
  lf.weight = 400;
  lf.pitchAndFamily = 0;
  // Font angles are given in tenths of a degree: a rotation of 12.5 becomes 125.
  const std::int32_t tenths = DXFOverlay_FontUnits(static_cast<double>(DXFOverlay_GetPlacement().rotation) * 10.0);
  lf.escapement = tenths;
  lf.orientation = tenths;
  std::memset(lf.faceName, 0, sizeof lf.faceName);
  std::strncpy(lf.faceName, "Times New Roman", sizeof lf.faceName - 1);
  // A width of 0 lets the system choose the character width that matches the height; the TEXT
  // layout replaces it while fitting.
  lf.width = 0;
  *out = lf;
  return true;
}

// std::abs of the smallest 32-bit integer is undefined, so that one value becomes the largest
// integer instead.
std::int32_t Magnitude(std::int32_t v) {
  return v == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : std::abs(v);
}

// Widens (sign -1) or narrows (sign +1) the font of a fitted TEXT until its
// width reaches the target, keeping the average width of the last font
// that stayed on the near side.
std::int32_t FitCharacterWidth(plat::Dc* dc, plat::LogFont lf, const char16_t* text, std::size_t length,
                               double target, int cx, std::int32_t averageWidth) {
  // Both loops work on the positive average width and return it negated. With an average of 10,
  // the first widening pass asks for -10 - ceil(0.5) = -11; if the text then reaches the target,
  // -10 is returned, the width from before that pass.
  std::int32_t previous = Magnitude(averageWidth);
  std::int32_t stored = -previous;
  if (target > cx) {
    for (int pass = 0; pass < kFitPasses; ++pass) {
      // Rounding the 5 percent step up moves even a narrow font by at least one unit; without it,
      // widths below 20 would change by less than a whole unit.
      lf.width = DXFOverlay_FontUnits(-static_cast<double>(previous) - std::ceil(previous * 0.05));
      MeasuringFont font(dc, lf);
      if (!font.ok()) break;
      cx = Extent(dc, text, length).cx;
      const std::int32_t next = Magnitude(Metrics(dc).aveCharWidth);
      if (next == 0) return 0;
      stored = -previous;
      // A font that came out no wider than the last one will not get closer to the target, so the
      // loop ends there and not only when the text is wide enough.
      if (next <= previous || target <= cx) break;
      previous = next;
    }
  } else if (target < cx) {
    for (int pass = 0; pass < kFitPasses; ++pass) {
      lf.width = DXFOverlay_FontUnits(-static_cast<double>(previous) + std::ceil(previous * 0.05));
      MeasuringFont font(dc, lf);
      if (!font.ok()) break;
      cx = Extent(dc, text, length).cx;
      const std::int32_t next = Magnitude(Metrics(dc).aveCharWidth);
      stored = -previous;
      // A requested width of 0 would mean the default width, not a very narrow one, so narrowing
      // ends when the step from 1 arrives at 0.
      if (target >= cx || lf.width == 0) break;
      previous = next;
    }
  }
  return stored;
}

// Sets the character width of one TEXT and, for some justifications, its position. c is pixels per
// drawing unit. Codes 3 and 5 stretch the text between its two points through FitCharacterWidth;
// the other codes apply the width factor.
void LayOutText(plat::Dc* dc, plat::LogFont lf, CadText& t, double c) {
  const std::int32_t height = DXFOverlay_FontUnits(static_cast<double>(t.height) * c);
  const std::size_t length = Length(t.text, kCadTextUnits);
  if (TooTall(height)) {
    t.characterWidth = 0;
    return;
  }
  // A negative height asks GDI for the height of the characters themselves; a positive one would
  // include the internal leading and give smaller letters.
  lf.height = -height;
  const double target = std::fabs(static_cast<double>(t.alignX) - static_cast<double>(t.x)) * c;
  const int j = t.horizontalJustification;
  if (j != 3 && j != 5) {
    if (t.widthFactor == 1.0f) {
      t.characterWidth = 0;
    } else {
      MeasuringFont font(dc, lf);
      const double w = std::fabs(static_cast<double>(Metrics(dc).aveCharWidth));
      // The factor scales the font's natural average width: 0.75 of 10 pixels is 7.5, which
      // FontUnits cuts to a stored -7.
      t.characterWidth = DXFOverlay_FontUnits(-(std::fabs(static_cast<double>(t.widthFactor)) * w));
    }
  } else {
    plat::LogFont fit = lf;
    // Code 3 is fitted at the default height that a height of 0 requests, while code 5 keeps the
    // text's own height.
    if (j == 3) fit.height = 0;
    int cx = 0;
    std::int32_t w = 0;
    {
      // The enclosing braces end this font before FitCharacterWidth selects its own fonts on the
      // same context.
      MeasuringFont font(dc, fit);
      cx = Extent(dc, t.text, length).cx;
      w = Metrics(dc).aveCharWidth;
    }
    t.characterWidth = FitCharacterWidth(dc, fit, t.text, length, target, cx, w);
  }
  if ((j == 0 || j == 1 || j == 2) && t.verticalJustification == 2) {
    MeasuringFont font(dc, lf);
    const double cell = Metrics(dc).height;
    // The position is worked out from the alignment point, not from the old x and y, so repeated
    // layouts do not make the text drift. With a cell of 20 pixels and c = 4, y becomes alignY +
    // 20 / 4 * 0.5 = alignY + 2.5.
    t.x = t.alignX;
    t.y = static_cast<float>(static_cast<double>(t.alignY) + cell / c * 0.5);
  }
}

// ---- MTEXT pieces ----------------------------------------------------------

struct Piece {
  std::u16string text;
  CadMTextPiece record;
  int fraction = -1;  // the stacked fraction the piece belongs to
};

// Walks an MTEXT text into its pieces. `measure` gives a run's width in
// pixels; c turns pixels into drawing units.
template <typename Measure>
std::vector<Piece> SplitMText(const char16_t* text, std::size_t n, double height, double referenceWidth, double c,
                              Measure measure) {
  // The walk gathers characters in current, and a line break, a fraction part, a wrap or the end
  // of the text closes them into a piece. Formatting codes are consumed without adding characters.
  std::vector<Piece> pieces;
  std::u16string current;
  // Drawing units from the start of the line to where the next piece begins. It moves on past the
  // text before a fraction and past the fraction itself, and returns to 0 at a line end.
  double runningX = 0;
  int newLine = 0;
  enum { kPlain, kUpper, kLower } part = kPlain;
  int fractions = 0;
  // An index and not a pointer, because pieces may move in memory when it grows.
  std::size_t upperIndex = 0;
  // The last space of this piece that still fitted: the piece's length
  // before it and where reading resumes after it.
  std::size_t fitLength = std::u16string::npos, fitResume = 0;

  // Closes a piece even when current is empty, so a blank line still gets its piece and is
  // counted. fitLength is an index into current and therefore lapses when current is cleared.
  auto close = [&](double x, double y, int stacked) {
    Piece p;
    p.text = current;
    p.record.newLine = newLine;
    p.record.stacked = stacked;
    p.record.offsetX = static_cast<float>(x);
    p.record.offsetY = static_cast<float>(y);
    p.record.width = static_cast<float>(measure(current) / c);
    if (stacked) p.fraction = fractions;
    pieces.push_back(std::move(p));
    current.clear();
    newLine = 0;
    fitLength = std::u16string::npos;
  };
  auto endLine = [&] {
    close(runningX, 0, 0);
    runningX = 0;
    // The mark goes on the next piece to be closed, the first of the new line. The very first
    // piece carries 0, and the line count allows for that.
    newLine = 1;
  };
  auto closeLower = [&] {
    close(runningX, -0.5 * height, 1);
    // The references are taken only after close(), which appends to pieces and could leave earlier
    // ones dangling. Both parts get the wider width: with 3 above and 5 below, both record 5 and
    // the following text starts 5 further on.
    Piece& upper = pieces[upperIndex];
    Piece& lower = pieces.back();
    const float wider = std::max(upper.record.width, lower.record.width);
    upper.record.width = lower.record.width = wider;
    runningX += wider;
    ++fractions;
    part = kPlain;
  };

  // Every step consumes at least one unit; a wrap goes back to a space that
  // lies after the start of the piece it ends, so the walk is bounded.
  std::size_t i = 0;
  // A second bound on the walk besides the end of the text; 10 characters allow 216 steps.
  const std::size_t stepLimit = 2 * n * n + 16;
  for (std::size_t steps = 0; i < n && steps < stepLimit; ++steps) {
    const char16_t ch = text[i];
    if (ch == u'\\') {
      const char16_t next = i + 1 < n ? text[i + 1] : 0;
      if (next == u'P') {
        part = kPlain;
        endLine();
        i += 2;
        continue;
      }
      if (next == u'S') {
        // The text before the fraction becomes a piece of its own, possibly an empty one, so that
        // its measured width gives the x at which the fraction starts.
        close(runningX, 0, 0);
        runningX += pieces.back().record.width;
        part = kUpper;
        i += 2;
        continue;
      }
      // These codes take a value that ends with a semicolon; code and value are both skipped.
      // Without a semicolon the skip runs to the end of the text.
      if (next == u'A' || next == u'T' || next == u'W' || next == u'F' || next == u'f') {
        i += 2;
        while (i < n && text[i] != u';') ++i;
        if (i < n) ++i;
        continue;
      }
      if (next == u'L' || next == u'l') {
        i += 2;
        continue;
      }
      // Reads up to four hexadecimal digits and stops early at any other character: \U+00B0 gives
      // 11 * 16 + 0 = 176, the degree sign. With no digit at all, the backslash is kept as text
      // below.
      if (next == u'U' && i + 2 < n && text[i + 2] == u'+') {
        std::size_t k = i + 3;
        unsigned code = 0;
        int digits = 0;
        for (; k < n && digits < 4; ++k, ++digits) {
          const char16_t h = text[k];
          const int v = h >= u'0' && h <= u'9'   ? h - u'0'
                        : h >= u'a' && h <= u'f' ? h - u'a' + 10
                        : h >= u'A' && h <= u'F' ? h - u'A' + 10
                                                 : -1;
          if (v < 0) break;
          code = code * 16 + static_cast<unsigned>(v);
        }
        if (digits > 0) {
          if (code != 0) current.push_back(static_cast<char16_t>(code));  // a 0 would end the string
          i = k;
          continue;
        }
      }
      current.push_back(u'\\');
      ++i;
      continue;
    }
    if (ch == u'{' && i + 2 < n && text[i + 1] == u'\\' && text[i + 2] == u'H') {
      while (i < n && text[i] != u'}') ++i;
      if (i < n) ++i;
      continue;
    }
    // Two percent signs and a letter stand for one symbol: P for plus-minus, D for degree, C for
    // the diameter sign, and a third percent sign for itself. After any other letter the percent
    // signs remain ordinary text.
    if (ch == u'%' && i + 2 < n && text[i + 1] == u'%') {
      const char16_t code = text[i + 2];
      const char16_t sign = code == u'P' || code == u'p'   ? char16_t{177}
                            : code == u'D' || code == u'd' ? char16_t{176}
                            : code == u'C' || code == u'c' ? char16_t{248}
                            : code == u'%'                 ? u'%'
                                                           : char16_t{0};
      if (sign != 0) {
        current.push_back(sign);
        i += 3;
        continue;
      }
    }
    // The separators count only within the upper part of a fraction; anywhere else they are
    // ordinary characters.
    if (part == kUpper && (ch == u'#' || ch == u'/' || ch == u'^')) {
      close(runningX, 0.5 * height, 1);
      upperIndex = pieces.size() - 1;
      part = kLower;
      ++i;
      continue;
    }
    if (part == kLower && ch == u';') {
      closeLower();
      ++i;
      continue;
    }
    // Width is tested at spaces only. Take a limit of 20 pixels and 4 pixels per character in "aaa
    // bbb ccc": at the first space "aaa" has 12 and fits; at the second, "aaa bbb" has 28, so the
    // line is cut back to "aaa" and reading resumes at "bbb".
    if (ch == u' ' && part == kPlain && referenceWidth != 0 && measure(current) > referenceWidth * c) {
      if (fitLength == std::u16string::npos) {
        // No earlier space fitted, so the single overlong word keeps a line to itself and the
        // space after it is dropped.
        endLine();
        ++i;
      } else {
        const std::size_t resume = fitResume;
        current.resize(fitLength);
        endLine();
        i = resume;
      }
      continue;
    }
    if (ch == u' ' && part == kPlain) {
      // Where a width limit is set, the text before this space has just passed the test above, so
      // a later wrap can return here.
      fitLength = current.size();
      fitResume = i + 1;
    }
    current.push_back(ch);
    ++i;
  }
  // A fraction still open at the end of the text is closed as it stands. One of the three branches
  // runs in each case, so even an empty text yields one piece.
  if (part == kLower) {
    closeLower();
  } else if (part == kUpper) {
    close(runningX, 0.5 * height, 1);
  } else {
    close(runningX, 0, 0);
  }
  return pieces;
}

// x offsets of the mirrored copy, rebuilt from each line's end backwards.
std::vector<float> MirroredOffsets(const std::vector<Piece>& pieces) {
  // Works through one line at a time, with its last piece at 0 and each earlier piece to the left
  // by the width of the one after it. For "A", a fraction of width 5 and a tail of width 3, the
  // tail is at 0, both fraction parts at -3 and "A" at -8.
  std::vector<float> out(pieces.size(), 0.0f);
  std::size_t end = pieces.size();
  while (end > 0) {
    std::size_t start = end - 1;
    while (start > 0 && pieces[start].record.newLine == 0) --start;
    out[end - 1] = 0.0f;
    for (std::size_t k = end - 1; k > start; --k) {
      const Piece& before = pieces[k - 1];
      const Piece& after = pieces[k];
      const bool oneFraction = before.fraction >= 0 && before.fraction == after.fraction;
      out[k - 1] = oneFraction ? out[k] : out[k] - after.record.width;
    }
    end = start;
  }
  return out;
}

// The caller owns the returned array and frees it with delete[]; null means that memory ran out.
char16_t* CopyString(const std::u16string& s) {
  char16_t* out = new (std::nothrow) char16_t[s.size() + 1];
  if (out == nullptr) return nullptr;
  std::copy(s.begin(), s.end(), out);
  out[s.size()] = 0;
  return out;
}

// Stores the pieces into one copy; false (and nothing stored) when memory
// runs out.
bool StorePieces(CadMText& m, const std::vector<Piece>& pieces, const std::vector<float>* offsets, int lines) {
  const std::size_t n = pieces.size();
  // The trailing parentheses zero the array, so a null pointer follows the last string.
  auto* strings = new (std::nothrow) char16_t*[n + 1]();
  auto* records = new (std::nothrow) CadMTextPiece[n + 1]();
  if (strings == nullptr || records == nullptr) {
    delete[] strings;
    delete[] records;
    return false;
  }
  for (std::size_t k = 0; k < n; ++k) {
    strings[k] = CopyString(pieces[k].text);
    if (strings[k] == nullptr) {
      // Only the strings before k exist at this point, so only those are freed along with the two
      // arrays.
      for (std::size_t q = 0; q < k; ++q) delete[] strings[q];
      delete[] strings;
      delete[] records;
      return false;
    }
    records[k] = pieces[k].record;
    if (offsets) records[k].offsetX = (*offsets)[k];
  }
  // The fields are set only once every allocation has succeeded, and they overwrite the old
  // pointers, so earlier lines must have been released before the call.
  m.lineStrings = strings;
  m.pieces = records;
  m.pieceCount = static_cast<std::int32_t>(n);
  m.lineCount = lines;
  return true;
}

// Only ever enlarges the extents. The drawing's own value is the first argument of each
// comparison, so a NaN leaves it unchanged.
void Widen(CadDrawing* d, double minX, double maxX, double minY, double maxY) {
  d->maxX = static_cast<float>(std::max(static_cast<double>(d->maxX), maxX));
  d->maxY = static_cast<float>(std::max(static_cast<double>(d->maxY), maxY));
  d->minX = static_cast<float>(std::min(static_cast<double>(d->minX), minX));
  d->minY = static_cast<float>(std::min(static_cast<double>(d->minY), minY));
}

bool HasText(const CadDrawing* d) { return d->textCount > 0 || d->mtextCount > 0 || d->toleranceCount > 0; }

int Prepare() {
  const CadOverlayPlacement placement = DXFOverlay_GetPlacement();
  CadDrawing* drawing =
      placement.mirror == 1 ? DXFOverlay_GetMirroredDrawing(kSetNominal) : DXFOverlay_GetDrawing(kSetNominal);
  if (drawing == nullptr) return kCadNoDrawing;
  ImageBuffer* image = App_CurrentImage();
  if (image == nullptr) return 23;
  if (HasText(drawing)) {
    const CadExtents saved = DXFOverlay_GetSavedExtents();
    // Starts again from the saved extents, because fit mode widens them by the text boxes below;
    // without this each preparation would add to the result of the last.
    drawing->maxX = saved.maxX, drawing->maxY = saved.maxY, drawing->minX = saved.minX, drawing->minY = saved.minY;
    if (int status = DXFOverlay_SetupImageMapping(image, drawing)) return status;
    const int mode = DXFOverlay_GetImageMapping().settings.scaleMode;
    if (mode == kScaleCalibrated || mode == kScaleFactor || mode == kScaleFit) {
      if (int status = DXFOverlay_LayoutTextEntities(image, drawing)) return status;
      if (int status = DXFOverlay_LayoutMTextEntities(image)) return status;
      // Must follow both layouts: the boxes use the TEXT positions set by the first and the MTEXT
      // line counts set by the second.
      if (mode == kScaleFit) DXFOverlay_AddTextToExtents(drawing);
      if (int status = DXFOverlay_LayoutToleranceEntities(image, drawing)) return status;
    }
  }
  APF_ComputeControlSectionGeometry();
  DXFOverlay_PassFailEntities().computeEntityMarkerGeometry();
  return 0;
}

}  // namespace

DXFOverlay_DrawingLock::DXFOverlay_DrawingLock() : held_(true) { DrawingMutex().lock(); }

// May return without the lock; the caller has to ask Held() before touching the drawing.
DXFOverlay_DrawingLock::DXFOverlay_DrawingLock(std::chrono::milliseconds deadline)
    : held_(DrawingMutex().try_lock_for(deadline)) {}

DXFOverlay_DrawingLock::~DXFOverlay_DrawingLock() {
  // Unlocking a mutex that this thread does not hold is undefined, so a lock that timed out leaves
  // it alone.
  if (held_) DrawingMutex().unlock();
}

int DXFOverlay_IsPreparing() { return gPreparing.load(); }

// Turns a double into a font unit by cutting off the fraction, 2.9 to 2 and -2.9 to -2. NaN gives
// 0, and values out of range, infinities included, stop at the limits, since converting them
// directly would be undefined.
std::int32_t DXFOverlay_FontUnits(double value) {
  if (std::isnan(value)) return 0;
  // Symmetric, so that a height can be negated without overflow.
  constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::clamp(value, -kHigh, kHigh));
}

// Mean of the two axis scales, in pixels per drawing unit: 4 and 6 give 5. An unusable scale gives
// 1.0, as do 3 and -3, whose mean is 0, so callers can divide by the result without a test.
double DXFOverlay_MeanDrawingScale() {
  double g[2];
  DXFOverlay_GetDrawingScale(g);
  if (!(std::fabs(g[0]) >= kTiny) || !(std::fabs(g[1]) >= kTiny)) return 1.0;
  const double c = (g[0] + g[1]) / 2;
  // Scales of opposite signs, or infinities, leave nothing to divide by.
  if (!(std::fabs(c) >= kTiny) || !std::isfinite(c)) return 1.0;
  return c;
}

int DXFOverlay_PrepareDrawing() {
  // exchange tests and sets the flag in one step, so of two threads arriving together only one
  // goes on. The other returns 0 at once, the same value as for success.
  if (gPreparing.exchange(1) == 1) return 0;
  int result = 0;
  {
    DXFOverlay_DrawingLock lock(kPrepareLockDeadline);
    if (lock.Held()) result = Prepare();
  }
  // The braces above have already released the lock, so the next preparation let in by the flag
  // does not have to wait for this one.
  gPreparing.store(0);
  return result;
}

int DXFOverlay_LayoutTextEntities(ImageBuffer* image, CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return kCadInvalidArgument;
  plat::LogFont lf;
  if (!MeasuringLogFont(image, &lf)) return 89;
  if (drawing->textCount <= 0 || drawing->texts == nullptr) return 0;
  ScreenDc dc;
  if (dc.get() == nullptr) return kCadInvalidArgument;
  const double c = DXFOverlay_MeanDrawingScale();
  // The capacity limits the count here and in the other loops, so a count larger than the array
  // does not lead past its end.
  const int count = std::min(drawing->textCount, drawing->textCapacity);
  for (int i = 0; i < count; ++i) LayOutText(dc.get(), lf, drawing->texts[i], c);
  return 0;
}

// Splits one MTEXT and stores the pieces in both the drawing and its mirrored copy. The caller
// must have selected the measuring font on dc, because widths are taken with whatever font is
// selected there. result is written only on failure, so the caller sets it to 0 first.
void DXFOverlay_BuildMTextLines(plat::Dc* dc, int index, CadDrawing* drawing, CadDrawing* mirrored, double scale,
                                int* result) {
  if (Acquisition_IsLiveVideoOn()) return;
  if (dc == nullptr || drawing == nullptr || mirrored == nullptr || index < 0 ||
      index >= std::min(drawing->mtextCount, drawing->mtextCapacity) ||
      index >= std::min(mirrored->mtextCount, mirrored->mtextCapacity) || !(std::fabs(scale) >= kTiny) ||
      !std::isfinite(scale)) {
    if (result) *result = kCadInvalidArgument;
    return;
  }
  CadMText& a = drawing->mtexts[index];
  CadMText& b = mirrored->mtexts[index];
  DXFOverlay_ReleaseMTextLines(&a);
  DXFOverlay_ReleaseMTextLines(&b);
  const char16_t* text = a.text ? a.text : u"";
  const std::size_t n = Length(text, kMTextWalkLimit);
  std::vector<Piece> pieces;
  std::vector<float> mirroredX;
  try {
    // Only the drawing's own text is split. The mirrored copy receives the same strings and line
    // breaks and differs in its x offsets alone, which keeps the two in step.
    pieces = SplitMText(text, n, a.height, a.referenceWidth, scale,
                        [dc](const std::u16string& run) { return double(Extent(dc, run.data(), run.size()).cx); });
    mirroredX = MirroredOffsets(pieces);
  } catch (const std::bad_alloc&) {
    if (result) *result = 5;
    return;
  }
  int lines = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k)
    if (k == 0 || pieces[k].record.newLine) ++lines;
  // The second copy is attempted only after the first succeeded. If it fails, the first is
  // released again, so that the pair never has lines on one side only.
  if (!StorePieces(a, pieces, nullptr, lines) || !StorePieces(b, pieces, &mirroredX, lines)) {
    DXFOverlay_ReleaseMTextLines(&a);
    if (result) *result = 5;
  }
}

int DXFOverlay_LayoutMTextEntities(ImageBuffer* image) {
  CadDrawing* drawing = DXFOverlay_GetDrawing(kSetNominal);
  CadDrawing* mirrored = DXFOverlay_GetMirroredDrawing(kSetNominal);
  if (image == nullptr || drawing == nullptr || mirrored == nullptr) return kCadInvalidArgument;
  plat::LogFont base;
  if (!MeasuringLogFont(image, &base)) return 89;
  const int count = std::min(drawing->mtextCount, drawing->mtextCapacity);
  if (count <= 0 || drawing->mtexts == nullptr) return 0;
  ScreenDc dc;
  if (dc.get() == nullptr) return kCadInvalidArgument;
  const double c = DXFOverlay_MeanDrawingScale();
  const int pairCount = std::min(count, std::min(mirrored->mtextCount, mirrored->mtextCapacity));
  for (int i = 0; i < pairCount; ++i) {
    CadMText& a = drawing->mtexts[i];
    CadMText& b = mirrored->mtexts[i];
    plat::LogFont lf = base;
    lf.height = -DXFOverlay_FontUnits(static_cast<double>(a.height) * c);
    // Old lines go before the height test, so a text that has become too tall does not keep those
    // of an earlier scale.
    DXFOverlay_ReleaseMTextLines(&a);
    DXFOverlay_ReleaseMTextLines(&b);
    if (TooTall(lf.height)) continue;  // never drawn, so no lines
    MeasuringFont font(dc.get(), lf);
    if (!font.ok()) return 89;
    int built = 0;
    DXFOverlay_BuildMTextLines(dc.get(), i, drawing, mirrored, c, &built);
    if (built != 0) return kCadInvalidArgument;
    // Height of a line in drawing units. With 20 pixels, c = 4 and 3 lines, attachments 4 to 6
    // move the anchor by 3 * 2.5 = 7.5 from y and 7 to 9 by 15; the others leave the loop body
    // here without an anchor.
    double lineHeight = Metrics(dc.get()).height / c;
    if (a.attachment >= 4 && a.attachment <= 6)
      lineHeight *= 0.5;
    else if (a.attachment < 7 || a.attachment > 9)
      continue;
    a.anchorX = a.x;
    a.anchorY = static_cast<float>(static_cast<double>(a.y) + a.lineCount * lineHeight);
    a.anchorSet = 1;
    const double centre = drawing->centreX;
    // Reflects the anchor about the vertical line through the drawing's centre: with the centre at
    // 50, an anchor at 20 goes to 80.
    b.anchorX = static_cast<float>(2.0 * centre - static_cast<double>(a.anchorX));
    b.anchorY = a.anchorY;
    b.anchorSet = 1;
  }
  return 0;
}

int DXFOverlay_LayoutToleranceEntities(ImageBuffer* image, CadDrawing* drawing) {
  if (image == nullptr || drawing == nullptr) return kCadInvalidArgument;
  plat::LogFont base;
  if (!MeasuringLogFont(image, &base)) return 89;
  // The nominal pair is laid out together; any other drawing alone, as read.
  CadDrawing* asRead = drawing;
  CadDrawing* mirrored = nullptr;
  // Either drawing of the nominal pair leads to both being laid out, so it does not matter which
  // one the caller passes.
  if (drawing == DXFOverlay_GetDrawing(kSetNominal) || drawing == DXFOverlay_GetMirroredDrawing(kSetNominal)) {
    asRead = DXFOverlay_GetDrawing(kSetNominal);
    mirrored = DXFOverlay_GetMirroredDrawing(kSetNominal);
  }
  ScreenDc dc;
  if (dc.get() == nullptr) return kCadInvalidArgument;
  const double c = DXFOverlay_MeanDrawingScale();
  // side is 1 for a frame that extends towards larger x and -1 for the mirrored copy. A missing
  // drawing counts as done; false means only that a font could not be made.
  auto layOut = [&](CadDrawing* d, double side) {
    if (d == nullptr || d->tolerances == nullptr) return true;
    const int count = std::min(d->toleranceCount, d->toleranceCapacity);
    for (int i = 0; i < count; ++i) {
      CadTolerance& t = d->tolerances[i];
      plat::LogFont lf = base;
      lf.height = -DXFOverlay_FontUnits(c * t.height);
      if (TooTall(lf.height)) continue;
      MeasuringFont font(dc.get(), lf);
      if (!font.ok()) return false;
      const double cx = Extent(dc.get(), t.text, Length(t.text, kCadTextUnits)).cx;
      const double w = Metrics(dc.get()).aveCharWidth;
      const double h = t.height;
      // The frame is one average character wider than the text, half of it on each side. With x =
      // 10, w = 8, cx = 40 and c = 4, far is 10 + 2 + 10 = 22 and the text starts at 11; mirrored,
      // they are -2 and 9.
      const double far = t.x + side * (w / c + cx / c);
      t.frame[0] = {t.x, t.y + h * 0.5};
      t.frame[1] = {t.x, t.y - h * 0.5};
      t.frame[2] = {far, t.y - h * 0.5};
      t.frame[3] = {far, t.y + h * 0.5};
      t.textX = t.x + side * (w * 0.5 / c);
    }
    return true;
  };
  if (!layOut(asRead, 1.0) || !layOut(mirrored, -1.0)) return 89;
  return 0;
}

// Widens the extents by a box for each MTEXT, as wide as its reference width and as high as its
// lines. lineCount comes from the MTEXT layout, which therefore has to run first.
void DXFOverlay_AddMTextBoxesToExtents(plat::Dc* dc, CadDrawing* d, plat::LogFont lf) {
  if (dc == nullptr || d == nullptr || d->mtexts == nullptr) return;
  const double c = DXFOverlay_MeanDrawingScale();
  const int count = std::min(d->mtextCount, d->mtextCapacity);
  for (int i = 0; i < count; ++i) {
    const CadMText& m = d->mtexts[i];
    lf.height = -DXFOverlay_FontUnits(static_cast<double>(m.height) * c);
    if (TooTall(lf.height)) continue;
    double cell = 0;
    {
      MeasuringFont font(dc, lf);
      if (!font.ok()) continue;
      cell = Metrics(dc).height;
    }
    const double lines = cell / c * m.lineCount;
    const double w = m.referenceWidth, x = m.x, y = m.y;
    double x0 = x, x1 = x + w, y0 = y, y1 = y + lines;
    switch (m.attachment) {
      case 2: case 5: case 8: x0 = x - w / 2, x1 = x + w / 2; break;
      case 3: case 6: case 9: x0 = x - w, x1 = x; break;
      default: break;
    }
    switch (m.attachment) {
      case 4: case 5: case 6: y0 = y - lines / 2, y1 = y + lines / 2; break;
      case 7: case 8: case 9: y0 = y - lines, y1 = y; break;
      default: break;
    }
    Widen(d, x0, x1, y0, y1);
  }
}

void DXFOverlay_AddTextBoxesToExtents(plat::Dc* dc, CadDrawing* d, plat::LogFont lf) {
  if (dc == nullptr || d == nullptr || d->texts == nullptr) return;
  const double c = DXFOverlay_MeanDrawingScale();
  const int count = std::min(d->textCount, d->textCapacity);
  for (int i = 0; i < count; ++i) {
    const CadText& t = d->texts[i];
    lf.height = -DXFOverlay_FontUnits(c * static_cast<double>(t.height));
    if (TooTall(lf.height)) continue;
    plat::Size size{};
    {
      MeasuringFont font(dc, lf);
      if (!font.ok()) continue;
      size = Extent(dc, t.text, Length(t.text, kCadTextUnits));
    }
    // Measured width and height in drawing units. With m = 30, r = 8, vertical code 0, horizontal
    // code 2 and the alignment point at 100, 50, the box covers x 70 to 100 and y 42 to 50.
    const double m = size.cx / c, r = size.cy / c;
    const double x1 = t.x, y1 = t.y, x2 = t.alignX, y2 = t.alignY;
    const int v = t.verticalJustification, j = t.horizontalJustification;
    double bx0, bx1, by0, by1;
    if (v == 0) {
      switch (j) {
        case 1: bx0 = x2 - m / 2, bx1 = x2 + m / 2, by0 = y2 - r, by1 = y2; break;
        case 2: bx0 = x2 - m, bx1 = x2, by0 = y2 - r, by1 = y2; break;
        case 4: bx0 = x2 - m / 2, bx1 = x2 + m / 2, by0 = y2 - r / 2, by1 = y2 + r / 2; break;
        // Fitted text fills the distance between its two points, so the measured width is not
        // used.
        case 5: bx0 = x1, bx1 = x2, by0 = y2, by1 = y2 + r; break;
        // The remaining codes are placed by the insertion point; the other boxes take their y, and
        // most their x, from the alignment point.
        default: bx0 = x1, bx1 = x1 + m, by0 = y1 - r, by1 = y1; break;
      }
    } else {
      if (v == 1)
        by0 = y2 - r, by1 = y2;
      else if (v == 2)
        by0 = y2 - r / 2, by1 = y2 + r / 2;
      else
        by0 = y2, by1 = y2 + r;
      if (j == 1)
        bx0 = x2 - m / 2, bx1 = x2 + m / 2;
      else if (j == 2)
        bx0 = x2 - m, bx1 = x2;
      else
        bx0 = x2, bx1 = x2 + m;
    }
    Widen(d, bx0, bx1, by0, by1);
  }
}

void DXFOverlay_AddTextToExtents(CadDrawing* drawing) {
  if (drawing == nullptr) return;
  ScreenDc dc;
  // Without a screen context nothing can be measured, and the extents stay as they are.
  if (dc.get() == nullptr) return;
  plat::LogFont lf;
  lf.weight = 400;
  lf.charSet = 1;
  DXFOverlay_AddMTextBoxesToExtents(dc.get(), drawing, lf);
  DXFOverlay_AddTextBoxesToExtents(dc.get(), drawing, lf);
}

}  // namespace app
