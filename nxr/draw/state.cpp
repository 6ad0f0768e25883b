// Drawing state of an image (pen, fill colour, font, marker size) and the
// library-wide drawing-accelerations flag.
#include <atomic>
#include <cstring>

#include "nxr/core/boundary.h"
#include "nxr/core/library.h"
#include "nxr/draw/canvas.h"
#include "nxr/draw/primitives.h"
#include "nxr/drawing.h"
#include "nxr/lifecycle.h"

namespace {

// Set from the host's preferences on the GUI thread, read by every segment
// on any thread.
std::atomic<int> gDrawingAccelerations{0};

// For getters, whose return value is taken by the result: the check goes to the caller's status,
// on success as well, so they need not set it again.
int CheckImage(const ImageBuffer* image, int* status) {
  const int check = nxr::CheckImage(image);
  nxr::SetStatus(status, check);
  return check;
}

DrawingFont FallbackFont() {
  DrawingFont font{};
  // The copy stops one short of the array, and the zeroed struct supplies the terminator. Text
  // colour and alignment also stay zero.
  std::strncpy(font.font.faceName, "Times New Roman", sizeof font.font.faceName - 1);
  font.font.weight = 400;
  font.font.charSet = 1;
  return font;
}

}  // namespace

namespace nxr {

// Relaxed order is enough because the flag stands alone: no other data is published through it.
int DrawingAccelerations() { return gDrawingAccelerations.load(std::memory_order_relaxed); }

}  // namespace nxr

NXR_API int NXR_ApplyDrawingAccelerations(int flag) try {
  // The value is stored as given, but the drawing code compares it with 1 only, so 2 acts like 0.
  gDrawingAccelerations.store(flag, std::memory_order_relaxed);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawingSetLineParameters(ImageBuffer* image, const LineParameters* line) try {
  if (const int status = nxr::CheckImage(image)) return status;
  if (!line) return NXR_NULL_DATA;
  // Filled by position, so the order must match the settings' members. Width and style are not
  // range-checked here.
  image->settings.line = {line->width, line->penStyle, line->color};
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API LineParameters NXR_DrawingGetLineParameters(ImageBuffer* image, int* status) try {
  // The fallback is a usable pen of width 1 and style 0, so only the status tells it from real
  // settings.
  if (CheckImage(image, status) != NXR_OK) return {1, 0, {0, 0, 0}};
  const auto& line = image->settings.line;
  return {line.width, line.penStyle, line.color};
} NXR_CATCH_INTO(status)

NXR_API int NXR_DrawingSetFillColor(ImageBuffer* image, const RgbColor* color) try {
  if (const int status = nxr::CheckImage(image)) return status;
  if (!color) return NXR_NULL_DATA;
  image->settings.fillColor = *color;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API RgbColor NXR_DrawingGetFillColor(ImageBuffer* image, int* status) try {
  // The same colour can be a stored one; callers must look at the status to tell a failure.
  if (CheckImage(image, status) != NXR_OK) return {0, 0, 0};
  return image->settings.fillColor;
} NXR_CATCH_INTO(status)

NXR_API int NXR_DrawingSetFont(ImageBuffer* image, const DrawingFont* font) try {
  if (const int status = nxr::CheckImage(image)) return status;
  if (!font) return NXR_NULL_DATA;
  // The font is split into three settings, which DrawTextWith reads separately and
  // NXR_DrawingGetFont puts together again.
  image->settings.font = font->font;
  image->settings.textColor = font->textColor;
  image->settings.textAlignment = font->textAlignment;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API DrawingFont NXR_DrawingGetFont(ImageBuffer* image, int* status) try {
  if (CheckImage(image, status) != NXR_OK) return FallbackFont();
  return {image->settings.font, image->settings.textColor, image->settings.textAlignment};
} NXR_CATCH_INTO(status)

NXR_API int NXR_DrawSetPlusMarkerSize(ImageBuffer* image, int size) try {
  if (const int status = nxr::CheckImage(image)) return status;
  image->settings.markerSize = size;
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DrawGetPlusMarkerSize(ImageBuffer* image, int* status) try {
  // Any size is accepted when set, so 0 may also be a stored size.
  if (CheckImage(image, status) != NXR_OK) return 0;
  return image->settings.markerSize;
} NXR_CATCH_INTO(status)

NXR_API int NXR_DrawingGetTextExtents(plat::Window* window, ImageBuffer* image, const char* text,
                                      plat::Size* extent) try {
  if (const int status = nxr::CheckImage(image)) return status;
  if (!text || !extent) return NXR_NULL_DATA;
  plat::Dc* dc = plat::GetDc(window);
  // The caller's extent is left untouched here, although the status is NXR_OK.
  if (!dc) return NXR_OK;  // platform failures are not reported
  plat::Font* font = plat::CreateFontIndirect(image->settings.font);
  // Measures with the same font settings DrawTextWith uses, so the extent fits the drawn text.
  // Without a font, the context's current one is measured.
  plat::GdiObject* old = font ? plat::SelectObject(dc, font) : nullptr;
  plat::GetTextExtentPoint32(dc, text, static_cast<int>(std::strlen(text)), extent);
  // Undone in reverse order: the font leaves the context, is deleted, and only then is the context
  // given back.
  if (old) plat::SelectObject(dc, old);
  if (font) plat::DeleteObject(font);
  plat::ReleaseDc(window, dc);
  return NXR_OK;
} NXR_CATCH_AS_STATUS
