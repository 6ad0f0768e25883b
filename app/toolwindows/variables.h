// The numerical and string variables, as the rest of the program calls it. Until it is
// built the variables keep their defaults; each body in variables.cpp says what it does meanwhile.
#pragma once

#include <string>

#include "platform/window.h"

namespace app {

void Variables_ToggleNumericalWindow(plat::Instance, plat::Window*);
void Variables_ToggleStringWindow(plat::Instance, plat::Window*);
void Variables_InitNumerical();
void Variables_InitString();

// Variables 1 to 20: a numerical variable's value, real flag and decimals,
// a string variable's text.
void NumericalVariables_Get(int number, float* value, int* real, int* decimals);
std::u16string StringVariables_Get(int number);

// Lets a test give string variable `number` a text; kept once the tables
// exist so step tests need not drive the variables window.
void StringVariables_SetForTest(int number, std::u16string text);
}  // namespace app
