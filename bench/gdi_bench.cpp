// Rasterisation speed of the drawing layer: 1-pixel and wide lines, filled
// polygons and ellipses on a 24-bit bitmap of camera size.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/gdi.h"

namespace {

// Measures how fast the drawing layer rasterises lines, polygons and ellipses into a memory
// bitmap. Each benchmark makes its own Surface, which selects the bitmap into a device context for
// drawing and on destruction deselects it before deleting either. Pens and brushes are swapped in
// before the timed loop and the previous object is put back after it.
class Surface {
 public:
  Surface(int w, int h) {
    plat::BitmapInfoHeader header;
    header.width = w;
    header.height = h;
    bitmap_ = plat::CreateDibSection(nullptr, header, nullptr);
    dc_ = plat::CreateCompatibleDc(nullptr);
    old_ = plat::SelectObject(dc_, bitmap_);
  }
  ~Surface() {
    plat::SelectObject(dc_, old_);
    plat::DeleteDc(dc_);
    plat::DeleteObject(bitmap_);
  }
  plat::Dc* dc() const { return dc_; }

 private:
  plat::Bitmap* bitmap_;
  plat::Dc* dc_;
  plat::GdiObject* old_;
};

void BM_ThinLines(benchmark::State& state) {
  Surface s(1280, 1024);
  long pixels = 0;
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) {
      plat::MoveToEx(s.dc(), 0, i * 16, nullptr);
      plat::LineTo(s.dc(), 1279, 1023 - i * 16);
      // The lines are wider than tall, so each has one pixel per column, and LineTo leaves out the
      // end point: 1279 pixels from x = 0 to 1278.
      pixels += 1279;
    }
  }
  state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_ThinLines);

void BM_WideLines(benchmark::State& state) {
  Surface s(1280, 1024);
  plat::GdiObject* old = plat::SelectObject(s.dc(), plat::CreatePen(plat::kPenSolid, static_cast<int>(state.range(0)), 0xFF));
  for (auto _ : state) {
    for (int i = 0; i < 16; ++i) {
      plat::MoveToEx(s.dc(), 0, i * 64, nullptr);
      plat::LineTo(s.dc(), 1279, 1023 - i * 64);
    }
  }
  // Selecting the old pen back returns the wide one, which can be deleted only once it is out of
  // the context.
  plat::DeleteObject(plat::SelectObject(s.dc(), old));
  state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_WideLines)->Arg(3)->Arg(9);

void BM_FilledPolygon(benchmark::State& state) {
  Surface s(1280, 1024);
  const int n = static_cast<int>(state.range(0));
  std::vector<plat::Point> star;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * 3.141592653589793 * i / n;
    // Even corners lie at radius 500 and odd ones at 200, giving a star that spans 140 to 1140
    // across and 12 to 1012 down, inside the bitmap. With n = 3 the radii are 500, 200, 500.
    const double r = (i % 2 ? 200 : 500);
    star.push_back({static_cast<int>(640 + r * std::cos(a)), static_cast<int>(512 + r * std::sin(a))});
  }
  plat::GdiObject* old = plat::SelectObject(s.dc(), plat::GetStockObject(plat::kGrayBrush));
  for (auto _ : state) plat::Polygon(s.dc(), star.data(), n);
  // The brush is a stock object, so it is deselected but not deleted.
  plat::SelectObject(s.dc(), old);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FilledPolygon)->Arg(3)->Arg(64)->Arg(1024);

void BM_FilledEllipse(benchmark::State& state) {
  Surface s(1280, 1024);
  plat::GdiObject* old = plat::SelectObject(s.dc(), plat::GetStockObject(plat::kGrayBrush));
  for (auto _ : state) plat::Ellipse(s.dc(), 100, 50, 1180, 974);
  plat::SelectObject(s.dc(), old);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FilledEllipse);

}  // namespace
