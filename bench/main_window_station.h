// The main window the tool-window benchmarks draw through: 1400 x 1100,
// with the caller's window procedure (its mouse filter), showing the given
// RGB frame as the current image in a 1200 x 900 image view.
#pragma once

#include <vector>

#include "common/session.h"
#include "display/display.h"
#include "display/image_view.h"
#include "nxr/image.h"
#include "nxr/lifecycle.h"
#include "platform/window.h"

namespace bench {

inline plat::Window* MakeMainWindowStation(const char* className, plat::WndProc proc,
                                           const std::vector<unsigned char>& rgb, int width, int height) {
  plat::InitWindowing();
  NXR_Initialize();
  plat::WindowClass cls;
  cls.name = className;
  cls.proc = proc;
  plat::RegisterClass(cls);
  plat::Window* main = plat::CreateWindowEx(0, className, "bench", plat::kWsOverlapped | plat::kWsVisible, 0, 0, 1400,
                                            1100, nullptr, 0, nullptr, nullptr);
  app::Session_SetMainWindow(main, nullptr);
  app::Display_ReadScrollBarMetrics();
  int status = 0;
  ImageBuffer* current = NXR_CreateImageBuffer(width, height, &status);
  NXR_SetImageData(current, rgb.data(), width, height);
  app::App_ReplaceCurrentImage(current);
  app::Display_ForgetLayout();
  app::Display_LayoutImageViewIn(1200 + app::Display_GetVerticalScrollBarWidth() + 3, 900 + 20 + 3, 1, 1);
  return main;
}

// A busy frame of that size: every byte differs from its neighbours.
inline std::vector<unsigned char> PatternFrame(int width, int height) {
  std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 7 + (i >> 11));
  return rgb;
}

}  // namespace bench
