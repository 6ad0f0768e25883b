// The Overlay Translation / Rotation window's settings and the operations
// the rest of the program calls.
#include "cad/translation_rotation.h"

#include "cad/cad_mapping.h"

namespace app {
namespace {

double gDegreesToRadians = 0;
double gFullTurn = 0;

struct WindowPosition {
  int x = 0, y = 0;
  int firstShow = 1;
};
WindowPosition gPosition;
plat::Window* gWindow = nullptr;

}  // namespace

double DXFOverlay_InitAngleConstants() {
  gDegreesToRadians = 0.017453292519943278;
  gFullTurn = 6.28318530717958;
  return gDegreesToRadians;
}
double DXFOverlay_DegreesToRadians() { return gDegreesToRadians; }
double DXFOverlay_FullTurn() { return gFullTurn; }

plat::Window* DXFOverlay_GetTranslationRotationWindow() { return gWindow; }

void DXFOverlay_RepaintTranslationRotation() {
  if (gWindow != nullptr) plat::InvalidateRect(gWindow, nullptr, true);
}

void DXFOverlay_ApplySpeedIncrements() {
  CadOverlayPlacement p = DXFOverlay_GetPlacement();
  int speed = -1;
  if (p.repeatPeriodMs == kPeriodFastMs) speed = kSpeedFast;
  if (p.repeatPeriodMs == kPeriodMediumMs) speed = kSpeedMedium;
  if (p.repeatPeriodMs == kPeriodSlowMs) speed = kSpeedSlow;
  if (speed < 0) return;
  p.currentTranslationIncrement = p.translationIncrements[speed];
  p.currentRotationIncrement = p.rotationIncrements[speed];
  DXFOverlay_SetPlacement(p);
}

std::int64_t DXFOverlay_GetTranslationRotationWindowPos() {
  return static_cast<std::int64_t>(static_cast<std::uint32_t>(gPosition.x)) |
         (static_cast<std::int64_t>(static_cast<std::uint32_t>(gPosition.y)) << 32);
}

void DXFOverlay_SetTranslationRotationWindowPos(std::int64_t packed) {
  gPosition.x = static_cast<std::int32_t>(static_cast<std::uint32_t>(packed & 0xFFFFFFFF));
  gPosition.y = static_cast<std::int32_t>(static_cast<std::uint32_t>((packed >> 32) & 0xFFFFFFFF));
  if (gPosition.x != 0 && gPosition.y != 0) gPosition.firstShow = 0;
}

}  // namespace app
