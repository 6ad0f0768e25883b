// Output to Excel. The platform has no DDE, so a cell poke goes to a local
// stand-in peer over a Unix socket: $QN_DDE_EXCEL, or "qnZozuza-excel.sock"
// in the user's runtime directory. Each poke is one connection carrying one
// line "<topic>\t<item>\t<text>\n" (topic "[workbook]sheet", item "R5C3";
// tab, line end and backslash in the text escaped as \t, \n, \r, \\); a
// synchronous poke waits up to the time-out for the peer's "OK\n". A
// group's own Excel file goes first, once per program run, as the line
// "System\tOpen\t<path>" on the same connection.
//
// When no peer answers, the first poke of the program run starts the
// workbook peer "excelpeer" from the program folder (it writes .xlsx
// workbooks into <root>/Reports) and waits for it up to the start-up delay,
// as for Excel starting; a peer already listening is used as it is.
// `ExcelDDE_Shutdown` ends the peer the program started; a peer whose
// program died ends by itself.
//
// Threads: pokes run on the caller's thread (GUI or run thread); the
// options, the "unable to connect" latch and the started peer are guarded.
#pragma once

#include <cstdint>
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
// The row and column letters of the cell items. A setter keeps the text's
// first character (an empty text empties the letter); a null text changes
// nothing.
std::u16string ExcelDDE_GetRowString();
std::u16string ExcelDDE_GetColumnString();
void ExcelDDE_SetRowString(const char16_t* text);
void ExcelDDE_SetColumnString(const char16_t* text);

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

// Customize > Data transfer > Excel... (after the password check).
void ExcelDDE_ShowCustomizeDialog(plat::Window* owner);
std::intptr_t ExcelDDE_CustomizeDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam,
                                           plat::LParam lParam);
// The time-out label and edit are enabled only for synchronous output.
void ExcelDDE_EnableTimeoutControls(plat::Window* dialog);
void ExcelDDE_RegisterCustomizeTemplate();
void ExcelDDE_Initialize();
void ExcelDDE_Shutdown();

}  // namespace app
