// The lines of the stage-correction files (directions, angles, linear and
// non-linear corrections, squareness): each line ends at LF (a CR before it
// is dropped) and is cut to the reader's limit, the rest of a longer line
// being thrown away rather than read as the next one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

class CorrectionLines {
 public:
  CorrectionLines(std::string_view text, size_t limit) : text_(text), limit_(limit) {}
  // The next line, or false at the end of the text; counts the lines read.
  bool Next(std::string* line);
  int LinesRead() const { return read_; }

 private:
  std::string_view text_;
  size_t limit_;
  size_t at_ = 0;
  int read_ = 0;
};

// The first blank-separated token of `text` read as a decimal real in the C
// locale (a number prefix, as the files' own readers take it); false when
// there is no token, it does not start with a number, or the number lies
// beyond a float's range (the files keep float32 values).
bool CorrectionLines_FirstReal(std::string_view text, double* value, std::string_view* rest = nullptr);
// An integer line as atoi reads it after blanks: the sign and digits at its
// start, 0 when there are none, held at the ends of int.
int CorrectionLines_Integer(std::string_view text);

}  // namespace app
