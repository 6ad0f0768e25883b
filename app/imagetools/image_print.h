// Printing the current image on one page: scaled to 80 % of the printable
// area with its aspect ratio kept, centred horizontally at the top; on the
// video printer it is copied pixel for pixel instead. Every outcome is told
// by message; the owner window is enabled again on every path.
// GUI thread, one job at a time.
#pragma once

#include "platform/printing.h"
#include "platform/window.h"

namespace app {

void ImagePrint_PrintCurrentImage();

// Where the image goes on the page, from the printable size and the
// image's size.
struct PrintPlacement {
  int x = 0, y = 0, width = 0, height = 0;
};
PrintPlacement ImagePrint_Fit(int horzRes, int vertRes, int w, int h);

// The print dialog's initial choice (tests give a PDF file and a page).
void ImagePrint_SetInitialSettings(const plat::PrinterSettings& settings);

}  // namespace app
