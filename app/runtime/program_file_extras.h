// The block of step settings after a program file's trailer. It carries the
// settings the step block has no line for (`kStepExtras` of step_lines.h),
// so that a program keeps them while the step block stays as the format
// has it; a reader of the format stops at the trailer and never sees it.
//
//   StepSettings 1
//   <step> <name> <value>
//
// One line per value that differs from its default. The step is numbered
// from 1 within the file; the name is the setting's, with "[k]" for entry k
// (from 0) of a per-test array; an integer is written as "%d", a float in
// the shortest form that reads back to it, both in the C locale; a text in
// double quotes, with \\, \", \r, \n, \t and \xHH for a backslash, a quote
// and the control characters, so that blanks and line breaks survive.
//
// Reading never refuses the program: a line it cannot take (an unknown
// name, a step or entry out of range, a value outside its field's range, a
// cut or overlong line) is skipped, and a block of another version is
// skipped whole.
#pragma once

#include <string>
#include <string_view>

#include "runtime/step_record.h"

namespace app {

// Appends the lines of step `stepNumber` (from 1) for its settings off
// their defaults; values the reader would not take are written as what it
// takes (a count clamped, invalid bytes replaced, a non-finite float not at
// all, so it reads back as its default).
void ProgFile_WriteStepExtras(std::string& out, ProgTbxStepRecord& record, int stepNumber);
// Appends the block: its header and `lines`; nothing when there are none.
void ProgFile_AppendExtrasBlock(std::string& out, std::string_view lines);
// Whether a line is the block's header, of any version.
bool ProgFile_IsExtrasHeader(std::string_view line);

struct ExtrasRead {
  int applied = 0;
  int skipped = 0;
};
// Reads the block that follows offset `from` of `text` into `steps`, the
// `count` records of the file's steps in order. Lines before the block's
// header are passed over, as everything after the trailer always was.
ExtrasRead ProgFile_ReadStepExtras(std::string_view text, std::size_t from, ProgTbxStepRecord* steps, int count);

}  // namespace app
