// A smart camera's replies, as the image library takes them: every result
// of the camera's procedures, the size it reports and the bytes of its
// frames come from the input, one reply after the other (once the input is
// spent, every procedure succeeds and the camera is 16 x 8). The family,
// bound to this scripted camera, opens it, makes images of its size, grabs,
// pulls frames, reads its settings and shuts down. Whatever the camera
// answers, every wait ends, no frame is read beyond the buffer made for it,
// and a frame is copied only into an image of the size the camera reports.
#include <cstring>

#include "fuzz_target.h"
#include "image_support.h"
#include "nxr/grabber32/smart_cameras.h"

namespace {

namespace sony = nxr::grabber32::sony;

constexpr int kType = 8;

struct Script {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0, at = 0;
  int width = 16, height = 8;  // as last reported

  bool Spent() const { return at >= size; }
  std::uint8_t Byte() { return Spent() ? 0 : data[at++]; }
  // Mostly success (1); one reply in sixteen a failure of some kind.
  std::int32_t Result() {
    const std::uint8_t b = Byte();
    return b < 0xF0 ? 1 : static_cast<std::int32_t>(b & 0x0F) - 8;
  }
  // A reader's value: what the byte says, negative for failure.
  std::int32_t Value() {
    const std::uint8_t b = Byte();
    return b < 0xF0 ? b : -1 - (b & 0x0F);
  }
};
Script gScript;

std::int32_t Result0() { return gScript.Result(); }
std::int32_t Value0() { return gScript.Value(); }
std::int32_t Result1(std::int32_t) { return gScript.Result(); }
std::int32_t Result2(std::int32_t, std::int32_t) { return gScript.Result(); }
std::int32_t Result3(std::int32_t, std::int32_t, std::int32_t) { return gScript.Result(); }
std::int32_t Out2(std::int32_t* a, std::int32_t* b) {
  *a = gScript.Value();
  *b = gScript.Value();
  return gScript.Result();
}
std::int32_t Out3(std::int32_t* a, std::int32_t* b, std::int32_t* c) {
  *a = gScript.Value();
  *b = gScript.Value();
  *c = gScript.Value();
  return gScript.Result();
}
std::int32_t GetCoord(std::int32_t* x, std::int32_t* y, std::int32_t* width, std::int32_t* height) {
  *x = *y = 0;
  if (!gScript.Spent() && gScript.Byte() < 0x20) {
    // A new size, up to 16 bits a side.
    gScript.width = gScript.Byte() | gScript.Byte() << 8;
    gScript.height = gScript.Byte() | gScript.Byte() << 8;
  }
  *width = gScript.width;
  *height = gScript.height;
  return gScript.Result();
}
// A camera writes the frame of its size; the scripted one never writes
// past the buffer it was given, which the library made for the size it
// was told at opening.
std::int32_t ImgCopy(std::int32_t, void* buffer) {
  const sony::CameraState& c = sony::Camera(kType);
  const std::size_t frame = static_cast<std::size_t>(gScript.width) * static_cast<std::size_t>(gScript.height);
  auto* out = static_cast<std::uint8_t*>(buffer);
  for (std::size_t i = 0; i < frame && i < c.frameBufferBytes; ++i) out[i] = gScript.Byte();
  return gScript.Result();
}
std::int32_t IsGrabFinished() { return gScript.Spent() || (gScript.Byte() & 7) != 0 ? 1 : 0; }

void BindScriptedCamera(sony::CameraState& c) {
  using sony::Proc;
  for (int p = 0; p < sony::kProcCount; ++p) c.slots[p] = reinterpret_cast<void*>(&Result1);
  for (Proc p : {sony::kDmaStart, sony::kDmaStop, sony::kIntDisable, sony::kGenSoftt}) {
    c.slots[p] = reinterpret_cast<void*>(&Result0);
  }
  for (Proc p : {sony::kGetMemFlag, sony::kGetShutterMode, sony::kIntCountGet, sony::kGetClampLevel,
                 sony::kGetCdsGain, sony::kGetCameraGain, sony::kGetShutterPolarity, sony::kGetShutterSpeed,
                 sony::kGetShutterDelay, sony::kGetIdealFps}) {
    c.slots[p] = reinterpret_cast<void*>(&Value0);
  }
  c.slots[sony::kOpen] = reinterpret_cast<void*>(&Result2);
  c.slots[sony::kSetBinning] = reinterpret_cast<void*>(&Result2);
  c.slots[sony::kSetGamma] = reinterpret_cast<void*>(&Result2);
  c.slots[sony::kSetHpScan] = reinterpret_cast<void*>(&Result3);
  c.slots[sony::kSetVpScan] = reinterpret_cast<void*>(&Result3);
  c.slots[sony::kGetBinning] = reinterpret_cast<void*>(&Out2);
  c.slots[sony::kGetGamma] = reinterpret_cast<void*>(&Out2);
  c.slots[sony::kGetHpScan] = reinterpret_cast<void*>(&Out3);
  c.slots[sony::kGetVpScan] = reinterpret_cast<void*>(&Out3);
  c.slots[sony::kGetCoord] = reinterpret_cast<void*>(&GetCoord);
  c.slots[sony::kImgCopy] = reinterpret_cast<void*>(&ImgCopy);
  c.slots[sony::kIsGrabFinished] = reinterpret_cast<void*>(&IsGrabFinished);
}

bool IsGrey(ImageBuffer* image) {
  const std::vector<std::uint8_t> rgb = qnfuzz::Pixels(image);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    if (rgb[i] != rgb[i + 1] || rgb[i] != rgb[i + 2]) return false;
  }
  return true;
}

}  // namespace

QN_FUZZ_TARGET(smart_camera_reply) {
  qnfuzz::StartImageLibrary();
  gScript = Script{data, size};
  sony::CameraState& c = sony::Camera(kType);
  BindScriptedCamera(c);
  sony::OpenCamera(kType);
  if (c.initialized.load() == 1) {
    int status = 0;
    qnfuzz::Image image(sony::CreateCompatibleImage(kType, &status));
    if (image) {
      const int width = NXR_GetImageWidth(image.get(), &status), height = NXR_GetImageHeight(image.get(), &status);
      for (int round = 0; round < 2; ++round) {
        if (sony::GrabSingleImage(kType, image.get(), 0) == 0) {
          // Taken only when the camera still reports the image's size.
          QN_FUZZ_CHECK(gScript.width == width && gScript.height == height);
          QN_FUZZ_CHECK(IsGrey(image.get()));
        }
        if (sony::ImageDuringLiveVideo(kType, image.get()) == 0) {
          QN_FUZZ_CHECK(gScript.width == width && gScript.height == height);
        }
        sony::StartLiveVideo(kType);
        sony::StopLiveVideo(kType);
      }
    }
    sony::GetCds(kType, &status);
    int gamma = 0, threshold = 0;
    sony::GetGammaAndThreshold(kType, &gamma, &threshold);
    sony::SetGain(kType, 3);
  }
  // With the replies spent every procedure succeeds: the camera closes.
  gScript.at = gScript.size;
  if (c.initialized.load() == 1) QN_FUZZ_CHECK(sony::Shutdown(kType) == 0);
  for (void*& slot : c.slots) slot = nullptr;
  return 0;
}
