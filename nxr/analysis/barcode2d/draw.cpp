// Drawing of the 2D barcode tool's results: the dark objects of the blob
// analysis, the object taken as the symbol, the located corners and the
// module sampling points. Each export has a direct form and an indirect form
// that draws a source's results into a destination of the same size.
#include <cmath>
#include <vector>

#include "nxr/analysis/barcode2d/barcode2d_internal.h"
#include "nxr/blob.h"
#include "nxr/core/boundary.h"
#include "nxr/core/image_ops.h"
#include "nxr/core/library.h"
#include "nxr/drawing.h"
#include "nxr/draw/primitives.h"

namespace nxr::barcode2d {
namespace {

using nxr::CheckSameSize;
using nxr::CopyPixelRows;

// Checks of an indirect drawing up to the source's structure.
int FindSource(const ImageBuffer* source, const ImageBuffer* destination,
               BarCode2DStructure** tool) {
  // Both images are checked before the lookup, and the tool is looked up on the source alone, so
  // the destination needs no barcode tool of its own.
  if (const int check = nxr::CheckImages({source, destination})) return check;
  return FindTool(source, tool);
}

// A slot counts only when it is marked present and also holds a structure. The object drawings
// test this before they ask the blob analysis for counts or labels.
bool HasBlob(const ImageBuffer* image) {
  const ToolSlot& slot = image->slots[kBlobAnalysis];
  return slot.present == 1 && slot.structure != nullptr;
}

// Writes the destination's fill colour into every pixel whose label (in the
// source's label image) is marked in paint.
void PaintLabels(ImageBuffer* source, ImageBuffer* destination, const std::vector<char>& paint) {
  int status = 0;
  const int* labels = NXR_BlobAnalysisGetObjectLabelVectorExport(source, &status);
  // Without labels nothing is painted, and since no status comes back the callers still return
  // NXR_OK.
  if (status != 0 || labels == nullptr) return;
  // The colour comes from the destination's settings, also when the labels belong to another
  // image.
  const RgbColor fill = destination->settings.fillColor;
  const int count = static_cast<int>(paint.size());
  for (int y = 0; y < destination->height; ++y) {
    std::uint8_t* row = MemoryRow(destination, y);
    // Labels are read as one int per pixel with no padding between rows, so at width 640 the pixel
    // x = 5, y = 2 has label 2 * 640 + 5 = 1285. The source's width serves as the stride for the
    // destination's pixels too, which is why the callers check for equal sizes first.
    const int* labelRow = labels + static_cast<std::size_t>(y) * source->width;
    for (int x = 0; x < destination->width; ++x) {
      const int label = labelRow[x];
      // The label is used directly as an index into paint, so the range tests must come before the
      // lookup. Pixels with labels outside 0 to count - 1 keep their colour.
      if (label < 0 || label >= count || !paint[label]) continue;
      row[3 * x] = fill.B;
      row[3 * x + 1] = fill.G;
      row[3 * x + 2] = fill.R;
    }
  }
}

// One mark per object number, set when the object is neither removed nor on a removed border. A
// count of zero or less gives an empty vector, with which PaintLabels changes no pixel.
std::vector<char> QualifyingObjects(ImageBuffer* image) {
  int status = 0;
  const int count = NXR_BlobAnalysisGetFullScaleNumberOfObjects(image, &status);
  std::vector<char> paint(static_cast<std::size_t>(count > 0 ? count : 0), 0);
  for (int i = 0; i < count; ++i)
    paint[i] = !NXR_BlobAnalysisIsObjectRemoved(image, i, &status) &&
               !NXR_BlobAnalysisIsObjectOnRemovedBorder(image, i, &status);
  return paint;
}

// The checks come before the copy, so a refused call leaves the destination as it was, and the
// copy comes before the painting, which it would otherwise overwrite. With a copyFlag other than 1
// the objects are painted over whatever the destination already shows.
int AllObjects(ImageBuffer* source, ImageBuffer* destination, bool indirect, int copyFlag) {
  if (!HasBlob(source)) return NXR_NO_BLOB_ANALYSIS;
  if (indirect) {
    if (const int s = CheckSameSize(source, destination)) return s;
    if (copyFlag == 1) CopyPixelRows(source, destination);
  }
  PaintLabels(source, destination, QualifyingObjects(source));
  return NXR_OK;
}

int LargestObject(ImageBuffer* source, ImageBuffer* destination, const BarCode2DStructure& tool,
                  bool indirect, int copyFlag) {
  if (!HasBlob(source)) return NXR_NO_BLOB_ANALYSIS;
  int status = 0;
  const int count = NXR_BlobAnalysisGetFullScaleNumberOfObjects(source, &status);
  // The number was stored when the symbol was located, while the count is the blob analysis's
  // present one, so it is checked before it indexes paint. The located flag is not consulted:
  // locating stores the number before it tests the opposite corner, so the object can be drawn
  // even when that test failed.
  const int object = tool.location.objectNumber;
  if (object < 0 || object >= count) return NXR_INVALID_PARAMETER;
  if (indirect) {
    if (const int s = CheckSameSize(source, destination)) return s;
    if (copyFlag == 1) CopyPixelRows(source, destination);
  }
  std::vector<char> paint(static_cast<std::size_t>(count), 0);
  paint[object] = 1;
  PaintLabels(source, destination, paint);
  return NXR_OK;
}

// Adding a half and taking the floor rounds halves upwards on both sides of zero: 2.5 gives 3,
// -0.5 gives 0 and -0.6 gives -1. A bare cast would cut towards zero instead.
NXR_POINT_2Di NearestPixel(NXR_POINT_2Df p) {
  return {static_cast<int>(std::floor(p.x + 0.5f)), static_cast<int>(std::floor(p.y + 0.5f))};
}

int Structure(const ImageBuffer* source, ImageBuffer* destination,
              const BarCode2DStructure& tool, bool indirect, int copyFlag) {
  const BarCode2DLocationInfo& l = tool.location;
  // Locating clears this flag at its start and sets it as its last step, so a value of 1 means
  // that all five points below were filled in by a completed run.
  if (l.located != 1) return NXR_2DBARCODE_DRAW_NOT_LOCATED;
  if (indirect) {
    if (const int s = CheckSameSize(source, destination)) return s;
    if (copyFlag == 1) CopyPixelRows(source, destination);
  }
  for (NXR_POINT_2Df p : {l.firstEnd, l.secondEnd, l.corner, l.oppositeCorner, l.centre})
    DrawPlusMarkerAtPixel(destination, NearestPixel(p));
  // The line joins the two end markers whatever the coordinate flag.
  NXR_POINT_2Di from = NearestPixel(l.firstEnd), to = NearestPixel(l.secondEnd);
  // Only the rows are converted, and only after rounding, so the line starts from the same whole
  // pixels as the two end markers.
  from.y = nxr::GridRow(destination, from.y);
  to.y = nxr::GridRow(destination, to.y);
  NXR_DrawLine(destination, {static_cast<float>(from.x), static_cast<float>(from.y)},
               {static_cast<float>(to.x), static_cast<float>(to.y)});
  return NXR_OK;
}

// The sampling points are computed again from the stored location and pitches. This works after a
// reading has ended, because its cleanup drops the module grid but leaves the rows, columns and
// pitches.
int ParseResults(const ImageBuffer* source, ImageBuffer* destination,
                 const BarCode2DStructure& tool, bool indirect, int copyFlag) {
  if (indirect)
    if (const int s = CheckSameSize(source, destination)) return s;
  const BarCode2DParsingResults& parse = tool.parse;
  if (tool.location.located != 1) return NXR_2DBARCODE_DRAW_NOT_LOCATED;
  // Tested before the parsed flag, so a zero pitch is reported as not located even when nothing
  // has been sampled.
  if (parse.horizontalPitch == 0.0f || parse.verticalPitch == 0.0f)
    return NXR_2DBARCODE_NOT_LOCATED;
  if (parse.parsed != 1) return NXR_2DBARCODE_NOT_SAMPLED;
  // The copy waits until the flags and pitches have passed. A failure further down can still leave
  // the copy, and the markers of earlier rows, in the destination.
  if (indirect && copyFlag == 1) CopyPixelRows(source, destination);
  CornerModules m;
  if (const int s = ComputeCornerModuleCentres(tool.location, parse.horizontalPitch,
                                               parse.verticalPitch, &m))
    return s;
  for (int i = 0; i < parse.rows; ++i) {
    Vec rs, re, along;
    if (const int s = ModuleRow(m, parse.verticalPitch, i, &rs, &re)) return s;
    // Each row takes its direction from its own two ends. The far end serves for nothing else, as
    // the columns are spaced by the pitch: at 4.5 pixels, column 3 lies 13.5 pixels from the row's
    // start.
    if (!Unit(re - rs, &along)) return NXR_2DBARCODE_NOT_LOCATED;
    for (int j = 0; j < parse.columns; ++j)
      DrawPlusMarkerAtPixel(
          destination,
          NearestPixel(ToPoint(rs + along * (static_cast<float>(j) * parse.horizontalPitch))));
  }
  return NXR_OK;
}

}  // namespace
}  // namespace nxr::barcode2d

using nxr::barcode2d::BarCode2DStructure;
using nxr::barcode2d::FindSource;
using nxr::barcode2d::FindTool;

int NXR_2DBarCodeDrawBarcodeAllObjects(ImageBuffer* image) try {
  BarCode2DStructure* tool = nullptr;
  // The lookup only confirms that the image has the tool; the drawing itself reads nothing but the
  // blob analysis.
  if (const int s = FindTool(image, &tool)) return s;
  return nxr::barcode2d::AllObjects(image, image, false, 0);
} NXR_CATCH_AS_STATUS
int NXR_2DBarCodeDrawBarcodeAllObjectsIndirect(ImageBuffer* source, ImageBuffer* destination,
                                               int copyFlag) try {
  BarCode2DStructure* tool = nullptr;
  if (const int s = FindSource(source, destination, &tool)) return s;
  return nxr::barcode2d::AllObjects(source, destination, true, copyFlag);
} NXR_CATCH_AS_STATUS
int NXR_2DBarCodeDrawBarcodeLargestObject(ImageBuffer* image) try {
  BarCode2DStructure* tool = nullptr;
  if (const int s = FindTool(image, &tool)) return s;
  return nxr::barcode2d::LargestObject(image, image, *tool, false, 0);
} NXR_CATCH_AS_STATUS
int NXR_2DBarCodeDrawBarcodeLargestObjectIndirect(ImageBuffer* source, ImageBuffer* destination,
                                                  int copyFlag) try {
  BarCode2DStructure* tool = nullptr;
  if (const int s = FindSource(source, destination, &tool)) return s;
  return nxr::barcode2d::LargestObject(source, destination, *tool, true, copyFlag);
} NXR_CATCH_AS_STATUS
int NXR_2DBarCodeDrawBarcodeStructure(ImageBuffer* image) try {
  BarCode2DStructure* tool = nullptr;
  if (const int s = FindTool(image, &tool)) return s;
  // Source and destination are the same image here, so the size check and the copy are skipped and
  // the copy flag of 0 is never read.
  return nxr::barcode2d::Structure(image, image, *tool, false, 0);
} NXR_CATCH_AS_STATUS
int NXR_2DBarCodeDrawBarcodeStructureIndirect(ImageBuffer* source, ImageBuffer* destination,
                                              int copyFlag) try {
  BarCode2DStructure* tool = nullptr;
  if (const int s = FindSource(source, destination, &tool)) return s;
  return nxr::barcode2d::Structure(source, destination, *tool, true, copyFlag);
} NXR_CATCH_AS_STATUS
int NXR_2DBarCodeDrawBarcodeParseResults(ImageBuffer* image) try {
  BarCode2DStructure* tool = nullptr;
  if (const int s = FindTool(image, &tool)) return s;
  return nxr::barcode2d::ParseResults(image, image, *tool, false, 0);
} NXR_CATCH_AS_STATUS
int NXR_2DBarCodeDrawBarcodeParseResultsIndirect(ImageBuffer* source, ImageBuffer* destination,
                                                 int copyFlag) try {
  BarCode2DStructure* tool = nullptr;
  if (const int s = FindSource(source, destination, &tool)) return s;
  return nxr::barcode2d::ParseResults(source, destination, *tool, true, copyFlag);
} NXR_CATCH_AS_STATUS
