// Control ids of the "Trace width" page of the "Measurement Settings" sheet.
#pragma once

namespace app {

inline constexpr int kMeasTwVertical = 13396;    // code 36
inline constexpr int kMeasTwHorizontal = 13397;  // code 35
inline constexpr int kMeasTwInnerEdge = 13398;
inline constexpr int kMeasTwOuterEdge = 13399;
inline constexpr int kMeasTwParametersGroup = 13591;
inline constexpr int kMeasTwKGroup = 13700;
inline constexpr int kMeasTwKLabel = 13701;

}  // namespace app
