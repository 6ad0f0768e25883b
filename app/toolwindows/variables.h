// The 20 numerical and 20 string variables that live for the program's whole
// run: program steps, remote communication, labels and setup files set and
// read them. Variables are numbered 1 to 20; a number outside that range
// reads as integer 0 or an empty text and sets nothing.
#pragma once

#include <string>
#include <string_view>

#include "platform/window.h"

namespace app {

inline constexpr int kVariableCount = 20;
// A string variable keeps at most this many UTF-16 units.
inline constexpr size_t kStringVariableUnits = 255;

// The table windows (main-menu commands 3305 and 3306).
void Variables_ToggleNumericalWindow(plat::Instance, plat::Window*);
void Variables_ToggleStringWindow(plat::Instance, plat::Window*);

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

// Setters return 0. The value alone (kind and digits stay).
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

// The variables files: all 20 variables of a type read from or written to a
// text file. 1 on success; 0 after a reader's own message.
int Variables_ReadNumericalFile(plat::Window* owner, const std::u16string& path);
int Variables_ReadStringFile(plat::Window* owner, const std::u16string& path);
int Variables_WriteNumericalFile(plat::Window* owner, const std::u16string& path);
int Variables_WriteStringFile(plat::Window* owner, const std::u16string& path);
}  // namespace app
