// The Motion Control step's series of points: adding and removing points,
// showing one in the settings dialog and storing it back, and reading a
// series from a coordinate data file with the dialog that asks its format.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "common/fileutil.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "generalsteps/ids_motion.h"
#include "generalsteps/motion_step_dialog.h"
#include "generalsteps/motion_step_fields.h"
#include "generalsteps/templates.h"
#include "platform/commondlg.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "runtime/step_module.h"
#include "runtime/step_record.h"

namespace app {
namespace {

// Each row is 20 floats wide whatever the number of configured axes; CopyRow and the parser's
// point array rely on that width.
constexpr int kColumns = 20;
constexpr std::size_t kLineLimit = 1023;
constexpr const char* kAllocationError =
    "Memory allocation error: error allocating structure for motion control series of points";

// The format dialog starts from these options and writes them on OK. The load reads inMetres from
// here but takes the header flag as a parameter.
CoordinateDataOptions gOptions;
int gFilterIndex = 1;

PointSeries* SeriesOf(int stepIndex) {
  if (stepIndex < 0 || stepIndex >= kMaxSteps) return nullptr;
  return &ProgTbx_Program().steps[static_cast<std::size_t>(stepIndex)].points;
}

// Swaps in a new table for the series' own, freeing the old.
void Replace(PointSeries& series, float** rows, int count) {
  // The old table is released through a copy of its count, so series.rowCount changes only
  // together with the new rows. The series owns `rows` from here on, and the caller must not free
  // them.
  int old = series.rowCount;
  ProgTbxStep_ResizePointSeries(&series.rows, &old, 0);
  series.rows = rows;
  series.rowCount = count;
}

void CopyRow(float* to, const float* from) { std::memcpy(to, from, sizeof(float) * kColumns); }

// ---- reading a file's text ------------------------------------------------------

// The next line of `text` from `at` (without its LF or CR LF); false at the end.
bool NextLine(std::string_view text, std::size_t& at, std::string_view& line) {
  // The test is >= because the last line without an LF leaves `at` one past the size: for "1 2\n3"
  // the cursor goes 0, 4, 6 with a size of 5. A final LF therefore yields no extra empty line.
  if (at >= text.size()) return false;
  const std::size_t end = std::min(text.find('\n', at), text.size());
  line = text.substr(at, end - at);
  at = end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // The cut comes after `at` has moved past the whole line, so the dropped tail is never read as a
  // line of its own.
  if (line.size() > kLineLimit) line = line.substr(0, kLineLimit);
  return true;
}

// The numbers at the start of a line, at most `wanted`: words between runs
// of spaces, up to the first that is not a finite number.
int ReadNumbers(std::string_view line, int wanted, float* values) {
  // Only spaces separate words; a tab stays inside the word handed to the parser. With three
  // wanted, "10 20 abc 30" gives 2, and the 30 is never reached.
  int found = 0;
  std::size_t at = 0;
  while (found < wanted && at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size()) break;
    const std::size_t end = std::min(line.find(' ', at), line.size());
    const std::optional<double> value = plat::ParseDouble(line.substr(at, end - at));
    // A value such as 1e39 is finite as a double but not as a float, so the narrowed value is
    // tested too; otherwise an infinite coordinate could enter the series.
    if (!value || !std::isfinite(*value) || !std::isfinite(static_cast<float>(*value))) break;
    values[found++] = static_cast<float>(*value);
    at = end;
  }
  return found;
}

// A header's count as a decimal integer (anything after its digits is
// ignored); 0 without digits, held within int.
int ReadCount(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  // std::from_chars accepts a minus sign but no plus, so a plus is skipped by hand.
  if (at < line.size() && line[at] == '+') ++at;
  long long value = 0;
  const auto [end, error] = std::from_chars(line.data() + at, line.data() + line.size(), value);
  (void)end;
  // On overflow from_chars leaves `value` untouched, so the sign in the text picks the bound.
  // Reading line[at] is in range here, because digits were found.
  if (error == std::errc::result_out_of_range) return line[at] == '-' ? INT_MIN : INT_MAX;
  if (error != std::errc()) return 0;
  // Covers counts that fit a long long but not an int: 3000000000 becomes 2147483647 instead of
  // wrapping to a negative number.
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// ---- the format dialog ----------------------------------------------------------

std::intptr_t FormatProc(plat::Window* d, unsigned message, plat::WParam wParam, plat::LParam) {
  if (message == plat::kWmInitDialog) {
    plat::CheckDlgButton(d, kCfHeader, gOptions.headerPresent == 1 ? plat::kBstChecked : plat::kBstUnchecked);
    plat::CheckRadioButton(d, kCfMetres, kCfCurrentUnits, gOptions.inMetres == 1 ? kCfMetres : kCfCurrentUnits);
    return 1;
  }
  if (message != plat::kWmCommand) return 0;
  switch (plat::LoWord(wParam)) {
    // The options change only on OK, and the result 1 is what lets
    // ProgTbxStep_ReadCoordinateDataFile go on to load; Cancel ends with 0 and leaves them as they
    // were.
    case plat::kIdOk:
      gOptions.headerPresent = plat::IsDlgButtonChecked(d, kCfHeader) == plat::kBstChecked ? 1 : 0;
      gOptions.inMetres = plat::IsDlgButtonChecked(d, kCfMetres) == plat::kBstChecked ? 1 : 0;
      plat::EndDialog(d, 1);
      return 1;
    case plat::kIdCancel: plat::EndDialog(d, 0); return 1;
    default: return 0;
  }
}

void Box(plat::Window* owner, const std::string& text) { App_MessageBox(owner, text.c_str(), "ERROR!", 0); }

}  // namespace

CoordinateDataOptions& ProgTbxStep_CoordinateDataOptions() { return gOptions; }

// Works on text alone and reports trouble through `problem`, so the caller chooses the messages.
// With `factors` null the numbers are kept as read; otherwise each is divided by its axis factor,
// so 25 with a factor of 1000 is stored as 0.025. A non-null `factors` needs an entry for each
// axis read.
CoordinateData ProgTbxStep_ParseCoordinateData(std::string_view text, int axisCount, int headerPresent,
                                               const float* factors) {
  CoordinateData data;
  // The upper bound keeps reads within the 20-float point. The lower bound matters for the count
  // below: with zero axes, every line would pass as a complete point.
  const int axes = std::clamp(axisCount, 1, kColumns);
  std::size_t at = 0;
  std::string_view line;
  std::array<float, 20> point{};
  if (headerPresent) {
    if (!NextLine(text, at, line)) {
      data.problem = CoordinateDataProblem::kNoCountLine;
      return data;
    }
    data.count = ReadCount(line);
  } else {
    // The leading lines that hold a point; the table is made only when all
    // of them can be.
    std::size_t scan = 0;
    // Counting uses its own cursor, so `at` stays at the start and the loop below reads the same
    // lines again. The first line without a full set of numbers ends the count. It stops one above
    // the limit, which is enough for the kTooManyPoints test.
    while (NextLine(text, scan, line) && ReadNumbers(line, axes, point.data()) == axes)
      if (++data.count > kMaxCoordinatePoints) break;
  }
  if (data.count < 1) {
    data.problem = CoordinateDataProblem::kInvalidCount;
    return data;
  }
  if (data.count > kMaxCoordinatePoints) {
    data.problem = CoordinateDataProblem::kTooManyPoints;
    return data;
  }
  for (int k = 0; k < data.count; ++k) {
    // Columns beyond the axes read must be 0, and the counting pass or the previous point has left
    // values in this array.
    point.fill(0.0f);
    // Reached only with a header, since counted lines parse the same way twice. A header of 5
    // followed by three good lines gives three points, while `count` stays 5.
    if (!NextLine(text, at, line) || ReadNumbers(line, axes, point.data()) < axes) {
      data.problem = CoordinateDataProblem::kShortFile;
      break;
    }
    if (factors != nullptr)
      for (int i = 0; i < axes; ++i) point[static_cast<std::size_t>(i)] /= factors[i];
    data.points.push_back(point);
  }
  return data;
}

// Every check on the file comes before the resize, so an unreadable file, a bad count or too many
// points leaves the existing series alone. Returns 1 once the points are stored, even when the
// file was short.
int ProgTbxStep_LoadCoordinateDataFile(plat::Window* owner, const std::string& path, int stepIndex,
                                       int headerPresent) {
  PointSeries* series = SeriesOf(stepIndex);
  if (series == nullptr) return 0;
  const plat::Result<std::string> text = plat::ReadFile(path);
  if (!text) {
    Box(owner, "Cannot open file " + path);
    return 0;
  }
  float factors[kColumns];
  for (int i = 0; i < kColumns; ++i) factors[i] = MotionControl_UnitFactor(i);
  CoordinateData data;
  // The parser's point vector grows with the file, so running out of memory there is reported like
  // a failed table allocation.
  try {
    data = ProgTbxStep_ParseCoordinateData(text.value(), MotionControl_ConfiguredAxisCount(), headerPresent,
                                           gOptions.inMetres == 1 ? nullptr : factors);
  } catch (const std::bad_alloc&) {
    Box(owner, kAllocationError);
    return 0;
  }
  switch (data.problem) {
    case CoordinateDataProblem::kNoCountLine: Box(owner, "Error reading file " + path); return 0;
    case CoordinateDataProblem::kInvalidCount:
      Box(owner, "The number of points in the series is not valid.\nNumber of points = " + std::to_string(data.count));
      return 0;
    case CoordinateDataProblem::kTooManyPoints: Box(owner, kAllocationError); return 0;
    default: break;
  }
  // The table takes the announced count, not the number of points read. For a short file with 5
  // announced and 3 read, the loop below fills only the first three rows.
  ProgTbxStep_ResizePointSeries(&series->rows, &series->rowCount, data.count);
  if (series->rowCount != data.count) return 0;  // the failure was reported
  for (std::size_t k = 0; k < data.points.size(); ++k) CopyRow(series->rows[k], data.points[k].data());
  if (data.problem == CoordinateDataProblem::kShortFile) Box(owner, "Error reading file " + path);
  return 1;
}

int ProgTbxStep_ReadCoordinateDataFile(plat::Window* dialog, int stepIndex) {
  plat::FileDialogRecord record;
  record.owner = dialog;
  record.filter = "Text files (*.TXT)|*.txt|Data files (*.DAT)|*.dat|All files (*.*)|*.*|";
  record.filterIndex = gFilterIndex;
  record.title = "Open a file with the coordinate data";
  record.flags = plat::kOfnHideReadOnly | plat::kOfnFileMustExist;
  if (!plat::GetOpenFileName(record)) return 0;
  // Remembered as soon as a file is chosen, even if the format dialog is then cancelled.
  gFilterIndex = record.filterIndex;
  const std::string path = record.fileName;
  if (!App_FileExists(path)) {
    Box(dialog, "File " + path + " does not exist.");
    return 0;
  }
  if (plat::DialogBox(App_Instance(), kCoordinateFileDialog, dialog, &FormatProc) != 1) return 0;
  return ProgTbxStep_LoadCoordinateDataFile(dialog, path, stepIndex, gOptions.headerPresent);
}

// `position` is the 0-based index the new row gets, clamped so that anything past the end appends.
// The rows are copied into a second table around the gap: with 3 points and position 1, old rows
// 0, 1, 2 go to 0, 2, 3. Row 1 is not written here. An empty series is left alone.
void ProgTbxStep_InsertSeriesPoint(int stepIndex, int position) {
  PointSeries* series = SeriesOf(stepIndex);
  if (series == nullptr || series->rows == nullptr || series->rowCount < 1 || series->rowCount >= INT_MAX) return;
  const int count = series->rowCount;
  const int at = std::clamp(position, 0, count);
  float** rows = nullptr;
  int made = 0;
  ProgTbxStep_ResizePointSeries(&rows, &made, count + 1);
  if (made != count + 1) return;  // reported; the series stays as it was
  for (int k = 0; k < count; ++k) CopyRow(rows[k < at ? k : k + 1], series->rows[k]);
  Replace(*series, rows, made);
}

// The last remaining point cannot be removed, and a position past the end removes the final one.
// With 4 points and position 1, old rows 0, 2, 3 become 0, 1, 2. As with inserting, the series is
// swapped only after the smaller table exists.
void ProgTbxStep_RemoveSeriesPoint(int stepIndex, int position) {
  PointSeries* series = SeriesOf(stepIndex);
  if (series == nullptr || series->rows == nullptr || series->rowCount < 2) return;
  const int count = series->rowCount;
  const int at = std::clamp(position, 0, count - 1);
  float** rows = nullptr;
  int made = 0;
  ProgTbxStep_ResizePointSeries(&rows, &made, count - 1);
  if (made != count - 1) return;
  for (int k = 0; k < count; ++k)
    if (k != at) CopyRow(rows[k < at ? k : k - 1], series->rows[k]);
  Replace(*series, rows, made);
}

// Reads the settings record being edited, not the program's step that the insert and remove
// functions change. The shown number is 1-based, and a number outside the series leaves the fields
// untouched.
void ProgTbxStep_ShowSeriesPoint(plat::Window* dialog) {
  const PointSeries& series = ProgTbxStep_SettingsRecord().points;
  const int k = ProgTbxStep_ShownPointNumber() - 1;
  if (series.rows == nullptr || k < 0 || k >= series.rowCount) return;
  for (int axis = 0; axis < MotionControl_ConfiguredAxisCount(); ++axis)
    plat::SetDlgItemText(dialog, kMcTarget + axis, MotionStep_FieldText(axis, series.rows[k][axis]));
}

// The counterpart of ProgTbxStep_ShowSeriesPoint, with the same control numbering from kMcTarget.
// Only the configured axes are written; the row's other columns keep their values.
void ProgTbxStep_StoreShownPoint(plat::Window* dialog) {
  PointSeries& series = ProgTbxStep_SettingsRecord().points;
  const int k = ProgTbxStep_ShownPointNumber() - 1;
  if (series.rows == nullptr || k < 0 || k >= series.rowCount) return;
  for (int axis = 0; axis < MotionControl_ConfiguredAxisCount(); ++axis)
    series.rows[k][axis] = MotionStep_ReadField(dialog, kMcTarget + axis, axis);
}

void GeneralSteps_RegisterCoordinateFileTemplates() {
  using namespace plat;
  // The control numbers must match those FormatProc handles. The group style on the first radio
  // button starts the pair that excludes each other.
  RegisterDialogTemplate(
      kCoordinateFileDialog,
      ModalDialogTemplate("Specify the Format of the Coordinate Data File", 260, 86,
                          {CheckBox(kCfHeader, "File includes a header with the number of data points", 10, 10, 242, 10),
                           RadioButton(kCfMetres, "Coordinates are in meters", 10, 28, 242, 10, kWsGroup),
                           RadioButton(kCfCurrentUnits, "Coordinates are in the current measurement units", 10, 42,
                                       242, 10),
                           DefaultButton(kIdOk, "OK", 70, 64, 50, 14), PushButton(kIdCancel, "Cancel", 140, 64, 50, 14)}));
}

}  // namespace app
