// Reading and writing one step's block of lines, and the line and number
// rules the whole program file shares.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/step_lines.h"

namespace app {

// The lines of a file's text, consumed in order without being split up
// front: a line ends at CR LF, LF or a lone CR, and a final line end adds no
// empty line. A hostile file costs no memory beyond its text.
struct LineCursor {
  std::string_view text;
  std::size_t offset = 0;  // where the next line starts
};

// The next line, when there is one and it fits a reader buffer of `buffer`
// characters (the line break and terminator take two).
bool ProgFile_NextLine(LineCursor& cursor, int buffer, std::string_view* line);
// Values separated by runs of blanks.
std::vector<std::string_view> ProgFile_SplitValues(std::string_view line);
// A text value: blanks trimmed at both ends.
std::string_view ProgFile_Trim(std::string_view text);
// Stores a number token in the field; false when it is no number or out of
// the field's range.
bool ProgFile_StoreNumber(std::string_view token, const FieldRef& field, bool viaDouble);
// Stores a text, cut at a character boundary to the field's width; blanks
// the cut leaves at its end are dropped, as a reader of the line drops them.
void ProgFile_StoreText(std::string_view text, const FieldRef& field);
// Whether a text is what a program file may hold: valid UTF-8 without NUL
// bytes.
bool ProgFile_ValidText(std::string_view text);
// The text with every byte that is not part of a valid UTF-8 character,
// and every NUL, replaced by U+FFFD.
std::string ProgFile_ReplaceInvalidBytes(std::string_view text);
// The text a text line is written with: exactly what its reader will keep
// in `field` from it, so that it reads back to itself. Invalid bytes are
// replaced, line breaks become blanks, blanks are trimmed (at the end only
// with `keepLeadingBlanks`), and the text is cut to the field's width and
// to what fits a reader buffer of `buffer` characters.
std::string ProgFile_TextLine(std::string_view text, const FieldRef& field, int buffer, bool keepLeadingBlanks = false);
// Appends a number as printf's `format` writes it in the C locale (integers
// as "%d"), the decimal point a '.' whatever the user's locale.
void ProgFile_AppendNumber(std::string& out, const FieldRef& field, const char* format);
// Characters of a UTF-8 line.
std::size_t ProgFile_CharCount(std::string_view text);

// One step block from the cursor into the record, for a file of `version`;
// false when a line is missing, too long or holds what its field cannot.
bool ProgFile_ReadStepBlock(LineCursor& cursor, double version, StepIo& io);
// Moves the cursor past the step block there, reading only the values that
// decide how many lines the block has (into the record, which keeps the
// counts of the step before where the file's version lacks them): a quick
// pass that finds where blocks begin. Its answer is a guess either way:
// the blocks must still be read whole.
bool ProgFile_SkimStepBlock(LineCursor& cursor, double version, StepIo& io);
// The step block's lines, each followed by CR LF, holding only what the
// reader takes: counts within their capacities, texts as ProgFile_TextLine
// gives them. False with `error` when a line of numbers would not fit its
// reader's buffer.
bool ProgFile_WriteStepBlock(std::string& out, StepIo& io, std::string* error);

}  // namespace app
