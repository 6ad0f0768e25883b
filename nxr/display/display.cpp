// Copies of an image's bitmap to window and screen device contexts.
#include "nxr/display.h"

#include <algorithm>

#include "nxr/core/boundary.h"
#include "nxr/core/image_buffer.h"
#include "nxr/lifecycle.h"

namespace {

// The image's bitmap selected into a memory context for as long as the
// object lives.
class ImageSource {
 public:
  // The null argument asks for a memory context that matches the screen. If none can be created,
  // dc_ stays null, nothing is selected and the destructor has nothing to undo.
  explicit ImageSource(ImageBuffer* image) : dc_(plat::CreateCompatibleDc(nullptr)) {
    // The object the bitmap displaces is kept, because it has to go back in before the context is
    // deleted.
    if (dc_) old_ = plat::SelectObject(dc_, image->bitmap);
  }
  ~ImageSource() {
    if (!dc_) return;
    // Takes the image's bitmap out of the context before the context goes. The bitmap itself still
    // belongs to the image and is not deleted here.
    if (old_) plat::SelectObject(dc_, old_);
    plat::DeleteDc(dc_);
  }
  // A copy would restore and delete the same context a second time.
  ImageSource(const ImageSource&) = delete;
  ImageSource& operator=(const ImageSource&) = delete;
  plat::Dc* dc() const { return dc_; }

 private:
  plat::Dc* dc_;
  plat::GdiObject* old_ = nullptr;
};

// The order decides the status: an uninitialized library is reported even when the image is null
// too. Callers return on a nonzero value, so this relies on NXR_OK being 0.
int Check(const ImageBuffer* image) {
  if (NXR_IsLibraryInitialized() != 1) return NXR_NOT_INITIALIZED;
  if (!image) return NXR_NULL_IMAGE;
  return NXR_OK;
}

// Copies (or stretches, when the sizes differ) a source rectangle of the
// image to the window. Failures of the platform calls are not reported.
void CopyToWindow(plat::Window* window, ImageBuffer* image, int x, int y, int width, int height,
                  int xSource, int ySource, int widthSource, int heightSource, bool stretch) {
  // Borrowed from the window, so each path past the null test has to reach ReleaseDc below.
  plat::Dc* target = plat::GetDc(window);
  if (!target) return;
  {
    // The inner block ends the life of the memory context before the window's context is released.
    ImageSource source(image);
    if (stretch) {
      // This mode drops surplus pixels when shrinking instead of combining them with their
      // neighbours.
      plat::SetStretchBltMode(target, plat::kColorOnColor);
      plat::StretchBlt(target, x, y, width, height, source.dc(), xSource, ySource, widthSource,
                       heightSource, plat::kSrcCopy);
    } else {
      // A plain copy has one size for both sides, so widthSource and heightSource play no part
      // here.
      plat::BitBlt(target, x, y, width, height, source.dc(), xSource, ySource, plat::kSrcCopy);
    }
  }
  plat::ReleaseDc(window, target);
}

}  // namespace

NXR_API int NXR_DisplayImage(plat::Window* window, ImageBuffer* image,
                             NXR_POINT_2Di destination) try {
  if (int status = Check(image)) return status;
  CopyToWindow(window, image, destination.x, destination.y, image->width, image->height, 0, 0,
               image->width, image->height, false);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DisplayImagePortion(plat::Window* window, ImageBuffer* image,
                                    NXR_POINT_2Di destination, NXR_POINT_2Di sourceOrigin,
                                    NXR_SIZE_2Di size) try {
  if (int status = Check(image)) return status;
  // Clips the request at the image's right and bottom edges. With an image 640 wide, an origin at
  // 600 and a requested width of 100, min(100, 40) copies 40 columns.
  const int width = std::min(size.width, image->width - sourceOrigin.x);
  const int height = std::min(size.height, image->height - sourceOrigin.y);
  CopyToWindow(window, image, destination.x, destination.y, width, height, sourceOrigin.x,
               sourceOrigin.y, width, height, false);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DisplayStretchedImage(plat::Window* window, ImageBuffer* image,
                                      NXR_POINT_2Di destination, NXR_SIZE_2Di destinationSize) try {
  if (int status = Check(image)) return status;
  // The whole image fills the given size. Both directions scale on their own, so the proportions
  // change unless the caller keeps them.
  CopyToWindow(window, image, destination.x, destination.y, destinationSize.width,
               destinationSize.height, 0, 0, image->width, image->height, true);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DisplayStretchedImagePortion(plat::Window* window, ImageBuffer* image,
                                             NXR_POINT_2Di destination,
                                             NXR_SIZE_2Di destinationSize,
                                             NXR_POINT_2Di sourceOrigin,
                                             NXR_SIZE_2Di sourceSize) try {
  if (int status = Check(image)) return status;
  // Sums in 64 bits so that huge sizes cannot wrap past the check.
  if (static_cast<long long>(sourceOrigin.x) + sourceSize.width > image->width ||
      static_cast<long long>(sourceOrigin.y) + sourceSize.height > image->height)
    return NXR_INVALID_PARAMETER;
  // Unlike the unstretched portion, a source rectangle past the right or bottom edge was rejected
  // above, not clipped: origin 600 and width 41 make 641 in an image 640 wide.
  CopyToWindow(window, image, destination.x, destination.y, destinationSize.width,
               destinationSize.height, sourceOrigin.x, sourceOrigin.y, sourceSize.width,
               sourceSize.height, true);
  return NXR_OK;
} NXR_CATCH_AS_STATUS

NXR_API int NXR_DisplayImageToFullScreen(plat::Window* /*window*/, ImageBuffer* image) try {
  if (int status = Check(image)) return status;
  // A null window gives the context of the whole screen, which is why the window parameter is
  // ignored.
  plat::Dc* screen = plat::GetDc(nullptr);
  if (!screen) return NXR_OK;
  const int screenWidth = plat::GetDeviceCaps(screen, plat::kHorzRes);
  const int screenHeight = plat::GetDeviceCaps(screen, plat::kVertRes);
  {
    ImageSource source(image);
    plat::FillRect(screen, plat::Rect{0, 0, screenWidth, screenHeight},
                   plat::GetStockObject(plat::kBlackBrush));
    // The smaller ratio makes the whole image fit with its proportions kept. An image of 640 x 480
    // on a screen of 1920 x 1080 gives ratios 3 and 2.25, so it is drawn 1440 x 1080 at x = 240, y
    // = 0.
    const float scale = std::min(static_cast<float>(screenWidth) / static_cast<float>(image->width),
                                 static_cast<float>(screenHeight) / static_cast<float>(image->height));
    // The cap keeps float rounding in the product from passing the screen size.
    const int width = static_cast<int>(std::min(static_cast<float>(screenWidth), image->width * scale));
    const int height = static_cast<int>(std::min(static_cast<float>(screenHeight), image->height * scale));
    const int x = std::max(0, (screenWidth - width) / 2);
    const int y = std::max(0, (screenHeight - height) / 2);
    const int previousMode = plat::SetStretchBltMode(screen, plat::kColorOnColor);
    // The last row and column of the image are not part of the source, as
    // the stretch has always been made.
    plat::StretchBlt(screen, x, y, width, height, source.dc(), 0, 0, image->width - 1,
                     image->height - 1, plat::kSrcCopy);
    // The earlier mode goes back while the context is still held, before ReleaseDc.
    plat::SetStretchBltMode(screen, previousMode);
  }
  plat::ReleaseDc(nullptr, screen);
  return NXR_OK;
} NXR_CATCH_AS_STATUS
