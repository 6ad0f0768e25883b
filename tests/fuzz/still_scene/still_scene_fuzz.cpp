// The camera simulator's still scene: a BMP file the tests name in
// QN_VIDEOSIM_FRAME, read into a picture and cut or filled out to frames.
#include "fuzz_target.h"
#include "videosim.h"

QN_FUZZ_TARGET(still_scene) {
  const std::optional<videosim::StillPicture> picture = videosim::ReadStillBitmap(data, size);
  if (!picture) return 0;
  const std::size_t stride = (static_cast<std::size_t>(picture->width) * 3 + 3) & ~std::size_t{3};
  if (picture->rows.size() != stride * static_cast<std::size_t>(picture->height)) __builtin_trap();
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{picture->width, -picture->height}, std::pair{1, 1}}) {
    const std::vector<std::uint8_t> frame = videosim::StillFrame(*picture, w, h);
    const std::size_t frameStride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    if (frame.size() != frameStride * static_cast<std::size_t>(h < 0 ? -h : h)) __builtin_trap();
  }
  return 0;
}
