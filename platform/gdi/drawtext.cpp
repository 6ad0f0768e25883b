// Formatted text in a rectangle: prefix characters, line and word breaks,
// tabs, ellipsis, alignment and the calc-rect measurement.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "objects.h"
#include "platform/uidraw.h"
#include "text.h"

namespace plat {
namespace {

// Text with its prefix characters resolved: the characters to show and the
// indices of those to underline.
struct Shown {
  QString text;
  std::vector<int> underlined;
};

Shown ResolvePrefixes(const QString& in, unsigned format) {
  Shown out;
  if (format & kDtNoPrefix) {
    out.text = in;
    return out;
  }
  const bool hide = (format & kDtHidePrefix) != 0;
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] != QLatin1Char('&')) {
      out.text += in[i];
      continue;
    }
    if (i + 1 >= in.size()) break;  // a trailing '&' prefixes nothing
    if (in[i + 1] == QLatin1Char('&')) {
      out.text += QLatin1Char('&');
      ++i;
      continue;
    }
    if (!hide) out.underlined.push_back(static_cast<int>(out.text.size()));
  }
  return out;
}

struct Line {
  QString text;
  std::vector<int> underlined;  // indices into text
};

class Layout {
 public:
  Layout(Dc* dc, unsigned format, int tabChars, int aveCharWidth)
      : dc_(dc), format_(format), tabWidth_(std::max(1, tabChars * std::max(1, aveCharWidth))) {}

  // Width of a line as drawn: tab stops count from the line's start.
  int Width(const QString& s) const {
    int x = 0;
    ForEachSegment(s, [&](int at, const QString& seg) { x = at + Measure(seg); });
    return x;
  }

  // Calls f(x, segment) for the pieces between tabs (the whole line when
  // tabs are not expanded).
  template <class F>
  void ForEachSegment(const QString& s, F f) const {
    if (!(format_ & kDtExpandTabs)) {
      f(0, s);
      return;
    }
    int x = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= s.size(); ++i) {
      if (i < s.size() && s[i] != QLatin1Char('\t')) continue;
      const QString seg = s.mid(start, i - start);
      f(x, seg);
      x += Measure(seg);
      if (i < s.size()) x = (x / tabWidth_ + 1) * tabWidth_;
      start = i + 1;
    }
  }

  int Measure(const QString& s) const {
    if (s.isEmpty()) return 0;
    Size size;
    return gdi::MeasureText(dc_, s, &size) ? size.cx : 0;
  }

  // Breaks one paragraph [begin, end) of the shown text into lines no wider
  // than maxWidth where spaces allow.
  void Break(const Shown& shown, qsizetype begin, qsizetype end, int maxWidth, std::vector<Line>* lines) const {
    const QString& t = shown.text;
    auto space = [&](qsizetype i) { return t[i] == QLatin1Char(' ') || t[i] == QLatin1Char('\t'); };
    qsizetype pos = begin;
    do {
      const qsizetype lineBegin = pos;
      qsizetype cut = pos;  // end of the words that fit
      while (cut < end) {
        qsizetype j = cut;
        while (j < end && space(j)) ++j;
        while (j < end && !space(j)) ++j;
        if (cut > lineBegin && Width(t.mid(lineBegin, j - lineBegin)) > maxWidth) break;
        cut = j;
      }
      qsizetype lineEnd = cut;
      while (lineEnd > lineBegin && space(lineEnd - 1)) --lineEnd;
      lines->push_back(Slice(shown, lineBegin, lineEnd));
      pos = cut;
      while (pos < end && space(pos)) ++pos;
    } while (pos < end);
  }

  static Line Slice(const Shown& shown, qsizetype begin, qsizetype end) {
    Line line{shown.text.mid(begin, end - begin), {}};
    for (int u : shown.underlined)
      if (u >= begin && u < end) line.underlined.push_back(static_cast<int>(u - begin));
    return line;
  }

  // Cuts the line so that it and "..." fit maxWidth.
  void Ellipsize(Line* line, int maxWidth) const {
    if (Width(line->text) <= maxWidth) return;
    const QString dots = QStringLiteral("...");
    qsizetype keep = line->text.size();
    while (keep > 0 && Width(line->text.left(keep) + dots) > maxWidth) --keep;
    line->text = line->text.left(keep) + dots;
    line->underlined.erase(std::remove_if(line->underlined.begin(), line->underlined.end(),
                                          [&](int u) { return u >= keep; }),
                           line->underlined.end());
  }

 private:
  Dc* dc_;
  unsigned format_;
  int tabWidth_;
};

int DrawFormatted(Dc* dc, const QString& text, Rect* rect, unsigned format) {
  if (!gdi::IsLiveDc(dc) || !rect) return 0;
  // With a tab-stop count, bits 8-15 hold that count rather than flags.
  int tabChars = 8;
  if (format & kDtTabStop) {
    if ((format >> 8) & 0xFFu) tabChars = static_cast<int>((format >> 8) & 0xFFu);
    format &= ~0xFF00u;
  }
  TextMetrics tm;
  if (!GetTextMetrics(dc, &tm)) return 0;
  const Shown shown = ResolvePrefixes(text, format);
  const Layout layout(dc, format, tabChars, tm.aveCharWidth);
  const int boxWidth = rect->right - rect->left;

  std::vector<Line> lines;
  const bool single = (format & kDtSingleLine) != 0;
  if (!shown.text.isEmpty()) {
    qsizetype begin = 0;
    const qsizetype n = shown.text.size();
    while (begin <= n) {
      qsizetype end = begin;
      if (!single)
        while (end < n && shown.text[end] != QLatin1Char('\r') && shown.text[end] != QLatin1Char('\n')) ++end;
      else
        end = n;
      if (!single && (format & kDtWordBreak))
        layout.Break(shown, begin, end, boxWidth, &lines);
      else
        lines.push_back(Layout::Slice(shown, begin, end));
      if (end >= n) break;
      // CR LF ends one line, as do a lone CR and a lone LF; a break at the
      // very end starts no further line.
      begin = end + ((shown.text[end] == QLatin1Char('\r') && end + 1 < n && shown.text[end + 1] == QLatin1Char('\n')) ? 2 : 1);
      if (begin >= n) break;
    }
  }
  if (format & kDtEndEllipsis)
    for (Line& line : lines) layout.Ellipsize(&line, boxWidth);

  const int lineHeight = tm.height + ((format & kDtExternalLeading) ? tm.externalLeading : 0);
  const int total = static_cast<int>(lines.size()) * lineHeight;
  if (format & kDtCalcRect) {
    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, layout.Width(line.text));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  if (lines.empty()) return 0;

  int y = rect->top;
  if (single && (format & kDtVCenter)) y = rect->top + (rect->bottom - rect->top - total) / 2;
  else if (single && (format & kDtBottom)) y = rect->bottom - total;

  const Rect* clip = (format & kDtNoClip) ? nullptr : rect;
  // Lines are laid out from their top-left corner whatever the context's
  // own alignment says.
  const unsigned savedAlign = dc->textAlign;
  dc->textAlign = kTaLeft | kTaTop;
  bool ok = true;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const int lineY = y + static_cast<int>(i) * lineHeight;
    const int width = layout.Width(line.text);
    int x = rect->left;
    if (format & kDtCenter) x = rect->left + (boxWidth - width) / 2;
    else if (format & kDtRight) x = rect->right - width;
    layout.ForEachSegment(line.text, [&](int at, const QString& seg) {
      if (!seg.isEmpty()) ok = gdi::DrawTextClipped(dc, x + at, lineY, seg, clip) && ok;
    });
    if (line.underlined.empty()) continue;
    gdi::SurfaceLock lock(dc);
    if (!lock.ok()) continue;
    const gdi::Surface& s = lock.surface();
    // The underline takes the row below the baseline, under the prefixed
    // character's advance.
    const int row = lineY + tm.ascent;
    for (int u : line.underlined) {
      const int x0 = x + layout.Width(line.text.left(u));
      const int x1 = x + layout.Width(line.text.left(u + 1));
      if (clip && (row < clip->top || row >= clip->bottom)) continue;
      s.Span(row, clip ? std::max(x0, clip->left) : x0, clip ? std::min(x1, clip->right) : x1, dc->textColor);
    }
    lock.MarkChanged();
  }
  dc->textAlign = savedAlign;
  if (!ok) return 0;
  return single && (format & (kDtVCenter | kDtBottom)) ? y + total - rect->top : total;
}

}  // namespace

int DrawText(Dc* dc, const char* text, int length, Rect* rect, unsigned format) {
  if (!text) return 0;
  const qsizetype n = length < 0 ? static_cast<qsizetype>(std::strlen(text)) : length;
  return DrawFormatted(dc, QString::fromUtf8(text, n), rect, format);
}

int DrawTextW(Dc* dc, const char16_t* text, int length, Rect* rect, unsigned format) {
  if (!text) return 0;
  const qsizetype n = length < 0 ? static_cast<qsizetype>(std::char_traits<char16_t>::length(text)) : length;
  return DrawFormatted(dc, QString::fromUtf16(text, n), rect, format);
}

bool GetTextExtentPoint32W(Dc* dc, const char16_t* text, int length, Size* size) {
  if (!gdi::IsLiveDc(dc) || !size || length < 0 || (!text && length > 0)) return false;
  return gdi::MeasureText(dc, QString::fromUtf16(text, length), size);
}

}  // namespace plat
