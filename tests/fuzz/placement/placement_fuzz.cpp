// The desktop geometry file "qnZoZuza.mm" of a multi-monitor station, and
// the placement arithmetic that uses what it gave.
#include "app_support.h"
#include "common/placement.h"

QN_FUZZ_TARGET(placement) {
  qnfuzz::FreshProgramFolder();
  qnfuzz::WriteScratchFile("program/qnZoZuza.mm", {reinterpret_cast<const char*>(data), size});
  plat::Rect desktop{};
  if (!app::App_ReadDesktopGeometryFile(&desktop)) return 0;

  app::DesktopGeometry geometry;
  geometry.monitorCount = 2;
  geometry.multiMonitor = 1;
  geometry.desktop = desktop;
  geometry.monitors = {plat::Rect{0, 0, 1920, 1080}, plat::Rect{1920, 0, 3840, 1080}};
  app::App_SetDesktopGeometry(geometry);
  app::App_GetDesktopWidth();
  app::App_GetDesktopHeight();
  int x = 100, y = 100;
  app::App_KeepWindowOnDesktop(&x, &y, plat::Rect{0, 0, 640, 480});
  return 0;
}
