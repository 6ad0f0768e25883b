// The report's point files. Both go through the safe save: a failed write
// leaves an older file of the same name whole.
#include "apf/cs_report_export.h"

#include "apf/cross_sections.h"
#include "cad/cad_mapping.h"
#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "drawing/cad_drawing.h"
#include "motion/motion_control.h"
#include "platform/commondlg.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "statusbox/statusbox.h"

namespace app {
namespace {

// Codes from App_GetFileExtensionCode that lead to a write; with any other code the export writes
// no file.
constexpr int kExtensionDxf = 11, kExtensionCsv = 21;
constexpr const char* kSaving = "Saving the Auto-Pass/Fail Cross Section Report file";

// The points of the rows on show, or false after the message when there
// is no drawing.
bool PointsToWrite(plat::Window* owner, std::vector<DrawingPoint>* points) {
  const CadDrawing* drawing = APF_DisplayedDrawing();
  if (drawing == nullptr) {
    App_MessageBox(owner, "Error writing to file", "ERROR!", 0);
    return false;
  }
  *points = APF_ReportPoints(APF_GetReportRows(), APF_GetEntityData(), drawing, MotionControl_GetAxisPositions());
  return true;
}

// Returns 1 once the content is saved, or 0 after telling the user which path failed; the two
// writers pass this result on.
int Save(plat::Window* owner, const std::string& path, const std::string& content) {
  if (!plat::SafeSave(path, content)) {
    const std::string text = "Cannot open file " + path;
    App_MessageBox(owner, text.c_str(), "ERROR!", 0);
    return 0;
  }
  return 1;
}

// Paints at once, since the write that follows keeps the GUI thread busy and the text might
// otherwise show late.
void Status(const std::string& text) {
  StatusBox_PostMessage(text.c_str());
  StatusBox_Paint();
}

}  // namespace

// Rows carry only indexes, so each section's record is read again here, and the points keep the
// order of the rows.
std::vector<DrawingPoint> APF_ReportPoints(const std::vector<ReportRow>& rows, const EntityPassFailData* data,
                                           const CadDrawing* drawing, const float* axes) {
  std::vector<DrawingPoint> points;
  for (const ReportRow& row : rows) {
    if (row.kind != kRowSection) continue;
    EntityCrossSection c;
    // A result other than 0 means the record could not be read. Sections without a found edge are
    // dropped whatever the report's filter shows, so the file can hold fewer points than the table
    // has section rows.
    if (APF_GetEntityCrossSection(data, row.type, row.entity, row.section, &c) != 0 || c.edgeFound != 1) continue;
    double p[2] = {c.edgePoint.x, c.edgePoint.y};
    // Converts p in place, from image to drawing coordinates at the given axis positions.
    DXFOverlay_ImagePointToCad(drawing, p, axes);
    points.push_back({p[0], p[1]});
  }
  return points;
}

std::string APF_FormatReportCsv(const std::vector<DrawingPoint>& points) {
  // The UTF-8 byte order mark.
  std::string text = "\xEF\xBB\xBF";
  // The point (1.5, -2) gives "1.5000000000,-2.0000000000,": the closing comma leaves an empty
  // third field.
  for (const DrawingPoint& p : points) text += plat::FormatC("%.10f,%.10f,\r\n", p.x, p.y);
  return text + "\r\n";
}

std::string APF_FormatReportDxf(const std::vector<DrawingPoint>& points) {
  // DXF is pairs of lines, a group code and then its value: 0 starts an item, 8 names the layer,
  // 10 and 20 carry x and y. Without points the ENTITIES section is just empty.
  std::string text = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  for (const DrawingPoint& p : points)
    text += plat::FormatC("  0\r\nPOINT\r\n  8\r\nReportPoints\r\n  10\r\n%.10f\r\n  20\r\n%.10f\r\n", p.x, p.y);
  return text + "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
}

int APF_WriteReportCsv(plat::Window* owner, const std::string& path) {
  std::vector<DrawingPoint> points;
  return PointsToWrite(owner, &points) ? Save(owner, path, APF_FormatReportCsv(points)) : 0;
}

int APF_WriteReportDxf(plat::Window* owner, const std::string& path) {
  std::vector<DrawingPoint> points;
  return PointsToWrite(owner, &points) ? Save(owner, path, APF_FormatReportDxf(points)) : 0;
}

void APF_ExportCrossSectionReport(plat::Window* owner) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.title = "Save the Auto-Pass/Fail Cross Section Report file";
  record.filter = "CSV files (*.CSV)|*.csv|DXF files (*.DXF)|*.dxf|";
  record.filterIndex = 1;
  record.defaultExt = "CSV";
  record.initialDir = App_Folders().misc;
  record.flags = plat::kOfnOverwritePrompt | plat::kOfnHideReadOnly | plat::kOfnPathMustExist |
                 plat::kOfnNoNetworkButton | plat::kOfnExplorer;
  if (!plat::GetSaveFileName(record)) return;
  const std::string path = record.fileName.substr(0, 1023);
  std::string extension;
  int length = 0;
  // The extension in the path picks the format, not the filter chosen in the dialog.
  const int code = App_GetFileExtensionCode(path, &extension, &length);
  if (code == kExtensionDxf || code == kExtensionCsv) {
    Status(std::string(kSaving) + " " + path);
    if (code == kExtensionDxf) APF_WriteReportDxf(owner, path);
    else APF_WriteReportCsv(owner, path);
    Status("Finished");
  }
  // The next dialog opens where this file went.
  const std::string folder = App_GetDirectoryFromPath(path);
  // Drops the last character, the trailing separator, but keeps a one-character folder such as "/"
  // whole, as cutting it would leave nothing.
  if (!folder.empty()) App_Folders().misc = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
}

}  // namespace app
