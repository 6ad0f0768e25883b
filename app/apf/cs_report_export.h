// The report's point file: the found edge points of its section rows, in
// report order and drawing coordinates, as a CSV text file or a DXF file
// holding only POINT entities on layer "ReportPoints".
//
// Threads: GUI thread only.
#pragma once

#include <string>
#include <vector>

#include "apf/cs_report.h"
#include "platform/window.h"

namespace app {

struct CadDrawing;

struct DrawingPoint {
  double x = 0, y = 0;
};
// The rows' found edge points mapped back onto the drawing with the
// mapping as last set up: rows of other kinds, sections whose record
// cannot be read and sections without a found edge give none.
std::vector<DrawingPoint> APF_ReportPoints(const std::vector<ReportRow>& rows, const EntityPassFailData* data,
                                           const CadDrawing* drawing, const float* axes);
// The files' whole content: CSV with byte-order mark and CR LF, each line
// "%.10f,%.10f," and an empty line last; DXF with an ENTITIES section only.
std::string APF_FormatReportCsv(const std::vector<DrawingPoint>& points);
std::string APF_FormatReportDxf(const std::vector<DrawingPoint>& points);
// 1 when written, else 0 after "Error writing to file" (no drawing) or
// "Cannot open file" and the path.
int APF_WriteReportCsv(plat::Window* owner, const std::string& path);
int APF_WriteReportDxf(plat::Window* owner, const std::string& path);
// File > "Save point file...": asks for the name and writes by its extension.
void APF_ExportCrossSectionReport(plat::Window* owner);

}  // namespace app
