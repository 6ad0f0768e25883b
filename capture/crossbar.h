// Crossbar routing of analog capture cards: the routes from each physical
// video input through one or more crossbars to the capture device, and
// selecting one of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nxrcap/backend.h"

namespace nxrcap {

// One crossbar's setting within a route; depth 0 is the crossbar nearest
// the capture device.
struct CrossbarRouteStep {
  int inputIndex = 0;
  int outputIndex = 0;
  int relatedInput = -1;
  int relatedOutput = -1;
  std::shared_ptr<Crossbar> crossbar;
  int inputType = 0;
  int outputType = 0;
  int depth = 0;
};

// Element 0 is the farthest crossbar (its input is the connector the route
// selects); the last element feeds the capture device.
using CrossbarRoute = std::vector<CrossbarRouteStep>;

// The name of a physical connector type ("Video Composite", ...; "Unknown").
const char* ConnectorTypeName(int type);

class CrossbarRouter {
 public:
  // Collects the routes that end at the device's analog video input; null
  // when no crossbar feeds it.
  static std::unique_ptr<CrossbarRouter> Create(const CrossbarLink& analogInput);

  int RouteCount() const { return static_cast<int>(routes_.size()); }
  const CrossbarRoute* RouteAt(int index) const;
  // The input connector type of a route; false for an index out of range.
  bool RouteConnectorType(int index, int* type) const;
  // Routes every crossbar of the route, farthest first, with its paired
  // (audio) pins; true when the last video routing succeeded.
  bool Select(int index);
  int Selected() const { return selected_; }

 private:
  // 1: the walk left the last crossbar (the route is complete); 0: routes
  // were looked for here; -1: no crossbar at the start.
  int Collect(const CrossbarLink& upstream, std::vector<CrossbarRouteStep>& chain, int depth);

  std::vector<CrossbarRoute> routes_;
  int selected_ = 0;
};

}  // namespace nxrcap
