// Registration points: the setters through which a subsystem above plugs
// into one below it (hooks, listeners, queries). Each setter notes here
// whether it now holds something, so the program can be checked for seams
// that nobody fills (tests/app/frame/registration_test.cpp).
#pragma once

#include <string>

namespace app {

// `point` is the setter's name; a setter that serves several records adds
// the record's number ("Carryover_RegisterWindow 1").
void App_NoteRegistration(const std::string& point, bool filled);
bool App_IsRegistered(const std::string& point);

}  // namespace app
