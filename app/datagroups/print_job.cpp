// The common start and end of a data group's print job.
#include "datagroups/print_job.h"

#include "common/msgbox.h"
#include "imagetools/dialogs.h"
#include "platform/dialogs.h"
#include "platform/msgbox.h"

namespace app {
namespace {

// One job at a time, on the GUI thread: the abort dialog's callback finds
// the job's owner and abort flag here.
struct PrintState {
  // Kept from one job to the next, while the other fields are set anew by each job that gets a
  // printer context.
  plat::PrinterSettings initial;
  bool aborted = false;
  plat::Window* abortDialog = nullptr;
  plat::Window* owner = nullptr;
};
PrintState& S() {
  static PrintState state;
  return state;
}

// Enables the owner here because the job's destructor leaves the windows alone after an abort. The
// cleared pointer keeps AbortProc from offering further messages to the dialog.
void OnAbort() {
  S().aborted = true;
  if (S().owner) plat::EnableWindow(S().owner, true);
  S().abortDialog = nullptr;
}

// Keeps the program's windows served while pages are spooled.
int AbortProc(plat::Dc*, int) {
  plat::Msg msg;
  // The abort flag is tested before each message, so the loop ends as soon as a dispatched message
  // has set it. The cap of 10000 lets spooling go on even when messages keep arriving.
  for (int served = 0; !S().aborted && served < 10000 && plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmRemove);
       ++served) {
    // The abort dialog gets each message first, which makes its keyboard handling work although it
    // is modeless.
    if (S().abortDialog && plat::IsDialogMessage(S().abortDialog, &msg)) continue;
    plat::TranslateMessage(&msg);
    plat::DispatchMessage(&msg);
  }
  // Zero tells the print system to cancel the job, nonzero to go on.
  return S().aborted ? 0 : 1;
}

}  // namespace

void DataPack_SetPrintSettings(const plat::PrinterSettings& settings) { S().initial = settings; }

void DataPack_PrinterError(plat::Window* owner, unsigned icon) {
  App_MessageBox(owner, "Printer error.", "ERROR!", icon);
}

DataGroupPrintJob::DataGroupPrintJob(plat::Window* owner, bool report) : owner_(owner) {
  plat::PrintDialogRecord record;
  record.owner = owner;
  record.flags = plat::kPdReturnDc | plat::kPdNoPageNums | plat::kPdNoSelection | plat::kPdDisablePrintToFile |
                 plat::kPdUseDevModeCopiesAndCollate;
  record.copies = 1;
  record.settings = S().initial;
  if (!plat::PrintDlg(record)) {
    if (report) DataPack_PrinterError(owner, 0);
    // dc_ is still null here, so Started() stays false and the destructor has nothing to undo.
    return;
  }
  dc_ = record.dc;
  if (!dc_) {
    DataPack_PrinterError(owner, plat::kMbIconWarning);
    return;
  }
  // A PDF file is no printer; otherwise the dialog's choice, or the default.
  if (record.settings.outputFile.empty())
    printerName_ = record.settings.printerName.empty() ? plat::DefaultPrinterName() : record.settings.printerName;
  PrintState& s = S();
  s.owner = owner;
  // Must be cleared before the abort procedure is installed, or an abort of the previous job would
  // cancel this one too.
  s.aborted = false;
  if (owner) plat::EnableWindow(owner, false);
  s.abortDialog = PrintDialogs_CreateAbortDialog(owner, &OnAbort);
  plat::SetAbortProc(dc_, &AbortProc);
  width_ = plat::GetDeviceCaps(dc_, plat::kHorzRes);
  height_ = plat::GetDeviceCaps(dc_, plat::kVertRes);
  dpiX_ = plat::PrinterDeviceCaps(dc_, plat::kLogPixelsX);
  dpiY_ = plat::PrinterDeviceCaps(dc_, plat::kLogPixelsY);
  plat::SetTextColor(dc_, plat::Rgb(0, 0, 0));
  if (plat::StartDoc(dc_, plat::DocInfo{}) <= 0) {
    DataPack_PrinterError(owner, plat::kMbIconWarning);
    // The destructor still enables the owner and deletes the context, but skips EndDoc because
    // started_ is false.
    return;
  }
  // Set before StartPage, which clears endDocument_ again if the first page fails.
  started_ = endDocument_ = true;
  StartPage();
}

void DataGroupPrintJob::StartPage() {
  if (plat::StartPage(dc_) <= 0) {
    endDocument_ = false;
    DataPack_PrinterError(owner_, plat::kMbIconWarning);
  }
}

void DataGroupPrintJob::EndPage() {
  if (plat::EndPage(dc_) <= 0) {
    endDocument_ = false;
    DataPack_PrinterError(owner_, plat::kMbIconWarning);
  }
}

DataGroupPrintJob::~DataGroupPrintJob() {
  if (!dc_) return;
  if (started_ && endDocument_ && plat::EndDoc(dc_) <= 0) DataPack_PrinterError(owner_, plat::kMbIconWarning);
  PrintState& s = S();
  if (!s.aborted) {
    // The owner is enabled before the abort dialog is destroyed, so that Windows can give the
    // activation back to it and not to another program's window.
    if (owner_) plat::EnableWindow(owner_, true);
    if (s.abortDialog) plat::DestroyWindow(s.abortDialog);
  }
  s.abortDialog = nullptr;
  s.owner = nullptr;
  plat::DeletePrinterDc(dc_);
}

}  // namespace app
