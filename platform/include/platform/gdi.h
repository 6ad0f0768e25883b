// Drawing services of the platform layer: bitmaps, device contexts, pens,
// brushes, fonts and the primitives drawn with them.
//
// The image library and the program are written against a handle-based
// drawing interface (create an object, select it into a device context,
// draw, select the old one back, delete). This header is that interface.
// Shapes are rasterised by our own code so that every pixel is predictable;
// only glyphs come from Qt's font engine. Nothing here needs Qt Widgets.
//
// Coordinates are device coordinates: x to the right, y downwards from the
// top row of the surface; they are clamped to +-2^27. Colours are
// R + 256*G + 65536*B (a fourth byte is ignored).
//
// Threads: objects may be created, selected and deleted on any thread, and
// stock objects are shared freely; a device context is used by one thread
// at a time. Every call checks its handles (null, deleted or foreign
// handles are refused, never followed). Text needs Qt's font system: when
// the process has no application object the first text call creates a
// hidden one (offscreen platform unless QT_QPA_PLATFORM says otherwise), so
// a program that wants its own QApplication creates it before any text is
// drawn or measured.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

using Color = std::uint32_t;
constexpr Color Rgb(unsigned r, unsigned g, unsigned b) {
  return (r & 0xFFu) | ((g & 0xFFu) << 8) | ((b & 0xFFu) << 16);
}
constexpr unsigned RedOf(Color c) { return c & 0xFFu; }
constexpr unsigned GreenOf(Color c) { return (c >> 8) & 0xFFu; }
constexpr unsigned BlueOf(Color c) { return (c >> 16) & 0xFFu; }

struct Point { std::int32_t x = 0, y = 0; };
struct Size { std::int32_t cx = 0, cy = 0; };
struct Rect { std::int32_t left = 0, top = 0, right = 0, bottom = 0; };

// ---- objects ---------------------------------------------------------------
// Opaque objects; a device context holds at most one of each kind selected.
struct GdiObject;  // bitmap, pen, brush or font
struct Dc;         // device context
struct Window;     // a window of the windowing layer (platform/win)

using Bitmap = GdiObject;
using Pen = GdiObject;
using Brush = GdiObject;
using Font = GdiObject;

// Header of a device-independent bitmap (the classic 40-byte layout).
struct BitmapInfoHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;  // > 0: bottom-up rows; < 0: top-down rows
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 24;  // 24 or 32 bits per pixel
  std::uint32_t compression = 0;  // 0 = uncompressed, the only kind
  std::uint32_t sizeImage = 0;
  std::int32_t xPelsPerMeter = 1;
  std::int32_t yPelsPerMeter = 1;
  std::uint32_t clrUsed = 0;
  std::uint32_t clrImportant = 0;
};

// Bytes per row of a bitmap: rows are padded to a multiple of 4 bytes.
// Computed in 64 bits: width x bitCount passes 2^31 from a width of about
// 89 million, which CreateDibSection still accepts.
constexpr std::int64_t BitmapStride(std::int64_t width, int bitCount) {
  return ((width * bitCount + 31) / 32) * 4;
}

// Creates a bitmap whose pixels live in memory the caller can address
// directly (*bits). 24-bit pixels are blue, green, red; 32-bit pixels are
// blue, green, red, unused. Returns null (and *bits = null) on a bad header
// or when memory runs out. The dc argument is accepted for symmetry and may
// be null.
Bitmap* CreateDibSection(Dc* dc, const BitmapInfoHeader& header, void** bits);

struct BitmapInfo {  // what GetBitmapInfo reports
  std::int32_t width = 0, height = 0;  // height as given at creation
  int bitCount = 0;
  std::int32_t stride = 0;
  void* bits = nullptr;
};
bool GetBitmapInfo(const Bitmap* bitmap, BitmapInfo* info);

// Pen styles and the "inside frame" style.
enum PenStyle : int {
  kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3,
  kPenDashDotDot = 4, kPenNull = 5, kPenInsideFrame = 6
};
Pen* CreatePen(int style, int width, Color color);
Brush* CreateSolidBrush(Color color);

enum StockObject : int {
  kWhiteBrush = 0, kLightGrayBrush = 1, kGrayBrush = 2, kDarkGrayBrush = 3,
  kBlackBrush = 4, kNullBrush = 5, kWhitePen = 6, kBlackPen = 7, kNullPen = 8,
  kSystemFont = 13, kDefaultGuiFont = 17
};
// Stock objects are never deleted (DeleteObject on them is a no-op).
// Brushes: white, light grey (192), grey (128), dark grey (64), black, null.
// A new context holds the black pen, the white brush and the system font.
GdiObject* GetStockObject(int which);

// Logical-font record with a narrow face name.
//
// Faces map onto Debian's fonts-liberation: "Arial", "Helvetica", "System",
// "MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2",
// "Tahoma", "Segoe UI" and "Verdana" to Liberation Sans; "Arial Narrow" to
// Liberation Sans Narrow; "Times New Roman", "Times" and "MS Serif" to
// Liberation Serif; "Courier New", "Courier", "Fixedsys", "Terminal",
// "Consolas" and "Lucida Console" to Liberation Mono (case ignored). Other
// faces go to fontconfig as named. An empty face picks by pitchAndFamily:
// fixed pitch (low bits 1) or modern family (0x30) mono, roman (0x10) serif,
// else sans.
// height: < 0 character (em) height in pixels, > 0 cell height (the largest
// size whose ascent + descent fits), 0 a cell height of 16. A width other
// than 0 stretches the glyphs to an average character width of its
// magnitude (at most 40 times the natural width). weight 0 is 400.
// escapement turns the text about its reference point (tenths of a degree,
// counter-clockwise); orientation follows the escapement. quality 4, 5 or 6
// draws antialiased glyphs blended into the surface; every other quality
// draws glyph pixels in the plain text colour. charSet and the precisions
// do not change the glyphs (text is Unicode). Kerning is off, as extents
// are the sum of the advances.
struct LogFont {
  std::int32_t height = 0;  // < 0: character height, > 0: cell height, 0: default
  std::int32_t width = 0;
  std::int32_t escapement = 0;   // tenths of a degree, counter-clockwise
  std::int32_t orientation = 0;
  std::int32_t weight = 0;       // 0 default, 400 normal, 700 bold
  std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
  std::uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
  char faceName[32] = {};
};
Font* CreateFontIndirect(const LogFont& font);
// The logical-font record of the stock system font: "System" (Liberation
// Sans), height 16 (cell), weight 700, pitch and family 0x22. The default
// GUI font is "MS Shell Dlg", height -11, weight 400.
LogFont SystemFontLogFont();
bool GetObjectLogFont(const Font* font, LogFont* out);

// Deletes a bitmap, pen, brush or font that is not selected anywhere.
bool DeleteObject(GdiObject* object);

// ---- device contexts -------------------------------------------------------
// A memory context starts with a 1x1 monochrome-like default bitmap; select
// a bitmap into it to draw on that bitmap.
Dc* CreateCompatibleDc(Dc* reference);  // reference may be null
bool DeleteDc(Dc* dc);
// Device context of a window's client area (drawn into the window's back
// buffer and shown by the GUI thread) or, for null, of the screen: one
// 32-bit surface of the primary screen's size (1920 x 1080 when no
// application object exists) shared by every screen context under a lock;
// nothing shows it. Release both kinds with ReleaseDc, not DeleteDc.
Dc* GetDc(Window* window);
int ReleaseDc(Window* window, Dc* dc);
// Selects an object and returns the one of its kind previously selected.
GdiObject* SelectObject(Dc* dc, GdiObject* object);
GdiObject* GetCurrentObject(Dc* dc, int kind);  // kind: 1 pen, 2 brush, 6 font, 7 bitmap

// The background mode (default opaque, background colour white) applies to
// text cells and to the gaps of styled 1-pixel pens.
// Capabilities of the surface behind a context: its width and height in
// pixels and its bits per pixel (a memory context reports its bitmap's).
enum DeviceCap : int { kHorzRes = 8, kVertRes = 10, kBitsPixel = 12 };
int GetDeviceCaps(Dc* dc, int index);  // 0 for a dead context or unknown index

enum BackgroundMode : int { kTransparent = 1, kOpaque = 2 };
int SetBkMode(Dc* dc, int mode);
Color SetBkColor(Dc* dc, Color color);
Color SetTextColor(Dc* dc, Color color);

// Text alignment flags (combine one horizontal and one vertical value).
// The reference point (x, y) is: left / right / centre of the text's
// extent; top: row y is the first row of the cell; baseline: row y is the
// last row above the baseline (the lowest row of letters without
// descenders); bottom: row y is the last row of the cell. With kTaUpdateCp
// the current position is the reference point and moves by the extent
// (left: forwards, right: backwards, centre: stays).
enum TextAlign : unsigned {
  kTaLeft = 0, kTaRight = 2, kTaCenter = 6,
  kTaTop = 0, kTaBottom = 8, kTaBaseline = 24,
  kTaUpdateCp = 1
};
unsigned SetTextAlign(Dc* dc, unsigned flags);

// ---- primitives ------------------------------------------------------------
// Pens: 1-pixel styled pens repeat dash 18 on 6 off, dot 3/3, dash-dot
// 9/6/3/6, dash-dot-dot 9/3/3/3/3/3 pixels, restarting at each call; pens
// wider than one pixel draw solid whatever their style, with round ends and
// joins (even widths sit half a pixel up and left). An inside-frame pen
// keeps the outline of rectangles, ellipses and arcs inside the box.
bool MoveToEx(Dc* dc, int x, int y, Point* previous);
// Draws from the current position to (x, y), leaving the end pixel out,
// and makes (x, y) the current position.
bool LineTo(Dc* dc, int x, int y);
bool Polyline(Dc* dc, const Point* points, int count);
bool PolylineTo(Dc* dc, const Point* points, int count);
// Filled with the selected brush (alternate fill), outlined with the pen.
bool Polygon(Dc* dc, const Point* points, int count);
// Rectangles and ellipses fit the box without its right column and bottom
// row; the brush fills the inside of the outline (without a pen, a
// rectangle's fill leaves that last column and row empty too). Ellipse
// outlines are symmetric about both axes of the box.
bool Rectangle(Dc* dc, int left, int top, int right, int bottom);
bool Ellipse(Dc* dc, int left, int top, int right, int bottom);
// Counter-clockwise arc of the ellipse in the box, from the ray towards
// (xStart, yStart) to the ray towards (xEnd, yEnd); equal rays draw the
// whole ellipse. The current position does not change.
bool Arc(Dc* dc, int left, int top, int right, int bottom,
         int xStart, int yStart, int xEnd, int yEnd);
// Line from the current position to the start of the circular arc, then
// the arc from startDegrees over sweepDegrees (counter-clockwise when
// positive); the current position becomes the arc's end.
bool AngleArc(Dc* dc, int x, int y, unsigned radius, float startDegrees,
              float sweepDegrees);
// Cubic Bézier curves: 1 + 3n points (false otherwise); both end points of
// the chain are drawn; the current position does not change.
bool PolyBezier(Dc* dc, const Point* points, int count);
// Fills left .. right-1, top .. bottom-1; 1 on success, 0 for a bad handle.
int FillRect(Dc* dc, const Rect& rect, Brush* brush);
bool SetPixel(Dc* dc, int x, int y, Color color);
Color GetPixel(Dc* dc, int x, int y);  // 0xFFFFFFFF outside the surface

// Only the source copy is supported (other raster operations fail). Copies
// clip to both surfaces; a copy within one surface may overlap.
enum RasterOp : std::uint32_t { kSrcCopy = 0x00CC0020 };
bool BitBlt(Dc* dest, int x, int y, int width, int height, Dc* source,
            int xSource, int ySource, std::uint32_t rop);
// Stretching takes the source pixel nearest each destination pixel's
// centre; a negative width or height mirrors. When shrinking, colour on
// colour keeps that pixel (eliminated lines are dropped), black on white
// (the default) ands the source pixels behind a destination pixel, white
// on black ors them, halftone averages them.
enum StretchMode : int { kBlackOnWhite = 1, kWhiteOnBlack = 2, kColorOnColor = 3, kHalftone = 4 };
int SetStretchBltMode(Dc* dc, int mode);
bool StretchBlt(Dc* dest, int x, int y, int width, int height, Dc* source,
                int xSource, int ySource, int widthSource, int heightSource,
                std::uint32_t rop);
// Copies packed device-independent pixels (header + bits, 24 or 32 bits,
// rows padded to 4 bytes) to a context. The source rectangle is in the
// bitmap's own rows: for a bottom-up bitmap ySource counts from its bottom
// row. Returns the number of source rows, 0 on failure.
int StretchDiBits(Dc* dest, int x, int y, int width, int height, int xSource,
                  int ySource, int widthSource, int heightSource,
                  const void* bits, const BitmapInfoHeader& header,
                  std::uint32_t rop);

// ---- text --------------------------------------------------------------------
bool TextOut(Dc* dc, int x, int y, const char* text, int length);  // UTF-8
bool TextOutW(Dc* dc, int x, int y, const char16_t* text, int length);
// Extent: cx the sum of the advances, cy the cell height; the opaque
// background box of TextOut is exactly this size.
bool GetTextExtentPoint32(Dc* dc, const char* text, int length, Size* size);
struct TextMetrics {
  std::int32_t height = 0, ascent = 0, descent = 0, internalLeading = 0,
               externalLeading = 0, aveCharWidth = 0, maxCharWidth = 0,
               weight = 0;
};
// height = ascent + descent (the cell), internalLeading = height - em size.
bool GetTextMetrics(Dc* dc, TextMetrics* metrics);

// ---- windowing hook ----------------------------------------------------------
// The windowing layer (platform/win) gives window device contexts their
// surface: a locked back buffer of the window's client area. Without it,
// GetDc(window) for a non-null window fails.
struct WindowSurfaceProvider {
  // Locks the window's back buffer and returns its 32-bit top-down pixels.
  bool (*lock)(Window* window, void** bits, int* width, int* height, int* stride);
  // Unlocks it; changed tells whether anything was drawn.
  void (*unlock)(Window* window, bool changed);
};
void SetWindowSurfaceProvider(const WindowSurfaceProvider* provider);

}  // namespace plat
