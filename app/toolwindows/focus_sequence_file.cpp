// The ".SEQ" text. Lines end in CR LF when written and in any of CR LF, LF
// or CR when read; every line is bounded and the image count must be met
// by the lines that follow it.
#include "toolwindows/focus_sequence_file.h"

#include <cmath>

#include "platform/numbers.h"

namespace app {
namespace {

// Converts an image sequence between its struct and its text form, and turns image paths into
// paths that can be opened. The writer and the parser share the title and label constants, so a
// changed label alters both sides, and text written earlier with the old label no longer parses.
// Parsing first cuts the text into views, then checks five header lines in fixed order, then reads
// a path and a position line per image. The first bad line ends the parse with its number, and no
// partly filled result is returned.
constexpr const char* kTitle = "Image Sequence";
constexpr std::string_view kAxisLabel = "Axis:";
constexpr std::string_view kIntervalLabel = "Seq. Interval:";
constexpr std::string_view kAlgorithmLabel = "Algorithm:";
constexpr std::string_view kCountLabel = "Images:";

// Splits at CR LF, LF or CR; stops at a line over the limit (false).
bool SplitLines(std::string_view text, std::vector<std::string_view>* lines) {
  // The views pushed here point into the caller's text and copy nothing, so that text must outlive
  // them. A terminator at the very end adds no empty last line, while an empty line in the middle
  // is kept as an empty view.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    if (end - start > kSequenceLineLimit) return false;
    lines->push_back(text.substr(start, end - start));
    // Steps over the CR so that CR LF counts as one break. In "A\r\nB" end moves from 1 to 2 and
    // the next line starts at 3; otherwise an empty line would appear between the two and shift
    // the line numbers.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return true;
}

// The label must match exactly from the first character, and the rest of the line must parse as a
// finite number. On failure *value keeps what it held.
bool Labelled(std::string_view line, std::string_view label, double* value) {
  if (line.substr(0, label.size()) != label) return false;
  const std::optional<double> v = plat::ParseDouble(line.substr(label.size()));
  if (!v || !std::isfinite(*v)) return false;
  *value = *v;
  return true;
}

plat::Result<SequenceFile> Bad(size_t line) {
  return plat::Result<SequenceFile>::Fail(plat::FormatC("Error reading file (line %zu)", line + 1));
}

}  // namespace

std::string FocusSequence_Text(const SequenceFile& file) {
  const FocusBlendingSettings& s = file.settings;
  std::string out = std::string(kTitle) + "\r\n";
  // data() may go to %s because the labels are views of whole string literals, which end in a zero
  // byte. A view cut from a longer string would print too much.
  out += plat::FormatC("%s %d\r\n", kAxisLabel.data(), s.axis);
  out += plat::FormatC("%s %f\r\n", kIntervalLabel.data(), static_cast<double>(s.sequenceInterval));
  out += plat::FormatC("%s %d\r\n", kAlgorithmLabel.data(), s.algorithm);
  out += plat::FormatC("%s %zu\r\n", kCountLabel.data(), file.images.size());
  // The path comes first and the position second, the order in which the parser reads each pair.
  // Ten decimals keep steps of 0.1 nanometre, since positions are in metres.
  for (const SequenceEntry& e : file.images) out += e.path + "\r\n" + plat::FormatC("%.10f\r\n", e.position);
  return out;
}

plat::Result<SequenceFile> FocusSequence_Parse(std::string_view text) {
  // Drops a UTF-8 byte order mark, which would otherwise make the title comparison fail.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string_view> lines;
  if (!SplitLines(text, &lines)) return plat::Result<SequenceFile>::Fail("Error reading file (a line is too long)");
  if (lines.empty() || lines[0] != kTitle) return Bad(0);
  SequenceFile file;
  double axis = 0, interval = 0, algorithm = 0, count = 0;
  if (lines.size() < 5) return Bad(lines.size());
  if (!Labelled(lines[1], kAxisLabel, &axis) || axis < 0 || axis > 19 || axis != std::floor(axis)) return Bad(1);
  if (!Labelled(lines[2], kIntervalLabel, &interval) || std::fabs(interval) > 1e6) return Bad(2);
  if (!Labelled(lines[3], kAlgorithmLabel, &algorithm) || algorithm < 1 || algorithm > 4 ||
      algorithm != std::floor(algorithm))
    return Bad(3);
  // The bound is tested while the count is still a double, so the later conversion to size_t stays
  // in range and 2 * n is at most 2000.
  if (!Labelled(lines[4], kCountLabel, &count) || count < 0 || count > kSequenceImageLimit ||
      count != std::floor(count))
    return Bad(4);
  file.settings.axis = static_cast<int>(axis);
  file.settings.sequenceInterval = static_cast<float>(interval);
  file.settings.algorithm = static_cast<int>(algorithm);
  const size_t n = static_cast<size_t>(count);
  // The count promises two lines per image: fewer lines is a cut file.
  if (lines.size() - 5 < 2 * n) return Bad(lines.size());
  for (size_t k = 0; k < n; ++k) {
    // Five header lines come first, then pairs: image 0 uses indices 5 and 6, image 1 uses 7 and
    // 8. Lines after the last pair are ignored.
    const size_t at = 5 + 2 * k;
    double position = 0;
    const std::optional<double> v = plat::ParseDouble(lines[at + 1]);
    if (lines[at].empty() || !v || !std::isfinite(*v)) return Bad(lines[at].empty() ? at : at + 1);
    position = *v;
    file.images.push_back({std::string(lines[at]), position});
  }
  return file;
}

// Backslashes in the image path become slashes first, so both spellings are treated alike. With
// "/data/run.SEQ" and "img\1.bmp" the result is "/data/img/1.bmp". A path that then starts with a
// slash is returned without the folder, and so is one whose sequence path has no slash.
std::string FocusSequence_ResolvePath(const std::string& sequencePath, const std::string& imagePath) {
  std::string p = imagePath;
  for (char& c : p)
    if (c == '\\') c = '/';
  if (!p.empty() && p[0] == '/') return p;
  const size_t slash = sequencePath.find_last_of('/');
  if (slash == std::string::npos) return p;
  return sequencePath.substr(0, slash + 1) + p;
}

}  // namespace app
