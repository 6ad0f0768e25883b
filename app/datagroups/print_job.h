// One print job of a data group (a chart or a report), GUI thread only:
// the print dialog, the printer context with its abort procedure and the
// modeless abort dialog, the document's start and end with "Printer
// error." for each failure, and the owner window disabled meanwhile and
// enabled again on every path.
#pragma once

#include <string>

#include "datagroups/data_group.h"
#include "platform/printing.h"
#include "platform/window.h"

namespace app {

// The print dialog's initial choice (tests give a PDF file and a page).
void DataPack_SetPrintSettings(const plat::PrinterSettings& settings);

class DataGroupPrintJob {
 public:
  // report: a cancelled dialog is a printer error too.
  DataGroupPrintJob(plat::Window* owner, bool report);
  ~DataGroupPrintJob();
  DataGroupPrintJob(const DataGroupPrintJob&) = delete;
  DataGroupPrintJob& operator=(const DataGroupPrintJob&) = delete;

  // The context is ready and the document started.
  bool Started() const { return started_; }
  plat::Dc* Dc() const { return dc_; }
  // The printer chosen in the dialog (the default one when none was named).
  const std::string& PrinterName() const { return printerName_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int DpiX() const { return dpiX_; }
  int DpiY() const { return dpiY_; }

  // Each failure shows "Printer error." and keeps the document from being
  // ended; printing goes on.
  void StartPage();
  void EndPage();

 private:
  plat::Window* owner_ = nullptr;
  plat::Dc* dc_ = nullptr;
  std::string printerName_;
  bool started_ = false, endDocument_ = false;
  int width_ = 0, height_ = 0, dpiX_ = 0, dpiY_ = 0;
};

void DataPack_PrinterError(plat::Window* owner, unsigned icon);

}  // namespace app
