// The video backend under the capture library: device enumeration, a bound
// device's formats, properties, crossbars and frame delivery.
//
// Two backends exist: Video4Linux2 for real cameras and a scriptable
// simulator (nxrcap/videosim.h). The library picks one at start-up from
// QN_VIDEO_BACKEND ("v4l2", the default, or "sim"), or a program or test
// installs one with UseBackend.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nxrcap {

// A frame format: the size, bits per pixel and average time per frame
// (100-ns units) of a video format; fourcc tells formats of the same size
// apart.
struct VideoFormat {
  int width = 0;
  int height = 0;
  int bitCount = 0;
  std::int64_t frameInterval = 0;
  std::uint32_t fourcc = 0;
};

// One entry of a device's capability list. Entries that are no video
// format (isVideo false) are listed but never chosen.
struct StreamCaps {
  bool readable = true;
  bool isVideo = true;
  VideoFormat format;
};

enum class PropertyGroup { kProcAmp = 0, kCameraControl = 1 };
inline constexpr int kProcAmpProperties = 10;       // Brightness .. Gain
inline constexpr int kCameraControlProperties = 7;  // Pan .. Focus

struct PropertyRange {
  int minimum = 0;
  int maximum = 0;
  int step = 1;
  int defaultValue = 0;
  int capsFlags = 0;  // 1 automatic possible, 2 manual possible
};

// Physical connector types of crossbar pins (video below 4096, audio from
// 4096 on).
enum ConnectorType : int {
  kConnVideoTuner = 1, kConnVideoComposite = 2, kConnVideoSVideo = 3, kConnVideoRgb = 4,
  kConnVideoYRYBY = 5, kConnVideoSerialDigital = 6, kConnVideoParallelDigital = 7,
  kConnVideoScsi = 8, kConnVideoAux = 9, kConnVideo1394 = 10, kConnVideoUsb = 11,
  kConnVideoDecoder = 12, kConnVideoEncoder = 13, kConnAudioTuner = 4096,
  kConnAudioLine = 4097, kConnAudioMic = 4098, kConnAudioAesDigital = 4099,
  kConnAudioSpdifDigital = 4100, kConnAudioScsi = 4101, kConnAudioAux = 4102,
  kConnAudio1394 = 4103, kConnAudioUsb = 4104, kConnAudioDecoder = 4105
};

class Crossbar;

// What feeds a pin: an output of a crossbar, or nothing (crossbar null)
// when the pin is unconnected or fed by something that is no crossbar.
struct CrossbarLink {
  std::shared_ptr<Crossbar> crossbar;
  int output = -1;
};

// A switch between physical inputs and outputs of an analog capture card.
class Crossbar {
 public:
  virtual ~Crossbar() = default;
  virtual int OutputCount() const = 0;
  virtual int InputCount() const = 0;
  // related: the paired pin (audio of a video pin), -1 none.
  virtual bool PinInfo(bool input, int index, int* related, int* connectorType) const = 0;
  virtual bool CanRoute(int output, int input) const = 0;
  virtual bool Route(int output, int input) = 0;
  virtual int RoutedInput(int output) const = 0;  // -1 none
  virtual CrossbarLink Upstream(int input) const = 0;
};

enum class ConnectResult { kConnected, kNoConversion, kTypeRefused, kTypeUnreadable };

// The format that frames arrive in once connected: 24-bit rows padded to
// 4 bytes, bottom-up.
struct Negotiated {
  int width = 0;
  int height = 0;
  int bitCount = 0;
  std::int64_t frameInterval = 0;
};

// Called on the backend's streaming thread with each frame.
using FrameSink = std::function<void(const std::uint8_t* data, std::size_t length)>;

// A bound device.
class VideoDevice {
 public:
  virtual ~VideoDevice() = default;

  // Formats. Without a stream configuration a device keeps the format it
  // has and offers no format page.
  virtual bool HasStreamConfig() const = 0;
  virtual std::vector<StreamCaps> Capabilities() const = 0;
  virtual bool SetFormat(const VideoFormat& format) = 0;
  virtual bool GetFormat(VideoFormat* format) const = 0;

  // Properties by group and number (Brightness 0 .. Gain 9; Pan 0 .. Focus 6).
  virtual bool HasGroup(PropertyGroup group) const = 0;
  virtual bool GetRange(PropertyGroup group, int property, PropertyRange* range) const = 0;
  virtual bool Get(PropertyGroup group, int property, int* value, int* flags) const = 0;
  virtual bool Set(PropertyGroup group, int property, int value, int flags) = 0;
  virtual bool HasPropertyPages() const = 0;

  // The crossbar feeding the device's analog video input, if any.
  virtual CrossbarLink AnalogVideoInput() const = 0;

  // Connects the device to a 24-bit RGB output, converting as needed.
  virtual ConnectResult Connect(Negotiated* negotiated) = 0;
  virtual void Disconnect() = 0;
  // Starts delivering frames to sink (true also when already running: the
  // new sink replaces the old one).
  virtual bool Run(FrameSink sink) = 0;
  // Stops delivery. When it returns no call of the sink is running and none
  // follows, whatever the result; false when the device reports a failure.
  virtual bool Stop() = 0;
};

struct Enumeration {
  enum class Status { kOk, kNoEnumerator, kNoDevices } status = Status::kOk;
  // Friendly names in enumeration order; nullopt where the name cannot be
  // read (the device still counts).
  std::vector<std::optional<std::string>> names;
};

class VideoBackend {
 public:
  virtual ~VideoBackend() = default;
  virtual Enumeration Enumerate() = 0;
  // Binds device `index` of the last enumeration; null when it cannot.
  virtual std::unique_ptr<VideoDevice> Bind(int index) = 0;
};

// Installs the backend the library uses from now on (null: choose again
// from QN_VIDEO_BACKEND at the next start-up).
void UseBackend(std::shared_ptr<VideoBackend> backend);
std::shared_ptr<VideoBackend> CurrentBackend();

// The backends.
std::shared_ptr<VideoBackend> MakeV4l2Backend();

}  // namespace nxrcap
