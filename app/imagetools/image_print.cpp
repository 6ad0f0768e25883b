/*
 * Runs a print job from the print dialog to the release of its device contexts. The job state is
 * shared through S(), because the spooler's abort procedure and the abort dialog's callback take
 * no user data. While the job spools, AbortProc pumps messages so the Cancel button works; a click
 * reaches OnAbort, which sets the flag that makes AbortProc stop the job. The final cleanup then
 * skips what OnAbort has already done.
 */
#include "imagetools/image_print.h"

#include <algorithm>

#include "common/msgbox.h"
#include "common/session.h"
#include "imagecmds/bitmap_copy.h"
#include "imagetools/dialogs.h"
#include "nxr/image.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"

namespace app {
namespace {

// The printer whose pages are copied band by band at 1:1.
constexpr const char* kVideoPrinter = "HITACHI VY-60D";

struct ImagePrintState {
  plat::PrinterSettings initial;
  int aborted = 0;
  // Cleared when a start or end call fails, so that EndDoc is not called for a broken job.
  int printing = 0;
  plat::Window* abortDialog = nullptr;
  plat::Window* owner = nullptr;
};

ImagePrintState& S() {
  static ImagePrintState state;
  return state;
}

void PrinterError() { App_MessageBox(S().owner, "Printer error.", "ERROR!", plat::kMbIconWarning); }

// Called by the dialog just before it destroys itself. Clearing the pointer keeps the message loop
// and the cleanup away from a dead window.
void OnAbort() {
  S().aborted = 1;
  if (S().owner) plat::EnableWindow(S().owner, true);
  S().abortDialog = nullptr;
}

// Keeps the other windows painted while the job is spooled.
int AbortProc(plat::Dc*, int) {
  // Returning 0 tells the print system to cancel the job, 1 to carry on.
  if (S().aborted) return 0;
  plat::Msg msg;
  // The flag is tested again on each turn because a dispatched message may be the Cancel click
  // itself. Messages that the dialog handles as keyboard input are not dispatched a second time.
  while (!S().aborted && plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmRemove)) {
    if (S().abortDialog && plat::IsDialogMessage(S().abortDialog, &msg)) continue;
    plat::TranslateMessage(&msg);
    plat::DispatchMessage(&msg);
  }
  return S().aborted ? 0 : 1;
}

}  // namespace

void ImagePrint_SetInitialSettings(const plat::PrinterSettings& settings) { S().initial = settings; }

// The image is fitted to 80 % of each dimension. For a 1000 x 1400 page and a 400 x 300 image the
// box is 800 x 1120; the image is relatively wider, so the width is 800, the height 800 * 300 /
// 400 = 600 and x is 100, with y left at 0. An empty image gives an all-zero placement.
PrintPlacement ImagePrint_Fit(int horzRes, int vertRes, int w, int h) {
  PrintPlacement p;
  if (w <= 0 || h <= 0) return p;
  const int tw = static_cast<int>(0.8 * horzRes), th = static_cast<int>(0.8 * vertRes);
  if (static_cast<double>(w) / h >= static_cast<double>(tw) / th) {
    p.width = tw;
    p.height = static_cast<int>(static_cast<double>(tw) * h / w);
  } else {
    p.width = static_cast<int>(static_cast<double>(th) * w / h);
    p.height = th;
  }
  p.x = (horzRes - p.width) / 2;
  return p;
}

void ImagePrint_PrintCurrentImage() {
  ImagePrintState& s = S();
  s.owner = App_MainWindow();
  plat::PrintDialogRecord record;
  record.owner = s.owner;
  record.flags = plat::kPdReturnDc | plat::kPdNoPageNums | plat::kPdNoSelection | plat::kPdDisablePrintToFile |
                 plat::kPdUseDevModeCopiesAndCollate;
  record.copies = 1;
  record.settings = s.initial;
  if (!plat::PrintDlg(record)) return;
  plat::Dc* printer = record.dc;
  if (!printer) {
    PrinterError();
    return;
  }
  ImageBuffer* image = App_CurrentImage();
  // AbortProc keeps dispatching messages, so the owner is disabled to stop the user from starting
  // another command, or a second job on the same state, meanwhile.
  if (s.owner) plat::EnableWindow(s.owner, false);
  s.aborted = 0;
  s.printing = 1;
  s.abortDialog = PrintDialogs_CreateAbortDialog(s.owner, &OnAbort);
  // The abort procedure has to be installed before StartDoc.
  plat::SetAbortProc(printer, &AbortProc);

  plat::Dc* memory = plat::CreateCompatibleDc(printer);
  plat::Bitmap* bitmap = image ? ImageCmds_ImageToBitmap(image) : nullptr;
  plat::GdiObject* oldBitmap = memory && bitmap ? plat::SelectObject(memory, bitmap) : nullptr;
  int s1 = 0, s2 = 0;
  const int w = image ? NXR_GetImageWidth(image, &s1) : 0, h = image ? NXR_GetImageHeight(image, &s2) : 0;
  const int horzRes = plat::GetDeviceCaps(printer, plat::kHorzRes), vertRes = plat::GetDeviceCaps(printer, plat::kVertRes);
  const PrintPlacement place = ImagePrint_Fit(horzRes, vertRes, w, h);

  if (plat::StartDoc(printer, plat::DocInfo{}) <= 0) {
    s.printing = 0;
    PrinterError();
  } else {
    if (plat::StartPage(printer) <= 0) {
      s.printing = 0;
      PrinterError();
    }
    if (memory && bitmap) {
      if (plat::DefaultPrinterName() == kVideoPrinter) {
        // The platform reports the whole page as one band: one 1:1 copy.
        plat::BitBlt(printer, 0, 0, std::min(w, horzRes), std::min(h, vertRes), memory, 0, 0, plat::kSrcCopy);
      } else {
        plat::StretchBlt(printer, place.x, place.y, place.width, place.height, memory, 0, 0, w, h, plat::kSrcCopy);
      }
    }
    if (plat::EndPage(printer) <= 0) {
      s.printing = 0;
      PrinterError();
    }
    if (s.printing && plat::EndDoc(printer) <= 0) PrinterError();
  }

  if (memory) {
    // The bitmap must be deselected before it is deleted, as a bitmap still selected into a device
    // context cannot be.
    if (oldBitmap) plat::SelectObject(memory, oldBitmap);
    plat::DeleteDc(memory);
  }
  if (bitmap) plat::DeleteObject(bitmap);
  // After an abort the owner is already enabled and the dialog gone. Otherwise the owner is
  // enabled first, so that it can take the activation when the dialog closes.
  if (!s.aborted) {
    if (s.owner) plat::EnableWindow(s.owner, true);
    if (s.abortDialog) plat::DestroyWindow(s.abortDialog);
  }
  s.abortDialog = nullptr;
  plat::DeletePrinterDc(printer);
}

}  // namespace app
