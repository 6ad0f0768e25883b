// "SerialStageCtl.cfg": the command templates and line settings of the
// template-driven plug-in, read line by line in a fixed order (no keys; a
// line's meaning is its position). Lines gated by the version appear only
// in newer files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace serialstage {

// Limits of one axis's value before scaling; 0 until read.
struct Limits {
  float maximum = 0;
  float minimum = 0;
};

// A command with its scale from revolutions per second (squared) and its
// per-axis limits.
struct ScaledCommand {
  std::string command;
  float scale = 0;
  std::vector<Limits> limits;  // one per axis
};

struct SerialStageConfig {
  float version = 0;
  int baudRate = 0;
  int parity = 0;    // 0 even, 1 odd, 2 none
  int dataBits = 0;
  int stopBits = 0;  // 0 one, 1 one and a half, 2 two
  char axisMark = 0;
  char valueMark = 0;
  char numberFormat = 0;  // 'I': integers, anything else decimals
  std::string terminator;  // as written, escapes not yet expanded
  std::vector<std::string> startup;
  std::vector<std::string> shutdown;
  std::vector<std::string> axisNames;  // one per axis
  std::string jogPositive;
  std::string jogNegative;
  std::vector<std::string> gotoLines;
  float stepsPerRevolution = 0;
  ScaledCommand velocity;
  ScaledCommand acceleration;
  ScaledCommand deceleration;
  std::string stopAxis;
  std::string stopAll;
  std::string readEncoder;
  std::string reply;
  std::string setEncoder;
  std::string statusCommand;
  std::string idlePattern;
  std::vector<std::string> userDefined1;
  std::vector<std::string> userDefined2;
};

// The outcome of reading: failedLine is 0 when the whole file was read,
// else the 1-based number of the first line that is missing or longer than
// its room.
struct ConfigRead {
  int failedLine = 0;
  SerialStageConfig config;
};

// Lines 6 to 9 (the one-character settings and the terminator) have room
// for this many characters, every other line for the larger room.
inline constexpr size_t kShortLineRoom = 19;
inline constexpr size_t kLineRoom = 1023;

ConfigRead ParseSerialStageConfig(std::string_view text, int axisCount);

}  // namespace serialstage
