// The dead-pixel map file "qnZoZuza.dpc": a file that reads gives a map of
// 0 and 1 entries of the length it announced, which writes back and reads
// the same; one that does not leaves the correction off and the map empty.
#include "app_support.h"
#include "correction/dead_pixel.h"

QN_FUZZ_TARGET(dead_pixel_map) {
  qnfuzz::FreshProgramFolder();
  qnfuzz::WriteScratchFile("program/qnZoZuza.dpc", {reinterpret_cast<const char*>(data), size});
  app::DeadPixelCorrection_ReadFile();
  const app::DeadPixelMapView read = app::DeadPixelCorrection_Map();
  if (read.enabled != 1) {
    QN_FUZZ_CHECK(read.map.empty());
    return 0;
  }
  QN_FUZZ_CHECK(!read.map.empty());
  for (std::uint8_t entry : read.map) QN_FUZZ_CHECK(entry <= 1);
  app::DeadPixelCorrection_WriteFile();
  app::DeadPixelCorrection_ReadFile();
  const app::DeadPixelMapView again = app::DeadPixelCorrection_Map();
  QN_FUZZ_CHECK(again.enabled == 1);
  QN_FUZZ_CHECK(again.map == read.map);
  app::DeadPixelCorrection_Shutdown(nullptr);
  return 0;
}
