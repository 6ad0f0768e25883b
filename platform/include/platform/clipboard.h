// The clipboard with bitmaps.
//
// As on the desktop the program was written for, the clipboard is opened by
// one window at a time, emptied and given data, or read, and closed again.
// Bitmaps go through the desktop's clipboard as images, so other programs
// can paste them and a bitmap copied elsewhere can be pasted here.
#pragma once

#include "platform/gdi.h"

namespace plat {

constexpr unsigned kCfBitmap = 2;

// False while another window (or thread) has the clipboard open.
bool OpenClipboard(Window* owner);
bool CloseClipboard();
// Clears the clipboard; the clipboard must be open.
bool EmptyClipboard();

bool IsClipboardFormatAvailable(unsigned format);

// Puts a 24- or 32-bit bitmap on the open clipboard. On success the
// clipboard owns the bitmap (it is deleted here; do not use it again); on
// failure the caller keeps it.
bool SetClipboardBitmap(Bitmap* bitmap);

// The clipboard's image as a 24-bit bottom-up bitmap, or null when it holds
// none or the clipboard is not open. The bitmap belongs to the clipboard
// and stays valid until CloseClipboard: select it into a context and copy
// from it, do not delete it.
Bitmap* GetClipboardBitmap();

}  // namespace plat
