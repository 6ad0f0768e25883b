// Printing: choosing a printer and printing pages drawn on a device context,
// to a printer or to a PDF file.
//
// A printer context is a drawing context like any other (gdi.h): each page
// is a white bitmap of the printable area at the context's resolution, and
// whatever is drawn on it between StartPage and EndPage is sent as that
// page. Contexts compatible with it (CreateCompatibleDc) are ordinary memory
// contexts, so a bitmap is printed by selecting it into one and stretching
// it onto the page.
//
// The document calls return a value above 0 on success and 0 or less on
// failure. An abort procedure, when set, is asked whether to go on at each
// page start and before each page is sent; when it answers 0 the document
// is abandoned: nothing more is printed and a PDF file being written is
// removed.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi.h"

namespace plat {

struct PrinterSettings {
  std::string printerName;   // empty: the default printer
  std::string outputFile;    // not empty: write a PDF file instead of printing
  double paperWidthMm = 210.0, paperHeightMm = 297.0;  // portrait
  bool landscape = false;
  int dpi = 300;             // resolution of the page bitmaps
};

// Null when the printer does not exist (or there is no default printer and
// no output file), or the page does not fit in memory.
Dc* CreatePrinterDc(const PrinterSettings& settings);
// Ends an unfinished document (abandoning it) and frees the context.
bool DeletePrinterDc(Dc* dc);
bool IsPrinterDc(Dc* dc);

// Capability indexes for PrinterDeviceCaps (the classic numbering), with
// kHorzRes and kVertRes of gdi.h: the printable width and height in pixels
// (GetDeviceCaps gives those two for a printer context as well).
enum PrinterCap : int {
  kHorzSize = 4,          // printable width, millimetres
  kVertSize = 6,          // printable height, millimetres
  kLogPixelsX = 88,       // pixels per inch
  kLogPixelsY = 90,
  kPhysicalWidth = 110,   // paper width, pixels
  kPhysicalHeight = 111,
  kPhysicalOffsetX = 112, // left edge of the printable area on the paper
  kPhysicalOffsetY = 113,
};
// The capability of a printer context; 0 for another context or index.
int PrinterDeviceCaps(Dc* dc, int index);

struct DocInfo {
  std::string documentName;  // job name shown in the printer queue
  std::string outputFile;    // not empty: overrides the context's output file
};

using AbortProc = int (*)(Dc* dc, int error);
int SetAbortProc(Dc* dc, AbortProc proc);
int StartDoc(Dc* dc, const DocInfo& info);  // the job id (> 0) on success
int StartPage(Dc* dc);
int EndPage(Dc* dc);
int EndDoc(Dc* dc);
int AbortDoc(Dc* dc);

// Names of the printers known to the desktop's printing system, and the
// default one ("" when there is none).
std::vector<std::string> PrinterNames();
std::string DefaultPrinterName();

// ---- print dialog -------------------------------------------------------------
enum PrintDialogFlags : unsigned {
  kPdNoSelection = 0x4,
  kPdNoPageNums = 0x8,
  kPdPrintToFile = 0x20,          // out: the user chose to print to a file
  kPdReturnDc = 0x100,            // create the printer context (rec.dc)
  kPdReturnDefault = 0x400,       // no dialog: take the default printer
  kPdUseDevModeCopiesAndCollate = 0x40000,
  kPdDisablePrintToFile = 0x80000,  // no printer data to a file; a PDF file stays a choice
};

struct PrintDialogRecord {
  Window* owner = nullptr;
  unsigned flags = 0;
  int copies = 1;              // in and out
  PrinterSettings settings;    // in: initial choice; out: the user's choice
  Dc* dc = nullptr;            // out, with kPdReturnDc; free with DeletePrinterDc
};

// False when cancelled (nothing is created). With kPdReturnDc the context
// is created for the choice; rec.dc is null when that fails. A script
// answers kind "print" (result 1 confirms) with fields "printer",
// "outputFile" (a PDF file: print to file) and "copies"; the request
// carries the same fields from the record.
bool PrintDlg(PrintDialogRecord& record);

}  // namespace plat
