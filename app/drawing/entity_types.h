// The kinds of record of the entity-based pass/fail data, one list per kind
// of drawing entity: the overlay marks the records it draws by them and
// pass/fail keeps its tolerances under them.
#pragma once

namespace app {

// `ApfEntityTypeCode`: the lists of the entity-based data.
inline constexpr int kApfLine = 0, kApfCircle = 1, kApfLwPolylineSegment = 2, kApfPolylineSegment = 3, kApfArc = 4,
                     kApfSpline = 5, kApfEllipse = 6, kApfSolid = 7, kApfPointList = 20;

}  // namespace app
