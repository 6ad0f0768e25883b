// The two pseudo devices without hardware, types -1 and 10: an initialised
// flag each, a 640 x 480 size and no image.
#pragma once

namespace nxr::acq::pseudo {

constexpr int kNoHardware = -1;
constexpr int kPseudoDevice = 10;
constexpr int kWidth = 640;
constexpr int kHeight = 480;

inline bool IsPseudo(int type) { return type == kNoHardware || type == kPseudoDevice; }

// 850 / 860 when already initialised.
int Initialize(int type);
// 851 / 861 when not initialised.
int Shutdown(int type);
int IsInitialized(int type);

}  // namespace nxr::acq::pseudo
