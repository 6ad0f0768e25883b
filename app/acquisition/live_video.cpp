// Live-video flag shared by the GUI thread and any thread that shows a box.
#include "acquisition/live_video.h"

#include <atomic>

namespace app {
namespace {
std::atomic<int> gLiveVideoOn{0};
}

int Acquisition_IsLiveVideoOn() { return gLiveVideoOn.load(); }
void Acquisition_StopLiveVideo() { gLiveVideoOn.store(0); }
int Acquisition_StopLiveVideoOnMessage(unsigned, unsigned) { return 0; }
void Acquisition_SetLiveVideoOnForTest(int on) { gLiveVideoOn.store(on ? 1 : 0); }

}  // namespace app
