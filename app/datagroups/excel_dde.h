// Output to Excel. The platform has no DDE, so a cell poke goes to a local
// stand-in peer over a Unix socket: $QN_DDE_EXCEL, or "qnZozuza-excel.sock"
// in the user's runtime directory. Each poke is one connection carrying one
// line "<topic>\t<item>\t<text>\n" (topic "[workbook]sheet", item "R5C3";
// tab, line end and backslash in the text escaped as \t, \n, \r, \\); a
// synchronous poke waits up to the time-out for the peer's "OK\n".
//
// Threads: pokes run on the caller's thread (GUI or run thread); the
// options and the "unable to connect" latch are guarded.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

struct ExcelTransferOptions {
  int startupDelayMs = 3000;
  int timeoutMs = 5000;
  int synchronous = 0;
  std::u16string rowString = u"R";
  std::u16string columnString = u"C";
};
ExcelTransferOptions ExcelDDE_GetTransferOptions();
void ExcelDDE_SetTransferOptions(const ExcelTransferOptions& options);

// The peer's socket path.
std::string ExcelDDE_PeerPath();

// Pokes `text` into the cell at row/column of [workbook]sheet. When
// `excelFile` names a file that does not exist it is first created from
// its template. 1 on success; 0 on failure, already reported (caption
// "DDE Error").
int ExcelDDE_PokeCell(plat::Window* owner, const std::u16string& workbook, const std::u16string& sheet, int row,
                      int column, const std::u16string& text, const std::u16string& excelFile);
// Copies "template.<ext>" of Reports/Templates to `path` for .XLSX, .XLS and
// .XLSM; 1 on success, 0 otherwise (each failure shown).
int ExcelDDE_CreateExcelFile(plat::Window* owner, const std::u16string& path);

void ExcelDDE_ShowCustomizeDialog();
void ExcelDDE_Initialize();
void ExcelDDE_Shutdown();

}  // namespace app
