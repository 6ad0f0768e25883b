// Control ids of the "Circle" page of the "Measurement Settings" sheet.
#pragma once

namespace app {

inline constexpr int kMeasCircleDiameter = 16001;  // code 41
inline constexpr int kMeasCircleRadius = 16002;    // code 42
inline constexpr int kMeasCircleRangeGroup = 16003;
inline constexpr int kMeasCircleMinimumLabel = 16004;
inline constexpr int kMeasCircleMinimum = 16005;
inline constexpr int kMeasCircleMinimumSpin = 16006;
inline constexpr int kMeasCircleMaximumLabel = 16007;
inline constexpr int kMeasCircleMaximum = 16008;
inline constexpr int kMeasCircleMaximumSpin = 16009;
inline constexpr int kMeasCircleSaveCentre = 16010;
inline constexpr int kMeasCircleDatum = 16011;
inline constexpr int kMeasCircleDatumSpin = 16012;
inline constexpr int kMeasCircleDatumLabel = 16013;

}  // namespace app
