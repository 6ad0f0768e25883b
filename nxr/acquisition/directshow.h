// Type 6: video capture devices through the capture library, up to four at
// once, one of them the current camera. These are the operations the
// dispatch routes to; the device exports without a type argument live in
// directshow_devices.cpp.
#pragma once

#include "nxr/types.h"

namespace nxr::acq::dshow {

int Initialize();
int Shutdown();
int IsInitialized(int* status);
int SetCameraNumber(int camera);
int GetCameraNumber(int* status);
int NativeWidth(int* status);
int NativeHeight(int* status);
ImageBuffer* CreateCompatibleImage(int* status);
int GrabSingleImage(ImageBuffer* image, int waitMs);
int ImageDuringLiveVideo(ImageBuffer* image);
int StartLiveVideo();
int StopLiveVideo();
int StartCaptureLiveVideo(ImageBuffer* image);
int StopCaptureLiveVideo();
int StartCaptureAndDisplayLiveVideo(plat::Window* window, ImageBuffer* image, NXR_POINT_2Di origin);
int StopCaptureAndDisplayLiveVideo();

}  // namespace nxr::acq::dshow
