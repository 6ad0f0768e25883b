// The unfolded view: the current tool's surface rolled out flat, 100 height
// bands of its profile by 360 one-degree columns, each cell coloured by
// its mean deviation from the tool shape against the tool's tolerance
// band, beside a colour scale. The map is computed from the cross sections
// of every image of the last check (unfolded_map.cpp); the window, the
// colours and the drawing are unfolded_view.cpp's. GUI thread only.
#pragma once

#include <array>
#include <cstdint>

#include "nxr/types.h"
#include "platform/window.h"

namespace app {

inline constexpr int kUnfoldedBands = 100;
inline constexpr int kUnfoldedColumns = 360;

// Row 0 is the lowest band of the tool profile; column c lies c degrees
// from the first image. Deviations in metres.
struct UnfoldedDeviationMap {
  std::array<std::array<float, kUnfoldedColumns>, kUnfoldedBands> cells{};
  std::int32_t ready = 0;  // 1 when the cells belong to the current tool's last analysis
};

UnfoldedDeviationMap& QNPS_UnfoldedMap();
void QNPS_ComputeUnfoldedMap();
// 1 when the current tool has been analysed and its image records exist.
int QNPS_IsUnfoldedDataAvailable();

void QNPS_OpenUnfoldedView();
int QNPS_IsUnfoldedViewOpen();
plat::Window* QNPS_UnfoldedViewWindow();
ImageBuffer* QNPS_UnfoldedViewImage();
int QNPS_UnfoldedViewWidth();
int QNPS_UnfoldedViewHeight();
plat::LResult QNPS_UnfoldedViewWndProc(plat::Window* window, unsigned message, plat::WParam wParam,
                                       plat::LParam lParam);
// Green from white at 0 to pure at `upper`, red above it; blue from white
// to pure at `lower` (upper's negative), violet below it.
RgbColor QNPS_DeviationColour(float value, float upper, float lower);
void QNPS_DrawUnfoldedView();

// Test seam: the next opening is the first of the run again (centred).
void QNPS_ForgetUnfoldedViewPlaceForTest();

}  // namespace app
