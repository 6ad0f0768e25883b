// The 20 numerical and 20 string variables that live for the program's whole
// run: program steps, remote communication, labels and setup files set and
// read them. Variables are numbered 1 to 20; a number outside that range
// reads as integer 0 or an empty text and sets nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/window.h"

namespace app {

inline constexpr int kVariableCount = 20;
// A string variable keeps at most this many UTF-16 units.
inline constexpr size_t kStringVariableUnits = 255;

// ---- the table windows (variables.cpp) -------------------------------------
// GUI thread, except where a call says otherwise.
//
// Main-menu commands 3305 and 3306: close the open table, else open it.
void Variables_ToggleNumericalWindow(plat::Instance, plat::Window* main);
void Variables_ToggleStringWindow(plat::Instance, plat::Window* main);
// Creates, shows and focuses the table (nothing when it is open) and checks
// its main-menu item; opening the string table empties the string
// variables unless carry-over is on.
void Variables_OpenNumericalWindow(plat::Instance, plat::Window* main);
void Variables_OpenStringWindow(plat::Instance, plat::Window* main);
// Any thread: the table, null while closed; 1 while open.
plat::Window* Variables_GetNumericalWindow();
plat::Window* Variables_GetStringWindow();
int Variables_IsNumericalWindowOpen();
int Variables_IsStringWindowOpen();
// Any thread (the run thread at a program's start and end): enables or
// disables the cells and Clear All of an open table, and the numerical
// table's Settings item.
void Variables_EnableNumericalWindow(int enable);
void Variables_EnableStringWindow(int enable);
// Reads an open table's cells into the variables (before a setup file is
// written).
void Variables_CaptureNumericalCells();
void Variables_CaptureStringCells();
// Writes every variable into its cell of an open table.
void Variables_ShowNumericalValues();
void Variables_ShowStringValues();
// Carry-over records 13 and 14, and the tables' menus and setup dialog.
void Variables_RegisterCarryoverWindows();
void Variables_RegisterTemplates();
// "Numerical Variables : Settings": 1 after OK, 0 after Cancel.
int Variables_ShowSetupDialog(plat::Window* owner);

// Start-up, after the start-up setup file was read: the variables start as
// integer 0 and empty texts unless carry-over keeps what the file held.
void Variables_InitNumerical();
void Variables_InitString();
// The same, on their own: unless carry-over is on, every value, kind and
// digits become 0, every text empty.
void Variables_ClearNumericalVariables();
void Variables_ClearStringVariables();
// "Clear All" of a table: numerical (type 0) sets the 20 values to 0 and
// keeps each variable's kind and digits; string (type 1) empties the 20 texts.
void Variables_ClearAll(int type);

// A numerical variable's value, real flag (0 integer) and decimals.
void NumericalVariables_Get(int number, float* value, int* real, int* decimals);
std::u16string StringVariables_Get(int number);
// How a numerical variable shows outside its table: an integer-kind value
// truncated toward zero ("%d"), a real one with its decimals.
std::string NumericalVariables_Text(int number);

// Setters return 0; any thread. An open table's cell follows: written at
// once on the GUI thread, posted to it from another thread. The value alone
// (kind and digits stay).
int Variables_SetNumericalVariable(int number, float value);
// The kind (0 integer, else real) and decimals (0-13; an integer has 0).
void Variables_SetNumericalKind(int number, int real, int decimals);
// Narrow text is UTF-8; both keep at most 255 units, never cutting a
// character in two.
int Variables_SetStringVariable(int number, std::string_view text);
int Variables_SetStringVariableW(int number, std::u16string_view text);

// Lets a test give string variable `number` a text without driving the
// variables window; the same as Variables_SetStringVariableW.
void StringVariables_SetForTest(int number, std::u16string text);

// What a table's cell read back stores: the same as the setters, without
// rewriting the cell the user is typing in.
void Variables_StoreNumericalValue(int number, float value);
void Variables_StoreStringValue(int number, std::u16string_view text);
// The setters' cell refresh; the table windows install it (tests may leave
// it empty).
using VariableCellRefresh = void (*)(int type, int number);
void Variables_SetCellRefresh(VariableCellRefresh refresh);

// The number a numerical cell or file holds: the standard text-to-double
// reading of its leading number (0 without one), as a float; a number no
// float holds reads as 0.
float Variables_ParseNumber(std::string_view text);

// ---- the variables files (variable_files.cpp) ------------------------------
// The settings-file header, then for numerical variables the kinds, digits
// and values lines ("%d ", "%d ", "%.13f " per variable), for string
// variables a label line and the 20 texts on lines of their own (a line end
// inside a text is written as a blank). UTF-8, C-locale numbers.
//
// 1 on success; 0 after a reader's own message ("Cannot open file",
// "Error reading file" or the newer-version refusal, caption "ERROR!"),
// the variables read before the fault kept. A writer shows nothing and
// returns 0 when the file cannot be written.
int Variables_ReadNumericalFile(plat::Window* owner, const std::u16string& path);
int Variables_ReadStringFile(plat::Window* owner, const std::u16string& path);
int Variables_WriteNumericalFile(plat::Window* owner, const std::u16string& path);
int Variables_WriteStringFile(plat::Window* owner, const std::u16string& path);

// The files' text, and the reading of it without messages.
enum class VariablesFileRead { kRead, kNotAVariablesFile, kNewerVersion, kShort };
std::string Variables_NumericalFileText();
std::string Variables_StringFileText();
VariablesFileRead Variables_ReadNumericalText(std::string_view text);
VariablesFileRead Variables_ReadStringText(std::string_view text);
// A line of a variables file longer than this is cut; its rest is skipped.
inline constexpr size_t kVariablesFileLineLimit = 1023;

// The tables' File menu: the open and save dialogs (starting in the
// variables folder, then where the last one ended) and printing ("Printer
// error." on failure). The dialogs return 1 when a file was read or
// written.
int Variables_LoadNumericalFileDialog(plat::Window* owner);
int Variables_LoadStringFileDialog(plat::Window* owner);
int Variables_SaveNumericalFileDialog(plat::Instance, plat::Window* owner);
int Variables_SaveStringFileDialog(plat::Instance, plat::Window* owner);
void Variables_PrintNumericalVariables(plat::Instance, plat::Window* owner);
void Variables_PrintStringVariables(plat::Instance, plat::Window* owner);
// The printed page: its title, then one line per variable.
std::vector<std::string> Variables_PrintedPage(int type);

}  // namespace app
