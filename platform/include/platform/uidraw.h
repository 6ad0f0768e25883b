// Drawing of user-interface elements on device contexts: focus rectangles,
// brush frames, formatted text in a rectangle and the system colours.
//
// These sit on top of the primitives of platform/gdi.h and follow the same
// rules: handles are checked, coordinates are device pixels, rectangles
// exclude their right column and bottom row.
#pragma once

#include <cstdint>

#include "platform/gdi.h"

namespace plat {

// ---- frames --------------------------------------------------------------------
// Inverts every other pixel of the rectangle's 1-pixel border (the pixels
// whose x + y is even), so drawing the same rectangle twice restores the
// surface. Nothing is drawn for an empty rectangle.
bool DrawFocusRect(Dc* dc, const Rect& rect);
// Paints the rectangle's 1-pixel border with the brush (a null brush paints
// nothing). Returns 0 for a bad context or brush, else 1.
int FrameRect(Dc* dc, const Rect& rect, Brush* brush);

// ---- formatted text ------------------------------------------------------------
inline constexpr unsigned kDtTop = 0x0;
inline constexpr unsigned kDtLeft = 0x0;
inline constexpr unsigned kDtCenter = 0x1;
inline constexpr unsigned kDtRight = 0x2;
inline constexpr unsigned kDtVCenter = 0x4;       // single line only
inline constexpr unsigned kDtBottom = 0x8;        // single line only
inline constexpr unsigned kDtWordBreak = 0x10;
inline constexpr unsigned kDtSingleLine = 0x20;
inline constexpr unsigned kDtExpandTabs = 0x40;
inline constexpr unsigned kDtTabStop = 0x80;      // bits 8-15 give the tab width in characters
inline constexpr unsigned kDtNoClip = 0x100;
inline constexpr unsigned kDtExternalLeading = 0x200;
inline constexpr unsigned kDtCalcRect = 0x400;
inline constexpr unsigned kDtNoPrefix = 0x800;
inline constexpr unsigned kDtEndEllipsis = 0x8000;
inline constexpr unsigned kDtHidePrefix = 0x100000;

// Draws text (UTF-8; length in bytes, -1 for a nul-terminated text) in the
// rectangle with the context's font, text colour and background mode.
// - Lines end at CR, LF or CR LF unless kDtSingleLine; with kDtWordBreak a
//   line also breaks between words where the next word would pass the
//   right edge (a single word wider than the rectangle stays whole), and
//   the spaces at a break are dropped.
// - Each line is aligned left, centred or right in the rectangle; a single
//   line may also be centred vertically or put at the bottom.
// - '&' underlines the next character and "&&" shows one '&' (kDtNoPrefix:
//   no such processing; kDtHidePrefix: the '&' goes, nothing is underlined).
// - kDtEndEllipsis: a line wider than the rectangle is cut and ends in "...".
// - kDtExpandTabs: tabs move to the next multiple of 8 average character
//   widths (or the count kDtTabStop gives).
// - Drawing is clipped to the rectangle unless kDtNoClip.
// - kDtCalcRect draws nothing: rect->right becomes left + the widest line
//   and rect->bottom top + the height of all lines.
// Returns the height of the text (for a vertically centred or bottom line:
// from rect->top to the bottom of the text); 0 on failure or for no text.
int DrawText(Dc* dc, const char* text, int length, Rect* rect, unsigned format);
int DrawTextW(Dc* dc, const char16_t* text, int length, Rect* rect, unsigned format);
// Extent of UTF-16 text, as GetTextExtentPoint32 measures UTF-8 text.
bool GetTextExtentPoint32W(Dc* dc, const char16_t* text, int length, Size* size);

// ---- system colours --------------------------------------------------------------
inline constexpr int kColorScrollBar = 0;
inline constexpr int kColorBackground = 1;
inline constexpr int kColorActiveCaption = 2;
inline constexpr int kColorInactiveCaption = 3;
inline constexpr int kColorMenu = 4;
inline constexpr int kColorWindow = 5;
inline constexpr int kColorWindowFrame = 6;
inline constexpr int kColorMenuText = 7;
inline constexpr int kColorWindowText = 8;
inline constexpr int kColorCaptionText = 9;
inline constexpr int kColorActiveBorder = 10;
inline constexpr int kColorInactiveBorder = 11;
inline constexpr int kColorAppWorkspace = 12;
inline constexpr int kColorHighlight = 13;
inline constexpr int kColorHighlightText = 14;
inline constexpr int kColorBtnFace = 15;
inline constexpr int kColor3dFace = 15;
inline constexpr int kColorBtnShadow = 16;
inline constexpr int kColor3dShadow = 16;
inline constexpr int kColorGrayText = 17;
inline constexpr int kColorBtnText = 18;
inline constexpr int kColorInactiveCaptionText = 19;
inline constexpr int kColorBtnHighlight = 20;
inline constexpr int kColor3dHilight = 20;
inline constexpr int kColor3dDkShadow = 21;
inline constexpr int kColor3dLight = 22;
inline constexpr int kColorInfoText = 23;
inline constexpr int kColorInfoBk = 24;
inline constexpr int kColorHotLight = 26;
inline constexpr int kColorGradientActiveCaption = 27;
inline constexpr int kColorGradientInactiveCaption = 28;
inline constexpr int kColorMenuHilight = 29;
inline constexpr int kColorMenuBar = 30;
// The classic grey scheme (button face 212,208,200; window white; highlight
// 10,36,106; ...). Unknown indices give 0.
Color GetSysColor(int index);
// A shared solid brush of a system colour (never deleted: DeleteObject on it
// does nothing); null for an unknown index.
Brush* GetSysColorBrush(int index);

}  // namespace plat
