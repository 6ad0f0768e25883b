// "qnZoZuza.1dnlec" and the correction factor it gives.
//
// The table is written on the GUI thread at start-up and only read later
// (by the move workers too): the loaded flag is stored last and read
// first, so a reader that sees it sees the whole table.
#include "motion/nonlinear_correction.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>

#include "common/folders.h"
#include "common/msgbox.h"
#include "common/session.h"
#include "motion/correction_lines.h"
#include "stagestate/machine_coordinates.h"
#include "stagestate/stage_model.h"
#include "platform/files.h"
#include "settings/units.h"

namespace app {
namespace {

// Turns a file of nominal and measured points into a correction factor for a position on an axis.
// The loader passes the file's text to the reader, which fills the static table axis by axis
// through ReadAxis. The factor is then the mean of the segment scales between position 0 and the
// position asked for, weighted by length. One bad line leaves `loaded` at 0, and with it the
// factor at 1 for every axis.
constexpr const char* kFileName = "qnZoZuza.1dnlec";
constexpr size_t kLineLimit = 1024;
constexpr float kLeastStep = 1e-10f;  // between two points, nominal and measured
constexpr const char* kErrorReading = "Error reading 1DNLEC file; line #";

struct Point {
  // The scale is nominal length over measured length: a nominal step of 0.010 measured as 0.008
  // gives 1.25.
  float nominal = 0.0f, measured = 0.0f, scale = 0.0f;  // scale: of the segment ending here
};

struct NzoZuzaarCorrectionTable {
  std::atomic<int> fileOn{0};
  std::atomic<int> loaded{0};
  std::array<int, kMaxAxes> axisOn{};
  std::array<int, kMaxAxes> counts{};
  std::array<std::array<Point, kNonlinearMaxPoints>, kMaxAxes> points{};
  // A count is never below 2, so `count - 1` is a valid index.
  NzoZuzaarCorrectionTable() { counts.fill(2); }
};

NzoZuzaarCorrectionTable& Table() {
  static NzoZuzaarCorrectionTable table;
  return table;
}

// Clamped to 1..kMaxAxes, since it bounds both the axis blocks expected in the file and the index
// into the arrays; a configured count of 0 still reads one block.
int ConfiguredAxes() {
  const int count = MotionControl_Config().axisCount;
  return count < 1 ? 1 : count > kMaxAxes ? kMaxAxes : count;
}

NonlinearCorrectionOutcome ReadAxis(CorrectionLines& lines, int axis) {
  NzoZuzaarCorrectionTable& t = Table();
  const size_t a = static_cast<size_t>(axis);
  std::string line;
  if (!lines.Next(&line)) return {kErrorReading, lines.LinesRead() + 1};
  t.axisOn[a] = CorrectionLines_Integer(line) == 1 ? 1 : 0;
  // An axis that is off has this single line, and the next axis follows directly.
  if (t.axisOn[a] == 0) return {};
  if (!lines.Next(&line)) return {kErrorReading, lines.LinesRead() + 1};
  const int count = CorrectionLines_Integer(line);
  if (count < 2 || count > kNonlinearMaxPoints)
    return {"Invalid number of data points in 1DNLEC file; line #", lines.LinesRead()};
  t.counts[a] = count;
  std::array<Point, kNonlinearMaxPoints>& points = t.points[a];
  for (int j = 0; j < count; ++j) {
    if (!lines.Next(&line)) return {kErrorReading, lines.LinesRead() + 1};
    double nominal = 0.0, measured = 0.0;
    std::string_view rest;
    if (!CorrectionLines_FirstReal(line, &nominal, &rest) || !CorrectionLines_FirstReal(rest, &measured))
      return {kErrorReading, lines.LinesRead()};
    Point& p = points[static_cast<size_t>(j)];
    p.nominal = static_cast<float>(nominal);
    p.measured = static_cast<float>(measured);
    // Checked after the narrowing, because a finite double such as 1e300 has no finite float.
    if (!std::isfinite(p.nominal) || !std::isfinite(p.measured)) return {kErrorReading, lines.LinesRead()};
    if (j == 0) {
      p.scale = 1.0f;
      continue;
    }
    const Point& before = points[static_cast<size_t>(j - 1)];
    const float dn = p.nominal - before.nominal, dm = p.measured - before.measured;
    // A step too small, or so lopsided that its scale has no float, is no
    // measurement.
    const bool steps = dn >= kLeastStep && dm >= kLeastStep && std::isfinite(dn) && std::isfinite(dm);
    // Both steps can pass and the quotient still overflow: 1e30 / 1e-9 is beyond a float's range.
    if (!steps || !std::isfinite(dn / dm))
      return {"Invalid data points measured values in 1DNLEC file; line #", lines.LinesRead()};
    p.scale = dn / dm;
  }
  return {};
}

}  // namespace

std::string MotionControl_NzoZuzaarCorrectionPath() { return App_PathInRoot(kFileName); }

NonlinearCorrectionOutcome MotionControl_ReadNzoZuzaarCorrectionText(const std::string& text) {
  NzoZuzaarCorrectionTable& t = Table();
  // Cleared before anything is written, so that the factor stays 1 until the new table is
  // complete.
  t.loaded.store(0);
  t.fileOn.store(0);
  CorrectionLines lines(text, kLineLimit);
  std::string line;
  if (!lines.Next(&line)) return {kErrorReading, 1};
  const int fileOn = CorrectionLines_Integer(line);
  t.fileOn.store(fileOn);
  // A file that switches the correction off is a success without a table: `loaded` stays 0 and no
  // axis line is read.
  if (fileOn != 1) return {};
  for (int axis = 0; axis < ConfiguredAxes(); ++axis) {
    const NonlinearCorrectionOutcome outcome = ReadAxis(lines, axis);
    if (outcome.message != nullptr) return outcome;
  }
  t.loaded.store(1);
  return {};
}

void MotionControl_LoadNzoZuzaarCorrection() {
  const std::string path = MotionControl_NzoZuzaarCorrectionPath();
  // A missing or unreadable file gives no message and leaves the table as it was; only faulty text
  // brings up the box.
  if (!plat::FileExists(path)) return;
  auto text = plat::ReadFile(path);
  if (!text) return;
  const NonlinearCorrectionOutcome outcome = MotionControl_ReadNzoZuzaarCorrectionText(*text);
  if (outcome.message == nullptr) return;
  char message[96];
  std::snprintf(message, sizeof message, "%s%d", outcome.message, outcome.line);
  App_MessageBox(App_MainWindow(), message, "ERROR!", 0);
}

int MotionControl_IsNzoZuzaarCorrectionInUse() {
  const NzoZuzaarCorrectionTable& t = Table();
  return t.loaded.load() == 1 && t.fileOn.load() == 1 ? 1 : 0;
}

float MotionControl_GetNzoZuzaarCorrectionFactor(int axis, float position) {
  if (axis < 0 || axis >= kMaxAxes || MotionControl_IsNzoZuzaarCorrectionInUse() == 0) return 1.0f;
  const NzoZuzaarCorrectionTable& t = Table();
  const size_t a = static_cast<size_t>(axis);
  if (t.axisOn[a] != 1) return 1.0f;
  // The table is in metres of machine coordinate: the linear factor even
  // for a rotary axis, so that a stored table keeps its meaning.
  const float offset = MotionControl_GetMachineCoordinateOffset(axis);
  const float m = position / Units_GetLinearFactor(Units_GetLinearUnit()) + offset;
  // Ordering the two ends lets a position on either side of 0 use the same sums.
  const double lo = std::min(offset, m), hi = std::max(offset, m);
  const std::array<Point, kNonlinearMaxPoints>& p = t.points[a];
  const int count = t.counts[a];
  // `l` sums lengths and `w` lengths times scale. With a span of 0 to 0.010 and one segment from
  // 0.002 to 0.006 of scale 1.25, w = 0.002 + 0.005 + 0.004 = 0.011 and l = 0.010, so the factor
  // is 1.1.
  double w = 0.0, l = 0.0;
  // Not cut at `hi`: if the whole span lies before the table, w and l still grow alike and their
  // ratio stays 1. The same holds for the piece after the table.
  if (p[0].nominal > lo) w = l = p[0].nominal - lo;  // before the table, scale 1
  for (int j = 1; j < count; ++j) {
    const Point& from = p[static_cast<size_t>(j - 1)];
    const Point& to = p[static_cast<size_t>(j)];
    const double overlap = std::min<double>(hi, to.nominal) - std::max<double>(lo, from.nominal);
    if (overlap > 0.0) {
      l += overlap;
      w += overlap * to.scale;
    }
  }
  const double last = p[static_cast<size_t>(count - 1)].nominal;
  if (hi > last) {  // after the table, scale 1
    w += hi - last;
    l += hi - last;
  }
  // A span of no length, as at position 0 inside the table, would divide 0 by 0; it gets 1.
  return l > 1e-10 ? static_cast<float>(w / l) : 1.0f;
}

void MotionControl_ResetNzoZuzaarCorrectionForTest() {
  NzoZuzaarCorrectionTable& t = Table();
  t.fileOn.store(0);
  t.loaded.store(0);
  // The points may stay, since they are not read while an axis is off.
  t.axisOn.fill(0);
  t.counts.fill(2);
}

}  // namespace app
