// The steps that differ between the two builds of the image library:
// libNXR.so loads the vendor library by name and finds windows on the
// screen for FlashPoint's overlay; libNXRx64.so loads nothing, as no such
// library exists for its stations, and answers so.
#include "nxr/acquisition.h"
#include "nxr/grabber32/families.h"

#if QN_NXR_BINDS_VENDOR_LIBRARIES
#include "platform/window.h"
#endif

namespace nxr::grabber32 {

int LoadVendorLibrary(const Family& family, plat::Library** library) {
#if QN_NXR_BINDS_VENDOR_LIBRARIES
  // "FBUS32.DLL" is libFBUS32.so, looked for in the program folder first.
  *library = plat::LoadLibrary(family.library);
  return *library ? int{NXR_OK} : family.base + NXR_G32_LIBRARY_MISSING;
#else
  (void)library;
  return family.type == 0 || family.type == 2 ? int{NXR_ACQ_FAMILY_NOT_BOUND} : int{NXR_ACQ_FAMILY_LIBRARY_MISSING};
#endif
}

bool WindowClientArea(plat::Window* window, NXR_POINT_2Di* origin, NXR_SIZE_2Di* size) {
#if QN_NXR_BINDS_VENDOR_LIBRARIES
  plat::Point corner{0, 0};
  plat::Rect client;
  if (!window || !plat::ClientToScreen(window, &corner) || !plat::GetClientRect(window, &client)) return false;
  *origin = {corner.x, corner.y};
  *size = {client.right - client.left, client.bottom - client.top};
  return true;
#else
  // FlashPoint never binds here.
  (void)window, (void)origin, (void)size;
  return false;
#endif
}

void ServeSentMessages() {
#if QN_NXR_BINDS_VENDOR_LIBRARIES
  plat::Msg msg;
  plat::PeekMessage(&msg, nullptr, 0, 0, plat::kPmNoRemove);
#endif
}

}  // namespace nxr::grabber32
