// The rotated-camera flag shared by the capture-device and PIXCI drivers:
// 1 while the camera is mounted turned by 90 degrees, so that frames are
// delivered into images of the camera's height x width.
#pragma once

namespace nxr::acq {

int RotatedCameraFlag();
void StoreRotatedCameraFlag(int flag);

}  // namespace nxr::acq
