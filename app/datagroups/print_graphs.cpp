// A group's graph printed on one page: the group's name as a title, and
// the graph drawn in print colours below it, stretched into 60 % of the
// page with its aspect ratio, or copied pixel for pixel on the video
// printer. The printer chosen in the print dialog decides which.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "datagroups/data_pack.h"
#include "datagroups/graph_windows.h"
#include "datagroups/print_job.h"
#include "imagecmds/bitmap_copy.h"
#include "nxr/image.h"

namespace app {
namespace {

// The printer whose pages are copied band by band at 1:1.
constexpr const char* kVideoPrinter = "HITACHI VY-60D";

using DrawFn = int (*)(plat::Dc*, DataGroupTable*, int);

// Draws into an off-screen bitmap of the given size and converts the result to an image that the
// caller has to destroy. Returns null for a size of zero or less, when the context or bitmap can't
// be made, and when the draw function reports anything but kDpOk.
ImageBuffer* Render(DrawFn draw, DataGroupTable* table, int index, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  plat::Dc* dc = plat::CreateCompatibleDc(nullptr);
  if (!dc) return nullptr;
  plat::BitmapInfoHeader header;
  header.width = width;
  header.height = height;
  void* bits = nullptr;
  plat::Bitmap* bitmap = plat::CreateDibSection(dc, header, &bits);
  ImageBuffer* image = nullptr;
  if (bitmap) {
    plat::GdiObject* old = plat::SelectObject(dc, bitmap);
    const int drawn = draw(dc, table, index);
    // The bitmap is taken out of the context before it is converted and deleted, since GDI does
    // not delete a bitmap that is still selected.
    plat::SelectObject(dc, old);
    if (drawn == kDpOk) image = ImageCmds_BitmapToImage(bitmap);
    plat::DeleteObject(bitmap);
  }
  plat::DeleteDc(dc);
  return image;
}

plat::Font* TitleFont(int dpiY) {
  plat::LogFont lf;
  // A negative height asks for the character height without the internal leading. At 600 dpi, 16
  // points give 16 * 600 / 72 = 133.3, so the height is -133.
  lf.height = -static_cast<int>(std::lround(16.0 * dpiY / 72.0));
  lf.weight = 700;
  std::strncpy(lf.faceName, "Times New Roman", sizeof lf.faceName - 1);
  return plat::CreateFontIndirect(lf);
}

// Copies the name under the lock and releases it before the print dialog opens, so the table is
// not held while the user chooses. Without a valid group no dialog appears.
void PrintChart(plat::Window* owner, DataGroupTable* table, int index, int width, int height, DrawFn draw) {
  std::string name;
  {
    std::lock_guard guard(DataPack_TableLock());
    if (!table || index < 0 || index >= table->count()) return;
    name = table->groups[static_cast<std::size_t>(index)]->name;
  }
  DataGroupPrintJob job(owner, false);
  if (!job.Started()) return;
  plat::Dc* printer = job.Dc();

  ImageBuffer* image = Render(draw, table, index, width, height);
  // When the graph can't be rendered, the bitmap stays null and the page is still printed with its
  // title alone.
  plat::Bitmap* bitmap = image ? ImageCmds_ImageToBitmap(image) : nullptr;
  plat::Dc* memory = plat::CreateCompatibleDc(printer);
  plat::GdiObject* oldBitmap = memory && bitmap ? plat::SelectObject(memory, bitmap) : nullptr;

  const ChartPlacement place = DataPack_FitChart(job.Width(), job.Height(), width, height);
  plat::Font* font = TitleFont(job.DpiY());
  plat::GdiObject* oldFont = plat::SelectObject(printer, font);
  plat::SetTextAlign(printer, plat::kTaCenter | plat::kTaTop);
  plat::SetBkMode(printer, plat::kTransparent);
  const int titleY = static_cast<int>(0.15 * job.DpiY());
  plat::TextOut(printer, job.Width() / 2, titleY, name.c_str(), static_cast<int>(name.size()));
  // The graph starts one inch below the title's top: at 600 dpi the title is at 90 and the graph
  // at 690.
  const int y = titleY + job.DpiY();

  if (memory && bitmap) {
    // The copy is cropped to the page and not scaled. The inner max keeps the height from going
    // negative when y lies below the page's bottom edge.
    if (job.PrinterName() == kVideoPrinter) {
      // The platform reports the whole page as one band: one 1:1 copy.
      plat::BitBlt(printer, 0, y, std::min(width, job.Width()), std::min(height, std::max(0, job.Height() - y)),
                   memory, 0, 0, plat::kSrcCopy);
    } else {
      plat::StretchBlt(printer, place.x, y, place.width, place.height, memory, 0, 0, width, height, plat::kSrcCopy);
    }
  }
  // Closes the page that the job's constructor opened. The document itself ends when job is
  // destroyed on return.
  job.EndPage();

  // The old objects go back into their contexts before the font and the bitmap are deleted. The
  // printer context belongs to job and is not released here.
  plat::SelectObject(printer, oldFont);
  plat::DeleteObject(font);
  if (memory) {
    if (oldBitmap) plat::SelectObject(memory, oldBitmap);
    plat::DeleteDc(memory);
  }
  if (bitmap) plat::DeleteObject(bitmap);
  if (image) NXR_DestroyImageBuffer(image);
}

}  // namespace

// The graph's shape is compared with the box's to see which side fills up first. On a 5000 x 7000
// page the box is 3000 x 4200: an 800 x 400 graph becomes 3000 x 1500 at x 1000, and a 400 x 800
// graph becomes 2100 x 4200 at x 1450. A graph size of zero or less gives a default placement.
ChartPlacement DataPack_FitChart(int horzRes, int vertRes, int graphWidth, int graphHeight) {
  ChartPlacement p;
  if (graphWidth <= 0 || graphHeight <= 0) return p;
  const double boxWidth = 0.6 * horzRes, boxHeight = 0.6 * vertRes;
  if (static_cast<double>(graphWidth) / graphHeight >= boxWidth / boxHeight) {
    p.width = static_cast<int>(boxWidth);
    p.height = static_cast<int>(boxWidth * graphHeight / graphWidth);
  } else {
    p.height = static_cast<int>(boxHeight);
    p.width = static_cast<int>(boxHeight * graphWidth / graphHeight);
  }
  p.x = (horzRes - p.width) / 2;
  return p;
}

// The returned image belongs to the caller, who ends it with NXR_DestroyImageBuffer, and it may be
// null.
ImageBuffer* DataPack_RenderNumericalGraphImage(DataGroupTable* table, int index, int width, int height) {
  return Render(&DataPack_DrawNumericalGraphForPrinting, table, index, width, height);
}
ImageBuffer* DataPack_RenderPassFailGraphImage(DataGroupTable* table, int index, int width, int height) {
  return Render(&DataPack_DrawPassFailGraphForPrinting, table, index, width, height);
}

void DataPack_PrintNumericalGraph(plat::Window* owner, DataGroupTable* table, int index, int width, int height) {
  PrintChart(owner, table, index, width, height, &DataPack_DrawNumericalGraphForPrinting);
}
void DataPack_PrintPassFailGraph(plat::Window* owner, DataGroupTable* table, int index, int width, int height) {
  PrintChart(owner, table, index, width, height, &DataPack_DrawPassFailGraphForPrinting);
}

}  // namespace app
