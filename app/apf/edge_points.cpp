// The edge-point text and CSV files of the entity checks.
#include "apf/edge_points.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "apf/apf.h"
#include "apf/entity_data.h"
#include "apf/program_hooks.h"
#include "cad/cad_mapping.h"
#include "common/fileutil.h"
#include "common/msgbox.h"
#include "common/product.h"
#include "common/session.h"
#include "common/textconv.h"
#include "drawing/settings.h"
#include "motion/motion_control.h"
#include "nxr/files.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "statusbox/statusbox.h"
#include "variables/variables.h"

namespace app {
namespace {

// Writes the edge points found by the entity checks to a text report and to a CSV file.
// APF_OutputEdgePoints decides whether output is due and then runs both writers, each of which
// fetches the shared data anew. They visit the same cross sections through ForEachEdge, convert
// each edge from image pixels to drawing units and build the whole content before saving it. The
// report takes its name and mode from the entity data, while the CSV writer takes them from the
// running overlay step and reports errors through a hook.
constexpr int kStepCadOverlay = 8;  // the Image Overlay step's overlay type of the CAD drawing
constexpr std::size_t kVariableRoom = 256;

// The cross sections of the selected records with an edge found, in the
// lists' file order.
template <class Visit>
void ForEachEdge(const EntityPassFailData& data, Visit visit) {
  APF_ForEachRecord(&data, [&](const EntityPassFailRecord& r) {
    // All three flags, here and below, must be exactly 1. Sections without an edge are left out
    // instead of being written as blanks, so a row's number in the file is not a section number.
    if (r.selected != 1 || r.crossSectionsValid != 1) return;
    for (const EntityCrossSection& s : r.crossSections)
      if (s.edgeFound == 1) visit(s);
  });
}

// The edge point (image pixels) in drawing units of the drawing being drawn.
void EdgeInDrawing(const CadDrawing* drawing, const EntityCrossSection& s, const float* axes, double p[2]) {
  // The pixel position is loaded into `p` first because the conversion works in place and
  // overwrites it with drawing coordinates.
  p[0] = s.edgePoint.x, p[1] = s.edgePoint.y;
  DXFOverlay_ImagePointToCad(drawing, p, axes);
}

std::string TextFile(const EntityPassFailData& data, const CadDrawing* drawing, const plat::LocalTime& t) {
  std::string out = plat::FormatC("%s %s %s\n", kProductLine, kVersionText, kVersionDate);
  out += "Edge Points output file\n";
  out += plat::FormatC("%s%02d/%02d/%02d\n", "Date (month/day/year): ", t.month, t.day, t.year);
  out += plat::FormatC("%s%02d/%02d/%02d/%03d\n", "Time (hour/minute/second/millisecond): ", t.hour, t.minute,
                       t.second, t.milliseconds);
  out += "Data format:\n"
         "   Columns 1 and 2:   Nominal X & Y coordinate\n"
         "   Columns 3 and 4:   Negative direction tolerance band X & Y coordinate\n"
         "   Columns 5 and 6:   Positive direction tolerance band X & Y coordinate\n"
         "   Columns 7 and 8:   Edge X & Y coordinate\n"
         "   Columns 9:         Deviation from nominal\n"
         "   Columns 10 and 11: Negative & Positive tolerance\n"
         "   Columns 12:        PASS or FAIL\n"
         "\n";
  const float* axes = MotionControl_GetAxisPositions();
  ForEachEdge(data, [&](const EntityCrossSection& s) {
    double edge[2];
    EdgeInDrawing(drawing, s, axes, edge);
    // The nominal and band points are written as stored; only the edge goes through the
    // conversion. Eight coordinates, three values and the verdict make up the twelve columns
    // announced in the heading, so the two must change together.
    out += plat::FormatC("%.10f %.10f %.10f %.10f %.10f %.10f %.10f %.10f ", s.nominalD.x, s.nominalD.y,
                         s.negativeBandEndD.x, s.negativeBandEndD.y, s.positiveBandEndD.x, s.positiveBandEndD.y,
                         edge[0], edge[1]);
    out += plat::FormatC("%.10f %.10f %.10f ", double(s.deviation), double(s.negativeTolerance),
                         double(s.positiveTolerance));
    out += s.pass == 1 ? "PASS\n" : "FAIL\n";
  });
  return out;
}

bool EndsWithCsv(const std::string& name) {
  if (name.size() < 4) return false;
  const std::string_view end(name.data() + name.size() - 4, 4);
  // Setting bit 0x20 makes an ASCII capital small ('C' 0x43 becomes 'c' 0x63), so ".CSV" and
  // ".Csv" match too.
  return end[0] == '.' && (end[1] | 0x20) == 'c' && (end[2] | 0x20) == 's' && (end[3] | 0x20) == 'v';
}

std::string Trimmed(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

int APF_WriteEdgePointTextFile(plat::Window* owner, const CadDrawing* drawing) {
  return APF_WriteEdgePointTextFileAt(owner, drawing, plat::GetLocalTime());
}

int APF_WriteEdgePointTextFileAt(plat::Window* owner, const CadDrawing* drawing, const plat::LocalTime& now) {
  // Holding the shared pointer keeps the data alive until the file is written, even if it is
  // replaced elsewhere meanwhile.
  const std::shared_ptr<EntityPassFailData> data = APF_ShareEntityData();
  if (!data) return 0;
  // Output that is switched off counts as success, so 0 is left for missing data and real
  // failures.
  if (data->outputEdgePoints != 1) return 1;
  const std::string& name = data->edgePointFileName;
  StatusBox_PostMessage(plat::FormatC("%s %s", "Writing edge point data to file", name.c_str()).c_str());
  const std::string path = plat::NativePath(name);
  int status = 0;
  if (name.empty() || NXR_IsFilenameValid(path.c_str(), &status) != 1) {
    StatusBox_PostMessage(plat::FormatC("%s %s", "Error writing to file", name.c_str()).c_str());
    return 0;
  }
  // The heading is part of this text, so each append adds a complete report with its own heading,
  // not just more rows.
  const std::string text = TextFile(*data, drawing, now);
  // Any mode but append overwrites.
  const bool written = data->edgePointFileMode == 1 ? App_AppendToFile(path, text) == 0 : plat::SafeSave(path, text).ok();
  if (!written) {
    App_MessageBox(owner, plat::FormatC("%s %s", "Cannot open file", name.c_str()).c_str(), "ERROR!", 0);
    return 0;
  }
  return 1;
}

std::string APF_EdgePointCsvNamePart(const std::u16string& variable) {
  std::string text = Utf16ToUtf8(variable);
  // A variable may come from a remote command or a reader: it names no
  // folder and no drive, only one component inside the step's folder.
  for (char& c : text) {
    // "12:30" becomes "12-30" and "../a" becomes ".._a". The cast keeps bytes of multi-byte
    // characters from being taken for control characters where char is signed.
    if (c == ':') c = '-';
    else if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '_';
  }
  // Dots matter here only when they are the whole text; "a..b" names no folder and is kept.
  if (text == "." || text == "..") text = "_";
  return text;
}

int APF_ComposeEdgePointCsvName(const ApfEdgePointCsvStep& step, const std::u16string& variable,
                                const plat::LocalTime& t, std::string* name, std::string* error) {
  // The step's own name may contain folders and is used as it stands; only the variable's part is
  // reduced to a single component.
  std::string n = step.fileName;
  if (step.useStringVariable == 1) {
    n += APF_EdgePointCsvNamePart(variable.substr(0, kVariableRoom));
  }
  n = Trimmed(n);
  if (step.appendDateTime == 1) {
    // The ending is removed so that the stamp goes before it: "run.csv" becomes "run", then gets
    // the date and time, and finally ".CSV" below.
    if (EndsWithCsv(n)) n.resize(n.size() - 4);
    n = plat::FormatC("%s_%02d_%02d_%02d-%02d_%02d_%02d_%03d", n.c_str(), t.month, t.day, t.year, t.hour, t.minute,
                      t.second, t.milliseconds);
  }
  // Reached with an empty name only when no stamp was added, because a stamp alone already makes
  // the name non-empty.
  if (n.empty()) {
    *error = plat::FormatC("%s: ' ';", "Unable to write to the file");
    return 0;
  }
  if (!EndsWithCsv(n)) n += ".CSV";
  const std::size_t slash = n.find_last_of("/\\");
  // The search starts after the last slash, so the colon of a drive passes: "C:\out\a.csv" is
  // accepted, while "a:b.csv" is refused.
  if (n.find(':', slash == std::string::npos ? 0 : slash + 1) != std::string::npos) {
    *error = plat::FormatC("%s '%s'. %s", "Cannot open file", n.c_str(), "Filenames may not contain ':'.");
    return 0;
  }
  *name = n;
  return 1;
}

int APF_WriteEdgePointCsvFile(plat::Window* owner, const CadDrawing* drawing) {
  return APF_WriteEdgePointCsvFileAt(owner, drawing, plat::GetLocalTime());
}

int APF_WriteEdgePointCsvFileAt(plat::Window*, const CadDrawing* drawing, const plat::LocalTime& now) {
  const std::shared_ptr<EntityPassFailData> data = APF_ShareEntityData();
  if (!data || Session_RunState() != kRunRunning) return 0;
  const ApfOverlayStepHooks overlayStep = APF_GetOverlayStepHooks();
  ApfEdgePointCsvStep step;
  // The hook may be unset, and it must return 1 before `step` is used. A step with another overlay
  // type gives 0 without an error report.
  if (overlayStep.edgePointCsvStep == nullptr || overlayStep.edgePointCsvStep(&step) != 1 ||
      step.overlayType != kStepCadOverlay)
    return 0;
  const ApfProgramHooks hooks = APF_GetProgramHooks();
  if (step.output != 1) return 1;
  // Returns 0 itself, so a caller can report and leave in one statement; without a hook the
  // failure shows in the result alone.
  auto fail = [&hooks](const std::string& text) {
    if (hooks.reportStepError) hooks.reportStepError(text.c_str());
    return 0;
  };
  std::string name, error;
  const std::u16string variable = step.useStringVariable == 1 ? StringVariables_Get(step.stringVariable) : u"";
  if (!APF_ComposeEdgePointCsvName(step, variable, now, &name, &error)) return fail(error);
  std::string csv;
  const float* axes = MotionControl_GetAxisPositions();
  ForEachEdge(*data, [&](const EntityCrossSection& s) {
    double edge[2];
    EdgeInDrawing(drawing, s, axes, edge);
    csv += plat::FormatC("%.10f,%.10f\n", edge[0], edge[1]);
  });
  StatusBox_PostMessage(plat::FormatC("%s %s", "Writing data to", name.c_str()).c_str());
  // Replaces an existing file in every case; there is no append mode as in the text report.
  // Without any edge, `csv` is empty and is still passed to the save.
  const plat::Outcome saved = plat::SafeSave(plat::NativePath(name), csv);
  if (!saved) return fail(plat::FormatC("%s '%s'. %s", "Cannot open file", name.c_str(), saved.error().c_str()));
  return 1;
}

void APF_OutputEdgePoints(const CadDrawing* drawing, int outputNow) {
  if (outputNow != 1 || APF_GetSettings().enabled != 1) return;
  // No files are written while either setup is active, so adjusting tolerances does not add to or
  // overwrite the output.
  if (APF_IsControlSectionSetupActive() == 1 || APF_IsEntitySetupActive() == 1) return;
  const std::shared_ptr<EntityPassFailData> data = APF_ShareEntityData();
  if (!data || data->entityResultValid != 1) return;
  // Both results are ignored on purpose of independence: a failed report does not keep the CSV
  // file from being written.
  APF_WriteEdgePointTextFile(App_MainWindow(), drawing);
  APF_WriteEdgePointCsvFile(App_MainWindow(), drawing);
}

}  // namespace app
