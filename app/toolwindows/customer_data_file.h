// The customer data-file mode: with "Halvard.cfg" in the root folder at
// start-up, each program run writes one record file. The operator's entry
// in a wait-for-user dialog begins the record, every OCR step adds the text
// it read (checked against a two-group serial format), and the program's
// end writes the record as one comma-separated line to
// "<root>/<letter>/<folder>/<entry>.<MM>_<DD>_<YYYY>_<hh>_<mm>_<ss>.A.dat".
//
// The record is begun on the GUI thread or the run thread (the image
// capture's wait-for-user dialog) and extended and written on the run
// thread; a lock keeps it whole. The settings are changed only while no
// program runs.
#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/window.h"

namespace app {

enum HalvardCharKind : int { kHalvardAlpha = 0, kHalvardNumeric = 1, kHalvardEither = 2 };

// Stored in the program file while the mode is on.
struct HalvardSettings {
  char driveLetter = 'C';
  std::string folder = "KELMORIN";  // at most 1023 bytes; also the record's first field
  int firstLength = 4;
  int firstKind = kHalvardNumeric;
  int secondLength = 3;
  int secondKind = kHalvardAlpha;
};
HalvardSettings& Halvard_Settings();

// Start-up: on when "Halvard.cfg" exists in the root folder (its content is
// not read). Shut-down switches it off.
void Halvard_DetectMode();
int Halvard_IsModeEnabled();
void Halvard_DisableMode();
void Halvard_SetModeForTest(int on);

// A new record for the operator's entry, named by the local time now (or
// the given time); replaces the previous one.
void Halvard_BeginRecordFile(const char* entry);
void Halvard_BeginRecordFileAt(const char* entry, const plat::LocalTime& time);
// Appends "," and the value. A field that would take the line past its
// 50000 bytes is left out and the line ends with ",ERR", once.
void Halvard_AppendField(const char* value);
// Whether the text has the configured format; otherwise the check replaces
// it by "ERR".
bool Halvard_IsTextFormatValid(std::string_view text);
void Halvard_CheckTextFormat(std::string& text);
// Writes the record line and a line end over the record file (the folder
// must exist); "Cannot open file" and the path when it cannot be written.
// Nothing is written before a record was begun.
void Halvard_WriteRecordFile(plat::Window* owner);
// The record as it stands (tests).
std::string Halvard_RecordPath();
std::string Halvard_RecordLine();

// "HALVARD_SETTINGS_DIALOGBOX" ("Halvard Settings"): 1 after OK.
std::intptr_t Halvard_SettingsDialogProc(plat::Window* dialog, unsigned message, plat::WParam wParam,
                                         plat::LParam lParam);
int Halvard_ShowSettingsDialog(plat::Window* owner);
void Halvard_RegisterTemplates();

}  // namespace app
