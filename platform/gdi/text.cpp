// Fonts and text: glyphs come from Qt's font engine, drawn into a coverage
// mask on the calling thread and blended into our own surface.
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "objects.h"
#include "text.h"

namespace plat {
namespace gdi {

namespace {

QGuiApplication* g_ownApplication = nullptr;  // kept for the process's life

}  // namespace

bool EnsureFontSystem() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  if (QCoreApplication* app = QCoreApplication::instance())
    return qobject_cast<QGuiApplication*>(app) != nullptr;
  // A process without an application object (the image library's tests, a
  // worker process) gets a hidden one; without a configured platform it
  // uses the offscreen one so that no display is needed.
  static int argc = 1;
  static char name[] = "qnplatform";
  static char platformOption[] = "-platform";
  static char offscreen[] = "offscreen";
  static char* argv[] = {name, nullptr, nullptr, nullptr};
  const char* configured = std::getenv("QT_QPA_PLATFORM");
  if (!configured || !*configured) {
    argv[1] = platformOption;
    argv[2] = offscreen;
    argc = 3;
  }
  g_ownApplication = new QGuiApplication(argc, argv);
  return true;
}

void QueryScreenSize(int* width, int* height) {
  *width = 1920;
  *height = 1080;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QSize size = screen->geometry().size();
    if (size.width() > 0 && size.height() > 0) {
      *width = size.width();
      *height = size.height();
    }
  }
}

namespace {

// A logical font resolved once: plain values, so that every thread builds
// its own QFont from them (QFont objects are not shared across threads).
struct FontSpec {
  QString family;
  int pixelSize = 16;
  int weight = 400;
  bool italic = false, underline = false, strikeOut = false;
  int stretch = 0;  // 0: natural width
  bool antialias = false;
  double escapement = 0;  // degrees, counter-clockwise
  int ascent = 0, descent = 0, leading = 0, aveCharWidth = 0, maxCharWidth = 0;
};

bool SameFace(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b)
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

QString FamilyFor(const LogFont& lf) {
  static const char* const kSans[] = {"Arial", "Helvetica", "System", "MS Sans Serif",
                                      "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2",
                                      "Tahoma", "Segoe UI", "Verdana"};
  static const char* const kSerif[] = {"Times New Roman", "Times", "MS Serif"};
  static const char* const kMono[] = {"Courier New", "Courier", "Fixedsys", "Terminal",
                                      "Consolas", "Lucida Console"};
  char face[sizeof lf.faceName + 1] = {};
  std::memcpy(face, lf.faceName, sizeof lf.faceName);
  for (const char* f : kSans)
    if (SameFace(face, f)) return QStringLiteral("Liberation Sans");
  for (const char* f : kSerif)
    if (SameFace(face, f)) return QStringLiteral("Liberation Serif");
  for (const char* f : kMono)
    if (SameFace(face, f)) return QStringLiteral("Liberation Mono");
  if (SameFace(face, "Arial Narrow")) return QStringLiteral("Liberation Sans Narrow");
  if (face[0] != '\0') return QString::fromUtf8(face);
  // No face: the family bits choose.
  const int family = lf.pitchAndFamily & 0xF0, pitch = lf.pitchAndFamily & 0x03;
  if (pitch == 1 || family == 0x30) return QStringLiteral("Liberation Mono");
  if (family == 0x10) return QStringLiteral("Liberation Serif");
  return QStringLiteral("Liberation Sans");
}

QFont MakeQFont(const FontSpec& s) {
  QFont f(s.family);
  f.setPixelSize(std::max(1, s.pixelSize));
  f.setWeight(static_cast<QFont::Weight>(std::clamp(s.weight, 1, 1000)));
  f.setItalic(s.italic);
  f.setUnderline(s.underline);
  f.setStrikeOut(s.strikeOut);
  f.setKerning(false);
  if (s.stretch > 0) f.setStretch(s.stretch);
  f.setStyleStrategy(s.antialias ? QFont::PreferAntialias : QFont::NoAntialias);
  return f;
}

constexpr int kDefaultCellHeight = 16;
constexpr int kMaxPixelSize = 4096;

std::shared_ptr<FontSpec> Resolve(const LogFont& lf) {
  auto s = std::make_shared<FontSpec>();
  s->family = FamilyFor(lf);
  s->weight = lf.weight == 0 ? 400 : lf.weight;
  s->italic = lf.italic != 0;
  s->underline = lf.underline != 0;
  s->strikeOut = lf.strikeOut != 0;
  // 4 antialiased, 5 and 6 cleartype kinds; every other quality draws the
  // glyphs in the plain text colour.
  s->antialias = lf.quality >= 4 && lf.quality <= 6;
  s->escapement = lf.escapement / 10.0;
  auto cellOf = [&](int px) {
    FontSpec t = *s;
    t.pixelSize = px;
    const QFontMetrics m(MakeQFont(t));
    return m.ascent() + m.descent();
  };
  if (lf.height < 0) {
    s->pixelSize = static_cast<int>(std::min<std::int64_t>(-std::int64_t{lf.height}, kMaxPixelSize));
  } else {
    // Cell height: the largest size whose ascent + descent fits.
    const int cell = std::min(lf.height == 0 ? kDefaultCellHeight : lf.height, kMaxPixelSize);
    const int atCell = std::max(1, cellOf(cell));
    int px = std::max(1, static_cast<int>(std::lround(double(cell) * cell / atCell)));
    for (int i = 0; i < 8 && px > 1 && cellOf(px) > cell; ++i) --px;
    for (int i = 0; i < 8 && cellOf(px + 1) <= cell; ++i) ++px;
    s->pixelSize = px;
  }
  if (lf.width != 0) {
    // A negative width asks for its magnitude, as a negative height asks
    // for a character height.
    const double width = std::fabs(static_cast<double>(lf.width));
    const QFontMetrics natural(MakeQFont(*s));
    const int avg = std::max(1, natural.averageCharWidth());
    s->stretch = static_cast<int>(std::clamp(std::round(100.0 * width / avg), 1.0, 4000.0));
  }
  const QFontMetrics m(MakeQFont(*s));
  s->ascent = m.ascent();
  s->descent = m.descent();
  s->leading = m.leading();
  s->aveCharWidth = m.averageCharWidth();
  s->maxCharWidth = m.maxWidth();
  return s;
}

const FontSpec* SpecOf(Dc* dc) {
  GdiObject* font = dc->font;
  if (!font || !EnsureFontSystem()) return nullptr;
  std::call_once(font->fontOnce, [font] { font->fontCache = Resolve(font->logFont); });
  return static_cast<const FontSpec*>(font->fontCache.get());
}

bool DrawText(Dc* dc, int x, int y, const QString& text, const Rect* clip = nullptr) {
  const FontSpec* spec = SpecOf(dc);
  if (!spec) return false;
  const QFont font = MakeQFont(*spec);
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(text);
  const unsigned align = dc->textAlign;
  const bool updateCp = (align & kTaUpdateCp) != 0;
  if (updateCp) {
    x = dc->position.x;
    y = dc->position.y;
  }
  // The reference point (x, y) is the top-left corner of its pixel. The
  // text's own frame has its origin on the baseline at the text's start.
  int dx = 0;  // from the reference point back to the text's start
  switch (align & 6u) {
    case kTaRight: dx = width; break;
    case kTaCenter: dx = width / 2; break;
    default: break;
  }
  int baseline = 0;  // from the reference point down to the baseline's edge
  switch (align & 24u) {
    case kTaBaseline: baseline = 1; break;  // row y is the last row above the baseline
    case kTaBottom: baseline = 1 - spec->descent; break;
    default: baseline = spec->ascent; break;
  }
  QTransform toDevice;
  toDevice.translate(x, y);
  toDevice.rotate(-spec->escapement);
  toDevice.translate(-dx, baseline);

  const double theta = spec->escapement * 3.14159265358979323846 / 180.0;
  if (updateCp) {
    const double advance = (align & 6u) == kTaCenter ? 0 : (align & 6u) == kTaRight ? -width : width;
    dc->position = {gdi::ClampCoord(std::llround(x + advance * std::cos(theta))),
                    gdi::ClampCoord(std::llround(y - advance * std::sin(theta)))};
  }
  SurfaceLock lock(dc);
  if (!lock.ok()) return false;
  const Surface& s = lock.surface();
  const QRectF cell(0, -spec->ascent, width, spec->ascent + spec->descent);
  // A clip rectangle bounds upright text only; turned text ignores it.
  const bool clipped = clip && spec->escapement == 0;
  if (dc->bkMode == kOpaque && width > 0) {
    // Polygon corners in pixel-centre coordinates.
    QPolygonF box = toDevice.map(QPolygonF(cell));
    if (clipped)
      box = QPolygonF(box.boundingRect().intersected(
          QRectF(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top)));
    std::vector<PointF> corners;
    for (int i = 0; i < 4 && i < box.size(); ++i) corners.push_back({box[i].x() - 0.5, box[i].y() - 0.5});
    if (corners.size() == 4) FillPolygon(s, corners, dc->bkColor);
  }
  if (text.isEmpty()) {
    lock.MarkChanged();
    return true;
  }
  // Glyphs may reach beyond the cell (italics, overhangs).
  const QRectF ink = QRectF(metrics.boundingRect(text)).united(cell).adjusted(-2, -2, 2, 2);
  QRect area = toDevice.mapRect(ink).toAlignedRect().intersected(QRect(0, 0, s.width, s.height));
  if (clipped) area = area.intersected(QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top));
  if (area.isEmpty()) {
    lock.MarkChanged();
    return true;
  }
  QImage mask(area.size(), QImage::Format_Alpha8);
  if (mask.isNull()) return false;
  mask.fill(0);
  {
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::TextAntialiasing, spec->antialias);
    painter.setRenderHint(QPainter::Antialiasing, spec->antialias);
    painter.setFont(font);
    painter.setPen(QColor(0, 0, 0, 255));
    painter.setTransform(toDevice * QTransform::fromTranslate(-area.left(), -area.top()));
    painter.drawText(QPointF(0, 0), text);
  }
  const Color color = dc->textColor;
  for (int j = 0; j < area.height(); ++j) {
    const uchar* row = mask.constScanLine(j);
    for (int i = 0; i < area.width(); ++i)
      if (row[i]) s.Blend(area.left() + i, area.top() + j, color, row[i]);
  }
  lock.MarkChanged();
  if (dc->textRecorder) {
    TextRun run{text, font, toDevice, std::nullopt};
    if (clipped) run.clip = QRectF(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
    dc->textRecorder->Record(std::move(run));
  }
  return true;
}

bool Extent(Dc* dc, const QString& text, Size* size) {
  const FontSpec* spec = SpecOf(dc);
  if (!spec) return false;
  const QFontMetrics metrics(MakeQFont(*spec));
  size->cx = metrics.horizontalAdvance(text);
  size->cy = spec->ascent + spec->descent;
  return true;
}

}  // namespace

bool DrawTextClipped(Dc* dc, int x, int y, const QString& text, const Rect* clip) {
  return DrawText(dc, x, y, text, clip);
}
bool MeasureText(Dc* dc, const QString& text, Size* size) { return Extent(dc, text, size); }

}  // namespace gdi

bool TextOut(Dc* dc, int x, int y, const char* text, int length) {
  if (!gdi::IsLiveDc(dc) || length < 0 || (!text && length > 0)) return false;
  return gdi::DrawText(dc, x, y, QString::fromUtf8(text, length));
}

bool TextOutW(Dc* dc, int x, int y, const char16_t* text, int length) {
  if (!gdi::IsLiveDc(dc) || length < 0 || (!text && length > 0)) return false;
  return gdi::DrawText(dc, x, y, QString::fromUtf16(text, length));
}

bool GetTextExtentPoint32(Dc* dc, const char* text, int length, Size* size) {
  if (!gdi::IsLiveDc(dc) || !size || length < 0 || (!text && length > 0)) return false;
  return gdi::Extent(dc, QString::fromUtf8(text, length), size);
}

bool GetTextMetrics(Dc* dc, TextMetrics* metrics) {
  if (!gdi::IsLiveDc(dc) || !metrics) return false;
  const gdi::FontSpec* spec = gdi::SpecOf(dc);
  if (!spec) return false;
  metrics->ascent = spec->ascent;
  metrics->descent = spec->descent;
  metrics->height = spec->ascent + spec->descent;
  metrics->internalLeading = std::max(0, metrics->height - spec->pixelSize);
  metrics->externalLeading = spec->leading;
  metrics->aveCharWidth = spec->aveCharWidth;
  metrics->maxCharWidth = spec->maxCharWidth;
  metrics->weight = spec->weight;
  return true;
}

}  // namespace plat

namespace plat::gdi {
// The Qt font a logical font draws and measures with, for widgets that
// must show text exactly as the drawing calls measure it.
bool QtFontOf(Font* font, QFont* out) {
  if (!out || !IsLiveObject(font) || font->kind != ObjectKind::kFont || !EnsureFontSystem()) return false;
  std::call_once(font->fontOnce, [font] { font->fontCache = Resolve(font->logFont); });
  *out = MakeQFont(*static_cast<const FontSpec*>(font->fontCache.get()));
  return true;
}
}  // namespace plat::gdi
