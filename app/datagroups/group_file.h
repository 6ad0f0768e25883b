// The data-group file: one group's values, settings and statistics as a
// readable report, which also reads back into a group.
//
// Layout (CR LF lines): the product and version lines, an empty line,
// "Data Group# <number>", the name, kind, include-labels and
// include-nominals lines and an empty line; a numerical group adds its
// linear and angle unit lines and an empty line. Then two column-header
// lines and an empty line, one fixed-width line per value (oldest first),
// three empty lines, the statistics when the group shows them, and the
// "File saved:" line. The writer is group_file_write.cpp, the reader and
// the Open command group_file_read.cpp; both take the column layout from
// here, so the reader finds a label or a string with blanks where the
// writer put it.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "datagroups/data_group.h"
#include "platform/window.h"

namespace app {

// Writes the file of group `index` (opened "w", replaced whole through the
// safe save) and clears the group's unsaved flag: 1, or 0 after "Cannot
// open file" (a step error while a program runs, else a box).
int DataPack_WriteDataGroupFile(plat::Window* owner, const std::string& path, DataGroupTable* table, int index);
// Replaces group `index` with the file's values: 1, or 0 after the file's
// error was shown. A file that cannot be read whole changes nothing.
int DataPack_ReadDataGroupFile(plat::Window* owner, const std::string& path, DataGroupTable* table, int index);
// The table window's Open command: asks about unsaved values, lets the user
// pick a file and reads it. 2, 7 or 6 for the module, table or index;
// otherwise 0, whatever the user chose.
int DataPack_OpenSavedDataGroup(plat::Window* owner, DataGroupTable* table, int index);

namespace group_file {

// The first column-header line begins with the kind's head; the reader
// skips as many tokens as it has.
inline constexpr std::array<const char*, 3> kHead = {
    "  No.          Pass /",
    "  No.        Measured           Lower            Upper            Pass /",
    "  No.        Character                                            Pass /",
};
inline constexpr std::array<const char*, 3> kSecondHead = {
    "               Fail",
    "              value             limit            limit            Fail",
    "              strings                                             Fail",
};
inline constexpr const char* kRoiHead = "     ROI: Left        ROI: Right       ROI: Bottom      ROI: Top";
inline constexpr const char* kRoiToken = "ROI:";

// Unit types 0-3 of a numerical value; any other is written as the last.
inline constexpr std::array<const char*, 4> kUnitTypeNames = {"Linear", "Angular", "Area", "N/A"};

inline constexpr std::size_t kField = 15;        // numbers, verdicts, coordinates, units type
inline constexpr std::size_t kStringField = 40;  // a character string, at least
inline constexpr std::size_t kLabelField = 80;   // after the label's opening blank
inline constexpr const char* kStringLead = "     ";

// Widths of the fields whose end places the next free-text field: a
// coordinate " v " and a nominal "v " are padded to kField, a string is
// followed by two blanks and padded to kStringField.
inline std::size_t CoordinateFieldWidth(std::size_t valueLength) { return std::max(kField, valueLength + 2); }
inline std::size_t NominalFieldWidth(std::size_t valueLength) { return std::max(kField, valueLength + 1); }
inline std::size_t StringFieldWidth(std::size_t stringLength) { return std::max(kStringField, stringLength) + 2; }

// One column per configured stage axis while the stage hardware is present.
struct StageAxis {
  char name = ' ';
  int rotary = 0;
};
std::vector<StageAxis> ConfiguredStageAxes();

}  // namespace group_file
}  // namespace app
