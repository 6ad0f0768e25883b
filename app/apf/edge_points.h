// The edge points the entity checks found, written to files when a
// drawing's result output was asked for: the text file of "Setup Entities:
// Output Settings" (overwritten or appended, a header and one line per
// cross section with an edge), and, while a program's current step is a
// CAD Image Overlay step asking for it, a CSV file of the edge points.
//
// Threads: whichever thread draws the overlay with a requested output (the
// GUI thread, a program's run thread). The writers read the entity data
// held for the pass and post status lines; nothing is locked.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/window.h"

namespace app {

struct CadDrawing;
struct ApfEdgePointCsvStep;

// The text file: 1 written or not wanted ("Output Edge Points" off), 0
// without entity data or when the file cannot be written (a status line or
// a box says which). `now` is the time the header shows. The mapping of the
// drawing must be set up (the edge points go back into drawing units).
int APF_WriteEdgePointTextFile(plat::Window* owner, const CadDrawing* drawing);
int APF_WriteEdgePointTextFileAt(plat::Window* owner, const CadDrawing* drawing, const plat::LocalTime& now);

// The CSV file of a running program's CAD Image Overlay step: 1 written,
// or not wanted by the step; 0 otherwise (no entity data, no program
// running, another step, or a step error reported).
int APF_WriteEdgePointCsvFile(plat::Window* owner, const CadDrawing* drawing);
int APF_WriteEdgePointCsvFileAt(plat::Window* owner, const CadDrawing* drawing, const plat::LocalTime& now);

// The CSV file's name from the step's settings and the string variable's
// text: 1 with the name, 0 with the step error's text. The variable's
// text comes from outside and becomes one component of the name
// (`APF_EdgePointCsvNamePart`).
// The variable's text as one file-name component: ':' becomes '-', a
// separator or control character '_', and a whole "." or ".." "_".
std::string APF_EdgePointCsvNamePart(const std::u16string& variable);
int APF_ComposeEdgePointCsvName(const ApfEdgePointCsvStep& step, const std::u16string& variable,
                                const plat::LocalTime& now, std::string* name, std::string* error);

}  // namespace app
