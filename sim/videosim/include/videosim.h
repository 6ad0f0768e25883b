// Scriptable video devices for the capture library: tests (and a station
// without a camera) describe devices here and install them as the
// library's backend.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "nxrcap/backend.h"

namespace videosim {

struct Property {
  bool present = false;
  nxrcap::PropertyRange range;
  int value = 0;
  int flags = 2;
  bool readable = true;  // Get fails when false
};

struct CrossbarPin {
  int type = 0;
  int related = -1;
};

struct Crossbar {
  std::vector<CrossbarPin> inputs;
  std::vector<CrossbarPin> outputs;
  // (output, input) pairs that can be routed; empty: any pair.
  std::vector<std::pair<int, int>> routable;
  // Per input: (index of the crossbar in the device's list, its output)
  // feeding it; missing or -1: nothing upstream.
  std::vector<std::pair<int, int>> upstream;
  bool routeFails = false;
};

// A scene for auto-focus: vertical bars, 8 pixels dark and 8 light, blurred
// the further a stage axis stands from its position of best focus. The
// axis position z is read, frame by frame, from the positions file the
// stepper controller simulator publishes (QN_BRISKCTL_POSITIONS: one line
// per axis, its letter and full steps); the blur is a Gaussian of
// 0.5 + blurPerStep * |z - bestFocus| pixels (at most 20).
struct FocusScene {
  std::string positionsFile;
  char axis = 'Z';
  double bestFocus = 0.0;    // full steps
  double blurPerStep = 0.5;  // pixels of blur per full step away from it
};

struct Device {
  std::optional<std::string> name;  // nullopt: the name cannot be read
  bool bindable = true;
  bool streamConfig = true;
  std::vector<nxrcap::StreamCaps> caps;
  nxrcap::VideoFormat format{640, 480, 24, 333333, 0};  // current format
  nxrcap::ConnectResult connect = nxrcap::ConnectResult::kConnected;
  int connectedBitCount = 24;  // what the connection reports
  bool procAmp = true;
  bool cameraControl = false;
  std::array<Property, nxrcap::kProcAmpProperties> procAmpProps{};
  std::array<Property, nxrcap::kCameraControlProperties> cameraProps{};
  bool propertyPages = true;
  std::vector<Crossbar> crossbars;
  int analogInputCrossbar = -1;  // crossbar feeding the analog video input
  int analogInputOutput = 0;
  double framesPerSecond = 0;  // 0: frames only through PushFrame
  std::optional<FocusScene> focus;  // the device's frames show this scene
  // The frames show the pattern scene as the lens of this magnification
  // would (see PatternFrame).
  std::optional<int> patternMagnification;
  // The still scene: the BMP file at this path is every frame (see
  // StillFrame), read again whenever its time or size changes.
  std::optional<std::string> stillFile;
  bool runFails = false;
  bool stopFails = false;
};

// A device of the given name with a 640 x 480 RGB24 capability and a
// brightness property.
Device MakeDevice(std::optional<std::string> name);

// Installs the simulator with these devices as the capture library's
// backend. With no devices the enumeration reports that no video device
// exists.
void Install(std::vector<Device> devices);
// The enumerator itself cannot be made (until the next Install).
void FailEnumerator();
// The simulator the library uses without a camera: one device, or one per
// name in QN_VIDEOSIM_DEVICES (names separated by ';'), 30 frames a second.
// QN_VIDEOSIM_FOCUS (see ParseFocusScene) gives every device that focus
// scene; QN_VIDEOSIM_MAGNIFICATION (a number) the pattern scene at that
// magnification; QN_VIDEOSIM_FRAME (a path) the still scene of that BMP
// file, which takes precedence over the other two.
std::shared_ptr<nxrcap::VideoBackend> MakeStationBackend();
// The focus scene a QN_VIDEOSIM_FOCUS text describes: an axis letter, the
// best-focus position in full steps, the blur per full step and the
// positions file (the rest of the text, blanks included), separated by
// blanks; nullopt when it is not so.
std::optional<FocusScene> ParseFocusScene(const std::string& text);

// The pattern scene for the multi-magnification lens: grey blocks of 4 x 4
// pixels whose levels come from a fixed hash of the block, the whole scene
// shifted 12 pixels right and 8 rows down (later in the frame) for each
// step of magnification, as a lens whose optical axis moves from one
// magnification to the next. Rows of 24-bit pixels, padded to 4 bytes.
std::vector<std::uint8_t> PatternFrame(int magnification, int width, int height);
inline constexpr int kPatternShiftX = 12, kPatternShiftRows = 8;
// Changes the magnification a device's pattern scene is drawn at.
void SetPatternMagnification(int device, int magnification);

// A still picture: 24-bit pixels, rows from the bottom one up, each padded
// to 4 bytes, as an uncompressed 24-bit BMP holds them.
struct StillPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rows;
};
// The picture of a BMP file's bytes: an uncompressed 24-bit picture (rows
// stored top-down are turned over) of at most kMaxStillSide pixels a side;
// nullopt for anything else or a file too short for what it declares. A
// test replaces the file by renaming a new one over it, so that a frame
// never reads it half written.
std::optional<StillPicture> ReadStillBitmap(const std::uint8_t* data, std::size_t size);
inline constexpr int kMaxStillSide = 16384;
// One frame of the still scene: the picture's bottom-left corner on the
// frame's, cut to the frame or filled out with black.
std::vector<std::uint8_t> StillFrame(const StillPicture& picture, int width, int height);
// Shows the still scene of `path` on a device from its next frame on
// (nullopt: no still scene).
void SetStillFile(int device, std::optional<std::string> path);

// The position of `axis` in a positions file of the stepper controller
// simulator; nullopt while the file or the axis' line cannot be read.
std::optional<double> ReadAxisPosition(const std::string& file, char axis);
// One frame of the focus scene with the axis at z: rows of 24-bit pixels,
// each padded to 4 bytes.
std::vector<std::uint8_t> FocusFrame(const FocusScene& scene, double z, int width, int height);

// Delivers a frame now, on the caller's thread, to the device when it is
// running; false when it is not.
bool PushFrame(int device, const std::vector<std::uint8_t>& frame);
// Frames delivered so far by the device's thread.
std::uint64_t FramesDelivered(int device);

// What the library did to the devices, in order: "set <group> <property>
// <value> <flags>", "format <w>x<h>x<bits> <fourcc>", "route <crossbar>
// <output> <input>", "run", "stop".
std::vector<std::string> Log(int device);
void ClearLog(int device);
// The device as it is now (property values, format, crossbar routing).
Device State(int device);
int RoutedInput(int device, int crossbar, int output);

}  // namespace videosim
