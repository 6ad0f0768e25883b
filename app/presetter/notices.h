// The presetter's please-wait notices (scanning a tool, pre-computing the
// Check Toolset window's records). Showing a shown notice or closing a
// hidden one does nothing. GUI thread only.
#pragma once

#include "platform/window.h"

namespace app {

void QNPS_ShowScanningNotice(plat::Window* owner);
void QNPS_CloseScanningNotice();
void QNPS_ShowPrecomputingNotice(plat::Window* owner);
void QNPS_ClosePrecomputingNotice();
void QNPS_UnregisterCalculationsNotificationClass();
void QNPS_UnregisterMemoryAllocationNotificationClass();
// The notice while shown, else null.
plat::Window* QNPS_ScanningNoticeWindow();
plat::Window* QNPS_PrecomputingNoticeWindow();

}  // namespace app
