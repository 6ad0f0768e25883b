// The unfolded deviation map of the current tool: every usable image of the
// last check gives the mean deviation of each height band at its rounded
// angle, and the columns between two consecutive images are filled by
// straight-line interpolation. GUI thread only.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "presetter/calculation_records.h"
#include "presetter/unfolded_view.h"
#include "presetter/view_window.h"

namespace app {
namespace {

struct Section {
  bool found;
  float deviation;
};

bool Usable(const ImageResults& image) {
  return image.allocated == 1 && image.collected == 1 && image.numberOfCrossSections > 1 &&
         image.crossSections.size() >= static_cast<std::size_t>(image.numberOfCrossSections);
}

// The profile runs upward when its last found edge lies higher than its
// first; without found edges the listed order stands.
bool Ascending(const ImageResults& image) {
  const ToolCrossSectionResult* first = nullptr;
  const ToolCrossSectionResult* last = nullptr;
  for (int k = 0; k < image.numberOfCrossSections; ++k) {
    const ToolCrossSectionResult& s = image.crossSections[static_cast<std::size_t>(k)];
    if (s.edgeFound != 1) continue;
    if (!first) first = &s;
    last = &s;
  }
  return !first || last->axialPosition > first->axialPosition;
}

// The image's cross sections from the lowest to the highest point; false
// when there is no memory for them.
bool LowestFirst(const ImageResults& image, bool ascending, std::vector<Section>& out) {
  const auto n = static_cast<std::size_t>(image.numberOfCrossSections);
  try {
    out.resize(n);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (std::size_t k = 0; k < n; ++k) {
    const ToolCrossSectionResult& s = image.crossSections[ascending ? k : n - 1 - k];
    out[k] = {s.edgeFound == 1, s.deviation};
  }
  return true;
}

// Band j holds the cross sections from floor(j n / 100 + 0.5) up to the
// next band's start; an empty band or one without a found edge leaves its
// cell as it is.
void PlaceImage(const std::vector<Section>& sections, int column, UnfoldedDeviationMap& map) {
  const double n = static_cast<double>(sections.size());
  const auto bandStart = [n](int j) {
    const double start = std::floor(j * 0.01 * n + 0.5);
    return static_cast<std::size_t>(std::clamp(start, 0.0, n));
  };
  for (int j = 0; j < kUnfoldedBands; ++j) {
    double sum = 0;
    int found = 0;
    for (std::size_t k = bandStart(j); k < bandStart(j + 1); ++k)
      if (sections[k].found) {
        sum += sections[k].deviation;
        ++found;
      }
    if (found > 0) map.cells[static_cast<std::size_t>(j)][static_cast<std::size_t>(column)] = static_cast<float>(sum / found);
  }
}

void FillBetween(int previous, int column, UnfoldedDeviationMap& map) {
  const auto p = static_cast<std::size_t>(previous), c = static_cast<std::size_t>(column);
  for (auto& band : map.cells)
    for (int k = previous + 1; k < column; ++k)
      band[static_cast<std::size_t>(k)] =
          (band[c] - band[p]) * static_cast<float>(k - previous) / static_cast<float>(column - previous) + band[p];
}

}  // namespace

UnfoldedDeviationMap& QNPS_UnfoldedMap() {
  static UnfoldedDeviationMap map;
  return map;
}

int QNPS_IsUnfoldedDataAvailable() {
  const ToolCalculationResults* r = QNPS_CurrentToolResults();
  return r && r->analysed == 1 && r->imageRecordsAllocated == 1 ? 1 : 0;
}

void QNPS_ComputeUnfoldedMap() {
  UnfoldedDeviationMap& map = QNPS_UnfoldedMap();
  map.ready = 0;
  if (QNPS_IsUnfoldedDataAvailable() != 1) return;
  for (auto& band : map.cells) band.fill(0.0f);
  const ToolCalculationResults& r = *QNPS_CurrentToolResults();
  const ToolCaptureRecord* capture = QNPS_CurrentToolCapture();
  std::vector<Section> sections;
  bool ascending = true, directionFixed = false;
  int previous = 0;
  for (std::size_t i = 0; i < r.imageResults.size(); ++i) {
    const ImageResults& image = r.imageResults[i];
    if (!Usable(image) || !capture || i >= capture->angles.size()) continue;
    if (!directionFixed) {
      ascending = Ascending(image);
      directionFixed = true;
    }
    if (!LowestFirst(image, ascending, sections)) return;
    // An angle of 359.5 degrees or more rounds past the last column: the
    // image that ends the revolution (and any beside it) stays off the map.
    const double rounded = std::floor(static_cast<double>(capture->angles[i]) + 0.5);
    if (!(rounded >= 0 && rounded < kUnfoldedColumns)) continue;
    const int column = static_cast<int>(rounded);
    PlaceImage(sections, column, map);
    if (i > 0 && column - previous > 1) FillBetween(previous, column, map);
    previous = column;
  }
  map.ready = 1;
}

}  // namespace app
