// The 2D XY stage map: loading, freeing, the active flag and the
// correction.
//
// A built map never changes: the move workers and the position poll take a
// reference to it (under a lock held only for the copy of the pointer) and
// interpolate outside the lock, so that a free or reload on the GUI thread
// releases the map only when the last correction using it has finished.
// The active flag is set after a complete build, and only while a map is
// held, so a correction that sees it finds a whole map or none.
#include "motion/stage_map_2d.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "common/fileutil.h"
#include "common/folders.h"
#include "common/msgbox.h"
#include "stagestate/machine_coordinates.h"
#include "motion/stage_map_2d_file.h"
#include "stagestate/stage_model.h"
#include "nxr/arrays.h"
#include "nxr/kriging.h"
#include "platform/commondlg.h"
#include "platform/files.h"
#include "settings/units.h"

namespace app {
namespace {

constexpr const char* kDefaultFileName = "qnZoZuza.2dxymap";
// Kriging with a drift of degree 1 (1, x, y, xy) and the linear
// covariance, the interpolator passing through every grid point.
constexpr int kDimensions = 2, kDriftOrder = 1, kModel = NXR_KRIGING_LINEAR;
constexpr int kDriftTerms = 4;  // (order + 1) ^ dimensions, after the sample weights

// The X and Y interpolators. Their tables (nominal x, nominal y,
// correction, nugget 0) share the grid points, so both are solved from one
// factorisation, and a correction is one pass over the points held in two
// columns, making each distance once for both components.
class Interpolators {
 public:
  Interpolators() = default;
  Interpolators(const Interpolators&) = delete;
  Interpolators& operator=(const Interpolators&) = delete;
  ~Interpolators() {
    for (KrigingFunction& weights : weights_)
      if (weights != nullptr) NXR_DestroyKrigingFunction(kDimensions, rows_, kDriftOrder, &weights);
  }

  // False when a table cannot be made or the system has no usable solution
  // (two grid points at one place make it singular).
  bool Build(const StageMap2DFile& file) {
    const int n = static_cast<int>(file.nominal.size());
    Table tables[2];
    for (int axis = 0; axis < 2; ++axis) {
      int status = 0;
      tables[axis].rows = n;
      tables[axis].cells = NXR_CreateFloatArray(n, 4, &status);
      if (tables[axis].cells == nullptr || status != 0) return false;
      for (int i = 0; i < n; ++i) {
        const NXR_POINT_2Df& nominal = file.nominal[static_cast<size_t>(i)];
        const NXR_POINT_2Df& measured = file.measured[static_cast<size_t>(i)];
        float* row = tables[axis].cells[i];
        row[0] = nominal.x;
        row[1] = nominal.y;
        row[2] = axis == 0 ? nominal.x - measured.x : nominal.y - measured.y;
        row[3] = 0.0f;
      }
    }
    float** const cells[2] = {tables[0].cells, tables[1].cells};
    if (NXR_CreateKrigingFunctions(kDimensions, n, cells, 2, kDriftOrder, kModel, weights_) != 0 ||
        weights_[0] == nullptr || weights_[1] == nullptr)
      return false;
    rows_ = n;
    // A nearly singular system solves to weights a float cannot hold; such
    // a map would move the stage to nowhere.
    for (const KrigingFunction weights : weights_)
      for (int i = 0; i < n + kDriftTerms; ++i)
        if (!std::isfinite(weights[i])) return false;
    for (int axis = 0; axis < 2; ++axis) columns_[axis].resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      columns_[0][static_cast<size_t>(i)] = file.nominal[static_cast<size_t>(i)].x;
      columns_[1][static_cast<size_t>(i)] = file.nominal[static_cast<size_t>(i)].y;
    }
    return true;
  }

  // The X and Y corrections at a grid position.
  bool At(const float point[2], float correction[2]) const {
    const float* const columns[2] = {columns_[0].data(), columns_[1].data()};
    return NXR_InterpolateUsingKrigingFunctions(kDimensions, rows_, columns, kDriftOrder, kModel, 2, weights_, point,
                                                correction) == 0 &&
           std::isfinite(correction[0]) && std::isfinite(correction[1]);
  }

 private:
  // A sample table, needed only while the weights are solved.
  struct Table {
    float** cells = nullptr;
    int rows = 0;
    ~Table() {
      int status = 0;
      if (cells != nullptr) NXR_DestroyFloatArray(cells, rows, &status);
    }
  };

  std::vector<float> columns_[2];  // nominal x and nominal y of the grid points
  int rows_ = 0;
  KrigingFunction weights_[2] = {};
};

struct BuiltMap {
  Interpolators corrections;
  float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
  float mapOffset[2] = {};
  float displayMultiplier[2] = {1.0f, 1.0f};
};

struct StageMap2DState {
  std::mutex lock;  // map, path and report
  std::shared_ptr<const BuiltMap> map;
  std::string path;
  StageMap2DReport report;
  std::atomic<int> active{0};
  int enabled = 0;  // GUI thread only
};

StageMap2DState& State() {
  static StageMap2DState state;
  return state;
}

std::shared_ptr<const BuiltMap> HeldMap() {
  StageMap2DState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.map;
}

std::shared_ptr<const BuiltMap> Build(const StageMap2DFile& file) try {
  auto map = std::make_shared<BuiltMap>();
  if (!map->corrections.Build(file)) return nullptr;
  const auto [minX, maxX] = std::minmax_element(file.nominal.begin(), file.nominal.end(),
                                                [](const NXR_POINT_2Df& a, const NXR_POINT_2Df& b) { return a.x < b.x; });
  const auto [minY, maxY] = std::minmax_element(file.nominal.begin(), file.nominal.end(),
                                                [](const NXR_POINT_2Df& a, const NXR_POINT_2Df& b) { return a.y < b.y; });
  map->minX = minX->x;
  map->maxX = maxX->x;
  map->minY = minY->y;
  map->maxY = maxY->y;
  map->mapOffset[0] = file.mapOffset[0];
  map->mapOffset[1] = file.mapOffset[1];
  map->displayMultiplier[0] = file.displayMultiplier[0];
  map->displayMultiplier[1] = file.displayMultiplier[1];
  return map;
} catch (const std::bad_alloc&) {
  return nullptr;
}

}  // namespace

void MotionControl_LoadStageMap2D(plat::Window* owner, const std::string& path) {
  if (MotionControl_Config().axisCount < 2 || App_FileExists(path) == 0) return;
  auto text = plat::ReadFile(path);
  if (!text) return;
  StageMap2DState& s = State();
  StageMap2DFile file;
  const StageMap2DReadOutcome outcome = MotionControl_ReadStageMap2DText(text.value(), &file);
  s.enabled = file.enabled;
  if (outcome.message != nullptr) {
    if (outcome.line == 0) {
      App_MessageBox(owner, outcome.message, "ERROR!", 0);
    } else {
      char message[96];
      std::snprintf(message, sizeof message, "%s%d", outcome.message, outcome.line);
      App_MessageBox(owner, message, "ERROR!", 0);
    }
    return;
  }
  if (file.enabled != 1) return;
  std::shared_ptr<const BuiltMap> map = Build(file);
  if (!map) {
    App_MessageBox(owner, "Error creating the 2DXYStageMap function", "Memory Allocation Error.", 0);
    return;
  }
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.map = std::move(map);
  }
  s.active.store(1);
}

void MotionControl_LoadDefaultStageMap2D(plat::Window* owner) {
  const std::string path = App_PathInRoot(kDefaultFileName);
  if (!path.empty()) MotionControl_LoadStageMap2D(owner, path);
}

void MotionControl_FreeStageMap2D() {
  StageMap2DState& s = State();
  if (s.enabled != 1) return;
  std::shared_ptr<const BuiltMap> released;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    released = std::move(s.map);
  }
  // A correction still running holds its own reference; the last one out
  // destroys the interpolators.
}

void MotionControl_GetStageMap2DCorrection(float x, float y, float* dx, float* dy) {
  *dx = 0.0f;
  *dy = 0.0f;
  StageMap2DState& s = State();
  if (s.active.load() == 0) return;
  const std::shared_ptr<const BuiltMap> map = HeldMap();
  if (!map) return;
  const float f = Units_GetLinearFactor(Units_GetLinearUnit());
  const float stage[2] = {x / f, y / f};
  const float grid[2] = {stage[0] + MotionControl_GetMachineCoordinateOffset(0) - map->mapOffset[0],
                         stage[1] + MotionControl_GetMachineCoordinateOffset(1) - map->mapOffset[1]};
  if (!std::isfinite(grid[0]) || !std::isfinite(grid[1])) return;
  // Beyond the measured grid the correction of its nearest edge holds: an
  // extrapolated drift would grow without bound.
  const float at[2] = {std::clamp(grid[0], map->minX, map->maxX), std::clamp(grid[1], map->minY, map->maxY)};
  float c[2] = {};
  if (!map->corrections.At(at, c)) return;
  const float ux = c[0] * f, uy = c[1] * f;
  if (!std::isfinite(ux) || !std::isfinite(uy)) return;
  *dx = ux;
  *dy = uy;
  std::lock_guard<std::mutex> hold(s.lock);
  s.report = {{stage[0], stage[1]},
              {grid[0], grid[1]},
              {*dx * map->displayMultiplier[0], *dy * map->displayMultiplier[1]}};
}

int MotionControl_IsStageMap2DActive() { return State().active.load(); }

void MotionControl_SetStageMap2DActive(int active) {
  StageMap2DState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.active.store(active != 0 && s.map ? 1 : 0);
}

void MotionControl_BrowseStageMap2D(plat::Window* owner) {
  plat::FileDialogRecord record;
  record.owner = owner;
  record.filter = "2D XY Map files (*.2dxymap)|*.2dxymap|All files (*.*)|*.*|";
  record.title = "Open a 2D XY Mapping file";
  record.initialDir = App_Folders().root;
  record.defaultExt = "2DXYMAP";
  record.flags = plat::kOfnExplorer | plat::kOfnNoNetworkButton | plat::kOfnFileMustExist | plat::kOfnPathMustExist |
                 plat::kOfnHideReadOnly;
  if (!plat::GetOpenFileName(record)) return;
  MotionControl_LoadStageMap2D(owner, record.fileName);
  if (MotionControl_IsStageMap2DActive() != 0) MotionControl_SetStageMap2DPath(record.fileName);
}

std::string MotionControl_GetStageMap2DPath() {
  StageMap2DState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.path;
}

void MotionControl_SetStageMap2DPath(const std::string& path) {
  StageMap2DState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.path = path;
}

StageMap2DReport MotionControl_GetStageMap2DReport() {
  StageMap2DState& s = State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.report;
}

}  // namespace app
